/*
 * Reads two families of field files into a test. An Envi file is cut into blocks at "$" lines; the
 * blocks that look like soundings are kept in the test's EnviTests, one is picked by pending
 * index, form or default, and only that one is turned into rows and channels. A Datem file has one
 * of two layouts, told apart by its first line, and can afterwards be thinned to a coarser depth
 * step. In both families a row must be added with SetCount before its depth and channel values can
 * be stored.
 */
#include "EnviDatemFiles.h"

#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "FieldFileSupport.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "TextFieldHelpers.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace fieldfile;

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// One data key of an Envi line: its number is multiplied by factor and stored in channel. Two
// spellings may share a channel, so "F=85" and "FS=85" both store 0.085 in channel 2.
struct EnviKey {
  const char *key;
  int channel;
  double factor;
};
constexpr EnviKey enviKeys[] = {{"Q", 1, 1},     {"QC", 1, 1},   {"F", 2, 0.001}, {"FS", 2, 0.001},
                                {"U", 3, 0.001}, {"IN", 6, 0.1}, {"EC", 6, 0.1},  {"B", 13, 0.001}};

const EnviKey *enviKey(const QString &key)
{
  for (const EnviKey &k : enviKeys)
    if (key == QLatin1String(k.key))
      return &k;
  return nullptr;
}

// A block counts as a sounding from five lines that hold both a depth and a Q value. "DU=" needs
// its own test because it does not contain "D=".
bool qualifies(const QStringList &block)
{
  int lines = 0;
  for (const QString &line : block) {
    const QString u = line.toUpper();
    if ((u.contains(u"D=") || u.contains(u"DU=")) && u.contains(u"Q="))
      ++lines;
  }
  return lines > 4;
}

} // namespace

// Envi ---------------------------------------------------------------------------------------------

void ParseEnviTestInfo(TDaneSondowania &test, int index, const QString &line)
{
  TEnviTest *t = test.EnviTests.Get(index);
  if (!t)
    return;
  // Keys are compared as written, in capitals, and unknown ones are skipped. An item without "="
  // is a key with an empty value, so a bare "HA" empties the number.
  for (const QString &item : cutItems(line, u',')) {
    const qsizetype eq = item.indexOf(u'=');
    const QString key = eq < 0 ? item : item.left(eq);
    const QString value = eq < 0 ? QString() : item.mid(eq + 1);
    if (key == u"HB")
      t->Designation = value;
    else if (key == u"HA")
      t->Number = value;
    else if (key == u"HD")
      t->Date = value;
    else if (key == u"HI")
      t->Time = value;
    else if (key == u"HO")
      t->Predrilling = value;
  }
}

std::function<int(TDaneSondowania &, TEnviOptions &)> &EnviSelectDialog()
{
  static std::function<int(TDaneSondowania &, TEnviOptions &)> dialog;
  return dialog;
}

// Returns the chosen position, negative when nothing was chosen. The form works on a copy of the
// options, which reaches the caller only after a choice, so cancelling changes nothing. Without a
// form, or off the application thread, a plain list is shown and the options stay as they are.
int ShowEnviSelect(TDaneSondowania &test, TEnviOptions *options)
{
  if (EnviSelectDialog() && readers::OnApplicationThread()) {
    TEnviOptions chosen = options ? *options : EnviOptions;
    const int index = EnviSelectDialog()(test, chosen);
    if (index >= 0 && options)
      *options = chosen;
    return index;
  }
  QStringList rows;
  for (int i = 0; i < test.EnviTests.Count(); ++i) {
    const TEnviTest *t = test.EnviTests.Get(i);
    rows.append(QStringList{t->Designation, t->Number, t->Date, t->Time, t->Predrilling,
                            QString::number(t->DataLines.size())}
                    .join(u';'));
  }
  return ui::current().chooseItem(QStringLiteral("Select test"), rows, 0);
}

