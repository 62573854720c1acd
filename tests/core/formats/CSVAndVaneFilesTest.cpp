// Delimited text files read with a stored layout, and vane test files.
#include "FormatsFixture.h"

#include "CSVTextFile.h"
#include "ChannelSettings.h"
#include "ImportMappingLists.h"
#include "UnitsOfMeasure.h"
#include "VaneFile.h"
#include "VaneTests.h"

#include <cmath>

class CSVFiles : public FormatsFixture
{
protected:
  void SetUp() override
  {
    FormatsFixture::SetUp();
    layout.Separator = u';';
    layout.DecimalSeparator = u'.';
    layout.SkipFirst = 1;
    layout.SetColCount(4);
    // Each entry pairs a channel number with a unit index within that channel's unit group; column
    // C is declared in kPa so that reading it has to convert.
    layout.Columns[0] = {0, 0};
    layout.Columns[1] = {1, 0};
    layout.Columns[2] = {2, unitIndex(2, "kPa")};
    layout.Columns[3] = {500, 0};
  }
  // Position of the unit in the channel's group, or -1 if no shortcut matches; the conversion test
  // checks for that first.
  int unitIndex(int channel, const char *shortcut) const
  {
    const TUnitGroup *group = UnitGroup(cfg.ChannelsSettings.GetByNumber(channel)->UnitGroup());
    for (int i = 0; i < group->Count(); ++i)
      if (group->Get(i)->Shortcut == QLatin1String(shortcut))
        return i;
    return -1;
  }
  bool read(const QByteArray &text, bool interactive = true)
  {
    message.clear();
    test.ZwolnijKanaly();
    return ReadCSVFile(write("t.csv", text), test, interactive, layout, &message);
  }

  TCSVSettings layout;
  TDaneSondowania test{&context};
  QString message;
};

TEST_F(CSVFiles, CellsAndColumnNames)
{
  EXPECT_EQ(SplitCSVLine(" 1.5 ; 2 ", u';'), QStringList({"1.5", "2"}));
  // Columns count from 1 and there is no zero digit: 26 is still Z, 27 starts AA, and 53 = 2 * 26
  // + 1 gives BA.
  EXPECT_EQ(CSVColumnName(1), "A");
  EXPECT_EQ(CSVColumnName(26), "Z");
  EXPECT_EQ(CSVColumnName(27), "AA");
  EXPECT_EQ(CSVColumnName(53), "BA");
}

TEST_F(CSVFiles, ColumnsGoToTheirChannelsInBaseUnits)
{
  ASSERT_GE(unitIndex(2, "kPa"), 0);
  // The header is passed over by SkipFirst, the blank line gives no row, and 100 kPa is stored as
  // 0.1.
  ASSERT_TRUE(read("depth;qc;fs;x\r\n\r\n 1.5 ; 5 ;100;7\r\n2;6;200;8\r\n")) << message.toStdString();
  ASSERT_EQ(test.Count(), 2);
  EXPECT_DOUBLE_EQ(test.GetChannel(0)->Get(0), 1.5);
  EXPECT_DOUBLE_EQ(test.GetChannel(1)->Get(1), 6);
  EXPECT_DOUBLE_EQ(test.GetChannel(2)->Get(0), 0.1);
  EXPECT_DOUBLE_EQ(test.GetChannel(500)->Get(1), 8); // channel 500 is a user channel like any other

  layout.DecimalSeparator = u',';
  // SkipLast drops the record "2;6;2;2", not the empty piece after the final line end, so the one
  // row left is the one with the decimal comma.
  layout.SkipLast = 1;
  ASSERT_TRUE(read("h\r\n1,5;5;1;1\r\n2;6;2;2\r\n"));
  EXPECT_EQ(test.Count(), 1);
  EXPECT_DOUBLE_EQ(test.GetChannel(0)->Get(0), 1.5);
}

TEST_F(CSVFiles, RefusedCellsNameLineAndColumn)
{
  layout.Columns[3] = {-1, 0};
  const struct {
    QByteArray text;
    bool interactive;
    const char *message;
  } cases[] = {
      {"h\r\n1;2;3;4\r\n2;2;3;abc\r\n", true, "Error in line 3 and column D"},
      {"h\r\n1;2;3\r\n", true, "Error in line 2 and column D"},
      {"h\r\nNaN;2;3;4\r\n", true, "Depth can't be empty. Line 2 and column A"},
      {"h\r\n1;2;3;x\r\n", false, ""},
      {"h\r\n", true, ""},
  };
  for (const auto &c : cases) {
    EXPECT_FALSE(read(c.text, c.interactive)) << c.text.constData();
    EXPECT_EQ(message, c.message) << c.text.constData();
  }
  // Failing to open the file does set a message, even in the non-interactive mode that keeps quiet
  // about a bad cell.
  EXPECT_FALSE(ReadCSVFile(path("none.csv"), test, false, layout, &message));
  EXPECT_TRUE(message.startsWith("Read file "));
}

// Vane files ----------------------------------------------------------------------------------------

class VaneFiles : public FormatsFixture
{
protected:
  // Puts the tests into a complete document. The prolog argument names the encoding but converts
  // nothing: the caller has to pass holeName in bytes of that encoding.
  QString vane(const char *name, const QByteArray &tests, const QByteArray &prolog = "UTF-8",
               const QByteArray &holeName = "H1")
  {
    return write(name, "<?xml version=\"1.0\" encoding=\"" + prolog + "\"?>\n<VaneFile><Header><HoleName>" +
                           holeName +
                           "</HoleName><VaneSize VaneID=\"3\" Height=\"0.13\" Diameter=\"0.065\"/></Header>"
                           "<TestList>" +
                           tests + "</TestList></VaneFile>\n");
  }
  TVaneHole hole;
};

