/*
 * Reads both layouts into a TDaneSondowania, with one line position handed from step to step.
 * Layout 1 takes the depth step and the channel list from its header, fills one row from each
 * block of channel lines, then works out depths from row numbers. Layout 2 takes header fields
 * through IniFile and then walks the [DATA] lines, sending each to the reading parser or the
 * dissipation parser. In both, the header must be accepted before any reading is stored.
 */
#include "VdBergFiles.h"

#include "DaneSondowania.h"
#include "Dissipation.h"
#include "DissipationFiles.h"
#include "HeaderField.h"
#include "IniFile.h"
#include "TestFileFormats.h"
#include "TextFieldHelpers.h"
#include "TextFileLines.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int MaxHeaderLines = 20;

// The header form's OK: its coordinate group is hidden, so X, Y and Z become missing.
bool headerAccepted(TDaneSondowania &t, const QStringList &listing, bool interactive)
{
  // A read without questions accepts the header and leaves the coordinates as they are.
  if (!interactive)
    return true;
  if (!textfiles::confirmHeader(listing))
    return false;
  for (int field : {208, 209, 204})
    if (THeaderField *f = t.GetHeaderField(field))
      f->SetFloatValue(kNaN);
  t.UstawParametrySlupka();
  return true;
}

// Cuts at the first colon, so later colons stay in the value; a line without one gives an empty
// string.
QString afterColon(const QString &line)
{
  const qsizetype colon = line.indexOf(u':');
  return colon < 0 ? QString() : line.mid(colon + 1);
}

// Layout 1 ---------------------------------------------------------------------------------------

struct Berg1Header {
  QStringList lines;
  // Depth between two readings, later multiplied by the row number.
  double step = 0;
  // How many lines make up one reading.
  int channelLines = 0;
};

enum class HeaderResult { Ok, Failed };

// On success pos stands on the first line after "Data:", where the readings start. Any failure
// goes through dataError, which adds the message and empties the test.
HeaderResult readBerg1Header(TDaneSondowania &t, const QStringList &file, qsizetype &pos, Berg1Header &h,
                             QStringList &messages)
{
  const auto dataError = [&] {
    messages.append(QStringLiteral("Data errror"));
    t.SetCount(0);
    return HeaderResult::Failed;
  };
  while (pos < file.size()) {
    const QString line = file[pos++];
    h.lines.append(line);
    const QString word = GetFirstWord(line).trimmed();
    if (word == u"Depth") {
      QString text = afterColon(line);
      // Only the first 'm' is taken out, so a step written with its unit can still be read as a
      // number.
      const qsizetype m = text.indexOf(u'm');
      if (m >= 0)
        text.remove(m, 1);
      if (!textfiles::toNumber(text, h.step))
        return dataError();
    } else if (word == u"Channels") {
      // The count starts again with each such line. A list "1,2,3" creates channels 1, 2 and 3 and
      // makes a reading three lines long.
      h.channelLines = 0;
      for (const QString &item : afterColon(line).split(u',')) {
        if (item.trimmed().isEmpty())
          continue;
        int channel = 0;
        // A number outside the channel table is no channel of this file.
        if (!textfiles::toInteger(item, channel) || channel < 1 || channel > MaxChannelNumber)
          return dataError();
        t.NewChannel(channel);
        ++h.channelLines;
      }
    }
    QString key, value;
    if (textfiles::splitKeyValue(line, u':', key, value)) {
      if (key == u"Date")
        t.SetHeaderText(115, value);
      else if (key == u"Test Nr.")
        t.SetHeaderText(100, value);
      else if (key == u"Sond. Nr.")
        t.SetHeaderText(300, value);
    }
    if (h.lines.size() > MaxHeaderLines)
      return dataError();
    // The mark is dropped from the list, as the list is shown to the user and kept as the test's
    // header.
    if (word == u"Data:") {
      h.lines.removeLast();
      return HeaderResult::Ok;
    }
  }
  return dataError(); // no "Data:" line
}

// Layout 2 ---------------------------------------------------------------------------------------

