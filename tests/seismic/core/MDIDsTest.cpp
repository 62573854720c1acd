/*
 * Checks the two tables that identify objects, and the text forms of IDs and GUIDs. The global
 * table hands out integers from the largest downwards and ties each to a GUID. The local table
 * answers with positions: it finds database IDs by their number and other objects by their GUID,
 * and it can be saved to XML as bare ID strings or in full.
 */
#include "MDIDs.h"
#include "MDClasses.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

namespace
{

class Thing : public TMDCustomObject
{
public:
  TMDCustomObject *CopyObject() const override
  {
    auto *copy = new Thing;
    copy->Assign(this);
    return copy;
  }
};

} // namespace

TEST(MDIDs, GlobalTableCountsDownFromTheLargestInteger)
{
  // A table of its own instead of the common one, so that the first number handed out is known.
  TGlobalIDTable table;
  EXPECT_EQ(table.RegisterObject(), 2147483647);
  EXPECT_EQ(table.RegisterObject(), 2147483646);
  EXPECT_TRUE(table.IsID(2147483646));
  EXPECT_FALSE(table.IsID(2147483645));
  EXPECT_FALSE(table.IsID(-5));

  // A null GUID passed in is filled with a new one. Passing a known GUID returns its old number
  // and leaves the GUID alone.
  QUuid g;
  const int id = table.RegisterObject(g);
  EXPECT_EQ(id, 2147483645);
  EXPECT_FALSE(g.isNull());
  QUuid again = g;
  EXPECT_EQ(table.RegisterObject(again), id);
  EXPECT_EQ(again, g);
  EXPECT_EQ(table.GetID(g), id);
  EXPECT_EQ(table.GetGUID(id), g);
  EXPECT_TRUE(table.GetGUID(2147483644).isNull());
  // The smallest integer is written as a subtraction because 2147483648 does not fit an int. GetID
  // answers it for an unknown GUID, and here it leads back to a null GUID.
  EXPECT_TRUE(table.GetGUID(-2147483647 - 1).isNull());
  // Computed in 64 bits: the sanitizer build would flag a 32-bit wrap.
  EXPECT_EQ(table.GetID(QUuid::createUuid()), -2147483647 - 1);

  Thing thing;
  table.RegisterObject(&thing);
  EXPECT_EQ(thing.ID(), 2147483644);
  EXPECT_EQ(table.GetGUID(thing.ID()), thing.GUID());
  // Clearing also resets the counter, so the next number is the largest integer again.
  table.Clear();
  EXPECT_EQ(table.RegisterObject(), 2147483647);
}

TEST(MDIDs, RoutinesAndTextForms)
{
  EXPECT_TRUE(IsSpecialID(-16));
  EXPECT_FALSE(IsSpecialID(0));
  // In hex, FFFFFFE3 becomes FFFFFFE0: the lowest bits, which hold the description, are dropped.
  EXPECT_EQ(PlainID(-29), -32);
  EXPECT_TRUE(IsPlainID(-32));
  EXPECT_FALSE(IsPlainID(-29));
  EXPECT_EQ(IDToHex(-16), QStringLiteral("FFFFFFF0"));
  EXPECT_EQ(IDToHex(26), QStringLiteral("0000001A"));
  struct Case {
    const char *text;
    int32_t id;
  };
  // One to eight hex digits are accepted in either case, and 80000000 wraps to the smallest
  // integer. Empty text, nine digits, a prefix, a wrong letter or a leading space all give 0, so 0
  // cannot be told from a failure.
  for (const Case &c : {Case{"FFFFFFF0", -16}, Case{"1a", 26}, Case{"80000000", -2147483647 - 1}, Case{"", 0},
                        Case{"123456789", 0}, Case{"0x10", 0}, Case{"G1", 0}, Case{" 1", 0}})
    EXPECT_EQ(HexToID(QString::fromLatin1(c.text)), c.id) << c.text;

  const QUuid g = QUuid::createUuid();
  const QString text = GUIDToString(g);
  // 32 hex digits, four hyphens and two braces.
  EXPECT_EQ(text.size(), 38);
  EXPECT_EQ(text, text.toUpper());
  QUuid back;
  EXPECT_TRUE(StringToGUID(text, back));
  EXPECT_EQ(back, g);
  EXPECT_TRUE(StringToGUID(text.toLower(), back));
  // Without its braces the text is refused. The next text has the right length but no valid
  // digits, and the failure also resets the GUID left over from before.
  EXPECT_FALSE(StringToGUID(text.mid(1, 36), back));
  EXPECT_FALSE(StringToGUID(QStringLiteral("{not-a-guid-at-all-but-38-chars-long!}"), back));
  EXPECT_TRUE(back.isNull());
}

