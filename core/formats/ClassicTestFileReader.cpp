/*
 * Loads a test stored in the sectioned "CPD-001" to "CPD-005" text layout into a TDaneSondowania,
 * along with the soil-column files that lie beside it. The text is held both as lines, for the
 * data rows, and as an INI view, for the rest. Control runs in a fixed order: version and data
 * rows are checked first, then the test is reset, header fields are filled, channels are matched
 * and created, side records are added, and the readings go in last through a map from source
 * number to channel. A second entry point reads just name, position and available soil methods for
 * a file listing, and a third copies dilatometer header values into a test header.
 */
#include "ClassicTestFileReader.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"

#include "DaneSondowania.h"
#include "ImportMappingLists.h"
#include "IniFile.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "PointParameters.h"
#include "RegularFile.h"
#include "SoilBarFiles.h"
#include "TestLists.h"
#include "Text8Bit.h"
#include "TextFieldHelpers.h"
#include "UserInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <tuple>

#include <cmath>

namespace
{
// Stands for "no value" throughout: unreadable numbers become NaN, and later steps test for it
// with std::isnan, since NaN never compares equal to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kTest = QStringLiteral("TEST");
const QString kProbe = QStringLiteral("PROBE");
const QString kHeader = QStringLiteral("HEADER");
const QString kChannels = QStringLiteral("CHANNELS");

// The file split into lines once, with its INI view; the data lines carry no "=" and so stay out
// of the INI view.
struct LegacyFile {
  QStringList lines;
  IniFile ini;
  // Stays 0 until a known version tag is found; 0 makes loadLegacyFile refuse the file.
  int version = 0;
};

// The version is the tag's place in the list plus one, so "CPD-003" gives 3 and a tag that is not
// listed gives 0. New tags must go at the end, because the readers branch on the resulting
// numbers.
int versionNumber(const QString &tag)
{
  static const QStringList versions{QStringLiteral("CPD-001"), QStringLiteral("CPD-002"),
                                    QStringLiteral("CPD-003"), QStringLiteral("CPD-004"),
                                    QStringLiteral("CPD-005")};
  const qsizetype i = versions.indexOf(tag);
  return i < 0 ? 0 : int(i) + 1;
}

// A count read from the file can never ask for more entries than its section holds; anything
// beyond would only repeat default values.
int boundedCount(const IniFile &ini, QStringView section, int count)
{
  // Negative counts become 0. A count of 1000000 in a section with 12 entries becomes 12, which
  // keeps the loops over numbered keys short.
  return std::clamp<qsizetype>(count, 0, qsizetype(ini.entries(section).size()));
}

// Turns text that is not a number into NaN instead of 0, so that a bad reading cannot be taken for
// a real zero.
double toNumber(QStringView text)
{
  double v = kNaN;
  return numtext::tryParseFloat(text, v) ? v : kNaN;
}

// The test's own settings win over the global ones. The result can be null, and callers check for
// that.
const TTestRecordContext *contextOf(const TDaneSondowania &test)
{
  return test.CFG ? test.CFG : GlobalTestRecordContext();
}

// Returns a pointer into the settings table of the context, so a change made through it affects
// that table and not just this test. Null when there is no context or no table.
TCPTChannelSettings *globalDefinition(const TDaneSondowania &test, int channel)
{
  const TTestRecordContext *context = contextOf(test);
  return context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
}

// A dot counts as the start of an extension only after the last slash of either kind:
// "dir.v1/hole" with ".abc" becomes "dir.v1/hole.abc", not "dir.abc". The new extension is
// appended as given, so it has to bring its own dot.
QString changeExtension(const QString &fileName, const QString &extension)
{
  const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return (dot > slash ? fileName.left(dot) : fileName) + extension;
}

// Version 1 files numbered some channels 70 lower than the program does now.
int shiftedVersion1Channel(int number)
{
  // So 4 becomes 74 and 13 becomes 83, while 3 and 14 stay as they are. The channel list and the
  // data rows both go through this, which keeps their numbers matching.
  return number >= 4 && number <= 13 ? number + 70 : number;
}

// Data section ---------------------------------------------------------------------------------------

struct DataRange {
  qsizetype first = 0; // first line after "[DATA]"
  qsizetype end = 0;   // the line that ends the section, or the line count
  // Counts the non-blank lines from first up to end; readDataSection sizes the test with it.
  int rows = 0;
};

// The depth item of a data line ("D:1.020"); false when the line does not start with one.
bool readDepthItem(QStringView item, double &depth)
{
  const QStringView trimmed = item.trimmed();
  // Exactly one colon is accepted and the part before it must be a capital "D" with no space after
  // it, so "d:1.0", "D :1.0" and "D:1:2" are all refused.
  const qsizetype colon = trimmed.indexOf(u':');
  if (colon < 0 || trimmed.indexOf(u':', colon + 1) >= 0 || trimmed.left(colon) != u"D")
    return false;
  return numtext::tryParseFloat(trimmed.mid(colon + 1), depth);
}

// Cuts at the first comma without splitting the whole line, as the check needs just the depth.
QStringView firstItem(QStringView line)
{
  const qsizetype comma = line.indexOf(u',');
  return comma < 0 ? line : line.left(comma);
}

// Checks every data line before the test is touched, so a damaged file leaves nothing half read.
bool checkDataSection(const QStringList &lines, DataRange &range, QString &error)
{
  if (lines.isEmpty()) {
    error = QStringLiteral("File read error");
    return false;
  }
  // The heading must be the whole line, in capitals and without surrounding spaces. The
  // dilatometer heading is matched more loosely.
  const qsizetype start = lines.indexOf(QStringLiteral("[DATA]"));
  if (start < 0) {
    error = QStringLiteral("Cannot find data section.");
    return false;
  }
  range.first = start + 1;
  range.end = lines.size();
  for (qsizetype i = range.first; i < lines.size(); ++i) {
    const QStringView line = QStringView(lines[i]).trimmed();
    if (line.isEmpty())
      continue;
    // A bracket anywhere in the line ends the section, not just one at its start.
    if (line.contains(u'[')) {
      range.end = i;
      break;
    }
    double depth;
    // Only the depth is a condition for the file. The other items are not looked at here;
    // readDataSection skips those it cannot use.
    if (!readDepthItem(firstItem(line), depth)) {
      error = QStringLiteral("Error in data line: ") + line.toString();
      return false;
    }
    ++range.rows;
  }
  return true;
}

// Where the values of one source channel go, and the factor that turns them into the units of that
// channel. The pointer is borrowed from the test.
struct Destination {
  TKanal *channel = nullptr;
  double factor = 1.0;
};

// Maps source numbers to channels that already exist in the test, so createChannels has to run
// first. Items marked to be skipped, or whose destination channel is not found, get no entry, and
// their readings are then dropped.
QHash<int, Destination> dataDestinations(TDaneSondowania &test, const TImportedChannelList &list)
{
  QHash<int, Destination> map;
  for (int i = 0; i < list.Count(); ++i) {
    const TImportedChannel *item = list.Get(i);
    // When two items share a source number, the first one that found a channel keeps it.
    if (item->SkipImport || map.contains(item->SourceChannel()))
      continue;
    if (TKanal *channel = test.GetChannel(item->DestinationChannel); channel && item->DestinationChannel > 0)
      map.insert(item->SourceChannel(), {channel, item->ConversionFactor});
  }
  return map;
}

// Relies on checkDataSection having accepted the same lines: range gives the limits and the row
// count, and each non-blank line in it has a readable depth. Rows are filled in file order,
// whatever their depths.
void readDataSection(TDaneSondowania &test, const LegacyFile &file, const DataRange &range,
                     const TImportedChannelList &list)
{
  const QHash<int, Destination> destinations = dataDestinations(test, list);
  // The channels get their full length before the loop, because values are then set by row index.
  test.SetCount(range.rows);
  TKanal *depthChannel = test.Glebokosc();
  int row = 0;
  for (qsizetype i = range.first; i < range.end && row < range.rows; ++i) {
    const QStringView line = QStringView(file.lines[i]).trimmed();
    if (line.isEmpty())
      continue;
    const QList<QStringView> items = line.split(u',');
    double depth = kNaN;
    readDepthItem(items.first(), depth);
    depthChannel->SetValue(row, depth);
    for (qsizetype k = 1; k < items.size(); ++k) {
      const QList<QStringView> parts = items[k].split(u':');
      long long number;
      // The range is checked while the number is still a long long; a cast to int first could turn
      // a huge number into some valid channel. An item that fails is skipped alone, and the rest
      // of the row is kept.
      if (parts.size() != 2 || !numtext::tryParseInt(parts[0].trimmed(), number) || number < INT_MIN ||
          number > INT_MAX)
        continue;
      // Must be the same renumbering that appendListedChannels used, or the lookup would miss: in
      // a version 1 file "4:12.5" is looked up as channel 74.
      const int source = file.version == 1 ? shiftedVersion1Channel(int(number)) : int(number);
      const auto it = destinations.constFind(source);
      if (it == destinations.constEnd())
        continue;
      double value = toNumber(parts[1]);
      // 9999 marks a missing reading. The test comes before the factor, since with a factor of
      // 0.001 the mark would become 9.999 and pass for a measurement. The small tolerance absorbs
      // rounding in the parsed number.
      if (std::fabs(value - 9999.0) <= 1e-12 * 9999.0)
        value = kNaN;
      else
        value *= it->factor;
      it->channel->SetValue(row, value);
    }
    ++row;
  }
  // Sets the length to the rows really written.
  test.SetCount(row);
}

// Dilatometer rows: parameter 0 is the depth, 1 to 3 the readings A, B and C; a row lacking any of
// them is left out.
void readDMTDataSection(TDMTTest &dmt, const QStringList &lines)
{
  qsizetype start = -1;
  // Takes the first matching heading, in any letter case. Without one the function returns and the
  // dilatometer test stays without new rows.
  for (qsizetype i = 0; i < lines.size() && start < 0; ++i)
    if (lines[i].compare(u"[DMT DATA]", Qt::CaseInsensitive) == 0)
      start = i + 1;
  if (start < 0)
    return;
  for (qsizetype i = start; i < lines.size(); ++i) {
    const QStringView line = QStringView(lines[i]).trimmed();
    if (line.isEmpty())
      continue;
    if (line.contains(u'['))
      break;
    QHash<int, double> values;
    for (QStringView item : line.split(u',')) {
      const QList<QStringView> parts = item.split(u':');
      long long number;
      if (parts.size() != 2 || !numtext::tryParseInt(parts[0].trimmed(), number) || number < INT_MIN ||
          number > INT_MAX)
        continue;
      // A parameter number repeated in one line keeps its last value.
      values.insert(int(number), toNumber(parts[1]));
    }
    bool complete = true;
    // Parameters 0 to 3 must all be present and be numbers. A line such as "0:1.2,1:3.4,2:5.6"
    // lacks number 3 and adds no row.
    for (int p = 0; p <= 3; ++p)
      complete = complete && values.contains(p) && !std::isnan(values.value(p));
    if (!complete)
      continue;
    // The file puts the depth at number 0, but Append takes it as the last argument.
    const int row = dmt.Append(values.value(1), values.value(2), values.value(3), values.value(0));
    // Writes the line's values by parameter number, which also brings in those above 3 when the
    // dilatometer test has a column for them. Numbers without a column are ignored.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      if (TKanal *column = dmt.GetByParameterID(it.key()))
        column->SetValue(row, it.value());
  }
}

// Header sections ------------------------------------------------------------------------------------

void readTestSection(TDaneSondowania &test, const IniFile &ini)
{
  // The setters differ in how they take a number: the Display ones in the unit shown to the user,
  // the Native ones in the internal unit. Swapping them would rescale values wherever the two
  // units differ.
  test.SetHeaderDisplay(208, toNumber(ini.readString(kTest, u"X")));
  test.SetHeaderDisplay(209, toNumber(ini.readString(kTest, u"Y")));
  test.SetHeaderDisplay(204, toNumber(ini.readString(kTest, u"Z")));
  test.SetHeaderText(115, ini.readString(kTest, u"Date"));
  test.SetHeaderText(100, ini.readString(kTest, u"TestNo"));
  test.SetHeaderText(18, ini.readString(kTest, u"ClientField"));
  test.SetHeaderNative(104, ini.readFloat(kTest, u"Predriling", 0));
  test.SetHeaderNative(105, ini.readFloat(kTest, u"FirstLayerDens", 0));
  // Unlike the two depths and densities above, a missing water table is NaN and not 0, because 0
  // would be a real level.
  test.SetHeaderNative(106, ini.readFloat(kTest, u"WaterTable", kNaN));
  test.SetHeaderText(2, ini.readString(kTest, u"JobNo"));
  test.SetHeaderText(314, ini.readString(kTest, u"Operator"));
  test.TopLevel = ini.readFloat(kTest, u"TopLevel", 0);
  test.SetHeaderText(15, ini.readString(kTest, u"Client"));
  test.SetHeaderText(110, ini.readString(kTest, u"Company"));
  test.SetHeaderText(1, ini.readString(kTest, u"ProjectNo"));
  test.Comments = ini.readString(kTest, u"Comments");
  test.SetHeaderText(200, ini.readString(kTest, u"Location"));
  // The key is tested first so that a file without it leaves the tri-state as it was, instead of
  // setting it to "no".
  if (ini.hasKey(kTest, u"OffShore"))
    test.OffShore = TTriBoolValue(ini.readBool(kTest, u"OffShore", false));
  test.Macro4Ready = ini.readBool(kTest, u"Macro4Ready", false);
  // The current mode is the default, so a value set earlier from the "UnitWeight" key survives
  // when this key is absent. The range check keeps the cast to unsigned char from wrapping, as 256
  // would turn into 0.
  const int mode = ini.readInteger(kTest, u"UnitWeightMode", test.UnitWeightMode);
  if (mode >= 0 && mode <= 255)
    test.UnitWeightMode = static_cast<unsigned char>(mode);

  // Each setting of the line falls back on its present value, so a partial set of keys changes
  // just the parts it names.
  TLiniaPozioma &mark = test.Pozioma;
  mark.Value = ini.readFloat(kTest, u"HLValue", mark.Value);
  mark.Line.SetColor(ini.readInteger(kTest, u"HLColor", mark.Line.Color()));
  mark.Line.SetWidth(ini.readFloat(kTest, u"HLWidth", mark.Line.Width()));
  mark.Line.SetVisible(ini.readBool(kTest, u"HLVisible", mark.Line.Visible()));
  if (ini.hasKey(kTest, u"HLStyle")) {
    const int style = ini.readInteger(kTest, u"HLStyle", mark.Line.Style());
    // Checked before the cast, so the enum never receives a number outside the known pen styles.
    if (style >= psSolid && style <= psAlternate)
      mark.Line.SetStyle(TPenStyle(style));
  }
  mark.Added = ini.readBool(kTest, u"HLAdded", mark.Added);
}

void readProbeSection(TDaneSondowania &test, const IniFile &ini)
{
  double a = ini.readFloat(kProbe, u"A", 0.8);
  // Both -9999 and NaN count as "not given" and fall back to the same default as a missing key.
  if (a == -9999 || std::isnan(a))
    a = 0.8;
  test.SetHeaderNative(319, a);
  double b = ini.readFloat(kProbe, u"B", 0);
  if (b == -9999 || std::isnan(b))
    b = 0;
  test.SetHeaderNative(320, b);
  // Two defaults are needed: def is the text used when the key is absent, fallback the number used
  // when the key is there but holds no usable number.
  auto area = [&](QStringView key, const QString &def, double fallback) {
    double v;
    return numtext::tryParseFloat(ini.readString(kProbe, key, def), v) && !std::isnan(v) ? v : fallback;
  };
  test.SetHeaderDisplay(317, area(u"AT", QStringLiteral("10"), 10));
  test.SetHeaderDisplay(318, area(u"AS", QStringLiteral("150"), 150));
  test.SetHeaderText(300, ini.readString(kProbe, u"No"));
  test.SetHeaderText(301, ini.readString(kProbe, u"Type"));
}

// Text fields take a non-empty value, tri-states their text, numbers and dates a value that is a
// number; displayUnitAreas reads the tip and sleeve areas in square centimetres.
void readHeaderFields(THeaderFields *group, const IniFile &ini, QStringView section, bool displayUnitAreas)
{
  for (int j = 0; j < group->Count(); ++j) {
    THeaderField *f = group->Get(j);
    // A key missing from the section leaves the field untouched, so values set earlier from other
    // sections remain.
    if (!f || f->StoreName.isEmpty() || !ini.hasKey(section, f->StoreName))
      continue;
    const QString text = ini.readString(section, f->StoreName);
    switch (f->ValueType) {
    case vaString:
      if (!text.isEmpty())
        f->SetValue(text);
      break;
    case vaTrue:
      f->SetValue(text);
      break;
    case vaDate:
    case vaDouble: {
      const double v = toNumber(text);
      if (std::isnan(v))
        break;
      // The two areas go in through the display-unit setter when the caller asks for it. The
      // [HEADER] section is read that way, the dilatometer header is not.
      if (displayUnitAreas && (f->ID == 317 || f->ID == 318))
        f->SetFloatValue(v);
      else
        f->SetNativeValue(v);
      break;
    }
    }
  }
}

// Channel list -------------------------------------------------------------------------------------

QString nextToken(QString &rest)
{
  QString item;
  CutFirstItem(rest, u';', item);
  return item;
}

int tokenInt(const QString &token, int def)
{
  // Text that is no integer, or one too big for int, gives the default.
  long long v;
  return numtext::tryParseInt(token.trimmed(), v) && v >= INT_MIN && v <= INT_MAX ? int(v) : def;
}

void appendListedChannels(const IniFile &ini, TImportedChannelList &list, int version)
{
  for (const QString &token : ini.readString(kChannels, u"Channels").split(u',')) {
    long long number;
    if (!numtext::tryParseInt(token.trimmed(), number) || number < INT_MIN || number > INT_MAX)
      continue;
    const int source = version == 1 ? shiftedVersion1Channel(int(number)) : int(number);
    // Compared after renumbering, so in a version 1 file "4" and "74" make one entry, not two.
    if (!list.GetByImportedChannelNumber(source))
      list.Append(source);
  }
}

// Fills in details for channels that appendListedChannels has already put in the list; a
// definition whose channel is not listed is ignored.
void readOldChannelDefinitions(const IniFile &ini, TImportedChannelList &list, int version)
{
  const int first = version == 1 ? 4 : 1;
  const int last = version == 1 ? 14 : 100;
  for (int key = first; key <= last; ++key) {
    // Version 1 definitions stand under the old numbers while the list holds the new ones, so key
    // "4" describes item 74.
    TImportedChannel *item = list.GetByImportedChannelNumber(version == 1 ? key + 70 : key);
    if (!item || !ini.hasKey(kChannels, QString::number(key)))
      continue;
    QString rest = ini.readString(kChannels, QString::number(key));
    item->Name = nextToken(rest);
    item->Shortcut = nextToken(rest);
    // Versions 1 and 2 have four fields: name, shortcut, unit as text, precision. One unit serves
    // for both file and display.
    if (version <= 2) {
      item->SetFileUnit(nextToken(rest));
      item->SetFileUnit(item->FileUnit());
      item->SetDisplayUnit(item->FileUnit());
      item->Precision = tokenInt(nextToken(rest), 2);
      continue;
    }
    // Later layouts have eight fields, with units given as numbers. An unreadable display unit
    // falls back on the file unit.
    item->UnitGroup = tokenInt(nextToken(rest), 1);
    item->SetFileUnit(tokenInt(nextToken(rest), 0));
    item->SetDisplayUnit(tokenInt(nextToken(rest), item->FileUnit()));
    // Fields six and seven are not used, but they must be taken off so that the next call reaches
    // the precision in field eight.
    nextToken(rest);
    nextToken(rest);
    item->Precision = tokenInt(nextToken(rest), 2);
  }
}

// Version 5 files carry the definitions of their user channels; those of the built-in channels
// come from the program's own table.
void readUserChannelDefinitions(TDaneSondowania &test, const IniFile &ini, TImportedChannelList &list)
{
  for (int nr = 201; nr <= MaxChannelNumber; ++nr) {
    const QString key = QString::number(nr);
    const QString value = ini.readString(kChannels, key);
    TCPTChannelSettings *def = globalDefinition(test, nr);
    TImportedChannel *item = list.GetByImportedChannelNumber(nr);
    // All three are needed: text in the file, an entry in the settings table, and a channel in the
    // list.
    if (value.isEmpty() || !def || !item)
      continue;
    QString rest = value;
    const QString name = nextToken(rest);
    const QString shortcut = nextToken(rest);
    const int group = tokenInt(nextToken(rest), 1);
    const int display = tokenInt(nextToken(rest), 0);
    const int precision = tokenInt(nextToken(rest), 2);
    // Writes the definition into the settings table that the test uses, which may be the global
    // one, so other tests using that table see the change too.
    def->Name = name;
    def->Shortcut = shortcut;
    def->SetUnitGroup(group);
    def->SetDisplayUnit(display);
    def->Precision = precision;
    def->Defined = true;
    item->Name = name;
    item->Shortcut = shortcut;
    item->UnitGroup = group;
    item->SetDisplayUnit(display);
    item->Precision = precision;
    // User channels keep their number: source 205 goes to channel 205.
    item->DestinationChannel = nr;
  }
}

// Returns false only when the dialog does, and the caller then gives up the load.
bool resolveDestinations(TImportedChannelList &list, bool dialogsAllowed)
{
  if (!list.ConversionNeeded())
    return true;
  const auto &dialog = ClassicReaderEnvironment().ChannelConversionDialog;
  if (dialogsAllowed && dialog)
    return dialog(list);
  // With nobody to ask, channels that still have no destination (-1) are left out and the load
  // goes on with the others.
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i)->DestinationChannel == -1)
      list.Get(i)->SkipImport = true;
  return true;
}

