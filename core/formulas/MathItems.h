/*
 * Gives a statement the types it passes through from token to evaluated tree. The parser moves
 * items between two TMItems stacks; operators and calls take their operands off the output stack,
 * and what is left is one TMExpression owning its children through unique_ptr. Symbols live apart
 * from the trees: a TMSymbols list owns them, while a TMReference keeps a name and a borrowed
 * pointer, which is what Rewire and Unwire are for. Binding the names and handing down the
 * interpreter therefore come before evaluation, which goes through GetValue or, for plain numbers,
 * through EvalNumber.
 */
#pragma once
// The items a parsed statement is made of, the symbols of an interpreter and the lists that own
// them. A tree is evaluated by asking its root for its value; every item asks its children.
#include "MathValue.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TMathInterpreter;
class TMSymbols;
class TMFunction;
class TMItems;

// Bits to be or-ed together, so both at once are 3. The alias below is a plain unsigned because
// such a sum is no enumerator of its own and would need a cast to fit the enum type.
enum TDumpFormatFlag : unsigned { dfDetailed = 1u << 0, dfQualified = 1u << 1 };
using TDumpFormat = unsigned;

// Earlier values bind tighter.
enum TOperatorPriority {
  // BuildExpressionTree compares these values with <, so the order of the list is the grammar. In
  // 2+3*4 the waiting opPlus (4) is not smaller than the arriving opMultiply (3), so the plus
  // stays stacked and the product is built first. Inserting a level in the wrong place regroups
  // statements without any error.
  opSuper,
  // Tighter than opPower and the relations: -x^2 is (-x)^2, and not a==b is (not a)==b.
  opUnaryOperator,
  opPower,
  opMultiply,
  opPlus,
  opRelation,
  // Looser than opRelation, so a<b and c<d needs no brackets.
  opBoolean,
  opAssign
};
// Settles ties between equal priorities. The parser asks the arriving operator, not the stacked
// one, so operators sharing a priority should share the associativity too.
enum TOperatorAssociativity { oaLeftToRight, oaRightToLeft };

// Deepest tree a statement may build; deeper nesting is refused while parsing so that the
// recursive evaluation never runs out of stack.
constexpr int MaxExpressionDepth = 256;

QString quoted(const QString &text);

// Common base of whatever can lie on a parser stack. The lists delete through this type, hence the
// virtual destructor, and the parser tells items apart with dynamic_cast, which needs a
// polymorphic base.
class TMItem
{
public:
  virtual ~TMItem() = default;
  virtual QString ClassName() const = 0;
  virtual QString Dump(TDumpFormat format) const;

  // Counted from 1 in the statement's text, as the tokeniser sets it, and used in error messages.
  // An item created without a position keeps 0.
  int ParsePosition = 0;
};

class TMValue : public TMItem
{
public:
  virtual MathValue GetValue() = 0;
  // Not pure, unlike GetValue: a class that has nothing to assign to can leave the inherited body
  // in place. Variables, literals and references bring their own.
  virtual void SetValue(const MathValue &value);
};

// ---- symbols -----------------------------------------------------------------------------------

class TMSymbol : public TMValue
{
public:
  ~TMSymbol() override;
  const QString &Identifier() const { return FIdentifier; }
  // Virtual because TMParam brings its own version. Rename through this method instead of writing
  // FIdentifier, or that version is bypassed.
  virtual void SetIdentifier(const QString &identifier);
  bool IsEqualIdentifier(const QString &name) const;
  QString Dump(TDumpFormat format) const override;
  // The symbol as a value holder, none for a function; cheaper than a cast per reading.
  class TMCustomVar *AsVariable() const { return FAsVariable; }

  // Points back to a list and owns nothing; ownership runs the other way, through
  // TMSymbols::Items. Null until the symbol is put in a list.
  TMSymbols *List = nullptr;
  bool UpdateReferences = false;

protected:
  QString FIdentifier;
  // Stays null unless the TMCustomVar constructor fills it, so testing AsVariable() for null takes
  // the place of a dynamic_cast.
  class TMCustomVar *FAsVariable = nullptr;
};

