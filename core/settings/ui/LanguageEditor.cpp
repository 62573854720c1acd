/*
 * Lets a translator edit one language at a time through a single TCPT_Language object, which is
 * refilled whenever another language is chosen. Choosing a language, group or section leads to
 * showSection, which fills the grid; edits live only in the grid cells until storeSection copies
 * them into the object. The rule behind the order of calls is that storeSection must run while the
 * group and section indices and the object still belong to what the grid shows. Signals are
 * blocked wherever a list is rebuilt in code, so that these handlers do not run halfway through.
 */
#include "LanguageEditor.h"

#include "ConfigFolder.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

const QString kReservedName =
    QStringLiteral(" You can not use 'Default' as a language name because this is reserved word");

// The file stays inside the folder: its canonical folder must be the language folder itself.
bool insideFolder(const QString &fileName, const QString &folder)
{
  // Resolves the parent folder instead of the file, because a file about to be created has no
  // canonical path yet. A folder that does not exist resolves to an empty path and is refused, so
  // the language folder must exist before this is asked.
  const QString parent = QFileInfo(QFileInfo(fileName).absolutePath()).canonicalFilePath();
  return !parent.isEmpty() && parent == QFileInfo(folder).canonicalFilePath();
}

// Fitting a word-wrapped row lays its texts out again, which is most of what showing a section
// costs. The default texts are the same in every language and translators switch back and forth,
// so the heights are remembered per column width and text. Only plain text cells are cached: the
// grid's items hold nothing else that changes their size.
class TRememberedHeightDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // Qt wraps only within a valid rectangle, so an invalid one is a size of its own.
    const Key key{option.rect.isValid() ? option.rect.width() : -1,
                  option.features.testFlag(QStyleOptionViewItem::WrapText),
                  index.data(Qt::DisplayRole).toString()};
    if (const auto found = m_sizes.constFind(key); found != m_sizes.cend())
      return *found;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every resize of the form adds a width; a bound keeps a long session's memory flat.
    if (m_sizes.size() >= 8192)
      m_sizes.clear();
    m_sizes.insert(key, size);
    return size;
  }
  void forget() { m_sizes.clear(); }

private:
  struct Key {
    int width;
    bool wrap;
    QString text;
    bool operator==(const Key &other) const
    {
      return width == other.width && wrap == other.wrap && text == other.text;
    }
  };
  // Has to cover the same fields as operator==, and no others, so that equal keys hash alike.
  friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.width, key.wrap, key.text); }
  mutable QHash<Key, QSize> m_sizes;
};

// The remembered heights hold for one font and style only.
class TLanguageGrid : public QTableWidget
{
public:
  TLanguageGrid(QWidget *parent) : QTableWidget(0, 3, parent), m_delegate(new TRememberedHeightDelegate(this))
  {
    // The view does not take ownership of a delegate; the grid frees it as its parent object.
    setItemDelegate(m_delegate);
  }

  // The view's state is protected in Qt, so the form can ask for it only through this subclass.
  bool Editing() const { return state() == EditingState; }

protected:
  void changeEvent(QEvent *event) override
  {
    // Forgets first, so that sizes requested while the base class handles the change are measured
    // anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
      m_delegate->forget();
    QTableWidget::changeEvent(event);
  }

private:
  TRememberedHeightDelegate *m_delegate;
};

} // namespace

// An empty name passes here with an empty result; AddLanguage tests for it separately.
QString LanguageNameRefusal(const QString &name)
{
  static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
  // Refuses two dots in a row anywhere, as in "a..b", and white space at either end, as in "Dutch
  // ".
  bool bad = name.contains(QLatin1String("..")) || name.trimmed() != name;
  for (const QChar c : name)
    bad = bad || c.category() == QChar::Other_Control || forbidden.contains(c);
  if (!bad)
    return {};
  return QStringLiteral("The language name \"%1\" cannot be used as a file name.").arg(name);
}

