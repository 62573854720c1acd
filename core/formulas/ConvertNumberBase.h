#pragma once
// Numbers written in any base from 2 to 36, integers and reals with a fractional part alike.
// Digits are "0".."9" and "a".."z"; they are written in lower case and read in either case.
#include <QChar>
#include <QString>
#include <cstdint>

QChar DigitToChar(int digit);
int CharToDigit(QChar ch);
QString Int64ToStringBase(std::uint8_t base, std::int64_t value);
std::int64_t StringToInt64Base(const QString &text, std::uint8_t base);
QString FloatToStringBase(std::uint8_t base, double value);
double StringToFloatBase(const QString &text, std::uint8_t base);
QString ConvertStringBase(const QString &text, std::uint8_t fromBase, std::uint8_t toBase);