class TMCustomVar : public TMSymbol
{
public:
  // The pointer refers to this very object. The implicit copy constructor would copy the address
  // of the source, leaving the copy to answer AsVariable() with the wrong variable, so keep
  // variables behind their unique_ptr and do not copy them.
  TMCustomVar() { FAsVariable = this; }
  MathValue GetValue() override { return FValue; }
  void SetValue(const MathValue &value) override { FValue = value; }
  MathValue FValue;
};

class TMVar : public TMCustomVar
{
public:
  QString ClassName() const override { return QStringLiteral("TMVar"); }
  QString Dump(TDumpFormat format) const override;
};

class TMParam : public TMCustomVar
{
public:
  ~TMParam() override;
  QString ClassName() const override { return QStringLiteral("TMParam"); }
  void SetIdentifier(const QString &identifier) override;
  QString Dump(TDumpFormat format) const override;
};

// Declared ahead because the function classes own one of each through unique_ptr. Deleting through
// unique_ptr needs the complete type, which is why the constructors and destructors of
// TMCustomFunction and TMFunction are only declared in this header; an inline or defaulted one
// here would not compile.
class TMExpression;
class TMParams;

class TMCustomFunction : public TMSymbol
{
public:
  TMCustomFunction();
  ~TMCustomFunction() override;
  // Owned by the function, while TMParams::Func points back at it without owning.
  std::unique_ptr<TMParams> Parameters;
};

class TMFunction : public TMCustomFunction
{
public:
  TMFunction();
  ~TMFunction() override;
  QString ClassName() const override { return QStringLiteral("TMFunction"); }
  MathValue GetValue() override;
  QString Dump(TDumpFormat format) const override;
  // The body, owned by the function. It is an ordinary tree, so its references borrow symbols and
  // have to be unwired before such a symbol goes away.
  std::unique_ptr<TMExpression> Expression;
};

// ---- lists -------------------------------------------------------------------------------------

class TMItems
{
public:
  virtual ~TMItems() = default;
  // Owns the items, with the back as the top of the stack. An entry may be null for a while:
  // BuildExpressionTree moves tokens out one at a time and clears the list afterwards.
  std::vector<std::unique_ptr<TMItem>> Items;

  int Count() const { return int(Items.size()); }
  // Lends the pointer and does not check the index; the caller keeps it within 0 to Count() - 1.
  TMItem *operator[](int index) const { return Items[size_t(index)].get(); }
  // Null for an empty list is part of the contract. The parser casts the result straight away, and
  // dynamic_cast of a null pointer gives null, so an empty stack simply matches no type.
  TMItem *Last() const { return Items.empty() ? nullptr : Items.back().get(); }
  void Add(std::unique_ptr<TMItem> item) { Items.push_back(std::move(item)); }
  std::unique_ptr<TMItem> Pop();
  void FreeAndClear() { Items.clear(); }
  void Reverse();
  // Pops the top of stack1, lets an operator pull its operands (or a call its arguments) from
  // this list and appends it here.
  void PullFromStack1(TMItems &stack1, TMSymbols *symbols);
  QString Dump(const QString &delimiter, TDumpFormat format) const;
};

// Adds nothing to TMItems; the type marks the output stack of BuildExpressionTree, where finished
// subtrees gather.
class TMValues : public TMItems
{
};

class TMSymbols
{
public:
  explicit TMSymbols(TMathInterpreter *interpreter = nullptr) : MathInterpreter(interpreter) {}
  virtual ~TMSymbols();
  // Borrowed, and null when the list is made without an interpreter, as TMParams does. Check it
  // before use in code that also serves parameter lists.
  TMathInterpreter *MathInterpreter;
  std::vector<std::unique_ptr<TMSymbol>> Items;

  int Count() const { return int(Items.size()); }
  // Unchecked like TMItems::operator[], so an index from FindSymbolIndex has to be tested for
  // being negative first.
  TMSymbol *operator[](int index) const { return Items[size_t(index)].get(); }
  // Gives a negative index for an unknown name, which is what SymbolExists and the delete
  // statement test for.
  int FindSymbolIndex(const QString &name, bool binarySearch = false) const;
  TMSymbol *FindSymbol(const QString &name) const;
  bool SymbolExists(const QString &name) const { return FindSymbolIndex(name) >= 0; }
  // Names the symbol (which checks the name against this list) and appends it.
  TMSymbol *AddSymbol(std::unique_ptr<TMSymbol> symbol, const QString &identifier);
  // Takes a symbol out of the list; destroying it afterwards unwires it from the function bodies.
  std::unique_ptr<TMSymbol> Extract(int index);
  void Clear();
  bool IsEqualString(const QString &a, const QString &b) const;
  QString Dump(const QString &delimiter, TDumpFormat format) const;
};

