/*
 * Exercises the dialog that edits the units and definitions of channels, and what reaches the
 * global settings from it. The dialog edits a working copy through its table model; Store(), or OK
 * in a dialog opened from the menu, carries the edits into GlobalCFG, while Cancel drops them.
 * Reset to default is the exception, as it reaches GlobalCFG at once. Each test calls Start()
 * before it touches GlobalCFG, and the tests that look for the settings file delete it first, so
 * that its existence tells whether the dialog wrote it.
 */
#include "ColumnsShown.h"
#include "WindowFixture.h"

#include "ParametersUnitsDialog.h"

#include "ChannelDefinitionDialogs.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "UnitsOfMeasure.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include <set>

namespace
{

// Passed to SetUnitGroup(), UnitGroup() and the quantity column's setData(); the quantity cell
// reads "Length" once this group is set.
constexpr int LengthGroup = 2;
constexpr int PressureGroup = 6;

// Adds to the window fixture what these tests share: a ready user channel, a way through the menu
// to the modal dialog, and an answer for the wizard that opens on top of it.
class ParametersUnits : public SondrelWindowFixture
{
protected:
  // A user channel of the settings, defined with a pressure quantity.
  TCPTChannelSettings *UserChannel(int number)
  {
    // The entry belongs to GlobalCFG, so the changes below bypass the dialog. Call this before the
    // dialog is built if its working copy has to contain the channel.
    TCPTChannelSettings *channel = GlobalCFG->ChannelsSettings.GetByNumber(number);
    EXPECT_NE(channel, nullptr) << number;
    // Defined puts the channel in the dialog's list; SystemChannel = false keeps it there when
    // system channels are hidden and lets it be removed.
    channel->Defined = true;
    channel->SystemChannel = false;
    channel->Name = QStringLiteral("User %1").arg(number);
    channel->Shortcut = QStringLiteral("u%1").arg(number);
    channel->SetUnitGroup(PressureGroup);
    return channel;
  }
  // The work runs while the dialog is modal and has to close it itself: every caller here ends
  // with OK, Cancel or reject().
  bool RunFromMenu(TSondrelMainWindow &window, const std::function<void(TJednFizDlg &)> &work)
  {
    return RunModal(window.Action("formatParametersAndUnits"), work);
  }
  static void Click(const QWidget &dialog, const char *button)
  {
    // The button is looked up by object name, and click() does nothing on a disabled button, so a
    // button that is wrongly off shows up in the checks that follow.
    dialog.findChild<QPushButton *>(QLatin1String(button))->click();
  }
  // Answers the "Define new parameter" wizard when it opens: the channel chosen on its first page
  // (0: the first free one), then a name, a variable "pore<number>" and a range; or Cancel. The
  // channel taken goes to *number.
  static void WhenWizardOpens(int channel, bool finish, int *number)
  {
    // Queue this before the call that opens the wizard: the zero timer fires in the wizard's own
    // event loop. The lambda outlives this function, hence the captures by value, and *number has
    // to live until the wizard has closed.
    QTimer::singleShot(0, [=] {
      auto *wizard = dynamic_cast<TfrmDefineParameter *>(QApplication::activeModalWidget());
      ASSERT_NE(wizard, nullptr);
      if (!finish) {
        wizard->reject();
        return;
      }
      // Channel 0 leaves the first page as the wizard set it up. Otherwise the combo box is
      // searched by item data, which holds the channel number, not by position.
      if (channel > 0) {
        wizard->rbSelectNumber->setChecked(true);
        wizard->cbChannels->setCurrentIndex(wizard->cbChannels->findData(channel));
      }
      // Leaving the first page settles the channel; its number is readable from FNewParameter only
      // after this step.
      wizard->next();
      ASSERT_NE(wizard->FNewParameter, nullptr);
      *number = wizard->FNewParameter->Number;
      wizard->Fields->edChannelName->setText(QStringLiteral("Pore ratio"));
      wizard->Fields->edShortcut->setText(QStringLiteral("pr"));
      wizard->Fields->edVariable->setText(QStringLiteral("pore%1").arg(*number));
      wizard->Fields->edMin->setText(QStringLiteral("0"));
      wizard->Fields->edMax->setText(QStringLiteral("4"));
      wizard->accept();
    });
  }
};

TEST_F(ParametersUnits, EverySortListsEveryDefinedChannelAboveZero)
{
  Start();
  // The leading blanks and "aaa" are meant to put this channel ahead of the others when the list
  // is sorted by name, which is method 1 below.
  UserChannel(301)->Name = QStringLiteral("  aaa first by name");
  std::set<int> expected;
  for (int i = 0; i < GlobalCFG->ChannelsSettings.Count(); ++i) {
    const TCPTChannelSettings *channel = GlobalCFG->ChannelsSettings.Get(i);
    if (channel->Defined && channel->Number > 0)
      expected.insert(channel->Number);
  }
  ASSERT_TRUE(expected.count(301));
  TJednFizDlg dialog(*GlobalCFG, nullptr);
  for (int method = 0; method < 4; ++method) {
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is raised by hand.
    dialog.SortList()->setCurrentIndex(method);
    dialog.SortList()->activated(method);
    std::set<int> listed;
    for (int row = 0; row < dialog.Model()->rowCount(); ++row)
      listed.insert(dialog.Model()->Row(row)->Number);
    // The set finds a missing or surplus channel but swallows duplicates; the row count on the
    // next line catches a channel listed twice.
    EXPECT_EQ(listed, expected) << method;
    EXPECT_EQ(dialog.Model()->rowCount(), int(expected.size())) << method;
    if (method == 1)
      EXPECT_EQ(dialog.Model()->Row(0)->Number, 301);
  }
  // Hiding the system channels leaves the user channel alone.
  dialog.HideSystem()->setChecked(true);
  ASSERT_EQ(dialog.Model()->rowCount(), 1);
  EXPECT_EQ(dialog.Model()->Row(0)->Number, 301);
}

TEST_F(ParametersUnits, OpensShowingEveryColumnAndKeepsThemWhenTheListChanges)
{
  TSondrelMainWindow &window = Start();
  EXPECT_TRUE(RunFromMenu(window, [](TJednFizDlg &dialog) {
    const auto *grid = dialog.findChild<QTableView *>(QStringLiteral("sgParameters"));
    EXPECT_TRUE(AllColumnsShown(grid)) << dialog.width() << "x" << dialog.height();
    // Hiding and showing the system channels fills the list twice. The pending events are then
    // processed so that the columns are measured after the layout has settled.
    dialog.HideSystem()->setChecked(true);
    dialog.HideSystem()->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(AllColumnsShown(grid)) << "refilled";
    dialog.reject();
  }));
}

TEST_F(ParametersUnits, RemoveIsOffForBuiltInAndHeldChannels)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  UserChannel(301);
  UserChannel(302);
  // Makes the open test hold channel 302, the one difference between it and 301, so only 302 is
  // barred from removal.
  test.NewChannel(302);
  TJednFizDlg dialog(*GlobalCFG, &test);
  const auto removable = [&](int number) {
    dialog.SelectRow(dialog.Model()->RowOf(number));
    return dialog.RemoveButton()->isEnabled();
  };
  // The order matters: each call selects its row, and 301 comes last because RemoveParameter()
  // below acts on the selected row.
  EXPECT_FALSE(removable(1));
  EXPECT_FALSE(removable(302));
  EXPECT_TRUE(removable(301));

