/*
 * Checks two dialogs: one that assigns channels and axes to a single graph window, and one that
 * holds the vertical axis, the table, the water level and the scale labels. Controls are set from
 * code, OK is called directly or the modal dialog is scripted from a timer, and the results are
 * read from the settings and the loaded test. Both are shared with the dialogs, so a refusal or
 * cancel is proved by comparing the settings bytes before and after. Filled channels with known
 * values show which readings were copied.
 */
#include "GraphWindowDialogs.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GraphWindows.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "PageLayout.h"
#include "SettingsFile.h"
#include "TestFileLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

namespace
{

// Keeps short names for the global settings and the loaded test; neither pointer owns its object.
class GraphWindowDialogs : public LoadedTestObjects
{
protected:
  void SetUp() override
  {
    LoadedTestObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
    test = GlobalTest;
  }

  // The list row of a channel number.
  static int RowOf(const QListWidget *list, int channel)
  {
    // The closing bracket keeps numbers apart: the mark for channel 6 is "[6]", which does not
    // match a row starting with "[60]".
    const QString mark = QStringLiteral("[%1]").arg(channel);
    // Row 0 is "None", so the search starts at 1. A result of -1 means that the list lacks the
    // channel.
    for (int i = 1; i < list->count(); ++i)
      if (list->item(i)->text().startsWith(mark))
        return i;
    return -1;
  }

  static QStringList Items(const QComboBox *box)
  {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
      items << box->itemText(i);
    return items;
  }

  // A channel of the test's readings, filled with a value per reading.
  void Fill(int channel, double first)
  {
    // Reading i gets first + i, so a start of 100 gives 100, 101, 102 and so on. Different starts
    // let a test tell which channel a value came from.
    TKanal *k = test->NewChannel(channel);
    for (int i = 0; i < test->Count(); ++i)
      k->SetValue(i, first + i);
  }

  TCPT_CFG *cfg = nullptr;
  TDaneSondowania *test = nullptr;
};

TEST_F(GraphWindowDialogs, WindowsFourAndFiveAreNotEditable)
{
  int opened = 0;
  QTimer guard;
  // A dialog opened by mistake would block the test, so the timer closes it and counts it. The
  // timer can fire only while an event loop runs, which is the case when such a dialog is open.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      ++opened;
      modal->close();
    }
  });
  guard.start(10);
  // Window 0 is tried as well, so a number below the valid range is refused in the same way.
  for (int window : {0, 4, 5})
    EXPECT_FALSE(EditGraphWindowSettings(window, *test)) << window;
  EXPECT_EQ(opened, 0);
}

TEST_F(GraphWindowDialogs, RowOneOnNoneDisablesTheRestAndOk)
{
  TfrmChannelWindowSettings dialog(*cfg, *test, 1);
  EXPECT_EQ(dialog.windowTitle(), "Graph 1");
  EXPECT_EQ(dialog.ChannelList(1)->currentRow(), RowOf(dialog.ChannelList(1), 1));
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_TRUE(dialog.ChannelList(2)->isEnabled());
  EXPECT_FALSE(dialog.ChannelList(3)->isEnabled()) << "row 2 shows nothing";
  // Without a classification only "Normal" can be chosen.
  ASSERT_LE(test->MethodID(), 0);
  EXPECT_TRUE(dialog.DisplayRadio(1, 0)->isEnabled());
  EXPECT_FALSE(dialog.DisplayRadio(1, 1)->isEnabled());
  EXPECT_FALSE(dialog.DisplayRadio(1, 2)->isEnabled());

  // Row 0 is "None". Each row depends on the one before it, so rows 2 and 3 go off together, and
  // with no channel left the axis has nothing but "None" to offer.
  dialog.ChannelList(1)->setCurrentRow(0);
  EXPECT_FALSE(dialog.ChannelList(2)->isEnabled());
  EXPECT_FALSE(dialog.ChannelList(3)->isEnabled());
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.AxisSource(0)->isEnabled());
  EXPECT_EQ(Items(dialog.AxisSource(0)), QStringList{"None"});
}

