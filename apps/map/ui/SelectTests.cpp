/*
 * Lets the user choose holes from the database projects and from folders of test files, then
 * brings the plan's list into line with the choice. Ticks in the two page lists feed m_chosenHoles
 * and m_chosenFiles, and the lower list is rebuilt from these. Tree items hold bare pointers to
 * objects owned elsewhere, by the database globals or by m_summaries. FDisableChecking is set
 * while code fills the lists, so that the item handlers do not take the ticks for the user's. The
 * plan itself changes only in btnOKClick, so SetCrossMapHoles has to come before the dialog is
 * run.
 */
#include "SelectTests.h"

#include "Classification.h"
#include "CrossDatabase.h"
#include "CrossHole.h"
#include "DaneSondowaniaInOut.h"
#include "HoleCPD.h"
#include "ListaKlasyfikacji.h"
#include "Projects.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "TestLists.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace
{

const QColor kDatabaseColor(0, 128, 0);
const QColor kFileColor(0, 0, 255);
const QColor kInvalidColor(128, 128, 128);
constexpr int kProgressAtOnce = 1000;

// A NaN gives an empty cell, any other value two decimals: 12.5 reads 12.50.
QString number(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

QString classificationName(int method)
{
  const TClassification *c =
      ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(method) : nullptr;
  return c ? c->ClassificationName() : QStringLiteral("None");
}

// A project the database names nowhere reads the same as none.
QString projectCaption(const TDatabaseProject *project)
{
  const QString name = project && project->ProjectName() ? project->ProjectName()->AsString() : QString();
  return name.isEmpty() ? QStringLiteral("Unknown project") : name;
}

// Reads back the address that setPointer stored in column 0. Nothing checks the type, so the
// caller has to ask for the type the list was filled with, and the object must still be alive when
// it is used.
template <class T> T *pointerOf(const QTreeWidgetItem *item)
{
  return item ? reinterpret_cast<T *>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

template <class T> void setPointer(QTreeWidgetItem *item, T *pointer)
{
  item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(pointer)));
}

// An entry the user may tick only when it is valid; an invalid one is grey.
void setValidity(QTreeWidgetItem *item, bool valid)
{
  // Only the right to tick and the colour change here. A tick already set stays, so an entry that
  // becomes invalid remains chosen until it is removed below or unticked by an add-all button.
  Qt::ItemFlags flags = item->flags();
  flags.setFlag(Qt::ItemIsUserCheckable, valid);
  item->setFlags(flags);
  for (int c = 0; c < item->columnCount(); ++c)
    item->setForeground(c, valid ? QApplication::palette().text() : QBrush(kInvalidColor));
}

// A list that asks for the width of all its columns, so that the window opens showing them.
class TColumnsList : public QTreeWidget
{
public:
  TColumnsList(const QStringList &columns, const QList<int> &widths, QWidget *parent) : QTreeWidget(parent)
  {
    setHeaderLabels(columns);
    for (int i = 0; i < widths.size(); ++i) {
      setColumnWidth(i, widths[i]);
      m_columnsWidth += widths[i];
    }
  }
  QSize sizeHint() const override
  {
    QSize hint = QTreeWidget::sizeHint();
    // Room for the scroll bar too: a long list must not hide the last column behind it.
    hint.setWidth(
        std::max(hint.width(), m_columnsWidth + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
    return hint;
  }

private:
  // The sum of the given widths, which sizeHint builds on: the database list asks for 150 + 3 * 70
  // + 250 = 610 pixels before frame and scroll bar.
  int m_columnsWidth = 0;
};

// For the flat page lists, which need no expand marks; lvSelected is made without this, since its
// two groups can be folded.
QTreeWidget *list(const QStringList &columns, const QList<int> &widths, QWidget *parent)
{
  auto *w = new TColumnsList(columns, widths, parent);
  w->setRootIsDecorated(false);
  return w;
}

} // namespace

// Builds the widgets, connects them and only then fills the database page, because choosing the
// remembered project relies on the connection to projectChanged to list its holes. globals may be
// null; only files can be chosen then.
TfrmSelectTests::TfrmSelectTests(TTabulonGlobals *globals, TSelectTestsPlace &place,
                                 const QString &databaseProblem, QWidget *parent)
    : QDialog(parent), m_globals(globals), m_place(place)
{
  setWindowTitle("Hole selection");
  auto *layout = new QVBoxLayout(this);
  auto *splitter = new QSplitter(Qt::Vertical, this);
  layout->addWidget(splitter);
  pages = new QTabWidget(splitter);

  // Database holes.
  auto *tabDatabase = new QWidget;
  auto *dbLayout = new QVBoxLayout(tabDatabase);
  lblDatabaseProblem = new QLabel(tabDatabase);
  lblDatabaseProblem->setObjectName("lblDatabaseProblem");
  lblDatabaseProblem->setWordWrap(true);
  dbLayout->addWidget(lblDatabaseProblem);
  auto *dbBody = new QHBoxLayout;
  lbProjects = new QListWidget(tabDatabase);
  lbProjects->setObjectName("lbProjects");
  dbBody->addWidget(lbProjects, 1);
  auto *dbRight = new QVBoxLayout;
  auto *standardRow = new QHBoxLayout;
  standardRow->addWidget(new QLabel("Selected standard", tabDatabase));
  cbSoilStandard = new QComboBox(tabDatabase);
  cbSoilStandard->setObjectName("cbSoilStandard");
  standardRow->addWidget(cbSoilStandard, 1);
  btnAddAllHoles = new QPushButton("Add all available holes", tabDatabase);
  btnAddAllHoles->setObjectName("btnAddAllHoles");
  standardRow->addWidget(btnAddAllHoles);
  dbRight->addLayout(standardRow);
  lvDbTest = list({"Test name", "X", "Y", "Z", "Classification"}, {150, 70, 70, 70, 250}, tabDatabase);
  lvDbTest->setObjectName("lvDbTest");
  dbRight->addWidget(lvDbTest);
  dbBody->addLayout(dbRight, 3);
  dbLayout->addLayout(dbBody);
  auto *dbBottom = new QHBoxLayout;
  dbBottom->addWidget(new QLabel("Language:", tabDatabase));
  cbBrevandLanguage = new QComboBox(tabDatabase);
  cbBrevandLanguage->setObjectName("cbBrevandLanguage");
  dbBottom->addWidget(cbBrevandLanguage);
  cbInvertCoordinates_brevand = new QCheckBox("Invert coordinates (XY -> YX)", tabDatabase);
  dbBottom->addWidget(cbInvertCoordinates_brevand);
  dbBottom->addStretch();
  dbLayout->addLayout(dbBottom);
  pages->addTab(tabDatabase, "Database holes");

  // Test files.
  auto *tabFiles = new QWidget;
  auto *fileLayout = new QVBoxLayout(tabFiles);
  auto *fileBody = new QHBoxLayout;
  auto *folderSide = new QVBoxLayout;
  edDirectory = new QLineEdit(tabFiles);
  edDirectory->setObjectName("edDirectory");
  folderSide->addWidget(edDirectory);
  treeFolder = new QTreeView(tabFiles);
  treeFolder->setObjectName("treeFolder");
  m_folders = new QFileSystemModel(this);
  m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_folders->setRootPath(QDir::rootPath());
  treeFolder->setModel(m_folders);
  for (int c = 1; c < m_folders->columnCount(); ++c)
    treeFolder->hideColumn(c);
  treeFolder->setHeaderHidden(true);
  folderSide->addWidget(treeFolder);
  fileBody->addLayout(folderSide, 1);
  auto *testSide = new QVBoxLayout;
  btnAddAllTests = new QPushButton("Add all CPT tests", tabFiles);
  btnAddAllTests->setObjectName("btnAddAllTests");
  testSide->addWidget(btnAddAllTests, 0, Qt::AlignLeft);
  lvFileTests = list({"File name", "Test name", "X", "Y", "Z", "Classification"}, {100, 100, 70, 70, 70, 150},
                     tabFiles);
  lvFileTests->setObjectName("lvFileTests");
  testSide->addWidget(lvFileTests);
  fileBody->addLayout(testSide, 3);
  fileLayout->addLayout(fileBody);
  cbInvertCoordinates_CPD = new QCheckBox("Invert coordinates (XY -> YX)", tabFiles);
  fileLayout->addWidget(cbInvertCoordinates_CPD);
  pages->addTab(tabFiles, "CPT tests");

  // What is chosen.
  auto *chosen = new QGroupBox("Selected objects", splitter);
  auto *chosenLayout = new QVBoxLayout(chosen);
  lvSelected =
      new TColumnsList({"Test name", "Path/Project", "Classification/standard"}, {130, 250, 150}, chosen);
  lvSelected->setObjectName("lvSelected");
  lvSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chosenLayout->addWidget(lvSelected);
  btnRemoveSelected = new QPushButton("Remove selected", chosen);
  btnRemoveSelected->setObjectName("btnRemoveSelected");
  chosenLayout->addWidget(btnRemoveSelected, 0, Qt::AlignLeft);
  // The order matters: refillSelected and removeSelected take item 0 as the database holes and
  // item 1 as the files. With ItemIsEnabled as the only flag a group cannot be selected, so Remove
  // never meets one.
  for (const char *group : {"Database holes", "CPT file tests"}) {
    auto *item = new QTreeWidgetItem(lvSelected, {QString::fromLatin1(group)});
    item->setFlags(Qt::ItemIsEnabled);
    item->setExpanded(true);
  }

  auto *bottom = new QHBoxLayout;
  lblStatus = new QLabel(this);
  lblStatus->setVisible(false);
  progress = new QProgressBar(this);
  progress->setVisible(false);
  bottom->addWidget(lblStatus);
  bottom->addWidget(progress, 1);
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);

  connect(lbProjects, &QListWidget::currentRowChanged, this, [this] { projectChanged(); });
  connect(cbSoilStandard, &QComboBox::currentIndexChanged, this, [this] { redrawDatabaseValidity(); });
  connect(lvDbTest, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { dbItemChanged(item); });
  connect(lvFileTests, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem *item) { fileItemChanged(item); });
  connect(btnAddAllHoles, &QPushButton::clicked, this, [this] { addAllHoles(); });
  connect(btnAddAllTests, &QPushButton::clicked, this, [this] { addAllTests(); });
  connect(btnRemoveSelected, &QPushButton::clicked, this, [this] { removeSelected(); });
  connect(treeFolder, &QTreeView::clicked, this,
          [this](const QModelIndex &index) { ShowFolder(m_folders->filePath(index)); });
  connect(edDirectory, &QLineEdit::returnPressed, this, [this] { ShowFolder(edDirectory->text()); });
  connect(btnOK, &QPushButton::clicked, this, &TfrmSelectTests::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  if (m_globals && databaseProblem.isEmpty())
    fillDatabasePage();
  else {
    // A database that has a problem counts as none: the page is switched off, the file page comes
    // up, and m_globals is cleared so that the other methods need to test only this pointer.
    tabDatabase->setEnabled(false);
    lblDatabaseProblem->setText(databaseProblem.isEmpty() ? QStringLiteral("No database is connected.")
                                                          : databaseProblem);
    pages->setCurrentIndex(1);
    m_globals = nullptr;
  }
  lblDatabaseProblem->setVisible(!lblDatabaseProblem->text().isEmpty());
  // Set here rather than left to the first show, which would hold a window to two thirds of the
  // screen and cut the lists' last columns off.
  resize(sizeHint());
  if (!m_place.LastDirectory.isEmpty() && QFileInfo(m_place.LastDirectory).isDir())
    ShowFolder(m_place.LastDirectory);
}

TfrmSelectTests::~TfrmSelectTests() = default;

// The database page ---------------------------------------------------------------------------------------

void TfrmSelectTests::fillDatabasePage()
{
  // The standards come before the projects, because the holes of the project selected at the end
  // are checked against the current standard.
  if (m_globals->SoilStandards)
    for (int i = 0; i < m_globals->SoilStandards->Count(); ++i) {
      const TSoilStandard *s = m_globals->SoilStandards->Get(i);
      cbSoilStandard->addItem(s->StandardName(), s->ID);
    }
  if (cbSoilStandard->count() > 0)
    cbSoilStandard->setCurrentIndex(0);
  if (m_globals->SoilLanguages) {
    for (int i = 0; i < m_globals->SoilLanguages->Count(); ++i) {
      const TSoilLanguage *l = m_globals->SoilLanguages->Get(i);
      cbBrevandLanguage->addItem(l->LangName, l->LangID);
    }
    // The configured language is looked up by its id; a missing or unknown one gives the first
    // entry, and an empty list gives -1, no choice.
    const int configured =
        m_globals->Config ? cbBrevandLanguage->findData(m_globals->Config->LanguageID) : -1;
    cbBrevandLanguage->setCurrentIndex(configured >= 0 ? configured : (cbBrevandLanguage->count() ? 0 : -1));
  }
  const TDatabaseProjectGroup *group = m_globals->Projects ? m_globals->Projects->DefaultGroup() : nullptr;
  int last = -1;
  for (int i = 0; group && i < group->Count(); ++i) {
    const TDatabaseProject *project = group->Get(i);
    auto *item = new QListWidgetItem(project->ProjectName() ? project->ProjectName()->AsString() : QString());
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(project)));
    lbProjects->addItem(item);
    if (project->ID == m_place.LastProjectID)
      last = i;
  }
  // Selecting the row fires projectChanged, which fills the hole list; when the remembered project
  // is gone, no row is selected and the list stays empty.
  if (last >= 0)
    lbProjects->setCurrentRow(last);
}

