/*
 * Exercises channels of readings and the definitions that describe them. A TKanal holds rows of
 * doubles in which NaN marks a missing reading; its tests pass readings through text, binary and
 * XML forms and compare the results with a NaN-aware helper. The settings tests follow a
 * definition's units, formats, copying and XML attributes, and the list tests cover lookup by
 * number, sorting, filtering and the search for a source channel. Number 0 is the depth channel
 * and gets special treatment in several of them.
 */
#include "ChannelSettings.h"
#include "Kanal.h"
#include "XmlDom.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Builds a channel with one row per listed value. SetCount has to come first, because SetValue
// ignores rows outside the current count.
TKanal channel(std::initializer_list<double> values, int number = 1)
{
  TKanal k(number);
  k.SetCount(int(values.size()));
  int i = 0;
  for (double v : values)
    k.SetValue(i++, v);
  return k;
}

// NaN-aware comparison of two channels' readings.
void expectSameReadings(const TKanal &actual, const TKanal &expected)
{
  // A failed ASSERT leaves just this helper, which keeps the loop from running over channels of
  // different length; the calling test goes on.
  ASSERT_EQ(actual.Count(), expected.Count());
  for (int i = 0; i < expected.Count(); ++i) {
    // NaN is unequal to itself, so EXPECT_EQ would report two missing readings as different.
    if (std::isnan(expected.Get(i)))
      EXPECT_TRUE(std::isnan(actual.Get(i))) << "row " << i;
    else
      EXPECT_EQ(actual.Get(i), expected.Get(i)) << "row " << i;
  }
}

} // namespace

TEST(Kanal, TextFormWritesMissingReadingsAsEmptyItemsAndReadsBack)
{
  const TKanal k = channel({1.5, NaN, 2});
  EXPECT_EQ(k.ToString(), QStringLiteral("[1.5;;2]"));
  EXPECT_EQ(k.ToString(u','), QStringLiteral("[1.5,,2]"));

  TKanal back;
  EXPECT_TRUE(back.FromString(k.ToString()));
  expectSameReadings(back, k);
  EXPECT_TRUE(back.FromString(k.ToString(u','), u','));
  expectSameReadings(back, k);

  EXPECT_EQ(channel({42}).ToString(), QStringLiteral("[42]"));
  // EXPECT_DOUBLE_EQ accepts up to four units in the last place, so the text form need not keep
  // the final bit: 0.1 + 0.2 lies one unit above 0.3 and still passes.
  const TKanal precise = channel({0.1 + 0.2, -1e-7, 1e20, 123456789.125});
  back.FromString(precise.ToString());
  ASSERT_EQ(back.Count(), 4);
  EXPECT_DOUBLE_EQ(back.Get(0), 0.3);
  EXPECT_DOUBLE_EQ(back.Get(1), -1e-7);
  EXPECT_DOUBLE_EQ(back.Get(2), 1e20);
  EXPECT_DOUBLE_EQ(back.Get(3), 123456789.125);
}

TEST(Kanal, EmptyChannelTextReadsBackWithoutReadings)
{
  TKanal empty;
  EXPECT_EQ(empty.ToString(), QStringLiteral("[]"));
  // Starting with three readings shows that "[]" replaces the old rows instead of leaving them.
  TKanal back = channel({1, 2, 3});
  EXPECT_TRUE(back.FromString(empty.ToString()));
  EXPECT_EQ(back.Count(), 0);
  // Text with nothing left besides brackets and blanks means no rows, not one missing reading.
  for (const char *text : {"", "[ ]", "[]]"}) {
    back = channel({1});
    back.FromString(QString::fromLatin1(text));
    EXPECT_EQ(back.Count(), 0) << text;
  }
  // One separator still means two rows, both missing.
  back.FromString(u"[;]");
  ASSERT_EQ(back.Count(), 2);
  EXPECT_TRUE(back.IsEmpty());
}

