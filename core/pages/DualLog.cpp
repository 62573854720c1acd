/*
 * Lays out one or two soundings side by side on pages of a fixed depth scale, with soil columns,
 * channel charts, water levels and a title block. Settings come from the ini file or the dialog's
 * options into a TDualConfig, whose two slots also own the loaded tests. Build then measures the
 * page, makes the charts and counts the pages; DrawPage must follow it and be called in page
 * order, since PCount carries the position from page to page. PrintPairsToPdf repeats loading,
 * Build and drawing for a list of file pairs.
 */
#include "DualLog.h"

#include "CPT_CFG.h"
#include "ClassificationLayers.h"
#include "DaneSondowania.h"
#include "DrawnHole.h"
#include "HeaderField.h"
#include "IniFile.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "PageOutput.h"
#include "PaperList.h"
#include "SoilBar.h"
#include "TestFileLoader.h"
#include "TestHeader.h"
#include "TestPages.h" // LanguageText
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Shown by CalcDepthRange when the page leaves no room for the charts or the scale gives no depth.
const QString DualLogNoRoomMessage =
    QStringLiteral("The dual log cannot be laid out: the depth scale and the page height must be greater than 0.");

namespace
{
const QString kSection = QStringLiteral("DualLog");



// Accepts only finite sizes from 0 to 1000. A stored -5 or 1500 is ignored and the current value
// stays, so a damaged ini entry cannot spoil the layout.
double readSize(const IniFile &ini, const char *key, double current)
{
  const double value = ini.readFloat(kSection, QString::fromLatin1(key), current);
  return std::isfinite(value) && value >= 0 && value <= 1000 ? value : current;
}
} // namespace

// Slots -------------------------------------------------------------------------------------------

QString TFileSettings::GetHeaderValue(int fieldID) const
{
  // An empty slot, a test without a header and an unknown field all give an empty text, so callers
  // need no checks of their own.
  const THeaderField *field = aDane && aDane->Header ? aDane->Header->GetField(fieldID) : nullptr;
  return field ? field->AsString() : QString();
}

// Ground level from header field 204. A missing or non-finite value becomes 0, so the result
// cannot tell a missing level from a real 0; ApplyDualLogOptions reads the field itself for that
// reason.
double TFileSettings::ZValue() const
{
  const THeaderField *field = aDane && aDane->Header ? aDane->Header->GetField(204) : nullptr;
  const double value = field ? field->FloatValue() : std::nan("");
  return std::isfinite(value) ? value : 0.0;
}

double TFileSettings::MaxDepth() const
{
  if (!aDane || aDane->Count() == 0 || !aDane->Glebokosc())
    return 0;
  // Takes the last row's depth without searching for the greatest, so it relies on the rows
  // running downwards.
  const double depth = aDane->Glebokosc()->Get(aDane->Count() - 1);
  return std::isfinite(depth) ? depth : 0.0;
}

TDualConfig::TDualConfig() = default;

// One configuration for the whole program, made on the first call. Callers get a reference, so a
// change made by one is seen by the others.
TDualConfig &DualLogConfig()
{
  static TDualConfig config;
  return config;
}

// Shared in the same way as the configuration: one list, made on first use.
TFilePairs &FilePairs()
{
  static TFilePairs pairs;
  return pairs;
}

// Sizes and line switches fall back to the values already in the configuration, the other entries
// to fixed defaults. Keys count from 1 and arrays from 0, so "Channel1" goes to Channels[0]. Tests
// are not loaded here.
void ReadDualLogIni(TDualConfig &c, const QString &iniFile, bool showWaterDefault)
{
  const IniFile ini(iniFile);
  c.FirstHoleSize = readSize(ini, "FHoleSize", c.FirstHoleSize);
  c.SecondHoleSize = readSize(ini, "SHoleSize", c.SecondHoleSize);
  c.DistanceDual = readSize(ini, "DDistance", c.DistanceDual);
  c.DistancePair = readSize(ini, "PDistance", c.DistancePair);
  c.ShowColors = ini.readBool(kSection, u"ShowLineColors", c.ShowColors);
  c.ShowLineStyle = ini.readBool(kSection, u"ShowLineStyle", c.ShowLineStyle);
  const int count = ini.readInteger(kSection, u"FileCount", 1);
  // DFiles has two slots, so any other number is read as 1.
  c.FileCount = count == 1 || count == 2 ? count : 1;
  c.DrawChOnSameChart = ini.readBool(kSection, u"DrawOnTheSame", true);
  for (int s = 0; s < 2; ++s) {
    const QString n = QString::number(s + 1);
    c.DFiles[std::size_t(s)].ShowClass = ini.readBool(kSection, QStringLiteral("ShowClass") + n, false);
    c.DFiles[std::size_t(s)].ShowChannels = ini.readBool(kSection, QStringLiteral("ShowChannels") + n, false);
    c.DFiles[std::size_t(s)].ClassName = ini.readString(kSection, QStringLiteral("Class") + n);
  }
  c.ShowWater = ini.readBool(kSection, u"ShowWater", showWaterDefault);
  for (int i = 0; i < 5; ++i) {
    const QString n = QString::number(i + 1);
    c.AxisLog[std::size_t(i)] = ini.readBool(kSection, QStringLiteral("AxisLog") + n, false);
    c.AxisInv[std::size_t(i)] = ini.readBool(kSection, QStringLiteral("AxisInv") + n, false);
    const int channel = ini.readInteger(kSection, QStringLiteral("Channel") + n, -1);
    // Numbers outside 1 to 500 become -1, the mark by which SetUpCharts skips a position.
    c.Channels[std::size_t(i)] = channel >= 1 && channel <= 500 ? channel : -1;
  }
  c.MinorGrid = ini.readBool(kSection, u"AxisLogMinorGrid", false);
  // The key must keep this spelling: under another one, the value in existing ini files would not
  // be found and the default would apply.
  c.RightAxisDesc = ini.readBool(kSection, u"RigthAxisDesc", true);
  c.ShowDepthAxis = ini.readBool(kSection, u"SoilbarDeptAxis", true);
  c.ShowZ = ini.readBool(kSection, u"ShowZ", false);
}