void readGorillaDissipation(TDaneSondowania &t, const QStringList &file, qsizetype &pos, const QString &line)
{
  const qsizetype at = line.indexOf(QLatin1String("DEPTH="));
  if (at < 0)
    return;
  // Skips the six characters of "DEPTH=". From "DEPTH=5.20]" the number 5.20 is left once the
  // bracket is gone.
  QString rest = line.mid(at + 6);
  const qsizetype bracket = rest.indexOf(u']');
  if (bracket >= 0)
    rest.remove(bracket, 1);
  double depth = 0;
  if (!textfiles::toNumber(rest, depth))
    return;
  TDissRec *record = t.NewDissipation();
  record->UseForCalculations = record->Printed = true;
  record->Gleb = depth;
  // lpom is the number of the last filled row. It starts at 0, so the first reading goes to row 1.
  record->setLpom(0);
  for (; pos < file.size(); ++pos) {
    const QString &text = file[pos];
    // Stepping past the end mark lets the caller go on with the line after it.
    if (text.contains(QLatin1String("DISSIPATION TEST END"))) {
      ++pos;
      break;
    }
    QString rest = text.left(text.indexOf(u'!') < 0 ? text.size() : text.indexOf(u'!')), item, key;
    CutFirstItem(rest, u'#', item);
    double time = 0;
    const qsizetype colon = item.indexOf(u':');
    // Lines that don't start with a readable "*A:" time are skipped, not treated as errors.
    if (colon < 0 || item.left(colon) != u"*A" || !textfiles::toNumber(item.mid(colon + 1), time))
      continue;
    // Searches the rest of the line for item 4 and adds a row only when it has a number.
    // "*A:10#4:250" stores time 10 and value 0.25.
    while (!rest.isEmpty()) {
      CutFirstItem(rest, u'#', item);
      const qsizetype c = item.indexOf(u':');
      double value = 0;
      if (c >= 0 && item.left(c).trimmed() == u"4" && textfiles::toNumber(item.mid(c + 1), value)) {
        const int row = record->lpom() + 1;
        record->setLpom(row);
        record->Czas.SetValue(row, time);
        record->Kanal.SetValue(row, value / 1000);
        break;
      }
    }
  }
  record->Wynik = record->Kanal.Get(record->lpom());
}

// present is true only if the key exists and its text is a number, so unreadable text counts as a
// missing key.
double iniNumber(const IniFile &ini, const char *key, bool &present)
{
  double v = kNaN;
  present = ini.hasKey(u"TEST", QString::fromLatin1(key)) &&
            textfiles::toNumber(ini.readString(u"TEST", QString::fromLatin1(key)), v);
  return v;
}

} // namespace

int GorillaChannel(int aNumber)
{
  if (aNumber == 0)
    return 12;
  // 255 in the table marks a column without a channel. It gives -1, as an unlisted number does.
  for (const TVdBerg2Column &column : VdBerg2Columns())
    if (column.Column == aNumber)
      return column.Channel == 255 ? -1 : column.Channel;
  return -1;
}

// Text from '!' on is ignored, and the first item must be the "*D" depth. With aOffset 0.5,
// "*D:1.00" gives a row at depth 1.50.
bool ReadGorillaDataLine(TDaneSondowania &t, const QString &aLine, double aOffset)
{
  const qsizetype bang = aLine.indexOf(u'!');
  QString rest = bang < 0 ? aLine : aLine.left(bang), item;
  CutFirstItem(rest, u'#', item);
  const qsizetype colon = item.indexOf(u':');
  double depth = 0;
  if (colon < 0 || item.left(colon).trimmed() != u"*D" || !textfiles::toNumber(item.mid(colon + 1), depth))
    return false;
  // The row is added after the depth has been read, so a line without a valid depth adds none.
  const int row = t.Count();
  t.SetCount(row + 1);
  t.Glebokosc()->SetValue(row, depth + aOffset);
  while (!rest.isEmpty()) {
    CutFirstItem(rest, u'#', item);
    const qsizetype c = item.indexOf(u':');
    int number = 0;
    if (c < 0 || !textfiles::toInteger(item.left(c), number))
      return false;
    const int channel = GorillaChannel(number);
    // A number without a channel is skipped before its value is looked at, so that value need not
    // be a number.
    if (channel < 0)
      continue;
    double value = 0;
    if (!textfiles::toNumber(item.mid(c + 1), value))
      return false;
    // The factor depends on the channel, not on the item number in the file: 120 for channel 3 is
    // stored as 0.12.
    t.NewChannel(channel)->SetValue(row, channel == 3 ? value / 1000 : value);
  }
  return true;
}

