/*
 * Provides three dialogs over the default project group: a manager that edits, adds and deletes
 * projects, a picker that returns one project, and a statistics table that can be saved to a
 * workbook. Their lists keep a pointer to the project in each item, so a row leads directly to the
 * model's object and the lists own none of them. In the manager, m_selected is the project whose
 * header is in the frame; it is saved before another is shown. m_filling marks list changes made
 * by the code, which must not count as the user choosing a project. The Show and Select functions
 * at the end of each part build a dialog, preselect a project and run it.
 */
#include "ProjectForms.h"

#include "BrevandSession.h"
#include "CPTHeaderFrame.h"
#include "DatabaseModule.h"
#include "HeaderField.h"
#include "ProjectCPTTestsWindow.h"
#include "ProjectStatistics.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// A missing project or a project without a name field gives an empty string, so callers need no
// check of their own.
QString projectName(const TDatabaseProject *project)
{
  const THeaderField *name = project ? project->ProjectName() : nullptr;
  return name ? name->AsString() : QString();
}

TDatabaseProjectGroup *defaultGroup(TBrevandSession &session)
{
  return session.Model().Projects->DefaultGroup();
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
  auto *b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

TDatabaseProject *projectOf(const QListWidget *list, int row)
{
  // Row -1, which a list reports when nothing is current, gives nullptr.
  const QListWidgetItem *item = row >= 0 ? list->item(row) : nullptr;
  return item ? static_cast<TDatabaseProject *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

void addProjectItem(QListWidget *list, TDatabaseProject *project)
{
  auto *item = new QListWidgetItem(projectName(project), list);
  // The pointer is stored as void * and must be read back as exactly that type, as projectOf does;
  // QVariant would otherwise return a null pointer.
  item->setData(Qt::UserRole, QVariant::fromValue<void *>(project));
}

} // namespace

// Project manager ---------------------------------------------------------------------------------

TfrmProjects::TfrmProjects(TBrevandSession &aSession, QWidget *parent) : QDialog(parent), m_session(aSession)
{
  setObjectName("TfrmProjects");
  setWindowTitle("Project manager");
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel("Projects:", this));
  btnOrderBy = new QToolButton(this);
  btnOrderBy->setObjectName("btnOrderBy");
  btnOrderBy->setText("Order by");
  btnOrderBy->setPopupMode(QToolButton::InstantPopup);
  mnuOrderBy = new QMenu(btnOrderBy);
  btnOrderBy->setMenu(mnuOrderBy);
  top->addWidget(btnOrderBy);
  left->addLayout(top);
  lbProjects = new QListWidget(this);
  lbProjects->setObjectName("lbProjects");
  left->addWidget(lbProjects);
  layout->addLayout(left);
  auto *right = new QVBoxLayout;
  frameHeader = new TframeCPTHeader(this);
  frameHeader->setObjectName("frameProjectHeader");
  right->addWidget(frameHeader, 2);
  right->addWidget(new QLabel("Additional holes:", this));
  lvAdditionalHoles = new QTreeWidget(this);
  lvAdditionalHoles->setObjectName("lvAdditionalHoles");
  lvAdditionalHoles->setRootIsDecorated(false);
  lvAdditionalHoles->setHeaderLabels({"Hole name", "Hole ID", "Project name", "Project ID"});
  lvAdditionalHoles->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  right->addWidget(lvAdditionalHoles, 1);
  auto *buttons = new QHBoxLayout;
  btnSaveContent = button(this, "btnSaveContent", "Save project content");
  btnAddProject = button(this, "btnAddProject", "Add project");
  btnDeleteProject = button(this, "btnDeleteProject", "Delete project");
  btnCPTTests = button(this, "btnCPTTests", "Manage project CPT tests");
  btnClose = button(this, "btnClose", "&Close");
  for (QPushButton *b : {btnSaveContent, btnAddProject, btnDeleteProject, btnCPTTests, btnClose})
    buttons->addWidget(b);
  btnDeleteProject->setEnabled(false);
  btnCPTTests->setEnabled(false);
  right->addLayout(buttons);
  layout->addLayout(right, 1);

  // The "Order by" items: every field of a project header.
  TTabulonGlobals &model = aSession.Model();
  // This header serves only to list the available fields and is gone after the constructor, so
  // each action captures the field's ID by value and not the field.
  TBrevandProjectHeader header(model.ProjectHeaderDictionaries.get(), model.ProjectHeaderTranslations.get(),
                               &model.Config->ProjectHeaderFavorities);
  auto *group = new QActionGroup(mnuOrderBy);
  for (int g = 0; g < header.Count(); ++g)
    for (int f = 0; f < header.Get(g)->Count(); ++f) {
      const THeaderField *field = header.Get(g)->Get(f);
      QAction *action = mnuOrderBy->addAction(field->DisplayName());
      action->setCheckable(true);
      action->setData(field->ID);
      // Ticks the order in use. setChecked does not emit triggered, so building the menu sorts
      // nothing; the action group keeps a single item ticked.
      action->setChecked(field->ID == model.Config->ProjectsOrderByHeaderID);
      group->addAction(action);
      connect(action, &QAction::triggered, this, [this, id = field->ID] { orderBy(id); });
    }

  fillList();
  connect(lbProjects, &QListWidget::currentRowChanged, this, [this](int row) { projectChosen(row); });
  connect(btnAddProject, &QPushButton::clicked, this, [this] { AddProject(); });
  connect(btnDeleteProject, &QPushButton::clicked, this, [this] { DeleteProject(); });
  connect(btnCPTTests, &QPushButton::clicked, this, [this] {
    // The button is disabled without a selection; the check also covers a click that arrives with
    // none.
    if (m_selected)
      ShowProjectCPTTests(m_session.Module(), m_selected, *m_session.Model().Config, this);
  });
  connect(btnClose, &QPushButton::clicked, this, [this] {
    // Edits in the header frame reach the database only through SaveProject, so the project on
    // display is saved before the dialog closes.
    SaveProject();
    accept();
  });
  resize(820, 520);
}