TEST_F(GraphWindowDialogs, TwoRowsOnTheTopAxisOfferBothAndTakeTheSecond)
{
  TGraphWindow *graph = cfg->Graphs.Get(2);
  graph->GetSeries(1)->ParameterID = 1;
  graph->GetSeries(2)->ParameterID = 2;
  graph->GetSeries(2)->Axis = gaTop;
  // With -1 on both axes there is no stored source to follow, so the dialog has to choose one
  // itself.
  graph->AxisSettings.Top.ParameterID = -1;
  graph->AxisSettings.Bottom.ParameterID = -1;
  graph->AxisSettings.Top.Logarithmic = true;
  TfrmChannelWindowSettings dialog(*cfg, *test, 2);
  ASSERT_EQ(dialog.AxisSource(0)->count(), 2);
  EXPECT_EQ(dialog.AxisSource(0)->currentIndex(), 1);
  // The entry carries the channel number as its data, which is what has to be compared; the index
  // 1 is just its place among the two.
  EXPECT_EQ(dialog.AxisSource(0)->currentData().toInt(), 2);
  EXPECT_TRUE(dialog.Logarithmic(0)->isChecked());
  EXPECT_EQ(Items(dialog.AxisSource(1)), QStringList{"None"});
  EXPECT_FALSE(dialog.Inverted(1)->isEnabled());

  // Row 2 to the bottom axis: each axis has its own source now.
  dialog.AxisRadio(2, 1)->setChecked(true);
  // The move refreshes both lists at once: the top axis falls back to channel 1 and the bottom
  // axis takes channel 2, before OK is pressed.
  EXPECT_EQ(dialog.AxisSource(0)->currentData().toInt(), 1);
  EXPECT_EQ(dialog.AxisSource(1)->currentData().toInt(), 2);
  EXPECT_TRUE(dialog.Inverted(1)->isEnabled());
  dialog.Inverted(1)->setChecked(true);
  // The row is looked up by channel number, because the place in the list need not equal it.
  dialog.ChannelList(3)->setCurrentRow(RowOf(dialog.ChannelList(3), 3));
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(graph->AxisSettings.Top.ParameterID, 1);
  EXPECT_TRUE(graph->AxisSettings.Top.Logarithmic);
  EXPECT_EQ(graph->AxisSettings.Bottom.ParameterID, 2);
  EXPECT_TRUE(graph->AxisSettings.Bottom.Inverted);
  EXPECT_EQ(graph->GetSeries(2)->Axis, gaBottom);
  EXPECT_EQ(graph->GetSeries(3)->ParameterID, 3);
  EXPECT_EQ(graph->GetSeries(3)->TestType, ttNotSelected) << "test types are left as they were";
}