// Slots are numbered 1 and 2 here, unlike the indices of DFiles. The return value tells whether
// the slot holds the new test.
bool LoadDualLogTest(TDualConfig &config, const QString &fileName, int slot)
{
  if (slot < 1 || slot > 2)
    return false;
  TFileSettings &s = config.DFiles[std::size_t(slot - 1)];
  // Emptied before the file is checked, so after a failure the slot does not go on showing the
  // previous test.
  s.aDane.reset();
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
    return false;
  // Read into a local object and moved to the slot only after full success.
  auto test = std::make_unique<TDaneSondowania>();
  test->FileName = fileName;
  QString directory;
  if (!LoadTestFile(*test, ffNone, fileName, false, directory)) {
    ui::showMessage(QStringLiteral("Error loading file %1").arg(fileName));
    // A half-read test would be drawn or printed as if it were the file: the slot stays empty.
    return false;
  }
  s.aDane = std::move(test);
  return true;
}

// Loads one pair into the slots and, where a slot shows its classification, selects the method
// found for ClassName. A negative method number leaves the test's own selection alone.
bool LoadDualLogPair(TDualConfig &config, const QString &leftFile, const QString &rightFile,
                     const TClassificationMethodByName &methodByName)
{
  auto load = [&](const QString &file, int slot) {
    if (!LoadDualLogTest(config, file, slot))
      return false;
    TFileSettings &s = config.DFiles[std::size_t(slot - 1)];
    if (s.ShowClass && methodByName) {
      const int method = methodByName(s.ClassName);
      if (method >= 0)
        s.aDane->SetMethodID(method);
    }
    return true;
  };
  bool ok = load(leftFile, 1);
  // The load stands first in the expression so that the right file is read even when the left one
  // failed; otherwise slot 2 would keep the test of an earlier pair.
  if (config.FileCount == 2)
    ok = load(rightFile, 2) && ok;
  return ok;
}

// Checks and assignments alternate. After a refusal the settings assigned so far stay changed,
// while the later ones, such as the sizes and the figure title, keep their former values.
bool ApplyDualLogOptions(TDualConfig &c, const TDualLogOptions &o)
{
  auto refuse = [](const QString &text) {
    ui::showMessage(text);
    return false;
  };
  c.ShowDepthAxis = o.ShowDepthAxis;
  c.ShowZ = o.Elevations;
  c.FileCount = o.TwoTests ? 2 : 1;
  const bool two = c.FileCount == 2;
  // Reads the field directly because ZValue would turn a missing ground level into 0. The slot
  // argument is an index from 0 here.
  auto hasElevation = [&](int slot) {
    const TFileSettings &s = c.DFiles[std::size_t(slot)];
    const THeaderField *z = s.aDane && s.aDane->Header ? s.aDane->Header->GetField(204) : nullptr;
    return z && std::isfinite(z->FloatValue());
  };
  if (c.ShowZ && !hasElevation(0))
    return refuse(QStringLiteral("Cannot genereate elevation axis. Set ground level for test L or use depth axis."));
  if (two && c.ShowZ && !hasElevation(1))
    return refuse(QStringLiteral("Cannot genereate elevation axis. Set ground level for test R or use depth axis."));
  c.DrawChOnSameChart = o.SingleGraphs;
  c.RightAxisDesc = o.RightAxisDesc;
  if (!QFileInfo(o.LeftFile).isFile())
    return refuse(QStringLiteral("Please select left test file."));
  if (two && !QFileInfo(o.RightFile).isFile())
    return refuse(QStringLiteral("Please select right test file."));
  if (o.ShowClassL && o.LeftClass.isEmpty())
    return refuse(QStringLiteral("Select classification L"));
  if (two && o.ShowClassR && o.RightClass.isEmpty())
    return refuse(QStringLiteral("Select classification R"));
  c.Channels = o.Channels;
  // A position without a channel holds -1, so one number above 0 is enough.
  bool anyChannel = false;
  for (int channel : c.Channels)
    anyChannel = anyChannel || channel > 0;
  const std::array<QString, 2> files{o.LeftFile, o.RightFile};
  const std::array<QString, 2> classes{o.LeftClass, o.RightClass};
  const std::array<bool, 2> showClass{o.ShowClassL, o.ShowClassR};
  const std::array<bool, 2> showChannels{o.ShowChannelsL, o.ShowChannelsR};
  for (std::size_t s = 0; s < 2; ++s) {
    c.DFiles[s].FName = files[s];
    c.DFiles[s].ClassName = classes[s];
    c.DFiles[s].ShowClass = showClass[s];
    c.DFiles[s].ShowChannels = showChannels[s];
  }
  c.ShowWater = o.ShowWater;
  if ((o.ShowChannelsL || o.ShowChannelsR) && !anyChannel)
    return refuse(QStringLiteral("Select channels"));
  // In single-test mode slot 2 is not touched and may keep an earlier test.
  for (int slot = 1; slot <= (two ? 2 : 1); ++slot)
    if (!LoadDualLogTest(c, files[std::size_t(slot - 1)], slot))
      return refuse(QStringLiteral("Error readig file \"%1\"").arg(files[std::size_t(slot - 1)]));
  const std::array<int, 2> methods{o.LeftMethod, o.RightMethod};
  for (int slot = 1; slot <= (two ? 2 : 1); ++slot) {
    const std::size_t s = std::size_t(slot - 1);
    // A chosen classification is applied even if its column is not shown; only an empty name skips
    // the slot.
    if (classes[s].isEmpty())
      continue;
    // The loop before has returned for any slot that failed to load, so the pointer is set here.
    TDaneSondowania &test = *c.DFiles[s].aDane;
    // The method must exist in this test's own list, not merely in the program. Each side gets its
    // own message so the user knows which choice to correct.
    if (methods[s] < 0 || !test.SoilBarList.GetByMethodID(methods[s], false))
      return refuse(slot == 1 ? QStringLiteral("Test L: program cannot find selected cfassification.")
                              : QStringLiteral("Test R: program cannot find selected cfassification."));
    test.SetMethodID(methods[s]);
  }
  c.FirstHoleSize = o.FirstHoleSize;
  c.SecondHoleSize = o.SecondHoleSize;
  c.DistanceDual = o.DistanceDual;
  c.DistancePair = o.DistancePair;
  c.AxisLog = o.AxisLog;
  c.AxisInv = o.AxisInv;
  c.MinorGrid = o.MinorGrid;
  c.FigureTitle = o.FigureTitle;
  return true;
}

// The list owns the pair. Each pair is allocated on its own, so the returned pointer stays valid
// when the list grows.
TFilePair *TFilePairs::AppendNew(const QString &left, const QString &right, const QString &title)
{
  m_items.push_back(std::make_unique<TFilePair>(left, right, title));
  return m_items.back().get();
}

