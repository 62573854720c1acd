/*
 * Builds the zone editing window and ties its widgets to Model, which holds the data. A handler
 * that changes the table first copies the grid into Model with gridToModel, lets Model do the
 * work, and ends in modelToGrid, which rewrites the grid and calls drawChart. Typing in a cell
 * takes a shorter way that redraws only the chart, and m_updating keeps the program's own grid
 * writes from passing as typing. When Model refuses a choice of list, unit or depth style, the
 * radio button goes back to what Model still holds. Most header edits reach Model only just before
 * a save, while Z goes in as soon as its editing ends.
 */
#include "SeismicZonesDialog.h"

#include "ChartView.h"
#include "DaneSondowania.h"
#include "FileWorksDialogs.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Model.Step stays in metres whatever unit is shown, so a step typed in feet is multiplied by this
// and divided by it again for display.
constexpr double FootInMetres = 0.3048;

// The button ids are the indexes in aItems, and the handlers rely on them. aItems must not be
// empty, because button 0 is checked at once, and aButtons, when given, needs room for one pointer
// per item. The box belongs to aParent and the group to the box, so Qt frees both.
QButtonGroup *radioGroup(QWidget *aParent, QBoxLayout *aLayout, const QString &aTitle,
                         const QStringList &aItems, QRadioButton **aButtons = nullptr)
{
  auto *box = new QGroupBox(aTitle, aParent);
  auto *boxLayout = new QVBoxLayout(box);
  auto *group = new QButtonGroup(box);
  for (int i = 0; i < aItems.size(); ++i) {
    auto *button = new QRadioButton(aItems[i], box);
    group->addButton(button, i);
    boxLayout->addWidget(button);
    if (aButtons)
      aButtons[i] = button;
  }
  group->button(0)->setChecked(true);
  aLayout->addWidget(box);
  return group;
}

