/*
 * Checks the arithmetic and the storage behind the printer and page dialogs. A printer description
 * in device pixels is turned into tenths of millimetres and margins, and a saved printer setup is
 * written, read back and then damaged. The dialog tests follow one pattern: load values from the
 * settings, edit the copy, accept it, and see what was stored. A refused scale dialog or setup
 * file must leave its target as it was.
 */
#include "CPT_CFG.h"
#include "PageSetup.h"
#include "PaperList.h"
#include "PrinterMetrics.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

// A4 at 600 dpi with a 6 mm left and 4 mm top offset and 203.7 mm x 285 mm printable.
TPrinterDescription Printer()
{
  TPrinterDescription p;
  // 4961 pixels at 600 dpi are 4961 / 600 * 25.4 = 210.02 mm, the A4 width.
  p.DpiX = p.DpiY = 600;
  p.PhysicalWidth = 4961;
  p.PhysicalHeight = 7016;
  p.OffsetLeft = 142;       // 6.01 mm
  p.OffsetTop = 94;         // 3.98 mm
  p.PrintableWidth = 4812;  // 203.72 mm
  p.PrintableHeight = 6732; // 284.99 mm
  return p;
}

} // namespace

TEST(PrinterMetrics, TenthsOfMillimetres)
{
  const TPrinterDescription p = Printer();
  EXPECT_EQ(PrinterLeftOffset10(p), 60);
  EXPECT_EQ(PrinterTopOffset10(p), 40);
  // The fraction is cut off before one is taken away: 203.7 becomes 203, then 202. The height
  // shows that it is not rounded, as 284.99 gives 283 and not 284.
  EXPECT_EQ(PrinterPrintableWidth10(p), 2020); // 203.7 mm: whole millimetres less one
  EXPECT_EQ(PrinterPrintableHeight10(p), 2830);
  EXPECT_EQ(PrinterPhysicalWidth10(p), 2100);
  EXPECT_EQ(PrinterRightMargin10(p), 2100 - 60 - 2020);
  EXPECT_EQ(CmToPrinterX(p, 2.54), 600);
  TPrinterMargins margins;
  GetPrinterMargins(p, margins);
  EXPECT_EQ(margins.LeftMargin, 60);
  // The structure mixes units: the margin above is in tenths of a millimetre, while this strip of
  // 7 and the offset below are in device pixels.
  EXPECT_EQ(margins.RightStrip, 4961 - 142 - 4812);
  EXPECT_EQ(margins.LeftOffset, 142);
  const TMarginsMM mm = MarginsFromPrinter(p);
  EXPECT_DOUBLE_EQ(mm.Left, 6.0); // "Get from printer" shows 6 mm
}

TEST(PrinterMetrics, LandscapeTurnsEveryQuantityTogether)
{
  TPrinterDescription p = Printer();
  // The vertical pixel counts below are halved along with the resolution, so the lengths in
  // millimetres stay as before. A length converted with the wrong resolution would come out at
  // half or double.
  p.DpiY = 300; // unequal resolutions show which one each length uses
  p.PhysicalHeight = 3508;
  p.OffsetTop = 47;
  p.PrintableHeight = 3366;
  const TMarginsMM portrait = MarginsFromPrinter(p);
  p.Landscape = true;
  const TMarginsMM landscape = MarginsFromPrinter(p);
  // The sheet turns: what was the top strip is now the left one, and so on.
  EXPECT_NEAR(landscape.Left, portrait.Top, 0.05);
  EXPECT_NEAR(landscape.Top, portrait.Left, 0.05);
  EXPECT_NEAR(landscape.Right, portrait.Bottom, 0.05);
  EXPECT_NEAR(landscape.Bottom, portrait.Right, 0.05);
  // The long side, 3508 pixels at 300 dpi, is now the width.
  EXPECT_EQ(PrinterPhysicalWidth10(p), 2970);
  EXPECT_EQ(PrinterRightMargin10(p),
            PrinterPhysicalWidth10(p) - PrinterLeftOffset10(p) - PrinterPrintableWidth10(p));
  EXPECT_GE(PrinterRightMargin10(p), 0);
  EXPECT_GE(PrinterBottomMargin10(p), 0);
}

