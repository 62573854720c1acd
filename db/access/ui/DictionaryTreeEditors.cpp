/*
 * Edits a tree of dictionary values in a table, one language at a time, on a private copy that
 * replaces the shared content only after OK. SetDictionary makes the copy and FillGrid lays it
 * out, storing each value's address in its cells. Typed text lives only in the cells until
 * SaveCurrentLanguage writes it to the copy, so that call has to come before the language changes,
 * before an entry is added or deleted, and before OK closes the dialog. SelectCell records the
 * selected value and the level that may receive a child, which the add and delete buttons then
 * use.
 */
#include "DictionaryTreeEditors.h"

#include "Dictionaries.h"
#include "SoilStandards.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace
{
// The same role carries two kinds of data: a language ID in the lines of the language list, and a
// value's address in the grid cells.
constexpr int ValueRole = Qt::UserRole;

// Visits a value before its children, at any depth, including levels for which the grid has no
// columns.
void forEachValue(TDictionaryValues &list, const std::function<void(TDictionaryValue *)> &action)
{
  for (int i = 0; i < list.Count(); ++i) {
    action(list.Get(i));
    forEachValue(list.Get(i)->Childrens(), action);
  }
}
} // namespace

// The four lists are indexed by the same level number and must be equally long, as the dialog
// takes the number of levels from the titles. Index 0 of the other three is only a placeholder,
// because adding starts at level 1. The closing flag decides whether the language list gets its
// copy menu.
TTreeEditorLevels GenesisLevels()
{
  return {{"Type", "Genetic group (level 1)", "Genesis (level 2)"},
          {"", "To add new entry select 'Type' first", "To add new entry select 'Genetic group' first"},
          {"", "New gentic", "New genesis"},
          {"", "Cannot determine parent level. Please reselect cell to add new entry",
           "Cannot determine genetic group. Please reselect it"},
          false};
}

TTreeEditorLevels ChronoLevels()
{
  return {{"Eon", "Era", "Period", "Epoch"},
          {"", "To add new entry select 'Eon' first", "To add new entry select 'Era' first",
           "To add new entry select 'Period' first"},
          {"", "New era", "New period", "New epoch"},
          {"", "Cannot determine parent level. Please reselect cell to add new entry",
           "Cannot determine Era group. Please reselect it",
           "Cannot determine Period group. Please reselect it"},
          true};
}

