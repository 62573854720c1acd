/*
 * Parses parameter lists into a file name and a test index, where -1 means no index. An index
 * counts only as a number and together with a file: "-tx" and a lone "-t 2" both give -1.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, FileAndTestSwitches)
{
  struct Case {
    QStringList parameters;
    QString file;
    int index;
  };
  const Case cases[] = {
      {{"-f", "a.gef"}, "a.gef", -1},
      {{"-fa.gef"}, "a.gef", -1},
      {{"-f:a.gef"}, "a.gef", -1},
      {{"-F", "a.gef"}, "a.gef", -1},
      {{"-f", "-t", "2"}, "", 2},           // a bare switch followed by another switch has no value
      {{"-f", "/d/a.gef"}, "/d/a.gef", -1}, // only "-" marks a switch
      {{"/f", "a.gef"}, "", -1},            // so "/f" is no switch
      {{"-f", "c.xcpdx", "-t", "2"}, "c.xcpdx", 2},
      {{"-t", "2", "-f:c.xcpdx"}, "c.xcpdx", 2},
      {{"-f", "c.xcpdx", "-tx"}, "c.xcpdx", -1},
      {{"-t", "2"}, "", -1},
      {{}, "", -1},
  };
  for (const Case &c : cases) {
    const TCommandLineRequest request = ParseCommandLine(c.parameters);
    EXPECT_EQ(request.FileName, c.file) << c.parameters.join(' ').toStdString();
    EXPECT_EQ(request.TestIndex, c.index) << c.parameters.join(' ').toStdString();
  }
  // The old text shows that a switch found without a value empties the variable instead of leaving
  // it as it was.
  QString value = "old";
  EXPECT_TRUE(FindCommandLineSwitch({"-f"}, u"f", value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_FALSE(FindCommandLineSwitch({"a.gef"}, u"f", value));
}
