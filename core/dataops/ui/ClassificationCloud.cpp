/*
 * Plots the current test as a cloud of coloured points on a classification chart, beside a depth
 * column, and keeps a shared cursor between the two. The window owns the points, bars and bands,
 * and both chart widgets read them from it whenever they paint or handle the mouse. Most changes
 * end in setClass(), which recalculates points and bars and resets the cursor. Mouse actions come
 * back through callbacks to SetCursorDepth() and selectPoint(), which move both cursors. The test
 * is fetched anew through a callback and may be null. A small dialog defines the depth bands, and
 * further methods add the test to named groups.
 */
#include "ClassificationCloud.h"

#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "Classification.h"
#include "CloudGroups.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "SoilBar.h"
#include "TestHeader.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Always the last row of the group box, so its index equals the number of groups. groupChosen()
// recognises it by that index and not by its text.
const QString kNewGroup = QStringLiteral("Define new group ...");

// Metres are the answer as long as no configuration is loaded.
bool depthInFeet()
{
  return GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
}

QString depthUnit()
{
  return depthInFeet() ? QStringLiteral("ft") : QStringLiteral("m");
}

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB order. The
// value 33023, or 0x0080FF, gives red 255, green 128 and blue 0.
QColor fromTColor(int color)
{
  return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// The inverse of fromTColor(): red 255, green 128 and blue 0 give 255 + 256 * 128 = 33023. Alpha
// is lost.
int toTColor(const QColor &color)
{
  return color.red() + 256 * color.green() + 65536 * color.blue();
}

// The translated text of a header field's caption, or its English default.
QString languageText(int id, const QString &fallback)
{
  if (GlobalLanguage)
    if (const TCPT_Lang_Field *field = GlobalLanguage->GetItem(id))
      return field->Translated();
  return fallback;
}

// A missing test or field gives an empty text, so callers can join the result without a check.
QString headerValue(const TDaneSondowania *test, int fieldID)
{
  const THeaderField *field = test ? test->GetHeaderField(fieldID) : nullptr;
  return field ? field->AsString() : QString();
}

// Fraction (0 at the low end) of a value along a chart axis; NaN when it cannot be placed.
double axisFraction(double value, double min, double max, TAxisScale scale)
{
  // A logarithm needs positive numbers, so a zero or negative value has no place on this axis. On
  // an axis from 0.1 to 10 the value 1 lies at (0 + 1) / (1 + 1) = 0.5. The conditions are written
  // with a negation so that NaN fails them as well.
  if (scale == axLog) {
    if (!(value > 0) || !(min > 0) || !(max > min))
      return std::nan("");
    return (std::log10(value) - std::log10(min)) / (std::log10(max) - std::log10(min));
  }
  // The result is not limited to 0 to 1: on an axis from 0 to 10 the value 12 gives 1.2. An empty
  // or reversed range gives NaN and avoids a division by zero.
  return max > min ? (value - min) / (max - min) : std::nan("");
}

} // namespace

// Returns a null image when the resource does not exist or cannot be read, which the chart tests
// before drawing.
QImage ClassificationChartPicture(int methodNumber)
{
  QImage picture;
  picture.load(QStringLiteral(":/METODA%1").arg(methodNumber), "JPG");
  return picture;
}

// The depth column ---------------------------------------------------------------------------------

