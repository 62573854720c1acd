/*
 * Checks unit sets and lists of unit sets against known numbers, bytes and XML. The helpers at the
 * top build sets with predictable IDs, stand in for controls and menus by counting the calls made
 * to them, and turn a thrown error into its message. Most tests follow one path: fill a set,
 * change it or send it through a binary block or XML, then compare IDs, order, main unit and size
 * styles. Tests of bad input take a snapshot first and expect the same contents after the failure.
 * Sets on the stack have to leave a list before that list frees its sets.
 */
#include "PelorUnits.h"
#include "ComponentErrors.h"
#include "PelorUnitsList.h"
#include "XmlDom.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Stands for a missing coefficient. NaN is unequal even to itself, so a result has to be tested
// with std::isnan and not with EXPECT_EQ.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// IDs in list order, so a comparison with a vector checks the sorting as well as the contents.
std::vector<std::int32_t> ids(const TPelorUnits &units)
{
  std::vector<std::int32_t> result;
  for (const TUnitInfo &u : units.Units())
    result.push_back(u.ID);
  return result;
}

// Coefficients in list order. Not for sets holding NaN, because two vectors with NaN at the same
// place still compare unequal.
std::vector<double> coefficients(const TPelorUnits &units)
{
  std::vector<double> result;
  for (const TUnitInfo &u : units.Units())
    result.push_back(u.Coefficient);
  return result;
}

// What the set does to the controls attached to it.
struct FakeControl : TPelorUnitsControl {
  // The default is a combo box; tests overwrite the kind to reach the paths for an edit and for an
  // unsupported control.
  Kind kind = UnitComboBox;
  TUnitValueStyle style = uvsLarge;
  int refreshed = 0, restyled = 0, detached = 0, changed = 0;
  // -1 means no unit is chosen, which makes the popup fall back to the main unit.
  int unitIndex = -1;
  Kind ControlKind() const override { return kind; }
  QString ControlName() const override { return QStringLiteral("cbDepth"); }
  QString ControlClassName() const override { return QStringLiteral("TFakeControl"); }
  void RefreshUnits() override { ++refreshed; }
  TUnitValueStyle ValueStyle() const override { return style; }
  void ApplyValueStyle(TUnitValueStyle) override { ++restyled; }
  void UnitsDetached() override { ++detached; }
  int UnitIndex() const override { return unitIndex; }
  void SetUnitIndex(int index) override { unitIndex = index; }
  void UnitChanged() override { ++changed; }
};

struct FakeMenu : TPelorUnitsMenu {
  // The start values are ones no test expects, so a ShowState that was never called cannot pass
  // for mode 0 or for a real index.
  int rebuilt = 0, mode = -1, index = -2;
  void RebuildUnits() override { ++rebuilt; }
  void ShowState(int m, int i) override { mode = m, index = i; }
};