TEST_F(VaneFiles, TypeOneTurnsBecomeTestsWithTheirOwnSize)
{
  // Two tests result: depth 1.5 from its type 1 turn, and depth 2.5 from the turn with 30, since
  // an empty ShearStrength does not count and element names match in lower case too. Type 2 turns,
  // and groups with no depth or with "x" as depth, give nothing.
  const QString file =
      vane("a.vtf", "<TestOnDepth Depth=\"1.5\"><VaneTurn TestType=\"1\" ShearStrength=\"25\" "
                    "MaxTorque=\"12\"/><VaneTurn TestType=\"2\" ShearStrength=\"9\"/></TestOnDepth>"
                    "<TestOnDepth><VaneTurn TestType=\"1\" ShearStrength=\"7\"/></TestOnDepth>"
                    "<testondepth Depth=\"2.5\"><vaneturn TestType=\"1\" ShearStrength=\"\"/>"
                    "<VaneTurn TestType=\"1\" ShearStrength=\"30\"/></testondepth>"
                    "<TestOnDepth Depth=\"x\"><VaneTurn TestType=\"1\" ShearStrength=\"5\"/>"
                    "</TestOnDepth><TestOnDepth Depth=\"3\"><VaneTurn TestType=\"2\" "
                    "ShearStrength=\"5\"/></TestOnDepth>");
  ASSERT_TRUE(LoadVaneFile(&hole, file));
  ASSERT_EQ(hole.Count(), 2);
  EXPECT_EQ(hole.HoleName, "H1");
  EXPECT_EQ(hole.FileName, file);
  EXPECT_EQ(hole.VaneSize()->ID, 3);
  const TVaneTest *first = hole.Get(0);
  EXPECT_DOUBLE_EQ(first->Depth, 1.5);
  EXPECT_DOUBLE_EQ(first->ShearForce, 25);
  EXPECT_DOUBLE_EQ(first->MaxTorque, 12);
  ASSERT_NE(first->OwnVaneSize(), nullptr);
  // The test gets its own copy of the header's size, a separate object with the same numbers.
  EXPECT_NE(first->OwnVaneSize(), hole.VaneSize());
  EXPECT_DOUBLE_EQ(first->OwnVaneSize()->Diameter, 0.065);
  EXPECT_DOUBLE_EQ(hole.Get(1)->Depth, 2.5);
  EXPECT_DOUBLE_EQ(hole.Get(1)->ShearForce, 30);
}

TEST_F(VaneFiles, ASecondFileReplacesTheFirstAndARefusedOneChangesNothing)
{
  ASSERT_TRUE(LoadVaneFile(&hole, vane("a.vtf", "<TestOnDepth Depth=\"1\"><VaneTurn TestType=\"1\" "
                                                "ShearStrength=\"20\"/></TestOnDepth>")));
  const QString second =
      vane("b.vtf", "<TestOnDepth Depth=\"2\"><VaneTurn TestType=\"1\" ShearStrength=\"21\"/>"
                    "</TestOnDepth>");
  ASSERT_TRUE(LoadVaneFile(&hole, second));
  ASSERT_EQ(hole.Count(), 1);
  EXPECT_DOUBLE_EQ(hole.Get(0)->Depth, 2);

  const QString noDiameter = write("c.vtf", "<VaneFile><Header><VaneSize VaneID=\"1\" Height=\"1\"/></Header>"
                                            "<TestList><TestOnDepth Depth=\"1\"><VaneTurn TestType=\"1\" "
                                            "ShearStrength=\"1\"/></TestOnDepth></TestList></VaneFile>");
  // The refusals come from a missing file, a size without Diameter, a type 2 turn alone, a header
  // with no tests, and text that is no XML. Each must leave the hole as b.vtf left it, so a load
  // may not touch the hole before it is sure to succeed.
  for (const QString &refused :
       {path("missing.vtf"), noDiameter,
        vane("d.vtf", "<TestOnDepth Depth=\"3\"><VaneTurn TestType=\"2\" "
                      "ShearStrength=\"1\"/></TestOnDepth>"),
        write("e.vtf", "<vanefile><Header/></vanefile>"), write("f.vtf", "not xml")}) {
    EXPECT_FALSE(LoadVaneFile(&hole, refused)) << refused.toStdString();
    ASSERT_EQ(hole.Count(), 1);
    EXPECT_EQ(hole.FileName, second);
  }
  EXPECT_FALSE(LoadVaneFile(nullptr, second));
}

TEST_F(VaneFiles, EightBitEncodingOfTheProlog)
{
  // In windows-1252 byte F8 is ø and 80 is the euro sign, which tells it from Latin-1, where 80 is
  // a control character. The hex escape ends at the "r"; a hex digit straight after it would
  // become part of it.
  ASSERT_TRUE(
      LoadVaneFile(&hole, vane("a.vtf",
                               "<TestOnDepth Depth=\"1\"><VaneTurn TestType=\"1\" ShearStrength=\"2\"/>"
                               "</TestOnDepth>",
                               "windows-1252", "B\xF8ring \x80")));
  EXPECT_EQ(hole.HoleName, QString::fromUtf8("Børing €"));
  ASSERT_TRUE(
      LoadVaneFile(&hole, vane("b.vtf",
                               "<TestOnDepth Depth=\"1\"><VaneTurn TestType=\"1\" ShearStrength=\"2\"/>"
                               "</TestOnDepth>",
                               "UTF-8", "B\xC3\xB8ring")));
  EXPECT_EQ(hole.HoleName, QString::fromUtf8("Børing"));
}