TEST_F(GraphWindowDialogs, CancelAndDoubleClickOnAChannel)
{
  const QByteArray before = SettingsBytes();
  int edits = 0;
  QTimer::singleShot(0, [&] {
    auto *dialog = dynamic_cast<TfrmChannelWindowSettings *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Row 1 moves to the bottom axis, so its channel now stands in two places: the channel list
    // and the source list of that axis. Both captions are compared after the rename.
    dialog->AxisRadio(1, 1)->setChecked(true);
    dialog->Inverted(1)->setChecked(true);
    dialog->ChannelList(2)->setCurrentRow(3);
    // The channel's new caption replaces the old one wherever it stands.
    dialog->EditChannel(1);
    EXPECT_EQ(dialog->ChannelList(1)->currentItem()->text(), dialog->AxisSource(1)->itemText(0));
    EXPECT_TRUE(dialog->ChannelList(1)->currentItem()->text().contains("Cone"));
    dialog->reject();
  });
  // Takes the place of the channel properties dialog; returning true reports that the channel was
  // changed.
  const TChannelPropertiesEditor rename = [&](TCPTChannelSettings &channel, QWidget *) {
    ++edits;
    channel.Name = QStringLiteral("Cone");
    channel.Shortcut = QStringLiteral("Cone");
    return true;
  };
  // Saved before the dialog runs, since the rename is not undone by cancelling.
  const QString oldName = cfg->ChannelsSettings.GetByNumber(1)->Name;
  const QString oldShortcut = cfg->ChannelsSettings.GetByNumber(1)->Shortcut;
  EXPECT_FALSE(EditGraphWindowSettings(1, *test, nullptr, rename));
  EXPECT_EQ(edits, 1);
  // The channel properties apply at once; put them back to compare the rest.
  cfg->ChannelsSettings.GetByNumber(1)->Name = oldName;
  cfg->ChannelsSettings.GetByNumber(1)->Shortcut = oldShortcut;
  EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(GraphWindowDialogs, RefusedVerticalAxisChangesNothing)
{
  // Channel 60 is there, so the choice of depth can be made, but with channel 59 gone OK cannot
  // carry it out. This reaches the refusal inside OK and not a disabled button.
  test->DeleteChannel(59);
  Fill(60, 0.5);
  test->DepthStyle = dsLength;
  test->SetDepthAsLevel(false);
  // Both switches start on, so that turning them off in the dialog is a real change.
  cfg->ShowTable = true;
  cfg->ShowWaterlevel = true;
  // A copy of the values, so that writing to the channel later cannot alter what it is compared
  // with.
  const std::vector<double> axis = test->GetChannel(0)->Values();
  const QByteArray before = SettingsBytes();
  TPageLayout layout;
  TfrmAdditionalGraphSettings dialog(*cfg, *test, layout);
  dialog.show();
  EXPECT_TRUE(dialog.VerticalAxis(0)->isChecked());
  EXPECT_TRUE(dialog.VerticalAxis(2)->isEnabled());
  dialog.VerticalAxis(2)->setChecked(true);
  dialog.ShowTable()->setChecked(false);
  dialog.ShowWaterLevel()->setChecked(false);
  // The opposite of the stored value, so that storing it too early changes the bytes whatever the
  // setting was.
  dialog.TrimCharts()->setChecked(!cfg->ClipCharts);
  dialog.ChangeTopLevel()->setChecked(true);
  dialog.TopLevel()->setValue(3.25);
  dialog.btnOKClick();
  EXPECT_TRUE(dialog.isVisible()) << "stays open";
  EXPECT_EQ(
      shownTexts(),
      (QStringList{"Cannot set depth axis settings becouse cannot calculate depth. You can use only length.",
                   "Save vertical axis settings error"}));
  EXPECT_EQ(test->DepthStyle, dsLength);
  EXPECT_EQ(test->GetChannel(0)->Values(), axis);
  EXPECT_FALSE(test->OverwriteTopLevel);
  EXPECT_EQ(SettingsBytes(), before) << "table, water level and trimming wait for an accepted axis";
  dialog.reject();
  EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(GraphWindowDialogs, AxisWithoutGroundLevelOpensBelowGround)
{
  THeaderField *z = test->HEADER_Z();
  ASSERT_NE(z, nullptr);
  // NaN stands for a missing value here. It is not equal even to itself, hence the check with
  // isnan and not a comparison.
  test->SetHeaderNative(204, NAN);
  ASSERT_TRUE(std::isnan(test->HeaderNative(204)));
  Fill(60, 0.5);
  // The test asks for levels, which cannot be worked out without a ground level. The dialog must
  // open on choice 2 instead and keep choices 1 and 3 disabled.
  test->SetDepthAsLevel(true);
  test->DepthStyle = dsDepth;
  TPageLayout layout;
  TfrmAdditionalGraphSettings dialog(*cfg, *test, layout);
  EXPECT_TRUE(dialog.VerticalAxis(2)->isChecked());
  EXPECT_FALSE(dialog.VerticalAxis(1)->isEnabled());
  EXPECT_FALSE(dialog.VerticalAxis(3)->isEnabled());
}

TEST_F(GraphWindowDialogs, DepthToLengthCopiesTheLengthIntoTheAxisAndOkAppliesTheRest)
{
  // The two channels start 100 apart, so the axis values at the end show that they were copied
  // from channel 59 and not from channel 60.
  Fill(59, 100.0);
  Fill(60, 200.0);
  test->DepthStyle = dsDepth;
  test->SetDepthAsLevel(false);
  // With both automatic modes off the labels show the figures of the layout: 12.5 becomes "12.50"
  // and 100 becomes "1:100".
  cfg->AutoMeterPerPage = false;
  cfg->AutoCalculateScale = false;
  cfg->JednostkaGlebokosci = jMetr;
  TPageLayout layout;
  layout.MetresPerPage = 12.5;
  layout.Scale = 100;
  TfrmAdditionalGraphSettings dialog(*cfg, *test, layout);
  EXPECT_EQ(dialog.RangeCaption()->text(), "Range of Depth [m]");
  EXPECT_EQ(dialog.RangeValue()->text(), "12.50");
  EXPECT_EQ(dialog.ScaleValue()->text(), "1:100");
  EXPECT_TRUE(dialog.VerticalAxis(2)->isChecked());
  EXPECT_FALSE(dialog.ShowSoilType()->isEnabled()) << "no classification";
  // "Change settings" refreshes the labels from what the scale dialog stored.
  dialog.EditScale = [&] {
    // Acts as the scale dialog would: it changes the settings and returns true. Only then can the
    // labels turn to their automatic texts, as the layout itself stays the same.
    cfg->AutoMeterPerPage = true;
    cfg->AutoCalculateScale = true;
    return true;
  };
  dialog.ChangeSettings()->click();
  EXPECT_EQ(dialog.RangeValue()->text(), "Max. available");
  EXPECT_EQ(dialog.ScaleValue()->text(), "Autoscale");

  dialog.VerticalAxis(0)->setChecked(true);
  dialog.ShowTable()->setChecked(false);
  EXPECT_TRUE(dialog.EnlargeGraph()->isEnabled());
  dialog.WaterPosition(3)->setChecked(true);
  dialog.ChangeTopLevel()->setChecked(true);
  dialog.TopLevel()->setValue(-1.5);
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(test->DepthStyle, dsLength);
  // ASSERT stops at the first wrong reading instead of reporting one failure for each of them.
  for (int i = 0; i < test->Count(); ++i)
    ASSERT_DOUBLE_EQ(test->GetChannel(0)->Values()[std::size_t(i)], 100.0 + i) << i;
  // The accepted axis goes to the settings as well as to the test, and the remaining choices are
  // stored with it.
  EXPECT_EQ(cfg->DepthStyle, dsLength);
  EXPECT_FALSE(cfg->ShowTable);
  EXPECT_EQ(cfg->WaterLevelPosition, wpOutSideRight);
  EXPECT_TRUE(test->OverwriteTopLevel);
  EXPECT_DOUBLE_EQ(test->TopLevel, -1.5);
}

} // namespace
