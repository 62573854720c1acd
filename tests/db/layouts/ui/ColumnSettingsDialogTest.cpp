/*
 * Checks the dialog that edits one column of a hole log layout. The dialog works on a private copy
 * of the column: controls are filled from it, SaveSettings writes the controls into it, and
 * ShowColumnSettings hands the result to the real column after OK. Tests that need just the
 * controls build the form directly, while those about OK and Cancel run the modal dialog with a
 * prepared handler. Questions and text prompts are answered from a queue that has to be filled
 * before the dialog asks.
 */
#include "ColumnSettingsDialog.h"

#include "../LayoutTestSupport.h"
#include "BuiltInLayouts.h"
#include "HoleLogPrint.h"
#include "LogColumn.h"
#include "ModalAnswer.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace
{

struct ColumnSettingsTest : ::testing::Test {
  LayoutWorld world;
  THoleLogList layouts;
  // The queue is declared before the scope that holds its address, so it is destroyed after it.
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  THoleLogLayout *layout = nullptr;

  static void SetUpTestSuite()
  {
    // The platform is chosen before the application object is created, because Qt reads it at that
    // moment.
    UsePageTestPlatform();
    WidgetTestApp();
  }
  ColumnSettingsTest()
  {
    AddBuiltInLayouts(layouts);
    // A borrowed pointer: the list owns the layout, and Column returns pointers into that same
    // layout.
    layout = layouts.Get(0);
  }

  TGraphicsWindow *Column(int index) { return layout->Windows().Get(index); }

  // Builds the form without showing it. The controls are initialised first, then the layout is
  // given and the column last, so the column meets a form that already knows its surroundings.
  std::unique_ptr<TfrmLayoutColumnProperty> Form(TGraphicsWindow *column)
  {
    auto form = std::make_unique<TfrmLayoutColumnProperty>();
    form->Initialize();
    form->SetLayout(layout);
    form->SetColumn(column);
    return form;
  }
};

TEST_F(ColumnSettingsTest, ShowsTheColumnAndWritesItBack)
{
  TGraphicsWindow *column = Column(4); // the elevation column: text from the layer depth
  auto form = Form(column);
  EXPECT_EQ(form->edDescription->text(), column->Description);
  EXPECT_EQ(form->cbGraphType->currentText(), QStringLiteral("Text"));
  EXPECT_EQ(form->cbTextSource->currentText(), QStringLiteral("Layer depth"));
  EXPECT_TRUE(form->cbTextSource->isEnabled());
  EXPECT_EQ(form->cbDepthMode->currentText(), QStringLiteral("elevation"));
  EXPECT_EQ(form->cbVertical->currentText(), QStringLiteral("Bottom"));
  EXPECT_EQ(form->rbAutosize->isChecked(), column->AutoSize);
  EXPECT_EQ(form->edDescriptionHeight->value(), layout->Windows().DescriptionHeight);
  EXPECT_NE(form->Column(), column) << "a private copy";

  form->edFixedWidth->setValue(33.5);
  // The fixed size has to be chosen as well as typed; the copy is then expected with AutoSize off
  // and a width of 33.5.
  form->rbFixedSize->setChecked(true);
  form->edDescriptionHeight->setValue(27);
  // Entries are looked up by their text, so the test does not depend on their position in the
  // list.
  form->cbDepthFrom->setCurrentIndex(form->cbDepthFrom->findText(QStringLiteral("top")));
  form->cbHorizontal->setCurrentIndex(form->cbHorizontal->findText(QStringLiteral("Right")));
  ASSERT_TRUE(form->SaveSettings(false));
  EXPECT_EQ(column->Width, Column(4)->Width) << "the column itself waits for the caller";
  EXPECT_EQ(layout->Windows().DescriptionHeight, 27) << "the heights go straight into the layout";
  const TGraphicsWindow &copy = *form->Column();
  EXPECT_EQ(copy.Width, 33.5);
  EXPECT_FALSE(copy.AutoSize);
  EXPECT_TRUE(copy.LayerDepth.Top);
  // The alignment is stored as a number, and Right is 2.
  EXPECT_EQ(copy.HorizontalTextAligment, 2);
  // The copy keeps the column's ID although it is an object of its own.
  EXPECT_EQ(copy.ID, column->ID);
}

// The first pass queues no text, so the prompt counts as cancelled and the typed title stays. The
// second queues one, and that replaces the typed title. Both passes still end as OK.
TEST_F(ColumnSettingsTest, OkAlwaysAsksForTheTitleAndCancellingKeepsTheTypedOne)
{
  TGraphicsWindow *column = Column(1);
  for (const bool answer : {false, true}) {
    if (answer)
      answers.queueText(QStringLiteral("Asked"));
    // The handler is set before the dialog opens, since ShowColumnSettings does not return until
    // the dialog is closed.
    WhenModal([](QDialog *dialog) {
      auto *form = static_cast<TfrmLayoutColumnProperty *>(dialog);
      form->edDescription->setText(QStringLiteral("Typed"));
      form->btnOK->click();
    });
    EXPECT_TRUE(ShowColumnSettings(column, layout));
    EXPECT_EQ(column->Description, answer ? QStringLiteral("Asked") : QStringLiteral("Typed"));
  }
  // One prompt for each pass: the question comes although the title field is filled.
  EXPECT_EQ(answers.prompts,
            (QStringList{QStringLiteral("Column description"), QStringLiteral("Column description")}));
}

// Sources 2 and 6 have no entry in the combo box, so it shows index -1. Saving must leave the
// stored source alone in that case; writing the index back would lose it.
TEST_F(ColumnSettingsTest, UnlistedTextSourceOpensUnselectedAndIsKept)
{
  for (const int source : {2, 6}) {
    TGraphicsWindow *column = Column(5);
    column->WindowType = gsText;
    column->SetTextSource(source);
    auto form = Form(column);
    EXPECT_EQ(form->cbTextSource->currentIndex(), -1) << source;
    ASSERT_TRUE(form->SaveSettings(false));
    EXPECT_EQ(form->Column()->TextSource(), source);
  }
}

TEST_F(ColumnSettingsTest, RemovingASetParameterThenCancellingLeavesTheColumn)
{
  TGraphicsWindow *column = Column(5);
  column->WindowType = gsText;
  column->SetTextSource(7);
  column->SetLayerParameters.Clear();
  column->SetLayerParameters.AddRange({1, 2});
  // Cancel goes first because both passes need the column with two parameters; the OK pass then
  // changes it for good.
  for (const bool ok : {false, true}) {
    // Removing a parameter asks for confirmation, and this is the Yes to it.
    answers.queueAnswer(ui::Yes);
    WhenModal([ok](QDialog *dialog) {
      auto *form = static_cast<TfrmLayoutColumnProperty *>(dialog);
      ASSERT_EQ(form->lbSet[0]->count(), 2);
      form->lbSet[0]->setCurrentRow(0);
      EXPECT_TRUE(form->btnSetDelete[0]->isEnabled());
      form->btnSetDelete[0]->click();
      EXPECT_EQ(form->lbSet[0]->count(), 1);
      // The private copy has lost the parameter as soon as the button is clicked, before OK or
      // Cancel decides about the column.
      EXPECT_EQ(form->Column()->SetLayerParameters.Count(), 1);
      (ok ? form->btnOK : form->btnCancel)->click();
    });
    EXPECT_EQ(ShowColumnSettings(column, layout), ok);
    ASSERT_EQ(column->SetLayerParameters.Count(), ok ? 1 : 2);
    // Row 0 held parameter 1 of {1, 2}, so after OK parameter 2 moves to the front.
    EXPECT_EQ(column->SetLayerParameters.Get(0)->ParameterID, ok ? 2 : 1);
  }
  EXPECT_TRUE(answers.shown.front().text.startsWith(QStringLiteral("You are going to remove \"")));
}

// A layout's soil column may be filled with colours, patterns or both: the dialog offers each, an
// OK without a change keeps the one the column had, and the one chosen is the one stored.
TEST_F(ColumnSettingsTest, SoilProfileOffersEveryFillingAndOkKeepsTheColumnsOwn)
{
  TGraphicsWindow *column = Column(5);
  column->WindowType = gsSoilProfile;
  {
    auto form = Form(column);
    QStringList captions;
    for (int i = 0; i < form->cbFillMethod->count(); ++i)
      captions << form->cbFillMethod->itemText(i);
    EXPECT_EQ(captions, (QStringList{"colors", "bitmaps", "mixed"}));
  }
  const TLayerFillStyle fillings[] = {lfsColor, lfsBitmap, lfsMixed};
  for (const TLayerFillStyle had : fillings) {
    // Three starting fillings are each confirmed untouched once and then changed to all three,
    // which includes choosing the same one again.
    column->SoilProfile.FillingMethod = had;
    WhenModal([](QDialog *dialog) { static_cast<TfrmLayoutColumnProperty *>(dialog)->btnOK->click(); });
    ASSERT_TRUE(ShowColumnSettings(column, layout));
    EXPECT_EQ(column->SoilProfile.FillingMethod, had) << "untouched, filling " << had;
    for (const TLayerFillStyle chosen : fillings) {
      // A new form reads the column again. SaveSettings changed just the former form's copy, so
      // the column still has its starting filling.
      auto form = Form(column);
      // The entry is found by the enum value kept as its data, not by caption or position.
      form->cbFillMethod->setCurrentIndex(form->cbFillMethod->findData(int(chosen)));
      ASSERT_TRUE(form->SaveSettings(false));
      EXPECT_EQ(form->Column()->SoilProfile.FillingMethod, chosen) << "from " << had << " to " << chosen;
    }
  }
}

// In the arrays of controls, index 0 belongs to the top axis and index 1 to the bottom axis.
TEST_F(ColumnSettingsTest, GraphSourceNoneClearsTheParameterButKeepsTheTestType)
{
  TGraphicsWindow *column = Column(5);
  column->WindowType = gsGraph;
  TAxisGraphSettings &top = column->GraphSourceSettings.TopAxisSettings;
  top.SetGraphSource(gsCPTParameter);
  top.SetParameterID(world.CPT.Get(0)->PropertyID());
  top.FieldTestTypeID = 3;
  auto form = Form(column);
  EXPECT_EQ(form->cbGraphSource[0]->currentText(), QStringLiteral("CPT parameter"));
  EXPECT_TRUE(form->cbGraphParameter[0]->isEnabled());
  // A CPT parameter needs no test type, so that box is disabled; its stored value 3 must survive
  // the saving all the same.
  EXPECT_FALSE(form->cbGraphTest[0]->isEnabled());
  EXPECT_TRUE(form->cbGraphParameter[0]->currentText().startsWith(
      QStringLiteral("[%1], ").arg(world.CPT.Get(0)->PropertyID())));
  form->cbGraphSource[0]->setCurrentIndex(form->cbGraphSource[0]->findText(QStringLiteral("None")));
  EXPECT_FALSE(form->cbGraphParameter[0]->isEnabled());
  ASSERT_TRUE(form->SaveSettings(false));
  const TAxisGraphSettings &saved = form->Column()->GraphSourceSettings.TopAxisSettings;
  EXPECT_EQ(saved.GraphSource(), gsNotSet);
  // No source means no parameter, which is stored as -1.
  EXPECT_EQ(saved.ParameterID(), -1);
  EXPECT_EQ(saved.FieldTestTypeID, 3);

  // DPT measurements list the DPT parameters and keep the chosen one.
  form->cbGraphSource[1]->setCurrentIndex(
      form->cbGraphSource[1]->findText(QStringLiteral("DPT measurements")));
  // The count is asserted first, because index 1 is selected next.
  ASSERT_EQ(form->cbGraphParameter[1]->count(), world.DPT.Count());
  form->cbGraphParameter[1]->setCurrentIndex(1);
  ASSERT_TRUE(form->SaveSettings(false));
  EXPECT_EQ(form->Column()->GraphSourceSettings.BottomAxisSettings.ParameterID(),
            world.DPT.Get(1)->PropertyID());
}

} // namespace

