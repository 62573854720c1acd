#pragma once
// How the readers of foreign formats map a file's columns and header fields onto channel numbers
// and header field IDs: GEF column-info IDs, AGS column names and soil codes, AGS 4.0 header
// fields, the layout of CSV files and the channels of a legacy sectioned test file.
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

// GEF ----------------------------------------------------------------------------------------------

class TGEFToCPD
{
public:
  TGEFToCPD(int aCOLUMNINFO_ID, int aCPD_ChannelNr, const QString &aGEFColumnInfo_name, bool aReadOnly);

  void LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

  int GEF_ColumnInfo_ID;
  QString GEF_ColumnInfo_Name;
  int CPD_ChannelNr; // -1 none
  bool ReadOnly;     // built-in mapping the user cannot change
};

class TGEFToCPDList
{
public:
  TGEFToCPDList() = default;
  TGEFToCPDList(const TGEFToCPDList &) = delete;
  TGEFToCPDList &operator=(const TGEFToCPDList &) = delete;

  int Count() const { return int(FItems.size()); }
  TGEFToCPD *Add(std::unique_ptr<TGEFToCPD> item);
  // The mapping of that GEF ID, unchanged, when there is one; else a new one appended.
  TGEFToCPD *Append(int aCOLUMNINFO_ID, int aCPD_ChannelNr, const QString &aGEFColumnInfo_name,
                    bool aReadOnly);
  TGEFToCPD *Get(int index) const;
  TGEFToCPD *GetByColumnID(int columnInfoID) const;
  TGEFToCPD *GetByCPTChannelNr(int channelNr) const;
  void Clear() { FItems.clear(); }

  // The list's own element form ("GEF_TO_CPD_CONVERSION" with "GEFToCPD" children).
  void LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TGEFToCPD>> FItems;
};

// Empties the list and fills it with the 28 built-in, read-only mappings.
void FillDefaultGEFToCPDList(TGEFToCPDList &list);

// AGS column tables --------------------------------------------------------------------------------

constexpr int AGSChannelCount = 501; // channels 0 to 500

struct TAGSConversionColumn {
  QString ColumnName; // empty: the channel has no AGS column
  bool BuiltIn = false;
  bool ExportChannel = false;
};

using TAGSConversionTable = std::array<TAGSConversionColumn, AGSChannelCount>;

// AGS 3.1 (group STCN) and AGS 4 (group SCPT) column names per channel.
extern TAGSConversionTable AGS31Columns;
extern TAGSConversionTable AGS40Columns;

void SetDefaultAGS31Columns(TAGSConversionTable &table);
void SetDefaultAGS40Columns(TAGSConversionTable &table);
// The channel whose column name equals the heading ignoring case (lowest channel first); -1 when
// none matches or the heading is empty.
int FindAGSChannel(const TAGSConversionTable &table, const QString &columnName);
// The AGS 3.1 heading the writer uses for a channel: empty when not exported; a user-defined
// heading is marked with a leading "?".
QString AGS31ExportColumnName(int channel);

// AGS soil codes -----------------------------------------------------------------------------------

struct TAGSSoilCode {
  int ASoilIndex = 0;
  QString AAGSGEOLCode;
  QString AAGSLEGCode;
};

struct TAGSSoilCodes {
  int AClassID = 0; // the classification's method number
  std::vector<TAGSSoilCode> ASoilCodes;
};

// What the soil-code table needs to know of a classification method: its number and the style ID
// of each soil, in soil order.
struct TAGSClassificationInfo {
  int Number = 0;
  std::vector<int> SoilIDs;
};

extern std::vector<TAGSSoilCodes> AGSSoilCodes;

// One entry per classification with default codes: GEOL = number * 100 + soil index, LEG = the
// soil's ID, each with at least three digits.
void SetDefaultAGSSoilCodes(const std::vector<TAGSClassificationInfo> &classifications);
// Nothing happens when the classification or the soil index has no entry.
void SetAGSSoilCode(int classificationNumber, int soilIndex, const QString &geolCode, const QString &legCode);
TAGSSoilCode *GetAGSSoilCode(int classificationNumber, int soilIndex);

// AGS 4.0 header mapping ---------------------------------------------------------------------------

class TAGS_To_CPT_Header
{
public:
  TAGS_To_CPT_Header() = default;
  TAGS_To_CPT_Header(const QString &AGroup, const QString &AField, int AHeaderID);

  // False at the first of "AGSGroup", "AGSField", "CPTHeaderID" that is missing.
  bool LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

  QString AGSGroup;
  QString AGSField;
  int CPTHeaderID = -1;
};

