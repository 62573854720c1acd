#pragma once
// "Print list of holes": the holes of a project and the layouts to print them with, and whether
// the run goes hole by hole or layout by layout.
#include <QDialog>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class THoleLogLayout;
class THolesDBInfoList;

class TfrmSerialPrinting : public QDialog
{
public:
  explicit TfrmSerialPrinting(QWidget *parent = nullptr);

  // Lists the project's own holes, a separator, then the holes of other projects attached to it.
  void ProjectChosen();
  void SelectAll();

  QComboBox *cbProjects = nullptr;
  QListWidget *lbTests = nullptr;
  QPushButton *btnSelectAll = nullptr;
  QListWidget *lbLayouts = nullptr;
  QComboBox *cbGroupBy = nullptr;
  QPushButton *btnPrint = nullptr;
  QPushButton *btnCancel = nullptr;
};

// On OK the lists receive the ticked holes (ID and name) and the ticked layouts in list order, and
// groupBy the choice (0 "Hole", 1 "Layout"). True on OK with at least one hole ticked.
bool ShowSerialPrinting(THolesDBInfoList &holes, std::vector<THoleLogLayout *> &layouts, int &groupBy,
                        QWidget *parent = nullptr);
