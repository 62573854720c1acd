/*
 * Puts what a file reader found before the user, to be checked, completed or turned down, in modal
 * dialogs. A Show function builds its dialog on the stack, runs it and returns true only when it
 * was accepted. The mechanical and Geomil dialogs work on the reader's own record by reference,
 * while the Datem dialog edits the shared DatemOptions and the header dialog hands back at most a
 * choice of depth unit. Where input can be refused, Confirm shows a message and returns without
 * accept, which keeps the dialog open for another try.
 */
#include "ReaderForms.h"

#include "FormWidgets.h"

#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GeomilFile.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "MechanicalCPTFile.h"
#include "NumberText.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// TfrmMechanicalCPT --------------------------------------------------------------------------------------

TfrmMechanicalCPT::TfrmMechanicalCPT(TDaneSondowania &test, TMechanicalRead &read, QWidget *parent)
    : QDialog(parent), m_test(test), m_read(read)
{
  setObjectName(QStringLiteral("frmMechanicalCPT"));
  setWindowTitle(QStringLiteral("Mechanical CPT import options"));
  resize(520, 560);
  // A row number is used directly as an index into Readings, so the table must not be sorted and
  // the readings must not be added to or removed while the form is open.
  m_grid = new QTableWidget(int(read.Readings.size()), 2, this);
  m_grid->setObjectName(QStringLiteral("grData"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Depth"), QStringLiteral("Force")});
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int i = 0; i < int(read.Readings.size()); ++i) {
    const TMechanicalConeData &r = read.Readings[size_t(i)];
    m_grid->setItem(i, 0, new QTableWidgetItem(numtext::formatFixed(r.Depth, 2)));
    m_grid->setItem(i, 1, new QTableWidgetItem(numtext::formatFixed(r.Force, 2)));
    // Comes after both setItem calls, because paintRow uses the items of the row without a null
    // test.
    paintRow(i);
  }
  // Only the new row matters here; the signal's column and previous cell are dropped. Qt sends -1
  // when no cell is current, which SelectReading accepts.
  connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { SelectReading(row); });

  m_addStart = formui::Button(this, QStringLiteral("btnAddStart"), QStringLiteral("Add start point"));
  m_removeStart =
      formui::Button(this, QStringLiteral("btnDeleteStart"), QStringLiteral("Remove start point"));
  // Both buttons start disabled, since there is no selected reading until the grid reports one.
  m_addStart->setEnabled(false);
  m_removeStart->setEnabled(false);
  connect(m_addStart, &QPushButton::clicked, this, [this] { SetStartPoint(true); });
  connect(m_removeStart, &QPushButton::clicked, this, [this] { SetStartPoint(false); });

  // Strokes are edited in centimetres but kept in metres: 0.04 shows as 4, and Confirm divides by
  // 100 again. The areas pass through unscaled.
  m_tip = formui::NumberEdit(this, QStringLiteral("edTip"), read.TipStroke * 100, 1);
  m_tipSleeve = formui::NumberEdit(this, QStringLiteral("edTipSleeve"), read.TipSleeveStroke * 100, 1);
  m_tipArea = formui::NumberEdit(this, QStringLiteral("edTipArea"), read.TipArea, 2);
  m_sleeveArea = formui::NumberEdit(this, QStringLiteral("edSleeveArea"), read.SleeveArea, 2);
  auto *cone = new QFormLayout;
  cone->addRow(QStringLiteral("Tip stroke [cm]:"), m_tip);
  cone->addRow(QStringLiteral("Tip and sleeve stroke [cm]:"), m_tipSleeve);
  cone->addRow(QStringLiteral("Cone tip area:"), m_tipArea);
  cone->addRow(QStringLiteral("Sleeve area:"), m_sleeveArea);

  auto *side = new QVBoxLayout;
  side->addWidget(m_addStart);
  side->addWidget(m_removeStart);
  side->addLayout(cone);
  side->addStretch();
  auto *body = new QHBoxLayout;
  body->addWidget(m_grid, 1);
  body->addLayout(side);
  QHBoxLayout *buttons = formui::OkCancelRow(
      this, [this] { Confirm(); },
      formui::TButtonNames{QStringLiteral("btnOK"), QStringLiteral("OK"), QStringLiteral("btnCancel")});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);
}

// The red background mirrors IsStartPoint, and an empty brush gives the row its normal look back.
// It has to be called after each change of the flag.
void TfrmMechanicalCPT::paintRow(int index)
{
  const bool start = m_read.Readings[size_t(index)].IsStartPoint;
  for (int c = 0; c < 2; ++c)
    m_grid->item(index, c)->setBackground(start ? QBrush(Qt::red) : QBrush());
}

