/*
 * Edits the ranges of one soil group as table rows of lower bound, upper bound and formula, with
 * edCell as a second editor for the current cell. The grid is a draft: ShowRows fills it from a
 * group and SaveSoilGroup writes it back. CheckRanges takes the full path, dropping blank rows,
 * saving, sorting, showing the result and then testing bounds and expressions. FCellChanging marks
 * texts set by the code, so that grid and edCell do not answer each other. Whether bounds count at
 * all depends on the formula's reference parameter, asked through HasParameter.
 */
#include "FormulaRangesFrame.h"

#include "ConditionalFormula.h"
#include "FormulaMessageDialogs.h"
#include "MathInterpreter.h"
#include "NumberText.h"
#include "UserInteraction.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

constexpr int ColFrom = 0;
constexpr int ColTo = 1;
constexpr int ColFormula = 2;

bool IsFunctionOrVariable(const QMimeData *data)
{
  return data && (data->hasFormat(QLatin1String(formuladrag::FunctionMime)) ||
                  data->hasFormat(QLatin1String(formuladrag::VariableMime)));
}

// Bounds show as the shortest text that reads back to the same value, so a write-back of an
// untouched row never rounds what the user typed.
QString BoundText(double value)
{
  return numtext::formatFloat(value);
}

bool ReadBound(const QString &text, double &value)
{
  return numtext::tryParseFloat(text.trimmed(), value);
}

// Number text as the bounds take it: "." as decimal separator, an exponent allowed.
QValidator *NumberValidator(QObject *parent)
{
  // Each part of the pattern is optional, so half-typed texts such as "-" or "1e" pass here;
  // whether a text really is a number is settled later by ReadBound.
  return new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?")), parent);
}

// The grid's own cell editors: a number editor for the bounds, text for the expression; what is
// typed there shows in the frame's cell editor at once.
class CellDelegate : public QStyledItemDelegate
{
public:
  CellDelegate(QObject *parent, std::function<void(const QString &)> typed)
      : QStyledItemDelegate(parent), m_typed(std::move(typed))
  {
  }
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &index) const override
  {
    auto *editor = new QLineEdit(parent);
    if (index.column() != ColFormula)
      editor->setValidator(NumberValidator(editor));
    // textEdited comes from the user's editing and not from setText, so the view filling the
    // editor with the cell's text does not call m_typed. The cell itself takes the text when the
    // editor commits it.
    connect(editor, &QLineEdit::textEdited, editor, m_typed);
    return editor;
  }

private:
  std::function<void(const QString &)> m_typed;
};

class RangesGrid : public QTableWidget
{
public:
  RangesGrid(TframeFormulas *frame) : QTableWidget(0, 3, frame), m_frame(frame)
  {
    setObjectName(QStringLiteral("grFormulas"));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }

protected:
  void dragEnterEvent(QDragEnterEvent *event) override
  {
    if (IsFunctionOrVariable(event->mimeData()))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent *event) override { TargetRow(event); }
  void dropEvent(QDropEvent *event) override
  {
    if (const int row = TargetRow(event); row >= 0)
      m_frame->DropOnRow(row, *event->mimeData());
  }

private:
  // The data row under the mouse when the dragged item may go there (the event accepted), else -1.
  int TargetRow(QDropEvent *event)
  {
    // Drag positions arrive in viewport coordinates, which rowAt expects; it gives -1 below the
    // last row, so empty space takes no drop.
    const int row = rowAt(event->position().toPoint().y());
    if (!IsFunctionOrVariable(event->mimeData()) || row < 0) {
      event->ignore();
      return -1;
    }
    event->acceptProposedAction();
    return row;
  }

  TframeFormulas *m_frame;
};

class DropCellEditor : public QLineEdit
{
public:
  DropCellEditor(TframeFormulas *frame) : QLineEdit(frame), m_frame(frame)
  {
    setObjectName(QStringLiteral("edCell"));
    setAcceptDrops(true);
  }

protected:
  void dragEnterEvent(QDragEnterEvent *event) override { FollowDrag(event); }
  void dragMoveEvent(QDragMoveEvent *event) override { FollowDrag(event); }
  void dropEvent(QDropEvent *event) override
  {
    if (FollowDrag(event))
      m_frame->DropOnCellEditor(*event->mimeData());
  }

private:
  // The caret follows the mouse so that the user sees where the drop goes; false (the event
  // ignored) for an item the editor does not take.
  bool FollowDrag(QDropEvent *event)
  {
    if (!IsFunctionOrVariable(event->mimeData()) || !isEnabled()) {
      event->ignore();
      return false;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
    return true;
  }

  TframeFormulas *m_frame;
};

} // namespace