// Walks the projects of the default group until one knows the hole; null when none does or there
// is no database.
const TDatabaseProject *TfrmSelectTests::projectOf(int holeID) const
{
  const TDatabaseProjectGroup *group =
      m_globals && m_globals->Projects ? m_globals->Projects->DefaultGroup() : nullptr;
  for (int i = 0; group && i < group->Count(); ++i)
    if (group->Get(i)->Tests.GetTestByID(holeID))
      return group->Get(i);
  return nullptr;
}

int TfrmSelectTests::selectedStandard() const
{
  return cbSoilStandard->currentIndex() >= 0 ? cbSoilStandard->currentData().toInt() : -1;
}

QString TfrmSelectTests::standardName(int id) const
{
  const TSoilStandard *s =
      m_globals && m_globals->SoilStandards ? m_globals->SoilStandards->GetSoilStandardByID(id) : nullptr;
  return s ? s->StandardName() : QString();
}

// A hole can be ticked only when it is valid in itself and lists the selected standard. With
// standard 3 selected, a hole whose StandardsID holds 1 and 2 is refused; with no standard
// selected, every hole is.
bool TfrmSelectTests::holeValid(const THoleDBInfo &hole) const
{
  const int standard = selectedStandard();
  return cbSoilStandard->currentIndex() >= 0 && hole.IsValid() &&
         std::find(hole.StandardsID.begin(), hole.StandardsID.end(), standard) != hole.StandardsID.end();
}

