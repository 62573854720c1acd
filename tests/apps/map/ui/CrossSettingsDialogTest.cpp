// The cross-section settings window: its value checks, the settings file it opens and saves,
// switching between section holes with unsaved changes, and the plan's hole markers.
#include "CrossSettingsDialog.h"
#include "CadApi.h"
#include "CrossHole.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "KartoloElements.h"
#include "MapGlobals.h"
#include "PlanView.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Drives a real settings window through its widgets and its Apply, Open, Save and Set methods,
// then compares the window with the settings objects it edits. Questions and messages go to a
// scripted interaction, so an answer has to be queued before the action that asks for it, and the
// texts are read back afterwards. The base fixture supplies default settings, the window and a
// temporary folder. The derived fixture adds a drawing and a plan whose markers are text entities
// in it, and it tears these down in an order of its own.
class CrossSettingsDialogTest : public testing::Test
{
protected:
  // The application must exist before the first widget is made, so that call comes first. The
  // global units point at the fixture's own object before the defaults are computed and the window
  // is built.
  CrossSettingsDialogTest()
  {
    WidgetTestApp();
    dmGlobals = &units;
    defaults.CalcDefaults(10, true);
    window = new TfrmCrossSettings();
    window->SetSettings(defaults);
    // An empty grid font height makes ApplyGeneral refuse, so a number goes in for the tests that
    // expect it to succeed.
    window->edGridFontHeight->setText("2");
  }
  ~CrossSettingsDialogTest() override
  {
    // Does nothing when the derived fixture has already deleted the window and set the pointer to
    // null.
    delete window;
    dmGlobals = nullptr;
  }
  // Texts in the order they were shown, without their buttons. They pile up over a test until
  // interaction.shown is cleared.
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  TdmGlobals units;
  TEntities_Settings defaults;
  ui::ScriptedInteraction interaction;
  // Declared after the interaction it points to: members are destroyed in reverse order, so the
  // scope ends while the interaction still exists.
  ui::ScopedInteraction scoped{&interaction};
  // Owned here, and deleted in the destructor's body, before the other members go.
  TfrmCrossSettings *window = nullptr;
  QTemporaryDir dir;
};

TEST_F(CrossSettingsDialogTest, FieldChecksNameTheFieldAndStopAtTheFirstFailure)
{
  struct Case {
    QLineEdit *edit;
    const char *text;
    const char *message;
  };
  TframeCrossHoleSettings &frame = *window->frmGeneralHoleSettings;
  // Both 0 and -2 are refused with the "less then zero" text, while an empty or non-numeric field
  // counts as having no value. The wording is compared letter for letter.
  for (const Case &c : {Case{frame.edDataSize, "0", "Size of Data Size cannot be less then zero"},
                        Case{frame.edLayersSize, "-2", "Size of Stick Size cannot be less then zero"},
                        Case{window->edGridFontHeight, "", "No Value for Section Grid Font Height"},
                        Case{frame.edSamplesNameSize, "x", "No Value for Samples Name"}}) {
    const QString before = c.edit->text();
    c.edit->setText(c.text);
    // Without this the messages of earlier cases would still be in the list and the exact
    // comparison below would fail.
    interaction.shown.clear();
    EXPECT_FALSE(window->ApplyGeneral()) << c.message;
    EXPECT_EQ(shown(), QStringList({c.message}));
    // Put back so that the next case has one bad field only.
    c.edit->setText(before);
  }
  // With all four fields restored the same call succeeds, so the refusals came from the values
  // typed and left nothing behind.
  EXPECT_TRUE(window->ApplyGeneral());
}

TEST_F(CrossSettingsDialogTest, ANegativeOffsetIsAskedForAndNoAppliesNothing)
{
  window->edHolesDimensionsOffset->setText("-1.5");
  // A valid change next to the doubtful one: if 7 is missing from the settings after No, the whole
  // page was held back, not just the negative field.
  window->edCrossDimensionsOffset->setText("7");
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(window->ApplyGeneral());
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text,
            "Value of Holes Dimensions Offset is below zero\r\nDo You want to continue?");
  EXPECT_EQ(interaction.shown[0].buttons, ui::Yes | ui::No | ui::Cancel);
  EXPECT_EQ(window->Settings().Settings.CrossSettings.CrossDimensionsOffset,
            defaults.Settings.CrossSettings.CrossDimensionsOffset);

  interaction.queueAnswer(ui::Yes);
  interaction.queueAnswer(ui::Yes); // asked again by the file-mode check of the same field
  EXPECT_TRUE(window->ApplyGeneral());
  EXPECT_EQ(window->Settings().Settings.CrossSettings.HolesDimensionsOffset, -1.5);
  EXPECT_EQ(window->Settings().Settings.CrossSettings.CrossDimensionsOffset, 7);
}

