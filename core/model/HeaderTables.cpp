/*
 * Lays out and paints a table of header fields, finds the cell under a point, and keeps table
 * layouts in an XML file. Drawing a table first settles the column positions, then each cell adds
 * up its span of columns and rows into a rectangle in millimetres relative to the table's corner,
 * converts it to pixels through the display device and paints its frame, caption and value. Texts
 * are looked up when they are needed, by header ID and field ID, in the headers registered with
 * the table, so the layout itself holds no values. Reading a file builds a temporary table for
 * each entry and moves its layout into the table with the same ID, or adds it to the list as a new
 * one.
 */
#include "HeaderTables.h"

#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "NumberText.h"
#include "TestHeader.h"
#include "XmlDom.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

// Shared by the tables and may be null. A table registers it on construction and again when its
// data changes, so it should be set before tables are built; the logo and other negative field IDs
// are read from it directly.
TTableHeader *GlobalTableHeader = nullptr;
const QString TableDefinitionsRoot = QStringLiteral("PentaraTableDefinitions");

namespace
{

constexpr double kMMPerInch = 25.4;
constexpr double kLogoMarginMM = 0.5;
// Pixels around the caption and below the value that keep text off the cell frame.
constexpr int kCaptionGapPx = 5;
constexpr int kValueGapPx = 2;
constexpr int kCaptionBlankPadding = 6;

// Page numbers, scale and pore-pressure channels of the table header.
constexpr int kLogoField = -1;
constexpr int kPorePressuresField = -2;
constexpr int kScaleField = -3;
constexpr int kPageNumberField = -4;

// The edges count as inside, so a point on the border of two cells lies in both. A rectangle with
// a NaN side, which Arrange gives to a cell starting outside the table, contains no point.
bool ContainsPoint(const TRectD &rect, TPointD point)
{
  if (std::isnan(rect.Left) || std::isnan(rect.Top) || std::isnan(rect.Right) || std::isnan(rect.Bottom))
    return false;
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top && point.Y <= rect.Bottom;
}

// Only numbers get the unit: description "Depth" with unit "m" gives "Depth [m]". Both parts are
// filled in by one arg call, so a percent sign with a digit in the description is not taken for a
// place marker.
QString CaptionOf(const THeaderField *field, const TTableConfig *config)
{
  QString caption = field->TableDescription();
  if (config && config->TableDescriptionsIncludeUnits && field->ValueType == vaDouble)
    caption = QStringLiteral("%1 [%2]").arg(caption, field->UnitShortcut());
  return caption;
}

// The pen of a table frame. A line of one pixel is drawn as a cosmetic one: a pen of that width
// that is scaled on its way to an image (a page replayed at another resolution) covers no pixel
// centre and leaves no trace, while a cosmetic line is one pixel on every device.
QPen FramePen(int widthPx)
{
  // A negative width is raised to 0, which Qt draws like a width of 1 when the pen is cosmetic.
  QPen pen(Qt::black, std::max(0, widthPx));
  pen.setCosmetic(widthPx <= 1);
  return pen;
}

// Text of a device-independent size: font points at the device's resolution.
QFont DeviceFont(const TFont &font, const TTableDisplayDevice *device)
{
  QFont result = font.ToQFont();
  // Measuring 100 inches (7200 points) instead of one point keeps the rounding to whole pixels out
  // of the ratio. At 300 dpi this gives 30000 / 7200 = 4.17 pixels per point, so a 10 point font
  // becomes 42 pixels high.
  const double pixelsPerPoint = device->MMToYPx(kMMPerInch * 100.0) / 7200.0;
  // The size is set in pixels so that Qt does not apply a resolution of its own. Both the points
  // and the result are at least 1, as Qt refuses a pixel size of 0 or less.
  result.setPixelSize(std::max(1, int(std::lround(std::max(1, font.Size) * pixelsPerPoint))));
  return result;
}

// Start and length count characters of the string that was passed to WrapLines, which is not
// always the full cell text.
struct TWrappedLine {
  int start;
  int length;
  double width; // without trailing blanks
};

std::vector<TWrappedLine> WrapLines(const QString &text, const QFont &font, QPaintDevice *device, int width)
{
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  std::vector<TWrappedLine> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the line is queried: this call decides how much text the line
    // takes. Words are not broken, so a long word gives a line whose natural width exceeds the
    // given one.
    line.setLineWidth(width);
    lines.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
  }
  layout.endLayout();
  return lines;
}

