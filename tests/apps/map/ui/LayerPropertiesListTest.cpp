// The layer parameter display list: what each level offers and what OK, Cancel and "Set as
// default" leave in the lists.
#include "LayerPropertiesList.h"
#include "CrossDatabase.h"
#include "FavoritesAndDisplaySettings.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Each test starts from a list holding parameters 1 and 4. The dialog edits its own settings, so
// tests compare d->Settings(), the dialog's state, with list, the caller's.
class LayerPropertiesListTest : public testing::Test
{
protected:
  LayerPropertiesListTest()
  {
    WidgetTestApp();
    // Identifiers 1 and 4 leave 3 free for the entry made through open(), so a result of {1, 4, 3}
    // proves appending rather than sorting.
    list.Append(std::make_unique<TParameterDisplaySettings>(1, cdName, false, false, false, udShort));
    list.Append(std::make_unique<TParameterDisplaySettings>(4, cdName, false, false, false, udShort));
  }
  static std::vector<int> ids(const TParametersDisplaySettings &s)
  {
    std::vector<int> out;
    for (int i = 0; i < s.Count(); ++i)
      out.push_back(s.Get(i)->ParameterID);
    return out;
  }
  // Builds the dialog without showing it, so the tests call its click handlers directly.
  // EditParameter is replaced because adding would otherwise need a person to answer; returning
  // true stands for OK.
  std::unique_ptr<TfrmLayerPropertiesList> open(int level)
  {
    auto d = std::make_unique<TfrmLayerPropertiesList>(&definitions);
    d->LoadSettings(list);
    d->SetLevel(level);
    // The parameter dialog, answered: a new entry becomes parameter 3.
    d->EditParameter = [](TParameterDisplaySettings *p, QWidget *) {
      p->ParameterID = 3;
      return true;
    };
    return d;
  }

  TPropertyDefinitions definitions{true};
  TParametersDisplaySettings list;
  ui::ScriptedInteraction interaction;
  // Declared after interaction and so destroyed before it, which keeps the pointer valid for the
  // whole life of scoped.
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(LayerPropertiesListTest, AtLevelZeroTheParentChoiceIsNotOfferedAndTheFlagStays)
{
  list.UseParentProperties = true;
  auto d = open(0);
  // isHidden() reads the widget's own flag; isVisible() would be false for any child here, because
  // the dialog itself is never shown.
  EXPECT_TRUE(d->pGetFromParent->isHidden());
  EXPECT_TRUE(d->lbSetOfParametersList->isEnabled());
  d->btnOKClick();
  EXPECT_TRUE(d->Settings().UseParentProperties);
  ASSERT_EQ(d->lbSetOfParametersList->count(), 2);
  EXPECT_FALSE(d->lbSetOfParametersList->item(0)->text().isEmpty());
}

TEST_F(LayerPropertiesListTest, TakingTheParentsListFreezesTheRowsAndOkKeepsBoth)
{
  list.UseParentProperties = true;
  auto d = open(1);
  EXPECT_FALSE(d->pGetFromParent->isHidden());
  EXPECT_TRUE(d->cbGetFromParent->isChecked());
  // The element type is spelled out because the pointers have different widget types, from which
  // no common type can be deduced.
  for (QWidget *w :
       std::initializer_list<QWidget *>{d->lbSetOfParametersList, d->btnAdd, d->btnEdit, d->btnDelete,
                                        d->btnSetAsDefault, d->pSelectedParameters})
    EXPECT_FALSE(w->isEnabled());
  d->btnOKClick();
  EXPECT_TRUE(d->Settings().UseParentProperties);
  EXPECT_EQ(ids(d->Settings()), std::vector<int>({1, 4}));

  d->cbGetFromParent->setChecked(false);
  EXPECT_TRUE(d->btnAdd->isEnabled());
  d->btnOKClick();
  EXPECT_FALSE(d->Settings().UseParentProperties);
}

TEST_F(LayerPropertiesListTest, CancelLeavesTheListAsItWasAfterAddsAndDeletes)
{
  auto d = open(1);
  d->btnAddClick();
  d->lbSetOfParametersList->setCurrentRow(0);
  // Queued before the click, because the question is asked inside btnDeleteClick. The rows go from
  // {1, 4} to {1, 4, 3} by the add, then to {4, 3}.
  interaction.queueAnswer(ui::Yes);
  d->btnDeleteClick();
  EXPECT_EQ(ids(d->Settings()), std::vector<int>({4, 3}));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.startsWith("You are going to remove \""));
  EXPECT_EQ(interaction.shown[0].defaultButton, ui::No);
  d->reject();
  EXPECT_EQ(ids(list), std::vector<int>({1, 4})) << "the given list is only written on OK";

  // Answering No keeps the row.
  d->lbSetOfParametersList->setCurrentRow(0);
  interaction.queueAnswer(ui::No);
  d->btnDeleteClick();
  EXPECT_EQ(d->lbSetOfParametersList->count(), 2);
}

TEST_F(LayerPropertiesListTest, DeletingWithoutARowOnlyDisablesEditAndDelete)
{
  auto d = open(1);
  d->lbSetOfParametersList->setCurrentRow(1);
  EXPECT_TRUE(d->btnDelete->isEnabled());
  d->lbSetOfParametersList->setCurrentRow(-1);
  // Enabled by hand so that the disabled state checked below can only come from btnDeleteClick,
  // whatever the row change did.
  d->btnDelete->setEnabled(true);
  d->btnDeleteClick();
  EXPECT_FALSE(d->btnEdit->isEnabled());
  EXPECT_FALSE(d->btnDelete->isEnabled());
  EXPECT_TRUE(interaction.shown.empty());
  EXPECT_EQ(d->Settings().Count(), 2);
}

TEST_F(LayerPropertiesListTest, SetAsDefaultBecomesTheProgramsList)
{
  // The program's list is shared by the whole process, so it is copied here and put back at the
  // end for later tests.
  TParametersDisplaySettings saved;
  saved.Assign(&ProgramLayerDescriptions());
  auto d = open(2);
  d->cbGetFromParent->setChecked(false);
  d->btnAddClick();
  d->btnSetAsDefaultClick();
  EXPECT_EQ(ids(ProgramLayerDescriptions()), std::vector<int>({1, 4, 3}));
  ProgramLayerDescriptions().Assign(&saved);
}

} // namespace
