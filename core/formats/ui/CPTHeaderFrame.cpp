/*
 * Shows a test header as a grid of groups and fields, lets the user edit the value column and
 * writes changed values back. UpdateHeader works out the favourite fields; when the grid already
 * shows the same ones it refills the rows in place, otherwise it builds the tree anew. Edits stay
 * in the cells, as text and for dictionary fields also as an item ID, until SaveHeader finishes
 * the open editor, copies the differences to the fields and can run the value rules. The delegate
 * registers its open editor with the grid, so that the frame can commit or drop it.
 */
#include "CPTHeaderFrame.h"

#include "FormWidgets.h"

#include "HeaderDictionaries.h"
#include "NumberText.h"
#include "TestHeader.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace
{

constexpr int FieldRole = Qt::UserRole + 1;      // the THeaderField of a row, on the caption cell
constexpr int DictionaryRole = Qt::UserRole + 2; // the chosen dictionary item ID, on the value cell
// Stands for an empty number or date. Ordered comparisons with it are false, which the value rules
// below depend on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const QColor kHeadingColor(192, 220, 192); // light green

// The row of a field. The field is held beside the item's data, not in it: a header of the same
// fields puts its own into the rows, and data set on an item has the view measure the row again.
class TFieldRow : public QTreeWidgetItem
{
public:
  explicit TFieldRow(QTreeWidgetItem *group) : QTreeWidgetItem(group, UserType) {}

  THeaderField *Field = nullptr;
  // The field may be gone with the header shown before, when the next one is compared with it.
  int FieldID = -1;

  // Answers FieldRole from the member, so a new Field takes effect without a change signal from
  // the item. Other requests go to the base class.
  QVariant data(int column, int role) const override
  {
    if (column == TframeCPTHeader::colCaption && role == FieldRole)
      return QVariant::fromValue(static_cast<void *>(Field));
    return QTreeWidgetItem::data(column, role);
  }
};

// Looks in the caption cell of the same row, whichever column was asked. A heading has no such
// data and gives null.
THeaderField *fieldAt(const QModelIndex &index)
{
  return static_cast<THeaderField *>(
      index.sibling(index.row(), TframeCPTHeader::colCaption).data(FieldRole).value<void *>());
}

// The date editor shows, writes and reads dates in this one format, so text written by
// setModelData can be parsed again in SaveHeader.
QString shortDateFormat()
{
  return SystemDateLocale().dateFormat(QLocale::ShortFormat);
}

// Takes the first character that is neither a letter nor a quote: "dd.MM.yyyy" gives a dot,
// "yyyy-MM-dd" a hyphen. A format without one falls back to the slash.
QChar dateSeparator(const QString &format)
{
  for (QChar c : format)
    if (!c.isLetter() && c != u'\'')
      return c;
  return u'/';
}

// The grid with the one thing the frame needs of its protected side: ending an edit in progress
// with its value taken over, as leaving the cell would.
class THeaderGrid : public QTreeWidget
{
public:
  using QTreeWidget::QTreeWidget;

  QPointer<QWidget> Editor; // the in-place editor while one is open

  void FinishEditing()
  {
    // commitData has the delegate's setModelData put the editor's value into the cell, so it must
    // come before the editor is closed.
    if (Editor)
      commitData(Editor);
    DropEditing();
  }

  // An edit begun on the header shown before belongs to none that is shown next.
  void DropEditing()
  {
    if (!Editor)
      return;
    QWidget *editor = Editor;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Cleared here as well, since Qt may delete the widget later; a second call then ends at the
    // check above.
    Editor = nullptr;
  }
};

// The one editor of the grid, in the value column, chosen by the field's type.
class TValueDelegate : public QStyledItemDelegate
{
public:
  // The grid is also the parent and owns the delegate, so m_grid stays valid as long as the
  // delegate lives.
  TValueDelegate(THeaderGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    // A null editor means that the cell cannot be edited: headings, other columns, read-only
    // fields and value types without a case below.
    const THeaderField *field = fieldAt(index);
    if (index.column() != TframeCPTHeader::colValue || !field || field->ReadOnlyField)
      return nullptr;
    QWidget *editor = nullptr;
    switch (field->ValueType) {
    case vaString:
      if (field->Dictionary()) {
        auto *list = new QComboBox(parent);
        std::vector<TDictionaryListEntry> entries;
        field->Dictionary()->FillList(&entries);
        // The entries carry their ID as item data, by which setModelData tells a dictionary list
        // from the True/False list.
        for (const TDictionaryListEntry &entry : entries)
          list->addItem(entry.Text, entry.ID);
        editor = list;
      } else {
        editor = new QLineEdit(parent);
      }
      break;
    case vaTrue: {
      auto *list = new QComboBox(parent);
      // These items have no ID and are matched by their text; the blank first one stands for no
      // value.
      list->addItems({QString(), QStringLiteral("True"), QStringLiteral("False")});
      editor = list;
      break;
    }
    case vaDate: {
      auto *date = new QDateEdit(parent);
      date->setDisplayFormat(shortDateFormat());
      date->setCalendarPopup(true);
      editor = date;
      break;
    }
    case vaDouble: {
      auto *edit = new QLineEdit(parent);
      edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      editor = edit;
      break;
    }
    default:
      return nullptr;
    }
    editor->setObjectName(QStringLiteral("ValueEditor"));
    // Registered for FinishEditing and DropEditing; destroyEditor takes it out again.
    m_grid->Editor = editor;
    return editor;
  }

  void destroyEditor(QWidget *editor, const QModelIndex &index) const override
  {
    // An editor destroyed late must not clear the entry of one opened since.
    if (m_grid->Editor == editor)
      m_grid->Editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
      const QVariant id = index.data(DictionaryRole);
      // A dictionary value is looked up by its ID; a cell without a stored ID is looked up by its
      // text.
      const int at = id.isValid() ? list->findData(id.toInt()) : list->findText(text);
      // Both searches give -1 when nothing matches, and the list then starts on its first item.
      list->setCurrentIndex(std::max(at, 0));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
      QDate value;
      const QString format = shortDateFormat();
      // An empty or unreadable date opens the editor on today, because a QDateEdit has to hold
      // some date.
      date->setDate(TryReadDate(text, format, dateSeparator(format), value) ? value : QDate::currentDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      edit->setText(text);
    }
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
      const QVariant id = list->currentData();
      // A valid ID marks a dictionary list, for which text and ID are stored together: an item
      // with ID 4 puts its name into the cell and 4 under DictionaryRole, while a negative ID is
      // stored beside an empty text.
      if (id.isValid()) {
        // "None" empties the value.
        model->setData(index, id.toInt() < 0 ? QString() : list->currentText(), Qt::DisplayRole);
        model->setData(index, id.toInt(), DictionaryRole);
      } else {
        model->setData(index, list->currentText(), Qt::DisplayRole);
      }
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
      model->setData(index, SystemDateLocale().toString(date->date(), QLocale::ShortFormat), Qt::DisplayRole);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      model->setData(index, edit->text(), Qt::DisplayRole);
    }
  }

private:
  THeaderGrid *m_grid;
};

