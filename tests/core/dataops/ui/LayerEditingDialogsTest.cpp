// "Edit layer" and "Edit soil bar", driven through their fields over a classified test.
#include "ColumnsShown.h"
#include "DialogAnswers.h"
#include "EditLayerDialog.h"
#include "EditSoilBarDialog.h"
#include "FloatEdit.h"

#include "CPT_CFG.h"
#include "DataopsTestSupport.h"
#include "DictionaryValues.h"
#include "GlobalObjects.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include "WidgetTestApp.h"
#include <QCoreApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace dataopstest;

namespace
{

// Puts its own configuration and parameter definitions in the globals for each test, over a test
// of four adjoining layers. The dialogs are reached through EditLayerProperties and EditSoilBar,
// and `bar` is then read to see what they stored.
class LayerDialogs : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Comes first because Qt needs its application object before any widget is created.
    WidgetTestApp();
    previousCfg = GlobalCFG;
    GlobalCFG = &cfg;
    previousDefinitions = GlobalSoilParameterDefinitions;
    GlobalSoilParameterDefinitions = &definitions;
    cfg.GeoTechnicalLayers.AppendNew("1a", "sand");
  }
  void TearDown() override
  {
    GlobalCFG = previousCfg;
    GlobalSoilParameterDefinitions = previousDefinitions;
  }
  // Types as a user would: the old text is selected so that it is replaced, and the keys pass
  // through the field's own handling. No Enter or loss of focus follows, so editingFinished is
  // emitted by hand.
  static void type(TFloatEdit *field, const QString &text)
  {
    field->selectAll();
    QTest::keyClicks(field, text);
    emit field->editingFinished();
  }
  // An empty string when nothing has been shown, so it can be called without checking first.
  QString lastShown() const { return answers.shown.empty() ? QString() : answers.shown.back().text; }

  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
  TCPT_CFG cfg;
  TCPT_CFG *previousCfg = nullptr;
  TSoilParameterDefinitions definitions;
  TSoilParameterDefinitions *previousDefinitions = nullptr;
  // Readings every 0.02 m from 0 to 6 m; layers 0-1 (3), 1-3 (4), 3-4 (5), 4-6 (6).
  std::unique_ptr<TDaneSondowania> test = makeTest(0.0, 6.0, 0.02);
  // Members are initialised in order of declaration, so this must stay below `test`, which
  // classify works on. Both exist before SetUp runs.
  TSoilBar *bar = classify(*test, 1, {{0, 1, 3}, {1, 3, 4}, {3, 4, 5}, {4, 6, 6}});
};

TEST_F(LayerDialogs, EditLayerRefusesAThinLayerThenMovesTheLayerAbove)
{
  bool stayedOpen = false;
  QString thinRefusal;
  WhenShown<TfrmEditLayerProperties>([&](TfrmEditLayerProperties &dialog) {
    EXPECT_TRUE(dialog.TopEdit()->isEnabled());
    // The limits keep one reading of 0.02 m for each neighbour: the layer above starts at 0.00,
    // giving 0.02, and the one below ends at 4.00, giving 3.98.
    EXPECT_DOUBLE_EQ(dialog.TopEdit()->Minimum(), 0.02);
    EXPECT_DOUBLE_EQ(dialog.BottomEdit()->Maximum(), 3.98);
    EXPECT_EQ(dialog.AboveTop()->text(), "0.00[m]");
    // The bottom becomes 1.00 + 0.019 = 1.019, displayed as 1.02. OK must still refuse, although
    // the rounded figures look like a full 0.02 m.
    type(dialog.ThicknessEdit(), "0.019");
    EXPECT_EQ(dialog.BottomEdit()->text(), "1.02") << "the thickness moves the bottom";
    dialog.btnOKClick();
    stayedOpen = dialog.isVisible();
    // Kept at once, before the corrections that follow can lead to another message.
    thinRefusal = lastShown();
    // The top moved up, then OK.
    type(dialog.TopEdit(), "0.5");
    type(dialog.BottomEdit(), "3");
    // From 0.5 to 3 m is 2.50 m: the thickness follows the top and bottom, just as the bottom
    // followed the thickness above.
    EXPECT_EQ(dialog.ThicknessEdit()->text(), "2.50");
    dialog.btnOKClick();
  });
  EXPECT_TRUE(EditLayerProperties(test.get(), 1));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(thinRefusal, "Thickness of layer cannot be lower than measurement distance");
  EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 0.5);
  EXPECT_DOUBLE_EQ(bar->Get(0)->Bottom(), 0.5) << "the layer above ends where this one starts";
  EXPECT_DOUBLE_EQ(bar->Get(2)->Top, 3.0);
}

