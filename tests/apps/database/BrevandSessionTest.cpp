// The start of the database program without windows: the command line, the default database of a
// fresh configuration, the hole file for the interpretation program and the project statistics.
#include "BrevandFixture.h"
#include "BrevandHoleImport.h"
#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "FullDisk.h"
#include "HoleExportSettings.h"
#include "LogColumnSettings.h"
#include "PageFonts.h"
#include "ProjectStatistics.h"
#include "XlsDump.h"

#include <QFile>
#include <QJsonArray>

namespace
{

// Drives a database session without windows, from the parsed command line through start-up on an
// empty configuration folder to the files it writes. The fixture puts the configuration folder and
// a scripted user in place before it starts the session, and the connection callback answers
// cancelled, so no start can wait for a person. The later tests store a project and holes through
// that session, then load them again or compute from them, and check the returned reason as well
// as the file on disk.
TdbModule::TShowConnectionSettings noDialog()
{
  return [](TConnectionSettings &, bool) { return cdrCancelled; };
}

TEST(BrevandCommandLine, OnlyTheFirstParameterCountsWithoutRegardToCase)
{
  // With no parameter at all the maintenance items show; "admin" keeps them and adds the
  // administrator mode. Any other first word hides them, and so does an empty one: {""} is not the
  // same as {}. In {"Admin", "diag"} the second word is ignored, so the diagnostic mode stays off.
  struct Case {
    QStringList parameters;
    bool maintenance, admin, diag;
  } cases[] = {
      {{}, true, false, false},
      {{"ADMIN"}, true, true, false},
      {{"Admin", "diag"}, true, true, false},
      {{"diag"}, false, false, true},
      {{"DIAG"}, false, false, true},
      {{"other", "admin"}, false, false, false},
      {{""}, false, false, false},
  };
  for (const Case &c : cases) {
    const TBrevandCommandLine line = ParseBrevandCommandLine(c.parameters);
    const std::string what = c.parameters.join(' ').toStdString();
    EXPECT_EQ(line.ShowMaintenanceItems, c.maintenance) << what;
    EXPECT_EQ(line.Administrator, c.admin) << what;
    EXPECT_EQ(line.Diagnostic, c.diag) << what;
  }
}

TEST(BrevandHoleFile, NameTakesTheBvdExtension)
{
  // Only the last suffix of the file name is replaced, so a.b.c becomes a.b.bvd. The dot in dir.v1
  // belongs to a folder and must not be taken for a suffix.
  const std::pair<QString, QString> cases[] = {
      {"/tmp/x.txt", "/tmp/x.bvd"},   {"/tmp/x", "/tmp/x.bvd"},
      {"/tmp/x.bvd", "/tmp/x.bvd"},   {"/tmp/dir.v1/hole", "/tmp/dir.v1/hole.bvd"},
      {"/tmp/a.b.c", "/tmp/a.b.bvd"},
  };
  for (const auto &[chosen, expected] : cases)
    EXPECT_EQ(HoleExportFileName(chosen), expected) << chosen.toStdString();
}

// The order of the members matters: the folder redirects the configuration path and the scripted
// user is installed before SetUp makes the session, and both outlive it, because members are
// destroyed in reverse order.
class BrevandSessionFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    session = std::make_unique<TBrevandSession>("/opt/suite/Brevand", noDialog());
    // A fatal failure here makes gtest skip the test body, so the tests may use the session
    // without checking it. The first message shown explains the failure; the empty check keeps
    // front() off an empty list.
    ASSERT_TRUE(session->Start()) << (user.shown.empty() ? "" : user.shown.front().text.toStdString());
  }
  void TearDown() override { session.reset(); }
  BrevandFolder folder;
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandSession> session;
};

