/*
 * Shows one database table in a view over a QSqlTableModel that holds edits back until they are
 * submitted together. Opening, refreshing and a move of the master grid all go through refilter,
 * which sets the filter, rereads the rows and puts the cursor on the first one. A change of
 * current row goes through rowChanged, which refilters the detail grids before telling the owner,
 * so a chain of grids updates from the top down. Post closes an open editor, submits, restores the
 * row and then reports success. Buttons and keys share the same public actions.
 */
#include "DbGrid.h"

#include "DatabaseSchema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The table view with its editing state open to the grid.
class TDbGridView : public QTableView
{
public:
  using QTableView::QTableView;
  bool Editing() const { return state() == EditingState; }
  // Called once Enter has ended a cell edit and the typed value is in the model.
  std::function<void()> OnEnterCommitted;
  // Ends an open cell edit, keeping the typed value.
  void FinishEdit()
  {
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor)) {
      // Without keyboard focus (a window in the background) the editor is the viewport's child.
      editor = nullptr;
      for (QWidget *child : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
          editor = child;
    }
    if (Editing() && editor) {
      commitData(editor);
      // NoHint keeps closeEditor below from calling OnEnterCommitted, so Post, which calls
      // FinishEdit, is not entered a second time.
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }

protected:
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
  {
    // The base class leaves the editing state first, so a Post made by the callback finds no open
    // editor. Qt's delegate sends SubmitModelCache for Enter; Tab, Escape and loss of focus send
    // other hints.
    QTableView::closeEditor(editor, hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache && OnEnterCommitted)
      OnEnterCommitted();
  }
};

} // namespace

TDbGrid::TDbGrid(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *navigator = new QHBoxLayout;
  auto button = [this, navigator](const char *name, const QString &text, auto action) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(QString::fromLatin1(name).mid(3));
    navigator->addWidget(b);
    connect(b, &QToolButton::clicked, this, action);
    return b;
  };
  btnFirst = button("btnFirst", "|<", [this] { First(); });
  btnPrior = button("btnPrior", "<", [this] { Prior(); });
  btnNext = button("btnNext", ">", [this] { Next(); });
  btnLast = button("btnLast", ">|", [this] { Last(); });
  btnInsert = button("btnInsert", "+", [this] { Insert(); });
  btnDelete = button("btnDelete", "-", [this] { Delete(); });
  btnEdit = button("btnEdit", "\u270e", [this] { Edit(); });
  btnPost = button("btnPost", "\u2713", [this] { Post(); });
  btnCancel = button("btnCancel", "x", [this] { Cancel(); });
  btnRefresh = button("btnRefresh", "\u21bb", [this] { Refresh(); });
  navigator->addStretch();
  layout->addLayout(navigator);
  m_shown = {btnFirst,  btnPrior, btnNext, btnLast,   btnInsert,
             btnDelete, btnEdit,  btnPost, btnCancel, btnRefresh};
  m_view = new TDbGridView(this);
  m_view->setObjectName("grid");
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  m_view->installEventFilter(this);
  static_cast<TDbGridView *>(m_view)->OnEnterCommitted = [this] {
    if (PostOnEnterInEditor)
      Post();
  };
  layout->addWidget(m_view);
  // Needs m_view and m_shown, both set by now: the current row comes from one, the visible buttons
  // from the other.
  updateNavigator();
}

bool TDbGrid::Open(const QSqlDatabase &db, const QString &table)
{
  delete m_model;
  m_model = new QSqlTableModel(this, db);
  m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
  m_model->setTable(BackendTableName(db, table));
  // Rows keep their place after a post: the server returns an updated row last unless told.
  if (!m_model->primaryKey().isEmpty())
    m_model->setSort(m_model->fieldIndex(m_model->primaryKey().fieldName(0)), Qt::AscendingOrder);
  m_view->setModel(m_model);
  // setModel gives the view a new selection model, so this connection is made on each open. It
  // comes before refilter, whose first cursor move then already reaches the details.
  connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            updateNavigator();
            rowChanged(current.row());
          });
  connect(m_model, &QSqlTableModel::dataChanged, this, [this] { updateNavigator(); });
  // Catches only an empty resolved name; other failures show as the model's error after the select
  // in refilter.
  if (m_model->tableName().isEmpty()) {
    m_lastError = m_model->lastError().text();
    return false;
  }
  refilter();
  return m_model->lastError().type() == QSqlError::NoError;
}

