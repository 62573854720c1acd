/*
 * Turns a test into the lines of a sectioned text file, merges dissipation records from such a
 * file back into a test, and saves and loads the binary piezometer file beside it.
 * LegacyTestFileLines updates the end depth header, picks the channel numbers once, then calls the
 * section helpers in a fixed order, each appending to one shared list. SaveLegacyTestFile joins
 * that list and writes it as UTF-16. LoadLegacyDissData works on a test that may already hold
 * records and matches them by depth. The piezometer functions share one layout of three 56-byte
 * records, so the offsets in saving and loading must change together.
 */
#include "LegacyTestFile.h"

#include "DaneSondowania.h"
#include "IniFile.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "Text8Bit.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Missing numbers are written as "NAN" in every number form of the file.
QString general(double v)
{
  return std::isnan(v) ? QStringLiteral("NAN") : numtext::formatFloat(v);
}

// NaN is caught before formatting, as in general(), so a missing depth reads "NAN" whatever the
// number of decimals.
QString fixed(double v, int decimals)
{
  return std::isnan(v) ? QStringLiteral("NAN") : numtext::formatFixed(v, decimals);
}

// A line break inside a value would end the line early and could even start a section, so values
// are written on one line.
QString oneLine(QString text)
{
  // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", while replacing the
  // single characters first would leave two spaces.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

QString fieldText(const TDaneSondowania &test, int fieldID)
{
  return oneLine(test.HeaderText(fieldID));
}

// Unlike general(), a missing coordinate gives empty text, so the file holds "X=" and not "X=NAN".
QString coordinate(const TDaneSondowania &test, int fieldID)
{
  const double v = test.HeaderNative(fieldID);
  return std::isnan(v) ? QString() : numtext::formatFloat(v);
}

QString flag(bool v)
{
  return v ? QStringLiteral("1") : QStringLiteral("0");
}

// The test's own configuration wins over the program-wide one. The result is null when neither
// context exists, so callers check it before looking up a channel.
const TCPTChannelList *channelDefinitions(const TDaneSondowania &test)
{
  const TTestRecordContext *context = test.CFG ? test.CFG : GlobalTestRecordContext();
  return context ? context->ChannelsSettings : nullptr;
}

// A channel without a definition is saved too: dropping readings silently would lose data.
std::vector<int> savedChannels(const TDaneSondowania &test)
{
  // The numbers come out ascending, from 1 up to and including MaxChannelNumber. The channel list
  // and the data rows are both built from this one result, which keeps them in agreement.
  const TCPTChannelList *definitions = channelDefinitions(test);
  std::vector<int> numbers;
  for (int nr = 1; nr <= MaxChannelNumber; ++nr) {
    if (!test.GetChannel(nr))
      continue;
    const TCPTChannelSettings *def = definitions ? definitions->GetByNumber(nr) : nullptr;
    // Only a definition with Save switched off excludes a channel that the test holds.
    if (!def || def->Save)
      numbers.push_back(nr);
  }
  return numbers;
}

void addTestSection(TDaneSondowania &test, QStringList &out)
{
  // Enum values such as the unit weight mode are written as plain integers, so renumbering their
  // enumerators would change the meaning of files already saved. The "Depth" line reads header
  // 108, which LegacyTestFileLines must have refreshed before this runs.
  out << QStringLiteral("[TEST]")
      << QStringLiteral("File version=%1").arg(QLatin1String(LegacyTestFileVersion))
      << QStringLiteral("UnitWeight=%1").arg(int(test.UnitWeightMode))
      << QStringLiteral("MethodID=%1").arg(test.MethodID()) << QStringLiteral("X=") + coordinate(test, 208)
      << QStringLiteral("Y=") + coordinate(test, 209) << QStringLiteral("Z=") + coordinate(test, 204)
      << QStringLiteral("Date=") + fieldText(test, 115) << QStringLiteral("TestNo=") + fieldText(test, 100)
      << QStringLiteral("Depth=") + fixed(test.HeaderNative(108), 3)
      << QStringLiteral("Predriling=") + fixed(test.HeaderNative(104), 3)
      << QStringLiteral("FirstLayerDens=") + general(test.HeaderNative(105))
      << QStringLiteral("WaterTable=") + fieldText(test, 106) << QStringLiteral("JobNo=") + fieldText(test, 2)
      << QStringLiteral("Location=") + fieldText(test, 200)
      << QStringLiteral("Operator=") + fieldText(test, 314)
      << QStringLiteral("TopLevel=") + general(test.TopLevel);
  // An unknown offshore state has no line, so a reader keeps its own unknown state instead of
  // taking "no".
  if (!test.OffShore.IsUnknown())
    out << QStringLiteral("OffShore=") + flag(test.OffShore.IsTrue());
  out << QStringLiteral("Macro4Ready=") + flag(test.Macro4Ready)
      << QStringLiteral("Client=") + fieldText(test, 15);
  // The line is left out when field 18 has no text, unlike the other text fields here, which are
  // written even when empty.
  if (!fieldText(test, 18).isEmpty())
    out << QStringLiteral("ClientField=") + fieldText(test, 18);
  const TLiniaPozioma &mark = test.Pozioma;
  // The HL lines describe the single level mark of the test: its value, its line style and whether
  // it was added. Colour and style are stored as integers, the flags as 1 or 0.
  out << QStringLiteral("Company=") + fieldText(test, 110)
      << QStringLiteral("ProjectNo=") + fieldText(test, 1)
      << QStringLiteral("Comments=") + oneLine(test.Comments)
      << QStringLiteral("DepthStyle=%1").arg(int(test.DepthStyle))
      << QStringLiteral("DepthAsLevel=") + flag(test.DepthAsLevel())
      << QStringLiteral("HLValue=") + general(mark.Value)
      << QStringLiteral("HLColor=%1").arg(mark.Line.Color())
      << QStringLiteral("HLWidth=") + general(mark.Line.Width())
      << QStringLiteral("HLVisible=") + flag(mark.Line.Visible())
      << QStringLiteral("HLStyle=%1").arg(int(mark.Line.Style()))
      << QStringLiteral("HLAdded=") + flag(mark.Added) << QString();
}

// Fields 319 and 320 are written as stored, but areas 317 and 318 in their display unit, the same
// choice headerLine makes for the header section. All four have four decimals.
void addProbeSection(const TDaneSondowania &test, QStringList &out)
{
  out << QStringLiteral("[PROBE]") << QStringLiteral("No=") + fieldText(test, 300)
      << QStringLiteral("A=") + fixed(test.HeaderNative(319), 4)
      << QStringLiteral("B=") + fixed(test.HeaderNative(320), 4)
      << QStringLiteral("AT=") + fixed(test.HeaderDisplay(317), 4)
      << QStringLiteral("AS=") + fixed(test.HeaderDisplay(318), 4)
      << QStringLiteral("Type=") + fieldText(test, 301) << QString();
}

void addChannelSection(const TDaneSondowania &test, const std::vector<int> &channels, QStringList &out)
{
  QStringList numbers;
  for (int nr : channels)
    numbers << QString::number(nr);
  // The comma-separated list repeats the numbers that key the lines below it, in the same order.
  out << QStringLiteral("[CHANNELS]") << QStringLiteral("Channels=") + numbers.join(u',');
  const TCPTChannelList *definitions = channelDefinitions(test);
  // The reader cuts the line at ";", so a ";" in a name would shift the numbers after it; one
  // substitution pass keeps a "%1" in a name from taking a later number's place.
  auto item = [](const QString &text) { return oneLine(text).replace(u';', u','); };
  for (int nr : channels) {
    const TCPTChannelSettings *def = definitions ? definitions->GetByNumber(nr) : nullptr;
    // A channel without a definition still gets a full line with default numbers: channel 7
    // becomes "7=; ; 1; 0; 2", that is empty names, unit group 1, display unit 0 and precision 2.
    out << QStringLiteral("%1=%2; %3; %4; %5; %6")
               .arg(QString::number(nr), def ? item(def->Name) : QString(),
                    def ? item(def->Shortcut) : QString(), QString::number(def ? def->UnitGroup() : 1),
                    QString::number(def ? def->DisplayUnit() : 0), QString::number(def ? def->Precision : 2));
  }
  out << QString() << QString();
}

// Keys are numbered from 0, as every file written so far has them; the reader accepts both bases.
void addDissipationSection(const TDaneSondowania &test, QStringList &out)
{
  out << QStringLiteral("[DISSIPATION]") << QStringLiteral("DissipationCount=%1").arg(test.DissCount());
  for (int i = 0; i < test.DissCount(); ++i) {
    // The depth goes out with full precision because LoadLegacyDissData later matches records by
    // depth within 0.0001.
    const TDissRec *d = test.GetDissipation(i);
    out << QStringLiteral("DissDepth%1=").arg(i) + general(d->Gleb)
        << QStringLiteral("DissValue%1=").arg(i) + general(d->Wynik)
        << QStringLiteral("UseForCalculation%1=").arg(i) + flag(d->UseForCalculations)
        << QStringLiteral("Printed%1=").arg(i) + flag(d->Printed);
  }
  out << QString() << QString();
}

// Entries are numbered from 0. Each names its channel by number, followed by the readings before
// and after the test, with "NAN" for a missing one.
void addZeroSection(const TDaneSondowania &test, QStringList &out)
{
  out << QStringLiteral("[ZERO TESTS]") << QStringLiteral("Count=%1").arg(test.ZeroTests.Count());
  for (int i = 0; i < test.ZeroTests.Count(); ++i) {
    const TZeroValues *z = test.ZeroTests.Get(i);
    out << QStringLiteral("Channel%1=%2").arg(i).arg(z->Channel)
        << QStringLiteral("BeginValue%1=").arg(i) + general(z->BeginValue)
        << QStringLiteral("EndValue%1=").arg(i) + general(z->EndValue);
  }
}

void addZoneSections(const TDaneSondowania &test, QStringList &out)
{
  // Each list that holds values becomes a section of its own, titled by ZoneListName. An empty
  // list leaves no section at all, not one with a count of 0.
  for (int list = 0; list < ZoneListCount; ++list) {
    const TZoneValueList &values = test.ZoneValues[size_t(list)];
    if (values.empty())
      continue;
    out << QStringLiteral("[%1]").arg(ZoneListName(list)) << QStringLiteral("Count=%1").arg(values.size());
    for (size_t i = 0; i < values.size(); ++i)
      out << QStringLiteral("DepthFrom_%1=").arg(i) + general(values[i]->DepthFrom)
          << QStringLiteral("DepthTo_%1=").arg(i) + general(values[i]->DepthTo)
          << QStringLiteral("Value_%1=").arg(i) + general(values[i]->Value);
  }
}

// Numbers as stored (base unit) with full precision; the tip and sleeve areas in their display
// unit, square centimetres, as every reader expects them.
QString headerLine(const THeaderField *f, bool displayUnitAreas)
{
  // Texts are flattened to one line, dates are written as their stored number and not as a
  // formatted date, and doubles depend on the area rule below.
  switch (f->ValueType) {
  case vaString:
  case vaTrue:
    return f->StoreName + u'=' + oneLine(f->AsString());
  case vaDate:
    return f->StoreName + u'=' + general(f->NativeValue());
  case vaDouble: {
    // Only fields 317 and 318 can switch to the display unit, and only when the caller asks for
    // it: the [HEADER] section does, the DMT header does not.
    const bool area = displayUnitAreas && (f->ID == 317 || f->ID == 318);
    return f->StoreName + u'=' + general(area ? f->FloatValue() : f->NativeValue());
  }
  }
  return {};
}

void addHeaderFields(const THeaderFields *group, bool displayUnitAreas, QStringList &out)
{
  for (int j = 0; j < group->Count(); ++j) {
    const THeaderField *f = group->Get(j);
    // A field without a StoreName has no key to be written under, and an empty field is left out
    // instead of being saved as a blank value.
    if (f && !f->StoreName.isEmpty() && !f->IsEmpty())
      out << headerLine(f, displayUnitAreas);
  }
}

void addHeaderSection(const TDaneSondowania &test, QStringList &out)
{
  out << QStringLiteral("[HEADER]");
  // The groups are flattened into one section, so a field is identified by its StoreName alone and
  // the group it came from is not recorded.
  for (int i = 0; i < test.Header->Count(); ++i)
    addHeaderFields(test.Header->Get(i), true, out);
}

void addWaterLevelSection(const TDaneSondowania &test, QStringList &out)
{
  out << QStringLiteral("[WATERLEVELS]") << QStringLiteral("Count=%1").arg(test.WaterLevels.Count());
  for (int i = 0; i < test.WaterLevels.Count(); ++i) {
    const TWaterLevel *w = test.WaterLevels.Get(i);
    // A missing level has no line here, where other sections would write "NAN". The index still
    // advances, so an entry without a stable level has Drilled0 and Comment0 but no Stable0.
    if (!std::isnan(w->Drilled))
      out << QStringLiteral("Drilled%1=").arg(i) + general(w->Drilled);
    if (!std::isnan(w->Stable))
      out << QStringLiteral("Stable%1=").arg(i) + general(w->Stable);
    out << QStringLiteral("Comment%1=").arg(i) + oneLine(w->Description);
  }
}

void addDataSection(const TDaneSondowania &test, const std::vector<int> &channels, QStringList &out)
{
  out << QStringLiteral("[DATA]");
  std::vector<const TKanal *> columns;
  // Columns run parallel to the channel numbers. None is null, because savedChannels keeps only
  // numbers for which the test has a channel.
  for (int nr : channels)
    columns.push_back(test.GetChannel(nr));
  const TKanal *depth = test.Glebokosc();
  for (int row = 0; row < test.Count(); ++row) {
    // Each reading is one line of number:value pairs led by the depth under "D". With channels 1
    // and 2, a depth of 1.25, a value of 3.5 and a missing one, the line is "D:1.250,1:3.5,2:NAN".
    QString line = QStringLiteral("D:") + fixed(depth->Get(row), 3);
    for (size_t c = 0; c < channels.size(); ++c)
      line += u',' + QString::number(channels[c]) + u':' + general(columns[c]->Get(row));
    out << line;
  }
}

void addDMTSections(const TDaneSondowania &test, QStringList &out)
{
  const TDMTTest *dmt = test.DMTTest.get();
  if (!dmt)
    return;
  // The DMT header section is written only when group 20 exists, while the data section follows
  // for every test with DMT data, even one with no rows.
  if (const THeaderFields *group = dmt->DMTHeader()->GetListByID(20)) {
    out << QStringLiteral("[DMT HEADER]");
    addHeaderFields(group, false, out);
  }
  out << QStringLiteral("[DMT DATA]");
  const TKanal *depth = dmt->Depth();
  for (int row = 0; row < dmt->Count(); ++row) {
    // Key 0 stands for the depth here, where the main data uses "D". Without a depth column the
    // rows are still written, with "NAN" as their depth.
    QString line = QStringLiteral("0:") + fixed(depth ? depth->Get(row) : kNaN, 3);
    for (int c = 0; c < dmt->ColumnCount(); ++c) {
      const TKanal *column = dmt->Get(c);
      // A column with ParameterID 0 is skipped, since it would appear under the key that the depth
      // already uses.
      if (column->ParameterID != 0)
        line += u',' + QString::number(column->ParameterID) + u':' + general(column->Get(row));
    }
    out << line;
  }
}

void addVaneSection(const TDaneSondowania &test, QStringList &out)
{
  const TVaneHole *hole = test.VaneHole.get();
  if (!hole || hole->Count() == 0)
    return;
  out << QStringLiteral("[VANE]") << QStringLiteral("FileName=") + oneLine(hole->FileName)
      << QStringLiteral("TestCount=%1").arg(hole->Count())
      << QStringLiteral("TestName=") + oneLine(hole->HoleName);
  const TVaneWingsSize *holeSize = hole->VaneSize();
  // An ID of -1 marks a size that is not written. The dimensions go out beside the ID, so the file
  // carries the measurements themselves as well.
  if (holeSize && holeSize->ID != -1)
    out << QStringLiteral("VaneSizeID=%1").arg(holeSize->ID)
        << QStringLiteral("VaneSize_Height=") + general(holeSize->Height)
        << QStringLiteral("VaneSize_Diameter=") + general(holeSize->Diameter);
  for (int i = 0; i < hole->Count(); ++i) {
    const TVaneTest *t = hole->Get(i);
    out << QStringLiteral("Test%1_depth=").arg(i) + fixed(t->Depth, 2)
        << QStringLiteral("Test%1_result=").arg(i) + general(t->ShearForce)
        << QStringLiteral("Test%1_MaxTorque=").arg(i) + general(t->MaxTorque);
    const TVaneWingsSize *own = t->OwnVaneSize();
    // A test gets size lines only when its size is a different object from the hole's. The
    // pointers are compared, so a separate object with equal dimensions is still written out.
    if (own && own != holeSize && own->ID != -1)
      out << QStringLiteral("Test%1_VaneSizeID=%2").arg(i).arg(own->ID)
          << QStringLiteral("Test%1_VaneSize_Height=").arg(i) + general(own->Height)
          << QStringLiteral("Test%1_VaneSize_Diameter=").arg(i) + general(own->Diameter);
  }
}

} // namespace

