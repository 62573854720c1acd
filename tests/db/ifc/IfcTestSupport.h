#pragma once
// Fixed GUIDs and clock for byte-identical files, and small readers of generated lines.
#include "IFCFile.h"
#include "IFCProject.h"
#include "IFCText.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <ostream>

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

// Where one element's mesh must lie; body false: the element has none.
struct IfcExpectedElement {
  double x, y, top, bottom;
  bool body = true;
};

// Runs the web-ifc checker on a file; empty when it accepts the file, else its findings. A missing
// node or checker is a finding too, never a skip.
inline QString RunIfcChecker(const QString &aFile, const std::vector<IfcExpectedElement> &aElements = {},
                             bool aCheckPositions = true)
{
  QStringList arguments{QStringLiteral(IFC_CHECK_DIR "/check-ifc.js"), aFile};
  if (aCheckPositions) {
    QString json = QStringLiteral("{\"elements\": [");
    for (size_t i = 0; i < aElements.size(); ++i) {
      const auto &e = aElements[i];
      json += QStringLiteral("%1{\"x\": %2, \"y\": %3, \"top\": %4, \"bottom\": %5, \"body\": %6}")
                  .arg(i ? ", " : "")
                  .arg(e.x, 0, 'g', 17)
                  .arg(e.y, 0, 'g', 17)
                  .arg(e.top, 0, 'g', 17)
                  .arg(e.bottom, 0, 'g', 17)
                  .arg(e.body ? "true" : "false");
    }
    QFile expected(aFile + QStringLiteral(".expected.json"));
    if (!expected.open(QIODevice::WriteOnly))
      return QStringLiteral("cannot write ") + expected.fileName();
    expected.write((json + QStringLiteral("]}")).toUtf8());
    expected.close();
    arguments << expected.fileName();
  }
  QProcess node;
  node.setProcessChannelMode(QProcess::MergedChannels);
  node.start(QStringLiteral("node"), arguments);
  if (!node.waitForStarted(10000))
    return QStringLiteral("node did not start: ") + node.errorString();
  if (!node.waitForFinished(120000))
    return QStringLiteral("the checker did not finish");
  const QString output = QString::fromUtf8(node.readAll()).trimmed();
  if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
    return output.isEmpty() ? QStringLiteral("the checker failed without a finding") : output;
  return {};
}