TEST_F(BrevandSessionFixture, FreshConfigurationCreatesAndOpensTheDefaultDatabase)
{
  const QString config = QFileInfo(BrevandConfigFile()).absolutePath();
  EXPECT_TRUE(QFile::exists(DefaultDatabasePath(config)));
  EXPECT_GT(session->Model().SoilStandards->Count(), 0);
  // Checked before the comparison, because two null identifiers would also be equal.
  EXPECT_FALSE(session->Model().HoleExportSettings->DatabaseID.isNull());
  EXPECT_EQ(session->Model().HoleExportSettings->DatabaseID, session->Module().DatabaseID());
  EXPECT_TRUE(bool(HoleLogReferences.LoadCPTTest));
  EXPECT_TRUE(user.shown.empty());
}

TEST_F(BrevandSessionFixture, CommandLineSetsTheProgramModes)
{
  // Each mode is held in a program-wide flag and again in the module or its hole access, so both
  // places are checked.
  session->ApplyCommandLine(ParseBrevandCommandLine({"admin"}));
  EXPECT_TRUE(AdministratorMode);
  EXPECT_TRUE(session->Module().AdminMode);
  EXPECT_FALSE(DiagnosticMode);
  session->ApplyCommandLine(ParseBrevandCommandLine({"diag"}));
  EXPECT_TRUE(DiagnosticMode);
  EXPECT_TRUE(session->Module().HoleAccess.DiagnosticMode);
}

TEST_F(BrevandSessionFixture, ExportedHoleFileIsReadByTheHoleImport)
{
  TDatabaseProject *project = AddStoredProject(*session, "Harbour");
  // The two layers meet at 2, and the imported soil bar must show both of them.
  const int id = AddStoredHole(*session, project, "B-7", {{0, 2}, {2, 5.5}});
  std::unique_ptr<THole> hole = session->OpenHole(id, -1);
  ASSERT_TRUE(hole);
  QTemporaryDir out;
  QString written, error;
  ASSERT_TRUE(
      ExportHoleFile(*hole, out.filePath("x.txt"), *session->Model().HoleExportSettings, written, error))
      << error.toStdString();
  // The chosen name ended in .txt; the export changes it and hands the real path back in written,
  // which is the one to open afterwards.
  EXPECT_EQ(written, out.filePath("x.bvd"));
  EXPECT_FALSE(QFile::exists(out.filePath("x.txt")));
  TDaneSondowania test;
  TBrevandHoleImport import(&test);
  QString message;
  ASSERT_TRUE(import.SetFileName(written, &message)) << message.toStdString();
  EXPECT_EQ(import.Hole().SoilBar.Count(), 2);
  session->Module().ClearHoleEditFlag(hole.get());
}

