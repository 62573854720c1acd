/*
 * Drives the append, predrilling and density forms through their fields and button handlers, then
 * checks the test object behind them. The fixture replaces the program's file chooser with one
 * that returns a path set by the test, so a load button reads a file written moments before.
 * Messages and prompts are recorded and compared as text. Order matters: the chosen path and the
 * queued answers must be in place before the click that needs them. Refusals are proved by
 * comparing serialised snapshots of the test.
 */
#include "AppendPredrillingDialogs.h"

#include "DialogFixture.h"
#include "Predrilling.h"
#include "TestFileLoader.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

class AppendPredrillingDialogs : public DialogFixture
{
protected:
  void SetUp() override
  {
    // The base fixture is set up first and torn down last, so the chooser is swapped only while
    // the base is active.
    DialogFixture::SetUp();
    savedChooser = TestFileChooser();
    // The lambda reads chosenFile when it is called, so a test may point it at another file
    // between two loads. It also keeps the filters it was given for checking.
    TestFileChooser() = [this](const QString &, const QStringList &filters) {
      offeredFilters = filters;
      return chosenFile;
    };
  }
  void TearDown() override
  {
    // The chooser is global and the installed lambda holds this fixture's address, so it must not
    // outlive the test.
    TestFileChooser() = savedChooser;
    DialogFixture::TearDown();
  }
  // A lower test from 9.00 to 11.00 m written as the program's XML file.
  QString writeLower()
  {
    // 101 readings 0.02 m apart from 9.0 give 9.0 + 100 * 0.02 = 11.00 m. The ramp starts at 500,
    // which tells these values apart from those of the upper test.
    auto lower = makeTest(101, 0.02, {{1, ramp(101, 500)}}, 9.0);
    lower->FileName = dir.filePath("lower.cpd");
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(SaveTestFile(*lower, cpdXML));
    return lower->FileName;
  }

  QString chosenFile;
  QStringList offeredFilters;
  std::function<QString(const QString &, const QStringList &)> savedChooser;
};

TEST_F(AppendPredrillingDialogs, LowerTestContinuesTheUpperOneFromTheNextReading)
{
  auto upper = makeTest(501, 0.02, {{1, ramp(501)}}); // to 10.00 m
  chosenFile = writeLower();
  TAppendDlg dialog(upper.get());
  EXPECT_EQ(dialog.UpperTo()->text(), "10.00");
  EXPECT_FALSE(dialog.LoadUpper()->isEnabled());
  dialog.btnLoadLowerClick();
  EXPECT_EQ(offeredFilters.size(), 2);
  // The lower file starts at 9.00 m, but the upper test already reaches 10.00 m, so the offered
  // range begins one 0.02 m step later.
  EXPECT_EQ(dialog.LowerFrom()->text(), "10.02");
  EXPECT_EQ(dialog.LowerTo()->text(), "11.00");
  dialog.IDOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // 501 upper readings plus the 50 from 10.02 to 11.00 m make 551, so the last index is 550.
  ASSERT_EQ(upper->Count(), 551);
  EXPECT_NEAR(upper->Glebokosc()->Get(550), 11.0, 1e-9);
  // Index 501 is the first appended reading. At 10.02 m it was number 51 in the lower file, (10.02
  // - 9.00) / 0.02, and its ramp value is 500 + 51 = 551.
  EXPECT_DOUBLE_EQ(upper->GetChannel(1)->Get(501), 551);
}

