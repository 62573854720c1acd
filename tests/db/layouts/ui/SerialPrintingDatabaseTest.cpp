// Serial printing loads its holes from a real database, on both backends.
#include "../../access/HoleStorageFixture.h"

#include "BuiltInLayouts.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "HoleLogLayout.h"
#include "HoleLogPrint.h"
#include "PageFonts.h"
#include "PaperList.h"
#include "PdfInfo.h"
#include "Projects.h"
#include "WidgetTestApp.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace
{

// Several globals are pointed at members of this fixture: the paper list, the reference lists and
// the print context. TearDown has to reset them while the members still exist, or the next test
// would follow dangling pointers.
class SerialPrintingDatabaseTest : public holetest::HoleDatabase
{
protected:
  static void SetUpTestSuite()
  {
    UsePageTestPlatform();
    WidgetTestApp();
  }
  void SetUp() override
  {
    HoleDatabase::SetUp();
    papers.AddDef(9, 3, QStringLiteral("A4 210 x 297 mm"), 297, 210);
    previousPapers = GlobalPaperList;
    GlobalPaperList = &papers;
    HoleLogReferences.LayerProperties = &world.Properties;
    HoleLogReferences.LayerTypes = &world.DisplayStyles;
    AddBuiltInLayouts(layouts);
    AddBuiltInTables(tables, sieveTables);
    THoleLogPrintContext &c = HoleLogPrintContext();
    // A fresh context first clears callbacks and pointers left by an earlier user of this shared
    // object, so the fields set below start from defaults.
    c = THoleLogPrintContext();
    c.Layouts = &layouts;
    c.Tables = &tables;
    c.Papers = &papers;
    c.NewHole = [this] { return world.EmptyHole(); };
    c.LoadHole = [this](THole *hole, int id) { return module->LoadHoleFromDatabase(hole, id, false, true); };
    // Returning true lets the job go on without a user, and PDF output avoids the need for a real
    // printer.
    c.PrintDialog = [](QPrinter &printer, int, QWidget *) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      return true;
    };
    // The title is stored before the name is built, so titles.size() already counts this job: the
    // first one writes job1.pdf.
    c.BeforeJob = [this](QPrinter &printer, const QString &title) {
      titles << title;
      printer.setOutputFileName(dir.filePath(QStringLiteral("job%1.pdf").arg(titles.size())));
    };
  }
  void TearDown() override
  {
    HoleLogPrintContext() = THoleLogPrintContext();
    HoleLogReferences = THoleLogReferences();
    GlobalPaperList = previousPapers;
    HoleDatabase::TearDown();
  }

  TPaperList papers;
  TPaperList *previousPapers = nullptr;
  THoleLogList layouts;
  TTableList tables, sieveTables;
  QTemporaryDir dir;
  QStringList titles;
};

TEST_P(SerialPrintingDatabaseTest, AHoleLockedByAnotherUserPrintsAndKeepsItsLock)
{
  auto hole = world.FullHole();
  hole->HoleID = -1;
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  // Read after the save, because until then the hole carries -1.
  const int id = hole->HoleID;
  // A second module under another user and computer takes the edit flag, so the lock is foreign to
  // the module that prints.
  other = makeModule("ben", "pc2");
  ASSERT_TRUE(other->TakeHoleEditFlag(id));

  THolesDBInfoList holes;
  holes.Append(id, QStringLiteral("B-1"));
  // This ID was not saved here. Two entries with one printed hole show that an entry that cannot
  // be loaded is neither counted nor given a job.
  holes.Append(id + 1000, QStringLiteral("gone"));
  const std::vector<THoleLogLayout *> chosen{layouts.Get(0)};
  EXPECT_EQ(PrintHoleLogs(&holes, &chosen, 0), 1);
  ASSERT_EQ(titles, QStringList{QStringLiteral("B-1")});
  EXPECT_GE(PdfPages(dir.filePath(QStringLiteral("job1.pdf"))), 1);
  EXPECT_TRUE(PdfText(dir.filePath(QStringLiteral("job1.pdf"))).contains(QStringLiteral("B-1")));
  // No question about the lock, only the end of the run; the lock is still ben's.
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, QStringLiteral("Finished"));
  QString user, computer;
  EXPECT_TRUE(module->CheckHoleLoacked(id, user, computer));
  EXPECT_EQ(user, QStringLiteral("ben"));
  EXPECT_EQ(computer, QStringLiteral("pc2"));
}

INSTANTIATE_ON_BOTH_BACKENDS(SerialPrintingDatabaseTest);

} // namespace