QStringList LegacyTestFileLines(TDaneSondowania &test)
{
  // This must come before the sections are built, because both "Depth" in [TEST] and the header
  // section read field 108. A test without rows gets NaN, which clears a depth left from earlier
  // data.
  if (THeaderField *endDepth = test.GetHeaderField(108))
    endDepth->SetNativeValue(test.Count() > 0 ? test.Glebokosc()->Get(test.Count() - 1) : kNaN);
  // Chosen once and handed to both the channel and the data section, so every number in a data row
  // is also declared in the channel list.
  const std::vector<int> channels = savedChannels(test);
  QStringList out;
  addTestSection(test, out);
  addProbeSection(test, out);
  addChannelSection(test, channels, out);
  addDissipationSection(test, out);
  addZeroSection(test, out);
  addZoneSections(test, out);
  addHeaderSection(test, out);
  addWaterLevelSection(test, out);
  addDataSection(test, channels, out);
  addDMTSections(test, out);
  addVaneSection(test, out);
  return out;
}

bool SaveLegacyTestFile(TDaneSondowania &test, const QString &fileName, QString *error)
{
  const QStringList lines = LegacyTestFileLines(test);
  QString text = lines.join(QStringLiteral("\r\n"));
  // Joining puts breaks only between lines, so the last line needs its own.
  text += QStringLiteral("\r\n");
  return text8::writeFileAtomically(fileName, text8::toUtf16LE(text, true), error);
}

