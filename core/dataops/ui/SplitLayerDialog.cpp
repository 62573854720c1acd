/*
 * Divides a soil layer in two at a depth the user types or drags. The dialog keeps six depth and
 * thickness fields, the chart's red line and a mark on the classification's picture in step.
 * Typing goes through upperChanged or lowerChanged, which recompute the other fields and move the
 * line. Dragging moves the line alone until the button is released; the chart then calls Dropped,
 * and DropLine sets the fields and the mark. The layer itself is left as it is until OK hands the
 * upper part's bottom and the two soils to SplitLayerAt.
 */
#include "SplitLayerDialog.h"

#include "FloatEdit.h"

#include "ChannelSettings.h"
#include "Charts.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "SoilBar.h"
#include "SoilLayerEditing.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// The test's own configuration goes before the program-wide one. The result may be null, and the
// callers then fall back to the channel's number as caption and to the data's range.
const TCPTChannelSettings *definition(const TDaneSondowania &test, int channel)
{
  const TTestRecordContext *context = test.CFG ? test.CFG : GlobalTestRecordContext();
  return context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
}

} // namespace

// Chart ------------------------------------------------------------------------------------------

TSplitChart::TSplitChart(QWidget *parent)
    : TDepthChartView(QStringLiteral("chSplit"), QMargins(40, 10, 10, 10), parent)
{
  // The chart's texts in the window's font, with room for the depth labels at the left and two
  // lines under the bands: each band's range, then its title.
  const QFontMetrics metrics(font());
  SetMargins(QMargins(metrics.horizontalAdvance(QStringLiteral("000.00")) + 12, metrics.height() / 2 + 6, 10,
                      2 * metrics.height() + 10));
  // Falls back to 96 dots per inch when the widget reports no resolution.
  m_chart->ScaleFonts(logicalDpiY() > 0 ? logicalDpiY() : 96);
  // Qt gives -1 as the point size of a font set in pixels; 9 points serve then.
  const double points = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
  m_chart->LeftAxis.LabelFontName = font().family();
  m_chart->LeftAxis.LabelFontSize = points;
  m_chart->LeftAxis.ValueFormat = QStringLiteral("0.00");
  m_chart->BottomAxis.LabelsVisible = false;
  m_chart->BottomAxis.GridVisible = false;
  m_chart->BottomAxis.SetMinMax(0, 100);
  m_chart->TopAxis.Visible = false;
  // Runs at each painting of the chart and reads m_bands, m_axes and m_line at that moment, so
  // SetData and SetLine need no more than an update() to be seen.
  m_chart->OnAfterDraw = [this](TChart &chart, QPainter &painter) {
    const QRect plot = chart.PlotRect();
    // A thin line closes each band but the last.
    painter.setPen(QPen(Qt::black, 1));
    for (int k = 1; k < m_bands; ++k) {
      // With 4 bands the lines stand at 25, 50 and 75 on the bottom axis, whatever the width in
      // pixels.
      const int x = int(std::lround(chart.BottomAxis.CalcPos(k * 100.0 / m_bands)));
      painter.drawLine(x, plot.top(), x, plot.bottom());
    }
    painter.save();
    painter.setFont(font());
    const int h = painter.fontMetrics().height();
    const int below = plot.top() + plot.height() + 4;
    // m_axes can be shorter than m_bands, when the last channels have no data, so both limits are
    // needed.
    for (int k = 0; k < int(m_axes.size()) && k < m_bands; ++k) {
      const TBandAxis &axis = m_axes[size_t(k)];
      const int x0 = int(std::lround(chart.BottomAxis.CalcPos(k * 100.0 / m_bands)));
      const int x1 = int(std::lround(chart.BottomAxis.CalcPos((k + 1) * 100.0 / m_bands)));
      // Two pixels are left free at either side so that the maximum of one band and the minimum of
      // the next do not touch. The width is held at 1 or more for very narrow bands.
      const QRect range(x0 + 2, below, std::max(1, x1 - x0 - 4), h);
      painter.drawText(range, Qt::AlignLeft | Qt::AlignVCenter, QString::number(axis.minimum, 'g', 4));
      painter.drawText(range, Qt::AlignRight | Qt::AlignVCenter, QString::number(axis.maximum, 'g', 4));
      const QRect title(x0, below + h, std::max(1, x1 - x0), h);
      painter.drawText(title, Qt::AlignCenter,
                       painter.fontMetrics().elidedText(axis.title, Qt::ElideRight, title.width()));
    }
    painter.restore();
    const int y = int(std::lround(chart.LeftAxis.CalcPos(m_line)));
    painter.setPen(QPen(Qt::red, 2));
    painter.drawLine(plot.left(), y, plot.right(), y);
    painter.drawText(plot.left() + 4, y - 4, QString::number(m_line, 'f', 2));
  };
}