// The cast is unchecked and holds for m_grid, which the frame's constructor creates as a
// THeaderGrid.
THeaderGrid *gridOf(QTreeWidget *grid)
{
  return static_cast<THeaderGrid *>(grid);
}

// The caption of a header field in messages ("" when the header lacks it).
QString caption(const TTestHeader &header, int fieldID)
{
  const THeaderField *field = header.GetField(fieldID);
  return field ? field->DisplayName() : QString();
}

// NaN for a field the header lacks, so that no rule fires for it.
double valueOf(const TTestHeader &header, int fieldID)
{
  const THeaderField *field = header.GetField(fieldID);
  return field ? field->NativeValue() : kNaN;
}

QString mustBeProvided(const TTestHeader &header, int fieldID)
{
  return QStringLiteral("%1 must be provided.").arg(caption(header, fieldID));
}
QString mustBeGreaterThanZero(const TTestHeader &header, int fieldID)
{
  return QStringLiteral("Value %1 must be greater than 0").arg(caption(header, fieldID));
}
QString cannotBeNegative(const TTestHeader &header, int fieldID)
{
  return QStringLiteral("Value %1 cannot be negative").arg(caption(header, fieldID));
}

} // namespace

// Returns the message for the first broken rule, or an empty text when the header passes, so the
// order of the tests decides what the user sees. The rules look at the values stored in the header
// and not at the grid, which is why SaveHeader writes first.
QString HeaderValuesRefusal(const TTestHeader &header)
{
  const auto present = [&](int id) { return header.GetField(id) != nullptr; };
  // False for a field the header lacks as well as for one left empty; present tells the two apart.
  const auto filled = [&](int id) { return !std::isnan(valueOf(header, id)); };

  if (filled(104)) {
    if (valueOf(header, 104) < 0)
      return cannotBeNegative(header, 104);
    if (present(105) && !filled(105))
      return mustBeProvided(header, 105);
    // When the header lacks field 105 its value is NaN, the comparison is false and the rule does
    // not fire. With 104 at 5 a 105 of 0 is refused; with 104 at 0 it is accepted.
    if (valueOf(header, 104) > 0 && valueOf(header, 105) <= 0)
      return mustBeGreaterThanZero(header, 105);
  }
  // Zero counts as filled, so two zeros are a conflict too.
  if (filled(107) && filled(106))
    return QStringLiteral("Values \"%1\" and \"%2\" are in conflict. Only one of them can be set")
        .arg(caption(header, 107), caption(header, 106));
  // Required wherever the header has the field, and zero is refused.
  if (present(319)) {
    if (!filled(319))
      return mustBeProvided(header, 319);
    if (!(valueOf(header, 319) > 0))
      return mustBeGreaterThanZero(header, 319);
  }
  // Required in the same way, but here zero is allowed.
  if (present(320)) {
    if (!filled(320))
      return mustBeProvided(header, 320);
    if (valueOf(header, 320) < 0)
      return cannotBeNegative(header, 320);
  }
  // These are optional: an empty one passes, a filled one has to be above zero, so 0 and -1 are
  // both refused.
  for (int id :
       {305, 306, 307, 308, 309, 317, 318, 321, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 357})
    if (filled(id) && !(valueOf(header, id) > 0))
      return mustBeGreaterThanZero(header, id);
  return {};
}