QString FunctionDropText(const QString &functionTemplate)
{
  // "Sin(x)" becomes "Sin()", and a template without a bracket gets an empty pair added; e and Pi,
  // in upper or lower case, stay bare.
  QString name = functionTemplate;
  const int bracket = name.indexOf(u'(');
  if (bracket >= 0)
    name.truncate(bracket);
  if (name.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0 &&
      name.compare(QLatin1String("Pi"), Qt::CaseInsensitive) != 0)
    name += QStringLiteral("()");
  return name;
}

// checker may be null, in which case TryExpression accepts any expression; it is used but not
// deleted here, so it must stay alive while the frame checks formulas.
TframeFormulas::TframeFormulas(QWidget *parent, TMathInterpreter *checker)
    : QWidget(parent), m_checker(checker)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *tools = new QHBoxLayout;
  tools->addWidget(new QLabel(QStringLiteral("Parameter ranges:"), this));
  auto tool = [this, tools](const char *name, const QString &caption) {
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    tools->addWidget(button);
    return button;
  };
  btnAddRow = tool("btnAddRow", QStringLiteral("Add range"));
  btnDelRow = tool("btnDelRow", QStringLiteral("Remove range     "));
  btnSort = tool("btnSort", QStringLiteral("Sort"));
  btnCopy = tool("btnCopy", QStringLiteral("Import ranges"));
  tools->addStretch();
  layout->addLayout(tools);
  btnAddRow->setEnabled(false);
  btnDelRow->setEnabled(false);

  edCell = new DropCellEditor(this);
  edCell->setEnabled(false);
  m_numberValidator = NumberValidator(edCell);
  layout->addWidget(edCell);
  grFormulas = new RangesGrid(this);
  grFormulas->setHorizontalHeaderLabels(
      {QStringLiteral("From:"), QStringLiteral("To:"), QStringLiteral("Formula:")});
  grFormulas->setColumnWidth(ColFrom, 50);
  grFormulas->setColumnWidth(ColTo, 50);
  grFormulas->setColumnWidth(ColFormula, 520);
  // The formula column takes what the page leaves, however wide the editor lays the page out.
  grFormulas->horizontalHeader()->setStretchLastSection(true);
  grFormulas->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grFormulas->setItemDelegate(new CellDelegate(grFormulas, [this](const QString &text) {
    FCellChanging = true;
    edCell->setText(text);
    FCellChanging = false;
  }));
  grFormulas->setSelectionMode(QAbstractItemView::SingleSelection);
  grFormulas->setRowCount(1);
  layout->addWidget(grFormulas);

  connect(btnAddRow, &QToolButton::clicked, this, [this] { AddRow(); });
  connect(btnDelRow, &QToolButton::clicked, this, [this] { DeleteRow(); });
  connect(btnSort, &QToolButton::clicked, this, [this] { SortRows(); });
  connect(btnCopy, &QToolButton::clicked, this, [this] { ImportRanges(); });
  connect(grFormulas, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { CurrentCellChanged(row, column); });
  // itemChanged also reports flags, colours and other cells, so the current item alone is
  // mirrored. The flag matters while the user types in edCell: CellEditorEdited changes the cell,
  // and setting edCell's text in answer would throw the caret to the end after each key.
  connect(grFormulas, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!FCellChanging && item == grFormulas->currentItem()) {
      FCellChanging = true;
      edCell->setText(item->text());
      FCellChanging = false;
    }
  });
  connect(edCell, &QLineEdit::textEdited, this, [this](const QString &text) { CellEditorEdited(text); });
  connect(edCell, &QLineEdit::returnPressed, this, [this] { grFormulas->setFocus(); });
  ApplyCellRules();
}

bool TframeFormulas::HasParameter() const
{
  return SoilGroup && SoilGroup->ParentFormula() && SoilGroup->ParentFormula()->SelectedParameter() >= 0;
}

int TframeFormulas::DataRows() const
{
  return grFormulas->rowCount();
}

QString TframeFormulas::CellText(int row, int column) const
{
  const QTableWidgetItem *item = grFormulas->item(row, column);
  return item ? item->text() : QString();
}

// A table cell has no item until one is set, so the first write creates it, and a later one keeps
// its flags and colours.
void TframeFormulas::SetCellText(int row, int column, const QString &text)
{
  QTableWidgetItem *item = grFormulas->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grFormulas->setItem(row, column, item);
  }
  item->setText(text);
}

