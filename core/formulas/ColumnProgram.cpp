// A prepared expression over whole columns. Formulas run over every reading of a test, so the
// expression tree is turned once into a flat list of steps over doubles, and each step runs over a
// block of rows at a time. Only what evaluates the same way for every row becomes a step:
// numbers, the column variables (reals), variables that hold a number, the four operations,
// unary minus, power with an exponent that is no quotient, and the real functions that raise
// nothing. Parts without a column variable are computed once by the tree itself, so integer
// arithmetic among constants stays exactly as the interpreter does it. Anything else is evaluated
// row by row through the interpreter, with its results and messages.
#include "MathInterpreter.h"

#include "IntrinsicFunctions.h"
#include "MathItems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

enum class Op : std::uint8_t { Neg, Add, Sub, Mul, Div, Pow, Abs, Sqr, Sqrt, Exp, Ln, Log10, Sin, Cos, Tan };

// Where a step reads an operand: a constant, a column or the result of an earlier step.
struct Operand {
  enum class From : std::uint8_t { Constant, Column, Step } from = From::Constant;
  double value = 0;
  int index = 0;
};

struct Step {
  Op op;
  Operand a, b;
};

struct Program {
  std::vector<Step> steps; // step i leaves its result in register i
  Operand result;
};

class Compiler
{
public:
  Compiler(const std::vector<TMCustomVar *> &columns, Program &program) : m_columns(columns), m_program(program)
  {
  }

  // The operand that stands for the expression; false where it cannot be a step.
  bool compile(TMExpression *e, Operand &out, int depth = 0)
  {
    if (!e || depth > MaxExpressionDepth)
      return false;
    if (auto *ref = dynamic_cast<TMVarRef *>(e)) {
      const TMCustomVar *var = ref->SymbolReference ? ref->SymbolReference->AsVariable() : nullptr;
      const auto found = std::find(m_columns.begin(), m_columns.end(), var);
      if (var && found != m_columns.end()) {
        out.from = Operand::From::Column;
        out.index = int(found - m_columns.begin());
        return true;
      }
      return constant(e, out);
    }
    if (dynamic_cast<TMLiteral *>(e))
      return constant(e, out);
    Op op;
    auto *node = dynamic_cast<TMOperator *>(e);
    if (!node || !operation(node, op))
      return false;
    const size_t operands = unary(op) ? 1 : 2;
    if (node->Operands.size() != operands)
      return false;
    // The odd-root rule of a negative base looks at the form of the exponent, row by row.
    if (op == Op::Pow && dynamic_cast<TMDivide *>(node->Operands[1].get()))
      return false;
    Step step{op, {}, {}};
    if (!compile(node->Operands[0].get(), step.a, depth + 1) ||
        (operands == 2 && !compile(node->Operands[1].get(), step.b, depth + 1)))
      return false;
    if (step.a.from == Operand::From::Constant && (operands == 1 || step.b.from == Operand::From::Constant))
      return constant(e, out); // the tree's own arithmetic, integers included
    out.from = Operand::From::Step;
    out.index = int(m_program.steps.size());
    m_program.steps.push_back(step);
    return true;
  }

private:
  // A part without column variables: its value now, as the interpreter computes it.
  static bool constant(TMExpression *e, Operand &out)
  {
    bool isReal = false;
    out.from = Operand::From::Constant;
    return e->EvalNumber(out.value, isReal);
  }

  static bool unary(Op op) { return op == Op::Neg || op >= Op::Abs; }

  static bool operation(TMOperator *node, Op &op)
  {
    static const struct {
      bool (*is)(TMOperator *);
      Op op;
    } table[] = {
        {[](TMOperator *n) { return dynamic_cast<TMUnaryMinus *>(n) != nullptr; }, Op::Neg},
        {[](TMOperator *n) { return dynamic_cast<TMPlus *>(n) != nullptr; }, Op::Add},
        {[](TMOperator *n) { return dynamic_cast<TMMinus *>(n) != nullptr; }, Op::Sub},
        {[](TMOperator *n) { return dynamic_cast<TMMultiply *>(n) != nullptr; }, Op::Mul},
        {[](TMOperator *n) { return dynamic_cast<TMDivide *>(n) != nullptr; }, Op::Div},
        {[](TMOperator *n) { return dynamic_cast<TMPower *>(n) != nullptr; }, Op::Pow},
        {[](TMOperator *n) { return dynamic_cast<TMAbs *>(n) != nullptr; }, Op::Abs},
        {[](TMOperator *n) { return dynamic_cast<TMSqr *>(n) != nullptr; }, Op::Sqr},
        {[](TMOperator *n) { return dynamic_cast<TMSqrt *>(n) != nullptr; }, Op::Sqrt},
        {[](TMOperator *n) { return dynamic_cast<TMExp *>(n) != nullptr; }, Op::Exp},
        {[](TMOperator *n) { return dynamic_cast<TMLn *>(n) != nullptr; }, Op::Ln},
        {[](TMOperator *n) { return dynamic_cast<TMLog10 *>(n) != nullptr; }, Op::Log10},
        {[](TMOperator *n) { return dynamic_cast<TMSin *>(n) != nullptr; }, Op::Sin},
        {[](TMOperator *n) { return dynamic_cast<TMCos *>(n) != nullptr; }, Op::Cos},
        {[](TMOperator *n) { return dynamic_cast<TMTan *>(n) != nullptr; }, Op::Tan},
    };
    for (const auto &entry : table)
      if (entry.is(node)) {
        op = entry.op;
        return true;
      }
    return false;
  }

