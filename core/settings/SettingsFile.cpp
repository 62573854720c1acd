/*
 * Writes a TCPT_CFG to an XML settings file and reads it back section by section, and looks after
 * the program's own settings file at start-up and end. The kSections table pairs an element name
 * with a save and a load function, and SaveToXML and ReadSettingsFile walk it in the same order.
 * ParseSettingsFile sorts a file into missing, damaged, foreign or readable before a section is
 * touched. The file's version is stored in the configuration first, because the channel loader
 * branches on it. Some sections also work on global lists, namely papers, classifications and
 * layer types.
 */
#include "SettingsFile.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DamagedFile.h"
#include "GlobalObjects.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "SettingsValues.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Also written as the AppName attribute. Readers compare the root's name with it without regard to
// case.
const QString SettingsRootName = QStringLiteral("Pentara");
// Stamped on each root that CreateConfigRoot makes. CheckCFG accepts this version alone, whereas
// reading a whole file also takes the older one.
const QString SettingsConfigVersion = QStringLiteral("CPT-006");
// Readable but no longer written: a file of this version becomes one of the current version at the
// next full save.
const QString OldSettingsConfigVersion = QStringLiteral("CPT-005");

namespace cfgfile
{

using namespace cfgvalues;

namespace
{

// Channel definitions that older files stored with another unit and that are percentages now.
constexpr int kPercentChannels[] = {15, 23, 25, 27, 31, 36};
// The channels listed above are moved into this unit group, with display unit 0, after an old file
// has been read.
constexpr int kPercentUnitGroup = 20;
// Old files number their channel elements from Channel_1 up to this limit; a higher number is not
// looked for.
constexpr int kOldChannelElements = 500;

// Gives a save function that takes a const TCPT_CFG the non-const signature the section table
// needs. The function is a template argument, so each use becomes a plain function with an address
// of its own and no state. SaveSoilbarSettings stands in the table without this wrapper because it
// changes the configuration.
template <void (*F)(const TCPT_CFG &, xml::Element *)> void SaveConst(TCPT_CFG &cfg, xml::Element *e)
{
  F(cfg, e);
}

// Custom papers live in GlobalPaperList and not in the configuration, so the first parameter is
// unused and two configurations saved in one run write the same papers.
void SavePapers(TCPT_CFG &, xml::Element *e)
{
  SaveCustomPaperSizes(GlobalPaperList, e);
}
void LoadPapers(TCPT_CFG &, const xml::Element *e)
{
  LoadCustomPaperSizes(GlobalPaperList, e);
}
// The description is set even when the file has no template section: LoadTemplateList returns
// early on null, but the assignment after it still runs.
void LoadTemplates(TCPT_CFG &cfg, const xml::Element *e)
{
  LoadTemplateList(cfg, e);
  cfg.TemplateDescription = QStringLiteral("Default template");
}

// The sections of the settings file in writing and reading order.
const TSettingsSection kSections[] = {
    {"Channels", SaveConst<SaveChannelsToXMLItem>, LoadChannelsFromXMLItem},
    {"Display_settings_pentara_standard", SaveConst<SavePentaraSelectedChannelsSettings>,
     LoadPentaraSelectedChannelsSettings},
    {"Display_settings_dutch_standard", SaveConst<SaveDutchSelectedChannelsSettings>,
     LoadDutchSelectedChannelsSettings},
    {"Table_settings", SaveConst<SaveTableSettings>, LoadTableSettings},
    {"Water_level_settings", SaveConst<SaveWaterLevel>, LoadWaterLevel},
    {"Exceed_values_settings", SaveConst<SaveExceedsSettings>, LoadExceedsSettings},
    {"Ground_symbol_settings", SaveConst<SaveGroundSymbolSettings>, LoadGroundSymbolSettings},
    {"Piezometers_settings", SaveConst<SavePiezometersSettings>, LoadPiezometersSettings},
    {"Graphs_description_settings", SaveConst<SaveGraphDescSettings>, LoadGraphDescSettings},
    {"SoilBar_settings", SaveSoilbarSettings, LoadSoilbarSettings},
    {"Dissipation_settings", SaveConst<SaveDissipationSettings>, LoadDissipationSettings},
    {"Missing_values_settings", SaveConst<SaveMissingValuesSettings>, LoadMissingValuesSettings},
    {"Scale_settings", SaveConst<SaveScaleSettings>, LoadScaleSettings},
    {"Zero_values_settings", SaveConst<SaveZeroValuesSettings>, LoadZeroValuesSettings},
    {"Other_display_settings", SaveConst<SaveOtherSettings>, LoadOtherSettings},
    {"SoilBar_Legend_settings", SaveConst<SaveLegendSettings>, LoadLegendSettings},
    {"Custom_paper_sizes", SavePapers, LoadPapers},
    {"Template_List", SaveConst<SaveTemplateList>, LoadTemplates},
    {"CPT_Favorities_Header", SaveConst<SaveFavoritiesHeader>, LoadFavoritiesHeader},
    {"Point_Parameters_Definitions", SaveConst<SavePointParametersSettings>, LoadPointParametersSettings},
    {"Vane_Test_Settings", SaveConst<SaveVaneTestDisplaySettings>, LoadVaneTestDisplaySettings},
    {"StatisticSetting", SaveConst<SaveStatisticSettings>, LoadStatisticSettings},
    {"CharacterisicParametersSets", SaveConst<SaveCharacteristicValuesSets>, LoadCharacteristicValuesSets},
    {"CalculationValues", SaveConst<SaveCalculationValues>, LoadCalculationValues},
    {"LocalValuesCalculationSettings", SaveConst<SaveLocalCalculationSettings>, LoadLocalCalculationSettings},
    {"LayerSymbols", SaveConst<SaveLayerSymbols>, LoadLayerSymbols},
    {"ZeroSpikesReductionSettings", SaveConst<SaveZeroSpikesReduction>, LoadZeroSpikesReduction},
};

// The comparison is exact, so a version such as CPT-007 makes a file foreign instead of letting it
// be read halfway.
bool AcceptedVersion(const QString &version)
{
  return version == SettingsConfigVersion || version == OldSettingsConfigVersion;
}

// Shared by the zero symbols at the beginning and at the end of a chart. Reading goes through
// TZeroValueDisplaySettings::LoadFromXML instead of a counterpart here, so a name changed in this
// place has to be changed there too.
void PutZeroDisplay(xml::Element *e, const TZeroValueDisplaySettings &zero)
{
  PutInt(e, "Symbol", zero.Symbol);
  PutFloat(e, "SymbolSize", zero.SymbolSize);
  PutFloat(e, "Width", zero.Width);
  PutInt(e, "Color", zero.Color);
  PutBool(e, "UseChannelColor", zero.UseChannelColor);
}

// Saving and loading both build the name here, so they cannot drift apart. The index counts from
// 0, which makes the first element DissDrawOption_0.
QString DissDrawOptionName(int index)
{
  return QStringLiteral("DissDrawOption_%1").arg(index);
}

} // namespace

// A view of a static array, valid for the whole run. The names in it are part of the file format,
// odd spellings included: a corrected name would no longer find the section in files already
// written.
std::span<const TSettingsSection> SettingsSections()
{
  return kSections;
}

// Document ------------------------------------------------------------------------------------------

void CreateConfigRoot(xml::Document *document)
{
  if (!document)
    return;
  // The root has to exist before sections are saved, since SaveToXML hangs them on
  // document.root().
  xml::Element *root = document->createRoot(SettingsRootName);
  root->setAttribute(QStringLiteral("AppName"), SettingsRootName);
  root->setAttribute(QStringLiteral("AppVersion"), numtext::formatInt(ProgramVersionNumber));
  root->setAttribute(QStringLiteral("ConfigVersion"), SettingsConfigVersion);
}

// Stricter than ParseSettingsFile, because a file of the older version fails here. SaveLanguage
// relies on this to change single values in files of the current layout alone.
bool CheckCFG(const xml::Element *root)
{
  if (!root || root->name().compare(SettingsRootName, Qt::CaseInsensitive) != 0)
    return false;
  const xml::Attribute *version = root->findAttribute(u"ConfigVersion");
  return version && version->value() == SettingsConfigVersion;
}

// Builds the whole document in memory before the file is touched. The configuration is not const
// because saving the soil column brings SelectedClassification up to date. The error text is set
// on failure only, and a null pointer for it is allowed.
bool SaveToXML(TCPT_CFG &cfg, const QString &fileName, QString *error)
{
  xml::Document document;
  CreateConfigRoot(&document);
  // Each section gets its element even if its save function adds nothing to it.
  for (const TSettingsSection &section : kSections)
    section.save(cfg, document.root()->addChild(QString::fromLatin1(section.name)));
  if (document.saveToFile(fileName))
    return true;
  if (error)
    *error = document.error().message;
  return false;
}

namespace
{

// Parses the file and checks its root; version receives the root's ConfigVersion when it has one.
TSettingsReadResult ParseSettingsFile(const QString &fileName, xml::Document &document, QString *version,
                                      QString *parseError)
{
  // A folder of that name counts as missing too, so the callers do not try to move it aside as a
  // damaged file.
  if (!QFileInfo(fileName).isFile())
    return TSettingsReadResult::Missing;
  if (!document.loadFromFile(fileName)) {
    if (parseError)
      *parseError = document.error().toString();
    return TSettingsReadResult::Damaged;
  }
  const xml::Element *root = document.root();
  const xml::Attribute *attribute = root->findAttribute(u"ConfigVersion");
  // A wrong root name or an absent ConfigVersion ends here, before version is filled. A caller
  // that gets Foreign with a version still empty learns that the root itself did not fit, or that
  // the attribute was empty.
  if (root->name().compare(SettingsRootName, Qt::CaseInsensitive) != 0 || !attribute)
    return TSettingsReadResult::Foreign;
  if (version)
    *version = attribute->value();
  // The version has been handed out by now, so a caller can name it even when it is not an
  // accepted one.
  return AcceptedVersion(attribute->value()) ? TSettingsReadResult::Read : TSettingsReadResult::Foreign;
}

} // namespace

// Runs the same checks as a real read but fills no configuration, so it can be used on a file that
// is about to be overwritten.
TSettingsReadResult InspectSettingsFile(const QString &fileName, QString *version, QString *parseError)
{
  xml::Document document;
  return ParseSettingsFile(fileName, document, version, parseError);
}

// Sections are read into the configuration as it stands. A section missing from the file reaches
// its loader as null, and most loaders then return at once and keep the values already there,
// which is how defaults set beforehand survive.
TSettingsReadResult ReadSettingsFile(TCPT_CFG &cfg, const QString &fileName, QString *parseError)
{
  xml::Document document;
  QString version;
  const TSettingsReadResult result = ParseSettingsFile(fileName, document, &version, parseError);
  // Must come before the sections are loaded: LoadChannelsFromXMLItem chooses between the old and
  // the current channel layout by this field. It is also set for a foreign file whose root fits
  // but whose version is not accepted.
  if (!version.isEmpty())
    cfg.ConfigVersion = version;
  if (result != TSettingsReadResult::Read)
    return result;
  const xml::Element *root = document.root();

  for (const TSettingsSection &section : kSections)
    section.load(cfg, root->findChild(QString::fromLatin1(section.name)));
  // The time the file was last changed, not the time it was read.
  cfg.ConfigDateTime = QFileInfo(fileName).lastModified();
  return TSettingsReadResult::Read;
}

// For callers that need no reason: missing, damaged and foreign files all give false.
bool LoadFromXML(TCPT_CFG &cfg, const QString &fileName)
{
  return ReadSettingsFile(cfg, fileName) == TSettingsReadResult::Read;
}

namespace
{

// How an existing settings file is encoded, so that rewriting one value keeps it readable by the
// other programs of the suite that share it.
enum class FileEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// A byte order mark decides first, then the encoding named in the prolog; anything else is taken
// as UTF-8. SaveLanguage keeps the answer so that it can write the file back the way it found it.
FileEncoding encodingOf(const QByteArray &bytes)
{
  if (bytes.startsWith("\xFF\xFE"))
    return FileEncoding::Utf16LE;
  if (bytes.startsWith("\xFE\xFF"))
    return FileEncoding::Utf16BE;
  // Compiled once and reused. It is anchored to the start of the file, allows white space before
  // the declaration, and takes the name in single or double quotes and in any case.
  static const QRegularExpression eightBit(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](windows-1252|"
                     "iso-8859-1|latin1|cp1252)[\"']"),
      QRegularExpression::CaseInsensitiveOption);
  // The search covers just the part before the first "?>", so the word encoding further down
  // cannot mislead it. Latin-1 maps each byte to one character, which means this step cannot fail
  // on bytes above 127.
  const qsizetype prologEnd = bytes.indexOf("?>");
  if (prologEnd > 0 && eightBit.match(QString::fromLatin1(bytes.left(prologEnd))).hasMatch())
    return FileEncoding::Windows1252;
  return FileEncoding::Utf8;
}

// The document in the given encoding, its prolog naming it; UTF-8 where a text would not survive
// the 8-bit code page.
QByteArray encodeDocument(const xml::Document &document, FileEncoding encoding)
{
  const QByteArray utf8 = document.saveToData();
  if (encoding == FileEncoding::Utf8)
    return utf8;
  QString text = QString::fromUtf8(utf8);
  // Replaced by its exact wording. If the serialised prolog does not contain it, the UTF-8 bytes
  // are returned, so the prolog cannot name one encoding while the bytes are in another.
  const QString declared = QStringLiteral("encoding=\"UTF-8\"");
  const qsizetype at = text.indexOf(declared);
  if (at < 0)
    return utf8;
  if (encoding == FileEncoding::Windows1252) {
    // Works on a copy, so the UTF-8 bytes kept for the fallback still have their own matching
    // prolog.
    const QString eightBit =
        QString(text).replace(at, declared.size(), QStringLiteral("encoding=\"windows-1252\""));
    const QByteArray bytes = text8::toWindows1252(eightBit);
    // Converting back shows whether a character was lost. A language file path with the letter ł,
    // which windows-1252 lacks, comes back different, and the document is then written in UTF-8.
    return text8::fromWindows1252(bytes) == eightBit ? bytes : utf8;
  }
  text.replace(at, declared.size(), QStringLiteral("encoding=\"UTF-16\""));
  const QByteArray le = text8::toUtf16LE(text, true);
  if (encoding == FileEncoding::Utf16LE)
    return le;
  // Big-endian output is the little-endian one with the two bytes of each unit swapped; a leading
  // FF FE turns into FE FF by the same step.
  QByteArray be = le;
  for (qsizetype i = 0; i + 1 < be.size(); i += 2)
    std::swap(be[i], be[i + 1]);
  return be;
}

} // namespace

