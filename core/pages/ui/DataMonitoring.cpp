/*
 * Builds a tool window of caption and value rows and drives it from clicks on a page preview.
 * TDataMonitoring::Start creates the window and picks its view, and ShowClick then passes each
 * clicked depth to the update method of that view. Updating turns the depth into metres and lets
 * SetLabelInfo write the row of every used series. Rows are not kept in members: createBoxes gives
 * them object names made of graph and series number, and the lookups find them again by those
 * names. The settings are held by reference and read afresh on each update. Monitoring ends
 * through release(), whether the caller stops it or the user closes the window.
 */
#include "DataMonitoring.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "FontElement.h"
#include "PixelFont.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// Metres in one foot; a click at 10 ft is looked up at 3.048 m.
constexpr double kFoot = 0.3048;
constexpr int kWindowWidth = 260;
constexpr int kImageWidth = 36;
constexpr int kImageHeight = 12;

// The numbers are joined without a separator, so P, 2 and 3 give "P23". Names stay unique only
// while both numbers have one digit: 1 and 11 would collide with 11 and 1.
QString name2(const char *prefix, int g, int s)
{
  return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(g).arg(s);
}

const TGraphSeriesSettings *series(const TCPT_CFG &cfg, int g, int s)
{
  const TGraphWindow *window = cfg.Graphs.Get(g);
  return window ? window->GetSeries(s) : nullptr;
}

// A series counts as used only with a parameter ID above 0; a missing graph window or series
// arrives here as null and counts as unused.
bool used(const TGraphSeriesSettings *settings)
{
  return settings && settings->ParameterID > 0;
}

QString valueLine(const QString &caption, const QString &value, const QString &unit)
{
  // The three-argument arg() replaces all markers in one pass, so a "%2" inside a caption is left
  // as text.
  return QStringLiteral("%1 = %2 [%3]").arg(caption, value, unit);
}
} // namespace

// The window ----------------------------------------------------------------------------------------

TSledzForm::TSledzForm(const TCPT_CFG &cfg, QWidget *parent) : QWidget(parent, Qt::Tool), m_cfg(cfg)
{
  setObjectName(QStringLiteral("TSledzForm"));
  setWindowTitle(QStringLiteral("Data monitoring"));
  // With the width fixed, the later resize() calls change the height only.
  setFixedWidth(kWindowWidth);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(4);
  m_depthLabel = new QLabel(QStringLiteral("Depth:"), this);
  m_depthLabel->setObjectName(QStringLiteral("LabelGleb"));
  layout->addWidget(m_depthLabel);
  m_boxPanel = new QWidget(this);
  m_boxPanel->setObjectName(QStringLiteral("BoxPanel"));
  layout->addWidget(m_boxPanel);
  layout->addStretch(1);
  // The boxes must exist before SetEmpty, which hides them through their pointers without a null
  // check.
  createBoxes();
  SetEmpty();
}