bool ReadEnviFile(TDaneSondowania &test, bool interactive, const TEnviOptions &options)
{
  Lines lines;
  if (!QFileInfo(test.FileName).isFile() || !loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  std::vector<QStringList> blocks;
  // Text before the first "$" belongs to no block and is dropped; the "$" line itself becomes the
  // first line of its block.
  for (int i = 0; i < lines.count(); ++i) {
    const QString line = lines.text(i).trimmed();
    if (line == u"$")
      blocks.emplace_back();
    if (!blocks.empty())
      blocks.back().append(line);
  }
  test.EnviTests.Clear();
  for (const QStringList &block : blocks) {
    if (!qualifies(block))
      continue;
    // Positions count qualifying blocks only, so a pending index or a choice refers to this list
    // and not to the "$" blocks of the file.
    const int index = test.EnviTests.Count();
    test.EnviTests.Add(std::make_unique<TEnviTest>(&block));
    for (const QString &line : block) {
      if (line == u"#")
        break;
      if (!line.isEmpty() && line != u"$")
        ParseEnviTestInfo(test, index, line);
    }
  }
  int index = TDaneSondowaniaInOut::takePendingTestIndex();
  // The form may change the options, so the copy, not the caller's set, goes on to ReadEnviTest.
  TEnviOptions chosen = options;
  if (index == -1)
    index = interactive ? ShowEnviSelect(test, &chosen) : 0;
  // Covers a cancelled choice, a pending index beyond the list, and a file with no qualifying
  // block, where even the default 0 is out of range.
  if (index < 0 || index >= test.EnviTests.Count())
    return false;
  return ReadEnviTest(test, index, chosen);
}

void ParseEnviHeaderLine(TDaneSondowania &test, const QString &line, const TEnviOptions &options)
{
  parseKeyValueHeaderLine(test, line, HeaderOptions{HeaderSet::Envi, options.EnviHeaderUnits != 0});
}

bool ReadEnviTest(TDaneSondowania &test, int index, const TEnviOptions &options)
{
  const TEnviTest *t = test.EnviTests.Get(index);
  if (!t)
    return false;
  // These three channels exist even if the file gives them no reading; others are added when their
  // key first appears behind a depth.
  test.NewChannel(1);
  test.NewChannel(2);
  test.NewChannel(3);
  test.EnviTests.CurrentTest = index;
  for (const QString &line : t->DataLines) {
    if (line == u"#")
      break;
    if (!line.isEmpty())
      ParseEnviHeaderLine(test, line, options);
  }
  int rows = 0;
  // Header lines run through this loop as well, but keys other than a depth or an entry of
  // enviKeys are passed over. The block's last line is not read.
  for (qsizetype i = 0; i + 1 < t->DataLines.size(); ++i) {
    const QString line = t->DataLines[i].trimmed().toUpper();
    if (line.isEmpty())
      continue;
    for (const QString &item : cutItems(line, u',')) {
      const qsizetype eq = item.indexOf(u'=');
      const QString key = eq < 0 ? item : item.left(eq);
      const QString value = eq < 0 ? QString() : item.mid(eq + 1);
      // A depth opens a new row, and the values after it go into that row, so the depth has to
      // come first: "D=1.00,Q=5.2". DU is in feet: 10 becomes 3.048 m.
      if (key == u"D" || key == u"DU") {
        double depth = 0;
        if (!parseNumber(value, depth))
          return failWithDataError(test);
        test.SetCount(++rows);
        test.Glebokosc()->SetValue(rows - 1, key == u"DU" ? depth * 0.3048 : depth);
        continue;
      }
      const EnviKey *k = enviKey(key);
      if (!k)
        continue;
      double v = 0;
      if (!parseNumber(value, v))
        return failWithDataError(test);
      // Before the first depth there is no row to write to, so such values are parsed but not
      // stored.
      if (rows > 0)
        test.NewChannel(k->channel)->SetValue(rows - 1, v * k->factor);
    }
  }
  // Done once after all rows are in, so each value is lowered a single time: 0.35 becomes 0.25.
  if (options.EnviCorrectU2)
    if (TKanal *u2 = test.GetChannel(3))
      for (int r = 0; r < u2->Count(); ++r)
        u2->SetValue(r, u2->Get(r) - 0.1);
  return test.Count() > 0;
}

// Datem --------------------------------------------------------------------------------------------

namespace
{

// Strips one pair of enclosing quotes and halves doubled ones inside: "6"" pipe" becomes 6" pipe.
// A lone quote character is too short to be a pair and stays.
QString dequote(const QString &field)
{
  if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
    return field.mid(1, field.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  return field;
}

// count fields cut at the separator, the last one the rest of the line.
QStringList positionalFields(QString line, QChar separator, int count)
{
  // The result has exactly count entries, empty ones filling up a short line, so callers may index
  // without checking. With count 3, "a;b;c;d" gives a, b and "c;d".
  QStringList fields;
  for (int k = 0; k < count - 1; ++k) {
    QString item;
    if (!line.isEmpty())
      CutFirstItem(line, separator, item);
    fields.append(dequote(item));
  }
  fields.append(dequote(line));
  return fields;
}

// Channel 0 is the depth; -1 marks a known column whose values are not stored.
struct DatemColumn {
  const char *name;
  int channel;
};
constexpr DatemColumn projectColumns[] = {
    {"Pen", 0},
    {"Tip Qc(MPa)", 1},
    {"Tip Qt (MPa)", 17},
    {"Sleeve Fs (MPa)", 2},
    {"Measured Pore (MPa)", 3},
    {"Excess Pore (MPa)", 67},
    {"Cone Tilt X", 7},
    {"Cone Tilt Y", 8},
    {"Combined Cone Tilt", 6},
    {"Friction Ratio", 15},
    {"Pore Ratio", 24},
};
// The names carry their quotes because they are compared with the raw column text. The -1 entries
// must stay: they hold a place in the channel list, which keeps the columns after them aligned
// with the data.
constexpr DatemColumn versionColumns[] = {
    {"\"Date&Time\"", -1},
    {"\"Pen (m)\"", 0},
    {"\"Tip (MPa Qc)\"", 1},
    {"\"Cu (MPa)\"", 69},
    {"\"Sleeve (MPa)\"", 2},
    {"\"Measured Pore (MPa)\"", 3},
    {"\"TiltX (Degrees)\"", 7},
    {"\"TiltY (Degrees)\"", 8},
    {"\"Combined Tilt (Degrees)\"", 6},
    {"\"AltA (m)\"", -1},
    {"\"AltB (m)\"", -1},
    {"\"Volts (V)\"", -1},
    {"\"Current (A)\"", -1},
    {"\"HS Depth (m)\"", -1},
    {"\"Frame Incline X (Degrees)\"", -1},
    {"\"Frame Incline Y (Degrees)\"", -1},
};

bool separatorOf(int option, QChar &separator)
{
  switch (option) {
  case 0:
    separator = u',';
    return true;
  case 1:
    separator = u';';
    return true;
  case 2:
    separator = u'\t';
    return true;
  default:
    return false;
  }
}

// Channels that hold nothing but zeros carry no reading; a missing value keeps the channel.
void deleteZeroChannels(TDaneSondowania &test)
{
  // With no rows the test below would be true for an empty list of values, and every channel would
  // be deleted.
  if (test.Count() == 0)
    return;
  for (int nr = 1; nr <= MaxChannelNumber; ++nr) {
    const TKanal *channel = test.GetChannel(nr);
    if (!channel)
      continue;
    const auto &values = channel->Values();
    if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0; }))
      test.DeleteChannel(nr);
  }
}