// Runs f and gives the message of the EPelorError it throws. Without an exception the result is
// "no error", which fails the comparison in the caller; an exception of another type passes
// through and fails the test itself.
template <typename F> QString errorOf(F &&f)
{
  try {
    f();
  } catch (const EPelorError &e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

// "Meters per second" 1, "Kilometers per hour" 3.6, "Centimeters per second" 100.
void fillVelocity(TPelorUnits &units)
{
  units.SetUnitsName(QStringLiteral("Velocity"));
  // The units are added in ascending order of coefficient, so in a new set IDs 1, 2, 3 stand at
  // indexes 0, 1, 2. Tests use these numbers directly, so adding a unit in between would shift
  // them.
  units.Add(QStringLiteral("Meters per second"), QStringLiteral("m/s"), 1.0);
  units.Add(QStringLiteral("Kilometers per hour"), QStringLiteral("km/h"), 3.6);
  units.Add(QStringLiteral("Centimeters per second"), QStringLiteral("cm/s"), 100.0);
}

// The "No Name" set as the form streaming stores it: Identity 3, main unit 1, three units, the last
// one's shortcut the per-mille sign as the one byte 0x89.
const QByteArray NoNameBlock = QByteArray::fromHex("03000000"
                                                   "01000000"
                                                   "03000000"
                                                   "01000000"
                                                   "000000000000f03f"
                                                   "05000000"
                                                   "56616c7565" // Value
                                                   "00000000"
                                                   "02000000"
                                                   "0000000000005940"
                                                   "0a000000"
                                                   "50657263656e74616765" // Percentage
                                                   "01000000"
                                                   "25"
                                                   "03000000"
                                                   "0000000000408f40"
                                                   "08000000"
                                                   "50726f6d696c6573" // Promiles
                                                   "01000000"
                                                   "89");

void fillNoName(TPelorUnits &units)
{
  // The name is not part of the binary block, which holds only the identity, the main unit, the
  // count and the units.
  units.SetUnitsName(QStringLiteral("No Name"));
  units.Add(QStringLiteral("Value"), QString(), 1.0);
  units.Add(QStringLiteral("Percentage"), QStringLiteral("%"), 100.0);
  units.Add(QStringLiteral("Promiles"), QStringLiteral("\u2030"), 1000.0);
}

xml::Document parsed(const char *text)
{
  xml::Document doc;
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so only compiles
  // in a function returning void.
  EXPECT_TRUE(doc.loadFromData(QByteArray(text))) << doc.error().toString().toStdString();
  return doc;
}

} // namespace

TEST(PelorUnits, ConvertsByMultiplyingTheBaseValue)
{
  TPelorUnits velocity;
  fillVelocity(velocity);
  const std::int32_t kmh = velocity.IDOfShortcut(QStringLiteral("km/h"));
  const std::int32_t cms = velocity.IDOfShortcut(QStringLiteral("cm/s"));
  struct Case {
    std::int32_t unit;
    double base, shown;
  } cases[] = {{kmh, 2.0, 7.2}, {cms, 2.0, 200.0}, {velocity.MainUnitID(), 2.0, 2.0}};
  for (const Case &c : cases) {
    EXPECT_NEAR(velocity.ToUnit(c.base, c.unit), c.shown, 1E-12) << c.unit;
    EXPECT_NEAR(velocity.FromUnit(c.shown, c.unit), c.base, 1E-12) << c.unit;
  }
}

// Follows one set through a series of changes. The steps build on each other, so the expected
// indexes depend on what was added or changed before.
TEST(PelorUnits, AddSortRemoveAndLookUps)
{
  TPelorUnits units;
  // Log of the operation and unit ID reported by each change, in the order in which they arrive.
  std::vector<std::pair<TPelorUnitsOperation, int>> events;
  units.OnUnitsChange = [&](TPelorUnits *, TPelorUnitsOperation op, int id) { events.emplace_back(op, id); };

  // The first unit is ID 1, the main unit and the unit of every size style.
  const std::int32_t cm = units.Add(QStringLiteral("Centimeters"), QStringLiteral("cm"), 100.0);
  EXPECT_EQ(cm, 1);
  EXPECT_EQ(units.MainUnitID(), 1);
  EXPECT_EQ(units.ValueLarge(), 1);
  EXPECT_EQ(units.ValueMiddle(), 1);
  EXPECT_EQ(units.ValueSmall(), 1);
  const std::int32_t m = units.Add(QStringLiteral("Meters"), QStringLiteral("m"), 1.0);
  const std::int32_t mm = units.Add(QStringLiteral("Millimeters"), QStringLiteral("mm"), 1000.0);
  // Added as 100, 1, 1000 but listed in ascending order, so an index says nothing about the order
  // of adding.
  EXPECT_EQ(coefficients(units), (std::vector<double>{1, 100, 1000}));
  EXPECT_EQ(units.MainUnitID(), cm); // the later units take no style

  // NaN sorts last, wherever it is added and whatever is added after it.
  const std::int32_t none = units.Add(QStringLiteral("None"), QString(), NaN);
  // 0.001 goes in front of the meters, giving km, m, cm, mm, None; hence index 1 for the meters
  // below.
  units.Add(QStringLiteral("Kilometers"), QStringLiteral("km"), 0.001);
  EXPECT_EQ(units.Units().back().ID, none);
  EXPECT_EQ(units.IndexOfID(m), 1);

  // A coefficient change re-sorts and reports the changed unit.
  events.clear();
  // From 1000 to 0.01 the millimeters move between km (0.001) and m (1), from index 3 to index 1.
  // The ID stays the same, which is why callers should keep IDs and not indexes.
  units.SetUnitCoefByID(mm, 0.01);
  EXPECT_EQ(units.IndexOfID(mm), 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(wuoUnitCoeff, int(mm)));

  // Look-ups: names ignore case, shortcuts do not, coefficients match within 1E-4.
  EXPECT_EQ(units.IDOfName(QStringLiteral("meters")), m);
  EXPECT_EQ(units.IDOfShortcut(QStringLiteral("M")), NoUnitID);
  // 100.00005 is within the tolerance of 100, while 100.001 in the next check is ten times too far
  // off.
  EXPECT_EQ(units.IndexOfCoef(100.0 + 0.5E-4), units.IndexOfID(cm));
  EXPECT_EQ(units.IndexOfCoef(100.0 + 1E-3), -1);
  EXPECT_EQ(units.IDOfCoef(12345.0), NoUnitID);
  EXPECT_EQ(units.GetItemByID(m), QStringLiteral("Meters [m]"));

  // Removing the large unit hands the style to the main unit.
  units.SetValueLarge(m);
  units.RemoveByID(m);
  EXPECT_EQ(units.ValueLarge(), units.MainUnitID());
  EXPECT_EQ(events.back(), std::make_pair(wuoRemove, int(m)));
}

// Sorted by coefficient the list is b (1), a (10), c (100), while a is the main unit because it
// was added first. Removing it moves the main unit and the styles that pointed to it to b; the
// small style was set to c and stays there.
TEST(PelorUnits, RemovingTheMainUnitHandsItToTheFirstRemainingUnit)
{
  TPelorUnits units;
  const std::int32_t a = units.Add(QStringLiteral("A"), QStringLiteral("a"), 10.0);
  const std::int32_t b = units.Add(QStringLiteral("B"), QStringLiteral("b"), 1.0);
  const std::int32_t c = units.Add(QStringLiteral("C"), QStringLiteral("c"), 100.0);
  units.SetValueSmall(c);
  ASSERT_EQ(units.MainUnitID(), a);
  units.RemoveByID(a);
  EXPECT_EQ(units.MainUnitID(), b); // first in the list, not a count of units
  EXPECT_EQ(units.ValueLarge(), b);
  EXPECT_EQ(units.ValueMiddle(), b);
  EXPECT_EQ(units.ValueSmall(), c);
  // Emptying the set brings the main unit and the styles back to 0, the value for no unit.
  units.RemoveByID(b);
  units.RemoveByID(c);
  EXPECT_EQ(units.MainUnitID(), 0);
  EXPECT_EQ(units.ValueSmall(), 0);
}

TEST(PelorUnits, IdentityRenumberingAndSpecialIDs)
{
  TPelorUnits units;
  // Little-endian block with identity 5, main unit 5 and two units: ID 5 with coefficient 0 named
  // A, and ID 1 with coefficient 10 named B. The IDs have a gap and run against the list order, so
  // renumbering has something to do.
  ASSERT_TRUE(units.SetUnitsData(QByteArray::fromHex("05000000"
                                                     "05000000"
                                                     "02000000"
                                                     "05000000"
                                                     "0000000000000000"
                                                     "0100000041"
                                                     "00000000"
                                                     "01000000"
                                                     "0000000000002440"
                                                     "0100000042"
                                                     "00000000")));
  ASSERT_EQ(ids(units), (std::vector<std::int32_t>{5, 1}));
  // Numbers the units by their place in the list: 5 becomes 1 and 1 becomes 2. The main unit must
  // be mapped from its old ID, so 5 gives 1; the identity falls from 5 to 2, the highest ID now in
  // use.
  units.CompressIdentity();
  EXPECT_EQ(ids(units), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(units.MainUnitID(), 1);
  EXPECT_EQ(units.Identity(), 2);

  TPelorUnits positive;
  fillVelocity(positive);
  positive.SetValueSmall(3);
  const std::vector<std::int32_t> before = ids(positive);
  // Flips the sign of the IDs, and of the main unit and styles that refer to them. A second call
  // flips them back, so calling it twice by mistake undoes it.
  positive.PrepareSpecialIdentity();
  EXPECT_EQ(ids(positive), (std::vector<std::int32_t>{-1, -2, -3}));
  EXPECT_EQ(positive.MainUnitID(), -1);
  EXPECT_EQ(positive.ValueSmall(), -3);
  positive.PrepareSpecialIdentity();
  EXPECT_EQ(ids(positive), before);
  EXPECT_EQ(positive.ValueSmall(), 3);
}

// Covers both ways of matching units: by negative, special ID, and by shortcut.
TEST(PelorUnits, MergeReplacesSpecialUnitsAndAddsTheRest)
{
  TPelorUnits mine;
  fillVelocity(mine);
  mine.PrepareSpecialIdentity(); // -1, -2, -3
  TPelorUnits other;
  other.Add(QStringLiteral("Kilometres per hour"), QStringLiteral("kph"), 3.6);
  other.Add(QStringLiteral("Feet per second"), QStringLiteral("ft/s"), 3.28084);
  other.PrepareSpecialIdentity(); // -1 (kph), -2 (ft/s)
  other.Add(QStringLiteral("Miles per hour"), QStringLiteral("mph"), 2.23694);

  // Special units are matched by ID alone. ID -1 is m/s in this set and becomes kph, although km/h
  // with the same coefficient 3.6 stands at -2; that one is then replaced by ft/s. ID -3 has no
  // counterpart and keeps cm/s.
  EXPECT_EQ(mine.Merge(other, false), 2); // -1 and -2 overwritten, mph added
  EXPECT_EQ(mine.GetUnitShortcutByID(-1), QStringLiteral("kph"));
  EXPECT_EQ(mine.GetUnitShortcutByID(-2), QStringLiteral("ft/s"));
  EXPECT_EQ(mine.GetUnitShortcutByID(-3), QStringLiteral("cm/s"));
  EXPECT_NE(mine.IDOfShortcut(QStringLiteral("mph")), NoUnitID);

  // By shortcut, a unit of the same shortcut takes the other's data instead.
  TPelorUnits bySymbol;
  fillVelocity(bySymbol);
  TPelorUnits renamed;
  renamed.Add(QStringLiteral("Metres per second"), QStringLiteral("m/s"), 1.0);
  // Both sets have an m/s unit, so nothing is appended and the count stays 3; the unit keeps ID 1
  // and takes the new name.
  EXPECT_EQ(bySymbol.Merge(renamed, true), 0);
  EXPECT_EQ(bySymbol.Count(), 3);
  EXPECT_EQ(bySymbol.GetUnitNameByID(1), QStringLiteral("Metres per second"));
}

// Messages are compared in full, since they carry the offending value and, for an index, the
// permitted range from 0 to the count less one.
TEST(PelorUnits, ErrorsNameTheIndexIDOrCoefficient)
{
  TPelorUnits units;
  fillVelocity(units);
  EXPECT_EQ(errorOf([&] { units.GetUnitNameByIndex(5); }),
            QStringLiteral("Unit Index (5) out of bounds (0 - 2)"));
  EXPECT_EQ(errorOf([&] { units.SetUnitCoefByID(9, 1.0); }), QStringLiteral("Unit ID (9) not found"));
  EXPECT_EQ(errorOf([&] { units.RemoveByCoef(7); }), QStringLiteral("Unit Coefficient (7) not found"));
  EXPECT_THROW(units.GetUnitCoefByIndex(-1), ERangeError);

  TPelorUnitsList list;
  // The same set is added three times and each one counts, as the range 0 - 2 in the message
  // shows.
  for (int i = 0; i < 3; ++i)
    list.Add(&units);
  EXPECT_EQ(errorOf([&] { list.Get(4); }), QStringLiteral("Units List Index (4) out of bounds (0 - 2)"));
  EXPECT_THROW(list.Insert(-1, &units), EListError);
}

TEST(PelorUnits, ControlsAreRefreshedRestyledAndDetached)
{
  // Only observes the menu. The factory hands ownership over with the unique_ptr, so the pointer
  // must not be used once the set is gone.
  FakeMenu *menu = nullptr;
  TPelorUnits::MenuFactory = [&](TPelorUnits &) {
    auto made = std::make_unique<FakeMenu>();
    menu = made.get();
    return made;
  };
  // Declared outside the inner block so that they outlive the set and can still be asked whether
  // it detached them.
  FakeControl combo, edit;
  edit.kind = TPelorUnitsControl::UnitEdit;
  {
    TPelorUnits units;
    // The factory is shared by the sets and its lambda refers to the local variable menu. It is
    // reset as soon as this set has its menu, so that a later set cannot call it after the test
    // has ended.
    TPelorUnits::MenuFactory = nullptr;
    ASSERT_NE(menu, nullptr);
    fillVelocity(units);
    units.AddControl(&combo);
    units.AddControl(&edit);
    EXPECT_EQ(combo.refreshed, 1); // at once

    units.SetUnitNameByIndex(0, QStringLiteral("Metres per second"));
    EXPECT_EQ(combo.refreshed, 2);
    const int rebuilt = menu->rebuilt;
    // The combo box reports the large style, so a new large unit concerns it and its value style
    // is applied again.
    units.SetValueLarge(2);
    EXPECT_EQ(combo.restyled, 1);

    // While the set loads, neither controls nor styles follow; its own menu is rebuilt still.
    units.SetLoading(true);
    units.SetValueLarge(3);
    units.SetUnitShortcutByIndex(0, QStringLiteral("mps"));
    units.SetLoading(false);
    EXPECT_EQ(combo.restyled, 1);
    EXPECT_EQ(combo.refreshed, 2);
    EXPECT_GT(menu->rebuilt, rebuilt);

    // The menu opened by an edit shows the edit's unit with the properties; with no unit, the main one.
    edit.unitIndex = 2;
    units.PopupOpening(&edit);
    EXPECT_EQ(menu->mode, 1);
    EXPECT_EQ(menu->index, 2);
    combo.unitIndex = -1;
    units.PopupOpening(&combo);
    EXPECT_EQ(menu->mode, 0);
    EXPECT_EQ(menu->index, units.IndexOfID(units.MainUnitID()));
    // The pick goes to the control that opened the menu last, here the combo box, so PopupOpening
    // has to come first. The control gets the new index and then one notice of the change.
    units.PopupUnitPicked(1);
    EXPECT_EQ(combo.unitIndex, 1);
    EXPECT_EQ(combo.changed, 1);

    FakeControl unknown;
    unknown.kind = TPelorUnitsControl::OtherKind;
    EXPECT_EQ(errorOf([&] { units.RefreshControl(&unknown); }),
              QStringLiteral("Unknown Control: cbDepth\r\nControl Type: TFakeControl"));
  }
  // Leaving the block destroyed the set, which tells each attached control once so that it can
  // drop its pointer.
  EXPECT_EQ(combo.detached, 1);
  EXPECT_EQ(edit.detached, 1);
}

TEST(PelorUnits, UnitsDataMatchesTheStoredBytes)
{
  TPelorUnits noName;
  fillNoName(noName);
  // Compared as hex text so that a failure prints readable bytes.
  EXPECT_EQ(noName.UnitsData().toHex(), NoNameBlock.toHex());

  // Read back, also from a stream its writer left at the end.
  QByteArray written;
  QBuffer stream(&written);
  stream.open(QIODevice::ReadWrite);
  noName.Write(stream);
  ASSERT_TRUE(stream.atEnd());
  TPelorUnits again;
  QString error;
  // Reading starts with the stream at its end, so Read has to go back to the data by itself.
  ASSERT_TRUE(again.Read(stream, &error)) << error.toStdString();
  EXPECT_EQ(again.Identity(), 3);
  EXPECT_EQ(again.MainUnitID(), 1);
  ASSERT_EQ(again.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again.GetUnitIDByIndex(i), noName.GetUnitIDByIndex(i));
    EXPECT_EQ(again.GetUnitNameByIndex(i), noName.GetUnitNameByIndex(i));
    EXPECT_EQ(again.GetUnitShortcutByIndex(i), noName.GetUnitShortcutByIndex(i));
    // Exact equality is right here, because the block keeps the eight bytes of each double and
    // nothing is rounded.
    EXPECT_EQ(again.GetUnitCoefByIndex(i), noName.GetUnitCoefByIndex(i));
  }
  EXPECT_EQ(again.GetUnitShortcutByID(3), QStringLiteral("\u2030"));

  // Data equal to those of the set passed in need no storing. Without such a set, a filled set is
  // stored and an empty one is not.
  EXPECT_FALSE(noName.StoresUnitsData(&again));
  EXPECT_TRUE(noName.StoresUnitsData(nullptr));
  EXPECT_FALSE(TPelorUnits().StoresUnitsData(nullptr));
}

TEST(PelorUnits, DamagedUnitsDataLeaveTheSetUnchanged)
{
  // Replaces the unit count, which follows the two four-byte numbers for identity and main unit
  // and so starts at offset 8.
  auto withCount = [](const char *countHex) {
    QByteArray block = NoNameBlock;
    block.replace(8, 4, QByteArray::fromHex(countHex));
    return block;
  };
  QByteArray longName = NoNameBlock;
  // Offset 24 is the length of the first name: 12 bytes of header, 4 of ID and 8 of coefficient
  // come before it.
  longName.replace(24, 4, QByteArray::fromHex("ff000000")); // "Value" said to be 255 bytes
  // As signed 32-bit numbers the counts are -1, 2147483647 and 4, one more than the block holds.
  // The last two blocks end too early: one lacks its final byte, the other stops inside the first
  // number. The explicit length 2 is needed because the text contains a zero byte.
  const QByteArray cases[] = {withCount("ffffffff"),
                              withCount("ffffff7f"),
                              withCount("04000000"),
                              longName,
                              NoNameBlock.left(NoNameBlock.size() - 1),
                              QByteArray("\x01\x00", 2)};
  for (const QByteArray &block : cases) {
    TPelorUnits units;
    fillVelocity(units);
    const QByteArray before = units.UnitsData();
    QString error;
    EXPECT_FALSE(units.SetUnitsData(block, &error)) << block.toHex().toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(units.UnitsData(), before);
  }
}

TEST(PelorUnits, XmlRoundTripAndRepairs)
{
  TPelorUnits velocity;
  fillVelocity(velocity);
  // Main unit and styles are spread over different IDs, so that a mix-up of the fields in the XML
  // would show.
  velocity.SetValueLarge(3);
  velocity.SetValueSmall(2);
  velocity.SetMainUnitID(2);
  velocity.SetUnitCoefByID(1, NaN); // a missing coefficient survives as well
  xml::Document doc;
  velocity.SaveToXML(doc.createRoot(QStringLiteral("Velocity")));

  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  TPelorUnits copy;
  // Loading without add mode has to replace this unit; left in place, it would spoil the
  // comparison of IDs.
  copy.Add(QStringLiteral("Old"), QStringLiteral("o"), 5.0);
  ASSERT_TRUE(copy.LoadFromXML(reread.root(), false));
  EXPECT_EQ(copy.UnitsName(), QStringLiteral("Velocity"));
  // The NaN given to unit 1 moved it to the end, so the order to be kept is 2, 3, 1.
  EXPECT_EQ(ids(copy), ids(velocity));
  for (int i = 0; i < velocity.Count(); ++i) {
    EXPECT_EQ(copy.GetUnitNameByIndex(i), velocity.GetUnitNameByIndex(i));
    EXPECT_EQ(copy.GetUnitShortcutByIndex(i), velocity.GetUnitShortcutByIndex(i));
  }
  EXPECT_TRUE(std::isnan(copy.Units().back().Coefficient));
  EXPECT_EQ(copy.MainUnitID(), 2);
  EXPECT_EQ(copy.ValueLarge(), 3);
  // The middle style was never set and still names the first unit added: changing the main unit
  // does not move the styles.
  EXPECT_EQ(copy.ValueMiddle(), 1);
  EXPECT_EQ(copy.ValueSmall(), 2);
  EXPECT_EQ(copy.Identity(), 3);
  // A loaded set keeps the order of the file and is no longer marked as sorted.
  EXPECT_FALSE(copy.Sorted);

  // A main unit naming no unit gives the first; a missing size style gives the main unit; names of
  // the set's own form are exact, so "item" is no unit.
  xml::Document repaired =
      parsed("<U Name=\"Distance\"><Item><ID>4</ID><Name>Meters</Name><Shortcut>m</Shortcut>"
             "<Coefficient>1</Coefficient></Item>"
             "<Item><ID>7</ID><Name>Feet</Name><Coefficient>3.28084</Coefficient></Item>"
             "<item><ID>8</ID></item><Main_Unit>99</Main_Unit><Middle>7</Middle></U>");
  TPelorUnits distance;
  ASSERT_TRUE(distance.LoadFromXML(repaired.root(), false));
  EXPECT_EQ(ids(distance), (std::vector<std::int32_t>{4, 7}));
  EXPECT_EQ(distance.MainUnitID(), 4);
  EXPECT_EQ(distance.ValueLarge(), 4);
  EXPECT_EQ(distance.ValueMiddle(), 7);

  // Add mode overwrites the unit of an ID it holds and appends the others.
  xml::Document more = parsed("<U><Item><ID>7</ID><Name>Foot</Name></Item><Item><ID>9</ID><Name>Yards</Name>"
                              "<Shortcut>yd</Shortcut><Coefficient>1.09361</Coefficient></Item></U>");
  ASSERT_TRUE(distance.LoadFromXML(more.root(), true));
  EXPECT_EQ(ids(distance), (std::vector<std::int32_t>{4, 7, 9}));
  EXPECT_EQ(distance.GetUnitNameByID(7), QStringLiteral("Foot"));
  EXPECT_DOUBLE_EQ(distance.GetUnitCoefByID(7), 3.28084); // what the item leaves out stays
  EXPECT_EQ(distance.UnitsName(), QStringLiteral("Distance"));
}

TEST(PelorUnits, BadNumbersInXmlRaiseAndLeaveTheSetAsItWas)
{
  // The faults are an ID that is no number, after a valid first item; a decimal comma; a fraction
  // as identity; and a unit ID too large for 32 bits. Each text also brings a new name, which must
  // not take effect.
  const char *cases[] = {
      "<U "
      "Name=\"New\"><Item><ID>1</ID><Name>A</Name><Coefficient>1</Coefficient></Item><Item><ID>x2</ID></"
      "Item></U>",
      "<U Name=\"New\"><Item><ID>1</ID><Name>A</Name><Coefficient>1,5</Coefficient></Item></U>",
      "<U Name=\"New\"><Item><ID>1</ID><Name>A</Name></Item><Identity>3.5</Identity></U>",
      "<U Name=\"New\"><Item><ID>1</ID><Name>A</Name></Item><Small>99999999999</Small></U>"};
  for (const char *text : cases) {
    for (bool addMode : {false, true}) {
      TPelorUnits units;
      fillVelocity(units);
      const QByteArray before = units.UnitsData();
      xml::Document doc = parsed(text);
      EXPECT_THROW(units.LoadFromXML(doc.root(), addMode), EConvertError) << text;
      EXPECT_EQ(units.UnitsData(), before) << text;
      // Name, size styles and the sorted flag are not in the binary block, so they are checked
      // separately.
      EXPECT_EQ(units.UnitsName(), QStringLiteral("Velocity"));
      EXPECT_EQ(units.ValueSmall(), 1);
      EXPECT_TRUE(units.Sorted);
    }
  }
}

TEST(PelorUnitsList, ListOperations)
{
  TPelorUnits a, b, c, d;
  a.SetUnitsName(QStringLiteral("Distance"));
  b.SetUnitsName(QStringLiteral("Velocity"));
  c.SetUnitsName(QStringLiteral("Angle"));
  TPelorUnitsList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  // An index past the end appends, so d lands at 3, whereas a negative index raises an error.
  list.Insert(10, &d);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(3), &d);
  // The target is limited to the end as well, giving b, c, d, a; the indexes below rest on this
  // order.
  list.Move(0, 10);
  EXPECT_EQ(list.Get(3), &a);
  EXPECT_EQ(list.GetName(QStringLiteral("VELOCITY")), &b);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("velocity"), true), -1);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("velocity"), false), 0);
  // Gives the index the set had, or -1 if the list does not hold it.
  EXPECT_EQ(list.Remove(&c), 1);
  EXPECT_EQ(list.Remove(&c), -1);
  EXPECT_EQ(list.AddList(list, true), 0);

  QObject dataModule;
  auto *owned = new TPelorUnits(&dataModule);
  new TPelorUnits(&dataModule);
  TPelorUnitsList fromModule;
  EXPECT_EQ(fromModule.AddComponents(&dataModule), 2);
  fromModule.Add(new TPelorUnits); // no owner: freed with the list's sets
  // Deletes the set without a parent and empties the list. The two sets owned by the data module
  // stay alive, otherwise they would be missing from its children.
  fromModule.FreeAllUnits(true);
  EXPECT_EQ(fromModule.Count(), 0);
  EXPECT_EQ(dataModule.children().size(), 2);
  EXPECT_EQ(owned->parent(), &dataModule);
}

