/*
 * Checks the tables and settings records that link GEF, AGS and CSV input to CPT channels and
 * headers. A typical test fills a table, asks it for known and unknown keys and, where the table
 * has an XML form, saves it to an element, changes that element by hand and reads it into a second
 * object. The AGS 3.1 columns and the soil codes are globals, so the tests that use them load the
 * defaults first. Unknown keys are expected to give null, -1 or an empty string, which callers
 * have to test for.
 */
#include "ImportMappingLists.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(GEFToCPDList, DefaultsAndLookups)
{
  TGEFToCPDList list;
  FillDefaultGEFToCPDList(list);
  ASSERT_EQ(list.Count(), 28);
  EXPECT_EQ(list.GetByCPTChannelNr(7)->GEF_ColumnInfo_ID, 9);
  EXPECT_EQ(list.GetByCPTChannelNr(8)->GEF_ColumnInfo_ID, 10);
  // Column IDs and channel numbers are separate keys: column 36 leads to channel 80. Column 16 has
  // no default entry, so its lookup gives null.
  EXPECT_EQ(list.GetByColumnID(36)->CPD_ChannelNr, 80);
  EXPECT_EQ(list.GetByColumnID(16), nullptr);
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_TRUE(list.Get(i)->ReadOnly);

  // A column ID occurs once in the list. Appending 2 again returns the entry already there and
  // drops the new channel 99 and the new name.
  TGEFToCPD *existing = list.Append(2, 99, QStringLiteral("other"), false);
  EXPECT_EQ(existing, list.GetByColumnID(2));
  EXPECT_EQ(existing->CPD_ChannelNr, 1);
  EXPECT_EQ(existing->GEF_ColumnInfo_Name, QStringLiteral("cone resistance"));
  TGEFToCPD *added = list.Append(40, 120, QStringLiteral("user"), false);
  EXPECT_EQ(list.Count(), 29);
  EXPECT_EQ(list.Get(28), added);
}

TEST(GEFToCPDList, OwnElementFormRoundTrip)
{
  TGEFToCPDList list;
  list.Append(2, 1, QStringLiteral("cone resistance"), true);
  list.Append(40, 120, QStringLiteral("user column"), false);
  // The name given here does not matter, because SaveToXML renames the element it receives.
  xml::Element element(QStringLiteral("anything"));
  list.SaveToXML(&element);
  EXPECT_EQ(element.name(), QStringLiteral("GEF_TO_CPD_CONVERSION"));
  ASSERT_EQ(element.childCount(), 2);
  EXPECT_EQ(element.child(1)->attribute(u"ReadOnly"), QStringLiteral("0"));
  // The lower-case name checks that reading ignores letter case. With only an ID given, the entry
  // takes channel -1 and is not read-only.
  element.addChild(QStringLiteral("geftocpd"))
      ->setAttribute(QStringLiteral("GEF_ColumnInfo_ID"), QStringLiteral("41"));
  element.addChild(QStringLiteral("GEFToCPD")); // no ID: skipped

  TGEFToCPDList reread;
  // Column 2 is present before loading to show that the element wins: its channel goes from 5 to
  // 1. The three entries afterwards are 2, 40 and 41.
  reread.Append(2, 5, QStringLiteral("old"), false);
  reread.LoadFromXML(&element);
  ASSERT_EQ(reread.Count(), 3);
  EXPECT_EQ(reread.GetByColumnID(2)->CPD_ChannelNr, 1);
  EXPECT_TRUE(reread.GetByColumnID(2)->ReadOnly);
  EXPECT_EQ(reread.GetByColumnID(40)->GEF_ColumnInfo_Name, QStringLiteral("user column"));
  EXPECT_EQ(reread.GetByColumnID(41)->CPD_ChannelNr, -1);
  EXPECT_FALSE(reread.GetByColumnID(41)->ReadOnly);
}

TEST(AGSTables, ColumnLookupAndExportNames)
{
  SetDefaultAGS31Columns(AGS31Columns);
  TAGSConversionTable ags40;
  SetDefaultAGS40Columns(ags40);
  // The lookup ignores letter case; a name that no channel carries gives -1.
  EXPECT_EQ(FindAGSChannel(AGS31Columns, QStringLiteral("stcn_res")), 1);
  EXPECT_EQ(FindAGSChannel(AGS31Columns, QStringLiteral("STCN_FRR")), -1);
  EXPECT_EQ(FindAGSChannel(ags40, QStringLiteral("SCPT_MAGT")), 77);
  EXPECT_EQ(FindAGSChannel(ags40, QString()), -1); // not the first channel without a column

  EXPECT_EQ(AGS31ExportColumnName(0), QStringLiteral("STCN_DPTH"));
  EXPECT_EQ(AGS31ExportColumnName(15), QString());
  // The last flag decides whether a column is exported. An exported name of the user's own gets a
  // leading "?", which is not doubled when the name already has one.
  AGS31Columns[200] = {QStringLiteral("MYCOL"), false, true};
  AGS31Columns[201] = {QStringLiteral("?MARKED"), false, true};
  AGS31Columns[202] = {QStringLiteral("HIDDEN"), false, false};
  EXPECT_EQ(AGS31ExportColumnName(200), QStringLiteral("?MYCOL"));
  EXPECT_EQ(AGS31ExportColumnName(201), QStringLiteral("?MARKED"));
  EXPECT_EQ(AGS31ExportColumnName(202), QString());
  EXPECT_EQ(AGS31ExportColumnName(501), QString());
  // Loading the defaults again also empties entries they do not use, so the three test columns do
  // not leak into later tests through the global table.
  SetDefaultAGS31Columns(AGS31Columns);
  EXPECT_TRUE(AGS31Columns[200].ColumnName.isEmpty());
}