// A value too wide for one line (step 7 of the cell drawing): word-wrapped and centred line by
// line from the cell's top, the first line after the blanks that clear the caption, the next ones
// below the caption; as many lines as the cell holds, the last one ending in an ellipsis when text
// is left over. A line wider than the cell (a word longer than the cell is wide) starts at the
// cell's left edge and is cut at its right edge, so nothing is drawn outside the cell on any
// device, whether it clips or not.
void DrawWrappedInCell(QPainter &painter, const QRect &cell, const QString &text, int belowCaption)
{
  const QFontMetrics metrics(painter.font(), painter.device());
  // Rounded up to whole pixels so that neighbouring rows cannot overlap, and at least 1 so that
  // the rows always advance.
  const int lineHeight =
      std::max(1, int(std::ceil(QFontMetricsF(painter.font(), painter.device()).height())));
  if (cell.width() < 1)
    return;
  // Counts the blanks that the cell drawing put before the value to clear the caption.
  int indent = 0;
  while (indent < text.size() && text[indent] == u' ')
    ++indent;
  // Blanks and a first word that do not fit on the caption's line: the word moves to the next
  // line, as wrapping does at any other blank.
  QString body = text;
  std::vector<TWrappedLine> lines = WrapLines(body, painter.font(), painter.device(), cell.width());
  int firstRow = 0;
  if (indent > 0 && indent < text.size() && !lines.empty() && lines.front().width > cell.width()) {
    body = text.mid(indent);
    lines = WrapLines(body, painter.font(), painter.device(), cell.width());
    // The first line of the shortened body now stands on row 1, leaving the caption's row free.
    // From here the line positions refer to body, not to text.
    firstRow = 1;
  }
  // Row 0 shares the caption's height, later rows start below it. With the cell top at 100, a line
  // height of 20 and the caption ending at 130, the rows stand at 100, 130 and 150. Without a
  // caption they simply follow each other.
  const auto rowTop = [&](int row) {
    return row == 0 ? cell.top()
                    : std::max(cell.top() + row * lineHeight, belowCaption + (row - 1) * lineHeight);
  };
  int rows = 0;
  // The bottom of a QRect is its last pixel, hence the 1: a cell from 100 to 159 still holds a row
  // at 140 that is 20 high. When not even one row fits, nothing is drawn.
  while (rows < int(lines.size()) && rowTop(firstRow + rows) + lineHeight <= cell.bottom() + 1)
    ++rows;
  for (int i = 0; i < rows; ++i) {
    const TWrappedLine &line = lines[std::size_t(i)];
    const bool cut = i == rows - 1 && rows < int(lines.size());
    // The last row of a cut text takes all that is left, not just its own line, so that the text
    // is too long and the elision below puts in the ellipsis.
    QString part = body.mid(line.start, cut ? -1 : line.length);
    while (!part.isEmpty() && part.back().isSpace())
      part.chop(1);
    double x = cell.left();
    if (cut || line.width > cell.width())
      part = metrics.elidedText(part, Qt::ElideRight, cell.width());
    else
      x += (cell.width() - line.width) / 2;
    // Leading blanks are room, not text: the text starts where its first letter stands.
    int blanks = 0;
    while (blanks < part.size() && part[blanks] == u' ')
      ++blanks;
    if (blanks == part.size())
      continue;
    x += metrics.horizontalAdvance(part.left(blanks));
    // This overload of drawText takes the baseline, so the ascent is added to the top of the row.
    painter.drawText(QPointF(x, rowTop(firstRow + i) + metrics.ascent()), part.mid(blanks));
  }
}

// Attribute helpers of the file: "." reals, -1/0 booleans, absent attributes keep the value.
void ReadReal(const xml::Element *e, QStringView name, double &value)
{
  if (const xml::Attribute *a = e->findAttribute(name))
    value = numtext::readFloat(a->valueView());
}
void ReadBool(const xml::Element *e, QStringView name, bool &value)
{
  if (const xml::Attribute *a = e->findAttribute(name))
    value = numtext::readBool(a->valueView());
}
void ReadInt(const xml::Element *e, QStringView name, int &value)
{
  if (const xml::Attribute *a = e->findAttribute(name))
    value = numtext::readInt(a->valueView());
}

} // namespace

// Display device ------------------------------------------------------------------------------------

TResolutionDisplayDevice::TResolutionDisplayDevice(double dotsPerInch, double pageWidthMM,
                                                   double leftOffsetMM, double rightOffsetMM)
    : m_dotsPerMM(dotsPerInch / kMMPerInch)
{
  // The conversions use m_dotsPerMM, which the initialiser list has already set. At 300 dpi a page
  // of 210 mm becomes 2480 pixels.
  m_pageWidthPx = MMToXPx(pageWidthMM);
  m_leftPx = MMToXPx(leftOffsetMM);
  m_rightPx = MMToXPx(rightOffsetMM);
}