// Changes a single value in the settings file and leaves the other sections as they are on disk,
// not as they are in cfg. If there is no file yet, a new one with just this value is created.
// False means that nothing was written or that the writing itself failed.
bool SaveLanguage(const TCPT_CFG &cfg, const QString &fileName)
{
  xml::Document document;
  FileEncoding encoding = FileEncoding::Utf8;
  if (QFileInfo(fileName).isFile()) {
    regularfile::Contents file = regularfile::read(fileName, regularfile::kTextFileLimit);
    // Fails for a file the reader refuses under its text file limit; the file on disk then stays
    // as it is.
    if (!file.ok())
      return false;
    QByteArray bytes = std::move(file.bytes);
    encoding = encodingOf(bytes);
    // The document model reads UTF-8 and UTF-16; an 8-bit file is widened first.
    if (encoding == FileEncoding::Windows1252)
      bytes = text8::fromWindows1252(bytes).toUtf8();
    // A file that cannot be read is left alone rather than replaced by a one-value file.
    if (!document.loadFromData(bytes))
      return false;
  } else {
    CreateConfigRoot(&document);
  }
  // Also turns away a file of the older version, which has the old channel layout; it is brought
  // up to date by a full save, not here.
  if (!CheckCFG(document.root()))
    return false;
  // The same section and element that SaveOtherSettings writes and LoadOtherSettings reads; the
  // names have to stay equal in all three places.
  xml::Element *section = document.root()->findOrAddChild(QStringLiteral("Other_display_settings"));
  section->findOrAddChild(QStringLiteral("SelectedLanguageFile"))->setText(cfg.SelectedLanguageFile);
  // The new content replaces the old as a whole, so an interrupted write does not leave the shared
  // file cut short.
  return text8::writeFileAtomically(fileName, encodeDocument(document, encoding));
}

// Channels and graph windows -----------------------------------------------------------------------

void SaveChannelsToXMLItem(const TCPT_CFG &cfg, xml::Element *section)
{
  // Channel entries are repeated Channel elements told apart by a Number attribute, as the loader
  // expects, and not numbered element names as in the older version. Channels that are not Defined
  // are left out.
  PutAttrBool(section, "Autocalibration", cfg.Autocalibration);
  PutAttrBool(section, "ShowChannelNumbersInDescriptions", cfg.ShowChannelNumbersInDescriptions);
  PutAttrInt(section, "ChannelListSortMethod", cfg.ChannelListSortMethod);
  for (int i = 0; i < cfg.ChannelsSettings.Count(); ++i) {
    const TCPTChannelSettings *channel = cfg.ChannelsSettings.Get(i);
    if (channel && channel->Defined)
      channel->SaveToXML(section->addChild(QStringLiteral("Channel")));
  }
}

// Reads either layout, chosen by cfg.ConfigVersion, which ReadSettingsFile has set by now.
// Channels the file does not mention keep their settings, and numbers the program does not know
// are passed over.
void LoadChannelsFromXMLItem(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetAttrBool(section, "ShowChannelNumbersInDescriptions", cfg.ShowChannelNumbersInDescriptions);
  // The list is sorted anew only if a usable method was read. The limit is passed as one past the
  // last enumerator, as in the other enum reads in this code.
  if (GetAttrEnum(section, "ChannelListSortMethod", cfg.ChannelListSortMethod, smUnitGroupName_Number + 1))
    cfg.ChannelsSettings.SetSortMethod(cfg.ChannelListSortMethod);

  if (cfg.ConfigVersion == OldSettingsConfigVersion) {
    bool anyRead = false;
    for (int n = 1; n <= kOldChannelElements; ++n) {
      const xml::Element *child = section->findChild(QStringLiteral("Channel_%1").arg(n));
      TCPTChannelSettings *channel = cfg.ChannelsSettings.GetByNumber(n);
      // Both are needed: an element without a channel has nowhere to go, and a channel without an
      // element keeps what it has.
      if (!child || !channel)
        continue;
      channel->LoadFromXML(child);
      anyRead = true;
    }
    // Done once after the loop, because reading a channel may bring back the unit stored in the
    // old file. It applies to all listed channels as soon as one channel was read, and not at all
    // for a section without old channel elements.
    if (anyRead) {
      for (int number : kPercentChannels) {
        if (TCPTChannelSettings *channel = cfg.ChannelsSettings.GetByNumber(number)) {
          channel->SetUnitGroup(kPercentUnitGroup);
          channel->SetDisplayUnit(0);
        }
      }
    }
    return;
  }
  for (const xml::Element *child : section->children(u"Channel")) {
    const xml::Attribute *number = child->findAttribute(u"Number");
    if (!number)
      continue;
    long long value = 0;
    // Text that is not a whole number is counted as a bad value and the entry dropped, while an
    // entry with no Number at all is dropped uncounted.
    if (!numtext::tryParseInt(number->value(), value)) {
      CountBadValue();
      continue;
    }
    // Keeps the cast to int below within range. A number such as -3 or 200000 is skipped without
    // being counted as bad.
    if (value < 0 || value > 100000)
      continue;
    if (TCPTChannelSettings *channel = cfg.ChannelsSettings.GetByNumber(int(value)))
      channel->LoadFromXML(child);
  }
}

void SavePentaraSelectedChannelsSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutAttrFloat(section, "DistanceBetweenCharts", cfg.DistanceBetweenCharts);
  for (int n = 1; n <= TGraphWindowsList::WindowCount; ++n) {
    const TGraphWindow *window = cfg.Graphs.Get(n);
    xml::Element *graph = section->addChild(QStringLiteral("Graph_%1").arg(n));
    PutAttrInt(graph, "ID", n);
    xml::Element *top = graph->addChild(QStringLiteral("TopAxis"));
    PutAttrInt(top, "ID", 1);
    window->AxisSettings.Top.SaveToXML(top);
    xml::Element *bottom = graph->addChild(QStringLiteral("BottomAxis"));
    PutAttrInt(bottom, "ID", 2);
    window->AxisSettings.Bottom.SaveToXML(bottom);
    for (int s = 1; s <= 3; ++s)
      window->GetSeries(s)->SaveToXML(graph->addChild(QStringLiteral("Series_%1").arg(s)));
  }
}

// Each level is optional: a missing graph, axis or series leaves that part of the window as it
// was, so a file with Graph_2 alone changes just the second window.
void LoadPentaraSelectedChannelsSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetAttrFloat(section, "DistanceBetweenCharts", cfg.DistanceBetweenCharts);
  for (int n = 1; n <= TGraphWindowsList::WindowCount; ++n) {
    const xml::Element *graph = section->findChild(QStringLiteral("Graph_%1").arg(n));
    if (!graph)
      continue;
    TGraphWindow *window = cfg.Graphs.Get(n);
    // Axes are found by element name; the ID attributes written beside them are not consulted.
    if (const xml::Element *top = graph->findChild(u"TopAxis"))
      window->TopAxis().LoadFromXML(top);
    if (const xml::Element *bottom = graph->findChild(u"BottomAxis"))
      window->BottomAxis().LoadFromXML(bottom);
    for (int s = 1; s <= 3; ++s)
      if (const xml::Element *series = graph->findChild(QStringLiteral("Series_%1").arg(s)))
        window->GetSeries(s)->LoadFromML(series);
  }
}

void SaveDutchSelectedChannelsSettings(const TCPT_CFG &, xml::Element *) {}

void LoadDutchSelectedChannelsSettings(TCPT_CFG &, const xml::Element *) {}

// Header table, water levels, exceeds, ground symbol, piezometers, descriptions ---------------------

void SaveTableSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  // Values are child elements of the section, while the table's own layout goes into a nested
  // TableConfig element that TableConfig writes and reads itself.
  PutBool(section, "ShowTable", cfg.ShowTable);
  PutBool(section, "EnlargeGraph", cfg.EnlargeGraph);
  PutBool(section, "ShowCone", cfg.ShowCone);
  PutFloat(section, "ConeWidth", cfg.ConeWidth);
  PutBool(section, "ShowLogo", cfg.ShowLogo);
  PutFloat(section, "LogoWidth", cfg.LogoWidth);
  PutInt(section, "EnlargeSettings", cfg.EnlargeSettings);
  cfg.TableConfig.SaveToXML(section->addChild(QStringLiteral("TableConfig")));
  PutFloat(section, "TableCellHeight", cfg.TableCellHeight);
  PutInt(section, "TableRowCount", cfg.TableRowCount);
  PutInt(section, "TableVAlign", cfg.TableVAlign);
  PutInt(section, "TableHAlign", cfg.TableHAlign);
}

// Null means the file has no such section, and the table settings stay unchanged. TableConfig is
// loaded only when its element is there, so a file without it keeps the current layout.
void LoadTableSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetBool(section, "ShowTable", cfg.ShowTable);
  GetBool(section, "EnlargeGraph", cfg.EnlargeGraph);
  GetBool(section, "ShowCone", cfg.ShowCone);
  GetFloat(section, "ConeWidth", cfg.ConeWidth);
  GetBool(section, "ShowLogo", cfg.ShowLogo);
  GetFloat(section, "LogoWidth", cfg.LogoWidth);
  // The enum is read with a limit one past its last value; a new enumerator after enlLogo needs
  // this limit moved as well.
  GetEnum(section, "EnlargeSettings", cfg.EnlargeSettings, enlLogo + 1);
  if (const xml::Element *config = section->findChild(u"TableConfig"))
    cfg.TableConfig.LoadFromXML(config);
  GetFloat(section, "TableCellHeight", cfg.TableCellHeight);
  GetInt(section, "TableRowCount", cfg.TableRowCount);
  GetInt(section, "TableVAlign", cfg.TableVAlign);
  GetInt(section, "TableHAlign", cfg.TableHAlign);
}

// The main water level is stored as child elements. The additional levels have a nested element
// that carries its values as attributes, with the font below it.
void SaveWaterLevel(const TCPT_CFG &cfg, xml::Element *section)
{
  PutInt(section, "WaterLevelPosition", cfg.WaterLevelPosition);
  PutBool(section, "ShowWaterLevel", cfg.ShowWaterlevel);
  PutFloat(section, "WaterXSize", cfg.WaterXSize);
  PutFloat(section, "WaterYSize", cfg.WaterYSize);
  PutFloat(section, "WaterXOffset", cfg.WaterXOffset);
  PutInt(section, "WaterLevelColor", cfg.WaterLevelColor);
  PutBool(section, "WaterLevelConnectToU2", cfg.WaterLevelConnectToU2);
  xml::Element *additional = section->addChild(QStringLiteral("AdditionalWaterLevels"));
  PutAttrInt(additional, "AdditionalWaterLevelColor", cfg.AdditionalWaterLevelColor);
  PutAttrFloat(additional, "AdditionalWaterYSize", cfg.AdditionalWaterYSize);
  PutAttrFloat(additional, "AdditionalWaterXSize", cfg.AdditionalWaterXSize);
  PutAttrFloat(additional, "AdditionalWaterXOffset", cfg.AdditionalWaterXOffset);
  PutFont(additional, "Font", cfg.AdditionalWaterLevelFont);
}

// Mirrors the mixed layout of SaveWaterLevel: plain getters for the section and attribute getters
// for the nested element. Using the wrong kind would look for the value in a place where it was
// not written.
void LoadWaterLevel(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetEnum(section, "WaterLevelPosition", cfg.WaterLevelPosition, wpOutSideRight + 1);
  GetBool(section, "ShowWaterLevel", cfg.ShowWaterlevel);
  GetFloat(section, "WaterXSize", cfg.WaterXSize);
  GetFloat(section, "WaterYSize", cfg.WaterYSize);
  GetFloat(section, "WaterXOffset", cfg.WaterXOffset);
  GetInt(section, "WaterLevelColor", cfg.WaterLevelColor);
  GetBool(section, "WaterLevelConnectToU2", cfg.WaterLevelConnectToU2);
  if (const xml::Element *additional = section->findChild(u"AdditionalWaterLevels")) {
    GetAttrInt(additional, "AdditionalWaterLevelColor", cfg.AdditionalWaterLevelColor);
    GetAttrFloat(additional, "AdditionalWaterYSize", cfg.AdditionalWaterYSize);
    GetAttrFloat(additional, "AdditionalWaterXSize", cfg.AdditionalWaterXSize);
    GetAttrFloat(additional, "AdditionalWaterXOffset", cfg.AdditionalWaterXOffset);
    GetFont(additional, "Font", cfg.AdditionalWaterLevelFont);
  }
}

// The font field is called ExceedInfoFont but is stored as ExceedsFont; the loader uses the same
// stored name.
void SaveExceedsSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutBool(section, "ShowExceeds", cfg.ShowExceeds);
  PutInt(section, "ExceedsColor", cfg.ExceedsColor);
  PutInt(section, "ExceedColorStyle", cfg.ExceedColorStyle);
  PutFont(section, "ExceedsFont", cfg.ExceedInfoFont);
}

// The colour style is read as a plain integer with no limit passed, unlike the enum fields of
// other sections.
void LoadExceedsSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetBool(section, "ShowExceeds", cfg.ShowExceeds);
  GetInt(section, "ExceedsColor", cfg.ExceedsColor);
  GetInt(section, "ExceedColorStyle", cfg.ExceedColorStyle);
  GetFont(section, "ExceedsFont", cfg.ExceedInfoFont);
}

