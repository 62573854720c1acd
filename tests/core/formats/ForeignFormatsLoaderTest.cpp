// The AGS and log readers as the load routine reaches them through the format table.
#include "FormatsFixture.h"
#include "TestFileLoader.h"

#include "ImportMappingLists.h"

#include <QDir>

class ForeignFormatsLoader : public FormatsFixture
{
protected:
  // The AGS column lists get their defaults before any file is loaded, so the result does not
  // depend on mappings left by another test. The base SetUp comes first because it checks the
  // folder and prepares the settings.
  void SetUp() override
  {
    FormatsFixture::SetUp();
    SetDefaultAGS31Columns(AGS31Columns);
    SetDefaultAGS40Columns(AGS40Columns);
  }
  bool load(const QString &file, bool interactive = false)
  {
    return LoadTestFile(test, ffNone, file, interactive, directory);
  }

  TDaneSondowania test;
  QString directory;
};

TEST_F(ForeignFormatsLoader, AGSFilesOpenThroughTheLoadRoutine)
{
  ASSERT_TRUE(load(realFile("ags/C6048_ags3.ags"))) << shownTexts().join('|').toStdString();
  EXPECT_EQ(test.FileFormat, ffAgs);
  EXPECT_EQ(test.FileName, realFile("ags/C6048_ags3.ags"));
  EXPECT_GT(test.Count(), 2);
  EXPECT_TRUE(test.ParamExists(1));
  EXPECT_TRUE(test.ParamExists(2));

  // Messages of the first load would otherwise mix with those checked below.
  user.shown.clear();
  EXPECT_FALSE(load(realFile("ags/test_data_ags4.ags"), true));
  EXPECT_TRUE(shownTexts().contains(QStringLiteral("File %1 doesn't contain valid CPT data section")
                                        .arg(realFile("ags/test_data_ags4.ags"))))
      << shownTexts().join('|').toStdString();
}

TEST_F(ForeignFormatsLoader, LogProjectOpensThroughTheLoadRoutine)
{
  write("p.xml", "<LogProject version=\"1.0.0.0\"><Logs><Log><Columns><LogColumn name=\"Depth\"/>"
                 "<LogColumn name=\"ConePressure\"/></Columns></Log></Logs></LogProject>");
  // The logs lie in a folder named after the project file, p beside p.xml.
  QDir().mkpath(path("p"));
  write("p/CPT_Protocol.1.log", "Depth\tConePressure\n1250\t3,5\n1270\t4\n1290\t4,5\n");
  ASSERT_TRUE(load(path("p.xml"))) << shownTexts().join('|').toStdString();
  EXPECT_EQ(test.FileFormat, ffGeotekRU);
  ASSERT_EQ(test.Count(), 3);
  // Depths in the log are millimetres, 1250 for 1.25 m, and 4,5 with its decimal comma reads as
  // 4.5.
  EXPECT_DOUBLE_EQ(test.Glebokosc()->Get(0), 1.25);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(2), 4.5);
}