int TResolutionDisplayDevice::MMToXPx(double mm) const
{
  return int(std::lround(mm * m_dotsPerMM));
}

int TResolutionDisplayDevice::MMToYPx(double mm) const
{
  return int(std::lround(mm * m_dotsPerMM));
}

// Undoes the conversion to pixels only up to the rounding to whole pixels.
double TResolutionDisplayDevice::XPxToMM(int px) const
{
  return px / m_dotsPerMM;
}

// Columns and rows ----------------------------------------------------------------------------------

TTableColumns::TTableColumns(int count)
{
  for (int i = 0; i < count; ++i)
    Add(std::make_unique<TTableColumn>());
}

// Null outside the list; Arrange relies on this to recognise a cell that starts outside the table.
TTableColumn *TTableColumns::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Takes ownership. The returned pointer stays good when more columns are added, as the vector
// moves only the owning pointers and not the columns.
TTableColumn *TTableColumns::Add(std::unique_ptr<TTableColumn> column)
{
  m_items.push_back(std::move(column));
  return m_items.back().get();
}

TTableRows::TTableRows(int count)
{
  for (int i = 0; i < count; ++i)
    Add(std::make_unique<TTableRow>());
}

TTableRow *TTableRows::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

TTableRow *TTableRows::Add(std::unique_ptr<TTableRow> row)
{
  m_items.push_back(std::move(row));
  return m_items.back().get();
}

// An index outside the table is ignored. Drawing has no step for rows like ArrangeColumns, so the
// top given here must already agree with the heights of the rows above.
void TTableRows::SetRowProperies(int index, double top, double height, double percentHeight, bool autoSize)
{
  if (TTableRow *row = Get(index)) {
    row->Top = top;
    row->Height = height;
    row->PercentHeight = percentHeight;
    row->AutoSize = autoSize;
  }
}

// Headers ---------------------------------------------------------------------------------------------

TTestHeader *TTableHeaders::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)] : nullptr;
}

// Header IDs are unique in the list: a second header with a known ID is not stored and the index
// of the first one is returned. A null header is skipped and gives -1, so callers may pass one
// unchecked.
int TTableHeaders::Add(TTestHeader *header)
{
  if (!header)
    return -1;
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->HeaderID == header->HeaderID)
      return i;
  m_items.push_back(header);
  return Count() - 1;
}

TTestHeader *TTableHeaders::GetHeaderByID(int headerID) const
{
  for (TTestHeader *header : m_items)
    if (header->HeaderID == headerID)
      return header;
  return nullptr;
}

// Cells -----------------------------------------------------------------------------------------------

TTestHeader *TTableField::Header() const
{
  return Parent ? Parent->Headers.GetHeaderByID(HeaderID) : nullptr;
}

QString TTableField::CaptionText() const
{
  const TTestHeader *header = Header();
  if (!header)
    return {};
  // Parent cannot be null here, since a header was found through it.
  const TTableConfig *config = Parent->TableConfig;
  QString caption;
  // An ID of 0 means that the cell has no such field.
  if (Header1ID != 0)
    if (const THeaderField *field = header->GetField(Header1ID))
      caption = CaptionOf(field, config);
  if (Header2ID != 0)
    if (const THeaderField *field = header->GetField(Header2ID))
      caption = caption + Separator + CaptionOf(field, config);
  return caption;
}

QString TTableField::ValueText(int pageNumber, int pageCount, int depthScale) const
{
  // Even the computed texts, such as the page number, need a registered header: without one the
  // cell stays empty.
  const TTestHeader *header = Header();
  if (!header)
    return {};
  QString text;
  // Negative IDs choose a text computed here or a field of the shared header; positive IDs are
  // fields of the cell's own header.
  if (Header1ID < 0) {
    switch (Header1ID) {
    case kPageNumberField:
      text = QStringLiteral("%1/%2").arg(pageNumber).arg(pageCount);
      break;
    case kScaleField:
      text = QStringLiteral("1:%1").arg(depthScale);
      break;
    case kPorePressuresField:
      if (const TDaneSondowania *dane = Parent->Dane()) {
        // The channels are asked in the order of the labels, not of their numbers: with channels
        // 4, 3 and 5 present the text is "u1 u2 u3". Without data it stays empty.
        if (dane->GetChannel(4))
          text = QStringLiteral("u1");
        if (dane->GetChannel(3))
          text = QStringLiteral("%1 %2").arg(text, QStringLiteral("u2"));
        if (dane->GetChannel(5))
          text = QStringLiteral("%1 %2").arg(text, QStringLiteral("u3"));
      }
      break;
    case kLogoField:
      // Returns at once, so a second field is not appended to a logo.
      return {};
    default:
      // The shared header comes first; the cell's own header is asked only when the shared one is
      // not set or does not have the field.
      if (const THeaderField *field = GlobalTableHeader ? GlobalTableHeader->GetField(Header1ID) : nullptr)
        text = field->Value();
      else if (const THeaderField *own = header->GetField(Header1ID))
        text = own->Value();
      break;
    }
  } else if (Header1ID > 0) {
    if (const THeaderField *field = header->GetField(Header1ID))
      text = field->AsString();
  }
  if (Header2ID != 0)
    if (const THeaderField *second = header->GetField(Header2ID))
      text = text + Separator + second->AsString();
  return text;
}