  const std::vector<TMCustomVar *> &m_columns;
  Program &m_program;
};

constexpr size_t BlockRows = 512;

// One operation over n rows; A and B are pointers (a value per row) or doubles (one for all).
template <typename A, typename B> void apply(Op op, A a, B b, double *out, size_t n)
{
  auto at = [](auto x, size_t i) {
    if constexpr (std::is_pointer_v<decltype(x)>)
      return x[i];
    else
      return x;
  };
  switch (op) {
  case Op::Neg:
    for (size_t i = 0; i < n; ++i)
      out[i] = -at(a, i);
    break;
  case Op::Add:
    for (size_t i = 0; i < n; ++i)
      out[i] = at(a, i) + at(b, i);
    break;
  case Op::Sub:
    for (size_t i = 0; i < n; ++i)
      out[i] = at(a, i) - at(b, i);
    break;
  case Op::Mul:
    for (size_t i = 0; i < n; ++i)
      out[i] = at(a, i) * at(b, i);
    break;
  case Op::Div:
    for (size_t i = 0; i < n; ++i)
      out[i] = at(a, i) / at(b, i);
    break;
  case Op::Pow:
    for (size_t i = 0; i < n; ++i)
      out[i] = mathops::power(at(a, i), at(b, i));
    break;
  case Op::Abs:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::fabs(at(a, i));
    break;
  case Op::Sqr:
    for (size_t i = 0; i < n; ++i)
      out[i] = at(a, i) * at(a, i);
    break;
  case Op::Sqrt:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::sqrt(at(a, i));
    break;
  case Op::Exp:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::exp(at(a, i));
    break;
  case Op::Ln:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::log(at(a, i));
    break;
  case Op::Log10:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::log10(at(a, i));
    break;
  case Op::Sin:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::sin(at(a, i));
    break;
  case Op::Cos:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::cos(at(a, i));
    break;
  case Op::Tan:
    for (size_t i = 0; i < n; ++i)
      out[i] = std::tan(at(a, i));
    break;
  }
}

void run(const Program &program, const std::vector<const double *> &columns, size_t rows, double *out)
{
  std::vector<double> registers(program.steps.size() * BlockRows);
  for (size_t first = 0; first < rows; first += BlockRows) {
    const size_t n = std::min(BlockRows, rows - first);
    auto rowsOf = [&](const Operand &o) -> const double * {
      return o.from == Operand::From::Column ? columns[size_t(o.index)] + first
                                             : registers.data() + size_t(o.index) * BlockRows;
    };
    for (size_t s = 0; s < program.steps.size(); ++s) {
      const Step &step = program.steps[s];
      double *result = registers.data() + s * BlockRows;
      const bool aOne = step.a.from == Operand::From::Constant;
      const bool bOne = step.b.from == Operand::From::Constant;
      if (aOne && bOne)
        apply(step.op, step.a.value, step.b.value, result, n);
      else if (aOne)
        apply(step.op, step.a.value, rowsOf(step.b), result, n);
      else if (bOne)
        apply(step.op, rowsOf(step.a), step.b.value, result, n);
      else
        apply(step.op, rowsOf(step.a), rowsOf(step.b), result, n);
    }
    if (program.result.from == Operand::From::Constant)
      std::fill(out + first, out + first + n, program.result.value);
    else
      std::copy(rowsOf(program.result), rowsOf(program.result) + n, out + first);
  }
}

} // namespace

void TMathInterpreter::ExecutePreparedExpressionOverColumns(int handle, const std::vector<int> &varHandles,
                                                          const std::vector<const double *> &columns,
                                                          size_t rows, double *out)
{
  if (!IsValidPreparedExpression(handle))
    throw ExceptionMath(QStringLiteral("Invalid prepared expression handle."));
  if (varHandles.size() != columns.size())
    throw ExceptionMath(QStringLiteral("Every column needs a variable."));
  std::vector<TMCustomVar *> vars;
  for (int h : varHandles) {
    // Reaching the variable raises the interpreter's own message for a bad handle.
    (void)GetVariablesByHandle(h);
    vars.push_back(FSymbols[h]->AsVariable());
  }
  if (rows == 0)
    return;
  auto setRow = [&](size_t row) {
    for (size_t k = 0; k < vars.size(); ++k)
      SetVariablesByHandle(varHandles[k], MathValue::fromReal(columns[k][row]));
  };
  // The variables hold the first row while the program is made: parts without columns are
  // computed then, and nothing in a program changes a variable.
  setRow(0);
  Program program;
  Compiler compiler(vars, program);
  if (compiler.compile(FPreparedExpressions[size_t(handle)].get(), program.result)) {
    run(program, columns, rows, out);
    setRow(rows - 1); // as a run row by row leaves them
    return;
  }
  for (size_t row = 0; row < rows; ++row) {
    setRow(row);
    out[row] = ExecutePreparedExpression(handle).toReal();
  }
}
