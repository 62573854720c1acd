#pragma once
// The header of a GEF file (the Dutch geotechnical exchange format): keyword lines "#KEY= value"
// up to "#EOH=", the column descriptions with their destination channels, and the transfer of the
// header keywords, measurement variables and measurement texts into the header of a test. The GEF
// reader drives it line by line; the GEF export uses it as its working area.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDaneSondowania;
class TGEFToCPDList;
class TUnitDefinition;

class TGEFColumnInfo
{
public:
  int GEF_ID = 0; // quantity number (last item of the #COLUMNINFO line)
  QString GEF_Name;
  int CPD_Nr = -1;                           // destination channel; -1: the column is not read
  int ColumnNr = 0;                          // position in a data line, from 1
  int UnitGroup = 0;                         // group number of the recognised unit; 0 when none
  const TUnitDefinition *FileUnit = nullptr; // not owned
  double Coeff = 1.0;

  const QString &GEF_Unit() const { return FGEF_Unit; }
  // A changed text is looked up among the units of every group; the last group with a unit whose
  // symbol (or its ASCII form) equals the text wins. Without a match the unit fields stay.
  void SetGEF_Unit(const QString &value);

private:
  QString FGEF_Unit;
};

class TGEFColumnInfoList
{
public:
  int Count() const { return int(FItems.size()); }
  TGEFColumnInfo *Add(std::unique_ptr<TGEFColumnInfo> item);
  TGEFColumnInfo *Get(int index) const;
  void ClearData() { FItems.clear(); }
  TGEFColumnInfo *GetByColumnNr(int columnNr) const;
  TGEFColumnInfo *GetByChannelNr(int channelNr) const;

private:
  std::vector<std::unique_ptr<TGEFColumnInfo>> FItems;
};

// One #COLUMNVOID line: the column number and the void value, each trimmed.
struct TGEFColumnVoid {
  QString Column;
  QString Value;
};

class TGEFHeader
{
public:
  explicit TGEFHeader(TDaneSondowania *Test = nullptr);
  TGEFHeader(const TGEFHeader &) = delete;
  TGEFHeader &operator=(const TGEFHeader &) = delete;

  // Sets the test and resets every keyword, list and column description.
  void Clear(TDaneSondowania *Test);

  // Interprets one header line and gives back its keyword. False when the line is refused; error
  // then holds "GEF error" or "Incompatible GEF format".
  bool Unpack(const QString &Line, QString &Keyword, QString *error = nullptr);

  // Builds ColumnInfoData from COLUMNINFO through the GEF-to-channel list and creates the mapped
  // channels in the test.
  void SetIndKan(const TGEFToCPDList &list);

  // Measurement variables, measurement texts, then the keywords into the test header.
  void DataToDane();
  void MeasurementVarToData();
  void MeasurementTextToData();

  // Entries of the list whose channel exists in the test.
  int ChannelsCount(const TGEFToCPDList &list, const TDaneSondowania *Test) const;

  QString GEFID;
  int COLUMN = 0;
  QStringList COLUMNINFO;
  QStringList COLUMNMINMAX;
  QChar COLUMNSEPARATOR = u' ';
  QString COMPANYID;
  QString COMPANYCODE;
  QString COUNTRYCODE;
  QString FILEDATE;
  QString FILEOWNER;
  int LASTSCAN = 1;
  bool LastScanGiven = false; // the file stated #LASTSCAN as a number
  QStringList MEASUREMENTTEXT;
  QStringList MEASUREMENTVAR;
  std::vector<TGEFColumnVoid> COLUMNVOID;
  QStringList CHILD;
  QString PROCEDURECODE;
  QString PROJECTID;
  QString RECORDSEPARATOR;
  QString TESTID;
  QString XYID;
  QString ZID;
  TGEFColumnInfoList ColumnInfoData;
  // The penetration lengths of the file decrease downwards, so depths are their negated values.
  bool Normal = true;
  TDaneSondowania *FDane = nullptr; // not owned
};

// Whether a #GEFID value is one the reader understands: 1, then 0 or 1, then 0 to 3.
bool CheckGEFID(const QString &Value);

// Items of a comma list where double quotes protect commas and empty items are dropped; items are
// not trimmed.
QStringList SplitGEFCommaText(const QString &text);

// The list in force (the import settings' one, or the built-in mapping when none is loaded).
TGEFToCPDList &ActiveGEFToCPDList();