// Symbol and line have separate visibility, colour and width values, so one can be hidden without
// losing the settings of the other.
void SaveGroundSymbolSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutBool(section, "ShowGroundLevelSymbol", cfg.ShowGroundLevelSymbol);
  PutInt(section, "GroundLevelSymbolColor", cfg.GroundLevelSymbolColor);
  PutFloat(section, "GroundLevelSymbolLineWidth", cfg.GroundLevelSymbolLineWidth);
  PutFloat(section, "GroundLevelSymbolSizeX", cfg.GroundLevelSymbolSizeX);
  PutFloat(section, "GroundLevelSymbolSizeY", cfg.GroundLevelSymbolSizeY);
  PutInt(section, "GroundLevelSymbolAlign", cfg.GroundLevelSymbolAlign);
  PutBool(section, "ShowGroundLevelLine", cfg.ShowGroundLevelLine);
  PutInt(section, "GroundLevelLineColor", cfg.GroundLevelLineColor);
  PutFloat(section, "GroundLevelLineWidth", cfg.GroundLevelLineWidth);
}

void LoadGroundSymbolSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetBool(section, "ShowGroundLevelSymbol", cfg.ShowGroundLevelSymbol);
  GetInt(section, "GroundLevelSymbolColor", cfg.GroundLevelSymbolColor);
  GetFloat(section, "GroundLevelSymbolLineWidth", cfg.GroundLevelSymbolLineWidth);
  // Both sizes are written in float form but read through the rounding getter, so a fraction found
  // in a file does not come through.
  GetRoundedInt(section, "GroundLevelSymbolSizeX", cfg.GroundLevelSymbolSizeX);
  GetRoundedInt(section, "GroundLevelSymbolSizeY", cfg.GroundLevelSymbolSizeY);
  GetInt(section, "GroundLevelSymbolAlign", cfg.GroundLevelSymbolAlign);
  GetBool(section, "ShowGroundLevelLine", cfg.ShowGroundLevelLine);
  GetInt(section, "GroundLevelLineColor", cfg.GroundLevelLineColor);
  GetFloat(section, "GroundLevelLineWidth", cfg.GroundLevelLineWidth);
}

// Only the visibility flag belongs to the configuration itself; the remaining values sit in its
// PiezometerDisplay.
void SavePiezometersSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  const TPiezometerDisplay &p = cfg.PiezometerDisplay;
  PutBool(section, "ShowPiezometers", cfg.ShowPiezometers);
  PutInt(section, "WaterFillColor", p.WaterFillColor);
  PutInt(section, "UpArrowColor", p.UpArrowColor);
  PutInt(section, "DownArrowColor", p.DownArrowColor);
  PutInt(section, "FilterFillColor", p.FilterFillColor);
  PutInt(section, "WaterFillStyle", p.WaterFillStyle);
  PutInt(section, "FilterFillStyle", p.FilterFillStyle);
  PutFloat(section, "PiezoWidth", p.PiezoWidth);
  PutFloat(section, "DistanceBetweenPiezo", p.DistanceBetweenPiezo);
  PutFloat(section, "PiezoOffsetLeft", p.PiezoOffsetLeft);
  PutFloat(section, "PiezoOffsetRight", p.PiezoOffsetRight);
}

// Fills PiezometerDisplay in place through a reference, so values absent from the file are not
// reset by a fresh object.
void LoadPiezometersSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  TPiezometerDisplay &p = cfg.PiezometerDisplay;
  GetBool(section, "ShowPiezometers", cfg.ShowPiezometers);
  GetInt(section, "WaterFillColor", p.WaterFillColor);
  GetInt(section, "UpArrowColor", p.UpArrowColor);
  GetInt(section, "DownArrowColor", p.DownArrowColor);
  GetInt(section, "FilterFillColor", p.FilterFillColor);
  // Both fill styles share one limit, one past bsDiagCross, as they draw on the same set of brush
  // styles.
  GetEnum(section, "WaterFillStyle", p.WaterFillStyle, bsDiagCross + 1);
  GetEnum(section, "FilterFillStyle", p.FilterFillStyle, bsDiagCross + 1);
  GetFloat(section, "PiezoWidth", p.PiezoWidth);
  GetFloat(section, "DistanceBetweenPiezo", p.DistanceBetweenPiezo);
  GetFloat(section, "PiezoOffsetLeft", p.PiezoOffsetLeft);
  GetFloat(section, "PiezoOffsetRight", p.PiezoOffsetRight);
}

// The spelling "AxisLegen" in two of the names is part of the file format and has to match the
// loader.
void SaveGraphDescSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutBool(section, "ShowTopAxisLegend", cfg.ShowTopAxisLegend);
  PutBool(section, "ShowBottomAxisLegend", cfg.ShowBottomAxisLegend);
  PutBool(section, "ShowAxisLegenMeanIndicator", cfg.ShowAxisLegenMeanIndicator);
  PutBool(section, "ShowAxisLegenTrendLineIndicator", cfg.ShowAxisLegenTrendLineIndicator);
  PutFloat(section, "SeriesDescHeight", cfg.SeriesDescHeight);
  PutFont(section, "SeriesDescFont", cfg.SeriesDescFont);
  PutFloat(section, "SeriesLineLength", cfg.SeriesLineLength);
  PutFloat(section, "SeriesLineWidth", cfg.SeriesLineWidth);
  PutFloat(section, "SeriesLineArrowLength", cfg.SeriesLineArrowLength);
  PutFloat(section, "SeriesLineArrowHeight", cfg.SeriesLineArrowHeight);
}

// The stored names equal those in SaveGraphDescSettings one for one; a field added there needs its
// line here, or it falls back to the default at each start.
void LoadGraphDescSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetBool(section, "ShowTopAxisLegend", cfg.ShowTopAxisLegend);
  GetBool(section, "ShowBottomAxisLegend", cfg.ShowBottomAxisLegend);
  GetBool(section, "ShowAxisLegenMeanIndicator", cfg.ShowAxisLegenMeanIndicator);
  GetBool(section, "ShowAxisLegenTrendLineIndicator", cfg.ShowAxisLegenTrendLineIndicator);
  GetFloat(section, "SeriesDescHeight", cfg.SeriesDescHeight);
  GetFont(section, "SeriesDescFont", cfg.SeriesDescFont);
  GetFloat(section, "SeriesLineLength", cfg.SeriesLineLength);
  GetFloat(section, "SeriesLineWidth", cfg.SeriesLineWidth);
  GetFloat(section, "SeriesLineArrowLength", cfg.SeriesLineArrowLength);
  GetFloat(section, "SeriesLineArrowHeight", cfg.SeriesLineArrowHeight);
}

// Soil column --------------------------------------------------------------------------------------

void SaveSoilbarSettings(TCPT_CFG &cfg, xml::Element *section)
{
  PutFloat(section, "BarWidth", cfg.BarWidth);
  PutFloat(section, "BarDescWidth", cfg.BarDescWidth);
  PutFloat(section, "BarDescWidthLancelmaLong", cfg.BarDescWidthLancelmaLong);
  PutFloat(section, "BarDescWidthLancelmaShort", cfg.BarDescWidthLancelmaShort);
  PutFloat(section, "BarDescOffset", cfg.BarDescOffset);
  PutFont(section, "SoilBarFont", cfg.SoilBarFont);
  PutFont(section, "SoilBarDescriptionFont", cfg.SoilBarDescriptionFont);
  PutBool(section, "SoilBarDepthAxisVisible", cfg.SoilBarDepthAxisVisible);
  PutFloat(section, "SoilBarDepthAxisOffset", cfg.SoilBarDepthAxisOffset);
  PutBool(section, "ShowSoilBar", cfg.ShowSoilBar);
  // The method selected in the list wins over the number held in the configuration, which is
  // updated on the way. Without a list, or with nothing selected, the number from the last load is
  // written back, so the choice is not lost.
  if (ListaKlasyfikacji)
    if (const TClassification *method = ListaKlasyfikacji->WybranaMetoda())
      cfg.SelectedClassification = method->Number();
  PutInt(section, "Classification", cfg.SelectedClassification);
  PutBool(section, "ShowClassificationInfo", cfg.ShowClassificationInfo);
  PutBool(section, "SoilBarDescriptionsVisible", cfg.SoilBarDescriptionsVisible);
  PutInt(section, "SoilBarDisplayMode", cfg.SoilBarDisplayMode);
  // The scale belongs to the global layer types. Without them 0.5 is written, the same value the
  // loader starts from.
  PutFloat(section, "SoilBarDrawStylesScale", GlobalLayerTypes ? GlobalLayerTypes->Scale : 0.5);
  PutBool(section, "ShowSoilNumbersInDescriptions", cfg.ShowSoilNumbersInDescriptions);
  PutBool(section, "ShowSoilBarDepthDescription", cfg.ShowSoilBarDepthDescription);
  PutFont(section, "SoilBarDepthDescriptionFont", cfg.SoilBarDepthDescriptionFont);
  xml::Element *geoEng = section->addChild(QStringLiteral("GeologicalEngeneeringBar"));
  PutAttrFloat(geoEng, "GeoEngBarWidth", cfg.GeoEngBarWidth);
  PutAttrBool(geoEng, "GeoEngBarVisible", cfg.GeoEngBarVisible);
  PutFont(geoEng, "GeoEngBarFont", cfg.GeoEngBarFont);
  xml::Element *geoTech = section->addChild(QStringLiteral("GeoTechnicalBar"));
  PutAttrFloat(geoTech, "GeoTechnicalBarWidth", cfg.GeoTechnicalBarWidth);
  PutAttrBool(geoTech, "GeoTechnicalBarVisible", cfg.GeoTechnicalBarVisible);
  PutFont(geoTech, "GeoTechnicalBarFont", cfg.GeoTechnicalBarFont);
}

