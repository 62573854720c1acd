/*
 * Refines the soil layers of a sounding into second-level classes and keeps the settings this
 * needs. The Lancelma and New Zealand parts load their settings from the program INI for the
 * selected classification into global objects and may smooth source channels into user channels.
 * The Lancelma run then splits the soil bar by strength codes, while the New Zealand run here only
 * prepares the smoothed channels. The settings edits are checked first, stored in the same globals
 * and then saved to the INI. The Robertson 2016 part uses none of these settings and rebuilds the
 * bar from runs of equal soil and zone.
 */
#include "SecondLevelEvaluations.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "DisplayStyles.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "LocalStatistics.h"
#include "Macro5IniSettings.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// Section names as stored in the INI. These and the key stems below must stay spelled as they are,
// in loading and saving alike, or stored settings are no longer found.
const QString kLancelma = QStringLiteral("Lancelma");
const QString kNewZealand = QStringLiteral("NewZeland_eval");

// Numbered keys count from 0: key("GranuarFull", 2) is "GranuarFull2".
QString key(const char *stem, int index)
{
  return QString::fromLatin1(stem) + QString::number(index);
}

// Null without a classification list; ParseIniSoilList then takes the soil numbers unchecked.
TClassification *classificationNamed(const QString &name)
{
  if (!ListaKlasyfikacji)
    return nullptr;
  const int i = ListaKlasyfikacji->IndeksNazwy(name, true);
  return ListaKlasyfikacji->Get(i);
}

// False when there is no path, no such file or it cannot be loaded. The loaders below ignore the
// result and carry on with the empty ini.
bool loadProgramIni(IniFile &ini)
{
  const QString path = sharedpaths::ProgramIniFile();
  return !path.isEmpty() && QFileInfo::exists(path) && ini.load(path);
}

// The program INI is shared with the shell: changed under its lock, read fresh and written back.
bool updateProgramIni(const std::function<void(IniFile &)> &write)
{
  const QString path = sharedpaths::ProgramIniFile();
  return !path.isEmpty() && UpdateIniFile(path, write);
}

// Copies source into destination and replaces it by its moving mean (window k, two passes). A
// destination outside the user channels is refused with a message and nothing is written.
bool smoothInto(TDaneSondowania &test, int source, int destination, int k)
{
  // Tested before anything is copied, as the copy would otherwise overwrite a measured channel.
  if (!IsSmoothingDestination(destination)) {
    ui::showMessage(QStringLiteral("Smoothing destination channel %1 is not a user channel (201 to 500). "
                                   "Smoothing skipped.")
                        .arg(destination));
    return false;
  }
  if (!test.ParamExists(source))
    return false;
  // The mean is calculated on the copy, so the source keeps its readings.
  CopyChannel(&test, source, destination, true);
  std::vector<double> means;
  // A window below 1, as an INI may hold, is raised to 1. The means are collected in a separate
  // vector and written back afterwards, so no smoothed value enters another reading's window.
  // Without a result the destination keeps the plain copy.
  if (!CalculateLocalStatistics(&test, std::max(k, 1), destination, &means, nullptr, nullptr, 2))
    return true;
  TKanal *out = test.GetChannel(destination);
  for (int i = 0; i < int(means.size()) && i < test.Count(); ++i)
    out->SetValue(i, means[size_t(i)]);
  return true;
}

// Has to agree with smoothInto: where that refuses the destination, the evaluation reads channel 1
// directly. With smoothing on, UseChannel 250 gives 250, but 150 gives 1.
int lancelmaValueChannel(const TInternalEvalSetting_1 &s)
{
  return s.UseSmooth && IsSmoothingDestination(s.UseChannel) ? s.UseChannel : 1;
}

bool listed(const std::vector<int> &list, int n)
{
  return std::find(list.begin(), list.end(), n) != list.end();
}

} // namespace

// Both ends belong to the range: 201 and 500 pass, 200 and 501 do not.
bool IsSmoothingDestination(int channel)
{
  return channel >= 201 && channel <= 500;
}