TframeCPTHeader::TframeCPTHeader(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frameCPTHeader"));
  auto *grid = new THeaderGrid(this);
  m_grid = grid;
  m_grid->setObjectName(QStringLiteral("grHeader"));
  m_grid->setColumnCount(4);
  m_grid->setHeaderLabels(
      {QStringLiteral("Field description"), QStringLiteral("Value"), QStringLiteral("Unit"), QString()});
  m_grid->setRootIsDecorated(false);
  m_grid->setUniformRowHeights(false);
  m_grid->setWordWrap(true);
  m_grid->setItemDelegate(new TValueDelegate(grid));
  m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  m_grid->header()->setSectionResizeMode(colCaption, QHeaderView::Stretch);
  m_grid->header()->setStretchLastSection(false);
  m_grid->header()->resizeSection(colValue, 180);
  m_grid->header()->resizeSection(colUnit, 60);
  m_grid->header()->resizeSection(colButton, 24);
  // Lets eventFilter see the Delete key before the grid, whose AnyKeyPressed trigger reacts to key
  // presses.
  m_grid->installEventFilter(this);
  connect(m_grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
    // Bulk changes set one of the two flags; otherwise the whole grid would be laid out again for
    // each changed value cell.
    if (column == colValue && !m_relabelling && !m_refilling)
      m_grid->doItemsLayout(); // the row fits its new text
  });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_grid);
}

bool TframeCPTHeader::SetHeader(TTestHeader *header, bool doubleClickToEdit)
{
  m_doubleClickToEdit = doubleClickToEdit;
  return UpdateHeader(header);
}

// Keeps the pointer and not a copy, so the header must exist as long as its rows are read or
// saved. With null the grid is emptied and the result is false.
bool TframeCPTHeader::UpdateHeader(TTestHeader *header)
{
  m_header = header;
  if (!header) {
    // The rows go together with any open editor, so the pointer is dropped first and no later
    // commit can reach a removed cell.
    gridOf(m_grid)->Editor = nullptr;
    m_grid->clear();
    return false;
  }
  const std::vector<TShownGroup> shown = shownGroups(header);
  if (showsLayout(shown))
    refillRows(shown);
  else
    buildRows(shown);
  // Filling the grid is no change by the user, so the mark starts cleared.
  header->SetChanged(false);
  return true;
}

