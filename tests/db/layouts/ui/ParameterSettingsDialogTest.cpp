/*
 * Tests the dialog that picks a property and its display options for one parameter setting. The
 * fixture takes three properties from the reference world, makes two of them favourites and
 * publishes both world and configuration through globals. Tests first fill the property list, then
 * bind a setting, then check which controls are enabled and what OK writes back. The last test
 * goes through EditComplexParameter, with the modal dialog answered by a callback.
 */
#include "ParameterSettingsDialog.h"

#include "FavoritesAndDisplaySettings.h"
#include "HoleFixture.h"
#include "HoleLogPrint.h"
#include "LogColumnSettings.h"
#include "ModalAnswer.h"
#include "PageFonts.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// The layer properties of the reference world, with one number and one list property among the
// favourites and a third property that is not.
struct ParameterSettingsTest : ::testing::Test {
  HoleWorld world;
  TTabulonConfig config;
  // Borrowed from world.Properties, which owns the definitions; they stay null until the
  // constructor finds a match.
  const TPropertyDefinition *number = nullptr;
  const TPropertyDefinition *list = nullptr;
  const TPropertyDefinition *other = nullptr;

  static void SetUpTestSuite()
  {
    UsePageTestPlatform();
    WidgetTestApp();
  }

  ParameterSettingsTest()
  {
    HoleLogReferences.LayerProperties = &world.Properties;
    HoleLogPrintContext().Config = &config;
    config.LayerPropertiesFavoritiesList = TFavoriteList();
    for (int i = 0; i < world.Properties.Count(); ++i) {
      const TPropertyDefinition *d = world.Properties.Get(i);
      // Property 1 is skipped because the dialog lists it first without its being a favourite, so
      // it would not show what the favourites do.
      if (d->PropertyID() == 1 || !d->ValidFor().Contains(dtLayers))
        continue;
      // The first number property fills number; the next one falls through to other because number
      // is then taken. The world must therefore hold two number properties and one dictionary
      // property valid for layers.
      if (!number && d->PropertyType() == lptNumber)
        number = d;
      else if (!list && d->PropertyType() == lptDictionary)
        list = d;
      else if (!other && d->PropertyType() == lptNumber)
        other = d;
    }
    config.LayerPropertiesFavoritiesList.Add(number->PropertyID());
    config.LayerPropertiesFavoritiesList.Add(list->PropertyID());
  }
  ~ParameterSettingsTest() override
  {
    // The globals point into this fixture, so they are cleared before its members go away.
    HoleLogReferences = THoleLogReferences();
    HoleLogPrintContext() = THoleLogPrintContext();
  }

  // Finds a row by the definition's address kept in the item's user data, not by its text; -1
  // means it is not listed.
  static int RowOf(const TfrmAddEditComplexParameter &dialog, const TPropertyDefinition *d)
  {
    for (int i = 0; i < dialog.lbParameters->count(); ++i)
      if (dialog.lbParameters->item(i)->data(Qt::UserRole).value<void *>() == d)
        return i;
    return -1;
  }
};

TEST_F(ParameterSettingsTest, ListHoldsSoilTypeThenFavouritesOnly)
{
  TfrmAddEditComplexParameter dialog;
  dialog.FillProperties(1);
  ASSERT_EQ(dialog.lbParameters->count(), 3);
  EXPECT_EQ(RowOf(dialog, world.Properties.GetPropertyByID(1)), 0);
  // Only a place after the soil type is required; the order of the two favourites is left open.
  EXPECT_GE(RowOf(dialog, number), 1);
  EXPECT_GE(RowOf(dialog, list), 1);
  EXPECT_EQ(RowOf(dialog, other), -1);
}

