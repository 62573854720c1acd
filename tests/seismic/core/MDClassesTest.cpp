/*
 * Checks measurement data objects and the lists that hold them: nested updates, identity by
 * database ID or GUID, duplicates, moves, removals, vetoes and copying. A small concrete class is
 * put into lists, and the helpers build such lists, read back their order and catch the text of
 * index errors. Ownership runs through all the list tests: objects made with new go to ownFull
 * lists, which free them, while objects on the stack go to lists that hold plain references or
 * make copies. An OnNotify hook that answers false vetoes the change it is asked about.
 */
#include "MDClasses.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class Thing : public TMDCustomObject
{
public:
  // An ID of 0 means that none is set, which is also how CopyObject starts before Assign fills the
  // copy.
  explicit Thing(int32_t id = 0, const QString &name = {})
  {
    if (id != 0)
      SetIDString(IDToHex(id));
    SetNewName(name);
  }
  const char *ClassName() const override { return "Thing"; }
  TMDCustomObject *CopyObject() const override
  {
    // The caller receives a new object and has to free it or hand it to an owner.
    auto *copy = new Thing;
    copy->Assign(this);
    return copy;
  }
};

std::vector<int32_t> ids(const TMDCustomObjects &list)
{
  std::vector<int32_t> out;
  for (int i = 0; i < list.Count(); ++i)
    out.push_back(list[i]->ID());
  return out;
}

// An owning list of things with the given IDs, duplicates allowed.
std::unique_ptr<TMDCustomObjects> listOf(std::initializer_list<int32_t> idList)
{
  auto list = std::make_unique<TMDCustomObjects>(ownFull, true);
  for (int32_t id : idList)
    list->Add(new Thing(id));
  return list;
}

