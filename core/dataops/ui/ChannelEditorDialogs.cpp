/*
 * Lets the user mark a stretch of one channel's readings with two cursors and average, interpolate
 * or zero it, after picking the channel from a list. The selection is held as two reading indices,
 * which the chart cursors, the typed depths and the arrow buttons all write. An edit goes to
 * m_model with those indices, and a true answer redraws the series from the model. The shown
 * depths are worked out once in the constructor and share their index with the model's channel
 * data, so both must keep the same length and order. Saving is a separate step in which the model
 * is handed the test.
 */
#include "ChannelEditorDialogs.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Tolerance for treating two shown depths as equal: a typed 1.23 finds a reading at 1.23004, but
// not one at 1.235.
constexpr double kDepthMatch = 0.0001;

// The object name matters as much as the caption, because TDrawChannelFrm::Button finds its
// buttons by it.
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}
} // namespace

// The reference leads to one function-local static, so assigning to it replaces the chooser for
// all later calls.
std::function<QColor(const QColor &)> &ColorChooser()
{
  static std::function<QColor(const QColor &)> chooser = [](const QColor &initial) {
    return QColorDialog::getColor(initial, QApplication::activeWindow(), QString(),
                                  QColorDialog::DontUseNativeDialog);
  };
  return chooser;
}

// Editor -------------------------------------------------------------------------------------------