class TCloudDepthChart : public QWidget
{
public:
  // Keeps no copy of bars or bands, so after a change in the window an update() is enough. The
  // window is also the parent and therefore outlives this widget's use of the pointer.
  explicit TCloudDepthChart(TfrmClassCloud *cloud) : QWidget(cloud), m_cloud(cloud)
  {
    setObjectName(QStringLiteral("chDepth"));
    setMinimumSize(110, 300);
  }
  // Receives a depth in the unit of the bars, feet or metres. It may be empty.
  std::function<void(double)> CursorMoved;
  // In the same unit as the bars. Without a value no cursor line is drawn.
  std::optional<double> Cursor;
  QRect Column() const { return QRect(45, 10, width() - 55, height() - 20); }
  // The sum of the bar heights is the full length of the depth axis. A column without usable bars
  // counts as 1, so that the divisions in YOf() stay defined.
  double Total() const
  {
    double total = 0;
    for (const TCloudBar &bar : m_cloud->Bars())
      if (std::isfinite(bar.Height))
        total += bar.Height;
    return total > 0 ? total : 1;
  }
  // Converts a pixel to a depth and clamps it to the column. With 280 pixels from y = 10 and a
  // total of 20, y = 150 gives 140 / 280 * 20 = 10, and a point above the column gives 0.
  double DepthAt(int y) const
  {
    const QRect c = Column();
    return std::clamp(double(y - c.top()) / c.height(), 0.0, 1.0) * Total();
  }
  // The inverse of DepthAt(), rounded to a pixel: depth 10 of 20 gives 10 + 140 = 150. It does not
  // clamp, so a depth beyond the total lands below the column.
  int YOf(double depth) const
  {
    const QRect c = Column();
    return c.top() + int(std::lround(depth / Total() * c.height()));
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect c = Column();
    double top = 0;
    // Both edges come from the running depth, not from a rounded height, so neighbouring bars meet
    // without gaps and rounding errors do not add up. Bars without a finite height are skipped
    // here as in Total().
    for (const TCloudBar &bar : m_cloud->Bars()) {
      if (!std::isfinite(bar.Height))
        continue;
      // A layer thinner than a pixel still gets one row.
      const int y0 = YOf(top), y1 = YOf(top + bar.Height);
      p.fillRect(QRect(c.left(), y0, c.width(), std::max(1, y1 - y0)), bar.Color);
      top += bar.Height;
    }
    // The bands lie on the depth axis, beside the column.
    for (const TColorBand &band : m_cloud->Bands()) {
      // A depth field left empty in the dialog is stored as NaN, and such a band has no place on
      // the axis.
      if (!std::isfinite(band.DepthFrom) || !std::isfinite(band.DepthTo))
        continue;
      // A band without a colour is drawn grey. The slight transparency lets overlapping bands show
      // through.
      QColor color = band.Color.isValid() ? band.Color : QColor(Qt::gray);
      color.setAlpha(230);
      // Band depths are kept in metres whatever the display unit, so they are converted to the
      // unit of the bars.
      const int y0 = YOf(band.DepthFrom * factor()), y1 = YOf(band.DepthTo * factor());
      p.fillRect(QRect(0, y0, kAxisWidth, std::max(1, y1 - y0)), color);
    }
    p.setPen(Qt::black);
    // A rectangle drawn with a one pixel pen reaches one pixel further right and down than its
    // size, hence the adjustment.
    p.drawRect(c.adjusted(0, 0, -1, -1));
    p.drawText(QRect(0, c.top(), 40, 14), Qt::AlignRight, QStringLiteral("0"));
    p.drawText(QRect(0, c.bottom() - 14, 40, 14), Qt::AlignRight, QString::number(Total(), 'f', 2));
    if (Cursor) {
      p.setPen(QPen(Qt::red, 1));
      p.drawLine(0, YOf(*Cursor), width(), YOf(*Cursor));
    }
  }
  // A press on a band of the axis: Ctrl opens its dialog, else its nearer end or the whole band is
  // dragged. A press on the column moves the cursor.
  void mousePressEvent(QMouseEvent *event) override
  {
    const int y = int(event->position().y());
    // Bands react only on the axis strip at the left; elsewhere the press belongs to the cursor.
    const int band = event->position().x() < kAxisWidth ? bandAt(y) : -1;
    // Returns before a drag is set up, because the modal dialog may take the mouse release that
    // would end it.
    if (band >= 0 && (event->modifiers() & Qt::ControlModifier)) {
      m_cloud->EditBand(band);
      return;
    }
    if (band >= 0) {
      // Keeps the pressed depth and both band ends as they were, so that later moves are measured
      // from this fixed state.
      const TColorBand &b = m_cloud->Bands()[size_t(band)];
      m_drag = band;
      m_dragStart = DepthAt(y) / factor();
      m_dragFrom = b.DepthFrom;
      m_dragTo = b.DepthTo;
      // An end counts as hit within 3 pixels. The start is tested first, so on a very narrow band,
      // where both are close enough, the start wins.
      m_dragEnd = std::abs(y - YOf(b.DepthFrom * factor())) <= 3
                      ? 1
                      : (std::abs(y - YOf(b.DepthTo * factor())) <= 3 ? 2 : 0);
      return;
    }
    moveCursor(event);
  }
  void mouseMoveEvent(QMouseEvent *event) override
  {
    if (!(event->buttons() & Qt::LeftButton))
      return;
    // The index is checked again because the band list belongs to the window and could have become
    // shorter since the press. Without a valid drag the move goes to the cursor.
    if (m_drag < 0 || m_drag >= int(m_cloud->Bands().size())) {
      moveCursor(event);
      return;
    }
    TColorBand &band = m_cloud->Bands()[size_t(m_drag)];
    // The shift is the total since the press, not since the last move, so small errors do not
    // build up. A band from 2 to 4 grabbed at 3 and pulled to 3.5 shifts by 0.5 and becomes 2.5 to
    // 4.5.
    const double shift = DepthAt(int(event->position().y())) / factor() - m_dragStart;
    if (m_dragEnd != 2)
      band.DepthFrom = m_dragFrom + shift;
    if (m_dragEnd != 1)
      band.DepthTo = m_dragTo + shift;
    if (band.DepthFrom > band.DepthTo)
      std::swap(band.DepthFrom, band.DepthTo);
    // Only this widget is repainted during the drag. Recolouring the points waits for the release,
    // which saves a recalculation for each move.
    update();
  }
  void mouseReleaseEvent(QMouseEvent *) override
  {
    // The release hands the new depths to the window, which recalculates the points. A press that
    // moved only the cursor leaves m_drag at -1 and causes no recalculation.
    if (m_drag >= 0)
      m_cloud->BandsChanged();
    m_drag = -1;
  }

private:
  static constexpr int kAxisWidth = 40;
  // Multiplying by this turns metres into the shown unit and dividing turns them back: 3.048 m
  // gives 10 ft.
  static double factor() { return depthInFeet() ? 1 / 0.3048 : 1.0; }
  // Returns the first band that contains the pixel, or -1, so of two overlapping bands the earlier
  // one is taken. A band with NaN depths cannot match, because its comparisons are false.
  int bandAt(int y) const
  {
    // The comparison is made in metres, and the reach of 3 pixels is converted too. With 28 m on
    // 280 pixels it is 0.3 m, so a band from 2 to 4 is hit from 1.7 to 4.3.
    const double depth = DepthAt(y) / factor();
    const auto &bands = m_cloud->Bands();
    for (int i = 0; i < int(bands.size()); ++i)
      if (bands[size_t(i)].DepthFrom - 3 * Total() / std::max(1, Column().height()) / factor() <= depth &&
          depth <= bands[size_t(i)].DepthTo + 3 * Total() / std::max(1, Column().height()) / factor())
        return i;
    return -1;
  }
  // Index of the band being dragged, or -1 when there is no drag.
  int m_drag = -1;
  int m_dragEnd = 0; // 0 the whole band, 1 its start, 2 its end
  // The state at the press, in metres.
  double m_dragStart = 0, m_dragFrom = 0, m_dragTo = 0;
  void moveCursor(QMouseEvent *event)
  {
    if (CursorMoved)
      CursorMoved(DepthAt(int(event->position().y())));
  }
  TfrmClassCloud *m_cloud;
};