// The dialog belongs to aParent and is used again for each choice, so it is built once per
// purpose. An empty aSuffix leaves a typed name as it is.
QFileDialog *fileDialog(QWidget *aParent, const QString &aSuffix, const QString &aFilter, bool aSave)
{
  auto *dialog = new QFileDialog(aParent);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setDefaultSuffix(aSuffix);
  dialog->setNameFilter(aFilter);
  dialog->setAcceptMode(aSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(aSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  return dialog;
}

// Runs the dialog modally. A cancelled dialog gives an empty string, which the callers take as "no
// file".
QString chosenFile(QFileDialog *aDialog)
{
  return aDialog->exec() == QDialog::Accepted && !aDialog->selectedFiles().isEmpty()
             ? aDialog->selectedFiles().constFirst()
             : QString();
}

} // namespace

int SelectWaveType(QWidget *aParent)
{
  QDialog dialog(aParent);
  dialog.setObjectName(QStringLiteral("frmSelectWaveType"));
  dialog.setWindowTitle(QStringLiteral("Import SCPT"));
  auto *text = new QLabel(QStringLiteral("Cannot recognize wave type in imported file."), &dialog);
  auto *group = new QGroupBox(QStringLiteral("Select wave type:"), &dialog);
  group->setObjectName(QStringLiteral("rgWaveType"));
  auto *items = new QButtonGroup(&dialog);
  auto *column = new QVBoxLayout(group);
  const char *captions[] = {"S wave", "P wave", "break import"};
  for (int i = 0; i < 3; ++i) {
    auto *item = new QRadioButton(QString::fromLatin1(captions[i]), group);
    items->addButton(item, i);
    column->addWidget(item);
  }
  auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  // No wave is chosen at the start, so OK stays disabled until a radio button is clicked; an
  // accepted dialog then has a checked id.
  ok->setEnabled(false);
  QObject::connect(items, &QButtonGroup::idClicked, ok, [ok] { ok->setEnabled(true); });
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(group);
  layout->addWidget(ok, 0, Qt::AlignRight);
  if (dialog.exec() != QDialog::Accepted)
    return -1;
  const int chosen = items->checkedId();
  // Ids 0, 1 and 2 become 1, 2 and -1, so "break import" gives the same answer as closing the
  // dialog.
  return chosen == 0 ? 1 : chosen == 1 ? 2 : -1;
}

TfrmZoneParameters::TfrmZoneParameters(QWidget *aParent) : QDialog(aParent)
{
  // The model asks its question through this callback and needs no widgets of its own. Capturing
  // this is sound because Model is a member of the dialog and lives no longer than it does.
  Model.SelectWaveType = [this] { return SelectWaveType(this); };
  setWindowTitle(QStringLiteral("Zone parameters - new, empty CPD file"));
  const auto edit = [this] { return new QLineEdit(this); };
  edFrom = edit(), edTo = edit(), edStep = edit(), edX = edit(), edY = edit(), edZ = edit(),
  edTestNo = edit(), edDate = edit();
  const auto button = [this](const char *text, const char *hint = nullptr) {
    auto *b = new QPushButton(QString::fromUtf8(text), this);
    if (hint)
      b->setToolTip(QString::fromUtf8(hint));
    return b;
  };
  btnFill = button("Fill table"), btnImport = button("Import"), btnSave = button("Save");
  btnLoad = button("Load CPD file"), btnNew = button("Create new empty file"), btnCancel = button("Cancel");
  btnAddRow = button("Add row", "Add row at the end ");
  btnInsertBefore = button("Insert before", "Insert empty row before selection");
  btnInsertAfter = button("Insert after", "Insert empty row after selection");
  btnDelete = button("Delete", "Delete selected row");
  btnClear = button("Clear table", "Clear all data from edit table");
  cbClassSelect = new QComboBox(this);
  cbClassSelect->addItems(ZoneClassificationChoices());
  grEdit = new QTableWidget(1, 3, this);
  grEdit->setHorizontalHeaderLabels(
      {QStringLiteral("Depth from:"), QStringLiteral("Depth to:"), ZoneListName(0)});
  chParams = new TChartView(this);
  chParams->setMinimumWidth(200);
  // drawChart finds this pane and its single series by index 0, so both must exist before the
  // first modelToGrid.
  TChart &pane = chParams->AddPane(ZoneListName(0));
  pane.BottomAxis.Visible = false;
  pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis)->Pen = QPen(Qt::blue, 2);
  dlgOpen = fileDialog(this, QStringLiteral("cpd"), QStringLiteral("CPD files (*.cpd)"), false);
  // A text import is recognised by its content, whatever its name ends with.
  dlgImport = fileDialog(this, QString(), QStringLiteral("Seismic (*.scspd)"), false);
  // Replaces the single filter given to fileDialog, so that files of any name can be picked.
  dlgImport->setNameFilters({QStringLiteral("Seismic (*.scspd)"), QStringLiteral("All files (*)")});
  dlgSave = fileDialog(this, QStringLiteral("cpd"), QStringLiteral("CPD (*.cpd)"), true);

  auto *left = new QVBoxLayout;
  auto *range = new QFormLayout;
  lblFrom = new QLabel(QStringLiteral("From [m]:"), this);
  lblTo = new QLabel(QStringLiteral("To [m]:"), this);
  lblStep = new QLabel(QStringLiteral("Step[m]:"), this);
  range->addRow(lblFrom, edFrom);
  range->addRow(lblTo, edTo);
  range->addRow(lblStep, edStep);
  left->addLayout(range);
  left->addWidget(btnFill);
  QStringList kinds;
  for (int k = 0; k < ZoneListCount; ++k)
    kinds << ZoneListName(k);
  // The ids match the list indexes of ZoneListName and Model.LastSelected. rbKinds has four
  // places, so ZoneListCount must not grow beyond that without it.
  rgTestType = radioGroup(this, left, QStringLiteral("Data type:"), kinds, rbKinds);
  left->addWidget(btnImport);
  rgDepthUnit = radioGroup(this, left, QStringLiteral("Depth unit:"),
                           {QStringLiteral("metres"), QStringLiteral("feet")});
  rgDepthStyle = radioGroup(this, left, QStringLiteral("Insert values by:"),
                            {QStringLiteral("ground level"), QStringLiteral("reference level")});
  for (QPushButton *b : {btnSave, btnLoad, btnNew})
    left->addWidget(b);
  left->addWidget(cbClassSelect);
  left->addWidget(btnCancel);
  left->addStretch();

  auto *header = new QGroupBox(QStringLiteral("Basic header information"), this);
  auto *headerLayout = new QFormLayout(header);
  headerLayout->addRow(new QLabel(QStringLiteral("Coordinates:"), header));
  headerLayout->addRow(QStringLiteral("X"), edX);
  headerLayout->addRow(QStringLiteral("Y"), edY);
  headerLayout->addRow(QStringLiteral("Z"), edZ);
  headerLayout->addRow(new QLabel(QStringLiteral("Header:"), header));
  headerLayout->addRow(QStringLiteral("Test No.:"), edTestNo);
  headerLayout->addRow(QStringLiteral("Date:"), edDate);
  auto *tools = new QHBoxLayout;
  for (QPushButton *b : {btnAddRow, btnInsertBefore, btnInsertAfter, btnDelete, btnClear})
    tools->addWidget(b);
  auto *middle = new QVBoxLayout;
  middle->addWidget(header);
  middle->addLayout(tools);
  middle->addWidget(grEdit, 1);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(middle, 1);
  layout->addWidget(chParams);
  resize(1000, 640);

  connect(btnFill, &QPushButton::clicked, this, [this] { btnFillClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(rgTestType, &QButtonGroup::idClicked, this, [this](int id) { kindChanged(id); });
  connect(rgDepthUnit, &QButtonGroup::idClicked, this, [this](int id) { unitChanged(id); });
  connect(rgDepthStyle, &QButtonGroup::idClicked, this, [this](int id) { styleChanged(id); });
  // cellChanged also comes when code sets an item, hence the m_updating test. The grid is not
  // rewritten here, so the text under the user's hands stays as typed.
  connect(grEdit, &QTableWidget::cellChanged, this, [this] {
    if (m_updating)
      return;
    gridToModel();
    Model.UpdateChart();
    drawChart();
  });
  // SetDepth turns the shown number into the one the model keeps; showDepthEdits goes the other
  // way with GetDepth.
  connect(edFrom, &QLineEdit::editingFinished, this,
          [this] { Model.DepthFrom = Model.SetDepth(TZoneEditor::GetFloat(edFrom->text())); });
  connect(edTo, &QLineEdit::editingFinished, this,
          [this] { Model.DepthTo = Model.SetDepth(TZoneEditor::GetFloat(edTo->text())); });
  connect(edStep, &QLineEdit::editingFinished, this, [this] {
    // A step is a length, not a position, so only the unit matters and SetDepth is not used: 2
    // typed in feet is stored as 0.6096.
    const double shown = TZoneEditor::GetFloat(edStep->text());
    Model.Step = Model.Feet ? shown * FootInMetres : shown;
  });
  // The grid's texts go into the model before Z changes, so that modelToGrid does not bring back
  // older ones.
  connect(edZ, &QLineEdit::editingFinished, this, [this] {
    gridToModel();
    Model.SetZShown(edZ->text());
    modelToGrid();
  });
  // Values by reference level need a Z, so that button is enabled only while the edit holds some
  // text. This also runs when the code itself fills edZ.
  connect(edZ, &QLineEdit::textChanged, this,
          [this](const QString &text) { rgDepthStyle->button(1)->setEnabled(!text.trimmed().isEmpty()); });
  connect(btnAddRow, &QPushButton::clicked, this, [this] { grEdit->insertRow(grEdit->rowCount()); });
  // Offset 0 puts the row before the current one and 1 after it: with row 1 current, the new row
  // gets index 1 or 2. With no current row it goes to the end.
  const auto insertAt = [this](int offset) {
    const int row = grEdit->currentRow();
    grEdit->insertRow(row < 0 ? grEdit->rowCount() : row + offset);
  };
  connect(btnInsertBefore, &QPushButton::clicked, this, [insertAt] { insertAt(0); });
  connect(btnInsertAfter, &QPushButton::clicked, this, [insertAt] { insertAt(1); });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    const int row = grEdit->currentRow();
    // The only row left is emptied instead of removed, so the user still has a row to type in.
    if (grEdit->rowCount() <= 1) {
      grEdit->clearContents();
    } else if (row >= 0)
      grEdit->removeRow(row);
    // Removing a row or clearing the contents raises no cellChanged, so the model and the chart
    // are brought up to date by hand.
    gridToModel();
    Model.UpdateChart();
    drawChart();
  });
  connect(btnClear, &QPushButton::clicked, this, [this] {
    grEdit->clearContents();
    grEdit->setRowCount(1);
    gridToModel();
    Model.UpdateChart();
    drawChart();
  });

  // Checking a button from code raises no idClicked, so setting the first state here does not run
  // unitChanged.
  rgDepthUnit->button(Model.Feet ? 1 : 0)->setChecked(true);
  rgDepthStyle->button(1)->setEnabled(false);
  showDepthEdits();
  modelToGrid();
}