TDrawChannelFrm::TDrawChannelFrm(TDaneSondowania &test, int mode, int channel, QWidget *parent)
    : QDialog(parent), m_test(test), m_model(test, channel)
{
  setObjectName(QStringLiteral("DrawChannelFrm"));
  setWindowTitle(mode == 1 ? QStringLiteral("Reduction of false measurement")
                           : QStringLiteral("Zeroing of measurements"));
  auto *layout = new QHBoxLayout(this);
  m_chart = new TChartView(this);
  m_chart->setObjectName(QStringLiteral("chData"));
  layout->addWidget(m_chart, 1);

  // Without a loaded configuration the depths are shown in metres.
  const TJednostka unit = GlobalCFG ? GlobalCFG->JednostkaGlebokosci : jMetr;
  const TKanal *depth = test.Glebokosc();
  // A reading without a depth gets NAN instead of being skipped, which keeps index i of m_depths
  // on reading i of the channel.
  for (int i = 0; i < m_model.ChannelData().Count(); ++i)
    m_depths.push_back(depth && i < depth->Count() ? test.GetDepthValue(unit, depth->Get(i)) : NAN);
  // The range starts inside out, so the first finite depth sets both ends.
  double top = INFINITY, bottom = -INFINITY;
  for (double d : m_depths)
    if (std::isfinite(d)) {
      top = std::min(top, d);
      bottom = std::max(bottom, d);
    }
  // With no finite depth at all the axis still needs a real range, so it runs from 0 to 1.
  if (!std::isfinite(top))
    top = 0, bottom = 1;
  // Levels grow upwards, so the larger one belongs at the top: levels from 2 to 12 give top 12 and
  // bottom 2.
  if (test.DepthAsLevel())
    std::swap(top, bottom);
  m_chart->SetDepthRange(top, bottom);

  // The values run along the top, titled with the channel's shortcut and unit; depth down the left.
  const TCPTChannelSettings *definition = dataops::ChannelDefinition(test, channel);
  TChart &pane = m_chart->AddPane(QString());
  pane.BottomAxis.Visible = false;
  pane.TopAxis.Visible = true;
  pane.TopAxis.GridVisible = true;
  pane.TopAxis.Title = QStringLiteral("%1 [%2]").arg(definition ? definition->Shortcut : QString(),
                                                     test.ChannelUnit(channel, udShort));
  pane.LeftAxis.Title = QStringLiteral("Depth");
  TChartSeries *series = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);
  if (definition) {
    // The limits pass through the same GetValue conversion as the readings, so axis and points are
    // in the same unit. Without a definition the axis gets no limits here.
    pane.TopAxis.SetMinMax(test.GetValue(channel, definition->Minimum),
                           test.GetValue(channel, definition->Maximum));
    series->Pen = QPen(ColorToQColor(definition->Line.Color()), 1);
  }
  // Pulls a dragged cursor to the nearest finite depth. With readings at 1.00 and 1.02 a wish of
  // 1.013 gives 1.02; on a tie the earlier reading wins, and with no finite depth the wish is
  // returned unchanged.
  m_chart->Snap = [this](double wished) {
    int best = -1;
    for (size_t i = 0; i < m_depths.size(); ++i)
      if (std::isfinite(m_depths[i]) &&
          (best < 0 || std::abs(m_depths[i] - wished) < std::abs(m_depths[size_t(best)] - wished)))
        best = int(i);
    return best < 0 ? wished : m_depths[size_t(best)];
  };
  // The order fixes the cursor numbers used throughout: 0 is the start (blue), 1 is the end (red).
  m_chart->AddCursor(top, Qt::blue);
  m_chart->AddCursor(top, Qt::red);
  // Moves made by the code itself are ignored through m_placing. Otherwise typing a depth would
  // come back here through the cursor, and PlaceCursor would rewrite the text under the user's
  // hands.
  m_chart->OnCursorMoved = [this](int cursor, double shown) {
    if (m_placing)
      return;
    // A NAN depth fails the comparison and is passed over; of equal depths the first reading is
    // taken.
    for (size_t i = 0; i < m_depths.size(); ++i)
      if (std::abs(m_depths[i] - shown) < kDepthMatch) {
        PlaceCursor(cursor == 0, int(i));
        return;
      }
  };

  auto *side = new QVBoxLayout;
  layout->addLayout(side);
  // Builds the start or the end box and stores its edit and label in the matching members, so both
  // calls must come before anything that places a cursor or refreshes.
  const auto cursorBox = [&](bool start) {
    auto *box =
        new QGroupBox(start ? QStringLiteral("Start selection:") : QStringLiteral("End selection:"), this);
    auto *grid = new QGridLayout(box);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(start ? QStringLiteral("edStartSelection") : QStringLiteral("edEndSelection"));
    auto *up = NamedButton(box, start ? "btnStartUp" : "btnEndUp", QStringLiteral("▲"));
    auto *down = NamedButton(box, start ? "btnStartDown" : "btnEndDown", QStringLiteral("▼"));
    auto *value = new QLabel(box);
    grid->addWidget(edit, 0, 0);
    grid->addWidget(up, 0, 1);
    grid->addWidget(down, 0, 2);
    grid->addWidget(value, 1, 0, 1, 3);
    // Up means a smaller reading index, even where levels are shown and the number grows.
    connect(up, &QPushButton::clicked, this, [this, start] { start ? MoveStart(-1) : MoveEnd(-1); });
    connect(down, &QPushButton::clicked, this, [this, start] { start ? MoveStart(1) : MoveEnd(1); });
    // textEdited reports typing but not setText, so the text written by PlaceCursor does not start
    // FieldEdited.
    connect(edit, &QLineEdit::textEdited, this, [this, start] { FieldEdited(start); });
    side->addWidget(box);
    (start ? m_startEdit : m_endEdit) = edit;
    (start ? m_startValue : m_endValue) = value;
  };
  cursorBox(true);
  cursorBox(false);

  auto *colors = new QGroupBox(QStringLiteral("Cursor colors:"), this);
  auto *colorRow = new QHBoxLayout(colors);
  auto *startColor = NamedButton(colors, "btnStartColor", QStringLiteral("Start:"));
  auto *endColor = NamedButton(colors, "btnEndColor", QStringLiteral("End:"));
  connect(startColor, &QPushButton::clicked, this, [this] { ChooseCursorColor(true); });
  connect(endColor, &QPushButton::clicked, this, [this] { ChooseCursorColor(false); });
  colorRow->addWidget(startColor);
  colorRow->addWidget(endColor);
  side->addWidget(colors);

  // The inner lambda copies the slot pointer because it outlives this constructor call, while the
  // outer one is used up here.
  const auto action = [&](const char *name, const QString &caption, void (TDrawChannelFrm::*slot)()) {
    auto *button = NamedButton(this, name, caption);
    connect(button, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    side->addWidget(button);
  };
  action("btnMean", QStringLiteral("Mean"), &TDrawChannelFrm::btnMeanClick);
  action("btnInterpolate", QStringLiteral("Interpolate"), &TDrawChannelFrm::btnInterpolateClick);
  action("btnZero", QStringLiteral("Set selection to zero"), &TDrawChannelFrm::btnZeroClick);
  action("btnUndo", QStringLiteral("Undo changes"), &TDrawChannelFrm::btnUndoClick);
  side->addStretch();
  action("btnSave", QStringLiteral("Save changes and exit"), &TDrawChannelFrm::btnSaveClick);
  action("btnExit", QStringLiteral("Exit without save"), &TDrawChannelFrm::btnExitClick);

  // This has to wait until the buttons exist: RedrawSeries ends in Refresh, which uses btnZero and
  // btnUndo without a null check.
  RedrawSeries();
  // For a channel without readings both cursors get -1, which leaves the fields blank and zeroing
  // disabled.
  PlaceCursor(true, m_depths.empty() ? -1 : m_model.InitialStart());
  PlaceCursor(false, m_depths.empty() ? -1 : m_model.InitialEnd());
}

