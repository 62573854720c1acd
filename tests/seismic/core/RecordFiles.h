#pragma once
// Record files written by the formats' rules, so that each test shows the lines that matter, and a
// record whose header fields a test sets by hand.
#include "SCData.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cmath>
#include <numbers>

class TestRecord : public TSCData
{
public:
  void SetInterval(double v) { FInterval = v; }
  void SetDepth(double v) { FDepth = v; }
  void SetKind(TSCWaveType type, TSCPolarization polarization)
  {
    FWaveType = type;
    FPolarization = polarization;
  }
  void SetOffsets(double x, double y)
  {
    FX = x;
    FY = y;
  }
  void SetHoleName(const QString &name) { FHoleName = name; }
  void SetDateTime(double days) { FDateTime = days; }
  void SetSamples(const QList<double> &samples)
  {
    Data = samples;
    FCount = int(samples.size());
  }
};

// The worked example: 1 ms, 1 + 2cos(pi l/2) + 0.5sin(pi l/4) + 0.25(-1)^l over eight samples.
inline void MakeWorkedExample(TestRecord &r)
{
  QList<double> d;
  for (int l = 0; l < 8; ++l)
    d.append(1.0 + 2.0 * std::cos(std::numbers::pi * l / 2) + 0.5 * std::sin(std::numbers::pi * l / 4) +
             0.25 * (l % 2 ? -1.0 : 1.0));
  r.SetInterval(0.001);
  r.SetSamples(d);
}

namespace recordfiles
{

inline QString write(const QDir &dir, const QString &name, const QByteArray &text)
{
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(text);
  return path;
}

// .aci: the header numbers, a line the readers skip, the samples.
inline QString writeAci(const QDir &dir, const QString &name, const QByteArray &firstLine,
                        const QByteArray &samples)
{
  return write(dir, name, firstLine + "\r\nASCII\r\n" + samples + "\r\n");
}

struct GeoFile {
  QByteArray location = "\"HOLE 7\"";
  QByteArray date = "12/19/2026";
  QByteArray time = "10:30:15";
  QByteArray depthTag = "Depth m";
  QByteArray depth = "5.2";
  QByteArray type = "Horizontal";
  QByteArray preTrigger = "0";
  QList<double> samples;
};

inline QByteArray geoText(const GeoFile &g)
{
  QByteArray t = "' written by the test\r\n\r\n";
  t += "[LOCATION] " + g.location + "\r\n";
  t += "[DATE] " + g.date + "\r\n";
  t += "[TIME] " + g.time + "\r\n";
  t += "[" + g.depthTag + "] " + g.depth + "\r\n";
  t += "[Type] " + g.type + "\r\n";
  t += "[PreTrigger] " + g.preTrigger + "\r\n";
  t += "[SampleLength] " + QByteArray::number(g.samples.size()) + "\r\n";
  for (double v : g.samples)
    t += QByteArray::number(v, 'g', 17) + "\t0\t0\r\n";
  return t;
}

struct GruTest {
  QString Identifier;
  double Depth;
  QList<int> Channels;
  int Samples; // 0: a header without data lines
};

// The common header, "[DATA]", each test closed by "[SEISMIC TEST END]", and a last bracketed line.
inline QStringList gruLines(const QString &hole, const QList<GruTest> &tests)
{
  QStringList lines{QStringLiteral("[TEST]"), QStringLiteral("test number = ") + hole,
                    QStringLiteral("date = 19-12-2026"), QStringLiteral("time = 10:30:00"),
                    QStringLiteral("[DATA]")};
  for (const GruTest &t : tests) {
    lines.append(QStringLiteral("[SEISMIC TEST = %1 DEPTH = %2]").arg(t.Identifier).arg(t.Depth, 0, 'f', 2));
    for (int i = 0; i < t.Samples; ++i) {
      QString line;
      for (int c : t.Channels)
        line += QStringLiteral("#%1:%2").arg(c).arg(c * 1000 + i);
      lines.append(line + u'!');
    }
    lines.append(QStringLiteral("[SEISMIC TEST END]"));
  }
  lines.append(QStringLiteral("[END OF DATA]"));
  return lines;
}

} // namespace recordfiles
