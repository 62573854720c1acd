#include "WorkbookView.h"

#include "WidgetTestApp.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace
{

// Two sheets: a merged bold heading over a green and a plain cell, and a number.
std::unique_ptr<xls::Workbook> sample()
{
  auto book = std::make_unique<xls::Workbook>();
  xls::Sheet &first = book->addSheet("First");
  xls::CellFormat bold;
  bold.bold = true;
  bold.align = xls::HAlign::Center;
  xls::CellFormat green;
  green.fillColor = xls::Rgb{144, 238, 144};
  first.setText(0, 1, "Sand", book->addFormat(bold));
  first.merge(0, 1, 0, 2);
  first.setText(1, 1, "2.00", book->addFormat(green));
  first.setText(1, 2, "40.00");
  first.setColumnWidth(1, 12);
  xls::Sheet &second = book->addSheet("Second");
  second.setNumber(0, 0, 1.5);
  return book;
}

} // namespace

TEST(WorkbookView, SheetsShowFillsFontsAndMergedHeadings)
{
  WidgetTestApp();
  const auto book = sample();
  TWorkbookView view;
  view.SetWorkbook(*book, {4});
  ASSERT_EQ(view.SheetCount(), 2);
  EXPECT_EQ(view.tabText(0), "First");
  EXPECT_EQ(view.tabText(1), "Second");
  QTableWidget *grid = view.Grid(0);
  EXPECT_EQ(grid->rowCount(), 4); // the given count, past the last used row
  EXPECT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(grid->columnSpan(0, 1), 2);
  EXPECT_TRUE(grid->item(0, 1)->font().bold());
  EXPECT_EQ(grid->item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(144, 238, 144));
  EXPECT_EQ(grid->item(1, 2)->background().style(), Qt::NoBrush);
  EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
  EXPECT_EQ(view.CellText(1, 0, 0), "1.5");
  EXPECT_EQ(view.CellText(0, 9, 9), "");
  // Setting a book again replaces the tabs and keeps the sheet shown.
  view.setCurrentIndex(1);
  view.SetWorkbook(*book);
  EXPECT_EQ(view.SheetCount(), 2);
  EXPECT_EQ(view.currentIndex(), 1);
}

TEST(WorkbookView, ShownWorkbookCarriesTheEditsWithTheFormats)
{
  WidgetTestApp();
  const auto book = sample();
  TWorkbookView view;
  view.SetWorkbook(*book);
  view.Grid(0)->item(1, 1)->setText("edited");
  view.Grid(0)->setItem(1, 0, new QTableWidgetItem("new"));
  const auto shown = view.ShownWorkbook(*book);
  ASSERT_EQ(shown->sheetCount(), 2);
  const auto &cells = shown->sheet(0).cells();
  EXPECT_EQ(cells.at({1, 1}).text, "edited");
  EXPECT_EQ(shown->format(cells.at({1, 1}).format).fillColor, (xls::Rgb{144, 238, 144}));
  EXPECT_EQ(cells.at({1, 0}).text, "new");
  EXPECT_EQ(shown->sheet(0).merged().size(), 1u);
  EXPECT_EQ(shown->sheet(0).columnWidths().at(1), 12);
  // An unedited number stays a number.
  EXPECT_EQ(shown->sheet(1).cells().at({0, 0}).kind, xls::Sheet::Cell::Number);
  // The source is untouched.
  EXPECT_EQ(const_cast<xls::Workbook &>(*book).sheet(0).cells().at({1, 1}).text, "2.00");
}

TEST(WorkbookView, ReadOnlyGridsRefuseEdits)
{
  WidgetTestApp();
  const auto book = sample();
  TWorkbookView view;
  view.SetEditable(false);
  view.SetWorkbook(*book);
  EXPECT_EQ(view.Grid(0)->editTriggers(), QAbstractItemView::NoEditTriggers);
}