void dropTrailingZeroDepths(TDaneSondowania &test)
{
  // Depths 0, 0.5, 1.0, 0, 0 leave three rows. The first row stays even if its depth is 0.
  while (test.Count() > 1 && test.Glebokosc()->Get(test.Count() - 1) == 0)
    test.SetCount(test.Count() - 1);
}

bool readProjectLayout(TDaneSondowania &test, const Lines &lines, QChar separator)
{
  const auto line = [&](int oneBased) {
    return oneBased <= lines.count() ? lines.text(oneBased - 1) : QString();
  };
  // f[1] to f[8] come from the second line and f[9] to f[17] from the fifth, so f[12] is the
  // fourth field of the fifth line.
  QStringList f = positionalFields(line(2), separator, 8);
  f += positionalFields(line(5), separator, 9);
  f.prepend(QString()); // F1 is f[1]
  test.HEADER_PROJECT_NAME()->SetValue(f[1]);
  test.HEADER_TEST_NAME()->SetValue(f[12]);
  double number = 0;
  if (parseNumber(f[15], number))
    test.HEADER_END_DEPTH()->SetFloatValue(number);
  test.HEADER_EQUIPMENT_OPERATOR()->SetValue(f[6]);
  // Z is the negated water depth: 12.5 gives -12.5. A blank field makes both unknown, while text
  // that is no number clears Z only and leaves the water depth as it was.
  if (f[10].trimmed().isEmpty()) {
    test.HEADER_WATER_DEPTH()->SetNativeValue(NaN);
    test.HEADER_Z()->SetFloatValue(NaN);
  } else if (parseNumber(f[10], number)) {
    test.HEADER_WATER_DEPTH()->SetNativeValue(number);
    test.HEADER_Z()->SetFloatValue(-number);
  } else {
    test.HEADER_Z()->SetFloatValue(NaN);
  }
  test.HEADER_PROJECT_CLIENT_FIELD()->SetValue(f[2]);
  test.HEADER_TEST_LOCATION()->SetValue(f[3]);
  test.Comments = f[8];

  int columnLine = -1;
  for (int i = 4; i < lines.count(); ++i)
    if (lines.text(i).contains(u"Pen")) {
      columnLine = i;
      break;
    }
  if (columnLine < 0)
    return false;
  std::vector<int> channels;
  const QStringList names = cutItems(lines.text(columnLine), separator);
  // An unknown or absent column still takes a place, as -1, so that the index k means the same
  // column here and in the data lines.
  for (int k = 0; k < 11; ++k) {
    int channel = -1;
    const QString name = dequote(names.value(k));
    for (const DatemColumn &c : projectColumns)
      if (name == QLatin1String(c.name))
        channel = c.channel;
    channels.push_back(channel);
    if (channel > 0)
      test.NewChannel(channel);
  }
  // An optional "Alt B" line is stepped over. The next line supplies only the date, its text up to
  // the first space; readings start on the line after it.
  int next = columnLine + 1;
  if (next < lines.count() && lines.text(next).contains(QStringLiteral("Alt B")))
    ++next;
  if (next < lines.count())
    test.HEADER_DATE_INVESTIGATION()->SetValue(lines.text(next).section(u' ', 0, 0));

  for (int i = next + 1; i < lines.count(); ++i) {
    const QString text = lines.text(i);
    if (text.contains(u'A') || text.contains(u'P'))
      continue;
    const QStringList fields = cutItems(text, separator);
    double v = 0;
    if (!fields.isEmpty() && parseNumber(fields[0], v)) {
      // Only a greater depth opens a row. Otherwise the line's numbers overwrite the last row, so
      // of two lines at 1.02 the later one wins.
      if (test.Count() == 0 || test.Glebokosc()->Get(test.Count() - 1) < v)
        test.SetCount(test.Count() + 1);
    }
    if (test.Count() == 0)
      continue;
    const int last = test.Count() - 1;
    for (int k = 0; k < 11 && k < fields.size(); ++k) {
      double value = 0;
      TKanal *channel = channels[size_t(k)] < 0 ? nullptr : test.GetChannel(channels[size_t(k)]);
      if (channel && parseNumber(fields[k], value))
        channel->SetValue(last, value);
    }
  }
  return true;
}

} // namespace

