/*
 * Checks how a file's format is recognised and how the format table feeds the open dialog.
 * DetectTestFileFormat goes by the extension and, where several formats share one, by the content,
 * so the tests write small files under chosen names. The other tests hold the table's names,
 * masks, filters and drivers to one numbering, and spot-check the column tables of two readers.
 */
#include "TestFileFormats.h"
#include "FormatsFixture.h"
#include "GeotekReader.h"

#include "IniFile.h"

class FormatDetection : public FormatsFixture
{
};

TEST_F(FormatDetection, ExtensionAndContentGiveThePartsAnswer)
{
  struct Case {
    const char *name;
    QByteArray content;
    TCPTFileFormat expected;
  };
  // Where the content is empty, the name alone decides. In the numbered extensions the GORILLA
  // marker on the second or third line tells ffNL2 from ffGME, blanks around it ignored. XML goes
  // by the root element, past comments and without regard to a namespace prefix.
  const Case cases[] = {
      {"a.xcpd", "", ffCPD},
      {"a.XCPDX", "", ffCPD},
      {"legacy.cpd", "[TEST]\r\nFile version=CPD-003\r\n", ffCPD},
      {"HOLE7.cpd", "Sounding HOLE7 of the site\r\n", ffHogentogler},
      {"other.cpd", "something else\r\n", ffNone},
      {"a.gou", "", ffGouda},
      {"a.001", "x\r\n<GORILLA! header>\r\n", ffNL2},
      {"a.G12", "x\r\ny\r\n  <GORILLA! header>  \r\n", ffNL2},
      {"a.002", "x\r\ny\r\nz\r\n", ffGME},
      {"a.ASC", "x\r\ny\r\nz\r\n", ffGME}, // .ASC is never v.d. Berg 1
      {"a.gef", "#GEFID= 1,1,0\r\n", ffGEF1_0_0},
      {"a.cpt", "hogentogler sounding file\r\n", ffHogentogler},
      {"a.CPT", "Dati - NON modificare\r\n", ffPagani},
      {"a.cpt", "Geotech\r\n", ffGeotech1},
      {"a.ags", "", ffAgs},
      {"a.cdf", "", ffDatem},
      {"a.csv", "", ffCSV},
      {"a.std", "", ffEnvi94},
      {"a.sf", "", ffGrontmij},
      {"a.SP2", "", ffSE2},
      {"a.SE2", "", ffNone}, // the SPG mask names .SE2, detection only .SP2
      {"aIN.ela", "", ffSLP},
      {"a.txt", "", ffTekla},
      {"a.cor", "", ffCORBAR},
      {"a.bar", "", ffCORBAR},
      {"a.mcpt", "", ffMechanicalCPT},
      {"a.xml", "<?xml version=\"1.0\"?>\n<!-- c -->\n<LogProject/>", ffGeotekRU},
      {"b.xml", "<?xml version=\"1.0\"?><ns:dispatchDataResponse xmlns:ns=\"x\"/>", ffBroXML},
      {"c.xml", "<GeotechnicalCPTSurvey/>", ffBroXML},
      {"d.xml", "<Other/>", ffNone},
      {"a.dat", "12.5,3,4\r\n", ffDMTTest},
      {"b.dat", "  Company information  \r\n", ffPagani},
      {"a.red", "", ffNone},
      {"a.x", "", ffNone},
      {"noext", "", ffNone},
  };
  for (const Case &c : cases) {
    const QString file = write(QString::fromLatin1(c.name), c.content);
    EXPECT_EQ(DetectTestFileFormat(file), c.expected) << c.name;
  }
  // Content checks need the file: a missing one is unknown.
  EXPECT_EQ(DetectTestFileFormat(path("missing.cpt")), ffNone);
  EXPECT_EQ(DetectTestFileFormat(path("missing.001")), ffNone);
  // This extension belongs to one format, so the answer comes without reading the file.
  EXPECT_EQ(DetectTestFileFormat(path("missing.xcpd")), ffCPD);
}

TEST_F(FormatDetection, TableGivesNamesMasksAndDialogEntries)
{
  // Formats count from 1. Number 0 gives the unknown name and an empty mask, and 25 an empty mask,
  // so a bad number has a defined answer.
  EXPECT_EQ(GetFileFormatName(2), "GEF file");
  EXPECT_EQ(GetFileFormatName(23), "Unknown file");
  EXPECT_EQ(GetFileFormatName(0), "Unknown file");
  EXPECT_EQ(GetFileFormatMask(24), "*.gou");
  EXPECT_EQ(GetFileFormatMask(25), "");
  EXPECT_EQ(GetFileFormatMask(0), "");
  const QStringList filters = OpenDialogFilters();
  // One combined entry comes first, followed by 24 for single formats.
  ASSERT_EQ(filters.size(), 25);
  // Patterns are separated by blanks, as the file dialog splits them, each listed once.
  EXPECT_TRUE(filters[0].startsWith("All supported file (*.CPD *.XCPD *.XCPDX *.GEF *.AGS *.CPT "));
  EXPECT_EQ(filters[0].count("*.CPD"), 1);
  EXPECT_EQ(filters[0].count("*.xml", Qt::CaseInsensitive), 1);
  EXPECT_FALSE(filters[0].contains(';'));
  EXPECT_EQ(filters[1], "Pentara files (*.CPD *.XCPD *.XCPDX)");
  EXPECT_EQ(filters[2], "GEF (*.GEF)");
  // The escaped question marks keep the compiler from reading two of them before a parenthesis as
  // a trigraph.
  EXPECT_EQ(filters[7], "v.d. Berg 2 (*.0?\? *.G?\?)");
  for (const QString &filter : filters)
    EXPECT_FALSE(filter.contains(',')) << filter.toStdString();
  // Entry 0 is the combined filter and names no format, and 25 lies past the last entry; both give
  // ffNone.
  EXPECT_EQ(FilterIndexToFileFormat(0), ffNone);
  EXPECT_EQ(FilterIndexToFileFormat(2), ffGEF1_0_0);
  EXPECT_EQ(FilterIndexToFileFormat(24), ffGouda);
  EXPECT_EQ(FilterIndexToFileFormat(25), ffNone);
  // A driver is found by its format's number, so its place in the table and its Format must agree.
  for (int f = 1; f <= FileFormatCount; ++f)
    EXPECT_EQ(TestFileDriver(f)->Format, f);
}

TEST_F(FormatDetection, ReaderColumnTables)
{
  const auto &berg = VdBerg2Columns();
  // Checks at fixed positions reveal an inserted or lost entry, which would shift the ones after
  // it.
  ASSERT_EQ(berg.size(), 31u);
  EXPECT_EQ(berg[2].Channel, 4);
  EXPECT_EQ(berg[7].Channel, 68);
  EXPECT_EQ(berg[6].Channel, 255);
  EXPECT_EQ(berg[30].Channel, 8);
  const auto &geotek = GeotekRUColumnDefs();
  ASSERT_EQ(geotek.size(), 11u);
  EXPECT_EQ(geotek[1].Name, "Depth");
  EXPECT_DOUBLE_EQ(geotek[10].Coeff, 1.0 / 60.0);
}
