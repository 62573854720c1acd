#pragma once
// Parameters shown beside a hole over depth: their descriptions (name, symbol, units, limits,
// colour), one curve of values, a hole's list of curves with its chart series and CAD polylines,
// the curve values kept as a stream of an archive item, and the curves of the legacy sectioned
// test files.
#include "CrossBase.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TPelorUnits;
class TChartSeries;
class TChartAxis;
class TCPTCross_Hole;
namespace xml
{
class Element;
}

class TCPTCross_DataInfo : public TCPTCross_IDItem
{
public:
  TCPTCross_DataInfo();
  TCPTCross_DataInfo(std::int32_t id, const QString &name, const QString &shortcut, TPelorUnits *units,
                     std::int32_t mainUnit = CrossNoID, bool logarithmic = false,
                     double minimum = std::nan(""), double maximum = std::nan(""), std::uint32_t color = 0,
                     double width = 1);

  TPelorUnits *Units = nullptr; // not owned
  std::int32_t MainUnit = CrossNoID;
  std::int32_t DisplayUnit = CrossNoID;
  int Precision = -1;
  QString Name;
  QString Shortcut;
  double Minimum = std::nan("");
  double Maximum = std::nan("");
  bool Logarythmic = false;
  std::uint32_t Color = 0;
  double Width = 1;

  // The shortcut as CAD text (characters from code 129 up as "\U+XXXX").
  QString AnsiShortcut() const;
  double BaseToUnit(double value, std::int32_t unitID) const;
  double BaseToDisplay(double value) const { return BaseToUnit(value, DisplayUnit); }
  QString GetDisplayUnitInfo(bool shortcutWanted) const;
  QString GetDisplayValueAsText(double value, int precision) const;
  QString GetDisplayValueAsText(double value) const { return GetDisplayValueAsText(value, Precision); }
  bool IsTemperature() const;
  // Makes the axis logarithmic when the description is, and fixes the limits the description gives
  // (converted into the unit); the answer says which limits the chart must choose itself.
  struct TAxisAutomatic {
    bool Minimum = true;
    bool Maximum = true;
  };
  TAxisAutomatic PrepareAxis(TChartAxis &axis, std::int32_t unitID) const;
};

class TCPTCross_DataInfos : public TCPTCross_IDItemsOf<TCPTCross_DataInfo>
{
public:
  TCPTCross_DataInfo *GetInfo(std::int32_t id) const { return GetItemByID(id); }
};

// The descriptions of the interpretation program's settings file "Pentara7.cfg".
class TCPTCross_DataInfosFile : public TCPTCross_DataInfos
{
public:
  // Reads the settings file of the configuration folder.
  TCPTCross_DataInfosFile();
  // An empty list; LoadPentaraSettings fills it.
  explicit TCPTCross_DataInfosFile(std::nullptr_t) {}
  // 1 when root and version were accepted, 0 otherwise; the depth description is there in any case
  // (only when the file exists).
  int LoadPentaraSettings(const QString &fileName);
};

// The program-wide descriptions (set by start-up or a test; not owned here).
extern TCPTCross_DataInfos *CrossDataInfosFile;
extern TCPTCross_DataInfos *CrossDataInfosDB;

// A unit of the interpretation program's unit groups as a set, a unit in it and the factor into
// the set's base unit. Start-up may replace it; by default the map program's data module answers,
// and group 0 is the distance set.
struct TCrossUnitMapping {
  TPelorUnits *Units = nullptr;
  std::int32_t UnitID = CrossNoID;
  double Factor = 1.0;
};
extern std::function<TCrossUnitMapping(int group, int unitIndex)> CrossMapUnit;

class TCPTCross_Data
{
public:
  explicit TCPTCross_Data(TCPTCross_DataInfo *info = nullptr) : DataInfo(info) {}
  TCPTCross_DataInfo *DataInfo = nullptr; // not owned
  bool VerticalDataEmbeded = false;
  int Count() const { return int(Data.size()); }
  std::vector<double> Data;
  std::vector<double> VerticalData;

  void Assign(const TCPTCross_Data &other);
  void GetMinMax(double &minimum, double &maximum) const;
  void SetCount(int count);
};

struct TGridLine {
  int Line = 0;
  double Value = 0;
};
class TGridLines
{
public:
  std::vector<TGridLine> Items;
  int DivCount = 10;
  void Add(int line, double value) { Items.push_back({line, value}); }
  int GetLine(int index) const { return Items.at(std::size_t(index)).Line; }
};

