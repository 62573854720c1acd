#pragma once
// One seismic record: the trace the cone's receiver picked up at one depth after one blow. The
// header says what is known without the samples; the record adds the samples, the filtered
// samples, the spectrum and its own band filters. Readers return 32-bit codes (0 loaded, negative
// not loaded, positive loaded with a warning) and never throw.
#include "SCFilters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

class QImage;
class QRect;
class QColor;
class TChartSeries;
class TPelorCompression;
class TPelorUnits;
namespace xml
{
class Element;
}

enum TSCWaveType : std::uint8_t { scwtUnknown, scwtS, scwtP, scwtOther };
enum TSCPolarization : std::uint8_t { scpUnknown, scpLeft, scpRight, scpNo, scpOther };
enum TSCACISData : std::uint8_t { scACI_None, scACI_X, scACI_Y };
enum TSCAnalysisType : std::uint8_t { scaFull, scaFilter, scaFFT };
enum TSCSeriesData : std::uint8_t { scData, scFiltered, scDataAuto, scAmplitude, scPhase };

QString WaveTypeToStr(int value);
// Only the low 7 bits name the polarization; the top bit is free for the callers' own marks.
QString PolarizationToStr(int value);
QString AnalysisTypeToStr(int value);
TSCWaveType StrToWaveType(const QString &text);
TSCPolarization StrToPolarization(const QString &text);
TSCAnalysisType StrToAnalysisType(const QString &text);
// Each text with its ordinal beside it, in ordinal order.
struct TSCNamedValue {
  QString Text;
  int Value;
};
QList<TSCNamedValue> FillWaveTypes();
QList<TSCNamedValue> FillPolarizations();
QList<TSCNamedValue> FillAnalysisTypes();

struct TSCSpectrumElement {
  double a = 0.0; // real part
  double b = 0.0; // imaginary part
};

// Format tags that LoadFile puts into the top byte of a reader's result.
inline constexpr std::int32_t SCFormatACI = 0x01000000;
inline constexpr std::int32_t SCFormatGRU = 0x02000000;
inline constexpr std::int32_t SCFormatGEO = 0x03000000;
// Reader warnings: the file holds no samples; the samples were cut at MaxSamples.
inline constexpr std::int32_t SCNoSamples = 0x7FFF0000;
inline constexpr std::int32_t SCSamplesCut = 0x00000001;
// A sample read as NaN or infinity ("nan", "inf", "1e999"): reading stopped before it, as at a
// missing number, since one such value would turn the whole spectrum into NaN.
inline constexpr std::int32_t SCSampleNotFinite = 0x00000002;
// A record holds no more samples than this: a hostile file must not take all memory.
inline constexpr int SCMaxSamples = 1048576;

class TSCTextReader;

class TSCDataHeader
{
public:
  TSCDataHeader();
  virtual ~TSCDataHeader() = default;
  TSCDataHeader(const TSCDataHeader &) = delete;
  TSCDataHeader &operator=(const TSCDataHeader &) = delete;

  virtual void Clear();
  // The readers of the three record formats; the record's own versions add the samples.
  virtual std::int32_t LoadACI(const QString &fileName);
  virtual std::int32_t LoadGEO(const QString &fileName);
  virtual std::int32_t LoadGRU(const QStringList *lines);
  // Header fields only; never the samples or the file's position.
  virtual void Assign(const TSCDataHeader *value);
  // A file name, for .gru followed by "|start|end|channel"; lines are the .gru file's lines.
  virtual std::int32_t LoadFile(const QString &fileName, const QStringList *lines);
  virtual xml::Element *SaveToXML(int index, xml::Element *parentNode, TPelorCompression *zip) const;
  // The record's index in its list, -1 when the element has none.
  virtual int LoadFromXML(const xml::Element *node, const TPelorCompression *zip);

  const QString &FileName() const { return FFileName; }
  // The project file points a record at its file where the project now lies.
  void SetFileName(const QString &fileName) { FFileName = fileName; }
  const QString &TestIdentifier() const { return FTestIdentifier; }
  const QString &HoleName() const { return FHoleName; }
  double DateTime() const { return FDateTime; } // days since 1899-12-30, NaN unknown
  TSCWaveType WaveType() const { return FWaveType; }
  TSCPolarization Polarization() const { return FPolarization; }
  double Depth() const { return FDepth; }
  double Interval() const { return FInterval; }
  double XOffset() const { return FX; }
  double YOffset() const { return FY; }
  double FileFilter() const { return FFileFilter; }
  int StartLine() const { return FStartLine; }
  int EndLine() const { return FEndLine; }
  int ChannelNo() const { return FChannelNo; }

  int TestNo = 0;
  TSCACISData ACI_XY = scACI_None;

  int SortOrder() const;
  double WaveLine() const;

