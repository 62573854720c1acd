/*
 * Loads a GEF CPT file into a test. Header lines are unpacked up to #EOH, the file's columns are
 * matched to program channels, and DataReader turns the data lines into channel arrays that reach
 * the test in one go at the end. The order matters: column matching, which may ask the user, comes
 * before the reader is built, and the depth direction is settled before the first row is stored.
 * Dissipation reports named by the header are read last, and a damaged one is skipped without
 * failing the CPT file. The import settings list is shared state: new column choices are added to
 * it and saved.
 */
#include "GEFFile.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DissipationFiles.h"
#include "GEFHeader.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ReaderSupport.h"
#include "TextFieldHelpers.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace
{

// Marks a missing value in a channel, and a depth not read yet.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Channel of the penetration length. ReadGEFFile aborts when no column is matched to it, because
// the depth of a row comes from this value.
constexpr int kLengthChannel = 59;

// How each column of a data line is read, prepared once from the header.
struct ColumnPlan {
  bool described = false;
  // -1 means the field is still cut from the line, so later columns keep their place, but its
  // value is stored nowhere.
  int channel = -1;
  bool hasVoid = false;
  double voidValue = 0;
  // Stays -1 for the length column too, whose value goes through depth instead of m_pending.
  int slot = -1; // index into the collected channel values
};

// Collects rows in memory, one array per channel used. The calls go in this order: constructor,
// settleDirection, reserve, readLine for each data line, flush. The header and test are held by
// reference and must outlive the reader.
class DataReader
{
public:
  DataReader(TGEFHeader &header, TDaneSondowania &test) : m_header(header), m_test(test)
  {
    // A separator outside ASCII does not fit one byte of the raw lines, so a space is used
    // instead.
    m_separator = char(header.COLUMNSEPARATOR.unicode() < 128 ? header.COLUMNSEPARATOR.unicode() : ' ');
    m_recordSeparator = header.RECORDSEPARATOR.toLatin1().toStdString();
    int maxColumn = header.COLUMN;
    for (int i = 0; i < header.ColumnInfoData.Count(); ++i)
      maxColumn = std::max(maxColumn, header.ColumnInfoData.Get(i)->ColumnNr);
    // GEF columns count from 1, so one extra entry lets the column number be the index: 5 columns
    // give 6 entries, with entry 0 unused. The cap bounds the memory a huge column number in the
    // header could ask for.
    m_plan.resize(size_t(std::max(0, std::min(maxColumn, 100000))) + 1);
    // The first usable void value of each column, gathered once: a header with many columns
    // and many void lines is not searched once per column.
    std::vector<std::optional<double>> voids(m_plan.size());
    for (const TGEFColumnVoid &v : header.COLUMNVOID) {
      bool isColumn = false;
      const int column = v.Column.toInt(&isColumn);
      double value = 0;
      if (isColumn && column >= 1 && column < int(voids.size()) && !voids[size_t(column)] &&
          readers::parseNumber(v.Value.toStdString(), value))
        voids[size_t(column)] = value;
    }
    // These two calls come first so that depth is slot 0 and length slot 1; readLine, rows and
    // flush rely on those fixed positions.
    slotFor(0);
    slotFor(kLengthChannel);
    for (int i = 0; i < header.ColumnInfoData.Count(); ++i) {
      const TGEFColumnInfo *info = header.ColumnInfoData.Get(i);
      // The first description of a column number wins, and a number beyond the plan is ignored.
      if (info->ColumnNr < 1 || info->ColumnNr >= int(m_plan.size()) ||
          m_plan[size_t(info->ColumnNr)].described)
        continue;
      ColumnPlan &p = m_plan[size_t(info->ColumnNr)];
      p.described = true;
      p.channel = info->CPD_Nr >= 0 && info->CPD_Nr <= MaxChannelNumber ? info->CPD_Nr : -1;
      // The first column matched to the length channel supplies the depth. Any further one is
      // stored like an ordinary column.
      if (p.channel == kLengthChannel && m_lengthColumn < 0)
        m_lengthColumn = info->ColumnNr;
      else if (p.channel >= 0)
        p.slot = slotFor(p.channel);
      if (const std::optional<double> &v = voids[size_t(info->ColumnNr)]) {
        p.hasVoid = true;
        p.voidValue = *v;
      }
    }
  }

  bool hasLengthColumn() const { return m_lengthColumn > 0; }
  bool lastLineShort() const { return m_lastLineShort; }

  // Settles the depth direction from pairs of data lines; may also settle the separator.
  void settleDirection(const std::vector<std::string_view> &lines, size_t first)
  {
    // Lines are taken two at a time until a pair gives two usable lengths. Lengths 1.00 then 1.02
    // set Normal to false and are kept as they are; -1.00 then -1.02 set it to true, and readLine
    // flips the sign, so depth grows downwards either way. Zero also stands for an unreadable
    // length, so such a pair is passed over. If no pair decides, Normal keeps the value it had.
    for (size_t i = first; i + 1 < lines.size(); i += 2) {
      std::string_view a = lines[i];
      // When the declared separator does not occur in the line, a tab is tried before a space. The
      // change stays in force for the rows read later.
      if (a.find(m_separator) == std::string_view::npos) {
        if (a.find('\t') != std::string_view::npos)
          m_separator = '\t';
        else if (a.find(' ') != std::string_view::npos)
          m_separator = ' ';
      }
      const double v1 = lengthOf(a), v2 = lengthOf(lines[i + 1]);
      if (v1 != 0.0 && v2 != 0.0 && !std::isnan(v1) && !std::isnan(v2)) {
        m_header.Normal = v1 > v2;
        return;
      }
    }
  }

  // One data line; false when it fails (an empty line, or a length that is no number).
  // lastLineShort() tells afterwards whether it held fewer fields than the header's #COLUMN.
  bool readLine(std::string_view line)
  {
    line = trimAll(line);
    m_lastLineShort = false;
    if (line.empty())
      return false;
    m_pending.clear();
    bool haveRow = false;
    double depth = kNaN;
    int column = 1;
    int fields = 0;
    while (!line.empty()) {
      // Checked before a field is cut, so the record separator is not counted as a field.
      if (!m_recordSeparator.empty() && line.substr(0, m_recordSeparator.size()) == m_recordSeparator)
        break;
      const std::string_view field = cutFirst(line);
      ++fields;
      if (column < int(m_plan.size()) && m_plan[size_t(column)].described) {
        const ColumnPlan &p = m_plan[size_t(column)];
        double value = kNaN;
        const bool isNumber = readers::parseNumber(field, value);
        // Without a length the row has no depth, so the line fails. An unreadable field in another
        // column does not fail it.
        if (!isNumber && column == m_lengthColumn)
          return false;
        if (p.channel >= 0) {
          // Exact comparison works because both sides went through parseNumber: -9999 and -9999.0
          // give the same double.
          if (isNumber && p.hasVoid && value == p.voidValue) {
            // What a void becomes depends on what came before. With no earlier row and no length
            // read yet on this line it is 0. Otherwise a void depth takes this line's depth, or
            // the previous row's if the length column comes later, and other channels get NaN.
            // When haveRow is false here, rows() is above 0, so back() has an element to return.
            const bool rowExists = rows() > 0 || haveRow;
            if (!rowExists)
              value = 0.0;
            else if (p.channel == 0)
              value = haveRow ? depth : m_values[0].back();
            else
              value = kNaN;
          }
          if (column == m_lengthColumn) {
            haveRow = true;
            depth = m_header.Normal ? -value : value;
          } else {
            // Held back because the length column may come later in the line, and the row is added
            // only once the length is known.
            m_pending.push_back({p.slot, value});
          }
        }
      }
      // Fields beyond #COLUMN are ignored. With #COLUMN at 0 the line is read to its end.
      if (m_header.COLUMN > 0 && column >= m_header.COLUMN)
        break;
      ++column;
    }
    m_lastLineShort = m_header.COLUMN > 0 && fields < m_header.COLUMN;
    // A line that ends before the length column succeeds but adds no row, so the row count can be
    // lower than the number of data lines.
    if (!haveRow)
      return true;
    // Each channel grows by one NaN first, which keeps all arrays the same length even when a
    // short line has no field for some of them.
    for (auto &values : m_values)
      values.push_back(kNaN);
    m_values[0].back() = depth;
    m_values[1].back() = depth;
    // Applied after the depth, so a column matched to channel 0 replaces the depth derived from
    // the length. If two columns share a slot, the later one in the line wins.
    for (const auto &[slot, value] : m_pending)
      m_values[size_t(slot)].back() = value;
    return true;
  }

  // Room for the rows of that many data lines, so that no column grows by copying itself.
  void reserve(size_t lines)
  {
    for (auto &values : m_values)
      values.reserve(lines);
  }

  // Moves the rows read into the test.
  void flush()
  {
    const int count = rows();
    // The row count is set before the channels are handed over, and ReadGEFFile reads it back for
    // its #LASTSCAN warning.
    m_test.SetCount(count);
    for (size_t i = 0; i < m_slots.size(); ++i)
      m_test.NewChannel(m_slots[i], std::move(m_values[i]));
    // The arrays were moved out; fresh empty ones keep one array per slot, so rows() and readLine
    // still work.
    m_values.assign(m_slots.size(), {});
  }

private:
  int rows() const { return int(m_values[0].size()); }

  // Returns the slot of a channel, adding one if needed. m_slots and m_values grow together, so
  // one index serves both.
  int slotFor(int channel)
  {
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i] == channel)
        return int(i);
    m_slots.push_back(channel);
    m_values.emplace_back();
    return int(m_slots.size()) - 1;
  }

  static std::string_view trimAll(std::string_view s)
  {
    // The cast to uchar matters: where char is signed, bytes from 0x80 up would be negative and be
    // trimmed as blanks.
    while (!s.empty() && uchar(s.front()) <= ' ')
      s.remove_prefix(1);
    while (!s.empty() && uchar(s.back()) <= ' ')
      s.remove_suffix(1);
    return s;
  }

  // The field before the separator; blanks (spaces only) around the rest are dropped first.
  std::string_view cutFirst(std::string_view &rest) const
  {
    // With a space as separator this makes a run of spaces count as one, whereas two semicolons in
    // a row give an empty field that still counts as a column.
    while (!rest.empty() && rest.front() == ' ')
      rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ')
      rest.remove_suffix(1);
    const size_t pos = rest.find(m_separator);
    std::string_view item;
    if (pos == std::string_view::npos) {
      item = rest;
      rest = {};
    } else {
      item = rest.substr(0, pos);
      rest.remove_prefix(pos + 1);
    }
    return item;
  }

  // The penetration length of a line for the direction check; 0 when it cannot be read.
  double lengthOf(std::string_view line) const
  {
    line = trimAll(line);
    // With no length column m_lengthColumn is -1, so the loop does not run and the result is 0.
    for (int column = 1; !line.empty() && column <= m_lengthColumn; ++column) {
      const std::string_view field = cutFirst(line);
      if (column < int(m_plan.size()) && m_plan[size_t(column)].described) {
        double value = 0;
        if (!readers::parseNumber(field, value))
          return 0.0;
        if (column == m_lengthColumn)
          return value;
      }
    }
    return 0.0;
  }

  // Not const, because settleDirection writes Normal into it.
  TGEFHeader &m_header;
  TDaneSondowania &m_test;
  char m_separator = ' ';
  std::string m_recordSeparator;
  std::vector<ColumnPlan> m_plan;
  int m_lengthColumn = -1;
  std::vector<int> m_slots; // channel of each slot; slot 0 depth, slot 1 length
  std::vector<std::vector<double>> m_values;
  // Slot and value pairs of the current line; a member so that its memory is reused from line to
  // line.
  std::vector<std::pair<int, double>> m_pending;
  bool m_lastLineShort = false;
};