  // Answers are queued before the call that asks, one for each question. No has to leave the row,
  // Yes has to take it out.
  answers.queueAnswer(ui::No);
  dialog.RemoveParameter();
  EXPECT_NE(dialog.Model()->RowOf(301), -1);
  answers.queueAnswer(ui::Yes);
  dialog.RemoveParameter();
  EXPECT_EQ(dialog.Model()->RowOf(301), -1);
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Are you sure to delete selected channel definition?"));
  // Removing stays in the working copy until OK.
  EXPECT_TRUE(GlobalCFG->ChannelsSettings.GetByNumber(301)->Defined);
  ASSERT_TRUE(dialog.Store());
  EXPECT_FALSE(GlobalCFG->ChannelsSettings.GetByNumber(301)->Defined);
}

TEST_F(ParametersUnits, PressureToLengthShowsAndStoresTheFirstLengthUnit)
{
  Start();
  // Starts from display unit 2, so that the 0 expected at the end proves the unit was reset with
  // the quantity and not simply left alone.
  UserChannel(301)->SetDisplayUnit(2);
  TJednFizDlg dialog(*GlobalCFG, nullptr);
  const int row = dialog.Model()->RowOf(301);
  ASSERT_GE(row, 0);
  TChannelUnitsModel &model = *dialog.Model();
  // The quantity can be edited for a user channel but is fixed for the built-in channel 1.
  EXPECT_TRUE(model.flags(model.index(row, TChannelUnitsModel::colQuantity)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(model.RowOf(1), TChannelUnitsModel::colQuantity)) &
               Qt::ItemIsEditable);
  ASSERT_TRUE(model.setData(model.index(row, TChannelUnitsModel::colQuantity), LengthGroup, Qt::EditRole));
  EXPECT_EQ(model.index(row, TChannelUnitsModel::colQuantity).data().toString(), QStringLiteral("Length"));
  EXPECT_EQ(model.index(row, TChannelUnitsModel::colDisplayUnit).data().toString(),
            UnitGroup(LengthGroup)->Get(0)->Name);
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(301)->UnitGroup(), PressureGroup) << "working copy only";
  ASSERT_TRUE(dialog.Store());
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(301)->UnitGroup(), LengthGroup);
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(301)->DisplayUnit(), 0);
}

