/*
 * Lays the headers of several holes out as columns of a table and edits them there as text. The
 * rows are built once from an empty template hole; each loaded hole then appends a column, and a
 * column number leads back to its hole by subtracting FirstHoleColumn. FieldAt joins the field ID
 * kept on column 1 with that hole, and the delegate, the filling and the saving all go through it.
 * Typed values stay in the cells, as a text plus a dictionary ID, until SaveAll copies the columns
 * into the header fields and then has FHoles store the changed holes.
 */
#include "MultiHeaderEditor.h"

#include "HeaderDictionaries.h"
#include "HeaderField.h"
#include "Hole.h"
#include "MultiHeaderHoles.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Background of the group title rows, used for the caption and for the blank cells of the hole
// columns, so that a title reads as one band.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// A null field gives empty text, so a hole without the field gets a blank cell instead of a crash.
QString fieldText(const THeaderField *field)
{
  return field ? field->AsString() : QString();
}

// The cell editor by the field's kind.
class TMultiHeaderDelegate : public QStyledItemDelegate
{
public:
  // The form is also the Qt parent, which deletes the delegate; setItemDelegate does not take
  // ownership.
  explicit TMultiHeaderDelegate(TfrmMultiHeaderEditor *form) : QStyledItemDelegate(form), m_form(form) {}

  // Picks the editor from the hole's own field rather than from the cell text. Returning null
  // makes the view open no editor, which covers title rows and fields the hole lacks.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    const THeaderField *field = m_form->FieldAt(index.row(), index.column());
    if (!field)
      return nullptr;
    // A dictionary field without a loaded dictionary fails this test and ends up with the plain
    // line edit below.
    if (field->ValueType == vaString && field->IsDictionary() && field->Dictionary()) {
      auto *box = new QComboBox(parent);
      const THeaderFieldDictionaryItems *items = field->Dictionary();
      // The value's ID travels as the entry's user data, so setModelData can put text and ID into
      // the cell together.
      for (int i = 0; i < items->Count(); ++i)
        box->addItem(items->Get(i)->Name(), items->Get(i)->ID());
      return box;
    }
    if (field->ValueType == vaTrue) {
      // The empty first entry lets the user take a truth value back to unset. These entries carry
      // no user data.
      auto *box = new QComboBox(parent);
      box->addItems({QString(), "True", "False"});
      return box;
    }
    if (field->ValueType == vaDate) {
      auto *edit = new QDateEdit(parent);
      edit->setCalendarPopup(true);
      return edit;
    }
    auto *edit = new QLineEdit(parent);
    if (field->ValueType != vaString)
      edit->setAlignment(Qt::AlignRight);
    (void)option;
    return edit;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // The ID decides first, because two dictionary values may share a name; the text is the
      // fallback for cells without an ID. When neither matches, findText gives -1 and the box
      // shows no choice.
      const QVariant id = index.data(TfrmMultiHeaderEditor::ValueIndexRole);
      int at = id.isValid() ? box->findData(id) : -1;
      box->setCurrentIndex(at >= 0 ? at : box->findText(text));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
      // Parsed with the same locale and short format that setModelData writes. An empty or
      // unreadable date opens on today, so committing the editor then writes today's date into the
      // cell.
      const QDate d = SystemDateLocale().toDate(text, QLocale::ShortFormat);
      date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      edit->setText(text);
    }
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      model->setData(index, box->currentText(), Qt::DisplayRole);
      // Text and ID must change as a pair. For the True/False box currentData is invalid, which
      // clears the role, and WriteBackColumn later passes -1.
      model->setData(index, box->currentData(), TfrmMultiHeaderEditor::ValueIndexRole);
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
      model->setData(index, SystemDateLocale().toString(date->date(), QLocale::ShortFormat), Qt::DisplayRole);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      model->setData(index, edit->text(), Qt::DisplayRole);
    }
  }

private:
  TfrmMultiHeaderEditor *m_form;
};

} // namespace

