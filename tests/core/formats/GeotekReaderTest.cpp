/*
 * Checks the reader for Geotek projects, where an XML file describes the columns and a separate
 * log file, in a folder named after the project, holds the readings. Each test writes both files
 * into a temporary folder, reads the project into a record and compares channels, or the messages
 * caught by the scripted interaction. The reader needs the channel settings of a global context,
 * which the fixture puts in place before a test and takes away after it. GeotekLastError() is
 * printed only when a read that should work fails.
 */
#include "GeotekReader.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Member order matters: test keeps the address of context, and scoped that of script, so each is
// declared after what it points to and is destroyed before it.
class GeotekLog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The record got the address of context when it was built, but the settings are filled in only
    // here, before the test body reads anything.
    context.ChannelsSettings = &cfg.ChannelsSettings;
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    ASSERT_TRUE(dir.isValid());
  }
  // Puts back the context found at the start; the fixture's own context dies with it and must not
  // stay reachable through the global pointer.
  void TearDown() override { SetGlobalTestRecordContext(previous); }

  // Makes the folders on the way, so a log can be written before anything else exists in its
  // folder. The assertion leaves only this function, not the calling test.
  void write(const QString &relative, const QByteArray &bytes)
  {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // The attributes go on the Log element, where they can change the path of the log file. The
  // Comment element among the columns is no LogColumn and must be passed over.
  static QByteArray project(const QByteArray &logAttributes, int logs = 1)
  {
    QByteArray log = "<Log " + logAttributes +
                     "><Columns>"
                     "<LogColumn name=\"RecordDate\" formatString=\"dd.mm.yyyy hh:nn:ss\"/>"
                     "<LogColumn name=\"Depth\"/><LogColumn name=\"ConePressure\"/>"
                     "<LogColumn name=\"FrictionPressure\"/><Comment/><LogColumn name=\"MoveSpeed\"/>"
                     "<LogColumn name=\"ModuleTemp\"/></Columns></Log>";
    return "<?xml version=\"1.0\"?><LogProject version=\"1.0.0.0\"><Logs>" + log.repeated(logs) +
           "</Logs></LogProject>";
  }

  // Three readings with their irregularities: an empty line, a doubled tab, a row that stops after
  // the third value, and a column "Extra" that the project does not declare.
  static QByteArray data()
  {
    return "RecordDate\tDepth\tConePressure\tFrictionPressure\tMoveSpeed\tModuleTemp\tExtra\r\n"
           "05.03.2024 10:15:30\t1250\t12,5\t85\t120\t21,5\t7\r\n"
           "\r\n"
           "05.03.2024 10:15:31\t1270\t\t13,25\t90\t118\t21,5\t7\r\n"
           "05.03.2024 10:15:32\t1290\t13\r\n";
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  TDaneSondowania test{&context};
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scoped{&script};
};

TEST_F(GeotekLog, LogGivesItsTestInBaseUnits)
{
  write("p.xml", project(""));
  write("p/CPT_Protocol.1.log", data());
  ASSERT_TRUE(IsGeotekProject(dir.filePath("p.xml")));
  ASSERT_TRUE(ReadGeotekFile(dir.filePath("p.xml"), &test)) << GeotekLastError().toStdString();
  // The empty line adds no row, and the short last row counts as a full one.
  ASSERT_EQ(test.Count(), 3);
  // Depth and friction are divided by 1000, 1250 to 1.25 and 85 to 0.085, and the speed by 60, 120
  // to 2.0.
  EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(0), 1.25);
  EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(2), 1.29);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(0), 12.5);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(1), 13.25); // two tabs leave no gap
  EXPECT_DOUBLE_EQ(test.GetChannel(2)->Get(0), 0.085);
  EXPECT_DOUBLE_EQ(test.GetChannel(13)->Get(0), 2.0);
  // A line without a piece for a column repeats that column's value of the line before.
  EXPECT_DOUBLE_EQ(test.GetChannel(2)->Get(2), test.GetChannel(2)->Get(1));
  // ModuleTemp and RecordDate are not imported; the file's unknown column is reported once.
  EXPECT_EQ(test.Channels.size(), 3u);
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text,
            QStringLiteral("Column \"Extra\" from datafile not found in header. Column will be ignored."));
}

TEST_F(GeotekLog, DateTimesAndDecimalSeparators)
{
  double v = 0;
  ASSERT_TRUE(ParseGeotekDateTime("dd.mm.yyyy hh:nn:ss", "05.03.2024 12:00:00", v));
  // The day number carries the time as a fraction, so noon adds 0.5.
  EXPECT_DOUBLE_EQ(v, DateToDateTimeNumber(QDate(2024, 3, 5)) + 0.5);
  // A format without a time part is refused even when the text matches it.
  EXPECT_FALSE(ParseGeotekDateTime("dd.mm.yyyy", "05.03.2024", v));
  EXPECT_FALSE(ParseGeotekDateTime("dd.mm.yyyy hh:nn", "12.5", v));
  // "12.5" is no number with the decimal comma: it falls through to a date (and then the clock).
  write("p.xml", project(""));
  write("p/CPT_Protocol.1.log", "Depth\tConePressure\n1000\t12.5\n");
  ASSERT_TRUE(ReadGeotekFile(dir.filePath("p.xml"), &test));
  // A cone value would stay near 12.5, so a result above 40000 can only be a day number.
  EXPECT_GT(test.GetChannel(1)->Get(0), 40000.0);
}