TEST(Kanal, FromStringReadsLenientItemsAndUnreadableOnesAsMissing)
{
  TKanal k;
  // Nine semicolons make ten items. Repeated brackets and blanks around an item are dropped, while
  // an item that cannot be read to its end, such as "1e", becomes NaN but keeps its row, so the
  // readings after it do not shift.
  k.FromString(u"[[ 1.25 ; +3 ;abc; 1,5 ;-.5;2E3;1e;INF;nan;\t7\r\n]]");
  ASSERT_EQ(k.Count(), 10);
  EXPECT_EQ(k.Get(0), 1.25);
  EXPECT_EQ(k.Get(1), 3.0);
  EXPECT_TRUE(std::isnan(k.Get(2)));
  EXPECT_TRUE(std::isnan(k.Get(3))); // decimal comma is not a decimal separator here
  EXPECT_EQ(k.Get(4), -0.5);
  EXPECT_EQ(k.Get(5), 2000.0);
  EXPECT_TRUE(std::isnan(k.Get(6)));
  EXPECT_TRUE(std::isinf(k.Get(7)));
  EXPECT_TRUE(std::isnan(k.Get(8)));
  EXPECT_EQ(k.Get(9), 7.0);
  // A comma-separated channel keeps its decimal point.
  k.FromString(u"[1.5,2.5]", u',');
  ASSERT_EQ(k.Count(), 2);
  EXPECT_EQ(k.Get(1), 2.5);
  // A blank delimiter separates items instead of padding them.
  k.FromString(u"[1\t\t 2 ]", u'\t');
  // Between the two tabs lies an empty item. If tabs were trimmed as blanks first, the missing
  // middle row would be lost and 2 would move up to row 1.
  ASSERT_EQ(k.Count(), 3);
  EXPECT_EQ(k.Get(0), 1.0);
  EXPECT_TRUE(std::isnan(k.Get(1)));
  EXPECT_EQ(k.Get(2), 2.0);
  // Very long digit strings leave the fast path but still read.
  k.FromString(u"[0.1000000000000000000000000000000000000000000000001;2]");
  ASSERT_EQ(k.Count(), 2);
  EXPECT_DOUBLE_EQ(k.Get(0), 0.1);
}

// The quick reader of plain decimals must agree with the general number reader on every item.
TEST(Kanal, FromStringAgreesWithTheGeneralNumberReader)
{
  // The fixed seed makes a given standard library draw the same 2000 texts on each run, so a
  // failure can be repeated.
  std::mt19937 random(7);
  // Four of the twenty characters are zeros, which makes leading and trailing runs of them
  // frequent; the blank and the semicolon give padded and empty items.
  const QString alphabet = QStringLiteral("0123456789000.-+eE ;");
  std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
  std::uniform_int_distribution<int> length(1, 60);
  for (int round = 0; round < 2000; ++round) {
    QString text;
    for (int i = length(random); i > 0; --i)
      text.append(alphabet[pick(random)]);
    TKanal k;
    k.FromString(text);
    const QStringList items = text.split(u';');
    // QString::split returns one empty item for an empty text, whereas the channel has no rows
    // then, so this case cannot go through the count comparison below.
    if (items.size() == 1 && items[0].trimmed().isEmpty()) {
      EXPECT_EQ(k.Count(), 0);
      continue;
    }
    ASSERT_EQ(k.Count(), items.size()) << text.toStdString();
    for (int i = 0; i < items.size(); ++i) {
      // Starting from NaN makes an item that the general reader leaves unset count as a missing
      // reading.
      double expected = NaN;
      numtext::tryParseFloat(items[i], expected);
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(k.Get(i))) << text.toStdString();
      else
        EXPECT_EQ(k.Get(i), expected) << text.toStdString() << " item " << i;
    }
  }
}

