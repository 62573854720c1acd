#pragma once
// The window in which the user chooses the plan's holes: holes of the geotechnical database,
// project by project and for one soil standard, and test files, folder by folder, gathered in one
// list; OK brings the plan's holes list into line with it.
#include "TestFolderListing.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QFileSystemModel;
class TCPTCross_Holes;
class TDaneSondowaniaFileInfo;
class TDatabaseProject;
class THoleDBInfo;
class TTabulonGlobals;

// Where the user was last time: kept in the program's settings between runs.
struct TSelectTestsPlace {
  int LastProjectID = -1;
  QString LastDirectory;
};

class TfrmSelectTests : public QDialog
{
public:
  // globals: the database model, or none without a database; databaseProblem says why the
  // database page is off when it is.
  TfrmSelectTests(TTabulonGlobals *globals, TSelectTestsPlace &place, const QString &databaseProblem = {},
                  QWidget *parent = nullptr);
  ~TfrmSelectTests() override;

  TCPTCross_Holes *CrossMapHoles() const { return FCrossMapHoles; }
  // Stores the list and pre-selects what of it can still be found.
  void SetCrossMapHoles(TCPTCross_Holes *holes);

  // Lists the test files of a folder on the test page (as choosing it in the tree does).
  void ShowFolder(const QString &folder);
  QString ShownFolder() const { return m_lastFolder; }

  // The parts a user works with.
  QTabWidget *pages = nullptr;
  QListWidget *lbProjects = nullptr;
  QComboBox *cbSoilStandard = nullptr;
  QPushButton *btnAddAllHoles = nullptr;
  QTreeWidget *lvDbTest = nullptr;
  QComboBox *cbBrevandLanguage = nullptr;
  QCheckBox *cbInvertCoordinates_brevand = nullptr;
  QLabel *lblDatabaseProblem = nullptr;
  QLineEdit *edDirectory = nullptr;
  QTreeView *treeFolder = nullptr;
  QPushButton *btnAddAllTests = nullptr;
  QTreeWidget *lvFileTests = nullptr;
  QCheckBox *cbInvertCoordinates_CPD = nullptr;
  QTreeWidget *lvSelected = nullptr;
  QPushButton *btnRemoveSelected = nullptr;
  QLabel *lblStatus = nullptr;
  QProgressBar *progress = nullptr;
  QPushButton *btnOK = nullptr;
  QPushButton *btnCancel = nullptr;

public:
  void btnOKClick();

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  struct TChosenHole {
    const THoleDBInfo *Hole;
    int StandardID;
    QString StandardName;
    QString ProjectName;
  };

  void fillDatabasePage();
  void projectChanged();
  void showProjectHoles();
  void showFolderTests(std::vector<TFolderTest> &tests);
  void redrawDatabaseValidity();
  bool holeValid(const THoleDBInfo &hole) const;
  int selectedStandard() const;
  QString standardName(int id) const;
  const TDatabaseProject *projectOf(int holeID) const;
  void dbItemChanged(QTreeWidgetItem *item);
  void fileItemChanged(QTreeWidgetItem *item);
  void addAllHoles();
  void addAllTests();
  void removeSelected();
  void refillSelected();
  bool isChosen(const THoleDBInfo *hole) const;
  bool isChosen(const TDaneSondowaniaFileInfo *test) const;
  TDaneSondowaniaFileInfo *chosenFile(const QString &fileName) const;
  TDaneSondowaniaFileInfo *keep(std::unique_ptr<TDaneSondowaniaFileInfo> summary);

  TTabulonGlobals *m_globals;
  TSelectTestsPlace &m_place;
  TCPTCross_Holes *FCrossMapHoles = nullptr;
  bool FDisableChecking = false;
  QFileSystemModel *m_folders = nullptr;
  QString m_lastFolder;
  bool m_folderListed = false;
  std::vector<TChosenHole> m_chosenHoles;
  std::vector<TDaneSondowaniaFileInfo *> m_chosenFiles;
  // Every summary this window read; the plan's holes are read anew on OK.
  std::vector<std::unique_ptr<TDaneSondowaniaFileInfo>> m_summaries;
};

// Shows the window modally over the holes list; true when the user confirmed with OK.
bool ShowSelectTests(TCPTCross_Holes *holes, TTabulonGlobals *globals, TSelectTestsPlace &place,
                     const QString &databaseProblem = {}, QWidget *parent = nullptr);