TfrmDictionaryTreeEditor::TfrmDictionaryTreeEditor(const TTreeEditorLevels &aLevels,
                                                   const TSoilLanguages *aLanguages, int aLanguageID,
                                                   QWidget *parent)
    : QDialog(parent), m_levels(aLevels), m_languages(aLanguages)
{
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(tr("Language:")));
  lbLanguages = new QListWidget;
  auto *defaultLine = new QListWidgetItem(tr("Default"));
  // -1 stands for the default texts throughout the dialog and is also the language used when no
  // line is current.
  defaultLine->setData(ValueRole, -1);
  lbLanguages->addItem(defaultLine);
  std::vector<std::pair<QString, int>> visible;
  for (int i = 0; aLanguages && i < aLanguages->Count(); ++i)
    if (aLanguages->Get(i)->Visible)
      visible.emplace_back(aLanguages->Get(i)->LangName, aLanguages->Get(i)->LangID);
  // The pairs sort by name first and by ID only between equal names; the default line is already
  // in the list and stays on top.
  std::sort(visible.begin(), visible.end());
  for (const auto &[name, id] : visible) {
    auto *line = new QListWidgetItem(name);
    line->setData(ValueRole, id);
    lbLanguages->addItem(line);
  }
  lbLanguages->setCurrentRow(0);
  // An ID that is unknown or belongs to a hidden language matches no line, so the default line
  // chosen just before stays current. The change signal isn't connected yet, so nothing is saved
  // or refilled here.
  for (int i = 0; i < lbLanguages->count(); ++i)
    if (lbLanguages->item(i)->data(ValueRole).toInt() == aLanguageID)
      lbLanguages->setCurrentRow(i);
  left->addWidget(lbLanguages);
  layout->addLayout(left);

  auto *right = new QVBoxLayout;
  grValues = new QTableWidget;
  grValues->horizontalHeader()->hide();
  grValues->verticalHeader()->hide();
  grValues->setSelectionMode(QAbstractItemView::SingleSelection);
  right->addWidget(grValues);
  auto *buttons = new QHBoxLayout;
  const int levels = int(m_levels.Titles.size());
  // Both vectors are indexed by level and leave entry 0 null, since nothing is added at the top
  // level. With four levels there are three buttons, at 1, 2 and 3.
  m_parents.assign(std::size_t(levels), nullptr);
  btnAdd.assign(std::size_t(levels), nullptr);
  for (int level = 1; level < levels; ++level) {
    btnAdd[std::size_t(level)] = new QPushButton(m_levels.Prompts[level]);
    buttons->addWidget(btnAdd[std::size_t(level)]);
    connect(btnAdd[std::size_t(level)], &QPushButton::clicked, this, [this, level] { AddEntry(level); });
  }
  buttons->addStretch();
  // The add buttons' captions grow with the selected value's name ("Add to ..."), so they keep a
  // row of their own.
  right->addLayout(buttons);
  auto *closing = new QHBoxLayout;
  btnDelete = new QPushButton(tr("Delete selected"));
  btnOK = new QPushButton(tr("OK"));
  btnCancel = new QPushButton(tr("Cancel"));
  closing->addWidget(btnDelete);
  closing->addStretch();
  closing->addWidget(btnOK);
  closing->addWidget(btnCancel);
  right->addLayout(closing);
  layout->addLayout(right, 1);
  // Room for every level's two columns and a good part of the tree at once.
  const int columns = 2 * levels * grValues->horizontalHeader()->defaultSectionSize();
  // With four levels and a section size of 100, the eight columns ask for 800 pixels, to which the
  // language list's width and 80 more are added.
  resize(sizeHint().expandedTo(QSize(lbLanguages->sizeHint().width() + columns + 80, 520)));

  connect(grValues, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int oldRow, int oldColumn) {
            if (m_filling)
              return;
            // Header cells and cells without a value can't be selected: the current cell goes back
            // to the old one. The flag keeps that move from calling this handler again.
            if (!SelectCell(row, column)) {
              m_filling = true;
              grValues->setCurrentCell(oldRow, oldColumn);
              m_filling = false;
            }
          });
  connect(lbLanguages, &QListWidget::currentRowChanged, this, [this](int line) {
    if (!m_filling && line >= 0)
      SelectLanguage(lbLanguages->item(line)->data(ValueRole).toInt());
  });
  if (m_levels.CanCopyLanguages) {
    lbLanguages->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbLanguages, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
      // The clicked position only decides whether the menu opens. The texts come from the language
      // the copy is set to, and the current line is disabled as a target so that a language isn't
      // copied onto itself.
      if (!lbLanguages->itemAt(at))
        return;
      QMenu menu(this);
      QMenu *copy = menu.addMenu(tr("Copy to ..."));
      for (int i = 0; i < lbLanguages->count(); ++i) {
        QAction *action = copy->addAction(lbLanguages->item(i)->text());
        const int language = lbLanguages->item(i)->data(ValueRole).toInt();
        action->setEnabled(i != lbLanguages->currentRow());
        connect(action, &QAction::triggered, this, [this, language] { CopyLanguageTexts(language); });
      }
      menu.exec(lbLanguages->mapToGlobal(at));
    });
  }
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Without this, text typed since the last save would stay in the cells and never reach the
    // copy the caller takes over.
    SaveCurrentLanguage();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  updateButtons();
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete
// TDictionaryValues, which the header only declares.
TfrmDictionaryTreeEditor::~TfrmDictionaryTreeEditor() = default;

