#pragma once
// The formula manager: reorders, copies, renames, deletes and imports the formulas of the
// program's formula list. Nothing but renames reaches the list before OK.
#include "FormulaImport.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// True when the manager closed with OK (the caller writes the formula file).
bool ShowFormulaManager();

// The import list: the user checks and renames the rows to import; true on OK.
bool ShowFormulaImportList(std::vector<TFormulaImportRow> &rows, const QStringList &presentNames);

class TfrmFormulaManager : public QDialog
{
public:
  explicit TfrmFormulaManager(QWidget *parent);

  void MoveUp();
  void MoveDown();
  void Copy();
  void Rename();
  void Delete();
  void Import();
  // Reads an old function file (oldFunctions) or a formula file and offers its formulas.
  void ImportFile(const QString &fileName, bool oldFunctions);
  void accept() override;

  QListWidget *lbFormulas;
  QPushButton *btnMoveUp, *btnMoveDown, *btnDelete, *btnRename, *btnCopy, *btnImport;

private:
  TConditionalFormula *EntryFormula(int row) const;
  void AddEntry(TConditionalFormula *formula);
  QStringList Names() const;

  // Copies and imports, owned here until OK hands them to the formula list.
  TFormulaOwningList m_added;
};
