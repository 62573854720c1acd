/*
 * Builds and evaluates the tree of a parsed formula and keeps the named symbols that formulas
 * refer to. Items move from one stack to another through PullFromStack1, where operators and
 * function calls take their operands off the target stack, so a finished tree owns its branches.
 * GetValue walks that tree recursively, while EvalNumber is a shorter route for plain numbers that
 * returns false when it can't serve. References hold raw pointers to symbols owned by a TMSymbols
 * list: Rewire sets them as symbols are added or renamed, and Unwire clears them when a single
 * symbol dies. A name without a symbol goes to the interpreter's DoUnknownSymbol.
 */
#include "MathItems.h"

#include "MathInterpreter.h"
#include "Text8Bit.h"

#include <algorithm>
#include <cmath>

QString quoted(const QString &text)
{
  return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace
{

// Turns numbers into QString so that messages can use the arg() overload taking several strings.
// That overload fills all places in one pass, so a symbol name containing "%2" is not itself
// treated as a place to fill.
QString num(long long n)
{
  return QString::number(n);
}

// For states that the callers' own logic should rule out, as opposed to mistakes in a formula.
// Being noreturn, it lets callers go on as if the tested condition held.
[[noreturn]] void internalError(const char *what)
{
  throw ExceptionMath(QStringLiteral("Internal error: %1.").arg(QLatin1String(what)));
}

// Offers a new or renamed symbol to the function bodies in the list. A function with a parameter
// of the same name is skipped, because the parameter hides the outer symbol: in f(x):=x+1 a global
// x must not take over the body's x.
void rewireFunctionBodies(TMSymbols *list, TMSymbol *symbol)
{
  if (!list)
    return;
  for (const auto &s : list->Items)
    if (auto *f = dynamic_cast<TMFunction *>(s.get()))
      if (f->Expression && !f->Parameters->ParamExists(symbol->Identifier()))
        f->Expression->Rewire(symbol);
}

} // namespace

// ---- TMItem, TMValue ---------------------------------------------------------------------------

QString TMItem::Dump(TDumpFormat format) const
{
  // The base class can only name itself. Plain text needs knowledge of the contents, so a class
  // that is dumped without dfDetailed has to override this.
  if (format & dfDetailed)
    return ClassName();
  throw ExceptionMath(
      QStringLiteral("Child classes must override Dump method when dfDetailed is not in DumpFormat."));
}

// Values are read-only unless a derived class overrides this setter.
void TMValue::SetValue(const MathValue &)
{
  throw ExceptionMath(QStringLiteral("TMValue.SetValue() Read only value."));
}

// ---- symbols -----------------------------------------------------------------------------------

TMSymbol::~TMSymbol()
{
  // A symbol with no list has no bodies to unwire. Clear and the failure path of AddSymbol set
  // List to null to get this early exit.
  if (!List)
    return;
  // Other functions may still point at this symbol, so their references are cleared before the
  // memory goes. The function's own body is left out, since by now the derived part that held it
  // is already destroyed.
  for (const auto &s : List->Items)
    if (auto *f = dynamic_cast<TMFunction *>(s.get()))
      if (f != this && f->Expression)
        f->Expression->Unwire(this);
}

void TMSymbol::SetIdentifier(const QString &identifier)
{
  // Both checks run before FIdentifier changes, so an empty or duplicate name leaves the symbol
  // under its old name.
  if (identifier.trimmed().isEmpty())
    throw ExceptionMath(QStringLiteral("Symbol identifier can't be empty string."));
  if (List) {
    // The symbol may already be in the list when it is renamed, so it is not compared with itself.
    // Equality follows the list's case rule, which can make "Abc" a duplicate of "abc".
    for (const auto &s : List->Items) {
      if (s.get() != this && s->IsEqualIdentifier(identifier))
        throw ExceptionMath(QStringLiteral("Symbol: %1 (position: %2) already exists.")
                                .arg(quoted(identifier), num(s->ParsePosition)));
    }
  }
  FIdentifier = identifier;
  // Runs after the assignment because Rewire compares each reference with the symbol's current
  // identifier. Bodies that already used this name get linked, and bodies linked under the old
  // name are updated or released.
  rewireFunctionBodies(List, this);
}

bool TMSymbol::IsEqualIdentifier(const QString &name) const
{
  // The list decides about upper and lower case. A symbol outside a list is compared exactly.
  if (List)
    return List->IsEqualString(FIdentifier, name);
  return FIdentifier == name;
}

QString TMSymbol::Dump(TDumpFormat format) const
{
  return ClassName() + QLatin1Char('[') + quoted(FIdentifier) + QLatin1Char(']');
}

QString TMVar::Dump(TDumpFormat format) const
{
  // Detailed text has the form class["a"](5), plain text the form a=5.
  if (format & dfDetailed)
    return TMSymbol::Dump(format) + QLatin1Char('(') + FValue.dumpText() + QLatin1Char(')');
  return FIdentifier + QLatin1Char('=') + FValue.dumpText();
}

TMParam::~TMParam()
{
  // A parameter is visible only inside its own function's body.
  auto *params = static_cast<TMParams *>(List);
  // List is really the function's TMParams here, so the base destructor's walk over function
  // bodies would not find the right body. The owning function's body is unwired directly instead.
  if (params && params->Func && params->Func->Expression)
    params->Func->Expression->Unwire(this);
  // Makes the base destructor return at once, as the unwiring is done.
  List = nullptr;
}

void TMParam::SetIdentifier(const QString &identifier)
{
  auto *params = static_cast<TMParams *>(List);
  // The parameter list takes its interpreter from the list that holds the function. IsEqualString
  // needs it to apply the case setting; without an interpreter, names would be compared without
  // regard to case.
  if (params && params->Func && params->Func->List)
    params->MathInterpreter = params->Func->List->MathInterpreter;
  if (identifier.trimmed().isEmpty())
    throw ExceptionMath(QStringLiteral("Symbol identifier can't be empty string."));
  if (params) {
    // Parameter names need to be unique only within their own function, so f(x,x) fails here while
    // f(x) and g(x) can exist together.
    for (const auto &s : params->Items)
      if (s.get() != this && s->IsEqualIdentifier(identifier))
        throw ExceptionMath(QStringLiteral("Symbol: %1 (position: %2) already exists.")
                                .arg(quoted(identifier), num(s->ParsePosition)));
  }
  FIdentifier = identifier;
  // Links the uses of this name in the body to the parameter. This works only if the body is
  // already in place, which is why TMAssignSymbolic stores the body before it declares parameters.
  if (params && params->Func && params->Func->Expression)
    params->Func->Expression->Rewire(this);
}

QString TMParam::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return TMSymbol::Dump(format);
  return FIdentifier;
}

