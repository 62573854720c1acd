/*
 * Loads a small two-sheet workbook into a tabbed view and checks it in both directions. On the way
 * in, cell formats are read as Qt roles from each sheet's item model; on the way out,
 * ShownWorkbook yields a new workbook that holds the edits. Reading and editing both go through
 * the model that Cells returns, so no mouse or key events are needed.
 */
#include "WorkbookView.h"

#include "WidgetTestApp.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFont>
#include <QTableView>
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
  // Both corners are inclusive: row 0, columns 1 to 2, which gives the column span of 2 checked
  // later.
  first.merge(0, 1, 0, 2);
  first.setText(1, 1, "2.00", book->addFormat(green));
  first.setText(1, 2, "40.00");
  first.setColumnWidth(1, 12);
  xls::Sheet &second = book->addSheet("Second");
  second.setNumber(0, 0, 1.5);
  return book;
}

QVariant cellData(const TWorkbookView &view, int sheet, int row, int column, int role)
{
  const QAbstractItemModel *cells = view.Cells(sheet);
  return cells->data(cells->index(row, column), role);
}

void edit(TWorkbookView &view, int sheet, int row, int column, const QString &text)
{
  QAbstractItemModel *cells = view.Cells(sheet);
  // The flag is checked first because a successful setData alone would not show that a user can
  // edit the cell. A fatal failure leaves only this helper, and the calling test runs on.
  ASSERT_TRUE(cells->flags(cells->index(row, column)) & Qt::ItemIsEditable);
  ASSERT_TRUE(cells->setData(cells->index(row, column), text, Qt::EditRole));
}

} // namespace

TEST(WorkbookView, SheetsShowFillsFontsAndMergedHeadings)
{
  WidgetTestApp();
  const auto book = sample();
  TWorkbookView view;
  // The list gives row counts by sheet: the first sheet gets 4 rows although it uses only rows 0
  // and 1, and the second has no entry.
  view.SetWorkbook(*book, {4});
  ASSERT_EQ(view.SheetCount(), 2);
  EXPECT_EQ(view.tabText(0), "First");
  EXPECT_EQ(view.tabText(1), "Second");
  QTableView *grid = view.Grid(0);
  EXPECT_EQ(view.RowCount(0), 4); // the given count, past the last used row
  EXPECT_EQ(view.ColumnCount(0), 3);
  EXPECT_EQ(grid->columnSpan(0, 1), 2);
  EXPECT_TRUE(cellData(view, 0, 0, 1, Qt::FontRole).value<QFont>().bold());
  // The mask drops the vertical alignment bits, which share the same integer.
  EXPECT_EQ(cellData(view, 0, 0, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_EQ(cellData(view, 0, 1, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(144, 238, 144));
  // A cell without a fill gives an invalid variant, not a white brush, so the grid's own
  // background applies.
  EXPECT_FALSE(cellData(view, 0, 1, 2, Qt::BackgroundRole).isValid());
  EXPECT_EQ(cellData(view, 1, 0, 0, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
  EXPECT_EQ(view.CellText(1, 0, 0), "1.5");
  // Row 9, column 9 lies outside the 4 by 3 grid and gives an empty text.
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
  edit(view, 0, 1, 1, "edited");
  // The sample has no cell at row 1, column 0, so this edit has to create one rather than change
  // one.
  edit(view, 0, 1, 0, "new");
  const auto shown = view.ShownWorkbook(*book);
  ASSERT_EQ(shown->sheetCount(), 2);
  const auto &cells = shown->sheet(0).cells();
  EXPECT_EQ(cells.at({1, 1}).text, "edited");
  // The format index is looked up in the returned workbook, so the formats must have come along
  // with the cells.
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
  // Set before the workbook, so the setting must also hold for grids filled afterwards.
  view.SetEditable(false);
  view.SetWorkbook(*book);
  EXPECT_EQ(view.Grid(0)->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(view.Cells(0)->flags(view.Cells(0)->index(1, 1)) & Qt::ItemIsEditable);
}