TfrmLangEdit::TfrmLangEdit(const QString &configDirectory, TCPTLanguageFileList &files, QWidget *parent)
    : QDialog(parent), m_folder(LanguageDirectory(configDirectory)), m_files(files)
{
  setObjectName(QStringLiteral("frmLangEdit"));
  setWindowTitle(QStringLiteral("Edit language"));
  m_languages = new QListWidget(this);
  m_languages->setObjectName(QStringLiteral("lbLanguages"));
  m_groups = new QListWidget(this);
  m_groups->setObjectName(QStringLiteral("lbGroups"));
  m_sections = new QListWidget(this);
  m_sections->setObjectName(QStringLiteral("lbSections"));
  m_grid = new TLanguageGrid(this);
  m_grid->setObjectName(QStringLiteral("Grid"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Default values:"), QStringLiteral("Translated:"),
                                     QStringLiteral("Table description:")});
  m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_grid->setWordWrap(true);
  // The rows of the language shown first were fitted before the form had its size, to columns of
  // another width: they are fitted again, once, whenever the columns' widths settle.
  connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, m_grid, [grid = m_grid] {
    // One change of the form's width resizes several columns and signals for each. The first
    // signal queues a refit and the flag swallows the rest until it runs.
    if (grid->property("refitPending").toBool())
      return;
    grid->setProperty("refitPending", true);
    QMetaObject::invokeMethod(
        grid,
        [grid] {
          // Cleared before the refit, so a column change during or after it can queue another one.
          grid->setProperty("refitPending", false);
          grid->resizeRowsToContents();
        },
        Qt::QueuedConnection);
  });
  const auto button = [this](const QString &caption, const QString &name) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  QPushButton *add = button(QStringLiteral("Add new language"), QStringLiteral("btnAdd"));
  QPushButton *rename = button(QStringLiteral("Rename language"), QStringLiteral("btnRename"));
  QPushButton *remove = button(QStringLiteral("Delete language"), QStringLiteral("btnDelete"));
  QPushButton *save = button(QStringLiteral("Save"), QStringLiteral("btnSave"));
  QPushButton *saveClose = button(QStringLiteral("Save and Close"), QStringLiteral("btnSaveClose"));
  m_openDirectory =
      button(QStringLiteral("Open language files directory"), QStringLiteral("btnOpenDirectory"));

  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Language:"), this));
  left->addWidget(m_languages, 1);
  left->addWidget(add);
  left->addWidget(rename);
  left->addWidget(remove);
  left->addWidget(new QLabel(QStringLiteral("Group list:"), this));
  left->addWidget(m_groups, 1);
  left->addWidget(new QLabel(QStringLiteral("Section list:"), this));
  left->addWidget(m_sections, 1);
  auto *foot = new QHBoxLayout;
  foot->addWidget(m_openDirectory);
  foot->addStretch();
  foot->addWidget(save);
  foot->addWidget(saveClose);
  auto *right = new QVBoxLayout;
  right->addWidget(m_grid, 1);
  right->addLayout(foot);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);
  resize(980, 640);

  connect(add, &QPushButton::clicked, this, [this] { AddLanguage(); });
  connect(rename, &QPushButton::clicked, this, [this] { RenameLanguage(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteLanguage(); });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(saveClose, &QPushButton::clicked, this, [this] { SaveAndClose(); });
  connect(m_openDirectory, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder)); });
  connect(m_languages, &QListWidget::currentRowChanged, this, [this](int row) { selectLanguage(row); });
  connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) { showGroup(row); });
  connect(m_sections, &QListWidget::currentRowChanged, this, [this](int row) { showSection(row); });
  connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (column == 1)
      m_grid->resizeRowToContents(row);
  });

  // The file name stored with each row is the key that ties it to its m_files entry; the visible
  // name can change through a rename.
  for (const auto &file : m_files) {
    auto *item = new QListWidgetItem(file->LangName, m_languages);
    item->setData(Qt::UserRole, file->FName);
  }
  // Raises currentRowChanged and so loads the first language, which is why the connections are
  // made before this point.
  if (m_languages->count() > 0)
    m_languages->setCurrentRow(0);
}

TfrmLangEdit::~TfrmLangEdit() = default;