// Besides the configuration this changes two globals: the selected method in ListaKlasyfikacji and
// the drawing scale of GlobalLayerTypes. Loading a file into a temporary configuration therefore
// still affects the running program.
void LoadSoilbarSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetFloat(section, "BarWidth", cfg.BarWidth);
  GetFloat(section, "BarDescWidth", cfg.BarDescWidth);
  GetFloat(section, "BarDescWidthLancelmaLong", cfg.BarDescWidthLancelmaLong);
  GetFloat(section, "BarDescWidthLancelmaShort", cfg.BarDescWidthLancelmaShort);
  GetFloat(section, "BarDescOffset", cfg.BarDescOffset);
  GetFont(section, "SoilBarFont", cfg.SoilBarFont);
  GetFont(section, "SoilBarDescriptionFont", cfg.SoilBarDescriptionFont);
  GetBool(section, "SoilBarDepthAxisVisible", cfg.SoilBarDepthAxisVisible);
  GetFloat(section, "SoilBarDepthAxisOffset", cfg.SoilBarDepthAxisOffset);
  GetBool(section, "ShowSoilBar", cfg.ShowSoilBar);
  GetInt(section, "Classification", cfg.SelectedClassification);
  // While the methods are not registered yet (at start) this selects nothing; the start-up selects
  // the stored method again once they are.
  if (ListaKlasyfikacji)
    ListaKlasyfikacji->SetSelectedIndex(cfg.SelectedClassification);
  GetBool(section, "ShowClassificationInfo", cfg.ShowClassificationInfo);
  GetBool(section, "SoilBarDescriptionsVisible", cfg.SoilBarDescriptionsVisible);
  GetEnum(section, "SoilBarDisplayMode", cfg.SoilBarDisplayMode, lfsMixed + 1);
  // Kept in a local variable so that the limit below is applied before the global scale sees the
  // value.
  double stylesScale = 0.5;
  GetFloat(section, "SoilBarDrawStylesScale", stylesScale);
  // Written as a negated comparison so that a NaN is caught as well: 0.05 and NaN both become 0.1,
  // while 0.3 stays. There is no upper limit.
  if (!(stylesScale >= 0.1))
    stylesScale = 0.1;
  if (GlobalLayerTypes)
    GlobalLayerTypes->Scale = stylesScale;
  GetBool(section, "ShowSoilNumbersInDescriptions", cfg.ShowSoilNumbersInDescriptions);
  GetBool(section, "ShowSoilBarDepthDescription", cfg.ShowSoilBarDepthDescription);
  GetFont(section, "SoilBarDepthDescriptionFont", cfg.SoilBarDepthDescriptionFont);
  // The two extra columns are nested elements with attributes for width and visibility; if one is
  // missing, that column keeps its current settings.
  if (const xml::Element *geoEng = section->findChild(u"GeologicalEngeneeringBar")) {
    GetAttrFloat(geoEng, "GeoEngBarWidth", cfg.GeoEngBarWidth);
    GetAttrBool(geoEng, "GeoEngBarVisible", cfg.GeoEngBarVisible);
    GetFont(geoEng, "GeoEngBarFont", cfg.GeoEngBarFont);
  }
  if (const xml::Element *geoTech = section->findChild(u"GeoTechnicalBar")) {
    GetAttrFloat(geoTech, "GeoTechnicalBarWidth", cfg.GeoTechnicalBarWidth);
    GetAttrBool(geoTech, "GeoTechnicalBarVisible", cfg.GeoTechnicalBarVisible);
    GetFont(geoTech, "GeoTechnicalBarFont", cfg.GeoTechnicalBarFont);
  }
}

// Dissipation, missing values, scale, zero values --------------------------------------------------

void SaveDissipationSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  // Offsets, fonts, axis limits and line styles of the dissipation charts all lie flat in one
  // section, so each name has to be unique within it.
  PutFloat(section, "DissLeftOffset", cfg.DissLeftOffset);
  PutFloat(section, "DissRightOffset", cfg.DissRightOffset);
  PutFloat(section, "DissTopOffset", cfg.DissTopOffset);
  PutFloat(section, "DissBottomOffset", cfg.DissBottomOffset);
  PutFloat(section, "DissGraphDistance", cfg.DissGraphDistance);
  PutFloat(section, "DissUserGraphHeight", cfg.DissUserGraphHeight);
  PutInt(section, "DissGraphCount", cfg.DissGraphCount);
  PutInt(section, "DissGraphMode", cfg.DissGraphMode);
  PutFont(section, "DissDescriptionFont", cfg.DissDescriptionFont);
  PutFont(section, "DissLineDescriptionFont", cfg.DissLineDescriptionFont);
  PutFont(section, "DissAxisDescriptionFont", cfg.DissAxisDescriptionFont);
  PutInt(section, "DissLineDescriptionAligment", cfg.DissLineDescriptionAligment);
  PutBool(section, "DissDescriptionsUseLinesColor", cfg.DissDescriptionsUseLinesColor);
  PutBool(section, "DissGraphDescriptionsUseLinesColor", cfg.DissGraphDescriptionsUseLinesColor);
  // One element per option, named by its index. The position in DissDrawOptions is thus part of
  // the file format, and inserting an option in the middle would shift the stored ones.
  for (int i = 0; i < TCPT_CFG::DissDrawOptionCount; ++i)
    PutBool(section, DissDrawOptionName(i), cfg.DissDrawOptions[std::size_t(i)]);
  PutBool(section, "DissTimeAxisAuto", cfg.DissTimeAxisAuto);
  PutFloat(section, "DissTimeAxisMin", cfg.DissTimeAxisMin);
  PutFloat(section, "DissTimeAxisMax", cfg.DissTimeAxisMax);
  PutFloat(section, "DissTimeAxisAutoCoeff", cfg.DissTimeAxisAutoCoeff);
  PutFloat(section, "DissBottomAxisDescriptionXDistance", cfg.DissBottomAxisDescriptionXDistance);
  PutFloat(section, "DissLeftAxisDescriptionXDistance", cfg.DissLeftAxisDescriptionXDistance);
  PutFloat(section, "DissBottomAxisDescriptionYDistance", cfg.DissBottomAxisDescriptionYDistance);
  PutFloat(section, "DissLeftAxisDescriptionYDistance", cfg.DissLeftAxisDescriptionYDistance);
  // Each reference line is stored under its own name and not by index, so a further line can be
  // added without disturbing those already in files.
  PutLine(section, "LineDissValue", cfg.LineDissValue);
  PutLine(section, "LineT10", cfg.LineT10);
  PutLine(section, "LineT20", cfg.LineT20);
  PutLine(section, "LineT30", cfg.LineT30);
  PutLine(section, "LineT40", cfg.LineT40);
  PutLine(section, "LineT50", cfg.LineT50);
  PutLine(section, "LineT60", cfg.LineT60);
  PutLine(section, "LineT70", cfg.LineT70);
  PutLine(section, "LineT80", cfg.LineT80);
  PutLine(section, "LineT90", cfg.LineT90);
  PutLine(section, "LineMaxValue", cfg.LineMaxValue);
}

// Reads the names SaveDissipationSettings writes. The numbers are taken as they come: neither the
// graph count nor the order of the minimum and maximum on the time axis is checked here.
void LoadDissipationSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetFloat(section, "DissLeftOffset", cfg.DissLeftOffset);
  GetFloat(section, "DissRightOffset", cfg.DissRightOffset);
  GetFloat(section, "DissTopOffset", cfg.DissTopOffset);
  GetFloat(section, "DissBottomOffset", cfg.DissBottomOffset);
  GetFloat(section, "DissGraphDistance", cfg.DissGraphDistance);
  GetFloat(section, "DissUserGraphHeight", cfg.DissUserGraphHeight);
  GetInt(section, "DissGraphCount", cfg.DissGraphCount);
  GetEnum(section, "DissGraphMode", cfg.DissGraphMode, ghHeight + 1);
  GetFont(section, "DissDescriptionFont", cfg.DissDescriptionFont);
  GetFont(section, "DissLineDescriptionFont", cfg.DissLineDescriptionFont);
  GetFont(section, "DissAxisDescriptionFont", cfg.DissAxisDescriptionFont);
  GetInt(section, "DissLineDescriptionAligment", cfg.DissLineDescriptionAligment);
  GetBool(section, "DissDescriptionsUseLinesColor", cfg.DissDescriptionsUseLinesColor);
  GetBool(section, "DissGraphDescriptionsUseLinesColor", cfg.DissGraphDescriptionsUseLinesColor);
  // Options beyond those in an older file simply find no element of their name.
  for (int i = 0; i < TCPT_CFG::DissDrawOptionCount; ++i)
    GetBool(section, DissDrawOptionName(i), cfg.DissDrawOptions[std::size_t(i)]);
  GetBool(section, "DissTimeAxisAuto", cfg.DissTimeAxisAuto);
  GetFloat(section, "DissTimeAxisMin", cfg.DissTimeAxisMin);
  GetFloat(section, "DissTimeAxisMax", cfg.DissTimeAxisMax);
  GetFloat(section, "DissTimeAxisAutoCoeff", cfg.DissTimeAxisAutoCoeff);
  GetFloat(section, "DissBottomAxisDescriptionXDistance", cfg.DissBottomAxisDescriptionXDistance);
  GetFloat(section, "DissLeftAxisDescriptionXDistance", cfg.DissLeftAxisDescriptionXDistance);
  GetFloat(section, "DissBottomAxisDescriptionYDistance", cfg.DissBottomAxisDescriptionYDistance);
  GetFloat(section, "DissLeftAxisDescriptionYDistance", cfg.DissLeftAxisDescriptionYDistance);
  GetLine(section, "LineDissValue", cfg.LineDissValue);
  GetLine(section, "LineT10", cfg.LineT10);
  GetLine(section, "LineT20", cfg.LineT20);
  GetLine(section, "LineT30", cfg.LineT30);
  GetLine(section, "LineT40", cfg.LineT40);
  GetLine(section, "LineT50", cfg.LineT50);
  GetLine(section, "LineT60", cfg.LineT60);
  GetLine(section, "LineT70", cfg.LineT70);
  GetLine(section, "LineT80", cfg.LineT80);
  GetLine(section, "LineT90", cfg.LineT90);
  GetLine(section, "LineMaxValue", cfg.LineMaxValue);
}