void LoadLegacyDissData(TDaneSondowania &test, const QString &fileName)
{
  IniFile ini;
  if (!ini.load(fileName))
    return;
  const QString section = QStringLiteral("DISSIPATION");
  // A missing count reads as -1 and ends the load just as a count of 0 does, leaving the test
  // unchanged.
  const int count = ini.readInteger(section, u"DissipationCount", -1);
  if (count < 1)
    return;
  // Every writer so far numbered the records from 0; files numbered from 1 are read as well.
  const int first = ini.hasKey(section, u"DissDepth0") ? 0 : 1;
  // A count larger than the section could hold would only add records of default values.
  const int last = first + std::min<qsizetype>(count, qsizetype(ini.entries(section).size())) - 1;
  for (int n = first; n <= last; ++n) {
    // An index without a depth is not a record of the file.
    if (!ini.hasKey(section, QStringLiteral("DissDepth%1").arg(n)))
      continue;
    const double depth = ini.readFloat(section, QStringLiteral("DissDepth%1").arg(n), 0);
    const double value = ini.readFloat(section, QStringLiteral("DissValue%1").arg(n), 0);
    const bool use = ini.readBool(section, QStringLiteral("UseForCalculation%1").arg(n), true);
    const bool printed = ini.readBool(section, QStringLiteral("Printed%1").arg(n), true);

    TDissRec *existing = nullptr;
    // The first record within 0.0001 of the depth is taken, so 10.00005 matches a stored 10.
    // Records added earlier in this loop are searched too, so a depth repeated in the file updates
    // the first record and does not add a second.
    for (int i = 0; i < test.DissCount() && !existing; ++i)
      if (std::fabs(test.GetDissipation(i)->Gleb - depth) <= 0.0001)
        existing = test.GetDissipation(i);
    if (existing) {
      existing->Wynik = value;
      existing->UseForCalculations = use;
      // The stored print flag is honoured only for a record marked FromFile; for any other match
      // it is switched off.
      existing->Printed = existing->FromFile ? printed : false;
      continue;
    }
    TDissRec *d = test.NewDissipation();
    d->Gleb = depth;
    d->Wynik = value;
    d->UseForCalculations = use;
    d->Printed = false;
    // The new record gets a single reading at index 1, time 0 with the stored result as its value.
    // Index 0 is filled with NaN in both channels, so it holds no reading.
    d->setLpom(1);
    d->Czas.SetValue(0, kNaN);
    d->Kanal.SetValue(0, kNaN);
    d->Czas.SetValue(1, 0);
    d->Kanal.SetValue(1, value);
  }
}

