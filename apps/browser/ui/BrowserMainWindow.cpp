/*
 * Shows the tests of a chosen folder as picture tiles and as symbols on a map, and hands the
 * selected one to the header panel, the copy, save and preview commands or another program. A
 * folder picked in the tree, typed by dialog or read from the settings ends in folderChosen, which
 * stops the running scan and starts a new one. The scan owns the tiles and reports through hooks;
 * TTileModel turns those reports into list rows, and a changed row selection refreshes buttons,
 * status bar and header. The settings live in the shared BrowserState(), which the constructor
 * fills before the first scan and closeEvent writes back. Scan threads must be stopped before a
 * restart and before the window goes away.
 */
#include "BrowserMainWindow.h"

#include "AboutBox.h"
#include "BrowserDialogs.h"
#include "BrowserFiles.h"
#include "BrowserSettings.h"
#include "CPTHeaderDialogs.h"
#include "CPTHeaderFrame.h"
#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "CSVEditForm.h"
#include "CadFrame.h"
#include "CadView.h"
#include "CadWindow.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "FileWorksDialogs.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "LcApi.h"
#include "MapFrame.h"
#include "MapLeastMarks.h"
#include "MapSymbols.h"
#include "ProgramLauncher.h"
#include "SettingsFile.h"
#include "SuitePrograms.h"
#include "TestFileFormats.h"
#include "TestFileLoader.h"
#include "TestPreview.h"
#include "UserInteraction.h"