int TfrmLangEdit::fileIndex(const QString &fileName) const
{
  for (int i = 0; i < int(m_files.size()); ++i)
    if (m_files[size_t(i)]->FName == fileName)
      return i;
  return -1;
}

TCPT_Language_Section *TfrmLangEdit::shownSection() const
{
  // The indices are -1 before anything is shown and after a deletion, so callers get nullptr then
  // instead of an access out of range.
  if (!m_language || m_group < 0 || m_group >= m_language->Count())
    return nullptr;
  const TCPT_Language_Group *group = m_language->Get(m_group);
  return m_section >= 0 && m_section < group->Count() ? group->Get(m_section) : nullptr;
}

void TfrmLangEdit::createLanguage()
{
  // The object is built once and reused for later languages, so the group and section lists stay
  // as they are and the translator keeps their place when switching.
  if (m_language)
    return;
  m_language = std::make_unique<TCPT_Language>();
  // Keeps setCurrentRow from calling showGroup; it is called once by hand below, after m_group is
  // reset.
  const QSignalBlocker block(m_groups);
  m_groups->clear();
  for (int i = 0; i < m_language->Count(); ++i)
    m_groups->addItem(m_language->Get(i)->GroupName);
  // With no group shown, the storeSection call inside showGroup finds nothing to store.
  m_group = -1;
  m_groups->setCurrentRow(0);
  showGroup(0);
  m_language->SetChanged(false);
}

void TfrmLangEdit::storeSection()
{
  TCPT_Language_Section *section = shownSection();
  if (!section)
    return;
  for (int r = 0; r < section->Count() && r < m_grid->rowCount(); ++r) {
    TCPT_Lang_Field *field = section->Get(r);
    // A cell still showing what the field shows was not edited. An empty translation or table
    // description shows its default, and storing that default would mark a language that was
    // only looked at as changed.
    const auto store = [&](int column, int index, const QString &shown) {
      const QString text = m_grid->item(r, column) ? m_grid->item(r, column)->text() : QString();
      if (text != shown)
        field->SetValue(index, text);
    };
    // Grid column 1 is value 0 of the field and column 2 is value 1. Column 0 holds the read-only
    // default text and is never stored.
    store(1, 0, field->Translated());
    store(2, 1, field->TableDescription());
  }
}

void TfrmLangEdit::offerToSave()
{
  if (!m_language || !m_language->Changed())
    return;
  const QString text = QStringLiteral("Language \"%1\" has been changed. Do you want to save changes?")
                           .arg(m_language->LanguageName);
  if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes)
    m_language->SaveToXML();
  // Reached after either answer, so declining also drops the mark and the same edits are not asked
  // about again.
  m_language->SetChanged(false);
}

void TfrmLangEdit::selectLanguage(int row)
{
  // Row -1 arrives when the list has no current item. Choosing the language already shown must not
  // reload it, as that would discard its unsaved edits.
  if (row < 0 || row >= m_languages->count() || row == m_shownLanguage)
    return;
  // The grid and the object still belong to the previous language here; both steps must come
  // before ClearValues wipes it.
  storeSection();
  offerToSave();
  createLanguage();
  m_language->ClearValues();
  m_language->FileName = m_languages->item(row)->data(Qt::UserRole).toString();
  // When the file cannot be read, the caption from the list serves as the name.
  if (!m_language->ReadFromXML())
    m_language->LanguageName = m_languages->item(row)->text();
  m_shownLanguage = row;
  // Passing the current index makes showSection skip storeSection. Otherwise the previous
  // language's texts, still in the grid, would be written into the one just loaded.
  showSection(m_section);
}

void TfrmLangEdit::showGroup(int row)
{
  if (!m_language || row < 0 || row >= m_language->Count())
    return;
  // Must precede the change of m_group, since shownSection looks up the target through the
  // indices.
  storeSection();
  m_group = row;
  // Marks that no section is shown, so the showSection call below does not store the old group's
  // cells into the new group.
  m_section = -1;
  const QSignalBlocker block(m_sections);
  m_sections->clear();
  const TCPT_Language_Group *group = m_language->Get(row);
  for (int i = 0; i < group->Count(); ++i)
    m_sections->addItem(group->Get(i)->SectionName);
  m_sections->setCurrentRow(0);
  showSection(0);
}

