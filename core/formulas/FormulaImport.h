#pragma once
// Importing formulas into the formula manager: from another formula file (.def) or from the old
// user-function file (.fnc), whose functions are converted into conditional formulas; and the
// checks of the names the user gives the formulas chosen for import.
#include "ConditionalFormula.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

using TFormulaOwningList = std::vector<std::unique_ptr<TConditionalFormula>>;

// One function of an old .fnc file.
class TUserFunction
{
public:
  QString Name;
  QString Expression;
  bool ClassRequest = true;
  std::array<std::vector<int>, 6> Soils; // soil numbers for six classification groups
  int DestChannel = 75;
  int DestPrecision = 3;
  QString DestName;
  QString DestSymbol;
  QString DestUnit; // shortcut of the unit
  QString VariableName;
};

// The functions of an old .fnc file: the INI form of version "1.1", else lines of
// "expression§name". False when the file does not exist or cannot be read.
bool ReadUserFunctions(const QString &fileName, std::vector<TUserFunction> &functions);
// One old function as a conditional formula.
std::unique_ptr<TConditionalFormula> ConvertUserFunction(const TUserFunction &function);
// Reads an old .fnc file and appends one converted formula per function to result.
bool ReadUserFunctionFile(const QString &fileName, TFormulaOwningList &result);
// Reads a formula file without the destination checks and hands its formulas over.
bool ReadConditionalFormulaFile(const QString &fileName, TFormulaOwningList &result);

// A formula offered for import with the name the user gives it.
struct TFormulaImportRow {
  const TConditionalFormula *Formula = nullptr;
  QString Caption;
  bool Checked = false;
};

// The message for the first checked row that cannot be imported under its caption (an empty
// name, or one of presentNames without regard to case), with its index in badRow; empty when every
// checked row can be imported.
QString CheckFormulaImportRows(const std::vector<TFormulaImportRow> &rows, const QStringList &presentNames,
                               int *badRow = nullptr);
// A copy of the formula of every checked row, named after the row.
TFormulaOwningList CopyCheckedFormulas(const std::vector<TFormulaImportRow> &rows);

// The import list: one row per candidate, none checked; the chooser (the import list dialog)
// checks and renames rows and gives true on OK.
using TFormulaImportChooser =
    std::function<bool(std::vector<TFormulaImportRow> &rows, const QStringList &presentNames)>;

// Reads the file (an old .fnc file when oldFunctions, else a formula file), lets the chooser pick
// and appends copies of the chosen formulas to result. "Selected file is invalid." is shown when
// the file cannot be read. True when something was chosen and appended.
bool ImportFormulaFile(const QString &fileName, bool oldFunctions, const QStringList &presentNames,
                       const TFormulaImportChooser &chooser, TFormulaOwningList &result);