#include <QAbstractFileIconProvider>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace
{

// The first role after Qt::UserRole, clear of those Qt defines itself; TTileModel::data answers it
// with the row number.
constexpr int kTileTestRole = Qt::UserRole + 1;

// Folder strings here are joined to names by plain concatenation, so they need the closing slash:
// "/data" becomes "/data/" and "/data/" stays. An empty string is kept empty, as a slash alone
// would name the root folder.
QString withSlash(QString folder)
{
  if (!folder.isEmpty() && !folder.endsWith(u'/'))
    folder += u'/';
  return folder;
}

// NaN stands for a limit that is not set and shows as an empty field. Two decimals match the
// validators of the filter fields, so 12.5 shows as "12.50".
QString filterText(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

// The way back from filterText: an empty or unreadable field gives NaN, an open limit. The C
// locale takes a decimal point whatever the desktop's language, as filterText writes one.
double filterValue(const QLineEdit *edit)
{
  bool ok = false;
  const double value = QLocale::c().toDouble(edit->text().trimmed(), &ok);
  return ok ? value : NAN;
}

// Used by SaveSelected and handed to CopyFilesInto as its question per file. Closing the box
// without choosing Yes counts as a refusal.
bool confirmOverwrite(const QString &target)
{
  return ui::ask(QStringLiteral("File ") + QDir::toNativeSeparators(target) +
                     QStringLiteral(" already exists. Overwrite?"),
                 ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes;
}

// The folder model asks for an icon and a type name of every entry it lists, on the GUI thread
// and files included, though the tree never shows a file: in a folder of thousands of files the
// mime lookups behind them held the window for a good part of a second. Folders keep theirs.
class TFolderIconProvider : public QAbstractFileIconProvider
{
public:
  // May be called from the model's worker thread as well as the GUI thread, so the one cached icon
  // is filled under a once flag.
  QIcon icon(const QFileInfo &info) const override
  {
    if (info.isFile())
      return QIcon();
    // Roots, and entries that are neither file nor folder, keep the icon the base class picks for
    // them; the shared picture is for ordinary folders.
    if (!info.isDir() || info.isRoot())
      return QAbstractFileIconProvider::icon(info);
    // A theme icon is looked up through the theme's folders on every call, and the model asks once
    // a folder (on its worker too); every folder shows the same one.
    std::call_once(m_folderOnce, [this] { m_folder = QAbstractFileIconProvider::icon(Folder); });
    // call_once has returned by now on whichever thread came here, so m_folder is only read from
    // this point on.
    return m_folder;
  }
  using QAbstractFileIconProvider::icon;
  QString type(const QFileInfo &info) const override
  {
    return info.isFile() ? QString() : QAbstractFileIconProvider::type(info);
  }

private:
  // Mutable because icon() is const and still has to fill the cache at its first ordinary folder.
  mutable std::once_flag m_folderOnce;
  mutable QIcon m_folder;
};

// The folder model lists folders only, but a path asked of it becomes a row even when it names a
// file: the tree shows what is a folder and nothing else.
class TFoldersOnly : public QSortFilterProxyModel
{
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  // The row and parent are in the source model's terms, so the index is built from the source and
  // not from this proxy.
  bool filterAcceptsRow(int row, const QModelIndex &parent) const override
  {
    // The cast is unchecked: this proxy may be set only over a QFileSystemModel, as build() does.
    const auto *folders = static_cast<const QFileSystemModel *>(sourceModel());
    return folders->isDir(folders->index(row, 0, parent));
  }
};

} // namespace

// --- Tiles -------------------------------------------------------------------------------------------

int TTileModel::rowCount(const QModelIndex &parent) const
{
  // A flat list, so no row has children. The count is of the rows announced to the view, which can
  // lag behind the scan's tiles while additions are being gathered.
  return parent.isValid() ? 0 : m_rows;
}

// Reads straight from the scan's tiles and keeps no copy, so a replaced picture needs no more than
// a repaint.
QVariant TTileModel::data(const QModelIndex &index, int role) const
{
  // Checked against the scan's present tiles and not against m_rows, as the scan's list can change
  // before the view has been told.
  if (!index.isValid() || index.row() >= int(m_scan.Tiles().size()))
    return {};
  const TTile &tile = m_scan.Tiles()[std::size_t(index.row())];
  switch (role) {
  case Qt::DecorationRole:
    return tile.Image;
  case Qt::ToolTipRole: {
    if (!tile.Test || !tile.Test->Test)
      return QString();
    // The file, and for a file that could not be read what its reader said about it.
    QString tip = QDir::toNativeSeparators(tile.Test->Test->FileName);
    if (!tile.Test->ReadMessage.isEmpty())
      tip += u'\n' + tile.Test->ReadMessage;
    return tip;
  }
  case kTileTestRole:
    return index.row();
  default:
    return {};
  }
}

// Keeps a reference to the scan, which must therefore outlive any use of the model by the view.
// The single-shot timer gathers the tiles that arrive within 100 ms into one insertion, so the
// list is not laid out anew per tile.
TTileModel::TTileModel(const TFolderScan &scan) : m_scan(scan), m_flush(new QTimer(this))
{
  m_flush->setSingleShot(true);
  m_flush->setInterval(100);
  connect(m_flush, &QTimer::timeout, this, &TTileModel::Flush);
}

// Tiles may come faster than the list can be laid out. With later set, tile 0 still appears at
// once because no row is shown yet; tiles 1 to 7 arriving within the next 100 ms then go in
// together as rows 1 to 7.
void TTileModel::Added(int tile, bool later)
{
  // A high-water mark of tiles known, one more than the highest index; an index reported out of
  // order cannot lower it.
  m_added = std::max(m_added, tile + 1);
  if (later && m_rows > 0) {
    // A timer already running is left alone. Restarting it per tile would put the flush off for as
    // long as tiles keep coming.
    if (!m_flush->isActive())
      m_flush->start();
    return;
  }
  Flush();
}

// Makes the gathered tiles visible; harmless to call when none wait. SelectTile relies on it to
// reach a tile still held back.
void TTileModel::Flush()
{
  m_flush->stop();
  if (m_added <= m_rows)
    return;
  // The last row is inclusive: with 3 rows shown and 8 tiles known, rows 3 to 7 are inserted.
  // m_rows may change only between the begin and end calls, or the view's count and the model's
  // disagree.
  beginInsertRows({}, m_rows, m_added - 1);
  m_rows = m_added;
  endInsertRows();
}

// Both counts go back to zero inside the reset, so tiles of the next scan start again at row 0 and
// the first of them shows at once.
void TTileModel::Cleared()
{
  m_flush->stop();
  beginResetModel();
  m_rows = 0;
  m_added = 0;
  endResetModel();
}

// The row stays where it is, so the selection and scroll position survive; the view just asks for
// the picture and tip again.
void TTileModel::Replaced(int tile)
{
  emit dataChanged(index(tile), index(tile));
}

// --- Window ----------------------------------------------------------------------------------------

TVistr::TVistr(const QStringList &arguments, QWidget *parent) : TVistr(arguments, TOptions{}, parent) {}

// The order matters: the controls exist before the settings are put into them, the map is
// initialised before its handles are copied, and the hooks are in place before the first scan is
// started at the end. m_creating keeps the tree's changes from starting scans until then.
TVistr::TVistr(const QStringList &arguments, const TOptions &options, QWidget *parent)
    : QMainWindow(parent), m_options(options), m_scan(std::make_unique<TFolderScan>())
{
  setObjectName(QStringLiteral("TVistr"));
  setWindowTitle(QStringLiteral("Vistrel"));
  if (m_options.DataFolder.isEmpty())
    m_options.DataFolder = BrowserDataFolder();
  m_options.DataFolder = withSlash(m_options.DataFolder);
  // The settings files are kept below this folder; mkpath creates missing parents too and succeeds
  // when the folder is there already.
  QDir().mkpath(m_options.DataFolder + QStringLiteral("Config"));
  build();
  // Needed before the next two calls: the tile size and the filter fields are both taken from the
  // state filled here.
  readSettings(arguments);
  applyTileSize();
  SetFilterSettings();

  frameCAD1->Initialize();
  TCPTFiles &files = m_scan->CPTFiles;
  // The scan's list draws the test symbols, so it gets the map's handles, copied once Initialize
  // has run.
  files.hDwg = frameCAD1->hLcDrw;
  files.hWnd = frameCAD1->hLcWnd;
  files.hBlockModel = frameCAD1->hlcModelBlock;
  files.RedrawMap = [this] { frameCAD1->RedrawWindow(); };
  // The marks need the map's view widget; without a CAD window, or without a view inside it,
  // m_leastMarks is not made.
  if (auto *view = frameCAD1->pCAD ? frameCAD1->pCAD->findChild<cad::CadView *>() : nullptr)
    m_leastMarks = new TMapLeastMarks(view, files);
  setupMapHooks();
  buildLanguageMenu();
  frameCAD1->SetEditorAllowed(true);
  frameCAD1->SetInitialActionDisabled();
  // Copies take the associated files from the first one on.
  ReadAssociations(BrowserAssociationsPath(m_options.DataFolder), BrowserState().Associations);

  // The scan knows nothing of the widgets and reports through these callbacks. They capture this
  // window, so the destructor has to empty them.
  TScanHooks &hooks = m_scan->Hooks;
  // The block handle is taken again after NewDrawing, so that symbols drawn next go into the
  // frame's current block.
  hooks.ClearMap = [this] {
    frameCAD1->NewDrawing(QString());
    m_scan->CPTFiles.hBlockModel = frameCAD1->hlcModelBlock;
  };
  // While the scan runs, tiles are gathered for the timer; a tile added afterwards, as after a
  // save, is inserted at once.
  hooks.TileAdded = [this](int tile) { Tiles->Added(tile, m_scan->Running()); };
  // A model reset drops the selection without a selectionChanged signal, so the buttons, status
  // bar and header have to be brought up to date by hand.
  hooks.TilesCleared = [this] {
    Tiles->Cleared();
    selectionChanged();
  };
  hooks.ZoomMap = [this] { frameCAD1->ZoomAll(); };
  hooks.SelectTile = [this](int tile) { SelectTile(tile); };
  m_scan->TileReplaced = [this](int tile) { Tiles->Replaced(tile); };

  // The listener lets a message from outside start a rescan or bring this window to the front.
  if (m_options.ListenForMessages) {
    // winId() creates the native window if there is none yet, so the handle exists before the
    // window is first shown.
    m_listener.WindowHandle = qint64(winId());
    m_listener.Rescan = [this] { SettingsChanged(1); };
    m_listener.Raise = [this] {
      showNormal();
      raise();
      activateWindow();
    };
    m_listener.Listen();
  }
  BrowserState().DatabaseMode = false;
  // From here on a folder picked in the tree starts a scan. It precedes SetFolder, which sets the
  // flag for a moment itself and leaves it false.
  m_creating = false;
  if (!m_folder.isEmpty())
    SetFolder(m_folder);
}

// Cuts the connections in dependency order. The threads stop first, then the list lets go of the
// model that reads the scan, then the callbacks holding this window are emptied; only after that
// are the map and the folder models taken down.
TVistr::~TVistr()
{
  m_scan->BreakThreads();
  // The list and its model are children of the window and outlive its members, the scan among
  // them; without a model the list can no longer ask for tiles.
  lvCharts->setModel(nullptr);
  m_scan->Hooks = {};
  m_scan->TileReplaced = nullptr;
  m_scan->CPTFiles.RedrawMap = nullptr;
  // The map's events must not reach a window that is gone.
  for (int kind : {LC_EVENT_OPENOBJECT, LC_EVENT_MOUSEDOWN2})
    lcEventSetProc(kind, nullptr, 0, 0);
  if (frameCAD1)
    frameCAD1->Close();
  // The model's listing thread asks the icon provider until the model is gone.
  treeFolder->setModel(nullptr);
  // The proxy goes before the model it filters.
  delete m_folderRows;
  m_folderRows = nullptr;
  // Deleted here and not left to the parent: child objects are deleted after the window's members,
  // so the model would outlive m_folderIcons, which it uses but does not own.
  delete folderModel;
  folderModel = nullptr;
}

// A folder given in the options wins over the program's own; either way the result ends in a
// slash, as OpenManual appends to it.
QString TVistr::programFolder() const
{
  return m_options.ProgramFolder.isEmpty() ? withSlash(ProgramFolder()) : withSlash(m_options.ProgramFolder);
}

// Built anew for each hand-over from the defaults, with the program folder replaced by this
// window's, so an option set there applies to started modules too.
THandOverContext TVistr::handOverContext() const
{
  THandOverContext context = DefaultHandOverContext();
  context.ProgramFolder = programFolder();
  return context;
}

// Creates the widgets and connects them, without reading settings. The map frame has to exist
// before buildMenus, which puts the frame's own menu into the menu stack.
void TVistr::build()
{
  auto *central = new QSplitter(Qt::Horizontal);
  setCentralWidget(central);

  // Left: the folders and the filter.
  auto *left = new QWidget;
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto *trees = new QTabWidget;
  trees->setObjectName(QStringLiteral("pgTrees"));
  auto *folders = new QWidget;
  auto *foldersLayout = new QVBoxLayout(folders);
  foldersLayout->setContentsMargins(2, 2, 2, 2);
  auto *caption = new QLabel(QStringLiteral("Folders"));
  caption->setObjectName(QStringLiteral("lbFolders"));
  foldersLayout->addWidget(caption);
  folderModel = new QFileSystemModel(this);
  // The model takes a bare pointer and no ownership. It is set before setRootPath, so that the
  // first listing already uses it.
  m_folderIcons = std::make_unique<TFolderIconProvider>();
  folderModel->setIconProvider(m_folderIcons.get());
  // Folders only: a file never shows, whatever the desktop makes of it.
  folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folderModel->setRootPath(QDir::rootPath());
  treeFolder = new QTreeView;
  treeFolder->setObjectName(QStringLiteral("treeFolder"));
  m_folderRows = new TFoldersOnly(this);
  m_folderRows->setSourceModel(folderModel);
  treeFolder->setModel(m_folderRows);
  // Column 0 holds the name; the model's other columns are hidden.
  for (int column = 1; column < folderModel->columnCount(); ++column)
    treeFolder->hideColumn(column);
  treeFolder->setHeaderHidden(true);
  treeFolder->setUniformRowHeights(true);
  foldersLayout->addWidget(treeFolder);
  trees->addTab(folders, QStringLiteral("Folders"));
  leftLayout->addWidget(trees, 1);
  leftLayout->addWidget(buildFilterPanel());
  central->addWidget(left);
  // Connected after setModel, because setting a model gives the view a new selection model. The
  // tree's index belongs to the proxy and must be mapped back before the folder model can tell its
  // path.
  connect(treeFolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) {
            if (!m_creating && current.isValid())
              folderChosen(folderModel->filePath(m_folderRows->mapToSource(current)));
          });

  // Right: tiles with the header panel, and the map.
  pgTestData = new QTabWidget;
  pgTestData->setObjectName(QStringLiteral("pgTestData"));
  auto *thumbnails = new QWidget;
  auto *thumbLayout = new QHBoxLayout(thumbnails);
  thumbLayout->setContentsMargins(0, 0, 0, 0);
  lvCharts = new QListView;
  lvCharts->setObjectName(QStringLiteral("lvCharts"));
  Tiles = new TTileModel(*m_scan);
  Tiles->setParent(this);
  lvCharts->setModel(Tiles);
  lvCharts->setViewMode(QListView::IconMode);
  lvCharts->setResizeMode(QListView::Adjust);
  // Static keeps the user from dragging tiles about; with Adjust they are laid out again when the
  // list is resized.
  lvCharts->setMovement(QListView::Static);
  lvCharts->setUniformItemSizes(true);
  lvCharts->setSelectionMode(QAbstractItemView::SingleSelection);
  lvCharts->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events of a scrolling view reach its viewport, not the view itself, so the filter has to
  // sit there.
  lvCharts->viewport()->installEventFilter(this);
  thumbLayout->addWidget(lvCharts, 1);
  // Needs the page's layout to be in place already, as the panel appends itself to it on the right
  // of the list.
  buildHeaderPanel(thumbnails);
  pgTestData->addTab(thumbnails, QStringLiteral("Thumbnails"));
  frameCAD1 = new TframeMap;
  pgTestData->addTab(frameCAD1, QStringLiteral("Map"));
  central->addWidget(pgTestData);
  central->setStretchFactor(1, 1);
  connect(lvCharts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { selectionChanged(); });
  connect(lvCharts, &QListView::doubleClicked, this, [this] {
    if (SelectedTest())
      OpenSelected();
  });
  // Acts on the tile under the pointer. A click on empty space, or on a tile OffersFileMenu
  // refuses, opens no menu.
  connect(lvCharts, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
    const QModelIndex index = lvCharts->indexAt(at);
    if (!index.isValid())
      return;
    const TBrowserTestPtr test = m_scan->Tiles()[std::size_t(index.row())].Test;
    if (!OffersFileMenu(test))
      return;
    // The menu's commands work on SelectedTest(), so the tile clicked must become the selected one
    // before the menu opens.
    lvCharts->setCurrentIndex(index);
    acEditFile->setEnabled(test->Test->FileFormat == ffCSV);
    FileMenu->popup(lvCharts->viewport()->mapToGlobal(at));
  });

  bStatus = new TStatusPanels({200, 250, 50});
  bStatus->setObjectName(QStringLiteral("bStatus"));
  setStatusBar(bStatus);
  buildMenus();
  connect(pgTestData, &QTabWidget::currentChanged, this, [this](int page) {
    // The map's own menu stands in for the window's while the map is shown.
    auto *menus = static_cast<QStackedWidget *>(menuWidget());
    menus->setCurrentIndex(page == 1 ? 1 : 0);
    // The action is also added to the window itself, so its shortcut would stay live with the menu
    // hidden. It is taken away on the map page and given back on the tiles page.
    acOpenDirectory->setShortcut(page == 1 ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+O")));
  });
  // Puts the buttons, status bar and header panel into their state without a selection. It has to
  // come last, as it touches all of them.
  SelectTile(-1);
}

QWidget *TVistr::buildFilterPanel()
{
  auto *box = new QGroupBox;
  box->setObjectName(QStringLiteral("gbFilter"));
  gbFilter = box;
  auto *layout = new QVBoxLayout(box);
  // Builds one From and To pair and stores the new fields through the pointer references. The name
  // goes into the object names: "X" gives "edXFrom" and "edXTo".
  const auto range = [&](const QString &title, QLineEdit *&from, QLineEdit *&to, const QString &name) {
    auto *group = new QGroupBox(title);
    auto *form = new QFormLayout(group);
    from = new QLineEdit;
    from->setObjectName(QStringLiteral("ed%1From").arg(name));
    to = new QLineEdit;
    to->setObjectName(QStringLiteral("ed%1To").arg(name));
    for (QLineEdit *edit : {from, to}) {
      auto *validator = new QDoubleValidator(edit);
      // The same locale and number of decimals as filterText and filterValue; with the desktop's
      // locale a field could accept a decimal comma that is then read as no limit.
      validator->setLocale(QLocale::c());
      validator->setDecimals(2);
      validator->setNotation(QDoubleValidator::StandardNotation);
      edit->setValidator(validator);
    }
    form->addRow(QStringLiteral("From:"), from);
    form->addRow(QStringLiteral("To:"), to);
    layout->addWidget(group);
  };
  range(QStringLiteral("Horizontal coordinate range:"), edXFrom, edXTo, QStringLiteral("X"));
  range(QStringLiteral("Vertical coordinate range:"), edYFrom, edYTo, QStringLiteral("Y"));
  range(QStringLiteral("Z coordinate range:"), edZFrom, edZTo, QStringLiteral("Z"));
  btnApplyFilter = new QPushButton(QStringLiteral("Apply filter"));
  btnApplyFilter->setObjectName(QStringLiteral("btnApplyFilter"));
  layout->addWidget(btnApplyFilter);
  auto *outer = new QWidget;
  auto *outerLayout = new QVBoxLayout(outer);
  outerLayout->setContentsMargins(0, 0, 0, 0);
  cbEnableFilters = new QCheckBox(QStringLiteral("Enable filters"));
  cbEnableFilters->setObjectName(QStringLiteral("cbEnableFilters"));
  // The check box stands outside the box it governs: inside, clearing it would disable the box and
  // with it the means to enable it again.
  outerLayout->addWidget(cbEnableFilters);
  outerLayout->addWidget(box);
  // Connected to clicked and not toggled, so that SetFilterSettings can set the box from the
  // settings without starting a redraw.
  connect(cbEnableFilters, &QCheckBox::clicked, this, [this] { EnableFiltersClick(); });
  connect(btnApplyFilter, &QPushButton::clicked, this, [this] { ApplyFilterClick(); });
  return outer;
}

void TVistr::buildHeaderPanel(QWidget *page)
{
  pHeader = new QWidget;
  pHeader->setObjectName(QStringLiteral("pHeader"));
  pHeader->setMinimumWidth(360);
  auto *layout = new QVBoxLayout(pHeader);
  layout->setContentsMargins(2, 2, 2, 2);
  auto *top = new QHBoxLayout;
  lbHeaderCaption = new QLabel;
  lbHeaderCaption->setObjectName(QStringLiteral("lbHeaderCaption"));
  top->addWidget(lbHeaderCaption, 1);
  btnLockHeader = new QToolButton;
  btnLockHeader->setObjectName(QStringLiteral("btnLockHeader"));
  btnLockHeader->setText(QStringLiteral("Lock panel"));
  btnLockHeader->setCheckable(true);
  // Changes the caption alone. The lock takes effect in rollHeader, which reads the button's state
  // when the panel is to be hidden.
  connect(btnLockHeader, &QToolButton::toggled, this, [this](bool locked) {
    btnLockHeader->setText(locked ? QStringLiteral("Unlock panel") : QStringLiteral("Lock panel"));
  });
  top->addWidget(btnLockHeader);
  layout->addLayout(top);
  auto *bar = new QToolBar;
  bar->setObjectName(QStringLiteral("tbHeader"));
  // Stores the new button through the pointer reference, so the member is set before the
  // connections further down use it.
  const auto button = [&](QToolButton *&b, const char *name, const char *text, const char *hint) {
    b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(hint));
    bar->addWidget(b);
  };
  button(btnOpen, "btnOpen", "&Open", "Open selected file in Interpretation module");
  button(btnSave, "btnSave", "&Save", "Save selected test in CPD format");
  button(btnPreviewTest, "btnPreviewTest", "&Preview", "Zoom selected test");
  button(btnCopyFile, "btnCopyFile", "&Copy", "Copy selected test to another directory");
  button(btnEditZoneParameters, "btnEditZoneParameters", "Zones",
         "Add or edit zone parameters to selected CPD file");
  button(btnAddNewCPD, "btnAddNewCPD", "New CPD", "Create new, empty CPD file with zone parameters");
  button(btnSetHeaderFavorities, "btnSetHeaderFavorities", "Fields", "Set header fields");
  button(btnSelectLanguage, "btnSelectLanguage", "Language", "Select language");
  bar->addSeparator();
  button(btnAutoRefresh, "btnAutoRefresh", "Auto Refresh", "Auto Refresh");
  button(btnRefresh, "btnRefresh", "Refresh", "Refresh");
  btnAutoRefresh->setCheckable(true);
  btnRefresh->setEnabled(false);
  // Zone parameters belong to the own classic file only; a selection shows the button for it. A
  // tool bar shows and hides its widgets through their actions.
  for (QAction *action : bar->actions())
    if (bar->widgetForAction(action) == btnEditZoneParameters)
      m_zonesAction = action;
  showZonesButton(false);
  layout->addWidget(bar);
  frameCPTHeader1 = new TframeCPTHeader;
  frameCPTHeader1->setObjectName(QStringLiteral("frameCPTHeader1"));
  layout->addWidget(frameCPTHeader1, 1);
  page->layout()->addWidget(pHeader);
  // Starts hidden; rollHeader brings the panel out once a test is selected or clicked and the
  // settings ask for it.
  pHeader->hide();

  connect(btnOpen, &QToolButton::clicked, this, [this] { OpenSelected(); });
  connect(btnSave, &QToolButton::clicked, this, [this] { SaveSelected(); });
  connect(btnPreviewTest, &QToolButton::clicked, this, [this] { PreviewSelected(); });
  connect(btnCopyFile, &QToolButton::clicked, this, [this] { CopySelectedTo(); });
  connect(btnSetHeaderFavorities, &QToolButton::clicked, this, [this] { SetHeaderFavorities(); });
  connect(btnEditZoneParameters, &QToolButton::clicked, this, [this] { EditZoneParameters(false); });
  connect(btnAddNewCPD, &QToolButton::clicked, this, [this] { EditZoneParameters(true); });
  // With automatic refresh down the manual button is disabled. SaveSelected reads the same state
  // to decide whether a saved test is loaded again.
  connect(btnAutoRefresh, &QToolButton::toggled, this, [this](bool down) { btnRefresh->setEnabled(!down); });
  connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshBtnClick(); });
}