class TMParams : public TMSymbols
{
public:
  explicit TMParams(TMFunction *func) : Func(func) {}
  // The function whose parameters these are. It owns this list, so the pointer must not be deleted
  // here.
  TMFunction *Func;
  bool ParamExists(const QString &name) const { return SymbolExists(name); }
};

// ---- expressions -------------------------------------------------------------------------------

class TMExpression : public TMValue
{
public:
  // Does nothing by default, which suits a leaf without a name, such as a literal. A node with
  // children has to override this together with Unwire and SetMathInterpreter and pass the call
  // down, otherwise the references below it stay unbound or keep a pointer to a symbol that is
  // gone.
  virtual void Rewire(TMSymbol *symbol) {}
  virtual void Unwire(TMSymbol *symbol) {}
  void RewireSymbols(const TMSymbols &symbols);
  virtual void SetMathInterpreter(TMathInterpreter *interpreter) {}
  // The fast road for numbers: true when the subtree's value is an integer or a real, given as a
  // double with its kind, computed without building values. False, before anything with an effect
  // is evaluated, whenever another kind or an effect is involved; the caller then asks GetValue.
  virtual bool EvalNumber(double &out, bool &isReal) { return false; }

  // Height of the subtree, counted while parsing to bound the recursion of evaluation.
  int TreeDepth = 1;
};

// A constant. Numbers, strings and the words true and false arrive from the tokeniser in this
// form, a number with its minus signs already folded in, so -3 is one literal and not an operator
// with an operand.
class TMLiteral : public TMExpression
{
public:
  TMLiteral() = default;
  explicit TMLiteral(const MathValue &value, int position = 0) : FValue(value) { ParsePosition = position; }
  QString ClassName() const override { return QStringLiteral("TMLiteral"); }
  MathValue GetValue() override { return FValue; }
  void SetValue(const MathValue &value) override { FValue = value; }
  QString Dump(TDumpFormat format) const override;
  bool EvalNumber(double &out, bool &isReal) override;
  MathValue FValue;
};

// A name in a tree together with the symbol it stands for. The name is kept as text because the
// tokeniser cannot know the symbol yet; BuildExpressionTree has the finished tree bound through
// RewireSymbols.
class TMReference : public TMExpression
{
public:
  void Rewire(TMSymbol *symbol) override;
  void Unwire(TMSymbol *symbol) override;
  void SetMathInterpreter(TMathInterpreter *interpreter) override { FMathInterpreter = interpreter; }
  void SetValue(const MathValue &value) override;
  QString Dump(TDumpFormat format) const override;
  // The name with its function's name in front when it reads a parameter and dfQualified is set.
  QString QualifiedName(TDumpFormat format) const;
  TMathInterpreter *MathInterpreter() const;

  // Borrowed from a TMSymbols list and null at first, so code that follows it must allow for a
  // name that is not bound.
  TMSymbol *SymbolReference = nullptr;
  QString ReferencedSymbolName;
  // Null until SetMathInterpreter comes down from the root, which BuildExpressionTree does as its
  // last step.
  TMathInterpreter *FMathInterpreter = nullptr;

protected:
  // Lets a subclass limit the kind of symbol it may be bound to. The default takes any; TMVarRef
  // narrows it.
  virtual bool Accepts(TMSymbol *symbol) const { return true; }
};

class TMSymbolRef : public TMReference
{
};

