/*
 * Drives the legend window and the header print window through their own buttons and lists, then
 * checks page counts, the copied page image and the PDF they print. Tests put lambdas in place of
 * the print dialog and the printer choice; these turn the QPrinter into a PDF writer whose file is
 * read back. The fixture fixes margins and offsets first, since the page breaks depend on the
 * drawing area. The last test compares the bytes of settings and test data from before and after
 * two windows are cancelled.
 */
#include "LegendAndHeaderWindows.h"
#include "PageChoosers.h"
#include "WidgetsApp.h"

#include "Classification.h"
#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "PdfInfo.h"
#include "SharedTypes.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

namespace
{

class PageWindows : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so without this check the
    // lines below would go on to use GlobalCFG.
    if (HasFatalFailure())
      return;
    for (int m = 0; m < 4; ++m)
      GlobalCFG->PageSettings.SetMargin(m, 10);
    GlobalCFG->DrawLeftOffset = 10;
    GlobalCFG->DrawTopOffset = 10;
  }
  void TearDown() override
  {
    // The hooks hold lambdas that capture a test's local variables by reference. Clearing them
    // here keeps a later test from calling one whose variables are gone.
    PagePrintDialog() = nullptr;
    SelectedPrinter() = nullptr;
    ProgramObjects::TearDown();
  }
  // Three classifications of twelve soils each at the end of the program's list; their rows.
  std::vector<int> AddTwelveSoilClassifications()
  {
    // The numbers returned are positions in ListaKlasyfikacji, and the tests use them unchanged as
    // rows of the legend's list, so both must have the same order.
    std::vector<int> rows;
    for (int c = 0; c < 3; ++c) {
      auto classification = std::make_unique<TClassification>();
      classification->SetClassificationName(QStringLiteral("Twelve %1").arg(c + 1));
      for (int s = 1; s <= 12; ++s) {
        TClassificationSoil *soil = classification->Soils().AppendNew(s);
        // Blocks of a hundred keep the IDs of the three classifications apart: the first runs from
        // 9001 to 9012, the last from 9201 to 9212.
        soil->ID = 9000 + 100 * c + s;
        soil->Name = QStringLiteral("soil %1-%2").arg(c + 1).arg(s);
        if (GlobalLayerTypes)
          GlobalLayerTypes->AddExt(soil->ID, 0x00FF00, nullptr, QString(), QString(), -1);
      }
      ListaKlasyfikacji->Add(std::move(classification));
      rows.push_back(ListaKlasyfikacji->Count() - 1);
    }
    return rows;
  }
};

TEST_F(PageWindows, LegendPagesFollowTheCheckedClassifications)
{
  // Added before the window is built, because the rows index the window's own list below.
  const std::vector<int> rows = AddTwelveSoilClassifications();
  TfrmLegend legend(*GlobalCFG);
  // Nothing checked: one empty page.
  legend.Generate();
  EXPECT_EQ(legend.PageCount(), 1);
  for (int row : rows)
    legend.ClassList()->item(row)->setCheckState(Qt::Checked);
  legend.Generate();
  EXPECT_EQ(legend.PageCount(), 2);

  // Emptied first, so the image read below can only come from CopyPage.
  QGuiApplication::clipboard()->clear();
  legend.LastButton()->click();
  EXPECT_TRUE(legend.CopyPage());
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(legend.Device().PageWidth, legend.Device().PageHeight));

  QString pdf = dir.filePath("legend.pdf");
  // Returning true stands for a confirmed dialog; the output file is set on the printer before the
  // window starts to draw.
  PagePrintDialog() = [&](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  EXPECT_TRUE(legend.PrintWithDialog());
  EXPECT_EQ(PdfPages(pdf), 2);
  // This is the last soil of the last classification, so finding it shows that the printout was
  // not cut off at the end.
  EXPECT_TRUE(PdfText(pdf).contains("soil 3-12"));
}

TEST_F(PageWindows, HeaderWithoutFavouriteFieldsPrintsTheTitlePageOnly)
{
  ASSERT_TRUE(LoadOpenTest());
  TFavoriteList *favourites = GlobalCFG->FavoriteHeaderFields();
  ASSERT_NE(favourites, nullptr);
  // Deleting entry 0 moves the others down, so the loop runs on the count and not on an index.
  while (favourites->Count() > 0)
    favourites->Delete(0);
  favourites->Add(99999); // a field no header has
  {
    // Each window lives in its own block and is built after the list has been changed, so it lays
    // out its pages from the current favourites.
    TfrmHeaderPrint print(*GlobalCFG, *GlobalTest);
    EXPECT_EQ(print.PageCount(), 1);
  }
  // Printing at once: on the selected printer, without the window.
  const QString pdf = dir.filePath("header.pdf");
  SelectedPrinter() = [&](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  ShowHeaderPrint(*GlobalCFG, *GlobalTest, true);
  EXPECT_EQ(PdfPages(pdf), 1);
  EXPECT_TRUE(PdfText(pdf).contains("Header data for test"));
  // A few fields stay on the title page; every field of the header runs on over more pages.
  favourites->Delete(0);
  for (int id : {1, 100, 115})
    favourites->Add(id);
  {
    TfrmHeaderPrint few(*GlobalCFG, *GlobalTest);
    EXPECT_EQ(few.PageCount(), 1);
  }
  while (favourites->Count() > 0)
    favourites->Delete(0);
  int fields = 0;
  for (int g = 0; g < GlobalTest->Header->Count(); ++g)
    for (int f = 0; f < GlobalTest->Header->Get(g)->Count(); ++f, ++fields)
      favourites->Add(GlobalTest->Header->Get(g)->Get(f)->ID);
  // The three pages expected below belong to this number of fields; a header with another number
  // stops the test here.
  ASSERT_EQ(fields, 174);
  {
    TfrmHeaderPrint all(*GlobalCFG, *GlobalTest);
    EXPECT_EQ(all.PageCount(), 3);
  }
  // Prints to the same file as before, so a count of 3 also shows that the one-page PDF was
  // replaced.
  ShowHeaderPrint(*GlobalCFG, *GlobalTest, true);
  EXPECT_EQ(PdfPages(pdf), 3) << "printed as shown";
}

TEST_F(PageWindows, ClosingTheLegendOrTheHeaderPrintChangesNeitherTheTestNorTheSettings)
{
  ASSERT_TRUE(LoadOpenTest());
  const std::vector<int> rows = AddTwelveSoilClassifications();
  // Both snapshots are taken after loading and adding, so a difference at the end can only come
  // from the windows.
  const QByteArray settings = SettingsBytes();
  const QByteArray test = TestBytes();
  // "Printer setup" is confirmed with the printer as it is.
  PagePrintDialog() = [](QPrinter &) { return true; };
  {
    TfrmLegend legend(*GlobalCFG);
    legend.ClassList()->item(rows[0])->setCheckState(Qt::Checked);
    // Generate runs with these changed values before the cancel, so a value written to the
    // settings while drawing would show up in the comparison.
    legend.FontSize()->setValue(14);
    legend.BoxWidth()->setValue(30);
    legend.DrawColors()->setChecked(!legend.DrawColors()->isChecked());
    legend.Generate();
    legend.PageSetupButton()->click();
    legend.reject();
  }
  {
    TfrmHeaderPrint print(*GlobalCFG, *GlobalTest);
    print.PageSetupButton()->click();
    print.LastButton()->click();
    print.reject();
  }
  EXPECT_EQ(SettingsBytes(), settings);
  EXPECT_EQ(TestBytes(), test);
}

} // namespace