QPushButton *TDrawChannelFrm::Button(const char *name) const
{
  // An unknown name gives null.
  return findChild<QPushButton *>(QString::fromLatin1(name));
}

double TDrawChannelFrm::ShownDepth(int reading) const
{
  return reading >= 0 && reading < int(m_depths.size()) ? m_depths[size_t(reading)] : NAN;
}

// Sets one end of the selection and brings field, cursor and labels into line with it. With -1 the
// field and the cursor stay as they were, and just the index, the value label and the buttons
// change.
void TDrawChannelFrm::PlaceCursor(bool start, int reading)
{
  (start ? m_start : m_end) = reading;
  if (reading >= 0) {
    (start ? m_startEdit : m_endEdit)->setText(QString::number(ShownDepth(reading), 'f', 2));
    m_placing = true;
    m_chart->SetCursorDepth(start ? 0 : 1, ShownDepth(reading));
    m_placing = false;
  }
  Refresh();
}

// Takes a depth typed with a comma or a point, so "1,25" is read as 1.25. The text is never
// rewritten here, which lets the user pass through unfinished entries.
void TDrawChannelFrm::FieldEdited(bool start)
{
  bool ok = false;
  const double wished = (start ? m_startEdit : m_endEdit)->text().replace(',', '.').toDouble(&ok);
  int found = -1;
  // Text that is no number skips the loop and leaves -1, the same result as a depth that matches
  // no reading.
  for (size_t i = 0; ok && i < m_depths.size(); ++i)
    if (std::abs(m_depths[i] - wished) < kDepthMatch) {
      found = int(i);
      break;
    }
  (start ? m_start : m_end) = found;
  // Without a match the cursor stays at its last place although the selection has lost that end.
  if (found >= 0) {
    m_placing = true;
    m_chart->SetCursorDepth(start ? 0 : 1, ShownDepth(found));
    m_placing = false;
  }
  Refresh();
}

void TDrawChannelFrm::MoveStart(int step)
{
  // With no readings the upper bound below would be -1, and std::clamp is undefined when its
  // bounds are reversed.
  if (m_depths.empty())
    return;
  // An unset start counts as reading 0, so a step of +1 from -1 lands on reading 1. With 10
  // readings a step of +1 from 9 stays on 9.
  PlaceCursor(true, std::clamp(std::max(m_start, 0) + step, 0, int(m_depths.size()) - 1));
}

void TDrawChannelFrm::MoveEnd(int step)
{
  if (m_depths.empty())
    return;
  // The end moves independently of the start and may pass above it; Refresh then disables zeroing.
  PlaceCursor(false, std::clamp(std::max(m_end, 0) + step, 0, int(m_depths.size()) - 1));
}

// Derives labels and button states from the current indices and the model, so it has to follow
// every change to either.
void TDrawChannelFrm::Refresh()
{
  const QString unit = m_test.ChannelUnit(m_model.Channel(), udShort);
  const auto valueText = [&](int reading, const QString &none) {
    if (reading < 0)
      return none;
    const double v = m_test.GetValue(m_model.Channel(), m_model.ChannelData().Get(reading));
    return QString::asprintf("Value = %f ", v) + unit;
  };
  m_startValue->setText(valueText(m_start, QStringLiteral("Value =")));
  m_endValue->setText(valueText(m_end, QStringLiteral("Value = ")));
  // "Above" in the window: a smaller reading index whatever the depth style shows.
  Button("btnZero")->setEnabled(m_start >= 0 && m_end >= 0 && m_start < m_end);
  Button("btnUndo")->setEnabled(m_model.CanUndo());
}

// Rebuilds the whole series from the model's data after an edit, an undo or at opening.
void TDrawChannelFrm::RedrawSeries()
{
  TChartSeries &series = *m_chart->Pane(0).Series(0);
  series.Clear();
  const TKanal &data = m_model.ChannelData();
  for (int i = 0; i < data.Count(); ++i) {
    const double v = m_test.GetValue(m_model.Channel(), data.Get(i));
    // A missing value or depth becomes a null point, so the series still holds one point per
    // reading.
    if (std::isnan(v) || std::isnan(m_depths[size_t(i)]))
      series.AddNull(0, m_depths[size_t(i)]);
    else
      series.Add(v, m_depths[size_t(i)]);
  }
  m_chart->update();
  // The values under the cursors and the undo state may have changed along with the curve.
  Refresh();
}

