/*
 * Checks how BRO XML cone penetration files become channels of a test record: which columns are
 * kept, how missing values, record order and namespace prefixes are handled, and when a file is
 * refused. survey() and parameter() build small documents, write() turns them into files and
 * read() loads them into the fixture's single record, which at() inspects. read() empties that
 * record first, so one test can load several files in turn. The last test calls ParseBroValues
 * directly on a text of values.
 */
#include "BroXmlFile.h"
#include "FormatsFixture.h"

#include <cmath>

namespace
{

// A document in the register's older form: root GeotechnicalCPTSurvey, literal prefix cptcommon.
QByteArray survey(const QByteArray &parameters, const QByteArray &values,
                  const QByteArray &rootAttributes = "")
{
  // The space after the root name stays even without attributes: PrefixesResolveByNamespace
  // searches for the name with that space when it adds a namespace, and would replace nothing
  // without it.
  return "<?xml version=\"1.0\"?>\n<GeotechnicalCPTSurvey " + rootAttributes +
         ">\n<conePenetrometerSurvey>\n<cptcommon:parameters>" + parameters +
         "</cptcommon:parameters>\n<cptcommon:conePenetrationTest><cptcommon:cptResult><cptcommon:values>" +
         values +
         "</cptcommon:values></cptcommon:cptResult></cptcommon:conePenetrationTest>\n"
         "</conePenetrometerSurvey></GeotechnicalCPTSurvey>\n";
}

// A parameter takes a column of the values by its position, measured or not; "nee" drops the
// column's channel but does not shift the columns after it.
QByteArray parameter(const char *name, bool measured)
{
  return QByteArray("<cptcommon:") + name + ">" + (measured ? "ja" : "nee") + "</cptcommon:" + name + ">";
}

} // namespace

class BroXmlFile : public FormatsFixture
{
protected:
  bool read(const QString &file, QString *message = nullptr)
  {
    test.ZwolnijKanaly();
    test.FileName = file;
    return ReadBroXMLFile(file, test, message);
  }
  double at(int channel, int row) const { return test.GetChannel(channel)->Get(row); }
  TDaneSondowania test;
};

