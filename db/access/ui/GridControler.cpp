/*
 * Runs a row of tool buttons that append and delete rows of a bound QTableWidget. SetGrid ties the
 * frame to a grid, and from then on changes of the current cell or the row count lead to
 * UpdateButtons, which decides what is enabled. The owner steers the row operations through
 * FixedRows, DeleteMessage and the callbacks.
 */
#include "GridControler.h"

#include "StandardIcons.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace
{

QToolButton *toolButton(QWidget *parent, QLayout *layout, const QString &hint, QStyle::StandardPixmap icon,
                        const QString &objectName)
{
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setIcon(CachedStandardIcon(icon));
  button->setObjectName(objectName);
  layout->addWidget(button);
  return button;
}

} // namespace

TframeGridControler::TframeGridControler(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_append = toolButton(this, layout, tr("Append row"), QStyle::SP_FileDialogNewFolder, "btnAppend");
  m_insertBefore =
      toolButton(this, layout, tr("Insert row before selection"), QStyle::SP_ArrowUp, "btnInsertBefore");
  m_insertAfter =
      toolButton(this, layout, tr("Insert row after selection"), QStyle::SP_ArrowDown, "btnInsertAfter");
  m_delete = toolButton(this, layout, tr("Delete selected row"), QStyle::SP_TrashIcon, "btnDelete");
  layout->addStretch();
  connect(m_append, &QToolButton::clicked, this, &TframeGridControler::AppendRow);
  connect(m_delete, &QToolButton::clicked, this, &TframeGridControler::DeleteSelectedRow);
  UpdateButtons();
}

void TframeGridControler::SetGrid(QTableWidget *aGrid)
{
  if (m_grid)
    disconnect(m_grid, nullptr, this, nullptr);
  m_grid = aGrid;
  if (m_grid) {
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    // Row counts can change without the current cell changing, so the model's signals are followed
    // too.
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateButtons(); });
    connect(m_grid->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateButtons(); });
  }
  UpdateButtons();
}

void TframeGridControler::AppendRow()
{
  if (!m_grid)
    return;
  const int row = m_grid->rowCount();
  m_grid->insertRow(row);
  // The new row is made current before OnRowAppended runs, so the callback finds it selected.
  m_grid->setCurrentCell(row, 0);
  UpdateButtons();
  if (OnRowAppended)
    OnRowAppended(row);
}

void TframeGridControler::DeleteSelectedRow()
{
  if (!m_grid)
    return;
  const int row = m_grid->currentRow();
  // Turns away fixed rows and the -1 of an empty selection. With FixedRows at 1, row 0 is kept and
  // row 1 can go.
  if (row < FixedRows || row >= m_grid->rowCount())
    return;
  if (!DeleteMessage.isEmpty() &&
      ui::ask(DeleteMessage, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // Comes after the user's consent and is the last chance to keep the row.
  if (BeforeDelete && !BeforeDelete(row))
    return;
  m_grid->removeRow(row);
  UpdateButtons();
  // The index is the one the row had before removal; by now it belongs to the following row, or to
  // none if the last was deleted.
  if (OnRowDeleted)
    OnRowDeleted(row);
}

// Copes with no grid being bound, as the constructor calls it before SetGrid; all buttons are then
// disabled.
void TframeGridControler::UpdateButtons()
{
  const bool bound = m_grid != nullptr;
  const int row = bound ? m_grid->currentRow() : -1;
  const bool onData = bound && row >= FixedRows && row < m_grid->rowCount();
  m_append->setEnabled(bound);
  m_insertBefore->setEnabled(onData);
  m_insertAfter->setEnabled(onData);
  m_delete->setEnabled(onData);
}