  QString GetIdentifier(double coefficient, const QString &shortcut, bool extended) const;
  QString GetIdentifier(const TPelorUnits *units, bool extended) const;

  double GEO_PreTrigger = 0.0;
  std::int32_t LoadErrors = 0;
  QString LoadString;

protected:
  // The header readers proper: they leave the file open after its header (.aci) or keep its lines
  // (.geo) for the record's reader of the samples, so a file is read once.
  std::int32_t ReadACI(const QString &fileName, TSCTextReader &file);
  std::int32_t ReadGEO(const QString &fileName, QStringList &lines);
  QString FFileName;
  QString FTestIdentifier;
  QString FHoleName;
  double FDateTime;
  TSCWaveType FWaveType = scwtUnknown;
  TSCPolarization FPolarization = scpUnknown;
  double FDepth;
  double FInterval;
  double FX;
  double FY;
  double FFileFilter;
  int FStartLine = -1;
  int FEndLine = -1;
  int FChannelNo = 0;
};

// Shades the rectangle between four corner colours, as two triangles each blended from its corners.
void FillGradientRect(QImage &image, const QRect &rect, const QColor &topLeft, const QColor &topRight,
                      const QColor &bottomRight, const QColor &bottomLeft);

// The name windows give a record; "*" for none.
QString GetIdentifier(const TSCDataHeader *record, double coefficient, const QString &shortcut,
                      bool extended);
// The order of the record manager: no depth first, then by depth, then by SortOrder.
int CompareRecords(const TSCDataHeader *a, const TSCDataHeader *b);

class TGRUItemIndex;

class TSCData : public TSCDataHeader
{
public:
  TSCData();
  ~TSCData() override;

  void Clear() override;
  std::int32_t LoadACI(const QString &fileName) override;
  std::int32_t LoadGEO(const QString &fileName) override;
  std::int32_t LoadGRU(const QStringList *lines) override;
  void Assign(const TSCDataHeader *value) override;
  std::int32_t LoadFile(const QString &fileName, const QStringList *lines) override;
  xml::Element *SaveToXML(int index, xml::Element *parentNode, TPelorCompression *zip) const override;
  int LoadFromXML(const xml::Element *node, const TPelorCompression *zip) override;

  // Samples in use; never more than Data holds.
  int Count() const { return FCount; }
  void SetCount(int count);

  TSCFilters &Filters() { return *FFilters; }
  const TSCFilters &Filters() const { return *FFilters; }
  void SetFilters(const TSCFilters &filters);

  double TimeLength() const { return GetTimeFreq(0); }
  double TimeLengthAll() const { return GetTimeFreq(1); }
  double FreqMin() const { return GetTimeFreq(10); }
  double FreqMax() const { return GetTimeFreq(11); }
  double FreqMinAll() const { return GetTimeFreq(12); }
  double GetTimeFreq(int index) const;
  // Leaves Count as it is for a time or an interval that gives no sample count.
  void SetTimeLength(double seconds);

  // The stop request of the job working on the record, which a long transform polls; not owned.
  const std::atomic<bool> *Thread = nullptr;
  // The items of the .gru file's lines, read once for all its records; without it LoadGRU scans
  // the lines. Not owned.
  const TGRUItemIndex *GRUItems = nullptr;
  QList<double> Data;
  // May share the very array of Data (no filter changes the signal).
  QList<double> Filtered;
  QList<TSCSpectrumElement> Spectrum;

  // Transforms and rebuilds (SCSpectrum.cpp) -----------------------------------------
  void PelorBessel(double minFreq, double maxFreq);
  void PelorFFT();
  void Reinterprete(QList<double> &result, bool zeroOffset, double minFreq, double maxFreq) const;
  void Reinterprete(QList<double> &result, const QList<bool> &bands) const;
  void Reinterprete(bool zeroOffset, double minFreq, double maxFreq);
  void Reinterprete(const QList<bool> &bands);
  void FillSeries(const QList<double> &filteredData, TChartSeries *series, double xCoef, double yCoef) const;
  void FillSeries(TSCSeriesData dataType, TChartSeries *series, double xCoef, double yCoef) const;
  void FillSeries(TChartSeries *series, double xCoef, double yCoef, double xOffset, double yOffset) const;
  void GetMinMax(double &minimum, double &maximum) const;
  void GetMinMaxDefaultData(double &minimum, double &maximum) const;

  // The record's picture (SCThumbnails.cpp): big, the 300 x 128 hint image (image is resized);
  // small, its tile of the thumbnail strip at the row starting at y = position.
  void DrawThumbnails(bool bigThumbnail, QImage &image, int position) const;

  // Filtered when there are filtered samples, else Data.
  const QList<double> &SamplesUsed() const { return Filtered.isEmpty() ? Data : Filtered; }

protected:
  int FCount = 0;
  std::unique_ptr<TSCFilters> FFilters;

private:
  bool StopRequested() const;
};