void TfrmLangEdit::showSection(int row)
{
  // Only a real move to another section stores the cells. Callers that have swapped the language's
  // contents pass the same row to refresh the grid without storing.
  if (row != m_section)
    storeSection();
  m_section = row;
  // Without this, filling the translated column would raise cellChanged and refit row by row; the
  // rows are fitted once at the end instead.
  const QSignalBlocker block(m_grid);
  const TCPT_Language_Section *section = shownSection();
  const int count = section ? section->Count() : 0;
  // A switch of language shows a section of the same size again: its cells are kept and take the
  // new texts. An open editor goes with its cells, as it did before the switch.
  if (m_grid->rowCount() != count || static_cast<const TLanguageGrid *>(m_grid)->Editing()) {
    // Going through zero rows discards the old cells and any open editor, so the new rows start
    // without items.
    m_grid->setRowCount(0);
    m_grid->setRowCount(count);
  } else {
    // Cells that are kept would also keep selection, current cell and scroll position, which a
    // rebuilt grid would not have.
    m_grid->clearSelection();
    m_grid->setCurrentItem(nullptr);
    m_grid->scrollToTop();
  }
  const auto show = [this](int row, int column, const QString &text) {
    if (QTableWidgetItem *item = m_grid->item(row, column)) {
      item->setText(text);
      return;
    }
    auto *item = new QTableWidgetItem(text);
    if (column == 0)
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, column, item);
  };
  for (int r = 0; r < count; ++r) {
    // A count above zero implies that section is not null.
    const TCPT_Lang_Field *field = section->Get(r);
    show(r, 0, field->DefaultValue);
    // An empty translation or table description shows its default.
    show(r, 1, field->Translated());
    show(r, 2, field->TableDescription());
  }
  m_grid->resizeRowsToContents();
}

void TfrmLangEdit::AddLanguage()
{
  // Both steps come before the prompt, since the object is reused for the new language further
  // down.
  storeSection();
  offerToSave();
  QString name;
  if (!ui::current().inputText(QStringLiteral("Add new language"), QStringLiteral("Language name:"), name))
    return;
  if (name.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0) {
    ui::showWarning(kReservedName);
    return;
  }
  if (const QString refusal = LanguageNameRefusal(name); !refusal.isEmpty() || name.isEmpty()) {
    ui::showWarning(refusal.isEmpty() ? QStringLiteral("Language name cannot be empty.") : refusal);
    return;
  }
  const QDir folder(m_folder);
  QString fileName = folder.filePath(name + QStringLiteral(".cptlng"));
  // For "Dutch" this tries Dutch.cptlng, then Dutch1.cptlng up to Dutch99.cptlng, and gives up if
  // all of them exist. The language name itself stays "Dutch".
  for (int counter = 1; QFileInfo::exists(fileName); ++counter) {
    if (counter > 99) {
      ui::showWarning(QStringLiteral("Cannot use this language"));
      return;
    }
    fileName = folder.filePath(QStringLiteral("%1%2.cptlng").arg(name).arg(counter));
  }
  // Comes before insideFolder, which refuses a folder that does not exist.
  QDir().mkpath(m_folder);
  QFile file(fileName);
  // The folder test stands first, so nothing is created outside it. Opening for writing creates
  // the file, which shows that the folder accepts it before the current language is cleared.
  if (!insideFolder(fileName, m_folder) || !file.open(QIODevice::WriteOnly)) {
    ui::showError(QStringLiteral("Cannot create language file. File name: %1").arg(fileName));
    return;
  }
  file.close();
  // Needed when no language was loaded so far; otherwise it returns at once.
  createLanguage();
  m_language->ClearValues();
  m_language->LanguageName = name;
  m_language->SaveToXML(fileName);
  m_language->SetChanged(false);
  auto entry = std::make_unique<TCPTLanguageFile>();
  entry->FName = fileName;
  entry->LangName = name;
  m_files.push_back(std::move(entry));
  auto *item = new QListWidgetItem(name, m_languages);
  item->setData(Qt::UserRole, fileName);
  {
    // The grid still shows the previous language. Letting selectLanguage run here would store
    // those texts into the new one, so the row is recorded by hand below.
    const QSignalBlocker block(m_languages);
    m_languages->setCurrentItem(item);
  }
  m_shownLanguage = m_languages->row(item);
  showSection(m_section);
}

