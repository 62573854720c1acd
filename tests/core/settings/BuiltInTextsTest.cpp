/*
 * Checks the texts built into the program: the tree of groups, sections and fields, the captions
 * of the equipment fields, and the soil names by section. Lookup by ID does not depend on the
 * place in the tree, so counts and order are tested separately from the texts.
 */
#include "BuiltInTexts.h"
#include "CPT_Language.h"
#include "HeaderCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// An unknown ID gives a readable marker, so a comparison fails with a message instead of
// dereferencing null.
QString text(const TCPT_Language &language, int id)
{
  const TCPT_Lang_Field *field = language.GetItem(id);
  return field ? field->Translated() : QStringLiteral("<missing>");
}

} // namespace

TEST(BuiltInTexts, BuiltInTreeHasUniqueIdsInThreeGroups)
{
  TCPT_Language language;
  ASSERT_EQ(language.Count(), 3);
  int sections = 0;
  // A set drops duplicates while the counter does not. Both reaching 300 proves that the IDs are
  // unique.
  std::set<int> ids;
  int fields = 0;
  for (int g = 0; g < language.Count(); ++g) {
    const TCPT_Language_Group *group = language.Get(g);
    // Group IDs start at 1 while positions start at 0.
    EXPECT_EQ(group->GroupID, g + 1);
    sections += group->Count();
    for (int s = 0; s < group->Count(); ++s)
      for (int f = 0; f < group->Get(s)->Count(); ++f) {
        ids.insert(group->Get(s)->Get(f)->ID);
        ++fields;
      }
  }
  EXPECT_EQ(sections, 18);
  EXPECT_EQ(fields, 300);
  EXPECT_EQ(ids.size(), 300u);
  EXPECT_EQ(language.GetGroup(2)->Get(4)->SectionID, 29); // Robertson 2010 comes before 2016
  EXPECT_EQ(text(language, 1037), QStringLiteral("Shear strength τᵥ"));
  EXPECT_EQ(text(language, 5050), QStringLiteral("Header data for test %s"));
  EXPECT_EQ(language.GetItem(136), nullptr);
  EXPECT_EQ(language.GetItem(419), nullptr);
}

// Every equipment field gets a caption that names it: the texts must not be shifted against the
// field IDs. (Other groups word a few captions differently from the catalogue on purpose.)
TEST(BuiltInTexts, EquipmentTextsNameTheirFields)
{
  TCPT_Language language;
  for (const THeaderFieldSpec &spec : HeaderEquipmentFields()) {
    const TCPT_Lang_Field *field = language.GetItem(spec.ID);
    ASSERT_NE(field, nullptr) << spec.ID;
    // Compares first words in lower case: "Cone tip diameter" is reduced to "cone". That catches
    // texts shifted by a field but tolerates different wording further on.
    const std::string caption =
        QString::fromUtf8(spec.DisplayName).section(u' ', 0, 0).toLower().toStdString();
    EXPECT_EQ(field->DefaultValue.section(u' ', 0, 0).toLower().toStdString(), caption)
        << spec.ID << ": " << field->DefaultValue.toStdString() << " / " << spec.DisplayName;
  }
  // Neighbouring fields can share a first word, as 345 and 346 do, so these are compared in full.
  const std::pair<int, const char *> cases[] = {
      {345, "Cone tip diameter before test"},
      {346, "Cone tip diameter after test"},
      {352, "Friction sleeve diameter after test (top)"},
      {353, "Permeability filter pore diameter"},
      {357, "Distance friction breaker to tip"},
      {359, "Distance between measurements"},
      {360, "Zero measurement total force before test"},
      {361, "Zero measurement total force after test"},
  };
  for (const auto &[id, expected] : cases)
    EXPECT_EQ(text(language, id), QString::fromUtf8(expected)) << id;
}

TEST(BuiltInTexts, SoilNamesBySection)
{
  EXPECT_EQ(BuiltInSoilNames(26).size(), 15);
  EXPECT_EQ(BuiltInSoilNames(28).value(7), QStringLiteral("Sand-like - Dilative"));
  // A section without soil names gives an empty list.
  EXPECT_TRUE(BuiltInSoilNames(49).isEmpty());
}