void TVistr::buildMenus()
{
  MainMenu1 = new QMenuBar;
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Adds one entry and stores its action in the member given. An entry without a routine is shown
  // disabled.
  const auto item = [this](QMenu *menu, QAction *&a, const char *name, const char *text, const char *keys,
                           std::function<void()> run) {
    a = menu->addAction(QString::fromLatin1(text));
    a->setObjectName(QString::fromLatin1(name));
    if (keys && *keys)
      a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    if (run)
      connect(a, &QAction::triggered, this, std::move(run));
    else
      a->setEnabled(false);
    // The action belongs to the window as well as to the menu, so its shortcut works although the
    // menu bar sits inside a stack and may be hidden.
    addAction(a);
  };
  QMenu *file = MainMenu1->addMenu(QStringLiteral("File"));
  item(file, acOpenDirectory, "acOpenDirectory", "Open directory", "Ctrl+O",
       [this] { OpenDirectoryClick(); });
  item(file, acExit, "acExit", "Exit", "Ctrl+X", [this] { close(); });
  QMenu *run = file->addMenu(QStringLiteral("Run module"));
  const TRunModules modules = BrowserRunModules();
  // Hidden modules are skipped but keep their number, since RunAplication takes the place in the
  // full list. If module 1 of three is hidden, the second entry is "acRunModule2" and runs module
  // 2.
  for (int k = 0; k < int(modules.size()); ++k) {
    if (!modules[std::size_t(k)].Visible)
      continue;
    QAction *module = run->addAction(modules[std::size_t(k)].DisplayName);
    module->setObjectName(QStringLiteral("acRunModule%1").arg(k));
    connect(module, &QAction::triggered, this, [this, k] { RunAplication(k, handOverContext()); });
  }
  item(file, acJoinFiles, "acJoinFiles", "Join files", "", [this] { ShowJoinFilesDialog(this); });
  item(file, acExportIFC, "acExportIFC", "Export test to IFC", "", [this] { ExportTestsToIfc(); });
  item(file, acArchives, "acArchives", "Archives", "", [this] { ShowArchivesDialog(this, CurrentFolder()); });
  QMenu *options = MainMenu1->addMenu(QStringLiteral("Options"));
  item(options, acSettings, "acSettings", "Settings", "F3", [this] { SettingsClick(); });
  mnDatabase = MainMenu1->addMenu(QStringLiteral("Database"));
  mnDatabase->setEnabled(false);
  QMenu *help = MainMenu1->addMenu(QStringLiteral("Help"));
  QMenu *manual = help->addMenu(QStringLiteral("Manual"));
  item(manual, acManualEnglish, "acManualEnglish", "English", "", [this] { OpenManual(false); });
  item(manual, acManualPolish, "acManualPolish", "Polish", "", [this] { OpenManual(true); });
  item(help, acAbout, "acAbout", "About", "Ctrl+F1",
       [this] { ShowAboutBox(this, QStringLiteral("Vistrel"), QStringLiteral("Ver. 6.20")); });

  FileMenu = new QMenu(this);
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  // Like item, but for the tile menu: no shortcuts, and the actions are not added to the window.
  // Their routines work on the selected tile.
  const auto popup = [this](QAction *&a, const char *name, const char *text, std::function<void()> run) {
    a = FileMenu->addAction(QString::fromLatin1(text));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, std::move(run));
  };
  popup(acFileOpen, "acFileOpen", "Open", [this] { OpenSelected(); });
  FileMenu->setDefaultAction(acFileOpen);
  popup(acCopyTo, "acCopyTo", "Copy to ...", [this] { CopySelectedTo(); });
  popup(acEditFile, "acEditFile", "Edit file", [this] { EditSelectedFile(); });
  FileMenu->addSeparator();
  popup(acShowOnMap, "acShowOnMap", "Show on map", [this] { ShowSelectedOnMap(); });
  popup(acPreview, "acPreview", "Preview", [this] { PreviewSelected(); });

  menuCADTest = new QMenu(this);
  menuCADTest->setObjectName(QStringLiteral("menuCADTest"));
  QAction *mapOpen = menuCADTest->addAction(QStringLiteral("Open"));
  mapOpen->setObjectName(QStringLiteral("acMapOpen"));
  // The test is looked up by key at the moment of the click, so one that has left the list since
  // the menu opened gives nothing to open.
  connect(mapOpen, &QAction::triggered, this, [this] {
    if (const TBrowserTestPtr test = m_scan->CPTFiles.ByMapKey(m_popupTest)) {
      HandOverTest(*test, false, handOverContext());
    }
  });
  QAction *mapPreview = menuCADTest->addAction(QStringLiteral("Preview"));
  mapPreview->setObjectName(QStringLiteral("acMapPreview"));
  // Goes by the Selected flag of the tests and not by the one clicked: with three symbols
  // selected, three previews are shown in turn.
  connect(mapPreview, &QAction::triggered, this, [this] {
    for (const TBrowserTestPtr &test : m_scan->CPTFiles.Items())
      if (test->Test->Selected)
        ShowPreview(test->Test, this);
  });
  QAction *unselect = menuCADTest->addAction(QStringLiteral("Unselect all"));
  unselect->setObjectName(QStringLiteral("acMapUnselectAll"));
  // A zero handle means the map has no block yet, and then there is nothing to unselect.
  connect(unselect, &QAction::triggered, this, [this] {
    if (const int block = m_scan->CPTFiles.hBlockModel) {
      UnselectBlock(block);
      frameCAD1->RedrawWindow();
    }
  });

  menuLanguage = new QMenu(this);
  menuLanguage->setObjectName(QStringLiteral("menuLanguage"));
  btnSelectLanguage->setMenu(menuLanguage);
  btnSelectLanguage->setPopupMode(QToolButton::InstantPopup);

  auto *menus = new QStackedWidget;
  // Page 0 is the window's menu and page 1 the map's; the tab handler in build() switches by these
  // positions and casts menuWidget() to this stack.
  menus->addWidget(MainMenu1);
  // The stack shows the map's menu with its page; shown before, it would sit under the window's.
  menus->addWidget(frameCAD1->MainMenu);
  menus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  setMenuWidget(menus);
}

