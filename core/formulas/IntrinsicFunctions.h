#pragma once
// The built-in functions of the expression language: prefix operators with a fixed number of
// operands, found by name without regard to case.
#include "MathItems.h"

#include <initializer_list>
#include <memory>
#include <vector>

class TMIntrinsicFunctionCall : public TMOperator
{
public:
  TOperatorPriority Priority() const override { return opUnaryOperator; }
  TOperatorAssociativity Associativity() const override { return oaRightToLeft; }
  QString ClassName() const override { return QStringLiteral("TM") + FuncName(); }
  virtual QString FuncName() const = 0;
  QString Dump(TDumpFormat format) const override;

protected:
  double RealOperand(int index) const { return GetOperandValues(index).toReal(); }
  std::int32_t IntOperand(int index) const { return GetOperandValues(index).toInt32(); }
  QString TextOperand(int index) const { return GetOperandValues(index).toText(); }
  // Runs a numeric computation on operand values already evaluated; an error inside it becomes the
  // function's range error, which quotes the operands (an operand that is no number keeps its own
  // conversion error). The operands are not evaluated a second time: with nested functions that
  // would repeat the work exponentially.
  template <class F> MathValue Guarded(std::initializer_list<MathValue> operands, F compute) const
  {
    try {
      return compute();
    } catch (const ExceptionMath &) {
      RaiseRangeError(operands);
    }
  }
  [[noreturn]] void RaiseRangeError(std::initializer_list<MathValue> operands) const;
};

#define TM_INTRINSIC(Name, Count)                                                                            \
  class TM##Name final : public TMIntrinsicFunctionCall                                                      \
  {                                                                                                          \
  public:                                                                                                    \
    QString FuncName() const override { return QStringLiteral(#Name); }                                      \
    int OperandCount() const override { return Count; }                                                      \
    MathValue GetValue() override;                                                                           \
  };

TM_INTRINSIC(ArcCos, 1)
TM_INTRINSIC(ArcCosh, 1)
TM_INTRINSIC(ArcSin, 1)
TM_INTRINSIC(ArcSinh, 1)
TM_INTRINSIC(ArcTan, 1)
TM_INTRINSIC(ArcTan2, 2)
TM_INTRINSIC(ArcTanh, 1)
TM_INTRINSIC(Ceil, 1)
TM_INTRINSIC(ConvertBase, 3)
TM_INTRINSIC(Copy, 3)
TM_INTRINSIC(Cosh, 1)
TM_INTRINSIC(Cotan, 1)
TM_INTRINSIC(CycleToRad, 1)
TM_INTRINSIC(DegToRad, 1)
TM_INTRINSIC(DegToStr, 1)
TM_INTRINSIC(DeleteSubstr, 3)
TM_INTRINSIC(DoubleDecliningBalance, 4)
TM_INTRINSIC(EncodeDeg, 3)
TM_INTRINSIC(Factorial, 1)
TM_INTRINSIC(FloatToStr, 1)
TM_INTRINSIC(Floor, 1)
TM_INTRINSIC(Frac, 1)
TM_INTRINSIC(FromBase, 2)
TM_INTRINSIC(FutureValue, 5)
TM_INTRINSIC(GradToRad, 1)
TM_INTRINSIC(Hypot, 2)
TM_INTRINSIC(IfF, 3)
TM_INTRINSIC(Insert, 3)
TM_INTRINSIC(Int, 1)
TM_INTRINSIC(InterestPayment, 6)
TM_INTRINSIC(InterestRate, 5)
TM_INTRINSIC(IntToStr, 1)
TM_INTRINSIC(Length, 1)
TM_INTRINSIC(Ldexp, 2)
TM_INTRINSIC(LnXP1, 1)
TM_INTRINSIC(Log2, 1)
TM_INTRINSIC(LogN, 2)
TM_INTRINSIC(LowerCase, 1)
TM_INTRINSIC(Max, 2)
TM_INTRINSIC(Min, 2)
TM_INTRINSIC(NumberOfPeriods, 5)
TM_INTRINSIC(Payment, 5)
TM_INTRINSIC(PeriodPayment, 6)
TM_INTRINSIC(Pi, 0)
TM_INTRINSIC(Pos, 2)
TM_INTRINSIC(PresentValue, 5)
TM_INTRINSIC(RadToCycle, 1)
TM_INTRINSIC(RadToDeg, 1)
TM_INTRINSIC(RadToGrad, 1)
TM_INTRINSIC(RandG, 2)
TM_INTRINSIC(Round, 1)
TM_INTRINSIC(Sign, 1)
TM_INTRINSIC(Sinh, 1)
TM_INTRINSIC(SLNDepreciation, 3)
TM_INTRINSIC(StringOfChar, 2)
TM_INTRINSIC(StrToFloat, 1)
TM_INTRINSIC(StrToInt, 1)
TM_INTRINSIC(SYDDepreciation, 4)
TM_INTRINSIC(Tanh, 1)
TM_INTRINSIC(ToBase, 2)
TM_INTRINSIC(Trim, 1)
TM_INTRINSIC(TrimLeft, 1)
TM_INTRINSIC(TrimRight, 1)
TM_INTRINSIC(Trunc, 1)
TM_INTRINSIC(UpperCase, 1)
TM_INTRINSIC(QuotedStr, 1)
TM_INTRINSIC(E, 0)

#undef TM_INTRINSIC

// Functions of one real whose result is a real and which raise nothing for a number; they take the
// fast road for numbers.
#define TM_REAL_INTRINSIC(Name)                                                                              \
  class TM##Name final : public TMIntrinsicFunctionCall                                                      \
  {                                                                                                          \
  public:                                                                                                    \
    QString FuncName() const override { return QStringLiteral(#Name); }                                      \
    int OperandCount() const override { return 1; }                                                          \
    MathValue GetValue() override;                                                                           \
    bool EvalNumber(double &out, bool &isReal) override;                                                     \
  };

TM_REAL_INTRINSIC(Abs)
TM_REAL_INTRINSIC(Sqr)
TM_REAL_INTRINSIC(Sqrt)
TM_REAL_INTRINSIC(Exp)
TM_REAL_INTRINSIC(Ln)
TM_REAL_INTRINSIC(Log10)
TM_REAL_INTRINSIC(Sin)
TM_REAL_INTRINSIC(Cos)
TM_REAL_INTRINSIC(Tan)

#undef TM_REAL_INTRINSIC

struct TIntrinsicFunctionClass {
  const char16_t *Name;
  int OperandCount;
  std::unique_ptr<TMIntrinsicFunctionCall> (*Create)();
};

// Every built-in function, in the order names are matched.
const std::vector<TIntrinsicFunctionClass> &IntrinsicFunctionClasses();

// A new item of the first built-in function whose name equals name without regard to case; none
// when there is no such function.
std::unique_ptr<TMIntrinsicFunctionCall> FindIntrinsicFunction(const QString &name);