TEST_F(BrevandSessionFixture, ExportIntoAMissingFolderGivesTheReasonAndNoFile)
{
  TDatabaseProject *project = AddStoredProject(*session, "Harbour");
  const int id = AddStoredHole(*session, project, "B-8", {{0, 1}});
  std::unique_ptr<THole> hole = session->OpenHole(id, -1);
  ASSERT_TRUE(hole);
  QTemporaryDir out;
  QString written, error;
  EXPECT_FALSE(ExportHoleFile(*hole, out.filePath("gone/x.bvd"), *session->Model().HoleExportSettings,
                              written, error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(written));
}

TEST_F(BrevandSessionFixture, StatisticsOfHolesWithAndWithoutLayers)
{
  TDatabaseProject *project = AddStoredProject(*session, "Dock");
  AddStoredHole(*session, project, "Empty");
  // The layers run from 0.5 to 7.25, so the length is 7.25 - 0.5 = 6.75. The hole without layers
  // adds nothing to it.
  AddStoredHole(*session, project, "Deep", {{0.5, 2}, {2, 7.25}});
  TProjectStatistics statistics(session->Module(), session->Model());
  ASSERT_TRUE(statistics.Compute(project));
  ASSERT_EQ(statistics.HoleCount(), 2);

  // Only holes without layers: empty lengths and a total of 0.
  TDatabaseProject *bare = AddStoredProject(*session, "Bare");
  AddStoredHole(*session, bare, "Nothing");
  TProjectStatistics empty(session->Module(), session->Model());
  ASSERT_TRUE(empty.Compute(bare));
  const auto emptyGrid = empty.Table({});
  // The table has three rows besides the holes: the header, one row before the total, and the
  // total. One hole gives 4 rows and two give 5, which puts the totals at index 3 and 4.
  ASSERT_EQ(emptyGrid.size(), 4u);
  EXPECT_EQ(emptyGrid[1], QStringList({"Nothing", ""}));
  EXPECT_EQ(emptyGrid[3], QStringList({"Total [m]", "0.00"}));

  // No element chosen leaves the two fixed columns.
  const auto grid = statistics.Table({});
  ASSERT_EQ(grid.size(), 5u);
  EXPECT_EQ(grid[0], QStringList({"Hole name", "Length of hole [m]"}));
  EXPECT_EQ(grid[4], QStringList({"Total [m]", "6.75"}));

  // A chosen element shows the hole's header text; one without translation is dropped.
  const auto named = statistics.Table({100, -12345});
  // Two fixed columns plus element 100 make three; -12345 adds none.
  ASSERT_EQ(named[0].size(), 3);
  QStringList names;
  for (std::size_t r = 1; r < 3; ++r)
    names << named[r][2];
  // Sorted, so the test does not depend on the order in which the holes are listed.
  names.sort();
  EXPECT_EQ(names, QStringList({"Deep", "Empty"}));

  QTemporaryDir out;
  const QString path = out.filePath("stats.xls");
  QString error;
  ASSERT_TRUE(SaveStatisticsWorkbook(named, "Dock", path, error)) << error.toStdString();
  const QJsonObject dump = dumpXls(path);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonObject sheet = dump["sheets"].toArray().at(0).toObject();
  EXPECT_EQ(sheet["name"].toString(), "Dock");
  bool total = false;
  for (const QJsonValue &cell : sheet["cells"].toArray()) {
    const QJsonObject c = cell.toObject();
    if (c["row"].toInt() == 4 && c["col"].toInt() == 1)
      total = std::abs(c["value"].toDouble() - 6.75) < 1e-9;
  }
  EXPECT_TRUE(total);
}

TEST_F(BrevandSessionFixture, StatisticsWorkbookOnAMissingFolderLeavesNoFile)
{
  QTemporaryDir out;
  QString error;
  EXPECT_FALSE(SaveStatisticsWorkbook({{"Hole name"}}, "P", out.filePath("no/such/stats.xls"), error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(out.filePath("no/such/stats.xls")));
}

TEST_F(BrevandSessionFixture, FullDiskGivesTheSystemsReasonAndLeavesNoFile)
{
  TDatabaseProject *project = AddStoredProject(*session, "Harbour");
  const int id = AddStoredHole(*session, project, "B-9", {{0, 1}, {1, 2}});
  std::unique_ptr<THole> hole = session->OpenHole(id, -1);
  ASSERT_TRUE(hole);
  const THoleExportSettings &settings = *session->Model().HoleExportSettings;
  // The lambda returns an empty string when everything held, otherwise the first thing that went
  // wrong. The hole was loaded beforehand, so only the writing of the output meets the full disk.
  RUN_ON_FULL_DISK(64 * 1024, [&](const QString &folder) -> QString {
    fulldisk::fill(folder);
    QString written, error;
    if (ExportHoleFile(*hole, QDir(folder).filePath("x.txt"), settings, written, error))
      return "the hole file reported success on a full disk";
    if (error.isEmpty())
      return "no reason for the hole file";
    if (QFile::exists(written))
      return "a hole file was left behind";
    const QString xls = QDir(folder).filePath("stats.xls");
    if (SaveStatisticsWorkbook({{"Hole name", "Length of hole [m]"}, {"B-9", "2.00"}}, "Harbour", xls, error))
      return "the workbook reported success on a full disk";
    if (error.isEmpty())
      return "no reason for the workbook";
    if (QFile::exists(xls))
      return "a workbook was left behind";
    return {};
  });
}

} // namespace