TEST_F(ColumnSettingsTest, SampleParameterPageShowsTheSetAndOkKeepsTheTickedOnesInTheirOrder)
{
  // The page offers the favourite sample parameters of the program's configuration.
  TTabulonConfig config;
  // Starts from an empty list, so the page offers exactly the three parameters added below.
  config.LayerPropertiesFavoritiesList = TFavoriteList();
  std::vector<int> ids;
  for (int i = 0; i < world.World.Properties.Count() && ids.size() < 3; ++i) {
    const TPropertyDefinition *d = world.World.Properties.Get(i);
    // Takes the first three numeric definitions that are valid for samples, in the order of the
    // definitions.
    if (d->ValidFor().Contains(dtSamples) && d->PropertyType() == lptNumber) {
      ids.push_back(d->PropertyID());
      config.LayerPropertiesFavoritiesList.Add(d->PropertyID());
    }
  }
  ASSERT_EQ(ids.size(), 3u) << "the built-in definitions offer sample parameters";
  HoleLogPrintContext().Config = &config;
  // The global context points to a local configuration. This object clears the pointer on leaving
  // the test, also after a failed assertion, and as it is declared later it is destroyed before
  // the configuration.
  struct Restore {
    ~Restore() { HoleLogPrintContext().Config = nullptr; }
  } restore;
  const int first = ids[0], second = ids[1], third = ids[2];

  TGraphicsWindow *column = Column(5);
  column->SetSampleParameters.Clear();
  // Stored in reverse on purpose: the list shows the definitions' order, while the set has its
  // own.
  column->SetSampleParameters.AddRange({second, first});
  auto form = Form(column);
  QListWidget *list = form->lbSampleParameters;
  ASSERT_EQ(list->count(), 3);
  const auto idAt = [list](int row) { return list->item(row)->data(Qt::UserRole).toInt(); };
  EXPECT_EQ((std::vector<int>{idAt(0), idAt(1), idAt(2)}), ids) << "in the definitions' order";
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);

  // Unticking one and ticking another keeps the set's own order for what stays and appends the rest.
  list->item(1)->setCheckState(Qt::Unchecked);
  list->item(2)->setCheckState(Qt::Checked);
  ASSERT_TRUE(form->SaveSettings(false));
  const TParametersDisplaySettings &saved = form->Column()->SetSampleParameters;
  // The set was {second, first}. Unticking row 1 drops second, first stays, and the newly ticked
  // third goes to the end.
  ASSERT_EQ(saved.Count(), 2);
  EXPECT_EQ(saved.Get(0)->ParameterID, first);
  EXPECT_EQ(saved.Get(1)->ParameterID, third);
  EXPECT_EQ(column->SetSampleParameters.Count(), 2) << "the column itself waits for the caller";
}
