#include "WorkbookView.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

QString cellText(const xls::Sheet::Cell &cell)
{
  switch (cell.kind) {
  case xls::Sheet::Cell::Text:
    return cell.text;
  case xls::Sheet::Cell::Number:
    return std::isfinite(cell.number) ? QString::number(cell.number, 'g', 15) : QString();
  case xls::Sheet::Cell::Blank:
    break;
  }
  return {};
}

Qt::Alignment alignment(xls::HAlign align, bool number)
{
  switch (align) {
  case xls::HAlign::Left:
    return Qt::AlignLeft | Qt::AlignVCenter;
  case xls::HAlign::Center:
    return Qt::AlignHCenter | Qt::AlignVCenter;
  case xls::HAlign::Right:
    return Qt::AlignRight | Qt::AlignVCenter;
  case xls::HAlign::General:
    break;
  }
  return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QColor colour(const xls::Rgb &c)
{
  return QColor(c.r, c.g, c.b);
}

// One item per format, cloned into each cell: styling an item costs more than copying one.
QTableWidgetItem *prototype(const xls::CellFormat &format, bool number, const QFont &base)
{
  auto *item = new QTableWidgetItem;
  if (format.bold || format.italic) {
    QFont font = base;
    font.setBold(format.bold);
    font.setItalic(format.italic);
    item->setFont(font);
  }
  if (format.fillColor)
    item->setBackground(colour(*format.fillColor));
  if (format.fontColor)
    item->setForeground(colour(*format.fontColor));
  item->setTextAlignment(alignment(format.align, number));
  return item;
}

} // namespace

TWorkbookView::TWorkbookView(QWidget *parent) : QTabWidget(parent)
{
  setTabPosition(QTabWidget::South);
}

QTableWidget *TWorkbookView::Grid(int sheet) const
{
  return qobject_cast<QTableWidget *>(widget(sheet));
}

QString TWorkbookView::CellText(int sheet, int row, int column) const
{
  const QTableWidget *grid = Grid(sheet);
  const QTableWidgetItem *item = grid ? grid->item(row, column) : nullptr;
  return item ? item->text() : QString();
}

void TWorkbookView::SetEditable(bool editable)
{
  m_editable = editable;
  for (int i = 0; i < count(); ++i)
    Grid(i)->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                      : QAbstractItemView::NoEditTriggers);
}

void TWorkbookView::SetWorkbook(const xls::Workbook &constBook, const std::vector<int> &rowCounts)
{
  const int shown = currentIndex();
  while (count() > 0) {
    QWidget *page = widget(0);
    removeTab(0);
    delete page;
  }
  auto &book = const_cast<xls::Workbook &>(constBook); // sheet() has no const form
  for (int s = 0; s < book.sheetCount(); ++s) {
    const xls::Sheet &sheet = book.sheet(s);
    int rows = 0, columns = 0;
    for (const auto &[at, cell] : sheet.cells()) {
      rows = std::max(rows, at.first + 1);
      columns = std::max(columns, at.second + 1);
    }
    for (const xls::Sheet::Range &r : sheet.merged()) {
      rows = std::max(rows, r.lastRow + 1);
      columns = std::max(columns, r.lastColumn + 1);
    }
    if (!sheet.columnWidths().empty())
      columns = std::max(columns, sheet.columnWidths().rbegin()->first + 1);
    if (s < int(rowCounts.size()))
      rows = std::max(rows, rowCounts[size_t(s)]);

    auto *grid = new QTableWidget(rows, columns);
    grid->setObjectName(sheet.name());
    grid->setUpdatesEnabled(false);
    grid->setEditTriggers(m_editable ? QAbstractItemView::AllEditTriggers
                                     : QAbstractItemView::NoEditTriggers);
    std::map<std::pair<int, bool>, std::unique_ptr<QTableWidgetItem>> styled;
    for (const auto &[at, cell] : sheet.cells()) {
      const bool number = cell.kind == xls::Sheet::Cell::Number;
      auto &proto = styled[{cell.format, number}];
      if (!proto)
        proto.reset(prototype(book.format(cell.format), number, grid->font()));
      QTableWidgetItem *item = proto->clone();
      item->setText(cellText(cell));
      grid->setItem(at.first, at.second, item);
    }
    for (const xls::Sheet::Range &r : sheet.merged())
      grid->setSpan(r.firstRow, r.firstColumn, r.lastRow - r.firstRow + 1, r.lastColumn - r.firstColumn + 1);
    const int charWidth = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('0'));
    for (const auto &[column, characters] : sheet.columnWidths())
      grid->setColumnWidth(column, int(std::lround(characters * charWidth)) + 8);
    grid->setUpdatesEnabled(true);
    addTab(grid, sheet.name());
  }
  if (shown >= 0 && shown < count())
    setCurrentIndex(shown);
}

std::unique_ptr<xls::Workbook> TWorkbookView::ShownWorkbook(const xls::Workbook &constSource) const
{
  auto &source = const_cast<xls::Workbook &>(constSource);
  auto book = std::make_unique<xls::Workbook>();
  for (int s = 0; s < source.sheetCount() && s < count(); ++s) {
    const xls::Sheet &from = source.sheet(s);
    xls::Sheet &to = book->addSheet(from.name());
    const QTableWidget *grid = Grid(s);
    std::map<int, int> formats;
    const auto formatOf = [&](int id) {
      auto it = formats.find(id);
      if (it == formats.end())
        it = formats.emplace(id, book->addFormat(source.format(id))).first;
      return it->second;
    };
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem *item = grid->item(r, c);
        const auto original = from.cells().find({r, c});
        const int format = original == from.cells().end() ? 0 : formatOf(original->second.format);
        const QString text = item ? item->text() : QString();
        if (original != from.cells().end() && original->second.kind == xls::Sheet::Cell::Number &&
            text == cellText(original->second))
          to.setNumber(r, c, original->second.number, format);
        else if (!text.isEmpty())
          to.setText(r, c, text, format);
        else if (format != 0)
          to.setBlank(r, c, format);
      }
    for (const xls::Sheet::Range &m : from.merged())
      to.merge(m.firstRow, m.firstColumn, m.lastRow, m.lastColumn);
    for (const auto &[column, characters] : from.columnWidths())
      to.setColumnWidth(column, characters);
  }
  return book;
}