// Needs the column positions from ArrangeColumns and a table as Parent. The result is relative to
// the table's corner; drawing and hit testing add the table's own position.
void TTableField::Arrange()
{
  const TTableColumn *first = Parent->Columns.Get(StartCol);
  const TTableRow *top = Parent->Rows.Get(StartRow);
  if (!first || !top) {
    m_rectangle = TRectD(NAN, NAN, NAN, NAN);
    return;
  }
  // A span read from a damaged file may reach past the table (or past the int range when added to
  // the start): it covers the columns and rows up to the table's end.
  const int lastCol = StartCol + std::min(ColCount, Parent->Columns.Count() - StartCol);
  double width = 0.0;
  for (int c = StartCol; c < lastCol; ++c)
    width += Parent->Columns.Get(c)->Width;
  const int lastRow = StartRow + std::min(RowCount, Parent->Rows.Count() - StartRow);
  double height = 0.0;
  for (int r = StartRow; r < lastRow; ++r)
    height += Parent->Rows.Get(r)->Height;
  m_rectangle = TRectD(first->Left, top->Top, first->Left + width, top->Top + height);
}

// Paints the rectangle of the last Arrange, so the table arranges each cell just before this call.
// Without data nothing is painted, not even the frame, unless the table shows headers as data.
void TTableField::Draw(QPainter &painter, int pageNumber, int pageCount, int depthScale) const
{
  const TTableDisplayDevice *device = Parent ? Parent->DisplayDevice : nullptr;
  if (!device || (!Parent->Dane() && !Parent->HeadersAsData))
    return;
  const TRectD &tableRect = Parent->Rect;
  // Each edge is converted from its place on the page, not from a rounded width, so rounding
  // errors do not add up along the table. The 1 is taken off because a QRect includes its last
  // pixel: at 300 dpi edges at 20 and 40 mm give pixels 236 to 471, and the next cell starts at
  // 472.
  const QRect cell(QPoint(device->MMToXPx(tableRect.Left + m_rectangle.Left),
                          device->MMToYPx(tableRect.Top + m_rectangle.Top)),
                   QPoint(device->MMToXPx(tableRect.Left + m_rectangle.Right) - 1,
                          device->MMToYPx(tableRect.Top + m_rectangle.Bottom) - 1));
  const TTableConfig *config = Parent->TableConfig;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(FramePen(config ? device->MMToXPx(config->TableInPenWidth) : 0));
  painter.drawRect(cell);
  const int offsetX = config ? device->MMToXPx(config->InTableTextOffset) : 0;
  const int offsetY = config ? device->MMToYPx(config->InTableTextOffset) : 0;

  // The frame is already drawn, so a cell with an unknown header still shows as an empty box.
  if (!Header())
    return;

  int captionWidth = 0;
  int valueTop = cell.top() + kValueGapPx;
  int belowCaption = cell.top(); // where wrapped value lines may stand below the caption's letters
  // The logo cell holds the picture alone: its caption would stand over it, or alone in an empty
  // frame when there is no logo file.
  const bool captioned = ShowTableDescription && Header1ID != kLogoField;
  const QString caption = captioned ? CaptionText() : QString();
  if (captioned) {
    const TFont captionFont = config ? config->TableDescriptionFont : TFont();
    painter.setFont(DeviceFont(captionFont, device));
    painter.setPen(captionFont.ToQColor());
    const QFontMetrics metrics(painter.font());
    const QRect line(cell.left() + offsetX, cell.top() + offsetY, cell.width() - 2 * offsetX,
                     metrics.boundingRect(QStringLiteral("Xy")).height());
    const QString shown = metrics.elidedText(caption, Qt::ElideRight, line.width());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    // An empty caption reserves no room. Otherwise the width is kept for the leading blanks of a
    // wrapped value, valueTop for a value on one line and belowCaption for the further lines of a
    // wrapped one.
    if (!caption.isEmpty()) {
      captionWidth = metrics.horizontalAdvance(shown) + kCaptionGapPx;
      valueTop = line.bottom();
      belowCaption = line.top() + int(std::ceil(QFontMetricsF(painter.font()).height()));
    }
  }

  if (Header1ID == kLogoField) {
    const THeaderField *logo = GlobalTableHeader ? GlobalTableHeader->GetField(kLogoField) : nullptr;
    const QString fileName = logo ? logo->Value() : QString();
    // Without a readable picture the cell keeps its bare frame.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
      return;
    const QImage picture(fileName);
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
      return;
    const QRect area = cell.adjusted(device->MMToXPx(kLogoMarginMM), device->MMToYPx(kLogoMarginMM),
                                     -device->MMToXPx(kLogoMarginMM), -device->MMToYPx(kLogoMarginMM));
    // The smaller ratio fits the whole picture and keeps its proportions. A picture of 400 x 200
    // in an area of 200 x 150 has ratios 0.5 and 0.75, is drawn as 200 x 100 and stands 25 pixels
    // below the area's top. Small pictures are enlarged in the same way.
    const double ratio =
        std::min(double(area.width()) / picture.width(), double(area.height()) / picture.height());
    const QSize size(int(std::lround(picture.width() * ratio)), int(std::lround(picture.height() * ratio)));
    const QRect target(area.left() + (area.width() - size.width()) / 2,
                       area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    painter.drawImage(target, picture);
    return;
  }

  QString text = ValueText(pageNumber, pageCount, depthScale);
  const TFont valueFont = config ? config->TableFont : TFont();
  painter.setFont(DeviceFont(valueFont, device));
  painter.setPen(valueFont.ToQColor());
  const QFontMetrics metrics(painter.font());
  // The full cell width is the limit because a value on one line stands below the caption, not
  // beside it.
  if (metrics.horizontalAdvance(text) > cell.width()) {
    // The first wrapped line must clear the caption standing at the cell's top left.
    if (!text.isEmpty()) {
      // A caption 83 pixels wide and blanks of 8 pixels give 83 / 8 + 6 = 16 blanks. The lower
      // limit of 1 prevents a division by zero with a font whose blank has no width.
      const int blank = std::max(1, metrics.horizontalAdvance(u' '));
      text = QString(captionWidth / blank + kCaptionBlankPadding, u' ') + text;
    }
    DrawWrappedInCell(painter, cell, text, belowCaption);
  } else {
    const QRect valueArea(QPoint(cell.left(), valueTop), QPoint(cell.right(), cell.bottom() + kValueGapPx));
    painter.drawText(valueArea, Qt::AlignCenter | Qt::TextSingleLine, text);
  }
}

// Table -----------------------------------------------------------------------------------------------

TTable::TTable(const TTableDisplayDevice *displayDevice, int rowCount, int columnCount,
               const TTableConfig *tableConfig)
    : Rows(rowCount), Columns(columnCount), DisplayDevice(displayDevice), TableConfig(tableConfig)
{
  // A shared header that is not set yet is skipped by Add, and the table then lacks it until
  // SetDane is called with other data.
  Headers.Add(GlobalTableHeader);
}

TTable::TTable(const TTableDisplayDevice *displayDevice, TDaneSondowania *dane, int rowCount, int columnCount,
               const TTableConfig *tableConfig)
    : TTable(displayDevice, rowCount, columnCount, tableConfig)
{
  SetDane(dane);
}

TTableField *TTable::Get(int index) const
{
  return index >= 0 && index < Count() ? m_fields[std::size_t(index)].get() : nullptr;
}

// The cell keeps a plain pointer back to this table, which TakeLayout has to redirect when cells
// change tables. The span is not checked here; Arrange limits it to the table.
TTableField *TTable::AddField(int headerID, int startCol, int colCount, int startRow, int rowCount,
                              int header1ID, int header2ID)
{
  auto field = std::make_unique<TTableField>(this, headerID);
  field->StartCol = startCol;
  field->ColCount = colCount;
  field->StartRow = startRow;
  field->RowCount = rowCount;
  field->Header1ID = header1ID;
  field->Header2ID = header2ID;
  m_fields.push_back(std::move(field));
  return m_fields.back().get();
}

// The data and its header are held as plain pointers, so the data must be replaced here before it
// is freed. Passing the current data again changes nothing.
void TTable::SetDane(TDaneSondowania *dane)
{
  if (dane == m_dane)
    return;
  m_dane = dane;
  Headers.Clear();
  // Registered before the data's header, so the shared header wins if both have the same ID.
  Headers.Add(GlobalTableHeader);
  if (m_dane)
    Headers.Add(m_dane->Header.get());
}

// The sum of the row heights alone: the rows' tops and the table's Rect play no part.
double TTable::Height() const
{
  double height = 0.0;
  for (int i = 0; i < Rows.Count(); ++i)
    height += Rows.Get(i)->Height;
  return height;
}

// Automatic columns share what the fixed ones leave of the printable width. With 180 mm printable,
// one fixed column of 30 mm and two automatic ones of 40 and 60 percent, 150 mm are free and the
// two become 60 and 90 mm wide.
void TTable::ArrangeColumns()
{
  double freeWidth = DisplayDevice ? DisplayDevice->PrintableWidthMM() : 0.0;
  for (int i = 0; i < Columns.Count(); ++i)
    if (!Columns.Get(i)->AutoSize)
      freeWidth -= Columns.Get(i)->Width;
  for (int i = 0; i < Columns.Count(); ++i) {
    TTableColumn *column = Columns.Get(i);
    if (i == 0) {
      column->Left = 0.0;
    } else {
      // Works only from left to right: the previous column's width was settled in the pass before.
      const TTableColumn *previous = Columns.Get(i - 1);
      column->Left = previous->Left + previous->Width;
    }
    if (column->AutoSize)
      column->Width = column->PercentWidth * freeWidth / 100.0;
  }
}

// Takes a point in the millimetres of the table's Rect and compares it with the cell rectangles of
// the last Arrange, so the answer reflects the last drawing. Where cells touch or overlap, the one
// added first is returned.
TTableField *TTable::GetFieledByPoint(TPointD point) const
{
  for (const auto &field : m_fields) {
    const TRectD &r = field->Rectangle();
    if (ContainsPoint(TRectD(r.Left + Rect.Left, r.Top + Rect.Top, r.Right + Rect.Left, r.Bottom + Rect.Top),
                      point))
      return field.get();
  }
  return nullptr;
}

void TTable::Draw(QPainter &painter, int pageNumber, int pageCount, int depthScale)
{
  if (!DisplayDevice)
    return;
  const QRect outer(QPoint(DisplayDevice->MMToXPx(Rect.Left), DisplayDevice->MMToYPx(Rect.Top)),
                    QPoint(DisplayDevice->MMToXPx(Rect.Right) - 1, DisplayDevice->MMToYPx(Rect.Bottom) - 1));
  // The cells change pen, brush and font; the caller gets its painter back as it was.
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(
      FramePen(TableConfig ? std::max(1, DisplayDevice->MMToXPx(TableConfig->TableOuterLineWidth)) : 1));
  painter.drawRect(outer);
  // The order matters: cells take their left edge and width from the columns, and their drawing
  // uses the rectangle that Arrange has just computed.
  ArrangeColumns();
  for (const auto &field : m_fields) {
    field->Arrange();
    field->Draw(painter, pageNumber, pageCount, depthScale);
  }
  painter.restore();
}

// Replaces columns, rows and cells, while this table keeps its ID, name, position, data, device
// and configuration. Pointers to its former columns, rows and cells are no longer valid. The
// source must be another table, as it is emptied at the end.
void TTable::TakeLayout(TTable &source)
{
  Columns = std::move(source.Columns);
  Rows = std::move(source.Rows);
  m_fields = std::move(source.m_fields);
  // The moved cells still point to the source, which may be destroyed right after this call.
  for (const auto &field : m_fields)
    field->Parent = this;
  source.Columns.Clear();
  source.Rows.Clear();
  source.m_fields.clear();
}

bool TTable::LoadFromXML(const xml::Element *element)
{
  // The old layout is dropped before anything is checked, so a failed read leaves no cells. The
  // table list therefore reads into a temporary table first.
  m_fields.clear();
  Columns.Clear();
  Rows.Clear();
  if (!element)
    return false;

  const xml::Attribute *columnCount = element->findAttribute(u"ColumnCount");
  if (!columnCount)
    return false;
  // The limit keeps a damaged count from creating a huge number of columns.
  const int columns = std::clamp(numtext::readInt(columnCount->valueView()), 0, 1000);
  const xml::Element *columnsElement = element->findChild(u"Columns");
  bool result = false;
  for (int i = 0; i < columns; ++i) {
    // Added even when its element is absent, so that later columns keep the index that the cells
    // refer to.
    TTableColumn *column = Columns.Add(std::make_unique<TTableColumn>());
    const xml::Element *e =
        columnsElement ? columnsElement->findChild(QStringLiteral("Column%1").arg(i)) : nullptr;
    if (!e)
      continue;
    ReadReal(e, u"Left", column->Left);
    ReadBool(e, u"AutoSize", column->AutoSize);
    ReadReal(e, u"Width", column->Width);
    ReadReal(e, u"PercentWidth", column->PercentWidth);
    result = true;
  }

  const xml::Attribute *rowCount = element->findAttribute(u"RowCount");
  // Without a row count the table has no rows or cells, and the read succeeds if at least one
  // column was described.
  if (!rowCount)
    return result;
  const int rows = std::clamp(numtext::readInt(rowCount->valueView()), 0, 1000);
  const xml::Element *rowsElement = element->findChild(u"Rows");
  bool anyRow = false;
  for (int i = 0; i < rows; ++i) {
    TTableRow *row = Rows.Add(std::make_unique<TTableRow>());
    const xml::Element *e = rowsElement ? rowsElement->findChild(QStringLiteral("Row%1").arg(i)) : nullptr;
    if (!e)
      continue;
    ReadReal(e, u"Top", row->Top);
    ReadBool(e, u"AutoSize", row->AutoSize);
    ReadReal(e, u"Height", row->Height);
    ReadReal(e, u"PercentHeight", row->PercentHeight);
    anyRow = true;
  }
  if (!anyRow)
    return false;

  for (const xml::Element *e : element->children(u"TableField")) {
    // A cell lacking its position, span or header is skipped and the others are still read. The
    // remaining attributes are optional.
    const char16_t *required[] = {u"StartCol", u"ColCount", u"StartRow", u"RowCount", u"HeaderID"};
    if (!std::all_of(std::begin(required), std::end(required),
                     [e](const char16_t *name) { return e->hasAttribute(QStringView(name)); }))
      continue;
    TTableField *field =
        AddField(numtext::readInt(e->attribute(u"HeaderID")), numtext::readInt(e->attribute(u"StartCol")),
                 numtext::readInt(e->attribute(u"ColCount")), numtext::readInt(e->attribute(u"StartRow")),
                 numtext::readInt(e->attribute(u"RowCount")), 0, 0);
    ReadInt(e, u"Header1ID", field->Header1ID);
    ReadInt(e, u"Header2ID", field->Header2ID);
    if (const xml::Attribute *separator = e->findAttribute(u"Separator"))
      field->Separator = separator->value();
    ReadBool(e, u"ShowTableDescription", field->ShowTableDescription);
  }
  return Count() > 0;
}

// Also writes the ID and name, which LoadFromXML of the table does not read; the table list
// handles them. Columns and rows are numbered from 0, as the loader looks them up by index.
void TTable::SaveToXML(xml::Element *element) const
{
  element->setAttribute(QStringLiteral("ColumnCount"), numtext::formatInt(Columns.Count()));
  element->setAttribute(QStringLiteral("RowCount"), numtext::formatInt(Rows.Count()));
  element->setAttribute(QStringLiteral("TableID"), numtext::formatInt(TableID));
  element->setAttribute(QStringLiteral("TableName"), TableName);
  xml::Element *columns = element->addChild(QStringLiteral("Columns"));
  for (int i = 0; i < Columns.Count(); ++i) {
    const TTableColumn *column = Columns.Get(i);
    xml::Element *e = columns->addChild(QStringLiteral("Column%1").arg(i));
    // The left edge, and the width of an automatic column, are those of the last arrangement;
    // ArrangeColumns computes them again on the next drawing.
    e->setAttribute(QStringLiteral("Left"), numtext::formatFloat(column->Left));
    e->setAttribute(QStringLiteral("AutoSize"), numtext::formatBool(column->AutoSize));
    e->setAttribute(QStringLiteral("Width"), numtext::formatFloat(column->Width));
    e->setAttribute(QStringLiteral("PercentWidth"), numtext::formatFloat(column->PercentWidth));
  }
  xml::Element *rows = element->addChild(QStringLiteral("Rows"));
  for (int i = 0; i < Rows.Count(); ++i) {
    const TTableRow *row = Rows.Get(i);
    xml::Element *e = rows->addChild(QStringLiteral("Row%1").arg(i));
    e->setAttribute(QStringLiteral("Top"), numtext::formatFloat(row->Top));
    e->setAttribute(QStringLiteral("AutoSize"), numtext::formatBool(row->AutoSize));
    e->setAttribute(QStringLiteral("Height"), numtext::formatFloat(row->Height));
    e->setAttribute(QStringLiteral("PercentHeight"), numtext::formatFloat(row->PercentHeight));
  }
  for (const auto &field : m_fields) {
    xml::Element *e = element->addChild(QStringLiteral("TableField"));
    e->setAttribute(QStringLiteral("StartCol"), numtext::formatInt(field->StartCol));
    e->setAttribute(QStringLiteral("ColCount"), numtext::formatInt(field->ColCount));
    e->setAttribute(QStringLiteral("StartRow"), numtext::formatInt(field->StartRow));
    e->setAttribute(QStringLiteral("RowCount"), numtext::formatInt(field->RowCount));
    e->setAttribute(QStringLiteral("HeaderID"), numtext::formatInt(field->HeaderID));
    e->setAttribute(QStringLiteral("Header1ID"), numtext::formatInt(field->Header1ID));
    e->setAttribute(QStringLiteral("Header2ID"), numtext::formatInt(field->Header2ID));
    // The usual separator is left out; on reading, a cell without the attribute keeps the one it
    // was created with.
    if (field->Separator != QStringLiteral("/"))
      e->setAttribute(QStringLiteral("Separator"), field->Separator);
    e->setAttribute(QStringLiteral("ShowTableDescription"), numtext::formatBool(field->ShowTableDescription));
  }
}

// Table list ------------------------------------------------------------------------------------------

TTable *TTableList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

// Does not look for an equal ID; with duplicates GetTableByID finds the one added first.
TTable *TTableList::Add(std::unique_ptr<TTable> table)
{
  m_items.push_back(std::move(table));
  return m_items.back().get();
}

TTable *TTableList::GetTableByID(int tableID) const
{
  for (const auto &table : m_items)
    if (table->TableID == tableID)
      return table.get();
  return nullptr;
}

// Merges the file into the list: tables not named in it stay as they are, and a file that is
// missing, damaged or refused changes no table. The reason is left in m_lastStatus, with a text in
// m_lastError only for a damaged file.
bool TTableList::LoadFromXML(const QString &fileName)
{
  m_lastError.clear();
  if (!QFileInfo(fileName).isFile()) {
    m_lastStatus = TTableFileStatus::Missing;
    return false;
  }
  xml::Document document;
  if (!document.loadFromFile(fileName)) {
    m_lastStatus = TTableFileStatus::Damaged;
    m_lastError = document.error().toString();
    return false;
  }
  const xml::Element *root = document.root();
  const xml::Attribute *version = root->findAttribute(u"Version");
  // The root name may differ in case, but the version must match exactly; an older or newer file
  // is refused as a whole.
  if (root->name().compare(TableDefinitionsRoot, Qt::CaseInsensitive) != 0 || !version ||
      numtext::readInt(version->valueView()) != TableDefinitionsVersion) {
    m_lastStatus = TTableFileStatus::Refused;
    return false;
  }
  for (const xml::Element *e : root->children(u"Table")) {
    const xml::Attribute *id = e->findAttribute(u"TableID");
    if (!id)
      continue;
    const int tableID = numtext::readInt(id->valueView());
    auto read = std::make_unique<TTable>(DefaultDisplayDevice, DefaultData, 0, 0, DefaultTableConfig);
    read->TableID = tableID;
    // An entry that cannot be read is skipped, and a table with that ID keeps its present layout.
    if (!read->LoadFromXML(e))
      continue;
    if (TTable *existing = GetTableByID(tableID)) {
      // Only the layout is moved, so pointers to the existing table stay valid and its name is not
      // changed by the file. If an ID occurs twice in the file, the later entry wins.
      existing->TakeLayout(*read);
    } else {
      if (const xml::Attribute *name = e->findAttribute(u"TableName"))
        read->TableName = name->value();
      Add(std::move(read));
    }
  }
  // Set even if no entry was usable: the status describes the file, not the number of tables taken
  // from it.
  m_lastStatus = TTableFileStatus::Read;
  return true;
}

bool TTableList::SaveToXML(const QString &fileName, QString *error) const
{
  xml::Document document;
  xml::Element *root = document.createRoot(TableDefinitionsRoot);
  root->setAttribute(QStringLiteral("Version"), numtext::formatInt(TableDefinitionsVersion));
  for (const auto &table : m_items)
    table->SaveToXML(root->addChild(QStringLiteral("Table")));
  if (document.saveToFile(fileName))
    return true;
  // The message is optional for the caller. Saving leaves the status and error text of the last
  // load alone.
  if (error)
    *error = document.error().message;
  return false;
}
