/*
 * Runs formula text against one table of variables and functions. A text is cut at semicolons, and
 * each piece is parsed into a tree, evaluated and reported through the after-run events. A tree
 * can also be kept under a handle and evaluated later against the same table, so a symbol has to
 * be unwired from the kept trees before it is freed. Saving, loading and copying the table all go
 * through text: the symbols are dumped as statements, and executing those statements rebuilds
 * them.
 */
#include "MathInterpreter.h"

#include "RegularFile.h"
#include "Text8Bit.h"

#include <QFile>
#include <pthread.h>

namespace
{

QString num(long long n)
{
  return QString::number(n);
}

// Stack a user function may need beyond its own frames: one tree of the greatest depth, each
// level a few frames, with room to spare for the sanitizers' larger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t StackReserve = 4u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t StackReserve = 4u << 20;
#else
constexpr size_t StackReserve = 1u << 20;
#endif
#else
constexpr size_t StackReserve = 1u << 20;
#endif

// Lowest usable address of the calling thread's stack (stacks grow downwards here).
uintptr_t stackLimit()
{
  // Each thread looks up its stack bounds once and keeps the answer, since the check runs again
  // and again during recursion. If the lookup fails the limit stays 0, which HasStackForFunction
  // takes as unknown and lets the call go on.
  thread_local uintptr_t limit = [] {
    pthread_attr_t attr;
    uintptr_t low = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0)
        low = uintptr_t(addr);
      pthread_attr_destroy(&attr);
    }
    return low;
  }();
  return limit;
}

// Reads raw bytes as UTF-16 code units. The length is halved because it counts bytes, so 7 bytes
// give 3 units and the odd last byte is ignored.
QString ownText(const QByteArray &bytes)
{
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

TMathInterpreter::TMathInterpreter() : FSymbols(this) {}

// The kept trees go first because they can be bound to symbols; no tree is left pointing at a
// freed symbol.
TMathInterpreter::~TMathInterpreter()
{
  FPreparedExpressions.clear();
  FSymbols.Clear();
}

bool TMathInterpreter::HasStackForFunction() const
{
  const uintptr_t limit = stackLimit();
  if (limit == 0)
    return true;
  // The address of a local marks how deep the stack is now. With a 1 MiB reserve and 8 MiB of
  // stack, calls are allowed until about 7 MiB are in use. Testing current > limit first keeps the
  // unsigned subtraction from wrapping to a huge value.
  char here = 0;
  const uintptr_t current = uintptr_t(&here);
  return current > limit && current - limit > StackReserve;
}

// Only the change from sensitive to insensitive clears the table. In the other direction the
// symbols stay, because names that differ without regard to case also differ with it.
void TMathInterpreter::SetCaseSensitiveSymbols(bool value)
{
  if (FCaseSensitiveSymbols && !value)
    ClearSymbols();
  FCaseSensitiveSymbols = value;
}

// ---- running statements ------------------------------------------------------------------------

MathValue TMathInterpreter::ExecuteStatement(const QString &text)
{
  // An empty statement has no tree and yields null, and the per-statement event still fires. When
  // parsing or evaluation throws, the event is skipped.
  std::unique_ptr<TMExpression> root = ParseStatement(text);
  MathValue result = root ? root->GetValue() : MathValue::null();
  DoAfterExecuteExpression(result);
  return result;
}

// Takes the whole text as one statement, without the split at semicolons that Execute does. Both
// events fire, first the one for the statement and then the one for the run.
MathValue TMathInterpreter::ExecuteExpression(const QString &text)
{
  MathValue result = ExecuteStatement(text);
  DoAfterExecute(result, nullptr);
  return result;
}

// Runs the pieces between semicolons in order and skips those of zero length. For "1;;2" the
// pieces start at 0, 2 and 3; the middle one is empty, so two results come back.
std::vector<MathValue> TMathInterpreter::Execute(const QString &text, QStringList *errors)
{
  if (errors)
    errors->clear();
  std::vector<MathValue> results;
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = text.indexOf(QLatin1Char(';'), start);
    if (end < 0)
      end = text.size();
    if (end > start) {
      const QString statement = text.mid(start, end - start);
      MathValue value;
      try {
        value = ExecuteStatement(statement);
      } catch (const ExceptionMath &e) {
        // Without an error list the first failure ends the run: later statements and the
        // AfterExecute event are skipped, while the effects of earlier statements remain. With a
        // list the message is collected and a null takes the failed statement's place, so results
        // still line up with the statements that were run.
        if (!errors)
          throw;
        errors->append(e.Message());
        value = MathValue::null();
      }
      if (results.size() % 256 == 0)
        results.reserve(results.size() + 256);
      results.push_back(std::move(value));
    }
    start = end + 1;
  }
  // The result has at least one element, a null when nothing was run, so callers and the event can
  // rely on a first value.
  if (results.empty())
    results.emplace_back();
  DoAfterExecute(MathValue::fromArray(results), errors);
  return results;
}

