/*
 * Turns the readings of a test into a table of cell texts and puts that table on pages or into CSV
 * text. BuildReportRows fills the cell list of each column first; the page drawing and the CSV
 * code then read those lists, so they show nothing of the readings until it has run. The pages are
 * made one per call, and the row index, summary index and pixel position kept in the object tell
 * the next call where to go on. The column settings are separate from this: they are read from and
 * written to an XML file and reach the report through no code here.
 */
#include "TabularReport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "SoilBar.h"
#include "TestHeader.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
constexpr double kFoot = 0.3048;
// Put behind cell texts to keep right-aligned text off the column's line; the CSV form trims it
// away again.
const QString kPad = QStringLiteral("  ");

// The soil column is not a channel of the list, so its caption is fixed here. Without a channel
// list every other column gets an empty caption.
QString channelCaption(const TCPTChannelList *channels, int channel)
{
  if (channel == SoilDescriptionColumn)
    return QStringLiteral("Soil description name");
  return channels ? channels->GetDisplayString(channel, cdName, false, udNone) : QString();
}

// True is written as -1, and readBool takes every whole number but 0 as true, so both -1 and 1
// read back as true.
QString boolText(bool value)
{
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Returns false and leaves the value as it was when the attribute is missing or is not a whole
// number, so the caller's default survives.
bool readBool(const xml::Element *e, QStringView name, bool &value)
{
  const xml::Attribute *a = e->findAttribute(name);
  if (!a)
    return false;
  bool ok = false;
  const int n = a->value().trimmed().toInt(&ok);
  if (ok)
    value = n != 0;
  return ok;
}

// Has three outcomes: a missing or malformed attribute keeps the old value, an empty one gives
// NaN, and a finite number replaces the value. The empty case is the counterpart of realText,
// which writes NaN as an empty text.
void readDouble(const xml::Element *e, QStringView name, double &value)
{
  const xml::Attribute *a = e->findAttribute(name);
  if (!a)
    return;
  if (a->value().trimmed().isEmpty()) {
    value = std::nan("");
    return;
  }
  bool ok = false;
  const double v = a->value().trimmed().toDouble(&ok);
  if (ok && std::isfinite(v))
    value = v;
}

// A missing attribute leaves ok false, so it is handled like malformed text and the old value
// stays.
void readInt(const xml::Element *e, QStringView name, int &value)
{
  const xml::Attribute *a = e->findAttribute(name);
  bool ok = false;
  const int v = a ? a->value().trimmed().toInt(&ok) : 0;
  if (ok)
    value = v;
}

QString realText(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'g', 15);
}

void loadFont(const xml::Element *parent, const char *name, TFont &font)
{
  if (const xml::Element *e = parent->findChild(QString::fromLatin1(name)))
    LoadFontFromXML(e, &font);
}

void saveFont(xml::Element *parent, const char *name, const TFont &font)
{
  SaveFontToXML(parent->addChild(QString::fromLatin1(name)), &font);
}

// Whole millimetres, halves to the even neighbour.
bool reachedMark(double depth, double mark)
{
  // Marks are made by adding the step again and again, which gathers rounding errors: 0.2 added
  // three times is slightly more than 0.6, and a reading at 0.6 would miss it. In whole
  // millimetres both are 600 and the mark counts as reached. A NaN depth reaches no mark, because
  // comparisons with NaN are false.
  return std::nearbyint(depth * 1000.0) >= std::nearbyint(mark * 1000.0);
}

// Depths come in metres; 3.048 m gives "3.048", or "10.000" in feet. NaN gives an empty text.
QString depthText(double depth, bool feet)
{
  if (std::isnan(depth))
    return {};
  return QString::number(feet ? depth / kFoot : depth, 'f', 3);
}

// An empty text stays empty, so a cell without a value does not turn into blanks.
QString padded(const QString &text)
{
  return text.isEmpty() ? text : text + kPad;
}

QString valueText(const TDaneSondowania &test, int channel, double value)
{
  QString result;
  test.GetValueAsString(channel, result, value);
  return result;
}

// A channel the test does not have reads as NaN, which the callers treat like a missing reading.
double valueAt(const TDaneSondowania &test, int channel, int row)
{
  const TKanal *k = test.GetChannel(channel);
  return k ? k->Get(row) : std::nan("");
}

