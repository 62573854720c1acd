/*
 * Keeps the import and export options in globals and moves them between memory and two stores:
 * sections of one shared XML file, and keys of the program's INI file for the Datem and Envi
 * options. A missing XML file or section leaves the values in memory as they are, so defaults are
 * put in place before loading. The savers change their own section inside the existing document
 * and leave its neighbours alone. The start routine sets defaults, creates the objects and loads;
 * the end routine saves and then frees them, but skips the saving when the file was unreadable at
 * the start.
 */
#include "ImportExportSettings.h"

#include "ConfigFolder.h"
#include "IniFile.h"
#include "NumberText.h"
#include "ProgramMessages.h"
#include "RegularFile.h"
#include "SharedConfigFile.h"
#include "XmlDom.h"
#include "XmlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

// U2Options, UnitWeightOptions, FirstLayerOptions and NegativeValueOptions are reset by assigning
// a newly constructed struct, so their defaults are those of the type.
TU2Options U2Options;
TUnitWeightOptions UnitWeightOptions;
TFirstLayerOptions FirstLayerOptions;
TOffShore OffShoreSettings;
// Stored with the offshore group of the file, although it is kept outside OffShoreSettings.
short UnknownOffShoreSettings = 0;
TNegativeValueOptions NegativeValueOptions;
TGefSettings GefOptions;
// The three owned objects are null until the start routine creates them (the CSV and GEF reset
// functions can do so too) and null again after the end. The load and save functions test for that
// before they use them.
std::unique_ptr<TCSVSettings> CSVSettings;
std::unique_ptr<TGEFToCPDList> GEFToCPDList;
std::unique_ptr<TAGSImportSettings_40> AGSImportSettings40;
TDatemOptions DatemOptions;
TEnviOptions EnviOptions;

// Used by the start-up check, the loads and the updates alike, so they agree on one root element
// name.
const QString InOutSettingsRoot = QStringLiteral("Pentara_inout_settings");

namespace
{

// More columns than this in a stored CSV layout can only come from a damaged file; taking such a
// count would allocate without bound.
constexpr int kMaxCSVColumns = 10000;

// Attribute helpers: an absent attribute leaves the value in memory.
void ReadShort(const xml::Element *element, QStringView name, short &value)
{
  // Parsed as an int and then narrowed, so the stored number has to fit a short.
  if (const xml::Attribute *attribute = element->findAttribute(name))
    value = short(numtext::readInt(attribute->valueView()));
}

// A template so that the explicit cast can turn the parsed int into whatever small type the field
// has, an enumeration included.
template <typename Byte> void ReadByte(const xml::Element *element, QStringView name, Byte &value)
{
  if (const xml::Attribute *attribute = element->findAttribute(name))
    value = Byte(numtext::readInt(attribute->valueView()));
}

// Takes long long so that int, short and mode fields widen without loss.
void WriteInt(xml::Element *element, const QString &name, long long value)
{
  element->setAttribute(name, QString::number(value));
}

void WriteBool(xml::Element *element, const QString &name, bool value)
{
  element->setAttribute(name, numtext::formatBool(value));
}

void WriteFloat(xml::Element *element, const QString &name, double value)
{
  // Goes through numtext so that the file holds "." as the decimal mark on every system.
  element->setAttribute(name, numtext::formatFloat(value));
}

void RemoveAllAttributes(xml::Element *element)
{
  // Removing an attribute changes the collection, so the first one is fetched anew on each pass
  // until none is left.
  while (!element->attributes().empty())
    element->removeAttributes(element->attributes().front().name());
}

// The element of the loaded file, nullptr when the file or the element is missing.
template <typename Work> void WithSettingsElement(const QString &fileName, const QString &path, Work work)
{
  // The document lives only for this call, so work must copy what it needs and keep no pointer to
  // an element.
  xml::Document document;
  if (!cfgfile::LoadSharedSettings(fileName, InOutSettingsRoot, document))
    return;
  // Goes down one level per part of the path: "In_Out_AGS_Settings/AGS_40_Settings" takes two
  // steps. A name missing at either step ends the call without running work.
  const xml::Element *element = document.root();
  for (const QString &name : path.split(u'/')) {
    element = element->findChild(name);
    if (!element)
      return;
  }
  work(element);
}

// The element to save into, created when absent.
bool UpdateSettingsElement(const QString &fileName, const QString &path,
                           const std::function<void(xml::Element *)> &work)
{
  // Missing levels are added on the way down, so the first save into an empty document works like
  // later ones. Siblings along the path are not touched, which lets several savers share one file.
  return cfgfile::UpdateSharedSettings(fileName, InOutSettingsRoot, [&](xml::Element *root) {
    xml::Element *element = root;
    for (const QString &name : path.split(u'/'))
      element = element->findOrAddChild(name);
    work(element);
  });
}

} // namespace