std::vector<MathValue> TMathInterpreter::ExecuteFromStream(QIODevice &stream, QStringList *errors)
{
  return Execute(ownText(stream.readAll()), errors);
}

// A file that cannot be opened raises an exception even when an error list is given; the list
// receives only errors of the statements.
std::vector<MathValue> TMathInterpreter::ExecuteFromFile(const QString &fileName, QStringList *errors)
{
  QFile file;
  if (const regularfile::Status status = regularfile::open(file, fileName, regularfile::kTextFileLimit);
      status != regularfile::Status::Opened)
    throw ExceptionMath(
        QStringLiteral("Cannot open file %1: %2").arg(quoted(fileName), regularfile::reasonText(status)));
  return ExecuteFromStream(file, errors);
}

// Records the outcome before passing an error on: level 0 for success, 1 for an unknown symbol, 2
// for another math error. The level and message are reset first, so a successful run does not show
// an earlier failure.
void TMathInterpreter::SetExpression(const QString &text)
{
  FExpression = text;
  FErrorLevel = 0;
  FErrorMessage.clear();
  try {
    FExpressionResult = ExecuteExpression(text);
  } catch (const ExceptionUnknownSymbol &e) {
    FErrorLevel = 1;
    FErrorMessage = e.Message();
    FExpressionResult = MathValue::null();
    throw;
  } catch (const ExceptionMath &e) {
    FErrorLevel = 2;
    FErrorMessage = e.Message();
    FExpressionResult = MathValue::null();
    throw;
  }
}

QString TMathInterpreter::ExpressionResult() const
{
  return FExpressionResult.displayText();
}

void TMathInterpreter::SetExpressionResult(const QString &)
{
  throw ExceptionMath(
      QStringLiteral("TMathInterpreter.ExpressionResult property is for display purposes only."));
}

void TMathInterpreter::DoAfterExecuteExpression(const MathValue &res)
{
  if (AfterExecuteExpression)
    AfterExecuteExpression(this, res);
}

void TMathInterpreter::DoAfterExecute(const MathValue &res, QStringList *errors)
{
  if (AfterExecute)
    AfterExecute(this, res, errors);
}

// With no handler set, value stays exactly as the caller passed it in.
void TMathInterpreter::DoUnknownSymbol(const QString &identifier, const MathValue &parameters,
                                       MathValue &value)
{
  if (OnUnknownSymbol)
    OnUnknownSymbol(this, identifier, parameters, value);
}

// ---- prepared expressions ----------------------------------------------------------------------

int TMathInterpreter::PrepareExpression(const QString &text)
{
  // A handle is an index into the list, and the lowest free slot is used again. After handles 0, 1
  // and 2 are given out and 1 is freed, the next call returns 1. If parsing fails, the slot stays
  // empty, counts as invalid and is found again by the next call.
  size_t handle = 0;
  while (handle < FPreparedExpressions.size() && FPreparedExpressions[handle])
    ++handle;
  if (handle == FPreparedExpressions.size())
    FPreparedExpressions.emplace_back();
  std::unique_ptr<TMExpression> root = ParseStatement(text);
  if (!root)
    throw ExceptionMath(QStringLiteral("Can't prepare empty expression."));
  FPreparedExpressions[handle] = std::move(root);
  return int(handle);
}

bool TMathInterpreter::IsValidPreparedExpression(int handle) const
{
  return handle >= 0 && size_t(handle) < FPreparedExpressions.size() && FPreparedExpressions[size_t(handle)];
}

MathValue TMathInterpreter::ExecutePreparedExpression(int handle)
{
  if (!IsValidPreparedExpression(handle))
    throw ExceptionMath(QStringLiteral("Invalid prepared expression handle."));
  TMExpression *root = FPreparedExpressions[size_t(handle)].get();
  // The numeric route is tried first; number and isReal are read only after it reports success.
  // Otherwise the tree is evaluated in full. Neither route fires the after-run events.
  double number;
  bool isReal;
  if (root->EvalNumber(number, isReal))
    return isReal ? MathValue::fromReal(number) : MathValue::fromInt(std::int32_t(number));
  return root->GetValue();
}

