#pragma once
// The frame that edits the ranges of one soil group inside the formula editor: a grid of lower
// bound, upper bound and expression per range, a cell editor above it, and the check that writes
// the rows back into the group before a formula is saved or run.
#include <QWidget>
#include <functional>

class QLineEdit;
class QMimeData;
class QTableWidget;
class QValidator;
class QToolButton;
class TMathInterpreter;
class TSoilsGroup;

// What the editor's lists put on a drag: a function template or a variable name as text.
namespace formuladrag
{
inline constexpr char FunctionMime[] = "application/x-suite-formula-function";
inline constexpr char VariableMime[] = "application/x-suite-formula-variable";
} // namespace formuladrag

class TframeFormulas : public QWidget
{
public:
  // checker tries the expressions (the editor's interpreter, every channel variable holding 1).
  TframeFormulas(QWidget *parent, TMathInterpreter *checker);

  TSoilsGroup *SoilGroup = nullptr;
  // The editor's range import: fills target with the ranges of a group the user picks; false when
  // the user cancelled.
  std::function<bool(TSoilsGroup &target)> OnImportRanges;

  void SetFormulaParameter(int parameter);
  void Fill();
  bool CheckRanges();
  bool Clean();
  bool SaveSoilGroup();
  bool IsIgnoreClassGroup() const;

  // The rows as the grid shows them (bounds as typed, NaN for an empty bound), for the import.
  void RowsToGroup(TSoilsGroup &target) const;
  void SetFormulaColumnWidth(int width);

  QTableWidget *Grid() const { return grFormulas; }
  QLineEdit *CellEditor() const { return edCell; }
  void AddRow();
  void DeleteRow();
  void SortRows();
  void ImportRanges();

  // A dragged function or variable dropped on a grid row or into the cell editor.
  void DropOnRow(int row, const QMimeData &data);
  void DropOnCellEditor(const QMimeData &data);

private:
  bool HasParameter() const;
  int DataRows() const;
  QString CellText(int row, int column) const;
  void SetCellText(int row, int column, const QString &text);
  // One row per range of the group, the bounds in the reference channel's display unit.
  void ShowRows(const TSoilsGroup &group);
  void ApplyCellRules();
  void CurrentCellChanged(int row, int column);
  void CellEditorEdited(const QString &text);
  void UpdateRowButtons();
  // The expression trial with its questions; true when the expression may be used.
  bool TryExpression(const QString &text);

  TMathInterpreter *m_checker;
  QToolButton *btnAddRow;
  QToolButton *btnDelRow;
  QToolButton *btnSort;
  QToolButton *btnCopy;
  QLineEdit *edCell;
  QTableWidget *grFormulas;
  QValidator *m_numberValidator;
  bool FCellChanging = false;
};

// The text a dropped function template puts into an expression: cut before its "(", with "()"
// appended except for the constants e and Pi.
QString FunctionDropText(const QString &functionTemplate);