// What the tokeniser makes of a word that is neither an intrinsic function nor a keyword. If a
// left bracket follows, the tokeniser replaces it with a TMFunctionCall of the same name and
// position.
class TMVarRef : public TMSymbolRef
{
public:
  TMVarRef() = default;
  TMVarRef(const QString &name, int position)
  {
    ReferencedSymbolName = name;
    ParsePosition = position;
  }
  QString ClassName() const override { return QStringLiteral("TMVarRef"); }
  MathValue GetValue() override;
  bool EvalNumber(double &out, bool &isReal) override;

protected:
  bool Accepts(TMSymbol *symbol) const override;
};

// One argument of a call. It forwards to Expression without a null check, so Expression has to be
// set before the node is wired or evaluated.
class TMParamExpression : public TMExpression
{
public:
  QString ClassName() const override { return QStringLiteral("TMParamExpression"); }
  MathValue GetValue() override { return Expression->GetValue(); }
  void Rewire(TMSymbol *symbol) override { Expression->Rewire(symbol); }
  void Unwire(TMSymbol *symbol) override { Expression->Unwire(symbol); }
  void SetMathInterpreter(TMathInterpreter *interpreter) override
  {
    Expression->SetMathInterpreter(interpreter);
  }
  QString Dump(TDumpFormat format) const override;
  std::unique_ptr<TMExpression> Expression;
};

using TMParamExpressions = std::vector<std::unique_ptr<TMParamExpression>>;
using TMExpressions = std::vector<std::unique_ptr<TMExpression>>;

// Both a reference, for the function's name, and a parent, for its arguments. TMReference knows
// nothing of ParamExpressions, so the wiring methods and SetMathInterpreter are overridden again
// to reach the arguments as well.
class TMFunctionCall : public TMSymbolRef
{
public:
  TMFunctionCall() = default;
  TMFunctionCall(const QString &name, int position)
  {
    ReferencedSymbolName = name;
    ParsePosition = position;
  }
  QString ClassName() const override { return QStringLiteral("TMFunctionCall"); }
  MathValue GetValue() override;
  void Rewire(TMSymbol *symbol) override;
  void Unwire(TMSymbol *symbol) override;
  void SetMathInterpreter(TMathInterpreter *interpreter) override;
  QString Dump(TDumpFormat format) const override;
  // Pops the arguments down to the bracket that marks their start, first argument first.
  void PullParamExpressions(TMItems &stack, TMSymbols *symbols);
  TMParamExpressions ParamExpressions;
};

// ---- operators ---------------------------------------------------------------------------------

class TMOperator : public TMExpression
{
public:
  virtual int OperandCount() const = 0;
  virtual TOperatorPriority Priority() const = 0;
  virtual TOperatorAssociativity Associativity() const = 0;
  virtual QString DumpOperator() const;
  // Runs when the operator leaves the operator stack. Operands lie on the stack last one on top:
  // for 8-3 the 3 comes off first, yet it has to end up at index 1 with the 8 at index 0. Virtual
  // because TMAssignSymbolic treats its operands differently.
  virtual void PullOperands(TMItems &stack, TMSymbols *symbols);
  void CheckOperandCount() const;

  TMExpression *GetOperandExpressions(int operandIndex) const;
  // Evaluates the operand again on every call. Keep the result in a local if it is needed twice,
  // or an effect in the subtree, such as an assignment, happens twice.
  MathValue GetOperandValues(int operandIndex) const
  {
    return GetOperandExpressions(operandIndex)->GetValue();
  }

  void Rewire(TMSymbol *symbol) override;
  void Unwire(TMSymbol *symbol) override;
  void SetMathInterpreter(TMathInterpreter *interpreter) override;
  QString Dump(TDumpFormat format) const override;

  // Owned children in written order, the left one at index 0. Empty until PullOperands has run,
  // and the value readers of TMBinaryOperator index it unchecked.
  TMExpressions Operands;

protected:
  // The operand's text, in brackets where the text would otherwise parse differently.
  QString DumpOperand(int operandIndex, TDumpFormat format) const;
};

class TMUnaryOperator : public TMOperator
{
public:
  int OperandCount() const override { return 1; }
  TOperatorPriority Priority() const override { return opUnaryOperator; }
  // A prefix operator arrives before its operand. In not not a the second one meets an equal
  // priority on the stack; being right to left it is stacked on top, where left to right would
  // pull the first one before any operand exists.
  TOperatorAssociativity Associativity() const override { return oaRightToLeft; }
  QString Dump(TDumpFormat format) const override;
};