void TMathInterpreter::FreePreparedExpression(int handle)
{
  if (!IsValidPreparedExpression(handle))
    throw ExceptionMath(QStringLiteral("Invalid prepared expression handle."));
  // The slot is emptied but not removed, so the other handles keep their meaning. Freeing the same
  // handle twice raises the error above unless the slot has been filled again in between.
  FPreparedExpressions[size_t(handle)].reset();
}

void TMathInterpreter::ClearPreparedExpressions()
{
  FPreparedExpressions.clear();
}

// ---- symbols -----------------------------------------------------------------------------------

void TMathInterpreter::UnbindPrepared(TMSymbol *symbol)
{
  for (const auto &p : FPreparedExpressions)
    if (p)
      p->Unwire(symbol);
}

// The kept trees are unwired while the symbols still exist, and only then is the table emptied.
// The prepared expressions themselves survive and their handles stay valid.
void TMathInterpreter::ClearSymbols()
{
  for (const auto &s : FSymbols.Items)
    UnbindPrepared(s.get());
  FSymbols.Clear();
}

void TMathInterpreter::RemoveSymbol(int index)
{
  UnbindPrepared(FSymbols[index]);
  FSymbols.Extract(index); // freed here, which unwires it from the function bodies
}

void TMathInterpreter::ReplaceSymbol(int index, std::unique_ptr<TMSymbol> symbol)
{
  // The name is copied before the old symbol is freed, and it overrides whatever name the new
  // symbol carried. Inserting at the same index keeps the positions of the other symbols, which
  // serve as variable handles.
  const QString identifier = FSymbols[index]->Identifier();
  RemoveSymbol(index);
  symbol->List = &FSymbols;
  symbol->SetIdentifier(identifier);
  FSymbols.Items.insert(FSymbols.Items.begin() + index, std::move(symbol));
}

bool TMathInterpreter::IsEqualString(const QString &s1, const QString &s2) const
{
  return FSymbols.IsEqualString(s1, s2);
}

// The handle is the variable's position in the symbol table, so it should be fetched again after
// symbols have been removed or cleared.
int TMathInterpreter::GetVariableHandles(const QString &varName) const
{
  const int index = FSymbols.FindSymbolIndex(varName);
  if (index < 0)
    throw ExceptionMath(QStringLiteral("Symbol: %1 is not defined or channel assigned to %2 not created.")
                            .arg(quoted(varName), varName));
  if (!dynamic_cast<TMVar *>(FSymbols[index]))
    throw ExceptionMath(QStringLiteral("Symbol: %1 has type: %2, but type \"TMVarRef\" is required.")
                            .arg(quoted(varName), quoted(FSymbols[index]->ClassName())));
  return index;
}

namespace
{

// Checks the handle on each use, because a position that once held a variable may now be out of
// range or hold a function. The table keeps ownership of the returned pointer.
TMCustomVar *variableAt(const TMSymbols &symbols, int handle)
{
  if (handle < 0 || handle >= symbols.Count())
    throw ExceptionMath(QStringLiteral("Invalid variable handle: %1.").arg(num(handle)));
  TMCustomVar *var = symbols[handle]->AsVariable();
  if (!var)
    throw ExceptionMath(
        QStringLiteral("Symbol: %1 has type: %2, but type \"TMVarRef\" is required.")
            .arg(quoted(symbols[handle]->Identifier()), quoted(symbols[handle]->ClassName())));
  return var;
}

} // namespace

MathValue TMathInterpreter::GetVariablesByHandle(int varHandle) const
{
  return variableAt(FSymbols, varHandle)->FValue;
}

void TMathInterpreter::SetVariablesByHandle(int varHandle, const MathValue &value)
{
  variableAt(FSymbols, varHandle)->FValue = value;
}

MathValue TMathInterpreter::GetVariables(const QString &varName)
{
  return GetVariablesByHandle(GetVariableHandles(varName));
}

// Looks the name up on every call; code that sets the same variable repeatedly can fetch the
// handle once and use SetVariablesByHandle.
void TMathInterpreter::SetVariables(const QString &varName, const MathValue &value)
{
  SetVariablesByHandle(GetVariableHandles(varName), value);
}