void TfrmSelectTests::projectChanged()
{
  const QListWidgetItem *item = lbProjects->currentItem();
  if (item)
    m_place.LastProjectID =
        reinterpret_cast<const TDatabaseProject *>(item->data(Qt::UserRole).value<quintptr>())->ID;
  showProjectHoles();
}

void TfrmSelectTests::showProjectHoles()
{
  // Ticks come from m_chosenHoles, so a hole chosen earlier is ticked again when the user returns
  // to its project. The guard keeps dbItemChanged from acting while the items are built.
  FDisableChecking = true;
  lvDbTest->clear();
  const QListWidgetItem *current = lbProjects->currentItem();
  const auto *project =
      current ? reinterpret_cast<const TDatabaseProject *>(current->data(Qt::UserRole).value<quintptr>())
              : nullptr;
  for (int i = 0; project && i < project->Tests.Count(); ++i) {
    const THoleDBInfo *hole = project->Tests.Get(i);
    QStringList standards;
    for (int id : hole->StandardsID)
      standards << standardName(id);
    auto *item = new QTreeWidgetItem(
        lvDbTest, {hole->HoleName, number(hole->X), number(hole->Y), number(hole->Z), standards.join(", ")});
    setPointer(item, hole);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, isChosen(hole) ? Qt::Checked : Qt::Unchecked);
    setValidity(item, holeValid(*hole));
  }
  FDisableChecking = false;
}

