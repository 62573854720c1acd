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
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Clicks through the window of a project's CPT tests against a real database, once for each
// backend. The helper file writes a small test file into a temporary folder and configure answers
// the file and channel choices, so that a click on "Import" reads, stores and lists the test
// without any dialog waiting. Results are checked in the grid, in the number of rows in Tests_CPT
// and in the recorded messages. The second test puts its own interaction in place of the
// fixture's, to look at the progress dialog while a test is being stored.
class ProjectCPTTestsWindowTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    HoleDatabase::SetUp();
    // Registered through a static function, so the pointer outlives this fixture unless TearDown
    // takes it back.
    TDaneSondowaniaInOut::SetSettings(&cptSettings);
    // This and the parameters below are passed as addresses of fixture members, which have to live
    // as long as the module uses them.
    module->HoleAccess.Config = &config;
    cptParameters.CreateCPTParameters();
    module->HoleAccess.CPTParameters = &cptParameters;
    project = std::make_unique<TDatabaseProject>(-1, nullptr, nullptr, nullptr);
    // Saved at once, because the hole below refers to project->ID.
    ASSERT_TRUE(module->SaveProject(project.get()));
  }
  void TearDown() override
  {
    // Taken back before the settings object is destroyed along with the fixture.
    TDaneSondowaniaInOut::SetSettings(nullptr);
    HoleDatabase::TearDown();
  }
  QString file(const QString &name)
  {
    // Two channels of two values each are enough for a test that can be imported.
    TDaneSondowania test;
    test.NewChannel(0)->SetValues({0.1, 0.2});
    test.NewChannel(1)->SetValues({1, 2});
    // This header field is what the window lists in column 0.
    test.GetHeaderField(100)->SetValue(name);
    const QString path = dir.filePath(name + ".xcpd");
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, &test));
    return path;
  }
  void configure(TfrmCPTTests_Project &form, const QString &path)
  {
    // The path is copied into the callback, which runs only at a later click, when this function
    // has long returned.
    form.ChooseFile = [path] { return path; };
    form.ChooseChannels = [](TCPTChannelChoice &choice) {
      // Takes each channel on offer and confirms, as a user would in the channel dialog.
      choice.SelectAllAvailable();
      return choice.Accept();
    };
  }

  // Removes the folder and its files when the fixture goes.
  QTemporaryDir dir;
  TCPT_CFG cptSettings{nullptr};
  TTabulonConfig config;
  TPropertyDefinitions cptParameters;
  std::unique_ptr<TDatabaseProject> project;
};

TEST_P(ProjectCPTTestsWindowTest, ImportedTestsAreListedAndAHoleTakesOneOnce)
{
  auto hole = world.FullHole();
  // Treated as a hole not yet stored, and put into the project whose tests the window lists.
  hole->HoleID = -1;
  hole->ProjectID = project->ID;
  TfrmCPTTests_Project form(*module, *project, config, hole.get());
  form.show();
  EXPECT_TRUE(form.CancelButton()->isVisible());
  const QString first = file("P-1");
  configure(form, first);
  QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
  // The callback returns one fixed path, so it is set again for the second file.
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
  // The button and its picture follow the file only when the grid is filled again.
  form.Fill();
  EXPECT_FALSE(form.ReloadButton(0)->isEnabled());
  EXPECT_TRUE(form.ReloadButton(0)->icon().isNull());

  // OK without a row, then with a test the hole already holds, keeps the window open.
  interaction.shown.clear();
  // Leaves the grid without a current cell, so OK finds no row to take.
  form.Grid()->setCurrentCell(-1, -1);
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  form.Grid()->setCurrentCell(1, 0);
  // Put into the hole directly, so that OK meets a test that is already there.
  hole->CPTTests.Add(form.TestOfRow(1));
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[0].text, "Select any CPT test");
  EXPECT_EQ(interaction.shown[1].text, "Selected test already is included in hole");

  // The file of this row has been moved, yet the stored test can still be taken into the hole.
  form.Grid()->setCurrentCell(0, 0);
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  // One test added by hand above and one by OK.
  EXPECT_EQ(hole->CPTTests.Count(), 2);

  // Deleting from the window removes the row after Yes.
  TfrmCPTTests_Project manager(*module, *project, config, nullptr);
  manager.show();
  // Without a hole to choose for, the window has no "Cancel".
  EXPECT_FALSE(manager.CancelButton()->isVisible());
  manager.Grid()->setCurrentCell(1, 0);
  interaction.queueAnswer(ui::Yes);
  QTest::mouseClick(manager.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(manager.Grid()->rowCount(), 1);
  EXPECT_EQ(count("Tests_CPT"), 1);
}

// What the window's progress dialog showed at each report of the store and at each message.
class SavingDialogProbe : public ui::ScriptedInteraction
{
public:
  // Values are copied at each report, because the dialog is one object that keeps changing.
  struct Seen {
    bool visible;
    QString title, label;
    int minimum, maximum, value;
  };

