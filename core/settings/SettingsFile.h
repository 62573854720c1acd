#pragma once
// The settings object on disk: "Pentara7.cfg" in the configuration folder, one element per
// section under the root "Pentara". Graph templates use the same section forms. The readers take
// the section element or null and leave every value the element does not hold as it was.
#include <QDateTime>
#include <QString>

#include <span>

class TCPT_CFG;
class TPaperList;
namespace xml
{
class Document;
class Element;
} // namespace xml

// The program version written into settings and template files (6.20).
constexpr int ProgramVersionNumber = 6200;
extern const QString SettingsRootName;         // "Pentara"
extern const QString SettingsConfigVersion;    // "CPT-006"
extern const QString OldSettingsConfigVersion; // "CPT-005", still read

// What reading a settings or template file came to.
enum class TSettingsReadResult {
  Read,
  Missing, // no such file
  Foreign, // another root, or a version this program does not read
  Damaged, // not readable as XML (empty, truncated, malformed)
};

namespace cfgfile
{

// One section of the file: its element name, writer and reader.
struct TSettingsSection {
  const char *name;
  void (*save)(TCPT_CFG &, xml::Element *);
  void (*load)(TCPT_CFG &, const xml::Element *);
};
// Every section in writing and reading order. Graph templates hold the first
// TemplateSectionCount of them, in the same order.
std::span<const TSettingsSection> SettingsSections();
constexpr int TemplateSectionCount = 16;

// Writes every section into a new document and saves it over fileName; error receives the
// system's reason when the file cannot be written.
bool SaveToXML(TCPT_CFG &cfg, const QString &fileName, QString *error = nullptr);
// False when the file is missing, foreign or unreadable; the object then keeps its values apart
// from ConfigVersion when the root was accepted.
bool LoadFromXML(TCPT_CFG &cfg, const QString &fileName);
// The same, telling why; parseError receives the reader's message for a damaged file.
TSettingsReadResult ReadSettingsFile(TCPT_CFG &cfg, const QString &fileName, QString *parseError = nullptr);
// What reading the file would come to, without reading it into an object; version receives the
// root's ConfigVersion when it has one.
TSettingsReadResult InspectSettingsFile(const QString &fileName, QString *version = nullptr,
                                        QString *parseError = nullptr);
// Names the root "Pentara" and gives it the three root attributes; nothing for null.
void CreateConfigRoot(xml::Document *document);
// The root is "Pentara" (any case) with ConfigVersion exactly "CPT-006".
bool CheckCFG(const xml::Element *root);
// Stores only the selected language file into the settings file; nothing is written when the file
// exists but is not a current settings file.
bool SaveLanguage(const TCPT_CFG &cfg, const QString &fileName);

// The sections, each writer filling the element given, each reader taking its element or null.
void SaveChannelsToXMLItem(const TCPT_CFG &cfg, xml::Element *section);
void LoadChannelsFromXMLItem(TCPT_CFG &cfg, const xml::Element *section);
void SavePentaraSelectedChannelsSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadPentaraSelectedChannelsSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveDutchSelectedChannelsSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadDutchSelectedChannelsSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveTableSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadTableSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveWaterLevel(const TCPT_CFG &cfg, xml::Element *section);
void LoadWaterLevel(TCPT_CFG &cfg, const xml::Element *section);
void SaveExceedsSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadExceedsSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveGroundSymbolSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadGroundSymbolSettings(TCPT_CFG &cfg, const xml::Element *section);
void SavePiezometersSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadPiezometersSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveGraphDescSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadGraphDescSettings(TCPT_CFG &cfg, const xml::Element *section);
// Writes the number of the method selected in the global classification list and keeps it as the
// object's selected classification.
void SaveSoilbarSettings(TCPT_CFG &cfg, xml::Element *section);
void LoadSoilbarSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveDissipationSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadDissipationSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveMissingValuesSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadMissingValuesSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveScaleSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadScaleSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveZeroValuesSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadZeroValuesSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveOtherSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadOtherSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveLegendSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadLegendSettings(TCPT_CFG &cfg, const xml::Element *section);
// The user paper sizes (IDs above 499) of the paper list.
void SaveCustomPaperSizes(TPaperList *paperList, xml::Element *section);
void LoadCustomPaperSizes(TPaperList *paperList, const xml::Element *section);
void SaveTemplateList(const TCPT_CFG &cfg, xml::Element *section);
// Asks whether to drop an entry whose file no longer exists.
void LoadTemplateList(TCPT_CFG &cfg, const xml::Element *section);
void SaveFavoritiesHeader(const TCPT_CFG &cfg, xml::Element *section);
void LoadFavoritiesHeader(TCPT_CFG &cfg, const xml::Element *section);
void SavePointParametersSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadPointParametersSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveVaneTestDisplaySettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadVaneTestDisplaySettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveStatisticSettings(const TCPT_CFG &cfg, xml::Element *section);
void LoadStatisticSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveCharacteristicValuesSets(const TCPT_CFG &cfg, xml::Element *section);
void LoadCharacteristicValuesSets(TCPT_CFG &cfg, const xml::Element *section);
void SaveCalculationValues(const TCPT_CFG &cfg, xml::Element *section);
void LoadCalculationValues(TCPT_CFG &cfg, const xml::Element *section);
void SaveLocalCalculationSettings(const TCPT_CFG &cfg, xml::Element *section);
// Empties the list first, also for null.
void LoadLocalCalculationSettings(TCPT_CFG &cfg, const xml::Element *section);
void SaveLayerSymbols(const TCPT_CFG &cfg, xml::Element *section);
void LoadLayerSymbols(TCPT_CFG &cfg, const xml::Element *section);
void SaveZeroSpikesReduction(const TCPT_CFG &cfg, xml::Element *section);
// Empties the list first, also for null.
void LoadZeroSpikesReduction(TCPT_CFG &cfg, const xml::Element *section);

// Values of a section that did not convert (or an enumeration out of range) since the counter was
// last reset: a template reports such a section as broken. Counted per thread.
void ResetBadValueCount();
int BadValueCount();

} // namespace cfgfile

// Reads the settings file of the configuration folder into the global settings object and copies
// it to a dated backup. A damaged file, or one of another version, is set aside as
// "<name>.damaged" (with one message) and the defaults stay.
void LoadMainSettings();
// Writes the global settings object to fileName. A file there that this program cannot read is
// moved aside first; when it cannot be moved nothing is written. error receives the reason.
bool SaveMainSettings(const QString &fileName, QString *error = nullptr);
// "Backup/yyyy_MM_dd hh_mm_Pentara7.cfg_backup" of the configuration folder for that moment.
QString SettingsBackupFileName(const QString &settingsFile, const QString &configDirectory,
                               const QDateTime &moment);