TEST(AGSTables, SoilCodesDefaultAndSet)
{
  // The GEOL code is class number times 100 plus soil index: class 9, index 2 gives 902. The LEG
  // code is the given number padded to three digits, so 3 becomes "003" while 1200 keeps its four.
  SetDefaultAGSSoilCodes({{1, {5, 6, 7}}, {9, {1200, 0, 3}}});
  ASSERT_EQ(AGSSoilCodes.size(), 2u);
  EXPECT_EQ(AGSSoilCodes[1].AClassID, 9);
  const TAGSSoilCode &code = AGSSoilCodes[1].ASoilCodes[2];
  EXPECT_EQ(code.AAGSGEOLCode, QStringLiteral("902"));
  EXPECT_EQ(code.AAGSLEGCode, QStringLiteral("003"));
  EXPECT_EQ(AGSSoilCodes[1].ASoilCodes[0].AAGSLEGCode, QStringLiteral("1200"));
  EXPECT_EQ(AGSSoilCodes[0].ASoilCodes[1].AAGSGEOLCode, QStringLiteral("101"));

  // The class is found by its ID, not by its position: class 9 stands at index 1.
  SetAGSSoilCode(9, 2, QStringLiteral("CLAY"), QStringLiteral("L1"));
  EXPECT_EQ(GetAGSSoilCode(9, 2)->AAGSGEOLCode, QStringLiteral("CLAY"));
  // Index 3 lies past the three soils of class 9, and class 4 is not in the table. Both calls are
  // ignored and the table does not grow.
  SetAGSSoilCode(9, 3, QStringLiteral("x"), QStringLiteral("x"));
  SetAGSSoilCode(4, 0, QStringLiteral("x"), QStringLiteral("x"));
  EXPECT_EQ(GetAGSSoilCode(9, 3), nullptr);
  EXPECT_EQ(GetAGSSoilCode(1, 0)->AAGSGEOLCode, QStringLiteral("100"));
}

TEST(AGSImportSettings40, RoundTripAndVersionCheck)
{
  TAGSImportSettings_40 settings;
  settings.Header->Add(
      std::make_unique<TAGS_To_CPT_Header>(QStringLiteral("LOCA"), QStringLiteral("LOCA_ID"), 100));
  settings.Header->Add(
      std::make_unique<TAGS_To_CPT_Header>(QStringLiteral("SCPG"), QStringLiteral("SCPG_CAR"), 308));
  xml::Element element(QStringLiteral("AGS_40_Settings"));
  // Leftovers on the target element must be gone after saving, so SaveToXML may be given an
  // element that was used before.
  element.setAttribute(QStringLiteral("Stale"), QStringLiteral("x"));
  element.addChild(QStringLiteral("Stale"));
  settings.SaveToXML(&element);
  EXPECT_FALSE(element.hasAttribute(u"Stale"));
  EXPECT_EQ(element.findChild(u"Stale"), nullptr);
  EXPECT_EQ(element.attribute(u"AGSVersion"), QStringLiteral("4.0"));

  // An incomplete mapping is dropped.
  element.findChild(u"AGS_Header_Conversion")
      ->addChild(QStringLiteral("AGS_To_CPT_Header"))
      ->setAttribute(QStringLiteral("AGSGroup"), QStringLiteral("X"));
  TAGSImportSettings_40 reread;
  ASSERT_TRUE(reread.LoadFromXML(&element));
  ASSERT_EQ(reread.Header->Count(), 2);
  EXPECT_EQ(reread.GetSettingsByCPTHeaderID(308)->AGSField, QStringLiteral("SCPG_CAR"));
  EXPECT_EQ(reread.GetSettingsByCPTHeaderID(1), nullptr);

  // Another version is refused, and the two mappings read before are cleared as well; a caller
  // cannot go on with the old ones after a failed load.
  element.setAttribute(QStringLiteral("AGSVersion"), QStringLiteral("3.1"));
  EXPECT_FALSE(reread.LoadFromXML(&element));
  EXPECT_EQ(reread.Header->Count(), 0);
  EXPECT_FALSE(reread.LoadFromXML(nullptr));
}