// The template hole is never loaded or stored; its header just supplies the groups and fields from
// which buildRows makes the rows.
TfrmMultiHeaderEditor::TfrmMultiHeaderEditor(TdbModule &aModule, TTabulonConfig *aConfig,
                                             const std::vector<int> *aDefaultStandards,
                                             const THoleDictionaries &aDictionaries, QWidget *parent)
    : QDialog(parent), m_config(aConfig),
      FHoles(std::make_unique<TMultiHeaderHoles>(aModule, aDefaultStandards, aDictionaries)),
      m_template(std::make_unique<THole>(aDefaultStandards, aDictionaries))
{
  setWindowTitle(QStringLiteral("Header editor"));
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  m_load = new QPushButton(QStringLiteral("Load headers"), this);
  m_saveAll = new QPushButton(QStringLiteral("Save all"), this);
  m_closeAll = new QPushButton(QStringLiteral("Close all"), this);
  for (QPushButton *b : {m_load, m_saveAll, m_closeAll})
    bar->addWidget(b);
  bar->addStretch();
  layout->addLayout(bar);
  m_grid = new QTableWidget(this);
  // The built-in headers are hidden because row 0 carries the hole names and column 1 the field
  // names.
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  m_grid->setItemDelegate(new TMultiHeaderDelegate(this));
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Double click is left out of the triggers on purpose: cellDoubleClicked chooses between the
  // dictionary editor and the cell editor.
  m_grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  m_grid->installEventFilter(this);
  layout->addWidget(m_grid);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  // OK runs Confirm instead of accept, so a failed save leaves the window open with its cells
  // intact.
  connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] { Confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_load, &QPushButton::clicked, this, [this] {
    // The handler is supplied by the host; calling an empty std::function would throw.
    if (SelectHoles)
      LoadHoles(SelectHoles());
  });
  connect(m_saveAll, &QPushButton::clicked, this, [this] { SaveAll(); });
  connect(m_closeAll, &QPushButton::clicked, this, [this] { CloseAll(); });
  connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { cellDoubleClicked(r, c); });
  connect(m_grid, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { contextMenu(p); });
  buildRows();
  resize(900, 600);
}

TfrmMultiHeaderEditor::~TfrmMultiHeaderEditor() = default;

// Row 0 is kept for the hole names, and a group without shown fields gets no title. For example,
// groups with 2, 0 and 1 shown fields give a title in row 1, fields in rows 2 and 3, a title in
// row 4 and a field in row 5.
void TfrmMultiHeaderEditor::buildRows()
{
  m_grid->setColumnCount(FirstHoleColumn);
  m_grid->setRowCount(1);
  const TTestHeader &header = m_template->Header;
  for (int g = 0; g < header.Count(); ++g) {
    const THeaderFields *group = header.Get(g);
    std::vector<const THeaderField *> fields;
    // Without a favourites list all fields of the group are shown.
    for (int f = 0; f < group->Count(); ++f)
      if (!header.Favorities || header.IsFavorite(group->Get(f)->ID))
        fields.push_back(group->Get(f));
    if (fields.empty())
      continue;
    const int title = m_grid->rowCount();
    m_grid->insertRow(title);
    // The caption gets no FieldIDRole, and that absence is how the other methods recognise a title
    // row.
    auto *caption = new QTableWidgetItem(group->ListDescription);
    caption->setFlags(Qt::ItemIsEnabled);
    caption->setBackground(kMoneyGreen);
    m_grid->setItem(title, 1, caption);
    for (const THeaderField *field : fields) {
      const int row = m_grid->rowCount();
      m_grid->insertRow(row);
      auto *name = new QTableWidgetItem(field->DisplayName());
      name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      name->setData(FieldIDRole, field->ID);
      m_grid->setItem(row, 1, name);
    }
  }
  m_grid->setColumnWidth(0, 16);
  m_grid->setColumnWidth(1, 220);
}

// Gives -1 for a field that has no row. The isValid test matters because an unset role would
// convert to 0 and so match a field with ID 0.
int TfrmMultiHeaderEditor::RowOfField(int aFieldID) const
{
  for (int row = 1; row < m_grid->rowCount(); ++row)
    if (const QTableWidgetItem *name = m_grid->item(row, 1))
      if (name->data(FieldIDRole).isValid() && name->data(FieldIDRole).toInt() == aFieldID)
        return row;
  return -1;
}

// Column 2 is hole 0, column 3 is hole 1; columns 0 and 1 give a negative index and therefore
// null. This works as long as columns and FHoles keep the same order.
THole *TfrmMultiHeaderEditor::HoleOfColumn(int aColumn) const
{
  const int index = aColumn - FirstHoleColumn;
  return index >= 0 && index < FHoles->Count() ? FHoles->Get(index) : nullptr;
}

// The field is found by ID, not by position. Row 0 and the -1 of an absent current cell are both
// turned away by the aRow test.
THeaderField *TfrmMultiHeaderEditor::FieldAt(int aRow, int aColumn) const
{
  THole *hole = HoleOfColumn(aColumn);
  const QTableWidgetItem *name = aRow > 0 ? m_grid->item(aRow, 1) : nullptr;
  if (!hole || !name || !name->data(FieldIDRole).isValid())
    return nullptr;
  return hole->Header.GetField(name->data(FieldIDRole).toInt());
}

