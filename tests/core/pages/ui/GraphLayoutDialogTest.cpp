/*
 * Checks the dialog that assigns test types, parameters and axes to three rows in each of five
 * graph windows. Some tests build the dialog directly and read its controls; others go through
 * EditGraphLayout and script the open dialog from a timer, then compare the stored settings. The
 * rows are addressed as (window, row), both counted from 1. Readings and settings come from the
 * global objects that the base fixture loads, and tests change these before the dialog is built.
 */
#include "GraphLayoutDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DMTTest.h"
#include "DaneSondowania.h"
#include "PointParameters.h"
#include "SettingsFile.h"
#include "TestFileLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace
{

// Adds DMT readings on request and a helper that runs the modal dialog with a scripted step.
class GraphLayout : public LoadedTestObjects
{
protected:
  void SetUp() override
  {
    LoadedTestObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
  }

  void AddDMTTest()
  {
    // The loaded test owns the new readings, so nothing has to be released here. A dialog built
    // afterwards offers the DMT type besides the CPT one.
    GlobalTest->DMTTest = std::make_unique<TDMTTest>(cfg->DMTDefinitions);
    GlobalTest->DMTTest->Append(0.2, 0.5, 0.1, 1.0);
    GlobalTest->DMTTest->Append(0.3, 0.6, 0.1, 2.0);
  }

  static QStringList Items(const QComboBox *box)
  {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
      items << box->itemText(i);
    return items;
  }

  // Runs EditGraphLayout and lets the scripted step drive the open dialog.
  bool Edit(const std::function<void(TfrmGraphLayout &)> &step)
  {
    bool shown = false;
    // Queued before the call, because EditGraphLayout does not return while the dialog is open.
    // The zero timer fires once the dialog's event loop runs, when the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
      // Another widget or none gives null. The flag then stays false and the expectation after the
      // call reports it.
      auto *dialog = dynamic_cast<TfrmGraphLayout *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      shown = true;
      step(*dialog);
      // A step that neither accepts nor cancels would leave the call waiting without end, so the
      // dialog is cancelled for it and Edit returns false.
      if (dialog->isVisible())
        dialog->reject();
    });
    const bool ok = EditGraphLayout(*GlobalTest, nullptr);
    EXPECT_TRUE(shown);
    return ok;
  }

  static void Select(QComboBox *box, const QString &text)
  {
    // A text that is not in the box gives -1. The assertion leaves just this helper, so the
    // calling step goes on with the box unchanged and the test marked as failed.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString() << " in " << Items(box).join('|').toStdString();
    box->setCurrentIndex(index);
  }

  TCPT_CFG *cfg = nullptr;
};