bool isBlank(std::string_view line)
{
  // The byte 0x1A is the old DOS end-of-file mark, so a last line holding just that counts as
  // blank.
  for (char c : line)
    if (uchar(c) > ' ' && c != '\x1A')
      return false;
  return true;
}

// What the data lines showed beyond their values: an error that fails the file, or the short
// lines that a warning names.
struct DataCheck {
  QString error;
  size_t firstShortLine = 0; // 1-based; 0 when none
  size_t shortLines = 0;

  QString warnings(const TGEFHeader &header, int rows) const
  {
    QStringList texts;
    if (shortLines > 0) {
      QString text = QStringLiteral("Data line %1 holds fewer fields than #COLUMN (%2).")
                         .arg(firstShortLine)
                         .arg(header.COLUMN);
      if (shortLines > 1)
        text += QStringLiteral(" %1 more data lines are short.").arg(shortLines - 1);
      texts << text;
    }
    if (header.LastScanGiven && rows < header.LASTSCAN)
      texts << QStringLiteral("#LASTSCAN declares %1 rows; the file holds %2.").arg(header.LASTSCAN).arg(rows);
    return texts.join(u'\n');
  }
};

bool endsWith(std::string_view text, std::string_view end)
{
  // An empty ending never matches, so a header without a record separator cannot trigger the
  // cut-off check.
  return !end.empty() && text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads the data lines [from, end). A last line without a line end that is short, or that lacks the
// record separator the line before it has, is a file cut off while it was written or copied:
// the file is refused rather than loaded with a row cut short.
DataCheck readDataLines(DataReader &reader, const TGEFHeader &header, const readers::ByteLines &file, size_t from,
                        size_t end)
{
  DataCheck check;
  const QByteArray &bytes = file.bytes;
  // If blank lines were dropped after the last data line, end is below the line count, so that
  // line did have a line end.
  const bool lastHasNoLineEnd =
      end == file.lines.size() && !bytes.isEmpty() && bytes.back() != '\n' && bytes.back() != '\r';
  const std::string separator = header.RECORDSEPARATOR.toLatin1().toStdString();
  reader.reserve(end - from);
  for (size_t i = from; i < end; ++i) {
    if (!reader.readLine(file.lines[i])) {
      // The index runs over the whole file, header included, so the number matches what a text
      // editor shows.
      check.error = QStringLiteral("Error in data line: ") + QString::number(i + 1);
      return check;
    }
    const bool last = i + 1 == end;
    if (last && lastHasNoLineEnd) {
      const std::string_view line = readers::trimBlanks(file.lines[i]);
      // The line before must carry the separator, so files that declare one but leave it out still
      // load. The i > from test keeps a header line out of the comparison.
      const bool separatorMissing = !separator.empty() && i > from &&
                                    endsWith(readers::trimBlanks(file.lines[i - 1]), separator) &&
                                    !endsWith(line, separator);
      if (reader.lastLineShort() || separatorMissing) {
        check.error = QStringLiteral("The file is cut short: data line %1 is incomplete.").arg(i + 1);
        return check;
      }
    }
    if (reader.lastLineShort() && check.shortLines++ == 0)
      check.firstShortLine = i + 1;
  }
  return check;
}

// Takes the next comma item off the front of rest, so repeated calls walk along the list.
QString firstCommaItem(QString &rest)
{
  QString item;
  CutFirstItem(rest, u',', item);
  return item;
}

} // namespace

