/*
 * Edits the dynamic probing test of one hole: its type, header values, blow counts and torque
 * readings, with a chart for each grid. Data goes both ways: FillDPTTest copies the hole into the
 * controls, and SaveDPTData copies the controls back. UpdateDPTChart saves leniently after an edit
 * and then draws from the hole, so the charts show what was stored. FHoleFilling marks the time
 * when the controls are half filled and must not be saved. SaveResults carries calculated density
 * indexes on into the layers.
 */
#include "DptTab.h"

#include "ChartView.h"
#include "DPTInterpretation.h"
#include "DptInterpretationWindow.h"
#include "FieldTests.h"
#include "HeaderField.h"
#include "Hole.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

// Text that holds no number is a missing value, never 0.
double parseNumber(const QString &aText)
{
  QString text = aText.trimmed();
  text.replace(',', '.');
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : std::nan("");
}

QString cellText(const QTableWidget *grid, int row, int column)
{
  // A table cell has no item until one is set, so a missing item reads as empty text.
  const QTableWidgetItem *item = grid->item(row, column);
  return item ? item->text().trimmed() : QString();
}

void setCell(QTableWidget *grid, int row, int column, const QString &text, bool editable = true)
{
  // An existing item is reused, and a new one is put into the grid before its text is set. Callers
  // block the grid's signals where these changes must not be taken for edits by the user.
  QTableWidgetItem *item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  item->setText(text);
  if (!editable)
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

// General format, rounded to the given decimals; empty for a missing value.
QString numberText(double value, int decimals)
{
  if (std::isnan(value))
    return QString();
  // With one decimal, 2.345 is scaled to 23.45, rounded to 23 and shown as 2.3. The general format
  // drops trailing zeros, so 2.50 shows as 2.5.
  const double scale = std::pow(10.0, decimals);
  return QString::number(std::round(value * scale) / scale, 'g', 15);
}

QString blowCountCaption(TDPTMeasurementType aKind)
{
  switch (aKind) {
  case dptCmPerBlow:
    return "Centimeters per blow";
  case dptBlowPerCm:
    return "Blows count per centimeter";
  default:
    return "Blows count per distance";
  }
}

// The position of a caption is the number of its button, and the constructor connects the handlers
// by those same numbers.
const char *ToolCaptions[4] = {"Append row", "Insert row before selection", "Insert row after selection",
                               "Delete selected row"};

// Builds a chart of one pane with its value axis at the top, and hands the new series back through
// aSeries.
TChartView *depthChart(const QString &aTitle, TChartSeries *&aSeries, const QColor &aColor)
{
  auto *chart = new TChartView;
  TChart &pane = chart->AddPane(aTitle);
  pane.BottomAxis.Visible = false;
  pane.TopAxis.Visible = true;
  pane.TopAxis.Title = aTitle;
  pane.LeftAxis.Title = "Depth [m]";
  aSeries = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);
  aSeries->Pen = QPen(aColor, 2);
  return chart;
}

} // namespace