TEST(PrinterSetup, SavedSetupLoadsBackAndDamagedFilesAreRefused)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sondrel.print"));
  TPrinterSetup saved;
  saved.Device = QStringLiteral("Office printer on the second floor, east wing");
  saved.Driver = QStringLiteral("pdf");
  saved.Port = QStringLiteral("LPT1:");
  // The explicit length is needed because the data contains a zero byte, where a plain string
  // would end. The 16 bytes include the literal's own terminator.
  saved.DeviceMode = QByteArray("\x01\x02page record\x00\xff", 16);
  ASSERT_TRUE(saved.SaveSetup(file));
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QByteArray bytes = raw.readAll();
  raw.close();
  // A fixed head of 204 bytes, whose last four hold the size of the device mode in little-endian
  // order, followed by the device mode itself.
  ASSERT_EQ(bytes.size(), 204 + 16);
  EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 200), 16);

  TPrinterSetup loaded;
  ASSERT_TRUE(loaded.LoadSetup(file));
  // The saved name has 45 characters; 32 survive the fixed-size head.
  EXPECT_EQ(loaded.Device, saved.Device.left(32));
  EXPECT_EQ(loaded.Driver, saved.Driver);
  EXPECT_EQ(loaded.Port, saved.Port);
  EXPECT_EQ(loaded.DeviceMode, saved.DeviceMode);
  EXPECT_TRUE(loaded.LoadSetup(dir.filePath(QStringLiteral("missing.print")))); // nothing to restore

  // Builds a file with the good head, a false size written at offset 200 and a tail of the given
  // length, so that the size is the part that does not fit.
  auto withSize = [&](qint32 n, int tail) {
    QByteArray damaged = bytes.left(204) + QByteArray(tail, 'x');
    qToLittleEndian<qint32>(n, damaged.data() + 200);
    return damaged;
  };
  struct Case {
    const char *what;
    QByteArray content;
  };
  const Case cases[] = {
      {"short head", bytes.left(100)},
      {"negative size", withSize(-5, 10)},
      {"size past the end of the file", withSize(1000, 10)},
      {"size above the cap", withSize(0x7fffffff, 10)},
  };
  for (const Case &c : cases) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.content);
    out.close();
    // Starts as a full copy, so that a partly applied load would show.
    TPrinterSetup target = saved;
    QString error;
    EXPECT_FALSE(target.LoadSetup(file, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(target.DeviceMode, saved.DeviceMode) << c.what << ": nothing changes";
  }
}

TEST(PageSetup, PaperChoiceAndUserPapers)
{
  TPaperList papers;
  papers.AddDef(1, 0, QStringLiteral("Letter"), 279.4, 215.9);
  papers.AddDef(9, 1, QStringLiteral("A4"), 297, 210);
  // Takes a paper ID and returns a position in the list: Letter has ID 1 and position 0.
  EXPECT_EQ(SelectPaperIndex(papers, 1), 0);
  EXPECT_EQ(SelectPaperIndex(papers, 777), 1); // no longer listed: A4
  EXPECT_EQ(SelectPaperIndex(TPaperList(), 9), -1);

  auto first = NewUserPaper(papers);
  // User papers start at 501 although the highest ID in the list is 9.
  EXPECT_EQ(first->PaperID, 501);
  EXPECT_EQ(first->Name, QStringLiteral("User1"));
  papers.AddDef(503, 2, QStringLiteral("Mine"), 100, 100);
  auto next = NewUserPaper(papers);
  // One above the highest ID present, 503, with the name counting from 500. The first new paper
  // was not added to the list, so three entries precede this one.
  EXPECT_EQ(next->PaperID, 504);
  EXPECT_EQ(next->Name, QStringLiteral("User4"));
  EXPECT_EQ(next->ListPosition, 3);
  EXPECT_DOUBLE_EQ(next->Width(), 0);

  struct Case {
    const char *name;
    double width, height;
    bool ok;
  };
  const Case cases[] = {
      {"Mine", 100, 50, true}, {"", 100, 50, false}, {"Mine", 0, 50, false}, {"Mine", 100, -1, false}};
  for (const Case &c : cases)
    EXPECT_EQ(PaperFormAcceptable(QString::fromLatin1(c.name), c.width, c.height), c.ok) << c.name << c.width;
}

