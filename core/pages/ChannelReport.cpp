/*
 * Turns a test's depth and channel values into a table, splits it into pages, draws them and
 * writes them as text. The stages share one TRepSet: the opening step fills titles, units and
 * fonts, stored settings may then replace titles and fonts, building fills WybrKan and Val, and
 * pagination turns those into the cell texts in Teksty. Drawing and text export read Teksty, so a
 * change of columns, step or titles shows up in the rows only after building and paginating again.
 * Pagination and drawing need the same device and options, or the rows no longer fit the page they
 * were counted for.
 */
#include "ChannelReport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "IniFile.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "ImportExportSettings.h"
#include "TabularReport.h" // EncodeReportText
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace
{
// Metres in one foot: a depth of 3.048 is shown as 10 when Feet is set.
constexpr double kFoot = 0.3048;
const QString kSection = QStringLiteral("Raport");


// A channel the test lacks gives NaN, so the row keeps its full number of cells.
double valueAt(const TDaneSondowania &test, int channel, int row)
{
  const TKanal *k = test.GetChannel(channel);
  return k ? k->Get(row) : std::nan("");
}

// Edges are pixel positions on the page, not sizes; gap is one millimetre measured vertically.
struct TMetrics {
  int left, top, right, bottom, gap;
};

TMetrics pageMetrics(const TPreviewDevice &device, const TChannelReportOptions &options)
{
  return {device.MMToXPx(options.LeftMargin), device.MMToYPx(options.TopMargin),
          device.PageWidth - device.MMToXPx(options.RightMargin),
          device.PageHeight - device.MMToYPx(options.BottomMargin), device.MMToYPx(1.0)};
}

// Values outside 0 to 500 are replaced, not clamped: with a default of 20, both -5 and 501 give
// 20.
int readMargin(const IniFile &ini, const char *key, int def)
{
  const int value = ini.readInteger(kSection, QString::fromLatin1(key), def);
  return value >= 0 && value <= 500 ? value : def;
}
} // namespace

void InitChannelReport(TRepSet &set, const TDaneSondowania &test, const TCPTChannelList &channels, bool feet)
{
  set.Feet = feet;
  const TFont bold(QStringLiteral("Arial"), 10, 0, true);
  set.CzNagl.fill(bold);
  set.Czcionka = TFont(QStringLiteral("Arial"), 10, 0);
  set.Tytuly[0] = test.DepthStyle == 0 ? QStringLiteral("Length") : QStringLiteral("Depth");
  set.Jednostki[0] = feet ? QStringLiteral("[ft]") : QStringLiteral("[m]");
  for (int slot = 1; slot < ChannelReportSlots; ++slot) {
    // Slot 1 is channel 85 and slot 15 is channel 99. Titles and fonts are overwritten here, so
    // stored settings have to be read after this call.
    const TCPTChannelSettings *settings = channels.GetByNumber(84 + slot);
    set.Tytuly[std::size_t(slot)] = settings ? settings->Shortcut : QString();
    set.Jednostki[std::size_t(slot)] = QStringLiteral("[") + test.ChannelUnit(84 + slot, udShort) + QStringLiteral("]");
  }
}

QStringList ChannelReportItems(const TDaneSondowania &test, const TCPTChannelList &channels)
{
  QStringList items;
  // The bracketed channel number opening the text is what ChannelOfItem reads back later, so the
  // two must agree on the format.
  for (int channel = 85; channel <= 99; ++channel)
    if (test.GetChannel(channel))
      items << channels.GetDisplayString(channel, cdName, true, udShort);
  return items;
}

int ChannelOfItem(const QString &itemText)
{
  // In "[85] x" the bracket closes at 3, so two characters from position 1 give 85. "[]" closes at
  // 1 and is refused by the check for less than 2; text that is not a number also gives -1.
  const qsizetype close = itemText.indexOf(QLatin1Char(']'));
  if (!itemText.startsWith(QLatin1Char('[')) || close < 2)
    return -1;
  bool ok = false;
  const int channel = itemText.mid(1, close - 1).trimmed().toInt(&ok);
  return ok ? channel : -1;
}