TDPTTestTab::TDPTTestTab(const TDPTTestTypes *aTypes, const TCalculationMethods *aMethods, QWidget *parent)
    : QWidget(parent), m_types(aTypes), m_methods(aMethods)
{
  // Kept as a replaceable function, which detailsClick calls. The transfer from the window first
  // saves the hole, then the selected layer if there is one, and writes results only if neither
  // save refuses. A save function that is not set counts as success.
  ShowInterpretation = [this](THole *aHole) {
    ShowDPTInterpretation(
        aHole, m_methods,
        [this](TCalculationMethod *aMethod, int aNumber) {
          if ((!SaveHole || SaveHole()) &&
              (!m_hole || m_hole->SelectedLayer < 0 || !SaveLayer || SaveLayer()))
            SaveResults(aMethod, aNumber);
        },
        this);
  };

  cbDPTTestType = new QComboBox;
  cbDPTTestType->setObjectName("cbDPTTestType");
  if (m_types) {
    std::vector<TDictionaryListEntry> types;
    m_types->FillList(&types);
    for (const TDictionaryListEntry &entry : types)
      cbDPTTestType->addItem(entry.Text, entry.ID);
  }
  // Nothing is selected until a hole is filled in. The signals are connected further down, so this
  // does not run typeChanged.
  cbDPTTestType->setCurrentIndex(-1);

  rgMeasurementType = new QGroupBox("Measurements type:");
  rbCmPerBlow = new QRadioButton("centimeters per blow");
  rbBlowsPerDistance = new QRadioButton("blow count per measurement distance");
  auto *kinds = new QVBoxLayout(rgMeasurementType);
  kinds->addWidget(rbCmPerBlow);
  kinds->addWidget(rbBlowsPerDistance);

  gbTypeInformation = new QGroupBox("Selected test type information");
  mmTypeInformation = new QPlainTextEdit;
  mmTypeInformation->setReadOnly(true);
  (new QVBoxLayout(gbTypeInformation))->addWidget(mmTypeInformation);

  btnAddDPTTest = new QPushButton("Add DPT test");

  gbVaneSize = new QGroupBox("Vane size [mm]:");
  edVaneHeight = new QLineEdit;
  edVaneDiameter = new QLineEdit;
  auto *vane = new QGridLayout(gbVaneSize);
  vane->addWidget(new QLabel("Height:"), 0, 0);
  vane->addWidget(edVaneHeight, 0, 1);
  vane->addWidget(new QLabel("Diameter:"), 1, 0);
  vane->addWidget(edVaneDiameter, 1, 1);
  gbVaneSize->hide();

  edRodLength = new QLineEdit;
  cbCharacteristicMethod = new QComboBox;
  QStringList ways;
  std::vector<int> numbers;
  FillCharacteristicValueMethods(&ways, &numbers);
  // The item carries the method's number, which SaveResults expects, so the position in the list
  // does not matter.
  for (int i = 0; i < ways.size(); ++i)
    cbCharacteristicMethod->addItem(ways[i], numbers[std::size_t(i)]);
  cbCharacteristicMethod->setCurrentIndex(-1);
  cbInterpretationMethod = new QComboBox;
  btnDetails = new QPushButton("Details");
  btnSaveResults = new QPushButton("Save results");
  btnSaveResults->setEnabled(false);

  auto *settings = new QGridLayout;
  settings->addWidget(new QLabel("DPT test type:"), 0, 0);
  settings->addWidget(cbDPTTestType, 0, 1);
  settings->addWidget(btnAddDPTTest, 0, 2);
  settings->addWidget(rgMeasurementType, 1, 0, 1, 2);
  settings->addWidget(gbVaneSize, 1, 2);
  settings->addWidget(new QLabel("Rod length [m]"), 2, 0);
  settings->addWidget(edRodLength, 2, 1);
  settings->addWidget(gbTypeInformation, 0, 3, 4, 1);
  // The longest caption of its column wraps where the page is narrow, rather than being cut.
  auto *characteristicCaption = new QLabel("Estimation of characteristic Nx value based on:");
  characteristicCaption->setWordWrap(true);
  settings->addWidget(characteristicCaption, 4, 0);
  settings->addWidget(cbCharacteristicMethod, 4, 1, 1, 2);
  settings->addWidget(new QLabel("Interpretation method:"), 5, 0);
  settings->addWidget(cbInterpretationMethod, 5, 1, 1, 2);
  auto *actions = new QHBoxLayout;
  actions->addWidget(btnDetails);
  actions->addWidget(btnSaveResults);
  actions->addStretch();
  settings->addLayout(actions, 6, 0, 1, 3);

  // The captions are long; two to a row keeps them whole beside the charts.
  auto makeTools = [this](QToolButton **tools, QGridLayout *bar) {
    for (int i = 0; i < 4; ++i) {
      tools[i] = new QToolButton;
      tools[i]->setText(ToolCaptions[i]);
      tools[i]->setToolTip(ToolCaptions[i]);
      tools[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
      bar->addWidget(tools[i], i / 2, i % 2);
    }
  };

  grDPT = new QTableWidget(0, 2);
  grDPT->setObjectName("grDPT");
  grDPT->setHorizontalHeaderLabels({"Number", blowCountCaption(dptBlowsPerRange)});
  grDPT->verticalHeader()->hide();
  auto *blowBar = new QGridLayout;
  makeTools(m_blowTools, blowBar);
  auto *blowSide = new QWidget;
  auto *blowLayout = new QVBoxLayout(blowSide);
  blowLayout->addLayout(blowBar);
  blowLayout->addWidget(grDPT);
  chDPT = depthChart("Blow count per distance", sDPT, QColor(128, 0, 64));

  grTorque = new QTableWidget(0, 2);
  grTorque->setObjectName("grTorque");
  grTorque->setHorizontalHeaderLabels({"Depth", "Torque [Nm]"});
  grTorque->verticalHeader()->hide();
  auto *torqueSide = new QGroupBox("Torque measurements");
  auto *torqueBar = new QGridLayout;
  makeTools(m_torqueTools, torqueBar);
  auto *torqueLayout = new QVBoxLayout(torqueSide);
  torqueLayout->addLayout(torqueBar);
  torqueLayout->addWidget(grTorque);
  chTorque = depthChart("Torque [Nm]", sTorque, Qt::darkGreen);

  pnlMeasurements = new QWidget;
  pnlMeasurements->setObjectName("pnlMeasurements");
  auto *splitter = new QSplitter;
  splitter->addWidget(blowSide);
  splitter->addWidget(chDPT);
  splitter->addWidget(torqueSide);
  splitter->addWidget(chTorque);
  auto *panelLayout = new QVBoxLayout(pnlMeasurements);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(splitter);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(settings);
  layout->addWidget(pnlMeasurements, 1);

  // FillDPTTest calls typeChanged itself, so changes made while filling are ignored here.
  connect(cbDPTTestType, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FHoleFilling)
      typeChanged();
  });
  for (QRadioButton *button : {rbCmPerBlow, rbBlowsPerDistance})
    connect(button, &QRadioButton::toggled, this, [this](bool on) {
      // A change of choice toggles both buttons, and only the one switched on is acted upon.
      if (on && !FHoleFilling)
        measurementKindChanged();
    });
  connect(btnAddDPTTest, &QPushButton::clicked, this, [this] { addTestClick(); });
  connect(cbCharacteristicMethod, &QComboBox::currentIndexChanged, this,
          [this](int) { updateSaveResultsButton(); });
  connect(cbInterpretationMethod, &QComboBox::currentIndexChanged, this,
          [this](int) { updateSaveResultsButton(); });
  connect(btnDetails, &QPushButton::clicked, this, [this] { detailsClick(); });
  connect(btnSaveResults, &QPushButton::clicked, this, [this] { saveResultsClick(); });

  connect(m_blowTools[0], &QToolButton::clicked, this, [this] { insertBlowRow(grDPT->rowCount()); });
  // Without a selected row, both blow count insertions append at the end. The torque buttons below
  // do nothing in that case.
  connect(m_blowTools[1], &QToolButton::clicked, this, [this] {
    const int row = selectedRow(grDPT);
    insertBlowRow(row < 0 ? grDPT->rowCount() : row);
  });
  connect(m_blowTools[2], &QToolButton::clicked, this, [this] {
    const int row = selectedRow(grDPT);
    insertBlowRow(row < 0 ? grDPT->rowCount() : row + 1);
  });
  connect(m_blowTools[3], &QToolButton::clicked, this, [this] { deleteBlowRow(); });
  connect(m_torqueTools[0], &QToolButton::clicked, this, [this] { insertTorqueRow(grTorque->rowCount()); });
  connect(m_torqueTools[1], &QToolButton::clicked, this, [this] {
    if (const int row = selectedRow(grTorque); row >= 0)
      insertTorqueRow(row);
  });
  connect(m_torqueTools[2], &QToolButton::clicked, this, [this] {
    if (const int row = selectedRow(grTorque); row >= 0)
      insertTorqueRow(row + 1);
  });
  connect(m_torqueTools[3], &QToolButton::clicked, this, [this] { deleteTorqueRows(); });
  // An edited cell is stored as well as drawn, because UpdateDPTChart saves the grids before it
  // draws.
  for (QTableWidget *grid : {grDPT, grTorque})
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *) {
      if (!FHoleFilling)
        UpdateDPTChart();
    });
}