TEST(PelorUnitsList, XmlLoadTakesTheMainSetsAndFailsWhole)
{
  TPelorUnits velocity, angle;
  fillVelocity(velocity);
  angle.SetUnitsName(QStringLiteral("Angle"));
  angle.Add(QStringLiteral("Degrees"), QStringLiteral("\u00B0"), 1.0);
  TPelorUnitsList saved;
  saved.Add(&velocity);
  saved.Add(&angle);
  xml::Document doc;
  saved.SaveToXML(doc.createRoot(QStringLiteral("UnitsList")));
  EXPECT_EQ(doc.root()->attribute(u"Count"), QStringLiteral("2"));

  TPelorUnits mainVelocity;
  mainVelocity.SetUnitsName(QStringLiteral("Velocity"));
  TPelorUnitsList mains;
  mains.Add(&mainVelocity);
  TPelorUnitsList loaded;
  EXPECT_EQ(loaded.LoadFromXML(doc.root(), mains), 1);
  ASSERT_EQ(loaded.Count(), 2);
  // The set of the same name in the main list is taken itself, not a copy, so others holding a
  // pointer to it share the loaded list's set.
  EXPECT_EQ(loaded.Get(0), &mainVelocity);
  EXPECT_EQ(loaded.Get(1)->GetUnitShortcutByIndex(0), QStringLiteral("\u00B0"));

  // A bad number in the second set leaves the list with what it held.
  xml::Document bad = parsed("<L><Units Name=\"A\"><Item><ID>1</ID></Item></Units>"
                             "<Units Name=\"B\"><Item><ID>one</ID></Item></Units></L>");
  TPelorUnits *held = loaded.Get(1);
  EXPECT_THROW(loaded.LoadFromXML(bad.root()), EConvertError);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Get(1), held);
  // This set lives on the stack and has no parent, so FreeAllUnits would delete it; it has to
  // leave the list first.
  loaded.Remove(&mainVelocity);
  loaded.FreeAllUnits(true);
}

