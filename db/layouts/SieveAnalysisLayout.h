#pragma once
// The printed page of one sieve analysis: a header table, the grain-size curve (cumulative per cent
// against grain size on a logarithmic axis) with the fractions of a grain-size standard marked over
// it, and a result block with the fraction percentages, their histogram and the characteristic
// diameters and coefficients. All lengths are millimetres on the sheet.
#include "FontElement.h"
#include "PagedChart.h"
#include "SharedTypes.h"

#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TPreviewDevice;
class TPrinterPaper;
class TSample;
class TSieveAnalysis;
class TSieveAnalysisRange;
class TSieveAnalysisStandard;
class TTable;

// One point of the grain-size curve: a sieve's size (mm) and the per cent of the sample that
// passed it (the pan and every sieve up to and including this one), labelled with its name.
struct TGrainSizePoint {
  double Size;
  double Percent;
  QString Label;
};

// From the smallest sieve up; empty without weights or without a sieve set.
std::vector<TGrainSizePoint> GrainSizeCurve(const TSieveAnalysis &aAnalysis);

class TSieveAnalysisLayout
{
public:
  TSieveAnalysisLayout(const QString &aName, int aID);
  ~TSieveAnalysisLayout();
  TSieveAnalysisLayout(const TSieveAnalysisLayout &) = delete;
  TSieveAnalysisLayout &operator=(const TSieveAnalysisLayout &) = delete;

  int ID() const { return FID; }
  const QString &Name() const { return FName; }

  void SetDisplayDevice(TPreviewDevice *value);
  void SetSieveAnalysis(TSieveAnalysis *value);
  void SetStandard(const TSieveAnalysisStandard *value);
  void SetTable(TTable *value);
  void SetPageSize(TPrinterPaper *value);
  void SetMargins(const TRectD &value);
  TSieveAnalysis *SieveAnalysis() const { return FSieveAnalysis; }

  void BeginUpdate() { FUpdate = true; }
  void EndUpdate();
  // Recomputes the page areas, the charts and the results; nothing without an analysis.
  void Rebuild();
  void Draw(QPainter &aCanvas);

  // Rows of the result block: fractions and sub-fractions plus the fines row, at least 12 and at
  // least the number of result values.
  int ResultRowCount() const;
  const TRectD &TableHeaderRect() const { return FTableHeaderRect; }
  const TRectD &GraphRect() const { return FGraphRect; }
  const TRectD &ResultRect() const { return FResultRect; }
  const TRectD &HistogramRect() const { return FHistogramRect; }
  TDEChart *Curve() const { return FDEChart.get(); }
  // The bottom axis of the curve is labelled at the points themselves, each with its sieve's name.
  const std::vector<TGrainSizePoint> &BottomAxisLabels() const { return FBottomLabels; }
  // The texts of the result block, row by row: six cells each (empty where nothing is written).
  std::vector<std::vector<QString>> ResultCells() const;

  TFont StandardDescriptionFont{QStringLiteral("Tahoma"), 8, 0xFF0000, true};
  bool StandardDescriptionShowSubranges = true;
  TFont ResultRangeFont{QStringLiteral("Tahoma"), 8, 0xFF0000, true};
  TFont ResultSubRangeFont{QStringLiteral("Tahoma"), 8, 0};
  TFont ResultRangeSumFont{QStringLiteral("Tahoma"), 8, 0x000080, true};
  TFont DefaultResultTableFont{QStringLiteral("Tahoma"), 8, 0};
  double TableHeaderOffset = 2.0;
  int TableHeaderAligment = 0;
  int ResultAligment = 8;
  double TableResultCellHeight = 6.0;
  TRectD HistogramInternalOffset{7, 2, 2, 5};
  bool DrawAdditionalGrid = false; // kept, not drawn
  int OwnGridDivision = 10;

private:
  void updateDevicePage();
  void updateRects();
  const TPrinterPaper *paper() const;
  void drawFractionMarks(TChart &aChart, QPainter &aCanvas);
  void drawSieveLabels(TChart &aChart, QPainter &aCanvas);
  void drawHistogram(QPainter &aCanvas);
  void drawResultBlock(QPainter &aCanvas);

  int FID;
  QString FName;
  TPrinterPaper *FPageSize = nullptr; // not owned
  TRectD FMargins{10, 10, 10, 10};
  TTable *FTable = nullptr; // not owned
  TRectD FInternalChartOffset{10, 0, 0, 20};
  TRectD FPrintRect, FTableHeaderRect, FGraphRect, FResultRect, FHistogramRect;
  std::unique_ptr<TDEChart> FDEChart;
  std::vector<TGrainSizePoint> FBottomLabels;
  TPreviewDevice *FDisplayDevice = nullptr;          // not owned
  TSieveAnalysis *FSieveAnalysis = nullptr;          // not owned
  const TSieveAnalysisStandard *FStandard = nullptr; // not owned
  bool FUpdate = false;
};