// The line's colour and width are written whatever the style is, so they are still there when the
// user switches back to a style that needs them.
void SaveMissingValuesSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutInt(section, "MissingValuesStyle", cfg.MissingValuesStyle);
  PutInt(section, "MissingValuesLineColor", cfg.MissingValuesLineColor);
  PutFloat(section, "MissingValuesLineWidth", cfg.MissingValuesLineWidth);
  PutBool(section, "MissingValuesVisible", cfg.MissingValuesVisible);
}

// The style is read against a limit just past bwUser; colour and width are taken without a range
// check.
void LoadMissingValuesSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetEnum(section, "MissingValuesStyle", cfg.MissingValuesStyle, bwUser + 1);
  GetInt(section, "MissingValuesLineColor", cfg.MissingValuesLineColor);
  GetFloat(section, "MissingValuesLineWidth", cfg.MissingValuesLineWidth);
  GetBool(section, "MissingValuesVisible", cfg.MissingValuesVisible);
}

// The fixed scale and the two automatic flags are stored side by side, so switching an automatic
// mode off brings back the values chosen before.
void SaveScaleSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutInt(section, "DepthAxisScale", cfg.DepthAxisScale);
  PutBool(section, "AutoMeterPerPage", cfg.AutoMeterPerPage);
  PutBool(section, "AutoCalculateScale", cfg.AutoCalculateScale);
  PutFloat(section, "SelectedMetersPerPage", cfg.SelectedMetersPerPage);
}

// No check for a scale or page length of zero is made here; code that divides by these values has
// to rule it out itself.
void LoadScaleSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetInt(section, "DepthAxisScale", cfg.DepthAxisScale);
  GetBool(section, "AutoMeterPerPage", cfg.AutoMeterPerPage);
  GetBool(section, "AutoCalculateScale", cfg.AutoCalculateScale);
  GetFloat(section, "SelectedMetersPerPage", cfg.SelectedMetersPerPage);
}

// The flag for drawing lies in the section itself and the look of the symbol in a nested element,
// once for the beginning and once for the end.
void SaveZeroValuesSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  const TZeroValuesSettings &zero = cfg.ZeroValuesSettings;
  PutBool(section, "DrawBeginZero", zero.DrawBeginZero);
  PutZeroDisplay(section->addChild(QStringLiteral("BeginZeroValuesSettings")), zero.BeginZero);
  PutBool(section, "DrawEndZero", zero.DrawEndZero);
  PutZeroDisplay(section->addChild(QStringLiteral("EndZeroValuesSettings")), zero.EndZero);
}

// Each nested element is optional, so a file may hold settings for the beginning alone and leave
// those for the end unchanged.
void LoadZeroValuesSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  TZeroValuesSettings &zero = cfg.ZeroValuesSettings;
  GetBool(section, "DrawBeginZero", zero.DrawBeginZero);
  if (const xml::Element *begin = section->findChild(u"BeginZeroValuesSettings"))
    zero.BeginZero.LoadFromXML(begin);
  GetBool(section, "DrawEndZero", zero.DrawEndZero);
  if (const xml::Element *end = section->findChild(u"EndZeroValuesSettings"))
    zero.EndZero.LoadFromXML(end);
}

// Other display settings, legend ---------------------------------------------------------------------

void SaveOtherSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  // Field and stored name differ in places: JednostkaGlebokosci is stored as DepthUnit and
  // U0PointSize as U0PointsSize. The stored names are what files depend on, so a field can be
  // renamed freely as long as the text stays.
  PutInt(section, "DepthUnit", cfg.JednostkaGlebokosci);
  PutInt(section, "GraphViewStyle", cfg.GraphViewStyle);
  PutBool(section, "DrawVerticalLineBeforeDrawSeries", cfg.DrawVerticalLineBeforeDrawSeries);
  PutBool(section, "ClipCharts", cfg.ClipCharts);
  PutInt(section, "DepthStyle", cfg.DepthStyle);
  PutBool(section, "DepthAsLevel", cfg.DepthAsLevel);
  PutBool(section, "UseGlobalDepthLevelSettings", cfg.UseGLobalDepthSettings);
  PutInt(section, "ShowFlags", cfg.ShowFlags);
  PutText(section, "DepthAxisDescription", cfg.DepthAxisDescription);
  PutInt(section, "DepthAxisDescriptionStyle", cfg.DepthAxisDescriptionStyle);
  PutFloat(section, "DepthAxisStep", cfg.DepthAxisStep);
  PutBool(section, "DepthAxisAutoStep", cfg.DepthAxisAutoStep);
  PutFloat(section, "TickLength", cfg.TickLength);
  PutFloat(section, "MinorTickLength", cfg.MinorTickLength);
  PutLine(section, "TickLine", cfg.TickLine);
  PutLine(section, "MinorTickLine", cfg.MinorTickLine);
  PutLine(section, "AxisLine", cfg.AxisLine);
  PutLine(section, "GridLine", cfg.GridLine);
  xml::Element *horizontal = section->addChild(QStringLiteral("DefaultHorizontalLine"));
  PutAttrFloat(horizontal, "Value", cfg.DefaultHorizontalDrawLine.Value);
  PutAttrBool(horizontal, "Added", cfg.DefaultHorizontalDrawLine.Added);
  PutLine(horizontal, "LineSettings", cfg.DefaultHorizontalDrawLine.Line);
  cfg.TransitionZonesGraphicsSettings.SaveToXML(
      section->addChild(QStringLiteral("TransitionZonesGraphicsSettings")));
  cfg.TransitionZonesCalcSettings.SaveToXML(section->addChild(QStringLiteral("TransitionZonesCalcSettings")));
  PutInt(section, "VerticalLineEndDraw", cfg.VerticalLineEndDraw);
  PutFont(section, "DepthDescriptionAxisFont", cfg.DepthDescriptionAxisFont);
  // Written straight into this section without an element of its own, so the names PageSettings
  // uses must not meet those used here.
  cfg.PageSettings.SaveToXML(section);
  PutBool(section, "U0PointsVisible", cfg.U0PointsVisible);
  PutFloat(section, "U0PointsSize", cfg.U0PointSize);
  PutInt(section, "U0PointColor", cfg.U0PointColor);
  PutText(section, "SelectedLanguageFile", cfg.SelectedLanguageFile);
  xml::Element *predrilling = section->addChild(QStringLiteral("Predrilling"));
  PutAttrBool(predrilling, "DrawLine", cfg.DrawPredrillingLine);
  cfg.PredrillingLine.SaveToXML(predrilling);
  PutInt(section, "TableID", cfg.SelectedTableID);
  // These two and the logo name are attributes of the section, unlike the values above, and the
  // loader has to look for them as such.
  PutAttrBool(section, "ShowLeftAxis", cfg.ShowLeftAxis);
  PutAttrBool(section, "ShowRightAxis", cfg.ShowRightAxis);
  section->setAttribute(QStringLiteral("LogoFileName"), cfg.LogoFileName);
}

