/*
 * Checks the export of a test record to a GEF file. SetUp puts a global record context, global
 * export settings and a separate configuration folder in place, then fills a record with 30
 * computed rows; TearDown puts the old state back. The tests look at the written file through the
 * GEF reader or as raw lines, and check the rules the options must pass before anything is
 * written. Those options come partly from the record's header fields and partly from GefOptions.
 */
#include "GEFExport.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GEFFile.h"
#include "ImportExportSettings.h"
#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Splitting leaves an empty piece after the last line end; it is dropped so that the number of
// lines after #EOH= equals the number of rows. A file that cannot be opened gives an empty list.
QStringList fileLines(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = text8::fromWindows1252(f.readAll()).split(QStringLiteral("\r\n"));
  lines.removeLast();
  return lines;
}

QStringList startingWith(const QStringList &lines, const char *prefix)
{
  QStringList out;
  for (const QString &l : lines)
    if (l.startsWith(QLatin1String(prefix)))
      out << l;
  return out;
}

// The values of a column: 9999 marks a missing one; the minimum skips them.
class GEFExport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    ASSERT_TRUE(dir.isValid());
    // Settings the export stores go to a configuration folder of the test's own.
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    // GefOptions is global and the tests change it, so the old value is kept for TearDown.
    saved = GefOptions;
    GefOptions = TGefSettings();
    GefOptions.Company = {QStringLiteral("Drillers"), QStringLiteral("42"), 31};
    // Differs from the P-88 that fill puts in header field 2, which shows that the header field
    // wins in #PROJECTID.
    GefOptions.ProjID = QStringLiteral("stored");
    GefOptions.TestID = QStringLiteral("CPT-9");
    GefOptions.FileOwner = QStringLiteral("Field crew");
    GefOptions.HeightSystem = QStringLiteral("31000");
    GefOptions.CoordinateSystem = QStringLiteral("31000");
    GefOptions.Z = 1.5;
    GefOptions.X = 155000;
    GefOptions.Y = 463000.25;
    // Sleeve friction shown in kPa.
    cfg.ChannelsSettings.GetByNumber(2)->SetDisplayUnit(1);
    fill(test, true);
  }
  void TearDown() override
  {
    GefOptions = saved;
    SetGlobalTestRecordContext(previous);
    // A null value means the variable was not set before, which differs from set but empty, so it
    // is removed again.
    if (previousProfile.isNull())
      qunsetenv("ALLUSERSPROFILE");
    else
      qputenv("ALLUSERSPROFILE", previousProfile);
  }

  // Old channels are freed first, so a second call can rebuild the record without the length
  // channel. Row i lies at 0.02 * (i + 1), from 0.02 to 0.60.
  static void fill(TDaneSondowania &t, bool withLength)
  {
    t.ZwolnijKanaly();
    t.SetCount(30);
    TKanal *qc = t.NewChannel(1);
    TKanal *fs = t.NewChannel(2);
    TKanal *u2 = t.NewChannel(3);
    TKanal *length = withLength ? t.NewChannel(59) : nullptr;
    for (int i = 0; i < 30; ++i) {
      t.Glebokosc()->SetValue(i, 0.02 * (i + 1));
      if (length)
        length->SetValue(i, 0.02 * (i + 1));
      qc->SetValue(i, 0.5 + 0.37 * i);
      fs->SetValue(i, 0.004 + 0.0011 * i);
      // Row 5 has no number and row 6 holds the missing mark itself; both are written as 9999.
      u2->SetValue(i, i == 5 ? std::nan("") : (i == 6 ? 9999 : 0.001 * i - 0.01));
    }
    t.GetHeaderField(2)->SetValue(QStringLiteral("P-88"));
    t.GetHeaderField(1)->SetValue(QStringLiteral("Harbour, north quay"));
    t.GetHeaderField(15)->SetValue(QStringLiteral("City, \"port\" office"));
  }

  TCPT_CFG cfg;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  TGefSettings saved;
  QByteArray previousProfile;
  // Declared last, so it is destroyed before the context it was given and the settings behind
  // that.
  TDaneSondowania test{&context};
};

