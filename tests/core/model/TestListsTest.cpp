/*
 * Exercises the lists that hold tests: how an item is found, who frees it and what Clear resets.
 * TListDaneSondowania owns its tests unless built with false; adding a unique_ptr hands a test
 * over and Extract hands it back. The file summaries and the Envi and Tekla lists are checked for
 * their own validity and selection rules.
 */
#include "TestLists.h"
#include "DaneSondowania.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::unique_ptr<TDaneSondowania> makeTest(int id, const QString &fileName, const QString &name)
{
  auto test = std::make_unique<TDaneSondowania>();
  test->TestID = id;
  test->FileName = fileName;
  test->TestNr()->SetValue(name);
  return test;
}
} // namespace

TEST(TestLists, FindsTestsByIdFileAndNameIgnoringCase)
{
  TListDaneSondowania list;
  list.Add(makeTest(3, QStringLiteral("/data/CPT1.cpd"), QStringLiteral("CPT 1")));
  list.Add(makeTest(8, QStringLiteral("/data/cpt2.xcpd"), QStringLiteral("Cpt 2")));
  EXPECT_EQ(list.GetTestByID(8), list.Get(1));
  EXPECT_EQ(list.GetTestByID(5), nullptr);
  EXPECT_EQ(list.GetByFileName(QStringLiteral("/DATA/cpt1.CPD")), list.Get(0));
  EXPECT_EQ(list.GetByFileName(QStringLiteral("/data/cpt3.cpd")), nullptr);
  EXPECT_EQ(list.GetByTestName(QStringLiteral("cpt 2")), list.Get(1));
  // Case is ignored but the whole name must match, so a prefix finds nothing.
  EXPECT_EQ(list.GetByTestName(QStringLiteral("cpt")), nullptr);
  EXPECT_EQ(list.Get(2), nullptr);
}

TEST(TestLists, ListWithoutOwnershipLeavesItsTestsAlive)
{
  auto test = makeTest(1, QStringLiteral("a.cpd"), QStringLiteral("A"));
  {
    TListDaneSondowania list(false);
    list.Add(test.get());
    // In a list without ownership Delete only forgets the pointer, so the same test can be added
    // again.
    list.Delete(0);
    list.Add(test.get());
  }
  // Still usable: the list did not free it.
  test->SetCount(3);
  EXPECT_EQ(test->Count(), 3);

  TListDaneSondowania owning;
  TDaneSondowania *raw = test.get();
  owning.Add(std::move(test));
  // Extract returns the position the test had, here 0, and gives up ownership; raw was saved
  // because the unique_ptr is empty after the move.
  EXPECT_EQ(owning.Extract(raw), 0);
  EXPECT_EQ(owning.Count(), 0);
  delete raw; // extracted: the caller owns it again
}

TEST(TestLists, FileSummaryValidityAndLookup)
{
  TDaneSondowaniaFilesInfo infos;
  TDaneSondowaniaFileInfo *fresh = infos.Add(std::make_unique<TDaneSondowaniaFileInfo>());
  EXPECT_DOUBLE_EQ(fresh->X, 0);
  EXPECT_EQ(fresh->CurrentMethod, 0);
  EXPECT_EQ(fresh->FileFormat, cpdUnknown);
  EXPECT_TRUE(fresh->IsValid());
  fresh->FileName = QStringLiteral("C:/Tests/T1.cpd");

  fresh->CurrentMethod = -1;
  EXPECT_FALSE(fresh->IsValid());
  // Set back to a valid method, so the NaN in Z is the only cause left for failing.
  fresh->CurrentMethod = 2;
  fresh->Z = std::nan("");
  EXPECT_FALSE(fresh->IsValid());

  EXPECT_EQ(infos.GetTestByFileName(QStringLiteral("c:/tests/t1.CPD")), fresh);
  EXPECT_EQ(infos.GetTestByFileName(QStringLiteral("t1.cpd")), nullptr);
}

TEST(MultiTestSources, TestsKeepTheirOwnLinesAndClearForgetsTheSelection)
{
  auto lines = std::make_unique<QStringList>(QStringList{QStringLiteral("a"), QStringLiteral("b")});
  TEnviTests envi;
  TEnviTest *test = envi.Add(std::make_unique<TEnviTest>(lines.get()));
  (*lines)[0] = QStringLiteral("changed");
  // The source list is changed and then freed, to show that DataLines is a copy that does not
  // depend on it.
  lines.reset();
  EXPECT_EQ(test->DataLines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_TRUE(TEnviTest().DataLines.isEmpty());

  envi.CurrentTest = 0;
  envi.Clear();
  EXPECT_EQ(envi.Count(), 0);
  EXPECT_EQ(envi.CurrentTest, -1);

  TTeklaTxtTests tekla;
  EXPECT_EQ(tekla.CurrentTest, -1);
  tekla.Add(std::make_unique<TTeklaTxtTest>());
  tekla.CurrentTest = 0;
  tekla.Clear();
  EXPECT_EQ(tekla.CurrentTest, -1);
  EXPECT_EQ(tekla.Get(0), nullptr);
}