// The hole stays the caller's and must live as long as it is set here. Null is allowed and leaves
// the tab without a test.
void TDPTTestTab::SetHole(THole *aHole)
{
  m_hole = aHole;
  FillDPTTest();
}

int TDPTTestTab::selectedRow(QTableWidget *aGrid) const
{
  const int row = aGrid->currentRow();
  return row >= 0 && row < aGrid->rowCount() ? row : -1;
}

void TDPTTestTab::FillDPTTest()
{
  // While this is set, SaveDPTData returns at once. Without it the refresh inside typeChanged
  // would save the emptied grids over the readings of the hole before they are shown.
  FHoleFilling = true;
  TDPTTest *test = m_hole ? m_hole->DPTTest.get() : nullptr;
  const bool hasTest = test != nullptr;
  cbDPTTestType->setEnabled(hasTest);
  rgMeasurementType->setEnabled(hasTest);
  gbTypeInformation->setEnabled(hasTest);
  pnlMeasurements->setVisible(hasTest);
  {
    const QSignalBlocker blockBlows(grDPT);
    const QSignalBlocker blockTorques(grTorque);
    grDPT->setRowCount(0);
    grTorque->setRowCount(0);
  }
  if (test) {
    {
      // Blocked so that showing the stored kind does not write it back. Exclusivity is lifted for
      // the moment, because an exclusive group does not let its ticked button be unticked.
      const QSignalBlocker a(rbCmPerBlow), b(rbBlowsPerDistance);
      // Blows per centimetre has no radio item: neither is ticked then.
      rbCmPerBlow->setAutoExclusive(false);
      rbBlowsPerDistance->setAutoExclusive(false);
      rbCmPerBlow->setChecked(test->MeasurementType() == dptCmPerBlow);
      rbBlowsPerDistance->setChecked(test->MeasurementType() == dptBlowsPerRange);
      rbCmPerBlow->setAutoExclusive(true);
      rbBlowsPerDistance->setAutoExclusive(true);
    }
    blowCountHeader();
    auto fieldText = [test](int id, int decimals) {
      // A header field that is absent, or holds no number, leaves its edit empty.
      const THeaderField *field = test->Header.GetField(id);
      return field ? numberText(field->NativeValue(), decimals) : QString();
    };
    edVaneHeight->setText(fieldText(4004, 1));
    edVaneDiameter->setText(fieldText(4005, 1));
    edRodLength->setText(fieldText(4002, 2));
    const THeaderField *type = test->Header.GetField(4001);
    {
      const QSignalBlocker block(cbDPTTestType);
      // A type the list does not know gives -1, which clears the selection. Since the signal is
      // blocked, typeChanged is called afterwards.
      cbDPTTestType->setCurrentIndex(type ? cbDPTTestType->findData(type->DictionaryDBIndex()) : -1);
    }
    typeChanged();
    const QSignalBlocker blockBlows(grDPT);
    const QSignalBlocker blockTorques(grTorque);
    grDPT->setRowCount(test->DPTMeasurements.Count());
    for (int i = 0; i < test->DPTMeasurements.Count(); ++i) {
      // The number column is read-only, as it merely repeats the row's position.
      setCell(grDPT, i, colNumber, QString::number(i + 1), false);
      setCell(grDPT, i, colBlowCount, numberText(test->DPTMeasurements.Get(i)->Value, 10));
    }
    grTorque->setRowCount(test->VaneMeasurements.Count());
    for (int i = 0; i < test->VaneMeasurements.Count(); ++i) {
      const TDPTVaneMeasurement *reading = test->VaneMeasurements.Get(i);
      setCell(grTorque, i, colTorqueDepth, numberText(reading->Depth, 10));
      setCell(grTorque, i, colTorque, numberText(reading->Value, 10));
    }
    btnAddDPTTest->setText("Remove DPT test");
  } else {
    btnAddDPTTest->setText("Add DPT test");
  }
  // The flag is cleared before the refresh, so the save within UpdateDPTChart works on complete
  // grids and recalculates the results from them.
  FHoleFilling = false;
  UpdateDPTChart();
}

