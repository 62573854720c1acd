#pragma once
// Formulas such as 2*SIN(x)^2-MAX(a,b): turned into a reverse-Polish sequence once, then evaluated as
// often as needed. Names resolve through the formula's two callbacks, then the default table.
#include "PelorRPNDefaults.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TOperator { opUnknown = 0, opFact = 1, opSub = 2, opAdd = 3, opDiv = 4, opMult = 5, opPow = 6 };

enum TStackType {
  stUnknown = 0,
  stNumber = 1,
  stConstant = 2,
  stLeftBracket = 3,
  stRightBracket = 4,
  stListSeparator = 5,
  stUnaryOperator = 6,
  stBinaryOperator = 7,
  stFunction = 8
};

struct TStackElement {
  TStackType ElementType = stUnknown;
  // 1-based index of the token's first character in the formula, -1 when none.
  int32_t Position = -1;
  double Value = 0;
  TOperator Oparator = opUnknown;
  TRPNFunctionInfo RPNFunction;
  QString Name;
};

// 0: the name is a function (or constant) and the second argument is filled; -1: it is not; any other
// value: the 1-based position within the name where the callback found an error.
using TRPNGetFunction = std::function<int(const QString &functionName, TRPNFunctionInfo &aFunction)>;
using TRPNGetConstant = std::function<int(const QString &constantName, double &aConstant)>;

class TRPNEquation;

class TRPNStack
{
public:
  explicit TRPNStack(TRPNEquation *parent) : m_parent(parent) {}

  TRPNEquation *Parent() const { return m_parent; }
  int Count() const { return int(m_elements.size()); }
  // Raise "Index out of bounds (%d)" for an index outside 0 to Count - 1.
  TStackElement GetElement(int index) const;
  const TStackElement &operator[](int index) const { return m_elements[size_t(index)]; }
  // Raise "No RPN Stack Elements" when empty.
  TStackElement Last() const;
  void Assign(const TRPNStack &stack);
  TStackElement &Add();
  void Add(const TStackElement &element);
  void Remove(int index);
  TStackElement RemoveLast();
  // Fills this stack with the formula's tokens; 0, or the 1-based position of the error.
  int ExtractEquation(const QString &equation);

private:
  friend class TRPNEquation;
  TStackElement &lastRef();
  TRPNEquation *m_parent;
  std::vector<TStackElement> m_elements;
};

class TRPNEquation
{
public:
  TRPNEquation();
  TRPNEquation(const TRPNEquation &) = delete;
  TRPNEquation &operator=(const TRPNEquation &) = delete;

  // 0 when prepared; the 1-based position of the fault; -1 for an empty formula or a structural fault
  // that has no position. Never raises.
  int Prepare(const QString &equation);
  int TestRun() const;
  int Run(double &resultValue) const { return NeedSafeRun() ? SafeRun(resultValue) : FastRun(resultValue); }
  // 0, -1 without a sequence, else the position of the element that failed (the result is then NaN).
  int FastRun(double &resultValue) const;
  // As FastRun, but a failing operator or function gives NaN for its step and the run goes on; only an
  // operand missing from the number stack stops it.
  int SafeRun(double &resultValue) const;

  // Look the named elements up again (all of them for an empty name; letter case ignored). The U forms
  // also match indexed names: Depth matches Depth[3]. True when at least one element was looked up.
  bool RecreateConstants(const QString &constantName) { return recreate(constantName, false, false); }
  bool RecreateFunctions(const QString &functionName) { return recreate(functionName, true, false); }
  bool RecreateConstantsU(const QString &constantName) { return recreate(constantName, false, true); }
  bool RecreateFunctionsU(const QString &functionName) { return recreate(functionName, true, true); }

  const TRPNStack *Stack() const { return m_stack.get(); }
  bool Empty() const { return !m_stack; }
  bool NeedSafeRun() const { return false; }
  bool Correct() const;

  TRPNGetFunction OnGetFunction;
  TRPNGetConstant OnGetConstant;

  // Both lookups as a formula makes them: its callback first, the defaults when that answers -1.
  int LookupFunction(const QString &name, TRPNFunctionInfo &info) const;
  int LookupConstant(const QString &name, double &value) const;

private:
  int prepare(const QString &equation);
  int run(double &resultValue, bool safe) const;
  bool recreate(const QString &name, bool functions, bool indexed);

  std::unique_ptr<TRPNStack> m_stack;
};
