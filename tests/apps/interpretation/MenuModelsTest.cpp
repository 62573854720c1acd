/*
 * Checks three menu builders as plain data: the scale list, the list of program modules and the
 * language order, each of which gives positions that the menu can use as indexes.
 */
#include "MenuModels.h"

#include "CPT_Language.h"

#include <gtest/gtest.h>

TEST(MenuModels, ScaleListEndsWithTheSettingsScale)
{
  std::vector<TScaleItem> items = StandardScaleItems();
  const int selected = AddScale(items, 75);
  QStringList texts;
  for (const TScaleItem &item : items)
    texts << item.Text;
  EXPECT_EQ(texts, QStringList({"1:10", "1:25", "1:50", "1:100", "1:200", "1:75"}));
  EXPECT_EQ(selected, 5);
  // The return value is the item's position whether or not it was added: 1:100 is found at index
  // 3, and the count stays at 6.
  EXPECT_EQ(AddScale(items, 100), 3) << "a listed scale is not added again";
  EXPECT_EQ(items.size(), 6u);
}

TEST(MenuModels, RunModulesHideTheRunningProgram)
{
  const TRunModules modules = ProgramRunModules(QStringLiteral("/opt/suite/Sondrel"));
  EXPECT_EQ(modules[0].DisplayName, "Interpretation");
  EXPECT_FALSE(modules[0].Visible);
  for (std::size_t i = 1; i < modules.size(); ++i) {
    EXPECT_TRUE(modules[i].Visible) << i;
    // Index counts from one, so modules[1] carries 2; the loop skips entry 0, the one hidden here.
    EXPECT_EQ(modules[i].Index, int(i) + 1);
    EXPECT_FALSE(modules[i].Name.endsWith(".exe"));
  }
  EXPECT_EQ(modules[4].DisplayName, "Quakora");
  EXPECT_TRUE(ProgramRunModules(QStringLiteral("other"))[0].Visible);
}

TEST(MenuModels, LanguagesInReverseOrder)
{
  std::vector<std::unique_ptr<TCPTLanguageFile>> files;
  for (const char *name : {"/l/first.cptlng", "/l/second.cptlng", "/l/third.cptlng"}) {
    files.push_back(std::make_unique<TCPTLanguageFile>());
    files.back()->FName = QString::fromLatin1(name);
  }
  const auto items = LanguageMenuOrder(files);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->FName, "/l/third.cptlng");
  EXPECT_EQ(items[2]->FName, "/l/first.cptlng");
  // Paths match regardless of case, and the result is a position in the reversed list.
  EXPECT_EQ(CheckedLanguageItem(items, "/L/SECOND.cptlng"), 1);
  EXPECT_EQ(CheckedLanguageItem(items, ""), -1);
}