// Keeps the header's order. A group of five fields with two favourites gives a heading with two
// rows; a group without favourites is left out together with its heading.
std::vector<TframeCPTHeader::TShownGroup> TframeCPTHeader::shownGroups(TTestHeader *header) const
{
  std::vector<TShownGroup> shown;
  for (int g = 0; g < header->Count(); ++g) {
    const THeaderFields *fields = header->Get(g);
    TShownGroup group{fields, {}};
    for (int i = 0; i < fields->Count(); ++i)
      if (header->IsFavorite(fields->Get(i)->ID))
        group.Fields.push_back(fields->Get(i));
    if (!group.Fields.empty())
      shown.push_back(std::move(group));
  }
  return shown;
}

// True when refillRows can reuse the tree: the same number of groups, the same headings, and the
// same field IDs in the same order.
bool TframeCPTHeader::showsLayout(const std::vector<TShownGroup> &shown) const
{
  if (m_grid->topLevelItemCount() != int(shown.size()))
    return false;
  for (int g = 0; g < int(shown.size()); ++g) {
    const QTreeWidgetItem *heading = m_grid->topLevelItem(g);
    const std::vector<THeaderField *> &fields = shown[std::size_t(g)].Fields;
    if (heading->text(colCaption) != shown[std::size_t(g)].Group->ListDescription ||
        heading->childCount() != int(fields.size()))
      return false;
    for (int i = 0; i < int(fields.size()); ++i) {
      QTreeWidgetItem *row = heading->child(i);
      const THeaderField *field = fields[std::size_t(i)];
      // The cast holds because buildRows makes the children of a heading as TFieldRow. The button
      // has to match as well, since refillRows neither adds nor removes one.
      if (static_cast<const TFieldRow *>(row)->FieldID != field->ID ||
          (m_grid->itemWidget(row, colButton) != nullptr) != wantsDictionaryButton(field))
        return false;
    }
  }
  return true;
}

void TframeCPTHeader::buildRows(const std::vector<TShownGroup> &shown)
{
  gridOf(m_grid)->Editor = nullptr;
  m_grid->clear();
  // The rows are built apart from the view and handed over at once: a row added to the shown tree
  // costs a layout of its text for every property set on it.
  QList<QTreeWidgetItem *> headings;
  // A widget can be set only on a row that is already in the tree, so the rows that need a button
  // are noted for later.
  std::vector<QTreeWidgetItem *> buttonRows;
  for (const TShownGroup &group : shown) {
    auto *heading = new QTreeWidgetItem(QStringList{group.Group->ListDescription});
    heading->setFlags(Qt::ItemIsEnabled);
    for (int c = 0; c < m_grid->columnCount(); ++c)
      heading->setBackground(c, kHeadingColor);
    QFont bold = heading->font(colCaption);
    bold.setBold(true);
    heading->setFont(colCaption, bold);
    headings.append(heading);
    for (THeaderField *field : group.Fields) {
      auto *row = new TFieldRow(heading);
      showField(row, field);
      if (wantsDictionaryButton(field))
        buttonRows.push_back(row);
    }
  }
  m_grid->addTopLevelItems(headings);
  // Spanning, too, takes effect only for an item that is already in the tree widget.
  for (QTreeWidgetItem *heading : headings)
    heading->setFirstColumnSpanned(true);
  for (QTreeWidgetItem *row : buttonRows) {
    // The dictionary editor belongs to the program that owns the grid.
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("DictButton"));
    button->setText(QStringLiteral("…"));
    button->setFixedSize(18, 18);
    // The ID is captured and not the field pointer: refillRows puts another header's field under
    // the same button, while the ID stays the same.
    const int fieldID = FieldOf(row)->ID;
    connect(button, &QToolButton::clicked, this, [this, fieldID] {
      if (OnEditDictionary)
        OnEditDictionary(fieldID);
    });
    m_grid->setItemWidget(row, colButton, button);
  }
  m_grid->expandAll();
}

