/*
 * Writes small XML test files into a temporary folder, lets TTestArchives list them with
 * SearchFolder, and checks both the rows and the archive that Save makes from the ticked ones. The
 * fixture prepares the classification methods before each test, because ownFile needs them to
 * classify, and clears ListaKlasyfikacji afterwards. Archives are examined through the external
 * 7zz program, as XML taken from their CPDData entry, and by loading them back with LoadMultifile.
 */
#include "TestArchives.h"
#include "BrowserFixture.h"
#include "ClassifiedTest.h"
#include "DaneSondowaniaInOut.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class TestArchivesFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    BrowserFixture::SetUp();
    classifiedtest::methods();
    method = classifiedtest::method(1);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use method
    // without checking it.
    ASSERT_TRUE(method);
  }
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    BrowserFixture::TearDown();
  }
  // An own XML test file; classified ones carry a soil column of method 1.
  void ownFile(const QString &path, const QString &name, bool classified)
  {
    auto t = makeTest({1, 2, 3});
    t->SetHeaderText(100, name);
    t->SetHeaderText(1, QStringLiteral("Project ") + name);
    place(*t, 10, 20, 3);
    if (classified)
      classifiedtest::classify(*t, 1, {{0, 2, 1}});
    // A fatal assertion returns from this helper only. The calling test goes on after a failed
    // save.
    ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, t.get()))
        << TDaneSondowaniaInOut::LastError().toStdString();
  }
  static xml::Document archiveDocument(const QString &path)
  {
    testzip::EntryRead entry;
    // ASSERT_ macros need a void function and this one returns the document, so failures are
    // recorded with EXPECT_ and callers check root() before they use it.
    EXPECT_TRUE(testzip::readEntryFromFile(path, {QStringLiteral("CPDData")}, entry))
        << entry.error.toStdString();
    xml::Document doc;
    EXPECT_TRUE(doc.loadFromData(entry.data));
    return doc;
  }

  QTemporaryDir dir;
  TClassification *method = nullptr;
  TTestArchives archives;
};

TEST_F(TestArchivesFixture, FolderListsItsOwnTestsTickedByClassification)
{
  ownFile(dir.filePath("a.xcpd"), "A", true);
  ownFile(dir.filePath("b.xcpd"), "B", false);
  QDir(dir.path()).mkdir("sub");
  ownFile(dir.filePath("sub/c.xcpd"), "C", true);
  // The rig's raw file of B lies beside it.
  QFile raw(dir.filePath("b.cpt"));
  ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
  raw.write("GEOTECH\r\n$\r\n#\r\nD=1,QC=1\r\nD=2,QC=2\r\n");
  raw.close();
  int steps = 0;
  archives.SearchFolder(dir.path(), [&] { ++steps; });
  // Two rows from three XML files: sub/c.xcpd lies in a subfolder, and b.cpt gets no row of its
  // own but becomes the RawTest of B. The step callback runs once for each of the two rows.
  ASSERT_EQ(archives.Items.size(), 2u);
  EXPECT_EQ(steps, 2);
  const TArchiveItem &a = archives.Items[0], &b = archives.Items[1];
  EXPECT_EQ(a.Texts,
            QStringList({"A", "Project A", method->ClassificationName(), "10.00", "20.00", "3.00", ""}));
  EXPECT_TRUE(a.Checked);
  EXPECT_EQ(b.Texts[2], "not exists");
  EXPECT_FALSE(b.Checked);
  EXPECT_EQ(b.Texts[6], "OK");
  ASSERT_TRUE(b.RawTest);
  EXPECT_EQ(b.RawTest->FileFormat, ffGeotech1);
  EXPECT_FALSE(a.RawTest);
  EXPECT_EQ(archives.ProposedFileName(), "Project A");

  // A new search replaces the earlier rows, so a folder that does not exist leaves the list empty
  // and no name to propose.
  archives.SearchFolder(dir.filePath("missing"));
  EXPECT_TRUE(archives.Items.empty());
  EXPECT_TRUE(archives.ProposedFileName().isEmpty());
}

TEST_F(TestArchivesFixture, ArchiveHoldsTheTickedTestsNumberedOverThemAndReadsBack)
{
  for (const char *name : {"a", "b", "c"})
    ownFile(dir.filePath(QStringLiteral("%1.xcpd").arg(name)), QString::fromLatin1(name).toUpper(), true);
  archives.SearchFolder(dir.path());
  ASSERT_EQ(archives.Items.size(), 3u);
  archives.Items[0].Checked = false;
  const QString path = dir.filePath("group.xcpdx");
  QString error;
  ASSERT_TRUE(archives.Save(path, &error)) << error.toStdString();

  QProcess list;
  // Needs 7zz on the search path. If it cannot be started, waitForFinished returns false and the
  // test fails here.
  list.start(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), path});
  ASSERT_TRUE(list.waitForFinished(30000));
  const QString listing = QString::fromUtf8(list.readAllStandardOutput());
  EXPECT_EQ(listing.count(QStringLiteral("Path = CPDData")), 1) << listing.toStdString();
  EXPECT_EQ(listing.count(QStringLiteral("\nPath = ")), 2) << "the archive itself and one entry";
  EXPECT_TRUE(listing.contains(QStringLiteral("Method = Deflate")));

  testzip::EntryRead entry;
  ASSERT_TRUE(testzip::readEntryFromFile(path, {QStringLiteral("CPDData")}, entry));
  EXPECT_TRUE(entry.data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
      << entry.data.left(60).data();
  const xml::Document doc = archiveDocument(path);
  ASSERT_TRUE(doc.root());
  EXPECT_EQ(doc.root()->name(), "PENTARACPDFileList");
  ASSERT_EQ(doc.root()->childCount(), 2);
  // Row 0 is unticked, so entry i of the archive belongs to row i + 1. IDs count the ticked rows
  // from 1: B gets 1 and C gets 2, where numbering over all rows would give 2 and 3.
  for (int i = 0; i < 2; ++i) {
    const xml::Element *item = doc.root()->child(i);
    EXPECT_EQ(item->name(), "CPDDataFile");
    const auto attributes = item->attributes();
    // Checked before the subtractions below, because n is unsigned and n - 3 would wrap round with
    // fewer than three attributes.
    ASSERT_GE(attributes.size(), 3u);
    const size_t n = attributes.size();
    EXPECT_EQ(attributes[n - 3].name(), "OriginalFileName");
    EXPECT_EQ(attributes[n - 2].name(), "ID");
    EXPECT_EQ(attributes[n - 1].name(), "TestName");
    EXPECT_EQ(item->attribute(u"ID"), QString::number(i + 1));
    EXPECT_EQ(item->attribute(u"TestName"), i == 0 ? "B" : "C");
    EXPECT_EQ(item->attribute(u"OriginalFileName"), archives.Items[size_t(i) + 1].Test->FileName);
  }

  TListDaneSondowania back;
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultifile(&back, path));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Get(1)->HeaderText(100), "C");
}

TEST_F(TestArchivesFixture, NothingTickedWritesAnEmptyRoot)
{
  ownFile(dir.filePath("a.xcpd"), "A", false);
  archives.SearchFolder(dir.path());
  const QString path = dir.filePath("none.xcpdx");
  // Saving with nothing ticked succeeds and still writes a readable CPDData entry.
  ASSERT_TRUE(archives.Save(path));
  const xml::Document doc = archiveDocument(path);
  ASSERT_TRUE(doc.root());
  EXPECT_EQ(doc.root()->name(), "PENTARACPDFileList");
  EXPECT_EQ(doc.root()->childCount(), 0);
}

} // namespace
