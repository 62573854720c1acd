// The per-layer characteristic value dialog: what the layer offers, what OK stores and what it
// refuses, and the question before a value calculated elsewhere is given up.
#include "LayerCharacteristicValue.h"
#include "CharacteristicParameters.h"
#include "DialogAnswers.h"
#include "HoleFixture.h"
#include "Layers.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kLiquidLimit = 43;

// Each test gets its own hole, because the dialog writes straight into the layer's property.
// Questions and messages go to `answers`, where a test queues its reply beforehand and reads the
// texts afterwards.
class LayerCharacteristicValue : public testing::Test
{
protected:
  void SetUp() override { hole = world.FullHole(); }
  TLayer *layer(int index) { return hole->Layers.Layer(index); }
  TLayerProperty *property(int index) { return layer(index)->LayerProperites().AddProperty(kLiquidLimit); }
  QStringList messages() const
  {
    QStringList out;
    for (const auto &m : answers.shown)
      out << m.text;
    return out;
  }

  // Members are built in the order they are declared, so the application exists before a test
  // constructs a dialog.
  QApplication &app = WidgetTestApp();
  HoleWorld world;
  std::unique_ptr<THole> hole;
  ui::ScriptedInteraction answers;
  // Declared after `answers`, so it is destroyed first and does not outlive the object it points
  // to.
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(LayerCharacteristicValue, OffersTheLayersSampleAndReadingAndStoresTheChoice)
{
  TLayerProperty *limit = property(0);
  limit->SetFloatValue(12);
  // The dialog takes its starting state from the property, so the value must be set before this
  // line.
  TfrmLayerCharValue form(layer(0), limit);
  EXPECT_TRUE(form.rbUserValue->isChecked());
  EXPECT_EQ(form.edUserValue->text(), "12");
  // This choice is enabled only for a property that already carries a group value, as the group
  // test below shows.
  EXPECT_FALSE(form.rbObtained->isEnabled());
  ASSERT_EQ(form.cbSample->count(), 1);
  EXPECT_EQ(form.cbSample->itemText(0), "Value: 5.000000, depth: 1.50m");
  // The reading at 3 m lies in the next layer.
  ASSERT_EQ(form.cbExternal->count(), 1);
  EXPECT_EQ(form.cbExternal->itemText(0), "Value 10.000000 at 1.00[m]");
  EXPECT_FALSE(form.cbExternal->isEnabled());

  form.rbExternal->setChecked(true);
  EXPECT_TRUE(form.cbExternal->isEnabled());
  EXPECT_FALSE(form.edUserValue->isEnabled());
  // Decide runs without the window being shown. It is the step that writes the choice into the
  // property, or returns false and reports why.
  ASSERT_TRUE(form.Decide());
  EXPECT_EQ(limit->CharacteristicValueMode, csFromSingleExternal);
  EXPECT_EQ(limit->CharacteristicValueSourceID, 0); // first of the hole's readings of the parameter

  // Reopened, the dialog shows that choice; a user value replaces it, empty meaning missing.
  TfrmLayerCharValue again(layer(0), limit);
  EXPECT_TRUE(again.rbExternal->isChecked());
  // Switching to the user value also lets go of the external source: after Decide the mode is
  // csUserValue and the cleared edit is stored as NaN, not as zero.
  again.rbUserValue->setChecked(true);
  again.edUserValue->clear();
  ASSERT_TRUE(again.Decide());
  EXPECT_EQ(limit->CharacteristicValueMode, csUserValue);
  EXPECT_TRUE(std::isnan(limit->NativeValue));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LayerCharacteristicValue, RefusesASourceTheLayerCannotServe)
{
  // The clay 2-5 m has one reading and no sample.
  const struct {
    int choice; // 0 sample, 1 calculate without source, 2 calculate from samples, 3 without method
    const char *message;
  } cases[] = {
      {0, "Please select sample"},
      {1, "Select data source to calculate value"},
      {2, "Cannot calculate value based on selected data source"},
      {3, "Select calculation method"},
  };
  for (const auto &c : cases) {
    // The list is emptied for each case, so the comparison below sees the message of this refusal
    // and nothing from the case before.
    answers.shown.clear();
    TLayerProperty *limit = property(1);
    TfrmLayerCharValue form(layer(1), limit);
    if (c.choice == 0)
      form.rbSample->setChecked(true);
    else {
      // Case 1 stops here with no data source chosen. Case 2 goes on to pick the samples, of which
      // this layer has none.
      form.rbCalculate->setChecked(true);
      if (c.choice == 2)
        form.DataSources->button(1)->setChecked(true);
      if (c.choice == 3) {
        // A source is picked here so that the missing method is what remains to be refused.
        form.DataSources->button(2)->setChecked(true);
        // An exclusive button group does not let its checked button be unchecked, so exclusivity
        // has to go before the loop can leave no method chosen.
        form.Methods->setExclusive(false);
        for (QAbstractButton *button : form.Methods->buttons())
          button->setChecked(false);
      }
    }
    EXPECT_FALSE(form.Decide()) << c.message;
    EXPECT_EQ(messages(), QStringList{c.message});
    // A refusal must not half-apply the choice: the mode is still the user value although another
    // radio button is checked.
    EXPECT_EQ(limit->CharacteristicValueMode, csUserValue);
  }
}

TEST_F(LayerCharacteristicValue, GivingUpAGroupValueAsksFirst)
{
  TLayerProperty *limit = property(0);
  // Mode and method are set by hand to look like the result of a group calculation. The dialog
  // reads them when it is constructed, so this has to come first.
  limit->CharacteristicValueMode = csFromBrevandByGeoTech;
  limit->CharacteristicValueCalculationMethod = mvMeanEC7Minus;
  TPropertyDefinition *definition = limit->Definition;
  TfrmLayerCharValue form(layer(0), limit);
  EXPECT_TRUE(form.rbObtained->isChecked());
  EXPECT_TRUE(form.rbObtained->isEnabled());
  EXPECT_EQ(form.cbObtained->currentText(), "geotechnical layer for group of holes");
  EXPECT_TRUE(form.Methods->button(int(mvMeanEC7Minus))->isChecked());
  form.rbCalculate->setChecked(true);
  // Source 0 combines readings and samples, which is why the accepted choice ends as
  // csFromExternalAndSamples below.
  form.DataSources->button(0)->setChecked(true);
  form.Methods->button(int(mvMean))->setChecked(true);

  // The reply has to be queued before Decide, which asks its question during the call.
  answers.queueAnswer(ui::No);
  EXPECT_FALSE(form.Decide());
  EXPECT_EQ(messages().last(), "Uff... :)");
  EXPECT_EQ(limit->CharacteristicValueMode, csFromBrevandByGeoTech);
  EXPECT_EQ(limit->CharacteristicValueCalculationMethod, mvMeanEC7Minus);
  EXPECT_EQ(definition->MeanCalculationMethod(), mvMean); // already taken over, as the user chose it

  // The same form is decided again with its choices unchanged, so the different outcome comes from
  // the answer alone.
  answers.queueAnswer(ui::Yes);
  ASSERT_TRUE(form.Decide());
  EXPECT_EQ(limit->CharacteristicValueMode, csFromExternalAndSamples);
  EXPECT_EQ(limit->CharacteristicValueCalculationMethod, mvMean);
}

TEST_F(LayerCharacteristicValue, ShownModallyOKIsTrueCancelFalse)
{
  for (bool ok : {true, false}) {
    // The callback is registered before the modal call, because that call does not return until
    // the dialog is closed.
    WhenShown<TfrmLayerCharValue>([ok](TfrmLayerCharValue &form) {
      auto *box = form.findChild<QDialogButtonBox *>();
      box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(ShowLayerCharacteristicValue(layer(0), property(0)), ok);
  }
}

} // namespace
