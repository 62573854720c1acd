/*
 * Reads two layouts, told apart by the first line. The older one has fixed-width header lines,
 * asks the user for the depth unit when interactive, and then takes readings whose channels are
 * listed in the second line. The sounding file stores raw readings with a baseline, span and
 * capacity per channel, from which the values are calculated. The depth unit chosen last is shared
 * by all reads in the process but affects the older layout only. Texts for the user are added to
 * the caller's list.
 */
#include "HogentoglerFile.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ReaderSupport.h"
#include "TextFieldHelpers.h"
#include "TextFileLines.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double FootInMetres = 0.3048;
constexpr double TsfInMPa = 0.09576;
constexpr double PsiInMPa = 0.006895;
// Readings beyond this are the rig's end mark, not measurements.
constexpr double StopMark = 10000;
constexpr int MaxColumns = 10;

// Atomic, so reads on different threads can use it without a lock. It starts as feet and keeps the
// last accepted choice for later reads.
std::atomic<bool> depthInFeet{true};

QStringList blankItems(const QString &text)
{
  // simplified() turns tabs and runs of white space into single blanks first, so columns may be
  // aligned in either way.
  return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

// The older layout's reading state; lives in one read.
struct OlderRead {
  // askHeader sets this before readColumns and readDataLine scale anything with it.
  double depthFactor = FootInMetres;
  std::vector<int> columns; // channel of each data column
  // Tells the end mark from a bad line, since readDataLine returns false for both.
  bool stopped = false;
};

bool readDataLine(TDaneSondowania &t, const QString &line, OlderRead &read)
{
  const QStringList items = blankItems(line);
  double depth = 0;
  if (items.isEmpty() || !textfiles::toNumber(items[0], depth))
    return false;
  // The row is added as soon as the depth is readable, so a line that fails further on keeps its
  // row with the values stored up to there.
  const int row = t.Count();
  t.SetCount(row + 1);
  t.Glebokosc()->SetValue(row, depth * read.depthFactor);
  for (qsizetype k = 1; k < items.size() && k <= qsizetype(read.columns.size()); ++k) {
    const int channel = read.columns[size_t(k - 1)];
    double value = 0;
    TKanal *target = t.GetChannel(channel);
    if (!textfiles::toNumber(items[k], value) || !target)
      return false;
    // A mark of either sign ends the reading: the cell becomes NaN and the rest of the line is not
    // read.
    if (value < -StopMark || value > StopMark) {
      target->SetValue(row, kNaN);
      read.stopped = true;
      return false;
    }
    // In channels 1 and 2 a reading of 100 becomes 9.576, and in channel 3 a reading of 50 becomes
    // 0.34475. Channel 6 is stored as read; columns of other channels must hold numbers but are
    // not stored.
    if (channel == 1 || channel == 2)
      target->SetValue(row, value * TsfInMPa);
    else if (channel == 3)
      target->SetValue(row, value * PsiInMPa);
    else if (channel == 6)
      target->SetValue(row, value);
  }
  return true;
}

// Shows the header and settles the depth unit; false means the user declined. Without interaction
// the remembered unit applies and nothing is asked.
bool askHeader(TDaneSondowania &t, const QStringList &listing, OlderRead &read, bool interactive)
{
  bool feet = HogentoglerDepthInFeet();
  // The installed dialog is used only on the application thread; otherwise the plain confirmation
  // and a choice list take its place.
  if (interactive && HogentoglerHeaderDialog() && readers::OnApplicationThread()) {
    if (!HogentoglerHeaderDialog()(listing, feet))
      return false;
    t.UstawParametrySlupka();
    SetHogentoglerDepthInFeet(feet);
  } else if (interactive) {
    if (!textfiles::confirmHeader(listing))
      return false;
    // The index of the preselected entry follows the remembered unit, 1 being feet. A negative
    // answer is a cancel and leaves that unit unchanged.
    const int choice = ui::current().chooseItem(
        QStringLiteral("Import depth"),
        {QStringLiteral("Import depth in m"), QStringLiteral("Import depth in ft")}, feet ? 1 : 0);
    if (choice < 0)
      return false;
    feet = choice == 1;
    t.UstawParametrySlupka();
    SetHogentoglerDepthInFeet(feet);
  }
  read.depthFactor = feet ? FootInMetres : 1.0;
  return true;
}

// The part of the second line after the fixed-width fields: water level, step and data columns.
bool readColumns(TDaneSondowania &t, const QString &text, OlderRead &read, QStringList &messages)
{
  const QStringList items = blankItems(text);
  const QString water = items.value(1);
  double level = kNaN;
  // A level of exactly "0" means that none was given and is stored as NaN, like unreadable text. A
  // level of 12 in feet becomes 3.6576.
  if (water != u"0" && textfiles::toNumber(water, level))
    level *= read.depthFactor;
  else
    level = kNaN;
  if (THeaderField *f = t.GetHeaderField(106))
    f->SetNativeValue(level);
  double step = 0;
  // The step is required: without a number here the read ends with a message.
  if (!textfiles::toNumber(items.value(2), step)) {
    messages.append(QStringLiteral("Header: step read error"));
    return false;
  }
  if (THeaderField *f = t.GetHeaderField(359))
    f->SetFloatValue(step * read.depthFactor);
  for (qsizetype i = 4; i < items.size() && read.columns.size() < MaxColumns; ++i) {
    int number = 0;
    // An item that is not an integer takes no column, so the data columns are numbered by the
    // integers alone.
    if (!textfiles::toInteger(items[i], number))
      continue;
    // Number 4 in the file is channel 6 here; the other numbers are used unchanged and must lie
    // within the channel range.
    const int channel = number == 4 ? 6 : number;
    if (channel < 1 || channel > MaxChannelNumber) {
      messages.append(QStringLiteral("Header read error"));
      return false;
    }
    t.NewChannel(channel);
    read.columns.push_back(channel);
  }
  return true;
}

bool readOlderLayout(TDaneSondowania &t, const QStringList &lines, bool interactive, QStringList &messages)
{
  const QString name = QFileInfo(t.FileName).completeBaseName().toUpper();
  // The upper-cased first line must contain the file's own base name, so a renamed file is
  // refused.
  if (!lines[0].toUpper().contains(name)) {
    messages.append(QStringLiteral("File format error or filename or file incorrect changed"));
    return false;
  }
  QStringList listing{QStringLiteral("File: ") + name};
  QString first = lines[0].mid(6), item;
  CutFirstItem(first, u' ', item);
  t.SetHeaderText(115, item);
  listing.append(QStringLiteral("Date: ") + item);
  // This item is cut off only to reach the operator, who stands in the next 16 characters.
  CutFirstItem(first, u' ', item);
  t.SetHeaderText(314, first.left(16).trimmed());
  listing.append(QStringLiteral("Operator: ") + t.HeaderText(314));
  // Three fields of 16 characters each; what follows from position 48 goes to readColumns.
  const QString second = lines.value(1);
  t.SetHeaderText(1, second.mid(0, 16).trimmed());
  listing.append(QStringLiteral("Location [Project]: ") + second.mid(0, 16).trimmed());
  t.SetHeaderText(300, second.mid(16, 16).trimmed());
  listing.append(QStringLiteral("Cone no.: ") + second.mid(16, 16).trimmed());
  t.SetHeaderText(2, second.mid(32, 16).trimmed());
  listing.append(QStringLiteral("Job no. [Project no.]: ") + second.mid(32, 16).trimmed());

  OlderRead read;
  // A refusal adds no message, unlike the errors of this function, and releases the channels.
  // Header fields set above keep their values.
  if (!askHeader(t, listing, read, interactive)) {
    t.ZwolnijKanaly();
    return false;
  }
  // Must follow askHeader, because the water level and the step are scaled by the unit chosen
  // there.
  if (!readColumns(t, second.mid(48), read, messages))
    return false;
  t.Naglowek = listing;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty())
      continue;
    // The first line that fails ends the reading, but the rows before it are kept and the result
    // is still true. After an end mark no message is added.
    if (!readDataLine(t, line, read)) {
      if (!read.stopped)
        messages.append(QStringLiteral("Error in data line: ") + line);
      break;
    }
  }
  return true;
}

