/*
 * Drives the channel properties dialog, the wizard for new parameters and the formula editor by
 * filling fields and pressing buttons, then checks the channel settings and the messages shown.
 * Some tests show a dialog themselves, so that they can look at it after a refused input. Others
 * call the function that opens it modally; that call returns only when the dialog closes, so
 * WhenModal has to receive the steps beforehand. The channels live in the global configuration,
 * which the tests change and read directly.
 */
#include "ChannelDefinitionDialogs.h"
#include "FormulaEditor.h"
#include "FormulaUiFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace
{

class ChannelDialogs : public FormulaForms
{
protected:
  void SetUp() override
  {
    FormulaForms::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be checked
    // here before a channel is used.
    if (HasFatalFailure())
      return;
    // The capital letter matters: the tests enter "Sleeve" and "sleeve" to see which of them
    // counts as taken.
    Channel(2)->Variable = QStringLiteral("Sleeve");
  }
  static void Type(QLineEdit *field, const QString &text)
  {
    field->clear();
    // Key events pass through the field's validator and count as user edits, both of which setText
    // would bypass.
    QTest::keyClicks(field, text);
  }
  // Fills the wizard's second page; empty texts stay empty.
  static void FillWizard(TfrmDefineParameter &wizard, const QString &variable, const QString &min,
                         const QString &max, const QString &step)
  {
    Type(wizard.Fields->edVariable, variable);
    Type(wizard.Fields->edMin, min);
    Type(wizard.Fields->edMax, max);
    Type(wizard.Fields->edGridStep, step);
  }
};

TEST_F(ChannelDialogs, ChannelPropertiesAcceptsAVariableThatDiffersInLetterCase)
{
  const double step = Channel(1)->Step;
  TfrmChannelProperties dialog(nullptr, 1);
  dialog.GetFromCurrentConfig();
  dialog.show();
  Type(dialog.Fields->edVariable, QStringLiteral("Sleeve"));
  dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(shownTexts(), QStringList{"This variable is already assigned to channel: " + Channel(2)->Name});

  // This dialog compares variables by exact spelling, so "sleeve" is free while channel 2 holds
  // "Sleeve". The wizard is stricter and refuses it.
  Type(dialog.Fields->edVariable, QStringLiteral("sleeve"));
  dialog.Fields->edGridStep->clear();
  dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The dialog is closed by now, and the channel is checked only after this call has taken over
  // the fields.
  ASSERT_TRUE(dialog.SetSelectedSettigs());
  EXPECT_EQ(Channel(1)->Variable, "sleeve");
  // NaN stands for a channel without a step and is never equal to itself, so it needs a check of
  // its own.
  if (std::isnan(step))
    EXPECT_TRUE(std::isnan(Channel(1)->Step)) << "an empty step field leaves the step";
  else
    EXPECT_EQ(Channel(1)->Step, step) << "an empty step field leaves the step";
}

TEST_F(ChannelDialogs, ChannelPropertiesCancelKeepsTheChannel)
{
  const QString before = Channel(1)->Name;
  // The cast holds only because the dialog opened by the call below is of this type.
  WhenModal([](QDialog *d) {
    auto *dialog = static_cast<TfrmChannelProperties *>(d);
    EXPECT_FALSE(dialog->btnLoadCurrent->isVisible());
    EXPECT_FALSE(dialog->Fields->cbUnitGroup->isEnabled());
    dialog->Fields->edChannelName->setText(QStringLiteral("changed"));
    d->reject();
  });
  EXPECT_FALSE(EditChannelProperties(1));
  EXPECT_EQ(Channel(1)->Name, before);
}

TEST_F(ChannelDialogs, DefineNewParameterOpensWithEditsWideEnoughToType)
{
  TfrmDefineParameter wizard(nullptr);
  wizard.SetParameterList(&GlobalCFG->ChannelsSettings);
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), 1);
  // The layout settles while events are handled, so the widths are measured only afterwards.
  QCoreApplication::processEvents();
  // The limit comes from the wizard's own font, so it holds at any font size.
  const int tenDigits = wizard.fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
  for (const QLineEdit *edit :
       {wizard.Fields->edChannelName, wizard.Fields->edShortcut, wizard.Fields->edVariable,
        wizard.Fields->edMin, wizard.Fields->edMax, wizard.Fields->edGridStep}) {
    EXPECT_TRUE(edit->isVisible()) << edit->objectName().toStdString();
    EXPECT_GE(edit->width(), tenDigits) << edit->objectName().toStdString();
  }
}