void TframeFormulas::SetFormulaColumnWidth(int width)
{
  grFormulas->setColumnWidth(ColFormula, std::max(50, width));
}

// The argument settles the buttons and the row count, but ApplyCellRules asks the formula itself,
// so the formula must hold the new parameter before this call. Without a parameter exactly one row
// is left: surplus rows are cut, and an empty table gains a blank one.
void TframeFormulas::SetFormulaParameter(int parameter)
{
  const bool hasParameter = parameter >= 0;
  btnAddRow->setEnabled(hasParameter);
  btnDelRow->setEnabled(hasParameter);
  if (!hasParameter)
    grFormulas->setRowCount(1);
  ApplyCellRules();
  grFormulas->viewport()->update();
}

// Bound cells take part only with a reference parameter; without one, rows after the first are
// greyed (there are none once the parameter is dropped, but a caller may add some).
void TframeFormulas::ApplyCellRules()
{
  const bool hasParameter = HasParameter();
  FCellChanging = true;
  for (int row = 0; row < DataRows(); ++row)
    for (int column = 0; column < 3; ++column) {
      QTableWidgetItem *item = grFormulas->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        grFormulas->setItem(row, column, item);
      }
      const bool editable = column == ColFormula || hasParameter;
      item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::NoItemFlags);
      const bool greyed = !hasParameter && row > 0;
      item->setBackground(greyed ? QBrush(Qt::lightGray) : QBrush());
      item->setForeground(greyed ? QBrush(palette().color(QPalette::Inactive, QPalette::WindowText))
                                 : QBrush());
    }
  FCellChanging = false;
  // edCell follows the same rule as the cells, so its state is renewed once they have changed.
  CurrentCellChanged(grFormulas->currentRow(), grFormulas->currentColumn());
}

void TframeFormulas::CurrentCellChanged(int row, int column)
{
  FCellChanging = true;
  const bool valid = row >= 0 && column >= 0;
  // The validator is changed before the text, so that a formula is not judged by the number rule.
  edCell->setValidator(column == ColFormula ? nullptr : m_numberValidator);
  edCell->setText(valid ? CellText(row, column) : QString());
  edCell->setEnabled(valid && (column == ColFormula || HasParameter()));
  FCellChanging = false;
}

void TframeFormulas::CellEditorEdited(const QString &text)
{
  if (FCellChanging || !edCell->isEnabled())
    return;
  const int row = grFormulas->currentRow();
  const int column = grFormulas->currentColumn();
  if (row < 0 || column < 0)
    return;
  FCellChanging = true;
  SetCellText(row, column, text);
  FCellChanging = false;
}

void TframeFormulas::UpdateRowButtons()
{
  btnDelRow->setEnabled(HasParameter() && DataRows() > 0);
}

void TframeFormulas::AddRow()
{
  grFormulas->setRowCount(DataRows() + 1);
  ApplyCellRules();
  UpdateRowButtons();
}

void TframeFormulas::DeleteRow()
{
  if (DataRows() > 0) {
    // The row to remove is the selected one, else the current one, else row 0.
    const QList<QTableWidgetSelectionRange> selection = grFormulas->selectedRanges();
    int row = selection.isEmpty() ? grFormulas->currentRow() : selection.first().topRow();
    if (row < 0)
      row = 0;
    grFormulas->removeRow(row);
  }
  UpdateRowButtons();
  CurrentCellChanged(grFormulas->currentRow(), grFormulas->currentColumn());
}

void TframeFormulas::SortRows()
{
  if (!HasParameter())
    return;
  // SortRanges works on the group and not on the grid, so the rows must be complete and saved
  // before it; otherwise Fill would overwrite unsaved edits with the old ranges.
  if (Clean() && SaveSoilGroup()) {
    SoilGroup->SortRanges();
    Fill();
  }
}

// The group is a parameter, so that ImportRanges can show the ranges of another group while
// SoilGroup keeps its own until the next save.
void TframeFormulas::ShowRows(const TSoilsGroup &group)
{
  FCellChanging = true;
  grFormulas->setRowCount(group.Ranges.Count());
  for (int row = 0; row < group.Ranges.Count(); ++row) {
    const TFormulaRange *range = group.Ranges.Get(row);
    SetCellText(row, ColFrom, BoundText(range->ValueFrom()));
    SetCellText(row, ColTo, BoundText(range->ValueTo()));
    SetCellText(row, ColFormula, range->Formula);
  }
  // FCellChanging is a plain bool and does not nest: ApplyCellRules sets and clears it itself, so
  // it is released here first.
  FCellChanging = false;
  ApplyCellRules();
  UpdateRowButtons();
}