// Fills the language menu and also applies the language remembered in the settings, so it has an
// effect beyond the menu itself. Without the global lists the menu holds just the default entry.
void TVistr::buildLanguageMenu()
{
  menuLanguage->clear();
  // An action group is exclusive by default, so checking the remembered language below clears the
  // mark set on the default entry.
  auto *group = new QActionGroup(menuLanguage);
  QAction *standard = menuLanguage->addAction(QStringLiteral("Default"));
  standard->setObjectName(QStringLiteral("acLanguageDefault"));
  standard->setCheckable(true);
  standard->setChecked(true);
  group->addAction(standard);
  connect(standard, &QAction::triggered, this, [this] { ChooseLanguage(-1); });
  if (!GlobalLanguageFiles || !GlobalCFG)
    return;
  ReloadLanguageFileList(*GlobalLanguageFiles);
  for (int i = 0; i < int(GlobalLanguageFiles->size()); ++i) {
    const TCPTLanguageFile &file = *(*GlobalLanguageFiles)[std::size_t(i)];
    QAction *a = menuLanguage->addAction(file.LangName);
    a->setCheckable(true);
    a->setData(i);
    group->addAction(a);
    // The remembered language is matched by file name, ignoring case; an empty name means the
    // default and matches no file.
    if (!GlobalCFG->SelectedLanguageFile.isEmpty() &&
        file.FName.compare(GlobalCFG->SelectedLanguageFile, Qt::CaseInsensitive) == 0) {
      a->setChecked(true);
      if (GlobalLanguage)
        SelectLanguageFile(*GlobalLanguage, file.FName, file.LangName);
    }
    // The entry carries its position in GlobalLanguageFiles. If that list is ever reloaded
    // elsewhere, this menu must be rebuilt or its entries point at other files.
    connect(a, &QAction::triggered, this, [this, i] { ChooseLanguage(i); });
  }
}