TEST_F(GEFExport, ReadsBackWithTheSameChannelsAndValues)
{
  const QString path = dir.filePath("out.gef");
  QString error;
  ASSERT_TRUE(WriteGEFCPTReport(test, path, 113, &error)) << error.toStdString();

  TDaneSondowania read(&context);
  read.ZwolnijKanaly();
  read.FileName = path;
  TGEFReadResult result;
  ASSERT_TRUE(ReadGEFFile(read, false, result)) << result.Message.toStdString();
  ASSERT_EQ(read.Count(), test.Count());
  // Each tolerance is half of the last written decimal: 5e-4 for three decimals, 5e-5 for four,
  // 5e-7 for six.
  const struct {
    int channel;
    double tolerance;
  } channels[] = {{59, 5e-4}, {1, 5e-4}, {2, 5e-7}, {3, 5e-5}};
  for (const auto &c : channels) {
    ASSERT_TRUE(read.GetChannel(c.channel)) << c.channel;
    for (int i = 0; i < test.Count(); ++i) {
      const double w = test.GetChannel(c.channel)->Get(i);
      const double r = read.GetChannel(c.channel)->Get(i);
      // The reader turns 9999 into NaN, so both kinds of missing value come back alike.
      if (std::isnan(w) || w == 9999)
        EXPECT_TRUE(std::isnan(r)) << c.channel << " row " << i << " " << r;
      else
        EXPECT_NEAR(r, w, c.tolerance) << c.channel << " row " << i;
    }
  }
  // A text with a comma and quotes comes back in one piece.
  EXPECT_EQ(read.GetHeaderField(15)->Value().trimmed(), QStringLiteral("City, 'port' office"));
}

TEST_F(GEFExport, ColumnsStayAlignedAndMinMaxShareTheColumnsUnit)
{
  // Without the length channel the depth is the penetration length of column 1.
  fill(test, false);
  const QString path = dir.filePath("nolength.gef");
  ASSERT_TRUE(WriteGEFCPTReport(test, path, 113));
  const QStringList lines = fileLines(path);
  const QStringList info = startingWith(lines, "#COLUMNINFO=");
  ASSERT_EQ(info.size(), 4);
  EXPECT_EQ(info[0], QStringLiteral("#COLUMNINFO= 1, m, penetration length, 1"));
  // Every column in its channel's base unit, as GEF readers take them, whatever the display unit.
  EXPECT_TRUE(info[2].startsWith(QStringLiteral("#COLUMNINFO= 3, MPa, ")));
  EXPECT_TRUE(lines.contains(QStringLiteral("#COLUMN= 4")));
  EXPECT_TRUE(lines.contains(QStringLiteral("#COLUMNMINMAX= 2, 0.50, 11.23")));
  // The values run from -0.01 to 0.001 * 29 - 0.01 = 0.019, shown as 0.02; with row 6 counted the
  // maximum would be 9999.
  EXPECT_TRUE(lines.contains(QStringLiteral("#COLUMNMINMAX= 4, -0.01, 0.02")));
  EXPECT_TRUE(lines.contains(QStringLiteral("#COLUMNSEPARATOR= ;")));
  const int eoh = int(lines.indexOf(QStringLiteral("#EOH=")));
  ASSERT_GT(eoh, 0);
  EXPECT_EQ(lines.size() - eoh - 1, 30);
  EXPECT_EQ(lines[eoh + 1], QStringLiteral("0.020;0.500;0.004000;-0.0100"));
  // Row 5: depth 0.02 * 6 = 0.12, channel 1 is 0.5 + 0.37 * 5 = 2.35, channel 2 is 0.004 + 0.0011
  // * 5 = 0.0095.
  EXPECT_EQ(lines[eoh + 6], QStringLiteral("0.120;2.350;0.009500;9999"));
  EXPECT_EQ(lines[eoh + 7], QStringLiteral("0.140;2.720;0.010600;9999"));
  for (int i = eoh + 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].count(u';'), 3);
  // Texts with commas are quoted.
  EXPECT_TRUE(lines.contains(QStringLiteral("#MEASUREMENTTEXT= 2, \"Harbour, north quay\", %1")
                                 .arg(test.GetHeaderField(1)->DisplayName())));
}

TEST_F(GEFExport, VersionAndSeparator)
{
  test.GetHeaderField(314)->SetValue(QStringLiteral("operator")); // written for 1.1.3 only
  // With a blank as separator the header has no #COLUMNSEPARATOR line.
  GefOptions.ColumnSep = u' ';
  const QString path = dir.filePath("v112.gef");
  ASSERT_TRUE(WriteGEFCPTReport(test, path, 112));
  const QStringList lines = fileLines(path);
  EXPECT_EQ(lines[0], QStringLiteral("#GEFID= 1, 1, 2"));
  EXPECT_EQ(lines[2], QStringLiteral("#COMPANYID= Drillers, 42, 31"));
  EXPECT_EQ(lines[3], QStringLiteral("#PROJECTID= P-88"));
  EXPECT_TRUE(startingWith(lines, "#COLUMNSEPARATOR").isEmpty());
  EXPECT_TRUE(startingWith(lines, "#MEASUREMENTTEXT= 1002").isEmpty());
  EXPECT_TRUE(lines.contains(QStringLiteral("#ZID = 31000, 1.50, 0.00")));
  EXPECT_TRUE(lines.contains(QStringLiteral("#XYID = 31000, 155000.00, 463000.25, 0.00, 0.00")));
  EXPECT_EQ(lines.last(), QStringLiteral("0.600 11.230 0.035900 0.0190"));
  // The same record goes to the same path again, so only the version explains the 1002 line.
  ASSERT_TRUE(WriteGEFCPTReport(test, path, 113));
  EXPECT_EQ(startingWith(fileLines(path), "#MEASUREMENTTEXT= 1002").size(), 1);
}