// Keeps the order of the text and silently drops pieces that are no number, numbers the
// classification does not know and repeats: "3, 5,x,3" gives 3 and 5 if both soils exist.
std::vector<int> ParseIniSoilList(const QString &text, const TClassification *classification)
{
  std::vector<int> soils;
  for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = piece.trimmed().toInt(&ok);
    if (!ok || (classification && !classification->Soils().GetSoilByNumber(n)) || listed(soils, n))
      continue;
    soils.push_back(n);
  }
  return soils;
}

// The counterpart of ParseIniSoilList: 3 and 5 become "3,5", and an empty list becomes an empty
// text that reads back as an empty list.
QString IniSoilListText(const std::vector<int> &soils)
{
  QStringList pieces;
  for (int n : soils)
    pieces << QString::number(n);
  return pieces.join(QLatin1Char(','));
}

// BS 5930 ----------------------------------------------------------------------------------------

void LoadLancelmaSettings(TInternalEvalSetting_1 &s, const IniFile &ini, const QString &className)
{
  // Each current text is passed as its own fallback, so a key missing from the INI leaves the
  // setting as it was.
  for (int i = 0; i < 5; ++i) {
    s.GranularSoilsDef[size_t(i)].Name =
        ini.readString(kLancelma, key("GranuarFull", i), s.GranularSoilsDef[size_t(i)].Name);
    s.GranularSoilsDef[size_t(i)].Shortcut =
        ini.readString(kLancelma, key("GranuarShort", i), s.GranularSoilsDef[size_t(i)].Shortcut);
    s.CohisiveSoilsDef[size_t(i)].Name =
        ini.readString(kLancelma, key("CohisiveFull", i), s.CohisiveSoilsDef[size_t(i)].Name);
    s.CohisiveSoilsDef[size_t(i)].Shortcut =
        ini.readString(kLancelma, key("CohisiveShort", i), s.CohisiveSoilsDef[size_t(i)].Shortcut);
  }
  s.DrawShort = ini.readBool(kLancelma, u"DrawShort", s.DrawShort);
  s.UseSmooth = ini.readBool(kLancelma, u"UseSmooth", s.UseSmooth);
  s.UseChannel = ini.readInteger(kLancelma, u"UseChannel", s.UseChannel);
  s.SmoothValues = ini.readInteger(kLancelma, u"SmoothValues", s.SmoothValues);
  const TClassification *classification = classificationNamed(className);
  // Unlike the texts and switches, the soil lists are kept per classification, in a section with
  // its name. They are replaced outright, so soils of a previously loaded classification do not
  // remain.
  s.GranularSoils = ParseIniSoilList(ini.readString(className, u"Granular_Eval_1"), classification);
  s.CohisiveSoils = ParseIniSoilList(ini.readString(className, u"Cohisive_Eval_1"), classification);
}

// Writes the keys LoadLancelmaSettings reads; a setting added to one has to be added to the other.
// Texts, switches and smoothing go to the section shared by all classifications, and only the soil
// lists to the classification's own.
void SaveLancelmaSettings(const TInternalEvalSetting_1 &s, IniFile &ini, const QString &className)
{
  for (int i = 0; i < 5; ++i) {
    ini.writeString(kLancelma, key("GranuarFull", i), s.GranularSoilsDef[size_t(i)].Name);
    ini.writeString(kLancelma, key("GranuarShort", i), s.GranularSoilsDef[size_t(i)].Shortcut);
    ini.writeString(kLancelma, key("CohisiveFull", i), s.CohisiveSoilsDef[size_t(i)].Name);
    ini.writeString(kLancelma, key("CohisiveShort", i), s.CohisiveSoilsDef[size_t(i)].Shortcut);
  }
  ini.writeBool(kLancelma, QStringLiteral("DrawShort"), s.DrawShort);
  ini.writeBool(kLancelma, QStringLiteral("UseSmooth"), s.UseSmooth);
  ini.writeInteger(kLancelma, QStringLiteral("UseChannel"), s.UseChannel);
  ini.writeInteger(kLancelma, QStringLiteral("SmoothValues"), s.SmoothValues);
  ini.writeString(className, QStringLiteral("Granular_Eval_1"), IniSoilListText(s.GranularSoils));
  ini.writeString(className, QStringLiteral("Cohisive_Eval_1"), IniSoilListText(s.CohisiveSoils));
}