bool ReadVanDenBerg1File(TDaneSondowania &t, bool aInteractive, QStringList &aMessages)
{
  QStringList file;
  if (!textfiles::readLines(t.FileName, file)) {
    aMessages.append(QStringLiteral("Cannot open file ") + t.FileName);
    return false;
  }
  qsizetype pos = 0;
  Berg1Header header;
  if (readBerg1Header(t, file, pos, header, aMessages) != HeaderResult::Ok)
    return false;
  if (!headerAccepted(t, header.lines, aInteractive)) {
    t.ZwolnijKanaly();
    return false;
  }
  t.Naglowek = header.lines;
  const auto dataLineError = [&](qsizetype lineNumber) {
    aMessages.append(QStringLiteral("Error in data line %1").arg(lineNumber));
    t.ZwolnijKanaly();
    return false;
  };
  // Without channel lines no line would belong to a reading.
  while (header.channelLines > 0 && pos < file.size()) {
    // Each pass opens one row and uses up to channelLines lines for it. With three channels, 300
    // lines make 100 rows.
    const int row = t.Count();
    t.SetCount(row + 1);
    for (int k = 0; k < header.channelLines && pos < file.size(); ++k) {
      const QString line = file[pos++];
      const qsizetype lineNumber = pos; // counted from 1
      // A blank line still uses up one line of the reading, so the following lines keep their
      // place in the block.
      if (line.trimmed().isEmpty())
        continue;
      const qsizetype colon = line.indexOf(u':');
      if (colon < 0)
        return dataLineError(lineNumber);
      QString label = line.left(colon).trimmed();
      // Only what follows the first blank is kept, so a label such as "Chan 2" becomes "2".
      const qsizetype blank = label.indexOf(u' ');
      if (blank >= 0)
        label = label.mid(blank + 1);
      double value = 0;
      if (!textfiles::toNumber(line.mid(colon + 1), value))
        return dataLineError(lineNumber);
      int channel = -1;
      // GetChannel creates nothing here, so a number the header did not list ends the read with an
      // empty test. Number 0 is refused because it is the depth channel.
      TKanal *target = textfiles::toInteger(label, channel) && channel >= 1 ? t.GetChannel(channel) : nullptr;
      if (!target) {
        t.ZwolnijKanaly();
        t.SetCount(0);
        return false;
      }
      target->SetValue(row, value);
    }
  }
  // This layout has no depth in its readings. With a step of 0.02, row 50 lies at 1.00.
  for (int i = 0; i < t.Count(); ++i)
    t.Glebokosc()->SetValue(i, i * header.step);
  // Scaled once, after all rows are in: a file value of 5 becomes 0.5.
  if (TKanal *u2 = t.GetChannel(3))
    for (int i = 0; i < t.Count(); ++i)
      u2->SetValue(i, u2->Get(i) * 0.1);
  return true;
}

bool ReadVanDenBerg2File(TDaneSondowania &t, bool aInteractive, QStringList &aMessages)
{
  // Clears earlier dissipations first, as those found in the data section are added one by one.
  ResetDissipations(t);
  QStringList file;
  if (!textfiles::readLines(t.FileName, file))
    return false;
  const QString mark = QStringLiteral("<GORILLA! header>");
  // The mark may stand on the second or third line. value() gives an empty string past the end, so
  // short files are refused without an index error.
  if (file.value(1).trimmed() != mark && file.value(2).trimmed() != mark)
    return false;

  IniFile ini;
  ini.loadFromText(file.join(u'\n'));
  QStringList listing;
  // A missing key leaves its field alone and out of the listing. The listing shows the text read
  // back from the field, not the raw file text.
  const auto text = [&](const char *key, int field, const char *caption) {
    if (!ini.hasKey(u"TEST", QString::fromLatin1(key)))
      return;
    t.SetHeaderText(field, ini.readString(u"TEST", QString::fromLatin1(key)));
    listing.append(QString::fromLatin1(caption) + t.HeaderText(field));
  };
  text("Date", 115, "Date = ");
  text("test name", 100, "Test name = ");
  text("test number", 101, "Test number = ");
  text("job description", 1, "Job description = ");
  text("job number", 2, "Job number = ");
  bool present = false;
  const double waterDepth = iniNumber(ini, "Waterdepth (m)", present);
  if (present && t.GetHeaderField(107))
    t.GetHeaderField(107)->SetNativeValue(waterDepth);
  double preDrilled = iniNumber(ini, "pre drilled", present);
  double offset = 0;
  // Without a non-zero predrilling depth, the reference level takes its place and also shifts
  // every depth. A level of 1.20 turns a depth of 5.00 into 6.20. A given predrilling depth is
  // recorded but leaves the depths as written.
  if (!present || preDrilled == 0) {
    bool hasLevel = false;
    const double level = iniNumber(ini, "reference level", hasLevel);
    preDrilled = hasLevel ? level : 0.0;
    offset = preDrilled;
  }
  if (!std::isnan(preDrilled)) {
    listing.append(QStringLiteral("Predriling = %1").arg(preDrilled, 0, 'f', 2));
    if (THeaderField *f = t.GetHeaderField(104))
      f->SetNativeValue(preDrilled);
  }
  text("Client", 15, "Client = ");

  // Asked after the fields are set, since accepting blanks the coordinates and the listing needs
  // the stored texts.
  if (!headerAccepted(t, listing, aInteractive)) {
    t.ZwolnijKanaly();
    return false;
  }
  qsizetype pos = 0;
  while (pos < file.size() && file[pos].trimmed() != u"[DATA]")
    ++pos;
  if (pos >= file.size())
    return false;
  ++pos;
  while (pos < file.size()) {
    const QString line = file[pos++].trimmed();
    if (line.isEmpty())
      continue;
    // Must come before the '[' test below, which would end the loop at a dissipation mark written
    // in brackets.
    if (line.contains(QLatin1String("DISSIPATION TEST="))) {
      readGorillaDissipation(t, file, pos, line);
      continue;
    }
    // Any other bracket means a new section, which ends the readings.
    if (line.contains(u'['))
      break;
    if (!ReadGorillaDataLine(t, line, offset)) {
      aMessages.append(QStringLiteral("Error in data line: ") + line);
      return false;
    }
  }
  return true;
}