// Replaces all of Model.Rows with the grid's texts. A cell without an item gives an empty string,
// the counterpart of modelToGrid, which makes no item for an empty text.
void TfrmZoneParameters::gridToModel()
{
  Model.Rows.assign(size_t(grEdit->rowCount()), TZoneEditor::TRow{});
  for (int r = 0; r < grEdit->rowCount(); ++r)
    for (int c = 0; c < 3; ++c)
      if (const QTableWidgetItem *item = grEdit->item(r, c))
        Model.Rows[size_t(r)][size_t(c)] = item->text();
}

// Shows the model's rows, the name of the selected list and the radio button that belongs to it.
// It overwrites the grid, so typed texts must have gone through gridToModel before. Model.Chart is
// drawn as it stands, without being recomputed here.
void TfrmZoneParameters::modelToGrid()
{
  // Each setItem below raises cellChanged; without the counter the handler would read a
  // half-filled grid back into the model.
  ++m_updating;
  grEdit->clearContents();
  grEdit->setRowCount(int(Model.Rows.size()));
  for (size_t r = 0; r < Model.Rows.size(); ++r)
    for (int c = 0; c < 3; ++c)
      if (!Model.Rows[r][size_t(c)].isEmpty())
        grEdit->setItem(int(r), c, new QTableWidgetItem(Model.Rows[r][size_t(c)]));
  grEdit->setHorizontalHeaderItem(2, new QTableWidgetItem(ZoneListName(Model.LastSelected)));
  chParams->Pane(0).Name = ZoneListName(Model.LastSelected);
  rgTestType->button(Model.LastSelected)->setChecked(true);
  for (int k = 0; k < ZoneListCount; ++k) {
    QFont font = rbKinds[k]->font();
    // Bold type marks the lists that hold values, so the user sees them without opening each one.
    font.setBold(Model.HasValues(k));
    rbKinds[k]->setFont(font);
  }
  --m_updating;
  drawChart();
}