// Fills the global LancelmaEvalSettings, overwriting changes there that were not saved.
void LoadLancelmaSettings(const QString &className)
{
  IniFile ini;
  loadProgramIni(ini);
  LoadLancelmaSettings(LancelmaEvalSettings, ini, className);
}

// False when the program INI has no path or could not be updated.
bool SaveLancelmaSettings(const QString &className)
{
  return updateProgramIni([&](IniFile &ini) { SaveLancelmaSettings(LancelmaEvalSettings, ini, className); });
}

// Codes 0 to 4 are granular, 10 to 14 cohesive, and -1 means no code: no value, or a soil in
// neither list. Reads the smoothed channel when one is in use, so smoothing has to run before it.
int LancelmaSoilCode(const TDaneSondowania &test, int i, const TInternalEvalSetting_1 &s)
{
  const TKanal *values = test.GetChannel(lancelmaValueChannel(s));
  const TKanal *soils = test.GetChannel(30);
  if (!values || !soils || i < 0 || i >= soils->Count() || i >= values->Count())
    return -1;
  const double soilValue = soils->Get(i);
  const double q = values->Get(i);
  if (!std::isfinite(soilValue) || std::isnan(q))
    return -1;
  // The fraction is cut off, not rounded: 3.7 is soil 3.
  const int soil = int(std::trunc(soilValue));
  // A value on a limit belongs to the class above it: 4 gives code 2 here, and 1.5 gives 13 for a
  // cohesive soil. This list is tested first, so a number present in both counts as granular.
  if (listed(s.GranularSoils, soil))
    return q < 2 ? 0 : q < 4 ? 1 : q < 12 ? 2 : q < 20 ? 3 : 4;
  if (listed(s.CohisiveSoils, soil))
    return q < 0.4 ? 10 : q < 0.8 ? 11 : q < 1.5 ? 12 : q < 3 ? 13 : 14;
  return -1;
}