TEST_F(ParameterSettingsTest, NoLongerFavouriteOpensUnselectedAndOkWaitsForAChoice)
{
  TParameterDisplaySettings setting;
  // A valid property that is not a favourite, so no row matches it and nothing gets selected.
  setting.ParameterID = other->PropertyID();
  TfrmAddEditComplexParameter dialog;
  dialog.FillProperties(1);
  dialog.SetParameter(&setting);
  EXPECT_TRUE(dialog.lbParameters->selectedItems().isEmpty());
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  EXPECT_FALSE(dialog.cbLayerPropertyDisplayMode->isEnabled());
  EXPECT_FALSE(dialog.cbDisplayPrefix->isEnabled());

  // A number property: no display mode, but a unit; a list property: the opposite.
  dialog.lbParameters->setCurrentRow(RowOf(dialog, number));
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_FALSE(dialog.cbLayerPropertyDisplayMode->isEnabled());
  EXPECT_TRUE(dialog.cbDisplayUnit->isEnabled());
  dialog.lbParameters->setCurrentRow(RowOf(dialog, list));
  EXPECT_TRUE(dialog.cbLayerPropertyDisplayMode->isEnabled());
  EXPECT_FALSE(dialog.cbDisplayUnit->isEnabled());
}

TEST_F(ParameterSettingsTest, NameShortcutOpensAsNameAndIsSavedAsName)
{
  TParameterDisplaySettings setting;
  setting.ParameterID = list->PropertyID();
  // The dialog shows this mode as "Name", so confirming without touching the mode still turns it
  // into cdName.
  setting.DispalyMode = cdNameShortcut;
  setting.DisplayPrefix = true;
  // Set to true so that a reset by OK would be noticed; the default might hide it.
  setting.JoinSameProperties = true;
  TfrmAddEditComplexParameter dialog;
  dialog.FillProperties(1);
  dialog.SetParameter(&setting);
  EXPECT_EQ(dialog.lbParameters->currentRow(), RowOf(dialog, list));
  EXPECT_EQ(dialog.cbLayerPropertyDisplayMode->currentText(), QStringLiteral("Name"));
  EXPECT_TRUE(dialog.cbDisplayPrefix->isChecked());
  dialog.cbDisplayUnit->setChecked(true);
  // Called directly, without running the dialog modally, so the result and the unbinding can be
  // checked on the same object.
  dialog.OkClicked();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(setting.DispalyMode, cdName);
  EXPECT_TRUE(setting.DisplayUnit);
  EXPECT_TRUE(setting.JoinSameProperties) << "left alone";
  EXPECT_EQ(dialog.Parameter(), nullptr) << "closing unbinds";
}

TEST_F(ParameterSettingsTest, CancelChangesNothingAndReturnsFalse)
{
  TParameterDisplaySettings setting;
  setting.ParameterID = number->PropertyID();
  setting.DispalyMode = cdSymbol;
  // Changes both the selection and a check box before cancelling, so the checks below would catch
  // edits written straight to the setting.
  WhenModal([this](QDialog *dialog) {
    auto *form = static_cast<TfrmAddEditComplexParameter *>(dialog);
    form->lbParameters->setCurrentRow(RowOf(*form, list));
    form->cbDisplayPrefix->setChecked(true);
    form->btnCancel->click();
  });
  EXPECT_FALSE(EditComplexParameter(&setting, 1));
  EXPECT_EQ(setting.ParameterID, number->PropertyID());
  EXPECT_EQ(setting.DispalyMode, cdSymbol);
  EXPECT_FALSE(setting.DisplayPrefix);
  // Without a setting to edit the answer is false, the same as after a cancel.
  EXPECT_FALSE(EditComplexParameter(nullptr, 1));

  // Makes the same selection but confirms it, so the setting moves from the number property to the
  // list property.
  WhenModal([this](QDialog *dialog) {
    auto *form = static_cast<TfrmAddEditComplexParameter *>(dialog);
    form->lbParameters->setCurrentRow(RowOf(*form, list));
    form->btnOK->click();
  });
  EXPECT_TRUE(EditComplexParameter(&setting, 1));
  EXPECT_EQ(setting.ParameterID, list->PropertyID());
}

} // namespace