void TfrmDictionaryTreeEditor::SetDictionary(const TDictionaryValues &aValue)
{
  const QListWidgetItem *line = lbLanguages->currentItem();
  m_copy = std::make_unique<TDictionaryValues>(line ? line->data(ValueRole).toInt() : -1);
  m_copy->Assign(&aValue, nullptr);
  // Set again after Assign, so that the copy is in the language of the current line whatever
  // Assign did to it.
  m_copy->SetLanguageID(line ? line->data(ValueRole).toInt() : -1);
  FillGrid();
}

void TfrmDictionaryTreeEditor::FillGrid()
{
  m_filling = true;
  grValues->setUpdatesEnabled(false);
  // Merged cells don't go away with the cell contents, so the old spans are removed before a tree
  // of another shape is laid out.
  grValues->clearSpans();
  grValues->setRowCount(0);
  const int levels = int(m_levels.Titles.size());
  grValues->setColumnCount(2 * levels);
  // One row is prepared for the first value, because fillLevel appends rows only from the second
  // value of a list on. With an empty copy that row stays blank.
  grValues->setRowCount(HeaderRows + (m_copy ? 1 : 0));
  for (int level = 0; level < levels; ++level) {
    auto header = [this](int row, int column, const QString &text) {
      auto *item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsEnabled);
      grValues->setItem(row, column, item);
    };
    header(0, 2 * level, m_levels.Titles[level]);
    grValues->setSpan(0, 2 * level, 1, 2);
    header(1, 2 * level, tr("Name:"));
    header(1, 2 * level + 1, tr("Symbol:"));
  }
  if (m_copy)
    fillLevel(*m_copy, 0, HeaderRows);
  grValues->setUpdatesEnabled(true);
  m_filling = false;
  m_selected = nullptr;
  updateButtons();
}

// Puts a value and its first child on the same row, appends a row for each further sibling and
// returns the last row used. Example: a value on row 2 with three childless children has them on
// rows 2, 3 and 4; the call for the children returns 4, and the value's two cells are merged over
// 4 - 2 + 1 = 3 rows. Appending at the end of the table is right only because each subtree is
// finished before the next sibling starts. An empty list returns aRow.
int TfrmDictionaryTreeEditor::fillLevel(TDictionaryValues &aList, int aLevel, int aRow)
{
  int row = aRow;
  for (int i = 0; i < aList.Count(); ++i) {
    if (i > 0) {
      row = grValues->rowCount();
      grValues->insertRow(row);
    }
    TDictionaryValue *value = aList.Get(i);
    for (int c = 0; c < 2; ++c) {
      auto *item = new QTableWidgetItem(c == 0 ? value->Name() : value->Shortcut());
      item->setData(ValueRole, QVariant::fromValue<void *>(value));
      grValues->setItem(row, 2 * aLevel + c, item);
    }
    if (value->Childrens().Count() > 0 && aLevel + 1 < int(m_levels.Titles.size())) {
      const int last = fillLevel(value->Childrens(), aLevel + 1, row);
      if (last > row) {
        grValues->setSpan(row, 2 * aLevel, last - row + 1, 1);
        grValues->setSpan(row, 2 * aLevel + 1, last - row + 1, 1);
      }
      row = last;
    }
  }
  return row;
}

// Gives nullptr for the header rows and for cells without an item. Rows covered by a merged cell
// have no item of their own, so a value is found only on the first row of its span.
TDictionaryValue *TfrmDictionaryTreeEditor::ValueAt(int aRow, int aColumn) const
{
  const QTableWidgetItem *item = aRow >= HeaderRows ? grValues->item(aRow, aColumn) : nullptr;
  return item ? static_cast<TDictionaryValue *>(item->data(ValueRole).value<void *>()) : nullptr;
}