// Runs when another standard is selected. Holes already chosen keep the standard they were ticked
// under, since dbItemChanged adds nothing for a hole that is chosen already.
void TfrmSelectTests::redrawDatabaseValidity()
{
  for (int i = 0; i < lvDbTest->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = lvDbTest->topLevelItem(i);
    setValidity(item, holeValid(*pointerOf<const THoleDBInfo>(item)));
  }
}

// Compared by database ID, so a tick does not add the same hole a second time.
bool TfrmSelectTests::isChosen(const THoleDBInfo *hole) const
{
  for (const TChosenHole &c : m_chosenHoles)
    if (c.Hole->ID == hole->ID)
      return true;
  return false;
}

// A tick records the standard selected at this moment together with the names shown below. To
// choose the hole under another standard it has to be unticked and ticked again.
void TfrmSelectTests::dbItemChanged(QTreeWidgetItem *item)
{
  if (FDisableChecking)
    return;
  const THoleDBInfo *hole = pointerOf<const THoleDBInfo>(item);
  if (item->checkState(0) == Qt::Checked) {
    if (!isChosen(hole)) {
      const TDatabaseProject *project = projectOf(hole->ID);
      const int standard = selectedStandard();
      m_chosenHoles.push_back({hole, standard, standardName(standard), projectCaption(project)});
    }
  } else {
    std::erase_if(m_chosenHoles, [hole](const TChosenHole &c) { return c.Hole->ID == hole->ID; });
  }
  refillSelected();
}