void TfrmProjects::fillList()
{
  // Clearing the list changes its current row, which would otherwise run projectChosen and drop
  // the selection. Archived projects are listed here too, so that row i is project i of the group;
  // SaveProject and orderBy rely on this.
  m_filling = true;
  lbProjects->clear();
  TDatabaseProjectGroup *group = defaultGroup(m_session);
  for (int i = 0; i < group->Count(); ++i)
    addProjectItem(lbProjects, group->Get(i));
  m_filling = false;
}

// Opens the dialog on one project. When the ID is found, the list is disabled, so the user stays
// with that project; an ID that is not in the list selects the first row and leaves the list
// usable. With an empty list the row stays -1 and nothing is selected.
void TfrmProjects::SelectProject(int aProjectID)
{
  int row = -1;
  for (int i = 0; i < lbProjects->count(); ++i)
    if (projectOf(lbProjects, i)->ID == aProjectID)
      row = i;
  const bool locked = row >= 0;
  if (!locked && lbProjects->count() > 0)
    row = 0;
  m_filling = true;
  lbProjects->setCurrentRow(row);
  m_filling = false;
  lbProjects->setEnabled(!locked);
  // The row was set under m_filling, so the signal had no effect and the choice is made here,
  // once, even if the row did not change.
  projectChosen(row);
}

void TfrmProjects::projectChosen(int row)
{
  if (m_filling)
    return;
  // Must come first: m_selected and the frame still belong to the previous project here, and after
  // SetHeader its edits could no longer be read from the frame.
  SaveProject();
  frameHeader->setEnabled(false);
  m_selected = projectOf(lbProjects, row);
  if (m_selected) {
    frameHeader->SetHeader(&m_selected->Header, m_session.Model().Config->DoubleClickToEditDictionaries);
    frameHeader->setEnabled(true);
  } else {
    frameHeader->SetHeader(nullptr, false);
  }
  btnDeleteProject->setEnabled(m_selected != nullptr);
  btnCPTTests->setEnabled(m_selected != nullptr);
}

// Works in two steps: the frame writes its edits into the project's header, then the project goes
// to the database if that header has changed. With nothing selected or nothing changed it succeeds
// without touching the database. Each failing step shows its own message and returns false.
bool TfrmProjects::SaveProject()
{
  if (!m_selected)
    return true;
  if (!frameHeader->SaveHeader(true)) {
    ui::showMessage("Unable to save project header data");
    return false;
  }
  if (!m_selected->Header.Changed())
    return true;
  if (!m_session.Module().SaveProject(m_selected)) {
    ui::showMessage("Error saving project into database");
    return false;
  }
  // The list shows the name as it now stands.
  const int row = defaultGroup(m_session)->IndexOf(m_selected);
  if (QListWidgetItem *item = lbProjects->item(row))
    item->setText(projectName(m_selected));
  return true;
}

