/*
 * Tests the dialog that completes and checks the options of a GEF export. FillGefExportOptions
 * gathers the options from the loaded test and the stored settings, the dialog shows them, and its
 * OK button checks the fields before accepting. ExportGEF reaches the dialog through the hook that
 * UseGefExportDialog installs. The fixture loads a real GEF file without dissipations and keeps
 * the global GefOptions and an environment variable apart from other tests.
 */
#include "GefExportDialog.h"

#include "ColumnsShown.h"
#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "TestFileLoader.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include "TestData.h"

namespace
{

void setText(QWidget &dialog, const char *name, const QString &text)
{
  Child<QLineEdit>(dialog, name)->setText(text);
}

// Fields that pass every check before the cone page.
void complete(TFrmExportGef &d)
{
  // Overwrites the fields it names, so a test that wants a wrong value must set it after this
  // call.
  setText(d, "ProjectIDE", QStringLiteral("P-1"));
  setText(d, "CompanyNE", QStringLiteral("Drillers"));
  setText(d, "CompanyNrE", QStringLiteral("42"));
  Child<QSpinBox>(d, "CountryE")->setValue(31);
  setText(d, "FileOwnerE", QStringLiteral("crew"));
  setText(d, "TestIDE", QStringLiteral("CPT-9"));
  setText(d, "ZE", QStringLiteral("1.5"));
  setText(d, "edDeltaZ", QStringLiteral("0"));
  setText(d, "ZSysE", QStringLiteral("31000"));
  setText(d, "ReferenceLE", QStringLiteral("NAP"));
  setText(d, "XE", QStringLiteral("155000"));
  setText(d, "YE", QStringLiteral("463000"));
  setText(d, "edDeltaX", QStringLiteral("0"));
  setText(d, "edDeltaY", QStringLiteral("0"));
  setText(d, "CoordSysE", QStringLiteral("31000"));
}

// Each test gets fresh default export settings and the same loaded sounding in test; both the
// options and the environment are put back at the end.
class GefExportDialogTest : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    ProgramLikeFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    // Points the variable to the temporary folder, so whatever is looked up through it during a
    // test stays within that folder.
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    saved = GefOptions;
    // Starts from the defaults, so a separator or company name stored by an earlier test cannot
    // decide the outcome of this one.
    GefOptions = TGefSettings();
    QString folder;
    ASSERT_TRUE(
        LoadTestFile(test, ffGEF1_0_0, testData(u"/real/gef/cpt.gef"), false, folder));
    // The tests depend on this: without dissipations the dialog must not ask for the fields of its
    // cone page.
    ASSERT_EQ(test.DissCount(), 0);
  }
  void TearDown() override
  {
    // Empties the hook, which would otherwise keep opening the dialog in later tests that export.
    GefExportDialog() = {};
    GefOptions = saved;
    qputenv("ALLUSERSPROFILE", previousProfile);
    ProgramLikeFixture::TearDown();
  }
  // Gives an empty string when nothing was shown, so a comparison fails with a readable text
  // instead of reading from an empty list.
  QString lastMessage() const { return user.shown.empty() ? QString() : user.shown.back().text; }

  QTemporaryDir dir;
  QByteArray previousProfile;
  TGefSettings saved;
  TDaneSondowania test;
};

} // namespace

TEST_F(GefExportDialogTest, ChecksInOrderAndNoConePageWithoutDissipations)
{
  // Each case spoils fields that complete() had filled correctly, so the message can be traced to
  // that one change.
  struct Case {
    std::function<void(TFrmExportGef &)> change;
    QString message;
  };
  const Case cases[] = {
      {[](TFrmExportGef &d) { setText(d, "ProjectIDE", QStringLiteral("A,B")); },
       QStringLiteral("In project ID characters \",\\=#\" is not allowed.")},
      {[](TFrmExportGef &d) { Child<QSpinBox>(d, "CountryE")->setValue(0); },
       QStringLiteral("Wrong country code.")},
      {[](TFrmExportGef &d) {
         // The code and the description of the height system can stand in for each other. The
         // description is demanded because the code is cleared too.
         Child<QLineEdit>(d, "ZSysE")->clear();
         setText(d, "ZSysDesc", QString());
       },
       QStringLiteral("Height system description must be filled.")},
  };
  for (const Case &c : cases) {
    // Options and dialog are made anew for each case, so the fault of one case cannot show up in
    // the next.
    TGefExportOptions options;
    FillGefExportOptions(test, options);
    TFrmExportGef dialog(test, options);
    complete(dialog);
    c.change(dialog);
    user.shown.clear();
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(lastMessage(), c.message);
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.message.toStdString();
  }

  TGefExportOptions options;
  FillGefExportOptions(test, options);
  TFrmExportGef dialog(test, options);
  // The box is disabled as well as unticked, so a user cannot ask for dissipations that the test
  // does not have.
  EXPECT_FALSE(Child<QCheckBox>(dialog, "ExportDiss")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "ExportDiss")->isChecked());
  complete(dialog);
  Child<QLineEdit>(dialog, "ZSysE")->clear();
  // An empty code is exported as five zeros and not as an empty text.
  EXPECT_EQ(dialog.Options().ZSys, QStringLiteral("00000"));
  // Put back before OK: with the code empty, the check of the third case above could refuse the
  // dialog.
  setText(dialog, "ZSysE", QStringLiteral("31000"));
  // The cone page stays empty: without dissipations it is not checked.
  user.shown.clear();
  Child<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << lastMessage().toStdString();
}

