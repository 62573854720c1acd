/*
 * Edits the dated water levels of one piezometer in a grid, working on a private copy.
 * SetPiezometer fills the copy, lays out the columns by whether a sensor depth is known and then
 * fills the grid. OK checks the grid and rebuilds the copy's readings from it, and
 * ShowPiezometerMeasurements hands the copy back to the caller's piezometer. Only water levels are
 * stored: pressures are worked out for display, and a typed pressure is turned into a level at
 * once. While m_filling is set, cell changes are the code's own and are not taken as typing.
 */
#include "PiezometerMeasurements.h"

#include "GridControler.h"
#include "Piezometer.h"
#include "UserInteraction.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

constexpr double kWaterDensity = 999.32;  // kg/m3
constexpr double kGravity = 9.80665;      // m/s2
constexpr int kNumberRole = Qt::UserRole; // the exact value behind a cell shown rounded

QString twoDecimals(double v)
{
  return std::isnan(v) ? QString() : QString::asprintf("%.2f", v);
}

// A number cell shows two decimals but keeps the exact value, so confirming untouched readings
// changes none of them.
void setNumberCell(QTableWidget *grid, int row, int column, double value)
{
  // Text and exact value are set before the item enters the grid. NaN gives a blank cell without a
  // stored value, which numberCell reads back as NaN.
  auto *item = new QTableWidgetItem(twoDecimals(value));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!std::isnan(value))
    item->setData(kNumberRole, value);
  grid->setItem(row, column, item);
}

// NaN for an empty or unreadable cell.
double numberCell(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  // A row added with the Down key has no items until its cells are filled in, so a missing item
  // counts as an empty cell.
  if (!item)
    return std::nan("");
  const QString text = item->text().trimmed();
  const QVariant exact = item->data(kNumberRole);
  // The stored value counts only while the text still shows its rounding: 1.23456 shown as 1.23
  // reads back as 1.23456, but after typing 1.30 the text no longer matches and is parsed. Parsing
  // wants a decimal point, so "1,5" gives NaN.
  if (exact.isValid() && text == twoDecimals(exact.toDouble()))
    return exact.toDouble();
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok ? v : std::nan("");
}

QDateTime dateCell(const QTableWidget *grid, int row)
{
  const QTableWidgetItem *item = grid->item(row, 0);
  return item ? item->data(Qt::DisplayRole).toDateTime() : QDateTime();
}

QString textCell(const QTableWidget *grid, int row, int column)
{
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text() : QString();
}

} // namespace

double PiezometerPressure(double aSensorDepth, double aWaterLevel)
{
  return (aSensorDepth - aWaterLevel) * kWaterDensity * kGravity / 1000.0;
}

// The inverse of PiezometerPressure, so both must keep the same constants: 58.80 kPa at a sensor
// depth of 10 m gives a level of 4.00 m.
double PiezometerWaterLevel(double aSensorDepth, double aPressure)
{
  return aSensorDepth - aPressure * 1000.0 / (kWaterDensity * kGravity);
}

TfrmPiezometerMeasurements::TfrmPiezometerMeasurements(QWidget *parent)
    : QDialog(parent), FPiezometer(std::make_unique<TPiezometer>(nullptr, std::nan(""), std::nan(""),
                                                                 std::nan(""), QString(), std::nan("")))
{
  setWindowTitle(QStringLiteral("Piezometer measurements"));
  auto *layout = new QVBoxLayout(this);
  pPiezoInfo = new QLabel(this);
  pPiezoInfo->setObjectName("pPiezoInfo");
  layout->addWidget(pPiezoInfo);
  frameGridControler1 = new TframeGridControler(this);
  layout->addWidget(frameGridControler1);
  grMeasurements = new QTableWidget(0, 3, this);
  grMeasurements->setObjectName("grMeasurements");
  grMeasurements->verticalHeader()->hide();
  grMeasurements->installEventFilter(this);
  layout->addWidget(grMeasurements);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  // OK goes to btnOKClick and not straight to accept, so the dialog cannot close with OK before
  // the rows are checked.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(grMeasurements, &QTableWidget::cellChanged, this,
          [this](int row, int column) { grMeasurementsSetEditText(row, column); });
  frameGridControler1->SetGrid(grMeasurements);
  m_baseWidth = 640;
  resize(m_baseWidth, 420);
  layoutColumns();
}

// Defined here, where TPiezometer is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
TfrmPiezometerMeasurements::~TfrmPiezometerMeasurements() = default;

void TfrmPiezometerMeasurements::SetPiezometer(const TPiezometer *aPiezometer)
{
  if (!aPiezometer)
    return;
  FPiezometer->Assign(aPiezometer);
  // The column functions depend on m_withSensor, so it is set before the columns are laid out and
  // the grid is filled.
  m_withSensor = !std::isnan(FPiezometer->SensorDepth);
  layoutColumns();
  pPiezoInfo->setText(QString::asprintf(
      "Initial water level: %.2f[m]%sInner pipe length: %.2f[m]%sOuter pipe "
      "length: %.2f[m]",
      FPiezometer->WaterLevel, "\n", FPiezometer->InnerPipeLength, "\n", FPiezometer->OuterPipeLength));
  fillGrid();
}