TEST(PelorUnitsList, MergeCopiesSetsItLacks)
{
  TPelorUnits velocity, extra;
  fillVelocity(velocity);
  extra.SetUnitsName(QStringLiteral("Stress"));
  extra.Add(QStringLiteral("Kilopascal"), QStringLiteral("kPa"), 1.0);
  TPelorUnits otherVelocity;
  // Differs from "Velocity" only in case and still counts as the same set, so mph joins the three
  // units there and makes four.
  otherVelocity.SetUnitsName(QStringLiteral("velocity"));
  otherVelocity.Add(QStringLiteral("Miles per hour"), QStringLiteral("mph"), 2.23694);
  TPelorUnitsList mine, other;
  mine.Add(&velocity);
  other.Add(&otherVelocity);
  other.Add(&extra);
  EXPECT_EQ(mine.Merge(other, true, false), 0);
  ASSERT_EQ(mine.Count(), 2);
  EXPECT_EQ(velocity.Count(), 4);
  TPelorUnits *copy = mine.Get(1);
  // The missing set is copied, so the two lists do not share it. The copy has no parent and must
  // be freed through the list, after the set on the stack was removed.
  EXPECT_NE(copy, &extra);
  EXPECT_EQ(copy->UnitsName(), QStringLiteral("Stress"));
  EXPECT_EQ(copy->UnitsData(), extra.UnitsData());
  EXPECT_EQ(copy->parent(), nullptr);
  mine.Remove(&velocity);
  mine.FreeAllUnits(true);
}