TEST_F(ChannelDialogs, DefineNewParameterChecksTheVariableAndTheRanges)
{
  struct Case {
    QString variable, min, max, step, message;
  };
  // The limits themselves are refused: a maximum equal to the minimum, a step of 0, and a step of
  // 10 in a range from 0 to 10. An empty step passes, as the first rows show by failing for other
  // reasons.
  const std::vector<Case> cases = {
      {"sleeve", "0", "10", "", "Function variable is already assigned and cannot te used"},
      {"", "0", "10", "", "Function variable cannot be empty"},
      {"fresh", "", "10", "", "Minimum range cannot be empty"},
      {"fresh", "5", "5", "", "Maximum range must be greater than minimum."},
      {"fresh", "0", "10", "0", "Grid step must be greater than 0"},
      {"fresh", "0", "10", "10", "Grid step exceeds parameter range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // Messages pile up across the cases, so the list is emptied to make the comparison below see
    // just the one from this case.
    answers.shown.clear();
    TfrmDefineParameter wizard(nullptr);
    wizard.SetParameterList(&GlobalCFG->ChannelsSettings);
    wizard.show();
    wizard.next();
    ASSERT_EQ(wizard.currentId(), 1);
    FillWizard(wizard, c.variable, c.min, c.max, c.step);
    wizard.accept();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(shownTexts(), QStringList{c.message});
  }
}

TEST_F(ChannelDialogs, DefineNewParameterFillsTheFirstFreeChannel)
{
  // With 201 taken, the first free user channel is 202.
  DefineUserChannel(201, 1);
  WhenModal([](QDialog *d) {
    auto *wizard = static_cast<TfrmDefineParameter *>(d);
    wizard->next();
    // The list counts from 0 and unit groups from 1, so index 5 is the group 6 passed to the call
    // below.
    EXPECT_EQ(wizard->Fields->cbUnitGroup->currentIndex(), 5) << "the default unit group";
    FillWizard(*wizard, QStringLiteral("fresh"), QStringLiteral("0"), QStringLiteral("10"), QString());
    wizard->accept();
  });
  TCPTChannelSettings *added = DefineNewParameter(&GlobalCFG->ChannelsSettings, 6);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Number, 202);
  EXPECT_FALSE(added->Defined) << "the caller marks it";
  EXPECT_EQ(added->Variable, "fresh");
  EXPECT_EQ(added->UnitGroup(), 6);
  EXPECT_TRUE(std::isnan(added->Step));
  // The maximum is stored in the base unit, so it is converted back before it is compared with the
  // 10 that was typed.
  EXPECT_DOUBLE_EQ(added->BaseToDisplay(added->Maximum), 10.0);
}

TEST_F(ChannelDialogs, WithEveryUserChannelDefinedNextStaysAndCancelReturnsNothing)
{
  // This uses up all the numbers a new parameter could take, so the wizard has nothing to offer
  // and can't leave its first page.
  for (int nr = 201; nr <= 500; ++nr)
    Channel(nr)->Defined = true;
  bool stayed = false;
  WhenModal([&](QDialog *d) {
    auto *wizard = static_cast<TfrmDefineParameter *>(d);
    EXPECT_EQ(wizard->cbChannels->count(), 0);
    wizard->next();
    stayed = wizard->currentId() == 0;
    wizard->reject();
  });
  EXPECT_EQ(DefineNewParameter(&GlobalCFG->ChannelsSettings, 0), nullptr);
  EXPECT_TRUE(stayed);
}

TEST_F(ChannelDialogs, TheEditorsDefineNewSelectsTheNewChannel)
{
  TfrmFormulyWarunkowe editor(nullptr);
  editor.show();
  WhenModal([](QDialog *d) {
    auto *wizard = static_cast<TfrmDefineParameter *>(d);
    wizard->next();
    FillWizard(*wizard, QStringLiteral("fresh"), QStringLiteral("0"), QStringLiteral("10"), QString());
    wizard->accept();
  });
  // The last entry of the list is the one that opens the wizard.
  const int last = editor.cbDestination->count() - 1;
  editor.cbDestination->setCurrentIndex(last);
  // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the test has to
  // emit it.
  emit editor.cbDestination->activated(last);
  EXPECT_EQ(editor.cbDestination->currentData().toInt(), 201);
  // DefineNewParameter leaves this flag to its caller, and here the editor is the caller that sets
  // it.
  EXPECT_TRUE(Channel(201)->Defined);
}

} // namespace
