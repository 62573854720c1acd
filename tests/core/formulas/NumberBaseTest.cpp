// Numbers written in bases 2 to 36, directly and through the built-in functions.
#include "ConvertNumberBase.h"
#include "FormulaTestSupport.h"

namespace
{

TEST(NumberBase, WritesAndReadsIntegersAndFractions)
{
  EXPECT_EQ(text(Int64ToStringBase(16, 255)), "ff");
  EXPECT_EQ(text(Int64ToStringBase(2, -10)), "-1010");
  EXPECT_EQ(text(Int64ToStringBase(10, 0)), "0");
  EXPECT_EQ(text(Int64ToStringBase(16, INT64_MIN)), "-8000000000000000");
  EXPECT_EQ(text(FloatToStringBase(2, 0.5)), "0.1");
  EXPECT_EQ(text(FloatToStringBase(2, 2.75)), "10.11");
  EXPECT_EQ(text(FloatToStringBase(10, 0.1)), "0.1");
  EXPECT_EQ(text(FloatToStringBase(2, -0.5)), "-0.1");
  EXPECT_EQ(StringToFloatBase("ff", 16), 255);
  EXPECT_EQ(StringToFloatBase("0.1", 2), 0.5);
  EXPECT_EQ(StringToFloatBase("-0.5", 10), -0.5);
  EXPECT_EQ(StringToFloatBase("10.11", 2), 2.75);
  EXPECT_EQ(StringToInt64Base("  -FF\t", 16), -255);
  EXPECT_EQ(StringToInt64Base("", 10), 0);
}

TEST(NumberBase, BuiltInFunctions)
{
  const struct {
    const char *statement;
    const char *expected;
  } cases[] = {
      {"ConvertBase('ff', 16, 2)", "11111111"},
      {"ConvertBase('0.8', 16, 10)", "0.5"},
      {"ConvertBase('-1010', 2, 10)", "-10"},
      {"FromBase('Z', 36)", "35"},
      {"FromBase('z', 36)", "35"},
      {"FromBase('', 10)", "0"},
      {"ToBase(0, 16)", "0"},
      {"ToBase(255, 16)", "ff"},
      {"ToBase(0.625, 2)", "0.101"},
      {"ToBase(255, 256 + 16)", "ff"}, // low 8 bits of the base
  };
  for (const auto &c : cases)
    EXPECT_EQ(text(valueOf(c.statement).toText()), c.expected) << c.statement;
  // The stored third lies just below one third; its digits are cut, not rounded.
  EXPECT_NE(text(valueOf("ToBase(1/3, 3)").toText()), "0.1");
}

TEST(NumberBase, Errors)
{
  EXPECT_EQ(text(errorOf("FromBase('12', 2)")),
            "StringToInt64Base() Digit '2' is larger then allowed by base 2.");
  EXPECT_EQ(text(errorOf("FromBase('1+1', 10)")), "CharToDigit() 'Ch' is not valid digit.");
  // Bases without digits of their own would divide by zero or never finish.
  EXPECT_EQ(text(errorOf("ToBase(5, 1)")), "Base 1 is outside the range 2 to 36.");
  EXPECT_EQ(text(errorOf("ToBase(5, 0)")), "Base 0 is outside the range 2 to 36.");
  EXPECT_EQ(text(errorOf("ConvertBase('1', 10, 37)")), "Base 37 is outside the range 2 to 36.");
  EXPECT_EQ(text(errorOf("ToBase(1e19, 2)")), "Value 1E19 is too large to be written in base 2.");
}

} // namespace