TEST_F(GraphLayout, TypesFollowWhatTheTestHolds)
{
  {
    TfrmGraphLayout dialog(*cfg, *GlobalTest);
    EXPECT_EQ(Items(dialog.TypeBox(1, 1)), (QStringList{"None", "CPT parameter"}));
    EXPECT_EQ(dialog.TypeBox(1, 1)->currentText(), "CPT parameter");
    EXPECT_EQ(Items(dialog.DisplayBox(2, 3)), (QStringList{"Normal", "Means in layers", "Trends in layers"}));
    EXPECT_EQ(Items(dialog.ParameterBox(1, 1)).first(), "None");
    EXPECT_GT(dialog.ParameterBox(1, 1)->count(), 3);
    EXPECT_TRUE(dialog.ParameterBox(1, 1)->currentText().contains("qc"));
    // An empty row: nothing to choose but a type.
    EXPECT_FALSE(dialog.ParameterBox(4, 1)->isEnabled());
    EXPECT_FALSE(dialog.LogButton(4, 1)->isEnabled());
    EXPECT_TRUE(dialog.LogButton(1, 1)->isEnabled());
    EXPECT_EQ(dialog.LogButton(1, 3), nullptr) << "the third row has no axis";
  }
  AddDMTTest();
  {
    TfrmGraphLayout dialog(*cfg, *GlobalTest);
    EXPECT_EQ(Items(dialog.TypeBox(5, 2)), (QStringList{"None", "CPT parameter", "DMT parameter"}));
  }
  // A test without readings offers only "None" and opens without trouble.
  TDaneSondowania empty;
  TfrmGraphLayout dialog(*cfg, empty);
  EXPECT_EQ(Items(dialog.TypeBox(1, 1)), (QStringList{"None"}));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

TEST_F(GraphLayout, ChannelTheTestLacksShowsNoneAndIsStoredAsNone)
{
  // Looks for the lowest channel number that the settings define and the test does not hold. It
  // moves on while the test has the channel or the settings do not know it, and the limit of 200
  // ends the search if there is none.
  int lacking = 1;
  while (lacking < 200 && (GlobalTest->GetChannel(lacking) || !cfg->ChannelsSettings.GetByNumber(lacking)))
    ++lacking;
  ASSERT_LT(lacking, 200);
  TGraphSeriesSettings *series = cfg->Graphs.Get(4)->GetSeries(2);
  series->TestType = ttCPT;
  series->ParameterID = lacking;
  EXPECT_TRUE(Edit([](TfrmGraphLayout &d) {
    EXPECT_EQ(d.TypeBox(4, 2)->currentText(), "CPT parameter");
    EXPECT_EQ(d.ParameterBox(4, 2)->currentText(), "None");
    EXPECT_FALSE(d.LogButton(4, 2)->isEnabled());
    d.OkButton()->click();
  }));
  // OK stores what the box showed, not what was set before: the lacking number becomes -1 in the
  // series and in the bottom axis that row 2 feeds.
  EXPECT_EQ(cfg->Graphs.Get(4)->GetSeries(2)->ParameterID, -1);
  EXPECT_EQ(cfg->Graphs.Get(4)->BottomAxis().ParameterID, -1);
  EXPECT_EQ(cfg->Graphs.Get(1)->GetSeries(1)->ParameterID, 1) << "the other rows keep their channels";
}

TEST_F(GraphLayout, OkNeedsOneRowWithAParameter)
{
  TfrmGraphLayout dialog(*cfg, *GlobalTest);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  // Five windows of three rows make 15 rows, all of which have to be cleared before OK goes off.
  for (int window = 1; window <= 5; ++window)
    for (int row = 1; row <= 3; ++row)
      dialog.TypeBox(window, row)->setCurrentIndex(0);
  EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "all rows on None";
  // A type without a parameter is not enough.
  dialog.TypeBox(2, 2)->setCurrentIndex(1);
  // Choosing a type leaves the parameter box with no entry at all, index -1, which is not the same
  // as "None" at index 0. Neither of them counts as a parameter.
  EXPECT_EQ(dialog.ParameterBox(2, 2)->currentIndex(), -1);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.ParameterBox(2, 2)->setCurrentIndex(2);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  dialog.ParameterBox(2, 2)->setCurrentIndex(0);
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

TEST_F(GraphLayout, DMTParameterIsDrawnNormallyOnItsAxis)
{
  AddDMTTest();
  TGraphSeriesSettings *series = cfg->Graphs.Get(4)->GetSeries(1);
  // Starts from another display mode, so that the normal mode found at the end must have been set
  // by the dialog.
  series->DisplayMode = csMeanInLayers;
  const TPointParameterSettings *first = cfg->DMTDefinitions->Get(1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Edit([&](TfrmGraphLayout &d) {
    Select(d.TypeBox(4, 1), "DMT parameter");
    EXPECT_FALSE(d.DisplayBox(4, 1)->isEnabled());
    // The entry is found by the text the settings produce for it, so the test does not depend on
    // the wording of the first parameter.
    Select(d.ParameterBox(4, 1), first->GetDisplayString(cdNameShortcut, udShort, true));
    EXPECT_FALSE(d.DisplayBox(4, 1)->isEnabled());
    EXPECT_TRUE(d.LogButton(4, 1)->isEnabled());
    d.LogButton(4, 1)->setChecked(true);
    d.OkButton()->click();
  }));
  const TGraphWindow *window = cfg->Graphs.Get(4);
  EXPECT_EQ(window->GetSeries(1)->TestType, ttDMTTest);
  EXPECT_EQ(window->GetSeries(1)->ParameterID, first->ID);
  EXPECT_EQ(window->GetSeries(1)->DisplayMode, csNormal);
  EXPECT_EQ(window->AxisSettings.Top.TestType, ttDMTTest);
  EXPECT_EQ(window->AxisSettings.Top.ParameterID, first->ID);
  EXPECT_TRUE(window->AxisSettings.Top.Logarithmic);
  EXPECT_FALSE(window->AxisSettings.Top.Inverted);
}

TEST_F(GraphLayout, RowsSetTheirAxesAndTheThirdRowNone)
{
  EXPECT_TRUE(Edit([&](TfrmGraphLayout &d) {
    Select(d.TypeBox(5, 1), "CPT parameter");
    // The three rows take different entries, so that a mix-up between them would show.
    d.ParameterBox(5, 1)->setCurrentIndex(2);
    d.InvButton(5, 1)->setChecked(true);
    Select(d.TypeBox(5, 2), "CPT parameter");
    d.ParameterBox(5, 2)->setCurrentIndex(3);
    d.LogButton(5, 2)->setChecked(true);
    Select(d.TypeBox(5, 3), "CPT parameter");
    d.ParameterBox(5, 3)->setCurrentIndex(4);
    d.OkButton()->click();
  }));
  const TGraphWindow *window = cfg->Graphs.Get(5);
  // Box indices are not channel numbers, so the axes are compared with the IDs stored in the
  // series.
  const int top = window->GetSeries(1)->ParameterID;
  const int bottom = window->GetSeries(2)->ParameterID;
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, 0);
  EXPECT_NE(top, bottom);
  EXPECT_GT(window->GetSeries(3)->ParameterID, 0);
  EXPECT_EQ(window->AxisSettings.Top.ParameterID, top);
  EXPECT_TRUE(window->AxisSettings.Top.Inverted);
  EXPECT_FALSE(window->AxisSettings.Top.Logarithmic);
  EXPECT_EQ(window->AxisSettings.Bottom.ParameterID, bottom);
  EXPECT_TRUE(window->AxisSettings.Bottom.Logarithmic);
}

TEST_F(GraphLayout, OkWithoutChangesKeepsTheLayoutAndCancelKeepsEverything)
{
  TGraphWindow *window = cfg->Graphs.Get(2);
  // Row 2 and the bottom axis are given the same type and parameter, since OK writes the axis from
  // its row. If they disagreed, the bytes would change without any control being touched.
  window->AxisSettings.Top.Logarithmic = true;
  window->AxisSettings.Bottom.Inverted = true;
  window->GetSeries(2)->TestType = ttCPT;
  window->GetSeries(2)->ParameterID = 1;
  window->AxisSettings.Bottom.TestType = ttCPT;
  window->AxisSettings.Bottom.ParameterID = 1;
  window->Width = 42;
  window->WidthMode = wsFixedSize;
  const QByteArray before = SettingsBytes();
  EXPECT_TRUE(Edit([](TfrmGraphLayout &d) { d.OkButton()->click(); }));
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_TRUE(cfg->ShowGraphLayoutOnFileLoad);

  // Every kind of control changed, then Cancel.
  EXPECT_FALSE(Edit([](TfrmGraphLayout &d) {
    // The changes are spread over several windows, and none of them may reach the settings before
    // OK.
    d.TypeBox(1, 1)->setCurrentIndex(0);
    d.ParameterBox(2, 1)->setCurrentIndex(5);
    d.DisplayBox(2, 1)->setCurrentIndex(2);
    d.LogButton(3, 1)->setChecked(true);
    d.InvButton(2, 2)->setChecked(false);
    d.ShowOnLoad()->setChecked(false);
    d.reject();
  }));
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_TRUE(cfg->ShowGraphLayoutOnFileLoad);

  EXPECT_TRUE(Edit([](TfrmGraphLayout &d) {
    d.ShowOnLoad()->setChecked(false);
    d.OkButton()->click();
  }));
  EXPECT_FALSE(cfg->ShowGraphLayoutOnFileLoad);
}

TEST_F(GraphLayout, AdvancedButtonRunsWhatItIsGiven)
{
  int runs = 0;
  // Edit is not used here because it passes no handler for the advanced button. The dialog is
  // cancelled afterwards so that the call below can return.
  QTimer::singleShot(0, [&] {
    auto *dialog = dynamic_cast<TfrmGraphLayout *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->AdvancedButton()->isEnabled());
    dialog->AdvancedButton()->click();
    dialog->reject();
  });
  EditGraphLayout(*GlobalTest, nullptr, [&](TDaneSondowania &test, QWidget *parent) {
    // Compares addresses: the handler must be given the open test itself and not a copy.
    EXPECT_EQ(&test, GlobalTest);
    EXPECT_NE(parent, nullptr);
    ++runs;
  });
  EXPECT_EQ(runs, 1);
}

} // namespace

// Five windows of channel names as long as the program's own still fit a 1280-pixel screen.
TEST_F(GraphLayout, FiveWindowsOfLongChannelNamesFitAScreen)
{
  bool fits = false;
  EXPECT_FALSE(Edit([&](TfrmGraphLayout &dialog) {
    // Measures the width the layout asks for, not the width on show, so the screen the test runs
    // on does not affect the result.
    fits = dialog.sizeHint().width() <= 1280;
    dialog.reject();
  }));
  EXPECT_TRUE(fits);
}