// The classification chart ------------------------------------------------------------------------

class TCloudClassChart : public QWidget
{
public:
  explicit TCloudClassChart(TfrmClassCloud *cloud) : QWidget(cloud), m_cloud(cloud)
  {
    setObjectName(QStringLiteral("chClass"));
    setMinimumSize(420, 360);
    // Without tracking, Qt sends moves only while a button is held, and the cross-hair could not
    // follow a free mouse.
    setMouseTracking(true);
  }
  int PointSize = 4;
  bool ShowBorder = true;
  // Background for the chosen method, set by setClass(). A null image leaves the plot white.
  QImage Picture;
  // Receives an index into the window's points. It may be empty.
  std::function<void(int)> PointClicked;

  // The margins leave room for the axis numbers and captions. Painting and hit testing both use
  // this rectangle, so they agree at any window size.
  QRect PlotArea() const { return QRect(55, 10, width() - 70, height() - 50); }
  // The point's pixel; nullopt for an empty point or one off the axes.
  std::optional<QPointF> PixelOf(const TCloudPoint &point) const
  {
    const TClassification *m = m_cloud->Classification();
    if (!m)
      return std::nullopt;
    const double fx = axisFraction(point.X, m->HorizRangeMin(), m->HorizRangeMax(), m->HorizAxis());
    const double fy = axisFraction(point.Y, m->VertRangeMin(), m->VertRangeMax(), m->VertAxis());
    if (!std::isfinite(fx) || !std::isfinite(fy))
      return std::nullopt;
    const QRect a = PlotArea();
    // Screen y grows downwards, so the vertical fraction is taken from the bottom. In a 350 by 310
    // plot at 55, 10 the fractions 0.5 and 0.25 give x = 55 + 175 = 230 and y = 319 - 77.5 =
    // 241.5. A value beyond the range gives a pixel outside the plot.
    return QPointF(a.left() + fx * a.width(), a.bottom() - fy * a.height());
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect area = PlotArea();
    const TClassification *m = m_cloud->Classification();
    if (m && !Picture.isNull()) {
      // Only this cut of the picture is stretched over the plot; the rest of the image is left
      // out.
      const QRect cut(m->Offset(), m->EndPoint());
      p.drawImage(area, Picture, cut);
    }
    p.setPen(Qt::black);
    p.drawRect(area);
    if (m) {
      p.drawText(QRect(0, area.bottom() + 2, 50, 14), Qt::AlignRight, QString::number(m->HorizRangeMin()));
      p.drawText(QRect(area.right() - 50, area.bottom() + 2, 50, 14), Qt::AlignRight,
                 QString::number(m->HorizRangeMax()));
      p.drawText(QRect(0, area.top(), 50, 14), Qt::AlignRight, QString::number(m->VertRangeMax()));
      p.drawText(QRect(0, area.bottom() - 14, 50, 14), Qt::AlignRight, QString::number(m->VertRangeMin()));
      p.drawText(QRect(area.left(), area.bottom() + 18, area.width(), 16), Qt::AlignHCenter,
                 m_horizontalCaption);
      // After the turn by -90 degrees the text runs upwards, so the rectangle's width is the
      // plot's height. The saved state brings the coordinates back for what follows.
      p.save();
      p.translate(12, area.center().y());
      p.rotate(-90);
      p.drawText(QRect(-area.height() / 2, -8, area.height(), 16), Qt::AlignHCenter, m_verticalCaption);
      p.restore();
    }
    // Set after the labels, which lie outside the plot, and before the points, which must not
    // spill over its edge.
    p.setClipRect(area);
    // Squares are centred on their pixel, so changing the size does not move them.
    const double half = PointSize / 2.0;
    p.setPen(ShowBorder ? QPen(Qt::black, 1) : Qt::NoPen);
    for (const TCloudPoint &point : m_cloud->Points()) {
      if (const auto at = PixelOf(point)) {
        p.setBrush(point.Color);
        p.drawRect(QRectF(at->x() - half, at->y() - half, PointSize, PointSize));
      }
    }
    // Drawn after the points so that the cross-hair stays visible above them. The index is -1 when
    // no point is selected.
    const int cursor = m_cloud->CursorPoint();
    if (cursor >= 0 && cursor < int(m_cloud->Points().size()))
      if (const auto at = PixelOf(m_cloud->Points()[size_t(cursor)])) {
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.drawLine(QPointF(area.left(), at->y()), QPointF(area.right(), at->y()));
        p.drawLine(QPointF(at->x(), area.top()), QPointF(at->x(), area.bottom()));
      }
  }
  // The cross-hair follows the mouse and snaps to the nearest point; a press puts it there too.
  void mouseMoveEvent(QMouseEvent *event) override { mousePressEvent(event); }
  void mousePressEvent(QMouseEvent *event) override
  {
    int best = -1;
    // The limit is 10 pixels, compared as a square to avoid the root. A point 6 across and 8 down
    // has 36 + 64 = 100, which is not below the limit and is not taken. At equal distance the
    // earlier point stays.
    double distance = 10 * 10;
    const auto &points = m_cloud->Points();
    for (int i = 0; i < int(points.size()); ++i)
      if (const auto at = PixelOf(points[size_t(i)])) {
        const QPointF d = *at - event->position();
        const double dd = d.x() * d.x() + d.y() * d.y();
        if (dd < distance) {
          distance = dd;
          best = i;
        }
      }
    // With no point near enough the cross-hair stays where it was.
    if (best >= 0 && PointClicked)
      PointClicked(best);
  }

public:
  void SetCaptions(const QString &horizontal, const QString &vertical)
  {
    m_horizontalCaption = horizontal;
    m_verticalCaption = vertical;
  }

private:
  TfrmClassCloud *m_cloud;
  QString m_horizontalCaption, m_verticalCaption;
};