// Averages the rows first to last, both included. NaN readings are left out of the sum and of the
// divisor, so 2, NaN and 4 give 3; with no usable reading the cell is empty instead of a division
// by zero.
QString meanText(const TDaneSondowania &test, int channel, int first, int last)
{
  double sum = 0;
  int n = 0;
  for (int row = first; row <= last; ++row) {
    const double v = valueAt(test, channel, row);
    if (!std::isnan(v)) {
      sum += v;
      ++n;
    }
  }
  return n == 0 ? QString() : padded(valueText(test, channel, sum / n));
}

} // namespace

// Settings ---------------------------------------------------------------------------------------

TReportColumnSettings::TReportColumnSettings(int channel, const TCPTChannelList *channels)
    : ChannelNumber(channel), Description(channelCaption(channels, channel))
{
}

// Looks for the channel first, so a channel number occurs once at most in the list. The returned
// pointer stays valid when further columns are appended, because the vector moves the owning
// pointers and not the settings themselves.
TReportColumnSettings *TReportSettings::AppendColumn(int channel)
{
  if (TReportColumnSettings *existing = GetByChannelNumber(channel))
    return existing;
  m_columns.push_back(std::make_unique<TReportColumnSettings>(channel, m_channels));
  return m_columns.back().get();
}

TReportColumnSettings *TReportSettings::GetByChannelNumber(int channel) const
{
  for (const auto &c : m_columns)
    if (c->ChannelNumber == channel)
      return c.get();
  return nullptr;
}

// Clears the choice but keeps the columns, with their widths, fonts and descriptions.
void TReportSettings::ResetSelected()
{
  for (auto &c : m_columns)
    c->Selected = false;
}

void TReportSettings::LoadFromXML(const QString &fileName)
{
  if (fileName.isEmpty() || !QFile::exists(fileName))
    return;
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return;
  const xml::Element *root = doc.root();
  if (root->name().compare(QLatin1String("CPTReportSettings"), Qt::CaseInsensitive) != 0)
    return;
  const xml::Attribute *version = root->findAttribute(u"Version");
  bool ok = false;
  if (!version || version->value().trimmed().toDouble(&ok) != 1.01 || !ok)
    return;
  readDouble(root, u"TitleRowHeight", TitleRowHeight);
  readDouble(root, u"DescriptionRowHeight", DescriptionRowHeight);
  readDouble(root, u"DataInterval", DataInterval);
  readInt(root, u"ReportDataType", ReportDataType);
  readBool(root, u"IncludeReportDate", IncludeReportDate);
  readBool(root, u"IncludePageNumber", IncludePageNumber);
  loadFont(root, "TitleFont", TitleFont);
  loadFont(root, "HeaderFont", HeaderFont);
  loadFont(root, "SummaryFont", SummaryFont);
  // Ids are added behind those already held, and duplicates are skipped, so loading the same file
  // twice does not double the list.
  if (const xml::Element *elements = root->findChild(u"HeaderElements"))
    for (const QString &value : elements->attributeValues(u"HeaderID")) {
      bool isNumber = false;
      const int id = value.trimmed().toInt(&isNumber);
      if (isNumber && std::find(SelectedHeaderElements.begin(), SelectedHeaderElements.end(), id) ==
                          SelectedHeaderElements.end())
        SelectedHeaderElements.push_back(id);
    }
  for (const xml::Element *e : root->children(u"CPTReportColumn")) {
    const xml::Attribute *number = e->findAttribute(u"ChannelNumber");
    bool isNumber = false;
    const int channel = number ? number->value().trimmed().toInt(&isNumber) : 0;
    if (!isNumber)
      continue;
    // A channel already in the list is updated in place and keeps its position; a new one goes to
    // the end. Attributes missing from the file leave the column's values untouched.
    TReportColumnSettings *column = AppendColumn(channel);
    readDouble(e, u"Width", column->Width);
    // An absent description keeps the present one, while an empty one is replaced by the channel's
    // own caption.
    if (e->hasAttribute(u"Description")) {
      column->Description = e->attribute(u"Description");
      if (column->Description.isEmpty())
        column->Description = channelCaption(m_channels, channel);
    }
    readBool(e, u"Selected", column->Selected);
    loadFont(e, "HeaderFont", column->HeaderFont);
    loadFont(e, "DataFont", column->DataFont);
  }
}