void TDbGrid::SetMaster(TDbGrid *master, const QString &masterKey, const QString &detailKey)
{
  // The grid keeps its master and key names when it is opened again, so one call is enough.
  m_master = master;
  m_masterKey = masterKey;
  m_detailKey = detailKey;
  if (master)
    master->m_details.push_back(this);
  refilter();
}

// Rereads the rows and returns to the first one. select() discards unposted changes, so whatever
// must be kept has to be posted before this runs.
void TDbGrid::refilter()
{
  if (!m_model)
    return;
  if (m_master) {
    // The key is an integer by contract, so it is spliced as a number and nothing else.
    const QVariant key = m_master->CurrentValue(m_masterKey);
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    const QString column = m_model->database().driver()->escapeIdentifier(
        m_model->record().field(m_detailKey).name().isEmpty() ? m_detailKey
                                                              : m_model->record().field(m_detailKey).name(),
        QSqlDriver::FieldName);
    // A master key of 17 gives a filter of the form column = 17. Without a current master row, or
    // with a new master row whose key is still null, "1 = 0" matches nothing and the detail grid
    // is empty.
    m_model->setFilter(ok && !key.isNull() ? QString("%1 = %2").arg(column).arg(id) : QString("1 = 0"));
  }
  m_model->select();
  // Some drivers hand rows over in blocks, and rowCount() counts only the loaded ones. Last,
  // Insert and the Down key need the full count.
  while (m_model->canFetchMore())
    m_model->fetchMore();
  // Setting the row triggers rowChanged through the selection model. An empty result has no row to
  // select, so the details and the owner are told directly.
  if (m_model->rowCount() > 0)
    SetCurrentRow(0);
  else
    rowChanged(-1);
  updateNavigator();
}

void TDbGrid::Refresh()
{
  refilter();
}

void TDbGrid::SetReadOnly(bool readOnly)
{
  m_readOnly = readOnly;
  m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  updateNavigator();
}

void TDbGrid::SetNavigatorButtons(const std::vector<QToolButton *> &shown)
{
  m_shown = shown;
  updateNavigator();
}

void TDbGrid::SetCanInsert(bool canInsert)
{
  m_canInsert = canInsert;
  updateNavigator();
}

void TDbGrid::SetCanDelete(bool canDelete)
{
  m_canDelete = canDelete;
  updateNavigator();
}