// Values come from child elements, nested elements and attributes of the section, matching
// SaveOtherSettings. A nested object is loaded only when its element exists, whereas PageSettings
// gets the section itself, as it did when saving.
void LoadOtherSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetEnum(section, "DepthUnit", cfg.JednostkaGlebokosci, jStopa + 1);
  GetEnum(section, "GraphViewStyle", cfg.GraphViewStyle, trDutchStd + 1);
  GetBool(section, "DrawVerticalLineBeforeDrawSeries", cfg.DrawVerticalLineBeforeDrawSeries);
  GetBool(section, "ClipCharts", cfg.ClipCharts);
  GetEnum(section, "DepthStyle", cfg.DepthStyle, dsDepth + 1);
  GetBool(section, "DepthAsLevel", cfg.DepthAsLevel);
  GetBool(section, "UseGlobalDepthLevelSettings", cfg.UseGLobalDepthSettings);
  GetEnum(section, "ShowFlags", cfg.ShowFlags, fvNone + 1);
  GetText(section, "DepthAxisDescription", cfg.DepthAxisDescription);
  GetInt(section, "DepthAxisDescriptionStyle", cfg.DepthAxisDescriptionStyle);
  GetFloat(section, "DepthAxisStep", cfg.DepthAxisStep);
  GetBool(section, "DepthAxisAutoStep", cfg.DepthAxisAutoStep);
  GetFloat(section, "TickLength", cfg.TickLength);
  GetFloat(section, "MinorTickLength", cfg.MinorTickLength);
  GetLine(section, "TickLine", cfg.TickLine);
  GetLine(section, "MinorTickLine", cfg.MinorTickLine);
  GetLine(section, "AxisLine", cfg.AxisLine);
  GetLine(section, "GridLine", cfg.GridLine);
  if (const xml::Element *e = section->findChild(u"TransitionZonesGraphicsSettings"))
    cfg.TransitionZonesGraphicsSettings.LoadFromXML(e);
  if (const xml::Element *e = section->findChild(u"TransitionZonesCalcSettings"))
    cfg.TransitionZonesCalcSettings.LoadFromXML(e);
  // Only the three ends the drawing knows are taken.
  int lineEnd = -1;
  // Read into a separate integer so that a number outside the known ends leaves the current
  // setting alone instead of being cast into the enum.
  if (section->findChild(u"VerticalLineEndDraw")) {
    GetInt(section, "VerticalLineEndDraw", lineEnd);
    if (lineEnd >= stEndGraph && lineEnd <= stHorizontalLine)
      cfg.VerticalLineEndDraw = TVerticalLineEnd(lineEnd);
  }
  GetFont(section, "DepthDescriptionAxisFont", cfg.DepthDescriptionAxisFont);
  cfg.PageSettings.LoadFromXML(section);
  GetBool(section, "U0PointsVisible", cfg.U0PointsVisible);
  GetFloat(section, "U0PointsSize", cfg.U0PointSize);
  GetInt(section, "U0PointColor", cfg.U0PointColor);
  GetText(section, "SelectedLanguageFile", cfg.SelectedLanguageFile);
  if (const xml::Element *predrilling = section->findChild(u"Predrilling")) {
    GetAttrBool(predrilling, "DrawLine", cfg.DrawPredrillingLine);
    cfg.PredrillingLine.LoadFromXML(predrilling);
  }
  GetInt(section, "TableID", cfg.SelectedTableID);
  GetAttrBool(section, "ShowLeftAxis", cfg.ShowLeftAxis);
  GetAttrBool(section, "ShowRightAxis", cfg.ShowRightAxis);
  // Tests for presence and not for content: an empty attribute clears the logo name, a missing one
  // keeps it.
  if (const xml::Attribute *logo = section->findAttribute(u"LogoFileName"))
    cfg.LogoFileName = logo->value();
}

// Box size, the two drawing switches and the font of the legend; the switches are independent, so
// colours and images can be on together.
void SaveLegendSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutFloat(section, "LegendBoxHeight", cfg.LegendBoxHeight);
  PutFloat(section, "LegendBoxWidth", cfg.LegendBoxWidth);
  PutBool(section, "LegendDrawColors", cfg.LegendDrawColors);
  PutBool(section, "LegendDrawImages", cfg.LegendDrawImages);
  PutFont(section, "LegendFont", cfg.LegendFont);
}

// Box height and width are taken as read, without a lower limit.
void LoadLegendSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetFloat(section, "LegendBoxHeight", cfg.LegendBoxHeight);
  GetFloat(section, "LegendBoxWidth", cfg.LegendBoxWidth);
  GetBool(section, "LegendDrawColors", cfg.LegendDrawColors);
  GetBool(section, "LegendDrawImages", cfg.LegendDrawImages);
  GetFont(section, "LegendFont", cfg.LegendFont);
}

// Papers, templates, favourites ------------------------------------------------------------------------

void SaveCustomPaperSizes(TPaperList *paperList, xml::Element *section)
{
  int count = 0;
  for (int i = 0; paperList && i < paperList->Count(); ++i) {
    TPrinterPaper *paper = paperList->Get(i);
    // Papers with IDs up to 499 are not custom ones and stay out of the file: 499 is skipped, 500
    // is written as Paper500.
    if (paper->PaperID <= 499)
      continue;
    // Set before Width and Height are read, so that the stored sizes are those of the upright
    // sheet, which is how the loader creates it. The paper in the list stays in portrait
    // afterwards.
    paper->Orientation = poPortrait;
    xml::Element *e = section->addChild(QStringLiteral("Paper%1").arg(paper->PaperID));
    PutInt(e, "ID", paper->PaperID);
    PutText(e, "Name", paper->Name);
    PutInt(e, "ListPosition", paper->ListPosition);
    PutFloat(e, "Width", paper->Width());
    PutFloat(e, "Height", paper->Height());
    ++count;
  }
  // Comes last because the number is known only after the filter; with a null list it is 0. The
  // loader goes through the child elements and does not read it.
  PutAttrInt(section, "Count", count);
}

void LoadCustomPaperSizes(TPaperList *paperList, const xml::Element *section)
{
  if (!section || !paperList)
    return;
  // Takes the children by position and ignores their names, since the ID is stored inside each of
  // them as well.
  for (const auto &child : section->allChildren()) {
    QString name;
    int id = -1;
    int listPosition = -1;
    double width = -1;
    double height = -1;
    GetText(child, "Name", name);
    GetInt(child, "ID", id);
    GetInt(child, "ListPosition", listPosition);
    GetFloat(child, "Width", width);
    GetFloat(child, "Height", height);
    // The starting values of -1 and the empty name mark what was not found, and one missing value
    // drops the whole paper. The sizes are tested as not greater than zero, which turns away NaN
    // too.
    if (name.isEmpty() || id == -1 || listPosition == -1 || !(width > 0) || !(height > 0))
      continue;
    auto paper = std::make_unique<TPrinterPaper>(id, name, listPosition, height, width);
    paper->Orientation = poPortrait;
    // Ownership goes to the list. Papers are added to those already there; the list is not emptied
    // first.
    paperList->Add(std::move(paper));
  }
}

// The index in the element name keeps names distinct; the loader does not use it and relies on the
// order of the children.
void SaveTemplateList(const TCPT_CFG &cfg, xml::Element *section)
{
  for (int i = 0; i < cfg.TemplateList.Count(); ++i) {
    const TPentaraTemplate *entry = cfg.TemplateList.Get(i);
    xml::Element *e = section->addChild(QStringLiteral("Template%1").arg(i));
    e->setAttribute(QStringLiteral("FileName"), entry->FileName);
    e->setAttribute(QStringLiteral("Description"), entry->Description);
  }
}

// May stop to ask the user about each template whose file is gone, so reading a settings file can
// open dialogs. The list is not cleared first; entries are added to what it holds.
void LoadTemplateList(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  for (const auto &child : section->allChildren()) {
    const QString fileName = child->attribute(u"FileName");
    const QString description = child->attribute(u"Description");
    if (fileName.isEmpty() || description.isEmpty())
      continue;
    if (!QFileInfo::exists(fileName)) {
      // Both texts go into one arg call, which fills the two places in a single pass, so a "%2"
      // inside a file name is not mistaken for a place to fill.
      const QString question = QStringLiteral("File \"%1\" connected to template \"%2\" does not exist. Do "
                                              "you want to remove this template from list?")
                                   .arg(fileName, description);
      // Yes leaves the entry out of the list in memory, and it vanishes from the file at the next
      // save. Any other answer keeps it, which suits a file on a drive that is not connected at
      // the moment.
      if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes)
        continue;
    }
    cfg.TemplateList.AddDef(fileName, description);
  }
}

void SaveFavoritiesHeader(const TCPT_CFG &cfg, xml::Element *section)
{
  // Without a favourites list no header fields are written, while fonts and distinguishing fields
  // still are.
  if (const TFavoriteList *favorites = cfg.FavoriteHeaderFields())
    for (int id : favorites->Items())
      PutAttrInt(section->addChild(QStringLiteral("CPTHeaderField")), "FieldID", id);
  PutFont(section, "MainHeaderFont", cfg.MainHeaderFont);
  PutFont(section, "SecondaryHeaderFont", cfg.SecondaryHeaderFont);
  for (int id : cfg.DistinguishFields)
    PutAttrInt(section->addChild(QStringLiteral("DistinguishField")), "FieldID", id);
}

void LoadFavoritiesHeader(TCPT_CFG &cfg, const xml::Element *section)
{
  // The section name is compared exactly, as it always was.
  if (!section || section->name() != QStringLiteral("CPT_Favorities_Header"))
    return;
  // Emptied only if the section has children, so an empty section keeps the current favourites.
  // Children of any kind count, hence a section with fields of the other sort alone still empties
  // the list.
  TFavoriteList *favorites = cfg.FavoriteHeaderFields();
  if (favorites && section->childCount() > 0)
    favorites->Clear();
  for (const auto &child : section->allChildren()) {
    const xml::Attribute *fieldID = child->findAttribute(u"FieldID");
    if (!fieldID)
      continue;
    const int id = numtext::readInt(fieldID->valueView());
    if (child->name().compare(QStringLiteral("CPTHeaderField"), Qt::CaseInsensitive) == 0) {
      if (favorites)
        favorites->Add(id);
    } else if (child->name().compare(QStringLiteral("DistinguishField"), Qt::CaseInsensitive) == 0) {
      // Joined with the fields already present instead of replacing them: with 3 and 5 held and 5
      // and 7 in the file, the result is 3, 5, 7.
      if (std::find(cfg.DistinguishFields.begin(), cfg.DistinguishFields.end(), id) ==
          cfg.DistinguishFields.end())
        cfg.DistinguishFields.push_back(id);
    }
  }
  // The fonts are fetched by name after the loop, which passes over children that lack a FieldID.
  GetFont(section, "MainHeaderFont", cfg.MainHeaderFont);
  GetFont(section, "SecondaryHeaderFont", cfg.SecondaryHeaderFont);
}