// The guard is not set here: each tick that changes goes through dbItemChanged, which does the
// choosing. A hole that is not valid under the selected standard loses its tick and leaves the
// choice.
void TfrmSelectTests::addAllHoles()
{
  for (int i = 0; i < lvDbTest->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = lvDbTest->topLevelItem(i);
    item->setCheckState(0, holeValid(*pointerOf<const THoleDBInfo>(item)) ? Qt::Checked : Qt::Unchecked);
  }
}

// The test-file page ---------------------------------------------------------------------------------------

void TfrmSelectTests::ShowFolder(const QString &folder)
{
  // Cleaned first, so that a/b/../c and a/c compare equal with m_lastFolder.
  const QString path = QDir::cleanPath(folder);
  // What is not a folder empties the list and forgets the last folder, so the next valid one is
  // read in any case.
  if (!QFileInfo(path).isDir()) {
    FDisableChecking = true;
    lvFileTests->clear();
    FDisableChecking = false;
    m_lastFolder.clear();
    return;
  }
  if (path == m_lastFolder && m_folderListed)
    return;
  edDirectory->setText(QDir::toNativeSeparators(path));
  const QModelIndex index = m_folders->index(path);
  // The tree is connected through clicked alone, so moving the current index here does not call
  // ShowFolder again.
  if (index.isValid() && treeFolder->currentIndex() != index) {
    treeFolder->setCurrentIndex(index);
    treeFolder->scrollTo(index);
  }
  QProgressDialog wait("Reading the tests of the folder...", "Cancel", 0, 0, this);
  wait.setWindowModality(Qt::WindowModal);
  wait.setMinimumDuration(500);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::vector<TFolderTest> tests;
  TFolderListingHooks hooks;
  // A file that is already chosen gives back its existing summary. isChosen compares addresses, so
  // a second summary of the same file would appear as not chosen.
  hooks.Reuse = [this](const QString &fileName) { return chosenFile(fileName); };
  hooks.Progress = [&wait](int done, int total) {
    // A folder of thousands of tests shows its progress at once: read from a fast disk it can take
    // less than the wait above, which would leave the window frozen and without a Cancel meanwhile.
    if (done == 0 && total >= kProgressAtOnce)
      wait.setMinimumDuration(0);
    wait.setMaximum(total);
    // For a window-modal dialog setValue also processes events, which is what lets a press of
    // Cancel be seen by the next line.
    wait.setValue(done);
    return !wait.wasCanceled();
  };
  const TFolderListing result = ListTestFolder(path, tests, hooks);
  QApplication::restoreOverrideCursor();
  m_lastFolder = path;
  // Choosing the folder again reads it again after a failure or a cancel.
  m_folderListed = result == TFolderListing::Listed;
  if (result == TFolderListing::Failed) {
    FDisableChecking = true;
    lvFileTests->clear();
    FDisableChecking = false;
    ui::showError("An error occured during retrieving list of cpt test. Make sure that selected directory is "
                  "still available");
    return;
  }
  showFolderTests(tests);
}