// The window -----------------------------------------------------------------------------------

TfrmClassCloud::TfrmClassCloud(std::function<TDaneSondowania *()> currentTest, QWidget *parent)
    : QDialog(parent), m_currentTest(std::move(currentTest))
{
  setObjectName(QStringLiteral("frmClassCloud"));
  setWindowTitle(QStringLiteral("Classification cloud"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The window deletes itself when closed, so it has to be created with new, as
  // ShowClassificationCloud() does.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // Colours, point size and border come from the program's settings file, to which closeEvent()
  // writes them back.
  const TCloudWindowSettings settings = TCloudWindowSettings::Read(IniFile(sharedpaths::ProgramIniFile()));
  m_start = fromTColor(settings.StartColor);
  m_end = fromTColor(settings.EndColor);

  m_cbClassification = new QComboBox(this);
  m_cbClassification->setObjectName(QStringLiteral("cbClassification"));
  m_btnStartColor = new QPushButton(QStringLiteral("Start color:"), this);
  m_btnStartColor->setObjectName(QStringLiteral("btnStartColor"));
  m_btnEndColor = new QPushButton(QStringLiteral("End color:"), this);
  m_btnEndColor->setObjectName(QStringLiteral("btnEndColor"));
  m_edPointSize = new QSpinBox(this);
  m_edPointSize->setObjectName(QStringLiteral("edPointSize"));
  m_edPointSize->setRange(1, 100);
  m_edPointSize->setValue(settings.PointSize);
  m_cbShowBorder = new QCheckBox(QStringLiteral("Show point borders"), this);
  m_cbShowBorder->setObjectName(QStringLiteral("cbShowBorder"));
  m_cbShowBorder->setChecked(settings.ShowPointBorder);
  m_cbColorBands = new QCheckBox(QStringLiteral("Use color bands"), this);
  m_cbColorBands->setObjectName(QStringLiteral("cbColorBands"));
  auto *btnSetBands = new QPushButton(QStringLiteral("Set bands"), this);
  btnSetBands->setObjectName(QStringLiteral("btnSetBands"));
  m_lbDepth = new QLabel(this);
  m_lbDepth->setObjectName(QStringLiteral("lbDepth"));
  m_lbXValue = new QLabel(this);
  m_lbXValue->setObjectName(QStringLiteral("lbXValue"));
  m_lbYValue = new QLabel(this);
  m_lbYValue->setObjectName(QStringLiteral("lbYValue"));
  m_lbSoilList = new QListWidget(this);
  m_lbSoilList->setObjectName(QStringLiteral("lbSoilList"));
  auto *btnCopy = new QPushButton(QStringLiteral("Copy to clipboard"), this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  auto *btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  m_btnAddToGroup = new QPushButton(QStringLiteral("Add to group:"), this);
  m_btnAddToGroup->setObjectName(QStringLiteral("btnAddToGroup"));
  m_cbCloudGroups = new QComboBox(this);
  m_cbCloudGroups->setObjectName(QStringLiteral("cbCloudGroups"));
  m_chDepth = new TCloudDepthChart(this);
  m_chClass = new TCloudClassChart(this);
  // The spin box and check box signals are not connected yet, so the chart gets the starting
  // values directly.
  m_chClass->PointSize = settings.PointSize;
  m_chClass->ShowBorder = settings.ShowPointBorder;

  auto *controls = new QGridLayout;
  controls->addWidget(new QLabel(QStringLiteral("Classification:"), this), 0, 0);
  controls->addWidget(m_cbClassification, 0, 1, 1, 3);
  controls->addWidget(m_btnStartColor, 1, 0);
  controls->addWidget(m_btnEndColor, 1, 1);
  controls->addWidget(new QLabel(QStringLiteral("Points:"), this), 2, 0);
  controls->addWidget(new QLabel(QStringLiteral("Size:"), this), 2, 1);
  controls->addWidget(m_edPointSize, 2, 2);
  controls->addWidget(m_cbShowBorder, 3, 0, 1, 2);
  controls->addWidget(m_cbColorBands, 4, 0);
  controls->addWidget(btnSetBands, 4, 1);
  auto *side = new QVBoxLayout;
  side->addLayout(controls);
  side->addWidget(m_lbDepth);
  side->addWidget(m_lbXValue);
  side->addWidget(m_lbYValue);
  side->addWidget(m_lbSoilList, 1);
  auto *groups = new QHBoxLayout;
  groups->addWidget(m_btnAddToGroup);
  groups->addWidget(m_cbCloudGroups, 1);
  side->addLayout(groups);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnCopy);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  side->addLayout(buttons);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(m_chDepth);
  layout->addWidget(m_chClass, 1);
  layout->addLayout(side);

  // Connected once all widgets exist, because setClass() writes to both charts, the labels and the
  // soil list.
  connect(m_cbClassification, &QComboBox::currentIndexChanged, this, [this] { setClass(); });
  connect(m_btnStartColor, &QPushButton::clicked, this, [this] { chooseColor(true); });
  connect(m_btnEndColor, &QPushButton::clicked, this, [this] { chooseColor(false); });
  connect(m_edPointSize, &QSpinBox::valueChanged, this, [this](int size) {
    m_chClass->PointSize = size;
    m_chClass->update();
  });
  connect(m_cbShowBorder, &QCheckBox::toggled, this, [this](bool on) {
    m_chClass->ShowBorder = on;
    m_chClass->update();
  });
  // Bands change the colours stored in the points, so a repaint would not be enough and the points
  // are calculated again.
  connect(m_cbColorBands, &QCheckBox::toggled, this, [this] { setClass(); });
  // The band is added only when the dialog is accepted. The test merely supplies layers to choose
  // from and may be null.
  connect(btnSetBands, &QPushButton::clicked, this, [this] {
    TColorBand band;
    TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
    if (ShowColorBand(test, band, this))
      AddBand(band);
  });
  connect(btnCopy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setImage(CopyImage()); });
  connect(btnOK, &QPushButton::clicked, this, [this] { close(); });
  // This signal is sent for choices made by the user, so fillGroups() and groupChosen() can set
  // the index without calling back here.
  connect(m_cbCloudGroups, &QComboBox::activated, this, [this] { groupChosen(); });
  connect(m_btnAddToGroup, &QPushButton::clicked, this, [this] { addToGroup(); });
  m_chDepth->CursorMoved = [this](double depth) { SetCursorDepth(depth); };
  m_chClass->PointClicked = [this](int index) { selectPoint(index); };

  // The group box is filled first; Replot() then selects a method and draws everything through
  // setClass().
  fillGroups();
  Replot();
}

TfrmClassCloud::~TfrmClassCloud() = default;

// Rebuilds the list of methods to those that accept the current test, and keeps the chosen method
// if it is still among them. Otherwise the first one is taken, or none if the list is empty.
void TfrmClassCloud::Replot()
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  // Read before setClass() replaces m_method. With no method, -1 is searched for, and a failed
  // search falls back to the first entry.
  const int shown = m_method ? m_method->Number() : -1;
  // Clearing and filling would otherwise run setClass() for passing selections. The block lasts to
  // the end of the method, and setClass() is called once by hand.
  const QSignalBlocker block(m_cbClassification);
  m_cbClassification->clear();
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    if (method->CheckParameters(test))
      m_cbClassification->addItem(method->ClassificationName(), method->Number());
  }
  const int index = m_cbClassification->findData(shown);
  m_cbClassification->setCurrentIndex(index >= 0 ? index : (m_cbClassification->count() > 0 ? 0 : -1));
  setClass();
  m_btnAddToGroup->setEnabled(false);
}