// A negative index goes back to the default texts, others select from GlobalLanguageFiles. The
// choice is saved at once, and the header on show is filled again so its texts change too.
void TVistr::ChooseLanguage(int index)
{
  if (!GlobalCFG)
    return;
  if (index < 0) {
    if (GlobalLanguage)
      SelectLanguageFile(*GlobalLanguage, QString(), QString());
    GlobalCFG->SelectedLanguageFile.clear();
  } else if (GlobalLanguageFiles && index < int(GlobalLanguageFiles->size())) {
    const TCPTLanguageFile &file = *(*GlobalLanguageFiles)[std::size_t(index)];
    // A language file deleted since the menu was built leaves both the texts and the saved choice
    // as they are.
    if (!QFileInfo::exists(file.FName) || !GlobalLanguage)
      return;
    // The name is remembered only when the file was accepted, so a file that cannot be used is not
    // asked for again at the next start.
    if (SelectLanguageFile(*GlobalLanguage, file.FName, file.LangName))
      GlobalCFG->SelectedLanguageFile = file.FName;
  }
  cfgfile::SaveLanguage(*GlobalCFG, SettingsFilePath());
  if (const TBrowserTestPtr test = SelectedTest())
    ShowTestHeader(test);
}

// Ties the map library's events to this window. The target is copied into the handlers, but it
// points at the scan's list and its callbacks capture the window, so the destructor has to remove
// them.
void TVistr::setupMapHooks()
{
  TMapEventTarget target;
  target.Files = &m_scan->CPTFiles;
  target.EntityUnderCursor = [](int hWnd, double, double) { return lcWndGetEntByPoint(hWnd, -1, -1); };
  target.ScreenPoint = [](double, double) { return QCursor::pos(); };
  target.OpenTest = [this](const TBrowserTestPtr &test) { HandOverTest(*test, false, handOverContext()); };
  // The key is stored before the menu opens, because the menu's Open action reads it later, when
  // it is chosen.
  target.PopupTestMenu = [this](int tag, QPoint at) {
    m_popupTest = tag;
    menuCADTest->popup(at);
  };
  // Relies on Open being the first action buildMenus adds to this menu; an entry put before it
  // would be switched instead.
  target.EnableOpen = [this](bool on) { menuCADTest->actions().value(0)->setEnabled(on); };
  target.Redraw = [this] { frameCAD1->RedrawWindow(); };
  for (int kind : {LC_EVENT_OPENOBJECT, LC_EVENT_MOUSEDOWN2})
    lcEventSetProc(
        kind, [target](int hEvent) { MapEventProc(hEvent, target); }, 0, 0);
}

// --- Settings ----------------------------------------------------------------------------------------

void TVistr::readSettings(const QStringList &arguments)
{
  TBrowserState &state = BrowserState();
  // Set before the settings file is read, because ReadBrowserIni receives the state with it and
  // returns the folder to show.
  state.StartFolder = StartFolderFromArguments(arguments);
  const TBrowserIniRead read = ReadBrowserIni(BrowserIniPath(m_options.DataFolder), state, programFolder());
  m_folder = read.FolderToShow;
}

void TVistr::writeSettings()
{
  // Takes m_folder as the folder last shown, even if it came from the tree and not from the
  // settings.
  WriteBrowserIni(BrowserIniPath(m_options.DataFolder), BrowserState(), m_folder);
}