// Changes only the name kept in the language, the list and m_files. The file keeps its own name,
// so characters barred from file names are not checked here.
void TfrmLangEdit::RenameLanguage()
{
  QListWidgetItem *item = m_languages->currentItem();
  if (!m_language || !item)
    return;
  QString name = m_language->LanguageName;
  if (!ui::current().inputText(QStringLiteral("Rename language"), QStringLiteral("Language name:"), name))
    return;
  if (name.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0) {
    ui::showWarning(kReservedName);
    return;
  }
  if (name.trimmed().isEmpty()) {
    ui::showWarning(QStringLiteral("Language name cannot be empty."));
    return;
  }
  if (name == m_language->LanguageName)
    return;
  // The rename writes the file at once, so pending grid edits are collected first and saved with
  // it.
  storeSection();
  m_language->LanguageName = name;
  item->setText(name);
  const int index = fileIndex(item->data(Qt::UserRole).toString());
  if (index >= 0)
    m_files[size_t(index)]->LangName = name;
  m_language->SaveToXML();
}

void TfrmLangEdit::DeleteLanguage()
{
  QListWidgetItem *item = m_languages->currentItem();
  if (!item)
    return;
  const QString text = QStringLiteral("Are you sure to delete \"%1\" language?").arg(item->text());
  if (ui::ask(text, ui::Ok | ui::Cancel, ui::MessageKind::Warning) != ui::Ok)
    return;
  // Copied now because the item that holds it is deleted below.
  const QString fileName = item->data(Qt::UserRole).toString();
  // Only a file of the language folder itself is ever deleted.
  if (insideFolder(fileName, m_folder))
    QFile::remove(fileName);
  const int index = fileIndex(fileName);
  if (index >= 0)
    m_files.erase(m_files.begin() + index);
  // Drops unsaved edits of the deleted language without asking. With no object left, storeSection
  // does nothing when the next language is selected.
  m_language.reset();
  m_group = m_section = -1;
  m_shownLanguage = -1;
  {
    // Deleting the current item moves the selection, which would otherwise load another language
    // while the lists are being emptied.
    const QSignalBlocker blockLanguages(m_languages);
    const QSignalBlocker blockGroups(m_groups);
    const QSignalBlocker blockSections(m_sections);
    delete item;
    m_groups->clear();
    m_sections->clear();
    m_grid->setRowCount(0);
    // If row 0 were already current, selecting it below would raise no signal and nothing would
    // load; going through -1 makes it a change.
    m_languages->setCurrentRow(-1);
  }
  if (m_languages->count() > 0)
    m_languages->setCurrentRow(0);
}

void TfrmLangEdit::Save()
{
  // Has to run before Changed() is asked, as edits still in the grid are unknown to the object.
  storeSection();
  if (m_language && !m_language->FileName.isEmpty() && m_language->Changed()) {
    m_language->SaveToXML();
    m_language->SetChanged(false);
  }
}

void TfrmLangEdit::SaveAndClose()
{
  Save();
  // Tells this way of closing apart from the others for ShowLanguageEditor's result.
  m_savedAndClosed = true;
  accept();
}

bool ShowLanguageEditor(QWidget *parent)
{
  // Stands in for the shared list when there is none. The form keeps a reference to the list it
  // gets, so this one is declared ahead of the form and outlives it.
  TCPTLanguageFileList local;
  if (!GlobalLanguageFiles)
    ReloadLanguageFileList(local);
  TCPTLanguageFileList &files = GlobalLanguageFiles ? *GlobalLanguageFiles : local;
  TfrmLangEdit form(GetConfigDirectory(), files, parent);
  form.OpenDirectoryButton()->hide();
  form.exec();
  return form.SavedAndClosed();
}
