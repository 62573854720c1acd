/*
 * Checks two small input forms: one that adds or edits a depth and refuses duplicates, and one
 * that offers channels to choose from. The forms are driven through their widgets, and refusals
 * are read from the messages the fixture records.
 */
#include "ValueDialogs.h"

#include "ChannelSettings.h"
#include "DialogFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace
{

class ValueDialogs : public DialogFixture
{
};

TEST_F(ValueDialogs, EditedRowMayKeepItsDepthButNotTakeAnother)
{
  const QStringList depths{"1", "2.5"};
  struct Case {
    int index;
    const char *depth;
    bool accepted;
  };
  // An index of -1 adds a row; otherwise it names the row being edited, which is left out of the
  // duplicate search. Depths are compared as numbers, so "1.00" clashes with "1".
  for (const Case c : {Case{-1, "1.00", false}, Case{-1, "3", true}, Case{0, "1.00", true}, Case{0, "2.50", false},
                       Case{1, "2.5", true}}) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.depth);
    // The list is emptied per case, so the count of one below belongs to this case alone.
    user.shown.clear();
    TfrmAddEditPar dialog("Depth [m]", depths, c.index);
    dialog.Depth()->setText(c.depth);
    dialog.btnOKClick();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    if (!c.accepted) {
      ASSERT_EQ(user.shown.size(), 1u);
      EXPECT_EQ(user.shown[0].text, QString("Value assigned to depth %1 already exists")
                                        .arg(QString::number(QString(c.depth).toDouble(), 'f', 2)));
    }
  }
}

TEST_F(ValueDialogs, ChannelSelectionLeavesOutTheExcludedAndTheUndefined)
{
  // Channel 202 is hidden through the settings, while 2 and 201 are left out by the constructor
  // argument; both ways must keep a channel off the list.
  cfg.ChannelsSettings.GetByNumber(202)->HideOnList = true;
  TfrmSelectChannel dialog({2, 201});
  std::vector<int> listed;
  for (int i = 0; i < dialog.Channels()->count(); ++i)
    listed.push_back(dialog.Channels()->item(i)->data(Qt::UserRole).toInt());
  for (int nr : {1, 3, 203})
    EXPECT_NE(std::find(listed.begin(), listed.end(), nr), listed.end()) << nr;
  for (int nr : {2, 201, 202})
    EXPECT_EQ(std::find(listed.begin(), listed.end(), nr), listed.end()) << nr;
  EXPECT_FALSE(dialog.OKButton()->isEnabled());
  dialog.Channels()->setCurrentRow(0);
  EXPECT_TRUE(dialog.OKButton()->isEnabled());
  EXPECT_EQ(dialog.Chosen(), listed.front());
}

} // namespace
