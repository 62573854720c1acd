#pragma once
// Registered comparisons of record pairs and, per depth, the view row that says which velocity
// holds from that depth down. The rows follow the record manager's order (no depth first, then by
// depth); they and the comparisons point at records they do not own.
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TChartSeries;
class TSCData;
namespace xml
{
class Element;
}

class TSCAnalysis
{
public:
  TSCAnalysis(TSCData *data1, TSCData *data2, double speed);
  virtual ~TSCAnalysis() = default;

  TSCData *Data1() const { return FData1; }
  TSCData *Data2() const { return FData2; }
  double Speed() const { return FSpeed; } // m/s, NaN when none was given
  void SetSpeed(double speed) { FSpeed = speed; }

  // Both records' plain identifiers joined by " - ".
  QString GetIdentifier(double coefficient, const QString &shortcut) const;
  virtual xml::Element *SaveToXML(int index, int data1Index, int data2Index, xml::Element *parentNode) const;
  // The element's "Index", -1 when missing; missing record indices give -1.
  virtual int LoadFromXML(const xml::Element *node, int &data1Index, int &data2Index);

private:
  friend class TSCAnalyses;
  TSCData *FData1;
  TSCData *FData2;
  double FSpeed;
};

enum TSCAnalysisView : std::uint8_t { scavNone, scavAnalysis, scavValue, scavRepeat };

struct TSCAnalysisViewRow {
  double Depth = 0.0; // NaN for the row of the records without depth
  TSCAnalysis *Selected = nullptr;
  double Speed = 0.0; // a typed velocity, NaN when none
  bool RepeatValue = false;
  QList<TSCData *> Data;
};

class TSCAnalyses
{
public:
  TSCAnalyses();
  virtual ~TSCAnalyses();
  TSCAnalyses(const TSCAnalyses &) = delete;
  TSCAnalyses &operator=(const TSCAnalyses &) = delete;

  int Count() const { return int(Analyses.size()); }
  TSCAnalysis *GetAnalysis(int index) const;
  // Frees every comparison and rebuilds the rows from the records, which come in the manager's
  // order; numbers the repeats of like records at one depth.
  void ReloadData(const QList<TSCData *> &records);
  void Clear();

  int RegisterAnalysis(TSCData *data1, TSCData *data2, double speed);
  int DeleteAnalysis(const TSCData *data1, const TSCData *data2);
  int IndexOf(const TSCData *data1, const TSCData *data2) const;
  int AnalysisUsed(const TSCData *data) const;

  int ViewCount() const { return int(AnalysesView.size()); }
  int DepthIndex(double depth) const;
  int ViewIndexOf(const TSCData *data) const;
  void GetMinMax(int index, double &minimum, double &maximum) const;
  int GetMinMax(double depth, double &minimum, double &maximum) const;
  void FillMeasurementsList(int index, QList<TSCAnalysis *> &list) const;
  void FillMeasurementsList(double depth, QList<TSCAnalysis *> &list) const;
  TSCAnalysisView GetViewType(int index) const;
  void SetViewType(int index, TSCAnalysisView value);
  double GetSpeed(int index) const;
  double GetTimeLength(int index) const;
  // Selects the comparison (or none) for the row and marks the rows down to the comparison's
  // deeper record as repeats; the number of other rows changed, -1 for a row without depth.
  int ViewSet(int index, TSCAnalysis *analysis);
  // A typed velocity (NaN: none); -1 for a row without depth.
  int ViewSet(int index, double speed);

  void FillSeriesAnalyses(TChartSeries *series, double coefDistance, double coefSpeed) const;
  void FillSeriesResult(TChartSeries *series, TChartSeries *pointSeries, double coefDistance,
                        double coefSpeed) const;

  // The velocity file; false with a reason when it could not be written (the old file stays).
  bool ExportToFile(const QString &fileName, QString *error = nullptr) const;

  xml::Element *SaveToXML(xml::Element *parentNode, const QList<TSCData *> &dataList) const;
  // 0 loaded; -1 a comparison could not be read (no rows); -2 a row could not be read; 1 some
  // record lies in no row.
  std::int32_t LoadFromXML(const xml::Element *node, const QList<TSCData *> &dataList);

  std::vector<std::unique_ptr<TSCAnalysis>> Analyses;
  QList<TSCAnalysisViewRow> AnalysesView;
};

// The velocity file (.scspd) that the test browser imports: a kind byte 1, then, scrambled,
// "SCSPD", the version, the two summaries, the zone count, per zone from, to and velocity as
// little-endian doubles, and a CRC-32 of everything before it.
//
// A summary is 0 when no zone was written, 3 when the records of the comparisons used differ,
// 4 when only typed velocities were used, else the common value: wave type S 1, P 2, Other 5,
// Unknown 7; polarization Left 1, Right 2, No 5, Other 6, Unknown 7.
inline constexpr std::uint8_t SCSpeedFileKind = 1;
inline constexpr std::uint8_t SCSpeedFileVersion = 1;
inline constexpr std::uint8_t SCSummaryNone = 0;
inline constexpr std::uint8_t SCSummaryMixed = 3;
inline constexpr std::uint8_t SCSummaryTypedOnly = 4;

struct TSCSpeedZone {
  double From = 0.0;
  double To = 0.0;
  double Speed = 0.0;
};

struct TSCSpeedFile {
  std::uint8_t WaveType = SCSummaryNone;
  std::uint8_t Polarization = SCSummaryNone;
  QList<TSCSpeedZone> Zones;
};

QByteArray WriteSpeedFile(const TSCSpeedFile &file);
// 0 read; -1 not a velocity file (kind, mark); -2 a version this program does not know; -3 cut
// off or damaged.
std::int32_t ReadSpeedFile(const QByteArray &bytes, TSCSpeedFile &file);
// As above; -4 when the file cannot be opened or is larger than a velocity file can be.
std::int32_t LoadSpeedFile(const QString &fileName, TSCSpeedFile &file);