// Takes ownership in m_summaries and returns a plain pointer for items and m_chosenFiles. The
// pointer stays good while the vector grows, because only the unique_ptr moves, not the object.
TDaneSondowaniaFileInfo *TfrmSelectTests::keep(std::unique_ptr<TDaneSondowaniaFileInfo> summary)
{
  m_summaries.push_back(std::move(summary));
  return m_summaries.back().get();
}

void TfrmSelectTests::showFolderTests(std::vector<TFolderTest> &tests)
{
  // Summaries of the folder left behind are dropped unless chosen.
  std::erase_if(m_summaries,
                [this](const std::unique_ptr<TDaneSondowaniaFileInfo> &s) { return !isChosen(s.get()); });
  FDisableChecking = true;
  // The old items may still point at summaries dropped above, so they go before anything reads
  // them.
  lvFileTests->clear();
  for (TFolderTest &test : tests) {
    // A freshly read summary moves into m_summaries; a reused one is there already and is owned by
    // it.
    TDaneSondowaniaFileInfo *info = test.Owned ? keep(std::move(test.Owned)) : test.Info;
    auto *item = new QTreeWidgetItem(lvFileTests, {QFileInfo(info->FileName).fileName(), info->TestName,
                                                   number(info->X), number(info->Y), number(info->Z),
                                                   classificationName(info->CurrentMethod)});
    setPointer(item, info);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, test.Reused ? Qt::Checked : Qt::Unchecked);
    setValidity(item, info->IsValid());
  }
  FDisableChecking = false;
}

// By address, unlike the holes; this holds because chosenFile returns the same object for a file
// chosen before.
bool TfrmSelectTests::isChosen(const TDaneSondowaniaFileInfo *test) const
{
  return std::find(m_chosenFiles.begin(), m_chosenFiles.end(), test) != m_chosenFiles.end();
}

// QFileInfo compares the location, so two spellings of a path to one file match.
TDaneSondowaniaFileInfo *TfrmSelectTests::chosenFile(const QString &fileName) const
{
  for (TDaneSondowaniaFileInfo *f : m_chosenFiles)
    if (QFileInfo(f->FileName) == QFileInfo(fileName))
      return f;
  return nullptr;
}

void TfrmSelectTests::fileItemChanged(QTreeWidgetItem *item)
{
  if (FDisableChecking)
    return;
  // Only the pointer enters or leaves m_chosenFiles. The summary of an unticked file stays alive
  // for its list item, at least until showFolderTests runs again.
  TDaneSondowaniaFileInfo *test = pointerOf<TDaneSondowaniaFileInfo>(item);
  if (item->checkState(0) == Qt::Checked) {
    if (!isChosen(test))
      m_chosenFiles.push_back(test);
  } else {
    std::erase(m_chosenFiles, test);
  }
  refillSelected();
}

void TfrmSelectTests::addAllTests()
{
  for (int i = 0; i < lvFileTests->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = lvFileTests->topLevelItem(i);
    item->setCheckState(0, pointerOf<TDaneSondowaniaFileInfo>(item)->IsValid() ? Qt::Checked : Qt::Unchecked);
  }
}

// The chosen objects ----------------------------------------------------------------------------------------

void TfrmSelectTests::refillSelected()
{
  QTreeWidgetItem *holes = lvSelected->topLevelItem(0);
  QTreeWidgetItem *files = lvSelected->topLevelItem(1);
  // takeChildren hands the children over, so they have to be deleted here.
  qDeleteAll(holes->takeChildren());
  qDeleteAll(files->takeChildren());
  for (const TChosenHole &c : m_chosenHoles) {
    auto *item = new QTreeWidgetItem(holes, {c.Hole->HoleName, c.ProjectName, c.StandardName});
    setPointer(item, c.Hole);
    for (int col = 0; col < 3; ++col)
      item->setForeground(col, kDatabaseColor);
  }
  for (const TDaneSondowaniaFileInfo *f : m_chosenFiles) {
    auto *item = new QTreeWidgetItem(files, {f->TestName, f->FileName, classificationName(f->CurrentMethod)});
    setPointer(item, f);
    for (int col = 0; col < 3; ++col)
      item->setForeground(col, kFileColor);
  }
  holes->setExpanded(true);
  files->setExpanded(true);
}