TEST(MDIDs, LocalTableFindsDatabaseIDsByIDAndOthersByGUID)
{
  const QUuid g = QUuid::createUuid();
  TLocalIDTable table;
  EXPECT_EQ(table.RegisterObject(-16, QUuid()), 0);
  EXPECT_EQ(table.RegisterObject(0, g), 1);
  EXPECT_EQ(table.RegisterObject(-16, QUuid::createUuid()), 0);
  EXPECT_EQ(table.RegisterObject(5, g), 1);
  EXPECT_EQ(table.GetIDString(0), QStringLiteral("FFFFFFF0"));
  EXPECT_EQ(table.GetIDString(1), GUIDToString(g));

  Thing db;
  db.SetIDString(QStringLiteral("FFFFFFF0"));
  Thing byGuid;
  byGuid.SetIDString(GUIDToString(g));
  Thing other;
  other.SetIDString(QString());
  EXPECT_TRUE(table.IsID(&db));
  EXPECT_TRUE(table.IsID(&byGuid));
  EXPECT_FALSE(table.IsID(&other));
  EXPECT_FALSE(table.IsID(nullptr));

  EXPECT_TRUE(table.DeleteObject(&byGuid));
  EXPECT_FALSE(table.DeleteObject(&byGuid));
  EXPECT_EQ(table.Count(), 1);
}

TEST(MDIDs, LocalTableRoundTripsThroughXml)
{
  const QUuid g = QUuid::createUuid();
  TLocalIDTable table;
  table.RegisterObject(-16, QUuid());
  table.RegisterObject(0, g);

  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("Root"));
  table.SaveIDStringsToXML(root);
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->attribute(u"ID"), QStringLiteral("FFFFFFF0"));
  EXPECT_EQ(root->child(1)->attribute(u"ID"), GUIDToString(g));
  TLocalIDTable strings;
  strings.LoadIDStringsFromXML(root);
  ASSERT_EQ(strings.Count(), 2);
  EXPECT_EQ(strings[0], (TLocalIDTableElement{-16, QUuid()}));
  EXPECT_EQ(strings[1], (TLocalIDTableElement{0, g}));

  table.RegisterObject(7, QUuid::createUuid());
  xml::Document tableDoc;
  table.SaveToXML(tableDoc.createRoot(QStringLiteral("Root")));
  // A damaged GUID drops only its own element.
  xml::Document reread;
  // The GUID is spoilt in the saved bytes, before parsing. The middle element is lost and the
  // third moves up to position 1.
  ASSERT_TRUE(reread.loadFromData(tableDoc.saveToData().replace(GUIDToString(g).toUtf8(), "{nonsense}")));
  TLocalIDTable loaded;
  loaded.LoadFromXML(reread.root());
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded[0], table[0]);
  EXPECT_EQ(loaded[1], table[2]);

  TLocalIDTable whole;
  xml::Document again;
  ASSERT_TRUE(again.loadFromData(tableDoc.saveToData()));
  whole.LoadFromXML(again.root());
  ASSERT_EQ(whole.Count(), 3);
  // The full form keeps the number beside the GUID, as the third element, with ID 7, shows.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(whole[i], table[i]);
}
