#pragma once
// The tagged value that expression items compute with, its conversions and its arithmetic, and
// the errors the interpreter raises.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

// Every error of the expression language: one message, read by the user.
class ExceptionMath : public std::exception
{
public:
  explicit ExceptionMath(const QString &message);
  const QString &Message() const { return m_message; }
  void SetMessage(const QString &message);
  const char *what() const noexcept override { return m_utf8.constData(); }

private:
  QString m_message;
  QByteArray m_utf8;
};

// A name that is neither a symbol nor resolved by the unknown-symbol handler.
class ExceptionUnknownSymbol : public ExceptionMath
{
public:
  using ExceptionMath::ExceptionMath;
};

class MathValue
{
public:
  enum class Kind : std::uint8_t { Empty, Null, Boolean, Integer, Real, String, Array };

  MathValue() = default; // Empty
  MathValue(const MathValue &other) = default;
  MathValue(MathValue &&other) noexcept = default;
  MathValue &operator=(MathValue &&other) noexcept = default;
  // Numbers are copied without touching the text or array parts when neither side holds one:
  // variables are set once per reading.
  MathValue &operator=(const MathValue &other)
  {
    m_kind = other.m_kind;
    std::memcpy(static_cast<void *>(&m_real), static_cast<const void *>(&other.m_real), sizeof m_real);
    if (!m_string.isNull() || !other.m_string.isNull())
      m_string = other.m_string;
    if (m_array || other.m_array)
      m_array = other.m_array;
    return *this;
  }
  static MathValue null()
  {
    MathValue v;
    v.m_kind = Kind::Null;
    return v;
  }
  static MathValue fromBool(bool b)
  {
    MathValue v;
    v.m_kind = Kind::Boolean;
    v.m_int = b ? 1 : 0;
    return v;
  }
  static MathValue fromInt(std::int32_t i)
  {
    MathValue v;
    v.m_kind = Kind::Integer;
    v.m_int = i;
    return v;
  }
  static MathValue fromReal(double d)
  {
    MathValue v;
    v.m_kind = Kind::Real;
    v.m_real = d;
    return v;
  }
  static MathValue fromString(const QString &s);
  static MathValue fromArray(std::vector<MathValue> items);

  Kind kind() const { return m_kind; }
  bool isEmpty() const { return m_kind == Kind::Empty; }
  bool isNull() const { return m_kind == Kind::Null; }
  bool isBoolean() const { return m_kind == Kind::Boolean; }
  bool isInteger() const { return m_kind == Kind::Integer; }
  bool isReal() const { return m_kind == Kind::Real; }
  bool isString() const { return m_kind == Kind::String; }
  bool isArray() const { return m_kind == Kind::Array; }
  // Integer, real, Boolean or Empty: the kinds that take part in arithmetic without conversion.
  bool isNumeric() const
  {
    return m_kind == Kind::Integer || m_kind == Kind::Real || m_kind == Kind::Boolean ||
           m_kind == Kind::Empty;
  }

  // Raw access; valid only for the matching kind.
  bool boolValue() const { return m_int != 0; }
  std::int32_t intValue() const { return m_int; }
  double realValue() const { return m_real; }
  const QString &stringValue() const { return m_string; }
  const std::vector<MathValue> &arrayItems() const;

  // Conversions of the value rules; they raise ExceptionMath when the value has no such form.
  double toReal() const;
  // Reals round to the nearest integer, halves to the even neighbour; outside 32 bits is an error.
  std::int32_t toInt32() const;
  std::int64_t toInt64() const;
  QString toText() const;
  // The text form in dumps: Null and Empty give empty text, strings stay unquoted.
  QString displayText() const;
  // The text form that executes again: strings in apostrophes with inner apostrophes doubled.
  QString dumpText() const;

  static QString formatReal(double d);
  // Longest text a value may hold; longer results are refused rather than exhausting memory.
  static constexpr qsizetype MaxTextLength = 16 * 1024 * 1024;

private:
  Kind m_kind = Kind::Empty;
  union {
    std::int32_t m_int;
    double m_real = 0;
  };
  QString m_string;
  std::shared_ptr<const std::vector<MathValue>> m_array;
};

// The arithmetic and comparison rules of the language.
namespace mathops
{

MathValue add(const MathValue &a, const MathValue &b);
MathValue subtract(const MathValue &a, const MathValue &b);
MathValue multiply(const MathValue &a, const MathValue &b);
MathValue divide(const MathValue &a, const MathValue &b);
MathValue negate(const MathValue &a);
// Integer quotient and remainder; false when the divisor is zero (the caller names the place).
bool intDiv(const MathValue &a, const MathValue &b, MathValue &result);
bool intMod(const MathValue &a, const MathValue &b, MathValue &result);
MathValue bitAnd(const MathValue &a, const MathValue &b);
MathValue bitOr(const MathValue &a, const MathValue &b);
MathValue bitXor(const MathValue &a, const MathValue &b);
MathValue shiftLeft(const MathValue &a, const MathValue &b);
MathValue shiftRight(const MathValue &a, const MathValue &b);

// A missing reading (NaN) is unordered: every comparison with it is false except "!=".
enum class Order { Less, Equal, Greater, Unordered };
Order compare(const MathValue &a, const MathValue &b);

// Power of reals: repeated multiplication for an integral exponent, otherwise the real power.
double power(double base, double exponent);

} // namespace mathops