// Runs after destinations are settled and before any reading is stored, since dataDestinations
// looks up the channels made here.
void createChannels(TDaneSondowania &test, const TImportedChannelList &list)
{
  for (int i = 0; i < list.Count(); ++i) {
    const TImportedChannel *item = list.Get(i);
    if (item->SkipImport || item->DestinationChannel < 1 || item->DestinationChannel > MaxChannelNumber)
      continue;
    test.NewChannel(item->DestinationChannel);
    // Without this flag the channel is created but the settings table keeps its own name, units
    // and precision.
    if (!item->OverwriteDestinationSettings)
      continue;
    if (TCPTChannelSettings *def = globalDefinition(test, item->DestinationChannel)) {
      def->Name = item->Name;
      def->Shortcut = item->Shortcut;
      def->SetUnitGroup(item->UnitGroup);
      def->SetDisplayUnit(item->FileUnit());
      def->Precision = item->Precision;
    }
  }
}

// Side records -------------------------------------------------------------------------------------

void readZeroReadings(TDaneSondowania &test, const IniFile &ini, int version)
{
  const QString section = QStringLiteral("ZERO TESTS");
  const int count = boundedCount(ini, section, ini.readInteger(section, u"Count", 0));
  if (version >= 4) {
    // The upper limit is included so that files numbering from 0 and from 1 both fit. With
    // Count=3, keys 0 to 3 are tried, and the one that does not exist reads as channel -1 and is
    // skipped.
    for (int n = 0; n <= count; ++n) {
      const int channel = ini.readInteger(section, QStringLiteral("Channel%1").arg(n), -1);
      if (channel != -1)
        test.ZeroTests.Append(channel, ini.readFloat(section, QStringLiteral("BeginValue%1").arg(n), kNaN),
                              ini.readFloat(section, QStringLiteral("EndValue%1").arg(n), kNaN));
    }
    return;
  }
  // The older layout: one record per zero test with the values of all channels, keyed
  // "Channel<i><j>" with the two numbers run together; indexes that have no channel key are not
  // part of the file, whichever base it numbered from. Probing every pair of indexes would take
  // a time that grows with the square of the counts, so the keys present are split instead, each
  // in every way that gives a pair within the counts, and the pairs are taken in index order.
  QHash<int, int> channelCounts;
  // Remembers the count for each first index, because many keys share one and each fresh lookup
  // would read the section again.
  const auto channelCount = [&](int i) {
    const auto it = channelCounts.constFind(i);
    if (it != channelCounts.constEnd())
      return *it;
    const int n = boundedCount(ini, section, ini.readInteger(section, QStringLiteral("Count%1").arg(i), 0));
    channelCounts.insert(i, n);
    return n;
  };
  std::vector<std::tuple<int, int, QString>> pairs; // i, j, key
  QSet<QString> seen;
  for (const IniFile::Entry &entry : ini.entries(section)) {
    if (!entry.key.startsWith(u"Channel", Qt::CaseInsensitive))
      continue;
    const QStringView digits = QStringView(entry.key).mid(7);
    // Eighteen digits are the most that two numbers of nine digits can make, and nine digits
    // always fit an int. The seen set stops a repeated key from adding its pairs twice.
    if (digits.size() < 2 || digits.size() > 18 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) ||
        seen.contains(digits.toString()))
      continue;
    seen.insert(digits.toString());
    // "Channel112" can mean 1 and 12 or 11 and 2. With Count=11, Count1=12 and Count11=1, in a
    // section of at least 12 entries, the first pair is kept and the second dropped, as 2 is above
    // Count11. If the counts allow both, both are kept.
    for (qsizetype split = 1; split < digits.size(); ++split) {
      const QStringView first = digits.left(split);
      const QStringView second = digits.mid(split);
      // Numbers written by arg() have no leading zeros.
      if ((first.size() > 1 && first[0] == u'0') || (second.size() > 1 && second[0] == u'0') ||
          first.size() > 9 || second.size() > 9)
        continue;
      const int i = first.toInt();
      const int j = second.toInt();
      if (i <= count && j <= channelCount(i))
        pairs.emplace_back(i, j, QStringLiteral("Channel%1%2").arg(i).arg(j));
    }
  }
  // Keys may stand in any order in the section; sorting makes the outcome depend on the indexes
  // alone.
  std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  for (const auto &[i, j, channelKey] : pairs) {
    // The flag belongs to the whole zero test i and decides whether its values are stored as begin
    // or end values.
    const bool isEnd = ini.readBool(section, QStringLiteral("IsEndTest%1").arg(i), false);
    const int channel = ini.readInteger(section, channelKey, -1);
    const double value = ini.readFloat(section, QStringLiteral("Value%1%2").arg(i).arg(j), kNaN);
    TZeroValues *record = test.GetZeroValuesForChannel(channel, true);
    if (!record)
      continue;
    (isEnd ? record->EndValue : record->BeginValue) = value;
  }
}