void ParseDatemHeaderPairs(TDaneSondowania &test, const QString &namesLine, const QString &valuesLine)
{
  if (namesLine.trimmed().isEmpty() || valuesLine.trimmed().isEmpty())
    return;
  const QStringList names = cutItems(namesLine, u',');
  const QStringList values = cutItems(valuesLine, u',');
  for (qsizetype k = 0; k < names.size(); ++k) {
    const QString name = QString(names[k]).remove(u'"').toUpper();
    const QString value = QString(values.value(k)).remove(u'"');
    // An unreadable water depth is stored as NaN, but the tip area and area factor keep their old
    // value unless a number is given. The tip area is divided by 100: 1000 is stored as 10.
    double number = NaN;
    const bool isNumber = parseNumber(value, number);
    if (name == u"PROJECT NAME")
      test.HEADER_PROJECT_NAME()->SetValue(value);
    else if (name == u"CLIENT NAME")
      test.HEADER_PROJECT_CLIENT()->SetValue(value);
    else if (name == u"LOCATION")
      test.HEADER_TEST_LOCATION()->SetValue(value);
    else if (name == u"OPERATOR")
      test.HEADER_EQUIPMENT_OPERATOR()->SetValue(value);
    else if (name == u"NOTES")
      test.Comments = value;
    else if (name == u"WATER DEPTH")
      test.HEADER_WATER_DEPTH()->SetNativeValue(isNumber ? number : NaN);
    else if (name == u"TEST NUMBER")
      test.HEADER_TEST_NAME()->SetValue(value);
    else if (name == u"TIP AREA (MM)" && isNumber)
      test.HEADER_CONE_TIP_AREA()->SetFloatValue(number / 100);
    else if (name == u"TIP AREA FACTOR" && isNumber)
      test.HEADER_CONE_AREA_FACTOR_A()->SetFloatValue(number);
  }
}