class TAGS_To_CPT_HeaderList
{
public:
  TAGS_To_CPT_HeaderList() = default;
  TAGS_To_CPT_HeaderList(const TAGS_To_CPT_HeaderList &) = delete;
  TAGS_To_CPT_HeaderList &operator=(const TAGS_To_CPT_HeaderList &) = delete;

  int Count() const { return int(FItems.size()); }
  TAGS_To_CPT_Header *Add(std::unique_ptr<TAGS_To_CPT_Header> item);
  TAGS_To_CPT_Header *Get(int index) const;
  void ClearHeader() { FItems.clear(); }

  void LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

private:
  std::vector<std::unique_ptr<TAGS_To_CPT_Header>> FItems;
};

class TAGSImportSettings_40
{
public:
  TAGSImportSettings_40();

  TAGS_To_CPT_Header *GetSettingsByCPTHeaderID(int headerID) const;
  // The element "AGS_40_Settings"; False when it is missing or not of version "4.0".
  bool LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;

  std::unique_ptr<TAGS_To_CPT_HeaderList> Header;
};

// CSV ----------------------------------------------------------------------------------------------

struct TCSVColumn {
  int ChannelNr = -1;  // destination channel, -1 none
  int FileUnitIdx = 0; // unit of the file's values within the channel's unit group
};

class TCSVHeaderValue
{
public:
  TCSVHeaderValue() = default;
  TCSVHeaderValue(int aHeaderID, int aCol, int aRow);
  // Column and row from a cell reference such as "B12"; both -1 when it does not parse.
  TCSVHeaderValue(int aHeaderID, const QString &aCell);

  // Letters add their places in the alphabet (A = 1) to the column; the digits after them are
  // the row. False for anything else.
  static bool Cell(const QString &aValue, int &aCol, int &aRow);

  int HeaderFieldID = -1;
  int Column = -1; // 1-based
  int Row = -1;    // 1-based
};

class TCSVSettings
{
public:
  TCSVSettings();

  int ColCount() const { return FColCount; }
  // Resizes Columns; new columns are unmapped. Negative values change nothing.
  void SetColCount(int value);

  QChar CSVExportSeparator = u',';
  QChar DecimalSeparator;
  QChar Separator;
  int SkipFirst = 0;
  int SkipLast = 0;
  std::vector<std::unique_ptr<TCSVHeaderValue>> HeaderValues;
  std::vector<TCSVColumn> Columns;
  int CSVConfigVersion = 0;

private:
  int FColCount = 0;
};

// Version 2, separator ",", skip 1 line at the top, four columns to channels 0 to 3.
void SetDefaultCSVSettings(TCSVSettings &settings);

// Channels of a legacy sectioned test file -------------------------------------------------------------

class TImportedChannel
{
public:
  TImportedChannel(int aChannelNr, int aFileVersion);

  int SourceChannel() const { return FSourceChannel; }
  // Also proposes the same number as destination when the file version has such a channel.
  void SetSourceChannel(int value);
  // Takes group and unit of the first unit with exactly that symbol; nothing when there is none.
  void SetFileUnit(const QString &aUnitName);
  int FileUnit() const { return FFileUnit; }
  // Also sets the conversion factor to the group's base unit; old percent codes move the channel
  // to the percent group.
  void SetFileUnit(int index);
  int DisplayUnit() const { return FDisplayUnit; }
  void SetDisplayUnit(int value);
  QString FileUnitName() const;

  int FileVersion;
  QString Name;
  QString Shortcut;
  int UnitGroup = 1;
  int Precision = 0;
  double ConversionFactor = 1.0;
  int DestinationChannel = -1; // -1: the user must choose
  bool SkipImport = false;
  bool OverwriteDestinationSettings = false;

private:
  int FSourceChannel = -1;
  int FFileUnit = 0;
  int FDisplayUnit = 0;
};

class TImportedChannelList
{
public:
  explicit TImportedChannelList(int aFileVersion) : FileVersion(aFileVersion) {}
  TImportedChannelList(const TImportedChannelList &) = delete;
  TImportedChannelList &operator=(const TImportedChannelList &) = delete;

  int Count() const { return int(FItems.size()); }
  TImportedChannel *Add(std::unique_ptr<TImportedChannel> channel);
  TImportedChannel *Append(int aChannelNr);
  TImportedChannel *Get(int index) const;
  TImportedChannel *GetByImportedChannelNumber(int channelNr) const;
  // True when some channel still needs a destination.
  bool ConversionNeeded() const;

  int FileVersion;

private:
  std::vector<std::unique_ptr<TImportedChannel>> FItems;
};
