/*
 * Checks the table that maps old bitmap file names to new ones: its size, its first and last
 * pairs, and lookups by old name, where a name without an entry gives an empty string.
 */
#include "BMPConversion.h"

#include <gtest/gtest.h>

TEST(BMPConversion, DefaultPairsInTheirOrder)
{
  const TBMPConversionList &list = BMPConversionList();
  ASSERT_EQ(list.Count(), 70);
  EXPECT_EQ(list.Get(0)->OldName, "Boulders.bmp");
  EXPECT_EQ(list.Get(0)->NewName, "Boulders3.bmp");
  EXPECT_EQ(list.Get(69)->OldName, "empty.bmp");
  EXPECT_EQ(list.Get(69)->NewName, "Cross1.bmp");
  // A list built directly starts empty; the 70 pairs belong to the shared list that
  // BMPConversionList() returns.
  EXPECT_EQ(TBMPConversionList().Count(), 0);
}

TEST(BMPConversion, GetNewNameLooksUpOnceIgnoringAsciiCase)
{
  // The new name comes back as stored, so Cobbles.BMP gives Cobbles3 with no extension added.
  const struct {
    const char16_t *oldName;
    const char16_t *newName;
  } cases[] = {
      {u"PEAT.BMP", u"Peat5.bmp"},
      {u"Gravel .bmp", u"Gravel4 .bmp"},
      {u"Gravel.bmp", u""}, // the stored name has a blank before the extension
      {u"SandPG.bmp", u""}, // already current
      {u"Silts inorganic.bmp", u"Silts.bmp"},
      {u"cobbles calcareous.bmp", u"SandyLimestone.bmp"},
      {u"Cobbles.BMP", u"Cobbles3"},
      {u"gythia.bmp", u"Peat4"},
      {u"GLINA ZWAŁOWA.BMP", u""}, // only ASCII letters fold
      {u"glina zwałowa.bmp", u"SandSiltyClayey1.bmp"},
      {u"", u""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BMPConversionList().GetNewName(QString::fromUtf16(c.oldName)), QString::fromUtf16(c.newName))
        << QString::fromUtf16(c.oldName).toStdString();
}