void readZoneLists(TDaneSondowania &test, const IniFile &ini)
{
  for (int list = 0; list < ZoneListCount; ++list) {
    const QString section = ZoneListName(list);
    // A missing count reads as -1 and is clamped to 0, giving an empty list. The entries are
    // numbered from 0, so the limit is not included here, unlike in the zero readings.
    const int count = boundedCount(ini, section, ini.readInteger(section, u"Count", -1));
    for (int n = 0; n < count; ++n)
      test.ZoneValues[size_t(list)].push_back(
          std::make_unique<TZoneValue>(ini.readFloat(section, QStringLiteral("DepthFrom_%1").arg(n), 0),
                                       ini.readFloat(section, QStringLiteral("DepthTo_%1").arg(n), 0),
                                       ini.readFloat(section, QStringLiteral("Value_%1").arg(n), kNaN)));
  }
}

void readWaterLevels(TDaneSondowania &test, const IniFile &ini)
{
  const QString section = QStringLiteral("WATERLEVELS");
  const int count = boundedCount(ini, section, ini.readInteger(section, u"Count", 0));
  // Covers numbering from 0 and from 1 alike; an index with neither level is skipped, and one
  // level alone is enough for an entry.
  for (int n = 0; n <= count; ++n) {
    const double drilled = ini.readFloat(section, QStringLiteral("Drilled%1").arg(n), kNaN);
    const double stable = ini.readFloat(section, QStringLiteral("Stable%1").arg(n), kNaN);
    if (std::isnan(drilled) && std::isnan(stable))
      continue;
    test.WaterLevels.AddNew(drilled, stable, kNaN, kNaN,
                            ini.readString(section, QStringLiteral("Comment%1").arg(n)));
  }
}