void TfrmSelectTests::removeSelected()
{
  // The items stay in place during the loop, and refillSelected deletes them only at the end, so
  // the selection can be walked without an item vanishing.
  for (QTreeWidgetItem *item : lvSelected->selectedItems()) {
    if (item->parent() == lvSelected->topLevelItem(0)) {
      const auto *hole = pointerOf<const THoleDBInfo>(item);
      std::erase_if(m_chosenHoles, [hole](const TChosenHole &c) { return c.Hole == hole; });
    } else if (item->parent() == lvSelected->topLevelItem(1)) {
      std::erase(m_chosenFiles, pointerOf<TDaneSondowaniaFileInfo>(item));
    }
  }
  // The page lists lose their ticks without taking them as the user's.
  FDisableChecking = true;
  for (int i = 0; i < lvDbTest->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = lvDbTest->topLevelItem(i);
    item->setCheckState(0, isChosen(pointerOf<const THoleDBInfo>(item)) ? Qt::Checked : Qt::Unchecked);
  }
  for (int i = 0; i < lvFileTests->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = lvFileTests->topLevelItem(i);
    item->setCheckState(0, isChosen(pointerOf<TDaneSondowaniaFileInfo>(item)) ? Qt::Checked : Qt::Unchecked);
  }
  FDisableChecking = false;
  // Called once here, because the guard kept the item handlers from doing it for each tick.
  refillSelected();
}