// Writes the names and forms LoadFromXML expects; a change to a name, or to the version text, must
// be made in both, or the loader ignores what was saved.
bool TReportSettings::SaveToXML(const QString &fileName) const
{
  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("CPTReportSettings"));
  root->addAttribute(QStringLiteral("Version"), QStringLiteral("1.01"));
  root->addAttribute(QStringLiteral("TitleRowHeight"), realText(TitleRowHeight));
  root->addAttribute(QStringLiteral("DescriptionRowHeight"), realText(DescriptionRowHeight));
  root->addAttribute(QStringLiteral("DataInterval"), realText(DataInterval));
  root->addAttribute(QStringLiteral("ReportDataType"), QString::number(ReportDataType));
  root->addAttribute(QStringLiteral("IncludeReportDate"), boolText(IncludeReportDate));
  root->addAttribute(QStringLiteral("IncludePageNumber"), boolText(IncludePageNumber));
  saveFont(root, "TitleFont", TitleFont);
  saveFont(root, "HeaderFont", HeaderFont);
  saveFont(root, "SummaryFont", SummaryFont);
  // All ids go onto one element under the same attribute name, which is why the loader collects
  // them with attributeValues instead of asking for a single attribute.
  xml::Element *elements = root->addChild(QStringLiteral("HeaderElements"));
  for (int id : SelectedHeaderElements)
    elements->addAttribute(QStringLiteral("HeaderID"), QString::number(id));
  for (const auto &c : m_columns) {
    xml::Element *e = root->addChild(QStringLiteral("CPTReportColumn"));
    e->addAttribute(QStringLiteral("ChannelNumber"), QString::number(c->ChannelNumber));
    e->addAttribute(QStringLiteral("Width"), realText(c->Width));
    e->addAttribute(QStringLiteral("Description"), c->Description);
    e->addAttribute(QStringLiteral("Selected"), boolText(c->Selected));
    saveFont(e, "HeaderFont", c->HeaderFont);
    saveFont(e, "DataFont", c->DataFont);
  }
  return doc.saveToFile(fileName);
}

// Report data -------------------------------------------------------------------------------------

void TCPTColumn::Assign(const TCPTColumn *source)
{
  // A null source leaves the column unchanged. Otherwise all fields are taken over, the cell texts
  // included.
  if (!source)
    return;
  Font = source->Font;
  HeaderFont = source->HeaderFont;
  Caption = source->Caption;
  Size = source->Size;
  Channel = source->Channel;
  Dane = source->Dane;
}

// The order of the ids is the order of the lines on the page and in the CSV. An id without a
// field, or a null test, still gets its element, with empty texts, so the count does not depend on
// the test. All elements start unselected and print nothing until chosen.
THeaderElements::THeaderElements(const TDaneSondowania *test)
{
  for (int id : {1, 100, 200, 115, 15, 110, 13, 126}) {
    THeaderElement element;
    element.HeaderID = id;
    if (const THeaderField *field = test && test->Header ? test->Header->GetField(id) : nullptr) {
      element.Title = field->TableDescription();
      element.Description = field->AsString();
    }
    m_items.push_back(element);
  }
}

// The pointer leads into the vector itself; it holds because no method adds or removes elements
// after construction.
THeaderElement *THeaderElements::GetByHeaderID(int id)
{
  for (auto &e : m_items)
    if (e.HeaderID == id)
      return &e;
  return nullptr;
}

// Unlike TReportSettings::AppendColumn this does not look for an existing column, so a channel can
// appear twice. The new column has no cells until BuildReportRows runs.
TCPTColumn *TCPTRaportS::AddColumn(int channel, const QString &caption, double size)
{
  auto column = std::make_unique<TCPTColumn>();
  column->Channel = channel;
  column->Caption = caption;
  column->Size = size;
  Columns.push_back(std::move(column));
  return Columns.back().get();
}

