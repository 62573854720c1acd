#pragma once
// The windows that work on the project list as a whole: the project manager, the project
// selection and the project statistics.
#include <QDialog>

#include <memory>
#include <vector>

class QListWidget;
class QTreeWidget;
class QPushButton;
class QToolButton;
class QTableWidget;
class QMenu;
class TBrevandSession;
class TDatabaseProject;
class TframeCPTHeader;
class TProjectStatistics;

class TfrmProjects : public QDialog
{
public:
  TfrmProjects(TBrevandSession &aSession, QWidget *parent = nullptr);

  // Selects that project and locks the list to it, or the first project with the list free.
  void SelectProject(int aProjectID);
  bool SaveProject();
  void AddProject();
  void DeleteProject();
  TDatabaseProject *SelectedProject() const { return m_selected; }

  QListWidget *lbProjects;
  QToolButton *btnOrderBy;
  QMenu *mnuOrderBy;
  TframeCPTHeader *frameHeader;
  QTreeWidget *lvAdditionalHoles;
  QPushButton *btnSaveContent, *btnAddProject, *btnDeleteProject, *btnClose, *btnCPTTests;

private:
  void fillList();
  void projectChosen(int row);
  void orderBy(int aFieldID);

  TBrevandSession &m_session;
  TDatabaseProject *m_selected = nullptr;
  bool m_filling = false;
};

class TfrmSelectProject : public QDialog
{
public:
  TfrmSelectProject(TBrevandSession &aSession, QWidget *parent = nullptr);
  void Preselect(int aProjectID);
  TDatabaseProject *Selected() const;

  QListWidget *lbProjects;
  QPushButton *btnOK, *btnCancel, *btnProjectManager;

private:
  void fillList();
  void accept() override;
  TBrevandSession &m_session;
};

class TfrmProjectStatistisc : public QDialog
{
public:
  TfrmProjectStatistisc(TBrevandSession &aSession, QWidget *parent = nullptr);
  ~TfrmProjectStatistisc() override;

  void SelectProject(int aProjectID);
  // The elements ticked in the list, in list order.
  std::vector<int> Chosen() const;
  void FillTable();
  // Writes the grid; false with the reason shown.
  bool SaveToExcel(const QString &aFileName);

  QListWidget *lbProjects;
  QListWidget *clbElements;
  QTableWidget *sgStatistics;
  QPushButton *btnSaveToExcel, *btnClose;

private:
  void projectChosen(int row);
  TBrevandSession &m_session;
  std::unique_ptr<TProjectStatistics> m_statistics;
};

// True when the manager was closed with "&Close".
bool ShowProjectManager(TBrevandSession &aSession, int aProjectID, QWidget *parent = nullptr);
TDatabaseProject *SelectProject(TBrevandSession &aSession, int aProjectID, QWidget *parent = nullptr);
TDatabaseProject *SelectProject(TBrevandSession &aSession, TDatabaseProject *aProject,
                                QWidget *parent = nullptr);
void ShowProjectStatistics(TBrevandSession &aSession, int aProjectID, QWidget *parent = nullptr);