TEST(Kanal, BinaryFormRoundTripsAndSurvivesDamagedStreams)
{
  const TKanal k = channel({1.5, NaN, -2e300, 0});
  QByteArray stream("stale content that must go");
  // The result is the number of bytes written: a 4-byte row count and four 8-byte doubles, 4 + 32
  // = 36. Earlier contents of the buffer are replaced, not extended.
  EXPECT_EQ(k.ToStream(&stream), 4 + 4 * 8);
  ASSERT_EQ(stream.size(), 36);
  // The explicit length is needed because the bytes contain zeros; without it QByteArray would end
  // at the first one.
  EXPECT_EQ(stream.left(4), QByteArray("\x04\x00\x00\x00", 4));
  EXPECT_EQ(stream.mid(4, 8), QByteArray("\x00\x00\x00\x00\x00\x00\xf8\x3f", 8)); // 1.5 little-endian

  TKanal back;
  EXPECT_EQ(back.FromStream(&stream), 36);
  expectSameReadings(back, k);

  EXPECT_EQ(back.ToStream(nullptr), 0);
  EXPECT_EQ(back.FromStream(nullptr), 0);
  // Two bytes cannot hold the row count, so nothing is read and the old rows stay, unlike the
  // negative count further down, which clears them.
  QByteArray tooShort("\x01\x00", 2);
  EXPECT_EQ(back.FromStream(&tooShort), 0);
  EXPECT_EQ(back.Count(), 4); // untouched

  // A count beyond the data reads the readings that are there.
  QByteArray truncated = stream.left(4 + 2 * 8);
  // The header still announces four rows but two doubles follow it, so 4 + 2 * 8 = 20 bytes are
  // consumed and two rows result.
  EXPECT_EQ(back.FromStream(&truncated), 20);
  EXPECT_EQ(back.Count(), 2);
  QByteArray negative("\xff\xff\xff\xff", 4);
  // These four bytes are -1 as a signed count: the header is consumed and the channel ends up
  // without rows.
  EXPECT_EQ(back.FromStream(&negative), 4);
  EXPECT_EQ(back.Count(), 0);
}

TEST(Kanal, XmlFormCarriesNumberAndText)
{
  const TKanal k = channel({1.5, NaN, 2}, 7);
  xml::Document doc;
  xml::Element *e = doc.createRoot(QStringLiteral("Channel"));
  EXPECT_TRUE(k.SaveToXML(e));
  EXPECT_EQ(e->attribute(u"ParameterID"), QStringLiteral("7"));
  EXPECT_EQ(e->text(), QStringLiteral("[1.5;;2]"));

  // Parsing the saved bytes again tests the document as written, including how the text is stored,
  // rather than the elements still in memory.
  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TKanal back(7);
  // Text written with the default semicolon also reads back when the caller passes a null QChar as
  // the separator.
  EXPECT_TRUE(back.LoadFromXML(reread.root(), QChar()));
  expectSameReadings(back, k);

  xml::Element *comma = doc.createRoot(QStringLiteral("Channel"));
  k.SaveToXML(comma, u',');
  EXPECT_EQ(comma->text(), QStringLiteral("[1.5,,2]"));
  back.LoadFromXML(comma, u',');
  expectSameReadings(back, k);
  EXPECT_FALSE(back.SaveToXML(nullptr));
  EXPECT_FALSE(back.LoadFromXML(nullptr));
}

// Mean averages the readings of an inclusive row range and skips the missing ones. It returns 0 on
// success, 1 when the first row is outside the channel, 2 when the last row is, and 3 when the
// range holds no reading. Rows 0 to 2 hold 1, NaN and 3, so the mean is (1 + 3) / 2 = 2.
TEST(Kanal, MeanReturnsItsFourCodes)
{
  const TKanal k = channel({1, NaN, 3, NaN, NaN});
  double mean = 0;
  EXPECT_EQ(k.Mean(0, 2, mean), 0);
  EXPECT_EQ(mean, 2.0);
  EXPECT_EQ(k.Mean(-1, 2, mean), 1);
  EXPECT_TRUE(std::isnan(mean));
  // The first row is tested before the order of the range: 5 is both past the last row, 4, and
  // after the end, 2, yet the code is 1 and not 3.
  EXPECT_EQ(k.Mean(5, 2, mean), 1);
  EXPECT_EQ(k.Mean(0, 5, mean), 2);
  EXPECT_TRUE(std::isnan(mean));
  EXPECT_EQ(k.Mean(3, 4, mean), 3);
  EXPECT_TRUE(std::isnan(mean));
  // Rows 0 and 2 both hold readings, so code 3 comes from the reversed order alone.
  EXPECT_EQ(k.Mean(2, 0, mean), 3);
  EXPECT_EQ(TKanal().Mean(0, 0, mean), 1);
}