// There are three outcomes: false with a Message is a failure, true with Aborted means no data
// were loaded, and true without Aborted means loaded, with any Message holding warnings.
bool ReadGEFFile(TDaneSondowania &Test, bool Interactive, TGEFReadResult &result)
{
  result = {};
  TGEFHeader header(&Test);
  ResetDissipations(Test);

  readers::ByteLines file;
  if (!readers::readByteLines(Test.FileName, file)) {
    result.Message = QStringLiteral("File read error");
    return false;
  }

  // Header, up to "#EOH".
  size_t lineIndex = 0;
  bool endOfHeader = false;
  for (; lineIndex < file.lines.size(); ++lineIndex) {
    const QString line = readers::lineText(file, file.lines[lineIndex]);
    // A dissipation report is not a CPT file, so it ends the read as aborted and not as an error.
    if (line.toUpper().contains(QLatin1String("GEF-DISS-REPORT"))) {
      result.Aborted = true;
      return true;
    }
    QString keyword, error;
    if (!header.Unpack(line, keyword, &error)) {
      result.Message = error + QStringLiteral(" in line ") + QString::number(lineIndex + 1);
      return false;
    }
    if (keyword == u"#EOH") {
      endOfHeader = true;
      // Steps past #EOH to the first data line. Without an #EOH the index ends at the end of the
      // file and no rows are read.
      ++lineIndex;
      break;
    }
  }

  Test.SetCount(0);
  header.SetIndKan(ActiveGEFToCPDList());
  if (!ShowGEFImportOptions(header, Interactive)) {
    result.Aborted = true;
    return true;
  }
  if (header.ColumnInfoData.Count() == 0) {
    result.Message = QStringLiteral("Missing info about columns in file.");
    result.Aborted = true;
    return true;
  }
  if (!header.ColumnInfoData.GetByChannelNr(kLengthChannel)) {
    result.Message = QStringLiteral("Penetration length is not detected in file");
    result.Aborted = true;
    return true;
  }

  header.DataToDane();
  // An offshore test needs a water depth; without one the flag is cleared. Otherwise the ground
  // water level becomes its negative whatever the sign given: 12.5 and -12.5 both give -12.5.
  if (Test.OffShore.IsTrue()) {
    THeaderField *water = Test.HEADER_WATER_DEPTH();
    if (!water || std::isnan(water->NativeValue()))
      Test.OffShore = tbFalse;
    else if (THeaderField *level = Test.HEADER_GROUND_WATER_LEVEL())
      level->SetNativeValue(-std::fabs(water->NativeValue()));
  }

  // Built only now because the constructor copies the column matches and separators; changes made
  // to them in the header afterwards would not reach it.
  DataReader reader(header, Test);
  if (endOfHeader)
    reader.settleDirection(file.lines, lineIndex);

  // Blank lines at the end of the file are no data lines; one between data lines still is.
  size_t end = file.lines.size();
  while (end > lineIndex && isBlank(file.lines[end - 1]))
    --end;
  const DataCheck check = readDataLines(reader, header, file, lineIndex, end);
  // Runs before the error check, so after a failed line the test holds the rows read up to it.
  reader.flush();
  if (!check.error.isEmpty()) {
    result.Message = check.error;
    return false;
  }
  result.Message = check.warnings(header, Test.Count());

  for (const QString &child : header.CHILD) {
    // The second item of a #CHILD entry is the file name. A child that is not found beside the CPT
    // file is skipped without a message.
    QString rest = child;
    firstCommaItem(rest);
    const QString name = firstCommaItem(rest).trimmed();
    const QString path = CompanionFilePath(name, Test.FileName);
    if (!path.isEmpty() && QFileInfo(path).isFile())
      ReadGEFDissipationReport(Test, path, Test.FileName, header.COLUMNSEPARATOR);
  }

  if (THeaderField *water = Test.HEADER_WATER_DEPTH(); water && water->AsString().isEmpty())
    Test.OffShore = tbFalse;
  return true;
}