void ReadChannelReportSettings(TRepSet &set, TChannelReportOptions &options, const QString &formFile,
                               const QString &iniFile)
{
  if (!QFile::exists(formFile))
    return;
  xml::Document doc;
  // The root is looked at only after a successful load. A file that fails here still lets the INI
  // settings below be read.
  if (doc.loadFromFile(formFile) &&
      doc.root()->name().compare(QLatin1String("ChannelReportHeaders"), Qt::CaseInsensitive) == 0) {
    const std::vector<xml::Element *> entries = doc.root()->children(u"Entry");
    // Entries are matched by position: 0 to 15 are the column headers, 16 is the font of the data
    // rows, and further entries are ignored.
    for (std::size_t i = 0; i < entries.size() && i <= std::size_t(ChannelReportSlots); ++i) {
      TFont &font = i < std::size_t(ChannelReportSlots) ? set.CzNagl[i] : set.Czcionka;
      if (const xml::Element *f = entries[i]->findChild(u"Font")) {
        TFont read = font;
        // A style switch in the file can only add its style, so start from a plain font.
        read.Bold = read.Italic = read.Underline = false;
        LoadFontFromXML(f, &read);
        // A size outside this range discards the whole font that was read, not just its size.
        if (read.Size > 0 && read.Size <= 1000)
          font = read;
      }
      // An attribute that is present but empty blanks the title, while an absent one leaves the
      // current title.
      if (i < std::size_t(ChannelReportSlots) && entries[i]->hasAttribute(u"Text"))
        set.Tytuly[i] = entries[i]->attribute(u"Text");
    }
  }
  const IniFile ini(iniFile);
  // PM fills the right margin, DM the bottom and GM the top. The save function uses the same keys,
  // so both must change together.
  options.LeftMargin = readMargin(ini, "LM", 20);
  options.RightMargin = readMargin(ini, "PM", 20);
  options.BottomMargin = readMargin(ini, "DM", 20);
  options.TopMargin = readMargin(ini, "GM", 20);
  options.Border = ini.readBool(kSection, u"Border", true);
  const int type = ini.readInteger(kSection, u"FileType", 0);
  options.FileType = type >= 0 && type <= 2 ? type : 0;
  const int separator = ini.readInteger(kSection, u"FileSeparator", 0);
  options.FileSeparator = separator >= 0 && separator <= 1 ? separator : 0;
}

bool SaveChannelReportSettings(const TRepSet &set, const TChannelReportOptions &options, const QString &formFile,
                               const QString &iniFile)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("ChannelReportHeaders"));
  // Writes one entry more than there are slots, in the order the reader expects; the last carries
  // only the data font and no text.
  for (int i = 0; i <= ChannelReportSlots; ++i) {
    xml::Element *entry = root->addChild(QStringLiteral("Entry"));
    const bool data = i == ChannelReportSlots;
    if (!data)
      entry->addAttribute(QStringLiteral("Text"), set.Tytuly[std::size_t(i)]);
    SaveFontToXML(entry->addChild(QStringLiteral("Font")), data ? &set.Czcionka : &set.CzNagl[std::size_t(i)]);
  }
  // The form file goes first: if it cannot be written, the INI file stays untouched. If the INI
  // update fails afterwards, the new form file remains and the result is false.
  if (!doc.saveToFile(formFile))
    return false;
  return UpdateIniFile(iniFile, [&](IniFile &ini) {
    ini.writeInteger(kSection, QStringLiteral("LM"), options.LeftMargin);
    ini.writeInteger(kSection, QStringLiteral("PM"), options.RightMargin);
    ini.writeInteger(kSection, QStringLiteral("DM"), options.BottomMargin);
    ini.writeInteger(kSection, QStringLiteral("GM"), options.TopMargin);
    ini.writeBool(kSection, QStringLiteral("Border"), set.Ramka);
    ini.writeFloat(kSection, QStringLiteral("Interval"), set.Skok);
    ini.writeInteger(kSection, QStringLiteral("FileType"), options.FileType);
    ini.writeInteger(kSection, QStringLiteral("FileSeparator"), options.FileSeparator);
  });
}