void TDPTTestTab::blowCountHeader()
{
  // Without a test the header falls back to blows per distance.
  const TDPTMeasurementType kind =
      m_hole && m_hole->DPTTest ? m_hole->DPTTest->MeasurementType() : dptBlowsPerRange;
  grDPT->setHorizontalHeaderLabels({"Number", blowCountCaption(kind)});
}

void TDPTTestTab::typeChanged()
{
  mmTypeInformation->clear();
  gbVaneSize->hide();
  // No selection gives -1, so that it is not mistaken for a type with number 0.
  const int typeID = cbDPTTestType->currentIndex() >= 0 ? cbDPTTestType->currentData().toInt() : -1;
  const TDPTTestType *type = m_types && typeID >= 0 ? m_types->GetDPTTypeByID(typeID) : nullptr;
  if (!type)
    return;
  // Types 8 and 9 alone use the vane size. SaveDPTData goes by this box being hidden to decide
  // whether the two sizes are required.
  gbVaneSize->setVisible(typeID == 8 || typeID == 9);
  QStringList lines;
  const TDPTTestTypeHeader &header = type->Header();
  for (int g = 0; g < header.Count(); ++g)
    if (const THeaderFields *group = header.Get(g))
      for (int f = 0; f < group->Count(); ++f)
        if (const THeaderField *field = group->Get(f))
          lines << QString("%1: %2").arg(field->DisplayName(), field->AsString());
  mmTypeInformation->setPlainText(lines.join('\n'));
  UpdateDPTChart();
  // The list of methods is rebuilt with its signals blocked, so updateSaveResultsButton does not
  // run and the button has to be disabled here. It stays so until a method is chosen again.
  btnSaveResults->setEnabled(false);
  const QSignalBlocker block(cbInterpretationMethod);
  cbInterpretationMethod->clear();
  TItemList<TCalculationMethod> methods;
  // The number is passed on as one byte, and 256 would wrap to 0. Negative numbers have already
  // left at the test of the type.
  if (m_methods && typeID < 256)
    m_methods->FillList(&methods, std::uint8_t(typeID));
  // The method's address is stored as an integer, and saveResultsClick turns it back into a
  // pointer. The methods must outlive the list.
  for (const auto &entry : methods)
    cbInterpretationMethod->addItem(entry.text, QVariant::fromValue(quintptr(entry.object)));
  cbInterpretationMethod->setCurrentIndex(-1);
}