// Hands out a reference so that the program shell can plug in its dialog. It is empty until then,
// and ShowGEFImportOptions falls back to one question per unknown column.
std::function<bool(TGEFHeader &)> &GEFImportOptionsDialog()
{
  static std::function<bool(TGEFHeader &)> dialog;
  return dialog;
}

// Returns false only when the user cancels. Columns whose GEF_ID is already in the list are not
// asked about in the fallback questions.
bool ShowGEFImportOptions(TGEFHeader &header, bool Interactive)
{
  if (!Interactive)
    return true; // OK at once: no destination was chosen, so the list stays as it is
  if (GEFImportOptionsDialog() && readers::OnApplicationThread())
    return GEFImportOptionsDialog()(header);
  TGEFToCPDList &list = ActiveGEFToCPDList();
  const TCPTChannelList *channels = header.FDane ? readers::ProgramChannelList(*header.FDane) : nullptr;
  TItemList<TCPTChannelSettings> items;
  if (channels)
    channels->FillList(items, nullptr, false, udShort, cdShortcut);
  // "Ignore" takes index 0, so the channels are shifted by one: choice 3 means items[2].
  QStringList captions{QStringLiteral("Ignore")};
  for (const auto &item : items)
    captions.append(item.text);

  bool added = false;
  for (int i = 0; i < header.ColumnInfoData.Count(); ++i) {
    TGEFColumnInfo *column = header.ColumnInfoData.Get(i);
    if (list.GetByColumnID(column->GEF_ID))
      continue;
    const QString caption = QStringLiteral("GEF import options: %1 %2 [%3]")
                                .arg(column->GEF_ID)
                                .arg(column->GEF_Name, column->GEF_Unit());
    const int choice = ui::current().chooseItem(caption, captions, 0);
    if (choice < 0)
      return false;
    // An ignored column is not put in the list, so the question comes again at the next import. An
    // entry without a channel behind it counts as ignored.
    if (choice == 0 || choice > int(items.size()) || !items[size_t(choice - 1)].object)
      continue;
    const int channel = items[size_t(choice - 1)].object->Number;
    list.Add(std::make_unique<TGEFToCPD>(column->GEF_ID, channel, column->GEF_Name, false));
    // The list serves later files; this match is the one DataReader uses for the current file.
    column->CPD_Nr = channel;
    if (header.FDane)
      header.FDane->NewChannel(channel);
    added = true;
  }
  if (added)
    SaveGEFSettings(InOutConfigFileName());
  return true;
}

