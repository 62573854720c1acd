/*
 * Checks how edited AGS settings are stored back into their tables: column names by channel, and
 * GEOL and LEG codes by soil. Both save functions return false and fill a message when a row
 * cannot be accepted. Each test therefore sends bad rows first and good ones afterwards to the
 * same table, and looks at the message as well as at what was stored.
 */
#include "AGSSettingsEdit.h"

#include <gtest/gtest.h>

TEST(AGSSettingsEdit, ChannelRowsStopAtTheFirstFailureWithItsMessage)
{
  TAGSConversionTable table{};
  table[1] = {QStringLiteral("STCN_RES"), true, true};
  const auto name = [](int channel) { return QStringLiteral("C%1").arg(channel); };
  std::vector<TAGSChannelRow> rows(AGSChannelCount);
  rows[1] = {QStringLiteral("changed"), false}; // built in: never stored
  rows[5] = {QStringLiteral("Kept as typed "), false};
  rows[6] = {QStringLiteral("  "), true};
  QString message;
  // Row 6 is set to export but holds only spaces, so saving stops there; row 5, which is not
  // exported, is already stored with its trailing space.
  EXPECT_FALSE(SaveAGSChannelRows(table, rows, name, message));
  EXPECT_EQ(message, QStringLiteral("Channel \"C6\" is selected to export but column name is not defined"));
  EXPECT_EQ(table[5].ColumnName, QStringLiteral("Kept as typed "));

  rows[6] = {QStringLiteral("res"), true};
  EXPECT_FALSE(SaveAGSChannelRows(table, rows, name, message));
  EXPECT_EQ(message, QStringLiteral("Cannot correct column name for channel \"C6\"."));

  // An exported name is put in upper case and cut to nine characters, giving STCN_ABCD.
  rows[6] = {QStringLiteral("stcn_abcdefgh"), true};
  ASSERT_TRUE(SaveAGSChannelRows(table, rows, name, message)) << message.toStdString();
  EXPECT_EQ(table[6].ColumnName, QStringLiteral("STCN_ABCD"));
  EXPECT_EQ(table[1].ColumnName, QStringLiteral("STCN_RES"));
}

TEST(AGSSettingsEdit, SoilRowsNeedTheirEntryAndBothCodes)
{
  std::vector<TAGSSoilCodes> codes{{3, {{0, QStringLiteral("G0"), QStringLiteral("L0")}}}};
  QString message;
  EXPECT_FALSE(SaveAGSSoilRows(codes, 4, QStringLiteral("Four"), {}, message));
  EXPECT_EQ(message, QStringLiteral("Settings for classification Four not found"));
  EXPECT_FALSE(SaveAGSSoilRows(codes, 3, QStringLiteral("Three"),
                               {{QStringLiteral("Sand"), QString(), QStringLiteral("L")}}, message));
  EXPECT_EQ(message, QStringLiteral("GEOL code for soil \"Sand\" is not completed"));
  // The refused row leaves the old code G0 in place.
  EXPECT_EQ(codes[0].ASoilCodes[0].AAGSGEOLCode, QStringLiteral("G0"));
  ASSERT_TRUE(SaveAGSSoilRows(codes, 3, QStringLiteral("Three"),
                              {{QStringLiteral("Sand"), QStringLiteral("G"), QStringLiteral("L")}}, message));
  EXPECT_EQ(codes[0].ASoilCodes[0].AAGSLEGCode, QStringLiteral("L"));
}