// Lists the folder itself without its subfolders, all cpd files before the xcpd files. A missing
// folder gives an empty list.
QStringList SearchForFiles(const QString &folder)
{
  QStringList files;
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return files;
  // The extension is compared whole and without regard to case: "A.CPD" is found in the first pass
  // and "a.xcpd" only in the second.
  const QDir dir(folder);
  for (const char *suffix : {"cpd", "xcpd"})
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::NoSort))
      if (info.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0)
        files << info.absoluteFilePath();
  return files;
}

// The log -----------------------------------------------------------------------------------------

TDualLog::TDualLog(TCPT_CFG &cfg, TDualConfig &config, TPreviewDevice &device, TPaperList &papers)
    : m_cfg(cfg), m_config(config), m_device(device), m_papers(papers)
{
}

TDualLog::~TDualLog() = default;

// Horizontal and vertical lengths are converted separately, because the device may have a
// different resolution in each direction.
int TDualLog::px(double mm) const
{
  return m_device.MMToXPx(mm);
}

int TDualLog::py(double mm) const
{
  return m_device.MMToYPx(mm);
}

// Millimetres above the charts. A shared chart needs more, since its legend can have one line for
// L and one for R.
double TDualLog::HeaderHeight() const
{
  return shared() ? 15 : 10;
}

// Gives the device its page size and margins in pixels. It must run before anything that measures
// the page, which is why Build calls it ahead of the charts and the depth range.
void TDualLog::SetPageSettings()
{
  const TPageSettings &page = m_cfg.DualLogPageSettings;
  TPrinterPaper *paper = m_papers.GetPaperByID(page.PaperID);
  // An unknown paper falls back to number 9. If that is missing too, the device keeps its present
  // page size and only the margins are set.
  if (!paper)
    paper = m_papers.GetPaperByID(9);
  if (paper) {
    // Set before Width and Height are read, so that they can answer for the right orientation.
    paper->Orientation = page.Orientation;
    m_device.PageWidth = TPreviewDevice::MMToPixels(paper->Width(), m_device.DpiX);
    m_device.PageHeight = TPreviewDevice::MMToPixels(paper->Height(), m_device.DpiY);
  }
  m_device.OffsetLeft = px(page.LeftMargin());
  m_device.OffsetRight = px(page.RightMargin());
  m_device.OffsetTop = py(page.TopMargin());
  m_device.OffsetBottom = py(page.BottomMargin());
}

// Prepares a drawing run from the tests now in the slots; call it again after any change to the
// configuration, the tests or the page. Returns false when there is no room, in which case
// DrawPage draws nothing.
bool TDualLog::Build()
{
  FCharts.clear();
  FDepthAx.reset();
  Otwory[0].reset();
  Otwory[1].reset();
  SetPageSettings();
  const TFileSettings &l = m_config.DFiles[0];
  const TFileSettings &r = m_config.DFiles[1];
  // The offsets must be known before SetUpCharts, which shifts the soil layers by them.
  FileOffset1 = FileOffset2 = 0;
  if (!m_config.ShowZ) {
    StartDepth = 0;
  } else if (twoTests()) {
    // With elevations, the page begins at the higher ground level. For L at 12.5 and R at 10,
    // StartDepth is 12.5 and the offsets are 0 and 2.5, so the layers of R begin 2.5 m further
    // down.
    StartDepth = std::max(l.ZValue(), r.ZValue());
    FileOffset1 = StartDepth - l.ZValue();
    FileOffset2 = StartDepth - r.ZValue();
  } else {
    StartDepth = l.ZValue();
  }
  SetUpCharts();
  // MaxDepth is the lower end of the log in the units of the axis: the smaller bottom elevation
  // with ShowZ, otherwise the greater depth.
  if (m_config.ShowZ)
    MaxDepth = twoTests() ? std::min(l.ZBottomValue(), r.ZBottomValue()) : l.ZBottomValue();
  else
    MaxDepth = twoTests() ? std::max(l.MaxDepth(), r.MaxDepth()) : l.MaxDepth();
  PCount = 0;
  return CalcDepthRange();
}

// Works out how much depth fits on a page and how many pages that makes. StartDepth and MaxDepth
// must be set before.
bool TDualLog::CalcDepthRange()
{
  const double h = HeaderHeight();
  const double H = TPreviewDevice::PixelsToMM(m_device.PageHeight - m_device.OffsetTop - m_device.OffsetBottom,
                                              m_device.DpiY);
  // The 40 mm stay free below the charts, where the title block goes. A usable height of 277 mm
  // with a header of 10 leaves 227 mm.
  ChartHeight = H - h - 40;
  // Paper millimetres times the scale, in metres: 227 mm at a scale of 100 cover 22.7 m.
  DPPage = ChartHeight * m_cfg.DepthAxisScale / 1000.0;
  // A small paper or a scale of 0 would give no depth per page and pages without end.
  if (!(ChartHeight > 0) || !(DPPage > 0)) {
    // A DPPage of 0 is the sign by which DrawPage knows that it must not draw.
    TotalPCount = 0;
    DPPage = 0;
    ui::showMessage(DualLogNoRoomMessage);
    return false;
  }
  const double range = std::fabs(StartDepth - MaxDepth);
  // Rounds up without adding a page for an exact fit. At 22.7 m per page, 30 m gives 1 and then 2,
  // while 22.7 m stays at 1.
  TotalPCount = int(std::trunc(range / DPPage));
  if (range > TotalPCount * DPPage)
    ++TotalPCount;
  // Elevations fall down the page, so the step becomes negative. This has to follow the page
  // count, which needs the positive value.
  if (m_config.ShowZ)
    DPPage = -DPPage;
  return true;
}