// The file names its soil method by number. The column itself is in a neighbouring file with the
// same base name and the extension of that method. A problem with that file never fails the test
// load.
void readCurrentSoilColumn(TDaneSondowania &test, const IniFile &ini, const QString &fileName,
                           bool dialogsAllowed)
{
  const int methodID = ini.readInteger(kTest, u"MethodID", -1);
  const TClassification *method =
      ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(methodID) : nullptr;
  if (!method)
    return;
  const QString barFile = changeExtension(fileName, method->FileExtension());
  const regularfile::Status status = regularfile::check(barFile, kMaxSoilBarClassicFileSize);
  // A file that is not there is reported only when dialogs are allowed; one that is there but
  // refused goes to reportRefused.
  if (status == regularfile::Status::Missing) {
    if (dialogsAllowed)
      ui::showError(QStringLiteral("Cannot find classification files %1.").arg(barFile));
    return;
  }
  if (status != regularfile::Status::Opened) {
    regularfile::reportRefused(barFile, status);
    return;
  }
  // Set only once the column file has passed the check. readOtherSoilColumns later compares with
  // this number to avoid loading the same column again.
  test.SetMethodID(method->Number());
  TSoilBar *bar = test.SoilBar();
  if (!bar)
    return;
  bool lancelmaDone = false;
  if (!LoadSoilBarClassicFile(*bar, barFile, lancelmaDone) && dialogsAllowed && !bar->Uwaga.isEmpty())
    ui::showWarning(bar->Uwaga);
  const TTestRecordContext *context = contextOf(test);
  // ShowSoilBar points to a setting, so both the pointer and the value behind it are tested. The
  // flags are switched on here but not off.
  if (context && context->ShowSoilBar && *context->ShowSoilBar) {
    bar->SlupekWidoczny = true;
    test.SlupekWidoczny = true;
  }
  test.LancelmaZrobiona = lancelmaDone;
}