void TfrmProjects::orderBy(int aFieldID)
{
  TTabulonConfig &config = *m_session.Model().Config;
  if (aFieldID == config.ProjectsOrderByHeaderID)
    return;
  config.ProjectsOrderByHeaderID = aFieldID;
  // The selection stays the same project through the sort; only its row changes. If the second of
  // three projects sorts to the end, its row goes from 1 to 2.
  TDatabaseProject *selected = m_selected;
  defaultGroup(m_session)->SortBy(aFieldID);
  fillList();
  const int row = defaultGroup(m_session)->IndexOf(selected);
  // fillList leaves m_filling false, so it is set again here. Without it, restoring the row would
  // save the header and load it into the frame anew.
  m_filling = true;
  lbProjects->setCurrentRow(row);
  m_filling = false;
}

void TfrmProjects::AddProject()
{
  QString name = "Unnamed";
  // Asks until the name is unused or the user cancels. The comparison ignores case, so "site a" is
  // refused beside "Site A". name keeps the refused text, so the next prompt is called with it and
  // not with "Unnamed".
  for (;;) {
    if (!ui::current().inputText("Add new project", "Enter project name", name))
      return;
    bool exists = false;
    for (int i = 0; i < lbProjects->count(); ++i)
      exists = exists || lbProjects->item(i)->text().compare(name, Qt::CaseInsensitive) == 0;
    if (!exists)
      break;
    ui::showMessage(
        QString("Project named \"%1\" already exists. Please enter unique project name.").arg(name));
  }
  TTabulonGlobals &model = m_session.Model();
  auto project = std::make_unique<TDatabaseProject>(-1, &model.Config->ProjectHeaderFavorities,
                                                    model.ProjectHeaderTranslations.get(),
                                                    model.ProjectHeaderDictionaries.get());
  if (THeaderField *field = project->ProjectName())
    field->SetValue(name);
  // The project is saved before it joins the model; if that fails, the unique_ptr destroys it and
  // neither the list nor the model has seen it.
  if (!m_session.Module().SaveProject(project.get()))
    return;
  // Taken before the move, which leaves the unique_ptr empty; the list item needs the pointer
  // afterwards.
  TDatabaseProject *added = project.get();
  model.Projects->AddToDefault(std::move(project));
  m_filling = true;
  addProjectItem(lbProjects, added);
  m_filling = false;
}

