// Walks the built-in channel table against an independent transcription of it
// (tests/data/settings/default_channel_table.tsv), through a freshly created settings object.
#include "DefaultChannelTable.h"
#include "CPT_CFG.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <map>
#include "TestData.h"

namespace
{

// The members follow the order of the nine tab-separated columns, because readFixture fills them
// by position.
struct ExpectedRow {
  int number;
  QString shortcut, name;
  int unitGroup, displayUnit, decimals;
  double from, to;
  QString colour;
};

std::vector<ExpectedRow> readFixture()
{
  QFile file(testData(u"/settings/default_channel_table.tsv"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  std::vector<ExpectedRow> rows;
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    const QStringList f = line.split(u'\t');
    EXPECT_EQ(f.size(), 9) << line.toStdString();
    // The EXPECT above reports a malformed line but does not stop, so this check prevents indexing
    // past the end of the list.
    if (f.size() != 9)
      continue;
    rows.push_back({f[0].toInt(), f[1], f[2], f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toDouble(),
                    f[7].toDouble(), f[8]});
  }
  return rows;
}

// RGB values of the colour names, written out here rather than taken from the code under test.
TColor colourOf(const QString &name)
{
  // The lowest byte is red and the highest of the three is blue: clRed is 0x0000FF and clBlue
  // 0xFF0000. An unknown name gives -1, so the comparison in the caller fails too.
  static const std::map<QString, TColor> colours{
      {"clBlack", 0x000000},   {"clRed", 0x0000FF},    {"clGreen", 0x008000}, {"clBlue", 0xFF0000},
      {"clFuchsia", 0xFF00FF}, {"clMaroon", 0x000080}, {"clNavy", 0x800000},  {"clPurple", 0x800080}};
  auto it = colours.find(name);
  EXPECT_NE(it, colours.end()) << name.toStdString();
  return it == colours.end() ? -1 : it->second;
}

} // namespace

TEST(DefaultChannelTable, EveryRowReachesItsChannelDefinition)
{
  const std::vector<ExpectedRow> expected = readFixture();
  ASSERT_EQ(expected.size(), 100u);
  // Equal sizes rule out extra rows in the built-in table, which the loop over the expected rows
  // would not notice.
  ASSERT_EQ(DefaultChannelTable().size(), expected.size());

  TCPT_CFG cfg;
  // Remembers which numbers have a row so that the second loop can check the others. The pointers
  // refer into expected, which is not modified while they are in use.
  std::map<int, const ExpectedRow *> byNumber;
  for (const ExpectedRow &row : expected) {
    byNumber[row.number] = &row;
    SCOPED_TRACE(row.number);
    const TCPTChannelSettings *c = cfg.ChannelsSettings.GetByNumber(row.number);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name, row.name);
    // Depth is renamed "d" for formulas once the table has been applied.
    EXPECT_EQ(c->Shortcut, row.number == 0 ? QString("d") : row.shortcut);
    EXPECT_EQ(c->UnitGroup(), row.unitGroup);
    EXPECT_EQ(c->DisplayUnit(), row.displayUnit);
    EXPECT_EQ(c->Precision, row.decimals);
    const TUnitGroup *group = UnitGroup(row.unitGroup);
    ASSERT_NE(group, nullptr);
    // The table gives its limits in the display unit, while the settings hold them in the base
    // unit of the group, so the expected limits are converted before comparing.
    EXPECT_DOUBLE_EQ(c->Minimum, group->BaseValue(row.displayUnit, row.from));
    EXPECT_DOUBLE_EQ(c->Maximum, group->BaseValue(row.displayUnit, row.to));
    EXPECT_EQ(c->Line.Color(), colourOf(row.colour));
    EXPECT_TRUE(c->SystemChannel);
    EXPECT_TRUE(c->Defined);
  }

  ASSERT_EQ(cfg.ChannelsSettings.Count(), 501);
  // Channels 0 to 500 exist whether or not they have a row. Those without one are undefined and
  // carry names made from the number, such as "Channel 250" and "Ch250".
  for (int nr = 0; nr <= 500; ++nr) {
    if (byNumber.count(nr))
      continue;
    SCOPED_TRACE(nr);
    const TCPTChannelSettings *c = cfg.ChannelsSettings.GetByNumber(nr);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->Defined);
    EXPECT_EQ(c->Name, QStringLiteral("Channel %1").arg(nr));
    EXPECT_EQ(c->Shortcut, QStringLiteral("Ch%1").arg(nr));
    EXPECT_EQ(FindDefaultChannelRow(nr), nullptr);
  }
}

TEST(DefaultChannelTable, SpeedRangeIsStoredInMetresPerSecond)
{
  TCPT_CFG cfg;
  const TCPTChannelSettings *speed = cfg.ChannelsSettings.GetByNumber(13);
  EXPECT_EQ(speed->UnitGroup(), 8);
  EXPECT_EQ(speed->DisplayUnit(), 2);
  EXPECT_DOUBLE_EQ(speed->Minimum, 0.01);
  EXPECT_DOUBLE_EQ(speed->Maximum, 0.03);
  // The stored 0.03 is displayed as 30, a factor of 1000 between the base unit and this display
  // unit.
  EXPECT_DOUBLE_EQ(speed->BaseToDisplay(speed->Maximum), 30.0);
}

TEST(DefaultChannelTable, ResetRestoresARowAndLeavesNumbersWithoutOne)
{
  TCPT_CFG cfg;
  TCPTChannelSettings *depth = cfg.ChannelsSettings.GetByNumber(0);
  cfg.ResetChannelSettings(0);
  // The reset brings back the table's own shortcut "depth". The renaming to "d" belongs to
  // building the settings and is not repeated here.
  EXPECT_EQ(depth->Shortcut, "depth");

  TCPTChannelSettings *nkt = cfg.ChannelsSettings.GetByNumber(120);
  // Changes three values the table holds and two it does not, so the reset has to tell them apart.
  nkt->Name = "changed";
  nkt->SetUnitGroup(2);
  nkt->Maximum = 7;
  nkt->Save = false;
  nkt->Variable = "keepme";
  cfg.ResetChannelSettings(120);
  EXPECT_EQ(nkt->Name, "Cone factor Nkt (Qu)");
  EXPECT_EQ(nkt->UnitGroup(), 18);
  EXPECT_DOUBLE_EQ(nkt->Maximum, 50);
  // What the table does not hold stays as the user left it.
  EXPECT_FALSE(nkt->Save);
  EXPECT_EQ(nkt->Variable, "keepme");
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(119)->Name, "Cone factor Nkt (Bq)");

  // Number 250 has no row, so the reset must do nothing: the name is kept and the channel stays
  // undefined.
  TCPTChannelSettings *user = cfg.ChannelsSettings.GetByNumber(250);
  user->Name = "mine";
  cfg.ResetChannelSettings(250);
  EXPECT_EQ(user->Name, "mine");
  EXPECT_FALSE(user->Defined);
}