bool TfrmMultiHeaderEditor::CanEdit(int aRow, int aColumn) const
{
  const THeaderField *field = FieldAt(aRow, aColumn);
  return field && !field->ReadOnlyField;
}

// Replaces the cell with a new item; setItem deletes the old one, so a pointer to the former item
// must not be kept across this call.
void TfrmMultiHeaderEditor::showCell(int aRow, int aColumn, THeaderField *aField)
{
  auto *item = new QTableWidgetItem(fieldText(aField));
  if (aField && aField->IsDictionary())
    item->setData(ValueIndexRole, aField->DictionaryDBIndex());
  if (aField && aField->ValueType != vaString && aField->ValueType != vaTrue)
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (aField && !aField->ReadOnlyField)
    flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  m_grid->setItem(aRow, aColumn, item);
}

// The hole must already be in FHoles at the position of the new column, because FillColumn finds
// it again by the column number.
void TfrmMultiHeaderEditor::addHoleColumn(THole *aHole)
{
  const int column = m_grid->columnCount();
  m_grid->insertColumn(column);
  m_grid->setColumnWidth(column, 384);
  auto *title = new QTableWidgetItem(TMultiHeaderHoles::HoleName(aHole));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setFlags(Qt::ItemIsEnabled);
  m_grid->setItem(0, column, title);
  FillColumn(column);
}

// Takes the values from the hole's fields, so text typed into the column and not yet written back
// is lost.
void TfrmMultiHeaderEditor::FillColumn(int aColumn)
{
  THole *hole = HoleOfColumn(aColumn);
  if (!hole)
    return;
  for (int row = 1; row < m_grid->rowCount(); ++row) {
    const QTableWidgetItem *name = m_grid->item(row, 1);
    if (!name || !name->data(FieldIDRole).isValid()) {
      auto *blank = new QTableWidgetItem;
      blank->setFlags(Qt::ItemIsEnabled);
      blank->setBackground(kMoneyGreen);
      m_grid->setItem(row, aColumn, blank);
      continue;
    }
    showCell(row, aColumn, hole->Header.GetField(name->data(FieldIDRole).toInt()));
  }
}

void TfrmMultiHeaderEditor::LoadHoles(const std::vector<int> &aHoleIDs)
{
  for (int id : aHoleIDs)
    addHoleColumn(FHoles->LoadHole(id));
}

// Changes the fields in memory and stores nothing. Rows without a field are skipped; the result is
// false just for a column that has no hole.
bool TfrmMultiHeaderEditor::WriteBackColumn(int aColumn)
{
  THole *hole = HoleOfColumn(aColumn);
  if (!hole)
    return false;
  for (int row = 1; row < m_grid->rowCount(); ++row) {
    THeaderField *field = FieldAt(row, aColumn);
    const QTableWidgetItem *cell = m_grid->item(row, aColumn);
    if (!field || !cell)
      continue;
    // A cell without a dictionary ID passes -1 along with its text.
    const QVariant index = cell->data(ValueIndexRole);
    WriteHeaderCell(field, cell->text(), index.isValid() ? index.toInt() : -1);
  }
  return true;
}

// All columns are written back before anything is stored. A failure leaves the cells as they are,
// so the user can correct them and save again.
bool TfrmMultiHeaderEditor::SaveAll()
{
  for (int column = FirstHoleColumn; column < m_grid->columnCount(); ++column)
    if (!WriteBackColumn(column)) {
      const QTableWidgetItem *title = m_grid->item(0, column);
      ui::showError(QString("Error saving header for test \"%1\"").arg(title ? title->text() : QString()));
      ui::showError(QStringLiteral("There was problem during saving or action has been canceled by user"));
      return false;
    }
  if (!FHoles->StoreChanged()) {
    ui::showError(QStringLiteral("There was problem during saving or action has been canceled by user"));
    return false;
  }
  return true;
}

// Nothing is dropped unless the save succeeded. The holes and their columns go together, since a
// column left behind would no longer map to a hole.
bool TfrmMultiHeaderEditor::CloseAll()
{
  if (!SaveAll())
    return false;
  FHoles->Clear();
  m_grid->setColumnCount(FirstHoleColumn);
  return true;
}

void TfrmMultiHeaderEditor::Confirm()
{
  if (CloseAll())
    accept();
}