QString InOutConfigFileName(const QString &configDirectory)
{
  return QDir(configDirectory).filePath(QStringLiteral("InOutConfig.cfg"));
}

QString InOutConfigFileName()
{
  return InOutConfigFileName(GetConfigDirectory());
}

// Common options -----------------------------------------------------------------------------------

void SetDefaultCommonSettings()
{
  // Has to run before LoadCommonSettings, which resets nothing itself and would otherwise leave
  // values of an earlier load wherever the file is silent.
  U2Options = TU2Options();
  UnitWeightOptions = TUnitWeightOptions();
  FirstLayerOptions = TFirstLayerOptions();
  // The offshore fields are set one by one to the values chosen here instead of being taken from a
  // new struct.
  OffShoreSettings.SeabedTestMode = 0;
  OffShoreSettings.SeabedTestZeroMode = oztOnSeabed;
  OffShoreSettings.BottomBoreholeTestZeroMode = oztOnSeabed;
  OffShoreSettings.AlwaysSelectTestLocation = true;
  UnknownOffShoreSettings = 0;
  NegativeValueOptions = TNegativeValueOptions();
}

void LoadCommonSettings(const QString &fileName)
{
  // Each group is optional on its own: a file with UnitWeight but no u2Settings updates the unit
  // weight options and leaves U2Options alone. The names must match those in SaveCommonSettings,
  // because a name that is not found passes silently.
  WithSettingsElement(fileName, QStringLiteral("InOut_CommonSettings"), [](const xml::Element *element) {
    if (const xml::Element *u2 = element->findChild(u"u2Settings")) {
      xmlv::readBool(u2, u"Add", U2Options.Add);
      xmlv::readInt(u2, u"Method", U2Options.Method);
      xmlv::readBool(u2, u"AlwaysSelect", U2Options.AlwaysSelect);
    }
    if (const xml::Element *unitWeight = element->findChild(u"UnitWeight")) {
      ReadShort(unitWeight, u"Method", UnitWeightOptions.Method);
      xmlv::readBool(unitWeight, u"AlwaysAsk", UnitWeightOptions.AlwaysAsk);
    }
    if (const xml::Element *firstLayer = element->findChild(u"FirstLayerValue")) {
      xmlv::readFloat(firstLayer, u"Value", FirstLayerOptions.Value);
      xmlv::readBool(firstLayer, u"AlwaysEnter", FirstLayerOptions.AlwaysEnter);
    }
    if (const xml::Element *offshore = element->findChild(u"OffshoreSettings")) {
      ReadShort(offshore, u"UnknownOffShoreSettings", UnknownOffShoreSettings);
      ReadByte(offshore, u"SeabedTestMode", OffShoreSettings.SeabedTestMode);
      ReadByte(offshore, u"SeabedTestZeroMode", OffShoreSettings.SeabedTestZeroMode);
      ReadByte(offshore, u"BottomBoreholeTestZeroMode", OffShoreSettings.BottomBoreholeTestZeroMode);
      xmlv::readBool(offshore, u"AlwaysSelectTestLocation", OffShoreSettings.AlwaysSelectTestLocation);
    }
    if (const xml::Element *negative = element->findChild(u"ChannelsValueCorrection")) {
      xmlv::readBool(negative, u"NegativeQC", NegativeValueOptions.NegativeQC);
      xmlv::readBool(negative, u"NegativeFS", NegativeValueOptions.NegativeFS);
      xmlv::readBool(negative, u"AlwaysSelect", NegativeValueOptions.AlwaysSelect);
    }
  });
}

bool SaveCommonSettings(const QString &fileName)
{
  return UpdateSettingsElement(fileName, QStringLiteral("InOut_CommonSettings"), [](xml::Element *element) {
    // The section is emptied and rebuilt whole. The addChild calls below append, so without this a
    // second save would leave two u2Settings elements.
    element->clearChildren();
    RemoveAllAttributes(element);
    xml::Element *u2 = element->addChild(QStringLiteral("u2Settings"));
    WriteBool(u2, QStringLiteral("Add"), U2Options.Add);
    WriteInt(u2, QStringLiteral("Method"), U2Options.Method);
    WriteBool(u2, QStringLiteral("AlwaysSelect"), U2Options.AlwaysSelect);
    xml::Element *unitWeight = element->addChild(QStringLiteral("UnitWeight"));
    WriteInt(unitWeight, QStringLiteral("Method"), UnitWeightOptions.Method);
    WriteBool(unitWeight, QStringLiteral("AlwaysAsk"), UnitWeightOptions.AlwaysAsk);
    xml::Element *firstLayer = element->addChild(QStringLiteral("FirstLayerValue"));
    WriteFloat(firstLayer, QStringLiteral("Value"), FirstLayerOptions.Value);
    WriteBool(firstLayer, QStringLiteral("AlwaysEnter"), FirstLayerOptions.AlwaysEnter);
    xml::Element *offshore = element->addChild(QStringLiteral("OffshoreSettings"));
    WriteInt(offshore, QStringLiteral("UnknownOffShoreSettings"), UnknownOffShoreSettings);
    WriteInt(offshore, QStringLiteral("SeabedTestMode"), OffShoreSettings.SeabedTestMode);
    WriteInt(offshore, QStringLiteral("SeabedTestZeroMode"), OffShoreSettings.SeabedTestZeroMode);
    WriteInt(offshore, QStringLiteral("BottomBoreholeTestZeroMode"),
             OffShoreSettings.BottomBoreholeTestZeroMode);
    WriteBool(offshore, QStringLiteral("AlwaysSelectTestLocation"),
              OffShoreSettings.AlwaysSelectTestLocation);
    xml::Element *negative = element->addChild(QStringLiteral("ChannelsValueCorrection"));
    WriteBool(negative, QStringLiteral("NegativeQC"), NegativeValueOptions.NegativeQC);
    WriteBool(negative, QStringLiteral("NegativeFS"), NegativeValueOptions.NegativeFS);
    WriteBool(negative, QStringLiteral("AlwaysSelect"), NegativeValueOptions.AlwaysSelect);
  });
}