// ---- text of the symbols -----------------------------------------------------------------------

QString TMathInterpreter::Dump(const QString &delimiter, TDumpFormat dumpFormat) const
{
  return FSymbols.Dump(delimiter, dumpFormat);
}

// The delimiter begins with the semicolon at which Execute splits, so this text can be run again
// to recreate the symbols. It uses format 0 whatever DumpFormat says, whereas DumpText follows
// that setting.
QString TMathInterpreter::DumpStreamable() const
{
  return Dump(QStringLiteral(";\r\n"), 0);
}

QString TMathInterpreter::DumpText() const
{
  return Dump(QStringLiteral(";\r\n"), DumpFormat);
}

void TMathInterpreter::SetDumpText(const QString &)
{
  throw ExceptionMath(QStringLiteral("TMathInterpreter.DumpText property is for display purposes only."));
}

QString TMathInterpreter::DumpSymbol(const QString &symbolName, TDumpFormat dumpFormat) const
{
  const TMSymbol *symbol = FSymbols.FindSymbol(symbolName);
  if (!symbol)
    throw ExceptionMath(
        QStringLiteral("TMathInterpreter.DumpSymbol() Symbol: %1 does not exist.").arg(quoted(symbolName)));
  return symbol->Dump(dumpFormat);
}

// Formats are bit flags: adding 2 to 5 gives 7, and removing 1 from 5 gives 4. The other bits are
// untouched.
void TMathInterpreter::IncludeDumpFormat(TDumpFormat df, bool include)
{
  if (include)
    DumpFormat |= df;
  else
    DumpFormat &= ~df;
}

void TMathInterpreter::SaveSymbolsToStream(QIODevice &stream) const
{
  const QByteArray bytes = text8::toUtf16LE(DumpStreamable(), false);
  // A partial write counts as a failure too, not just an error return.
  if (stream.write(bytes) != bytes.size())
    throw ExceptionMath(QStringLiteral("Cannot write the symbols: %1").arg(stream.errorString()));
}

// Replaces the table instead of merging into it. With no error list, the first bad statement
// throws and the table holds only what was defined before it.
void TMathInterpreter::LoadSymbolsFromStream(QIODevice &stream)
{
  ClearSymbols();
  ExecuteFromStream(stream, nullptr);
}

void TMathInterpreter::SaveSymbolsToFile(const QString &fileName) const
{
  QString error;
  if (!text8::writeFileAtomically(fileName, text8::toUtf16LE(DumpStreamable(), false), &error))
    throw ExceptionMath(QStringLiteral("Cannot write file %1: %2").arg(quoted(fileName), error));
}

void TMathInterpreter::LoadSymbolsFromFile(const QString &fileName)
{
  ClearSymbols();
  ExecuteFromFile(fileName, nullptr);
}

void TMathInterpreter::Assign(const TMathInterpreter &source)
{
  // Settings are taken over before the symbols, because the source's text is then parsed and run
  // under them.
  SetCaseSensitiveSymbols(source.CaseSensitiveSymbols());
  DumpFormat = source.DumpFormat;
  EscapeChar = source.EscapeChar;
  MaxFunctionNesting = source.MaxFunctionNesting;
  ClearSymbols();
  Execute(source.DumpStreamable(), nullptr);
}

// Copies only what differs between source and cond, and otherwise leaves this interpreter's own
// value. With a nesting limit of 500 in source and 1000 in cond, a local 200 becomes 500; if both
// had 1000, it would stay 200.
void TMathInterpreter::AssignConditionally(const TMathInterpreter &source, const TMathInterpreter &cond)
{
  if (source.CaseSensitiveSymbols() != cond.CaseSensitiveSymbols())
    SetCaseSensitiveSymbols(source.CaseSensitiveSymbols());
  if (source.DumpFormat != cond.DumpFormat)
    DumpFormat = source.DumpFormat;
  if (source.EscapeChar != cond.EscapeChar)
    EscapeChar = source.EscapeChar;
  if (source.MaxFunctionNesting != cond.MaxFunctionNesting)
    MaxFunctionNesting = source.MaxFunctionNesting;
  // Symbols are compared as a whole: one difference in the dumped text replaces the entire table.
  // Comparing the counts first avoids dumping cond when they already differ.
  const QString text = source.DumpStreamable();
  if (source.SymbolCount() == cond.SymbolCount() && text == cond.DumpStreamable())
    return;
  ClearSymbols();
  Execute(text, nullptr);
}