void TframeFormulas::Fill()
{
  if (!SoilGroup)
    return;
  ShowRows(*SoilGroup);
  if (SoilGroup->Ranges.Count() > 0)
    grFormulas->setCurrentCell(0, ColFormula);
  // When the cell was already current, setCurrentCell raises no signal although the text is new,
  // so edCell is refreshed by hand.
  CurrentCellChanged(grFormulas->currentRow(), grFormulas->currentColumn());
}

// A soil list holding -1 and nothing else marks this special group; it alone may be saved without
// ranges or, when no parameter is set, with a blank formula.
bool TframeFormulas::IsIgnoreClassGroup() const
{
  return SoilGroup && SoilGroup->SoilList.size() == 1 && SoilGroup->SoilList.front() == -1;
}

// Removes blank rows, then tells whether the rest is complete. Going from the bottom up keeps the
// rows still to visit in place. Without a parameter row 0 stays even when blank and only its
// formula counts: three blank rows shrink to one, which then fails unless IsIgnoreClassGroup
// holds. With a parameter all blank rows go, and a table left empty passes here; SaveSoilGroup
// decides about it.
bool TframeFormulas::Clean()
{
  const bool hasParameter = HasParameter();
  for (int row = DataRows() - 1; row >= 0; --row) {
    if (!hasParameter && row == 0)
      break;
    if (CellText(row, ColFrom).trimmed().isEmpty() && CellText(row, ColTo).trimmed().isEmpty() &&
        CellText(row, ColFormula).trimmed().isEmpty())
      grFormulas->removeRow(row);
  }
  if (!hasParameter) {
    if (DataRows() == 0)
      return true;
    if (CellText(0, ColFormula).trimmed().isEmpty() && !IsIgnoreClassGroup()) {
      ui::showError(QStringLiteral("Incomplete settings."));
      return false;
    }
    return true;
  }
  for (int row = 0; row < DataRows(); ++row) {
    double value = 0;
    // A bound that is no number is as good as a missing one.
    if (!ReadBound(CellText(row, ColFrom), value) || !ReadBound(CellText(row, ColTo), value) ||
        CellText(row, ColFormula).trimmed().isEmpty()) {
      ui::showError(QStringLiteral("Incomplete settings in line ") + QString::number(row + 1));
      return false;
    }
  }
  return true;
}

bool TframeFormulas::SaveSoilGroup()
{
  if (!SoilGroup)
    return false;
  // The group is cleared before the rows are counted, so this happens even when false is returned.
  // IsIgnoreClassGroup is asked afterwards and relies on Clear(true) keeping SoilList.
  SoilGroup->Clear(true);
  if (DataRows() == 0)
    return IsIgnoreClassGroup();
  const int rows = HasParameter() ? DataRows() : 1;
  for (int row = 0; row < rows; ++row) {
    TFormulaRange *range = SoilGroup->AddRange();
    double value = 0;
    // A bound that cannot be read, such as a blank one in a formula without parameter, is stored
    // as NaN.
    range->SetValueFrom(ReadBound(CellText(row, ColFrom), value) ? value : std::nan(""));
    range->SetValueTo(ReadBound(CellText(row, ColTo), value) ? value : std::nan(""));
    range->Formula = CellText(row, ColFormula);
  }
  return true;
}

// Copies the grid into another group with no check and no message, leaving SoilGroup as it is; min
// covers a grid without rows, where no range is added.
void TframeFormulas::RowsToGroup(TSoilsGroup &target) const
{
  target.SoilList = SoilGroup ? SoilGroup->SoilList : std::vector<int>{};
  target.Clear(true);
  const int rows = HasParameter() ? DataRows() : std::min(1, DataRows());
  for (int row = 0; row < rows; ++row) {
    TFormulaRange *range = target.AddRange();
    double value = 0;
    // The shown bounds as they stand, without conversion.
    range->FValueFrom = ReadBound(CellText(row, ColFrom), value) ? value : std::nan("");
    range->FValueTo = ReadBound(CellText(row, ColTo), value) ? value : std::nan("");
    range->FParameter = -1;
    range->Formula = CellText(row, ColFormula);
  }
}

