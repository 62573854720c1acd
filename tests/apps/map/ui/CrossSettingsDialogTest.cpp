// The cross-section settings window: its value checks, the settings file it opens and saves, and
// switching between section holes with unsaved changes.
#include "CrossSettingsDialog.h"
#include "CrossHole.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "MapGlobals.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class CrossSettingsDialogTest : public testing::Test
{
protected:
  CrossSettingsDialogTest()
  {
    WidgetTestApp();
    dmGlobals = &units;
    defaults.CalcDefaults(10, true);
    window = new TfrmCrossSettings();
    window->SetSettings(defaults);
    window->edGridFontHeight->setText("2");
  }
  ~CrossSettingsDialogTest() override
  {
    delete window;
    dmGlobals = nullptr;
  }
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
  ui::ScopedInteraction scoped{&interaction};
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
  for (const Case &c : {Case{frame.edDataSize, "0", "Size of Data Size cannot be less then zero"},
                        Case{frame.edLayersSize, "-2", "Size of Stick Size cannot be less then zero"},
                        Case{window->edGridFontHeight, "", "No Value for Section Grid Font Height"},
                        Case{frame.edSamplesNameSize, "x", "No Value for Samples Name"}}) {
    const QString before = c.edit->text();
    c.edit->setText(c.text);
    interaction.shown.clear();
    EXPECT_FALSE(window->ApplyGeneral()) << c.message;
    EXPECT_EQ(shown(), QStringList({c.message}));
    c.edit->setText(before);
  }
  EXPECT_TRUE(window->ApplyGeneral());
}

TEST_F(CrossSettingsDialogTest, ANegativeOffsetIsAskedForAndNoAppliesNothing)
{
  window->edHolesDimensionsOffset->setText("-1.5");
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
  window->cmbVUnit->setCurrentIndex(window->cmbVUnit->findData(5));
  window->frmGeneralHoleSettings->edDataSize->setText("3.25");
  ASSERT_TRUE(window->ApplyGeneral());
  ASSERT_TRUE(window->SaveFile(dir.filePath("look.txt")));
  EXPECT_EQ(window->FileName(), dir.filePath("look.kartolosettings"));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("look.kartolosettings")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("look.txt")));

  TfrmCrossSettings other;
  ASSERT_TRUE(other.OpenFile(window->FileName()));
  EXPECT_FALSE(other.CrossMode());
  EXPECT_EQ(other.Settings().Settings.HVRatio, 5);
  EXPECT_EQ(other.Settings().Settings.VUnitID, 5);
  EXPECT_EQ(other.frmGeneralHoleSettings->edDataSize->text(), "3.25");

  EXPECT_FALSE(other.OpenFile(dir.filePath("missing.kartolosettings")));
  EXPECT_EQ(other.frmGeneralHoleSettings->edDataSize->text(), "3.25") << "a failed open changes nothing";
  EXPECT_TRUE(other.FileName().isEmpty());
}

TEST_F(CrossSettingsDialogTest, SwitchingHolesWithUnsavedChangesAndCancelKeepsTheCurrentHole)
{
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
  cross.Holes[1]->Settings.Data.Width = 9;
  window->SetCross(&cross);
  ASSERT_EQ(window->SelectedHole(), cross.Holes[0].get());
  EXPECT_EQ(window->cmbSelectedHole->count(), 2);

  window->frmSelectedHole->edDataSize->setText("4");
  emit window->frmSelectedHole->edDataSize->textEdited("4");
  interaction.queueAnswer(ui::Cancel);
  window->cmbSelectedHole->setCurrentIndex(1);
  EXPECT_EQ(window->SelectedHole(), cross.Holes[0].get());
  EXPECT_EQ(window->cmbSelectedHole->currentIndex(), 0);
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

} // namespace