// Reads the report in two passes, header then readings, and adds one dissipation record to the
// test. Any problem on the way makes it return with the test unchanged.
void ReadGEFDissipationReport(TDaneSondowania &Test, const QString &ReportFile, const QString &ParentFile,
                              QChar Separator)
{
  readers::ByteLines file;
  if (!QFileInfo(ReportFile).isFile() || !readers::readByteLines(ReportFile, file))
    return;
  bool codeRight = false;
  bool depthRead = false;
  double depth = kNaN;
  int columnCount = 0, poreColumn = 0, timeColumn = 0;
  size_t i = 0;
  for (; i < file.lines.size(); ++i) {
    const QString line = readers::lineText(file, file.lines[i]);
    if (line.contains(QLatin1String("EOH"))) {
      ++i;
      break;
    }
    const qsizetype eq = line.indexOf(u'=');
    QString rest = eq >= 0 ? line.mid(eq + 1) : QString();
    if (line.contains(QLatin1String("REPORTCODE"))) {
      const QString code = firstCommaItem(rest).trimmed().toUpper();
      QString version;
      // The three version items are joined as text, so "1,0,0" becomes "100".
      for (int k = 0; k < 3; ++k)
        version += firstCommaItem(rest).trimmed();
      bool ok = false;
      codeRight = code == u"GEF-DISS-REPORT" && version.toInt(&ok) == 100 && ok;
    } else if (line.contains(QLatin1String("PARENT"))) {
      firstCommaItem(rest);
      bool ok = false;
      depth = firstCommaItem(rest).trimmed().toDouble(&ok);
      if (!ok)
        return;
      depthRead = true;
    } else if (line.contains(QLatin1String("COLUMNINFO"))) {
      // Columns are numbered by the order of their COLUMNINFO lines; the column number written in
      // the line is not used.
      ++columnCount;
      for (int k = 0; k < 3; ++k)
        firstCommaItem(rest);
      const QString quantity = rest.trimmed();
      // What is left after three items must be exactly the quantity number: 6 picks the pore
      // pressure column, 21 or 12 the time column.
      if (quantity == u"6")
        poreColumn = columnCount;
      else if (quantity == u"21" || quantity == u"12")
        timeColumn = columnCount;
    }
  }
  // Both columns must be known here, since a 0 would index fields at -1 below.
  if (!codeRight || !depthRead || poreColumn == 0 || timeColumn == 0)
    return;

  // Every reading must read before anything is added, so a damaged report adds nothing.
  std::vector<std::pair<double, double>> readings; // time, pore pressure
  for (; i < file.lines.size(); ++i) {
    if (isBlank(file.lines[i]))
      continue;
    // The separator is the one from the CPT file's header. Each occurrence splits, so empty fields
    // count as columns.
    const QStringList fields = readers::lineText(file, file.lines[i]).split(Separator);
    if (fields.size() < std::max(poreColumn, timeColumn))
      return;
    bool okTime = false, okPore = false;
    const double time = fields[timeColumn - 1].trimmed().toDouble(&okTime);
    const double pore = fields[poreColumn - 1].trimmed().toDouble(&okPore);
    if (!okTime || !okPore)
      return;
    readings.emplace_back(time, pore);
  }

  Test.NewChannel(16);
  TDissRec *record = Test.NewDissipation();
  record->setLpom(0); // the empty first reading
  // The sign is dropped, so a parent depth of -12.5 is stored as 12.5.
  record->Gleb = std::fabs(depth);
  record->UseForCalculations = true;
  record->Printed = true;
  record->FromFile = true;
  for (const auto &[time, pore] : readings) {
    const int row = record->Czas.Count();
    record->setLpom(row);
    record->Czas.SetValue(row, time);
    record->Kanal.SetValue(row, pore);
    // The strict comparison keeps the first row when the same maximum occurs again.
    if (pore > record->Max) {
      record->Max = pore;
      record->iMax = row;
    }
  }
  // The result is the pore pressure of the last reading; a report with no readings leaves it
  // untouched.
  if (!readings.empty())
    record->Wynik = readings.back().second;
  Q_UNUSED(ParentFile);
}

// Keeps just the last part of the name, after either kind of slash, and looks for it in the folder
// of the naming file: "C:\data\d1.gef" named by /tests/a.gef gives /tests/d1.gef. A name that
// leaves nothing, "." or ".." gives an empty path, which callers must check.
QString CompanionFilePath(const QString &nameFromFile, const QString &namingFile)
{
  const qsizetype cut = std::max(nameFromFile.lastIndexOf(u'/'), nameFromFile.lastIndexOf(u'\\'));
  const QString part = nameFromFile.mid(cut + 1).trimmed();
  if (part.isEmpty() || part == u"." || part == u"..")
    return {};
  return QFileInfo(namingFile).absoluteDir().filePath(part);
}