bool TframeFormulas::TryExpression(const QString &text)
{
  if (!m_checker)
    return true;
  // SetExpression reports a refusal by throwing; what was thrown is dropped, and ErrorLevel() read
  // right after it gives the kind. Level 1 and the levels not listed refuse the text, while level
  // 2 leaves the decision to the user.
  try {
    m_checker->SetExpression(text);
    return true;
  } catch (...) {
  }
  const QString quoted = QStringLiteral("\"") + text + QStringLiteral("\"");
  switch (m_checker->ErrorLevel()) {
  case 1:
    ui::showError(QStringLiteral("Formula ") + quoted +
                  QStringLiteral(" contains an unknown symbol or function."));
    return false;
  case 2:
    return ui::ask(QStringLiteral("Formula ") + quoted +
                       QStringLiteral(" may be incorrect. Would you like to use it anyway?"),
                   ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes;
  default:
    ui::showError(QStringLiteral("Unknown error occured. Formula: ") + quoted + QStringLiteral("."));
    return false;
  }
}

bool TframeFormulas::CheckRanges()
{
  // The order matters: Clean makes sure the bounds in use are readable, saving hands them to the
  // group, and Fill shows them sorted, so that comparing a row with the one above is enough to
  // find overlaps. Grid and group stay changed when a later test fails.
  if (!SoilGroup || !Clean() || !SaveSoilGroup())
    return false;
  SoilGroup->SortRanges();
  Fill();
  if (!HasParameter()) {
    // A blank formula gets this far only in the group of IsIgnoreClassGroup, and is accepted
    // untested.
    if (DataRows() > 0 && !CellText(0, ColFormula).trimmed().isEmpty())
      return TryExpression(CellText(0, ColFormula));
    return true;
  }
  // Fill has rewritten the bounds from the stored values, so they are tested once more; after that
  // the results of ReadBound below need no look.
  if (!Clean())
    return false;
  double previousTo = 0;
  for (int row = 0; row < DataRows(); ++row) {
    double from = 0, to = 0;
    ReadBound(CellText(row, ColFrom), from);
    ReadBound(CellText(row, ColTo), to);
    if (from > to) {
      ui::showError(QStringLiteral("Range check error in line ") + QString::number(row + 1));
      return false;
    }
    if (row > 0 && previousTo > from) {
      ui::showError(QStringLiteral("Ranges overlap. Lines ") + QString::number(row) +
                    QStringLiteral(" and ") + QString::number(row + 1));
      return false;
    }
    if (!TryExpression(CellText(row, ColFormula)))
      return false;
    previousTo = to;
  }
  return true;
}

void TframeFormulas::ImportRanges()
{
  if (!OnImportRanges || !SoilGroup)
    return;
  // The callback fills a temporary group under the same formula; only a true result changes the
  // grid, and SoilGroup takes the rows at the next save.
  TSoilsGroup chosen(SoilGroup->ParentFormula());
  if (!OnImportRanges(chosen))
    return;
  ShowRows(chosen);
}

void TframeFormulas::DropOnRow(int row, const QMimeData &data)
{
  if (row < 0 || row >= DataRows())
    return;
  const bool isFunction = data.hasFormat(QLatin1String(formuladrag::FunctionMime));
  const QString dropped =
      isFunction ? FunctionDropText(QString::fromUtf8(data.data(QLatin1String(formuladrag::FunctionMime))))
                 : QString::fromUtf8(data.data(QLatin1String(formuladrag::VariableMime)));
  QString text = CellText(row, ColFormula);
  const QString trimmed = text.trimmed();
  // The operator is asked for when the formula does not already end in one: "a" with "*" chosen
  // and "Sin(x)" dropped gives "a*Sin()", while "a+" takes the function at once. The test uses the
  // trimmed copy, so blanks after an operator do not matter, though text keeps them.
  if (!trimmed.isEmpty() && !QStringLiteral("*+-/^").contains(trimmed.back())) {
    QChar op;
    if (ShowBasicOperand(op))
      text += op;
  }
  text += dropped;
  SetCellText(row, ColFormula, text);
  if (grFormulas->currentRow() == row && grFormulas->currentColumn() == ColFormula)
    CurrentCellChanged(row, ColFormula);
}

void TframeFormulas::DropOnCellEditor(const QMimeData &data)
{
  const QString dropped =
      data.hasFormat(QLatin1String(formuladrag::FunctionMime))
          ? FunctionDropText(QString::fromUtf8(data.data(QLatin1String(formuladrag::FunctionMime))))
          : QString::fromUtf8(data.data(QLatin1String(formuladrag::VariableMime)));
  // insert works at the caret, which FollowDrag placed under the mouse, and obeys the validator,
  // so "Sin()" cannot enter a bound cell. No operator is asked for here, since the caret may stand
  // anywhere in the expression.
  edCell->insert(dropped);
  CellEditorEdited(edCell->text());
}