int TDbGrid::CurrentRow() const
{
  return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

QVariant TDbGrid::CurrentValue(const QString &column) const
{
  // The record comes from the model, so unposted changes are included. An invalid value is
  // returned when there is no current row.
  const int row = CurrentRow();
  if (!m_model || row < 0)
    return {};
  return m_model->record(row).value(column);
}

void TDbGrid::SetCurrentRow(int row)
{
  // Out-of-range rows are ignored, and the movement methods rely on it: Prior on row 0 asks for -1
  // and stays where it is.
  if (!m_model || row < 0 || row >= m_model->rowCount())
    return;
  const int column = std::max(0, m_view->currentIndex().column());
  m_view->setCurrentIndex(m_model->index(row, column));
}

void TDbGrid::First()
{
  SetCurrentRow(0);
}
void TDbGrid::Prior()
{
  SetCurrentRow(CurrentRow() - 1);
}
void TDbGrid::Next()
{
  SetCurrentRow(CurrentRow() + 1);
}
void TDbGrid::Last()
{
  if (m_model)
    SetCurrentRow(m_model->rowCount() - 1);
}

bool TDbGrid::Insert()
{
  if (!m_model || !CanInsert())
    return false;
  // The new row goes to the end and exists only in the model until Post: with 5 rows it gets index
  // 5.
  const int row = m_model->rowCount();
  if (!m_model->insertRow(row))
    return false;
  if (m_master) {
    const int column = m_model->fieldIndex(m_detailKey);
    if (column >= 0)
      m_model->setData(m_model->index(row, column), m_master->CurrentValue(m_masterKey));
  }
  SetCurrentRow(row);
  updateNavigator();
  return true;
}

bool TDbGrid::Delete()
{
  const int row = CurrentRow();
  if (!m_model || row < 0 || !CanDelete())
    return false;
  // With manual submit this only marks a stored row; Post sends the deletion along with any other
  // pending change. A row not yet posted is simply dropped, and Post then returns false if nothing
  // else is pending.
  m_model->removeRow(row);
  return Post();
}

void TDbGrid::Edit()
{
  // edit() opens an editor whatever the view's edit triggers are, so read-only has to be checked
  // here as well.
  if (m_model && !m_readOnly && m_view->currentIndex().isValid())
    m_view->edit(m_view->currentIndex());
}

bool TDbGrid::Post()
{
  if (!m_model)
    return false;
  // Must come before the isDirty test: a value still being typed is not in the model yet.
  static_cast<TDbGridView *>(m_view)->FinishEdit();
  if (!m_model->isDirty())
    return false;
  // Remembered now because a successful submitAll rereads the table and the view loses its current
  // row.
  const int row = CurrentRow();
  if (!m_model->submitAll()) {
    m_lastError = m_model->lastError().text();
    return false;
  }
  while (m_model->canFetchMore())
    m_model->fetchMore();
  // Deleting the last of 5 rows leaves row 4 and a count of 4, so the cursor goes to row 3.
  SetCurrentRow(std::min(row, m_model->rowCount() - 1));
  updateNavigator();
  // Called last, so the handler sees the reread rows and the restored position.
  if (OnPosted)
    OnPosted();
  return true;
}

void TDbGrid::Cancel()
{
  if (!m_model)
    return;
  m_model->revertAll();
  updateNavigator();
}

bool TDbGrid::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter on a cell edits it; Enter once the edit is committed posts the row.
      if (!Editing()) {
        // Pending changes come first, so Enter posts them even when EnterEdits is off. The key is
        // consumed even if neither branch applies.
        if (m_model && m_model->isDirty())
          Post();
        else if (EnterEdits)
          Edit();
        return true;
      }
    }
    if (key == Qt::Key_Insert && !Editing()) {
      Insert();
      return true;
    }
    // Moving down past the last row appends one, unless a change is still pending there.
    if (key == Qt::Key_Down && !Editing() && m_model && CurrentRow() == m_model->rowCount() - 1 &&
        !m_model->isDirty() && CanInsert()) {
      // An empty grid qualifies too: its current row -1 equals 0 - 1, so Down adds the first row.
      Insert();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDbGrid::rowChanged(int row)
{
  // Details are reread before the callback, which can therefore read their new rows. Each refilter
  // ends in the detail's own rowChanged, which carries the change further down.
  for (TDbGrid *detail : m_details)
    detail->refilter();
  if (OnCurrentRowChanged)
    OnCurrentRowChanged(row);
}

bool TDbGrid::Editing() const
{
  return static_cast<const TDbGridView *>(m_view)->Editing();
}

bool TDbGrid::Modified() const
{
  return Editing() || (m_model && m_model->isDirty());
}

void TDbGrid::updateNavigator()
{
  const int row = CurrentRow();
  const int count = m_model ? m_model->rowCount() : 0;
  const bool dirty = m_model && m_model->isDirty();
  btnFirst->setEnabled(row > 0);
  btnPrior->setEnabled(row > 0);
  btnNext->setEnabled(row >= 0 && row < count - 1);
  btnLast->setEnabled(row >= 0 && row < count - 1);
  const auto show = [this](QToolButton *button, bool allowed) {
    // A button shows only if it is both allowed and listed in m_shown; listing it cannot override
    // a missing permission.
    button->setVisible(allowed && std::find(m_shown.begin(), m_shown.end(), button) != m_shown.end());
  };
  for (QToolButton *b : {btnFirst, btnPrior, btnNext, btnLast, btnRefresh})
    show(b, true);
  show(btnInsert, CanInsert());
  show(btnDelete, CanDelete());
  for (QToolButton *b : {btnEdit, btnPost, btnCancel})
    show(b, !m_readOnly);
  // Needs no current row, so that an empty table can receive its first one.
  btnInsert->setEnabled(m_model != nullptr);
  btnDelete->setEnabled(row >= 0);
  btnEdit->setEnabled(row >= 0);
  btnPost->setEnabled(dirty);
  btnCancel->setEnabled(dirty);
}