int TfrmDictionaryTreeEditor::RowOf(const TDictionaryValue *aValue) const
{
  // Only the name columns are searched, as the symbol cell beside them carries the same address. A
  // result of -1 can go straight to SelectCell, which refuses it.
  for (int row = HeaderRows; row < grValues->rowCount(); ++row)
    for (int column = 0; column < grValues->columnCount(); column += 2)
      if (aValue && ValueAt(row, column) == aValue)
        return row;
  return -1;
}

bool TfrmDictionaryTreeEditor::SelectCell(int aRow, int aColumn)
{
  TDictionaryValue *value = ValueAt(aRow, aColumn);
  if (!value)
    return false;
  m_selected = value;
  // At most one level can receive a child. Column 3 is the symbol of level 1, so only m_parents[2]
  // is set; a value of the last level sets none, and all add buttons are disabled.
  std::fill(m_parents.begin(), m_parents.end(), nullptr);
  const int level = aColumn / 2;
  if (level + 1 < int(m_parents.size()))
    m_parents[std::size_t(level + 1)] = value;
  // Setting the current cell would otherwise call this method again through the grid's signal.
  m_filling = true;
  grValues->setCurrentCell(aRow, aColumn);
  m_filling = false;
  updateButtons();
  return true;
}

void TfrmDictionaryTreeEditor::updateButtons()
{
  for (std::size_t level = 1; level < btnAdd.size(); ++level) {
    TDictionaryValue *parent = m_parents[level];
    btnAdd[level]->setEnabled(parent != nullptr);
    btnAdd[level]->setText(parent ? tr("Add to %1").arg(parent->Name()) : m_levels.Prompts[int(level)]);
  }
  // Top-level values are never deleted.
  btnDelete->setEnabled(m_selected && m_selected->Parent);
}

TDictionaryValue *TfrmDictionaryTreeEditor::AddEntry(int aLevel)
{
  if (aLevel < 1 || aLevel >= int(m_parents.size()))
    return nullptr;
  TDictionaryValue *parent = m_parents[std::size_t(aLevel)];
  if (!parent) {
    ui::showError(m_levels.NoParentMessages[aLevel]);
    return nullptr;
  }
  // FillGrid below rebuilds the cells from the copy, so typed text has to be stored first.
  SaveCurrentLanguage();
  auto made = std::make_unique<TDictionaryValue>(-1, m_levels.DefaultNames[aLevel], QString(),
                                                 m_copy->LanguageID(), parent);
  // Kept because made is empty once the parent has taken ownership.
  TDictionaryValue *value = made.get();
  parent->Add(std::move(made));
  value->SetLanguageID(m_copy->LanguageID());
  // Each listed language, visible or not, gets a row if the value has none yet; the row is marked
  // changed although its texts are empty.
  for (int i = 0; m_languages && i < m_languages->Count(); ++i) {
    const int language = m_languages->Get(i)->LangID;
    if (!value->Languages().GetByLanguageID(language))
      value->Languages().AddItem(language, QString(), QString())->Changed = true;
  }
  FillGrid();
  // FillGrid has dropped the selection. Selecting the new value makes it the target for the next
  // level, so a whole branch can be added one button after another.
  SelectCell(RowOf(value), 2 * aLevel);
  return value;
}

void TfrmDictionaryTreeEditor::DeleteSelected()
{
  TDictionaryValue *value = m_selected;
  if (!value || !value->Parent) {
    btnDelete->setEnabled(false);
    return;
  }
  if (ui::ask(tr("Are you sure to delete selected entry?"), ui::Yes | ui::No, ui::MessageKind::Warning) !=
      ui::Yes)
    return;
  SaveCurrentLanguage();
  TDictionaryValues &siblings = value->Parent->Childrens();
  for (int i = 0; i < siblings.Count(); ++i)
    if (siblings.Get(i) == value)
      siblings.Delete(i);
  // Must precede FillGrid, which clears the selection but not these pointers: its updateButtons
  // would read the name of the value just deleted if that was the add target.
  std::fill(m_parents.begin(), m_parents.end(), nullptr);
  FillGrid();
}