// A layer holds its top but not its bottom: with top 2.0 and thickness 1.5 it covers 2.0 up to
// just below 3.5, and 3.5 itself belongs to the layer that starts there. The first matching layer
// wins.
QString GetSoilAtDepth(const TDaneSondowania &test, double depth)
{
  const TSoilBar *bar = test.SoilBar();
  if (!test.SlupekWidoczny || !bar)
    return {};
  for (int i = 0; i < bar->Count(); ++i) {
    const TClassificationLayer *layer = bar->Get(i);
    if (layer->Top <= depth && depth < layer->Top + layer->Thickness)
      return layer->Opis;
  }
  return {};
}

QString ReportUnitText(const TDaneSondowania &test, int channel, bool feet)
{
  if (channel == SoilDescriptionColumn)
    return {};
  if (channel == 0)
    return feet ? QStringLiteral("[ft]") : QStringLiteral("[m]");
  return QStringLiteral("[") + test.ChannelUnit(channel, udShort) + QStringLiteral("]");
}

// Each row is made by appending one cell to every column, which keeps the lists equally long;
// RowCount relies on that, as it looks at the first column alone. Old cells are cleared first, so
// the function can be called again after the style or step was changed.
void BuildReportRows(TCPTRaportS &report, const TDaneSondowania &test, bool feet)
{
  const int count = test.Count();
  auto depth = [&](int row) { return valueAt(test, 0, row); };
  auto cell = [&](const TCPTColumn &c, int row) {
    if (c.Channel == SoilDescriptionColumn)
      return padded(GetSoilAtDepth(test, depth(row)));
    if (c.Channel == 0)
      return padded(depthText(depth(row), feet));
    return padded(valueText(test, c.Channel, valueAt(test, c.Channel, row)));
  };
  for (auto &column : report.Columns) {
    column->Dane.clear();
    // The mean style makes all its rows further down. The other two start with a row from reading
    // 1, and reading 0 gets no row of its own.
    if (report.ReportStyle == 1)
      continue;
    const TCPTColumn &c = *column;
    if (c.Channel == SoilDescriptionColumn) {
      // The first row takes the description of the topmost layer, whatever the depth of reading 1
      // is.
      const TSoilBar *bar = test.SoilBar();
      column->Dane << (test.SlupekWidoczny && bar && bar->Count() > 0 ? padded(bar->Get(0)->Opis) : QString());
    } else {
      column->Dane << cell(c, 1);
    }
  }
  // The step is in metres even when the depth texts are in feet; the marks are converted when they
  // are written.
  const double step = report.DataIncrement;
  if (report.ReportStyle == 0) {
    for (int row = 2; row < count; ++row)
      for (auto &column : report.Columns)
        column->Dane << cell(*column, row);
  } else if (report.ReportStyle == 2) {
    // Marks count from the depth of reading 0. With a step of 0.2 and depths 0, 0.15, 0.25, 0.45
    // and 0.5, the depth column reads 0.150 (first row), 0.200, 0.400 and 0.500 (last reading).
    double base = depth(0);
    for (int i = 1; i <= count - 2; ++i) {
      if (!reachedMark(depth(i), base + step))
        continue;
      // The depth cell shows the mark, not the depth of the reading, while the other cells come
      // from the first reading that reached the mark.
      for (auto &column : report.Columns) {
        if (column->Channel == SoilDescriptionColumn)
          column->Dane << GetSoilAtDepth(test, depth(i));
        else if (column->Channel == 0)
          column->Dane << padded(depthText(base + step, feet));
        else
          column->Dane << cell(*column, i);
      }
      // Moves on by one mark per reading at most, so a reading that jumps over several marks still
      // gives a single row.
      base += step;
    }
    // The last reading closes the table with its true depth, which is why the loop stops one
    // reading before it.
    for (auto &column : report.Columns)
      column->Dane << (column->Channel == SoilDescriptionColumn ? GetSoilAtDepth(test, depth(count - 1))
                                                                 : cell(*column, count - 1));
  } else if (report.ReportStyle == 1 && count > 0) {
    // Intervals count from the depth of reading 1, though the first mean also takes in reading 0.
    // With a step of 0.2 and depths 0, 0.1, 0.2, 0.3 and 0.4, the first interval ends at 0.3:
    // readings 0 to 3 are averaged under depth 0.200, then readings 3 and 4 under 0.400.
    double centre = depth(1) + step / 2;
    double end = depth(1) + step;
    int start = 0;
    auto row = [&](int last, double soilDepth) {
      for (auto &column : report.Columns) {
        if (column->Channel == SoilDescriptionColumn)
          column->Dane << GetSoilAtDepth(test, soilDepth);
        else if (column->Channel == 0)
          column->Dane << padded(depthText(centre, feet));
        else
          column->Dane << meanText(test, column->Channel, start, last);
      }
    };
    // A step of 0 or less would close an interval at every reading forever; it gives one mean.
    for (int i = 0; step > 0 && i <= count - 2; ++i) {
      if (!reachedMark(depth(i), end))
        continue;
      row(i, depth(i));
      // The reading that closes an interval also opens the next, so it counts in both means.
      start = i;
      centre += step;
      end += step;
    }
    // Whatever is left after the last closed interval becomes a final row, labelled with the
    // centre of a full interval even if the readings end sooner.
    row(count - 1, centre);
  }
}