void TVistr::rebuildFileMasks()
{
  TBrowserState &state = BrowserState();
  state.FileMasks.clear();
  // Formats count from 1. A format may have several masks in one text: "*.aa; *.bb;" adds "*.aa"
  // and "*.bb", as blanks are trimmed and the empty piece after the last semicolon is dropped.
  for (int i = 1; i <= BrowserFormatCount; ++i)
    if (state.Scans(i))
      for (const QString &mask : GetFileFormatMask(i).split(u';'))
        if (!mask.trimmed().isEmpty())
          state.FileMasks << mask.trimmed();
}

// --- Folders and scans --------------------------------------------------------------------------------

void TVistr::SetFolder(const QString &folder)
{
  // Brings the path to forward slashes without "." or doubled separators, the form the folder
  // model and the scan are then given.
  const QString path = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  m_folder = path;
  const QModelIndex index = m_folderRows->mapFromSource(folderModel->index(path));
  // A path the tree does not show gives an invalid index; the tree then stays where it is, but the
  // folder is still scanned below.
  if (index.isValid()) {
    // Moving the tree's current row fires its handler, which would start a scan of its own; the
    // flag holds it back so that the folder is scanned once.
    m_creating = true;
    treeFolder->setCurrentIndex(index);
    treeFolder->scrollTo(index);
    m_creating = false;
  }
  folderChosen(path);
}

// The common end of choosing and refreshing a folder. The old scan is stopped before the new one
// starts, so the two never fill the tile list together; true asks for the files to be read again.
void TVistr::folderChosen(const QString &folder)
{
  m_folder = QDir::cleanPath(folder);
  BrowserState().DatabaseMode = false;
  m_scanStarted = true;
  m_scan->BreakThreads();
  m_scan->StartThread(true, m_folder);
}

void TVistr::RefreshBtnClick()
{
  folderChosen(m_folder);
}

// The value 1 asks for a rescan with the files read again; other values do nothing. The window's
// handle is returned in either case.
qint64 TVistr::SettingsChanged(qint64 lParam)
{
  if (lParam == 1) {
    BrowserState().ReloadNeeded = true;
    m_scan->BreakThreads();
    m_scan->StartThread(true, m_folder);
  }
  return m_listener.WindowHandle;
}

void TVistr::OpenDirectoryClick()
{
  // The dialog works on a copy, so a cancelled or mistyped choice leaves the current folder as it
  // was.
  QString folder = m_folder;
  if (!SelectDirectory(folder, this))
    return;
  if (QFileInfo(folder).isDir())
    SetFolder(folder);
  else
    ui::showError(QStringLiteral("Specified directory don't exists."));
}

void TVistr::applyTileSize()
{
  // Room under each picture for the text lines a tile could carry, as the list leaves it.
  const TThumbnailSize size = ThumbnailSize(BrowserState().ViewSettings.ChSize);
  // "Ty" has both a tall letter and one reaching below the line, so its box covers the usual
  // height of a text line.
  const int h = lvCharts->fontMetrics().boundingRect(QStringLiteral("Ty")).height();
  lvCharts->setIconSize(QSize(size.Width, size.Height));
  // With a picture of 200 by 150 and a text height of 16, a cell is 208 wide and 3 * 16 + 150 =
  // 198 high.
  lvCharts->setGridSize(QSize(size.Width + 8, 3 * h + size.Height));
}

void TVistr::SettingsClick()
{
  // Only what this dialog changes decides whether the files are read again.
  BrowserState().ReloadNeeded = false;
  if (!ShowOptions(this))
    return;
  // The dialog can change which formats are scanned, so the masks are rebuilt before the scan that
  // follows.
  rebuildFileMasks();
  applyTileSize();
  m_scan->BreakThreads();
  // With the flag still false the scan starts without reading the files again, which is enough
  // when just the way of drawing changed.
  const bool reload = BrowserState().ReloadNeeded;
  m_scan->StartThread(reload, m_folder);
}

// --- Tiles and the header -----------------------------------------------------------------------------

TBrowserTestPtr TVistr::SelectedTest() const
{
  // The list allows a single selection, so the first index is the only one. The row is checked
  // against the scan's tiles, and no selection gives a null pointer that callers must test for.
  const QModelIndexList selected = lvCharts->selectionModel()->selectedIndexes();
  if (selected.isEmpty() || selected.front().row() >= int(m_scan->Tiles().size()))
    return {};
  return m_scan->Tiles()[std::size_t(selected.front().row())].Test;
}

