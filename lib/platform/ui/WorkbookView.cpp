/*
 * Shows the sheets of a workbook in table views and writes what they show into a new workbook.
 * SetWorkbook builds a SheetModel per sheet, which copies texts and formats, so the grids do not
 * read the book afterwards. ShownWorkbook goes the other way and needs the source again, because
 * the models keep neither the original numbers nor the merges and widths. The casts from a grid's
 * model to SheetModel rest on SetWorkbook having filled that grid.
 */
#include "WorkbookView.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. A number that is
// infinite or not a number shows as empty.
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

// General alignment depends on the content: numbers go right, the rest left.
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

// How the cells of one format look, worked out once per format.
struct Look {
  // These stay invalid where the format sets nothing, and the view then uses its own font and
  // colours.
  QVariant font, background, foreground;
  xls::HAlign align = xls::HAlign::General;
};

// One sheet: rows of cells, each row only as long as its last used cell.
class SheetModel : public QAbstractTableModel
{
public:
  // format indexes m_looks. number means the text still comes from a number cell; an edit clears
  // it, and ShownWorkbook relies on that.
  struct Cell {
    QString text;
    int format = 0;
    bool number = false;
  };

  SheetModel(const xls::Workbook &book, const xls::Sheet &sheet, int minimumRows, const QFont &base,
             QObject *parent)
      : QAbstractTableModel(parent)
  {
    // Cells are keyed by row and column, and the storage grows to fit: a cell at row 4, column 2
    // gives at least five rows, its own with at least three cells.
    for (const auto &[at, cell] : sheet.cells()) {
      if (at.first >= int(m_rows.size()))
        m_rows.resize(size_t(at.first) + 1);
      auto &row = m_rows[size_t(at.first)];
      if (at.second >= int(row.size()))
        row.resize(size_t(at.second) + 1);
      row[size_t(at.second)] = {cellText(cell), cell.format, cell.kind == xls::Sheet::Cell::Number};
      m_columns = std::max(m_columns, at.second + 1);
      m_formats = std::max(m_formats, cell.format + 1);
    }
    int rows = std::max(int(m_rows.size()), minimumRows);
    // A merged range may reach past the last used cell, and its span needs those rows and columns
    // to exist.
    for (const xls::Sheet::Range &r : sheet.merged()) {
      rows = std::max(rows, r.lastRow + 1);
      m_columns = std::max(m_columns, r.lastColumn + 1);
    }
    // The widths are ordered by column, so the last entry names the rightmost column that has one.
    if (!sheet.columnWidths().empty())
      m_columns = std::max(m_columns, sheet.columnWidths().rbegin()->first + 1);
    m_rows.resize(size_t(rows));
    m_looks.resize(size_t(m_formats));
    for (int id = 0; id < m_formats; ++id) {
      const xls::CellFormat &format = book.format(id);
      Look &look = m_looks[size_t(id)];
      if (format.bold || format.italic) {
        QFont font = base;
        font.setBold(format.bold);
        font.setItalic(format.italic);
        look.font = font;
      }
      if (format.fillColor)
        look.background = QBrush(QColor(format.fillColor->r, format.fillColor->g, format.fillColor->b));
      if (format.fontColor)
        look.foreground = QBrush(QColor(format.fontColor->r, format.fontColor->g, format.fontColor->b));
      look.align = format.align;
    }
  }

  bool Editable = true;

  int rowCount(const QModelIndex &parent = {}) const override
  {
    return parent.isValid() ? 0 : int(m_rows.size());
  }
  int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }

  // Null also for a place inside the grid but past the end of a short row. The pointer holds only
  // until setData lengthens that row.
  const Cell *cell(int row, int column) const
  {
    if (row < 0 || row >= int(m_rows.size()) || column < 0)
      return nullptr;
    const auto &cells = m_rows[size_t(row)];
    return column < int(cells.size()) ? &cells[size_t(column)] : nullptr;
  }

  QVariant data(const QModelIndex &index, int role) const override
  {
    const Cell *c = cell(index.row(), index.column());
    if (!c)
      return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    const Look &look = m_looks[size_t(c->format)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return c->text;
    case Qt::FontRole:
      return look.font;
    case Qt::BackgroundRole:
      return look.background;
    case Qt::ForegroundRole:
      return look.foreground;
    case Qt::TextAlignmentRole:
      return int(alignment(look.align, c->number));
    default:
      return {};
    }
  }

  // Whatever is entered counts as text from then on, so ShownWorkbook writes "12" back as text. A
  // short row is lengthened up to the column, and the new cells take format 0.
  bool setData(const QModelIndex &index, const QVariant &value, int role) override
  {
    if (role != Qt::EditRole || !index.isValid())
      return false;
    auto &cells = m_rows[size_t(index.row())];
    if (index.column() >= int(cells.size()))
      cells.resize(size_t(index.column()) + 1);
    Cell &c = cells[size_t(index.column())];
    c.text = value.toString();
    c.number = false;
    emit dataChanged(index, index);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override
  {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Editable ? f | Qt::ItemIsEditable : f;
  }

private:
  std::vector<std::vector<Cell>> m_rows;
  std::vector<Look> m_looks;
  int m_columns = 0;
  // Starts at 1 so that look 0 exists even for an empty sheet; filler cells use it.
  int m_formats = 1;
};

