#pragma once
// The dual log: one or two tests side by side on one depth or elevation scale, up to five channel
// graphs, the soil column of a chosen classification of each test and a title block. Settings and
// test slots, the read-only [DualLog] section of the program INI file, the checks of the options
// dialog, the file pairs of serial printing, the build of the log and the drawing of its pages.
#include "FontElement.h"
#include "PagedChart.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRect;
class TCPT_CFG;
class TDaneSondowania;
class TDEHole;
class TDELayerTypes;
class TPaperList;
class TPreviewDevice;

struct TFileSettings {
  std::unique_ptr<TDaneSondowania> aDane; // nullptr when the slot is empty
  int ClassID = 0;
  QString ClassName;
  QString FName;
  bool ShowClass = true;
  bool ShowChannels = true;

  QString GetHeaderValue(int fieldID) const;
  QString ProjectID() const { return GetHeaderValue(1); }
  QString Location() const { return GetHeaderValue(3); }
  QString Client() const { return GetHeaderValue(15); }
  QString TestNr() const { return GetHeaderValue(100); }
  QString WLevel() const { return GetHeaderValue(106); }
  QString Date() const { return GetHeaderValue(115); }
  QString Z() const { return GetHeaderValue(204); }
  QString X() const { return GetHeaderValue(208); }
  QString Y() const { return GetHeaderValue(209); }
  double ZValue() const;
  double MaxDepth() const;
  double ZBottomValue() const { return ZValue() - MaxDepth(); }
};

struct TDualConfig {
  TDualConfig();
  std::array<int, 5> Channels{1, 2, 3, -1, -1};
  std::array<bool, 5> AxisLog{};
  std::array<bool, 5> AxisInv{};
  std::array<TFileSettings, 2> DFiles; // [0] test L, [1] test R
  int FileCount = 0;
  bool DrawChOnSameChart = false;
  bool MinorGrid = false;
  double HoleSize = 10;
  double FirstHoleSize = 70;
  double SecondHoleSize = 70;
  double DistanceDual = 15;
  double DistancePair = 3;
  TFont HoleDescFont{QStringLiteral("Tahoma"), 8, 0};
  TFont TableHeaderFont{QStringLiteral("Tahoma"), 8, 0};
  bool RightAxisDesc = false;
  bool ShowDepthAxis = false;
  bool ShowZ = false;
  bool ShowColors = true;
  bool ShowLineStyle = false;
  bool ShowWater = false;
  QString FigureTitle;
};

// The process-wide settings of the dual log and the pairs of serial printing.
TDualConfig &DualLogConfig();

// Reads [DualLog]; missing keys give the defaults of the section, values out of range too.
void ReadDualLogIni(TDualConfig &config, const QString &iniFile, bool showWaterDefault);

// (Re)loads a slot (1 or 2) through the central test reader. A file that does not exist gives
// false without a message; a failed read shows "Error loading file %s" and leaves the slot empty.
bool LoadDualLogTest(TDualConfig &config, const QString &fileName, int slot);
// The classification named in the list: its method number, or -1 (set at start-up).
using TClassificationMethodByName = std::function<int(const QString &name)>;
bool LoadDualLogPair(TDualConfig &config, const QString &leftFile, const QString &rightFile,
                     const TClassificationMethodByName &methodByName);

// The options dialog's controls as OK reads them.
struct TDualLogOptions {
  bool ShowDepthAxis = false;
  bool Elevations = false; // "Vertical axis:"
  bool TwoTests = false;
  bool SingleGraphs = false; // "Graphs:" single
  bool RightAxisDesc = false;
  QString LeftFile, RightFile;
  QString LeftClass, RightClass; // empty: "None"
  int LeftMethod = -1, RightMethod = -1;
  bool ShowClassL = false, ShowClassR = false, ShowChannelsL = false, ShowChannelsR = false;
  std::array<int, 5> Channels{-1, -1, -1, -1, -1};
  bool ShowWater = false;
  double FirstHoleSize = 70, SecondHoleSize = 70, DistanceDual = 15, DistancePair = 3;
  std::array<bool, 5> AxisLog{};
  std::array<bool, 5> AxisInv{};
  bool MinorGrid = false;
  QString FigureTitle;
};
// The checks and stores of the dialog's OK, in its order; false after the first refusal (its
// message shown).
bool ApplyDualLogOptions(TDualConfig &config, const TDualLogOptions &options);

struct TFilePair {
  TFilePair(const QString &left, const QString &right, const QString &title)
      : RightFile(right), LeftFile(left), FigTitle(title)
  {
  }
  QString RightFile;
  QString LeftFile;
  QString FigTitle;
};
class TFilePairs
{
public:
  TFilePair *AppendNew(const QString &left, const QString &right, const QString &title);
  int Count() const { return int(m_items.size()); }
  TFilePair *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TFilePair>> m_items;
};
TFilePairs &FilePairs();

// Every .cpd file of the folder, then every .xcpd file, as full paths; empty for no folder.
QStringList SearchForFiles(const QString &folder);

// The log of the tests in the slots, laid out on pages of the dual log's paper.
class TDualLog
{
public:
  TDualLog(TCPT_CFG &cfg, TDualConfig &config, TPreviewDevice &device, TPaperList &papers);
  ~TDualLog();

  int PCount = 0;
  int TotalPCount = 0;
  double DepthAxisLabelHeight = 0;
  double DepthAxisOffset = 0;
  double DPPage = 0;
  double StartDepth = 0;
  double MaxDepth = 0;
  double ChartHeight = 0;
  double FileOffset1 = 0, FileOffset2 = 0;
  double TableOutside = 0.3, TableInSide = 0.1, TableCellHeigth = 6;
  std::vector<std::array<std::unique_ptr<TDEChart>, 2>> FCharts;
  std::vector<QString> FootTexts; // legend caption of each graph position
  std::unique_ptr<TDEChart> FDepthAx;
  std::array<std::unique_ptr<TDEHole>, 2> Otwory;
  TDELayerTypes *LayerTypes = nullptr; // not owned

  // Paper and offsets of the device from the dual log's page settings.
  void SetPageSettings();
  // Builds the log; false (message shown, no pages) when the scale or the page leaves no room.
  bool Build();
  bool CalcDepthRange();
  void SetUpCharts();
  double HeaderHeight() const;
  // A page producer: draws page PCount + 1 (page 0 restarts); true while more pages are needed.
  bool DrawPage(QPainter &painter, int pageIndex);
  void GetAxisLabel(TChart &chart, TChartAxis &axis, double value, QString &text) const;

  // Serial printing: every pair into its own PDF in the folder (named after the left file);
  // pairs that do not load are skipped. The files written.
  QStringList PrintPairsToPdf(const TFilePairs &pairs, const QString &folder,
                              const TClassificationMethodByName &methodByName);

private:
  void chartAfterDraw(TChart &chart, QPainter &painter);
  void drawLayerDescription(int column, TDEHole &hole, QPainter &painter, int layerIndex, QRect &rect);
  void drawTitleBlock(QPainter &painter);
  // The settings' logo in the lower four rows of the title block's last column.
  void drawLogo(QPainter &painter, const QRect &cell);
  int px(double mm) const;
  int py(double mm) const;
  bool twoTests() const { return m_config.FileCount == 2; }
  bool shared() const { return twoTests() && m_config.DrawChOnSameChart; }

  TCPT_CFG &m_cfg;
  TDualConfig &m_config;
  TPreviewDevice &m_device;
  TPaperList &m_papers;
};

// "Cannot generate" and similar refusals of the log build.
extern const QString DualLogNoRoomMessage;