TEST_F(CrossSettingsDialogTest, SavingWritesASettingsFileThatOpensWithWhatWasApplied)
{
  window->edHVRatio->setText("5");
  // Chosen by the unit's ID stored in the item, not by its place in the list.
  window->cmbVUnit->setCurrentIndex(window->cmbVUnit->findData(5));
  window->frmGeneralHoleSettings->edDataSize->setText("3.25");
  ASSERT_TRUE(window->ApplyGeneral());
  ASSERT_TRUE(window->SaveFile(dir.filePath("look.txt")));
  // The extension given is replaced, look.txt becoming look.kartolosettings, and FileName reports
  // the file really written.
  EXPECT_EQ(window->FileName(), dir.filePath("look.kartolosettings"));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("look.kartolosettings")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("look.txt")));

  // A second window has none of the first one's edits, so the values it shows can only come from
  // the file.
  TfrmCrossSettings other;
  ASSERT_TRUE(other.OpenFile(window->FileName()));
  EXPECT_FALSE(other.CrossMode());
  EXPECT_EQ(other.Settings().Settings.HVRatio, 5);
  EXPECT_EQ(other.Settings().Settings.VUnitID, 5);
  EXPECT_EQ(other.frmGeneralHoleSettings->edDataSize->text(), "3.25");

  EXPECT_FALSE(other.OpenFile(dir.filePath("missing.kartolosettings")));
  EXPECT_EQ(other.frmGeneralHoleSettings->edDataSize->text(), "3.25") << "a failed open changes nothing";
  // After the failure the window names no file, although the values loaded before are still in its
  // fields.
  EXPECT_TRUE(other.FileName().isEmpty());
}

TEST_F(CrossSettingsDialogTest, SwitchingHolesWithUnsavedChangesAndCancelKeepsTheCurrentHole)
{
  // The columns are given plain pointers to these holes, so they are declared before the section
  // and outlive it.
  TCPTCross_Hole a, b;
  a.Name = "A";
  b.Name = "B";
  TEntities_Cross cross(0);
  cross.Settings = defaults.Settings;
  for (TCPTCross_Hole *h : {&a, &b}) {
    cross.Holes.push_back(std::make_unique<TEntities_Hole>(cross, cross.Settings));
    cross.Holes.back()->SetHole(h);
    cross.Holes.back()->Settings = defaults.Settings.HoleSettings;
  }
  // Differs from the default width, so the frame's text tells which hole is loaded.
  cross.Holes[1]->Settings.Data.Width = 9;
  window->SetCross(&cross);
  ASSERT_EQ(window->SelectedHole(), cross.Holes[0].get());
  EXPECT_EQ(window->cmbSelectedHole->count(), 2);

  window->frmSelectedHole->edDataSize->setText("4");
  // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by hand to
  // mark the frame as edited.
  emit window->frmSelectedHole->edDataSize->textEdited("4");
  interaction.queueAnswer(ui::Cancel);
  window->cmbSelectedHole->setCurrentIndex(1);
  EXPECT_EQ(window->SelectedHole(), cross.Holes[0].get());
  EXPECT_EQ(window->cmbSelectedHole->currentIndex(), 0);
  // The box and the menu both show the current hole, so a cancelled switch has to put both back.
  EXPECT_TRUE(window->mnuHoles->actions().at(0)->isChecked());
  EXPECT_FALSE(window->mnuHoles->actions().at(1)->isChecked());
  EXPECT_EQ(window->frmSelectedHole->edDataSize->text(), "4") << "the frame keeps the edit";
  EXPECT_EQ(shown(), QStringList({"Current Hole Settings has changed\r\nDo You want to save it?"}));

  interaction.queueAnswer(ui::No);
  window->cmbSelectedHole->setCurrentIndex(1);
  EXPECT_EQ(window->SelectedHole(), cross.Holes[1].get());
  EXPECT_EQ(window->frmSelectedHole->edDataSize->text(), "9");
  EXPECT_EQ(cross.Holes[0]->Settings.Data.Width, defaults.Settings.HoleSettings.Data.Width) << "No drops it";
}