TMCustomFunction::TMCustomFunction() : Parameters(std::make_unique<TMParams>(nullptr)) {}

TMCustomFunction::~TMCustomFunction() = default;

TMFunction::TMFunction()
{
  // Gives the parameters the way back to their function that ~TMParam, SetIdentifier and
  // QualifiedName rely on.
  Parameters->Func = this;
}

TMFunction::~TMFunction()
{
  // The body goes first, so that freeing the parameters has nothing left to unwire.
  Expression.reset();
  // Parameters is a member of the base class and would otherwise be freed after this class's part
  // is gone, while code in the parameters reaches through Func to Expression.
  Parameters.reset();
}

MathValue TMFunction::GetValue()
{
  // The interpreter is found through the symbol list, so a function can be evaluated only while it
  // belongs to one.
  TMathInterpreter *mi = List ? List->MathInterpreter : nullptr;
  if (!mi || !Expression)
    internalError("function without interpreter or body");
  // Stops runaway recursion such as f(x):=f(x) with a normal error before the native stack runs
  // out. The test comes before the counter is raised, so this throw needs no matching decrement.
  // With a limit of 3, three calls may be active and the fourth fails.
  if (mi->CurrentFunctionNesting >= mi->MaxFunctionNesting || !mi->HasStackForFunction())
    throw ExceptionMath(QStringLiteral("Function nesting level too deep (function: %1, position: %2).")
                            .arg(quoted(FIdentifier), num(ParsePosition)));
  ++mi->CurrentFunctionNesting;
  try {
    // The counter must drop on each way out, or later evaluations would start with part of the
    // limit already used up. Hence the decrement here and in both handlers.
    MathValue result = Expression->GetValue();
    --mi->CurrentFunctionNesting;
    return result;
  } catch (ExceptionMath &e) {
    // Only the call that brings the counter back to 0 adds its name. If f calls g and g fails, g
    // lowers the counter from 2 to 1 and adds nothing, then f lowers it to 0 and appends "Most
    // outer function: f".
    if (--mi->CurrentFunctionNesting == 0)
      e.SetMessage(e.Message() + QStringLiteral(" Most outer function: %1.").arg(quoted(FIdentifier)));
    // Rethrows the same object, caught by reference, so the longer message travels on.
    throw;
  } catch (...) {
    --mi->CurrentFunctionNesting;
    throw;
  }
}

QString TMFunction::Dump(TDumpFormat format) const
{
  // Plain output reads like a definition, f(x,y):=body. Detailed output puts the body in braces
  // after the class and name. A function without a body yet is shown with an empty one.
  QStringList params;
  for (const auto &p : Parameters->Items)
    params << p->Dump(format);
  const QString body = Expression ? Expression->Dump(format) : QString();
  if (format & dfDetailed)
    return TMSymbol::Dump(format) + QLatin1Char('(') + params.join(QLatin1Char(',')) + QStringLiteral("){") +
           body + QLatin1Char('}');
  return FIdentifier + QLatin1Char('(') + params.join(QLatin1Char(',')) + QStringLiteral("):=") + body;
}

// ---- lists -------------------------------------------------------------------------------------

std::unique_ptr<TMItem> TMItems::Pop()
{
  // Checked first because back() on an empty vector is undefined. The caller becomes the owner of
  // the returned item.
  if (Items.empty())
    throw ExceptionMath(QStringLiteral("List is empty."));
  std::unique_ptr<TMItem> item = std::move(Items.back());
  Items.pop_back();
  return item;
}

void TMItems::Reverse()
{
  std::reverse(Items.begin(), Items.end());
}

void TMItems::PullFromStack1(TMItems &stack1, TMSymbols *symbols)
{
  // Moves one item from stack1 to this list, which serves as the output stack. An operator or
  // function call first takes its operands from the end of this list, so they must have been moved
  // here before it. For 2+3 the list holds 2 and 3, and moving the plus leaves a single tree.
  std::unique_ptr<TMItem> item = stack1.Pop();
  if (auto *op = dynamic_cast<TMOperator *>(item.get()))
    op->PullOperands(*this, symbols);
  else if (auto *call = dynamic_cast<TMFunctionCall *>(item.get()))
    call->PullParamExpressions(*this, symbols);
  // Checked after the operands are attached, since that is when TreeDepth gets its final value.
  // GetValue, Rewire, Dump and destruction all recurse along the tree, so the limit bounds their
  // use of the stack.
  if (auto *e = dynamic_cast<TMExpression *>(item.get()); e && e->TreeDepth > MaxExpressionDepth)
    throw ExceptionMath(
        QStringLiteral("Expression nested too deeply, position: %1.").arg(num(item->ParsePosition)));
  Add(std::move(item));
}

