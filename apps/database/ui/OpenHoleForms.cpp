/*
 * Modal dialogs for picking holes from the database and for choosing which soil standards a hole
 * uses. Each dialog keeps its working state in the rows of a list widget, with the database ID
 * stored beside the text, and hands the result out as a vector of IDs. The free functions at the
 * end of each section run a dialog and pass its result to the caller or the hole after OK.
 * Deleting a hole is the exception: it takes effect at once, and a later Cancel does not bring the
 * hole back. The standards manager opens the standards picker for its Add button, giving it the
 * IDs already listed so that they are not offered again.
 */
#include "OpenHoleForms.h"

#include "BrevandSession.h"
#include "DatabaseModule.h"
#include "HeaderField.h"
#include "Hole.h"
#include "ProjectForms.h"
#include "Projects.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The parent owns the button, so callers keep a plain pointer and do not delete it.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

constexpr int HoleIDRole = Qt::UserRole;
// Shares the data role with real hole IDs, so it must stay a value that no hole can have. Code
// that reads an ID from a row compares with it first.
constexpr int NoHole = -2; // the "-----" entry

} // namespace

// Open holes --------------------------------------------------------------------------------------

TfrmOpenDB::TfrmOpenDB(TBrevandSession &aSession, bool aShowDelete, bool aMultiSelect, QWidget *parent)
    : QDialog(parent), m_session(aSession)
{
  setObjectName("TfrmOpenDB");
  setWindowTitle("Open holes from database");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select project:", this));
  auto *projectRow = new QHBoxLayout;
  cbProjects = new QComboBox(this);
  cbProjects->setObjectName("cbProjects");
  btnPM = button(this, "btnPM", "PM");
  projectRow->addWidget(cbProjects, 1);
  projectRow->addWidget(btnPM);
  layout->addLayout(projectRow);
  layout->addWidget(new QLabel("Select holes from list:", this));
  lbHoles = new QListWidget(this);
  lbHoles->setObjectName("lbHoles");
  lbHoles->setSelectionMode(aMultiSelect ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
  layout->addWidget(lbHoles, 1);
  layout->addWidget(new QLabel("Hole information:", this));
  mmInfo = new QPlainTextEdit(this);
  mmInfo->setObjectName("mmInfo");
  mmInfo->setReadOnly(true);
  layout->addWidget(mmInfo);
  auto *buttons = new QHBoxLayout;
  btnDelete = button(this, "btnDelete", "Delete selected");
  btnDelete->setVisible(aShowDelete);
  btnOK = button(this, "btnOK", "OK");
  btnCancel = button(this, "btnCancel", "Cancel");
  buttons->addWidget(btnDelete);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  // Runs before the signals are connected, so fillProjects itself has to load the holes of the
  // project it preselects.
  fillProjects(true);
  connect(cbProjects, &QComboBox::currentIndexChanged, this, [this](int index) { ChooseProject(index); });
  // Selection and current row can change separately, and updateButtons reads both, so both signals
  // lead to it.
  connect(lbHoles, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(lbHoles, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
  // A double click counts as OK, under the same condition as the button.
  connect(lbHoles, &QListWidget::itemDoubleClicked, this, [this] {
    if (btnOK->isEnabled())
      accept();
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(btnPM, &QPushButton::clicked, this, [this] {
    // Taken before the manager opens, because fillProjects clears the combo box. With no project
    // chosen the data is invalid and reads as 0, which is why the call below passes -1 in that
    // case.
    const int selectedID = cbProjects->currentData().toInt();
    if (!ShowProjectManager(m_session, cbProjects->currentIndex() >= 0 ? selectedID : -1, this))
      return;
    fillProjects(false);
    // Returns to the project chosen before. If it is gone or now archived, the first entry is
    // taken, and with no entries the index stays -1.
    int index = cbProjects->findData(selectedID);
    if (index < 0 && cbProjects->count() > 0)
      index = 0;
    cbProjects->setCurrentIndex(index);
    // fillProjects leaves the index at -1, so setting it to -1 again emits no signal. The direct
    // call makes sure the hole list and the info box are reset in that case too.
    ChooseProject(index);
  });
  resize(420, 520);
}

// Rebuilds the combo box from the projects that are not archived and empties the hole list. With
// aUseLastProject it then selects the project remembered in the configuration, provided it is
// still among the entries; otherwise nothing is selected.
void TfrmOpenDB::fillProjects(bool aUseLastProject)
{
  // A combo box makes its first added item current by itself. Without the blocker that would run
  // ChooseProject in the middle of the refill.
  const QSignalBlocker block(cbProjects);
  cbProjects->clear();
  TDatabaseProjectGroup *group = m_session.Model().Projects->DefaultGroup();
  for (int i = 0; i < group->Count(); ++i) {
    const TDatabaseProject *project = group->Get(i);
    if (!project->IsArchive)
      cbProjects->addItem(project->ProjectName() ? project->ProjectName()->AsString() : QString(),
                          project->ID);
  }
  // Undoes the automatic selection of the first entry.
  cbProjects->setCurrentIndex(-1);
  lbHoles->clear();
  const int last = m_session.Model().Config->LastProjectID;
  if (aUseLastProject && last != -1 && cbProjects->findData(last) >= 0) {
    cbProjects->setCurrentIndex(cbProjects->findData(last));
    // Signals are still blocked here, so the holes must be loaded by hand.
    ChooseProject(cbProjects->currentIndex());
  }
  updateButtons();
}

// Shows the project's Tests, then the separator, then its ForeginTests. The project is looked up
// by ID on each call, and index -1 or an unknown ID leaves the list empty.
void TfrmOpenDB::ChooseProject(int index)
{
  lbHoles->clear();
  mmInfo->clear();
  const TDatabaseProject *project =
      index >= 0 ? m_session.Model().Projects->GetProjectByID(cbProjects->itemData(index).toInt()) : nullptr;
  if (project) {
    auto add = [this](const THolesDBInfoList &list) {
      for (int i = 0; i < list.Count(); ++i) {
        auto *item = new QListWidgetItem(list.Get(i)->HoleName, lbHoles);
        item->setData(HoleIDRole, list.Get(i)->ID);
      }
    };
    add(project->Tests);
    auto *separator = new QListWidgetItem("-----", lbHoles);
    // The separator is an ordinary row that can be selected, so it carries NoHole to be told apart
    // from holes.
    separator->setData(HoleIDRole, NoHole);
    add(project->ForeginTests);
  }
  updateButtons();
}

// OK depends on the selection, Delete on the current row, since DeleteSelected works on that one
// row even in multi-select mode.
void TfrmOpenDB::updateButtons()
{
  btnOK->setEnabled(!lbHoles->selectedItems().isEmpty());
  const QListWidgetItem *current = lbHoles->currentItem();
  btnDelete->setEnabled(current && current->data(HoleIDRole).toInt() != NoHole);
}

// Gives IDs in list order, not in the order of clicking. With rows 12, "-----" and 30 all
// selected, the result is 12, 30.
std::vector<int> TfrmOpenDB::SelectedIDs() const
{
  std::vector<int> ids;
  for (int i = 0; i < lbHoles->count(); ++i) {
    const QListWidgetItem *item = lbHoles->item(i);
    if (item->isSelected() && item->data(HoleIDRole).toInt() != NoHole)
      ids.push_back(item->data(HoleIDRole).toInt());
  }
  return ids;
}

void TfrmOpenDB::accept()
{
  if (lbHoles->selectedItems().isEmpty()) {
    ui::showMessage("Select test to load.");
    return;
  }
  // Remembered on OK, for fillProjects to preselect the next time the dialog opens. Cancel leaves
  // the former value.
  if (cbProjects->currentIndex() >= 0)
    m_session.Model().Config->LastProjectID = cbProjects->currentData().toInt();
  QDialog::accept();
}

// Deletes the hole of the current row after a confirmation: first from the database, then from the
// project in memory, then from the list. If the database step fails, the other two are left as
// they are.
void TfrmOpenDB::DeleteSelected()
{
  QListWidgetItem *current = lbHoles->currentItem();
  if (!current || current->data(HoleIDRole).toInt() == NoHole)
    return;
  if (ui::ask("This operation cannot be undone. Are you sure?", ui::Yes | ui::No, ui::MessageKind::Warning) !=
      ui::Yes)
    return;
  const int id = current->data(HoleIDRole).toInt();
  if (!m_session.Module().DeleteHoleFromDatabase(id))
    return;
  // ChooseProject fills the list from these collections, so a hole left in them would show up
  // again when the project is next chosen. The ID is looked for in Tests first to find out which
  // of the two holds it.
  if (TDatabaseProject *project =
          m_session.Model().Projects->GetProjectByID(cbProjects->currentData().toInt())) {
    if (project->Tests.GetTestByID(id))
      project->Tests.DeleteTest(id);
    else
      project->ForeginTests.DeleteTest(id);
  }
  // takeItem hands ownership of the row to the caller, so it must be deleted here.
  delete lbHoles->takeItem(lbHoles->row(current));
  updateButtons();
}

// Appends the chosen IDs to aIDs and keeps what was there. On Cancel it returns false and aIDs is
// unchanged.
bool SelectHolesFromDatabase(TBrevandSession &aSession, std::vector<int> &aIDs, bool aShowDelete,
                             bool aMultiSelect, QWidget *parent)
{
  TfrmOpenDB dialog(aSession, aShowDelete, aMultiSelect, parent ? parent : QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const std::vector<int> ids = dialog.SelectedIDs();
  aIDs.insert(aIDs.end(), ids.begin(), ids.end());
  return true;
}

// Hole standards ----------------------------------------------------------------------------------

TfrmHoleStandards::TfrmHoleStandards(TBrevandSession &aSession, THole &aHole, QWidget *parent)
    : QDialog(parent), m_session(aSession)
{
  setObjectName("TfrmHoleStandards");
  setWindowTitle("Hole standards manager");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Soil standards added to hole:", this));
  auto *row = new QHBoxLayout;
  lbStandards = new QListWidget(this);
  lbStandards->setObjectName("lbStandards");
  row->addWidget(lbStandards, 1);
  auto *moves = new QVBoxLayout;
  btnUp = button(this, "btnUp", "UP");
  btnDown = button(this, "btnDown", "DOWN");
  moves->addWidget(btnUp);
  moves->addWidget(btnDown);
  moves->addStretch();
  row->addLayout(moves);
  layout->addLayout(row);
  auto *buttons = new QHBoxLayout;
  btnAdd = button(this, "btnAdd", "Add standard");
  btnRemove = button(this, "btnRemove", "Remove standard");
  btnOK = button(this, "btnOK", "OK");
  btnCancel = button(this, "btnCancel", "Cancel");
  for (QPushButton *b : {btnAdd, btnRemove, btnOK, btnCancel})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  const TSoilStandards *standards = aSession.Model().SoilStandards.get();
  // The rows follow the order of the hole's own list. An ID that the dictionary does not know gets
  // no row.
  for (int id : aHole.SoilSystems())
    if (const TSoilStandard *standard = standards->GetSoilStandardByID(id)) {
      auto *item = new QListWidgetItem(standard->StandardName(), lbStandards);
      item->setData(Qt::UserRole, id);
    }
  lbStandards->setCurrentRow(lbStandards->count() > 0 ? 0 : -1);
  updateButtons();
  connect(lbStandards, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
  connect(btnUp, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(btnDown, &QPushButton::clicked, this, [this] { Move(1); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    // The vector serves both ways: it goes in as the IDs to leave out and comes back as the ones
    // ticked.
    std::vector<int> ids = Listed();
    if (SelectSoilStandards(m_session, ids, this))
      AddStandards(ids);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The IDs from top to bottom. This order is what ShowHoleStandards stores, so Move changes the
// result and not just the display.
std::vector<int> TfrmHoleStandards::Listed() const
{
  std::vector<int> ids;
  for (int i = 0; i < lbStandards->count(); ++i)
    ids.push_back(lbStandards->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

// Adds rows at the end, skipping unknown IDs and those already listed. With 3 and 5 listed,
// passing 5 and 7 adds just 7.
void TfrmHoleStandards::AddStandards(const std::vector<int> &aIDs)
{
  const TSoilStandards *standards = m_session.Model().SoilStandards.get();
  const std::vector<int> listed = Listed();
  for (int id : aIDs) {
    const TSoilStandard *standard = standards->GetSoilStandardByID(id);
    if (!standard || std::find(listed.begin(), listed.end(), id) != listed.end())
      continue;
    auto *item = new QListWidgetItem(standard->StandardName(), lbStandards);
    item->setData(Qt::UserRole, id);
  }
  updateButtons();
}

// Takes the row out after a confirmation. The hole itself is not touched until ShowHoleStandards
// stores the list after OK.
void TfrmHoleStandards::RemoveSelected()
{
  QListWidgetItem *item = lbStandards->currentItem();
  if (!item)
    return;
  if (ui::ask(QString("You are going to remove all hole data associated with standard \"%1\". Do you want to "
                      "continue?")
                  .arg(item->text()),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  delete lbStandards->takeItem(lbStandards->row(item));
  updateButtons();
  // Has to follow updateButtons, which would enable the button again if another row has become
  // current. It stays off until the next update, such as a change of row.
  btnRemove->setEnabled(false);
}

void TfrmHoleStandards::Move(int aDelta)
{
  const int row = lbStandards->currentRow();
  const int target = row + aDelta;
  // The row needs its own check: with no current row, -1 + 1 gives target 0, which would pass the
  // range test.
  if (row < 0 || target < 0 || target >= lbStandards->count())
    return;
  QListWidgetItem *item = lbStandards->takeItem(row);
  // The target also fits the list with the row taken out. Moving A down in A, B, C leaves B, C,
  // and inserting at 1 gives B, A, C.
  lbStandards->insertItem(target, item);
  // Taking the row out moved the current row elsewhere. Setting it back lets repeated clicks on UP
  // or DOWN carry the same standard along.
  lbStandards->setCurrentRow(target);
  updateButtons();
}

void TfrmHoleStandards::updateButtons()
{
  const int row = lbStandards->currentRow();
  btnOK->setEnabled(lbStandards->count() > 0);
  btnRemove->setEnabled(row >= 0);
  btnUp->setEnabled(row > 0);
  // Without the first test, row -1 would count as above the last row and enable DOWN with nothing
  // current.
  btnDown->setEnabled(row >= 0 && row < lbStandards->count() - 1);
}

// Refuses an empty list, so this dialog cannot leave a hole without standards.
void TfrmHoleStandards::accept()
{
  if (lbStandards->count() == 0) {
    ui::showMessage("Please add at least one standard to hole");
    return;
  }
  QDialog::accept();
}

// Returns false for no hole or on Cancel, with the hole unchanged. After OK the listed IDs replace
// the hole's whole list in one call.
bool ShowHoleStandards(TBrevandSession &aSession, THole *aHole, QWidget *parent)
{
  if (!aHole)
    return false;
  TfrmHoleStandards dialog(aSession, *aHole, parent ? parent : QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aHole->SetSoilSystems(dialog.Listed());
  return true;
}

// Select soil standards ---------------------------------------------------------------------------

TfrmSelectSoilStandards::TfrmSelectSoilStandards(TBrevandSession &aSession, const std::vector<int> &aExcluded,
                                                 QWidget *parent)
    : QDialog(parent)
{
  setObjectName("TfrmSelectSoilStandards");
  setWindowTitle("Select soil standards");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select soil standards:", this));
  clbStandards = new QListWidget(this);
  clbStandards->setObjectName("clbStandards");
  layout->addWidget(clbStandards);
  auto *buttons = new QHBoxLayout;
  btnOK = button(this, "btnOK", "OK");
  btnCancel = button(this, "btnCancel", "Cancel");
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  const TSoilStandards *standards = aSession.Model().SoilStandards.get();
  for (int i = 0; i < standards->Count(); ++i) {
    const TSoilStandard *standard = standards->Get(i);
    // Standards the caller already has are left out, so a tick here is always an addition.
    if (std::find(aExcluded.begin(), aExcluded.end(), standard->ID) != aExcluded.end())
      continue;
    auto *item = new QListWidgetItem(standard->StandardName(), clbStandards);
    item->setData(Qt::UserRole, standard->ID);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  btnOK->setEnabled(false);
  // Connected after the rows are filled, so setting up the check boxes does not trigger it. From
  // then on each change of a tick decides whether OK is available.
  connect(clbStandards, &QListWidget::itemChanged, this, [this] { btnOK->setEnabled(!Ticked().empty()); });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::vector<int> TfrmSelectSoilStandards::Ticked() const
{
  std::vector<int> ids;
  for (int i = 0; i < clbStandards->count(); ++i)
    if (clbStandards->item(i)->checkState() == Qt::Checked)
      ids.push_back(clbStandards->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

// On entry aIDs holds the standards to leave out; after OK it holds just the ticked ones. With 3
// and 5 passed in and 7 ticked, it comes back as 7 alone. On Cancel it keeps its contents.
bool SelectSoilStandards(TBrevandSession &aSession, std::vector<int> &aIDs, QWidget *parent)
{
  TfrmSelectSoilStandards dialog(aSession, aIDs, parent ? parent : QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aIDs = dialog.Ticked();
  return true;
}