// Makes the soil columns, the separate depth axis and the channel charts anew. Each exists only if
// the configuration asks for it, so DrawPage has to cope with missing ones.
void TDualLog::SetUpCharts()
{
  FCharts.clear();
  FootTexts.clear();
  const TFileSettings &l = m_config.DFiles[0];
  const TFileSettings &r = m_config.DFiles[1];
  if (l.ShowClass || r.ShowClass) {
    // Both columns are made as soon as one is wanted; an unused one simply stays without layers.
    for (int s = 0; s < 2; ++s) {
      Otwory[std::size_t(s)] = std::make_unique<TDEHole>(LayerTypes);
      Otwory[std::size_t(s)]->FillStyle = m_cfg.SoilBarDisplayMode;
      // The handler keeps the side, since the column itself does not say which test's descriptions
      // belong to it.
      Otwory[std::size_t(s)]->OnHoleDrawLayer = [this, s](TDEHole &hole, QPainter &p, int index, QRect &rect) {
        drawLayerDescription(s, hole, p, index, rect);
      };
    }
    auto fill = [&](int s, double offset) {
      const TFileSettings &slot = m_config.DFiles[std::size_t(s)];
      const TSoilBar *bar = slot.aDane ? slot.aDane->SoilBar() : nullptr;
      if (!bar)
        return;
      // Layers are added in the order of the bar and none is left out, so an index in the column
      // is also one in the bar. drawLayerDescription depends on that.
      for (int i = 0; i < bar->Count(); ++i) {
        const TClassificationLayer *layer = bar->Get(i);
        Otwory[std::size_t(s)]->Add(layer->Top + offset, layer->Bottom() + offset, layer->KodGruntu, layer->Opis);
      }
    };
    // The offsets turn depths below each ground level into depths below StartDepth, which is what
    // DrawPage passes to the columns in elevation mode.
    if (l.ShowClass)
      fill(0, m_config.ShowZ ? FileOffset1 : 0);
    if (twoTests() && r.ShowClass)
      fill(1, m_config.ShowZ ? FileOffset2 : 0);
  }
  if (m_config.ShowDepthAxis) {
    FDepthAx = std::make_unique<TDEChart>();
    // The series gets no points; it only ties the chart to its two axes.
    FDepthAx->AddSeries(&FDepthAx->BottomAxis, &FDepthAx->LeftAxis);
    FDepthAx->LeftAxis.GridVisible = false;
    FDepthAx->LeftAxis.ValueFormat = QStringLiteral("# ##0.0");
    FDepthAx->LeftAxis.LabelFontSize = 6;
    FDepthAx->LeftAxis.MinorTickCount = 4;
    // Depth grows down the page and elevation grows up, so only the depth axis is inverted.
    FDepthAx->LeftAxis.Inverted = !m_config.ShowZ;
    FDepthAx->TopAxis.Visible = FDepthAx->RightAxis.Visible = FDepthAx->BottomAxis.Visible = false;
    FDepthAx->ScaleFonts(m_device.DpiY);
  }
  // The columns and the depth axis are finished by now, so a log without channels can still be
  // drawn.
  if (!l.ShowChannels && !r.ShowChannels)
    return;
  for (int i = 0; i < 5; ++i) {
    const int channel = m_config.Channels[std::size_t(i)];
    if (channel == -1)
      continue;
    const TCPTChannelSettings *settings = m_cfg.ChannelsSettings.GetByNumber(channel);
    std::array<std::unique_ptr<TDEChart>, 2> pair;
    // The position among the charts made so far, not the number of the setting. With settings 2
    // and 4 in use, the charts are named Ch01 and Ch02, then Ch11 and Ch12.
    const int index = int(FCharts.size());
    // Side 1 carries its depth axis on the left and side 2 on the right, so the scales of a pair
    // stand at its outer edges.
    auto makeChart = [&](int side) {
      auto chart = std::make_unique<TDEChart>();
      chart->ClipPoints = true;
      chart->Name = QStringLiteral("Ch%1%2").arg(index).arg(side);
      chart->BottomAxis.Visible = false;
      chart->TopAxis.MinorTickCount = 4;
      chart->TopAxis.LabelFontSize = 6;
      TChartAxis &depth = side == 1 ? chart->LeftAxis : chart->RightAxis;
      (side == 1 ? chart->RightAxis : chart->LeftAxis).Visible = false;
      depth.ValueFormat = QStringLiteral("# ##0.0");
      depth.LabelFontSize = 6;
      depth.MinorTickCount = 4;
      depth.GridPen.setStyle(Qt::DashLine);
      depth.Inverted = !m_config.ShowZ;
      chart->OnAfterDraw = [this](TChart &c, QPainter &p) { chartAfterDraw(c, p); };
      chart->OnGetAxisLabel = [this](TChart &c, TChartAxis &a, double v, QString &t) { GetAxisLabel(c, a, v, t); };
      chart->ScaleFonts(m_device.DpiY);
      TChartAxis &value = chart->TopAxis;
      // With Autocalibration, or without a definition of the channel, the axis is given no fixed
      // range here.
      if (settings && !m_cfg.Autocalibration) {
        double minimum = settings->BaseToDisplay(settings->Minimum);
        const double maximum = settings->BaseToDisplay(settings->Maximum);
        // A logarithmic axis needs a minimum above 0. A range from 0 to 50 becomes 0.005 to 50,
        // which is four decades.
        if (m_config.AxisLog[std::size_t(i)] && minimum <= 0)
          minimum = maximum * 0.0001;
        value.SetMinMax(minimum, maximum);
        value.ValueFormat = settings->GetAxisValueFormat();
      }
      value.Logarithmic = m_config.AxisLog[std::size_t(i)];
      if (value.Logarithmic && m_config.MinorGrid)
        value.MinorTickCount = 8;
      value.Inverted = m_config.AxisInv[std::size_t(i)];
      return chart;
    };
    // Adds one test's readings to a chart. The third argument selects the channel's alternative
    // line, used for R in a shared chart, and the fourth the depth axis on the right.
    auto addSeries = [&](TDEChart &chart, const TFileSettings &slot, bool alternative, bool right) {
      const TKanal *values = slot.aDane ? slot.aDane->GetChannel(channel) : nullptr;
      // Without data or a definition no series is added, so the chart may stay empty and the
      // legend has to allow for that.
      if (!values || !settings)
        return;
      TChartSeries *series = chart.AddSeries(&chart.TopAxis, right ? &chart.RightAxis : &chart.LeftAxis);
      const TLineSettings &line = alternative ? settings->AltLine : settings->Line;
      // The width is converted from millimetres to pixels and kept at 1 or more: 0.5 mm at 254 dpi
      // gives 5 pixels.
      series->Pen = QPen(m_config.ShowColors ? ColorToQColor(line.Color()) : QColor(Qt::black),
                         std::max(1, int(std::lround(m_device.DpiX * line.Width() / 25.4))),
                         m_config.ShowLineStyle ? QtPenStyle(line.Style()) : Qt::SolidLine);
      const double z = slot.ZValue();
      for (int row = 0; row < slot.aDane->Count(); ++row) {
        const double depth = slot.aDane->Glebokosc()->Get(row);
        // Curves use true elevations, unlike the soil layers: a reading 3 m below a ground level
        // of 12.5 lies at 9.5.
        const double y = m_config.ShowZ ? z - depth : depth;
        const double v = values->Get(row);
        // A missing value becomes a null point at its own depth instead of being dropped, so the
        // series keeps one entry per row.
        if (std::isnan(v))
          series->AddNull(settings->Minimum, y);
        else
          series->Add(settings->BaseToDisplay(v), y);
      }
    };
    // Made even if L shows no channels, because DrawPage uses the first chart of a position
    // without testing it.
    pair[0] = makeChart(1);
    if (l.ShowChannels)
      addSeries(*pair[0], l, false, false);
    // R goes in after L, the order in which the legend of a shared chart takes the series.
    if (shared() && r.ShowChannels)
      addSeries(*pair[0], r, true, false);
    if (twoTests()) {
      pair[1] = makeChart(2);
      if (r.ShowChannels)
        addSeries(*pair[1], r, false, true);
      // Without a description on the right the tick marks go too; GetAxisLabel replaces the
      // numbers.
      if (!m_config.RightAxisDesc)
        pair[1]->RightAxis.TickLength = pair[1]->RightAxis.MinorTickLength = 0;
    }
    const QString foot = settings ? settings->Shortcut + QStringLiteral(" [") +
                                        settings->GetUnitName(udShort) + QStringLiteral("]")
                                  : QString();
    // Added in step with FCharts, since DrawPage uses one index for both.
    FootTexts.push_back(foot);
    FCharts.push_back(std::move(pair));
  }
}

