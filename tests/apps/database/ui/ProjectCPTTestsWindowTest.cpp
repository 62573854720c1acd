// The project's CPT tests window with clicks: an import appends a row, a moved file disables its
// "Reload", a test in use is not deleted, and OK for a hole refuses a test the hole holds.
#include "ProjectCPTTestsWindow.h"
#include "../../../db/access/HoleStorageFixture.h"
#include "CPT_CFG.h"
#include "DaneSondowaniaInOut.h"
#include "Kanal.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "WidgetTestApp.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class ProjectCPTTestsWindowTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
    TDaneSondowaniaInOut::SetSettings(&cptSettings);
    module->HoleAccess.Config = &config;
    cptParameters.CreateCPTParameters();
    module->HoleAccess.CPTParameters = &cptParameters;
    project = std::make_unique<TDatabaseProject>(-1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(module->SaveProject(project.get()));
  }
  void TearDown() override
  {
    TDaneSondowaniaInOut::SetSettings(nullptr);
    HoleDatabase::TearDown();
  }
  QString file(const QString &name)
  {
    TDaneSondowania test;
    test.NewChannel(0)->SetValues({0.1, 0.2});
    test.NewChannel(1)->SetValues({1, 2});
    test.GetHeaderField(100)->SetValue(name);
    const QString path = dir.filePath(name + ".xcpd");
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, &test));
    return path;
  }
  void configure(TfrmCPTTests_Project &form, const QString &path)
  {
    form.ChooseFile = [path] { return path; };
    form.ChooseChannels = [](TCPTChannelChoice &choice) {
      choice.SelectAllAvailable();
      return choice.Accept();
    };
  }

  QTemporaryDir dir;
  TCPT_CFG cptSettings{nullptr};
  TTabulonConfig config;
  TPropertyDefinitions cptParameters;
  std::unique_ptr<TDatabaseProject> project;
};

TEST_P(ProjectCPTTestsWindowTest, ImportedTestsAreListedAndAHoleTakesOneOnce)
{
  auto hole = world.FullHole();
  hole->HoleID = -1;
  hole->ProjectID = project->ID;
  TfrmCPTTests_Project form(*module, *project, config, hole.get());
  form.show();
  EXPECT_TRUE(form.CancelButton()->isVisible());
  const QString first = file("P-1");
  configure(form, first);
  QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
  configure(form, file("P-2"));
  QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
  ASSERT_EQ(form.Grid()->rowCount(), 2);
  EXPECT_EQ(form.Grid()->item(1, 0)->text(), "P-2");
  EXPECT_EQ(form.Grid()->item(0, 1)->text(), QFileInfo(first).absoluteFilePath());
  EXPECT_TRUE(form.ReloadButton(0)->isEnabled());
  EXPECT_FALSE(form.ReloadButton(0)->icon().isNull());
  EXPECT_EQ(count("Tests_CPT"), 2);

  // A moved file: no picture, "Reload" cannot be pressed.
  ASSERT_TRUE(QFile::rename(first, dir.filePath("elsewhere.xcpd")));
  form.Fill();
  EXPECT_FALSE(form.ReloadButton(0)->isEnabled());
  EXPECT_TRUE(form.ReloadButton(0)->icon().isNull());

  // OK without a row, then with a test the hole already holds, keeps the window open.
  interaction.shown.clear();
  form.Grid()->setCurrentCell(-1, -1);
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  form.Grid()->setCurrentCell(1, 0);
  hole->CPTTests.Add(form.TestOfRow(1));
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[0].text, "Select any CPT test");
  EXPECT_EQ(interaction.shown[1].text, "Selected test already is included in hole");

  form.Grid()->setCurrentCell(0, 0);
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(hole->CPTTests.Count(), 2);

  // Deleting from the window removes the row after Yes.
  TfrmCPTTests_Project manager(*module, *project, config, nullptr);
  manager.show();
  EXPECT_FALSE(manager.CancelButton()->isVisible());
  manager.Grid()->setCurrentCell(1, 0);
  interaction.queueAnswer(ui::Yes);
  QTest::mouseClick(manager.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(manager.Grid()->rowCount(), 1);
  EXPECT_EQ(count("Tests_CPT"), 1);
}

INSTANTIATE_ON_BOTH_BACKENDS(ProjectCPTTestsWindowTest);

} // namespace