// Catches index errors alone; another exception goes on to the test. The text "no error" makes a
// comparison fail when nothing was raised.
QString messageOf(const std::function<void()> &f)
{
  try {
    f();
  } catch (const EMDIndexError &e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

} // namespace

TEST(MDClasses, UpdateCounterDefersTheRefresh)
{
  Thing t;
  int refreshes = 0;
  int changes = 0;
  t.OnRefresh = [&](auto *) { ++refreshes; };
  t.OnChange = [&](auto *) { ++changes; };
  // Two nested updates bring the count to 2. The change is just marked; the first EndUpdate leaves
  // the count at 1, and the second reaches 0, refreshes once and clears the mark.
  t.BeginUpdate();
  t.BeginUpdate();
  t.SetChanged(true);
  t.EndUpdate();
  EXPECT_TRUE(t.Changed());
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(changes, 0);
  t.EndUpdate();
  EXPECT_FALSE(t.Changed());
  EXPECT_EQ(refreshes, 1);
  // One EndUpdate too many does not take the count below 0, yet it does refresh again.
  t.EndUpdate();
  EXPECT_EQ(t.UpdateCount(), 0);
  EXPECT_EQ(refreshes, 2);
  t.SetChanged(true);
  EXPECT_EQ(changes, 1);
}

TEST(MDClasses, IDStringReadsDatabaseIDsAndGUIDs)
{
  Thing db;
  db.SetIDString(QStringLiteral("FFFFFFF0"));
  // Hex IDs are 32-bit two's complement: FFFFFFF0 is 16 below 2^32, so -16.
  EXPECT_EQ(db.ID(), -16);
  EXPECT_TRUE(db.GUID().isNull());
  EXPECT_EQ(db.IDString(), QStringLiteral("FFFFFFF0"));

  const QUuid g = QUuid::createUuid();
  Thing byGuid;
  byGuid.SetIDString(GUIDToString(g));
  EXPECT_EQ(byGuid.GUID(), g);
  // An object known by its GUID takes its integer ID from the common table, so every object with
  // that GUID gets the same number.
  EXPECT_EQ(byGuid.ID(), MDCommonIDTable().GetID(g));
  EXPECT_EQ(byGuid.IDString(), GUIDToString(g));
  EXPECT_FALSE(byGuid.DBRegistered());

  Thing fresh;
  // An empty ID string makes the object create a new GUID.
  fresh.SetIDString(QString());
  EXPECT_FALSE(fresh.GUID().isNull());
  EXPECT_EQ(fresh.ID(), MDCommonIDTable().GetID(fresh.GUID()));

  db.SetNewName(QStringLiteral("Probe"));
  EXPECT_EQ(db.CustomInfo(),
            QStringLiteral("Class  = Thing\r\nName   = Probe\r\n"
                           "ID     = FFFFFFF0 (FFFFFFF0 / {00000000-0000-0000-0000-000000000000})\r\n"
                           "Status = SPECIAL + REGISTERED + ISDBID"));
  EXPECT_EQ(CustomInfoOf(nullptr), QStringLiteral("NULL"));

  xml::Document doc;
  xml::Element *node = doc.createRoot(QStringLiteral("O"));
  // Leftovers, to show that saving empties the element before it writes.
  node->setAttribute(QStringLiteral("Stale"), QStringLiteral("1"));
  node->addChild(QStringLiteral("Old"));
  byGuid.SetNewName(QStringLiteral("Named"));
  byGuid.SaveToXML(node);
  EXPECT_EQ(node->childCount(), 0);
  EXPECT_FALSE(node->hasAttribute(u"Stale"));
  Thing loaded;
  loaded.LoadFromXML(node);
  EXPECT_EQ(loaded.GUID(), g);
  EXPECT_EQ(loaded.ID(), byGuid.ID());
  EXPECT_EQ(loaded.Name(), QStringLiteral("Named"));
}

TEST(MDClasses, DuplicateIDsAreRefusedOrRemoved)
{
  // The second argument says whether duplicates are allowed. Here the second object with ID 5 is
  // refused with -1 and stays outside the list.
  TMDCustomObjects unique(ownNone, false);
  Thing a(5);
  Thing b(5);
  EXPECT_EQ(unique.Add(&a), 0);
  EXPECT_EQ(unique.Add(&b), -1);
  EXPECT_EQ(unique.Count(), 1);

  auto list = listOf({5, 7, 5, 5});
  // Turning duplicates off cleans up what is already there: the first 5 stays and the two later
  // ones go.
  list->SetIDDuplicates(false);
  EXPECT_EQ(ids(*list), (std::vector<int32_t>{5, 7}));

  // A removal the hook vetoes cannot be left half done: it raises.
  auto stubborn = listOf({-1, -1});
  // Vetoes deletions alone.
  stubborn->OnNotify = [](auto *, int, TMDItemsNotification a) { return a != minDelete; };
  EXPECT_THROW(stubborn->SetIDDuplicates(false), EMDError);
  // The update count is back at 0 even though the call ended with an exception.
  EXPECT_EQ(stubborn->UpdateCount(), 0);
}

TEST(MDClasses, MovesExchangesAndIndexErrors)
{
  auto list = listOf({-1, -2, -3});
  list->SetNewName(QStringLiteral("Records"));
  // A target past the end is taken as the last position, so 99 means 2 here. A negative target
  // raises instead, as tested below.
  EXPECT_TRUE(list->Move(0, 99));
  EXPECT_EQ(ids(*list), (std::vector<int32_t>{-2, -3, -1}));
  EXPECT_TRUE(list->Exchange(0, 2));
  EXPECT_EQ(ids(*list), (std::vector<int32_t>{-1, -3, -2}));

  const QString move = messageOf([&] { list->Move(0, -1); });
  EXPECT_TRUE(move.startsWith(QStringLiteral("Measurements Data Index out of bounds (-1)\r\nfor:\r\n")))
      << qPrintable(move);
  // The failed move left the order alone, so item 0 is still the one the message describes. An
  // index of 5 has no item, so that message ends with the list's own information.
  EXPECT_TRUE(move.contains(QStringLiteral("\r\nItem:\r\n") + (*list)[0]->CustomInfo()));
  EXPECT_EQ(messageOf([&] { list->Exchange(5, 0); }),
            QStringLiteral("Measurements Data Index out of bounds (5)\r\nfor:\r\n") + list->CustomInfo());
  // Valid positions are 0 to 2, so the count itself is already out of range.
  EXPECT_THROW(list->Remove(3), EMDIndexError);
  EXPECT_THROW(list->GetItem(-1), EMDIndexError);
}

TEST(MDClasses, RemovalsByGUIDAndName)
{
  TMDCustomObjects list(ownFull, true);
  auto *g1 = new Thing;
  g1->SetIDString(QString());
  auto *h = new Thing;
  h->SetIDString(QString());
  auto *g2 = new Thing;
  // Shares the GUID of g1, so that the list holds the same GUID twice with h in between.
  g2->SetIDString(GUIDToString(g1->GUID()));
  list.Add(g1);
  list.Add(h);
  list.Add(g2);
  // Copied out first, because removing g1 from an owning list frees it.
  const QUuid g = g1->GUID();
  int occurances = 0;
  EXPECT_EQ(list.RemoveGUID(g, occurances), 2);
  EXPECT_EQ(occurances, 2);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], h);

  auto *n1 = new Thing(-3, QStringLiteral("Depth"));
  auto *n2 = new Thing(-4, QStringLiteral("depth"));
  list.Add(n1);
  list.Add(n2);
  // The list is now h, n1, n2. Ignoring case, n1 at position 1 matches as well, but the ID -3
  // excludes it, which leaves n2 at position 2.
  EXPECT_EQ(list.IndexOfName(QStringLiteral("DEPTH"), -3, false), 2);
  EXPECT_EQ(list.CountOfName(QStringLiteral("depth"), true), 1);
  EXPECT_EQ(list.GetItemIDString(QStringLiteral("FFFFFFFC")), n2);
  EXPECT_EQ(list.GetItemIDString(GUIDToString(h->GUID())), h);
  EXPECT_EQ(list.GetItemIDString(QStringLiteral("{junk}")), nullptr);
  // Both names match without regard to case, yet one item goes: the count falls from 3 to 2.
  EXPECT_EQ(list.RemoveName(QStringLiteral("DEPTH"), false), 1);
  EXPECT_EQ(list.Count(), 2);
}