void TfrmProjects::DeleteProject()
{
  if (!m_selected)
    return;
  TdbModule &module = m_session.Module();
  const QString name = projectName(m_selected);
  // Tested before the question, so the user is not asked to confirm a deletion that would be
  // refused.
  if (!module.CheckProjectDeletePossibility(m_selected)) {
    ui::showMessage(QString("Project \"%1\" containt holes and cannot be deleted").arg(name));
    return;
  }
  if (ui::ask(
          QString("You are going to permanetly delete project \"%1\". Do you want to continue?").arg(name),
          ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  if (!module.DeleteProject(m_selected)) {
    ui::showMessage("Unexpected result has been detected during removing project from database");
    return;
  }
  // From here on the dialog lets go of the project: m_selected, the list item and the header frame
  // are all cleared before the model removes it. m_selected goes first, so nothing can save the
  // deleted project again.
  TDatabaseProject *deleted = m_selected;
  m_selected = nullptr;
  m_filling = true;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete lbProjects->takeItem(lbProjects->currentRow());
  // Removing the current item makes a neighbour current. The row is reset to -1 so the list shows
  // no selection, in line with the empty frame and the disabled buttons.
  lbProjects->setCurrentRow(-1);
  m_filling = false;
  frameHeader->SetHeader(nullptr, false);
  frameHeader->setEnabled(false);
  btnDeleteProject->setEnabled(false);
  btnCPTTests->setEnabled(false);
  m_session.Model().Projects->RemoveProject(deleted);
}

bool ShowProjectManager(TBrevandSession &aSession, int aProjectID, QWidget *parent)
{
  // Without a parent the dialog attaches to the active window.
  TfrmProjects dialog(aSession, parent ? parent : QApplication::activeWindow());
  dialog.SelectProject(aProjectID);
  return dialog.exec() == QDialog::Accepted;
}

// Project selection -------------------------------------------------------------------------------

TfrmSelectProject::TfrmSelectProject(TBrevandSession &aSession, QWidget *parent)
    : QDialog(parent), m_session(aSession)
{
  setObjectName("TfrmSelectProject");
  setWindowTitle("Select project");
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Projects list:", this));
  lbProjects = new QListWidget(this);
  lbProjects->setObjectName("lbProjects");
  layout->addWidget(lbProjects);
  auto *buttons = new QHBoxLayout;
  btnProjectManager = button(this, "btnProjectManager", "Project manager");
  btnOK = button(this, "btnOK", "OK");
  btnCancel = button(this, "btnCancel", "Cancel");
  buttons->addWidget(btnProjectManager);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // Filled before the signals are connected; fillList disables OK itself and does not depend on
  // them.
  fillList();
  connect(lbProjects, &QListWidget::currentRowChanged, this,
          [this](int row) { btnOK->setEnabled(row >= 0); });
  connect(lbProjects, &QListWidget::itemDoubleClicked, this, [this] {
    if (btnOK->isEnabled())
      accept();
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnProjectManager, &QPushButton::clicked, this, [this] {
    if (ShowProjectManager(m_session, -1, this))
      fillList();
  });
}

void TfrmSelectProject::fillList()
{
  lbProjects->clear();
  TDatabaseProjectGroup *group = defaultGroup(m_session);
  // Archived projects are left out, so a row here need not match the index in the group: with
  // project 0 archived, row 0 is project 1. The project must therefore be taken from the item.
  for (int i = 0; i < group->Count(); ++i)
    if (!group->Get(i)->IsArchive)
      addProjectItem(lbProjects, group->Get(i));
  lbProjects->setCurrentRow(-1);
  // Set directly, because currentRowChanged is not emitted when the row was already -1.
  btnOK->setEnabled(false);
}

void TfrmSelectProject::Preselect(int aProjectID)
{
  // An ID that is not listed, such as that of an archived project, leaves nothing selected and OK
  // disabled.
  for (int i = 0; i < lbProjects->count(); ++i)
    if (projectOf(lbProjects, i)->ID == aProjectID)
      lbProjects->setCurrentRow(i);
}

TDatabaseProject *TfrmSelectProject::Selected() const
{
  return projectOf(lbProjects, lbProjects->currentRow());
}

void TfrmSelectProject::accept()
{
  // OK and a double click both end here, so the dialog cannot be accepted without a project, and
  // Selected() is not null after Accepted.
  if (!Selected()) {
    btnOK->setEnabled(false);
    return;
  }
  QDialog::accept();
}

TDatabaseProject *SelectProject(TBrevandSession &aSession, int aProjectID, QWidget *parent)
{
  TfrmSelectProject dialog(aSession, parent ? parent : QApplication::activeWindow());
  dialog.Preselect(aProjectID);
  // Returns a pointer to the model's own project, which outlives the dialog; nullptr means the
  // user cancelled.
  return dialog.exec() == QDialog::Accepted ? dialog.Selected() : nullptr;
}

TDatabaseProject *SelectProject(TBrevandSession &aSession, TDatabaseProject *aProject, QWidget *parent)
{
  // No project becomes ID -1, which is meant to match none and so opens the dialog without a
  // preselection.
  return SelectProject(aSession, aProject ? aProject->ID : -1, parent);
}

// Project statistics ------------------------------------------------------------------------------

TfrmProjectStatistisc::TfrmProjectStatistisc(TBrevandSession &aSession, QWidget *parent)
    : QDialog(parent), m_session(aSession),
      m_statistics(std::make_unique<TProjectStatistics>(aSession.Module(), aSession.Model()))
{
  setObjectName("TfrmProjectStatistisc");
  setWindowTitle("Project statistisc");
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel("Project", this));
  lbProjects = new QListWidget(this);
  lbProjects->setObjectName("lbProjects");
  left->addWidget(lbProjects);
  left->addWidget(new QLabel("Select elements", this));
  clbElements = new QListWidget(this);
  clbElements->setObjectName("clbElements");
  left->addWidget(clbElements);
  layout->addLayout(left);
  auto *right = new QVBoxLayout;
  sgStatistics = new QTableWidget(this);
  sgStatistics->setObjectName("sgStatistics");
  sgStatistics->horizontalHeader()->hide();
  sgStatistics->verticalHeader()->hide();
  sgStatistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
  right->addWidget(sgStatistics);
  auto *buttons = new QHBoxLayout;
  btnSaveToExcel = button(this, "btnSaveToExcel", "Save to excel file");
  btnClose = button(this, "btnClose", "Close");
  buttons->addWidget(btnSaveToExcel);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  right->addLayout(buttons);
  layout->addLayout(right, 1);

  TDatabaseProjectGroup *group = defaultGroup(aSession);
  for (int i = 0; i < group->Count(); ++i)
    addProjectItem(lbProjects, group->Get(i));
  const std::vector<int> favourites = m_statistics->FavouriteElements();
  for (const auto &[id, name] : m_statistics->Elements()) {
    auto *item = new QListWidgetItem(name, clbElements);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool ticked = std::find(favourites.begin(), favourites.end(), id) != favourites.end();
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  connect(lbProjects, &QListWidget::currentRowChanged, this, [this](int row) { projectChosen(row); });
  // Connected after the elements are filled in; earlier, each tick set above would already rebuild
  // the table.
  connect(clbElements, &QListWidget::itemChanged, this, [this] { FillTable(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnSaveToExcel, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, "Save to excel file");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("Excel files (*.xls)");
    // A name typed without an extension gets one: "report" becomes "report.xls".
    dialog.setDefaultSuffix("xls");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      SaveToExcel(dialog.selectedFiles().first());
  });
  resize(900, 560);
}

TfrmProjectStatistisc::~TfrmProjectStatistisc() = default;

void TfrmProjectStatistisc::SelectProject(int aProjectID)
{
  // Starts from the first project and moves to the one asked for if it is listed; -1 stands for an
  // empty list.
  int row = lbProjects->count() > 0 ? 0 : -1;
  for (int i = 0; i < lbProjects->count(); ++i)
    if (projectOf(lbProjects, i)->ID == aProjectID)
      row = i;
  // setCurrentRow emits nothing when the row stays the same, so the table is then computed
  // directly. With an empty list both rows are -1 and Compute receives nullptr.
  if (row == lbProjects->currentRow())
    projectChosen(row);
  else
    lbProjects->setCurrentRow(row);
}

void TfrmProjectStatistisc::projectChosen(int row)
{
  // The figures are computed here, once per chosen project; ticking elements only calls FillTable,
  // which picks from the results already held.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = m_statistics->Compute(projectOf(lbProjects, row));
  QApplication::restoreOverrideCursor();
  if (!ok) {
    // When the computation fails, only the first row of the table stays, so no figures of the
    // previous project remain below it.
    sgStatistics->setRowCount(1);
    return;
  }
  FillTable();
}

std::vector<int> TfrmProjectStatistisc::Chosen() const
{
  std::vector<int> ids;
  for (int i = 0; i < clbElements->count(); ++i)
    if (clbElements->item(i)->checkState() == Qt::Checked)
      ids.push_back(clbElements->item(i)->data(Qt::UserRole).toInt());
  return ids;
}

void TfrmProjectStatistisc::FillTable()
{
  const std::vector<QStringList> grid = m_statistics->Table(Chosen());
  sgStatistics->clear();
  sgStatistics->setRowCount(int(grid.size()));
  // The first row sets the width of the table; without any rows two columns remain.
  sgStatistics->setColumnCount(grid.empty() ? 2 : int(grid.front().size()));
  for (int r = 0; r < int(grid.size()); ++r)
    for (int c = 0; c < int(grid[std::size_t(r)].size()); ++c)
      sgStatistics->setItem(r, c, new QTableWidgetItem(grid[std::size_t(r)][c]));
  sgStatistics->resizeColumnsToContents();
}

bool TfrmProjectStatistisc::SaveToExcel(const QString &aFileName)
{
  // The workbook is built from the cells on screen, so it holds just the ticked elements of the
  // chosen project. A cell without an item becomes an empty string, which keeps all rows equally
  // long.
  std::vector<QStringList> grid;
  for (int r = 0; r < sgStatistics->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < sgStatistics->columnCount(); ++c)
      row << (sgStatistics->item(r, c) ? sgStatistics->item(r, c)->text() : QString());
    grid.push_back(row);
  }
  QListWidgetItem *project = lbProjects->currentItem();
  QString error;
  if (!SaveStatisticsWorkbook(grid, project ? project->text() : QString(), aFileName, error)) {
    ui::showError(error);
    return false;
  }
  return true;
}

void ShowProjectStatistics(TBrevandSession &aSession, int aProjectID, QWidget *parent)
{
  TfrmProjectStatistisc dialog(aSession, parent ? parent : QApplication::activeWindow());
  // Also computes and fills the table, so the dialog opens with figures already in it.
  dialog.SelectProject(aProjectID);
  dialog.exec();
}