TEST(CSVSettings, ColumnCountAndDefaults)
{
  TCSVSettings settings;
  EXPECT_EQ(settings.DecimalSeparator, u'.');
  SetDefaultCSVSettings(settings);
  EXPECT_EQ(settings.Separator, u',');
  EXPECT_EQ(settings.SkipFirst, 1);
  ASSERT_EQ(settings.ColCount(), 4);
  // A value that differs from the default shows whether growing the list keeps the existing
  // columns.
  settings.Columns[3].FileUnitIdx = 2;
  settings.SetColCount(6);
  ASSERT_EQ(settings.Columns.size(), 6u);
  EXPECT_EQ(settings.Columns[3].ChannelNr, 3);
  EXPECT_EQ(settings.Columns[3].FileUnitIdx, 2);
  EXPECT_EQ(settings.Columns[5].ChannelNr, -1);
  EXPECT_EQ(settings.Columns[5].FileUnitIdx, 0);
  // A negative count is ignored, so the six columns stay; a smaller valid count cuts columns off
  // the end.
  settings.SetColCount(-1);
  EXPECT_EQ(settings.ColCount(), 6);
  settings.SetColCount(2);
  EXPECT_EQ(settings.Columns.size(), 2u);
}

TEST(CSVHeaderValue, CellReferences)
{
  struct Case {
    const char *text;
    bool ok;
    int col, row;
  };
  // A reference needs letters followed by digits, with nothing after them. Columns and rows count
  // from 1, and letter case is ignored.
  const Case cases[] = {
      {"B12", true, 2, 12}, {"b3", true, 2, 3}, {"A1", true, 1, 1},   {"AB7", true, 3, 7},
      {"12", false, 0, 0},  {"B", false, 0, 0}, {"B1X", false, 0, 0}, {"B-1", false, 0, 0},
      {"BX", false, 0, 0},  {"", false, 0, 0},
  };
  for (const Case &c : cases) {
    int col = 0, row = 0;
    EXPECT_EQ(TCSVHeaderValue::Cell(QString::fromLatin1(c.text), col, row), c.ok) << c.text;
    // Outputs are compared only after success; what a failed call leaves in col and row is not
    // laid down here.
    if (c.ok) {
      EXPECT_EQ(col, c.col) << c.text;
      EXPECT_EQ(row, c.row) << c.text;
    }
  }
  const TCSVHeaderValue good(100, QStringLiteral("C4"));
  EXPECT_EQ(good.Column, 3);
  EXPECT_EQ(good.Row, 4);
  // A malformed reference sets both numbers to -1, which cannot be mistaken for a real cell.
  const TCSVHeaderValue bad(100, QStringLiteral("4C"));
  EXPECT_EQ(bad.Column, -1);
  EXPECT_EQ(bad.Row, -1);
}

TEST(ImportedChannels, DestinationsByFileVersion)
{
  TImportedChannelList version5(5);
  version5.Append(1);
  version5.Append(150);
  EXPECT_EQ(version5.GetByImportedChannelNumber(150)->DestinationChannel, 150);
  EXPECT_FALSE(version5.ConversionNeeded());
  // Channels 1 and 150 keep their own numbers in version 5; adding 201 is what makes a conversion
  // necessary.
  version5.Append(201);
  EXPECT_TRUE(version5.ConversionNeeded());

  TImportedChannelList version4(4);
  version4.Append(80);
  EXPECT_FALSE(version4.ConversionNeeded());
  // In version 4, channel 80 needs no conversion, but 150 has no destination until
  // SetSourceChannel supplies one.
  TImportedChannel *channel = version4.Append(150);
  EXPECT_EQ(channel->DestinationChannel, -1);
  EXPECT_TRUE(version4.ConversionNeeded());
  channel->SetSourceChannel(12);
  EXPECT_EQ(channel->DestinationChannel, 12);
  EXPECT_EQ(version4.GetByImportedChannelNumber(99), nullptr);
}

TEST(ImportedChannels, FileUnits)
{
  TImportedChannel channel(3, 5);
  EXPECT_EQ(channel.UnitGroup, 1);
  EXPECT_EQ(channel.ConversionFactor, 1.0);

  // The group has to be set before the unit, because code 2 is translated to group 20 only from
  // the old group. One per mille is 0.1 percent, hence the factor.
  channel.UnitGroup = 18;
  channel.SetFileUnit(2); // the old per mille code
  EXPECT_EQ(channel.UnitGroup, 20);
  EXPECT_EQ(channel.FileUnit(), 1);
  EXPECT_DOUBLE_EQ(channel.ConversionFactor, 0.1);
  EXPECT_EQ(channel.FileUnitName(), QStringLiteral("‰"));

  channel.SetFileUnit(QStringLiteral("%"));
  EXPECT_EQ(channel.UnitGroup, 20);
  EXPECT_EQ(channel.FileUnit(), 0);
  EXPECT_DOUBLE_EQ(channel.ConversionFactor, 0.1); // naming a unit does not convert

  channel.SetFileUnit(QStringLiteral("no such unit"));
  EXPECT_EQ(channel.UnitGroup, 20);

  // Unit 7 is past the end of the group and is limited to the last index, 2.
  channel.SetDisplayUnit(7);
  EXPECT_EQ(channel.DisplayUnit(), 2); // the last unit of the percent group
  channel.UnitGroup = 40;
  EXPECT_EQ(channel.FileUnitName(), QString());
}