TEST_F(GEFExport, OptionsAreCheckedInOrderBeforeAnythingIsWritten)
{
  TGefExportOptions o;
  FillGefExportOptions(test, o);
  EXPECT_EQ(o.ProjectID, QStringLiteral("P-88"));
  EXPECT_FALSE(o.ExportDissEnabled);
  QString message;
  EXPECT_EQ(o.CompanyName, QStringLiteral("Drillers")); // from the stored settings
  // The stored owner is not taken over into the options, so the owner is the first thing found
  // missing.
  EXPECT_FALSE(SaveGefExportOptions(test, o, message));
  EXPECT_EQ(message, QStringLiteral("File owner name must be filled."));
  // The owner is still empty, yet the company name is reported, so it is checked earlier.
  o.CompanyName = QStringLiteral("A=B");
  EXPECT_FALSE(SaveGefExportOptions(test, o, message));
  EXPECT_EQ(message, QStringLiteral("In company name characters \",\\=#\" is not allowed."));
  o.CompanyName = QStringLiteral("Drillers");
  o.CompanyNr = QStringLiteral("42");
  o.CountryCode = 31;
  o.FileOwner = QStringLiteral("crew");
  o.TestID = QStringLiteral("T1");
  EXPECT_FALSE(SaveGefExportOptions(test, o, message));
  EXPECT_EQ(message, QStringLiteral("Z value is invalid"));
  o.Z = QStringLiteral("1.25");
  o.ZSysDesc = QStringLiteral("local");
  o.ReferenceLevel = QStringLiteral("NAP");
  o.X = QStringLiteral("1");
  o.Y = QStringLiteral("2");
  o.CoordSysDesc = QStringLiteral("site grid");
  // A passing save has three effects, checked below: the test ID goes into the record, Z into
  // GefOptions, and the configuration file appears in the temporary folder.
  ASSERT_TRUE(SaveGefExportOptions(test, o, message)) << message.toStdString();
  EXPECT_EQ(test.GetHeaderField(100)->Value(), QStringLiteral("T1"));
  EXPECT_EQ(GefOptions.Z, 1.25);
  EXPECT_TRUE(QFile::exists(InOutConfigFileName()));
  EXPECT_TRUE(InOutConfigFileName().startsWith(dir.path()));

  // Without the dialog a failing check writes nothing.
  test.GetHeaderField(2)->SetValue(QString());
  const QString path = dir.filePath("none.gef");
  // The empty project ID makes the check fail, and without a dialog nobody can fill it in.
  EXPECT_FALSE(ExportGEF(&test, path, false));
  EXPECT_FALSE(QFile::exists(path));
}

} // namespace

namespace
{

TEST_F(GEFExport, DialogDecidesAndCompleteDataExportWithout)
{
  // Record and stored settings now hold between them what the checks ask for, so the export passes
  // with no dialog.
  test.GetHeaderField(100)->SetValue(QStringLiteral("CPT-9"));
  test.GetHeaderField(114)->SetValue(QStringLiteral("crew"));
  test.GetHeaderField(204)->SetFloatValue(1.2);
  test.GetHeaderField(208)->SetFloatValue(10);
  test.GetHeaderField(209)->SetFloatValue(20);
  GefOptions.HeightSystemDescription = QStringLiteral("local");
  GefOptions.FixedReferenceLevel = QStringLiteral("NAP");
  GefOptions.CoordinateSystemDescription = QStringLiteral("grid");
  const QString path = dir.filePath("batch.gef");
  QString error;
  ASSERT_TRUE(ExportGEF(&test, path, false, &error)) << error.toStdString();
  EXPECT_TRUE(fileLines(path).contains(QStringLiteral("#TESTID= CPT-9")));

  // With the dialog asked for, Cancel writes nothing.
  int shown = 0;
  // The hook is global and the lambda refers to the local shown, so it has to be reset before this
  // test ends. An ASSERT between here and the reset could leave the function early and keep the
  // lambda in place.
  GefExportDialog() = [&](TDaneSondowania &, TGefExportOptions &) {
    ++shown;
    return false;
  };
  const QString cancelled = dir.filePath("cancelled.gef");
  EXPECT_FALSE(ExportGEF(&test, cancelled, true));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(QFile::exists(cancelled));
  GefExportDialog() = {};
}

} // namespace