TEST(MDClasses, FirstRemovalByGUIDAnswersItsPosition)
{
  TMDCustomObjects list(ownFull, true);
  auto *g1 = new Thing;
  g1->SetIDString(QString());
  auto *g2 = new Thing;
  g2->SetIDString(GUIDToString(g1->GUID()));
  list.Add(g1);
  list.Add(g2);
  // Without the counter argument just the first match is removed and its position returned; g2
  // stays.
  EXPECT_EQ(list.RemoveGUID(g2->GUID()), 0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], g2);
}

TEST(MDClasses, VetoStopsEveryChangeButClear)
{
  TMDCustomObjects list(ownNone, true);
  Thing a(-1);
  Thing b(-2);
  list.Add(&a);
  list.Add(&b);
  // Set after the two additions, which it would have refused.
  list.OnNotify = [](auto *, int, TMDItemsNotification) { return false; };
  Thing c(-3);
  EXPECT_EQ(list.Add(&c), -1);
  EXPECT_FALSE(list.Remove(0));
  // The answer is 0 although the item stays, as the check of the IDs below confirms.
  EXPECT_EQ(list.Remove(&a), 0);
  EXPECT_FALSE(list.Exchange(0, 1));
  EXPECT_FALSE(list.Move(0, 1));
  EXPECT_EQ(ids(list), (std::vector<int32_t>{-1, -2}));
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

TEST(MDClasses, CopyingAListCopiesOwnedItems)
{
  TMDCustomObjects copies(ownCopy, true);
  Thing a(-1, QStringLiteral("A"));
  copies.Add(&a);
  ASSERT_EQ(copies.Count(), 1);
  EXPECT_NE(copies[0], &a);
  EXPECT_EQ(copies[0]->Name(), QStringLiteral("A"));

  // The copy belongs to the caller, hence the unique_ptr. Its items are cloned again, so the two
  // lists share none.
  std::unique_ptr<TMDCustomObject> copy(copies.CopyObject());
  auto *list = dynamic_cast<TMDCustomObjects *>(copy.get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_NE((*list)[0], copies[0]);
  EXPECT_EQ((*list)[0]->ID(), -1);

  TMDCustomObjects refs(ownNone, true);
  // Takes over the pointers without copying. refs is declared after copies and so is destroyed
  // first, before the items it points to.
  refs.AddList(&copies);
  EXPECT_EQ(refs[0], copies[0]);
  EXPECT_EQ(refs.UpdateCount(), 0);
}
