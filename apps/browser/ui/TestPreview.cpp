/*
 * Draws the chosen channels of a test as curves side by side over one vertical axis, with a tab
 * for each test in a single window. ShowPreview makes the window, CreatePreview finds or adds the
 * tab, and the frame builds the curves. m_channels holds the chosen numbers in order, and rebuild
 * makes from it the axes, the series, the value rows and m_shown, where entry j belongs to row j +
 * 1 of the value list. Row 0 is the depth row from Initialize, which must run before SetDane.
 * Depths are kept in metres and divided by feet() for showing.
 */
#include "TestPreview.h"

#include "AxisLabels.h"

#include "BrowserSettings.h"
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "FontElement.h"
#include "GlobalObjects.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kFoot = 0.3048;
// When the window shows this many metres or fewer, the single samples are marked on the curves.
constexpr double kMarkerSpanMetres = 2.0;

// Gives null without a configuration or for a number outside 1 to MaxChannelNumber, so the callers
// must test the result.
TCPTChannelSettings *settingsOf(int channel)
{
  return GlobalCFG && channel >= 1 && channel <= MaxChannelNumber
             ? GlobalCFG->ChannelsSettings.GetByNumber(channel)
             : nullptr;
}

// The header's number, or the number its text reads as.
double headerNumber(const TDaneSondowania &test, int field)
{
  // NAN from HeaderNative means that there is no number to use, so the text is tried: " 12.5 "
  // gives 12.5, and a text that is no number gives NAN. The C locale expects a decimal point
  // whatever the system's settings are.
  const double native = test.HeaderNative(field);
  if (!std::isnan(native))
    return native;
  bool ok = false;
  const double read = QLocale::c().toDouble(test.HeaderText(field).trimmed(), &ok);
  return ok ? read : NAN;
}

} // namespace

TframePreview::TframePreview(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("TframePreview"));
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Select channels:")));
  lbChannelsList = new QListWidget;
  lbChannelsList->setObjectName(QStringLiteral("lbChannelsList"));
  lbChannelsList->setMaximumWidth(180);
  left->addWidget(lbChannelsList);
  layout->addLayout(left);

  zoomch = new TChartView;
  zoomch->setObjectName(QStringLiteral("zoomch"));
  zoomch->SetDragZoom(true);
  zoomch->SetWheelPan(true);
  // With tracking on, moves arrive without a pressed button, which the cursor line in eventFilter
  // needs.
  zoomch->setMouseTracking(true);
  zoomch->installEventFilter(this);
  TChart &pane = zoomch->AddPane(QString());
  pane.LeftAxis.Title = QStringLiteral("Depth [m]");
  pane.BottomAxis.Visible = false;
  // Track borders and level lines are painted over the finished chart, when the axes' pixel
  // positions are known.
  pane.OnAfterDraw = [this](TChart &, QPainter &painter) { drawAfter(painter); };
  KeepLabelsApart(pane);
  // Both zooming and undoing a zoom change the visible span, and the sample markers depend on it.
  zoomch->OnZoom = [this] { ZoomChanged(); };
  zoomch->OnUndoZoom = [this] { ZoomChanged(); };
  layout->addWidget(zoomch, 1);

  auto *right = new QVBoxLayout;
  CursE = new QToolButton;
  CursE->setObjectName(QStringLiteral("CursE"));
  CursE->setText(QStringLiteral("Track values"));
  CursE->setCheckable(true);
  // Switching tracking off forgets the line, so it comes back only after the next move over the
  // plot.
  connect(CursE, &QToolButton::toggled, this, [this](bool on) {
    if (!on)
      m_cursor = -1;
    zoomch->update();
  });
  right->addWidget(CursE);
  auto *values = new QGroupBox(QStringLiteral("Values:"));
  auto *valuesLayout = new QVBoxLayout(values);
  lValues = new QTreeWidget;
  lValues->setObjectName(QStringLiteral("lValues"));
  lValues->setColumnCount(3);
  lValues->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Value"), QStringLiteral("Unit")});
  lValues->setHeaderHidden(true);
  lValues->setRootIsDecorated(false);
  lValues->setSelectionBehavior(QAbstractItemView::SelectRows);
  lValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lValues->setColumnWidth(1, 75);
  valuesLayout->addWidget(lValues);
  right->addWidget(values, 1);
  auto *axisBox = new QGroupBox(QStringLiteral("Vertical axis:"));
  auto *axisLayout = new QVBoxLayout(axisBox);
  rgDepthAxis = new QButtonGroup(this);
  rbDepth = new QRadioButton(QStringLiteral("depth"));
  rbDepth->setObjectName(QStringLiteral("rbDepth"));
  rbReference = new QRadioButton(QStringLiteral("reference"));
  rbReference->setObjectName(QStringLiteral("rbReference"));
  // These ids are what AxisMode returns: 0 for depth, 1 for reference.
  rgDepthAxis->addButton(rbDepth, 0);
  rgDepthAxis->addButton(rbReference, 1);
  rbDepth->setChecked(true);
  axisLayout->addWidget(rbDepth);
  axisLayout->addWidget(rbReference);
  right->addWidget(axisBox);
  layout->addLayout(right);

  // idClicked comes only from the user, so the setChecked in SetDane does not lead here.
  connect(rgDepthAxis, &QButtonGroup::idClicked, this, [this] { depthAxisChosen(); });
  // itemChanged also comes when SetDane fills the list and sets the check marks; m_filling keeps
  // those changes from adding or removing curves.
  connect(lbChannelsList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (m_filling)
      return;
    const int channel = item->data(Qt::UserRole).toInt();
    if (item->checkState() == Qt::Checked)
      CreateSeries(channel);
    else
      RemoveSeries(channel);
    UpdateAxesPositions();
  });
}