TEST_F(AppendPredrillingDialogs, BadRangeDamagedFileAndCancelLeaveTheTest)
{
  auto upper = makeTest(501, 0.02, {{1, ramp(501)}});
  const QByteArray before = testSnapshot(*upper);
  chosenFile = writeLower();
  {
    TAppendDlg dialog(upper.get());
    dialog.btnLoadLowerClick();
    // The range starts at 10.02, so the same end leaves it without length and OK must refuse it.
    dialog.LowerTo()->setText("10.02");
    dialog.IDOKClick();
    EXPECT_EQ(shownTexts(), QStringList{"Lower file range is incorect."});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(testSnapshot(*upper), before);
    dialog.reject();
  }
  QFile damaged(dir.filePath("damaged.xcpd"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The XML breaks off inside a tag, so the file exists and opens but cannot be parsed.
  damaged.write("<Pentara><Test");
  // Closing flushes the bytes to disk before the dialog reads the file.
  damaged.close();
  chosenFile = damaged.fileName();
  TAppendDlg dialog(upper.get());
  dialog.btnLoadLowerClick();
  // Only the last text is compared, because the range message of the first dialog is still in the
  // list.
  EXPECT_EQ(shownTexts().last(), "File load error");
  EXPECT_EQ(dialog.LowerTo()->text(), "0.00");
  EXPECT_EQ(testSnapshot(*upper), before);
  // The form can be built without an upper test, but then OK stays off.
  TAppendDlg none(nullptr);
  EXPECT_FALSE(none.OKButton()->isEnabled());
}

TEST_F(AppendPredrillingDialogs, PredrillingRefusesNegativeAndAsksTheDensityOnce)
{
  auto test = makeTest(3, 0.02, {{1, {1, 2, 3}}});
  {
    // A negative value is refused with a message, the form is not accepted and the first depth
    // stays at 0.
    TfrmPredrilling dialog(*test);
    dialog.Predrilling()->setText("-1");
    dialog.btnOKClick();
    EXPECT_EQ(shownTexts(), QStringList{"Predrilling cannot be lower than 0"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(test->Glebokosc()->Get(0), 0);
  }
  // The density is asked for while OK is handled, so the answer has to be queued before the click.
  user.queueText("18.5");
  TfrmPredrilling dialog(*test);
  EXPECT_EQ(dialog.Predrilling()->text(), "");
  dialog.Predrilling()->setText("1.5");
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Changed());
  EXPECT_EQ(user.prompts.count("First layer density"), 1);
  // The predrilling moves the depths themselves: the first reading goes from 0 to 1.5 m. The same
  // value is kept in header field 104, and field 105 is filled as well.
  EXPECT_NEAR(test->Glebokosc()->Get(0), 1.5, 1e-9);
  EXPECT_NEAR(test->HeaderNative(104), 1.5, 1e-9);
  EXPECT_FALSE(test->HeaderText(105).isEmpty());

  // A second form on the same test reads the stored predrilling back and shows it with two
  // decimals, where the first one opened empty.
  TfrmPredrilling again(*test);
  EXPECT_EQ(again.Predrilling()->text(), "1.50");
  EXPECT_TRUE(again.Current()->text().startsWith("Current predrilling value: 1.50"));
}

TEST_F(AppendPredrillingDialogs, FormsOpenOnATestWithoutReadings)
{
  auto empty = makeTest(0, 0.02);
  TfrmPredrilling predrilling(*empty);
  predrilling.Predrilling()->setText("1.5");
  user.queueText("18");
  predrilling.btnOKClick();
  // With no depths to move, the predrilling is still accepted and written to the header.
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_NEAR(empty->HeaderNative(104), 1.5, 1e-9);

  // Appended to no readings, the lower test is the whole test.
  auto none = makeTest(0, 0.02);
  chosenFile = writeLower();
  TAppendDlg dialog(none.get());
  dialog.btnLoadLowerClick();
  // An upper test without readings ends at 0.00, so nothing of the lower file is skipped and its
  // 101 readings arrive with 9.0 m as the first depth.
  EXPECT_EQ(dialog.UpperTo()->text(), "0.00");
  dialog.IDOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(none->Count(), 101);
  EXPECT_NEAR(none->Glebokosc()->Get(0), 9.0, 1e-9);
}

TEST_F(AppendPredrillingDialogs, DensityFormTakesOnlyAValueAboveZeroOrNothing)
{
  TfrmGetValue form("First layer density", "Enter first layer denvisty value: [kN/m3]", "17.000");
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(form.findChild<QPushButton *>("CancelBtn"), nullptr);
  struct Case {
    const char *text;
    bool enabled;
  };
  // An empty field counts as a valid answer and a decimal comma is read as a number, while zero,
  // negative values and text that is no number turn OK off.
  for (const Case c : {Case{"17.000", true}, Case{"", true}, Case{"0", false}, Case{"-2", false}, Case{"x", false},
                       Case{"0,5", true}}) {
    form.Value()->setText(c.text);
    EXPECT_EQ(form.OKButton()->isEnabled(), c.enabled) << c.text;
  }
  form.show();
  // The form ignores reject(), which is also what Escape calls in a Qt dialog, so it stays
  // visible.
  form.reject();
  EXPECT_TRUE(form.isVisible()) << "no way out but OK";

  // The program's hook routes the question to the form.
  FirstLayerDensityInput() = AskValueWithForm;
  // The action is registered before the question is asked, because the call that opens the form
  // does not return until the form is closed.
  WhenShown<TfrmGetValue>([](TfrmGetValue &shown) {
    shown.Value()->setText("19");
    shown.OKButton()->click();
  });
  auto test = makeTest(3, 0.02);
  // Starting from NaN proves that the 19 was written by the call.
  double value = kNaN;
  const bool asked = AskFirstLayerDensity(*test, value);
  // The hook is global, so it is cleared before later tests ask for a density.
  FirstLayerDensityInput() = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_DOUBLE_EQ(value, 19);
  // An empty prompt list shows that the form took the question and the scripted user was not
  // asked.
  EXPECT_TRUE(user.prompts.isEmpty());
}

} // namespace