QString TMItems::Dump(const QString &delimiter, TDumpFormat format) const
{
  QStringList parts;
  for (const auto &item : Items)
    parts << (item ? item->Dump(format) : QStringLiteral("Null"));
  return parts.join(delimiter);
}

TMSymbols::~TMSymbols()
{
  // Must happen before the vector destroys its elements: their destructors would otherwise follow
  // List back into a list that is being torn down.
  Clear();
}

int TMSymbols::FindSymbolIndex(const QString &name, bool) const
{
  // A linear search that returns the first match, or -1 if there is none. The second argument has
  // no effect here.
  for (size_t i = 0; i < Items.size(); ++i)
    if (IsEqualString(Items[i]->Identifier(), name))
      return int(i);
  return -1;
}

TMSymbol *TMSymbols::FindSymbol(const QString &name) const
{
  const int i = FindSymbolIndex(name);
  return i < 0 ? nullptr : Items[size_t(i)].get();
}

TMSymbol *TMSymbols::AddSymbol(std::unique_ptr<TMSymbol> symbol, const QString &identifier)
{
  // List is set before the name, so that SetIdentifier can check for duplicates, apply the case
  // rule and wire existing bodies. The symbol enters Items only after that succeeded.
  symbol->List = this;
  try {
    symbol->SetIdentifier(identifier);
  } catch (...) {
    symbol->List = nullptr; // never in the list: nothing to unwire
    throw;
  }
  Items.push_back(std::move(symbol));
  return Items.back().get();
}

std::unique_ptr<TMSymbol> TMSymbols::Extract(int index)
{
  // The index must be valid; it isn't checked. List stays set on the extracted symbol, so
  // destroying it later still unwires the bodies left in the list.
  std::unique_ptr<TMSymbol> symbol = std::move(Items[size_t(index)]);
  Items.erase(Items.begin() + index);
  return symbol;
}

void TMSymbols::Clear()
{
  // Every function body goes with the list, so nothing needs unwiring.
  for (auto &s : Items)
    s->List = nullptr;
  Items.clear();
}

bool TMSymbols::IsEqualString(const QString &a, const QString &b) const
{
  // Without an interpreter, or when it is not case sensitive, letters compare equal regardless of
  // case, but only ASCII ones.
  if (MathInterpreter && MathInterpreter->CaseSensitiveSymbols())
    return a == b;
  return text8::sameTextAscii(a, b);
}

QString TMSymbols::Dump(const QString &delimiter, TDumpFormat format) const
{
  QStringList parts;
  for (const auto &s : Items)
    parts << s->Dump(format);
  return parts.join(delimiter);
}

// ---- expressions -------------------------------------------------------------------------------

void TMExpression::RewireSymbols(const TMSymbols &symbols)
{
  for (const auto &s : symbols.Items)
    Rewire(s.get());
}

QString TMLiteral::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return ClassName() + QLatin1Char('(') + FValue.dumpText() + QLatin1Char(')');
  return FValue.dumpText();
}

TMathInterpreter *TMReference::MathInterpreter() const
{
  // Only needed when a name has to be looked up or handed to DoUnknownSymbol; a linked reference
  // works without it.
  if (!FMathInterpreter)
    internalError("reference without interpreter");
  return FMathInterpreter;
}

void TMReference::Rewire(TMSymbol *symbol)
{
  // A reference created without a name takes the name of the first symbol offered to it.
  if (ReferencedSymbolName.isEmpty())
    ReferencedSymbolName = symbol->Identifier();
  // When the name matches, Accepts decides whether this kind of reference may point at the symbol.
  // If it refuses, an earlier link is kept.
  if (symbol->IsEqualIdentifier(ReferencedSymbolName)) {
    if (Accepts(symbol))
      SymbolReference = symbol;
  } else if (SymbolReference == symbol) {
    // The names differ although the link exists, so the symbol was renamed. If a becomes b, a
    // symbol with UpdateReferences set makes the formula say b as well; otherwise the reference
    // keeps the name a and loses its link.
    if (symbol->UpdateReferences)
      ReferencedSymbolName = symbol->Identifier();
    else
      SymbolReference = nullptr;
  }
}

void TMReference::Unwire(TMSymbol *symbol)
{
  if (SymbolReference == symbol)
    SymbolReference = nullptr;
}

void TMReference::SetValue(const MathValue &value)
{
  if (SymbolReference) {
    SymbolReference->SetValue(value);
    return;
  }
  // With no symbol to write to, the interpreter may take the value. It signals this by emptying
  // the copy; a copy that still holds something means nobody took it, and the assignment fails.
  MathValue copy = value;
  MathInterpreter()->DoUnknownSymbol(ReferencedSymbolName, MathValue::null(), copy);
  if (!copy.isEmpty())
    throw ExceptionMath(QStringLiteral("Referenced symbol: %1 is not defined, position: %2.")
                            .arg(quoted(ReferencedSymbolName), num(ParsePosition)));
}

QString TMReference::QualifiedName(TDumpFormat format) const
{
  // Only parameters get a prefix, since their names are unique only within a function: x of f
  // becomes f.x.
  if ((format & dfQualified) && dynamic_cast<TMParam *>(SymbolReference)) {
    auto *params = static_cast<TMParams *>(SymbolReference->List);
    if (params && params->Func)
      return params->Func->Identifier() + QLatin1Char('.') + ReferencedSymbolName;
  }
  return ReferencedSymbolName;
}

QString TMReference::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return ClassName() + QLatin1Char('<') + quoted(QualifiedName(format)) + QLatin1Char('>');
  return QualifiedName(format);
}

