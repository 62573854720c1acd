/*
 * Collects the holes and layouts for a batch print and hands the ticked ones to the caller. The
 * constructor fills the project and layout lists from the shared print context, and ProjectChosen
 * refills the hole list for the project picked. ShowSerialPrinting runs the dialog and reads check
 * states and item data once it has closed. Hole entries carry an ID under HoleIDRole and the
 * separator carries none, which is how SelectAll and the final reading tell them apart.
 */
#include "SerialPrinting.h"

#include "HoleLogLayout.h"
#include "HoleLogPrint.h"
#include "Projects.h"
#include "TabulonConfig.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int HoleIDRole = Qt::UserRole;
constexpr int HoleNameRole = Qt::UserRole + 1;

void AddHole(QListWidget *list, const THoleDBInfo &hole)
{
  auto *item = new QListWidgetItem(hole.HoleName, list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // The flag alone shows no check box; Qt draws one once the item has a check state.
  item->setCheckState(Qt::Unchecked);
  item->setData(HoleIDRole, hole.ID);
  item->setData(HoleNameRole, hole.HoleName);
}

TDatabaseProjectGroup *DefaultGroup()
{
  TDatabaseProjectGroups *groups = HoleLogPrintContext().Projects;
  // Null when there is no group list or it is empty, so callers test the result before using it.
  return groups && groups->Count() > 0 ? groups->Get(0) : nullptr;
}
} // namespace

TfrmSerialPrinting::TfrmSerialPrinting(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Print list of holes"));
  auto *main = new QVBoxLayout(this);
  auto *lists = new QHBoxLayout;
  main->addLayout(lists);
  auto *holesPane = new QVBoxLayout;
  holesPane->addWidget(new QLabel(QStringLiteral("Select project"), this));
  cbProjects = new QComboBox(this);
  lbTests = new QListWidget(this);
  btnSelectAll = new QPushButton(QStringLiteral("Check all"), this);
  holesPane->addWidget(cbProjects);
  holesPane->addWidget(lbTests);
  holesPane->addWidget(btnSelectAll);
  lists->addLayout(holesPane);
  auto *layoutsPane = new QVBoxLayout;
  layoutsPane->addWidget(new QLabel(QStringLiteral("Select layouts"), this));
  lbLayouts = new QListWidget(this);
  layoutsPane->addWidget(lbLayouts);
  lists->addLayout(layoutsPane);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("Group by:"), this));
  cbGroupBy = new QComboBox(this);
  cbGroupBy->addItems({QStringLiteral("Hole"), QStringLiteral("Layout")});
  buttons->addWidget(cbGroupBy);
  buttons->addStretch(1);
  btnPrint = new QPushButton(QStringLiteral("Print"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(btnPrint);
  buttons->addWidget(btnCancel);
  main->addLayout(buttons);

  const THoleLogPrintContext &context = HoleLogPrintContext();
  if (const TDatabaseProjectGroup *group = DefaultGroup())
    for (int i = 0; i < group->Count(); ++i) {
      TDatabaseProject *project = group->Get(i);
      if (!project->IsArchive)
        cbProjects->addItem(project->ProjectName() ? project->ProjectName()->AsString() : QString(),
                            QVariant::fromValue<void *>(project));
    }
  // Qt makes the first item added to an empty combo box current. Resetting to -1 keeps the box in
  // step with the still empty hole list when no last project is found.
  cbProjects->setCurrentIndex(-1);
  if (context.Config && DefaultGroup())
    if (TDatabaseProject *last = DefaultGroup()->GetProjectByID(context.Config->LastProjectID)) {
      // An archived project was not added above, so findData returns -1 for it and nothing is
      // preselected.
      const int index = cbProjects->findData(QVariant::fromValue<void *>(last));
      if (index >= 0) {
        cbProjects->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which reports user choices, so the holes have
        // to be loaded by a direct call.
        ProjectChosen();
      }
    }
  if (context.Layouts)
    for (int i = 0; i < context.Layouts->Count(); ++i) {
      THoleLogLayout *layout = context.Layouts->Get(i);
      auto *item = new QListWidgetItem(layout->Description(), lbLayouts);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      const bool selected = context.Config && context.Config->SelectedLayoutID == layout->ID;
      item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
      // The item borrows the layout from the context's list. The same pointer is later returned to
      // the caller and is good only as long as that list keeps the object.
      item->setData(Qt::UserRole, QVariant::fromValue<void *>(layout));
    }

  connect(cbProjects, &QComboBox::activated, this, [this] { ProjectChosen(); });
  connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(btnPrint, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSerialPrinting::ProjectChosen()
{
  // Clearing also drops the ticks, so a run holds holes listed under one project at a time.
  lbTests->clear();
  auto *project = cbProjects->currentIndex() < 0
                      ? nullptr
                      : static_cast<TDatabaseProject *>(cbProjects->currentData().value<void *>());
  if (!project)
    return;
  for (int i = 0; i < project->Tests.Count(); ++i)
    AddHole(lbTests, *project->Tests.Get(i));
  auto *separator = new QListWidgetItem(QStringLiteral("-----"), lbTests);
  // Without the enabled flag the line can be neither selected nor ticked. It is added even when no
  // foreign holes follow.
  separator->setFlags(separator->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
  for (int i = 0; i < project->ForeginTests.Count(); ++i)
    AddHole(lbTests, *project->ForeginTests.Get(i));
}

void TfrmSerialPrinting::SelectAll()
{
  // This only sets ticks and never removes them. Giving the separator a check state would make a
  // check box appear on it, hence the test for an ID.
  for (int i = 0; i < lbTests->count(); ++i)
    if (lbTests->item(i)->data(HoleIDRole).isValid())
      lbTests->item(i)->setCheckState(Qt::Checked);
}

bool ShowSerialPrinting(THolesDBInfoList &holes, std::vector<THoleLogLayout *> &layouts, int &groupBy,
                        QWidget *parent)
{
  TfrmSerialPrinting dialog(parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Reached after Print alone, so a cancelled dialog leaves the three outputs untouched. From here
  // they are overwritten even if the function then returns false because no hole is ticked.
  holes = THolesDBInfoList();
  for (int i = 0; i < dialog.lbTests->count(); ++i) {
    const QListWidgetItem *item = dialog.lbTests->item(i);
    if (item->data(HoleIDRole).isValid() && (item->flags() & Qt::ItemIsEnabled) &&
        item->checkState() == Qt::Checked)
      holes.Append(item->data(HoleIDRole).toInt(), item->data(HoleNameRole).toString());
  }
  layouts.clear();
  for (int i = 0; i < dialog.lbLayouts->count(); ++i)
    if (dialog.lbLayouts->item(i)->checkState() == Qt::Checked)
      layouts.push_back(
          static_cast<THoleLogLayout *>(dialog.lbLayouts->item(i)->data(Qt::UserRole).value<void *>()));
  groupBy = dialog.cbGroupBy->currentIndex();
  // Layouts do not count here: the result can be true with an empty layout list, and the caller
  // has to cope with that.
  return holes.Count() > 0;
}