class TMUnaryPrefixOperator : public TMUnaryOperator
{
};

// Stands before something other than a number literal, as in -x or -(1+2); the tokeniser merges a
// minus directly before digits into the literal.
class TMUnaryMinus : public TMUnaryPrefixOperator
{
public:
  QString ClassName() const override { return QStringLiteral("TMUnaryMinus"); }
  QString DumpOperator() const override { return QStringLiteral("-"); }
  MathValue GetValue() override;
  bool EvalNumber(double &out, bool &isReal) override;
};

class TMNot : public TMUnaryPrefixOperator
{
public:
  QString ClassName() const override { return QStringLiteral("TMNot"); }
  // The blanks keep the word from running into its neighbours when a dump is parsed again; the
  // tokeniser skips them.
  QString DumpOperator() const override { return QStringLiteral(" not "); }
  // There is no EvalNumber beside it, so the default answers false and a caller on the number road
  // falls back to this method.
  MathValue GetValue() override;
};

class TMBinaryOperator : public TMOperator
{
public:
  int OperandCount() const override { return 2; }
  QString Dump(TDumpFormat format) const override;
  TMExpression *LeftOperand() const { return GetOperandExpressions(0); }
  TMExpression *RightOperand() const { return GetOperandExpressions(1); }
  // Evaluates on each call, like GetOperandValues, so an operator decides by its calls whether and
  // in which order its sides are evaluated.
  MathValue LeftOperandValue() const { return Operands[0]->GetValue(); }
  MathValue RightOperandValue() const { return Operands[1]->GetValue(); }
};

class TMLeftToRightAssociative : public TMBinaryOperator
{
public:
  // Makes 8-3-2 mean (8-3)-2, which is 3 and not 7.
  TOperatorAssociativity Associativity() const override { return oaLeftToRight; }
};

class TMRightToLeftAssociative : public TMBinaryOperator
{
public:
  // Makes a=b=2 mean a=(b=2): the second sign is stacked above the first and is built before it.
  TOperatorAssociativity Associativity() const override { return oaRightToLeft; }
};