// A live plan of two file holes over a drawing of its own.
class CrossLineSettingsTest : public CrossSettingsDialogTest
{
protected:
  // The drawing is created and handed to the plan before Initialize makes the markers. Names and X
  // differ between the two holes, so a text found in the drawing tells whose marker it is.
  CrossLineSettingsTest()
  {
    dwg = CadCreate();
    plan.hDwg = dwg;
    for (auto [name, x] : {std::pair{"B-7", 12.5}, std::pair{"B-8", 40.0}}) {
      auto hole = std::make_unique<TCPTCross_HoleFile>();
      hole->Name = name;
      hole->X = x;
      hole->Y = 3;
      hole->Z = 100;
      holes.Add(std::move(hole));
    }
    plan.Initialize(holes);
  }
  // The base destructor runs only after plan and holes are destroyed, so the window showing them
  // is deleted here. The markers are cleared while the drawing that holds their entities still
  // exists.
  ~CrossLineSettingsTest() override
  {
    delete window;
    window = nullptr;
    plan.Holes.clear();
    CadDelete(dwg);
  }
  // Same order as the holes were added: 0 is B-7, 1 is B-8.
  TEntities_CrossLineHole &marker(int i) { return *plan.Holes.at(std::size_t(i)); }
  static QString item(const TframeCrossLineSettings &frame, int position)
  {
    return frame.cmb[position]->currentText();
  }

  int dwg = 0;
  TCPTCross_Holes holes;
  TEntities_CrossLine plan;
};

TEST_F(CrossLineSettingsTest, AMarkerFrameShowsUserTextAndTheLibrarysCurrentValues)
{
  marker(0).AddEntityUser(posTop, "Bored 1983", false);
  marker(0).AddEntity(posLeft, KartoloInfoName, false);
  window->SetCrossLine(&plan);
  ASSERT_EQ(window->SelectedHoleCL(), &marker(0));
  TframeCrossLineSettings &frame = *window->frmHoleCL;
  EXPECT_EQ(item(frame, posTop), "<User Text>");
  EXPECT_EQ(frame.ed[posTop]->text(), "Bored 1983");
  EXPECT_EQ(frame.ed[posLeft]->text(), "B-7");
  EXPECT_EQ(item(frame, posRight), "<None>");
  EXPECT_TRUE(frame.ed[posRight]->text().isEmpty());
  // Filling the frame does not count as a change.
  EXPECT_EQ(frame.Changes(), 0);

  // A library item shows its value for this hole; typing makes the position user text.
  frame.cmb[posRight]->setCurrentIndex(frame.cmb[posRight]->findData(KartoloInfoX));
  EXPECT_EQ(frame.ed[posRight]->text(), "12.5");
  frame.ed[posLeft]->setText("Main bore");
  emit frame.ed[posLeft]->textEdited("Main bore");
  EXPECT_EQ(item(frame, posLeft), "<User Text>");
  // Only letter case: not a change of the marker's own text.
  frame.ed[posTop]->setText("BORED 1983");
  // A bit mask with a bit for each changed position: left and right give 1 and 4, the top adds
  // none.
  EXPECT_EQ(frame.Changes(), 1 | 4);
  frame.btnRefresh[posTop]->click();
  EXPECT_EQ(frame.ed[posTop]->text(), "Bored 1983");

  window->ApplyHoleCL();
  EXPECT_EQ(marker(0).Entities[posLeft].Info, InfoUserText);
  // A handle of 0 means that nothing is drawn at the position, so this is asserted before the text
  // is read through it.
  ASSERT_NE(marker(0).Entities[posLeft].Handle, 0);
  EXPECT_EQ(CadTextGetText(marker(0).Entities[posLeft].Handle), "Main bore");
  ASSERT_NE(marker(0).Entities[posRight].Handle, 0);
  EXPECT_EQ(CadTextGetText(marker(0).Entities[posRight].Handle), "12.5");
  EXPECT_EQ(marker(1).Entities[posLeft].Handle, 0) << "the other marker is untouched";
  EXPECT_EQ(frame.Changes(), 0);

  // The settings of the plan: the edit serves user text alone.
  TframeCrossLineSettings &general = *window->frmGeneralCL;
  // Unlike the marker frame, where typing turned the position into user text, this edit stays off
  // until user text is chosen.
  EXPECT_FALSE(general.ed[posLeft]->isEnabled());
  general.cmb[posLeft]->setCurrentIndex(general.cmb[posLeft]->findData(InfoUserText));
  EXPECT_TRUE(general.ed[posLeft]->isEnabled());
}

