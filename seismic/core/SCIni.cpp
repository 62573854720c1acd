/*
 * Keeps the program's settings in one XML tree, iniFile, and moves them between that tree and the
 * structures of the windows. The constructor picks the file, makes sure of a root and of
 * nodeForms, and fills the window structures. Save writes them back into the same tree and then
 * the tree to disk; the destructor calls it too. LoadGlobals is not run by the constructor, as it
 * needs the sets in m_unitSets. It has to run before the first Save, or SaveGlobals replaces the
 * stored folders and units with the present ones.
 */
#include "SCIni.h"

#include "DamagedFile.h"
#include "NumberText.h"
#include "SCRecordFiles.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

TSeismicIni *SeismicIni = nullptr;

namespace
{

// Stands for a number that was not given: the loaders use it as the default, and setFloatChild
// writes it as no element.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const QString RootName = QStringLiteral("Quakora");

QString S(const char *text)
{
  return QString::fromLatin1(text);
}

// The value is changed just when the whole trimmed text is an integer that fits, so callers put
// their default into it beforehand and may ignore the result.
bool readInteger(const xml::Attribute *a, std::int32_t &value)
{
  if (!a)
    return false;
  bool ok = false;
  const int v = a->valueView().trimmed().toInt(&ok);
  if (ok)
    value = v;
  return ok;
}

// Element texts and attributes that hold Booleans, floats and the like --------------------

void setChildText(xml::Element *parent, const char *name, const QString &text)
{
  FindOrAddChild(parent, S(name))->setText(text);
}

void setChildBool(xml::Element *parent, const char *name, bool value)
{
  setChildText(parent, name, numtext::formatBool(value));
}

void setFloatChild(xml::Element *parent, const char *name, double value)
{
  // An old element has to go, or the next start would read back a number the user has since
  // cleared.
  if (std::isnan(value)) {
    if (xml::Element *e = FindChildElem(parent, S(name)))
      parent->removeChild(e);
    return;
  }
  setChildText(parent, name, numtext::formatFloat(value));
}

void setBoolProp(xml::Element *e, const char *name, bool value)
{
  e->setAttribute(S(name), numtext::formatBool(value));
}

bool propBool(const xml::Element *e, const char *name, bool def)
{
  return GetPropBool(e, S(name), def);
}

// A choice of the selection window: the value in "ID", its name as text; -1 (any) is no element.
void saveChildID(xml::Element *parent, const char *name, std::int32_t value, const QString &text)
{
  xml::Element *e = FindChildElem(parent, S(name));
  // Removing the element matters when an earlier save stored a choice, which would otherwise come
  // back at the next start.
  if (value == -1) {
    if (e)
      parent->removeChild(e);
    return;
  }
  if (!e)
    e = parent->addChild(S(name));
  // The ID is what readChildID takes back; the text beside it is for people who open the file.
  e->setAttribute(QStringLiteral("ID"), numtext::formatInt(value));
  e->setText(text);
}

std::int32_t readChildID(const xml::Element *parent, const char *name)
{
  const xml::Element *e = FindChildElem(parent, S(name));
  if (!e)
    return SCIniNoChoice;
  // An element whose ID is missing or not a number reads as -1, the value saveChildID stores as no
  // element.
  std::int32_t value = -1;
  readInteger(e->findAttribute(u"ID"), value);
  return value;
}

// The order is that of the unit styles from uvsMain on: LoadIniUnits adds the index to uvsMain and
// SaveUnitChoice subtracts it again. "Middle" at index 2 is uvsMain + 2, so a new or moved style
// has to change both lists.
const char *const StyleNames[] = {"Main", "Large", "Middle", "Small"};

// Gives an empty text for a null set or an ID the set does not know, so a caller can write the
// result without a check.
QString unitName(const TPelorUnits *set, std::int32_t id)
{
  if (!set)
    return {};
  const int index = set->IndexOfID(id);
  return index >= 0 ? set->GetUnitNameByIndex(index) : QString();
}

// The ID in "ID", else the unit the text names, else the present one.
std::int32_t readUnitID(const xml::Element *e, const TPelorUnits &set, std::int32_t present)
{
  std::int32_t id = present;
  if (readInteger(e->findAttribute(u"ID"), id))
    return id;
  // The text is tried when the ID cannot be read, so an entry that gives just the unit's name
  // still works. An unknown name leaves the present unit.
  const std::int32_t byName = set.IDOfName(e->text().trimmed());
  return byName != NoUnitID ? byName : present;
}

// The folder of a file already picked in the dialog goes before the folder the dialog was set to
// start in.
QString folderOfDialog(const QString &fileName, const QString &initialDir)
{
  return fileName.isEmpty() ? initialDir : QFileInfo(fileName).path();
}

// Compares the paths as text without asking the disk, so "C:/Data/" and "c:/data" count as one
// folder.
bool sameFolder(const QString &a, const QString &b)
{
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Reads a choice as either one of the four named styles or a unit of the user's own, given by ID.
// A known style wins over an ID in the same element. On false the style may already have been
// changed to uvsUser, so the caller has to settle it, as LoadUnitChoice does.
bool LoadIniUnits(const xml::Element *node, TIniUnits &value)
{
  if (!node)
    return false;
  if (const xml::Attribute *style = node->findAttribute(u"Style")) {
    for (int i = 0; i < 4; ++i)
      if (style->valueView().compare(QLatin1String(StyleNames[i]), Qt::CaseInsensitive) == 0) {
        value.Style = TUnitValueStyle(uvsMain + i);
        return true;
      }
    // A style name outside the list is treated as a user's unit, which then depends on a readable
    // ID below.
    value.Style = uvsUser;
  }
  std::int32_t id = 0;
  if (!readInteger(node->findAttribute(u"ID"), id))
    return false;
  value.Style = uvsUser;
  value.ID = id;
  return true;
}

// The settings file takes its name from the program, with the last suffix replaced: "name.exe"
// gives "name.ini". It lies in the given folder, or in the platform's place for program settings
// when that is empty.
TSeismicIni::TSeismicIni(const QString &programFile, const QString &userFolder)
{
  const QFileInfo program(programFile);
  m_programFolder = program.absolutePath();
  const QString iniName = program.completeBaseName() + QStringLiteral(".ini");
  const QString folder =
      userFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : userFolder;
  m_fileName = QDir(folder).filePath(iniName);
  // These hold until LoadGlobals finds a stored "Globals" element, and also stay if there is none.
  GlobalsDM.FiltersFolder = m_programFolder;
  GlobalsDM.ProjectsFolder = m_programFolder;

  iniFile.setWritesProlog(false);
  // A root is needed even when no file exists, since the lookups below and Save hang their
  // elements under it.
  iniFile.createRoot(RootName);
  QString source = m_fileName;
  // Without a copy of the user's own, the one beside the program supplies the first settings. Save
  // writes to m_fileName in either case, so from then on the user's copy is read.
  if (!QFileInfo::exists(source))
    source = QDir(m_programFolder).filePath(iniName);
  if (QFileInfo::exists(source) && !iniFile.loadFromFile(source)) {
    // Only the user's own copy is moved aside; the installed one is left for the next start.
    if (source == m_fileName)
      cfgfile::KeepDamagedFile(source);
    // After a failed load the tree is started again, so the program runs on with the defaults of
    // the loaders.
    iniFile.createRoot(RootName);
  }
  UniaxialMode = GetChildStr(iniFile.root(), u"Uniaxial", QString()) == QStringLiteral("1");
  // Has to be set before the loaders run, as each of them looks up its window below this node.
  nodeForms = FindOrAddChild(iniFile.root(), QStringLiteral("Windows"));
  LoadSelect();
  LoadData();
  LoadCompare();
  LoadResult();
}

// The last save happens here. A destructor has no result to return, so a failure is shown to the
// user, which needs the means of showing messages to be still working at that time.
TSeismicIni::~TSeismicIni()
{
  QString error;
  if (!Save(&error))
    ui::showError(QStringLiteral("The settings could not be saved to \"%1\": %2")
                      .arg(QDir::toNativeSeparators(m_fileName), error));
}

// Brings the tree up to date first and touches the disk afterwards. Elements that none of the
// savers handle stay as they were loaded, because the tree is changed in place and not built anew.
// When false is returned the tree already holds the new values, and a later call can try again.
bool TSeismicIni::Save(QString *error)
{
  setChildText(iniFile.root(), "Uniaxial", UniaxialMode ? QStringLiteral("1") : QStringLiteral("0"));
  SaveGlobals();
  SaveSelect();
  SaveData();
  SaveCompare();
  SaveResult();
  // The folder may not exist at the first save; mkpath also succeeds when it is already there.
  if (!QDir().mkpath(QFileInfo(m_fileName).absolutePath())) {
    if (error)
      *error = QStringLiteral("the folder cannot be made");
    return false;
  }
  return text8::writeFileAtomically(m_fileName, iniFile.saveToData(true), error);
}

QString TSeismicIni::DialogsFolder(const QString &programFolder, const QString &openFileName,
                                   const QString &openInitialDir, const QString &saveFileName,
                                   const QString &saveInitialDir)
{
  const QString saveFolder = folderOfDialog(saveFileName, saveInitialDir);
  // A folder equal to the program's counts as not chosen, so the save dialog decides just when it
  // points elsewhere.
  if (!sameFolder(saveFolder, programFolder))
    return saveFolder;
  const QString openFolder = folderOfDialog(openFileName, openInitialDir);
  if (!sameFolder(openFolder, programFolder))
    return openInitialDir;
  return programFolder;
}

// Looks a set up by its internal name, with case mattering. SaveUnitChoice accepts the null result
// and then writes no unit name.
TPelorUnits *TSeismicIni::UnitSet(const char *name) const
{
  for (TPelorUnits *set : m_unitSets)
    if (set && set->Name() == QLatin1String(name))
      return set;
  return nullptr;
}

// Globals ----------------------------------------------------------------------------

void TSeismicIni::LoadGlobals()
{
  const xml::Element *globals = FindChildElem(nodeForms, u"Globals");
  if (!globals)
    return;
  GlobalsDM.FiltersFolder = GetChildStr(globals, u"FiltersFolder", m_programFolder);
  GlobalsDM.ProjectsFolder = GetChildStr(globals, u"ProjectsFolder", m_programFolder);
  const xml::Element *units = FindChildElem(globals, u"Units");
  if (!units)
    return;
  for (const xml::Element *e : units->children(u"Units")) {
    TPelorUnits *set = nullptr;
    // The internal name is tried over all sets first, and the shown name, without regard to case,
    // just when that finds nothing. An entry that fits no set is skipped.
    const QString internal = e->attribute(u"Internal");
    for (TPelorUnits *s : m_unitSets)
      if (s && s->Name() == internal) {
        set = s;
        break;
      }
    if (!set) {
      const QString name = e->attribute(u"Name");
      for (TPelorUnits *s : m_unitSets)
        if (s && s->UnitsName().compare(name, Qt::CaseInsensitive) == 0) {
          set = s;
          break;
        }
    }
    if (!set)
      continue;
    // A role without an element keeps the unit the set has now, and so does one whose ID and text
    // both give nothing.
    if (const xml::Element *c = FindChildElem(e, u"Main"))
      set->SetMainUnitID(readUnitID(c, *set, set->MainUnitID()));
    if (const xml::Element *c = FindChildElem(e, u"Large"))
      set->SetValueLarge(readUnitID(c, *set, set->ValueLarge()));
    if (const xml::Element *c = FindChildElem(e, u"Middle"))
      set->SetValueMiddle(readUnitID(c, *set, set->ValueMiddle()));
    if (const xml::Element *c = FindChildElem(e, u"Small"))
      set->SetValueSmall(readUnitID(c, *set, set->ValueSmall()));
  }
}

void TSeismicIni::SaveGlobals()
{
  xml::Element *globals = FindOrAddChild(nodeForms, QStringLiteral("Globals"));
  setChildText(globals, "FiltersFolder", GlobalsDM.FiltersFolder);
  setChildText(globals, "ProjectsFolder", GlobalsDM.ProjectsFolder);
  // ResetChild is used instead of FindOrAddChild because the loop adds an element for each set,
  // and repeats would pile up with every save.
  xml::Element *units = ResetChild(globals, QStringLiteral("Units"));
  for (const TPelorUnits *set : m_unitSets) {
    if (!set)
      continue;
    xml::Element *e = units->addChild(QStringLiteral("Units"));
    e->setAttribute(QStringLiteral("Name"), set->UnitsName());
    e->setAttribute(QStringLiteral("Internal"), set->Name());
    const std::pair<const char *, std::int32_t> ids[] = {{"Main", set->MainUnitID()},
                                                         {"Large", set->ValueLarge()},
                                                         {"Middle", set->ValueMiddle()},
                                                         {"Small", set->ValueSmall()}};
    for (const auto &[name, id] : ids) {
      xml::Element *c = e->addChild(S(name));
      c->setAttribute(QStringLiteral("ID"), numtext::formatInt(id));
      // The name is written for readUnitID too, which falls back on it when the ID cannot be read.
      c->setText(unitName(set, id));
    }
  }
}

// Unit choices ------------------------------------------------------------------------

void TSeismicIni::LoadUnitChoice(xml::Element *parent, const QString &name, TIniUnits &value)
{
  // A missing or unreadable choice ends as the main unit, whatever style LoadIniUnits left behind.
  if (!LoadIniUnits(FindChildElem(parent, name), value))
    value.Style = uvsMain;
}

void TSeismicIni::SaveUnitChoice(xml::Element *parent, const QString &name, const TIniUnits &value,
                                 const char *unitSet)
{
  // The element is started afresh because the two forms use different attributes. If an old
  // "Style" stayed beside a new "ID", LoadIniUnits would take the style and lose the user's unit.
  xml::Element *e = ResetChild(parent, name);
  const TPelorUnits *set = UnitSet(unitSet);
  if (value.Style == uvsUser) {
    e->setAttribute(QStringLiteral("ID"), numtext::formatInt(value.ID));
    e->setText(unitName(set, value.ID));
  } else {
    // The clamp keeps the index into StyleNames within 0 to 3 for any style value that is not
    // uvsUser.
    const int style = std::clamp(int(value.Style), int(uvsMain), int(uvsSmall));
    e->setAttribute(QStringLiteral("Style"), S(StyleNames[style - uvsMain]));
    // The text names the unit the style stands for at present. LoadIniUnits does not read it, so
    // the choice follows the set if its units are changed later.
    e->setText(set ? unitName(set, set->GetDefaultValueTab(TUnitValueStyle(style))) : QString());
  }
}

// Select ------------------------------------------------------------------------------

void TSeismicIni::LoadSelect()
{
  auto &f = SelectForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Select"));
  // Not there in a fresh tree, so the reads that take it must cope with null and give their
  // defaults.
  const xml::Element *dir = FindChildElem(f.Node, u"Directory");
  f.Directory = GetElemStr(dir, QString());
  f.IncludeSubDirectories = propBool(dir, "IncludeSubDirectories", false);
  f.CorrectFilesOnly = propBool(dir, "CorrectFilesOnly", false);
  f.FileName = GetChildStr(f.Node, u"File", QString());
  f.SelectData.WaveType = readChildID(f.Node, "WaveType");
  f.SelectData.Polarization = readChildID(f.Node, "Polarization");
  // The default goes through its text form, so a stored type and a missing one take the same way
  // through StrToAnalysisType.
  f.Performance.AnalysisType =
      StrToAnalysisType(GetChildStr(f.Node, u"AnalysisType", AnalysisTypeToStr(scaFilter)));
  f.Performance.Time = GetChildFloat(f.Node, u"Time", NaN);
  f.Performance.Frequency = GetChildFloat(f.Node, u"Frequency", NaN);
}

void TSeismicIni::SaveSelect()
{
  auto &f = SelectForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Select"));
  xml::Element *dir = FindOrAddChild(f.Node, QStringLiteral("Directory"));
  dir->setText(f.Directory);
  setBoolProp(dir, "IncludeSubDirectories", f.IncludeSubDirectories);
  setBoolProp(dir, "CorrectFilesOnly", f.CorrectFilesOnly);
  setChildText(f.Node, "File", f.FileName);
  saveChildID(f.Node, "WaveType", f.SelectData.WaveType, WaveTypeToStr(f.SelectData.WaveType));
  saveChildID(f.Node, "Polarization", f.SelectData.Polarization,
              PolarizationToStr(f.SelectData.Polarization));
  setChildText(f.Node, "AnalysisType", AnalysisTypeToStr(f.Performance.AnalysisType));
  setFloatChild(f.Node, "Time", f.Performance.Time);
  setFloatChild(f.Node, "Frequency", f.Performance.Frequency);
}

// Frequency-analysis block ---------------------------------------------------------------

void TSeismicIni::LoadFreqAnalysis(xml::Element *node, TframeFreqAnalysisIni &v)
{
  // Serves the data window and both halves of the comparison window. The defaults for a first
  // start are the ones given here; when the node is missing, each lookup below it has to pass the
  // null on.
  const xml::Element *data = FindChildElem(node, u"Data");
  v.Data.ToolLine = propBool(data, "ToolLine", false);
  v.Data.MarkZeroValue = propBool(data, "MarkZeroValue", true);
  xml::Element *units = FindChildElem(node, u"Units");
  LoadUnitChoice(units, QStringLiteral("Time"), v.Units.Time);
  LoadUnitChoice(units, QStringLiteral("Frequency"), v.Units.Frequency);
  LoadUnitChoice(units, QStringLiteral("Phase"), v.Units.Phase);
  const xml::Element *view = FindChildElem(node, u"View");
  v.View.Logarithmic = propBool(view, "Logarithmic", true);
  v.View.Zoom2D = propBool(view, "Zoom2D", true);
  const xml::Element *series = FindChildElem(node, u"Series");
  v.Series.Original = propBool(series, "Original", true);
  v.Series.Interpreted = propBool(series, "Interpreted", true);
  v.Series.Amplitude = propBool(series, "Amplitude", true);
  v.Series.Phase = propBool(series, "Phase", false);
}

void TSeismicIni::SaveFreqAnalysis(xml::Element *node, const TframeFreqAnalysisIni &v)
{
  xml::Element *data = FindOrAddChild(node, QStringLiteral("Data"));
  setBoolProp(data, "ToolLine", v.Data.ToolLine);
  setBoolProp(data, "MarkZeroValue", v.Data.MarkZeroValue);
  xml::Element *units = FindOrAddChild(node, QStringLiteral("Units"));
  // The set name serves to find the unit's text for the file. It is not stored, so it has no part
  // in how the choice is read back.
  SaveUnitChoice(units, QStringLiteral("Time"), v.Units.Time, "unitsTimeM");
  SaveUnitChoice(units, QStringLiteral("Frequency"), v.Units.Frequency, "unitsFrequency");
  SaveUnitChoice(units, QStringLiteral("Phase"), v.Units.Phase, "unitsPhase");
  xml::Element *view = FindOrAddChild(node, QStringLiteral("View"));
  setBoolProp(view, "Logarithmic", v.View.Logarithmic);
  setBoolProp(view, "Zoom2D", v.View.Zoom2D);
  xml::Element *series = FindOrAddChild(node, QStringLiteral("Series"));
  setBoolProp(series, "Original", v.Series.Original);
  setBoolProp(series, "Interpreted", v.Series.Interpreted);
  setBoolProp(series, "Amplitude", v.Series.Amplitude);
  setBoolProp(series, "Phase", v.Series.Phase);
}

// Data, Compare, Result ----------------------------------------------------------------

void TSeismicIni::LoadData()
{
  DataForm.Node = FindOrAddChild(nodeForms, QStringLiteral("Data"));
  // Loading looks the block up without making it, while SaveData creates it, since the saver needs
  // a node to write into.
  LoadFreqAnalysis(FindChildElem(DataForm.Node, u"Analysis"), DataForm.Analysis);
}

void TSeismicIni::SaveData()
{
  DataForm.Node = FindOrAddChild(nodeForms, QStringLiteral("Data"));
  SaveFreqAnalysis(FindOrAddChild(DataForm.Node, QStringLiteral("Analysis")), DataForm.Analysis);
}

void TSeismicIni::LoadCompare()
{
  auto &f = CompareForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Compare"));
  f.ViewAll = GetChildBool(f.Node, u"ViewAll", false);
  LoadFreqAnalysis(FindChildElem(f.Node, u"Data1"), f.Data1);
  LoadFreqAnalysis(FindChildElem(f.Node, u"Data2"), f.Data2);
  xml::Element *compare = FindChildElem(f.Node, u"Compare");
  // These switches are child elements with a text, unlike the attributes of the analysis blocks,
  // so they pair with setChildBool and not with setBoolProp.
  f.Compare.Mark0Value = GetChildBool(compare, u"Mark0Value", true);
  f.Compare.TimeLines = GetChildBool(compare, u"TimeLines", false);
  xml::Element *units = FindChildElem(compare, u"Units");
  LoadUnitChoice(units, QStringLiteral("Time"), f.Compare.Units.Time);
  LoadUnitChoice(units, QStringLiteral("Speed"), f.Compare.Units.Speed);
}

void TSeismicIni::SaveCompare()
{
  auto &f = CompareForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Compare"));
  setChildBool(f.Node, "ViewAll", f.ViewAll);
  SaveFreqAnalysis(FindOrAddChild(f.Node, QStringLiteral("Data1")), f.Data1);
  SaveFreqAnalysis(FindOrAddChild(f.Node, QStringLiteral("Data2")), f.Data2);
  xml::Element *compare = FindOrAddChild(f.Node, QStringLiteral("Compare"));
  setChildBool(compare, "Mark0Value", f.Compare.Mark0Value);
  setChildBool(compare, "TimeLines", f.Compare.TimeLines);
  xml::Element *units = FindOrAddChild(compare, QStringLiteral("Units"));
  SaveUnitChoice(units, QStringLiteral("Time"), f.Compare.Units.Time, "unitsTime");
  SaveUnitChoice(units, QStringLiteral("Speed"), f.Compare.Units.Speed, "unitsSpeed");
}

void TSeismicIni::LoadResult()
{
  auto &f = ResultForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Result"));
  // Neither level need exist yet, so the outer lookup may hand null to the inner one and on to
  // LoadUnitChoice, which then gives the main unit.
  xml::Element *units = FindChildElem(FindChildElem(f.Node, u"SpeedView"), u"Units");
  LoadUnitChoice(units, QStringLiteral("Depth"), f.SpeedView.Depth);
  LoadUnitChoice(units, QStringLiteral("Speed"), f.SpeedView.Speed);
  units = FindChildElem(FindChildElem(f.Node, u"Analyses"), u"Units");
  LoadUnitChoice(units, QStringLiteral("Distance"), f.Analyses.Distance);
  LoadUnitChoice(units, QStringLiteral("Speed"), f.Analyses.Speed);
  units = FindChildElem(FindChildElem(f.Node, u"MultiChart"), u"Units");
  LoadUnitChoice(units, QStringLiteral("Time"), f.MultiChart.Time);
  LoadUnitChoice(units, QStringLiteral("Distance"), f.MultiChart.Distance);
}

void TSeismicIni::SaveResult()
{
  auto &f = ResultForm;
  f.Node = FindOrAddChild(nodeForms, QStringLiteral("Result"));
  // Makes both levels, the view and its "Units", when they are missing, so SaveUnitChoice gets a
  // real parent. The names passed in must match those LoadResult looks for.
  const auto unitsOf = [&](const char *name) {
    return FindOrAddChild(FindOrAddChild(f.Node, S(name)), QStringLiteral("Units"));
  };
  xml::Element *units = unitsOf("SpeedView");
  SaveUnitChoice(units, QStringLiteral("Depth"), f.SpeedView.Depth, "unitsDistance");
  SaveUnitChoice(units, QStringLiteral("Speed"), f.SpeedView.Speed, "unitsSpeed");
  units = unitsOf("Analyses");
  SaveUnitChoice(units, QStringLiteral("Distance"), f.Analyses.Distance, "unitsDistance");
  SaveUnitChoice(units, QStringLiteral("Speed"), f.Analyses.Speed, "unitsSpeed");
  units = unitsOf("MultiChart");
  SaveUnitChoice(units, QStringLiteral("Time"), f.MultiChart.Time, "unitsTime");
  SaveUnitChoice(units, QStringLiteral("Distance"), f.MultiChart.Distance, "unitsDistance");
}
