/*
 * Checks that the vane display dialog loads its controls from the settings, writes them back on OK
 * and leaves them alone on cancel. The settings object is shared with the dialog, so the tests
 * compare its fields directly.
 */
#include "VaneDisplayDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>

namespace
{

class VaneDisplay : public ProgramObjects
{
};

TEST_F(VaneDisplay, OnlyTheTickedInformationIsStored)
{
  TCPT_CFG &cfg = *GlobalCFG;
  // Chosen so that the controls differ: the depth item is ticked, the next one is not, and the
  // unit information has its own check box.
  cfg.VaneDisplayOptions = {vdDepth, vdShearStrengthUnitInfo};
  cfg.VaneShearStrengthUnit = 1;
  TfrmVaneDisplaySettings dialog(cfg);
  EXPECT_EQ(dialog.Information()->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.Information()->item(1)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(dialog.UnitInformation()->isChecked());
  EXPECT_EQ(dialog.Unit()->currentIndex(), 1);
  EXPECT_EQ(dialog.Unit()->count(), VaneShearStrengthUnitItems().size());

  dialog.Information()->item(0)->setCheckState(Qt::Unchecked);
  dialog.Information()->item(1)->setCheckState(Qt::Checked);
  dialog.UnitInformation()->setChecked(false);
  dialog.Unit()->setCurrentIndex(0);
  // The width spin stops at 0.05, so the store never meets a width it refuses.
  dialog.Width()->setValue(0);
  EXPECT_DOUBLE_EQ(dialog.Width()->value(), 0.05);
  dialog.SetLineColor(QColor(0, 0, 255));
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The set is replaced and not added to: depth and unit information, both present at the start,
  // are gone.
  EXPECT_EQ(cfg.VaneDisplayOptions, std::set<TVaneDisplayOption>{vdShearStrength});
  EXPECT_EQ(cfg.VaneShearStrengthUnit, 0);
  EXPECT_DOUBLE_EQ(cfg.VaneTestLine.Width(), 0.05);
  // The colour is stored with blue in the high byte, so pure blue gives 0xff0000.
  EXPECT_EQ(cfg.VaneTestLine.Color(), 0xff0000);
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(VaneDisplay, CancelStoresNothing)
{
  TCPT_CFG &cfg = *GlobalCFG;
  // Copies, since a reference would follow the change it is meant to detect.
  const auto options = cfg.VaneDisplayOptions;
  const double width = cfg.VaneTestLine.Width();
  TfrmVaneDisplaySettings dialog(cfg);
  dialog.Information()->item(0)->setCheckState(Qt::Unchecked);
  dialog.Width()->setValue(2);
  dialog.SetLineColor(QColor(1, 2, 3));
  dialog.reject();
  EXPECT_EQ(cfg.VaneDisplayOptions, options);
  EXPECT_DOUBLE_EQ(cfg.VaneTestLine.Width(), width);
}

} // namespace
