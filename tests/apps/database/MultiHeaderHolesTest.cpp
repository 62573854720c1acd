// Storing the headers of many holes: the question per changed hole, and the edit lock taken before
// each store so that a hole someone else is editing is never overwritten.
#include "MultiHeaderHoles.h"
#include "../../db/access/HoleStorageFixture.h"

#include <gtest/gtest.h>

namespace
{

// Edits the headers of several stored holes at once and checks which of them reach the database.
// The fixture writes holes 40 to 42 with known values, load() reads them into a TMultiHeaderHoles,
// and cells are changed through WriteHeaderCell as the editor's grid would pass them on.
// StoreChanged then takes its answers from the scripted interaction, so they are queued before the
// call and in the order of the questions. Results are read by direct queries or by a new load, not
// from the edited objects.
class MultiHeaderHolesTest : public holetest::HoleDatabase
{
protected:
  void SetUp() override
  {
    HoleDatabase::SetUp();
    for (int id : {40, 41, 42}) {
      // The row is inserted by hand to give the hole a fixed ID; the header calls below then fill
      // it.
      exec("INSERT INTO Holes (ID, ProjectID) VALUES (?, 2)", {id});
      auto hole = world.EmptyHole(standards);
      hole->HoleID = id;
      hole->HoleName()->SetValue(QString("H%1").arg(id));
      hole->Comment()->SetValue("old");
      hole->X()->SetFloatValue(5);
      hole->StartDate()->SetNativeValue(45000);
      ASSERT_TRUE(module->SaveHoleBasicHeaderValues(hole.get(), nullptr));
      module->SaveHeaderToDatabase(hole.get(), nullptr);
    }
  }

  std::unique_ptr<TMultiHeaderHoles> load(TdbModule &m, const std::vector<int> &ids)
  {
    auto holes = std::make_unique<TMultiHeaderHoles>(m, &standards, world.Dictionaries());
    for (int id : ids)
      holes->LoadHole(id);
    return holes;
  }
  void comment(THole *hole, const QString &text) { WriteHeaderCell(hole->Comment(), text, -1); }
  QString storedComment(int id) { return single("SELECT Comment FROM Holes WHERE ID = ?", {id}).toString(); }
  QString headerValue(int id, int fieldID)
  {
    // Loads the hole anew, so the text comes from the database and not from a header edited by the
    // test.
    auto holes = load(*module, {id});
    return holes->Get(0)->Header.GetField(fieldID)->AsString();
  }

  std::vector<int> standards{1, 2};
};

// "No" skips hole 40 alone; "yes to all" on hole 41 also covers 42. Three changed holes therefore
// lead to two questions.
TEST_P(MultiHeaderHolesTest, TheAnswersDecideWhichHolesAreStoredAndYesToAllAsksNoMore)
{
  auto holes = load(*module, {40, 41, 42});
  ASSERT_EQ(holes->Get(1)->HoleName()->AsString(), "H41");
  EXPECT_FALSE(holes->Get(0)->Header.Changed()) << "a freshly loaded header is unchanged";
  for (int i = 0; i < 3; ++i)
    comment(holes->Get(i), "new");
  // Cleared number and date cells store missing values.
  WriteHeaderCell(holes->Get(1)->X(), "", -1);
  // A cell of blanks counts as cleared, just like the empty text above.
  WriteHeaderCell(holes->Get(1)->StartDate(), " ", -1);

  interaction.queueAnswer(ui::No);
  interaction.queueAnswer(ui::YesToAll);
  EXPECT_TRUE(holes->StoreChanged());
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[0].text,
            "Header of hole \"H40\" has been changed. Save changes into database?");
  EXPECT_EQ(interaction.shown[1].text,
            "Header of hole \"H41\" has been changed. Save changes into database?");
  EXPECT_EQ(storedComment(40), "old");
  EXPECT_EQ(storedComment(41), "new");
  EXPECT_EQ(storedComment(42), "new");
  // The cleared number is stored as NULL, not as 0, which would be a valid coordinate.
  EXPECT_TRUE(single("SELECT X FROM Holes WHERE ID = 41").isNull());
  EXPECT_EQ(headerValue(41, 208), "");
  EXPECT_EQ(headerValue(41, 115), "");
  // Hole 42 still has a value in this field, so the empty text of hole 41 comes from clearing its
  // cell.
  EXPECT_NE(headerValue(42, 115), "");
  EXPECT_TRUE(holes->Get(0)->Header.Changed()) << "a skipped hole keeps its edits";
  EXPECT_FALSE(holes->Get(2)->Header.Changed());
  EXPECT_EQ(count("Holes", "ActiveUser IS NOT NULL"), 0) << "every lock taken for a store is released";