void TfrmMechanicalCPT::SelectReading(int index)
{
  // An index outside the readings becomes -1, the mark for no selection, so m_selected is either
  // -1 or a valid index.
  m_selected = index >= 0 && index < int(m_read.Readings.size()) ? index : -1;
  const bool start = m_selected >= 0 && m_read.Readings[size_t(m_selected)].IsStartPoint;
  // With a reading selected exactly one of the two buttons is enabled: a start point can only be
  // removed, another reading only be made one.
  m_removeStart->setEnabled(m_selected >= 0 && start);
  m_addStart->setEnabled(m_selected >= 0 && !start);
}

void TfrmMechanicalCPT::SetStartPoint(bool start)
{
  if (m_selected < 0)
    return;
  // The flag goes straight into the reader's record and does not wait for Confirm.
  m_read.Readings[size_t(m_selected)].IsStartPoint = start;
  paintRow(m_selected);
  // Selecting the same reading again swaps which button is enabled, now that its flag has changed.
  SelectReading(m_selected);
}

void TfrmMechanicalCPT::Confirm()
{
  // Back from centimetres to metres, the unit in which the strokes are compared with Step below.
  // With a Step of 0.02, an entry of 4 becomes 0.04 and passes, while 1 becomes 0.01 and is
  // refused. When Step is NaN there is nothing to compare with, and the strokes only have to be
  // numbers.
  m_read.TipStroke = formui::NumberIn(m_tip) / 100;
  m_read.TipSleeveStroke = formui::NumberIn(m_tipSleeve) / 100;
  m_read.TipArea = formui::NumberIn(m_tipArea);
  m_read.SleeveArea = formui::NumberIn(m_sleeveArea);
  // Strokes that are not numbers fail the check as well.
  if (!(m_read.TipStroke >= m_read.Step || std::isnan(m_read.Step)) ||
      !(m_read.Step <= m_read.TipSleeveStroke || std::isnan(m_read.Step)) || std::isnan(m_read.TipStroke) ||
      std::isnan(m_read.TipSleeveStroke)) {
    ui::showMessage(QStringLiteral("Cone parameters are incorrect."));
    return;
  }
  // Asks for messages and empties the list first, so that what is shown after a failure belongs to
  // this attempt and not to an earlier one.
  m_read.ShowMessages = true;
  m_read.Messages.clear();
  // The readings are turned into test data only here, with the start points and cone values chosen
  // in the form. On failure the messages are shown one by one and the form stays open.
  if (!SaveMechanicalFileData(m_read)) {
    for (const QString &message : m_read.Messages)
      ui::showMessage(message);
    m_read.Messages.clear();
    return;
  }
  accept();
}

bool ShowMechanicalCPTForm(TDaneSondowania &test, TMechanicalRead &read, QWidget *parent)
{
  TfrmMechanicalCPT form(test, read, parent);
  return form.exec() == QDialog::Accepted;
}

// TFormImpGME ------------------------------------------------------------------------------------------

TFormImpGME::TFormImpGME(TGeomilRead &read, QWidget *parent) : QDialog(parent), m_read(read)
{
  setObjectName(QStringLiteral("FormImpGME"));
  setWindowTitle(QStringLiteral("Import Geomil file"));
  m_header = new QListWidget(this);
  m_header->setObjectName(QStringLiteral("ListBox"));
  m_header->addItems(read.HeaderList);
  auto *probe = new QGroupBox(QStringLiteral("Probe characteristics"), this);
  m_a = formui::NumberEdit(probe, QStringLiteral("feA"), read.AreaA, 4);
  // An area factor b of 0 stands as an empty edit, which reads as 0.
  m_b = formui::NumberEdit(probe, QStringLiteral("feB"), read.AreaB, 4);
  // Only the edit is emptied; the record keeps its 0 until Confirm.
  if (read.AreaB == 0)
    m_b->clear();
  m_tipArea = formui::NumberEdit(probe, QStringLiteral("feCTA"), read.TipArea, 4);
  m_sleeveArea = formui::NumberEdit(probe, QStringLiteral("feCSA"), read.SleeveArea, 4);
  auto *form = new QFormLayout(probe);
  // The ampersands give the labels shortcut keys: a form layout makes each label the buddy of its
  // edit, so Alt with the marked letter moves the focus there.
  form->addRow(QStringLiteral("Area factor &a:"), m_a);
  form->addRow(QStringLiteral("Area factor &b:"), m_b);
  form->addRow(QStringLiteral("Cone &tip area  [cm^2]"), m_tipArea);
  form->addRow(QStringLiteral("&Sleeve Area  [cm^2]"), m_sleeveArea);
  QHBoxLayout *buttons = formui::OkCancelRow(
      this, [this] { Confirm(); },
      formui::TButtonNames{QStringLiteral("btnOK"), QStringLiteral("OK"), QStringLiteral("BitBtn1")});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Header"), this));
  layout->addWidget(m_header, 1);
  layout->addWidget(probe);
  layout->addLayout(buttons);
}