void TfrmSelectTests::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Delete && lvSelected->hasFocus()) {
    removeSelected();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The plan's holes -----------------------------------------------------------------------------------------

void TfrmSelectTests::SetCrossMapHoles(TCPTCross_Holes *holes)
{
  // Starts the choice from what the plan holds now. Without a list the choice is empty and
  // btnOKClick changes no holes.
  FCrossMapHoles = holes;
  m_chosenHoles.clear();
  m_chosenFiles.clear();
  for (int i = 0; holes && i < holes->Count(); ++i) {
    const TCPTCross_Hole *hole = holes->GetHole(i);
    if (const auto *file = dynamic_cast<const TCPTCross_HoleFile *>(hole);
        file && hole->HoleType() == htFile) {
      // A file hole needs a summary of its own, since no folder may have been read; a file that
      // cannot be read does not enter the choice.
      auto summary = std::make_unique<TDaneSondowaniaFileInfo>();
      if (ReadTestSummary(*summary, file->FileName)) {
        m_chosenFiles.push_back(keep(std::move(summary)));
      }
    } else if (const auto *db = dynamic_cast<const TCPTCross_HoleDB *>(hole); db && m_globals) {
      const TDatabaseProject *project = projectOf(db->DBID);
      const THoleDBInfo *info = project ? project->Tests.GetTestByID(db->DBID) : nullptr;
      const QString standard = standardName(db->SelectedMethod);
      // The hole must be found in a project and its method must be a known standard, since both
      // names are shown below.
      if (info && !standard.isEmpty())
        m_chosenHoles.push_back({info, db->SelectedMethod, standard, projectCaption(project)});
    }
  }
  refillSelected();
  showProjectHoles();
  // With m_lastFolder cleared ShowFolder cannot return early, and the second reading ticks the
  // files just chosen.
  const QString folder = m_lastFolder;
  m_lastFolder.clear();
  if (!folder.isEmpty())
    ShowFolder(folder);
}

void TfrmSelectTests::btnOKClick()
{
  // The language is applied before the holes are loaded, and also when there is no plan list to
  // change.
  if (m_globals && cbBrevandLanguage->currentIndex() >= 0 && m_globals->Config) {
    m_globals->Config->LanguageID = cbBrevandLanguage->currentData().toInt();
    m_globals->SetDictionariesLanguage();
  }
  if (!FCrossMapHoles) {
    m_place.LastDirectory = m_lastFolder;
    accept();
    return;
  }
  TCPTCross_Holes &holes = *FCrossMapHoles;
  // Holes no longer chosen are taken out first. The loop runs from the end because an erase shifts
  // only what lies behind it: when index 1 of 3 goes, old index 2 moves to 1, but it has been
  // checked already and the loop goes on with 0.
  for (int i = holes.Count() - 1; i >= 0; --i) {
    const TCPTCross_Hole *hole = holes.GetHole(i);
    // A hole that is neither a file test nor a database hole is kept untouched.
    bool keepIt = true;
    if (const auto *file = dynamic_cast<const TCPTCross_HoleFile *>(hole); file && hole->HoleType() == htFile)
      keepIt =
          std::any_of(m_chosenFiles.begin(), m_chosenFiles.end(), [file](const TDaneSondowaniaFileInfo *f) {
            return f->FileName.compare(file->FileName, Qt::CaseInsensitive) == 0;
          });
    else if (const auto *db = dynamic_cast<const TCPTCross_HoleDB *>(hole))
      keepIt = std::any_of(m_chosenHoles.begin(), m_chosenHoles.end(),
                           [db](const TChosenHole &c) { return c.Hole->ID == db->DBID; });
    if (!keepIt)
      holes.Holes.erase(holes.Holes.begin() + i);
  }

  // One step for each chosen object, those already in the plan included: 3 holes and 2 files give
  // a maximum of 5.
  progress->setMaximum(int(m_chosenHoles.size() + m_chosenFiles.size()));
  progress->setValue(0);
  lblStatus->setVisible(true);
  progress->setVisible(true);
  QStringList failed;
  auto step = [this](const QString &text) {
    progress->setValue(progress->value() + 1);
    lblStatus->setText(text);
    // Lets the window repaint but holds back clicks and keys, so OK or Cancel cannot be pressed in
    // the middle of the loading.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  auto swap = [](TCPTCross_Hole &hole) { std::swap(hole.X, hole.Y); };
  for (const TChosenHole &c : m_chosenHoles) {
    step(c.Hole->HoleName);
    // Already in the plan: it is neither loaded again nor has its coordinates swapped a second
    // time.
    if (holes.GetDBHoleByID(c.Hole->ID))
      continue;
    auto hole = std::make_unique<TCPTCross_HoleTBN>(c.Hole->ID);
    hole->SelectedMethod = c.StandardID;
    // Zero means success here, while LoadFromFile below returns true. A hole that fails is freed
    // by its unique_ptr and never reaches the plan.
    if (hole->LoadHole() != 0) {
      failed << c.Hole->HoleName;
      continue;
    }
    if (cbInvertCoordinates_brevand->isChecked())
      swap(*hole);
    holes.Add(std::move(hole));
  }
  for (const TDaneSondowaniaFileInfo *f : m_chosenFiles) {
    step(f->FileName);
    if (holes.GetCPTHoleByFileName(f->FileName))
      continue;
    auto hole = std::make_unique<TCPTCross_HoleCPD>();
    if (!hole->LoadFromFile(f->FileName)) {
      failed << QDir::toNativeSeparators(f->FileName);
      continue;
    }
    if (cbInvertCoordinates_CPD->isChecked())
      swap(*hole);
    holes.Add(std::move(hole));
  }
  // Remembered on OK only, unlike the project, which projectChanged records at once.
  m_place.LastDirectory = m_lastFolder;
  lblStatus->setVisible(false);
  progress->setVisible(false);
  // The failures are gathered into one message and the window still closes as confirmed, with the
  // other holes in the plan.
  if (!failed.isEmpty())
    ui::showWarning("These holes could not be loaded and were left out of the plan:\n" + failed.join('\n'));
  accept();
}

// Changes to holes happen only in btnOKClick, so after Cancel the list is as before; place may
// still have a new LastProjectID.
bool ShowSelectTests(TCPTCross_Holes *holes, TTabulonGlobals *globals, TSelectTestsPlace &place,
                     const QString &databaseProblem, QWidget *parent)
{
  TfrmSelectTests window(globals, place, databaseProblem, parent);
  window.SetCrossMapHoles(holes);
  return window.exec() == QDialog::Accepted;
}