void TVistr::SelectTile(int tile)
{
  // The scan can ask for a tile still waiting for the timer; without the flush its row would not
  // exist yet and the selection would be cleared instead.
  Tiles->Flush();
  if (tile < 0 || tile >= Tiles->rowCount()) {
    lvCharts->selectionModel()->clearSelection();
    // Called directly because clearSelection signals nothing when nothing was selected, as at the
    // start. In the other branch the list's own signal does this.
    selectionChanged();
    return;
  }
  const QModelIndex index = Tiles->index(tile);
  lvCharts->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// The one place where buttons, status bar and header panel follow the selection. It runs from the
// list's signal and is also called by hand where no signal comes.
void TVistr::selectionChanged()
{
  const TBrowserTestPtr test = SelectedTest();
  const bool any = test && test->Test;
  btnOpen->setEnabled(any);
  btnPreviewTest->setEnabled(any);
  btnCopyFile->setEnabled(any);
  if (any) {
    // Narrows the setting above: a file that could not be read can still be opened or copied, but
    // has nothing to preview.
    btnPreviewTest->setEnabled(!test->Test->ReadingError);
    ShowTestHeader(test);
    bStatus->panel(0)->setText(QFileInfo(test->Test->FileName).fileName());
    bStatus->panel(1)->setText(GetFileFormatName(test->Test->FileFormat));
    // The panel has room for one line, so just the first line of the reader's message is shown and
    // the whole of it goes into the tip.
    bStatus->panel(2)->setText(test->Test->ReadingError ? test->ReadMessage.section(u'\n', 0, 0) : QString());
    bStatus->panel(2)->setToolTip(test->Test->ReadingError ? test->ReadMessage : QString());
    // Comes after ShowTestHeader, which sets this button too. A test taken from a file holding
    // several cannot be saved on its own here.
    btnSave->setEnabled(!test->FromMultiFile && !test->Test->ReadingError);
    showZonesButton(test->Test->FileFormat == ffCPD);
  } else {
    bStatus->panel(0)->clear();
    bStatus->panel(1)->clear();
    bStatus->panel(2)->clear();
    bStatus->panel(2)->setToolTip(QString());
    btnSave->setEnabled(false);
    showZonesButton(false);
    rollHeader(false);
  }
}

void TVistr::showZonesButton(bool shown)
{
  if (m_zonesAction)
    m_zonesAction->setVisible(shown);
}

void TVistr::EditZoneParameters(bool newFile)
{
  QString fileName;
  if (!newFile) {
    const TBrowserTestPtr test = SelectedTest();
    // The test is checked again although the button is hidden for other formats; for a new file no
    // selection is needed.
    if (!test || !test->Test || test->Test->FileFormat != ffCPD)
      return;
    fileName = test->Test->FileName;
  }
  ShowSeismicZonesDialog(this, fileName);
}

void TVistr::ExportTestsToIfc()
{
  // Borrowed pointers: the tests stay owned by the scan's tiles and are not to be deleted by the
  // dialog. Tiles without a test are left out.
  std::vector<TDaneSondowania *> tests;
  for (const TTile &tile : m_scan->Tiles())
    if (tile.Test && tile.Test->Test)
      tests.push_back(tile.Test->Test.get());
  ShowTestIfcExportDialog(this, tests);
}

// The lock stops the panel from being hidden, not from being shown: a locked panel stays open when
// the selection is lost.
void TVistr::rollHeader(bool out)
{
  if (!out && btnLockHeader->isChecked())
    return;
  pHeader->setVisible(out);
}

// Fills the panel for one test and opens it if the settings say so. Also called after a change of
// language or of the favourite fields, to show the same test anew.
void TVistr::ShowTestHeader(const TBrowserTestPtr &test)
{
  if (!test || !test->Test)
    return;
  if (test->Test->ReadingError) {
    // A file that could not be read has no header: the panel must not go on showing another
    // test's values beside this test's name in the status bar.
    frameCPTHeader1->SetHeader(nullptr, true);
    lbHeaderCaption->clear();
    return;
  }
  if (!m_scanStarted)
    frameCPTHeader1->SetHeader(nullptr, true);
  // Done before SetHeader, so that the panel reads the header with its texts already in the chosen
  // language.
  ApplyLanguageTexts(test->Test->Header.get(), GlobalLanguage);
  lbHeaderCaption->setText(QStringLiteral("Header of %1").arg(QFileInfo(test->Test->FileName).fileName()));
  btnOpen->setEnabled(true);
  btnSave->setEnabled(!test->FromMultiFile);
  btnEditZoneParameters->setEnabled(test->Test->FileFormat == ffCPD);
  frameCPTHeader1->setVisible(true);
  try {
    frameCPTHeader1->SetHeader(test->Test->Header.get(), true);
  } catch (...) {
  }
  if (!pHeader->isVisible() && BrowserState().AutoExpandHeaderWindow)
    rollHeader(true);
}

// Takes over what was typed into the panel, but only if the panel holds this very header;
// otherwise one test's values would be written into another.
void TVistr::SaveShownHeader(const TBrowserTestPtr &test)
{
  if (test && test->Test && frameCPTHeader1->Header() == test->Test->Header.get())
    frameCPTHeader1->SaveHeader(false);
}

// An unreadable file gets the menu only if the settings allow it, so the menu's commands must
// still check for such a file themselves.
bool TVistr::OffersFileMenu(const TBrowserTestPtr &test) const
{
  return test && test->Test && (!test->Test->ReadingError || BrowserState().AllowErrorMenu);
}

bool TVistr::eventFilter(QObject *watched, QEvent *event)
{
  // The list reports a double click of any button, and a right click soon after a left one on the
  // same tile is one: that would hand the test over. Only the left button's opens; any other
  // second press stays the press it is.
  if (watched == lvCharts->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto *click = static_cast<QMouseEvent *>(event);
    if (click->button() != Qt::LeftButton) {
      // The second press keeps its position, buttons and modifiers and differs only in its type,
      // so the list treats it as an ordinary click.
      QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(),
                        click->globalPosition(), click->button(), click->buttons(), click->modifiers(),
                        click->pointingDevice());
      // sendEvent delivers at once, so a local event is enough. The press passes through this
      // filter again, but as a press it does not enter this branch.
      QCoreApplication::sendEvent(watched, &press);
      return true;
    }
  }
  // Runs before the list handles the press, so it looks at the tile selected until now. It brings
  // back the panel when a test is still selected but its header is hidden.
  if (watched == lvCharts->viewport() && event->type() == QEvent::MouseButtonPress &&
      BrowserState().AutoExpandHeaderWindow && SelectedTest() && !pHeader->isVisible())
    rollHeader(true);
  return QMainWindow::eventFilter(watched, event);
}

// --- Commands -------------------------------------------------------------------------------------------

void TVistr::OpenSelected()
{
  const TBrowserTestPtr test = SelectedTest();
  if (!test || !test->Test)
    return;
  HandOverTest(*test, true, handOverContext());
}

void TVistr::CopySelectedTo()
{
  const TBrowserTestPtr test = SelectedTest();
  if (!test || !test->Test)
    return;
  TBrowserState &state = BrowserState();
  // Starts at the folder of the last copy if that still exists; otherwise the dialog is given no
  // start folder.
  QString folder = QFileInfo(state.LastCopyDir).isDir() ? state.LastCopyDir : QString();
  if (!SelectDirectory(folder, this))
    return;
  state.LastCopyDir = folder;
  if (QFileInfo(folder).isDir())
    CopyFile(*test, folder);
  else
    ui::showError(QStringLiteral("Specified directory don't exists"));
}

// Copies the test's file and, if the settings say so, its associated files, then reports the
// outcome in one message. True means that something was copied and nothing failed; when all files
// were refused the result is false.
bool TVistr::CopyFile(const TBrowserTest &test, const QString &folder)
{
  const TBrowserState &state = BrowserState();
  const int format = test.Test->FileFormat;
  // Static because the reference below may be bound to it. A format outside 1 to
  // BrowserFormatCount has no list, and the test's own file is then copied alone.
  static const TRozszerzenia none;
  const TRozszerzenia &associations =
      format >= 1 && format <= BrowserFormatCount ? state.Associations[std::size_t(format)] : none;
  const QStringList files = FilesOfTest(test.Test->FileName, associations, state.AssociatedFiles);
  const TCopyOutcome outcome = CopyFilesInto(files, folder, confirmOverwrite);
  // Says what happened to each file: one whose overwrite was refused was not copied.
  const auto names = [](const QStringList &paths) {
    QStringList shown;
    for (const QString &path : paths)
      shown << QFileInfo(path).fileName();
    return shown.join(QStringLiteral(", "));
  };
  QStringList lines;
  // The short sentence is used when every file went through. If two of three files were copied and
  // one was refused, the message has a line naming the two and a second line naming the one kept.
  if (!outcome.Copied.isEmpty()) {
    if (outcome.Skipped.isEmpty() && outcome.Ok)
      lines << QStringLiteral("File %1 has been copied").arg(QDir::toNativeSeparators(test.Test->FileName));
    else
      lines << QStringLiteral("Copied to %1: %2").arg(QDir::toNativeSeparators(folder), names(outcome.Copied));
  }
  if (!outcome.Skipped.isEmpty())
    lines << QStringLiteral("Not copied, the files in %1 were kept: %2")
                 .arg(QDir::toNativeSeparators(folder), names(outcome.Skipped));
  if (!outcome.Ok)
    lines << QStringLiteral("Copying failed: %1").arg(outcome.Error);
  if (lines.isEmpty())
    lines << QStringLiteral("Nothing was copied.");
  if (outcome.Ok)
    ui::showMessage(lines.join(u'\n'));
  else
    ui::showError(lines.join(u'\n'));
  return outcome.Ok && !outcome.Copied.isEmpty();
}