// The file's own method was dealt with already, read or passed over.
void readOtherSoilColumns(TDaneSondowania &test, const IniFile &ini, const QString &fileName)
{
  // Taken from the file as well as from the test, because the two differ when the file's own
  // column was refused and the method was not set.
  const int ownMethod = ini.readInteger(kTest, u"MethodID", -1);
  if (!ListaKlasyfikacji)
    return;
  for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    if (!method || method->Number() == test.MethodID() || method->Number() == ownMethod)
      continue;
    const QString barFile = changeExtension(fileName, method->FileExtension());
    if (const regularfile::Status status = regularfile::check(barFile, kMaxSoilBarClassicFileSize);
        status != regularfile::Status::Opened) {
      regularfile::reportRefused(barFile, status);
      continue;
    }
    if (TSoilBar *bar = test.SoilBarList.GetByMethodID(method->Number(), true)) {
      bool lancelmaDone = false;
      LoadSoilBarClassicFile(*bar, barFile, lancelmaDone);
      // Set after the load, so the column carries the method it was requested for whatever the
      // load did to this member.
      bar->MethodID = method->Number();
    }
  }
}

// Without the section no TDMTTest is made here, and ReadClassicTestFile reads dilatometer rows
// only when one exists.
void readDMTHeader(TDaneSondowania &test, const IniFile &ini)
{
  const QString section = QStringLiteral("DMT HEADER");
  if (!ini.hasSection(section))
    return;
  if (!test.DMTTest) {
    TPointParameterGroup *definitions = ClassicReaderEnvironment().DMTDefinitions;
    if (!definitions && GlobalCFG) // the program's definitions unless a caller chose others
      definitions = GlobalCFG->DMTDefinitions;
    test.DMTTest = std::make_unique<TDMTTest>(definitions);
  }
  // Rows are appended later by readDMTDataSection, so old ones have to go first.
  test.DMTTest->ClearData();
  if (THeaderFields *group = test.DMTTest->DMTHeader()->GetListByID(20))
    readHeaderFields(group, ini, section, false);
}