// The description IDs of chosen curves, in their order, as SetSelected takes them back; curves
// without a description are left out.
std::vector<std::int32_t> CurveIDs(const std::vector<TCPTCross_Data *> &curves);

// Bits LoadFromXML of a curve list adds to what its callers report.
constexpr int CrossWarnCurveStreamDamaged = 8;

class TCPTCross_Parameters
{
public:
  virtual ~TCPTCross_Parameters() = default;
  std::vector<std::unique_ptr<TCPTCross_Data>> Data;
  // Descriptions made for stored curves that no list describes, so that they are written back.
  std::vector<std::unique_ptr<TCPTCross_DataInfo>> OwnInfos;

  int Count() const { return int(Data.size()); }
  void Clear();
  TCPTCross_Data *Add(TCPTCross_DataInfo *info);
  TCPTCross_Data *GetParameter(std::int32_t id) const;
  int IndexOf(const TCPTCross_Data *curve) const;
  void SetSelected(std::vector<TCPTCross_Data *> &list, const std::vector<std::int32_t> &ids) const;
  // The curve's own vertical values, or those of the depth curve (ID 0) of this list.
  const std::vector<double> *VerticalOf(const TCPTCross_Data &curve) const;

  void FillSeries(TChartSeries &series, const TCPTCross_Data &curve, std::int32_t dataUnit,
                  std::int32_t verticalUnit) const;
  void FillSeries(TChartSeries &series, std::int32_t id, std::int32_t dataUnit,
                  std::int32_t verticalUnit) const;
  // Draws the curve as polylines (gaps end a piece); returns the depth where the drawn curve ends.
  double FillCAD(int hDwg, const TCPTCross_Data &curve, std::vector<int> &entities, TGridLines *gridLines,
                 double verticalCoef, double dataWidth) const;

  virtual void SaveToXML(xml::Element *element, QByteArray &stream) const;
  // Warning bits (CrossWarnCurveStreamDamaged); curves read before a damage stay.
  virtual int LoadFromXML(const xml::Element *element, const QByteArray &stream,
                          const TCPTCross_DataInfos *infos);
};

class TCPTCross_ParametersFile : public TCPTCross_Parameters
{
public:
  // Rows times curves a legacy file may hold (a real test stays far below it).
  static constexpr qint64 MaxCurveValues = qint64(64) << 20;
  explicit TCPTCross_ParametersFile(TCPTCross_Hole *parent) : ParentHole(parent) {}
  TCPTCross_Hole *ParentHole; // not owned
  QString FileName;
  // 0 read; -1 missing file; -2 no descriptions; -3 no [TEST] or version; -4 unsupported version;
  // -5 no channel list; -6 more values than MaxCurveValues; 1 no [DATA].
  int LoadFile(const QString &fileName, const TCPTCross_DataInfos *infos = nullptr);
  void SaveToXML(xml::Element *element, QByteArray &stream) const override;
  int LoadFromXML(const xml::Element *element, const QByteArray &stream,
                  const TCPTCross_DataInfos *infos) override;
};

class TCPTCross_ParametersDB : public TCPTCross_Parameters
{
public:
  std::int32_t ID = -1;
  void SaveToXML(xml::Element *element, QByteArray &stream) const override;
  int LoadFromXML(const xml::Element *element, const QByteArray &stream,
                  const TCPTCross_DataInfos *infos) override;
};

class TCPTCross_ParametersCPTDB : public TCPTCross_ParametersDB
{
};

// Helpers shared with the soil-bar reader ---------------------------------------------------------

namespace crosstext
{
// Text with every character from code 129 up written "\U+XXXX" for CAD text.
QString cadEscaped(const QString &text);
// A number with "." as decimal point; NaN when the text is none.
double toNumber(QStringView text);
// Cuts the next field off rest at separator (searched from the second character after leading blanks).
QString nextField(QString &rest, QChar separator);
// The lines of a text file read whole (8-bit or by its byte-order mark); line ends of any kind.
// The lines are views into text, so a file of millions of short lines costs no string for each.
struct TextLines {
  QString text;
  std::vector<QStringView> lines;
  int size() const { return int(lines.size()); }
  bool isEmpty() const { return lines.empty(); }
  QStringView operator[](int i) const { return lines[std::size_t(i)]; }
};
TextLines readLines(QString text);
TextLines readLines(const QByteArray &bytes);
// The largest text file the model reads line by line.
constexpr qint64 MaxTextFileSize = qint64(256) << 20;
} // namespace crosstext