// Metres in one shown unit. Dividing by it turns metres into the shown unit, so 3.048 m becomes 10
// ft, and multiplying goes back.
double TframePreview::feet() const
{
  return GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa ? kFoot : 1.0;
}

int TframePreview::AxisMode() const
{
  // checkedId is -1 when no button is checked; that counts as depth.
  return std::max(0, rgDepthAxis->checkedId());
}

// Makes the depth row that rebuild keeps and CursorMoved fills. Its unit is the one in force at
// this moment.
void TframePreview::Initialize()
{
  lValues->clear();
  const QString unit = feet() != 1.0 ? QStringLiteral("ft") : QStringLiteral("m");
  new QTreeWidgetItem(lValues, {QStringLiteral("Depth"), QString(), unit});
}

// Puts another test into the frame; a null one leaves it without channels. The curves of the
// former test go first, then the vertical range is set, and last the channels stored in the view
// settings are switched on as far as this test has them.
void TframePreview::SetDane(std::shared_ptr<TDaneSondowania> test)
{
  FDane = std::move(test);
  m_filling = true;
  lbChannelsList->clear();
  TItemList<TCPTChannelSettings> channels;
  if (FDane)
    FDane->FillChannelList(channels, cdShortcut, false, udShort);
  for (const auto &entry : channels) {
    if (!entry.object || entry.object->Number == 0)
      continue;
    auto *item = new QListWidgetItem(entry.text, lbChannelsList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, entry.object->Number);
  }
  // The reference axis is computed from header field 204, so it is offered only when that field
  // has some text.
  rbReference->setEnabled(FDane && !FDane->HeaderText(204).trimmed().isEmpty());
  // The former test may have been left on the reference axis. No click is raised, so
  // setVerticalRange is called directly below.
  rbDepth->setChecked(true);
  m_channels.clear();
  rebuild();
  setVerticalRange();
  const TViewSettings &view = BrowserState().ViewSettings;
  // At most four stored choices are read, whatever count the settings give.
  for (int c = 0; c < std::clamp(view.Liczba, 0, 4); ++c) {
    const int n = view.Sel[std::size_t(c)];
    for (int row = 0; row < lbChannelsList->count(); ++row)
      if (lbChannelsList->item(row)->data(Qt::UserRole).toInt() == n &&
          std::find(m_channels.begin(), m_channels.end(), n) == m_channels.end()) {
        // Reached only for a channel in this test's list that is not shown yet, so a number stored
        // twice gives one curve. The check mark is set separately, since m_filling mutes the
        // list's handler.
        CreateSeries(n);
        lbChannelsList->item(row)->setCheckState(Qt::Checked);
      }
  }
  m_filling = false;
  UpdateAxesPositions();
}