bool TMVarRef::Accepts(TMSymbol *symbol) const
{
  // A name without brackets can stand for a variable or for a function that needs no arguments. A
  // function with parameters raises an error instead of being refused quietly, so the mistake
  // shows up while wiring.
  if (dynamic_cast<TMCustomVar *>(symbol))
    return true;
  if (auto *f = dynamic_cast<TMFunction *>(symbol)) {
    if (f->Parameters->Count() > 0)
      throw ExceptionMath(QStringLiteral("Reference: %1 (position: %2) must point to parameterless function.")
                              .arg(quoted(ReferencedSymbolName), num(ParsePosition)));
    return true;
  }
  return false;
}

MathValue TMVarRef::GetValue()
{
  if (SymbolReference)
    return SymbolReference->GetValue();
  // An unlinked name can still get a value from the interpreter. An empty result means it is
  // unknown there too, and the separate exception type lets callers tell this case from other
  // errors.
  MathValue result;
  MathInterpreter()->DoUnknownSymbol(ReferencedSymbolName, MathValue::null(), result);
  if (!result.isEmpty())
    return result;
  throw ExceptionUnknownSymbol(
      QStringLiteral("Symbol: %1 is not defined or channel assigned to %2 not created, position: %3.")
          .arg(quoted(ReferencedSymbolName), ReferencedSymbolName, num(ParsePosition)));
}

QString TMParamExpression::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return ClassName() + QLatin1Char('{') + Expression->Dump(format) + QLatin1Char('}');
  return Expression->Dump(format);
}

// ---- function calls ----------------------------------------------------------------------------

namespace
{

// Gives every parameter its value back when the call ends, also on error, so a function can
// call itself.
class SavedParameters
{
public:
  explicit SavedParameters(TMParams &params) : m_params(params)
  {
    // Values are copied in parameter order, so the destructor can restore them by index.
    m_values.reserve(params.Items.size());
    for (const auto &p : params.Items)
      m_values.push_back(static_cast<TMParam *>(p.get())->FValue);
  }
  ~SavedParameters()
  {
    // Both sizes are checked, so nothing is read or written out of range should the number of
    // parameters change during the call.
    for (size_t i = 0; i < m_values.size() && i < m_params.Items.size(); ++i)
      static_cast<TMParam *>(m_params.Items[i].get())->FValue = std::move(m_values[i]);
  }

private:
  TMParams &m_params;
  std::vector<MathValue> m_values;
};

} // namespace

MathValue TMFunctionCall::GetValue()
{
  if (auto *f = dynamic_cast<TMFunction *>(SymbolReference)) {
    TMParams &params = *f->Parameters;
    // Checked at each call and not while wiring, because a function can be redefined with other
    // parameters after the calling formula was built.
    if (int(ParamExpressions.size()) != params.Count())
      throw ExceptionMath(
          QStringLiteral("Incorrect number of parameter expressions: %1, in function call %2, "
                         "position: %3. Expected: %4 parameter(s).")
              .arg(num(qsizetype(ParamExpressions.size())), quoted(ReferencedSymbolName), num(ParsePosition),
                   num(params.Count())));
    // Must be created before the loop overwrites the parameters. In a recursive call such as f(3)
    // calling f(2), the inner call ends by putting 3 back, so the rest of the outer body still
    // sees its own value.
    SavedParameters saved(params);
    for (size_t i = 0; i < ParamExpressions.size(); ++i)
      static_cast<TMParam *>(params.Items[i].get())->FValue = ParamExpressions[i]->GetValue();
    return f->GetValue();
  }
  // The name is linked, but to something that can't be called, such as a variable written as a(1).
  if (SymbolReference)
    throw ExceptionMath(QStringLiteral("Symbol: %1 (position: %2) is not a function.")
                            .arg(quoted(ReferencedSymbolName), num(ParsePosition)));
  // No symbol has this name, so the arguments are evaluated and offered to the interpreter as one
  // array. An empty result means that it doesn't know the function either.
  std::vector<MathValue> arguments;
  arguments.reserve(ParamExpressions.size());
  for (const auto &p : ParamExpressions)
    arguments.push_back(p->GetValue());
  MathValue result;
  MathInterpreter()->DoUnknownSymbol(ReferencedSymbolName, MathValue::fromArray(std::move(arguments)),
                                     result);
  if (result.isEmpty())
    throw ExceptionMath(QStringLiteral("Undefined function reference: %1, position: %2.")
                            .arg(quoted(ReferencedSymbolName), num(ParsePosition)));
  return result;
}

void TMFunctionCall::Rewire(TMSymbol *symbol)
{
  // The function name itself and the arguments hold separate references, so both levels have to be
  // visited; Unwire and SetMathInterpreter do the same.
  TMReference::Rewire(symbol);
  for (const auto &p : ParamExpressions)
    p->Rewire(symbol);
}

void TMFunctionCall::Unwire(TMSymbol *symbol)
{
  TMReference::Unwire(symbol);
  for (const auto &p : ParamExpressions)
    p->Unwire(symbol);
}

void TMFunctionCall::SetMathInterpreter(TMathInterpreter *interpreter)
{
  TMReference::SetMathInterpreter(interpreter);
  for (const auto &p : ParamExpressions)
    p->SetMathInterpreter(interpreter);
}

QString TMFunctionCall::Dump(TDumpFormat format) const
{
  QStringList args;
  for (const auto &p : ParamExpressions)
    args << p->Dump(format);
  return TMReference::Dump(format) + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
}