// CSV ----------------------------------------------------------------------------------------------

namespace
{

// The binary layout of the old "CSV.cfg" (little-endian).
constexpr qint64 kOldCSVSeparatorAt = 4;
// The separator ends at byte 6; what lies between it and this offset is not read by the import.
constexpr qint64 kOldCSVSkipFirstAt = 4014;
constexpr qint64 kOldCSVSkipLastAt = 4018;
// The last value used. It ends at byte 4026, which is why the import reads no more of the file
// than that.
constexpr qint64 kOldCSVColCountAt = 4022;

// Leaves value unchanged and returns false when the data ends too soon. With 4020 bytes, offset
// 4014 succeeds because it ends at 4018, while offset 4018 fails because it needs 4022.
bool ReadInt32(const QByteArray &data, qint64 at, int &value)
{
  if (at + 4 > data.size())
    return false;
  value = qFromLittleEndian<qint32>(data.constData() + at);
  return true;
}

// Takes the separator, skip counts and column count of the old file into CSVSettings, which must
// exist by now. Once the file is renamed to "CSV.bak", later starts no longer find it under its
// old name, so the values are not imported over newer ones.
void ImportOldCSVSettings(const QString &configDirectory)
{
  const QString fileName = QDir(configDirectory).filePath(QStringLiteral("CSV.cfg"));
  QFile file;
  // Any status but Opened, as for a missing file, leaves the defaults as they are.
  if (regularfile::open(file, fileName, regularfile::kTextFileLimit) != regularfile::Status::Opened)
    return;
  const QByteArray data = file.read(kOldCSVColCountAt + 4);
  file.close();
  int version = 0;
  // A file too short to hold the version, or holding another version than 2, is neither imported
  // nor renamed.
  if (!ReadInt32(data, 0, version) || version != 2)
    return;

  // Reading stops at the first value the file does not hold; the file counts as read all the same.
  [&] {
    // The lambda lets a short file end the value reading while the rename and the column reset
    // below still run. A file of 100 bytes gives its separator, and the skip counts and column
    // count keep their defaults.
    if (kOldCSVSeparatorAt + 2 > data.size())
      return;
    // One 16-bit character with the low byte first: the bytes 3B 00 give ";".
    CSVSettings->Separator = QChar(qFromLittleEndian<quint16>(data.constData() + kOldCSVSeparatorAt));
    int value = 0;
    if (!ReadInt32(data, kOldCSVSkipFirstAt, value))
      return;
    CSVSettings->SkipFirst = value;
    if (!ReadInt32(data, kOldCSVSkipLastAt, value))
      return;
    CSVSettings->SkipLast = value;
    if (!ReadInt32(data, kOldCSVColCountAt, value))
      return;
    // A larger count is dropped and the default number of columns stays.
    if (value <= kMaxCSVColumns)
      CSVSettings->SetColCount(value);
  }();

  // The old column tables are not taken over: every column starts unmapped.
  QFile::rename(fileName, QDir(configDirectory).filePath(QStringLiteral("CSV.bak")));
  // Done after SetColCount, so that columns added by it are cleared as well.
  for (TCSVColumn &column : CSVSettings->Columns)
    column = TCSVColumn();
}

} // namespace

void ResetCSVSettings(const QString &configDirectory)
{
  // An existing object is kept and refilled, so pointers to it held elsewhere stay valid.
  if (!CSVSettings)
    CSVSettings = std::make_unique<TCSVSettings>();
  // Defaults go first because the old file may supply all, some or none of the values.
  SetDefaultCSVSettings(*CSVSettings);
  ImportOldCSVSettings(configDirectory);
}

