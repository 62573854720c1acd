#pragma once
// How a failed check shows a Qt string, alone or in a list: as its text, where the test framework
// would otherwise print the object's bytes ("2-byte object <46-00>"). Every test program takes this
// header in first (cmake/Suite.cmake), so no test needs a printer of its own.
#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
  *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