TEST_F(LayerDialogs, EditLayerFieldsFollowTheNeighboursAndTheGrid)
{
  WhenShown<TfrmEditLayerProperties>([&](TfrmEditLayerProperties &dialog) {
    // The top field is held within the room the neighbours leave.
    type(dialog.TopEdit(), "-3");
    // The layer above starts at 0.00 and must keep one reading, so -3 is pulled up to 0.02.
    EXPECT_EQ(dialog.TopEdit()->text(), "0.02");
    // Choosing a soil names the layer after it.
    dialog.Soil()->setCurrentIndex(dialog.Soil()->findData(7));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit dialog.Soil()->activated(dialog.Soil()->currentIndex());
    EXPECT_EQ(dialog.Description()->text(), dialog.Soil()->currentText());
    // A parameter's value can be typed only once its "Def" box is cleared.
    QTableWidget *grid = dialog.Parameters();
    // In each row of this grid column 0 carries the "Def" box and column 1 the value.
    EXPECT_FALSE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);
    grid->item(2, 0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->item(2, 1)->flags() & Qt::ItemIsEditable);
    grid->item(2, 1)->setText("17.5");
    EXPECT_EQ(dialog.GeoTechSymbol()->currentIndex(), 0) << "Not assigned";
    dialog.GeoTechSymbol()->setCurrentText("1a");
    dialog.reject();
  });
  EXPECT_FALSE(EditLayerProperties(test.get(), 1));
  EXPECT_DOUBLE_EQ(bar->Get(1)->Top, 1.0);
  EXPECT_EQ(bar->Get(1)->NrKlasy, 4) << "Cancel changes nothing";
  EXPECT_TRUE(bar->Get(1)->GeoTechnicalLayer.isEmpty());

  // First layer: no top; last layer: no bottom, but its thickness still moves it.
  WhenShown<TfrmEditLayerProperties>([&](TfrmEditLayerProperties &dialog) {
    EXPECT_TRUE(dialog.TopEdit()->isEnabled());
    EXPECT_FALSE(dialog.BottomEdit()->isEnabled());
    EXPECT_TRUE(dialog.BelowTop()->text().isEmpty());
    // The last layer starts at 4 m, so a thickness of 1.5 puts its bottom at 5.5 m.
    type(dialog.ThicknessEdit(), "1.5");
    dialog.GeoTechSymbol()->setCurrentText("1a");
    dialog.btnOKClick();
  });
  EXPECT_TRUE(EditLayerProperties(test.get(), 3));
  EXPECT_DOUBLE_EQ(bar->Get(3)->Bottom(), 5.5);
  EXPECT_EQ(bar->Get(3)->GeoTechnicalLayer, "1a");
  WhenShown<TfrmEditLayerProperties>([&](TfrmEditLayerProperties &dialog) {
    EXPECT_FALSE(dialog.TopEdit()->isEnabled());
    dialog.reject();
  });
  EXPECT_FALSE(EditLayerProperties(test.get(), 0));
  // Without a test the call must return false by itself; no handler is waiting to close a form.
  EXPECT_FALSE(EditLayerProperties(nullptr, 0));
}