void TframeCPTHeader::refillRows(const std::vector<TShownGroup> &shown)
{
  // The rows of the same fields take the new values in place: building the tree anew resets the
  // model, which lays out and repaints the whole grid with its headings and scroll bars. The grid
  // is left as a new one would be: no edit, no current row, every group open, the top shown.
  gridOf(m_grid)->DropEditing();
  // clear drops the current index together with the selection; clearSelection would keep it.
  if (m_grid->selectionModel()->hasSelection() || m_grid->currentIndex().isValid())
    m_grid->selectionModel()->clear();
  m_refilling = true;
  for (int g = 0; g < int(shown.size()); ++g) {
    QTreeWidgetItem *heading = m_grid->topLevelItem(g);
    if (!heading->isExpanded())
      heading->setExpanded(true);
    const std::vector<THeaderField *> &fields = shown[std::size_t(g)].Fields;
    // Position i has the same field ID in both, as showsLayout has checked, so the row takes the
    // new header's field and its values.
    for (int i = 0; i < int(fields.size()); ++i)
      showField(heading->child(i), fields[std::size_t(i)]);
  }
  m_refilling = false;
  m_grid->scrollToTop();
}

// A read-only dictionary can be chosen from but not edited, so its rows get no button.
bool TframeCPTHeader::wantsDictionaryButton(const THeaderField *field)
{
  return field->Dictionary() && !field->Dictionary()->ReadOnly;
}

// Serves buildRows for new rows and refillRows for shown ones, so properties that do not apply
// have to be reset too: a row that was read-only loses its button-coloured background through the
// empty QVariant.
void TframeCPTHeader::showField(QTreeWidgetItem *row, THeaderField *field)
{
  // Each property is set only when it differs: the view measures and repaints a row again for
  // every one that is set.
  const auto setText = [row](int column, const QString &text) {
    if (row->text(column) != text)
      row->setText(column, text);
  };
  const auto setRole = [row](int column, int role, const QVariant &value) {
    if (row->data(column, role) != value)
      row->setData(column, role, value);
  };
  setText(colCaption, field->DisplayName());
  auto *fieldRow = static_cast<TFieldRow *>(row);
  // Has to be replaced even when all texts are equal, or SaveHeader would write into the field of
  // the header shown before.
  fieldRow->Field = field;
  fieldRow->FieldID = field->ID;
  setText(colValue, field->AsString());
  setText(colUnit, field->UnitShortcut());
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!field->ReadOnlyField)
    flags |= Qt::ItemIsEditable;
  if (row->flags() != flags)
    row->setFlags(flags);
  setRole(colValue, Qt::BackgroundRole,
          field->ReadOnlyField ? QVariant(QBrush(palette().color(QPalette::Button))) : QVariant());
  setRole(colValue, Qt::TextAlignmentRole,
          field->ValueType == vaDouble ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant());
  // An invalid value marks a field without a dictionary; setEditorData then goes by the text.
  setRole(colValue, DictionaryRole, field->Dictionary() ? QVariant(field->DictionaryDBIndex()) : QVariant());
}

// Collects the children of the headings from top to bottom and leaves out the headings, which have
// no field.
std::vector<QTreeWidgetItem *> TframeCPTHeader::fieldRows() const
{
  std::vector<QTreeWidgetItem *> rows;
  for (int g = 0; g < m_grid->topLevelItemCount(); ++g) {
    QTreeWidgetItem *heading = m_grid->topLevelItem(g);
    for (int i = 0; i < heading->childCount(); ++i)
      rows.push_back(heading->child(i));
  }
  return rows;
}

// Null also for a field that the header has but the grid does not show.
QTreeWidgetItem *TframeCPTHeader::RowOf(int fieldID) const
{
  for (QTreeWidgetItem *row : fieldRows())
    if (const THeaderField *field = FieldOf(row); field && field->ID == fieldID)
      return row;
  return nullptr;
}

THeaderField *TframeCPTHeader::FieldOf(const QTreeWidgetItem *row)
{
  return row ? static_cast<THeaderField *>(row->data(colCaption, FieldRole).value<void *>()) : nullptr;
}

// Gives -1 for a null row and for a field without a dictionary, the same as for "None".
int TframeCPTHeader::DictionaryIDOf(const QTreeWidgetItem *row)
{
  const QVariant id = row ? row->data(colValue, DictionaryRole) : QVariant();
  return id.isValid() ? id.toInt() : -1;
}

// Changes the ID alone. The caller has to set the cell text to match, because SaveHeader looks at
// the ID only when the text differs from the field's value.
void TframeCPTHeader::SetDictionaryID(QTreeWidgetItem *row, int id)
{
  row->setData(colValue, DictionaryRole, id);
}

QWidget *TframeCPTHeader::Editor() const
{
  return gridOf(m_grid)->Editor;
}