TEST(Kanal, RowsGrowWithMissingReadingsAndIgnoreOutOfRangeAccess)
{
  TKanal k = channel({1, 2, 3});
  k.SetCount(5);
  ASSERT_EQ(k.Count(), 5);
  // Rows added by growing start as NaN, not zero, and therefore count as missing.
  EXPECT_TRUE(std::isnan(k.Get(3)) && std::isnan(k.Get(4)));
  k.SetCount(2);
  EXPECT_EQ(k.Count(), 2);
  EXPECT_EQ(k.Get(1), 2.0);

  // Writing does not extend a channel: with two rows, index 2 is already out of range and the
  // value is dropped.
  k.SetValue(2, 9);
  k.SetValue(-1, 9);
  EXPECT_EQ(k.Count(), 2);
  EXPECT_TRUE(std::isnan(k.Get(2)));
  EXPECT_TRUE(std::isnan(k.Get(-1)));
  // Deleting a row that does not exist changes nothing; deleting row 0 moves the later rows up, so
  // the reading 2 becomes row 0.
  k.Delete(5);
  k.Delete(0);
  ASSERT_EQ(k.Count(), 1);
  EXPECT_EQ(k.Get(0), 2.0);

  // IsEmpty asks for readings, not rows: a channel with two NaN rows is as empty as one without
  // rows.
  EXPECT_FALSE(k.IsEmpty());
  EXPECT_TRUE(TKanal().IsEmpty());
  EXPECT_TRUE(channel({NaN, NaN}).IsEmpty());

  // Assign takes over the number together with the readings, so 99 becomes 1, the default number
  // of the channel() helper. A null source leaves the rows as they are.
  TKanal copy(99);
  copy.Assign(&k);
  EXPECT_EQ(copy.ParameterID, 1);
  expectSameReadings(copy, k);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 1);
}

TEST(Channels, GetByIDFindsTheFirstChannelOfANumber)
{
  TKanal a(3), b(5), c(5);
  TChannels list;
  list.push_back(&a);
  list.push_back(&b);
  list.push_back(&c);
  EXPECT_EQ(list.GetByID(5), &b);
  EXPECT_EQ(list.GetByID(4), nullptr);
}

// Channel definitions ------------------------------------------------------------------------------

TEST(CPTChannelSettings, NewDefinitionsDependOnTheirNumber)
{
  // Depth starts hidden and without a name, while other numbers get texts made from the number.
  // Channel 1 belongs to the system channels and 201 does not, so the boundary lies somewhere
  // between them.
  const TCPTChannelSettings depth(0), cone(1), user(201);
  EXPECT_TRUE(depth.HideOnList);
  EXPECT_EQ(depth.Name, QString());
  EXPECT_EQ(depth.Shortcut, QString());
  EXPECT_FALSE(cone.HideOnList);
  EXPECT_EQ(cone.Name, QStringLiteral("Channel 1"));
  EXPECT_EQ(cone.Shortcut, QStringLiteral("Ch1"));
  EXPECT_TRUE(cone.SystemChannel);
  EXPECT_FALSE(user.SystemChannel);
  // NaN as the step stands for an automatic grid step, which is different from a step of 0.
  EXPECT_TRUE(std::isnan(cone.Step));
  EXPECT_EQ(cone.UnitGroup(), 1);
  EXPECT_EQ(cone.DisplayUnit(), 0);
  EXPECT_EQ(cone.Precision, 2);
  EXPECT_EQ(cone.Line.Width(), 0.2);
  EXPECT_FALSE(cone.Defined);
}

