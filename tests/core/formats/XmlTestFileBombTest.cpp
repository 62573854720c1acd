// Hostile archives made here: small .xcpdx files that inflate into millions of readings or
// elements. Each is opened in a process of its own (this program run again), so that its peak
// memory can be read and set against what the file holds.
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlTestFileZip.h"

#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

constexpr char ChildVariable[] = "SUITE_XCPDX_BOMB";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false; // the sanitizer's own bookkeeping dwarfs the figures
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// Resident memory of this process now and at its peak, in bytes.
void memoryFigures(qint64 &now, qint64 &peak)
{
  now = peak = 0;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return;
  for (const QByteArray &line : status.readAll().split('\n')) {
    const qint64 kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    if (line.startsWith("VmRSS:"))
      now = kib * 1024;
    else if (line.startsWith("VmHWM:"))
      peak = kib * 1024;
  }
}

QByteArray document(const QByteArray &channels, const QByteArray &more = {})
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CPDDataFile><General/><Channels><UserChannels/>" +
         channels + "</Channels>" + more + "</CPDDataFile>\n";
}

QByteArray channel(int number, const QByteArray &text)
{
  return "<Channel ParameterID=\"" + QByteArray::number(number) + "\">" + text + "</Channel>";
}

// Readings at two decimals, as a long test holds them.
QByteArray readings(int count, double step)
{
  QByteArray text = "[";
  text.reserve(qsizetype(count) * 8);
  for (int i = 0; i < count; ++i) {
    if (i)
      text += ';';
    text += QByteArray::number(step * (i + 1), 'f', 2);
  }
  return text + ']';
}

struct Outcome {
  bool loaded = false;
  int rows = 0;
  QString error;
  qint64 growth = 0; // peak resident memory over what the process held before the load
};

// The child's side: loads the file into a test that already has channels (the case that once
// stretched every one of them) and prints the outcome.
class BombChild : public ::testing::Test
{
protected:
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped{&script};
};

TEST_F(BombChild, LoadsTheFileNamedByTheParent)
{
  const QByteArray file = qgetenv(ChildVariable);
  if (file.isEmpty())
    GTEST_SKIP() << "runs only as the child of the bomb tests";
  context.ChannelsSettings = &cfg.ChannelsSettings;
  SetGlobalTestRecordContext(&context);
  TDaneSondowaniaInOut::SetSettings(&cfg);
  TDaneSondowania test;
  test.Glebokosc()->SetCount(1000);
  for (int n = 1; n <= 20; ++n)
    test.NewChannel(n)->SetCount(1000);
  qint64 before = 0, peak = 0;
  memoryFigures(before, peak);
  const bool loaded = TDaneSondowaniaInOut::LoadFromFile(QFile::decodeName(file), &test, cpdXMLZIP);
  qint64 now = 0;
  memoryFigures(now, peak);
  std::printf("OUTCOME %d %d %lld\n%s\n", loaded ? 1 : 0, test.Count(), static_cast<long long>(peak - before),
              TDaneSondowaniaInOut::LastError().toUtf8().constData());
  TDaneSondowaniaInOut::SetSettings(nullptr);
  SetGlobalTestRecordContext(nullptr);
}

class XcpdxBomb : public ::testing::Test
{
protected:
  QTemporaryDir dir;

  // Writes the archive and returns the size of the document it inflates to.
  qint64 write(const QString &name, const QByteArray &doc)
  {
    QByteArray zip;
    EXPECT_TRUE(testzip::makeArchive(TDaneSondowaniaInOut::SingleEntryName, doc, zip));
    EXPECT_TRUE(text8::writeFileAtomically(dir.filePath(name), zip));
    archiveSize = zip.size();
    return doc.size();
  }

  Outcome open(const QString &name)
  {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), dir.filePath(name));
    child.setProcessEnvironment(env);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                {QStringLiteral("--gtest_filter=BombChild.LoadsTheFileNamedByTheParent")});
    Outcome outcome;
    if (!child.waitForFinished(120000)) {
      child.kill();
      child.waitForFinished();
      ADD_FAILURE() << "the child did not end";
      return outcome;
    }
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("OUTCOME ");
    if (child.exitCode() != 0 || at < 0) {
      ADD_FAILURE() << "the child failed: " << out.toStdString() << child.readAllStandardError().toStdString();
      return outcome;
    }
    const QList<QByteArray> lines = out.mid(at).split('\n');
    const QList<QByteArray> figures = lines.value(0).split(' ');
    outcome.loaded = figures.value(1) == "1";
    outcome.rows = figures.value(2).toInt();
    outcome.growth = figures.value(3).toLongLong();
    outcome.error = QString::fromUtf8(lines.value(1));
    return outcome;
  }

  qint64 archiveSize = 0;
};

TEST_F(XcpdxBomb, PeakMemoryStaysWithinASmallMultipleOfWhatTheFileYields)
{
  constexpr qint64 MiB = 1 << 20;
  const struct {
    const char *name;
    QByteArray doc;
    bool loads;
    int rows;
    const char *error; // part of the message of a refusal
  } cases[] = {
      // A depth of thirty million missing readings: refused before any column is made.
      {"readings.xcpdx", document(channel(0, "[" + QByteArray(30'000'000, ';') + "]") + channel(1, "[1;2]")),
       false, 0, "readings"},
      // Millions of empty elements beside a valid test: refused before any element is built.
      {"elements.xcpdx", document(channel(0, readings(1000, 0.01)), QByteArray(5'000'000, 'x').replace("x", "<a/>")),
       false, 0, "elements"},
      // A real long test: two channels of a million readings.
      {"long.xcpdx", document(channel(0, readings(1'000'000, 0.01)) + channel(1, readings(1'000'000, 0.03))), true,
       1'000'000, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 inflated = write(c.name, c.doc);
    if (!c.loads) {
      EXPECT_LT(archiveSize, inflated / 100) << "a bomb is far smaller than what it inflates to";
    }
    const Outcome outcome = open(c.name);
    EXPECT_EQ(outcome.loaded, c.loads) << outcome.error.toStdString();
    if (c.loads) {
      EXPECT_EQ(outcome.rows, c.rows);
    } else {
      EXPECT_EQ(outcome.rows, 1000) << "a refused file leaves the test as it was";
      EXPECT_TRUE(outcome.error.contains(QLatin1StringView(c.error))) << outcome.error.toStdString();
    }
    // What the file yields: the readings of the test it loads. The inflated document lives while
    // it is read, so it counts too.
    const qint64 yielded = c.loads ? qint64(c.rows) * 2 * qint64(sizeof(double)) : 0;
    std::printf("%s: %lld KiB archive, %lld MiB inflated, peak growth %lld MiB\n", c.name,
                static_cast<long long>(archiveSize >> 10), static_cast<long long>(inflated / MiB),
                static_cast<long long>(outcome.growth / MiB));
    if (MemoryIsMeasurable) {
      EXPECT_LT(outcome.growth, 3 * (inflated + yielded) + 16 * MiB)
          << "peak growth " << outcome.growth / MiB << " MiB for " << inflated / MiB << " MiB inflated";
    }
  }
}

} // namespace