TEST_F(CrossLineSettingsTest, SwitchingMarkersWithUnsavedChangesAsksFirst)
{
  window->SetCrossLine(&plan);
  TframeCrossLineSettings &frame = *window->frmHoleCL;
  // No textEdited is sent here: changing the field's text is enough for the window to ask.
  frame.edSize->setText("9");
  interaction.queueAnswer(ui::Cancel);
  window->cmbSelectedHoleCL->setCurrentIndex(1);
  EXPECT_EQ(window->SelectedHoleCL(), &marker(0));
  EXPECT_EQ(window->cmbSelectedHoleCL->currentIndex(), 0);
  EXPECT_EQ(frame.edSize->text(), "9");

  interaction.queueAnswer(ui::Yes);
  window->cmbSelectedHoleCL->setCurrentIndex(1);
  EXPECT_EQ(window->SelectedHoleCL(), &marker(1));
  EXPECT_TRUE(window->mnuHolesCL->actions().at(1)->isChecked());
  EXPECT_DOUBLE_EQ(marker(0).HoleSize(), 9) << "Yes applied it";
  // Cancel left the edit in place, so the second attempt asks the same question again.
  EXPECT_EQ(shown(), QStringList(2, "Current Hole Settings has changed\r\nDo You want to save it?"));
}

TEST_F(CrossLineSettingsTest, AfterOpeningASettingsFileApplyOnTheGeneralPageAppliesUntouchedValues)
{
  // A file whose markers carry the hole name at the bottom and a symbol of 7.
  plan.Settings.HoleEntities[posBottom] = {KartoloInfoName, {}};
  plan.Settings.HoleEntities[posTop] = {InfoUserText, "Site A"};
  plan.Settings.Holes.HoleSize = 7;
  window->SetCrossLine(&plan);
  const QString file = dir.filePath("plan.kartolosettings");
  ASSERT_TRUE(window->SaveFile(file));

  // The plan is given other values and shown again, so 7 and the two texts can return only through
  // the file.
  plan.Settings.HoleEntities[posBottom] = {};
  plan.Settings.HoleEntities[posTop] = {};
  plan.Settings.Holes.HoleSize = 5;
  window->SetCrossLine(&plan);
  window->ApplyGeneralCL();
  EXPECT_DOUBLE_EQ(plan.Settings.Holes.HoleSize, 5) << "nothing touched, nothing opened: nothing applied";

  ASSERT_TRUE(window->OpenFile(file));
  EXPECT_EQ(item(*window->frmGeneralCL, posBottom), "Name");
  // The same call that left the size at 5 now writes 7, with no field edited in between.
  window->ApplyGeneralCL();
  EXPECT_EQ(plan.Settings.HoleEntities[posBottom].Info, KartoloInfoName);
  EXPECT_EQ(plan.Settings.HoleEntities[posTop].Text, "Site A");
  EXPECT_DOUBLE_EQ(plan.Settings.Holes.HoleSize, 7);
  // Applying reaches the markers too. The bottom text is worked out for each hole, B-7 and B-8,
  // while the user text at the top is the same for both.
  for (int i : {0, 1}) {
    EXPECT_DOUBLE_EQ(marker(i).HoleSize(), 7);
    ASSERT_NE(marker(i).Entities[posBottom].Handle, 0);
    EXPECT_EQ(CadTextGetText(marker(i).Entities[posBottom].Handle), holes.GetHole(i)->Name);
    ASSERT_NE(marker(i).Entities[posTop].Handle, 0);
    EXPECT_EQ(CadTextGetText(marker(i).Entities[posTop].Handle), "Site A");
  }
}

} // namespace
