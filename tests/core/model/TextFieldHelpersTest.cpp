#include "TextFieldHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace
{
// Cuts every item of the line the way the readers do, recording what is left after each cut.
QStringList cutAll(QString text, QChar separator, int calls)
{
  QStringList out;
  for (int i = 0; i < calls; ++i) {
    QString item;
    CutFirstItem(text, separator, item);
    out << item << text;
  }
  return out;
}
} // namespace

TEST(TextFieldHelpers, CutFirstItemTrimsOnlySpacesAroundTheRestNotTheItem)
{
  EXPECT_EQ(cutAll(QStringLiteral("  12.5; 3 ;x  "), u';', 4),
            (QStringList{"12.5", " 3 ;x", "3 ", "x", "x", "", "", ""}));
}

TEST(TextFieldHelpers, CutFirstItemEdgeCases)
{
  EXPECT_EQ(cutAll(QStringLiteral(";a"), u';', 1), (QStringList{"", "a"}));
  EXPECT_EQ(cutAll(QStringLiteral("AL 1.5 2"), u' ', 3), (QStringList{"AL", "1.5 2", "1.5", "2", "2", ""}));
  // Tabs are data, not padding.
  EXPECT_EQ(cutAll(QStringLiteral("\ta\t;b"), u';', 1), (QStringList{"\ta\t", "b"}));
  // A separator in the trailing padding is not a separator once the padding is gone.
  EXPECT_EQ(cutAll(QStringLiteral("a  "), u' ', 1), (QStringList{"a", ""}));
  EXPECT_EQ(cutAll(QStringLiteral("a;"), u';', 2), (QStringList{"a", "", "", ""}));
}

TEST(TextFieldHelpers, TrimCharsRemoveWholeRuns)
{
  EXPECT_EQ(TrimLeadingChar(QStringLiteral("000120"), u'0'), QStringLiteral("120"));
  EXPECT_EQ(TrimTrailingChar(QStringLiteral("1.500"), u'0'), QStringLiteral("1.5"));
  EXPECT_EQ(TrimLeadingChar(QStringLiteral("000"), u'0'), QString());
  EXPECT_EQ(TrimTrailingChar(QStringLiteral("000"), u'0'), QString());
  EXPECT_EQ(TrimTrailingChar(QStringLiteral("0100"), u'0'), QStringLiteral("01"));
}

TEST(TextFieldHelpers, GetFirstWordKeepsLeadingBlanks)
{
  EXPECT_EQ(GetFirstWord(QStringLiteral("  TY\tabc")), QStringLiteral("  TY"));
  EXPECT_EQ(GetFirstWord(QStringLiteral("word")), QStringLiteral("word"));
  EXPECT_EQ(GetFirstWord(QStringLiteral(" \t ")), QStringLiteral(" \t "));
  EXPECT_EQ(GetFirstWord(QStringLiteral("\tab cd")), QStringLiteral("\tab"));
}