void TDrawChannelFrm::btnMeanClick()
{
  // The indices go over as they stand, including -1 or an end above the start; the model's answer
  // decides whether anything is redrawn.
  if (m_model.Mean(m_start, m_end))
    RedrawSeries();
}

void TDrawChannelFrm::btnInterpolateClick()
{
  if (m_model.Interpolate(m_start, m_end))
    RedrawSeries();
}

void TDrawChannelFrm::btnZeroClick()
{
  if (m_model.SetToZero(m_start, m_end))
    RedrawSeries();
}

void TDrawChannelFrm::btnUndoClick()
{
  if (m_model.Undo())
    RedrawSeries();
}

// Yes closes the window as accepted and No as rejected; with any other answer it stays open with
// the edits still in the model.
void TDrawChannelFrm::btnSaveClick()
{
  const unsigned answer = m_model.SaveAndExit(m_test);
  if (answer == ui::Yes)
    accept();
  else if (answer == ui::No)
    reject();
}

void TDrawChannelFrm::btnExitClick()
{
  reject();
}

void TDrawChannelFrm::ChooseCursorColor(bool start)
{
  // An emptied chooser counts as a cancel, and an invalid colour changes nothing. The picker
  // starts from the default blue or red, not from a colour chosen earlier.
  const QColor chosen = ColorChooser() ? ColorChooser()(start ? Qt::blue : Qt::red) : QColor();
  if (!chosen.isValid())
    return;
  m_chart->SetCursorColor(start ? 0 : 1, chosen);
  QLineEdit *edit = start ? m_startEdit : m_endEdit;
  // Works on a copy of the palette so that the field's other colours are kept.
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, chosen);
  edit->setPalette(palette);
}

// False measurements ---------------------------------------------------------------------------

TRedukMesDlg::TRedukMesDlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("RedukMesDlg"));
  setWindowTitle(QStringLiteral("Reduction of false measurements"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Channels:"), this));
  m_channels = new QListWidget(this);
  m_channels->setObjectName(QStringLiteral("lbChannels"));
  // Rows hold just the channels present in the test, so a row number is no channel number; the
  // number travels in the item's user data.
  for (int nr = 1; nr <= 500; ++nr) {
    if (!test.ParamExists(nr))
      continue;
    const TCPTChannelSettings *definition = dataops::ChannelDefinition(test, nr);
    const QString caption = definition ? definition->GetDisplayString(cdShortcut, udShort, false)
                                       : QStringLiteral("[%1]").arg(nr);
    auto *item = new QListWidgetItem(caption, m_channels);
    item->setData(Qt::UserRole, nr);
  }
  layout->addWidget(m_channels);
  m_start = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  m_start->setText(QStringLiteral("Start"));
  // Start stays disabled until a row becomes current, whether by the user or through
  // SelectChannel.
  m_start->setEnabled(false);
  connect(m_channels, &QListWidget::currentRowChanged, this,
          [this](int row) { m_start->setEnabled(row >= 0); });
  connect(m_channels, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
  connect(m_start, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

bool TRedukMesDlg::SelectChannel(int channel)
{
  for (int i = 0; i < m_channels->count(); ++i)
    if (m_channels->item(i)->data(Qt::UserRole).toInt() == channel) {
      m_channels->setCurrentRow(i);
      return true;
    }
  return false;
}

void TRedukMesDlg::btnOKClick()
{
  const QListWidgetItem *item = m_channels->currentItem();
  // 0 stands for no selection and is refused below.
  const int channel = item ? item->data(Qt::UserRole).toInt() : 0;
  if (channel < 1) {
    ::ui::showMessage(QStringLiteral("Error of channel selection"));
    return;
  }
  // Blocks until the editor closes. This dialog then ends as accepted whether or not the edits
  // were saved.
  EditChannelByHand(m_test, 1, channel, this);
  accept();
}

void EditChannelByHand(TDaneSondowania &test, int mode, int channel, QWidget *parent)
{
  // The editor holds a reference to the test, which therefore has to outlive this modal call.
  TDrawChannelFrm editor(test, mode, channel, parent);
  editor.setWindowState(Qt::WindowMaximized);
  editor.exec();
}

void ShowFalseMeasurementsReduction(TDaneSondowania &test, QWidget *parent)
{
  TRedukMesDlg dialog(test, parent);
  dialog.exec();
}