void TSplitChart::SetData(const TDaneSondowania *test, const std::vector<int> &channels, int first, int last,
                          double top, double bottom)
{
  // Starts from nothing each time, so it can be called again whenever the ticked channels change.
  // Top and bottom set the depth axis, while first and last are the reading indexes drawn, both
  // included.
  m_chart->ClearSeries();
  m_chart->LeftAxis.SetMinMax(top, bottom);
  m_bands = int(channels.size());
  m_axes.clear();
  // Each channel is drawn in a band of its own, scaled to its definition's range (the data's when
  // the definition gives none): the shared bottom axis runs from 0 to 100 per cent.
  for (int k = 0; test && k < m_bands; ++k) {
    // A channel without data keeps its band, left empty, and the channels after it do not move.
    const TKanal *values = test->GetChannel(channels[size_t(k)]);
    if (!values)
      continue;
    const TCPTChannelSettings *def = definition(*test, channels[size_t(k)]);
    double lo = def ? def->Minimum : 0, hi = def ? def->Maximum : 0;
    // Written as a negation so that a NaN limit also leads to the data's range. Infinite start
    // values let the first finite reading set both ends.
    if (!(hi > lo)) {
      lo = INFINITY;
      hi = -INFINITY;
      for (int i = first; i <= last; ++i)
        if (const double v = values->Get(i); std::isfinite(v)) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      // Keeps the division by hi - lo below from being by zero. Readings that are all 5 give the
      // range 4 to 6 and a line in mid-band; no finite reading at all gives 0 to 2. lo is changed
      // first because hi is taken from it.
      if (!(hi > lo)) {
        lo = std::isfinite(lo) ? lo - 1 : 0;
        hi = lo + 2;
      }
    }
    // Fills the places of channels skipped above, so that entry k of m_axes describes band k. If
    // the first of two channels has no data, the second must still land at index 1.
    m_axes.resize(size_t(k), {0, 0, QString()});
    // The texts under the band are in display units, while the points below are scaled in base
    // units; the two must not be mixed in the formula for x.
    m_axes.push_back(
        {def ? def->BaseToDisplay(lo) : lo, def ? def->BaseToDisplay(hi) : hi,
         def ? def->GetDisplayString(cdShortcut, udShort, false) : QString::number(channels[size_t(k)])});
    TChartSeries *series = m_chart->AddSeries(&m_chart->BottomAxis, &m_chart->LeftAxis);
    series->Tag = channels[size_t(k)];
    for (int i = first; i <= last; ++i) {
      const double v = values->Get(i);
      // The band's left edge plus the reading's share of its width. In the second of 2 bands, with
      // a range of 0 to 10, a reading of 4 gives 50 + 0.4 * 50 = 70.
      const double x = k * 100.0 / m_bands + (v - lo) / (hi - lo) * 100.0 / m_bands;
      // A non-finite reading is passed on with its depth and a flag instead of a position, as NaN
      // must not reach the axis.
      series->AddPoint(std::isfinite(v) ? x : 0, test->Glebokosc()->Get(i), !std::isfinite(v));
    }
  }
  update();
}

void TSplitChart::SetLine(double depth)
{
  m_line = depth;
  update();
}

double TSplitChart::DepthAt(int y) const
{
  return m_chart->LeftAxis.ValueAt(y);
}

void TSplitChart::mousePressEvent(QMouseEvent *event)
{
  const double y = m_chart->LeftAxis.CalcPos(m_line);
  // The line can be grabbed within 5 pixels above or below: with the line at 200, a press at 204
  // starts a drag and one at 206 does not.
  m_dragging = std::abs(event->position().y() - y) <= 5;
}

void TSplitChart::mouseMoveEvent(QMouseEvent *event)
{
  // The dialog's fields do not follow during the drag; they change once, on release.
  if (m_dragging)
    SetLine(DepthAt(int(event->position().y())));
}