// Puts a blank in place of the right axis's numbers when its description is switched off; labels
// of the other axes pass unchanged.
void TDualLog::GetAxisLabel(TChart &, TChartAxis &axis, double, QString &text) const
{
  if (axis.Side == TChartAxisSide::Right && !m_config.RightAxisDesc)
    text = QStringLiteral(" ");
}

// Draws the next page and returns true while depth remains. Only index 0 has an effect, by
// starting over; otherwise PCount decides the page, so pages must be requested in order.
bool TDualLog::DrawPage(QPainter &painter, int pageIndex)
{
  if (pageIndex == 0)
    PCount = 0;
  // Build found no room or has not given a depth per page. Written this way, the test also stops a
  // NaN.
  if (!(std::fabs(DPPage) > 0))
    return false;
  const double left = TPreviewDevice::PixelsToMM(m_device.OffsetLeft, m_device.DpiX);
  const double top = TPreviewDevice::PixelsToMM(m_device.OffsetTop, m_device.DpiY);
  const double pageWidth = TPreviewDevice::PixelsToMM(m_device.PageWidth, m_device.DpiX);
  const double rightMargin = TPreviewDevice::PixelsToMM(m_device.OffsetRight, m_device.DpiX);
  const double h = HeaderHeight();
  const double y0 = top + h;
  const double y1 = y0 + ChartHeight;
  // from and to are axis values and may fall, while relFrom and relTo are distances below
  // StartDepth and always grow. With a start of 12.5 and a step of -10, page 1 runs from 2.5 to
  // -7.5, and from 10 to 20 below the start.
  const double from = StartDepth + PCount * DPPage;
  const double to = StartDepth + (PCount + 1) * DPPage;
  const double relFrom = PCount * std::fabs(DPPage);
  const double relTo = (PCount + 1) * std::fabs(DPPage);
  const TFileSettings &l = m_config.DFiles[0];
  const TFileSettings &r = m_config.DFiles[1];
  const bool showL = l.ShowClass && l.aDane;
  const bool showR = twoTests() && r.ShowClass && r.aDane;

  painter.save();
  painter.setBrush(Qt::NoBrush);
  const QString caption = m_cfg.DepthAxisDescriptionStyle != 0 ? m_cfg.DepthAxisDescription : LanguageText(1011);
  const QFont captionFont = PixelFont(QStringLiteral("Arial"), 8, m_device.DpiY, true);
  const QFontMetrics captionMetrics(captionFont);
  // The caption is turned on its side, so its height takes up width on the page and is converted
  // with the horizontal resolution.
  DepthAxisLabelHeight = TPreviewDevice::PixelsToMM(captionMetrics.height(), m_device.DpiX);
  // Leaves room for the wider of the first and last depth numbers, plus 4 mm.
  DepthAxisOffset = TPreviewDevice::PixelsToMM(std::max(captionMetrics.horizontalAdvance(QString::number(StartDepth, 'f', 1)),
                                                        captionMetrics.horizontalAdvance(QString::number(MaxDepth, 'f', 1))),
                                               m_device.DpiX) +
                    4;
  // X becomes the left edge of the first chart: past the caption, then past each soil column with
  // its depth scale. Without columns, the charts' own scale still needs one such offset.
  double X = left + DepthAxisLabelHeight;
  if (!showL && !showR)
    X += DepthAxisOffset;
  if (showL)
    X += m_config.HoleSize + m_config.FirstHoleSize + DepthAxisOffset;
  if (showR)
    X += m_config.HoleSize + m_config.SecondHoleSize + DepthAxisOffset;
  const int n = int(FCharts.size());
  // A shared position shows one chart for both tests; otherwise there is one per test. The second
  // chart of a pair is not drawn when shared.
  const int e = shared() ? 1 : std::max(1, m_config.FileCount);
  // The width left for the charts themselves, after the gaps between positions. With 160 mm free,
  // three channels and gaps of 5, 150 mm remain, or 50 per chart for one test.
  double W = pageWidth - X - rightMargin - (n - 1) * m_config.DistanceDual;
  if (twoTests() && !m_config.DrawChOnSameChart)
    W -= n * m_config.DistancePair + 10;
  // Charts never get narrower than 20 mm, even if they then run past the margin. The condition
  // avoids a division by 0 when there are no charts.
  const double m = std::max(20.0, n * e < 1 ? 0.0 : W / (n * e));

  // Draws one test's column with v as its left edge. The layers take HoleSize, and their
  // descriptions the holeSize to the right of it; the depth scale is drawn on the same rectangle.
  auto soilColumn = [&](int s, double v, double holeSize) {
    const TFileSettings &slot = m_config.DFiles[std::size_t(s)];
    const double w = v + m_config.HoleSize + holeSize;
    if (m_config.ShowDepthAxis && FDepthAx)
      FDepthAx->Draw(painter, TRectD(v, y0, w, y1), from, to, m_device.DpiX, m_device.DpiY);
    QFont number = PixelFont(m_config.HoleDescFont.Name, 10, m_device.DpiY, true);
    painter.setFont(number);
    painter.setPen(Qt::black);
    const QString testNr = slot.TestNr();
    // The middle of the description part, over which the test number is centred.
    const int centre = px(w - holeSize / 2);
    painter.drawText(centre - QFontMetrics(number).horizontalAdvance(testNr) / 2,
                     py(top + 3) + QFontMetrics(number).ascent(), testNr);
    painter.setFont(PixelFont(m_config.HoleDescFont.Name, 8, m_device.DpiY));
    if (Otwory[std::size_t(s)])
      Otwory[std::size_t(s)]->Draw(painter, TRectD(v, y0, v + m_config.HoleSize, y1),
                                   m_config.ShowZ ? relFrom : from, m_config.ShowZ ? relTo : to, m_device.DpiX,
                                   m_device.DpiY, PCount, 0.1);
    const QFontMetrics small(painter.font());
    painter.setPen(Qt::black);
    painter.drawText(px(v) + 1, py(top + 1.5) + small.ascent(), LanguageText(1020));
    painter.drawText(px(v) + 1, py(top + 5) + small.ascent(), slot.ClassName);
  };
  if (showL)
    soilColumn(0, left + DepthAxisOffset + DepthAxisLabelHeight, m_config.FirstHoleSize);
  if (showR) {
    // The second column starts after the whole first one plus another depth offset, because it has
    // a scale of its own to the left. Without the first column it takes that column's place.
    const double v = !showL ? left + DepthAxisLabelHeight + DepthAxisOffset
                            : left + m_config.FirstHoleSize + m_config.HoleSize + 2 * DepthAxisOffset +
                                  DepthAxisLabelHeight;
    soilColumn(1, v, m_config.SecondHoleSize);
  }

  // a and b are the edges of the current chart in millimetres and move along through both loops.
  double a = X;
  double b = a + m;
  const QFont legendFont = PixelFont(QStringLiteral("Arial"), 8, m_device.DpiY, true);
  for (int p = 0; p < n; ++p) {
    for (int j = 0; j < e; ++j) {
      TDEChart *chart = FCharts[std::size_t(p)][std::size_t(j)].get();
      if (chart)
        chart->Draw(painter, TRectD(a, y0, b, y1), from, to, m_device.DpiX, m_device.DpiY);
      // Leaves a one pair gap beyond the last chart as well. For charts of 25 mm from 30 with a
      // gap of 3, they cover 30 to 55 and 58 to 83, and a ends at 86.
      a = b + m_config.DistancePair;
      b = a + m;
    }
    // The legend caption over the position.
    painter.setFont(legendFont);
    const QFontMetrics metrics(legendFont);
    // Goes back from the end of the position to near its left edge: with a at 86 and two charts of
    // 25, the legend begins at 33.
    const double x = a - 3 - e * m;
    int y = m_device.OffsetTop + 10;
    // Writes one legend line with a 10 mm sample of the pen beside it, then moves y down for the
    // next. A null series gives black text and a plain black sample.
    auto legend = [&](const QString &text, const TChartSeries *series) {
      const QColor color = series ? series->Pen.color() : QColor(Qt::black);
      painter.setPen(color);
      painter.drawText(px(x), y + metrics.ascent(), text);
      const int end = px(x) + metrics.horizontalAdvance(text);
      QPen pen = series ? series->Pen : QPen(Qt::black);
      if (!m_config.ShowColors)
        pen.setColor(Qt::black);
      painter.setPen(pen);
      painter.drawLine(end + px(1), y + metrics.height() / 2, end + px(11), y + metrics.height() / 2);
      y += metrics.height() + py(1);
    };
    TDEChart *first = FCharts[std::size_t(p)][0].get();
    const QString foot = FootTexts[std::size_t(p)];
    if (shared()) {
      int next = 0;
      if (l.ShowChannels)
        legend(QStringLiteral("L: ") + foot, first->SeriesCount() > next ? first->Series(next++) : nullptr);
      if (r.ShowChannels)
        legend(QStringLiteral("R: ") + foot, first->SeriesCount() > next ? first->Series(next) : nullptr);
    } else {
      legend(foot, first->SeriesCount() > 0 ? first->Series(0) : nullptr);
    }
    // Exchanges the surplus pair gap for the gap between positions: from 86, with gaps of 3 and 5,
    // the next chart begins at 88, which is 5 mm after 83.
    a = a + m_config.DistanceDual - m_config.DistancePair;
    b = a + m;
  }
  // Must come before PCount is raised, as the block prints PCount + 1 as the page number.
  drawTitleBlock(painter);

  // The depth caption, turned to read upwards, ending 1 mm below the top of the graphs.
  painter.setFont(captionFont);
  painter.setPen(Qt::black);
  painter.save();
  // The origin lies one text length lower, since the turned caption runs upwards from it.
  painter.translate(m_device.OffsetLeft + px(1.5), py(top + h + 1) + captionMetrics.horizontalAdvance(caption));
  painter.rotate(-90);
  painter.drawText(0, captionMetrics.ascent(), caption);
  painter.restore();
  painter.restore();

  ++PCount;
  // Compares the depth covered so far with the whole range: for 30 m at 22.7 per page, one page is
  // not enough and two, covering 45.4, are. MaxPageCount bounds the run in any case.
  return std::fabs(StartDepth - MaxDepth) > std::fabs(PCount * DPPage) && PCount < MaxPageCount;
}