void BuildChannelReportTable(TRepSet &set, const TDaneSondowania &test, const QStringList &tickedItems, bool border)
{
  // The depth column comes first whatever is ticked, and later code relies on it being column 0.
  set.WybrKan = {QPoint(0, 0)};
  for (const QString &item : tickedItems) {
    const int channel = ChannelOfItem(item);
    // Channel 90 is stored as (90, 6), the slot that holds its title, unit and font. Other items
    // are dropped; columns follow the order of the ticked items.
    if (channel >= 85 && channel <= 99)
      set.WybrKan.push_back(QPoint(channel, channel - 84));
  }
  set.Val.clear();
  const int n = test.Count();
  // Depth is passed separately because a step row shows the computed depth beside the values of
  // the reading that reached it. Only the printed depth is converted to feet; the step is compared
  // with the unconverted depth channel.
  auto row = [&](int reading, double depth) {
    std::vector<double> values;
    values.push_back(set.Feet ? depth / kFoot : depth);
    for (std::size_t c = 1; c < set.WybrKan.size(); ++c)
      values.push_back(valueAt(test, set.WybrKan[c].x(), reading));
    set.Val.push_back(std::move(values));
  };
  if (n > 0) {
    row(1, valueAt(test, 0, 1));
    double g = valueAt(test, 0, 1);
    // A step of 0 or less would make a row of every reading at the same depth; it gives none.
    for (int i = 0; set.Skok > 0 && i <= n - 2; ++i)
      if (valueAt(test, 0, i) >= g + set.Skok) {
        // With a start of 1.00 and a step of 0.2, the limit is 1.20. A reading at 1.22 gives a row
        // labelled 1.20 with the values measured at 1.22, and the next limit is 1.40.
        row(i, g + set.Skok);
        // Advancing by the step, not to the reading's depth, keeps rows evenly spaced from the
        // first depth. One reading adds at most one step row, so after a gap wider than the step
        // the following readings add a row apiece until g catches up.
        g += set.Skok;
      }
    row(n - 1, valueAt(test, 0, n - 1));
  }
  set.Ramka = border;
}

void PaginateChannelReport(TRepSet &set, const TDaneSondowania &test, const TPreviewDevice &device,
                           const TChannelReportOptions &options)
{
  const TMetrics m = pageMetrics(device, options);
  set.LiStr = 1;
  int th = 0;
  for (const QPoint &column : set.WybrKan)
    th = std::max(th, QFontMetrics(PixelFont(set.CzNagl[std::size_t(column.y())], device.DpiY)).height());
  const QFontMetrics data(PixelFont(set.Czcionka, device.DpiY));
  // Room for the two header rows: the tallest title font among the columns, one line of the data
  // font for the units, and three gaps.
  const int hb = data.boundingRect(QStringLiteral("jklmf")).height() + 3 * m.gap + th;
  const int rh = data.boundingRect(QStringLiteral("jklfm")).height() + m.gap;
  const int available = m.bottom - m.top;
  auto newPage = [&] {
    // Titles and units open every page, so data rows start at index 2; the page break test,
    // drawing and text export depend on that.
    QStringList titles, units;
    for (const QPoint &column : set.WybrKan) {
      titles << set.Tytuly[std::size_t(column.y())];
      units << set.Jednostki[std::size_t(column.y())];
    }
    set.Teksty.push_back({titles, units});
  };
  set.Teksty.clear();
  // Even an empty table gets one page with its headers, matching the page count of 1 set above.
  newPage();
  int y = hb;
  for (const std::vector<double> &values : set.Val) {
    y += rh;
    // With hb 60, rh 20 and 120 available, rows end at 80 and 100; the third would reach 120 and
    // moves to a new page. The size test demands at least one data row per page, so a very low
    // page cannot produce pages of headers alone.
    if (y >= available && set.Teksty.back().size() > 2) {
      newPage();
      y = hb + rh;
      ++set.LiStr;
    }
    QStringList cells;
    cells << QString::number(values[0], 'f', 3);
    for (std::size_t c = 1; c < values.size(); ++c) {
      QString text;
      test.GetValueAsString(set.WybrKan[c].x(), text, values[c]);
      cells << text;
    }
    set.Teksty.back().push_back(cells);
  }
}