// Works on cells alone; the holes get the value at the next save. The source may be read-only, the
// targets may not.
void TfrmMultiHeaderEditor::SetValueToAll(int aRow, int aColumn)
{
  if (!FieldAt(aRow, aColumn))
    return;
  if (ui::ask(QStringLiteral("Are you sure to set selected value to all opened holes?"), ui::Yes | ui::No) !=
      ui::Yes)
    return;
  const QTableWidgetItem *source = m_grid->item(aRow, aColumn);
  for (int column = FirstHoleColumn; column < m_grid->columnCount(); ++column) {
    QTableWidgetItem *target = m_grid->item(aRow, column);
    // A hole without the field, or with a read-only one, has nothing to take the value.
    if (column == aColumn || !target || !CanEdit(aRow, column))
      continue;
    target->setText(source->text());
    // Without the ID the target would show the new text while still carrying its former dictionary
    // value.
    target->setData(ValueIndexRole, source->data(ValueIndexRole));
  }
}

void TfrmMultiHeaderEditor::RefreshDictionaryCells()
{
  for (int row = 1; row < m_grid->rowCount(); ++row)
    for (int column = FirstHoleColumn; column < m_grid->columnCount(); ++column) {
      THeaderField *field = FieldAt(row, column);
      if (!field)
        continue;
      m_grid->item(row, 1)->setText(field->DisplayName());
      if (!field->IsDictionary() || !field->Dictionary())
        continue;
      QTableWidgetItem *cell = m_grid->item(row, column);
      const THeaderFieldDictionaryItems *items = field->Dictionary();
      const QVariant id = cell->data(ValueIndexRole);
      // The ID survives a renaming: a cell with ID 7 picks up the new name of value 7. If 7 is
      // gone, or the cell had no ID, the first value of the dictionary is taken, with its ID.
      const THeaderFieldDictionaryItem *value = id.isValid() ? items->GetItemByID(id.toInt()) : nullptr;
      if (!value && items->Count() > 0)
        value = items->Get(0);
      if (value) {
        cell->setText(value->Name());
        cell->setData(ValueIndexRole, value->ID());
      }
    }
}

void TfrmMultiHeaderEditor::cellDoubleClicked(int aRow, int aColumn)
{
  THole *hole = HoleOfColumn(aColumn);
  const THeaderField *field = FieldAt(aRow, aColumn);
  // With the option and the handler both set, a double click opens the dictionary editor for
  // read-only fields too, and the cell editor stays shut even when nothing was changed.
  if (hole && field && m_config && m_config->DoubleClickToEditDictionaries && EditHeaderDictionary) {
    if (EditHeaderDictionary(hole, field->ID))
      RefreshDictionaryCells();
    return;
  }
  if (CanEdit(aRow, aColumn))
    m_grid->editItem(m_grid->item(aRow, aColumn));
}

void TfrmMultiHeaderEditor::contextMenu(const QPoint &aPos)
{
  const QModelIndex index = m_grid->indexAt(aPos);
  if (!index.isValid())
    return;
  // The right click makes its cell current, so the highlighted cell is the one the menu entry acts
  // on.
  m_grid->setCurrentCell(index.row(), index.column());
  QMenu menu(this);
  QAction *setAll = menu.addAction(QStringLiteral("Set selected value to all opened holes"));
  setAll->setEnabled(FieldAt(index.row(), index.column()) != nullptr);
  // A dismissed menu returns null, which never equals setAll. The position is in viewport
  // coordinates and is mapped from there.
  if (menu.exec(m_grid->viewport()->mapToGlobal(aPos)) == setAll)
    SetValueToAll(index.row(), index.column());
}

bool TfrmMultiHeaderEditor::eventFilter(QObject *watched, QEvent *event)
{
  // A date editor cannot be left empty: Delete clears the current cell to a missing value.
  if (watched == m_grid && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    const int row = m_grid->currentRow(), column = m_grid->currentColumn();
    // With no current cell both numbers are -1 and CanEdit says no, so the key goes on to the base
    // class.
    if (CanEdit(row, column)) {
      QTableWidgetItem *item = m_grid->item(row, column);
      item->setText(QString());
      // The ID is cleared with the text, or the write-back would still hand the old dictionary
      // value to the field.
      item->setData(ValueIndexRole, QVariant());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool ShowMultiHeaderEditor(TdbModule &aModule, TTabulonConfig *aConfig,
                           const std::vector<int> *aDefaultStandards, const THoleDictionaries &aDictionaries,
                           QWidget *parent)
{
  TfrmMultiHeaderEditor form(aModule, aConfig, aDefaultStandards, aDictionaries, parent);
  return form.exec() == QDialog::Accepted;
}
