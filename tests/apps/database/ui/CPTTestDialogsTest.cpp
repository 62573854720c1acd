// The channel choice window driven with clicks: sets tick channels, the set buttons keep the
// configuration, and OK refuses an empty choice.
#include "CPTTestDialogs.h"
#include "DaneSondowania.h"
#include "Kanal.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Drives the channel choice form over a test that holds channels 0, 1, 2, 3, 6 and 499, with
// prompts and questions answered from a scripted queue. SetUp fills the test; the case then builds
// a choice over the test, definitions and configuration, and a form over that choice. Clicks go in
// through the form, and the outcome is read back from the choice and the configuration. An answer
// has to be queued before the click that asks for it.
class CPTTestDialogsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    definitions.CreateCPTParameters();
    for (int channel : {0, 1, 2, 3, 6, 499})
      test.NewChannel(channel)->SetValues({1, 2});
  }
  static QStringList ticked(const QListWidget *list)
  {
    QStringList out;
    // Cuts each text at the first bracket and puts the bracket back, so only the channel number is
    // compared and not the name after it.
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked)
        out << list->item(i)->text().section(']', 0, 0) + "]";
    return out;
  }

  TDaneSondowania test;
  TPropertyDefinitions definitions;
  TTabulonConfig config;
  ui::ScriptedInteraction answers;
  // Declared after answers, so it is destroyed first and never outlives the object it points to.
  ui::ScopedInteraction scoped{&answers};
};

TEST_F(CPTTestDialogsTest, SetsTickTheirChannelsAndTheButtonsKeepTheConfiguration)
{
  TCPTChannelChoice choice(test, &definitions, config);
  TfrmImportCPTTest form(choice);
  form.show();
  // Six channels were created but five rows are listed: channel 0 gets none.
  ASSERT_EQ(form.Channels()->count(), 5);
  EXPECT_EQ(form.Channels()->item(4)->text(), "Channel 499");
  EXPECT_FALSE(form.Channels()->item(4)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(form.Sets()->currentText(), "Basic channels");
  EXPECT_TRUE(ticked(form.Channels()).isEmpty());

  // OK with nothing ticked stays open.
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text, "Select any channel to import");

  // Emitted by hand, because row 0 is already current and selecting it again would signal nothing.
  form.Sets()->activated(0);
  EXPECT_EQ(ticked(form.Channels()), (QStringList{"[1]", "[2]", "[3]", "[6]"}));

  QTest::mouseClick(form.SelectAllButton(), Qt::LeftButton);
  EXPECT_EQ(ticked(form.Channels()), (QStringList{"[1]", "[2]", "[3]", "[6]"})) << "499 is never ticked";

  // "Sa" names a new set from the input box.
  form.Channels()->item(0)->setCheckState(Qt::Unchecked);
  answers.queueText("Two");
  QTest::mouseClick(form.SaveAsButton(), Qt::LeftButton);
  ASSERT_EQ(answers.prompts.size(), 1);
  EXPECT_EQ(form.Sets()->currentText(), "Two");
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("Two")->Items(), (std::vector<int>{2, 3, 6}));

  // "D" asks, then removes it from the list and the configuration.
  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(form.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(form.Sets()->count(), 1);
  EXPECT_EQ(config.CPTImportSelecionSets.GetByName("Two"), nullptr);

  form.Sets()->activated(0);
  QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(choice.CheckedChannels(), (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(config.LastSelectedCPTList, "Basic channels");
}

} // namespace