// Point parameters, vane tests and the lists of their own ------------------------------------------------

void SavePointParametersSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  // From here on several sections hand their element to an object that knows its own format, so
  // the names inside are defined by that object and not here.
  cfg.PointParametersDefinitions.SaveToXML(section);
}

// The null check is needed because the definitions would otherwise be asked to load from a section
// the file does not have.
void LoadPointParametersSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (section)
    cfg.PointParametersDefinitions.LoadFromXML(section);
}

void SaveVaneTestDisplaySettings(const TCPT_CFG &cfg, xml::Element *section)
{
  PutAttrBool(section, "ShowVaneTests", cfg.ShowVaneTests);
  PutAttrInt(section, "VaneShearStrengthUnit", cfg.VaneShearStrengthUnit);
  PutAttrInt(section, "VaneShearStrengthDecimals", cfg.VaneShearStrengthDecimals);
  PutLine(section, "VaneLine", cfg.VaneTestLine);
  PutFont(section, "VaneDescriptionFont", cfg.VaneDescriptionFont);
  xml::Element *options = section->addChild(QStringLiteral("VaneDisplayOptions"));
  // Each chosen option adds another attribute of the same name to one element, so the loader has
  // to collect all values and cannot ask for a single one.
  for (TVaneDisplayOption option : cfg.VaneDisplayOptions)
    options->addAttribute(QStringLiteral("Option"), numtext::formatInt(option));
}

void LoadVaneTestDisplaySettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  GetAttrBool(section, "ShowVaneTests", cfg.ShowVaneTests);
  GetAttrInt(section, "VaneShearStrengthUnit", cfg.VaneShearStrengthUnit);
  GetAttrInt(section, "VaneShearStrengthDecimals", cfg.VaneShearStrengthDecimals);
  GetLine(section, "VaneLine", cfg.VaneTestLine);
  GetFont(section, "VaneDescriptionFont", cfg.VaneDescriptionFont);
  if (const xml::Element *options = section->findChild(u"VaneDisplayOptions")) {
    // Cleared once the element is found, so an element without options means that none is chosen,
    // while a file without the element keeps the current set.
    cfg.VaneDisplayOptions.clear();
    for (const QString &value : options->attributeValues(u"Option")) {
      const int option = numtext::readInt(value);
      // Checked before the cast, so a number from outside the known options never enters the set.
      if (option >= vdDepth && option <= vdShearStrengthUnitInfo)
        cfg.VaneDisplayOptions.insert(TVaneDisplayOption(option));
    }
  }
}

void SaveStatisticSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.StatisticSettings.SaveToXML(section);
}

// A file without this section leaves the statistics settings as they are.
void LoadStatisticSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  if (section)
    cfg.StatisticSettings.LoadFromXML(section);
}

void SaveCharacteristicValuesSets(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.StatisticParamFavList.SaveToXML(section);
}

// Like the statistics settings, the list of favourite parameter sets is left alone if its section
// is absent.
void LoadCharacteristicValuesSets(TCPT_CFG &cfg, const xml::Element *section)
{
  if (section)
    cfg.StatisticParamFavList.LoadFromXML(section);
}

void SaveCalculationValues(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.CalculationValues.SaveToXML(section);
}

// Skipped on null, so calculation values set before loading stay in force.
void LoadCalculationValues(TCPT_CFG &cfg, const xml::Element *section)
{
  if (section)
    cfg.CalculationValues.LoadFromXML(section);
}

void SaveLocalCalculationSettings(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.LocalValuesCalculationSettings.SaveToXML(section);
}

void LoadLocalCalculationSettings(TCPT_CFG &cfg, const xml::Element *section)
{
  cfg.LocalValuesCalculationSettings.LoadFromXML(section);
}

// Two layer lists share this section, each in its own element. The spelling "Engeeneering" is part
// of the file format, and LoadLayerSymbols looks for the same text.
void SaveLayerSymbols(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.GeoTechnicalLayers.SaveToXML(section->addChild(QStringLiteral("GeoTechnicalLayers")));
  cfg.GeologicalEngeeneeringLayers.SaveToXML(
      section->addChild(QStringLiteral("GeologicalEngeeneeringLayers")));
}

// The lists are independent: a file with just one of them changes that one and keeps the other.
void LoadLayerSymbols(TCPT_CFG &cfg, const xml::Element *section)
{
  if (!section)
    return;
  if (const xml::Element *e = section->findChild(u"GeoTechnicalLayers"))
    cfg.GeoTechnicalLayers.LoadFromXML(e);
  if (const xml::Element *e = section->findChild(u"GeologicalEngeeneeringLayers"))
    cfg.GeologicalEngeeneeringLayers.LoadFromXML(e);
}

void SaveZeroSpikesReduction(const TCPT_CFG &cfg, xml::Element *section)
{
  cfg.ZeroSpikesReductionSettings.SaveToXML(section);
}

void LoadZeroSpikesReduction(TCPT_CFG &cfg, const xml::Element *section)
{
  cfg.ZeroSpikesReductionSettings.LoadFromXML(section);
}

// The counter is shared by all reads, and ReadSettingsFile does not reset it. A caller that wants
// the number for one file calls this first, then reads, then asks BadValueCount.
void ResetBadValueCount()
{
  cfgvalues::ResetBadValues();
}

// Includes the channel numbers that LoadChannelsFromXMLItem could not parse.
int BadValueCount()
{
  return cfgvalues::BadValues();
}

} // namespace cfgfile

// Start-up and end -------------------------------------------------------------------------------------

QString SettingsBackupFileName(const QString &settingsFile, const QString &configDirectory,
                               const QDateTime &moment)
{
  // The directory must end with a separator, as none is added before "Backup/". Only the last
  // suffix is dropped from the file name, so a.b.cfg gives a name ending in _a.b.cfg_backup. The
  // time goes down to the minute.
  const QFileInfo info(settingsFile);
  return configDirectory + QStringLiteral("Backup/") + moment.toString(QStringLiteral("yyyy_MM_dd HH_mm")) +
         u'_' + info.completeBaseName() + QStringLiteral(".cfg_backup");
}

// Reads the settings at start-up into GlobalCFG, which should hold the defaults by then, because a
// missing or unreadable file leaves them in use. A file that was read well is copied to a backup
// afterwards.
void LoadMainSettings()
{
  if (!GlobalCFG)
    return;
  const QString configDirectory = GetConfigDirectory();
  const QString fileName = SettingsFilePath();
  QString parseError;
  const TSettingsReadResult result = cfgfile::ReadSettingsFile(*GlobalCFG, fileName, &parseError);
  if (result == TSettingsReadResult::Damaged || result == TSettingsReadResult::Foreign) {
    // Saving the defaults over it at the end of the run would lose the user's settings for good.
    const QString keptAs = cfgfile::KeepDamagedFile(fileName);
    QString text;
    // The parser's message exists for a damaged file only; a foreign file was parsed without
    // error, so its text does not mention one.
    if (result == TSettingsReadResult::Damaged)
      text = QStringLiteral("The settings file \"%1\" is damaged and cannot be read (%2). Default "
                            "settings are used.")
                 .arg(fileName, parseError);
    else
      text = QStringLiteral("The settings file \"%1\" was written by another version of the program and "
                            "cannot be read. Default settings are used.")
                 .arg(fileName);
    // An empty name means the file is still in its place. SaveMainSettings then tries again to
    // move it and refuses to save if that fails, which is what the second text promises.
    if (!keptAs.isEmpty())
      text += QStringLiteral(" The file was kept as \"%1\".").arg(keptAs);
    else
      text += QStringLiteral(" The file could not be moved aside and will not be overwritten.");
    ui::showWarning(text);
    return;
  }
  // What remains here is a missing file, the normal case on a first run: no message and no backup.
  if (result != TSettingsReadResult::Read)
    return;
  const QString backup = SettingsBackupFileName(fileName, configDirectory, QDateTime::currentDateTime());
  QDir().mkpath(QFileInfo(backup).absolutePath());
  // QFile::copy does not overwrite, and a second start within the same minute gives the same name,
  // so the earlier copy has to go first. The results are not checked; a failed backup does not
  // hold up the start.
  QFile::remove(backup);
  QFile::copy(fileName, backup);
}

// Looks at the file on disk again at the time of saving, since it may have been replaced since
// start-up. With no GlobalCFG it returns false and leaves error untouched.
bool SaveMainSettings(const QString &fileName, QString *error)
{
  if (!GlobalCFG)
    return false;
  // Never over a file this program could not read: it may hold another version's settings.
  const TSettingsReadResult existing = cfgfile::InspectSettingsFile(fileName);
  // The file is moved aside as part of this condition, and only if it proved unreadable, since the
  // first half is tested before. Swapping the halves would move good files away as well. Once
  // moved, saving goes on as if no file were there.
  if ((existing == TSettingsReadResult::Damaged || existing == TSettingsReadResult::Foreign) &&
      cfgfile::KeepDamagedFile(fileName).isEmpty()) {
    if (error)
      *error = QStringLiteral("the file there cannot be read by this program and cannot be moved aside");
    return false;
  }
  return cfgfile::SaveToXML(*GlobalCFG, fileName, error);
}