// Draws the table at the foot of the page, five rows counted upwards from yb. The last 30 mm on
// the right belong to the page number and the logo; the rest, Wp, is split into a half for each
// test. A single test uses the right half only.
void TDualLog::drawTitleBlock(QPainter &painter)
{
  const int x0 = m_device.OffsetLeft;
  const int x1 = m_device.PageWidth - m_device.OffsetRight;
  const int yb = m_device.PageHeight - m_device.OffsetBottom;
  const int Wp = x1 - x0 - px(30);
  const int c = py(TableCellHeigth);
  const bool two = twoTests();
  const int left = two ? x0 : x0 + Wp / 2;
  const QPen outer(Qt::black, std::max(1, px(TableOutside)));
  const QPen inner(Qt::black, std::max(1, px(TableInSide)));
  painter.setPen(outer);
  painter.drawLine(left, yb, x1, yb);
  painter.drawLine(left, yb - 5 * c, x1, yb - 5 * c);
  std::vector<int> verticals{x0 + Wp / 2, x1 - px(30), x1};
  if (two)
    verticals.push_back(x0);
  for (int x : verticals)
    painter.drawLine(x, yb - 5 * c, x, yb);
  // The lower three lines stop before the last 30 mm, so that the logo gets one undivided cell;
  // the fourth runs on to close off the page number.
  painter.setPen(inner);
  for (int k = 1; k <= 3; ++k)
    painter.drawLine(left, yb - k * c, x1 - px(30), yb - k * c);
  painter.drawLine(left, yb - 4 * c, x1, yb - 4 * c);
  // Dividers of the top row alone, between test number and date. With two tests, each half also
  // gets a 10 mm cell for its letter.
  std::vector<int> topVerticals{x0 + 3 * Wp / 4};
  if (two)
    topVerticals.insert(topVerticals.end(), {x0 + Wp / 4, x0 + px(10), x0 + Wp / 2 + px(10)});
  for (int x : topVerticals)
    painter.drawLine(x, yb - 5 * c, x, yb - 4 * c);

  const TFileSettings &l = m_config.DFiles[0];
  const TFileSettings &r = m_config.DFiles[1];
  // Captions are taken from the left test's header and used for both halves, so they are empty
  // when that test has no header or lacks the field.
  auto label = [&](int fieldID) {
    const THeaderField *field = l.aDane && l.aDane->Header ? l.aDane->Header->GetField(fieldID) : nullptr;
    return field ? field->TableDescription() : QString();
  };
  const QFont labelFont = PixelFont(QStringLiteral("Arial"), 6, m_device.DpiY);
  const QFontMetrics labelMetrics(labelFont);
  painter.setFont(labelFont);
  painter.setPen(Qt::black);
  // Listed from the bottom row up, in the same order as the texts in the values lambda; change
  // both together.
  const QStringList rowLabels{label(2), label(18), label(200),
                              QStringLiteral("%1/%2/%3").arg(label(208), label(209), label(204))};
  std::vector<int> halves{x0 + Wp / 2};
  if (two)
    halves.insert(halves.begin(), x0);
  for (int k = 0; k < 4; ++k)
    for (int x : halves)
      painter.drawText(x + px(0.5), yb - (k + 1) * c + py(0.5) + labelMetrics.ascent(), rowLabels[k]);
  const int topRow = yb - 5 * c + py(0.5) + labelMetrics.ascent();
  if (two) {
    painter.drawText(x0 + px(10.5), topRow, label(100));
    painter.drawText(x0 + Wp / 4 + px(0.5), topRow, label(115));
  }
  painter.drawText(x0 + Wp / 2 + (two ? px(10) : 0) + px(0.5), topRow, label(100));
  painter.drawText(x0 + 3 * Wp / 4 + px(0.5), topRow, label(115));
  painter.drawText(x1 - px(29.5), topRow, QStringLiteral("Page no."));

  const QFont valueFont = PixelFont(QStringLiteral("Arial"), 10, m_device.DpiY);
  const QFontMetrics valueMetrics(valueFont);
  painter.setFont(valueFont);
  // Centres a text on x just above the bottom line of its row. The height comes from a fixed
  // sample, so all texts of one font share a baseline whatever letters they contain.
  auto centred = [&](int x, int rowBottom, const QString &text) {
    const int topY = rowBottom - valueMetrics.boundingRect(QStringLiteral("Xyz")).height() - py(0.5);
    painter.drawText(x - valueMetrics.horizontalAdvance(text) / 2, topY + valueMetrics.ascent(), text);
  };
  // Fills one half: four rows about the project and the place at centreX, then the test number and
  // the date in the top row at their own centres.
  auto values = [&](const TFileSettings &slot, int centreX, int nrX, int dateX) {
    const QStringList texts{slot.ProjectID(), slot.Client(), slot.Location(),
                            QStringLiteral("%1 / %2 / %3").arg(slot.X(), slot.Y(), slot.Z())};
    for (int k = 0; k < 4; ++k)
      centred(centreX, yb - k * c, texts[k]);
    centred(nrX, yb - 4 * c, slot.TestNr());
    centred(dateX, yb - 4 * c, slot.Date());
  };
  if (two) {
    // The centres are fractions of Wp: a quarter is the middle of the left half, one and three
    // eighths the middles of its two top cells.
    values(l, x0 + Wp / 4, x0 + Wp / 8, x0 + 3 * Wp / 8);
    values(r, x0 + 3 * Wp / 4, x0 + 5 * Wp / 8, x0 + 7 * Wp / 8);
    QFont bold = valueFont;
    bold.setBold(true);
    painter.setFont(bold);
    const int y = yb - 4 * c - QFontMetrics(bold).boundingRect(QStringLiteral("Xyz")).height() - py(1);
    painter.drawText(x0 + px(5) - QFontMetrics(bold).horizontalAdvance(QStringLiteral("L")) / 2,
                     y + QFontMetrics(bold).ascent(), QStringLiteral("L"));
    painter.drawText(x0 + Wp / 2 + px(5) - QFontMetrics(bold).horizontalAdvance(QStringLiteral("R")) / 2,
                     y + QFontMetrics(bold).ascent(), QStringLiteral("R"));
    // centred measures with the normal font, so that font must be back before the page number is
    // drawn.
    painter.setFont(valueFont);
  } else {
    values(l, x0 + 3 * Wp / 4, x0 + 5 * Wp / 8, x0 + 7 * Wp / 8);
  }
  centred(x1 - px(15), yb - 4 * c, QStringLiteral("%1/%2").arg(PCount + 1).arg(TotalPCount));
  if (!m_config.FigureTitle.isEmpty()) {
    QFont bold = valueFont;
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    // The figure title stands above the block, flush with its right edge.
    const int y = yb - 5 * c - py(0.5) - metrics.boundingRect(QStringLiteral("Xyz")).height();
    painter.drawText(x1 - px(0.5) - metrics.horizontalAdvance(m_config.FigureTitle), y + metrics.ascent(),
                     m_config.FigureTitle);
  }
  if (m_cfg.ShowLogo)
    drawLogo(painter, QRect(QPoint(x1 - px(30), yb - 4 * c), QPoint(x1, yb)));
}