void TfrmPiezometerMeasurements::layoutColumns()
{
  if (m_withSensor) {
    grMeasurements->setColumnCount(4);
    grMeasurements->setHorizontalHeaderLabels(
        {"Date/time", "Pressure [kPa]", "Water level [m]", "Description"});
    const int widths[] = {184, 128, 128, 256};
    for (int c = 0; c < 4; ++c)
      grMeasurements->setColumnWidth(c, widths[c]);
    // The four columns take 696 pixels and the dialog becomes 704 wide; the three columns below
    // take 624 of 640.
    resize(m_baseWidth + 64, height());
  } else {
    grMeasurements->setColumnCount(3);
    grMeasurements->setHorizontalHeaderLabels({"Date/time", "Water level [m]", "Comment"});
    const int widths[] = {184, 128, 312};
    for (int c = 0; c < 3; ++c)
      grMeasurements->setColumnWidth(c, widths[c]);
    resize(m_baseWidth, height());
  }
}

void TfrmPiezometerMeasurements::fillGrid()
{
  // Without this guard, writing a pressure cell would recompute the level from the rounded text.
  // With a sensor at 10 m, a level of 4.1234 shows as 57.59 kPa, which would come back as about
  // 4.1235.
  m_filling = true;
  const TPiezometerMeasurements &readings = FPiezometer->Measurements;
  grMeasurements->setRowCount(readings.Count());
  for (int i = 0; i < readings.Count(); ++i) {
    const TPiezometerMeasurement *reading = readings.Get(i);
    auto *date = new QTableWidgetItem;
    if (reading->Date.isValid())
      date->setData(Qt::DisplayRole, reading->Date);
    grMeasurements->setItem(i, DateColumn(), date);
    setNumberCell(grMeasurements, i, WaterLevelColumn(), reading->Value);
    if (m_withSensor)
      setNumberCell(grMeasurements, i, PressureColumn(),
                    PiezometerPressure(FPiezometer->SensorDepth, reading->Value));
    grMeasurements->setItem(i, CommentColumn(), new QTableWidgetItem(reading->Comment));
  }
  m_filling = false;
  frameGridControler1->UpdateButtons();
}

void TfrmPiezometerMeasurements::grMeasurementsSetEditText(int row, int column)
{
  // Without a sensor PressureColumn() is -1, which no cell has, so nothing is converted.
  if (m_filling || column != PressureColumn())
    return;
  bool ok = false;
  const double pressure = textCell(grMeasurements, row, column).trimmed().toDouble(&ok);
  // An emptied or unreadable pressure leaves the water level as it was.
  if (!ok)
    return;
  m_filling = true;
  setNumberCell(grMeasurements, row, WaterLevelColumn(),
                PiezometerWaterLevel(FPiezometer->SensorDepth, pressure));
  m_filling = false;
}

void TfrmPiezometerMeasurements::focusCell(int row, int column)
{
  grMeasurements->setCurrentCell(row, column);
  grMeasurements->setFocus();
}

void TfrmPiezometerMeasurements::btnOKClick()
{
  const QDateTime now = QDateTime::currentDateTime();
  // All rows are checked before the work copy is touched, so a refused row leaves the earlier
  // readings in it and the dialog open on the cell concerned. Messages count rows from 1. A grid
  // without rows passes and leaves the piezometer with no readings.
  for (int row = 0; row < grMeasurements->rowCount(); ++row) {
    const QDateTime date = dateCell(grMeasurements, row);
    if (!date.isValid()) {
      ui::showError(QString::asprintf("Date for row %d must be provided", row + 1));
      focusCell(row, DateColumn());
      return;
    }
    if (date > now &&
        ui::ask(
            QString::asprintf("Date provided in row %d is form future. Are you sure to continue?", row + 1),
            ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes) {
      focusCell(row, DateColumn());
      return;
    }
    if (std::isnan(numberCell(grMeasurements, row, WaterLevelColumn()))) {
      ui::showError(QString::asprintf("Water level measurement for row %d must be provided", row + 1));
      focusCell(row, 1);
      return;
    }
  }
  FPiezometer->Measurements.Clear();
  for (int row = 0; row < grMeasurements->rowCount(); ++row)
    FPiezometer->Measurements.Append(dateCell(grMeasurements, row),
                                     numberCell(grMeasurements, row, WaterLevelColumn()),
                                     textCell(grMeasurements, row, CommentColumn()));
  accept();
}

bool TfrmPiezometerMeasurements::eventFilter(QObject *watched, QEvent *event)
{
  // Down on the last row adds a new one. In an empty grid the current row is -1 and so is
  // rowCount() - 1, so the same test lets Down create the first row.
  if (watched == grMeasurements && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
      grMeasurements->currentRow() == grMeasurements->rowCount() - 1) {
    // With no current cell the column is -1; the new row then starts in the date column.
    const int column = std::max(0, grMeasurements->currentColumn());
    grMeasurements->insertRow(grMeasurements->rowCount());
    grMeasurements->setCurrentCell(grMeasurements->rowCount() - 1, column);
    frameGridControler1->RowAdded();
    // The key is used up here; passed on, the grid would handle it as well, after the current cell
    // has already moved.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool ShowPiezometerMeasurements(TPiezometer *aPiezometer, QWidget *parent)
{
  if (!aPiezometer)
    return false;
  TfrmPiezometerMeasurements form(parent);
  form.SetPiezometer(aPiezometer);
  if (form.exec() != QDialog::Accepted)
    return false;
  // The filters are not the dialog's business: Assign leaves them as they are.
  aPiezometer->Assign(form.Piezometer());
  return true;
}
