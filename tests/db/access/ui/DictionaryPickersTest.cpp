// The two dictionary pickers: what they preselect, when OK can be pressed, and what each way of
// leaving them returns.
#include "DictionaryPickers.h"

#include "Dictionaries.h"
#include "ModalAnswer.h"
#include "WidgetTestApp.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Two top-level values, the first with a child that has a child of its own.
void fillTree(TDictionaryValues &values)
{
  values.SortMode = 0;
  TDictionaryValue *sand = values.AddItem(1, "Sand", "Sa");
  values.AddItem(2, "Clay", "Cl");
  auto fine = std::make_unique<TDictionaryValue>(3, "Fine sand", "FSa", 0, nullptr);
  TDictionaryValue *fineSand = fine.get();
  sand->Add(std::move(fine));
  fineSand->Add(std::make_unique<TDictionaryValue>(4, "Very fine sand", "VFSa", 0, nullptr));
}

TEST(DictionaryPickers, EmptyComponentListDisablesOKAndCancelReturnsNothing)
{
  WidgetTestApp();
  TDictionaryValues empty;
  bool okEnabled = true;
  int items = -1;
  WhenModal([&](QDialog *dialog) {
    auto *picker = static_cast<TfrmSelectDictionaryValue *>(dialog);
    okEnabled = picker->btnOK->isEnabled();
    items = picker->lvValues->topLevelItemCount();
    dialog->reject();
  });
  EXPECT_EQ(SelectSoilComponent(empty, nullptr), nullptr);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(items, 0);
}

TEST(DictionaryPickers, ComponentPickerPreselectsTheGivenValueElseTheFirst)
{
  WidgetTestApp();
  TDictionaryValues values;
  fillTree(values);
  // Without a preselected value OK can be pressed at once and gives the first value.
  WhenModal([](QDialog *dialog) { static_cast<TfrmSelectDictionaryValue *>(dialog)->btnOK->click(); });
  EXPECT_EQ(SelectSoilComponent(values, nullptr), values.Get(0));
  WhenModal([](QDialog *dialog) { static_cast<TfrmSelectDictionaryValue *>(dialog)->btnOK->click(); });
  EXPECT_EQ(SelectSoilComponent(values, values.Get(1)), values.Get(1));
  // Only top-level values are offered.
  TfrmSelectDictionaryValue picker;
  picker.FillSoilStages(values, nullptr);
  EXPECT_EQ(picker.lvValues->topLevelItemCount(), 2);
  EXPECT_EQ(picker.lvValues->topLevelItem(1)->text(0), "Clay");
}

TEST(DictionaryPickers, TreePickerCancelReturnsThePreselectedValue)
{
  WidgetTestApp();
  TDictionaryValues values;
  fillTree(values);
  TDictionaryValue *deep = values.GetByID(4, true);
  ASSERT_NE(deep, nullptr);
  // A nil dictionary returns at once, without a dialog.
  EXPECT_EQ(SelectDictionaryValueInTree(nullptr, "Select sedimentation", deep), deep);

  QString caption;
  bool okEnabled = false;
  WhenModal([&](QDialog *dialog) {
    caption = dialog->windowTitle();
    okEnabled = static_cast<TfrmSelectDictValueTree *>(dialog)->btnOK->isEnabled();
    dialog->reject();
  });
  EXPECT_EQ(SelectDictionaryValueInTree(&values, "Select chronostratygraphy", deep), deep);
  EXPECT_EQ(caption, "Select chronostratygraphy");
  EXPECT_TRUE(okEnabled);

  // Choosing another node by double click returns it.
  WhenModal([](QDialog *dialog) {
    auto *tree = static_cast<TfrmSelectDictValueTree *>(dialog)->tvValues;
    QTreeWidgetItem *clay = tree->topLevelItem(1);
    tree->setCurrentItem(clay);
    emit tree->itemDoubleClicked(clay, 0);
  });
  EXPECT_EQ(SelectDictionaryValueInTree(&values, "Select sedimentation", deep), values.GetByID(2, false));
}

TEST(DictionaryPickers, TreeHoldsEveryDepthAndWithoutSelectionOKIsOff)
{
  WidgetTestApp();
  TDictionaryValues values;
  fillTree(values);
  TfrmSelectDictValueTree picker;
  picker.SetDictionary(&values, nullptr);
  ASSERT_EQ(picker.tvValues->topLevelItemCount(), 2);
  QTreeWidgetItem *sand = picker.tvValues->topLevelItem(0);
  ASSERT_EQ(sand->childCount(), 1);
  ASSERT_EQ(sand->child(0)->childCount(), 1);
  EXPECT_EQ(sand->child(0)->child(0)->text(0), "Very fine sand");
  EXPECT_FALSE(picker.btnOK->isEnabled());
  picker.tvValues->setCurrentItem(sand->child(0));
  EXPECT_TRUE(picker.btnOK->isEnabled());
  EXPECT_EQ(picker.SelectedValue(), values.GetByID(3, true));
}

} // namespace