void LoadCSVSettings(const QString &fileName)
{
  // Unlike ResetCSVSettings, this does not create the object, so it has no effect before the start
  // or after the end.
  if (!CSVSettings)
    return;
  WithSettingsElement(fileName, QStringLiteral("In_Out_CSV_Settings"), [](const xml::Element *element) {
    TCSVSettings &settings = *CSVSettings;
    // Begins with the present count, so a section without ColCount keeps the number of columns.
    int colCount = settings.ColCount();
    xmlv::readInt(element, u"ColCount", colCount);
    // Set before the column loop, which is bounded by the count and indexes Columns with it. A
    // stored 20000 is ignored, yet the remaining values are still read.
    if (colCount <= kMaxCSVColumns)
      settings.SetColCount(colCount);
    xmlv::readInt(element, u"SkipFirst", settings.SkipFirst);
    xmlv::readInt(element, u"SkipLast", settings.SkipLast);
    // A tab is stored as the word "Tab", because XML parsers turn an unescaped tab inside an
    // attribute into a space. Of any other text the first character counts, and an empty or absent
    // attribute keeps the separator in memory.
    const QString separator = element->attribute(u"Separator");
    if (separator.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
      settings.Separator = u'\t';
    else if (!separator.isEmpty())
      settings.Separator = separator[0];
    const QString decimalSeparator = element->attribute(u"DecimalSeparator");
    if (!decimalSeparator.isEmpty())
      settings.DecimalSeparator = decimalSeparator[0];
    for (int i = 0; i < settings.ColCount(); ++i) {
      const xml::Element *column = element->findChild(QStringLiteral("Column%1").arg(i));
      // A column without an element keeps its present channel and unit, and the later columns are
      // still read.
      if (!column)
        continue;
      xmlv::readInt(column, u"Channel", settings.Columns[size_t(i)].ChannelNr);
      xmlv::readInt(column, u"FileUnit", settings.Columns[size_t(i)].FileUnitIdx);
    }
  });
}

bool SaveCSVSettings(const QString &fileName)
{
  // DoneImportExportSettings counts this as a failed save, so the object must not be freed before
  // the saving.
  if (!CSVSettings)
    return false;
  return UpdateSettingsElement(fileName, QStringLiteral("In_Out_CSV_Settings"), [](xml::Element *element) {
    const TCSVSettings &settings = *CSVSettings;
    WriteInt(element, QStringLiteral("ColCount"), settings.ColCount());
    WriteInt(element, QStringLiteral("SkipFirst"), settings.SkipFirst);
    WriteInt(element, QStringLiteral("SkipLast"), settings.SkipLast);
    // The counterpart of the loader's "Tab" test; the two have to change together.
    element->setAttribute(QStringLiteral("Separator"),
                          settings.Separator == u'\t' ? QStringLiteral("Tab") : QString(settings.Separator));
    element->setAttribute(QStringLiteral("DecimalSeparator"), QString(settings.DecimalSeparator));
    for (int i = 0; i < settings.ColCount(); ++i) {
      // Columns are updated in place, and elements beyond the count are not removed. After a
      // change from 5 columns to 3, Column3 and Column4 stay in the file, but the loader stops at
      // ColCount and passes over them.
      xml::Element *column = element->findOrAddChild(QStringLiteral("Column%1").arg(i));
      WriteInt(column, QStringLiteral("Channel"), settings.Columns[size_t(i)].ChannelNr);
      WriteInt(column, QStringLiteral("FileUnit"), settings.Columns[size_t(i)].FileUnitIdx);
    }
  });
}

// GEF ----------------------------------------------------------------------------------------------

void ResetGEFToCPDList(const QString &fileName)
{
  if (!GEFToCPDList)
    GEFToCPDList = std::make_unique<TGEFToCPDList>();
  // The built-in mappings go in first and the stored ones are then laid over them, so a mapping
  // the file does not mention keeps its default.
  FillDefaultGEFToCPDList(*GEFToCPDList);
  LoadGEFSettings(fileName);
}

void LoadGEFSettings(const QString &fileName)
{
  // The options return to their defaults on each load, but the mapping list does not. Called
  // alone, this merges the stored mappings into the present list; ResetGEFToCPDList is the way to
  // start from the built-in ones.
  GefOptions = TGefSettings();
  WithSettingsElement(fileName, QStringLiteral("In_Out_GEF_Settings"), [](const xml::Element *element) {
    xmlv::readInt(element, u"Separator_Index", GefOptions.SeparatorIndex);
    xmlv::readInt(element, u"Penetration_Type", GefOptions.PenetrationType);
    xmlv::readFloat(element, u"Delta_X", GefOptions.DeltaX);
    xmlv::readFloat(element, u"Delta_Y", GefOptions.DeltaY);
    xmlv::readFloat(element, u"Delta_Z", GefOptions.DeltaZ);
    xmlv::readText(element, u"Coordinate_System", GefOptions.CoordinateSystem);
    xmlv::readText(element, u"Coordinate_System_Description", GefOptions.CoordinateSystemDescription);
    xmlv::readText(element, u"Height_System", GefOptions.HeightSystem);
    xmlv::readText(element, u"Height_System_Description", GefOptions.HeightSystemDescription);
    xmlv::readText(element, u"Fixed_Reference_Level", GefOptions.FixedReferenceLevel);
    xmlv::readText(element, u"Standard", GefOptions.Standard);
    xmlv::readText(element, u"Mass", GefOptions.Mass);
    xmlv::readText(element, u"ProjectID", GefOptions.ProjID);
    xmlv::readText(element, u"FileOwner", GefOptions.FileOwner);
    if (const xml::Element *company = element->findChild(u"GEF_Company")) {
      xmlv::readText(company, u"Company_Name", GefOptions.Company.CompanyN);
      xmlv::readText(company, u"Company_Nr", GefOptions.Company.CompanyNr);
      xmlv::readInt(company, u"Country_Code", GefOptions.Company.CountryC);
    }
    // Either level may be absent. The options read above stay in force even when there are no
    // mappings or no list to receive them.
    const xml::Element *conversion = element->findChild(u"In_Out_GEF_Conversion");
    const xml::Element *mappings = conversion ? conversion->findChild(u"GEF_to_CPD") : nullptr;
    if (!mappings || !GEFToCPDList)
      return;
    for (const xml::Element *mapping : mappings->children(u"GEF_CPD")) {
      const xml::Attribute *channel = mapping->findAttribute(u"CPD");
      const xml::Attribute *gef = mapping->findAttribute(u"GEF");
      const QString name = mapping->attribute(u"GEFName");
      // Incomplete entries are skipped one by one, so a damaged mapping does not cost the others.
      if (!channel || !gef || name.isEmpty())
        continue;
      const int channelNr = numtext::readInt(channel->valueView());
      const int gefID = numtext::readInt(gef->valueView());
      // A pair with -1 on either side maps nothing. SaveGEFSettings leaves out channel -1 by the
      // same rule.
      if (channelNr == -1 || gefID == -1)
        continue;
      // The GEF column ID is the key. If the list maps ID 3 to channel 1 and the file maps it to
      // 4, the entry ends with 4; an unlisted ID is added. When an ID occurs twice in the file,
      // the later entry wins.
      if (TGEFToCPD *existing = GEFToCPDList->GetByColumnID(gefID)) {
        existing->CPD_ChannelNr = channelNr;
        existing->GEF_ColumnInfo_Name = name;
      } else {
        GEFToCPDList->Add(std::make_unique<TGEFToCPD>(gefID, channelNr, name, false));
      }
    }
  });
}

bool SaveGEFSettings(const QString &fileName)
{
  return UpdateSettingsElement(fileName, QStringLiteral("In_Out_GEF_Settings"), [](xml::Element *element) {
    WriteInt(element, QStringLiteral("Separator_Index"), GefOptions.SeparatorIndex);
    WriteInt(element, QStringLiteral("Penetration_Type"), GefOptions.PenetrationType);
    WriteFloat(element, QStringLiteral("Delta_X"), GefOptions.DeltaX);
    WriteFloat(element, QStringLiteral("Delta_Y"), GefOptions.DeltaY);
    WriteFloat(element, QStringLiteral("Delta_Z"), GefOptions.DeltaZ);
    element->setAttribute(QStringLiteral("Coordinate_System"), GefOptions.CoordinateSystem);
    element->setAttribute(QStringLiteral("Coordinate_System_Description"),
                          GefOptions.CoordinateSystemDescription);
    element->setAttribute(QStringLiteral("Height_System"), GefOptions.HeightSystem);
    element->setAttribute(QStringLiteral("Height_System_Description"), GefOptions.HeightSystemDescription);
    element->setAttribute(QStringLiteral("Fixed_Reference_Level"), GefOptions.FixedReferenceLevel);
    element->setAttribute(QStringLiteral("Standard"), GefOptions.Standard);
    element->setAttribute(QStringLiteral("Mass"), GefOptions.Mass);
    element->setAttribute(QStringLiteral("ProjectID"), GefOptions.ProjID);
    element->setAttribute(QStringLiteral("FileOwner"), GefOptions.FileOwner);
    xml::Element *company = element->findOrAddChild(QStringLiteral("GEF_Company"));
    company->setAttribute(QStringLiteral("Company_Name"), GefOptions.Company.CompanyN);
    company->setAttribute(QStringLiteral("Company_Nr"), GefOptions.Company.CompanyNr);
    WriteInt(company, QStringLiteral("Country_Code"), GefOptions.Company.CountryC);
    // Only the mappings are cleared and rebuilt, so that one dropped from the list leaves the file
    // too. The attributes above are overwritten in place.
    xml::Element *mappings = element->findOrAddChild(QStringLiteral("In_Out_GEF_Conversion"))
                                 ->findOrAddChild(QStringLiteral("GEF_to_CPD"));
    mappings->clearChildren();
    // The null test is part of the loop condition, so without a list the options are still saved
    // and the mapping element stays empty.
    for (int i = 0; GEFToCPDList && i < GEFToCPDList->Count(); ++i) {
      const TGEFToCPD *item = GEFToCPDList->Get(i);
      if (item->CPD_ChannelNr == -1)
        continue;
      xml::Element *mapping = mappings->addChild(QStringLiteral("GEF_CPD"));
      WriteInt(mapping, QStringLiteral("CPD"), item->CPD_ChannelNr);
      WriteInt(mapping, QStringLiteral("GEF"), item->GEF_ColumnInfo_ID);
      mapping->setAttribute(QStringLiteral("GEFName"), item->GEF_ColumnInfo_Name);
    }
  });
}

// AGS ----------------------------------------------------------------------------------------------

void LoadAGS40Settings(const QString &fileName)
{
  // The section is parsed by the object itself, so without one there is nothing to fill.
  if (!AGSImportSettings40)
    return;
  WithSettingsElement(fileName, QStringLiteral("In_Out_AGS_Settings/AGS_40_Settings"),
                      [](const xml::Element *element) { AGSImportSettings40->LoadFromXML(element); });
}

bool SaveAGS40Settings(const QString &fileName)
{
  if (!AGSImportSettings40)
    return false;
  // The path must equal the one in LoadAGS40Settings. Its first level is shared with the AGS 3.1
  // section, which this update leaves alone.
  return UpdateSettingsElement(fileName, QStringLiteral("In_Out_AGS_Settings/AGS_40_Settings"),
                               [](xml::Element *element) { AGSImportSettings40->SaveToXML(element); });
}

void ResetAGSTables(const std::vector<TAGSClassificationInfo> &classifications)
{
  // The soil codes are built from the classifications passed in, so the caller needs its
  // classification list ready before this runs.
  SetDefaultAGS31Columns(AGS31Columns);
  SetDefaultAGS40Columns(AGS40Columns);
  SetDefaultAGSSoilCodes(classifications);
}

void LoadAGS31Settings(const QString &fileName, const std::vector<TAGSClassificationInfo> &classifications)
{
  // Done before the file is opened, so channels and soil codes it does not mention get their
  // defaults and not the values of an earlier load. This also resets the AGS 4.0 columns.
  ResetAGSTables(classifications);
  WithSettingsElement(
      fileName, QStringLiteral("In_Out_AGS_Settings/AGS_31_Settings"), [](const xml::Element *element) {
        if (const xml::Element *channels = element->findChild(u"Channels")) {
          for (const xml::Element *channel : channels->children(u"AGS_to_CPT_Channel")) {
            const xml::Attribute *name = channel->findAttribute(u"Column_Name");
            const xml::Attribute *id = channel->findAttribute(u"Channel_ID");
            const xml::Attribute *exported = channel->findAttribute(u"ExportChannel");
            // An entry counts only with all three attributes; a partial one is dropped whole.
            if (!name || !id || !exported)
              continue;
            const int channelNr = numtext::readInt(id->valueView());
            // The number becomes an index into AGS31Columns, so anything outside 0 to
            // AGSChannelCount - 1 has to be stopped before the access below.
            if (channelNr < 0 || channelNr >= AGSChannelCount)
              continue;
            TAGSConversionColumn &column = AGS31Columns[size_t(channelNr)];
            // A built-in column keeps its name whatever the file says, while its export flag can
            // still be changed.
            if (!column.BuiltIn)
              column.ColumnName = name->value();
            column.ExportChannel = numtext::readBool(exported->valueView());
          }
        }
        if (const xml::Element *classificationList = element->findChild(u"Classifications")) {
          for (const xml::Element *classification : classificationList->children(u"Classification_Codes")) {
            const xml::Attribute *classID = classification->findAttribute(u"ClassificationID");
            if (!classID)
              continue;
            // Read once per classification and combined with each soil number below it, so a code
            // is addressed by the pair of both.
            const int number = numtext::readInt(classID->valueView());
            for (const xml::Element *soil : classification->children(u"SoilCodes")) {
              const xml::Attribute *soilID = soil->findAttribute(u"SoilID");
              const xml::Attribute *geol = soil->findAttribute(u"GEOLCode");
              const xml::Attribute *leg = soil->findAttribute(u"LEGCode");
              if (soilID && geol && leg)
                SetAGSSoilCode(number, numtext::readInt(soilID->valueView()), geol->value(), leg->value());
            }
          }
        }
      });
}

bool SaveAGS31Settings(const QString &fileName)
{
  return UpdateSettingsElement(
      fileName, QStringLiteral("In_Out_AGS_Settings/AGS_31_Settings"), [](xml::Element *element) {
        // Cleared because the lists below are appended; otherwise each save would add another
        // Channels element.
        element->clearChildren();
        xml::Element *channels = element->addChild(QStringLiteral("Channels"));
        for (int channelNr = 0; channelNr < AGSChannelCount; ++channelNr) {
          const TAGSConversionColumn &column = AGS31Columns[size_t(channelNr)];
          xml::Element *channel = channels->addChild(QStringLiteral("AGS_to_CPT_Channel"));
          channel->setAttribute(QStringLiteral("Column_Name"), column.ColumnName);
          // The position in the table is written as the ID, so the loader can place each entry
          // without relying on the order of the elements.
          WriteInt(channel, QStringLiteral("Channel_ID"), channelNr);
          WriteBool(channel, QStringLiteral("ExportChannel"), column.ExportChannel);
        }
        xml::Element *classifications = element->addChild(QStringLiteral("Classifications"));
        // One element per classification with one SoilCodes element per soil inside, the nesting
        // that LoadAGS31Settings walks through.
        for (const TAGSSoilCodes &codes : AGSSoilCodes) {
          xml::Element *classification = classifications->addChild(QStringLiteral("Classification_Codes"));
          WriteInt(classification, QStringLiteral("ClassificationID"), codes.AClassID);
          for (const TAGSSoilCode &code : codes.ASoilCodes) {
            xml::Element *soil = classification->addChild(QStringLiteral("SoilCodes"));
            WriteInt(soil, QStringLiteral("SoilID"), code.ASoilIndex);
            soil->setAttribute(QStringLiteral("GEOLCode"), code.AAGSGEOLCode);
            soil->setAttribute(QStringLiteral("LEGCode"), code.AAGSLEGCode);
          }
        }
      });
}

// Program INI file ---------------------------------------------------------------------------------

bool UpdateIniFile(const QString &iniFileName, const std::function<void(IniFile &)> &work);

namespace
{

// Loading and saving take the section names from here, so a key is looked up where it was written.
const QString kDatemSection = QStringLiteral("DatemFiles");
const QString kGeneralSection = QStringLiteral("General");

} // namespace

// The INI file is shared with the program shell: read it fresh, change the keys, write it back.
bool UpdateIniFile(const QString &iniFileName, const std::function<void(IniFile &)> &work)
{
  // Stays false when an existing file cannot be read; otherwise it takes the result of the save.
  bool saved = false;
  // The lock spans reading, changing and writing. If it were released in between, keys written by
  // another program in the meantime would be lost under the older copy.
  cfgfile::WithFileLock(iniFileName, [&] {
    IniFile ini;
    // A missing file skips the load, and the save then starts from an empty INI object.
    if (QFileInfo(iniFileName).isFile() && !ini.load(iniFileName))
      return; // an INI file that cannot be read is left as it is
    work(ini);
    saved = ini.save(iniFileName);
  });
  return saved;
}

void LoadDatemSettings(const QString &iniFileName)
{
  // The defaults are set first and each is then passed as the fallback for its own key, so a
  // missing key or file gives the default and not the value of an earlier load.
  DatemOptions = TDatemOptions();
  const IniFile ini(iniFileName);
  DatemOptions.Separator = ini.readInteger(kDatemSection, u"Separator", DatemOptions.Separator);
  DatemOptions.ShowDialog = ini.readBool(kDatemSection, u"ShowDialog", DatemOptions.ShowDialog);
  DatemOptions.ReduceMeasurements =
      ini.readBool(kDatemSection, u"ReduceMeasurements", DatemOptions.ReduceMeasurements);
  DatemOptions.ReduceToDistance =
      ini.readFloat(kDatemSection, u"ReduceToDistance", DatemOptions.ReduceToDistance);
  DatemOptions.ReductionMethod =
      ini.readInteger(kDatemSection, u"ReductionMethod", DatemOptions.ReductionMethod);
}

bool SaveDatemSettings(const QString &iniFileName)
{
  // Only these five keys are set; the rest of the file comes from the fresh read in UpdateIniFile
  // and goes back with them.
  return UpdateIniFile(iniFileName, [](IniFile &ini) {
    ini.writeInteger(kDatemSection, QStringLiteral("Separator"), DatemOptions.Separator);
    ini.writeBool(kDatemSection, QStringLiteral("ShowDialog"), DatemOptions.ShowDialog);
    ini.writeBool(kDatemSection, QStringLiteral("ReduceMeasurements"), DatemOptions.ReduceMeasurements);
    ini.writeFloat(kDatemSection, QStringLiteral("ReduceToDistance"), DatemOptions.ReduceToDistance);
    ini.writeInteger(kDatemSection, QStringLiteral("ReductionMethod"), DatemOptions.ReductionMethod);
  });
}

void LoadEnviSettings(const QString &iniFileName)
{
  // No reset is needed here, as both fields are assigned on every call, with 0 and false for
  // missing keys.
  const IniFile ini(iniFileName);
  EnviOptions.EnviHeaderUnits = ini.readInteger(kGeneralSection, u"EnviHeaderUnits", 0);
  EnviOptions.EnviCorrectU2 = ini.readBool(kGeneralSection, u"EnviCorrectU2", false);
}

bool SaveEnviSettings(const QString &iniFileName)
{
  return UpdateIniFile(iniFileName, [](IniFile &ini) {
    ini.writeInteger(kGeneralSection, QStringLiteral("EnviHeaderUnits"), EnviOptions.EnviHeaderUnits);
    ini.writeBool(kGeneralSection, QStringLiteral("EnviCorrectU2"), EnviOptions.EnviCorrectU2);
  });
}

// Start and end ------------------------------------------------------------------------------------

namespace
{

// What the start found of "InOutConfig.cfg": a file that was there but could not be read must not
// receive the defaults at the end.
cfgfile::TSharedReadStatus g_startStatus = cfgfile::TSharedReadStatus::Missing;

} // namespace

void InitImportExportSettings(const QString &configDirectory, const QString &iniFileName,
                              const std::vector<TAGSClassificationInfo> &classifications)
{
  const QString fileName = InOutConfigFileName(configDirectory);
  {
    // Sets a damaged file aside (with its message) once, before the sections read it.
    xml::Document probe;
    // The document is thrown away, since each section loads the file for itself. The status is
    // kept, because DoneImportExportSettings decides by it whether to save.
    g_startStatus = cfgfile::ReadSharedSettings(fileName, InOutSettingsRoot, probe);
  }
  // From here the order matters: defaults before loads, and each object before the loader that
  // needs it.
  SetDefaultCommonSettings();
  CSVSettings = std::make_unique<TCSVSettings>();
  // Imports the old binary file well before LoadCSVSettings runs at the end, so values in the
  // shared file win over imported ones.
  ResetCSVSettings(configDirectory);
  GEFToCPDList = std::make_unique<TGEFToCPDList>();
  ResetGEFToCPDList(fileName);
  // Must exist before the next call, which returns at once without it.
  AGSImportSettings40 = std::make_unique<TAGSImportSettings_40>();
  LoadAGS40Settings(fileName);
  LoadAGS31Settings(fileName, classifications);
  LoadDatemSettings(iniFileName);
  LoadCommonSettings(fileName);
  LoadCSVSettings(fileName);
}

QStringList DoneImportExportSettings(const QString &configDirectory)
{
  const QString fileName = InOutConfigFileName(configDirectory);
  QStringList failures;
  if (g_startStatus == cfgfile::TSharedReadStatus::Unreadable) {
    failures << QStringLiteral("The import and export settings were not saved: \"%1\" could not be read "
                               "when the program started, and its values must not be replaced by defaults.")
                    .arg(QDir::toNativeSeparators(fileName));
  } else {
    // The saver is called before the list of failures is checked, so all four sections are tried
    // even after one has failed. Only the first failure is reported, and its reason is fetched
    // before another saver can replace it.
    const auto save = [&](bool (*saver)(const QString &)) {
      if (!saver(fileName) && failures.isEmpty())
        failures << QStringLiteral("The import and export settings could not be saved to \"%1\": %2")
                        .arg(QDir::toNativeSeparators(fileName), cfgfile::LastSharedSettingsError());
    };
    // Saving comes before the resets below, because the CSV and AGS 4.0 savers return false once
    // their objects are gone.
    save(SaveCommonSettings);
    save(SaveCSVSettings);
    save(SaveAGS40Settings);
    save(SaveAGS31Settings);
  }
  // Back to the initial value, so a later start in the same process is judged by its own read.
  g_startStatus = cfgfile::TSharedReadStatus::Missing;
  AGSImportSettings40.reset();
  GEFToCPDList.reset();
  CSVSettings.reset();
  return failures;
}

void InitImportExportSettings(const std::vector<TAGSClassificationInfo> &classifications)
{
  // Supplies the program's own folder and INI file; the overload with explicit paths does the work
  // and can be run on any other folder.
  InitImportExportSettings(GetConfigDirectory(), ProgramIniFilePath(), classifications);
}

QStringList DoneImportExportSettings()
{
  return DoneImportExportSettings(GetConfigDirectory());
}

bool PostSettingsChanged(const QString &windowClass, long long lParam)
{
  // The result is that of postMessage, and lParam goes to the receiver unchanged.
  return progmsg::postMessage(windowClass, SettingsChangedMessage, 0, lParam);
}