// Keys are numbered from 0 and share a prefix, such as "Test0_depth" and "Test0_result". The
// section has one vane size for the hole, and a single test may carry its own.
void readVaneSection(TDaneSondowania &test, const IniFile &ini)
{
  const QString section = QStringLiteral("VANE");
  if (!ini.hasSection(section))
    return;
  if (!test.VaneHole)
    test.VaneHole = std::make_unique<TVaneHole>();
  TVaneHole &hole = *test.VaneHole;
  const int count = boundedCount(ini, section, ini.readInteger(section, u"TestCount", 0));
  hole.FileName = ini.readString(section, u"FileName");
  hole.HoleName = ini.readString(section, u"TestName");
  if (TVaneWingsSize *size = hole.VaneSize()) {
    size->ID = ini.readInteger(section, u"VaneSizeID", -1);
    size->Height = ini.readFloat(section, u"VaneSize_Height", kNaN);
    size->Diameter = ini.readFloat(section, u"VaneSize_Diameter", kNaN);
  }
  for (int n = 0; n < count; ++n) {
    const QString prefix = QStringLiteral("Test%1_").arg(n);
    const double depth = ini.readFloat(section, prefix + QStringLiteral("depth"), kNaN);
    const double result = ini.readFloat(section, prefix + QStringLiteral("result"), kNaN);
    // A vane test needs both its depth and its result; otherwise it is passed over and the next
    // one is tried.
    if (std::isnan(depth) || std::isnan(result))
      continue;
    TVaneTest *vane = hole.AppendTest(result, depth);
    vane->MaxTorque = ini.readFloat(section, prefix + QStringLiteral("MaxTorque"), kNaN);
    // The size number marks a test with its own vane. The own size is created only when height and
    // diameter are both readable, so no half-filled size is attached.
    if (!ini.hasKey(section, prefix + QStringLiteral("VaneSizeID")))
      continue;
    const double height = ini.readFloat(section, prefix + QStringLiteral("VaneSize_Height"), kNaN);
    const double diameter = ini.readFloat(section, prefix + QStringLiteral("VaneSize_Diameter"), kNaN);
    if (std::isnan(height) || std::isnan(diameter))
      continue;
    TVaneWingsSize *own = vane->CreateOwnVaneSize();
    own->ID = ini.readInteger(section, prefix + QStringLiteral("VaneSizeID"), -1);
    own->Height = height;
    own->Diameter = diameter;
  }
}

