#pragma once
// The expression interpreter: a symbol table of variables and user functions shared by every
// statement it runs, prepared expressions (parsed once, evaluated many times) and the events of
// a run.
#include "MathItems.h"

#include <QIODevice>
#include <QStringList>
#include <functional>

class TMathInterpreter
{
public:
  using TAfterExecuteExpression = std::function<void(TMathInterpreter *sender, const MathValue &res)>;
  using TAfterExecute =
      std::function<void(TMathInterpreter *sender, const MathValue &res, QStringList *errors)>;
  using TUnknownSymbol = std::function<void(TMathInterpreter *sender, const QString &identifier,
                                            const MathValue &parameters, MathValue &value)>;

  TMathInterpreter();
  virtual ~TMathInterpreter();
  TMathInterpreter(const TMathInterpreter &) = delete;
  TMathInterpreter &operator=(const TMathInterpreter &) = delete;

  // ---- settings
  bool CaseSensitiveSymbols() const { return FCaseSensitiveSymbols; }
  // Switching from true to false removes every symbol: names that differed in case could clash.
  void SetCaseSensitiveSymbols(bool value);
  TDumpFormat DumpFormat = dfQualified;
  QChar EscapeChar; // none (code 0) by default
  unsigned MaxFunctionNesting = 1000;

  // ---- events
  TAfterExecuteExpression AfterExecuteExpression;
  TAfterExecute AfterExecute;
  TUnknownSymbol OnUnknownSymbol;

  // ---- running statements
  MathValue ExecuteExpression(const QString &text);
  std::vector<MathValue> Execute(const QString &text, QStringList *errors = nullptr);
  std::vector<MathValue> ExecuteFromStream(QIODevice &stream, QStringList *errors = nullptr);
  std::vector<MathValue> ExecuteFromFile(const QString &fileName, QStringList *errors = nullptr);

  // The Expression property: writing executes and records the outcome, then raises any error.
  const QString &Expression() const { return FExpression; }
  void SetExpression(const QString &text);
  QString ExpressionResult() const;
  void SetExpressionResult(const QString &);
  int ErrorLevel() const { return FErrorLevel; }
  const QString &ErrorMessage() const { return FErrorMessage; }

  // ---- prepared expressions
  int PrepareExpression(const QString &text);
  MathValue ExecutePreparedExpression(int preparedExpressionHandle);
  // The prepared expression for every row of whole columns: the variable of varHandles[k] takes
  // the reading columns[k][row] as a real, and out[row] receives the result as a real. The same
  // results and messages as setting the variables and running the expression row by row, and the
  // variables are left with the last row; an expression over numbers only runs many times faster.
  void ExecutePreparedExpressionOverColumns(int preparedExpressionHandle, const std::vector<int> &varHandles,
                                            const std::vector<const double *> &columns, size_t rows,
                                            double *out);
  void FreePreparedExpression(int preparedExpressionHandle);
  void ClearPreparedExpressions();
  bool IsValidPreparedExpression(int preparedExpressionHandle) const;

  // ---- symbols
  bool SymbolExists(const QString &identifier) const { return FSymbols.SymbolExists(identifier); }
  int SymbolCount() const { return FSymbols.Count(); }
  void ClearSymbols();
  // Removes one symbol: unbinds it from every prepared expression, then frees it.
  void RemoveSymbol(int index);
  // Puts a new symbol in the place of an old one (a variable redefined as a function).
  void ReplaceSymbol(int index, std::unique_ptr<TMSymbol> symbol);
  TMSymbols &Symbols() { return FSymbols; }
  bool IsEqualString(const QString &s1, const QString &s2) const;

  MathValue GetVariables(const QString &varName);
  void SetVariables(const QString &varName, const MathValue &value);
  int GetVariableHandles(const QString &varName) const;
  MathValue GetVariablesByHandle(int varHandle) const;
  void SetVariablesByHandle(int varHandle, const MathValue &value);

  // ---- text of the symbols
  QString Dump(const QString &delimiter, TDumpFormat dumpFormat) const;
  QString DumpStreamable() const;
  QString DumpSymbol(const QString &symbolName, TDumpFormat dumpFormat) const;
  QString DumpText() const;
  void SetDumpText(const QString &);
  void IncludeDumpFormat(TDumpFormat df, bool include);

  virtual void SaveSymbolsToStream(QIODevice &stream) const;
  virtual void LoadSymbolsFromStream(QIODevice &stream);
  virtual void SaveSymbolsToFile(const QString &fileName) const;
  virtual void LoadSymbolsFromFile(const QString &fileName);

  void Assign(const TMathInterpreter &source);
  void AssignConditionally(const TMathInterpreter &source, const TMathInterpreter &cond);

  void DebugParseExpression(const QString &text, QStringList &output);

  virtual void DoUnknownSymbol(const QString &identifier, const MathValue &parameters, MathValue &value);

  unsigned CurrentFunctionNesting = 0;
  // False when the calling thread's stack could not hold one more user function of the deepest
  // tree: the nesting limit then ends the recursion early instead of overflowing the stack.
  bool HasStackForFunction() const;

protected:
  virtual void DoAfterExecuteExpression(const MathValue &res);
  virtual void DoAfterExecute(const MathValue &res, QStringList *errors);

private:
  MathValue ExecuteStatement(const QString &text);
  // The three front-end steps of one statement.
  void TokenizeExpression(const QString &text, TMItems &tokens);
  void ExecuteDeleteStatement(TMItems &tokens);
  std::unique_ptr<TMExpression> BuildExpressionTree(TMItems &tokens);
  // Tokenises, runs a delete statement and builds the tree of one statement (none when empty).
  std::unique_ptr<TMExpression> ParseStatement(const QString &text);
  void UnbindPrepared(TMSymbol *symbol);

  bool FCaseSensitiveSymbols = false;
  TMSymbols FSymbols;
  std::vector<std::unique_ptr<TMExpression>> FPreparedExpressions;
  QString FExpression;
  MathValue FExpressionResult;
  int FErrorLevel = 0;
  QString FErrorMessage;
};