void TDPTTestTab::measurementKindChanged()
{
  TDPTTest *test = m_hole ? m_hole->DPTTest.get() : nullptr;
  if (!test)
    return;
  // The kind is set before the refresh, because the results drawn there are recalculated from it.
  test->SetMeasurementType(rbCmPerBlow->isChecked() ? dptCmPerBlow : dptBlowsPerRange);
  UpdateDPTChart();
  blowCountHeader();
}

void TDPTTestTab::addTestClick()
{
  if (!m_hole)
    return;
  // One button both adds and removes the test. Removal needs a Yes, and the tab is filled again
  // from the hole whatever the answer was.
  if (!m_hole->DPTTest)
    m_hole->AddDPTTest();
  else if (ui::ask("Test DPT and all its values will be removed from hole. Do you want to continue?",
                   ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes)
    m_hole->RemoveDPTTest();
  FillDPTTest();
}

void TDPTTestTab::updateSaveResultsButton()
{
  btnSaveResults->setEnabled(cbCharacteristicMethod->currentIndex() >= 0 &&
                             cbInterpretationMethod->currentIndex() >= 0);
}

// With aStopOnError the first problem is shown and ends the save with false. Without it the save
// is silent and stores what it can, so that the charts can follow unfinished input. A known type
// and a positive distance are needed either way. With nothing to save, or while the tab is being
// filled, the result is true.
bool TDPTTestTab::SaveDPTData(bool aStopOnError)
{
  if (FHoleFilling || !m_hole || !m_hole->DPTTest)
    return true;
  TDPTTest *test = m_hole->DPTTest.get();
  auto refuse = [aStopOnError](const QString &text) {
    if (aStopOnError)
      ui::showError(text);
    return false;
  };

  if (cbDPTTestType->currentIndex() < 0)
    return refuse("Please select DPT test type");
  const int typeID = cbDPTTestType->currentData().toInt();
  const TDPTTestType *type = m_types ? m_types->GetDPTTypeByID(typeID) : nullptr;
  if (!type)
    return refuse("Selected DPT test type is unknown");
  THeaderField *typeField = test->Header.GetField(4001);
  if (!typeField)
    return refuse(QString("DPT test header error. HeaderID=%1").arg(4001));
  typeField->SetDictionaryDBIndex(typeID);
  const THeaderField *distanceField = type->Header().GetField(4021);
  // A missing field gives NaN, and the negated comparison below is true for NaN, so it refuses
  // missing, zero and negative distances alike.
  const double distance = distanceField ? distanceField->NativeValue() : std::nan("");
  // A distance of zero would make every reading fall at the same depth.
  if (!(distance > 0))
    return refuse("Cannot determine DPT measurement distance");

  // If neither button is ticked, the stored kind stays. That keeps blows per centimetre, which has
  // no button here.
  if (rbCmPerBlow->isChecked())
    test->SetMeasurementType(dptCmPerBlow);
  else if (rbBlowsPerDistance->isChecked())
    test->SetMeasurementType(dptBlowsPerRange);

  auto missingField = [&](int id) {
    return refuse(QString("DPT header error: field not exists. FieldID: %1").arg(id));
  };
  // isHidden reports whether the box itself was hidden. isVisible would also be false whenever the
  // page around it is not on screen, and the sizes would then be skipped.
  if (!gbVaneSize->isHidden()) {
    const struct {
      int id;
      QLineEdit *edit;
      const char *required;
    } vane[] = {{4004, edVaneHeight, "DPT test: vane height is required"},
                {4005, edVaneDiameter, "DPT test: vane diameter is required"}};
    for (const auto &entry : vane) {
      THeaderField *field = test->Header.GetField(entry.id);
      if (!field) {
        if (aStopOnError)
          return missingField(entry.id);
        // A lenient save leaves a size it cannot read as it was in the header.
        continue;
      }
      const double value = parseNumber(entry.edit->text());
      if (std::isnan(value)) {
        if (aStopOnError)
          return refuse(entry.required);
        continue;
      }
      field->SetNativeValue(value);
    }
  }

  THeaderField *rodField = test->Header.GetField(4002);
  if (!rodField) {
    if (aStopOnError)
      return missingField(4002);
  } else {
    const QString text = edRodLength->text().trimmed();
    const double rod = parseNumber(text);
    // An empty rod length is allowed and is stored as missing. Text such as "abc" or "0" is
    // refused when errors stop the save, and is otherwise stored as missing too.
    if (aStopOnError && !text.isEmpty() && !(rod > 0))
      return refuse("DPT test: rod length must be greater than 0");
    rodField->SetNativeValue(rod > 0 ? rod : std::nan(""));
  }

  // Both grids are checked to the end before the stored lists are cleared, so a refused save
  // leaves the readings in the hole as they were. A blow count of 0 passes, while a depth or
  // torque of 0 does not.
  if (aStopOnError) {
    for (int row = 0; row < grDPT->rowCount(); ++row) {
      const double value = parseNumber(cellText(grDPT, row, colBlowCount));
      if (std::isnan(value))
        return refuse(QString("Value for DPT measurement is empty. Number: %1").arg(row + 1));
      if (value < 0)
        return refuse(QString("Value for DPT measurement cannot be negative. Number: %1").arg(row + 1));
    }
    for (int row = 0; row < grTorque->rowCount(); ++row) {
      const double depth = parseNumber(cellText(grTorque, row, colTorqueDepth));
      const double torque = parseNumber(cellText(grTorque, row, colTorque));
      if (std::isnan(depth))
        return refuse(QString("Depth for DPT torque measurement is empty. Number: %1").arg(row + 1));
      if (!(depth > 0))
        return refuse(
            QString("Depth for DPT torque measurement must be greater than 0. Number: %1").arg(row + 1));
      if (std::isnan(torque))
        return refuse(QString("Value for DPT torque measurement is empty. Number: %1").arg(row + 1));
      if (!(torque > 0))
        return refuse(
            QString("Value for DPT torque measurement cannot be negative. Number: %1").arg(row + 1));
    }
  }

  // The list is rebuilt from the grid and numbered from 1. In a lenient save an empty cell is
  // stored as NaN, so the later readings keep their place in depth.
  test->DPTMeasurements.Clear();
  for (int row = 0; row < grDPT->rowCount(); ++row)
    test->DPTMeasurements.Append(row + 1, parseNumber(cellText(grDPT, row, colBlowCount)));
  // Works from the list just filled and from the kind set above, so it must follow both.
  // UpdateDPTChart draws the results it leaves in DPTResults.
  test->DPTMeasurements.Recalaculate(test->DPTResults, test->MeasurementType(), distance);
  test->VaneMeasurements.Clear();
  for (int row = 0; row < grTorque->rowCount(); ++row) {
    const double depth = parseNumber(cellText(grTorque, row, colTorqueDepth));
    const double torque = parseNumber(cellText(grTorque, row, colTorque));
    // A row with just one of its two values stays in the grid but is not stored, so a half-typed
    // reading is not drawn.
    if (!std::isnan(depth) && !std::isnan(torque))
      test->VaneMeasurements.Append(depth, torque);
  }
  // The stored readings are sorted, but the grid keeps the order of typing until it is filled
  // again.
  test->VaneMeasurements.SortByDept();
  return true;
}

void TDPTTestTab::UpdateDPTChart()
{
  sDPT->Clear();
  sTorque->Clear();
  TDPTTest *test = m_hole ? m_hole->DPTTest.get() : nullptr;
  if (!test) {
    chDPT->update();
    chTorque->update();
    return;
  }
  // The answer is ignored on purpose of drawing: if the save is refused, for instance because no
  // type is selected, the results already in the hole are drawn.
  SaveDPTData(false);
  // The top axis starts from its own range at every refresh and widens to the greatest count.
  TChartAxis &blows = chDPT->Pane(0).TopAxis;
  blows.SetMinMax(0.0, 1.0);
  double depth = 0.0;
  for (int i = 0; i < test->DPTResults.Count(); ++i) {
    const TDPTResult *result = test->DPTResults.Get(i);
    // An interval without a usable length is left out and does not move the depth.
    if (!std::isfinite(result->Distance))
      continue;
    const double next = depth + result->Distance / 100.0;
    // A missing count leaves a gap over its interval, and the depth still advances past it.
    if (std::isnan(result->BlowCount)) {
      sDPT->AddNull(0.0, depth);
      sDPT->AddNull(0.0, next);
    } else {
      sDPT->Add(result->BlowCount, depth);
      sDPT->Add(result->BlowCount, next);
      // The axis grows only when a count reaches its end. A count of 20 sets it to 22, a following
      // 21 fits, and 22 moves it to 24.2.
      if (result->BlowCount >= blows.Maximum)
        blows.Maximum = 1.1 * result->BlowCount;
    }
    depth = next;
  }
  TChartAxis &torques = chTorque->Pane(0).TopAxis;
  torques.SetMinMax(0.0, 1.0);
  for (int i = 0; i < test->VaneMeasurements.Count(); ++i) {
    const TDPTVaneMeasurement *reading = test->VaneMeasurements.Get(i);
    if (std::isnan(reading->Depth) || std::isnan(reading->Value))
      continue;
    sTorque->Add(reading->Value, reading->Depth);
    // The depth now becomes the greater of the probing's end and the deepest torque reading, so
    // both charts share one scale. Probing to 5 m with a torque reading at 6 m gives 0 to 6.6 on
    // each.
    depth = std::max(depth, reading->Depth);
    if (reading->Value >= torques.Maximum)
      torques.Maximum = 1.1 * reading->Value;
  }
  if (depth > 0) {
    chDPT->SetDepthRange(0.0, 1.1 * depth);
    chTorque->SetDepthRange(0.0, 1.1 * depth);
  }
  chDPT->update();
  chTorque->update();
}

void TDPTTestTab::renumber()
{
  // Without the blocker every renumbered cell would count as an edit, and each would save and
  // redraw the whole test.
  const QSignalBlocker block(grDPT);
  for (int row = 0; row < grDPT->rowCount(); ++row)
    setCell(grDPT, row, colNumber, QString::number(row + 1), false);
}

// aRow may equal the row count, which appends. The new row has no number until renumber has run,
// and its empty count shows as a gap in the chart.
void TDPTTestTab::insertBlowRow(int aRow)
{
  {
    const QSignalBlocker block(grDPT);
    grDPT->insertRow(aRow);
    setCell(grDPT, aRow, colBlowCount, QString());
  }
  renumber();
  grDPT->setCurrentCell(aRow, colBlowCount);
  UpdateDPTChart();
}

void TDPTTestTab::deleteBlowRow()
{
  const int row = selectedRow(grDPT);
  if (row < 0)
    return;
  // Only a row that holds text is worth a question; an empty one goes at once.
  if (!cellText(grDPT, row, colBlowCount).isEmpty() && !ui::confirm("Delete selected value?"))
    return;
  {
    const QSignalBlocker block(grDPT);
    grDPT->removeRow(row);
  }
  renumber();
  UpdateDPTChart();
}

// No refresh is needed here, because a row without depth and torque is neither stored nor drawn.
void TDPTTestTab::insertTorqueRow(int aRow)
{
  {
    const QSignalBlocker block(grTorque);
    grTorque->insertRow(aRow);
    setCell(grTorque, aRow, colTorqueDepth, QString());
    setCell(grTorque, aRow, colTorque, QString());
  }
  grTorque->setCurrentCell(aRow, colTorqueDepth);
}

void TDPTTestTab::deleteTorqueRows()
{
  // The selection lists cells, so a row with both cells selected comes up twice. The set keeps it
  // once and in ascending order.
  std::set<int> rows;
  for (const QTableWidgetItem *item : grTorque->selectedItems())
    rows.insert(item->row());
  // With no cells selected, the row of the current cell is taken instead.
  if (rows.empty() && selectedRow(grTorque) >= 0)
    rows.insert(selectedRow(grTorque));
  {
    const QSignalBlocker block(grTorque);
    // Rows go from the bottom up, so the remaining numbers stay valid. Removing row 2 before row 5
    // would turn row 5 into row 4, and the wrong one would be deleted.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      grTorque->removeRow(*it);
  }
  UpdateDPTChart();
}

void TDPTTestTab::detailsClick()
{
  // The interpretation reads the hole and not the controls, so the edits are saved first. If that
  // save refuses, no window opens.
  if (!m_hole || (SaveHole && !SaveHole()))
    return;
  if (ShowInterpretation)
    ShowInterpretation(m_hole);
}

void TDPTTestTab::saveResultsClick()
{
  if (!m_hole || (SaveHole && !SaveHole()))
    return;
  if (cbCharacteristicMethod->currentIndex() < 0 || cbInterpretationMethod->currentIndex() < 0)
    return;
  // The selected layer is saved before its properties are changed below. A negative number means
  // that no layer is selected, and there is nothing to save.
  if (m_hole->SelectedLayer >= 0 && SaveLayer && !SaveLayer())
    return;
  auto *method =
      reinterpret_cast<TCalculationMethod *>(cbInterpretationMethod->currentData().value<quintptr>());
  SaveResults(method, cbCharacteristicMethod->currentData().toInt());
}

// Calculates anew and writes the chosen density index of each result into property 6 of its layer.
// A layer that already has a value is changed only after the user agrees.
void TDPTTestTab::SaveResults(TCalculationMethod *aMethod, int aCharacteristicMethod)
{
  if (!m_hole || !aMethod)
    return;
  aMethod->Calculate(m_hole, true);
  for (int i = 0; i < aMethod->ResultCount(); ++i) {
    const TDPTParameterResult *result = aMethod->Result(i);
    // A result names its layer by number. If the hole has no such layer, the result is passed
    // over.
    TLayer *layer = m_hole->Layers.Layer(result->LayerNr);
    if (!layer)
      continue;
    TLayerProperties &properties = layer->LayerProperites();
    // The property is added if the layer lacks it. This happens before any question is asked, and
    // a new property without a value is filled without asking.
    TLayerProperty *property = properties.GetByPropertyID(6);
    if (!property)
      property = properties.AddProperty(6);
    if (!property)
      continue;
    // Numbers 1 to 4 pick the index in the same order as the interpretation window. Any other
    // number leaves NaN, a missing value.
    double index = std::nan("");
    switch (aCharacteristicMethod) {
    case 1:
      index = result->ID_MeanN;
      break;
    case 2:
      index = result->ID_MeanN_S;
      break;
    case 3:
      index = result->ID_MeanN_PN;
      break;
    case 4:
      index = result->ID_MeanN_E;
      break;
    default:
      break;
    }
    // The method gives a fraction and the property holds a percentage, so 0.45 is stored as 45.
    const double value = index * 100.0;
    const TPropertyDefinition *definition = property->Definition;
    const bool isSet = !std::isnan(property->NativeValue);
    bool take = true;
    if (isSet) {
      const QString description = layer->Description(true, true, false, m_hole->ActiveSoilStandardID);
      const QString name = property->DisplayName(cdShortcut, true, udShort);
      const QString current = QString::number(property->FloatValue(), 'f', 2);
      QString text;
      // A missing result gets its own wording, since agreeing to it clears the present value.
      if (std::isnan(value))
        text = QString("Layer \"%1\". Do you want to replace current value of %2 from %3 to null value?")
                   .arg(description, name, current);
      else
        text = QString("Layer \"%1\". Do you want to replace current value of %2 from %3 to %4?")
                   .arg(description, name, current,
                        QString::number(definition ? definition->BaseValueToDisplayValue(value) : value, 'f',
                                        2));
      const ui::Button answer = ui::ask(text, ui::Yes | ui::No | ui::Abort, ui::MessageKind::Warning);
      // Abort ends the whole transfer, but the layers already handled keep their new values. No
      // skips this layer alone.
      if (answer == ui::Abort)
        return;
      take = answer == ui::Yes;
    }
    // A kept value keeps its own source: only a value that came from the probing is marked so.
    if (!take)
      continue;
    property->NativeValue = value;
    property->CharacteristicValueMode = csFromDPT;
    // The number is cast to the enumeration only within 1 to 4, and anything else is recorded as
    // not set.
    property->CharacteristicValueCalculationMethod = aCharacteristicMethod >= 1 && aCharacteristicMethod <= 4
                                                         ? TMeanCalculationMethod(aCharacteristicMethod)
                                                         : mvNotSet;
    // Runs once for each layer changed, after value and source are both in place, so the receiver
    // sees the finished property.
    if (OnLayerPropertyChanged)
      OnLayerPropertyChanged(&properties, 6);
  }
}