TEST_F(GeotekLog, SubfolderExtensionAndSeveralLogs)
{
  // With these attributes the path becomes p/run1/CPT_Protocol.1.txt instead of the default
  // p/CPT_Protocol.1.log. Both logs are the same, so the count holds whichever of them is read.
  write("p.xml", project("createSubfolder=\"True\" name=\"run1\" ext=\"txt\"", 2));
  write("p/run1/CPT_Protocol.1.txt", data());
  ASSERT_TRUE(ReadGeotekFile(dir.filePath("p.xml"), &test)) << GeotekLastError().toStdString();
  EXPECT_EQ(test.Count(), 3);
  // At least one, because the message about the column "Extra" may follow the question about the
  // log.
  ASSERT_GE(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text, QStringLiteral("Please select one log to import."));
}

TEST_F(GeotekLog, LogPathStaysInTheProjectFolder)
{
  // The target really exists, so a refusal comes from the check of the path and not from a file
  // that cannot be found.
  write("outside/CPT_Protocol.1.log", data());
  const struct {
    QByteArray attributes;
    QString message;
  } cases[] = {
      {"createSubfolder=\"True\" name=\"../../outside\"",
       QStringLiteral("Cannot resolve log directory name.")},
      {"createSubfolder=\"True\" name=\"/tmp\"", QStringLiteral("Cannot resolve log directory name.")},
      {"createSubfolder=\"True\"", QStringLiteral("Cannot resolve log directory name.")},
      {"ext=\"log/../../outside/CPT_Protocol.1.log\"", QStringLiteral("Cannot resolve log directory name.")},
  };
  for (const auto &c : cases) {
    script.shown.clear();
    write("p.xml", project(c.attributes));
    EXPECT_FALSE(ReadGeotekFile(dir.filePath("p.xml"), &test)) << c.attributes.constData();
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, c.message);
  }
}

TEST_F(GeotekLog, DamagedProjectsGiveTheirMessages)
{
  const struct {
    QByteArray xml;
    QString message;
  } cases[] = {
      {"<Other version=\"1.0.0.0\"/>", QStringLiteral("Selected file is unknown or invalid")},
      {"<LogProject/>", QStringLiteral("Cannot read file version.")},
      {"<LogProject version=\"2.0\"/>", QStringLiteral("Unknown file version.")},
      {"<LogProject version=\"1.0.0.0\"/>", QStringLiteral("Cannot fint logs section in selected file.")},
      {"<LogProject version=\"1.0.0.0\"><Logs/></LogProject>",
       QStringLiteral("Cannot find any log in selected file.")},
      {"<LogProject version=\"1.0.0.0\"><Logs><Log/></Logs></LogProject>",
       QStringLiteral("Log file not exists. Name: ") + dir.filePath("p/CPT_Protocol.1.log")},
  };
  for (const auto &c : cases) {
    script.shown.clear();
    write("p.xml", c.xml);
    EXPECT_FALSE(ReadGeotekFile(dir.filePath("p.xml"), &test)) << c.xml.constData();
    ASSERT_EQ(script.shown.size(), 1u) << c.xml.constData();
    EXPECT_EQ(script.shown[0].text, c.message);
  }
  // Now the log file exists, but the project lists no columns, and the read stops one step later
  // than in the last case above.
  write("p.xml", "<LogProject version=\"1.0.0.0\"><Logs><Log/></Logs></LogProject>");
  write("p/CPT_Protocol.1.log", data());
  script.shown.clear();
  EXPECT_FALSE(ReadGeotekFile(dir.filePath("p.xml"), &test));
  EXPECT_EQ(script.shown.back().text, QStringLiteral("Cannot find information about columns."));
  write("p.xml", project(""));
  // A title line without any reading counts as an empty file.
  write("p/CPT_Protocol.1.log", "Depth\n");
  EXPECT_FALSE(ReadGeotekFile(dir.filePath("p.xml"), &test));
  EXPECT_EQ(script.shown.back().text, QStringLiteral("Data file is empty."));
  // This is not well-formed XML, so it must be turned down both by the quick test for the format
  // and by the reader.
  write("broken.xml", "<LogProject version=");
  EXPECT_FALSE(IsGeotekProject(dir.filePath("broken.xml")));
  EXPECT_FALSE(ReadGeotekFile(dir.filePath("broken.xml"), &test));
}

// In these rows the cone value comes before the depth that places the reading. It must still land
// in the row of its own line: 3.5 at the first depth and 4.0 at the second, not one row off.
TEST_F(GeotekLog, ColumnsBeforeDepthKeepTheirValues)
{
  write("p.xml", "<LogProject version=\"1.0.0.0\"><Logs><Log><Columns><LogColumn name=\"ConePressure\"/>"
                 "<LogColumn name=\"Depth\"/></Columns></Log></Logs></LogProject>");
  write("p/CPT_Protocol.1.log", "ConePressure\tDepth\n3,5\t100\n4\t200\n");
  ASSERT_TRUE(ReadGeotekFile(dir.filePath("p.xml"), &test));
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(0), 3.5);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(1), 4.0);
}

} // namespace
