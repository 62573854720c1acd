/*
 * Covers the list of band filters: how limits are kept in order, which samples a run produces, and
 * how the list travels through a file or the clipboard. Running the filters rebuilds samples from
 * the spectrum of a record, so the spectrum must be computed first. Run(nullptr) on a record's own
 * filters fills that record's Filtered list, while the form with a second argument writes to the
 * list passed in. File and clipboard tests read back into a new object, and the file tests also
 * check the result codes.
 */
#include "SCFilters.h"
#include "RecordFiles.h"
#include "XmlDom.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The size check guards the loop, and on failure it leaves this helper, not the calling test. The
// tolerance fits the expected values, which are written with six decimals.
void expectSamples(const QList<double> &actual, const QList<double> &expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
}

// The clipboard needs a QGuiApplication, so an existing one is reused or one is made on first use.
// The arguments are static because Qt keeps referring to argc and argv for as long as the
// application lives.
QGuiApplication &guiApp()
{
  static int argc = 1;
  static char name[] = "test_seismic_core";
  static char *argv[] = {name, nullptr};
  static QGuiApplication *app =
      qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ?: new QGuiApplication(argc, argv);
  return *app;
}

} // namespace

TEST(SCFilters, ListKeepsLimitsInOrder)
{
  TSCFilters f;
  EXPECT_EQ(f.Add(true, std::nan(""), 5.0, QString()), -1);
  EXPECT_EQ(f.Add(true, 10.0, 20.0, QStringLiteral("a")), 0);
  // AddCheck puts the limits in order, so 90 and 30 are stored as 30 to 90. Add, used above,
  // stores them as given but refuses a NaN limit with -1.
  EXPECT_EQ(f.AddCheck(false, 90.0, 30.0), 1);
  EXPECT_EQ(f.GetItem(1).Minimum, 30.0);
  EXPECT_EQ(f.GetItem(1).Maximum, 90.0);

  f.SetMinMax(0, 0, 25.0); // above the maximum: the two swap
  EXPECT_EQ(f.GetMinMax(0, 0), 20.0);
  EXPECT_EQ(f.GetMinMax(0, 1), 25.0);
  f.SetMinMax(0, 1, 5.0); // below the minimum
  EXPECT_EQ(f.GetMinMax(0, 0), 5.0);
  EXPECT_EQ(f.GetMinMax(0, 1), 20.0);
  // Equal limits are allowed and cause no swap: the band becomes 5 to 5.
  f.SetMinMax(0, 1, 5.0);
  EXPECT_EQ(f.GetMinMax(0, 1), 5.0);
  EXPECT_TRUE(std::isnan(f.GetMinMax(0, 2)));

  TSCFilters copy;
  copy.ZeroOffset = true;
  f.ZeroOffset = false;
  copy.Assign(f);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_FALSE(copy.ZeroOffset);
  // An index outside the list is ignored. Deleting entry 0 then moves the 30 to 90 band to the
  // front.
  f.Delete(7);
  f.Delete(0);
  EXPECT_EQ(f.Count(), 1);
  EXPECT_EQ(f.GetItem(0).Minimum, 30.0);
}