bool ReadDatemSoftwareVersionFile(TDaneSondowania &test, const TDatemOptions &options)
{
  QChar separator;
  if (!separatorOf(options.Separator, separator))
    return false;
  Lines lines;
  if (!loadLines(test.FileName, lines))
    return false;
  int columnLine = -1;
  for (int i = 3; i < lines.count(); ++i) {
    const QString text = lines.text(i);
    if (text.toUpper().contains(QStringLiteral("\"PEN (M)\""))) {
      columnLine = i;
      break;
    }
    // A blank line closes a pair of names and values, so the two lines above it are parsed.
    // Starting at index 3 keeps both indexes inside the file.
    if (text.trimmed().isEmpty())
      ParseDatemHeaderPairs(test, lines.text(i - 2), lines.text(i - 1));
  }
  if (columnLine < 0)
    return false;
  std::vector<int> channels;
  for (const QString &token : lines.text(columnLine).split(separator)) {
    for (const DatemColumn &c : versionColumns)
      if (token.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
        channels.push_back(c.channel);
        if (c.channel > 0)
          test.NewChannel(c.channel);
        break;
      }
  }
  for (int i = columnLine + 1; i < lines.count(); ++i) {
    const QString text = lines.text(i);
    if (!text.startsWith(u'#'))
      continue;
    // The row is added before its depth is known and taken back below if it repeats the previous
    // depth.
    test.SetCount(test.Count() + 1);
    const int last = test.Count() - 1;
    const QStringList tokens = text.split(separator);
    for (qsizetype j = 0; j < tokens.size() && j < qsizetype(channels.size()); ++j) {
      const int channel = channels[size_t(j)];
      if (channel < 0)
        continue;
      const QString token = QString(tokens[j]).trimmed().remove(u'#');
      double v = 0;
      if (!parseNumber(token, v))
        continue;
      // The previous depth is compared as text with three decimals, so 1.5 matches "1.500" but not
      // "1.5". On a match the whole row goes, and the first reading at that depth is the one kept.
      if (channel == 0 && test.Count() > 1 &&
          numtext::formatFixed(test.Glebokosc()->Get(last - 1), 3) == token) {
        test.SetCount(last);
        break;
      }
      if (TKanal *c = test.GetChannel(channel))
        c->SetValue(last, v);
    }
  }
  if (options.ReduceMeasurements)
    ReduceDatemMeasurements(test, options);
  return true;
}

std::function<bool(TDaneSondowania &)> &DatemSettingsDialog()
{
  static std::function<bool(TDaneSondowania &)> dialog;
  return dialog;
}