QString PiezometerFileName(const QString &testFileName)
{
  const qsizetype slash = std::max(testFileName.lastIndexOf(u'/'), testFileName.lastIndexOf(u'\\'));
  const qsizetype dot = testFileName.lastIndexOf(u'.');
  // A dot counts as the start of an extension only after the last slash of either kind: "d/t.cpd"
  // gives "d/t.spp", while "a.b/test" keeps its name whole and gives "a.b/test.spp".
  const QString stem = dot > slash ? testFileName.left(dot) : testFileName;
  return stem + QStringLiteral(".spp");
}

namespace
{
// Byte 0 holds the visible flag and five doubles follow at offsets 8 to 40. Three records of 56
// bytes make up the 168 bytes of PiezometerFileSize.
constexpr int kRecordSize = 56;
// Only the three records are read; room is left for what other versions may have added after them.
constexpr qint64 kMaxPiezometerFileSize = 64 * 1024;

// Copying the bits into an integer allows the byte order to be fixed as little-endian on any host.
// getDouble is the exact reverse.
void putDouble(char *at, double v)
{
  quint64 bits;
  std::memcpy(&bits, &v, sizeof bits);
  qToLittleEndian(bits, at);
}

double getDouble(const char *at)
{
  const quint64 bits = qFromLittleEndian<quint64>(at);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
} // namespace

bool SaveLegacyPiezometers(const TDaneSondowania &test, bool showPiezometers)
{
  if (!showPiezometers || test.Piezometry.Count() == 0 || test.FileName.isEmpty())
    return true;
  // Zero filling gives the bytes that no field covers, 1 to 7 and 48 to 55 of each record, a
  // defined value.
  QByteArray bytes(PiezometerFileSize, '\0');
  // All three records are written, hidden ones included, because a record's place in the file is
  // its only identity. The water level of the second one, for example, lies at byte 56 + 24 = 80.
  for (int i = 0; i < 3; ++i) {
    const TPiezometr &p = test.Piezometry.Piezo[size_t(i)];
    char *record = bytes.data() + i * kRecordSize;
    record[0] = p.Visible ? 1 : 0;
    putDouble(record + 8, p.InnerPipe);
    putDouble(record + 16, p.OuterPipe);
    putDouble(record + 24, p.WaterLevel);
    putDouble(record + 32, p.FilterTopLevel);
    putDouble(record + 40, p.FilterBottomLevel);
  }
  return text8::writeFileAtomically(PiezometerFileName(test.FileName), bytes);
}

bool LoadLegacyPiezometers(TDaneSondowania &test)
{
  // Clearing comes before every early return, so values of a previously loaded test cannot remain
  // when there is no file or it cannot be read.
  for (TPiezometr &p : test.Piezometry.Piezo)
    p = TPiezometr{false, 0, 0, 0, 0, 0, QString()};
  if (test.FileName.isEmpty())
    return true;
  const QString fileName = PiezometerFileName(test.FileName);
  // Having no piezometer file is a normal state and counts as success.
  if (!regularfile::present(fileName))
    return true;
  QFile file;
  const regularfile::Status status = regularfile::open(file, fileName, kMaxPiezometerFileSize);
  if (status != regularfile::Status::Opened) {
    regularfile::reportRefused(fileName, status);
    // Every refusal is reported, but only Status::Failed makes the load itself fail. The
    // piezometers stay cleared in both cases.
    return status != regularfile::Status::Failed;
  }
  const QByteArray bytes = file.read(PiezometerFileSize);
  // The size is checked before any record is decoded, so a short file cannot fill some of the
  // piezometers. Bytes after the first 168 are ignored.
  if (bytes.size() < PiezometerFileSize)
    return false;
  for (int i = 0; i < 3; ++i) {
    TPiezometr &p = test.Piezometry.Piezo[size_t(i)];
    const char *record = bytes.constData() + i * kRecordSize;
    p.Visible = record[0] != 0;
    p.InnerPipe = getDouble(record + 8);
    p.OuterPipe = getDouble(record + 16);
    p.WaterLevel = getDouble(record + 24);
    p.FilterTopLevel = getDouble(record + 32);
    p.FilterBottomLevel = getDouble(record + 40);
  }
  return true;
}