TEST(SCFilters, RunRebuildsTheActiveBands)
{
  TestRecord r;
  MakeWorkedExample(r);
  r.PelorBessel(0.0, 1e6);
  // Bins lie 125 Hz apart, so 200 Hz (1.6) rounds down to bin 1 and 300 Hz (2.4) to bin 2. The
  // mean is 1, bin 1 is a sine of 0.5 and bin 2 a cosine of 2: sample 0 is 1 + 0 + 2 = 3 and
  // sample 1 is 1 + 0.353553 + 0.
  const QList<double> band200to300{3.0, 1.353553, -0.5, 1.353553, 3.0, 0.646447, -1.5, 0.646447};

  TSCFilters &f = r.Filters();
  f.Run(nullptr);
  EXPECT_EQ(r.Filtered.constData(), r.Data.constData());

  // Dropping the mean is a change in itself, so the samples are rebuilt even with no band in the
  // list: 3.25 - 1 = 2.25 at sample 0.
  f.ZeroOffset = false;
  f.Run(nullptr);
  expectSamples(r.Filtered, {2.25, 0.103553, -1.25, 0.103553, 2.25, -0.603553, -2.25, -0.603553});

  f.ZeroOffset = true;
  f.Add(true, 200.0, 300.0, QString());
  f.Add(false, 400.0, 500.0, QString());
  f.Run(nullptr);
  expectSamples(r.Filtered, band200to300);

  // Two overlapping bands add their bins once: 100-130 Hz is bin 1, 120-260 Hz bins 1 and 2.
  f.Clear();
  f.Add(true, 100.0, 130.0, QString());
  f.Add(true, 120.0, 260.0, QString());
  f.Run(nullptr);
  expectSamples(r.Filtered, band200to300);

  // A maximum above Nyquist is clipped to the last bin, which counts half.
  f.Clear();
  f.Add(true, 100.0, 130.0, QString());
  f.Add(true, 480.0, 9000.0, QString());
  QList<double> out;
  f.Run(&r, out);
  // Sample 0 is the mean 1, plus 0 from bin 1, plus 0.25 from the last bin. That bin alternates in
  // sign, so sample 1 is 1 + 0.353553 - 0.25 = 1.103553.
  expectSamples(out, {1.25, 1.103553, 1.75, 1.103553, 1.25, 0.396447, 0.75, 0.396447});

  // Without the mean, a minimum below the first bin (50 Hz: bin 0.4) starts at bin 1: the mean
  // stays out.
  f.Clear();
  f.ZeroOffset = false;
  f.Add(true, 50.0, 130.0, QString());
  f.Add(true, 200.0, 260.0, QString());
  f.Run(&r, out);
  expectSamples(out, {2.0, 0.353553, -1.5, 0.353553, 2.0, -0.353553, -2.5, -0.353553});
}

TEST(SCFilters, FilterSetFileRoundTrips)
{
  QTemporaryDir tmp;
  const QString path = QDir(tmp.path()).filePath(QStringLiteral("set.scfs"));
  TSCFilters f;
  f.ZeroOffset = false;
  f.Add(true, 12.5, 250.0, QStringLiteral("P & S <noise>"));
  // The limits are deliberately the wrong way round, since Add keeps them as they are. The small
  // number must be written as 0.00001, without an exponent, and read back to the same double.
  f.Add(false, 300.0, 1e-5, QString());
  EXPECT_EQ(f.SaveToFile(path), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.startsWith("<?xml"));
  EXPECT_TRUE(bytes.startsWith("<Filters>"));
  EXPECT_TRUE(bytes.contains("<Filters ZeroOffset=\"0\" Count=\"2\">")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("<Filter Active=\"-1\" Minimum=\"12.5\" Maximum=\"250\">")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("Maximum=\"0.00001\"")) << bytes.constData();

  TSCFilters back;
  EXPECT_EQ(back.LoadFromFile(path), 0);
  EXPECT_EQ(back.FileName(), path);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_FALSE(back.ZeroOffset);
  EXPECT_EQ(back.GetItem(0).Comments, u"P & S <noise>");
  EXPECT_FALSE(back.GetItem(1).Active);
  EXPECT_EQ(back.GetItem(1).Maximum, 1e-5);
  // An empty name means the file last loaded or saved. An object that has none yet returns -1, as
  // it does when the folder is missing.
  EXPECT_EQ(back.SaveToFile(QString()), 0);
  TSCFilters none;
  EXPECT_EQ(none.SaveToFile(QString()), -1);
  EXPECT_EQ(f.SaveToFile(QDir(tmp.path()).filePath(QStringLiteral("no/such/dir.scfs"))), -1);
}