// The central recalculation: it finds the method, rebuilds points, bars and soil list, and
// repaints. It copes with a missing test and a missing method.
void TfrmClassCloud::setClass()
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  // An empty box gives an invalid QVariant, which must not be read as method number 0.
  const QVariant number = m_cbClassification->currentData();
  m_method = number.isValid() && ListaKlasyfikacji
                 ? ListaKlasyfikacji->GetClassificationByNumber(number.toInt())
                 : nullptr;
  const bool feet = depthInFeet();
  m_points.clear();
  m_bars.clear();
  // The cursor is an index into the points just thrown away, so it is reset together with its
  // depth and the line in the depth column.
  m_cursorPoint = -1;
  m_cursorDepth.reset();
  m_chDepth->Cursor.reset();
  // The depth column does not depend on the method, so it is drawn even when none fits. Both calls
  // get the same colours and unit, which keeps points and bars consistent.
  if (test) {
    m_bars = CloudDepthColumn(*test, m_start, m_end, feet);
    m_points = CloudPoints(*test, m_method, m_bands, m_cbColorBands->isChecked(), m_start, m_end, feet);
  }
  m_lbSoilList->clear();
  m_chClass->Picture = m_method ? ClassificationChartPicture(m_method->Number()) : QImage();
  if (m_method) {
    for (int i = 0; i < m_method->Soils().Count(); ++i) {
      const TClassificationSoil *soil = m_method->Soils().Get(i);
      // The number shown is the soil's position, counted from 0. Both texts go in with one arg()
      // call, so a percent sign in the first cannot be taken for the second's place.
      m_lbSoilList->addItem(QStringLiteral("%1 %2 - %3").arg(i).arg(soil->Shortcut, soil->Name));
    }
    // The list is made wide enough for its longest entry, plus 20 pixels for frame and padding.
    const QFontMetrics metrics(m_lbSoilList->font());
    int widest = 0;
    for (int i = 0; i < m_lbSoilList->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(m_lbSoilList->item(i)->text()));
    m_lbSoilList->setMinimumWidth(widest + 20);
    m_chClass->SetCaptions(test ? dataops::ChannelCaption(*test, m_method->HorizCh(), true) : QString(),
                           test ? dataops::ChannelCaption(*test, m_method->VertCh(), true) : QString());
  } else {
    m_chClass->SetCaptions({}, {});
  }
  updateLabels();
  m_chDepth->update();
  m_chClass->update();
}