void TFormImpGME::Confirm()
{
  // The entries are held in local variables until the check has passed, so a refused OK leaves the
  // reader's record as it was.
  const double a = formui::NumberIn(m_a), tip = formui::NumberIn(m_tipArea),
               sleeve = formui::NumberIn(m_sleeveArea);
  // An empty b has to be caught before NumberIn, so that it counts as a plain 0 and not as a
  // missing number.
  const double b = m_b->text().trimmed().isEmpty() ? 0.0 : formui::NumberIn(m_b);
  // A missing number counts as no value, as 0 does.
  const auto given = [](double v) { return !std::isnan(v) && v != 0; };
  // Factor a and the two areas are required, and both 0 and a text that is no number count as not
  // given. Factor b is left out of the test because 0 is a valid value for it.
  if (!given(a) || !given(tip) || !given(sleeve)) {
    QApplication::beep();
    ui::showMessage(QStringLiteral("Enter probe characteristics"));
    return;
  }
  m_read.AreaA = a;
  // A text in b that is no number is stored as 0, so NaN does not get into the record.
  m_read.AreaB = std::isnan(b) ? 0.0 : b;
  m_read.TipArea = tip;
  m_read.SleeveArea = sleeve;
  accept();
}

bool ShowGeomilImportForm(TGeomilRead &read, QWidget *parent)
{
  TFormImpGME form(read, parent);
  return form.exec() == QDialog::Accepted;
}

// THeaderForm -------------------------------------------------------------------------------------------

THeaderForm::THeaderForm(const QStringList &lines, bool withDepthUnit, bool feet, QWidget *parent)
    : QDialog(parent)
{
  // One class serves two forms: the depth unit choice and the object name are what set them apart.
  setObjectName(withDepthUnit ? QStringLiteral("HeaderHogenForm") : QStringLiteral("HeaderForm"));
  setWindowTitle(QStringLiteral("CPT-file Header"));
  resize(460, 380);
  m_lines = new QListWidget(this);
  m_lines->setObjectName(QStringLiteral("ListBox1"));
  m_lines->addItems(lines);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_lines, 1);
  if (withDepthUnit) {
    auto *depth = new QGroupBox(QStringLiteral("Import depth"), this);
    depth->setObjectName(QStringLiteral("rgImportDepthUnits"));
    // Radio buttons with the same parent exclude each other, so the group box is enough and no
    // button group is needed.
    m_metres = new QRadioButton(QStringLiteral("Import depth in m"), depth);
    m_feet = new QRadioButton(QStringLiteral("Import depth in ft"), depth);
    (feet ? m_feet : m_metres)->setChecked(true);
    auto *depthLayout = new QVBoxLayout(depth);
    depthLayout->addWidget(m_metres);
    depthLayout->addWidget(m_feet);
    layout->addWidget(depth);
  }
  QHBoxLayout *buttons = formui::OkCancelRow(
      this, [this] { accept(); },
      formui::TButtonNames{QStringLiteral("OKBtn"), QStringLiteral("Ok"), QStringLiteral("CancelBtn")});
  layout->addLayout(buttons);
}

bool THeaderForm::FeetChosen() const
{
  // The pointer is tested first because a form built without the depth unit has no radio buttons;
  // the answer is then metres.
  return m_feet && m_feet->isChecked();
}

bool ShowHeaderForm(const QStringList &lines, QWidget *parent)
{
  // The first false leaves out the depth unit choice, which makes the second one, for feet,
  // irrelevant.
  THeaderForm form(lines, false, false, parent);
  return form.exec() == QDialog::Accepted;
}

bool ShowHeaderHogenForm(const QStringList &lines, bool &feet, QWidget *parent)
{
  THeaderForm form(lines, true, feet, parent);
  // On Cancel the caller's feet is left as it was; on OK it takes the checked radio button.
  if (form.exec() != QDialog::Accepted)
    return false;
  feet = form.FeetChosen();
  return true;
}

// TfrmDatemSettings --------------------------------------------------------------------------------------