// Writes both texts of each shown value back to the copy, in the copy's current language. In the
// default language only changed texts are set. In any other language the setters are called even
// for equal texts, so a default text shown in place of a translation is passed to them too.
void TfrmDictionaryTreeEditor::SaveCurrentLanguage()
{
  for (int row = HeaderRows; row < grValues->rowCount(); ++row)
    for (int column = 0; column < grValues->columnCount(); column += 2)
      if (TDictionaryValue *value = ValueAt(row, column)) {
        const QString name = grValues->item(row, column)->text();
        const QString symbol =
            grValues->item(row, column + 1) ? grValues->item(row, column + 1)->text() : QString();
        if (value->Name() != name || m_copy->LanguageID() != -1)
          value->SetName(name);
        if (value->Shortcut() != symbol || m_copy->LanguageID() != -1)
          value->SetShortcut(symbol);
      }
}

void TfrmDictionaryTreeEditor::SelectLanguage(int aLanguageID)
{
  if (!m_copy || aLanguageID == m_copy->LanguageID())
    return;
  // Has to run before SetLanguageID, or the texts typed for the old language would be written to
  // the new one.
  SaveCurrentLanguage();
  m_copy->SetLanguageID(aLanguageID);
  FillGrid();
}

void TfrmDictionaryTreeEditor::CopyLanguageTexts(int aLanguageID)
{
  if (!m_copy)
    return;
  // The stored texts are copied, not the grid's: a value without a translation in the shown
  // language shows its default text, but has nothing to copy.
  const int from = m_copy->LanguageID();
  forEachValue(*m_copy, [from, aLanguageID](TDictionaryValue *value) {
    QString name, symbol;
    // Default texts are kept apart from the language rows, so -1 is a separate case both for
    // reading and for writing. Copying from -1 to 3 reads DefaultName and DefaultShortcut and adds
    // them as the item for language 3.
    if (from == -1) {
      name = value->DefaultName();
      symbol = value->DefaultShortcut();
    } else if (const TLanguageValue *source = value->Languages().GetByLanguageID(from)) {
      name = source->Name();
      symbol = source->Shortcut();
    }
    if (aLanguageID == -1) {
      value->SetDefaultName(name);
      value->SetDefaultShortcut(symbol);
    } else {
      value->Languages().AddItem(aLanguageID, name, symbol);
    }
  });
  FillGrid();
}

namespace
{
bool showTreeEditor(const TTreeEditorLevels &levels, const QString &caption, TDictionaryValues &shared,
                    const TSoilLanguages *languages, int languageID, QWidget *parent)
{
  TfrmDictionaryTreeEditor dialog(levels, languages, languageID, parent);
  dialog.setWindowTitle(caption);
  dialog.SetDictionary(shared);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The dialog may end in another language than the one the shared dictionary was showing, so that
  // one is noted before Assign and set again after it. Cancel returns earlier and leaves the
  // shared dictionary as it was.
  const int shown = shared.LanguageID();
  shared.Assign(&dialog.Dictionary(), nullptr);
  shared.SetLanguageID(shown);
  return true;
}
} // namespace

bool ShowGenesisEditor(TDictionaryValues &aSedimentation, const TSoilLanguages *aLanguages, int aLanguageID,
                       QWidget *parent)
{
  return showTreeEditor(GenesisLevels(), QObject::tr("Genesis editor"), aSedimentation, aLanguages,
                        aLanguageID, parent);
}

bool ShowChronoEditor(TDictionaryValues &aChrono, const TSoilLanguages *aLanguages, int aLanguageID,
                      QWidget *parent)
{
  return showTreeEditor(ChronoLevels(), QObject::tr("Chronostratigraphy editor"), aChrono, aLanguages,
                        aLanguageID, parent);
}
