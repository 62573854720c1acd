/*
 * Tests the graphic channel editor and the dialog that opens it for a chosen channel. The editor
 * works on its own model of the channel between a start and an end cursor. Interpolate, mean and
 * zero change that model and can be undone, and the test receives the values only after a save
 * confirmed with Yes. Cursors are moved by buttons, by relative steps or by typed depths. Some
 * tests click the buttons with the mouse, others call the handlers directly to reach the checks
 * behind them.
 */
#include "ChannelEditorDialogs.h"

#include "ChartView.h"
#include "DialogFixture.h"
#include "RecordingDevice.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace
{

class ChannelEditorDialogs : public DialogFixture
{
protected:
  // 2.0 at 1.00 m and 4.0 at 1.10 m among readings of 1.0 every 20 mm to 1.50 m.
  std::unique_ptr<TDaneSondowania> bumpTest()
  {
    // At 0.02 m per reading the index is the depth divided by 0.02, so 1.00 m is 50, 1.10 m is 55
    // and the last of the 76 readings lies at 1.50 m.
    std::vector<double> qc(76, 1.0);
    qc[50] = 2.0;
    qc[55] = 4.0;
    return makeTest(76, 0.02, {{1, qc}});
  }
  // Sends real mouse clicks to the button of that name. A disabled button ignores them, so a
  // wrongly disabled one shows up as a missing effect.
  static void click(TDrawChannelFrm &editor, const char *button, int times = 1)
  {
    for (int i = 0; i < times; ++i)
      QTest::mouseClick(editor.Button(button), Qt::LeftButton);
  }
};

TEST_F(ChannelEditorDialogs, InterpolatesBetweenTheCursorsAndUndoesEveryEdit)
{
  for (const TJednostka unit : {jMetr, jStopa}) {
    SCOPED_TRACE(unit == jMetr ? "metres" : "feet");
    // The unit is set before the editor is built, since the depths are shown in it from the start.
    cfg.JednostkaGlebokosci = unit;
    auto test = bumpTest();
    const QByteArray before = testSnapshot(*test);
    TDrawChannelFrm editor(*test, 1, 1);
    EXPECT_EQ(editor.windowTitle(), "Reduction of false measurement");
    // The cursors stand on readings from the start, in the depth the graph shows.
    EXPECT_EQ(editor.StartReading(), 0);
    EXPECT_EQ(editor.EndReading(), 10);
    const double scale = unit == jMetr ? 1.0 : 1 / 0.3048;
    // Reading 10 lies at 0.2 m, which is shown as 0.20 in metres and as 0.2 / 0.3048 = 0.66 in
    // feet.
    EXPECT_EQ(editor.EndSelection()->text(), QString::number(0.2 * scale, 'f', 2));
    EXPECT_FALSE(editor.Button("btnUndo")->isEnabled());
    // Each click moves a cursor by one reading: the start goes from 0 to 50 and the end from 10 to
    // 55, onto the two bumps.
    click(editor, "btnStartDown", 50);
    click(editor, "btnEndDown", 45);
    ASSERT_EQ(editor.StartReading(), 50);
    ASSERT_EQ(editor.EndReading(), 55);
    EXPECT_NEAR(editor.Chart()->CursorDepth(1), 1.10 * scale, 1e-9);
    EXPECT_TRUE(editor.StartValue()->text().startsWith("Value = 2.000000"));

    // A copy of the values, so the edits below cannot change what the undo is compared with.
    const std::vector<double> opened = editor.Model().ChannelData().Values();
    click(editor, "btnInterpolate");
    const std::vector<double> &edited = editor.Model().ChannelData().Values();
    // The end values stay and the four between them lie on a straight line, rising by (4.0 - 2.0)
    // / 5 = 0.4 per reading. The second iterator is exclusive, so 56 includes reading 55.
    ExpectValues({edited.begin() + 50, edited.begin() + 56}, {2.0, 2.4, 2.8, 3.2, 3.6, 4.0});
    click(editor, "btnMean");
    click(editor, "btnZero");
    EXPECT_DOUBLE_EQ(editor.Model().ChannelData().Get(52), 0);
    EXPECT_TRUE(editor.Button("btnUndo")->isEnabled());
    // Three edits were made, so three steps back must restore the opened values exactly and leave
    // nothing more to undo.
    click(editor, "btnUndo", 3);
    ExpectValues(editor.Model().ChannelData().Values(), opened);
    EXPECT_FALSE(editor.Button("btnUndo")->isEnabled());
    EXPECT_TRUE(user.shown.empty());

    // One edit is left unsaved on purpose, so leaving by the exit button has something to discard.
    click(editor, "btnZero");
    click(editor, "btnExit");
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(testSnapshot(*test), before);
  }
}

// The values run along the top, titled with the channel and its unit; depth runs down the left.
TEST_F(ChannelEditorDialogs, TheGraphSaysWhatItsAxesCarry)
{
  auto test = bumpTest();
  TDrawChannelFrm editor(*test, 1, 1);
  // Showing the form lays it out, so the chart has a real size when the recording device is made
  // from it.
  editor.show();
  TChartView &chart = *editor.Chart();
  const TChart &pane = chart.Pane(0);
  EXPECT_TRUE(pane.TopAxis.Visible);
  EXPECT_TRUE(pane.TopAxis.Title.endsWith(QStringLiteral(" [%1]").arg(test->ChannelUnit(1, udShort))))
      << pane.TopAxis.Title.toStdString();
  EXPECT_FALSE(pane.TopAxis.Title.startsWith(u' ')) << "the channel's shortcut first";
  EXPECT_EQ(pane.LeftAxis.Title, "Depth");
  // The device records the texts with their rectangles, so the positions of the titles can be
  // compared with the plot area without looking at pixels.
  TRecordingDevice device(chart.width(), chart.height(), 96, 96);
  chart.render(&device);
  const QRect plot = chart.PlotRect(0);
  // The count is asserted first, because the next line reads element 0.
  ASSERT_EQ(device.TextsContaining(pane.TopAxis.Title).size(), 1u);
  EXPECT_LT(device.TextsContaining(pane.TopAxis.Title)[0]->rect.bottom(), plot.top());
  ASSERT_EQ(device.TextsContaining("Depth").size(), 1u);
  EXPECT_LT(device.TextsContaining("Depth")[0]->rect.right(), plot.left());
}

TEST_F(ChannelEditorDialogs, TypedDepthsFindTheirReadingOrNone)
{
  auto test = bumpTest();
  // The second argument chooses the kind of editing: 2 opens the zeroing form, 1 the reduction of
  // false measurements.
  TDrawChannelFrm editor(*test, 2, 1);
  EXPECT_EQ(editor.windowTitle(), "Zeroing of measurements");
  // The letter joins the depth already in the field, and the result is no number. The end then has
  // no reading, which is reported as -1, its value is blank and zeroing is off.
  QTest::keyClicks(editor.EndSelection(), "x");
  EXPECT_EQ(editor.EndReading(), -1);
  EXPECT_EQ(editor.EndValue()->text(), "Value = ");
  EXPECT_FALSE(editor.Button("btnZero")->isEnabled());
  // Typed keys are added to the existing text, so the field is cleared first.
  editor.EndSelection()->clear();
  QTest::keyClicks(editor.EndSelection(), "1.10");
  EXPECT_EQ(editor.EndReading(), 55);
  EXPECT_TRUE(editor.Button("btnZero")->isEnabled());
  // An end above the start is refused by every edit.
  editor.StartSelection()->clear();
  // 1.20 m is reading 60, deeper than the end at reading 55, so the range is upside down.
  QTest::keyClicks(editor.StartSelection(), "1.20");
  EXPECT_FALSE(editor.Button("btnZero")->isEnabled());
  // The handler is called directly, so its own range check is reached whatever the state of the
  // button.
  editor.btnMeanClick();
  EXPECT_EQ(shownTexts(), QStringList{"Start point must be higher than end point"});
  EXPECT_FALSE(editor.Model().CanUndo());
}

TEST_F(ChannelEditorDialogs, SaveAsksAndCopiesOnYesOnly)
{
  auto test = bumpTest();
  const QByteArray before = testSnapshot(*test);
  TDrawChannelFrm editor(*test, 1, 1);
  // Both moves are relative: 0 + 50 and 10 + 45 put the cursors on readings 50 and 55.
  editor.MoveStart(50);
  editor.MoveEnd(45);
  editor.btnInterpolateClick();
  // Each save asks once and takes one queued answer. After Cancel the edit stays in the model, so
  // the second save can still store it.
  user.queueAnswer(ui::Cancel);
  editor.btnSaveClick();
  EXPECT_EQ(testSnapshot(*test), before);
  EXPECT_NE(editor.result(), QDialog::Accepted);
  user.queueAnswer(ui::Yes);
  editor.btnSaveClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(test->GetChannel(1)->Get(51), 2.4);
  EXPECT_EQ(shownTexts(), (QStringList{"Are you sure?", "Are you sure?"}));
}

TEST_F(ChannelEditorDialogs, CursorColoursComeFromTheChooser)
{
  auto test = bumpTest();
  TDrawChannelFrm editor(*test, 1, 1);
  // The chooser is global, so it is kept here and put back at the end.
  const auto saved = ColorChooser();
  ColorChooser() = [](const QColor &) { return QColor(Qt::green); };
  editor.ChooseCursorColor(false);
  EXPECT_EQ(editor.EndSelection()->palette().color(QPalette::Text), QColor(Qt::green));
  // An invalid colour is what Qt's colour dialog returns when it is cancelled. True addresses the
  // start cursor, whose field must not turn green.
  ColorChooser() = [](const QColor &) { return QColor(); };
  editor.ChooseCursorColor(true);
  EXPECT_NE(editor.StartSelection()->palette().color(QPalette::Text), QColor(Qt::green));
  ColorChooser() = saved;
}

TEST_F(ChannelEditorDialogs, FalseMeasurementsOpenTheEditorForTheChosenChannel)
{
  auto test = bumpTest();
  TRedukMesDlg dialog(*test);
  EXPECT_FALSE(dialog.StartButton()->isEnabled());
  ASSERT_TRUE(dialog.SelectChannel(1));
  EXPECT_TRUE(dialog.StartButton()->isEnabled());
  int edited = 0;
  // Registered before OK is pressed, because the editor opens and closes inside that call. If it
  // did not open, edited would stay 0.
  WhenShown<TDrawChannelFrm>([&](TDrawChannelFrm &editor) {
    edited = editor.Model().Channel();
    editor.btnExitClick();
  });
  dialog.btnOKClick();
  EXPECT_EQ(edited, 1);
  // The dialog counts as accepted even though the editor was left without saving.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ChannelEditorDialogs, EditorOpensWithoutReadingsOrChannel)
{
  auto empty = makeTest(0, 0.02);
  // Without readings the cursors have nowhere to stand, yet moving, averaging and undoing must
  // each end in a message or in nothing.
  TDrawChannelFrm editor(*empty, 1, 3);
  editor.MoveStart(1);
  editor.btnMeanClick();
  editor.btnUndoClick();
  EXPECT_EQ(shownTexts(),
            (QStringList{"Start point must be higher than end point", "Undo is empty. Cannot use it"}));
  auto noChannel3 = bumpTest();
  TDrawChannelFrm other(*noChannel3, 1, 3);
  // The cursors depend on the depths and not on the channel, so the end still stands on reading 10
  // when channel 3 is absent.
  EXPECT_EQ(other.EndReading(), 10);
}

} // namespace