void TMFunctionCall::PullParamExpressions(TMItems &stack, TMSymbols *)
{
  // Arguments come off the stack last first, down to the left bracket that marks where the list
  // began. For f(1,2) the stack ends in bracket, 1, 2, so this collects 2 and 1, and the loop at
  // the end restores the order.
  std::vector<std::unique_ptr<TMParamExpression>> reversed;
  int depth = 0;
  for (;;) {
    // Running out of items means that the mark is missing, so this is reported as an internal
    // error before Pop would complain about an empty list.
    if (stack.Items.empty())
      internalError("no argument mark on the stack");
    std::unique_ptr<TMItem> item = stack.Pop();
    if (auto *e = dynamic_cast<TMExpression *>(item.get())) {
      auto param = std::make_unique<TMParamExpression>();
      param->ParsePosition = e->ParsePosition;
      // The wrapper counts as a level of its own. An argument of depth 1 gives a wrapper of depth
      // 2 and a call of depth 3; a call without arguments has depth 1.
      param->TreeDepth = e->TreeDepth + 1;
      depth = std::max(depth, param->TreeDepth);
      // Ownership passes from the generic item pointer to the wrapper. The cast can be static
      // because the dynamic_cast above has proved the type.
      param->Expression.reset(static_cast<TMExpression *>(item.release()));
      reversed.push_back(std::move(param));
      continue;
    }
    // Anything that is neither an expression nor the bracket can't be an argument. The bracket
    // itself is consumed and freed.
    if (!dynamic_cast<TMLeftBracket *>(item.get())) {
      throw ExceptionMath(
          QStringLiteral("TMFunctionCall.PullParamExpressions() Invalid parameter expression on "
                         "index: %1 (position: %2, type: %3) for function call: %4 (position :%5).")
              .arg(num(qsizetype(reversed.size())), num(item->ParsePosition), quoted(item->ClassName()),
                   quoted(ReferencedSymbolName), num(ParsePosition)));
    }
    break;
  }
  ParamExpressions.clear();
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
    ParamExpressions.push_back(std::move(*it));
  TreeDepth = depth + 1;
}

// ---- operators ---------------------------------------------------------------------------------

QString TMOperator::DumpOperator() const
{
  throw ExceptionMath(QStringLiteral("Must be implemented in child classes when DumpFormat <> dfDetailed"));
}

void TMOperator::PullOperands(TMItems &stack, TMSymbols *)
{
  const int count = OperandCount();
  Operands.clear();
  int depth = 0;
  // Operands are taken from the end of the stack. A last item that is missing or no expression
  // ends in an error that tells how many were found: a binary operator with one operand reports 2
  // expected and 1 found.
  for (int found = 0; found < count; ++found) {
    auto *e = dynamic_cast<TMExpression *>(stack.Last());
    if (!e)
      throw ExceptionMath(QStringLiteral("%1 operand(s) expected, but only %2 found. Position: %3.")
                              .arg(num(count), num(found), num(ParsePosition)));
    depth = std::max(depth, e->TreeDepth);
    // The vector gives up ownership before its slot is removed, otherwise pop_back would delete
    // the operand that is about to be stored.
    stack.Items.back().release();
    stack.Items.pop_back();
    Operands.emplace_back(e);
  }
  // The last operand was on top of the stack: 5-3 is taken as 3, 5 and must become 5, 3 for the
  // subtraction to come out right.
  std::reverse(Operands.begin(), Operands.end());
  TreeDepth = depth + 1;
}

void TMOperator::CheckOperandCount() const
{
  // GetValue methods index Operands directly, so the length is verified before they do.
  if (int(Operands.size()) != OperandCount())
    internalError("operand list of the wrong length");
}

TMExpression *TMOperator::GetOperandExpressions(int operandIndex) const
{
  if (operandIndex < 0)
    throw ExceptionMath(QStringLiteral("OperandIndex (%1) must not be negative.").arg(operandIndex));
  if (operandIndex >= int(Operands.size()))
    throw ExceptionMath(QStringLiteral("OperandIndex (%1) exceeds index of last operand (%2).")
                            .arg(operandIndex)
                            .arg(int(Operands.size()) - 1));
  return Operands[size_t(operandIndex)].get();
}

void TMOperator::Rewire(TMSymbol *symbol)
{
  for (const auto &o : Operands)
    o->Rewire(symbol);
}

void TMOperator::Unwire(TMSymbol *symbol)
{
  for (const auto &o : Operands)
    o->Unwire(symbol);
}

void TMOperator::SetMathInterpreter(TMathInterpreter *interpreter)
{
  for (const auto &o : Operands)
    o->SetMathInterpreter(interpreter);
}