// Without a selected point the labels name the axes and the depth unit; with one they show its
// values.
void TfrmClassCloud::updateLabels()
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  const auto caption = [&](int channel) {
    if (!m_method || !test)
      return QStringLiteral("unknown");
    return dataops::ChannelCaption(*test, channel, true);
  };
  if (m_cursorPoint < 0 || m_cursorPoint >= int(m_points.size())) {
    m_lbXValue->setText(m_method ? caption(m_method->HorizCh()) : QStringLiteral("unknown"));
    m_lbYValue->setText(m_method ? caption(m_method->VertCh()) : QStringLiteral("unknown"));
    m_lbDepth->setText(QStringLiteral("Depth %1").arg(depthUnit()));
    return;
  }
  const TCloudPoint &point = m_points[size_t(m_cursorPoint)];
  const auto valueText = [&](int channel, double value) {
    const TCPTChannelSettings *definition = test ? dataops::ChannelDefinition(*test, channel) : nullptr;
    // Falls back to the channel number when the definition is missing. A shortcut qc with unit MPa
    // and value 12.5 gives "qc = 12.50 MPa", while channel 3 without a definition gives "3 =
    // 12.50", the trailing space being trimmed.
    const QString shortcut = definition ? definition->Shortcut : QString::number(channel);
    const QString unit = definition ? definition->GetUnitName(udShort) : QString();
    return QStringLiteral("%1 = %2 %3").arg(shortcut, QString::number(value, 'f', 2), unit).trimmed();
  };
  m_lbXValue->setText(valueText(m_method->HorizCh(), point.X));
  m_lbYValue->setText(valueText(m_method->VertCh(), point.Y));
  // The depth the user pointed at has priority; the point's own depth is used when there is none.
  m_lbDepth->setText(QStringLiteral("Depth = %1 %2")
                         .arg(QString::number(m_cursorDepth.value_or(point.Depth), 'f', 2), depthUnit()));
}

// Moves the cursor from a depth to a point. The depth is kept as given, although the highlighted
// point is only the nearest one and may lie slightly above or below it. If no point is found, the
// previous selection stays.
void TfrmClassCloud::SetCursorDepth(double depth)
{
  m_cursorDepth = depth;
  m_chDepth->Cursor = depth;
  const int index = NearestCloudPoint(m_points, depth);
  if (index >= 0)
    m_cursorPoint = index;
  updateLabels();
  m_chDepth->update();
  m_chClass->update();
}

// The opposite way, from a point to its depth. It sets the depth cursor directly and does not call
// SetCursorDepth(), which would search for the nearest depth and could end at another point.
void TfrmClassCloud::selectPoint(int index)
{
  if (index < 0 || index >= int(m_points.size()))
    return;
  m_cursorPoint = index;
  m_cursorDepth = m_points[size_t(index)].Depth;
  m_chDepth->Cursor = m_cursorDepth;
  updateLabels();
  m_chDepth->update();
  m_chClass->update();
}

// The new band goes to the end of the list. Points get their new colours when bands are switched
// on.
void TfrmClassCloud::AddBand(const TColorBand &band)
{
  m_bands.push_back(band);
  setClass();
}

void TfrmClassCloud::BandsChanged()
{
  setClass();
}

// The dialog works on a copy, so cancelling leaves the band and the drawn points as they are.
void TfrmClassCloud::EditBand(int index)
{
  if (index < 0 || index >= int(m_bands.size()))
    return;
  TColorBand band = m_bands[size_t(index)];
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  if (!ShowColorBand(test, band, this))
    return;
  m_bands[size_t(index)] = band;
  setClass();
}

void TfrmClassCloud::chooseColor(bool start)
{
  const QColor chosen =
      QColorDialog::getColor(start ? m_start : m_end, this, {}, QColorDialog::DontUseNativeDialog);
  // A cancelled colour dialog returns an invalid colour, and both colours then stay. Otherwise
  // only the chosen end of the range changes.
  if (chosen.isValid())
    SetColors(start ? chosen : m_start, start ? m_end : chosen);
}

void TfrmClassCloud::SetColors(const QColor &start, const QColor &end)
{
  m_start = start;
  m_end = end;
  setClass();
}

// Size and border are read from the controls, and the colours are packed in the form the
// constructor unpacks.
TCloudWindowSettings TfrmClassCloud::Settings() const
{
  TCloudWindowSettings s;
  s.StartColor = toTColor(m_start);
  s.EndColor = toTColor(m_end);
  s.PointSize = m_edPointSize->value();
  s.ShowPointBorder = m_cbShowBorder->isChecked();
  return s;
}

void TfrmClassCloud::closeEvent(QCloseEvent *event)
{
  // Starts from the settings file as it is now, not as it was when the window opened, and then
  // puts the window's values in.
  IniFile ini(sharedpaths::ProgramIniFile());
  Settings().Write(ini);
  // A failed write is reported, but the window closes all the same.
  if (!ini.save(sharedpaths::ProgramIniFile()))
    ui::showError(QStringLiteral("Cannot write file %1.").arg(sharedpaths::ProgramIniFile()));
  QDialog::closeEvent(event);
}