// Works in two steps: the readings are grouped into sub-layers on a copy of the bar, then the bar
// is emptied and refilled with one layer per sub-layer. The bar must already hold the first-level
// layers; without any, only the smoothing is done.
void RunLancelmaEvaluation(TDaneSondowania &test)
{
  TInternalEvalSetting_1 &s = LancelmaEvalSettings;
  // The settings depend on the selected classification, so they are read again on each run. With
  // none selected, the ones in memory are used.
  if (const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr)
    LoadLancelmaSettings(selected->ClassificationName());
  if (s.UseSmooth)
    smoothInto(test, 1, s.UseChannel, s.SmoothValues);
  TSoilBar *bar = test.SoilBar();
  if (!bar || bar->Count() == 0)
    return;
  test.UstawParametrySlupka();
  // The layers are needed after the bar has been cleared, as each new layer takes its soil and
  // text from its old one.
  TSoilBar copy;
  copy.Assign(bar);

  // Each reading with a soil number belongs to the layer at its depth, so readings without one
  // (above a predrilling depth, say) and layers of the same soil in a row lose nothing.
  const TKanal *soils = test.GetChannel(30);
  TClassificationLayer *currentLayer = nullptr;
  TLevel2ClassLayer *currentSub = nullptr;
  for (int i = 0; soils && i < test.Count() && i < soils->Count(); ++i) {
    if (!std::isfinite(soils->Get(i)))
      continue;
    const double depth = test.Glebokosc()->Get(i);
    TClassificationLayer *layer = copy.GetLayerOnDepth(depth);
    if (!layer)
      continue;
    const int code = LancelmaSoilCode(test, i, s);
    // A new layer opens its own sub-layer even if the code stays the same, so sub-layers never
    // cross a soil border. currentSub is set together with currentLayer, which lets the other
    // branch read its code.
    if (layer != currentLayer) {
      currentLayer = layer;
      currentSub = layer->Level2ClassLayers().AppendNew();
      currentSub->Code = code;
    } else if (code != currentSub->Code) {
      // The sub-layer ends at the first reading with another code, not at its own last one: codes
      // 1, 1, 2 at 1.0, 1.1 and 1.2 m end the first sub-layer at 1.2.
      currentSub->Bottom = depth;
      currentSub = layer->Level2ClassLayers().AppendNew();
      currentSub->Code = code;
    }
  }

  bar->ClearLayers();
  bar->Level2ClassID = 2;
  for (int l = 0; l < copy.Count(); ++l) {
    TClassificationLayer *source = copy.Get(l);
    TLevel2ClassLayers &subs = source->Level2ClassLayers();
    // A layer that received no reading gets one sub-layer without a code; otherwise it would
    // vanish from the refilled bar.
    if (subs.Count() == 0)
      subs.AppendNew()->Code = -1;
    for (int k = 0; k < subs.Count(); ++k) {
      const TLevel2ClassLayer *sub = subs.Get(k);
      TClassificationLayer *layer = bar->AppendLayer(source->NrKlasy);
      // Comes before the assignments below, which replace the whole layer's limits and text with
      // those of the sub-layer.
      layer->Assign(source);
      layer->Top = sub->Top;
      layer->SetBottom(sub->Bottom);
      // The description goes in brackets after the old text, as in "Sand (dense)", and is built
      // from source, so it is not added twice when a layer is split.
      layer->Opis = QStringLiteral("%1 (%2)").arg(source->Opis, s.GetDescription(sub->Code));
      layer->Level2ClassCode = sub->Code;
    }
  }
}

namespace
{

// Looks for numbers present in both lists, as a soil can be only granular or cohesive; a repeat
// within one list is not reported.
QString repeatedNumbers(const TSecondLevelSettingsEdit &e)
{
  for (int n : e.Granular)
    if (listed(e.Cohesive, n))
      return QStringLiteral("Repeated numbers.");
  return {};
}

// Settings that both second-level dialogs share, so saving either one changes them for the other
// too.
void storeCommon(const TSecondLevelSettingsEdit &e)
{
  if (GlobalCFG) {
    // Widths outside 10 to 1000 are pulled to the nearer limit without a message: 5 becomes 10.
    GlobalCFG->BarDescWidthLancelmaLong = std::clamp(e.WidthLong, 10.0, 1000.0);
    GlobalCFG->BarDescWidthLancelmaShort = std::clamp(e.WidthShort, 10.0, 1000.0);
  }
  // The dialog's thickness is in the shown unit; the factor converts it to the stored one.
  InterpretationSwitches().MinimumLayerBS = e.MinimumLayerShown * Macro5IniSettings().MinimumLayerFactor();
}

} // namespace