void TSplitChart::mouseReleaseEvent(QMouseEvent *event)
{
  if (!m_dragging)
    return;
  // Cleared before the callback, so the chart is out of its drag while the dialog reacts. The
  // depth handed over is the raw one under the mouse; DropLine adjusts it.
  m_dragging = false;
  if (Dropped)
    Dropped(DepthAt(int(event->position().y())));
}

// Dialog -----------------------------------------------------------------------------------------

TfrmSplitLayer::TfrmSplitLayer(TDaneSondowania &test, TClassificationLayer &layer, QWidget *parent)
    : QDialog(parent), m_test(test), m_layer(layer)
{
  setObjectName(QStringLiteral("frmSplitLayer"));
  setWindowTitle(QStringLiteral("Divide layer"));
  m_class = SoilBarClassification(test);
  m_interval = ReadingInterval(test);
  // Whether the layer can be divided at all. The constructor carries on either way, and SplitLayer
  // asks Ready() before showing the dialog.
  m_ready = CanSplitLayer(test, &layer);

  const auto field = [this](const char *name, bool enabled) {
    auto *edit = new TFloatEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEnabled(enabled);
    return edit;
  };
  m_upperTop = field("edUpperTop", false);
  m_upperBottom = field("edUpperBottom", true);
  m_upperThickness = field("edUpperThickness", true);
  m_lowerTop = field("edLowerTop", true);
  m_lowerBottom = field("edLowerBottom", false);
  m_lowerThickness = field("edLowerThickness", true);
  // The split starts in the middle. A layer from 2.00 to 3.00 gives parts 2.00 to 2.50 and 2.50 to
  // 3.00. The outer two depths belong to the layer and their fields are disabled.
  const double half = layer.Thickness / 2;
  m_upperTop->SetValue(layer.Top);
  m_upperBottom->SetValue(layer.Top + half);
  m_upperThickness->SetValue(half);
  m_lowerTop->SetValue(layer.Top + half);
  m_lowerBottom->SetValue(layer.Bottom());
  m_lowerThickness->SetValue(layer.Bottom() - (layer.Top + half));
  // Leaves the other part at least one reading interval: with a thickness of 1.00 and an interval
  // of 0.02, neither field goes above 0.98.
  m_upperThickness->SetLimits(0, layer.Thickness - m_interval);
  m_lowerThickness->SetLimits(0, layer.Thickness - m_interval);

  m_cbUpperSoilType = new QComboBox(this);
  m_cbUpperSoilType->setObjectName(QStringLiteral("cbUpperSoilType"));
  m_cbLowerSoilType = new QComboBox(this);
  m_cbLowerSoilType->setObjectName(QStringLiteral("cbLowerSoilType"));
  for (int i = 0; m_class && i < m_class->Soils().Count(); ++i) {
    const TClassificationSoil *soil = m_class->Soils().Get(i);
    const QString caption = QStringLiteral("%1 [%2]").arg(soil->Name).arg(soil->Number);
    m_cbUpperSoilType->addItem(caption, soil->Number);
    m_cbLowerSoilType->addItem(caption, soil->Number);
  }
  // Both parts begin with the layer's own soil, or with the first in the list when its number is
  // not found.
  for (QComboBox *box : {m_cbUpperSoilType, m_cbLowerSoilType})
    box->setCurrentIndex(std::max(0, box->findData(layer.NrKlasy)));

  m_lbChannels = new QListWidget(this);
  m_lbChannels->setObjectName(QStringLiteral("lbChannels"));
  // Channel numbers are tried one by one and those the test lacks are skipped. The number is kept
  // in the item's data, because the caption may be a shortcut with a unit.
  for (int channel = 1; channel <= 500; ++channel) {
    if (!test.ParamExists(channel))
      continue;
    const TCPTChannelSettings *def = definition(test, channel);
    const QString caption =
        def ? QStringLiteral("%1 %2").arg(def->Shortcut, def->GetUnitName(udShort)).trimmed()
            : QString::number(channel);
    auto *item = new QListWidgetItem(caption, m_lbChannels);
    item->setData(Qt::UserRole, channel);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The two channels the classification names as its horizontal and vertical ones are ticked at
    // the start. Setting the ticks here calls no rebuildChart, as itemChanged is connected further
    // down, after the chart exists.
    const bool chart = m_class && (channel == m_class->HorizCh() || channel == m_class->VertCh());
    item->setCheckState(chart ? Qt::Checked : Qt::Unchecked);
  }

  m_chart = new TSplitChart(this);
  // A negative index means no reading was found: the range then starts at the first reading or,
  // below, ends at the last.
  m_first = std::max(0, test.GetDepthIndex(true, layer.Top));
  m_last = test.GetDepthIndex(true, layer.Bottom());
  if (m_last < 0)
    m_last = test.Count() - 1;
  // Needs the channel list and both reading indexes, so it cannot be moved further up.
  rebuildChart();
  m_chart->SetLine(layer.Top + half);

  m_pictureBox = new QLabel(this);
  m_pictureBox->setObjectName(QStringLiteral("imgClass"));
  m_pictureBox->setMinimumSize(200, 200);
  m_pictureBox->setScaledContents(true);
  // If there is no such picture, m_picture stays null and updatePicture shows an empty label.
  if (m_class)
    m_picture.load(QStringLiteral(":/METODA%1").arg(m_class->Number()), "JPG");
  m_measurementNumber = test.GetDepthIndex(true, layer.Top + half);
  updatePicture();

  auto *upper = new QGroupBox(QStringLiteral("Upper layer"), this);
  auto *upperGrid = new QGridLayout(upper);
  auto *lower = new QGroupBox(QStringLiteral("Lower layer"), this);
  auto *lowerGrid = new QGridLayout(lower);
  const auto row = [this](QGridLayout *grid, int r, const QString &caption, QWidget *w) {
    grid->addWidget(new QLabel(caption, this), r, 0);
    grid->addWidget(w, r, 1);
  };
  row(upperGrid, 0, QStringLiteral("Top:"), m_upperTop);
  row(upperGrid, 1, QStringLiteral("Bottom:"), m_upperBottom);
  row(upperGrid, 2, QStringLiteral("Thickness:"), m_upperThickness);
  row(upperGrid, 3, QStringLiteral("Soil:"), m_cbUpperSoilType);
  row(lowerGrid, 0, QStringLiteral("Top:"), m_lowerTop);
  row(lowerGrid, 1, QStringLiteral("Bottom:"), m_lowerBottom);
  row(lowerGrid, 2, QStringLiteral("Thickness:"), m_lowerThickness);
  row(lowerGrid, 3, QStringLiteral("Soil:"), m_cbLowerSoilType);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  auto *fields = new QVBoxLayout;
  fields->addWidget(upper);
  fields->addWidget(lower);
  fields->addWidget(m_lbChannels, 1);
  auto *top = new QHBoxLayout;
  top->addLayout(fields);
  top->addWidget(m_chart, 1);
  top->addWidget(m_pictureBox, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(box);
  resize(960, 560);

  // QLineEdit sends textEdited for typing and not for text set by code. The handlers write into
  // each other's fields, and with textChanged they would call one another.
  connect(m_upperBottom, &QLineEdit::textEdited, this, [this] { upperChanged(false); });
  connect(m_upperThickness, &QLineEdit::textEdited, this, [this] { upperChanged(true); });
  connect(m_lowerTop, &QLineEdit::textEdited, this, [this] { lowerChanged(false); });
  connect(m_lowerThickness, &QLineEdit::textEdited, this, [this] { lowerChanged(true); });
  // Clamped thickness fields change their text without an edit.
  connect(m_upperThickness, &QLineEdit::editingFinished, this, [this] { upperChanged(true); });
  connect(m_lowerThickness, &QLineEdit::editingFinished, this, [this] { lowerChanged(true); });
  connect(m_lbChannels, &QListWidget::itemChanged, this, [this] { rebuildChart(); });
  m_chart->Dropped = [this](double depth) { DropLine(depth); };
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmSplitLayer::rebuildChart()
{
  std::vector<int> channels;
  // The bands follow the order of the list, which is by rising channel number, and not the order
  // of ticking.
  for (int i = 0; i < m_lbChannels->count(); ++i)
    if (m_lbChannels->item(i)->checkState() == Qt::Checked)
      channels.push_back(m_lbChannels->item(i)->data(Qt::UserRole).toInt());
  m_chart->SetData(&m_test, channels, m_first, m_last, m_layer.Top, m_layer.Bottom());
}

// The layer's top and bottom stay fixed and the rest follows. For a layer from 2.00 to 3.00, an
// upper thickness of 0.30 gives a bottom of 2.30, a lower top of 2.30 and a lower thickness of
// 0.70. fromThickness tells which field was typed in, so that this one is read and not
// overwritten.
void TfrmSplitLayer::upperChanged(bool fromThickness)
{
  if (fromThickness)
    m_upperBottom->SetValue(m_upperTop->Value() + m_upperThickness->Value());
  else
    m_upperThickness->SetValue(m_upperBottom->Value() - m_upperTop->Value());
  m_lowerTop->SetValue(m_upperBottom->Value());
  m_lowerThickness->SetValue(m_lowerBottom->Value() - m_lowerTop->Value());
  m_chart->SetLine(m_upperBottom->Value());
}

// The mirror of upperChanged, reckoned from the bottom: with the same layer, a lower thickness of
// 0.25 puts both the lower top and the upper bottom at 2.75 and leaves 0.75 for the upper part.
void TfrmSplitLayer::lowerChanged(bool fromThickness)
{
  if (fromThickness)
    m_lowerTop->SetValue(m_lowerBottom->Value() - m_lowerThickness->Value());
  else
    m_lowerThickness->SetValue(m_lowerBottom->Value() - m_lowerTop->Value());
  m_upperBottom->SetValue(m_lowerTop->Value());
  m_upperThickness->SetValue(m_upperBottom->Value() - m_upperTop->Value());
  m_chart->SetLine(m_upperBottom->Value());
}

void TfrmSplitLayer::DropLine(double depth)
{
  // The raw depth is first adjusted to the layer and the reading interval. upperChanged then
  // treats the result as a typed bottom and sets the line to it, so the line may jump a little
  // from where it was released.
  const double split = SplitDropDepth(m_layer, m_interval, depth);
  m_upperBottom->SetValue(split);
  upperChanged(false);
  m_measurementNumber = m_test.GetDepthIndex(true, split);
  updatePicture();
}

void TfrmSplitLayer::updatePicture()
{
  // Without a reading the picture is shown unmarked; a null picture gives a null pixmap, which
  // empties the label.
  if (m_picture.isNull() || !m_class || m_measurementNumber < 0) {
    m_pictureBox->setPixmap(QPixmap::fromImage(m_picture));
    return;
  }
  // The mark is painted on a copy, so that earlier marks do not pile up in m_picture. RGB32 makes
  // sure red can be drawn even if the picture was loaded in shades of grey. The mark goes on
  // before the label scales the image, in the picture's own pixels.
  QImage marked = m_picture.convertToFormat(QImage::Format_RGB32);
  const QPoint point = m_class->GetGraphPoint(&m_test, m_measurementNumber);
  // The point (-1, -1) stands for a reading that has no place on the graph.
  if (point != QPoint(-1, -1)) {
    QPainter painter(&marked);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawEllipse(point, 5, 5);
    // The brush is set between the two ellipses: the outer one stays an open ring and the inner
    // one becomes a filled dot.
    painter.setBrush(Qt::red);
    painter.drawEllipse(point, 1, 1);
  }
  m_pictureBox->setPixmap(QPixmap::fromImage(marked));
}

void TfrmSplitLayer::btnOKClick()
{
  // The upper bottom is enough to describe the split, as the other fields are derived from it. On
  // refusal the dialog stays open with its values, so the user can correct them.
  if (SplitLayerAt(m_test, &m_layer, m_upperBottom->Value(), m_cbUpperSoilType->currentData().toInt(),
                   m_cbLowerSoilType->currentData().toInt()))
    accept();
  else
    ui::showMessage(QStringLiteral("Thickness of layer cannot be lower than measurement distance"));
}

bool SplitLayer(TClassificationLayer *layer, TDaneSondowania *test, QWidget *parent)
{
  // False covers a missing layer or test, a layer that cannot be divided and Cancel alike; the
  // caller cannot tell them apart.
  if (!layer || !test)
    return false;
  TfrmSplitLayer dialog(*test, *layer, parent);
  if (!dialog.Ready())
    return false;
  return dialog.exec() == QDialog::Accepted;
}