TEST(CPTChannelSettings, UnitGroupAndDisplayUnitStayInsideTheTable)
{
  TCPTChannelSettings s(1);
  s.SetUnitGroup(6);
  s.SetDisplayUnit(1);
  EXPECT_EQ(s.DisplayUnit(), 1);
  s.SetUnitGroup(6); // unchanged group keeps the display unit
  EXPECT_EQ(s.DisplayUnit(), 1);
  // A display unit is an index within its group, so a real change of group puts it back to 0; unit
  // 1 of group 6 would otherwise select an unrelated unit of group 2.
  s.SetUnitGroup(2);
  EXPECT_EQ(s.DisplayUnit(), 0);
  s.SetDisplayUnit(2);
  s.SetUnitGroup(0);
  // Group 0 is outside the table and falls back to group 1; asking for 28 ends at group 1 as well.
  EXPECT_EQ(s.UnitGroup(), 1);
  EXPECT_EQ(s.DisplayUnit(), 0);
  s.SetUnitGroup(28);
  EXPECT_EQ(s.UnitGroup(), 1);
  s.SetUnitGroup(6);
  s.SetDisplayUnit(12);
  // An index beyond the group's units, like a negative one, ends at unit 0, so later lookups stay
  // inside the table.
  EXPECT_EQ(s.DisplayUnit(), 0);
  s.SetDisplayUnit(-3);
  EXPECT_EQ(s.DisplayUnit(), 0);
}

TEST(CPTChannelSettings, ConvertsAndFormatsInItsDisplayUnit)
{
  TCPTChannelSettings s(1);
  s.Name = QStringLiteral("Cone resistance");
  s.Shortcut = QStringLiteral("qc");
  s.SetUnitGroup(6);
  s.SetDisplayUnit(1);
  // Unit 1 of group 6 is the kilopascal with a factor of 1000 to the base unit: 0.25 becomes 250
  // and converts back. NaN passes through both ways.
  EXPECT_DOUBLE_EQ(s.BaseToDisplay(0.25), 250);
  EXPECT_DOUBLE_EQ(s.DisplayToBase(250), 0.25);
  EXPECT_TRUE(std::isnan(s.BaseToDisplay(NaN)));
  EXPECT_TRUE(std::isnan(s.DisplayToBase(NaN)));

  s.Precision = 3;
  // The value is taken as already being in the display unit: 1.23456 is rounded to three decimals
  // and not multiplied by 1000. A missing reading gives an empty text.
  EXPECT_EQ(s.DisplayValueAsText(1.23456), QStringLiteral("1.235"));
  EXPECT_EQ(s.DisplayValueAsText(NaN), QString());
  // Axis labels show two decimals fewer than Precision, but not fewer than none: 3 gives one, 4
  // gives two, and both 2 and 0 give none.
  EXPECT_EQ(s.GetAxisValueFormat(), QStringLiteral("# ##0.0"));
  s.Precision = 4;
  EXPECT_EQ(s.GetAxisValueFormat(), QStringLiteral("# ##0.00"));
  s.Precision = 2;
  EXPECT_EQ(s.GetAxisValueFormat(), QStringLiteral("# ##0."));
  s.Precision = 0;
  EXPECT_EQ(s.GetAxisValueFormat(), QStringLiteral("# ##0."));

  // The first argument selects name and shortcut and their order, the second appends the unit in
  // brackets, and the third puts the channel number in front.
  EXPECT_EQ(s.GetDisplayString(cdName, udNone, false), QStringLiteral("Cone resistance"));
  EXPECT_EQ(s.GetDisplayString(cdShortcut, udShort, false), QStringLiteral("qc [kPa]"));
  EXPECT_EQ(s.GetDisplayString(cdNameShortcut, udNone, true), QStringLiteral("[1] Cone resistance, qc"));
  EXPECT_EQ(s.GetDisplayString(cdShortcutName, udName, false),
            QStringLiteral("qc, Cone resistance [Kilopascal]"));
  EXPECT_EQ(s.GetDisplayString(cdSymbol, udNone, false), QString());
  EXPECT_EQ(s.GetUnitName(udShortAndName), QStringLiteral("[kPa]   Kilopascal"));
}