bool DrawChannelReportPage(QPainter &painter, int pageIndex, const TRepSet &set, const TPreviewDevice &device,
                           const TChannelReportOptions &options)
{
  // An invalid index also returns false, which ends a loop that prints while more pages follow.
  if (pageIndex < 0 || pageIndex >= int(set.Teksty.size()))
    return false;
  const TMetrics m = pageMetrics(device, options);
  const QFont dataFont = PixelFont(set.Czcionka, device.DpiY);
  const QFontMetrics data(dataFont);
  // Column widths over every page, so that the pages line up.
  std::vector<int> widths(set.WybrKan.size(), 0);
  int titleHeight = 0;
  for (std::size_t c = 0; c < set.WybrKan.size(); ++c) {
    const QFont titleFont = PixelFont(set.CzNagl[std::size_t(set.WybrKan[c].y())], device.DpiY);
    const QFontMetrics title(titleFont);
    titleHeight = std::max(titleHeight, title.height());
    // The two spaces on either side are part of the width; the text is later set one space from
    // the right line.
    widths[c] = std::max(title.horizontalAdvance(QStringLiteral("  ") + set.Tytuly[std::size_t(set.WybrKan[c].y())] +
                                                 QStringLiteral("  ")),
                         data.horizontalAdvance(QStringLiteral("  ") + set.Jednostki[std::size_t(set.WybrKan[c].y())] +
                                                QStringLiteral("  ")));
    for (const std::vector<double> &values : set.Val) {
      QString text = c == 0 ? QString::number(values[0], 'f', 2) : QString::number(values[c]);
      widths[c] = std::max(widths[c], data.horizontalAdvance(QStringLiteral("  ") + text + QStringLiteral("  ")));
    }
  }
  // Formatted cells can be wider than the plain numbers measured above, so they are measured too.
  // Rows 0 and 1 are skipped, as titles and units are already counted.
  for (const auto &page : set.Teksty)
    for (std::size_t r = 2; r < page.size(); ++r)
      for (std::size_t c = 0; c < widths.size() && c < std::size_t(page[r].size()); ++c)
        widths[c] = std::max(widths[c], data.horizontalAdvance(QStringLiteral("  ") + page[r][qsizetype(c)] +
                                                               QStringLiteral("  ")));
  const int hh = titleHeight + m.gap;
  const int rowStep = data.boundingRect(QStringLiteral("jlfm")).height() + m.gap;

  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  if (set.Ramka)
    painter.drawRect(QRect(QPoint(m.left, m.top), QPoint(m.right, m.bottom)));
  // The table's own right edge, which the horizontal lines run to; the page margin m.right is used
  // only by the frame.
  int right = m.left;
  for (int w : widths)
    right += w;
  int y = m.top;
  const auto &rows = set.Teksty[std::size_t(pageIndex)];
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // With top 100, title height 30 and row step 20, titles start at 100, units at 130 and data at
    // 150. The title row adds nothing to y at the end of the loop because its height is applied
    // here.
    if (r == 1)
      y = m.top + hh;
    if (r > 0)
      painter.drawLine(m.left, y, right, y);
    int x = m.left;
    const int step = r == 0 ? hh : rowStep;
    for (std::size_t c = 0; c < widths.size() && c < std::size_t(rows[r].size()); ++c) {
      painter.setFont(r == 0 ? PixelFont(set.CzNagl[std::size_t(set.WybrKan[c].y())], device.DpiY) : dataFont);
      const QFontMetrics metrics(painter.font());
      const QString text = rows[r][qsizetype(c)];
      // Cells are right-aligned, one space of their own font away from the column line.
      const int textRight = x + widths[c] - metrics.horizontalAdvance(QLatin1Char(' '));
      // drawText takes the baseline, so the ascent is added to the top of the row.
      painter.drawText(textRight - metrics.horizontalAdvance(text), y + m.gap + metrics.ascent(), text);
      x += widths[c];
    }
    y += r == 0 ? 0 : step;
  }
  // After the loop y is the bottom of the last row, so this line closes the table and the vertical
  // lines end at the same height.
  painter.drawLine(m.left, y, right, y);
  painter.drawLine(m.left, m.top, right, m.top);
  int x = m.left;
  painter.drawLine(x, m.top, x, y);
  for (int w : widths) {
    x += w;
    painter.drawLine(x, m.top, x, y);
  }
  painter.restore();
  return pageIndex + 1 < int(set.Teksty.size());
}

bool SaveChannelReportText(const QString &fileName, const TRepSet &set, QChar separator, QString *error)
{
  QString text;
  // The first page supplies titles and units; later pages start at row 2 so that their repeated
  // headers stay out of the file. Teksty must be paginated beforehand, as an empty one yields
  // empty text.
  for (std::size_t p = 0; p < set.Teksty.size(); ++p)
    for (std::size_t r = p == 0 ? 0 : 2; r < set.Teksty[p].size(); ++r)
      text += set.Teksty[p][r].join(separator) + QStringLiteral("\r\n");
  return text8::writeFileAtomically(fileName, EncodeReportText(text), error);
}