// All checks come before the first assignment, so a refusal leaves the settings and the INI
// unchanged.
QString SaveLancelmaSettingsEdit(const TSecondLevelSettingsEdit &e)
{
  if (QString refusal = repeatedNumbers(e); !refusal.isEmpty())
    return refusal;
  if (e.UseSmooth) {
    if (e.SmoothValues < 1)
      return QStringLiteral("Number of measurenment must be > 1");
    if (!IsSmoothingDestination(e.Destination))
      return QStringLiteral("Select smooth values destination channel");
  }
  TInternalEvalSetting_1 &s = LancelmaEvalSettings;
  s.GranularSoils = e.Granular;
  s.CohisiveSoils = e.Cohesive;
  // The edit holds both groups in one list, granular at 0 to 4 and cohesive at 5 to 9. With a
  // shorter list the remaining texts stay as they are.
  for (size_t i = 0; i < 5; ++i) {
    if (i < e.Names.size())
      s.GranularSoilsDef[i].Name = e.Names[i];
    if (i < e.Shortcuts.size())
      s.GranularSoilsDef[i].Shortcut = e.Shortcuts[i];
    if (i + 5 < e.Names.size())
      s.CohisiveSoilsDef[i].Name = e.Names[i + 5];
    if (i + 5 < e.Shortcuts.size())
      s.CohisiveSoilsDef[i].Shortcut = e.Shortcuts[i + 5];
  }
  s.DrawShort = e.DrawShort;
  if (e.UseSmooth) {
    s.SmoothValues = e.SmoothValues;
    s.UseChannel = e.Destination;
  } else {
    // Without smoothing the evaluation goes back to channel 1; the window length is kept for the
    // next time it is switched on.
    s.UseChannel = 1;
  }
  s.UseSmooth = e.UseSmooth;
  storeCommon(e);
  // Has to come last, because it writes the global settings filled above and not the edit itself.
  SaveLancelmaSettings(e.ClassName);
  return {};
}

QString SaveNewZealandSettingsEdit(const TSecondLevelSettingsEdit &e)
{
  if (QString refusal = repeatedNumbers(e); !refusal.isEmpty())
    return refusal;
  // With smoothing the two destinations are checked, without it the two sources, matching the pair
  // that is stored further down.
  if (e.UseSmooth) {
    if (e.SmoothValues < 1)
      return QStringLiteral("Number of measurenment must be > 1");
    if (!IsSmoothingDestination(e.SuDestination))
      return QStringLiteral("Select destination of su parameter");
    if (!IsSmoothingDestination(e.IDDestination))
      return QStringLiteral("Select destination of ID parameter");
  } else {
    // -1 stands for no channel and is accepted; 0 and anything above 99 are refused.
    const auto valid = [](int channel) { return channel == -1 || (channel >= 1 && channel <= 99); };
    if (!valid(e.SuSource))
      return QStringLiteral("Invalid SU channel.");
    if (!valid(e.IDSource))
      return QStringLiteral("Invalid ID channel.");
  }
  TInternalEvalSetting_2 &s = NewZealandEvalSettings;
  s.GranularSoils = e.Granular;
  s.CohisiveSoils = e.Cohesive;
  for (size_t i = 0; i < 5; ++i) {
    if (i < e.Names.size())
      s.GranularSoilDecription[i] = e.Names[i];
    if (i < e.Shortcuts.size())
      s.GranularSoilDecriptionShort[i] = e.Shortcuts[i];
  }
  // Six cohesive texts here, one more than in the Lancelma settings, so they take positions 5 to
  // 10 of the edit's list.
  for (size_t i = 0; i < 6; ++i) {
    if (i + 5 < e.Names.size())
      s.CohisiveSoilDecription[i] = e.Names[i + 5];
    if (i + 5 < e.Shortcuts.size())
      s.CohisiveSoilDecriptionShort[i] = e.Shortcuts[i + 5];
  }
  s.DrawShort = e.DrawShort;
  // Only one pair of channels is stored, depending on the switch; the other pair keeps its earlier
  // values.
  if (e.UseSmooth) {
    s.SmoothValues = e.SmoothValues;
    s.SuChannel = e.SuDestination;
    s.IDChannel = e.IDDestination;
  } else {
    s.Selected_Su = e.SuSource;
    s.Selected_ID = e.IDSource;
  }
  s.UseSmooth = e.UseSmooth;
  storeCommon(e);
  SaveNewZealandSettings(e.ClassName);
  return {};
}

// New Zealand practice ---------------------------------------------------------------------------