TEST(CPTChannelSettings, CopySettingsLeavesIdentityAndCanSwapLines)
{
  TCPTChannelSettings source(5), target(9);
  source.Name = QStringLiteral("Friction");
  source.Line.SetColor(255);
  source.AltLine.SetColor(65280);
  source.MeanDestination = 40;
  source.Variable = QStringLiteral("fs");
  source.SetUnitGroup(6);
  source.SetDisplayUnit(1);
  source.VericalLines.Values = {1, 2};
  source.Defined = true;

  // Passing true exchanges the two lines: the target's Line gets the colour 65280 of the source's
  // AltLine, and its AltLine gets 255. Number, MeanDestination and Variable stay the target's own.
  target.CopySettings(&source, true);
  EXPECT_EQ(target.Name, QStringLiteral("Friction"));
  EXPECT_EQ(target.Line.Color(), 65280);
  EXPECT_EQ(target.AltLine.Color(), 255);
  EXPECT_EQ(target.UnitGroup(), 6);
  EXPECT_EQ(target.DisplayUnit(), 1);
  EXPECT_EQ(target.VericalLines.Values.size(), 2u);
  EXPECT_TRUE(target.Defined);
  EXPECT_EQ(target.Number, 9);
  EXPECT_EQ(target.MeanDestination, -1);
  EXPECT_EQ(target.Variable, QString());

  // Assign goes further than CopySettings: Number and MeanDestination are copied too and the lines
  // keep their places, but Variable is still left alone.
  target.Assign(&source);
  EXPECT_EQ(target.Number, 5);
  EXPECT_EQ(target.MeanDestination, 40);
  EXPECT_EQ(target.Line.Color(), 255);
  EXPECT_EQ(target.Variable, QString());
}

TEST(CPTChannelSettings, XmlFormRoundTripsADefinedChannel)
{
  // The name, line widths, unit group, precision, MeanDestination and Variable are set away from
  // their defaults, so a field lost on the way would come back as its default and fail.
  TCPTChannelSettings s(3);
  s.Name = QStringLiteral("Pore pressure u2");
  s.Shortcut = QStringLiteral("u2");
  s.Save = false;
  s.Line = TLineSettings(255, true, psDash, 0.5);
  s.AltLine = TLineSettings(128, true, psDot, 0.3);
  s.Minimum = -0.1;
  s.Maximum = 2.5;
  s.ShowExceeds = false;
  s.SetUnitGroup(6);
  s.SetDisplayUnit(1);
  s.Precision = 1;
  // Undefined channels are not written, so without this flag the element would stay bare.
  s.Defined = true;
  s.MeanDestination = 77;
  s.Variable = QStringLiteral("u2");
  s.VericalLines.Values = {0.5, 1.5};

  xml::Document doc;
  xml::Element *e = doc.createRoot(QStringLiteral("Channel"));
  ASSERT_TRUE(s.SaveToXML(e));
  // An automatic step is written as an empty attribute rather than left out; the "absent" fallback
  // tells the two apart.
  EXPECT_EQ(e->attribute(u"GridStep", QStringLiteral("absent")), QString());
  ASSERT_NE(e->findChild(u"Vertical_lines"), nullptr);

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TCPTChannelSettings back(3);
  ASSERT_TRUE(back.LoadFromXML(reread.root()));
  EXPECT_EQ(back.Name, s.Name);
  EXPECT_EQ(back.Shortcut, s.Shortcut);
  EXPECT_FALSE(back.Save);
  EXPECT_EQ(back.Line.Color(), 255);
  EXPECT_EQ(back.Line.Style(), psDash);
  EXPECT_EQ(back.Line.Width(), 0.5);
  EXPECT_EQ(back.AltLine.Color(), 128);
  EXPECT_EQ(back.AltLine.Style(), psDot);
  EXPECT_EQ(back.AltLine.Width(), 0.3);
  EXPECT_EQ(back.Minimum, -0.1);
  EXPECT_EQ(back.Maximum, 2.5);
  EXPECT_TRUE(std::isnan(back.Step));
  EXPECT_FALSE(back.ShowExceeds);
  EXPECT_EQ(back.UnitGroup(), 6);
  EXPECT_EQ(back.DisplayUnit(), 1);
  EXPECT_EQ(back.Precision, 1);
  EXPECT_TRUE(back.Defined);
  EXPECT_EQ(back.MeanDestination, 77);
  EXPECT_EQ(back.Variable, QStringLiteral("u2"));
  EXPECT_EQ(back.VericalLines.Values, s.VericalLines.Values);
}

