/*
 * Pins down the edge behaviour of small value types used across the model, from a boolean with an
 * unknown state to a lookup of soil names. Each test builds its own objects and shares nothing
 * with the others, so they can run in any order.
 */
#include "SharedTypes.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SharedTypesTriBool, ConvertsFromTextIgnoringCaseAndOnlyForTheTwoWords)
{
  EXPECT_EQ(TTriBoolValue::FromString(u"TRUE"), tbTrue);
  EXPECT_EQ(TTriBoolValue::FromString(u"false"), tbFalse);
  EXPECT_EQ(TTriBoolValue::FromString(u"yes"), tbUnknown);
  EXPECT_EQ(TTriBoolValue::FromString(u""), tbUnknown);
  // -1 is the integer form of false, but the text reader accepts only the two words.
  EXPECT_EQ(TTriBoolValue::FromString(u"-1"), tbUnknown);
}

TEST(SharedTypesTriBool, TextAndIntegerFormsRoundTrip)
{
  struct Case {
    TTriBoolValue value;
    const char16_t *text;
    int asInt;
  };
  // Unknown survives the round trip because its text is empty, and empty text reads as unknown.
  for (const Case &c : {Case{tbFalse, u"False", -1}, Case{tbTrue, u"True", 1}, Case{tbUnknown, u"", 0}}) {
    EXPECT_EQ(c.value.ToString(), QString::fromUtf16(c.text));
    EXPECT_EQ(c.value.ToInt(), c.asInt);
    EXPECT_EQ(TTriBoolValue::FromString(c.value.ToString()), c.value);
  }
  EXPECT_EQ(TTriBoolValue(true), tbTrue);
  EXPECT_EQ(TTriBoolValue(false), tbFalse);
  EXPECT_EQ(TTriBoolValue(), tbUnknown);
}

TEST(SharedTypesTriBool, OrIsTrueDominantAndUnknownOtherwise)
{
  const TTriBoolValue f = tbFalse, t = tbTrue, u = tbUnknown;
  EXPECT_EQ(f | f, tbFalse);
  // False or unknown stays unknown, since the unknown side might still be true; a true side
  // settles the result.
  EXPECT_EQ(f | u, tbUnknown);
  EXPECT_EQ(u | f, tbUnknown);
  EXPECT_EQ(u | u, tbUnknown);
  EXPECT_EQ(u | t, tbTrue);
  EXPECT_EQ(t | f, tbTrue);
  EXPECT_NE(f, u);
}

TEST(SharedTypesRect, SizeAndCorners)
{
  TRectD r(10, 20, 110, 70);
  EXPECT_DOUBLE_EQ(r.Width(), 100);
  EXPECT_DOUBLE_EQ(r.Height(), 50);
  EXPECT_EQ(r.TopLeft(), (TPointD{10, 20}));
  EXPECT_EQ(r.BottomRight(), (TPointD{110, 70}));
  // Only the corner moves. The rectangle is not put in order, so the width becomes 5 - 10 = -5.
  r.SetBottomRight({5, 5});
  EXPECT_DOUBLE_EQ(r.Width(), -5);
  EXPECT_EQ(r, TRectD(TPointD{10, 20}, TPointD{5, 5}));
}

TEST(SharedTypesFavoriteList, KeepsOrderAndAnswersMembership)
{
  TFavoriteList list(QStringLiteral("Vane"));
  EXPECT_EQ(list.Name, QStringLiteral("Vane"));
  EXPECT_EQ(list.Count(), 0);
  for (int id : {1, 17, 2, 50})
    list.Add(id);
  EXPECT_TRUE(list.IsFavorite(17));
  EXPECT_FALSE(list.IsFavorite(3));
  // Remove returns the position the ID was found at, here 1, and -1 once it is gone.
  EXPECT_EQ(list.Remove(17), 1);
  EXPECT_EQ(list.Remove(17), -1);
  EXPECT_EQ(list.Items(), (std::vector<int>{1, 2, 50}));
  // The position comes first and the ID second.
  list.Insert(0, 9);
  list.Delete(99); // out of range: ignored
  TFavoriteList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Name, list.Name);
  EXPECT_EQ(copy.Items(), (std::vector<int>{9, 1, 2, 50}));
}

TEST(SharedTypesValueRule, MissingValueDependsOnlyOnCanBeNaN)
{
  const double nan = std::nan("");
  // The third argument decides about NaN: false refuses it here, true accepts it below.
  const TValueRuleChecker density(rtMoreThan, 0, false, nan);
  EXPECT_FALSE(density.IsValid(nan));
  EXPECT_TRUE(density.IsValid(1.8));
  const TValueRuleChecker optional(rtInRange, 0, true, 10);
  EXPECT_TRUE(optional.IsValid(nan));
}

TEST(SharedTypesInternalEval, DescriptionPrefersGranularAndHonoursDrawShort)
{
  TInternalEvalSetting_1 s;
  // Code 7 stands in both tables and the granular one wins; 12 is found only among the cohesive
  // soils. The slot in the table does not matter, as the search goes by code.
  s.GranularSoilsDef[2] = {7, QStringLiteral("Sand"), QStringLiteral("Sa")};
  s.CohisiveSoilsDef[0] = {7, QStringLiteral("Clay"), QStringLiteral("Cl")};
  s.CohisiveSoilsDef[4] = {12, QStringLiteral("Peat"), QStringLiteral("Pt")};
  EXPECT_EQ(s.GetDescription(7), QStringLiteral("Sand"));
  EXPECT_EQ(s.GetDescription(12), QStringLiteral("Peat"));
  EXPECT_EQ(s.GetDescription(99), QString());
  s.DrawShort = true;
  EXPECT_EQ(s.GetDescription(7), QStringLiteral("Sa"));
}