void TfrmZoneParameters::drawChart()
{
  TChart &pane = chParams->Pane(0);
  TChartSeries *series = pane.Series(0);
  series->Clear();
  // NAN stands for "no value yet"; the first point that is not null sets each limit.
  double lo = NAN, hi = NAN, top = NAN, bottom = NAN;
  for (const TZoneChartPoint &p : Model.Chart) {
    series->AddPoint(p.Value, p.Depth, p.Null);
    // Null points go into the series but not into the limits, so a gap cannot stretch the axes.
    if (p.Null)
      continue;
    lo = std::isnan(lo) ? p.Value : std::min(lo, p.Value);
    hi = std::isnan(hi) ? p.Value : std::max(hi, p.Value);
    top = std::isnan(top) ? p.Depth : std::min(top, p.Depth);
    bottom = std::isnan(bottom) ? p.Depth : std::max(bottom, p.Depth);
  }
  // The value axis takes in zero and leaves a tenth of room above the greatest value: values from
  // 50 to 200 give 0 to 220. If no value is above zero it ends at 1. With no points at all the
  // former range stays.
  if (!std::isnan(lo))
    pane.BottomAxis.SetMinMax(std::min(0.0, lo), hi > 0 ? hi * 1.1 : 1);
  if (!std::isnan(top)) {
    // Levels rise upwards, depths run down.
    const bool levels = Model.Test->DepthAsLevel();
    // Here top is the smallest number and bottom the largest. Levels from 4 to 10 are therefore
    // passed as 10, 4, and depths from 4 to 10 as 4, 10. A single depth of 5 gives 5 to 6, so that
    // the range is not empty.
    chParams->SetDepthRange(levels ? bottom : top, levels ? top : std::max(bottom, top + 1));
  }
  chParams->update();
}