TEST_F(LayerDialogs, PlusAddsASymbolAtOnce)
{
  // The texts are taken in the order queued: the symbol first, then its name.
  answers.queueText("2b");
  answers.queueText("clay");
  WhenShown<TfrmEditLayerProperties>([&](TfrmEditLayerProperties &dialog) {
    dialog.AddGeoEngSymbol()->click();
    EXPECT_EQ(dialog.GeoEngSymbol()->currentText(), "2b");
    dialog.reject();
  });
  EXPECT_FALSE(EditLayerProperties(test.get(), 1));
  EXPECT_NE(cfg.GeologicalEngeeneeringLayers.GetBySymbol("2b"), nullptr) << "kept after Cancel";
}

TEST_F(LayerDialogs, EditSoilBarRefusesAGapAndAsksAboutTheDepth)
{
  QString gap;
  WhenShown<TfrmEditSoilBar>([&](TfrmEditSoilBar &dialog) {
    QTableWidget *grid = dialog.Grid();
    // Lets the layout settle, so that the columns are measured at their real widths.
    QCoreApplication::processEvents();
    // Every column of the layers and their parameters in view at the opening size.
    EXPECT_TRUE(AllColumnsShown(grid)) << dialog.width() << "x" << dialog.height();
    ASSERT_EQ(grid->rowCount(), TfrmEditSoilBar::HeadingRows + 4);
    EXPECT_EQ(grid->item(TfrmEditSoilBar::HeadingRows + 1, TfrmEditSoilBar::colTop)->text(), "1.00");
    // Layer 2 ends at 3.00 m, so starting layer 3 at 3.10 leaves a gap of 0.10 m.
    grid->item(TfrmEditSoilBar::HeadingRows + 2, TfrmEditSoilBar::colTop)->setText("3.10");
    dialog.btnOKClick();
    gap = lastShown();
    // The cursor is placed on the upper layer of the faulty pair, layer 2.
    EXPECT_EQ(grid->currentRow(), TfrmEditSoilBar::HeadingRows + 1);
    grid->item(TfrmEditSoilBar::HeadingRows + 2, TfrmEditSoilBar::colTop)->setText("3.00");
    // The column ends at 5.5 m, above the last reading: No keeps the dialog open.
    grid->item(TfrmEditSoilBar::HeadingRows + 3, TfrmEditSoilBar::colThickness)->setText("1.5");
    // Queued before OK, which asks the question at once: 4 + 1.5 gives 5.5 m against a last
    // reading at 6 m.
    answers.queueAnswer(ui::No);
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.isVisible());
    // Brings the end back to 6 m, so the final OK has no question to ask.
    grid->item(TfrmEditSoilBar::HeadingRows + 3, TfrmEditSoilBar::colThickness)->setText("2.00");
    const int column = dialog.ParameterColumn(spConeFactor);
    ASSERT_GE(column, 0);
    // A parameter takes two columns, its "Def" box and then the value; the box is cleared before
    // 14 is entered.
    grid->item(TfrmEditSoilBar::HeadingRows, column)->setCheckState(Qt::Unchecked);
    grid->item(TfrmEditSoilBar::HeadingRows, column + 1)->setText("14");
    dialog.btnOKClick();
  });
  EXPECT_TRUE(EditSoilBar(test.get()));
  EXPECT_EQ(gap, "Error in row 2 or 3. Bottom of layer 2 is different than top of layer 3");
  // Being the last message, it also shows that the final OK raised none.
  EXPECT_EQ(answers.shown.at(answers.shown.size() - 1).text,
            "Depth of test (6.000) is different than depth of soilbar (5.500). Are you sure to continue?");
  const TSoilParameter *p = bar->Get(0)->SoilParameters().GetByID(spConeFactor, false);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->OverrideDefault);
  EXPECT_DOUBLE_EQ(p->Value(), 14);
}

} // namespace