  explicit SavingDialogProbe(QProgressDialog *aDialog) : dialog(aDialog) {}
  void showProgress(const QString &text) override
  {
    // Looks before passing the report on, and so sees the dialog as the window has prepared it.
    look();
    ScriptedInteraction::showProgress(text);
  }
  void updateProgress(const QString &text) override
  {
    look();
    ScriptedInteraction::updateProgress(text);
  }
  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
  {
    // Overwritten by each message, so it tells about the latest one.
    visibleAtMessage = dialog->isVisible();
    return ScriptedInteraction::message(kind, text, buttons);
  }

  QProgressDialog *dialog;
  std::vector<Seen> seen;
  // Starts as true, so a check for false also fails when no message came at all.
  bool visibleAtMessage = true;

private:
  void look()
  {
    seen.push_back({dialog->isVisible(), dialog->windowTitle(), dialog->labelText(), dialog->minimum(),
                    dialog->maximum(), dialog->value()});
  }
};

TEST_P(ProjectCPTTestsWindowTest, TheSavingDialogShowsWhileTheTestIsStoredAndGoesAfterASaveThatFailed)
{
  TfrmCPTTests_Project form(*module, *project, config, nullptr);
  form.show();
  QProgressDialog *dialog = form.SavingDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Saving CPT test");
  // QProgressDialog brings a cancel button of its own by default, so the window must have removed
  // it.
  EXPECT_TRUE(dialog->findChildren<QPushButton *>().isEmpty()) << "no cancel button";

  SavingDialogProbe probe(dialog);
  // From here on messages arrive in the probe and not in the fixture's interaction.
  ui::ScopedInteraction scoped(&probe);
  configure(form, file("P-1"));
  QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
  ASSERT_EQ(form.Grid()->rowCount(), 1);
  EXPECT_FALSE(dialog->isVisible());
  // Shown, then stepped by the test row, the emptied header and each stored header field.
  ASSERT_GE(probe.seen.size(), 4u);
  // The value equals the index of the report: 0 when the dialog appears, then one more at each
  // step.
  for (std::size_t i = 0; i < probe.seen.size(); ++i) {
    const SavingDialogProbe::Seen &seen = probe.seen[i];
    EXPECT_TRUE(seen.visible) << i;
    EXPECT_EQ(seen.title, "Saving ...");
    EXPECT_EQ(seen.label, "Saving test \"P-1\"");
    EXPECT_EQ(seen.minimum, 0);
    EXPECT_EQ(seen.maximum, 100);
    EXPECT_EQ(seen.value, int(i)) << i;
  }

  // A store the database refuses after the header: the dialog was up and is gone before the
  // message, and no row is added.
  if (pg()) {
    // PostgreSQL needs a function for a trigger to call, while SQLite takes the statement inside
    // the trigger.
    exec("CREATE FUNCTION refuse_data() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
         "LANGUAGE plpgsql");
    exec("CREATE TRIGGER refuse_data BEFORE INSERT ON Tests_CPT_Data FOR EACH ROW "
         "EXECUTE FUNCTION refuse_data()");
  } else {
    exec("CREATE TRIGGER refuse_data BEFORE INSERT ON Tests_CPT_Data BEGIN SELECT RAISE(ABORT, 'refused'); "
         "END");
  }
  // Drops the reports of the first import, so that back() below belongs to this one.
  probe.seen.clear();
  const QString refused = file("P-2");
  configure(form, refused);
  QTest::mouseClick(form.ImportButton(), Qt::LeftButton);
  ASSERT_FALSE(probe.seen.empty());
  EXPECT_TRUE(probe.seen.back().visible);
  EXPECT_EQ(probe.seen.back().label, "Saving test \"P-2\"");
  ASSERT_FALSE(probe.shown.empty());
  EXPECT_TRUE(probe.shown.back().text.startsWith("CPT test from file " + refused + " was not saved: "))
      << probe.shown.back().text.toStdString();
  // The dialog has to be gone before the message opens, not just by the end of the import.
  EXPECT_FALSE(probe.visibleAtMessage);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(form.Grid()->rowCount(), 1);
  // The trigger refuses only the data, after the row of the test was written, so a count of 1
  // shows that this row was taken back as well.
  EXPECT_EQ(count("Tests_CPT"), 1);

  // "Reload" stores through the same dialog.
  probe.seen.clear();
  // With the trigger in place "Reload" would be refused too. PostgreSQL wants the table named
  // here, and lets the function go only after the trigger that uses it.
  exec(pg() ? "DROP TRIGGER refuse_data ON Tests_CPT_Data" : "DROP TRIGGER refuse_data");
  if (pg())
    exec("DROP FUNCTION refuse_data()");
  // The file of "P-1" is still where it was imported from, so its button can be pressed.
  QTest::mouseClick(form.ReloadButton(0), Qt::LeftButton);
  ASSERT_FALSE(probe.seen.empty());
  EXPECT_TRUE(probe.seen.front().visible);
  EXPECT_EQ(probe.seen.front().label, "Saving test \"P-1\"");
  EXPECT_FALSE(dialog->isVisible());
}

// Tests written with TEST_P run only once they are instantiated; pg() tells them which backend
// they are on.
INSTANTIATE_ON_BOTH_BACKENDS(ProjectCPTTestsWindowTest);

} // namespace