TEST_F(GefExportDialogTest, TheChannelGridShowsEveryColumnAtTheOpeningSize)
{
  TGefExportOptions options;
  FillGefExportOptions(test, options);
  TFrmExportGef dialog(test, options);
  dialog.show();
  // The column widths are settled once the show and layout events have run, so they are measured
  // after that.
  QCoreApplication::processEvents();
  const auto *grid = dialog.findChild<QTableView *>(QStringLiteral("grGEFToCPD"));
  ASSERT_NE(grid, nullptr);
  // An empty grid could pass the width check without proving anything, so there must be rows.
  EXPECT_GT(grid->model()->rowCount(), 0);
  EXPECT_TRUE(AllColumnsShown(grid)) << dialog.width() << "x" << dialog.height();
}

// Every separator of the list reads as something, the blank included, and the first choice of a
// fresh start is shown.
TEST_F(GefExportDialogTest, EverySeparatorOfTheListIsNamed)
{
  TGefExportOptions options;
  FillGefExportOptions(test, options);
  TFrmExportGef dialog(test, options);
  const auto *separators = Child<QComboBox>(dialog, "cbColumnSeparator");
  ASSERT_EQ(separators->count(), 3);
  EXPECT_EQ(separators->itemText(0), QStringLiteral("Space"));
  // The entry shows a name but carries the character itself, as a blank in the list would look
  // like an empty entry.
  EXPECT_EQ(separators->itemData(0).toString(), QStringLiteral(" "));
  EXPECT_EQ(separators->itemText(1), QStringLiteral(";"));
  EXPECT_FALSE(separators->currentText().trimmed().isEmpty());
}

TEST_F(GefExportDialogTest, OkWritesAFileTheReaderReadsAndCancelWritesNone)
{
  UseGefExportDialog();
  // The handler is registered before the export because ExportGEF does not return until the dialog
  // is closed.
  WhenShown<TFrmExportGef>([](TFrmExportGef &d) { d.reject(); });
  const QString cancelled = dir.filePath(QStringLiteral("cancelled.gef"));
  EXPECT_FALSE(ExportGEF(&test, cancelled, true));
  EXPECT_FALSE(QFile::exists(cancelled));

  WhenShown<TFrmExportGef>([](TFrmExportGef &d) {
    complete(d);
    // Picks the third separator, which differs from the first entry and so can be recognised when
    // the next options are filled.
    Child<QComboBox>(d, "cbColumnSeparator")->setCurrentIndex(2);
    Child<QPushButton>(d, "btnOK")->click();
  });
  const QString path = dir.filePath(QStringLiteral("out.gef"));
  ASSERT_TRUE(ExportGEF(&test, path, true));
  TDaneSondowania again;
  QString folder;
  ASSERT_TRUE(LoadTestFile(again, ffGEF1_0_0, path, false, folder));
  EXPECT_EQ(again.Count(), test.Count());
  // CPT-9 was entered by complete(), so finding it in the file proves that the dialog's fields
  // were written and not just those of the loaded test.
  EXPECT_EQ(again.HeaderText(100), QStringLiteral("CPT-9"));
  // The separator chosen is the next export's first choice.
  TGefExportOptions next;
  FillGefExportOptions(test, next);
  EXPECT_EQ(next.SeparatorItem, 2);
}

TEST_F(GefExportDialogTest, BatchExportAsksOnlyWhenTheStoredSettingsFail)
{
  UseGefExportDialog();
  int shown = 0;
  // The counter is captured by reference, so it tells across both exports how often the dialog
  // came up.
  WhenShown<TFrmExportGef>([&shown](TFrmExportGef &d) {
    ++shown;
    complete(d);
    Child<QPushButton>(d, "btnOK")->click();
  });
  // The header has no company name, nor do the settings: the dialog completes it.
  test.SetHeaderText(110, QString());
  const QString first = dir.filePath(QStringLiteral("first.gef"));
  // With false as the last argument the export tries to do without the dialog and falls back on it
  // when a check fails.
  ASSERT_TRUE(ExportGEF(&test, first, false));
  EXPECT_EQ(shown, 1);

  // Now the stored settings and the header pass: nothing is asked.
  const QString second = dir.filePath(QStringLiteral("second.gef"));
  ASSERT_TRUE(ExportGEF(&test, second, false));
  // Gives a dialog handler still waiting in the event queue the chance to run, so the unchanged
  // count of 1 means that none was pending.
  QApplication::processEvents();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(QFile::exists(second));
}