void TSledzForm::createBoxes()
{
  auto *panelLayout = new QVBoxLayout(m_boxPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  for (int g = 1; g <= GraphBoxCount; ++g) {
    auto *box = new QGroupBox(QStringLiteral("Graph %1").arg(g), m_boxPanel);
    box->setObjectName(QStringLiteral("G%1").arg(g));
    // Room for all three rows: 3 * 16 + 24 = 72 pixels. updateNormalView later replaces this
    // height with one for the used rows.
    box->setFixedHeight(RowsPerBox * RowHeight + BoxFrameHeight);
    auto *rows = new QVBoxLayout(box);
    // The group box's own margins already clear its caption; the rows start just below it.
    rows->setContentsMargins(2, 0, 2, 0);
    rows->setSpacing(0);
    for (int s = 1; s <= RowsPerBox; ++s) {
      auto *rowPanel = new QWidget(box);
      rowPanel->setObjectName(name2("P", g, s));
      rowPanel->setFixedHeight(RowHeight);
      auto *image = new QLabel(rowPanel);
      image->setObjectName(name2("I", g, s));
      // Centres the 12 pixel sample in the 16 pixel row, which puts it at y = 2.
      image->setGeometry(2, (RowHeight - kImageHeight) / 2, kImageWidth, kImageHeight);
      auto *label = new QLabel(name2("Label", g, s), rowPanel);
      label->setObjectName(name2("L", g, s));
      label->setGeometry(kImageWidth + 8, 0, kWindowWidth - kImageWidth - 24, RowHeight);
      rows->addWidget(rowPanel);
    }
    rows->addStretch(1);
    panelLayout->addWidget(box);
  }
  m_dissBox = new QGroupBox(QStringLiteral("Dissipation"), m_boxPanel);
  m_dissBox->setObjectName(QStringLiteral("GDiss"));
  auto *diss = new QVBoxLayout(m_dissBox);
  for (const char *name : {"labTime", "labU2"}) {
    auto *label = new QLabel(m_dissBox);
    label->setObjectName(QLatin1String(name));
    diss->addWidget(label);
  }
  panelLayout->addWidget(m_dissBox);
  m_dutchBox = new QGroupBox(QStringLiteral("Dutch standard:"), m_boxPanel);
  m_dutchBox->setObjectName(QStringLiteral("GDutch"));
  auto *dutch = new QVBoxLayout(m_dutchBox);
  for (const char *name : {"lLeft1", "lRight", "lLeft2"}) {
    auto *label = new QLabel(m_dutchBox);
    label->setObjectName(QLatin1String(name));
    dutch->addWidget(label);
  }
  panelLayout->addWidget(m_dutchBox);
}

// The search runs below m_boxPanel by object name, so renaming a box in createBoxes breaks it.
QGroupBox *TSledzForm::GraphBox(int g) const
{
  if (g < 1 || g > GraphBoxCount)
    return nullptr;
  return m_boxPanel->findChild<QGroupBox *>(QStringLiteral("G%1").arg(g));
}

// Checks both numbers, the graph through GraphBox and the series here, so ValueLabel and LineImage
// only need to test the result for null.
QWidget *TSledzForm::row(int g, int s) const
{
  QGroupBox *box = GraphBox(g);
  return box && s >= 1 && s <= RowsPerBox ? box->findChild<QWidget *>(name2("P", g, s)) : nullptr;
}

QLabel *TSledzForm::ValueLabel(int g, int s) const
{
  QWidget *panel = row(g, s);
  return panel ? panel->findChild<QLabel *>(name2("L", g, s)) : nullptr;
}

QLabel *TSledzForm::LineImage(int g, int s) const
{
  QWidget *panel = row(g, s);
  return panel ? panel->findChild<QLabel *>(name2("I", g, s)) : nullptr;
}

void TSledzForm::SetEmpty()
{
  for (int g = 1; g <= GraphBoxCount; ++g)
    GraphBox(g)->hide();
  m_dissBox->hide();
  m_dutchBox->hide();
  resize(width(), EmptyHeight);
}

void TSledzForm::SetNormalView()
{
  for (int g = 1; g <= GraphBoxCount; ++g)
    GraphBox(g)->show();
  m_dissBox->hide();
  m_dutchBox->hide();
  // All boxes are shown first because updateNormalView only hides boxes and never shows one again,
  // for instance after the dissipation view.
  updateNormalView();
  // The window grows to its boxes, so that no used series is cut off.
  layout()->activate();
  resize(width(), sizeHint().height());
}

void TSledzForm::updateNormalView()
{
  for (int g = 1; g <= GraphBoxCount; ++g) {
    int usedSeries = 0;
    for (int s = 1; s <= RowsPerBox; ++s)
      usedSeries += used(series(m_cfg, g, s)) ? 1 : 0;
    QGroupBox *box = GraphBox(g);
    if (usedSeries == 0) {
      box->hide();
      continue;
    }
    for (int s = 1; s <= RowsPerBox; ++s) {
      const TGraphSeriesSettings *settings = series(m_cfg, g, s);
      // The layout skips hidden rows: with series 1 and 3 used, the third row moves up directly
      // below the first.
      row(g, s)->setVisible(used(settings));
      if (!used(settings))
        continue;
      // Only the sample and the caption are set here; NaN and the null test below leave the value
      // to the first click.
      drawLineSample(LineImage(g, s), settings->ParameterID);
      SetLabelInfo(ValueLabel(g, s), settings->ParameterID, settings->DisplayMode, settings->TestType, NAN,
                   nullptr);
    }
    // A style whose caption is taller than the designed frame gets the height its rows need, so
    // that no value row is cut off at the box's bottom.
    box->setMinimumHeight(0);
    box->setMaximumHeight(QWIDGETSIZE_MAX);
    // Drops the cached sizes, so that the hint below is computed from the rows now visible.
    box->layout()->invalidate();
    const int needed = box->minimumSizeHint().height();
    // Two used series ask for 2 * 16 + 24 = 56 pixels; if the style needs 60, the box gets 60.
    box->setFixedHeight(std::max(usedSeries * RowHeight + BoxFrameHeight, needed));
  }
}

// A channel without a definition gets a plain background, which also replaces any earlier sample.
void TSledzForm::drawLineSample(QLabel *image, int channel) const
{
  QPixmap pixmap(image->size());
  pixmap.fill(palette().color(QPalette::Window));
  if (const TCPTChannelSettings *definition = m_cfg.ChannelsSettings.GetByNumber(channel)) {
    const TLineSettings &line = definition->Line;
    // The line's width is in millimetres: the sample shows it at the screen's resolution.
    const int width = int(std::lround(logicalDpiX() * line.Width() / 25.4));
    QPainter painter(&pixmap);
    painter.setPen(QPen(ColorToQColor(line.Color()), width, QtPenStyle(line.Style()), Qt::FlatCap));
    const int y = pixmap.height() / 2;
    painter.drawLine(0, y, pixmap.width(), y);
  }
  image->setPixmap(pixmap);
}

void TSledzForm::SetDissView()
{
  showSpecialBox(m_dissBox, m_dutchBox);
}

void TSledzForm::SetDutchView()
{
  showSpecialBox(m_dutchBox, m_dissBox);
}

// Hides the graph boxes and the other special box, so just one box remains, then fits the height
// to it.
void TSledzForm::showSpecialBox(QGroupBox *shown, QGroupBox *hidden)
{
  for (int g = 1; g <= GraphBoxCount; ++g)
    GraphBox(g)->hide();
  hidden->hide();
  shown->show();
  layout()->activate();
  resize(width(), sizeHint().height());
}

void TSledzForm::UpdateDutchValues(const TDaneSondowania &test, double clickedDepth)
{
  // The press has already turned a level shown on the pages into a depth: turning it again would
  // look the values up at the level.
  UpdateNormalValues(test, clickedDepth);
}

// Lookups use metres while the depth line repeats the clicked number in its own unit: 10 in feet
// reads the values at 3.048 m and shows "10.00 [ft]".
void TSledzForm::UpdateNormalValues(const TDaneSondowania &test, double clickedDepth)
{
  double depth = NAN;
  QString unit;
  switch (m_cfg.JednostkaGlebokosci) {
  case jMetr:
    depth = clickedDepth;
    unit = QStringLiteral("m");
    break;
  case jStopa:
    depth = clickedDepth * kFoot;
    unit = QStringLiteral("ft");
    break;
  default:
    // An empty test has no first depth to read, so all labels keep their previous text.
    if (test.Count() == 0)
      return;
    depth = test.Glebokosc()->Get(0);
    break;
  }
  for (int g = 1; g <= GraphBoxCount; ++g)
    for (int s = 1; s <= RowsPerBox; ++s) {
      const TGraphSeriesSettings *settings = series(m_cfg, g, s);
      QLabel *label = ValueLabel(g, s);
      if (used(settings) && label)
        SetLabelInfo(label, settings->ParameterID, settings->DisplayMode, settings->TestType, depth, &test);
    }
  const QString format =
      test.DepthStyle == dsDepth ? QStringLiteral("Depth = %1 [%2]") : QStringLiteral("Length = %1 [%2]");
  m_depthLabel->setText(format.arg(QString::number(clickedDepth, 'f', 2), unit));
}

// The test type decides which definitions parameterID refers to. An unknown ID or type clears the
// label, so no value of an earlier click stays behind.
void TSledzForm::SetLabelInfo(QLabel *label, int parameterID, int displayMode, int testType, double depth,
                              const TDaneSondowania *test) const
{
  if (!label)
    return;
  if (testType == ttCPT) {
    const TCPTChannelSettings *definition = m_cfg.ChannelsSettings.GetByNumber(parameterID);
    if (!definition) {
      label->clear();
      return;
    }
    double value = NAN;
    if (test && !std::isnan(depth)) {
      const TSoilBar *bar = test->SoilBar();
      // The layer mean needs a classification method and a soil bar; without either, the value at
      // the depth itself is shown. A depth that lies in no layer gives NaN.
      if (displayMode == csMeanInLayers && test->MethodID() > 0 && bar) {
        const TClassificationLayer *layer = bar->GetLayerOnDepth(depth);
        value = layer ? test->GetMeanForLayer(parameterID, bar->IndexOf(layer)) : NAN;
      } else {
        double at = depth;
        value = test->FindValueForDepth(parameterID, at, true);
      }
    }
    QString text;
    // Without a test the text stays empty, so only the caption and unit appear.
    if (test)
      test->GetValueAsString(parameterID, text, value);
    label->setText(valueLine(definition->GetDisplayString(cdShortcut, udNone, false), text,
                             definition->GetUnitName(udShort)));
    return;
  }
  if (testType == ttDMTTest) {
    const TPointParameterSettings *definition =
        m_cfg.DMTDefinitions ? m_cfg.DMTDefinitions->GetByID(parameterID) : nullptr;
    if (!definition) {
      label->clear();
      return;
    }
    // Without a test, dilatometer data or a depth, NaN goes to the definition's own formatting.
    const double value = test && test->DMTTest && !std::isnan(depth)
                             ? test->DMTTest->FindValueForDepth(parameterID, depth)
                             : NAN;
    label->setText(valueLine(definition->Shortcut, definition->GetDisplayValueTxT(value),
                             definition->GetUnitName(udShort)));
    return;
  }
  label->clear();
}

void TSledzForm::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // close() leads to closeEvent, so Esc and the close button share one path to OnClosed.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Accepting the event only hides the window; freeing it is left to the OnClosed handler that Start
// installs.
void TSledzForm::closeEvent(QCloseEvent *event)
{
  event->accept();
  // The handler may free this window's handler itself.
  const std::function<void()> closed = OnClosed;
  if (closed)
    closed();
}

// The main window's side ----------------------------------------------------------------------------

TDataMonitoring::TDataMonitoring(const TCPT_CFG &cfg) : m_cfg(cfg) {}

// The window's OnClosed captures this object, so the window must not outlive it.
TDataMonitoring::~TDataMonitoring()
{
  Stop();
}

TMonitoringView TDataMonitoring::ViewFor(bool dissipationView, const TCPT_CFG &cfg)
{
  if (dissipationView)
    return TMonitoringView::Dissipation;
  return cfg.GraphViewStyle == trDutchStd ? TMonitoringView::Dutch : TMonitoringView::Normal;
}

void TDataMonitoring::Start(QWidget *mainForm, QWidget *preview, TMonitoringView view)
{
  // Ends a running session first, so there is at most one window and the former preview gets its
  // cursor back.
  Stop();
  m_view = view;
  m_preview = preview;
  if (preview)
    preview->setCursor(Qt::CrossCursor);
  m_form = new TSledzForm(m_cfg, mainForm);
  m_form->OnClosed = [this] {
    // The window is inside its own event handler: it goes once that has returned.
    if (TSledzForm *form = release())
      form->deleteLater();
    // Called after release(), so IsOpen() is already false when the main window reacts.
    if (OnStopped)
      OnStopped();
  };
  const int top = preview ? preview->mapToGlobal(QPoint(0, 0)).y() : 0;
  const int left = (mainForm ? mainForm->width() : 0) - m_form->width() - 50;
  m_form->move(left, top);
  m_form->show();
  if (preview)
    preview->setFocus();
  switch (view) {
  case TMonitoringView::Normal:
    m_form->SetNormalView();
    break;
  case TMonitoringView::Dissipation:
    m_form->SetDissView();
    break;
  case TMonitoringView::Dutch:
    m_form->SetDutchView();
    break;
  }
}

void TDataMonitoring::Stop()
{
  // release() has cleared OnClosed, so OnStopped is not reached. With no window open this deletes
  // a null pointer, which does nothing, so repeated calls are harmless.
  delete release();
}

// Shared by Stop, which deletes the result at once, and the close handler, which defers that. Both
// members are QPointers and read as null if their widget has already been destroyed. Clearing
// OnClosed cuts the form's way back to this object.
TSledzForm *TDataMonitoring::release()
{
  if (m_preview)
    m_preview->unsetCursor();
  m_preview = nullptr;
  TSledzForm *form = m_form;
  m_form = nullptr;
  if (form)
    form->OnClosed = nullptr;
  return form;
}

void TDataMonitoring::ShowClick(const TDaneSondowania &test, double clickedDepth)
{
  if (!m_form)
    return;
  // The view is the one given to Start; following a change of the preview's view takes another
  // Start.
  switch (m_view) {
  case TMonitoringView::Normal:
    m_form->UpdateNormalValues(test, clickedDepth);
    break;
  case TMonitoringView::Dutch:
    m_form->UpdateDutchValues(test, clickedDepth);
    break;
  case TMonitoringView::Dissipation:
    m_form->UpdateDissValues();
    break;
  }
}
