#pragma once
// The browser's one main window: the folder tree and the coordinate filter on the left; on the
// right the tiles of the selected folder's tests with the header panel rolling out beside them,
// and the map of the loaded tests. Its commands open, preview, copy and save the chosen test.
#include "BrowserTests.h"
#include "FolderScan.h"
#include "HandOver.h"

#include <QAbstractListModel>
#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAbstractFileIconProvider;
class QAction;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeView;
class TStatusPanels;
class TframeCPTHeader;
class TframeMap;
class TMapLeastMarks;
class QSortFilterProxyModel;

// The tiles of the scan as a list: each row's picture is its thumbnail, its data its test.
class TTileModel : public QAbstractListModel
{
public:
  explicit TTileModel(const TFolderScan &scan);
  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  // The tiles up to this one joined the scan's list. While a scan pours tiles in, the list takes
  // them a few times a second rather than one by one, each of which would lay out and paint the
  // list again; the first tile of a list comes at once.
  void Added(int tile, bool later = false);
  // Every tile added so far is a row.
  void Flush();
  void Cleared();
  void Replaced(int tile);

private:
  const TFolderScan &m_scan;
  int m_rows = 0;
  int m_added = 0;
  QTimer *m_flush;
};

class TVistr : public QMainWindow
{
public:
  // arguments: the command line without the program; the settings file and folders are the
  // program's own unless given.
  struct TOptions {
    QString ProgramFolder; // ending with "/"; the running program's when empty
    QString DataFolder;    // the browser's data folder; BrowserDataFolder() when empty
    bool ListenForMessages = true;
  };
  TVistr(const QStringList &arguments, const TOptions &options, QWidget *parent = nullptr);
  explicit TVistr(const QStringList &arguments = {}, QWidget *parent = nullptr);
  ~TVistr() override;

  TFolderScan &Scan() { return *m_scan; }
  // The folder the tree shows and the scans list.
  QString CurrentFolder() const { return m_folder; }
  // Shows the folder in the tree and scans it with reloading.
  void SetFolder(const QString &folder);

  TBrowserTestPtr SelectedTest() const;
  void SelectTile(int tile);
  void ShowTestHeader(const TBrowserTestPtr &test);
  void SaveShownHeader(const TBrowserTestPtr &test);
  TBrowserTestPtr FindLoadedTest(const QString &fileName) const { return m_scan->FindLoadedTest(fileName); }
  void RefreshBtnClick();

  // Commands.
  void OpenDirectoryClick();
  void OpenSelected();
  void CopySelectedTo();
  // Copies a test and its associated files into the folder; shows what happened.
  bool CopyFile(const TBrowserTest &test, const QString &folder);
  void SaveSelected();
  void EditSelectedFile();
  void ShowSelectedOnMap();
  void PreviewSelected();
  void SettingsClick();
  void SetHeaderFavorities();
  // The zone-parameter window for the selected classic file, or for a new, empty one.
  void EditZoneParameters(bool newFile);
  // Every test of the tiles, in tile order.
  void ExportTestsToIfc();
  void ChooseLanguage(int index); // -1 "Default"
  void OpenManual(bool polish);
  // WM_USER+150: the window's handle; with lParam 1 a rescan with reloading.
  qint64 SettingsChanged(qint64 lParam);
  // The tile popup is offered for a test tile, not for a read error when "Errors" is off.
  bool OffersFileMenu(const TBrowserTestPtr &test) const;
  void ApplyFilterClick();
  void EnableFiltersClick();

  QTreeView *treeFolder = nullptr;
  QFileSystemModel *folderModel = nullptr;
  // The tree's rows: the folder model's folders.
  QSortFilterProxyModel *m_folderRows = nullptr;
  QListView *lvCharts = nullptr;
  TTileModel *Tiles = nullptr;
  QWidget *pHeader = nullptr;
  QLabel *lbHeaderCaption = nullptr;
  QToolButton *btnLockHeader = nullptr;
  TframeCPTHeader *frameCPTHeader1 = nullptr;
  QToolButton *btnOpen = nullptr, *btnSave = nullptr, *btnPreviewTest = nullptr, *btnCopyFile = nullptr,
              *btnEditZoneParameters = nullptr, *btnAddNewCPD = nullptr, *btnSetHeaderFavorities = nullptr,
              *btnSelectLanguage = nullptr, *btnAutoRefresh = nullptr, *btnRefresh = nullptr;
  TStatusPanels *bStatus = nullptr;
  QTabWidget *pgTestData = nullptr;
  TframeMap *frameCAD1 = nullptr;
  // Keeps the tests' marks a few pixels large however far the map is zoomed out.
  TMapLeastMarks *m_leastMarks = nullptr;
  QCheckBox *cbEnableFilters = nullptr;
  QLineEdit *edXFrom = nullptr, *edXTo = nullptr, *edYFrom = nullptr, *edYTo = nullptr, *edZFrom = nullptr,
            *edZTo = nullptr;
  QPushButton *btnApplyFilter = nullptr;
  QWidget *gbFilter = nullptr;
  QMenu *FileMenu = nullptr, *menuLanguage = nullptr, *menuCADTest = nullptr;
  QMenuBar *MainMenu1 = nullptr;
  QAction *acOpenDirectory = nullptr, *acExit = nullptr, *acJoinFiles = nullptr, *acExportIFC = nullptr,
          *acArchives = nullptr, *acSettings = nullptr, *acManualEnglish = nullptr, *acManualPolish = nullptr,
          *acAbout = nullptr, *acFileOpen = nullptr, *acCopyTo = nullptr, *acEditFile = nullptr,
          *acShowOnMap = nullptr, *acPreview = nullptr;
  QMenu *mnDatabase = nullptr;

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void build();
  void buildMenus();
  void buildHeaderPanel(QWidget *page);
  QWidget *buildFilterPanel();
  void buildLanguageMenu();
  void readSettings(const QStringList &arguments);
  void writeSettings();
  void selectionChanged();
  void rollHeader(bool out);
  void showZonesButton(bool shown);
  void folderChosen(const QString &folder);
  void setupMapHooks();
  void GetFilterSetings();
  void SetFilterSettings();
  void rebuildFileMasks();
  void applyTileSize();
  QString programFolder() const;
  // What handing a test over to another program needs, with this window's program folder.
  THandOverContext handOverContext() const;

  TOptions m_options;
  std::unique_ptr<TFolderScan> m_scan;
  QAction *m_zonesAction = nullptr; // the tool bar's place of btnEditZoneParameters
  std::unique_ptr<QAbstractFileIconProvider> m_folderIcons;
  TBrowserListener m_listener;
  QString m_folder;
  bool m_creating = true;
  bool m_scanStarted = false;
  bool m_shownOnce = false;
  int m_popupTest = -1;
};