TEST(CPTChannelSettings, XmlReadingFollowsOlderKeysAndSkipsUndefinedChannels)
{
  xml::Document doc;
  // Attribute names match regardless of case, and the older keys UNIT1 and Precision1 supply the
  // display unit, 2, and the precision, 5.
  ASSERT_TRUE(
      doc.loadFromData(R"(<Channel Number="4" UNIT1="2" Precision1="5" unitgroup="2" GridStep="x"/>)"));
  TCPTChannelSettings s(4);
  s.Line.SetWidth(3);
  ASSERT_TRUE(s.LoadFromXML(doc.root()));
  EXPECT_EQ(s.UnitGroup(), 2);
  EXPECT_EQ(s.DisplayUnit(), 2);
  EXPECT_EQ(s.Precision, 5);
  EXPECT_EQ(s.Line.Width(), 0.2); // reset before reading
  EXPECT_EQ(s.Step, 0.0);         // unreadable, unlike empty, is not "automatic"
  // Without a Defined attribute the flag stays false but the other attributes are still read; an
  // explicit Defined="0", as used further down, skips them.
  EXPECT_FALSE(s.Defined);

  // Without "UnitGroup" the group falls back to 1.
  ASSERT_TRUE(doc.loadFromData(R"(<Channel Number="0"/>)"));
  TCPTChannelSettings depth(0);
  // Group 2 is set beforehand so that the 1 found afterwards must come from reading, not from
  // construction.
  depth.SetUnitGroup(2);
  depth.LoadFromXML(doc.root());
  EXPECT_EQ(depth.UnitGroup(), 1);
  EXPECT_TRUE(depth.Defined); // depth is always defined

  ASSERT_TRUE(doc.loadFromData(R"(<Channel Name="Other" Defined="0"/>)"));
  TCPTChannelSettings untouched(4);
  untouched.LoadFromXML(doc.root());
  EXPECT_EQ(untouched.Name, QStringLiteral("Channel 4"));

  // Undefined definitions are not written.
  xml::Element *e = doc.createRoot(QStringLiteral("Channel"));
  untouched.SaveToXML(e);
  EXPECT_TRUE(e->attributes().empty());
  EXPECT_EQ(e->childCount(), 0);
}

// Channel list -------------------------------------------------------------------------------------

TEST(CPTChannelList, HoldsOneDefinitionPerNumber)
{
  // The argument is the highest number, not the count: 500 gives the numbers 0 to 500, hence 501
  // definitions, and -1 gives none.
  TCPTChannelList list(500);
  ASSERT_EQ(list.Count(), 501);
  EXPECT_TRUE(list.Sort);
  EXPECT_EQ(list.Get(0)->Number, 0);
  EXPECT_EQ(list.GetByNumber(250)->Number, 250);
  EXPECT_EQ(list.GetByNumber(501), nullptr);
  EXPECT_EQ(TCPTChannelList(-1).Count(), 0);

  EXPECT_EQ(list.AddNew()->Number, 501);
  TCPTChannelList empty;
  EXPECT_EQ(empty.AddNew()->Number, 0);

  // A number without a definition still gives usable texts: "None" as the name, a format with one
  // decimal and an empty unit name.
  EXPECT_EQ(list.GetDisplayString(999, cdName, false, udNone), QStringLiteral("None"));
  EXPECT_EQ(list.GetDisplayString(7, cdName, true, udNone), QStringLiteral("[7] Channel 7"));
  EXPECT_EQ(list.GetAxisValueFormat(999), QStringLiteral("# ##0.0"));
  EXPECT_EQ(list.GetAxisValueFormat(7), QStringLiteral("# ##0."));
  EXPECT_EQ(list.GetUnitName(999, udName), QString());
  EXPECT_EQ(list.GetUnitName(7, udName), QStringLiteral("None"));
}