QString TMOperator::Dump(TDumpFormat format) const
{
  if (format & dfDetailed) {
    QStringList parts;
    for (const auto &o : Operands)
      parts << o->Dump(format);
    return ClassName() + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  // Called for its exception, which the base version throws. A class that overrides DumpOperator
  // but not Dump gets an empty string.
  DumpOperator();
  return {};
}

QString TMOperator::DumpOperand(int operandIndex, TDumpFormat format) const
{
  TMExpression *operand = GetOperandExpressions(operandIndex);
  const QString text = operand->Dump(format);
  auto *op = dynamic_cast<TMOperator *>(operand);
  if (!op)
    return text;
  // A larger Priority number binds more loosely, so an operand with a larger number than this
  // operator needs brackets to keep its meaning.
  bool brackets = op->Priority() > Priority();
  // With equal priority the side decides. Under left-to-right grouping a-b-c already means
  // (a-b)-c, so only the right operand is bracketed, as in a-(b-c). Right-to-left grouping
  // reverses this.
  if (op->Priority() == Priority()) {
    const bool rightSide = operandIndex == int(Operands.size()) - 1 && Operands.size() > 1;
    brackets = Associativity() == oaLeftToRight ? rightSide : !rightSide;
    if (Operands.size() == 1)
      brackets = false; // a prefix operator's operand stands on its own side
  }
  return brackets ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString TMUnaryOperator::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return TMOperator::Dump(format);
  return DumpOperator() + DumpOperand(0, format);
}

QString TMBinaryOperator::Dump(TDumpFormat format) const
{
  if (format & dfDetailed)
    return TMOperator::Dump(format);
  return DumpOperand(0, format) + DumpOperator() + DumpOperand(1, format);
}

QString TMAssign::Dump(TDumpFormat format) const
{
  // Assignments have only a detailed form; plain text is refused with an error.
  if (format & dfDetailed)
    return TMOperator::Dump(format);
  throw ExceptionMath(QStringLiteral("This method should not be called."));
}

MathValue TMUnaryMinus::GetValue()
{
  CheckOperandCount();
  return mathops::negate(Operands[0]->GetValue());
}

MathValue TMNot::GetValue()
{
  const MathValue v = GetOperandValues(0);
  // Numbers are not converted to true or false, so a non-boolean operand is an error that gives
  // both positions.
  if (!v.isBoolean())
    throw ExceptionMath(QStringLiteral("NOT operator (position: %1) expects boolean operand (position: %2).")
                            .arg(num(ParsePosition), num(Operands[0]->ParsePosition)));
  return MathValue::fromBool(!v.boolValue());
}

// Defines GetValue for a binary operator; Expr uses the names a and b. Both operands are
// evaluated, left before right, whatever the operator, so TMAnd and TMOr do not skip the right
// side when the left would settle the result.
#define TM_BINARY_VALUE(Name, Expr)                                                                          \
  MathValue Name::GetValue()                                                                                 \
  {                                                                                                          \
    CheckOperandCount();                                                                                     \
    const MathValue a = Operands[0]->GetValue();                                                             \
    const MathValue b = Operands[1]->GetValue();                                                             \
    return Expr;                                                                                             \
  }

TM_BINARY_VALUE(TMPlus, mathops::add(a, b))
TM_BINARY_VALUE(TMMinus, mathops::subtract(a, b))
TM_BINARY_VALUE(TMMultiply, mathops::multiply(a, b))
TM_BINARY_VALUE(TMDivide, mathops::divide(a, b))
TM_BINARY_VALUE(TMAnd, mathops::bitAnd(a, b))
TM_BINARY_VALUE(TMOr, mathops::bitOr(a, b))
TM_BINARY_VALUE(TMXor, mathops::bitXor(a, b))
TM_BINARY_VALUE(TMShl, mathops::shiftLeft(a, b))
TM_BINARY_VALUE(TMShr, mathops::shiftRight(a, b))
namespace
{

using mathops::Order;

// Names the accepted results instead of testing for "not Greater", so an outcome of compare other
// than Less or Equal gives false.
bool isLessOrEqual(Order o)
{
  return o == Order::Less || o == Order::Equal;
}
bool isGreaterOrEqual(Order o)
{
  return o == Order::Greater || o == Order::Equal;
}

} // namespace

TM_BINARY_VALUE(TMLess, MathValue::fromBool(mathops::compare(a, b) == Order::Less))
TM_BINARY_VALUE(TMLessOrEqual, MathValue::fromBool(isLessOrEqual(mathops::compare(a, b))))
TM_BINARY_VALUE(TMEqual, MathValue::fromBool(mathops::compare(a, b) == Order::Equal))
TM_BINARY_VALUE(TMLargerOrEqual, MathValue::fromBool(isGreaterOrEqual(mathops::compare(a, b))))
TM_BINARY_VALUE(TMLarger, MathValue::fromBool(mathops::compare(a, b) == Order::Greater))
TM_BINARY_VALUE(TMNotEqual, MathValue::fromBool(mathops::compare(a, b) != Order::Equal))

namespace
{

[[noreturn]] void divisionByZero(int position)
{
  throw ExceptionMath(QStringLiteral("Division by zero, position: %1.").arg(position));
}

} // namespace

MathValue TMIntDiv::GetValue()
{
  CheckOperandCount();
  const MathValue a = Operands[0]->GetValue();
  const MathValue b = Operands[1]->GetValue();
  MathValue result;
  // The false return is the signal for a zero divisor. The error is raised here because the
  // operator knows its position in the formula and mathops doesn't get it.
  if (!mathops::intDiv(a, b, result))
    divisionByZero(ParsePosition);
  return result;
}

MathValue TMMod::GetValue()
{
  CheckOperandCount();
  const MathValue a = Operands[0]->GetValue();
  const MathValue b = Operands[1]->GetValue();
  MathValue result;
  if (!mathops::intMod(a, b, result))
    divisionByZero(ParsePosition);
  return result;
}

MathValue TMPower::GetValue()
{
  CheckOperandCount();
  const double base = Operands[0]->GetValue().toReal();
  // An odd root of a negative base written as a fraction of integers, (-8)^(1/3), is real.
  if (base < 0) {
    // The rule depends on how the exponent is written: it must be a division node, so an exponent
    // given as a decimal number doesn't qualify.
    if (auto *fraction = dynamic_cast<TMDivide *>(Operands[1].get());
        fraction && fraction->Operands.size() == 2) {
      const MathValue numerator = fraction->Operands[0]->GetValue();
      const MathValue denominator = fraction->Operands[1]->GetValue();
      // Zero and even denominators fail this test and go on to the general formula below. A
      // negative odd one passes, since -3 % 2 is -1 and not 0.
      if (numerator.isInteger() && denominator.isInteger() && denominator.intValue() % 2 != 0) {
        // Takes the root of the positive value and puts the sign back, then applies the numerator.
        // For (-8)^(2/3) the root of 8 is 2, so root is -2 and the result is 4. Writing 1.0 keeps
        // the division from being an integer one.
        const double root = -mathops::power(-base, 1.0 / denominator.intValue());
        return MathValue::fromReal(mathops::power(root, numerator.intValue()));
      }
    }
  }
  return MathValue::fromReal(mathops::power(base, Operands[1]->GetValue().toReal()));
}

// ---- assignments -------------------------------------------------------------------------------

MathValue TMAssignValue::GetValue()
{
  CheckOperandCount();
  auto *left = dynamic_cast<TMVarRef *>(Operands[0].get());
  if (!left)
    throw ExceptionMath(
        QStringLiteral("Left operand (position: %1) of value assignment (postiton: %2) must be "
                       "variable reference, not %3.")
            .arg(num(Operands[0]->ParsePosition), num(ParsePosition), quoted(Operands[0]->ClassName())));
  // The right side is evaluated before the target is looked up, so any symbol it creates or
  // changes is already in effect.
  const MathValue value = Operands[1]->GetValue();
  TMathInterpreter *mi = left->MathInterpreter();
  TMSymbols &symbols = mi->Symbols();
  // Looks the name up in the interpreter's symbols each time it runs, because the variable may not
  // have existed when the formula was built.
  TMSymbol *symbol = symbols.FindSymbol(left->ReferencedSymbolName);
  if (!symbol) {
    MathValue copy = value;
    mi->DoUnknownSymbol(left->ReferencedSymbolName, MathValue::null(), copy);
    // The interpreter emptied the copy, which means that it took the value itself. No variable is
    // created then.
    if (copy.isEmpty())
      return value;
    auto var = std::make_unique<TMVar>();
    var->ParsePosition = left->ParsePosition;
    // The first assignment creates the variable. AddSymbol also links function bodies that already
    // mention the name.
    symbol = symbols.AddSymbol(std::move(var), left->ReferencedSymbolName);
  } else if (!dynamic_cast<TMCustomVar *>(symbol)) {
    throw ExceptionMath(QStringLiteral("Left operand (position: %1) of value assignment (position: %2) must "
                                       "reference to variable, not to%3.")
                            .arg(num(left->ParsePosition), num(ParsePosition), quoted(symbol->ClassName())));
  }
  try {
    // The symbol may refuse the value, for instance because it is read-only. The error is raised
    // anew with the positions of the operator and the target, which the symbol doesn't know.
    symbol->SetValue(value);
  } catch (const ExceptionMath &e) {
    throw ExceptionMath(
        QStringLiteral("Error on position: %1, while trying to assign a value to position: %2. "
                       "Error message: %3.")
            .arg(num(ParsePosition), num(left->ParsePosition), quoted(e.Message())));
  }
  // An assignment has the assigned value as its result, so it can be an operand itself.
  return value;
}

void TMAssignSymbolic::PullOperands(TMItems &stack, TMSymbols *symbols)
{
  // A definition takes effect here, while the tree is being built, and not when it is evaluated.
  // The base method fetches both sides first.
  TMOperator::PullOperands(stack, symbols);
  // The body moves out of the operator and will belong to the function. Only the left side stays
  // as an operand, so TreeDepth is worked out again without the body.
  std::unique_ptr<TMExpression> body = std::move(Operands[1]);
  Operands.pop_back();
  TreeDepth = Operands[0]->TreeDepth + 1;
  if (dynamic_cast<TMAssignSymbolic *>(body.get()))
    throw ExceptionMath(
        QStringLiteral(
            "Right operand of the symbolic assignment on position: %1 can not be a symbolic assignment.")
            .arg(num(ParsePosition)));
  TMExpression *left = Operands[0].get();
  auto *leftRef = dynamic_cast<TMSymbolRef *>(left);
  if (!dynamic_cast<TMVarRef *>(left) && !dynamic_cast<TMFunctionCall *>(left))
    throw ExceptionMath(
        QStringLiteral("Left operand (position: %1, type = %2) of symbolic assignment (position: "
                       "%3) must be symbol reference (var. ref. or function call).")
            .arg(num(left->ParsePosition), quoted(left->ClassName()), num(ParsePosition)));
  if (!symbols || !symbols->MathInterpreter)
    internalError("definition without symbol table");
  TMathInterpreter *mi = symbols->MathInterpreter;
  const QString name = leftRef->ReferencedSymbolName;

  // Three cases follow: an unused name gets a new function, an existing function is refilled, and
  // any other symbol, such as a variable, is replaced.
  TMFunction *function = nullptr;
  const int index = symbols->FindSymbolIndex(name);
  if (index < 0) {
    auto f = std::make_unique<TMFunction>();
    f->ParsePosition = left->ParsePosition;
    function = static_cast<TMFunction *>(symbols->AddSymbol(std::move(f), name));
  } else if (auto *existing = dynamic_cast<TMFunction *>((*symbols)[index])) {
    // The same TMFunction object is kept, so references from other formulas remain valid and
    // simply see the new definition.
    function = existing;
    function->ParsePosition = left->ParsePosition;
    // The old body goes before the old parameters, because its references point at them.
    function->Expression.reset();
    function->Parameters = std::make_unique<TMParams>(function);
  } else {
    auto f = std::make_unique<TMFunction>();
    f->ParsePosition = left->ParsePosition;
    // The raw pointer is taken before ownership moves away, as the function still has to be filled
    // below.
    function = f.get();
    mi->ReplaceSymbol(index, std::move(f));
  }
  // The body must be in place before the parameters are declared, since TMParam::SetIdentifier
  // links them into Func->Expression.
  function->Expression = std::move(body);

  // A definition without brackets, f:=a+1, is turned into a call without arguments, so the code
  // below handles both forms alike. The new call copies name and position before the assignment
  // frees the old reference.
  if (auto *ref = dynamic_cast<TMVarRef *>(left)) {
    auto call = std::make_unique<TMFunctionCall>(ref->ReferencedSymbolName, ref->ParsePosition);
    Operands[0] = std::move(call);
  }
  auto *call = static_cast<TMFunctionCall *>(Operands[0].get());
  for (size_t i = 0; i < call->ParamExpressions.size(); ++i) {
    TMParamExpression *arg = call->ParamExpressions[i].get();
    // Each declared parameter must be a bare name, which is all that is used of it: f(x):=x is
    // accepted, f(x+1):=x is not.
    auto *paramRef = dynamic_cast<TMVarRef *>(arg->Expression.get());
    if (!paramRef)
      throw ExceptionMath(QStringLiteral("Invalid declaration of parameter on index: %1, position: %2, for "
                                         "function: %3 (position: %4).")
                              .arg(num(qsizetype(i)), num(arg->ParsePosition), quoted(function->Identifier()),
                                   num(function->ParsePosition)));
    auto param = std::make_unique<TMParam>();
    param->ParsePosition = arg->ParsePosition;
    // The list is set before the name, so that SetIdentifier can check the name against earlier
    // parameters and reach the body.
    param->List = function->Parameters.get();
    TMParam *p = param.get();
    try {
      p->SetIdentifier(paramRef->ReferencedSymbolName);
    } catch (...) {
      // The rejected parameter never joined the list. Detaching it makes ~TMParam leave the
      // function's body alone.
      param->List = nullptr;
      throw;
    }
    function->Parameters->Items.push_back(std::move(param));
  }
  // Links the remaining names to the known symbols, passing over those hidden by parameters. A
  // function that was added or refilled above is in this list too, so a recursive call in its body
  // is linked here.
  for (const auto &s : symbols->Items)
    if (!function->Parameters->ParamExists(s->Identifier()))
      function->Expression->Rewire(s.get());
  // Names that found no symbol need the interpreter at evaluation time to ask DoUnknownSymbol.
  function->Expression->SetMathInterpreter(mi);
}

// ---- the fast road for numbers -----------------------------------------------------------------

namespace
{

// Both kinds of number are passed on as double, which holds 32-bit integers exactly; isReal
// remembers which kind it was. For other values it returns false and leaves the outputs untouched.
bool numberOf(const MathValue &v, double &out, bool &isReal)
{
  if (v.isReal()) {
    out = v.realValue();
    isReal = true;
    return true;
  }
  if (v.isInteger()) {
    out = v.intValue();
    isReal = false;
    return true;
  }
  return false;
}

// An integer result of two integers stays an integer while it fits 32 bits, as in mathops.
void integerResult(long long r, double &out, bool &isReal)
{
  out = double(r);
  // With 2147483647+1 the result 2147483648 no longer fits, so it is marked as real.
  isReal = r < INT32_MIN || r > INT32_MAX;
}

} // namespace

bool TMLiteral::EvalNumber(double &out, bool &isReal)
{
  // Returning true is what makes out and isReal meaningful; this holds for each EvalNumber here.
  return numberOf(FValue, out, isReal);
}

bool TMVarRef::EvalNumber(double &out, bool &isReal)
{
  // An unlinked name is left to GetValue, which can ask the interpreter or raise the proper error.
  if (!SymbolReference)
    return false;
  // A function has no stored value to read, so a symbol that is not a variable gives false here.
  TMCustomVar *var = SymbolReference->AsVariable();
  return var && numberOf(var->FValue, out, isReal);
}

bool TMUnaryMinus::EvalNumber(double &out, bool &isReal)
{
  if (Operands.size() != 1 || !Operands[0]->EvalNumber(out, isReal))
    return false;
  // Integers are negated as long long, so that 0 stays 0 and doesn't become a negative zero, and
  // -2147483648 turns into a real 2147483648.
  if (isReal)
    out = -out;
  else
    integerResult(-(long long)out, out, isReal);
  return true;
}

// Defines EvalNumber for a binary operator. If either operand can't be reduced to a number, the
// whole node returns false. Two integers use IntegerExpr on long long, where sums and products of
// 32-bit values can't overflow; a single real operand makes the result real.
#define TM_NUMERIC_EVAL(Name, IntegerExpr, RealExpr)                                                         \
  bool Name::EvalNumber(double &out, bool &isReal)                                                           \
  {                                                                                                          \
    double a, b;                                                                                             \
    bool ra, rb;                                                                                             \
    if (Operands.size() != 2 || !Operands[0]->EvalNumber(a, ra) || !Operands[1]->EvalNumber(b, rb))          \
      return false;                                                                                          \
    if (!ra && !rb) {                                                                                        \
      const long long x = (long long)a, y = (long long)b;                                                    \
      IntegerExpr;                                                                                           \
    } else {                                                                                                 \
      isReal = true;                                                                                         \
      out = RealExpr;                                                                                        \
    }                                                                                                        \
    return true;                                                                                             \
  }

TM_NUMERIC_EVAL(TMPlus, integerResult(x + y, out, isReal), a + b)
TM_NUMERIC_EVAL(TMMinus, integerResult(x - y, out, isReal), a - b)
TM_NUMERIC_EVAL(TMMultiply, integerResult(x *y, out, isReal), a *b)
TM_NUMERIC_EVAL(TMDivide, ((void)x, (void)y, isReal = true, out = a / b), a / b)

bool TMPower::EvalNumber(double &out, bool &isReal)
{
  double a, b;
  bool ra, rb;
  if (Operands.size() != 2 || !Operands[0]->EvalNumber(a, ra))
    return false;
  // The odd-root rule looks at the exponent's form; leave it to GetValue.
  if (a < 0 && dynamic_cast<TMDivide *>(Operands[1].get()))
    return false;
  // Evaluated only after the test above, so a negative base with a fraction as exponent is given
  // up before any work is spent on the exponent.
  if (!Operands[1]->EvalNumber(b, rb))
    return false;
  out = mathops::power(a, b);
  // The result is real even for integer operands, 2^3 gives a real 8, matching fromReal in
  // GetValue.
  isReal = true;
  return true;
}