void TfrmClassCloud::keyPressEvent(QKeyEvent *event)
{
  // Escape takes the same way as the OK button, through close(), so that closeEvent() stores the
  // settings.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Composes one picture: the depth column, the chart to its right, and a text column with the
// test's header, the soils and the cursor values. The sizes are those on screen, so a larger
// window gives a larger picture.
QImage TfrmClassCloud::CopyImage() const
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  QFont bold(QStringLiteral("Tahoma"));
  bold.setPixelSize(16);
  bold.setBold(true);
  QFont normal = bold;
  normal.setBold(false);
  const QString title = languageText(1020, QStringLiteral("Classification by")) + QLatin1Char(' ') +
                        (m_method ? m_method->ClassificationName() : QString());
  // Widths are measured in bold even for lines drawn in normal type, which leaves them room to
  // spare. The 40 pixels added below are 20 on each side of the text.
  const QFontMetrics boldMetrics(bold);
  int column = boldMetrics.horizontalAdvance(title);
  for (int i = 0; i < m_lbSoilList->count(); ++i)
    column = std::max(column, boldMetrics.horizontalAdvance(m_lbSoilList->item(i)->text()));
  column += 40;
  const QSize depthSize = m_chDepth->size(), classSize = m_chClass->size();
  const int chartsWidth = depthSize.width() + classSize.width();
  // The tallest of the three parts decides. The text needs 9 lines besides the soils, and 12 are
  // allowed for: 10 soils at 20 pixels a line give 40 + 22 * 20 = 480.
  const int height = std::max(
      {depthSize.height(), classSize.height(), 40 + (m_lbSoilList->count() + 12) * boldMetrics.height()});
  QImage image(chartsWidth + column, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  // The widgets paint themselves into the image, so cursor lines and band colours appear just as
  // on screen.
  m_chDepth->render(&p, QPoint(0, 0));
  m_chClass->render(&p, QPoint(depthSize.width(), 0));
  p.setPen(Qt::black);
  const int x = chartsWidth + 20;
  int y = 20;
  // Moves y down before drawing, because drawText() takes the baseline. An empty text therefore
  // serves as a blank line.
  const auto line = [&](const QString &text, const QFont &font) {
    p.setFont(font);
    y += QFontMetrics(font).height();
    p.drawText(x, y, text);
  };
  line(languageText(100, QStringLiteral("Test name")) + QLatin1Char(' ') + headerValue(test, 100), bold);
  line(languageText(115, QStringLiteral("Investigation start date")) + QLatin1Char(' ') +
           headerValue(test, 115),
       bold);
  line(QString(), bold);
  line(title, bold);
  for (int i = 0; i < m_lbSoilList->count(); ++i)
    line(m_lbSoilList->item(i)->text(), normal);
  line(QString(), normal);
  y += 4;
  // The thicker pen is for the dividing line only and is replaced before the text goes on.
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(x, y, image.width(), y);
  p.setPen(Qt::black);
  line(QStringLiteral("Values: "), bold);
  for (const QLabel *label : {m_lbDepth, m_lbXValue, m_lbYValue})
    line(label->text(), normal);
  return image;
}

// Groups ---------------------------------------------------------------------------------------

void TfrmClassCloud::fillGroups()
{
  // Rows follow the order of the groups, so a row number is also a group index.
  m_cbCloudGroups->clear();
  for (int i = 0; GlobalCloudGroups && i < GlobalCloudGroups->Count(); ++i)
    m_cbCloudGroups->addItem(GlobalCloudGroups->Get(i)->TestsGroupName);
  m_cbCloudGroups->addItem(kNewGroup);
  // The first item added selects itself, so the selection is cleared at the end. Without a chosen
  // group there is nothing to add to, and the button is disabled.
  m_cbCloudGroups->setCurrentIndex(-1);
  m_btnAddToGroup->setEnabled(false);
}

void TfrmClassCloud::groupChosen()
{
  const int index = m_cbCloudGroups->currentIndex();
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  if (!GlobalCloudGroups || index < 0)
    return;
  // With 3 groups in rows 0 to 2, row 3 is the entry for a new group.
  if (index == GlobalCloudGroups->Count()) {
    QString name;
    // Asks until the name is neither blank nor taken. Cancelling drops the selection, so the box
    // does not stay on the entry for a new group.
    for (;;) {
      name.clear();
      if (!ui::current().inputText(QStringLiteral("Create group"), QStringLiteral("Enter nwe group name:"),
                                   name)) {
        m_cbCloudGroups->setCurrentIndex(-1);
        m_btnAddToGroup->setEnabled(false);
        return;
      }
      if (name.trimmed().isEmpty()) {
        ui::showMessage(QStringLiteral("Group name cannot be empty"));
        continue;
      }
      bool exists = false;
      // Names that differ only in upper and lower case count as the same.
      for (int i = 0; i < GlobalCloudGroups->Count(); ++i)
        exists = exists || GlobalCloudGroups->Get(i)->TestsGroupName.compare(name, Qt::CaseInsensitive) == 0;
      if (exists) {
        ui::showMessage(QStringLiteral("Group name \"%1\" already exists").arg(name));
        continue;
      }
      break;
    }
    auto group = std::make_unique<TCloudTests>();
    group->TestsGroupName = name;
    // Ownership passes to the global list. The box is then rebuilt and the last group, the one
    // just added, becomes current, so the code below treats it like a chosen one.
    GlobalCloudGroups->Add(std::move(group));
    fillGroups();
    m_cbCloudGroups->setCurrentIndex(GlobalCloudGroups->Count() - 1);
  }
  const TCloudTests *group = GlobalCloudGroups->Get(m_cbCloudGroups->currentIndex());
  // A group refers to tests by file name, so the test must have one, be in the CPD format and not
  // be in the group already.
  m_btnAddToGroup->setEnabled(group && test && test->FileFormat == ffCPD && !test->FileName.isEmpty() &&
                              group->IndexOfFile(test->FileName) < 0);
}

// Repeats the checks on test and group, because the current test can have changed since the button
// was enabled.
void TfrmClassCloud::addToGroup()
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  TCloudTests *group = GlobalCloudGroups ? GlobalCloudGroups->Get(m_cbCloudGroups->currentIndex()) : nullptr;
  if (!test || !group || group->IndexOfFile(test->FileName) >= 0)
    return;
  // The entry stores the file name and a depth range, not the test itself. Readings from 0.02 to
  // 25.40 give one range with these ends, while a test without readings gets an entry without a
  // range.
  auto entry = std::make_unique<TCloudTest>();
  entry->FileName = test->FileName;
  // The whole test takes part until its ranges are narrowed.
  if (test->Count() > 0)
    entry->Add(
        std::make_unique<TCloudRange>(test->Glebokosc()->Get(0), test->Glebokosc()->Get(test->Count() - 1)));
  group->Add(std::move(entry));
  // The file is now in the group, so a second click must not be possible.
  m_btnAddToGroup->setEnabled(false);
}