TEST_F(BroXmlFile, RegisterDeliveriesReadWithAnyPrefix)
{
  ASSERT_TRUE(read(realFile("bro/example.xml")));
  EXPECT_TRUE(IsBroXMLFile(realFile("bro/example.xml")));
  ASSERT_EQ(test.Count(), 373);
  EXPECT_DOUBLE_EQ(at(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(at(0, 372), 7.439);  // the depth stands in channel 0
  EXPECT_DOUBLE_EQ(at(59, 372), 7.440); // the penetration length is kept
  EXPECT_DOUBLE_EQ(at(60, 372), 7.439);
  EXPECT_TRUE(std::isnan(at(1, 0))); // -999999
  EXPECT_DOUBLE_EQ(at(1, 1), 2.708);
  for (int channel : {2, 6, 12, 15})
    EXPECT_TRUE(test.ParamExists(channel)) << channel;
  EXPECT_FALSE(test.ParamExists(3)); // porePressureU2 "nee"
  for (int row = 1; row < test.Count(); ++row)
    ASSERT_LE(at(59, row - 1), at(59, row)) << row;

  ASSERT_TRUE(read(realFile("bro/CPT000000063044_IMBRO_A.xml")));
  EXPECT_EQ(test.Count(), 1752);
}

TEST_F(BroXmlFile, OlderFormMissingValuesAndOrder)
{
  const QByteArray params = parameter("penetrationLength", true) + parameter("coneResistance", true) +
                            parameter("porePressureU2", false) + parameter("porePressureU3", true);
  // Sorting by length puts 0.02 ahead of 0.04. Both -999999 and "abc" become NaN, spaces and line
  // breaks around values are ignored, the doubled semicolon adds no row, and "0.08,1" has two of
  // four values.
  const QString file =
      write("s.xml", survey(params, "0.04,3.0,9,5;\n 0.02, -999999 ,9,6;;0.06,abc,9,7;0.08,1;"));
  EXPECT_TRUE(IsBroXMLFile(file));
  ASSERT_TRUE(read(file));
  ASSERT_EQ(test.Count(), 3); // the short record is skipped
  EXPECT_DOUBLE_EQ(at(0, 0), 0.02);
  EXPECT_DOUBLE_EQ(at(0, 1), 0.04);
  EXPECT_TRUE(std::isnan(at(1, 0)));
  EXPECT_DOUBLE_EQ(at(1, 1), 3.0);
  EXPECT_TRUE(std::isnan(at(1, 2)));
  EXPECT_FALSE(test.ParamExists(3));
  EXPECT_DOUBLE_EQ(at(5, 2), 7);

  // Two records are read but are too few.
  EXPECT_FALSE(read(write("two.xml", survey(params, "0.02,1,1,1;0.04,1,1,1"))));
  EXPECT_EQ(test.Count(), 2);
}

TEST_F(BroXmlFile, PrefixesResolveByNamespace)
{
  const QByteArray params =
      "<x:penetrationLength>ja</x:penetrationLength><x:coneResistance>ja</x:coneResistance>";
  // Only the parameters section moves to prefix x, bound on the root to the cptcommon namespace;
  // the values keep the literal, undeclared cptcommon prefix, so both ways of matching work in one
  // document.
  QByteArray doc = survey(params, "0.02,1;0.04,2;0.06,3");
  doc.replace("<cptcommon:parameters>", "<x:parameters>")
      .replace("</cptcommon:parameters>", "</x:parameters>");
  ASSERT_TRUE(read(write(
      "ns.xml",
      doc.replace("<GeotechnicalCPTSurvey ",
                  "<GeotechnicalCPTSurvey xmlns:x=\"https://schema.broservices.nl/xsd/cptcommon/1.1\" "))));
  EXPECT_EQ(test.Count(), 3);

  QString message;
  // The local names are the same but x now stands for another namespace, so matching by local name
  // alone would not be enough.
  QByteArray foreign = survey(params, "0.02,1;0.04,2;0.06,3", "xmlns:x=\"http://example.com/other\"");
  foreign.replace("<cptcommon:parameters>", "<x:parameters>")
      .replace("</cptcommon:parameters>", "</x:parameters>");
  EXPECT_FALSE(read(write("foreign.xml", foreign), &message));
  EXPECT_EQ(message, "Error parsing \"parameters\" section. Unknown namespace \"x\"");

  EXPECT_FALSE(read(write("bad.xml", "<GeotechnicalCPTSurvey><conePenetrometerSurvey/>")));
  EXPECT_FALSE(read(path("missing.xml")));
}

TEST_F(BroXmlFile, RecordsSortByTheMeasuredDepthParameter)
{
  // The length is not measured ("nee"), so its column holds no values to order by.
  const QByteArray params =
      parameter("penetrationLength", false) + parameter("depth", true) + parameter("coneResistance", true);
  // Ordered by the first column the depths would run 0.02, 0.06, 0.04. Sorting by the second gives
  // 0.02, 0.04, 0.06, and the cone value 2 moves along with its record.
  ASSERT_TRUE(read(write("d.xml", survey(params, "5,0.04,1;1,0.02,2;3,0.06,3"))));
  EXPECT_DOUBLE_EQ(at(0, 0), 0.02);
  EXPECT_DOUBLE_EQ(at(0, 1), 0.04);
  EXPECT_DOUBLE_EQ(at(0, 2), 0.06);
  EXPECT_DOUBLE_EQ(at(1, 0), 2);
}

TEST(BroValues, RecordsStopAtTheReadingsAChannelMayHold)
{
  // A few bytes a reading: a file of tens of millions of them would take gigabytes; parsing
  // stops at the cap instead.
  TXMLCPTData data;
  data.ChannelList.AddNem(QStringLiteral("penetrationLength"), 0, true);
  QString text = QStringLiteral("1;").repeated(BroMaxReadings + 1);
  EXPECT_FALSE(ParseBroValues(text, data));
  EXPECT_EQ(data.LineCount(), BroMaxReadings);
  // Removes one whole "1;" record, leaving exactly BroMaxReadings: the cap itself is accepted,
  // while one reading more makes the parse fail with the readings up to the cap kept.
  text.chop(2);
  TXMLCPTData exact;
  exact.ChannelList.AddNem(QStringLiteral("penetrationLength"), 0, true);
  EXPECT_TRUE(ParseBroValues(text, exact));
  EXPECT_EQ(exact.LineCount(), BroMaxReadings);
}
