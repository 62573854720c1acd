/*
 * Reads a version 1.0 translation file into a fixed record that starts out with built-in texts,
 * then copies that record into a TCPT_Language. ConvertLanguageVersion10 drives the path: it
 * builds a TCPTLanguage, lets ReadFromXML lay the file's texts over the defaults, and stores the
 * result by field ID and by the sections of group 2. A text the file leaves out therefore arrives
 * as the built-in one. Reading also pushes soil names through a process-wide sink, which has to be
 * connected beforehand if they are to arrive anywhere.
 */
#include "OldLanguageFormat.h"

#include "BuiltInTexts.h"
#include "CPT_Language.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

namespace
{

// Added to a chart's position to get its class ID: Meigh 1987 at position 6 has ID 26. The
// built-in names, the sink and the sections of group 2 are all addressed with that ID.
constexpr int kFirstClassID = 20;
constexpr int kOldClassCount = 8;

// The charts an old file can hold, by position: method number, name and the element name the file
// uses for its soil names (the chart's resource name).
struct TOldClassification {
  // Becomes ClassNr, the key GetClassLanguage searches for. It counts from 1 and must not be mixed
  // up with the class ID, which counts from 20.
  int Number;
  const char *Name;
  const char *ResourceName;
};

// The row order decides the class ID, so moving a row would attach a chart's soil names to another
// chart.
constexpr TOldClassification kOldClassifications[kOldClassCount] = {
    {1, "Robertson 1986", "ROBERTSON_1986"},
    {2, "Robertson 1990", "ROBERTSON_1990"},
    {3, "Robertson 1986 (b)", "ROBERTSON_1986b"},
    {4, "Robertson 1990 (b)", "ROBERTSON_1990B"},
    {5, "RAVELIN", "RAVELIN"},
    {6, "PN-B-04452", "PN_B_04452"},
    {7, "Meigh 1987", "MEIGH_1987"},
    {8, "Senneset 1989", "SENNESET_1989"},
};

TOldLanguageSoilNamesSink &SoilNamesSink()
{
  // Created on first use and handed out by reference, so the setter can assign through it. Until
  // then it is an empty function, which tests as false.
  static TOldLanguageSoilNamesSink sink;
  return sink;
}

// A child with a non-empty text replaces the value.
void ReadText(const xml::Element *parent, const char *name, QString &value)
{
  // The parent is used unchecked; LoadFromXML has already returned on null.
  const xml::Element *node = parent->findChild(QString::fromLatin1(name));
  if (node && !node->text().isEmpty())
    value = node->text();
}

// An ID the language does not have is skipped silently, and the conversion goes on.
void SetTranslated(TCPT_Language &language, int id, const QString &text)
{
  if (TCPT_Lang_Field *field = language.GetItem(id))
    field->SetTranslated(text);
}

} // namespace

// TCPT_Main_Language -------------------------------------------------------------------------------

void TCPT_Main_Language::SetDefaults()
{
  Main_tScale = QStringLiteral("Scale:");
  Main_tPage = QStringLiteral("Page: ");
  Main_tFig = QStringLiteral("Fig: ");
  Main_tFile = QStringLiteral("File: ");
  Main_tDepth = QStringLiteral("Depth");
  Main_tLength = QStringLiteral("Length");
  Main_ClassLangBy = QStringLiteral("Classification by");
  Main_tCoordZ = QStringLiteral("Elevation");
  Main_tReference = QStringLiteral("above sea level");
  Main_tDissTotalTime = QStringLiteral("Total time");
  Main_tDissEndValue = QStringLiteral("Dissipated value");
  Main_tDissMaxValue = QStringLiteral("Max value");
  Main_tDissTimeAxisDescription = QStringLiteral("Time");
  Main_tClassLegend = QStringLiteral("Legend for classification");
}

void TCPT_Main_Language::LoadFromXML(const xml::Element *AItem)
{
  if (!AItem)
    return;
  ReadText(AItem, "Main_tScale", Main_tScale);
  ReadText(AItem, "Main_tPage", Main_tPage);
  ReadText(AItem, "Main_tFig", Main_tFig);
  ReadText(AItem, "Main_tFile", Main_tFile);
  ReadText(AItem, "Main_tDepth", Main_tDepth);
  ReadText(AItem, "Main_tLength", Main_tLength);
  ReadText(AItem, "Main_ClassLangBy", Main_ClassLangBy);
  ReadText(AItem, "Main_tDissTotalTime", Main_tDissTotalTime);
  ReadText(AItem, "Main_tDissEndValue", Main_tDissEndValue);
  ReadText(AItem, "Main_tDissMaxValue", Main_tDissMaxValue);
  ReadText(AItem, "Main_tDissTimeAxisDescription", Main_tDissTimeAxisDescription);
  ReadText(AItem, "Main_tClassLegend", Main_tClassLegend);
}

// TCPT_Class_Language ------------------------------------------------------------------------------

void TCPT_Class_Language::LoadFromXML(const xml::Element *AItem)
{
  if (!AItem)
    return;
  // The names already in the list set how many are looked up, so the built-in names must be filled
  // in first. With nine names, SoilName0 to SoilName8 are read and a SoilName9 in the file is
  // ignored.
  for (int i = 0; i < SoilNames.size(); ++i) {
    const xml::Element *node = AItem->findChild(QStringLiteral("SoilName%1").arg(i));
    if (node && !node->text().isEmpty())
      SoilNames[i] = node->text();
  }
}