TEST_F(ParametersUnits, OkSavesTheSettingsFileAndCancelKeepsOnlyAReset)
{
  TSondrelMainWindow &window = Start();
  QFile::remove(SettingsFilePath());
  EXPECT_TRUE(RunFromMenu(window, [](TJednFizDlg &dialog) { Click(dialog, "btnOK"); }));
  EXPECT_TRUE(QFile::exists(SettingsFilePath())) << "written although nothing changed";
  EXPECT_TRUE(window.Shell().Test().ReCalculationNeed);

  const QString defaultName = GlobalCFG->ChannelsSettings.GetByNumber(1)->Name;
  // Both names are changed in GlobalCFG before the dialog opens. Only channel 1 is reset, so
  // channel 2 shows that the reset touches no other channel.
  GlobalCFG->ChannelsSettings.GetByNumber(1)->Name = QStringLiteral("renamed");
  GlobalCFG->ChannelsSettings.GetByNumber(2)->Name = QStringLiteral("renamed too");
  QFile::remove(SettingsFilePath());
  EXPECT_TRUE(RunFromMenu(window, [](TJednFizDlg &dialog) {
    TChannelUnitsModel &model = *dialog.Model();
    dialog.SelectRow(model.RowOf(1));
    dialog.ResetToDefault();
    // Compared while the dialog is still open: the reset name has to be in the working copy and in
    // GlobalCFG alike.
    EXPECT_EQ(model.index(model.RowOf(1), TChannelUnitsModel::colName).data().toString(),
              GlobalCFG->ChannelsSettings.GetByNumber(1)->Name);
    model.setData(model.index(model.RowOf(3), TChannelUnitsModel::colName), QStringLiteral("edited"),
                  Qt::EditRole);
    Click(dialog, "btnCancel");
  }));
  // After Cancel three outcomes stand side by side: the reset of channel 1 stays, channel 2 keeps
  // its earlier name, and the edit of channel 3 is gone.
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(1)->Name, defaultName);
  EXPECT_EQ(GlobalCFG->ChannelsSettings.GetByNumber(2)->Name, QStringLiteral("renamed too"));
  EXPECT_NE(GlobalCFG->ChannelsSettings.GetByNumber(3)->Name, QStringLiteral("edited"));
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(ParametersUnits, DefineNewParameterAddsARowThatOnlyOkStores)
{
  Start();
  TJednFizDlg dialog(*GlobalCFG, nullptr);
  TChannelUnitsModel &model = *dialog.Model();
  const int rows = model.rowCount();
  int number = -1;
  WhenWizardOpens(0, false, &number);
  dialog.DefineNewParameter();
  EXPECT_EQ(model.rowCount(), rows) << "a cancelled wizard adds nothing";

  WhenWizardOpens(0, true, &number);
  dialog.DefineNewParameter();
  ASSERT_GT(number, 200);
  ASSERT_EQ(model.rowCount(), rows + 1);
  const int row = model.RowOf(number);
  ASSERT_GE(row, 0);
  EXPECT_EQ(dialog.Grid()->currentIndex().row(), row) << "the new row is selected";
  EXPECT_EQ(model.index(row, TChannelUnitsModel::colName).data().toString(), QStringLiteral("Pore ratio"));
  EXPECT_EQ(model.index(row, TChannelUnitsModel::colShort).data().toString(), QStringLiteral("pr"));
  EXPECT_TRUE(dialog.RemoveButton()->isEnabled()) << "a user channel the test does not hold";
  // This pointer is read again after Store(), so the checks at the end count on Store() updating
  // the entry in place.
  const TCPTChannelSettings *stored = GlobalCFG->ChannelsSettings.GetByNumber(number);
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->Defined) << "working copy only";

  // The next definition takes the next free channel.
  int second = -1;
  WhenWizardOpens(0, true, &second);
  dialog.DefineNewParameter();
  EXPECT_GT(second, number);
  EXPECT_EQ(model.rowCount(), rows + 2);

  ASSERT_TRUE(dialog.Store());
  EXPECT_TRUE(stored->Defined);
  EXPECT_FALSE(stored->SystemChannel);
  EXPECT_EQ(stored->Name, QStringLiteral("Pore ratio"));
  EXPECT_EQ(stored->Variable, QStringLiteral("pore%1").arg(number));
  // Maximum is held in base units; converted back to the display unit it has to give the 4 typed
  // in the wizard.
  EXPECT_DOUBLE_EQ(stored->BaseToDisplay(stored->Maximum), 4);
  const QByteArray file = ReadFile(SettingsFilePath());
  EXPECT_TRUE(file.contains("Pore ratio"));
  EXPECT_TRUE(file.contains(QStringLiteral("pore%1").arg(number).toUtf8()))
      << "the variable typed in the wizard";
}

