#include "HeaderPrint.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageDevice.h"
#include "PageFonts.h"
#include "PageOutput.h"
#include "RecordedCut.h"
#include "RecordingDevice.h"
#include "SharedTypes.h"
#include "TestHeader.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

class HeaderPrint : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PageTestApp();
    test.HEADER_TEST_NAME()->SetValue(QStringLiteral("CPT-1"));
    for (int m = 0; m < 4; ++m)
      cfg.PageSettings.SetMargin(m, 10);
  }

  // The fields of the header's largest group, in its order.
  std::vector<THeaderField *> LargestGroup() const
  {
    const THeaderFields *best = nullptr;
    for (int g = 0; g < test.Header->Count(); ++g)
      if (!best || test.Header->Get(g)->Count() > best->Count())
        best = test.Header->Get(g);
    std::vector<THeaderField *> fields;
    for (int i = 0; i < best->Count(); ++i)
      fields.push_back(best->Get(i));
    return fields;
  }

  std::vector<std::unique_ptr<TRecordingDevice>> Render(THeaderPrint &print, const TPreviewDevice &device)
  {
    return RenderPagesRecorded(device, [&](QPainter &p, int i) { return print.DrawPage(p, i); });
  }

  TCPT_CFG cfg;
  TDaneSondowania test;
  TFavoriteList favourites;
};

} // namespace

TEST_F(HeaderPrint, WithoutFavouritesOnlyTheTitlePage)
{
  favourites.Add(987654); // not in the header: skipped
  const TPreviewDevice device(254, 254, 2100, 2970);
  THeaderPrint print(cfg, test, device);
  print.SplitFavoritiesToGroup(favourites);
  EXPECT_TRUE(print.AFavoritiesGrouped.empty());
  auto pages = Render(print, device);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0]->Texts().size(), 1u);
  EXPECT_EQ(pages[0]->Texts()[0]->text, "Header data for test CPT-1");
}

TEST_F(HeaderPrint, GroupsFollowTheFavouritesAndContinueWithoutTheirTitle)
{
  const std::vector<THeaderField *> fields = LargestGroup();
  ASSERT_GE(fields.size(), 8u);
  // The test name's group first when its field is the first favourite.
  favourites.Add(100);
  for (THeaderField *field : fields)
    if (field->ID != 100)
      favourites.Add(field->ID);
  const QString groupTitle = test.Header->GetGroupByFieldID(fields[0]->ID)->ListDescription;

  // Page heights from very small to roomy: every page after the first carries rows, and every
  // favourite is printed exactly once, so no empty page follows a group that ends at a page foot.
  for (int heightMm = 60; heightMm <= 200; heightMm += 7) {
    const TPreviewDevice device(254, 254, 2100, heightMm * 10);
    THeaderPrint print(cfg, test, device);
    print.SplitFavoritiesToGroup(favourites);
    ASSERT_FALSE(print.AFavoritiesGrouped.empty());
    EXPECT_EQ(print.AFavoritiesGrouped[0].AList[0]->ID, 100);
    auto pages = Render(print, device);
    ASSERT_LT(pages.size(), 40u) << heightMm;
    if (heightMm == 60)
      EXPECT_GT(pages.size(), 2u);
    std::multiset<QString> names;
    int groupTitles = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      int rows = 0;
      for (const TRecordedItem *text : pages[p]->Texts()) {
        groupTitles += text->text == groupTitle ? 1 : 0;
        for (THeaderField *field : fields)
          if (text->text == field->DisplayName()) {
            names.insert(text->text);
            ++rows;
          }
      }
      if (p > 0)
        EXPECT_GT(rows, 0) << heightMm << " page " << p;
    }
    // Each group's title once, however many pages the group runs over.
    const auto sameTitle = [&](const TFavGroup &g) { return g.Description == groupTitle; };
    EXPECT_EQ(groupTitles, std::count_if(print.AFavoritiesGrouped.begin(), print.AFavoritiesGrouped.end(), sameTitle))
        << heightMm;
    EXPECT_EQ(names.size(), fields.size()) << heightMm;
    EXPECT_EQ(print.LastGroup, int(print.AFavoritiesGrouped.size()) - 1);
  }
}

TEST_F(HeaderPrint, RowTallerThanAPageIsCutOnItsOwnPage)
{
  const std::vector<THeaderField *> fields = LargestGroup();
  for (int i = 0; i < 3; ++i)
    favourites.Add(fields[std::size_t(i)]->ID);
  cfg.SecondaryHeaderFont.Size = 600; // every row is taller than the page
  cfg.MainHeaderFont.Size = 10;
  cfg.DistinguishFields.clear();
  const TPreviewDevice device(254, 254, 2100, 1000);
  THeaderPrint print(cfg, test, device);
  print.SplitFavoritiesToGroup(favourites);
  auto pages = Render(print, device);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(print.LastHeaderField, 2);
  // The drawing limit: 10 mm above the bottom margin.
  const double limit =
      device.PageHeight - device.MMToYPx(cfg.PageSettings.BottomMargin()) - device.MMToYPx(10);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    // One row a page, its name in the words it wraps into.
    const QString name = fields[p]->DisplayName();
    for (const QString &word : name.split(u' '))
      EXPECT_FALSE(pages[p]->TextsContaining(word).empty()) << word.toStdString();
    for (std::size_t other = 0; other < pages.size(); ++other)
      if (other != p && fields[other]->DisplayName() != name)
        for (const QString &word : fields[other]->DisplayName().split(u' '))
          if (!name.contains(word))
            EXPECT_TRUE(pages[p]->TextsContaining(word).empty()) << word.toStdString();
    // Cut at the limit: whatever reaches below it is drawn clipped there.
    EXPECT_TRUE(ExpectCutAtFoot(*pages[p], limit));
  }
}