// Declares an operator whose reported class name is the C++ name and whose text is used for dumps.
// GetValue still needs a definition elsewhere, and the tokeniser has to create the class for its
// spelling to be recognised.
#define TM_BINARY_OPERATOR(Name, Parent, Text)                                                               \
  class Name : public Parent                                                                                 \
  {                                                                                                          \
  public:                                                                                                    \
    QString ClassName() const override { return QStringLiteral(#Name); }                                     \
    QString DumpOperator() const override { return QStringLiteral(Text); }                                   \
    MathValue GetValue() override;                                                                           \
  };

// The same with an EvalNumber override as well, for the arithmetic operators that can stay on the
// number road.
#define TM_NUMERIC_BINARY_OPERATOR(Name, Parent, Text)                                                       \
  class Name : public Parent                                                                                 \
  {                                                                                                          \
  public:                                                                                                    \
    QString ClassName() const override { return QStringLiteral(#Name); }                                     \
    QString DumpOperator() const override { return QStringLiteral(Text); }                                   \
    MathValue GetValue() override;                                                                           \
    bool EvalNumber(double &out, bool &isReal) override;                                                     \
  };

// Logic and shifts share one level and group from the left, so a or b and c is (a or b) and c.
class TMBinaryOperatorBoolean : public TMLeftToRightAssociative
{
public:
  TOperatorPriority Priority() const override { return opBoolean; }
};
class TMBinaryOperatorRelation : public TMLeftToRightAssociative
{
public:
  TOperatorPriority Priority() const override { return opRelation; }
};
class TMBinaryOperatorAddition : public TMLeftToRightAssociative
{
public:
  TOperatorPriority Priority() const override { return opPlus; }
};
// Also the level of div and mod, so 7 div 2*3 is (7 div 2)*3.
class TMBinaryOperatorMultiplication : public TMLeftToRightAssociative
{
public:
  TOperatorPriority Priority() const override { return opMultiply; }
};

// Word operators carry blanks in their text because a and b dumped without them would read back as
// the single name aandb. Symbols such as < need none.
TM_BINARY_OPERATOR(TMAnd, TMBinaryOperatorBoolean, " and ")
TM_BINARY_OPERATOR(TMOr, TMBinaryOperatorBoolean, " or ")
TM_BINARY_OPERATOR(TMXor, TMBinaryOperatorBoolean, " xor ")
TM_BINARY_OPERATOR(TMShl, TMBinaryOperatorBoolean, " shl ")
TM_BINARY_OPERATOR(TMShr, TMBinaryOperatorBoolean, " shr ")
TM_BINARY_OPERATOR(TMLess, TMBinaryOperatorRelation, "<")
TM_BINARY_OPERATOR(TMLessOrEqual, TMBinaryOperatorRelation, "<=")
TM_BINARY_OPERATOR(TMEqual, TMBinaryOperatorRelation, "==")
TM_BINARY_OPERATOR(TMLargerOrEqual, TMBinaryOperatorRelation, ">=")
TM_BINARY_OPERATOR(TMLarger, TMBinaryOperatorRelation, ">")
TM_BINARY_OPERATOR(TMNotEqual, TMBinaryOperatorRelation, "!=")
TM_NUMERIC_BINARY_OPERATOR(TMPlus, TMBinaryOperatorAddition, "+")
TM_NUMERIC_BINARY_OPERATOR(TMMinus, TMBinaryOperatorAddition, "-")
TM_NUMERIC_BINARY_OPERATOR(TMMultiply, TMBinaryOperatorMultiplication, "*")
TM_NUMERIC_BINARY_OPERATOR(TMDivide, TMBinaryOperatorMultiplication, "/")
TM_BINARY_OPERATOR(TMIntDiv, TMBinaryOperatorMultiplication, " div ")
TM_BINARY_OPERATOR(TMMod, TMBinaryOperatorMultiplication, " mod ")

class TMPower : public TMLeftToRightAssociative
{
public:
  QString ClassName() const override { return QStringLiteral("TMPower"); }
  QString DumpOperator() const override { return QStringLiteral("^"); }
  // Inherits grouping from the left: 2^3^2 is (2^3)^2, which is 64, not 512.
  TOperatorPriority Priority() const override { return opPower; }
  MathValue GetValue() override;
  bool EvalNumber(double &out, bool &isReal) override;
};

class TMAssign : public TMRightToLeftAssociative
{
public:
  // The loosest level, so the whole right side is complete before the assignment takes it: in
  // a=1+2 the plus is pulled first.
  TOperatorPriority Priority() const override { return opAssign; }
  QString Dump(TDumpFormat format) const override;
};

class TMAssignValue : public TMAssign
{
public:
  QString ClassName() const override { return QStringLiteral("TMAssignValue"); }
  MathValue GetValue() override;
};

// Defines its function while the parser pulls its operands; evaluating it gives Null.
class TMAssignSymbolic : public TMAssign
{
public:
  QString ClassName() const override { return QStringLiteral("TMAssignSymbolic"); }
  MathValue GetValue() override { return MathValue::null(); }
  // The list passed in is the interpreter's own, handed down by BuildExpressionTree. Parsing such
  // a statement therefore already has its effect, even if the tree is dropped without being
  // evaluated.
  void PullOperands(TMItems &stack, TMSymbols *symbols) override;
};

// ---- parse items -------------------------------------------------------------------------------

class TMParseItem : public TMItem
{
};

// For tokens that steer the parser and have no value. They are not TMExpression, so
// BuildExpressionTree refuses one that is left as the result.
#define TM_PARSE_ITEM(Name, Parent)                                                                          \
  class Name : public Parent                                                                                 \
  {                                                                                                          \
  public:                                                                                                    \
    QString ClassName() const override { return QStringLiteral(#Name); }                                     \
  };

class TMKeyword : public TMParseItem
{
};
TM_PARSE_ITEM(TMComma, TMParseItem)
TM_PARSE_ITEM(TMLeftBracket, TMParseItem)
TM_PARSE_ITEM(TMRightBracket, TMParseItem)
TM_PARSE_ITEM(TMDelete, TMKeyword)
TM_PARSE_ITEM(TMRename, TMKeyword)