// Sets title and range from the depth limits of the view settings. In reference mode the limits
// are subtracted from field 204: with 10 there and limits 0 and 30, the axis runs from 10 at the
// top to -20 at the bottom, in metres.
void TframePreview::setVerticalRange()
{
  const TViewSettings &view = BrowserState().ViewSettings;
  const double f = feet();
  const QString unit = f != 1.0 ? QStringLiteral("ft") : QStringLiteral("m");
  TChart &pane = zoomch->Pane(0);
  if (AxisMode() == 1 && FDane) {
    const double r = headerNumber(*FDane, 204);
    pane.LeftAxis.Title = QStringLiteral("Reference [%1]").arg(unit);
    // Levels grow upwards: the higher one at the top.
    zoomch->SetDepthRange((r - view.MinDepth) / f, (r - view.MaxDepth) / f);
  } else {
    pane.LeftAxis.Title = QStringLiteral("Depth [%1]").arg(unit);
    zoomch->SetDepthRange(view.MinDepth / f, view.MaxDepth / f);
  }
  pane.LeftAxis.Increment = 0;
  // The range was set from code, so the markers are matched to the new span here.
  ZoomChanged();
}

// Does nothing for a channel without settings or one already shown. A new channel goes to the end
// of the order and so gets the rightmost track.
void TframePreview::CreateSeries(int channel)
{
  if (!settingsOf(channel) || std::find(m_channels.begin(), m_channels.end(), channel) != m_channels.end())
    return;
  m_channels.push_back(channel);
  rebuild();
}

void TframePreview::RemoveSeries(int channel)
{
  const auto it = std::find(m_channels.begin(), m_channels.end(), channel);
  if (it == m_channels.end())
    return;
  m_channels.erase(it);
  rebuild();
}

// Makes everything anew from m_channels instead of patching it. m_shown points to axes and series
// of the pane, so it is emptied together with them and filled again as each new pair is made.
void TframePreview::rebuild()
{
  TChart &pane = zoomch->Pane(0);
  pane.ClearCustomAxes();
  pane.ClearSeries();
  m_shown.clear();
  // Row 0, the depth, stays. takeTopLevelItem hands the row over to the caller, so it has to be
  // deleted here.
  while (lValues->topLevelItemCount() > 1)
    delete lValues->takeTopLevelItem(1);
  const double dpiFont = pane.LeftAxis.LabelFontSize;
  for (int channel : m_channels) {
    // A channel without settings is skipped before anything is added, so m_shown and the value
    // rows stay in step.
    TCPTChannelSettings *s = settingsOf(channel);
    if (!s)
      continue;
    TChartAxis *axis = pane.AddHorizontalAxis(TChartAxisSide::Top, 0, 100);
    axis->Title = s->GetDisplayString(cdShortcut, udShort, false);
    axis->LabelFontName = pane.LeftAxis.LabelFontName;
    axis->LabelFontSize = dpiFont;
    axis->LabelsMayOverlap = false;
    axis->GridVisible = false;
    // The settings hold the limits in base units, while the curve is plotted in display units, so
    // both limits are converted. The step is a tenth of the range: 0 to 50 gives 5. The absolute
    // value keeps it positive even when the minimum converts to the larger number.
    axis->SetMinMax(s->BaseToDisplay(s->Minimum), s->BaseToDisplay(s->Maximum));
    axis->Increment = std::abs(s->BaseToDisplay(s->Maximum) - s->BaseToDisplay(s->Minimum)) / 10.0;
    FitLabelDecimals(*axis);
    TChartSeries *series = pane.AddSeries(axis, &pane.LeftAxis);
    series->Tag = channel;
    series->TagObject = s;
    series->Pen = QPen(ColorToQColor(s->Line.Color()), 1);
    series->PointColor = series->Pen.color();
    FillSeries(*series, channel, AxisMode());
    m_shown.push_back({channel, s, axis, series});
    new QTreeWidgetItem(lValues, {s->Shortcut, QString(), s->GetUnitName(udShort)});
  }
  UpdateAxesPositions();
  ZoomChanged();
}

// Fills a series from the test in display units. It clears the series first, so depthAxisChosen
// can use it again on one already drawn. Without a test, the channel or its settings, the series
// stays empty.
void TframePreview::FillSeries(TChartSeries &series, int channel, int mode)
{
  series.Clear();
  if (!FDane)
    return;
  const TKanal *values = FDane->GetChannel(channel);
  const TCPTChannelSettings *s = settingsOf(channel);
  if (!values || !s)
    return;
  const double r = mode == 1 ? headerNumber(*FDane, 204) : 0.0;
  const double f = feet();
  const TKanal *depth = FDane->Glebokosc();
  series.X.reserve(std::size_t(FDane->Count()));
  series.Y.reserve(std::size_t(FDane->Count()));
  for (int i = 0; i < FDane->Count(); ++i) {
    // In reference mode a depth of 3 m under a reference of 12 m gives level 9; the division then
    // turns it into the shown unit.
    const double y = (mode == 1 ? r - depth->Get(i) : depth->Get(i)) / f;
    const double v = values->Get(i);
    // A missing sample still takes a place at its depth, so the curve has a gap there and
    // CursorMoved can tell that no value exists.
    if (std::isnan(v))
      series.AddNull(0, y);
    else
      series.Add(s->BaseToDisplay(v), y);
  }
}