void LoadNewZealandSettings(TInternalEvalSetting_2 &s, const IniFile &ini, const QString &className)
{
  for (int i = 0; i < 5; ++i) {
    s.GranularSoilDecription[size_t(i)] =
        ini.readString(kNewZealand, key("GranuarFull", i), s.GranularSoilDecription[size_t(i)]);
    s.GranularSoilDecriptionShort[size_t(i)] =
        ini.readString(kNewZealand, key("GranuarShort", i), s.GranularSoilDecriptionShort[size_t(i)]);
  }
  for (int i = 0; i < 6; ++i) {
    s.CohisiveSoilDecription[size_t(i)] =
        ini.readString(kNewZealand, key("CohisiveFull", i), s.CohisiveSoilDecription[size_t(i)]);
    s.CohisiveSoilDecriptionShort[size_t(i)] =
        ini.readString(kNewZealand, key("CohisiveShort", i), s.CohisiveSoilDecriptionShort[size_t(i)]);
  }
  s.DrawShort = ini.readBool(kNewZealand, u"DrawShort", s.DrawShort);
  // The key names mislead: the "SourceChannel" keys hold the channels the smoothed values are
  // written to, and the "SelectedChannel" keys the ones they are read from. Unlike the texts, a
  // missing key gives the fixed number here, not the current setting.
  s.SuChannel = ini.readInteger(kNewZealand, u"SuSourceChannel", 72);
  s.IDChannel = ini.readInteger(kNewZealand, u"IDSourceChannel", 71);
  s.Selected_Su = ini.readInteger(kNewZealand, u"SuSelectedChannel", 34);
  s.Selected_ID = ini.readInteger(kNewZealand, u"IDSelectedChannel", 31);
  const TClassification *classification = classificationNamed(className);
  s.GranularSoils = ParseIniSoilList(ini.readString(className, u"Granular_Eval_2"), classification);
  s.CohisiveSoils = ParseIniSoilList(ini.readString(className, u"Cohisive_Eval_2"), classification);
}

// Has to use the same keys as LoadNewZealandSettings, including the pairing of SuChannel with
// "SuSourceChannel" and Selected_Su with "SuSelectedChannel".
void SaveNewZealandSettings(const TInternalEvalSetting_2 &s, IniFile &ini, const QString &className)
{
  for (int i = 0; i < 5; ++i) {
    ini.writeString(kNewZealand, key("GranuarFull", i), s.GranularSoilDecription[size_t(i)]);
    ini.writeString(kNewZealand, key("GranuarShort", i), s.GranularSoilDecriptionShort[size_t(i)]);
  }
  for (int i = 0; i < 6; ++i) {
    ini.writeString(kNewZealand, key("CohisiveFull", i), s.CohisiveSoilDecription[size_t(i)]);
    ini.writeString(kNewZealand, key("CohisiveShort", i), s.CohisiveSoilDecriptionShort[size_t(i)]);
  }
  ini.writeBool(kNewZealand, QStringLiteral("DrawShort"), s.DrawShort);
  ini.writeInteger(kNewZealand, QStringLiteral("SuSourceChannel"), s.SuChannel);
  ini.writeInteger(kNewZealand, QStringLiteral("IDSourceChannel"), s.IDChannel);
  ini.writeInteger(kNewZealand, QStringLiteral("SuSelectedChannel"), s.Selected_Su);
  ini.writeInteger(kNewZealand, QStringLiteral("IDSelectedChannel"), s.Selected_ID);
  ini.writeString(className, QStringLiteral("Granular_Eval_2"), IniSoilListText(s.GranularSoils));
  ini.writeString(className, QStringLiteral("Cohisive_Eval_2"), IniSoilListText(s.CohisiveSoils));
}

// Fills the global NewZealandEvalSettings, which RunNewZealandEvaluation and the settings edit
// work on.
void LoadNewZealandSettings(const QString &className)
{
  IniFile ini;
  loadProgramIni(ini);
  LoadNewZealandSettings(NewZealandEvalSettings, ini, className);
}

bool SaveNewZealandSettings(const QString &className)
{
  return updateProgramIni(
      [&](IniFile &ini) { SaveNewZealandSettings(NewZealandEvalSettings, ini, className); });
}