// Pages -------------------------------------------------------------------------------------------

TReportPages::TReportPages(const TCPTRaportS &report, const TDaneSondowania &test, const TPreviewDevice &device,
                           bool feet, QDate date)
    : m_report(report), m_test(test), m_device(device), m_feet(feet), m_date(date)
{
  // Margins become pixel edges once, here. The report, test and device are held by reference, so
  // they must outlive this object, and later changes to the margins or the page size do not reach
  // these edges.
  m_left = px(report.LeftMargin);
  m_top = py(report.TopMargin);
  m_right = device.PageWidth - px(report.RightMargin);
  m_bottom = device.PageHeight - py(report.BottomMargin);
}

int TReportPages::px(double mm) const
{
  return m_device.MMToXPx(mm);
}

int TReportPages::py(double mm) const
{
  return m_device.MMToYPx(mm);
}

// Pages have to be asked for in order from 0, because a later page goes on from the indexes the
// previous one left behind. Page 0 resets them and is the one page with the title block. A report
// without rows draws no table at all, not even its captions.
bool TReportPages::DrawPage(QPainter &painter, int pageIndex)
{
  painter.save();
  PrintPosition = m_top;
  if (pageIndex == 0) {
    LatestSummary = 0;
    DataIndex = 0;
    drawTitleBlock(painter);
  }
  int bottom = m_bottom;
  if (m_report.IncludeReportDate || m_report.IncludePageNumber) {
    QFont font = PixelFont(TFont(QStringLiteral("Arial"), 10, 0), m_device.DpiY);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The letters reach above and below the base line, so their box is a fair height for a line of
    // text.
    const int h = QFontMetrics(font).boundingRect(QStringLiteral("Ay")).height();
    // The footer's height is taken off the limit, so table and summary stop above the date and
    // page number.
    bottom = m_bottom - h;
    if (m_report.IncludePageNumber)
      painter.drawText(QRect(m_left, bottom, m_right - m_left, h), Qt::AlignRight | Qt::AlignTop,
                       QString::number(pageIndex + 1));
    if (m_report.IncludeReportDate)
      painter.drawText(QRect(m_left + px(1), bottom, m_right - m_left, h), Qt::AlignLeft | Qt::AlignTop,
                       QLocale::system().toString(m_date, QLocale::ShortFormat));
  }
  bool more = false;
  if (DataIndex < m_report.RowCount())
    more = drawTable(painter, bottom);
  // The summary starts when the table has finished, on the same page if there is room, and
  // LatestSummary lets it run over further pages.
  if (!more && !m_report.Summary.isEmpty() && LatestSummary < m_report.Summary.size())
    more = drawSummary(painter, bottom);
  painter.restore();
  return more;
}