TEST(SCFilters, LoadResults)
{
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  struct Case {
    const char *text;
    int result;
    int count;
  };
  // The result is 0 for a readable set, 1 for text that is not XML, 2 without the inner Filters
  // element and 3 for a Count that comes with neither ZeroOffset nor filters. Element names match
  // in any case, and a filter without a Maximum is skipped, which leaves one of the two.
  const Case cases[] = {
      {"<Filters><Filters ZeroOffset=\"True\"><Filter Minimum=\"1\" Maximum=\"2\"/></Filters></Filters>", 0,
       1},
      {"<Filters><Filters ZeroOffset=\"False\" Count=\"5\"/></Filters>", 0, 0},
      {"<Filters><Filters Count=\"5\"/></Filters>", 3, 0},
      {"<Filters><Other/></Filters>", 2, 0},
      {"<Filters><Filters><filter Active=\"False\" Minimum=\"1\"/><FILTER Minimum=\"3\" Maximum=\"4\"/>"
       "</Filters></Filters>",
       0, 1},
      {"<Filters><Filters>", 1, 0},
      {"", 1, 0},
  };
  for (const Case &c : cases) {
    const QString path = recordfiles::write(dir, QStringLiteral("f.scfs"), c.text);
    TSCFilters f;
    // Present beforehand to show that loading replaces the list; it is emptied even when the load
    // fails.
    f.Add(true, 1, 2, QString());
    EXPECT_EQ(f.LoadFromFile(path), c.result) << c.text;
    EXPECT_EQ(f.Count(), c.count) << c.text;
  }
  TSCFilters f;
  EXPECT_EQ(f.LoadFromFile(dir.filePath(QStringLiteral("missing.scfs"))), -1);
  // The name is remembered even though the file could not be read.
  EXPECT_EQ(f.FileName(), dir.filePath(QStringLiteral("missing.scfs")));
  QFile huge(dir.filePath(QStringLiteral("huge.scfs")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // One byte over 256 MiB (256 << 20 is 268435456), which is refused outright.
  ASSERT_TRUE(huge.resize((qint64(256) << 20) + 1)); // sparse: nothing is written out
  huge.close();
  EXPECT_EQ(f.LoadFromFile(huge.fileName()), -1);

  // A hostile file names more filters than any list holds; the rest are not read.
  QByteArray many = "<Filters><Filters>";
  for (int i = 0; i < TSCFilters::MaxFilters + 10; ++i)
    many += "<Filter Minimum=\"1\" Maximum=\"2\"/>";
  many += "</Filters></Filters>";
  EXPECT_EQ(f.LoadFromFile(recordfiles::write(dir, QStringLiteral("many.scfs"), many)), 0);
  EXPECT_EQ(f.Count(), TSCFilters::MaxFilters);
}

TEST(SCFilters, ClipboardCopyReadsBack)
{
  (void)guiApp();
  QClipboard *clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  TSCFilters f;
  EXPECT_EQ(f.LoadFromClipboard(), -1);
  // Plain text is not considered, even when it looks like a filter set; only the SC_Filters format
  // is read.
  clipboard->setText(QStringLiteral("<Filters/>"));
  EXPECT_EQ(f.LoadFromClipboard(), -1);

  f.Add(true, 5.0, 50.0, QStringLiteral("copied"));
  f.SaveToClipboard();
  // The data is UTF-16 with the low byte first, so '<' is followed by a zero byte, and a two-byte
  // zero ends the text.
  const QByteArray bytes = clipboard->mimeData()->data(QStringLiteral("SC_Filters"));
  ASSERT_GE(bytes.size(), 4);
  EXPECT_TRUE(bytes.endsWith(QByteArray(2, '\0')));
  EXPECT_EQ(bytes.at(0), '<');
  EXPECT_EQ(bytes.at(1), '\0');

  TSCFilters back;
  EXPECT_EQ(back.LoadFromClipboard(), 0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.GetItem(0).Comments, u"copied");

  auto *broken = new QMimeData;
  // The length is given because the bytes contain zeros, where a plain C string would end. They
  // spell "<F", which is no complete XML, so loading fails. The clipboard takes ownership of the
  // object.
  broken->setData(QStringLiteral("SC_Filters"), QByteArray("<\0F\0", 4));
  clipboard->setMimeData(broken);
  EXPECT_EQ(back.LoadFromClipboard(), -1);
}