void TframeCPTHeader::FinishEditing()
{
  gridOf(m_grid)->FinishEditing();
}

// A null row and a heading have no field and give false.
bool TframeCPTHeader::IsEditable(const QTreeWidgetItem *row) const
{
  const THeaderField *field = FieldOf(row);
  return m_header && field && !field->ReadOnlyField;
}

// Delete in the value column empties the cell without opening an editor. The key is consumed even
// on a row that cannot be edited.
bool TframeCPTHeader::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_grid && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && m_grid->currentColumn() == colValue) {
    QTreeWidgetItem *row = m_grid->currentItem();
    if (IsEditable(row)) {
      row->setText(colValue, QString());
      // Without this, SaveHeader would see the empty text as a change and store the old ID again.
      if (FieldOf(row)->Dictionary())
        SetDictionaryID(row, -1);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Looks up the stored IDs in their dictionaries again and shows the present names: when item 4 is
// renamed from A to B, its cell now reads B. An ID that is no longer found becomes "None" with -1,
// which SaveHeader stores as no choice.
void TframeCPTHeader::UpdateDictionaryLists()
{
  // Takes over the open editor's value first, so that the ID chosen there is in the cell before
  // the lookup.
  gridOf(m_grid)->FinishEditing();
  // One layout for all rows after the loop, not one for each changed value.
  m_relabelling = true;
  for (QTreeWidgetItem *row : fieldRows()) {
    THeaderField *field = FieldOf(row);
    row->setText(colCaption, field->DisplayName());
    if (!field->Dictionary())
      continue;
    const int id = DictionaryIDOf(row);
    if (const THeaderFieldDictionaryItem *item = field->Dictionary()->GetItemByID(id)) {
      row->setText(colValue, item->Name());
    } else {
      row->setText(colValue, QStringLiteral("None"));
      SetDictionaryID(row, -1);
    }
  }
  m_relabelling = false;
  m_grid->doItemsLayout();
}

// Copies the changed cells to the fields and checks the result on request. The values are written
// before the check, so a refusal leaves them in the header, and a caller that wants the old ones
// must have kept them. Without a header the result is false.
bool TframeCPTHeader::SaveHeader(bool checkValues)
{
  if (!m_header)
    return false;
  // A value still being typed is in the editor and not in the cell, and would be missed.
  gridOf(m_grid)->FinishEditing();
  for (QTreeWidgetItem *row : fieldRows()) {
    THeaderField *field = FieldOf(row);
    if (!field || field->ReadOnlyField)
      continue;
    const QString text = row->text(colValue).trimmed();
    switch (field->ValueType) {
    case vaString:
      // For a dictionary field the text only shows that something changed; the ID under
      // DictionaryRole decides what is stored.
      if (text != field->Value()) {
        if (field->Dictionary()) {
          const int id = DictionaryIDOf(row);
          field->SetDictionaryDBIndex(id);
          if (id < 0)
            field->SetValue(QString()); // also a text read from a file goes with "None"
        } else {
          field->SetValue(text);
        }
        m_header->SetChanged(true);
      }
      break;
    // A number or date shown rounded to its precision and left alone keeps its full value: only
    // what the user changed is written back.
    case vaTrue:
      if (text != field->AsString())
        field->SetValue(text);
      break;
    case vaDate:
      if (text != field->AsString()) {
        QDate date;
        const QString format = shortDateFormat();
        // Empty text and text that is no date both store NaN, the empty value.
        if (!text.isEmpty() && TryReadDate(text, format, dateSeparator(format), date))
          field->SetNativeValue(DateToDateTimeNumber(date));
        else
          field->SetNativeValue(kNaN);
      }
      break;
    case vaDouble:
      // A value of 1.23456 shown as 1.23 stays 1.23456 as long as the cell reads 1.23.
      if (text != field->AsString())
        field->SetFloatValue(text.isEmpty() ? kNaN : formui::ReadNumber(text));
      break;
    default:
      break;
    }
  }
  if (!checkValues)
    return true;
  return this->checkValues();
}

// Relies on SaveHeader having ruled out a null m_header.
bool TframeCPTHeader::checkValues() const
{
  const QString refusal = HeaderValuesRefusal(*m_header);
  if (refusal.isEmpty())
    return true;
  ui::showMessage(refusal);
  return false;
}