TEST(CPTChannelList, SortsByTextButKeepsDepthFirst)
{
  TCPTChannelList list(3);
  list.GetByNumber(1)->Name = QStringLiteral("zeta");
  list.GetByNumber(2)->Name = QStringLiteral("Alpha");
  list.GetByNumber(3)->Name = QStringLiteral("alpha");
  // Depth gets the name that would sort last, so its first place can come only from the rule that
  // keeps it in front.
  list.GetByNumber(0)->Name = QStringLiteral("zzz");
  list.SetSortMethod(smName_Number);
  EXPECT_EQ(list.Get(0)->Number, 0);
  EXPECT_EQ(list.Get(1)->Number, 2); // equal names ignoring case: by number
  EXPECT_EQ(list.Get(2)->Number, 3);
  EXPECT_EQ(list.Get(3)->Number, 1);

  // Adding re-sorts while Sort is set.
  auto extra = std::make_unique<TCPTChannelSettings>(4);
  extra->Name = QStringLiteral("beta");
  // Add returns the index after sorting: "beta" follows depth and the two alphas at 3, which
  // pushes "zeta" to 4.
  EXPECT_EQ(list.Add(std::move(extra)), 3);
  EXPECT_EQ(list.Get(4)->Number, 1);

  list.GetByNumber(1)->SetUnitGroup(2);  // "Length"
  list.GetByNumber(2)->SetUnitGroup(11); // "Angle"
  // Sorting goes by the group's name and not its number, so group 11, "Angle", comes before group
  // 2, "Length".
  list.SetSortMethod(smUnitGroupName_Number);
  EXPECT_EQ(list.Get(0)->Number, 0);
  EXPECT_EQ(list.Get(1)->Number, 2);
  EXPECT_EQ(list.Get(2)->Number, 1);

  list.SetSortMethod(smNumber);
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(list.Get(i)->Number, i);
}

TEST(CPTChannelList, FillListOffersDefinedListedChannelsOnly)
{
  TCPTChannelList list(5);
  // Channel 4 stays undefined, 0 and 3 are hidden and 5 is excluded by the caller, which leaves 1
  // and 2.
  for (int nr : {0, 1, 2, 3, 5})
    list.GetByNumber(nr)->Defined = true;
  list.GetByNumber(3)->HideOnList = true;
  const std::vector<int> excluded = {5};
  TItemList<TCPTChannelSettings> items;
  list.FillList(items, &excluded, true, udNone, cdShortcut);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, QStringLiteral("[1] Ch1"));
  EXPECT_EQ(items[1].object, list.GetByNumber(2));
  list.FillList(items, nullptr, false, udNone, cdShortcut);
  // Without the exclusion channel 5 returns and makes three. FillList empties the items first;
  // otherwise the two from the earlier call would make five.
  EXPECT_EQ(items.size(), 3u);
}

TEST(CPTChannelList, IsMeanDestinationFindsTheSourceChannel)
{
  TCPTChannelList list(500);
  list.GetByNumber(12)->MeanDestination = 300;
  list.GetByNumber(40)->MeanDestination = 300;
  list.GetByNumber(0)->MeanDestination = 301;
  EXPECT_EQ(list.IsMeanDestination(300), 12);
  // The second argument leaves one channel out of the search, so with 12 skipped the next source,
  // 40, is found.
  EXPECT_EQ(list.IsMeanDestination(300, list.GetByNumber(12)), 40);
  EXPECT_EQ(list.IsMeanDestination(301), -1); // depth is not a source
  EXPECT_EQ(list.IsMeanDestination(302), -1);
}
