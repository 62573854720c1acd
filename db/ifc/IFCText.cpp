#include "IFCText.h"

#include <charconv>
#include <cmath>

namespace
{

std::function<QUuid()> &guidSource()
{
  static std::function<QUuid()> source;
  return source;
}

std::function<QDateTime()> &clockSource()
{
  static std::function<QDateTime()> source;
  return source;
}

enum class TRun { Direct, Bmp, Astral };

TRun runOf(char32_t aCode)
{
  if (aCode >= 32 && aCode < 127)
    return TRun::Direct;
  return aCode > 0xFFFF ? TRun::Astral : TRun::Bmp;
}

void appendHex(QString &aOut, char32_t aCode, int aDigits)
{
  aOut += QString::number(static_cast<uint>(aCode), 16).toUpper().rightJustified(aDigits, QLatin1Char('0'));
}

} // namespace

QString EncodeIFCString(const QString &aText)
{
  if (aText.isEmpty())
    return QStringLiteral("$");
  QString out;
  out.reserve(aText.size() + 2);
  out += QLatin1Char('\'');
  TRun open = TRun::Direct;
  const auto closeRun = [&] {
    if (open != TRun::Direct)
      out += QStringLiteral("\\X0\\");
    open = TRun::Direct;
  };
  for (qsizetype i = 0; i < aText.size(); ++i) {
    char32_t code = aText.at(i).unicode();
    if (QChar::isHighSurrogate(code) && i + 1 < aText.size() && aText.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(aText.at(i), aText.at(i + 1));
      ++i;
    } else if (QChar::isSurrogate(code)) {
      code = 0xFFFD; // a lone half of a pair is no character
    }
    const TRun run = runOf(code);
    if (run != open) {
      closeRun();
      if (run == TRun::Bmp)
        out += QStringLiteral("\\X2\\");
      else if (run == TRun::Astral)
        out += QStringLiteral("\\X4\\");
      open = run;
    }
    if (run == TRun::Direct) {
      const QChar c(static_cast<ushort>(code));
      out += c;
      if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
        out += c;
    } else {
      appendHex(out, code, run == TRun::Bmp ? 4 : 8);
    }
  }
  closeRun();
  out += QLatin1Char('\'');
  return out;
}

QString IFCRealToStr(double aValue)
{
  if (!std::isfinite(aValue))
    return QStringLiteral("$");
  if (aValue == 0)
    return QStringLiteral("0.");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, aValue, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  std::string mantissa = text, exponent;
  if (const auto e = text.find('e'); e != std::string::npos) {
    mantissa = text.substr(0, e);
    int exp = std::stoi(text.substr(e + 1));
    exponent = "E" + std::to_string(exp);
  }
  if (mantissa.find('.') == std::string::npos)
    mantissa += '.';
  return QString::fromLatin1(mantissa + exponent);
}

QString GUIDToIFCGlobalId(const QUuid &aGUID)
{
  static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  const QByteArray bytes = aGUID.toRfc4122();
  // 128 bits as one 2-bit digit followed by 21 six-bit digits, most significant first.
  QString out;
  out.reserve(22);
  auto bit = [&](int aIndex) { return (static_cast<uchar>(bytes[aIndex / 8]) >> (7 - aIndex % 8)) & 1; };
  int value = (bit(0) << 1) | bit(1);
  out += QLatin1Char(alphabet[value]);
  for (int digit = 0; digit < 21; ++digit) {
    value = 0;
    for (int b = 0; b < 6; ++b)
      value = (value << 1) | bit(2 + digit * 6 + b);
    out += QLatin1Char(alphabet[value]);
  }
  return out;
}

QString NewIFCGlobalId()
{
  return GUIDToIFCGlobalId(guidSource() ? guidSource()() : QUuid::createUuid());
}

QString IFCVersionText(int aThousandths)
{
  return QString::number(aThousandths / 1000.0, 'g', 15);
}

void SetIFCGuidSource(std::function<QUuid()> aSource)
{
  guidSource() = std::move(aSource);
}

void SetIFCClock(std::function<QDateTime()> aClock)
{
  clockSource() = std::move(aClock);
}

QDateTime IFCNow()
{
  return clockSource() ? clockSource()() : QDateTime::currentDateTimeUtc();
}

int IFCAppendLine(int &aCounter, QStringList &aLines, const QString &aEntity)
{
  ++aCounter;
  aLines << QLatin1Char('#') + QString::number(aCounter) + QStringLiteral("= ") + aEntity;
  return aCounter;
}

QString IFCRefList(const std::vector<int> &aLineNumbers)
{
  QString out = QStringLiteral("(");
  for (size_t i = 0; i < aLineNumbers.size(); ++i) {
    if (i)
      out += QStringLiteral(", ");
    out += IFCRef(aLineNumbers[i]);
  }
  return out + QLatin1Char(')');
}

QString IFCEntity(const char *aKeyword, std::initializer_list<QString> aArguments)
{
  QString out = QLatin1String(aKeyword) + QLatin1Char('(');
  bool first = true;
  for (const QString &argument : aArguments) {
    if (!first)
      out += QStringLiteral(", ");
    out += argument;
    first = false;
  }
  return out + QStringLiteral(");");
}