// A picture that cannot be read leaves the cell empty without a message.
void TDualLog::drawLogo(QPainter &painter, const QRect &cell)
{
  const QImage picture(m_cfg.LogoFileName);
  if (picture.isNull())
    return;
  // Fitted into the cell less a millimetre, keeping its proportions, centred.
  const double scale = std::min((cell.width() - px(1)) / double(picture.width()),
                                (cell.height() - py(1)) / double(picture.height()));
  // A cell of no more than a millimetre leaves no room, and the scale is then 0 or less.
  if (!(scale > 0))
    return;
  // The smaller of the two ratios was chosen, so neither side overflows. A picture of 600 by 200
  // in a space of 290 by 190 becomes 290 by 97.
  const QSize size(int(std::lround(picture.width() * scale)), int(std::lround(picture.height() * scale)));
  QRect target(QPoint(0, 0), size);
  target.moveCenter(cell.center());
  painter.drawImage(target.adjusted(1, 1, -1, -1), picture);
}

// Called by a soil column for a layer it draws; column tells the side and rect is the layer's area
// in pixels. The text comes from the test's bar, so the bar must not have changed since Build.
void TDualLog::drawLayerDescription(int column, TDEHole &, QPainter &painter, int layerIndex, QRect &rect)
{
  const TFileSettings &slot = m_config.DFiles[std::size_t(column)];
  const TSoilBar *bar = slot.aDane ? slot.aDane->SoilBar() : nullptr;
  const TClassificationLayer *layer = bar ? bar->Get(layerIndex) : nullptr;
  if (!layer)
    return;
  QFont font = PixelFont(m_config.HoleDescFont.Name, m_config.HoleDescFont.Size, m_device.DpiY,
                          m_config.HoleDescFont.Bold);
  painter.save();
  painter.setFont(font);
  painter.setPen(ColorToQColor(m_config.HoleDescFont.Color));
  painter.setBrush(Qt::NoBrush);
  const QFontMetrics metrics(font);
  // A layer thinner than one line of text gets no description, as it would run into its
  // neighbours.
  if (rect.height() >= metrics.height()) {
    // The text stands 2 mm to the right of the layer in a box 50 mm wide, and longer descriptions
    // wrap.
    QRect box(rect.right() + px(2), rect.top(), px(50), rect.height());
    const QRect measured = painter.boundingRect(box, Qt::TextWordWrap, layer->Opis);
    if (measured.height() > rect.height()) {
      const int overflow = measured.height() - rect.height();
      box.setHeight(rect.height() + 4);
      box.translate(0, overflow / 2 - 2);
    }
    painter.drawText(box, Qt::TextWordWrap, layer->Opis);
  }
  painter.restore();
}