// setText raises textChanged but not editingFinished, so filling edZ updates the reference level
// button without sending Z back to the model.
void TfrmZoneParameters::showHeaderEdits()
{
  edX->setText(Model.XText);
  edY->setText(Model.YText);
  edZ->setText(TZoneEditor::FormatGeneral(Model.ShownZ()));
  edTestNo->setText(Model.TestNo);
  edDate->setText(Model.Date);
}

void TfrmZoneParameters::showDepthEdits()
{
  const QString unit = Model.Feet ? QStringLiteral("[ft]") : QStringLiteral("[m]");
  // The labels keep the constructor's texts until feet are first shown. After that "From [ft]:" no
  // longer matches, so going back to metres rewrites them too.
  if (Model.Feet || lblFrom->text() != QStringLiteral("From [m]:")) {
    lblFrom->setText(QStringLiteral("From ") + unit + u':');
    lblTo->setText(QStringLiteral("To ") + unit + u':');
    lblStep->setText(QStringLiteral("Step ") + unit + u':');
  }
  edFrom->setText(TZoneEditor::FormatCell(Model.GetDepth(Model.DepthFrom)));
  edTo->setText(TZoneEditor::FormatCell(Model.GetDepth(Model.DepthTo)));
  edStep->setText(TZoneEditor::FormatCell(Model.Feet ? Model.Step / FootInMetres : Model.Step));
  // Without a known Z the edit is left alone, so whatever text stands there is kept.
  if (!std::isnan(Model.CoordZ))
    edZ->setText(TZoneEditor::FormatGeneral(Model.ShownZ()));
}

// Z is not copied here, because the edZ handler has its own way into the model through SetZShown.
void TfrmZoneParameters::storeHeaderEdits()
{
  Model.XText = edX->text();
  Model.YText = edY->text();
  Model.TestNo = edTestNo->text();
  Model.Date = edDate->text();
  Model.ClassSelect = cbClassSelect->currentIndex();
}

void TfrmZoneParameters::setCaption()
{
  setWindowTitle(QStringLiteral("Zone parameters - ") + Model.Test->FileName);
}

// The edits, the depth style and the grid are refreshed even when loading fails, so the window
// shows what the model holds then. Only the caption depends on success.
bool TfrmZoneParameters::LoadFromFile(const QString &aFileName)
{
  const bool loaded = Model.LoadFromFile(aFileName);
  if (loaded)
    setCaption();
  showHeaderEdits();
  showDepthEdits();
  rgDepthStyle->button(Model.Test->DepthAsLevel() ? 1 : 0)->setChecked(true);
  modelToGrid();
  return loaded;
}

// The clicked button is already checked when this runs. The grid's texts still belong to the list
// selected before, so they are stored first; if the model refuses, its LastSelected puts the
// button back.
void TfrmZoneParameters::kindChanged(int aKind)
{
  gridToModel();
  if (!Model.SelectKind(aKind)) {
    rgTestType->button(Model.LastSelected)->setChecked(true);
    return;
  }
  modelToGrid();
}