// One logical channel while the file is being read. PentaraNr stays -1 for a channel the test does
// not take, whose readings are parsed but not stored.
struct SoundingChannel {
  int Nr = 0;
  int PentaraNr = -1;
  double OSpan = 0, BaseLine = 0, ChanCap = 0, ConvF = 0;
  QString DefU, DesU;
  std::vector<double> Dane;
};

// Logical channels 6 and 7 move to 7 and 8; numbers outside the list give -1 and are left out.
int soundingChannel(int logical)
{
  switch (logical) {
  case 1:
    return 1;
  case 2:
    return 2;
  case 3:
    return 3;
  case 6:
    return 7;
  case 7:
    return 8;
  default:
    return -1;
  }
}

} // namespace

std::function<bool(const QStringList &, bool &)> &HogentoglerHeaderDialog()
{
  // Empty until a dialog is assigned through the returned reference; askHeader tests for that
  // before calling it.
  static std::function<bool(const QStringList &, bool &)> dialog;
  return dialog;
}

bool HogentoglerDepthInFeet()
{
  return depthInFeet.load();
}

void SetHogentoglerDepthInFeet(bool aFeet)
{
  depthInFeet.store(aFeet);
}

bool ReadHogentoglerSoundingFile(TDaneSondowania &t, const QStringList &lines, QStringList &messages)
{
  // The length check covers the fixed line indexes used below, and the two blank lines confirm the
  // layout. A mismatch returns false without a message.
  if (lines.size() < 25 || !lines[13].trimmed().isEmpty() || !lines[14].trimmed().isEmpty())
    return false;
  const int fields[] = {-1, 110, 314, 300, 200, 2, 100};
  for (int i = 1; i <= 6; ++i)
    t.SetHeaderText(fields[i], lines[i]);
  t.SetHeaderText(115, blankItems(lines[7]).value(0));
  double level = kNaN;
  if (!textfiles::toNumber(lines[12], level))
    level = kNaN;
  if (THeaderField *f = t.GetHeaderField(106))
    f->SetNativeValue(level);

  std::vector<SoundingChannel> channels;
  // The order of the numbers on this line fixes the order of the channels in the lines below and
  // in the data columns.
  for (const QString &item : blankItems(lines[15])) {
    SoundingChannel c;
    if (!textfiles::toInteger(item, c.Nr)) {
      messages.append(QStringLiteral("Error converting logical channel number"));
      return false;
    }
    channels.push_back(c);
  }
  if (channels.empty()) {
    messages.append(QStringLiteral("Logical channels not found in file"));
    return false;
  }
  const auto channelValues = [&](int line, int stride, auto store) {
    const QStringList items = blankItems(lines[line]);
    for (size_t i = 0; i < channels.size(); ++i) {
      const qsizetype at = qsizetype(i) * stride;
      if (at >= items.size())
        return false;
      if (!store(channels[i], items, at))
        return false;
    }
    return true;
  };
  // Builds a storing function for one numeric member, so the lines with plain numbers share the
  // same code.
  const auto number = [](double SoundingChannel::*member) {
    return [member](SoundingChannel &c, const QStringList &items, qsizetype at) {
      return textfiles::toNumber(items[at], c.*member);
    };
  };
  const bool ok = channelValues(17, 1, number(&SoundingChannel::OSpan)) &&
                  channelValues(18, 1, number(&SoundingChannel::BaseLine)) &&
                  channelValues(19, 2,
                                [](SoundingChannel &c, const QStringList &items, qsizetype at) {
                                  c.DefU = items.value(at + 1);
                                  return textfiles::toNumber(items[at], c.ChanCap);
                                }) &&
                  channelValues(20, 1,
                                [](SoundingChannel &c, const QStringList &items, qsizetype at) {
                                  c.DesU = items[at];
                                  return true;
                                }) &&
                  channelValues(21, 1, number(&SoundingChannel::ConvF));
  if (!ok) {
    messages.append(QStringLiteral("Error during reading channels information"));
    return false;
  }

  std::vector<double> depths, speeds;
  // The last line of the file is left out: with the minimum of 25 lines, only index 23 is read.
  for (qsizetype i = 23; i <= lines.size() - 2; ++i) {
    const QStringList items = blankItems(lines[i]);
    double depth = 0, speed = 0;
    // A line without depth, speed and an item for each channel rejects the file. No channel has
    // been created in the test by then, only header fields are set.
    if (!textfiles::toNumber(items.value(0), depth) || !textfiles::toNumber(items.value(1), speed) ||
        items.size() - 2 < qsizetype(channels.size()))
      return false;
    depths.push_back(depth);
    speeds.push_back(speed);
    for (size_t k = 0; k < channels.size(); ++k) {
      double raw = 0;
      // A value is pushed even for unreadable text, so Dane stays as long as depths and can be
      // indexed by row.
      if (!textfiles::toNumber(items[qsizetype(k) + 2], raw))
        raw = 0;
      channels[k].Dane.push_back(raw);
    }
  }

  const int rows = int(depths.size());
  for (SoundingChannel &c : channels) {
    c.PentaraNr = soundingChannel(c.Nr);
    if (c.PentaraNr > 0)
      t.NewChannel(c.PentaraNr);
  }
  // Channel 13 takes the second item of the data lines and exists whatever logical channels the
  // file lists.
  t.NewChannel(13);
  t.SetCount(rows);
  for (const SoundingChannel &c : channels) {
    TKanal *target = c.PentaraNr > 0 ? t.GetChannel(c.PentaraNr) : nullptr;
    if (!target)
      continue;
    // Depends on the file's logical number, not on the channel it is mapped to: only 1 to 3 are
    // divided by 1000.
    const double scale = c.Nr >= 1 && c.Nr <= 3 ? 1000.0 : 1.0;
    for (int i = 0; i < rows; ++i) {
      const double v = c.Dane[size_t(i)];
      // The lowest 16-bit value marks a missing reading. Otherwise, with baseline 100, span 1000
      // and capacity 50000, a raw 600 in logical channel 1 gives 500 / 1000 * 50000 / 1000 = 25.
      target->SetValue(i, v == -32768 ? kNaN : (v - c.BaseLine) / c.OSpan * c.ChanCap / scale);
    }
  }
  for (int i = 0; i < rows; ++i) {
    t.Glebokosc()->SetValue(i, depths[size_t(i)]);
    t.GetChannel(13)->SetValue(i, speeds[size_t(i)]);
  }
  return true;
}

bool ReadHogentoglerFile(TDaneSondowania &t, bool aInteractive, QStringList &aMessages)
{
  QStringList lines;
  if (!textfiles::readLines(t.FileName, lines) || lines.isEmpty())
    return false;
  // The whole first line must equal the title, letter case aside; anything else goes to the older
  // layout, the only one that can ask the user.
  if (lines[0].compare(u"Hogentogler Sounding File", Qt::CaseInsensitive) == 0)
    return ReadHogentoglerSoundingFile(t, lines, aMessages);
  return readOlderLayout(t, lines, aInteractive, aMessages);
}