bool ReadDatemFile(TDaneSondowania &test, bool interactive, const TDatemOptions &options)
{
  // Without the form the stored options hold.
  if (interactive && options.ShowDialog && DatemSettingsDialog() && readers::OnApplicationThread() &&
      !DatemSettingsDialog()(test))
    return false;
  QChar separator;
  if (!separatorOf(options.Separator, separator))
    return false;
  Lines lines;
  if (!QFileInfo(test.FileName).isFile() || !loadLines(test.FileName, lines)) {
    showFileNotExists(test.FileName);
    return false;
  }
  const QString first = lines.count() ? lines.text(0) : QString();
  if (!first.contains(QStringLiteral("Project"))) {
    if (first.trimmed().toUpper() == u"\"SOFTWARE VERSION\"")
      return ReadDatemSoftwareVersionFile(test, options);
    showError(QStringLiteral("This is not valid file"));
    return false;
  }
  if (!readProjectLayout(test, lines, separator))
    return false;
  test.DatemFile = true;
  // Both clean-ups come before the reduction, which takes the last row's depth as its upper limit;
  // a trailing zero depth there would pull the new depths down to 0.
  deleteZeroChannels(test);
  dropTrailingZeroDepths(test);
  // The result is ignored on purpose: false only means there was nothing to reduce, not that the
  // read failed.
  if (options.ReduceMeasurements)
    ReduceDatemMeasurements(test, options);
  return true;
}

// Rebuilds the test with one row per ReduceToDistance of depth. False means the rows were left
// alone, though a missing distance header may have been filled in.
bool ReduceDatemMeasurements(TDaneSondowania &test, const TDatemOptions &options)
{
  const int count = test.Count();
  if (count <= 1)
    return false;
  const double d = options.ReduceToDistance;
  const TKanal *depth = test.Glebokosc();
  THeaderField *distance = test.HEADER_DISTANCE();
  // An unknown spacing is taken from the second and third rows; with only two rows it is set to 0,
  // which lets the reduction go on for a positive step.
  if (std::isnan(distance->NativeValue())) {
    if (count < 3)
      distance->SetFloatValue(0);
    else
      distance->SetNativeValue(depth->Get(2) - depth->Get(1));
  }
  // Written as a negation so that a NaN step is refused together with zero and negative ones. Data
  // already as coarse as the step stays as it is.
  if (!(d > 0) || distance->NativeValue() >= d)
    return false;

  // Depths that sit on a step boundary up to rounding still count as reaching it.
  constexpr double tolerance = 1e-9;
  // The new columns are built apart from the test, because the old values are still read until the
  // last step is done.
  const std::vector<TKanal *> channels(test.Channels.begin(), test.Channels.end());
  std::vector<std::vector<double>> columns(channels.size());
  std::vector<double> depths{depth->Get(0)};
  for (size_t c = 0; c < channels.size(); ++c)
    columns[c].push_back(channels[c]->Get(0));
  double v = depth->Get(0);
  const double lastDepth = depth->Get(count - 1);
  int n = 1;
  for (int i = 1; i < count; ++i) {
    if (!(depth->Get(i) >= v + d - tolerance))
      continue;
    // The new depth is the step boundary, not the depth measured in row i, and is held at the last
    // measured depth.
    v = std::min(v + d, lastDepth);
    depths.push_back(v);
    for (size_t c = 0; c < channels.size(); ++c) {
      double value = NaN;
      if (options.ReductionMethod == 0) {
        value = channels[c]->Get(i - 1);
      } else if (options.ReductionMethod == 1) {
        // Averages rows n to i - 1, leaving out NaN. With depths 0, 0.01, 0.02 and so on and a
        // step of 0.05, the row at 0.05 gets the mean of rows 1 to 4 and the next one that of rows
        // 5 to 9. Method 0 would take row 4 alone; a method other than 0 or 1 gives NaN.
        double sum = 0;
        int used = 0;
        for (int r = n; r < i; ++r)
          if (!std::isnan(channels[c]->Get(r))) {
            sum += channels[c]->Get(r);
            ++used;
          }
        value = used ? sum / used : NaN;
      }
      columns[c].push_back(value);
    }
    // Row i opens the next average. Rows after the last boundary reached do not get into the
    // result.
    n = i;
  }
  const int rows = int(depths.size());
  test.SetCount(0);
  test.SetCount(rows);
  for (int r = 0; r < rows; ++r) {
    test.Glebokosc()->SetValue(r, depths[size_t(r)]);
    for (size_t c = 0; c < channels.size(); ++c)
      channels[c]->SetValue(r, columns[c][size_t(r)]);
  }
  test.ReCalculationNeed = true;
  return true;
}