// Unknown covers files that cannot be read as well as those without a known version tag. Cut means
// a known version with an incomplete end.
enum class LoadResult { Read, Unknown, Cut };

LoadResult loadLegacyFile(const QString &fileName, LegacyFile &file)
{
  const regularfile::Contents f = regularfile::read(fileName, regularfile::kTextFileLimit);
  if (!f.ok())
    return LoadResult::Unknown;
  const QByteArray &bytes = f.bytes;
  const QString text = text8::decodeTextFile(bytes);
  file.ini.loadFromText(text);
  // The version is settled before the check for a cut end, so a file of some other kind is
  // reported as unknown and not as damaged.
  file.version = versionNumber(file.ini.readString(kTest, u"File version"));
  if (file.version == 0)
    return LoadResult::Unknown;
  // A shorter test, or a wrong last reading ("11111.60" cut to "1111"), must not pass for the file.
  if (text8::isCutShort(bytes))
    return LoadResult::Cut;
  // The two-character line end comes first in the pattern; otherwise "\r\n" would split twice and
  // add an empty line after each real one.
  file.lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A final line end leaves one empty string after the split, which is no line of the file.
  if (!file.lines.isEmpty() && file.lines.last().isEmpty())
    file.lines.removeLast();
  return LoadResult::Read;
}

// Releases the test's data and returns false, so callers can return its result directly. An empty
// message shows nothing.
bool fail(TDaneSondowania &test, const QString &message, bool show, QString *error)
{
  test.ZwolnijKanaly();
  if (error)
    *error = message;
  if (show && !message.isEmpty())
    ui::showError(message);
  return false;
}

} // namespace

// One shared object, made at the first call. It is returned by reference, so what a caller sets in
// it holds for later reads as well.
TClassicReaderEnvironment &ClassicReaderEnvironment()
{
  static TClassicReaderEnvironment environment;
  return environment;
}

// A missing or unknown file returns false with the test untouched. A cut file, a bad data section
// or a refused channel dialog goes through fail, which clears the test. Dialogs are shown for the
// second group only, while error is filled in either case if it is given.
bool ReadClassicTestFile(TDaneSondowania &test, const QString &givenFileName, bool dialogsAllowed,
                         QString *error)
{
  // A copy: the caller may pass the test's own FileName, which the reset below empties.
  const QString fileName = givenFileName;
  if (!QFile::exists(fileName)) {
    if (error)
      *error = QStringLiteral("Cannot find file %1.").arg(fileName);
    return false;
  }
  LegacyFile file;
  switch (loadLegacyFile(fileName, file)) {
  case LoadResult::Read:
    break;
  case LoadResult::Unknown:
    if (error)
      *error =
          QStringLiteral("%1 is not a test file of a known version.").arg(QFileInfo(fileName).fileName());
    return false;
  case LoadResult::Cut:
    return fail(test,
                QStringLiteral("%1 is cut short: its last line is incomplete, so readings may be missing or "
                               "wrong.")
                    .arg(QFileInfo(fileName).fileName()),
                dialogsAllowed, error);
  }
  DataRange range;
  QString dataError;
  if (!checkDataSection(file.lines, range, dataError))
    return fail(test, dataError, dialogsAllowed, error);

  // Nothing of a test loaded before may survive into this one (its dilatometer data, vane tests,
  // header values, dissipations, channels).
  test.ZwolnijKanaly();
  const IniFile &ini = file.ini;
  // Gives a first value for the mode; readTestSection runs next and lets "UnitWeightMode" replace
  // it.
  if (ini.hasKey(kTest, u"UnitWeight")) {
    const int mode = ini.readInteger(kTest, u"UnitWeight", -1);
    if (mode >= 0 && mode <= 100)
      test.UnitWeightMode = static_cast<unsigned char>(mode);
  }
  readTestSection(test, ini);
  readProbeSection(test, ini);
  // Comes after the [TEST] and [PROBE] sections, so a usable value in [HEADER] wins where they
  // fill the same field.
  for (int i = 0; i < test.Header->Count(); ++i)
    readHeaderFields(test.Header->Get(i), ini, kHeader, true);

  TImportedChannelList list(file.version);
  // The list must hold the channel numbers before definitions are read, as both definition readers
  // only complete entries found in it.
  appendListedChannels(ini, list, file.version);
  if (file.version == 5)
    readUserChannelDefinitions(test, ini, list);
  else
    readOldChannelDefinitions(ini, list, file.version);
  // The message is empty because the user made this choice in the dialog and needs no error box.
  if (!resolveDestinations(list, dialogsAllowed))
    return fail(test, QString(), false, error);
  createChannels(test, list);

  readZeroReadings(test, ini, file.version);
  readZoneLists(test, ini);
  readWaterLevels(test, ini);
  readCurrentSoilColumn(test, ini, fileName, dialogsAllowed);
  readDMTHeader(test, ini);
  readVaneSection(test, ini);
  // Showing depth as a level needs the ground level Z. When Z is missing or NaN the option is
  // turned off. The header has to be read by now for this test to mean anything.
  if (test.DepthAsLevel() && std::isnan(test.rZ() ? test.rZ()->NativeValue() : kNaN))
    test.SetDepthAsLevel(false);

  readDataSection(test, file, range, list);
  // A dilatometer header without rows is no reason to lose the CPT readings.
  if (test.DMTTest)
    readDMTDataSection(*test.DMTTest, file.lines);

  // A test without rows still loads and returns true, but it does not take over the file name.
  if (test.Count() > 0) {
    // In mode 0, channel 65 from the file is kept as a separate copy, held apart from the channel
    // in the test.
    if (test.UnitWeightMode == 0)
      if (const TKanal *unitWeight = test.GetChannel(65)) {
        test.FileUnitWeight = std::make_unique<TKanal>(65);
        test.FileUnitWeight->Assign(unitWeight);
      }
    test.FileName = fileName;
  }
  // Has to follow readCurrentSoilColumn, which sets the method that is passed over here.
  readOtherSoilColumns(test, file.ini, fileName);
  return true;
}

