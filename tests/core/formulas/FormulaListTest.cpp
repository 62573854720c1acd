/*
 * Loads a formula list from XML and checks which formula is reported as writing a given channel.
 * One list object goes through a missing file, a valid one and a broken one in that order, so the
 * state left by each load matters to the next.
 */
#include "FormulaList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(FormulaList, ReadsDestinationsAndAnswersWhoWritesAChannel)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("CFormula.def"));
  TFormulaList list;
  EXPECT_TRUE(list.ShowOnlyCriticalErrors);
  EXPECT_FALSE(list.LoadFromXML(file, true));
  EXPECT_EQ(list.Count(), 0);

  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<Functions Version=\"CPTFormula_100\"><Function Name=\"A\" Parameter=\"1\" ClassIgnore=\"-1\">"
            "<Destination Number=\"250\" Name=\"x\"/></Function><Function Name=\"B\" Parameter=\"1\" "
            "ClassIgnore=\"-1\"><Destination Number=\"250\"/></Function></Functions>");
  out.close();
  ASSERT_TRUE(list.LoadFromXML(file, true));
  ASSERT_EQ(list.Count(), 2);
  // The second argument is the formula to leave out of the search: without one the first writer of
  // channel 250 is found, and leaving out A gives B.
  EXPECT_EQ(list.IsFunctionDestination(250, nullptr), list.Get(0));
  EXPECT_EQ(list.IsFunctionDestination(250, list.Get(0)), list.Get(1));
  EXPECT_EQ(list.IsFunctionDestination(251, nullptr), nullptr);

  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write("<Functions><Function Name=");
  out.close();
  // A failed load does not keep the old content: the two formulas read before are gone.
  EXPECT_FALSE(list.LoadFromXML(file, true));
  EXPECT_EQ(list.Count(), 0);
}

} // namespace