// The texts are read before the unit changes, because they are still in the old one. A refusal
// returns the button to the unit the model kept; otherwise the edits and the rows are shown anew.
void TfrmZoneParameters::unitChanged(int aUnit)
{
  gridToModel();
  if (!Model.SetDepthUnit(aUnit == 1)) {
    rgDepthUnit->button(Model.Feet ? 1 : 0)->setChecked(true);
    return;
  }
  showDepthEdits();
  modelToGrid();
}

// Works like unitChanged, with the test's own DepthAsLevel telling which button to restore after a
// refusal.
void TfrmZoneParameters::styleChanged(int aStyle)
{
  gridToModel();
  if (!Model.SetDepthAsLevel(aStyle == 1)) {
    rgDepthStyle->button(Model.Test->DepthAsLevel() ? 1 : 0)->setChecked(true);
    return;
  }
  showDepthEdits();
  modelToGrid();
}

// The three numbers are passed as they stand in the edits, not through SetDepth. If the model
// refuses them, the grid keeps what the user typed.
void TfrmZoneParameters::btnFillClick()
{
  gridToModel();
  if (Model.FillTable(TZoneEditor::GetFloat(edFrom->text()), TZoneEditor::GetFloat(edTo->text()),
                      TZoneEditor::GetFloat(edStep->text())))
    modelToGrid();
}

void TfrmZoneParameters::btnSaveClick()
{
  gridToModel();
  storeHeaderEdits();
  // Set before Save so that the model can ask for a file name; an empty answer means that the user
  // cancelled.
  Model.ChooseSaveName = [this](const QString &aProposed) {
    dlgSave->selectFile(aProposed);
    return chosenFile(dlgSave);
  };
  if (Model.Save()) {
    // Stays set once a save has succeeded, and becomes the result of ShowSeismicZonesDialog.
    Saved = true;
    setCaption();
  }
  modelToGrid();
}

// Returns false only when the user wanted to save and the save failed; the callers then stop, and
// the data stays in the window. Answering no lets them go on and drop it.
bool TfrmZoneParameters::askSaveFirst()
{
  if (ui::ask(QStringLiteral("Data may be modified. Save?"), ui::Yes | ui::No,
              ui::MessageKind::Information) != ui::Yes)
    return true;
  gridToModel();
  storeHeaderEdits();
  return Model.SaveToFile();
}

void TfrmZoneParameters::btnLoadClick()
{
  if (!askSaveFirst())
    return;
  const QString name = chosenFile(dlgOpen);
  // The model is emptied once the file dialog has closed, whatever was chosen: a cancelled choice
  // leaves a new, empty test, which the else branch shows.
  Model.NewEmpty();
  if (!name.isEmpty())
    LoadFromFile(name);
  else {
    showHeaderEdits();
    modelToGrid();
  }
}

void TfrmZoneParameters::btnNewClick()
{
  if (!askSaveFirst())
    return;
  Model.NewEmpty();
  showHeaderEdits();
  modelToGrid();
  setWindowTitle(QStringLiteral("Zone parameters - empty CPD test file"));
}

void TfrmZoneParameters::btnImportClick()
{
  gridToModel();
  // The list on show must be accepted by the model before a file is chosen; if it is not, the
  // import ends here and the grid stays unchanged.
  if (!Model.SaveData(Model.LastSelected))
    return;
  const QString name = chosenFile(dlgImport);
  if (name.isEmpty())
    return;
  Model.Import(name);
  modelToGrid();
}

// Runs the window modally; an empty aFileName opens it with no file loaded. True means that the
// Save button wrote the data at least once.
bool ShowSeismicZonesDialog(QWidget *aParent, const QString &aFileName)
{
  TfrmZoneParameters dialog(aParent);
  if (!aFileName.isEmpty()) {
    dialog.LoadFromFile(aFileName);
    dialog.setWindowTitle(QStringLiteral("Zone parameters - ") + aFileName);
  }
  dialog.exec();
  return dialog.Saved;
}