// Writes the selected test as an .xcpd file beside its source. Afterwards a file new to the folder
// gets a tile, or the saved test is loaded again if automatic refresh is on, and its map symbol is
// redrawn.
void TVistr::SaveSelected()
{
  const TBrowserTestPtr selected = SelectedTest();
  if (!selected || !selected->Test || selected->Test->ReadingError || selected->FromMultiFile)
    return;
  TDaneSondowania &test = *selected->Test;
  // Values typed into the panel go into the header first, or the file would be written without
  // them.
  SaveShownHeader(selected);
  btnSave->setEnabled(false);
  lbHeaderCaption->setText(QStringLiteral("Saving ..."));
  bool refresh = false, isNew = false;
  const QFileInfo info(test.FileName);
  // Only the last extension is replaced: "a.b.gef" becomes "a.b.xcpd" in the same folder.
  const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".xcpd"));
  // Name and format are remembered because saving changes them in the test itself; for a test of
  // another format they are put back below.
  const QString ownName = test.FileName;
  const TCPTFileFormat ownFormat = test.FileFormat;
  // A test already in this format is written without a question. For the others an existing target
  // is overwritten only after the user agrees, and refusing leaves the file alone.
  if (test.FileFormat == ffCPD) {
    refresh = true;
    isNew = !QFileInfo::exists(target);
  } else if (QFileInfo::exists(target)) {
    if (!confirmOverwrite(target)) {
      lbHeaderCaption->setText(QStringLiteral("Save canceled ..."));
      btnSave->setEnabled(true);
      return;
    }
    refresh = true;
  } else {
    isNew = true;
  }
  const bool saved = SaveTestFile(test, cpdXML);
  if (ownFormat != ffCPD) {
    // The tile keeps showing the file it came from; the new file is a test of its own.
    test.FileName = ownName;
    test.FileFormat = ownFormat;
  }
  btnSave->setEnabled(true);
  if (!saved) {
    lbHeaderCaption->setText(QStringLiteral("Header of %1").arg(info.fileName()));
    ui::showError(QStringLiteral("The test could not be saved as %1.").arg(QDir::toNativeSeparators(target)));
    return;
  }
  lbHeaderCaption->setText(QStringLiteral("Header of %1").arg(QFileInfo(test.FileName).fileName()));
  // A test of another format now has a second file, which gets its own tile if this format is
  // among those scanned. A test already in this format keeps its tile and gets no second one.
  if (isNew && BrowserState().Scans(ffCPD) && ownFormat != ffCPD)
    m_scan->AppendTestToList(target);
  TBrowserTestPtr redrawn = selected;
  if (refresh && btnAutoRefresh->isChecked()) {
    // Looks for the test under the name just written, which for another format is not the selected
    // tile. If it is not listed there is nothing to reload or redraw.
    const TBrowserTestPtr listed = m_scan->FindLoadedTest(target);
    if (!listed)
      return;
    m_scan->ReloadTest(listed);
    redrawn = listed;
  }
  TCPTFiles &files = m_scan->CPTFiles;
  // The old symbol is erased first; drawing alone would leave both on the map.
  EraseTestEntities(redrawn->EntitiesList, files.hDwg);
  DrawTestSymbol(*redrawn, BrowserState().CADDrawDefinitions, files.hDwg, files.hBlockModel, files.RedrawMap);
}

void TVistr::EditSelectedFile()
{
  const TBrowserTestPtr test = SelectedTest();
  if (!test || !test->Test || test->Test->FileFormat != ffCSV)
    return;
  QString message;
  // A true result means the file on disc may differ from the tile, so the folder is scanned again.
  if (EditCSVFile(test->Test->FileName, *test->Test, &message, this))
    RefreshBtnClick();
}

void TVistr::ShowSelectedOnMap()
{
  const TBrowserTestPtr test = SelectedTest();
  if (!test || !test->Test)
    return;
  const double x = test->Test->HeaderNative(208);
  const double y = test->Test->HeaderNative(209);
  // A test without both coordinates has no place on the map, and the page is not switched.
  if (std::isnan(x) || std::isnan(y))
    return;
  const double s = BrowserState().CADDrawDefinitions.FSymbolSize;
  // The view reaches 20 symbol sizes to each side of the test: with a size of 2 it spans 80 by 80
  // units around the point.
  lcWndZoomRect(frameCAD1->hLcWnd, x - 20 * s, y - 20 * s, x + 20 * s, y + 20 * s);
  // The entity is looked up by its id in the drawing, and a zero handle, when the drawing has no
  // such entity, is passed over.
  if (!test->EntitiesList.empty())
    if (const int entity = lcDrwGetEntByID(frameCAD1->hLcDrw, test->EntitiesList.front()))
      lcPropPutBool(entity, 5033, true);
  pgTestData->setCurrentIndex(1);
}

void TVistr::PreviewSelected()
{
  const TBrowserTestPtr test = SelectedTest();
  // Checked again here because the tile menu can be offered for an unreadable file, whose button
  // would be disabled.
  if (test && test->Test && !test->Test->ReadingError)
    ShowPreview(test->Test, this);
}

void TVistr::SetHeaderFavorities()
{
  const TBrowserTestPtr test = SelectedTest();
  if (!test || !test->Test || test->Test->ReadingError || !GlobalFavoriteHeaderFields)
    return;
  // The header is shown again only after the choice was confirmed, as the panel's fields depend on
  // it.
  if (SelectHeaderFavorites(test->Test->Header.get(), GlobalFavoriteHeaderFields, this))
    ShowTestHeader(test);
}

void TVistr::OpenManual(bool polish)
{
  const QString file =
      programFolder() + QStringLiteral("Manual/") +
      (polish ? QStringLiteral("PENTARA_MANUAL_PL.PDF") : QStringLiteral("PENTARA_MANUAL_EN.PDF"));
  if (!QFileInfo::exists(file)) {
    ShowManualNotFound(this);
    return;
  }
  TProgramLauncher &launcher = ProgramLauncher();
  // A launcher without an Open routine is treated like one that failed, so the user gets a message
  // either way.
  if (!launcher.Open || !launcher.Open(file))
    ui::showError(QStringLiteral("No program could open %1.").arg(QDir::toNativeSeparators(file)));
}

// --- Filter -------------------------------------------------------------------------------------------

void TVistr::GetFilterSetings()
{
  // Carries the fields into the shared state, where the scan finds the filter. An empty field
  // becomes NaN, an open end, so "From" alone sets a lower limit.
  TCoordinateFilter &filter = BrowserState().CoordinateFilter;
  filter.Enabled = cbEnableFilters->isChecked();
  filter.X = {filterValue(edXFrom), filterValue(edXTo)};
  filter.Y = {filterValue(edYFrom), filterValue(edYTo)};
  filter.Z = {filterValue(edZFrom), filterValue(edZTo)};
}

void TVistr::SetFilterSettings()
{
  const TCoordinateFilter &filter = BrowserState().CoordinateFilter;
  // setChecked does not fire clicked, so filling the controls at the start does not run
  // EnableFiltersClick.
  cbEnableFilters->setChecked(filter.Enabled);
  gbFilter->setEnabled(filter.Enabled);
  edXFrom->setText(filterText(filter.X.Min));
  edXTo->setText(filterText(filter.X.Max));
  edYFrom->setText(filterText(filter.Y.Min));
  edYTo->setText(filterText(filter.Y.Max));
  edZFrom->setText(filterText(filter.Z.Min));
  edZTo->setText(filterText(filter.Z.Max));
}

void TVistr::EnableFiltersClick()
{
  gbFilter->setEnabled(cbEnableFilters->isChecked());
  // The limits are read as well as the check box, so values typed but not yet applied take effect
  // when the filter is switched on.
  GetFilterSetings();
  m_scan->TworzWykresy();
}

void TVistr::ApplyFilterClick()
{
  // The fields have to reach the state before TworzWykresy runs, or it would work with the old
  // limits.
  GetFilterSetings();
  m_scan->TworzWykresy();
}

// --- Showing and closing --------------------------------------------------------------------------------

void TVistr::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // The window is maximised at its first showing only; a later size chosen by the user survives
  // hiding and showing it again.
  if (!m_shownOnce) {
    m_shownOnce = true;
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

void TVistr::closeEvent(QCloseEvent *event)
{
  // The scan is stopped first, so that nothing reports to the window while the panel is emptied
  // and the settings are written.
  m_scan->BreakThreads();
  // The panel points into the header of a test owned elsewhere; it lets go of it before the tests
  // are freed.
  frameCPTHeader1->SetHeader(nullptr, true);
  writeSettings();
  m_scan->BreakThreads();
  event->accept();
}