TEST(PageSetup, ScaleDialogChecksBeforeItStores)
{
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope(&answers);
  TCPT_CFG cfg;
  TPageLayout last;
  last.GraphHeight = 250; // 25 m at 1:100

  // Feet: 32.8084 ft per page is 10 m.
  TScaleDialogValues feet = LoadScaleDialog(cfg, jStopa);
  feet.AutoDepth = false;
  feet.Autoscale = false;
  feet.Scale = 100;
  feet.DepthRange = 32.8084;
  // 10 m at 1:100 takes 100 mm, which fits the 250 mm graph height, so the check passes and metres
  // are stored.
  ASSERT_TRUE(AcceptScaleDialog(feet, cfg, jStopa, true, last));
  EXPECT_NEAR(cfg.SelectedMetersPerPage, 10.0, 1e-6);
  EXPECT_NEAR(LoadScaleDialog(cfg, jStopa).DepthRange, 32.8084, 1e-9);

  // 30 m per page at a kept scale that fits 25 m: refused, nothing stored.
  TScaleDialogValues conflict = LoadScaleDialog(cfg, jMetr);
  conflict.DepthRange = 30;
  conflict.Scale = 100;
  // 30 m at 1:100 would need 300 mm of the 250 available. The fourth argument switches this check
  // on.
  EXPECT_FALSE(AcceptScaleDialog(conflict, cfg, jMetr, true, last));
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text,
            QStringLiteral("Available area and number of meters/feet per page are in conflict."));
  EXPECT_NEAR(cfg.SelectedMetersPerPage, 10.0, 1e-6);
  EXPECT_TRUE(AcceptScaleDialog(conflict, cfg, jMetr, false, last)); // the dual log does not check

  // Selected range with automatic scale: the stored scale becomes 100.
  TScaleDialogValues autoscale = LoadScaleDialog(cfg, jMetr);
  autoscale.Autoscale = true;
  autoscale.Scale = 250;
  ASSERT_TRUE(AcceptScaleDialog(autoscale, cfg, jMetr, true, last));
  // The 250 typed into the dialog is not kept when the scale is automatic.
  EXPECT_EQ(cfg.DepthAxisScale, 100);
  EXPECT_TRUE(cfg.AutoCalculateScale);
  EXPECT_FALSE(cfg.AutoMeterPerPage);

  // Enabling rules.
  TScaleDialogValues values;
  values.AutoDepth = true;
  EXPECT_FALSE(values.DepthRangeEnabled());
  EXPECT_TRUE(values.ScaleEditEnabled());
  values.AutoDepth = false;
  values.Autoscale = true;
  EXPECT_FALSE(values.ScaleEditEnabled());
  EXPECT_TRUE(values.ScaleRadioEnabled());

  // A scale of 0 is refused before anything is stored.
  TScaleDialogValues zero = LoadScaleDialog(cfg, jMetr);
  // With automatic depth the typed scale is the one that counts, so 0 cannot pass. The 100 stored
  // earlier must survive.
  zero.AutoDepth = true;
  zero.Scale = 0;
  EXPECT_FALSE(AcceptScaleDialog(zero, cfg, jMetr, true, last));
  EXPECT_EQ(cfg.DepthAxisScale, 100);
}

TEST(PageSetup, PageSizeDialogShowsAndStores)
{
  TPaperList papers;
  papers.AddDef(9, 0, QStringLiteral("A4"), 297, 210);
  papers.AddDef(8, 1, QStringLiteral("A3"), 420, 297);
  papers.AddDef(501, 2, QStringLiteral("Strip"), 1000, 120.26);
  TPageSettings settings;
  settings.PaperID = 4711; // gone from the list
  settings.SetMargin(1, 7.5);
  TPageSizeDialogValues values = LoadPageSizeDialog(settings, papers);
  EXPECT_EQ(values.PaperIndex, 0); // A4
  EXPECT_DOUBLE_EQ(values.Margins[1], 7.5);

  values.PaperIndex = 1;
  values.Orientation = poLandscape;
  double width = 0, height = 0;
  ASSERT_TRUE(ShownPaperSize(values, papers, width, height));
  // Landscape swaps the sides: A3 is listed as 420 high and 297 wide.
  EXPECT_DOUBLE_EQ(width, 420);
  EXPECT_DOUBLE_EQ(height, 297);
  values.Margins[2] = 15;
  const TPageSettings before = [&] {
    TPageSettings copy;
    copy.Assign(&settings);
    return copy;
  }();
  EXPECT_EQ(settings.PaperID, before.PaperID); // nothing stored before OK
  AcceptPageSizeDialog(values, papers, settings);
  // The dialog holds a list position, 1, while the settings store the paper's ID, 8, so accepting
  // needs the same list that loading used.
  EXPECT_EQ(settings.PaperID, 8);
  EXPECT_EQ(settings.Orientation, poLandscape);
  EXPECT_DOUBLE_EQ(settings.TopMargin(), 15);

  const auto rows = UserPaperRows(papers);
  // Of the three papers just the one with ID 501 counts as a user paper.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Caption, QStringLiteral("Strip"));
  EXPECT_EQ(rows[0].Width, QStringLiteral("120.3")); // "%.1f"
  EXPECT_EQ(rows[0].Height, QStringLiteral("1000.0"));
}
