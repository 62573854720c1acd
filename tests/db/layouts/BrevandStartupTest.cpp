/*
 * Checks what a TBrevandProgram loads at its start and what it writes at its exit. The fixture
 * points ALLUSERSPROFILE at a fresh temporary directory, so each test begins without shared files
 * and can place its own before the start. Where the exit matters, the program lives in an inner
 * block: its destructor does the saving, and the files are examined after the closing brace.
 */
#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "HeaderTables.h"
#include "HoleLogLayout.h"
#include "PageFonts.h"
#include "PaperSize.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString kProgram = QStringLiteral("/opt/suite/Brevand.exe");

struct BrevandStartupTest : ::testing::Test {
  QTemporaryDir dir;
  // Read by a member initializer, which runs before the constructor body replaces the variable.
  QByteArray previousProfile = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};

  BrevandStartupTest()
  {
    PageTestApp();
    // Must come before the paths are set up, or they would be built on the machine's real profile.
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    InitSharedConfigPaths();
  }
  ~BrevandStartupTest() override
  {
    ClearSharedConfigPaths();
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  // A missing file and an empty one both give an empty array, so tests that care about existence
  // ask QFile::exists.
  static QByteArray read(const QString &fileName)
  {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void write(const QString &fileName, const QByteArray &data)
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
  }
};

TEST_F(BrevandStartupTest, WithoutFilesTheBuiltInsAreUsedAndTheExitWritesThem)
{
  const QString layouts = BrevandLayoutsFile();
  const QString tables = BrevandTablesFile();
  const QString config = BrevandConfigFile();
  {
    TBrevandProgram program(kProgram);
    ASSERT_EQ(GlobalHoleLogList, &program.Layouts());
    EXPECT_EQ(program.Layouts().Count(), 8);
    EXPECT_EQ(program.HoleLogTables().Count(), 3);
    EXPECT_EQ(GlobalSieveAnalysisTableList->Count(), 1);
    EXPECT_EQ(GlobalHoleLogTableList, &program.HoleLogTables());
    EXPECT_EQ(program.SaveDatabaseProgramFiles().join(u'\n').toStdString(), "");
  }
  // The global points into the program object, so it must be null once that is gone.
  EXPECT_EQ(GlobalHoleLogList, nullptr);
  const QByteArray written = read(layouts);
  EXPECT_TRUE(written.contains("Name=\"Layout 7\""));
  EXPECT_TRUE(QFile::exists(tables));
  EXPECT_TRUE(QFile::exists(config));
}

TEST_F(BrevandStartupTest, ALayoutsPaperIsTakenFromTheSharedPaperList)
{
  // No tables file is written, so TableID 4 has to be found among the built-in tables.
  write(BrevandLayoutsFile(),
        "<Brevand_Layouts Version=\"200\"><Layout ID=\"1\" PageSizeID=\"9\" TableID=\"4\"/>"
        "</Brevand_Layouts>");
  TBrevandProgram program(kProgram);
  const THoleLogLayout *layout = program.Layouts().GetLayoutByID(1);
  ASSERT_NE(layout->PageSize(), nullptr);
  EXPECT_EQ(layout->PageSize()->Name, QStringLiteral("A4 210 x 297 mm"));
  ASSERT_NE(layout->Table(), nullptr);
  EXPECT_EQ(layout->Table()->TableName, QStringLiteral("Table 4"));
}

TEST_F(BrevandStartupTest, AnExitWritesOnlyWhatThisCopyChanged)
{
  const QString layouts = BrevandLayoutsFile();
  const QString tables = BrevandTablesFile();
  const QString config = BrevandConfigFile();
  {
    // A start and exit without files writes the built-ins, which gives the later steps files to
    // compare with.
    TBrevandProgram first(kProgram);
  }
  TBrevandProgram::Baseline before{read(config), read(layouts), read(tables)};
  {
    TBrevandProgram unchanged(kProgram);
    // Another copy saves its own layouts and tables meanwhile.
    write(layouts,
          "<Brevand_Layouts Version=\"200\"><Layout ID=\"1\" Description=\"Other copy\"/></Brevand_Layouts>");
    write(tables, "saved by another copy");
    // The files on disk now differ from what this program loaded, but it changed nothing itself,
    // so neither this call nor the destructor may overwrite them.
    EXPECT_TRUE(unchanged.SaveDatabaseProgramFiles().isEmpty());
  }
  EXPECT_EQ(read(layouts),
            QByteArray("<Brevand_Layouts Version=\"200\"><Layout ID=\"1\" Description=\"Other copy\"/>"
                       "</Brevand_Layouts>"));
  EXPECT_EQ(read(tables), QByteArray("saved by another copy"));
  EXPECT_EQ(read(config), before.Config);
  // The text is no table definition, so it is removed to let the next start use the built-in
  // tables.
  QFile::remove(tables);

  {
    TBrevandProgram changing(kProgram);
    EXPECT_EQ(changing.Layouts().Get(0)->Description(), QStringLiteral("Other copy"));
    changing.Layouts().Get(1)->SetDescription(QStringLiteral("Changed here"));
    changing.Config().SelectedLayoutID = 2;
  }
  EXPECT_TRUE(read(layouts).contains("Description=\"Changed here\""));
  EXPECT_NE(read(config), before.Config);
  EXPECT_FALSE(QFile::exists(layouts + QStringLiteral(".tmp")));
}

TEST_F(BrevandStartupTest, DamagedFilesAreKeptAsideAndTheBuiltInsUsed)
{
  const QString layouts = BrevandLayoutsFile();
  const QString tables = BrevandTablesFile();
  // Both files break off inside a tag and cannot be parsed. The exit writes built-in layouts to
  // the same path, so the original bytes survive only in the .damaged copy, which must match them
  // exactly.
  write(layouts, "<Brevand_Layouts Version=\"200\"><Layout ");
  write(tables, "<PentaraTableDefinitions><Table");
  {
    TBrevandProgram program(kProgram);
    EXPECT_EQ(program.Layouts().Count(), 8);
    EXPECT_EQ(program.HoleLogTables().Count(), 3);
  }
  EXPECT_EQ(read(layouts + QStringLiteral(".damaged")),
            QByteArray("<Brevand_Layouts Version=\"200\"><Layout "));
  EXPECT_EQ(read(tables + QStringLiteral(".damaged")), QByteArray("<PentaraTableDefinitions><Table"));
  EXPECT_TRUE(read(layouts).contains("Standard layout"));
}

} // namespace