TfrmDatemSettings::TfrmDatemSettings(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmDatemSettings"));
  setWindowTitle(QStringLiteral("Datem import settings"));
  m_separator = new QComboBox(this);
  m_separator->setObjectName(QStringLiteral("cbDatemSeparator"));
  m_separator->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("Tab")});
  // The separator is stored as its place in this list: 0 for the comma, 1 for the semicolon, 2 for
  // Tab. Reordering the items would change what a saved setting means.
  m_separator->setCurrentIndex(DatemOptions.Separator);
  m_showDialog = new QCheckBox(QStringLiteral("Always show settings dialog"), this);
  m_showDialog->setObjectName(QStringLiteral("cbShowDatemSettingsDialog"));
  m_showDialog->setChecked(DatemOptions.ShowDialog);

  auto *resolution = new QGroupBox(QStringLiteral("Measurements resolution"), this);
  m_reduce = new QCheckBox(QStringLiteral("Reduce distance between measurements to: "), resolution);
  m_reduce->setObjectName(QStringLiteral("cbDatemReduceMeasurements"));
  m_reduce->setChecked(DatemOptions.ReduceMeasurements);
  // The option holds the distance in the base unit, and the edit shows it in the display unit of
  // header field 359. With a coefficient of 0.01, a stored 0.05 shows as 5.
  m_distance = formui::NumberEdit(resolution, QStringLiteral("edNewDistance"),
                                  DatemOptions.ReduceToDistance / unitCoefficient(), 1);
  const THeaderField *interval = test.GetHeaderField(359);
  // Without the header field the label is just an empty pair of brackets.
  m_unit =
      new QLabel(QStringLiteral("[%1]").arg(interval ? interval->UnitShortcut() : QString()), resolution);
  m_unit->setObjectName(QStringLiteral("lDistanceUnit"));
  auto *methods = new QGroupBox(QStringLiteral("Reduction method:"), resolution);
  methods->setObjectName(QStringLiteral("rgReductionMethod"));
  m_method = new QButtonGroup(methods);
  auto *methodLayout = new QVBoxLayout(methods);
  const QString items[] = {QStringLiteral("the nearest (from top) value to new distance"),
                           QStringLiteral("mean values (for ranges specified in new distance)")};
  for (int i = 0; i < 2; ++i) {
    auto *radio = new QRadioButton(items[i], methods);
    // The button id is the value of ReductionMethod: 0 takes the nearest value, 1 the mean.
    m_method->addButton(radio, i);
    methodLayout->addWidget(radio);
  }
  // A stored method with no button of that id gives null here, and neither radio button is
  // checked.
  if (QAbstractButton *chosen = m_method->button(DatemOptions.ReductionMethod))
    chosen->setChecked(true);
  auto *distanceRow = new QHBoxLayout;
  distanceRow->addWidget(m_reduce);
  distanceRow->addWidget(m_distance);
  distanceRow->addWidget(m_unit);
  auto *resolutionLayout = new QVBoxLayout(resolution);
  resolutionLayout->addLayout(distanceRow);
  resolutionLayout->addWidget(methods);

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Select data separator:"), m_separator);
  QHBoxLayout *buttons = formui::OkCancelRow(
      this, [this] { Confirm(); },
      formui::TButtonNames{QStringLiteral("BitBtn1"), QStringLiteral("OK"), QStringLiteral("BitBtn2")});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_showDialog);
  layout->addWidget(resolution);
  layout->addLayout(buttons);
}

double TfrmDatemSettings::unitCoefficient() const
{
  // Falls back to 1 when the field or its unit is absent or the coefficient is 0. The constructor
  // divides by this result, so it must not be 0, and Confirm multiplies by it, so both have to use
  // the same unit.
  const THeaderField *interval = m_test.GetHeaderField(359);
  return interval && interval->DisplayUnit && interval->DisplayUnit->Coefficient != 0
             ? interval->DisplayUnit->Coefficient
             : 1.0;
}

void TfrmDatemSettings::Confirm()
{
  // Qt reports -1 when nothing is chosen, here and for the method below; max turns that into the
  // first item, so a negative index is not stored.
  DatemOptions.Separator = std::max(0, m_separator->currentIndex());
  DatemOptions.ShowDialog = m_showDialog->isChecked();
  DatemOptions.ReduceMeasurements = m_reduce->isChecked();
  DatemOptions.ReductionMethod = std::max(0, m_method->checkedId());
  // An edit that holds no number keeps the distance as it was.
  if (const double distance = formui::NumberIn(m_distance); !std::isnan(distance))
    DatemOptions.ReduceToDistance = distance * unitCoefficient();
  // Saved only after all the options are set, so the ini file gets the new values. Cancel does not
  // pass through here and leaves both options and file unchanged.
  SaveDatemSettings(ProgramIniFilePath());
  accept();
}

bool ShowDatemSettings(TDaneSondowania &test, QWidget *parent)
{
  TfrmDatemSettings form(test, parent);
  return form.exec() == QDialog::Accepted;
}