// Marks the water levels after a chart has been drawn. The chart does not know its test, so the
// side is found by looking for its address in FCharts.
void TDualLog::chartAfterDraw(TChart &chart, QPainter &painter)
{
  if (!m_config.ShowWater)
    return;
  int side = 0;
  for (const auto &pair : FCharts)
    for (int s = 0; s < 2; ++s)
      if (pair[std::size_t(s)].get() == &chart)
        side = s + 1;
  if (side == 0)
    return;
  // Sizes of the marks at the page's resolution, so that they keep their millimetres on paper.
  const auto mx = [&](double mm) { return px(mm); };
  const auto my = [&](double mm) { return py(mm); };
  auto level = [&](int s, double &value) {
    const TFileSettings &slot = m_config.DFiles[std::size_t(s)];
    const QString text = slot.WLevel();
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (text.isEmpty() || !ok)
      return false;
    // With elevations, a level 2 m below ground at 12.5 is marked at 10.5.
    value = m_config.ShowZ ? slot.ZValue() - number : number;
    return chart.LeftAxis.Minimum <= value && value <= chart.LeftAxis.Maximum;
  };
  const QRect plot = chart.PlotRect();
  // The right-hand chart of a pair has its depths on the right axis, so the height is taken from
  // there.
  const TChartAxis &depthAxis = side == 2 && !m_config.DrawChOnSameChart ? chart.RightAxis : chart.LeftAxis;
  painter.save();
  const QColor blue(Qt::blue);
  const QFont font = PixelFont(QStringLiteral("Arial"), 8, m_device.DpiY, true);
  const QFontMetrics metrics(font);
  painter.setFont(font);
  double value = 0;
  // A filled mark whose tip touches the water level at x, y; it is 4 mm wide and 4 mm high.
  auto triangle = [&](int x, int y) {
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + mx(2), y - my(4));
    path.lineTo(x - mx(2), y - my(4));
    path.closeSubpath();
    painter.fillPath(path, blue);
  };
  // The chart's own test: side 1 reads slot 0 and side 2 slot 1. The line runs on under the
  // number.
  if (level(side - 1, value)) {
    const int x = plot.left() + mx(3);
    const int y = int(std::lround(depthAxis.CalcPos(value)));
    triangle(x, y);
    const QString text = QString::number(value);
    painter.setPen(QPen(blue, 1));
    painter.drawText(x + mx(3), y - my(0.5) - metrics.descent(), text);
    painter.drawLine(plot.left(), y, plot.left() + mx(6) + metrics.horizontalAdvance(text), y);
  }
  // A shared chart also shows the level of R. Its mark stands 10 mm in, with the number to its
  // left, so that it can be told from that of L.
  if (side == 1 && shared() && level(1, value)) {
    const int y = int(std::lround(chart.LeftAxis.CalcPos(value)));
    const int end = plot.left() + mx(10);
    painter.setPen(QPen(blue, 1));
    painter.drawLine(plot.left(), y, end, y);
    triangle(end, y);
    const QString text = QString::number(value);
    painter.drawText(end - mx(3) - metrics.horizontalAdvance(text), y - my(0.5) - metrics.descent(), text);
  }
  painter.restore();
}

// Prints each pair to its own file in the folder and returns the paths written. A pair that cannot
// be loaded or laid out is passed over and the rest continue. The configuration is reused, so
// afterwards it holds the tests and title of the last pair handled.
QStringList TDualLog::PrintPairsToPdf(const TFilePairs &pairs, const QString &folder,
                                      const TClassificationMethodByName &methodByName)
{
  QStringList written;
  for (int i = 0; i < pairs.Count(); ++i) {
    const TFilePair *pair = pairs.Get(i);
    if (!LoadDualLogPair(m_config, pair->LeftFile, pair->RightFile, methodByName))
      continue;
    m_config.FigureTitle = pair->FigTitle;
    // Needs the tests just loaded, and has to run for every pair because the depth range and the
    // page count depend on them.
    if (!Build())
      continue;
    // Only the last extension is dropped from the left file's name: "site.1.cpd" becomes
    // "site.1.pdf".
    const QString file = QDir(folder).filePath(QFileInfo(pair->LeftFile).completeBaseName() + QStringLiteral(".pdf"));
    if (RenderPagesToPdf(file, m_device, [&](QPainter &p, int page) { return DrawPage(p, page); }) > 0)
      written << file;
  }
  return written;
}