void RunNewZealandEvaluation(TDaneSondowania &test)
{
  TInternalEvalSetting_2 &s = NewZealandEvalSettings;
  if (const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr)
    LoadNewZealandSettings(selected->ClassificationName());
  if (!s.UseSmooth)
    return;
  // smoothInto tests the source too, but only after the destination; testing it here keeps a
  // missing source from raising the message about the destination.
  if (test.ParamExists(s.Selected_Su))
    smoothInto(test, s.Selected_Su, s.SuChannel, s.SmoothValues);
  if (test.ParamExists(s.Selected_ID))
    smoothInto(test, s.Selected_ID, s.IDChannel, s.SmoothValues);
}

// Robertson 2016 ---------------------------------------------------------------------------------

TRobertson2016Settings &Robertson2016Settings()
{
  // One object for the whole program, created on the first call; callers share it and change it
  // through the reference.
  static TRobertson2016Settings settings;
  return settings;
}

// Joins consecutive readings with the same soil and the same chart zone into runs and turns each
// run into a layer. The soil number comes from channel 30, the zone from the chart's two axis
// channels.
bool ClassifyRobertson2016Level2(TDaneSondowania *test, bool byShortcut)
{
  const TClassification *chart = ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByID(28) : nullptr;
  const TClassification *selected = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  // Everything that can fail is tested before the bar is cleared, so a false result leaves the old
  // layers in place.
  if (!test || !test->SoilBar() || !chart || !selected || !test->ParamExists(chart->HorizCh()) ||
      !test->ParamExists(chart->VertCh()))
    return false;
  const TKanal *horizontal = test->GetChannel(chart->HorizCh());
  const TKanal *vertical = test->GetChannel(chart->VertCh());
  const TKanal *soils = test->GetChannel(30);

  struct Run {
    int soil, zone;
    double top, bottom;
  };
  std::vector<Run> runs;
  for (int i = 0; soils && i < test->Count() && i < soils->Count(); ++i) {
    // A reading without a soil number has no stretch to belong to.
    if (!std::isfinite(soils->Get(i)))
      continue;
    // Rounded to the nearest number, where LancelmaSoilCode cuts the fraction off: 2.6 is soil 3
    // here.
    const int soil = int(std::lround(soils->Get(i)));
    const int zone = chart->GetSoilForValues(horizontal->Get(i), vertical->Get(i));
    const double depth = test->Glebokosc()->Get(i);
    if (runs.empty()) {
      runs.push_back({soil, zone, depth, depth});
    } else if (runs.back().soil == soil && runs.back().zone == zone) {
      runs.back().bottom = depth;
    } else {
      // The finished run is extended to the first reading of the next, so the layers touch: with a
      // change at 1.2 m, a run started at 1.0 ends at 1.2. It has to be done before push_back,
      // after which back() is the new run. The last run ends at its own last reading, so a single
      // reading there gives a thickness of 0.
      runs.back().bottom = depth;
      runs.push_back({soil, zone, depth, depth});
    }
  }

  TSoilBar *bar = test->SoilBar();
  bar->Clear();
  // Takes a position in the soil list, counted from 0, and gives null outside it, so unknown
  // numbers need no separate test below.
  const auto soilAt = [](const TClassification *c, int position) {
    return position >= 0 && position < c->Soils().Count() ? c->Soils().Get(position) : nullptr;
  };
  for (const Run &run : runs) {
    TClassificationLayer *layer = bar->AppendLayer(-1);
    layer->Top = run.top;
    layer->Thickness = run.bottom - run.top;
    layer->NrKlasy = run.soil;
    const TClassificationSoil *soil = soilAt(selected, run.soil);
    const TClassificationSoil *zone = soilAt(chart, run.zone);
    if (soil)
      layer->KodGruntu = soil->ID;
    // An unknown soil or zone leaves its side of the comma empty; the layer is kept either way.
    layer->Opis = QStringLiteral("%1, %2").arg(soil ? soil->Name : QString(),
                                               zone ? (byShortcut ? zone->Shortcut : zone->Name) : QString());
  }
  test->UstawParametrySlupka();
  return true;
}