// The horizontal axes do not depend on the mode, so only the range and the points' vertical
// positions are computed again, without a rebuild.
void TframePreview::depthAxisChosen()
{
  setVerticalRange();
  for (TShown &shown : m_shown)
    FillSeries(*shown.Series, shown.Channel, AxisMode());
  zoomch->update();
}

// Shares the width, in percent, among the shown channels with 1 between neighbours: four channels
// get 24 each, at 0 to 24, 25 to 49, 50 to 74 and 75 to 99. The early return also keeps the
// division from meeting zero.
void TframePreview::UpdateAxesPositions()
{
  const int k = int(m_shown.size());
  if (k == 0)
    return;
  const double w = (100.0 - k) / k;
  double start = 0;
  for (TShown &shown : m_shown) {
    shown.Axis->StartPosition = start;
    shown.Axis->EndPosition = start + w;
    start += w + 1;
  }
  zoomch->update();
}

void TframePreview::ZoomChanged()
{
  // The span is turned back into metres before the comparison, so 6 ft, about 1.83 m, shows
  // markers. A reference axis runs downwards in numbers, hence the absolute value.
  const double span = std::abs(zoomch->TargetBottom() - zoomch->TargetTop()) * feet();
  const bool markers = span <= kMarkerSpanMetres;
  for (TShown &shown : m_shown) {
    shown.Series->PointStyle = markers ? TChartPointStyle::Rectangle : TChartPointStyle::None;
    shown.Series->PointSize = markers ? 2 : 0;
  }
  zoomch->update();
}

// Draws the track borders, the line for header field 106 and the tracking line. It reads StartPx
// and EndPx of the axes, so it belongs after the chart's own drawing.
void TframePreview::drawAfter(QPainter &painter)
{
  if (m_shown.empty())
    return;
  const QRect plot = zoomch->PlotRect(0);
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  for (std::size_t j = 0; j < m_shown.size(); ++j) {
    const TChartAxis &axis = *m_shown[j].Axis;
    painter.drawLine(QPointF(axis.EndPx, plot.top()), QPointF(axis.EndPx, plot.bottom()));
    // The first track needs no left border of its own; the others get both, since a gap lies
    // between neighbours.
    if (j > 0)
      painter.drawLine(QPointF(axis.StartPx, plot.top()), QPointF(axis.StartPx, plot.bottom()));
  }
  if (FDane && !FDane->HeaderText(106).trimmed().isEmpty()) {
    // Field 106 counts as a depth in metres. On the reference axis it is taken from field 204, so
    // 2 under a reference of 12 is drawn at 10.
    double level = headerNumber(*FDane, 106);
    if (AxisMode() == 1)
      level = headerNumber(*FDane, 204) - level;
    level /= feet();
    // A text that is no number has become NAN by now, and no line is drawn.
    if (std::isfinite(level)) {
      const int y = zoomch->PixelOf(level);
      painter.setPen(QPen(Qt::blue, 1));
      painter.drawLine(QPointF(m_shown.front().Axis->StartPx, y), QPointF(m_shown.back().Axis->EndPx, y));
    }
  }
  if (CursE->isChecked() && m_cursor >= 0) {
    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(plot.left(), m_cursor, plot.right(), m_cursor);
  }
  painter.restore();
}