// The window is not modal and the call returns at once. The pointer is valid only until the user
// closes the window, and the callback must stay usable for as long.
TfrmClassCloud *ShowClassificationCloud(std::function<TDaneSondowania *()> currentTest, QWidget *parent)
{
  auto *window = new TfrmClassCloud(std::move(currentTest), parent);
  window->show();
  return window;
}

// "Define band" --------------------------------------------------------------------------------

namespace
{

class TfrmBand : public QDialog
{
public:
  // Edits its own copies of depths and colour; nothing reaches the caller's band before Store().
  // The test may be null, which only disables the choice of a layer.
  TfrmBand(const TDaneSondowania *test, const TColorBand &band, QWidget *parent)
      : QDialog(parent), m_color(band.Color)
  {
    setObjectName(QStringLiteral("frmBand"));
    setWindowTitle(QStringLiteral("Define band"));
    // An undefined depth is shown as an empty field, the same state that Store() turns back into
    // NaN.
    m_edDepthFrom =
        new QLineEdit(std::isfinite(band.DepthFrom) ? QString::number(band.DepthFrom) : QString(), this);
    m_edDepthFrom->setObjectName(QStringLiteral("edDepthFrom"));
    m_edDepthTo =
        new QLineEdit(std::isfinite(band.DepthTo) ? QString::number(band.DepthTo) : QString(), this);
    m_edDepthTo->setObjectName(QStringLiteral("edDepthTo"));
    m_cbBandColor = new QPushButton(QStringLiteral("Color"), this);
    m_cbBandColor->setObjectName(QStringLiteral("cbBandColor"));
    showColor();
    m_cbLayers = new QComboBox(this);
    m_cbLayers->setObjectName(QStringLiteral("cbLayers"));
    m_cbLayers->setPlaceholderText(QStringLiteral("Get from classification layer ..."));
    // Layers are offered only when the test has its soil column switched on; otherwise bar is null
    // and the loop does not run.
    const TSoilBar *bar = test && test->SlupekWidoczny ? test->SoilBar() : nullptr;
    for (int i = 0; bar && i < bar->Count(); ++i) {
      const TClassificationLayer *layer = bar->Get(i);
      // Top and bottom travel with the row as a QPointF, x for the top and y for the bottom, so
      // the depths need not be parsed from the text.
      m_cbLayers->addItem(QStringLiteral("From %1 [m] to %2 [m] - %3")
                              .arg(QString::number(layer->Top, 'f', 2),
                                   QString::number(layer->Bottom(), 'f', 2), layer->Opis),
                          QPointF(layer->Top, layer->Bottom()));
    }
    // Adding the first row selects it, and the placeholder shows only at index -1.
    m_cbLayers->setCurrentIndex(-1);
    m_cbLayers->setEnabled(bar != nullptr);
    // Choosing a layer only fills the two fields, which can still be edited afterwards.
    connect(m_cbLayers, &QComboBox::activated, this, [this] {
      const QPointF range = m_cbLayers->currentData().toPointF();
      m_edDepthFrom->setText(QString::number(range.x()));
      m_edDepthTo->setText(QString::number(range.y()));
    });
    connect(m_cbBandColor, &QPushButton::clicked, this, [this] {
      // A band without a colour opens the colour dialog on white. Cancelling keeps it without one.
      const QColor chosen = QColorDialog::getColor(m_color.isValid() ? m_color : QColor(Qt::white), this, {},
                                                   QColorDialog::DontUseNativeDialog);
      if (chosen.isValid()) {
        m_color = chosen;
        showColor();
      }
    });
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Depth from:"), this), 0, 0);
    grid->addWidget(m_edDepthFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Depth to:"), this), 1, 0);
    grid->addWidget(m_edDepthTo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Color:"), this), 2, 0);
    grid->addWidget(m_cbBandColor, 2, 1);
    grid->addWidget(m_cbLayers, 3, 0, 1, 2);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);
  }
  void Store(TColorBand &band) const
  {
    const auto number = [](const QLineEdit *edit) {
      bool ok = false;
      const double v = edit->text().trimmed().toDouble(&ok);
      return ok ? v : std::nan("");
    };
    band.DepthFrom = number(m_edDepthFrom);
    band.DepthTo = number(m_edDepthTo);
    band.Color = m_color;
  }

private:
  void showColor()
  {
    // The button itself is the colour sample. An empty style sheet returns it to its normal look
    // when there is no colour.
    m_cbBandColor->setStyleSheet(
        m_color.isValid() ? QStringLiteral("background-color: %1").arg(m_color.name()) : QString());
  }
  QLineEdit *m_edDepthFrom;
  QLineEdit *m_edDepthTo;
  QPushButton *m_cbBandColor;
  QComboBox *m_cbLayers;
  QColor m_color;
};

} // namespace

// The band supplies the starting values and receives the result. When the dialog is cancelled it
// is left unchanged and false is returned.
bool ShowColorBand(const TDaneSondowania *test, TColorBand &band, QWidget *parent)
{
  TfrmBand dialog(test, band, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.Store(band);
  return true;
}
