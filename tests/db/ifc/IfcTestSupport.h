#pragma once
// Fixed GUIDs and clock for byte-identical files, and small readers of generated lines.
#include "IFCFile.h"
#include "IFCProject.h"
#include "IFCText.h"

#include <QDir>
#include <QRegularExpression>
#include <ostream>
#include <QTemporaryDir>
#include <QTimeZone>

struct FixedIfcSources {
  int next = 0;
  FixedIfcSources()
  {
    SetIFCGuidSource([this] {
      ++next;
      return QUuid(uint(next), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    SetIFCClock([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 30, 0), Qt::UTC); });
  }
  ~FixedIfcSources()
  {
    SetIFCGuidSource({});
    SetIFCClock({});
  }
};

// The data line with that entity number, without "#n= ".
inline QString IfcEntity(const QStringList &aLines, int aNumber)
{
  const QString prefix = QStringLiteral("#%1= ").arg(aNumber);
  for (const QString &line : aLines)
    if (line.startsWith(prefix))
      return line.mid(prefix.size());
  return {};
}

inline QString IfcKeyword(const QStringList &aLines, int aNumber)
{
  const QString entity = IfcEntity(aLines, aNumber);
  return entity.left(entity.indexOf(QLatin1Char('(')));
}

inline int IfcCount(const QStringList &aLines, const QString &aKeyword)
{
  int n = 0;
  for (const QString &line : aLines)
    if (line.contains(QStringLiteral("= ") + aKeyword + QLatin1Char('(')))
      ++n;
  return n;
}

inline void PrintTo(const QString &aText, std::ostream *aOut) { *aOut << aText.toStdString(); }