// TCPTLanguage -------------------------------------------------------------------------------------

TCPTLanguage::TCPTLanguage(const QString &FName) : FileName(FName)
{
  for (int k = 0; k < kOldClassCount; ++k) {
    TCPT_Class_Language &section = ClassSections[size_t(k)];
    section.ClassName = QString::fromLatin1(kOldClassifications[k].Name);
    section.ClassNr = kOldClassifications[k].Number;
    section.SectionName = QString::fromLatin1(kOldClassifications[k].ResourceName);
  }
  SetDefaults();
}

// Clears FileName as well, so a caller has to set it again before ReadFromXML.
void TCPTLanguage::SetDefaults()
{
  LanguageName = QStringLiteral("Default");
  FileName.clear();
  MainSection.SetDefaults();
  for (int k = 0; k < kOldClassCount; ++k)
    ClassSections[size_t(k)].SoilNames = BuiltInSoilNames(kFirstClassID + k);
}

bool TCPTLanguage::ReadFromXML()
{
  xml::Document document;
  if (!document.loadFromFile(FileName))
    return false;
  const xml::Element *root = document.root();
  if (root->name().compare(QLatin1String("CPTLanguageFile"), Qt::CaseInsensitive) != 0 ||
      root->attribute(QStringLiteral("Version")) != QLatin1String("1.0"))
    return false;
  // A missing attribute fails without a message and leaves LanguageName at "Default", while an
  // empty one is shown to the user and leaves it empty. ConvertLanguageVersion10 tells the two
  // apart by that.
  const xml::Attribute *language = root->findAttribute(QStringLiteral("Language"));
  if (!language)
    return false;
  LanguageName = language->value();
  if (LanguageName.isEmpty()) {
    ui::showMessage(QStringLiteral("Language name is missing. File %1").arg(FileName));
    return false;
  }
  MainSection.LoadFromXML(root->findChild(QStringLiteral("Main")));
  if (const xml::Element *classifications = root->findChild(QStringLiteral("Classifications"))) {
    for (int k = 0; k < kOldClassCount; ++k) {
      TCPT_Class_Language &section = ClassSections[size_t(k)];
      section.LoadFromXML(classifications->findChild(section.SectionName));
      // Called for each of the eight charts once the Classifications element exists, even for a
      // chart without an element of its own, whose built-in names are then sent.
      if (SoilNamesSink())
        SoilNamesSink()(kFirstClassID + k, section.SoilNames);
    }
  }
  return true;
}

bool TCPTLanguage::GetClassLanguage(int ClassNr, TCPT_Class_Language &classLanguage) const
{
  for (const TCPT_Class_Language &section : ClassSections) {
    if (section.ClassNr == ClassNr) {
      classLanguage = section;
      return true;
    }
  }
  // An unknown number resets the output, so nothing from an earlier call is left in it.
  classLanguage = TCPT_Class_Language();
  return false;
}

// Conversion ---------------------------------------------------------------------------------------

bool ConvertLanguageVersion10(const QString &fileName, TCPT_Language &language, bool *reported)
{
  if (reported)
    *reported = false;
  TCPTLanguage old(fileName);
  // The constructor ran SetDefaults, which cleared the name it had just stored.
  old.FileName = fileName;
  if (!QFileInfo(fileName).isFile())
    return false;
  if (!old.ReadFromXML()) {
    // The one failure the reader tells the user about.
    if (reported)
      *reported = old.LanguageName.isEmpty();
    return false;
  }
  language.LanguageName = old.LanguageName;

  const TCPT_Main_Language &main = old.MainSection;
  const std::pair<int, const QString *> pageTexts[] = {
      {-3, &main.Main_tScale},
      {-4, &main.Main_tPage},
      {-5, &main.Main_tFig},
      {1010, &main.Main_tFile},
      {1011, &main.Main_tDepth},
      {1012, &main.Main_tLength},
      {1020, &main.Main_ClassLangBy},
      {1023, &main.Main_tCoordZ},
      {1013, &main.Main_tReference},
      {1030, &main.Main_tDissTotalTime},
      {1031, &main.Main_tDissEndValue},
      {1032, &main.Main_tDissMaxValue},
      {1033, &main.Main_tDissTimeAxisDescription},
      {1034, &main.Main_tClassLegend},
  };
  for (const auto &[id, text] : pageTexts)
    SetTranslated(language, id, *text);

  // Without group 2 the loop does not run, yet the conversion succeeds with the page texts alone.
  const TCPT_Language_Group *classifications = language.GetGroup(2);
  for (int k = 0; classifications && k < kOldClassCount; ++k) {
    const TCPT_Language_Section *section = classifications->GetSection(kFirstClassID + k);
    if (!section)
      continue;
    const QStringList &names = old.ClassSections[size_t(k)].SoilNames;
    // Stops at the shorter of the two lists: with twelve fields and nine names, the last three
    // fields keep the translation they had.
    for (int i = 0; i < section->Count() && i < names.size(); ++i)
      section->Get(i)->SetTranslated(names[i]);
  }
  return true;
}

void SetOldLanguageSoilNamesSink(TOldLanguageSoilNamesSink sink)
{
  SoilNamesSink() = std::move(sink);
}