TEST_F(ParametersUnits, CancelAfterEveryKindOfEditChangesNoByte)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  UserChannel(301);
  UserChannel(302);
  QFile::remove(SettingsFilePath());
  // Taken after the user channels are set up, so that they belong to the state Cancel has to
  // preserve.
  const QByteArray before = SettingsBytes();
  EXPECT_TRUE(RunFromMenu(window, [&](TJednFizDlg &dialog) {
    TChannelUnitsModel &model = *dialog.Model();
    using M = TChannelUnitsModel;
    const auto set = [&](int channel, int column, const QVariant &value) {
      EXPECT_TRUE(model.setData(model.index(model.RowOf(channel), column), value, Qt::EditRole))
          << channel << " " << column;
    };
    set(1, M::colName, QStringLiteral("renamed"));
    set(1, M::colShort, QStringLiteral("r"));
    set(1, M::colDisplayUnit, 1);
    set(1, M::colPrecision, 5);
    set(302, M::colQuantity, LengthGroup);
    dialog.SelectRow(model.RowOf(301));
    answers.queueAnswer(ui::Yes);
    dialog.RemoveParameter();
    EXPECT_EQ(model.RowOf(301), -1);
    int number = -1;
    // 303 is picked by number because 301 and 302 are already taken by this test's own channels.
    WhenWizardOpens(303, true, &number);
    dialog.DefineNewParameter();
    EXPECT_EQ(number, 303);
    EXPECT_GE(model.RowOf(303), 0);
    // The next sort method, wrapping at the end: with four entries, index 3 goes to 0. It always
    // differs from the current one if there is more than one entry.
    const int sort = (dialog.SortList()->currentIndex() + 1) % dialog.SortList()->count();
    dialog.SortList()->setCurrentIndex(sort);
    emit dialog.SortList()->activated(sort);
    dialog.HideSystem()->setChecked(true);
    Click(dialog, "btnCancel");
  }));
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

} // namespace