// Only watches the chart's mouse moves and passes them on, so the chart still handles them itself.
// Moves above or below the plot leave the line and the values where they were.
bool TframePreview::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == zoomch && event->type() == QEvent::MouseMove && CursE->isChecked()) {
    const int y = static_cast<QMouseEvent *>(event)->position().toPoint().y();
    const QRect plot = zoomch->PlotRect(0);
    if (y >= plot.top() && y <= plot.bottom()) {
      // The line is kept as a pixel row, not as a depth, so it stays at its height in the window
      // when the range changes.
      m_cursor = y;
      CursorMoved(zoomch->DepthAt(y));
      zoomch->update();
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Fills the value column for position y, which is in the shown unit like the series' Y. For
// samples at 1.0, 1.1 and 1.2 and y at 1.15, the first following sample beyond y is 1.2, so the
// value at 1.1 is shown.
void TframePreview::CursorMoved(double y)
{
  if (QTreeWidgetItem *depthRow = lValues->topLevelItem(0))
    depthRow->setText(1, QString::number(y, 'f', 2));
  for (std::size_t j = 0; j < m_shown.size(); ++j) {
    QTreeWidgetItem *row = lValues->topLevelItem(int(j) + 1);
    const TShown &shown = m_shown[j];
    if (!row || !shown.Settings)
      continue;
    const TChartSeries &series = *shown.Series;
    QString text;
    // The sample whose next one lies below the cursor.
    for (int i = 0; i + 1 < series.Count(); ++i)
      if (series.Y[std::size_t(i) + 1] > y) {
        // A null sample leaves the text empty. A negative Precision is taken as no decimals.
        if (!series.Null[std::size_t(i)])
          text = QString::number(series.X[std::size_t(i)], 'f', std::max(0, shown.Settings->Precision));
        break;
      }
    // Written even when empty, so a value from an earlier position does not stay on show.
    row->setText(1, text);
  }
}

// --- The window -------------------------------------------------------------------------------------

TfrmPreview::TfrmPreview(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("TfrmPreview"));
  setWindowTitle(QStringLiteral("Preview"));
  resize(900, 650);
  auto *layout = new QVBoxLayout(this);
  pgTests = new QTabWidget;
  pgTests->setObjectName(QStringLiteral("pgTests"));
  pgTests->setTabsClosable(true);
  // removeTab only takes the page out of the tabs without deleting it, so the frame is deleted
  // here, and with it its share in the test.
  connect(pgTests, &QTabWidget::tabCloseRequested, this, [this](int index) {
    QWidget *page = pgTests->widget(index);
    pgTests->removeTab(index);
    delete page;
  });
  layout->addWidget(pgTests);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
  // Close only hides the window, so the tabs are still there when ShowPreview shows it again.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  layout->addWidget(buttons);
}

// Brings up the tab of this very test object, or adds one. test must not be null, since its header
// is read for the caption. The cast relies on pgTests getting no pages other than TframePreview.
TframePreview *TfrmPreview::CreatePreview(const std::shared_ptr<TDaneSondowania> &test)
{
  for (int i = 0; i < pgTests->count(); ++i)
    if (auto *frame = static_cast<TframePreview *>(pgTests->widget(i)); frame->Dane() == test) {
      pgTests->setCurrentIndex(i);
      return frame;
    }
  QString caption = test->HeaderText(100).trimmed();
  // A test without text in header field 100 is named by its file, without the folder.
  if (caption.isEmpty())
    caption = QFileInfo(test->FileName).fileName();
  auto *frame = new TframePreview;
  // The depth row must be first in the value list, so Initialize comes before SetDane, which may
  // already add channel rows.
  frame->Initialize();
  frame->SetDane(test);
  pgTests->addTab(frame, caption);
  pgTests->setCurrentIndex(pgTests->count() - 1);
  return frame;
}

namespace
{
// Returns a reference, so ShowPreview can set the one window pointer and the destroyed handler can
// clear it.
TfrmPreview *&previewWindow()
{
  static TfrmPreview *window = nullptr;
  return window;
}
} // namespace

// Null until ShowPreview first makes the window, and again after the window is destroyed.
TfrmPreview *PreviewWindow()
{
  return previewWindow();
}

// Makes the window at the first call and uses it again afterwards. A null test only shows the
// window with the tabs it has.
TfrmPreview *ShowPreview(const std::shared_ptr<TDaneSondowania> &test, QWidget *mainWindow)
{
  TfrmPreview *&window = previewWindow();
  if (!window) {
    window = new TfrmPreview(mainWindow);
    // The main window, as parent, deletes the preview along with itself. Clearing the pointer then
    // keeps later calls from using a deleted window.
    QObject::connect(window, &QObject::destroyed, [] { previewWindow() = nullptr; });
    // Centred over the main window only when made, so later calls leave it where the user moved
    // it.
    if (mainWindow)
      window->move(mainWindow->geometry().center() - window->rect().center());
  }
  if (test)
    window->CreatePreview(test);
  window->show();
  window->raise();
  return window;
}