  // Hole 40 is still changed and is asked about again: "yes to all" holds for one call. Cancel
  // makes the call return false.
  interaction.shown.clear();
  interaction.queueAnswer(ui::Cancel);
  EXPECT_FALSE(holes->StoreChanged());
  EXPECT_EQ(storedComment(40), "old");
}

TEST_P(MultiHeaderHolesTest, AHoleHeldByAnotherUserIsNamedAndLeftAsItIs)
{
  other = makeModule("bert", "pc2");
  auto edited = world.EmptyHole(standards);
  // Loading for editing puts bert's lock on hole 40, as the query of ActiveUser below confirms.
  ASSERT_TRUE(other->LoadHoleFromDatabase(edited.get(), 40, true, false));

  auto holes = load(*module, {40, 41});
  comment(holes->Get(0), "from the header editor");
  comment(holes->Get(1), "from the header editor");
  interaction.queueAnswer(ui::YesToAll);
  EXPECT_FALSE(holes->StoreChanged());
  // One question and one warning: the held hole is reported, and the run goes on to store hole 41
  // without asking again.
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[1].kind, ui::MessageKind::Warning);
  EXPECT_EQ(interaction.shown[1].text,
            "Hole \"H40\" is currently edited by user bert on computer pc2. Its header was not saved.");
  EXPECT_EQ(storedComment(40), "old");
  EXPECT_EQ(storedComment(41), "from the header editor");
  EXPECT_EQ(single("SELECT ActiveUser FROM Holes WHERE ID = 40").toString(), "bert") << "the lock stays";

  // The hole editor's own save still goes through: nothing was overwritten behind its back.
  edited->Comment()->SetValue("from the hole editor");
  EXPECT_TRUE(other->SaveHoleToDatabase(edited.get()));
  other->ClearHoleEditFlag(edited.get());
  EXPECT_EQ(storedComment(40), "from the hole editor");

  // Once free, the kept edit is stored.
  interaction.shown.clear();
  // The refused edit of hole 40 stayed in the header object, so a second call can store it without
  // loading or typing anything again.
  EXPECT_TRUE(holes->StoreChanged());
  EXPECT_EQ(storedComment(40), "from the header editor");
}

// Unlike a hole held by someone else, which is passed over, a hole whose row is gone ends the run:
// hole 41 comes later and keeps its old comment.
TEST_P(MultiHeaderHolesTest, AVanishedHoleFailsTheStoreWithItsName)
{
  auto holes = load(*module, {40, 41});
  comment(holes->Get(0), "new");
  comment(holes->Get(1), "new");
  exec("DELETE FROM Holes WHERE ID = 40");
  interaction.queueAnswer(ui::YesToAll);
  EXPECT_FALSE(holes->StoreChanged());
  EXPECT_EQ(interaction.shown.back().text, "Header for hole \"H40\" cannot be saved");
  EXPECT_EQ(storedComment(41), "old") << "the remaining holes are not stored";
}

TEST_P(MultiHeaderHolesTest, CellsWrittenBackAsShownChangeNothing)
{
  auto hole = world.EmptyHole(standards);
  hole->HoleID = 40;
  module->LoadHeader(&hole->Header, "Hole_Header", "HoleID", 40);
  hole->X()->SetFloatValue(5.123456);
  // Clears the flag after the preparation, so that what Changed() reports below comes from the
  // cell writes.
  hole->Header.SetChanged(false);
  ASSERT_EQ(hole->X()->AsString(), "5.12") << "shown rounded";
  // Writing back the shown "5.12" must be recognised as no edit. Taking it as a number would turn
  // 5.123456 into 5.12 merely because the cell was visited.
  for (int fieldID : {100, 126, 208, 115}) {
    THeaderField *field = hole->Header.GetField(fieldID);
    WriteHeaderCell(field, field->AsString(), field->DictionaryDBIndex());
  }
  EXPECT_FALSE(hole->Header.Changed());
  EXPECT_DOUBLE_EQ(hole->X()->FloatValue(), 5.123456);
  // The counterpart: a text that differs from the shown one is taken as a new value and marks the
  // header.
  WriteHeaderCell(hole->X(), "5.5", -1);
  EXPECT_TRUE(hole->Header.Changed());
  EXPECT_DOUBLE_EQ(hole->X()->FloatValue(), 5.5);
}

INSTANTIATE_ON_BOTH_BACKENDS(MultiHeaderHolesTest);

} // namespace