void TReportPages::drawTitleBlock(QPainter &painter)
{
  // The logo box sits in the top right corner and is drawn even without a picture. Title and
  // header lines end 5 mm to the left of it.
  QRect logo(m_right - px(40), m_top, px(40), py(25));
  const QFont titleFont = PixelFont(m_report.TitleFont, m_device.DpiY);
  painter.setFont(titleFont);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  const int textRight = logo.left() - px(5);
  if (!m_report.Title.isEmpty()) {
    const int line = QFontMetrics(titleFont).height();
    const QRect textRect(m_left, m_top, std::max(1, textRight - m_left), line);
    // The rectangle is one line high, but with word wrap the measured one grows to the height the
    // whole title needs.
    const QRect measured =
        painter.boundingRect(textRect, Qt::AlignHCenter | Qt::TextWordWrap, m_report.Title);
    // The title frame is at least as tall as the logo box, and a longer title stretches the logo
    // box in turn, so both end on the same line.
    const int frameBottom = std::max(m_top + std::max(line, measured.height()) + py(1), logo.bottom());
    painter.drawRect(QRect(QPoint(m_left, m_top), QPoint(logo.left(), frameBottom)));
    painter.drawText(QRect(m_left, m_top, textRect.width(), std::max(line, measured.height())),
                     Qt::AlignHCenter | Qt::TextWordWrap, m_report.Title);
    if (frameBottom > logo.bottom())
      logo.setBottom(frameBottom);
    PrintPosition = frameBottom + py(5);
  }
  painter.drawRect(logo);
  if (!LogoFileName.isEmpty() && QFile::exists(LogoFileName)) {
    const QImage picture(LogoFileName);
    const QRect inner = logo.adjusted(px(2), py(2), -px(2), -py(2));
    if (!picture.isNull() && inner.width() > 0 && inner.height() > 0) {
      // The larger of the two ratios makes the picture fit whole with its proportions kept. A
      // picture of 800 by 300 in a space of 200 by 100 has ratios 4 and 3; divided by 4 it becomes
      // 200 by 75, and the whole-number halves draw it as 200 by 74 around the centre.
      const double scale =
          std::max(double(picture.width()) / inner.width(), double(picture.height()) / inner.height());
      const int halfW = int(std::lround(picture.width() / scale)) / 2;
      const int halfH = int(std::lround(picture.height() / scale)) / 2;
      const QPoint c = logo.center();
      painter.drawImage(QRect(c.x() - halfW, c.y() - halfH, 2 * halfW, 2 * halfH), picture);
    }
  }
  QStringList lines;
  for (int i = 0; i < m_report.Header.Count(); ++i) {
    const THeaderElement *e = m_report.Header.Get(i);
    if (e->Selected)
      lines << QStringLiteral("%1: %2").arg(e->Title, e->Description);
  }
  if (!lines.isEmpty()) {
    const QFont font = PixelFont(m_report.HeaderFont, m_device.DpiY);
    painter.setFont(font);
    const int line = QFontMetrics(font).height();
    const QString text = lines.join(QLatin1Char('\n'));
    const int align = (m_report.HeaderAligment == raRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap;
    // Without a title PrintPosition is still at the top margin, so these lines start level with
    // the logo.
    const QRect area(m_left, PrintPosition, std::max(1, textRight - m_left), line);
    const int height = painter.boundingRect(area, align, text).height();
    painter.drawText(QRect(m_left, PrintPosition, area.width(), std::max(line, height + 2)), align, text);
    PrintPosition += height + py(5);
  }
  // Short header lines can end beside the logo box; this keeps the table from running into it.
  PrintPosition = std::max(PrintPosition, logo.bottom() + py(2));
}

// Runs once per page and repeats captions and units each time. Returns true when another page is
// needed and leaves DataIndex at the first row not yet drawn; on false PrintPosition is the
// table's end, where the summary goes on.
bool TReportPages::drawTable(QPainter &painter, int bottom)
{
  const int tableTop = PrintPosition;
  std::vector<int> rights;
  int x = m_left;
  for (const auto &c : m_report.Columns) {
    // The edges add up the widths already rounded to pixels, and cells and vertical lines share
    // them, so they meet exactly. The table's width is the sum of its columns and is not fitted to
    // the right margin.
    x += px(c->Size);
    rights.push_back(x);
  }
  const int tableRight = x;
  const int step = py(0.5);
  painter.setPen(QPen(Qt::black, 1));
  auto rule = [&] {
    painter.drawLine(m_left, PrintPosition, tableRight, PrintPosition);
    PrintPosition += step;
  };
  // The vertical lines can be drawn only once the table's end on this page is known, so each way
  // out of this function calls this before it lifts the clipping.
  auto close = [&] {
    painter.drawLine(m_left, PrintPosition, tableRight, PrintPosition);
    painter.drawLine(m_left, tableTop, m_left, PrintPosition);
    for (int r : rights)
      painter.drawLine(r, tableTop, r, PrintPosition);
  };
  // Content taller than what is left below it is cut at the page's bottom limit.
  painter.setClipRect(QRect(0, 0, m_device.PageWidth, std::max(0, bottom)));
  rule();
  int captionHeight = 0;
  int left = m_left;
  for (std::size_t i = 0; i < m_report.Columns.size(); ++i) {
    const TCPTColumn &c = *m_report.Columns[i];
    painter.setFont(PixelFont(c.HeaderFont, m_device.DpiY));
    const QRect cellRect(QPoint(left + px(0.25), PrintPosition), QPoint(rights[i] - px(0.25), PrintPosition + 1));
    if (!c.Caption.isEmpty()) {
      const QRect measured = painter.boundingRect(cellRect, Qt::AlignHCenter | Qt::TextWordWrap, c.Caption);
      painter.drawText(QRect(cellRect.left(), PrintPosition, cellRect.width(), measured.height()),
                       Qt::AlignHCenter | Qt::TextWordWrap, c.Caption);
      // Captions wrap within their column, so the tallest one sets the height of the whole caption
      // row.
      captionHeight = std::max(captionHeight, measured.height());
    }
    left = rights[i];
  }
  PrintPosition += captionHeight;
  rule();
  int unitHeight = 0;
  left = m_left;
  for (std::size_t i = 0; i < m_report.Columns.size(); ++i) {
    const TCPTColumn &c = *m_report.Columns[i];
    const QFont font = PixelFont(c.HeaderFont, m_device.DpiY);
    painter.setFont(font);
    const int h = QFontMetrics(font).height();
    unitHeight = std::max(unitHeight, h);
    painter.drawText(QRect(left, PrintPosition, rights[i] - left, h), Qt::AlignHCenter | Qt::AlignTop,
                     ReportUnitText(m_test, c.Channel, m_feet));
    left = rights[i];
  }
  PrintPosition += unitHeight + step;

  const int rows = m_report.RowCount();
  bool firstOnPage = true;
  for (; DataIndex < rows; ++DataIndex) {
    // Cell texts are not wrapped, so the row's height depends on the columns' fonts alone and not
    // on its contents.
    int height = 0;
    for (const auto &c : m_report.Columns)
      height = std::max(height, QFontMetrics(PixelFont(c->Font, m_device.DpiY)).height());
    // A row that fits on no page is drawn on its fresh page, cut at the bottom limit; any other
    // row that does not fit waits for the next page.
    if (PrintPosition + height > bottom && !firstOnPage) {
      // DataIndex is not advanced here, so the same row opens the next page. With the limit at
      // 1000, a row 15 high still fits at 985 but not at 990.
      close();
      painter.setClipping(false);
      return true;
    }
    painter.drawLine(m_left, PrintPosition, tableRight, PrintPosition);
    for (std::size_t i = 0; i < m_report.Columns.size(); ++i) {
      const TCPTColumn &c = *m_report.Columns[i];
      painter.setFont(PixelFont(c.Font, m_device.DpiY));
      const int cellLeft = i == 0 ? m_left : rights[i - 1];
      painter.drawText(QRect(cellLeft, PrintPosition, rights[i] - cellLeft, height), Qt::AlignRight | Qt::AlignTop,
                       DataIndex < c.Dane.size() ? c.Dane[DataIndex] : QString());
    }
    PrintPosition += height;
    firstOnPage = false;
    // Can happen only with the first row of a page, since later rows were checked before drawing.
    if (PrintPosition > bottom) {
      // The cut row used the page up.
      PrintPosition = bottom;
      // The return skips the loop's own increment; without this step the same cut row would be
      // drawn again on each further page.
      ++DataIndex;
      close();
      painter.setClipping(false);
      // A waiting summary also asks for a page, because this one has no room left for it.
      return DataIndex < rows || !m_report.Summary.isEmpty();
    }
  }
  close();
  painter.setClipping(false);
  return false;
}

bool TReportPages::drawSummary(QPainter &painter, int bottom)
{
  // An untouched PrintPosition means nothing stands above on this page, so the 5 mm gap is left
  // out. The title block moves the position on page 0, so this applies to later pages.
  const bool freshPage = PrintPosition == m_top;
  if (!freshPage)
    PrintPosition += py(5);
  if (PrintPosition > bottom && !freshPage)
    return true;
  const QFont font = PixelFont(m_report.SummaryFont, m_device.DpiY);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const int h = QFontMetrics(font).boundingRect(QStringLiteral("Ay")).height();
  bool first = true;
  painter.setClipRect(QRect(0, 0, m_device.PageWidth, std::max(0, bottom)));
  while (LatestSummary < m_report.Summary.size()) {
    // A line taller than a whole page is drawn cut on its fresh page rather than asked for forever.
    if (PrintPosition + h > bottom && !(first && freshPage)) {
      painter.setClipping(false);
      // LatestSummary points at the line that did not fit. A fresh page draws at least one line,
      // so the paging comes to an end.
      return true;
    }
    painter.drawText(QRect(m_left, PrintPosition, m_right - m_left, h), Qt::AlignLeft | Qt::AlignTop,
                     m_report.Summary[LatestSummary]);
    ++LatestSummary;
    PrintPosition += h;
    first = false;
  }
  painter.setClipping(false);
  return false;
}

// CSV --------------------------------------------------------------------------------------------

namespace
{
// Every line of the CSV form, each handed over as it is made.
void forEachCsvLine(const TCPTRaportS &report, const TDaneSondowania &test, bool feet, QChar separator,
                    const std::function<void(const QString &)> &line)
{
  if (!report.Title.isEmpty())
    line(report.Title);
  for (int i = 0; i < report.Header.Count(); ++i) {
    const THeaderElement *e = report.Header.Get(i);
    if (e->Selected)
      line(QStringLiteral("%1: %2").arg(e->Title, e->Description));
  }
  QString captions, units;
  for (const auto &c : report.Columns) {
    // The separator follows each field, the last one included: captions A and B with a semicolon
    // give "A;B;". The units and data rows are built the same way, so the fields line up.
    captions += c->Caption + separator;
    units += ReportUnitText(test, c->Channel, feet) + separator;
  }
  line(captions);
  line(units);
  QString row;
  for (int r = 0; r < report.RowCount(); ++r) {
    row.clear();
    for (const auto &c : report.Columns) {
      // A column with fewer cells gives an empty field, which keeps later columns in their place.
      if (r < c->Dane.size())
        row += QStringView(c->Dane[r]).trimmed();
      row += separator;
    }
    line(row);
  }
  for (const QString &summary : report.Summary)
    line(summary);
}
} // namespace

QStringList ReportCsvLines(const TCPTRaportS &report, const TDaneSondowania &test, bool feet, QChar separator)
{
  QStringList lines;
  forEachCsvLine(report, test, feet, separator, [&](const QString &line) { lines << line; });
  return lines;
}

QByteArray EncodeReportText(const QString &text)
{
  // Plain ASCII has the same bytes in both encodings, so it needs neither a conversion nor a
  // byte-order mark.
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii)
    return text.toLatin1();
  const QByteArray narrow = text8::toWindows1252(text);
  // Converting back and comparing shows whether any character was lost. A single "ł", which
  // Windows-1252 lacks, is enough to turn the whole text to UTF-8.
  if (text8::fromWindows1252(narrow) == text)
    return narrow;
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool SaveReportCsv(const QString &fileName, const TCPTRaportS &report, const TDaneSondowania &test, bool feet,
                   QChar separator, QString *error)
{
  // The text is gathered completely before it is encoded, because one character in the last line
  // can decide the encoding of the whole file.
  QString text;
  forEachCsvLine(report, test, feet, separator, [&](const QString &line) {
    text += line;
    text += QStringLiteral("\r\n");
  });
  return text8::writeFileAtomically(fileName, EncodeReportText(text), error);
}