// Both exits return true, even for an unreadable file: the INI view is then empty, so coordinates
// are NaN and the current method is -1. The data section is not checked.
bool ReadClassicTestFileInfo(TDaneSondowaniaFileInfo &fileInfo, const QString &fileName)
{
  // Store names of the four fields read, taken once from a header of the catalogue.
  static const QStringList storeNames = [] {
    TCPTHeader header;
    QStringList names;
    // The order of these numbers fixes the indexes 0 to 3 used below for name, X, Y and Z.
    for (int id : {100, 208, 209, 204}) {
      const THeaderField *f = header.GetField(id);
      names << (f ? f->StoreName : QString());
    }
    return names;
  }();
  IniFile ini;
  if (const regularfile::Contents f = regularfile::read(fileName, regularfile::kTextFileLimit); f.ok())
    ini.loadFromText(text8::decodeTextFile(f.bytes));
  fileInfo.TestName = ini.readString(kHeader, storeNames[0]);
  fileInfo.X = ini.readFloat(kHeader, storeNames[1], kNaN);
  fileInfo.Y = ini.readFloat(kHeader, storeNames[2], kNaN);
  fileInfo.Z = ini.readFloat(kHeader, storeNames[3], kNaN);
  // Emptied first, because methods are only added below and the caller may reuse the object.
  fileInfo.AvailableMethods.clear();
  const int methodID = ini.readInteger(kTest, u"MethodID", -1);
  fileInfo.CurrentMethod = -1;
  if (!ListaKlasyfikacji)
    return true;
  for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    if (!method || regularfile::check(changeExtension(fileName, method->FileExtension()),
                                      kMaxSoilBarClassicFileSize) != regularfile::Status::Opened)
      continue;
    // A method counts as available when its column file passes the check; the content is not
    // loaded. CurrentMethod therefore stays -1 if the file names a method whose column file does
    // not open.
    fileInfo.AvailableMethods.push_back(method->Number());
    if (method->Number() == methodID)
      fileInfo.CurrentMethod = methodID;
  }
  return true;
}

// Copies seven header values from the dilatometer test to the matching fields of the test. With
// overwrite false, the user is asked before an existing value is replaced. A null test on either
// side means nothing is done.
void CopyDMTHeaderToTest(const TDMTTest *dmtTest, TDaneSondowania *test, bool overwrite)
{
  if (!dmtTest || !test)
    return;
  // Each pair is the source field in the dilatometer header, then the target field in the test
  // header.
  static const std::pair<int, int> pairs[] = {{10015, 110}, {10016, 15},  {10017, 1},  {10018, 200},
                                              {10019, 126}, {10020, 115}, {10021, 100}};
  for (const auto &[sourceID, targetID] : pairs) {
    const THeaderField *source = dmtTest->DMTHeader()->GetField(sourceID);
    THeaderField *target = test->GetHeaderField(targetID);
    if (!source || !target)
      continue;
    const QString newText = source->AsString();
    const QString current = target->AsString();
    // An empty source never erases a value, and texts that differ only in letter case are left
    // alone without a question.
    if (newText.isEmpty() || newText.compare(current, Qt::CaseInsensitive) == 0)
      continue;
    bool copy = overwrite || current.isEmpty();
    if (!copy) {
      const QString separator = QStringLiteral("\n\r");
      // The six texts are passed in one arg() call, which fills the places in a single pass. With
      // chained calls, a "%2" inside a header value would be taken for a place to fill.
      copy = ui::confirm(QStringLiteral("Header: %1%2Current value: %3%4New value: %5%6Overwrite?")
                             .arg(target->DisplayName(), separator, current, separator, newText, separator));
    }
    if (!copy)
      continue;
    // Fields of one type pass the value itself on; with different types the text form is the
    // common ground.
    if (source->ValueType == target->ValueType)
      target->AssignFieldValue(source);
    else
      target->SetValue(newText);
  }
}