SheetModel *sheetModel(const QTableView *grid)
{
  return grid ? static_cast<SheetModel *>(grid->model()) : nullptr;
}

} // namespace

TWorkbookView::TWorkbookView(QWidget *parent) : QTabWidget(parent)
{
  setTabPosition(QTabWidget::South);
}

TWorkbookView::~TWorkbookView() = default;

// Null for an index without a tab, which the lookups below turn into 0 or an empty text.
QTableView *TWorkbookView::Grid(int sheet) const
{
  return qobject_cast<QTableView *>(widget(sheet));
}

QAbstractItemModel *TWorkbookView::Cells(int sheet) const
{
  const QTableView *grid = Grid(sheet);
  return grid ? grid->model() : nullptr;
}

int TWorkbookView::RowCount(int sheet) const
{
  const QAbstractItemModel *cells = Cells(sheet);
  return cells ? cells->rowCount() : 0;
}

int TWorkbookView::ColumnCount(int sheet) const
{
  const QAbstractItemModel *cells = Cells(sheet);
  return cells ? cells->columnCount() : 0;
}

QString TWorkbookView::CellText(int sheet, int row, int column) const
{
  const SheetModel *model = sheetModel(Grid(sheet));
  const SheetModel::Cell *c = model ? model->cell(row, column) : nullptr;
  return c ? c->text : QString();
}

// The flag is kept for models that SetWorkbook makes later. Present grids need both the triggers
// and the model's flag changed.
void TWorkbookView::SetEditable(bool editable)
{
  m_editable = editable;
  for (int i = 0; i < count(); ++i) {
    Grid(i)->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers
                                      : QAbstractItemView::NoEditTriggers);
    sheetModel(Grid(i))->Editable = editable;
  }
}

void TWorkbookView::SetWorkbook(const xls::Workbook &constBook, const std::vector<int> &rowCounts)
{
  auto &book = const_cast<xls::Workbook &>(constBook); // sheet() has no const form
  // Read before tabs are removed, since removing them changes the current index.
  const int shown = currentIndex();
  // The grids are kept when the sheets are as many: a new book (a refill) costs its cells only.
  if (count() != book.sheetCount())
    while (count() > 0) {
      // removeTab leaves the page alive, so it is deleted here; its model is its child and goes
      // with it.
      QWidget *page = widget(0);
      removeTab(0);
      delete page;
    }
  for (int s = 0; s < book.sheetCount(); ++s) {
    const xls::Sheet &sheet = book.sheet(s);
    QTableView *grid = Grid(s);
    if (!grid) {
      grid = new QTableView;
      grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
      addTab(grid, sheet.name());
    }
    setTabText(s, sheet.name());
    grid->setObjectName(sheet.name());
    auto *model =
        new SheetModel(book, sheet, s < int(rowCounts.size()) ? rowCounts[size_t(s)] : 0, grid->font(), grid);
    model->Editable = m_editable;
    // The view does not own its model, so the old one is deleted once the new one is in place.
    // Spans belong to the view and would otherwise stay from the former sheet.
    QAbstractItemModel *old = grid->model();
    grid->clearSpans();
    grid->setModel(model);
    delete old;
    grid->setEditTriggers(m_editable ? QAbstractItemView::AllEditTriggers
                                     : QAbstractItemView::NoEditTriggers);
    for (const xls::Sheet::Range &r : sheet.merged())
      grid->setSpan(r.firstRow, r.firstColumn, r.lastRow - r.firstRow + 1, r.lastColumn - r.firstColumn + 1);
    // Widths come in characters: 10 characters with a digit 7 pixels wide give 70 + 8 = 78 pixels.
    const int charWidth = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto &[column, characters] : sheet.columnWidths())
      grid->setColumnWidth(column, int(std::lround(characters * charWidth)) + 8);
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
    const SheetModel *model = sheetModel(Grid(s));
    // Maps format ids of source to those of the new book, so each format used on a sheet is added
    // once for it.
    std::map<int, int> formats;
    const auto formatOf = [&](int id) {
      auto it = formats.find(id);
      if (it == formats.end())
        it = formats.emplace(id, book->addFormat(source.format(id))).first;
      return it->second;
    };
    for (int r = 0; r < model->rowCount(); ++r)
      for (int c = 0; c < model->columnCount(); ++c) {
        const SheetModel::Cell *shown = model->cell(r, c);
        const auto original = from.cells().find({r, c});
        const int format = original == from.cells().end() ? 0 : formatOf(original->second.format);
        const QString text = shown ? shown->text : QString();
        // An unedited number is taken from source, not read from its text, which has only 15
        // digits. Other cells are written as text, and an empty one only if it has a format to
        // keep.
        if (original != from.cells().end() && original->second.kind == xls::Sheet::Cell::Number && shown &&
            shown->number)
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
