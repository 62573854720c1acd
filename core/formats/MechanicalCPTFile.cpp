/*
 * Reads a mechanical cone penetration test from a text file into a TDaneSondowania. Header lines
 * between "$" and "#" set header fields at once, while lines starting with D after "#" collect
 * readings in a TMechanicalRead. Flagged readings split these into push cycles, and each long
 * enough cycle yields one qc and one fs shared by its readings. The cone areas come from the
 * header, so it has to be parsed before the cycles are computed. Channels and flags are filled
 * last, once the checks or the dialog have accepted the readings.
 */
#include "MechanicalCPTFile.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ReaderSupport.h"
#include "TestSideRecords.h"
#include "TextFileLines.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Item {
  QString key;
  QString value;
};

// Comma-separated key=value items, empty ones dropped.
std::vector<Item> items(const QString &line, QStringList *raw = nullptr)
{
  // Splits at the first "=", so "HQ=a=b" gives key HQ and value "a=b"; a part without "=" becomes
  // a key with an empty value. The raw list gets each kept part untrimmed.
  std::vector<Item> result;
  for (const QString &part : line.split(u',')) {
    if (part.trimmed().isEmpty())
      continue;
    if (raw)
      raw->append(part);
    const qsizetype eq = part.indexOf(u'=');
    result.push_back(eq < 0 ? Item{part.trimmed(), QString()}
                            : Item{part.left(eq).trimmed(), part.mid(eq + 1).trimmed()});
  }
  return result;
}

// A data line; false when a value other than T's is not a number.
bool readDataLine(const QString &line, TMechanicalRead &read)
{
  // Order within the line matters: D opens a new reading, and later keys fill the newest one.
  // "D=1.2,MC=3,F=17" gives depth 1.2, force 3 and a cycle start. Unknown keys are ignored, yet
  // their values must still be numeric.
  for (const Item &item : items(line)) {
    const QString key = item.key.toUpper();
    if (key == u"T")
      continue;
    double v = 0;
    if (!textfiles::toNumber(item.value, v))
      return false;
    if (key == u"D")
      read.Readings.push_back({v, kNaN, kNaN, kNaN, kNaN, false});
    else if (read.Readings.empty())
      continue;
    else if (key == u"MC")
      read.Readings.back().Force = v;
    else if (key == u"B")
      read.Readings.back().Speed = v;
    else if (key == u"F" && v == 17)
      read.Readings.back().IsStartPoint = true;
  }
  return true;
}

// Copies the readings index by index into depth and four channels, so qc and fs must be computed
// beforehand. Each cycle start also becomes a system flag with code 17 at its depth.
void fillTest(TDaneSondowania &t, const TMechanicalRead &read)
{
  for (int nr : {1, 2, 13, 68})
    t.NewChannel(nr);
  t.Flagi.Clear();
  const int n = int(read.Readings.size());
  t.SetCount(n);
  TKanal *depth = t.Glebokosc();
  TKanal *qc = t.GetChannel(1), *fs = t.GetChannel(2), *speed = t.GetChannel(13), *force = t.GetChannel(68);
  for (int i = 0; i < n; ++i) {
    const TMechanicalConeData &r = read.Readings[size_t(i)];
    depth->SetValue(i, r.Depth);
    qc->SetValue(i, r.qc);
    fs->SetValue(i, r.fs);
    speed->SetValue(i, r.Speed);
    force->SetValue(i, r.Force);
    if (r.IsStartPoint) {
      TFlagsOnDepth *group = t.Flagi.Append(r.Depth);
      TSimpleFlag *flag = group->Get(group->Append(17, r.Depth));
      flag->Description = QStringLiteral("Begin derive cycle");
      flag->FlagType = ftSystem;
    }
  }
}

} // namespace

void ReadMechanicalHeaderLine(TDaneSondowania &t, const QString &aLine, TMechanicalRead &read)
{
  t.Naglowek.clear();
  for (const Item &item : items(aLine, &t.Naglowek)) {
    const QString key = item.key.toUpper();
    double number = kNaN;
    const bool isNumber = textfiles::toNumber(item.value, number);
    if (key == u"HA") {
      // A wrong header number only adds a warning; reading goes on.
      if (item.value != u"1" && read.ShowMessages)
        read.Messages.append(QStringLiteral("Header number has incorrect \"1\" value!"));
    } else if (key == u"HD")
      t.SetHeaderText(115, item.value);
    else if (key == u"HG") {
      // The sign picks the field: -1.5 goes to 107 with its sign kept, while 0 or 1.5 goes to 106.
      if (isNumber)
        t.SetHeaderNative(number < 0 ? 107 : 106, number);
    } else if (key == u"HJ")
      t.SetHeaderText(1, item.value);
    else if (key == u"HK" || key == u"ME")
      t.SetHeaderText(100, item.value);
    else if (key == u"HO")
      t.SetHeaderNative(104, number);
    else if (key == u"HQ")
      t.SetHeaderText(314, item.value);
    else if (key == u"HF")
      t.SetHeaderText(15, item.value);
    else if (key == u"HN")
      t.SetHeaderText(300, item.value);
    else if (key == u"HX")
      t.SetHeaderDisplay(208, number);
    else if (key == u"HY")
      t.SetHeaderDisplay(209, number);
    else if (key == u"HZ")
      t.SetHeaderDisplay(204, number);
    else if (key == u"MA")
      t.SetHeaderDisplay(319, number);
    else if (key == u"MB")
      t.SetHeaderDisplay(320, number);
    else if (key == u"MC")
      t.SetHeaderDisplay(317, number);
    else if (key == u"MD")
      t.SetHeaderDisplay(318, number);
    else if (key == u"MF") {
      THeaderField *f = t.GetHeaderField(105);
      if (f) {
        f->SetNativeValue(number);
        // A number that the field turns into NaN is replaced by 0, whereas a missing number stays
        // missing.
        if (std::isnan(f->NativeValue()) && !std::isnan(number))
          f->SetFloatValue(0);
      }
    }
  }
}

bool ComputeCycleValues(int first, int last, TMechanicalRead &read)
{
  auto &r = read.Readings;
  // The formula reads up to first + 6, and a cycle needs one reading beyond that: indices 0 to 6
  // give NaN, 0 to 7 are computed.
  if (last - first <= 6) {
    for (int i = first; i <= last; ++i)
      r[size_t(i)].qc = r[size_t(i)].fs = kNaN;
    return true;
  }
  if (first + 6 >= int(r.size())) {
    if (read.ShowMessages)
      read.Messages.append(QStringLiteral("Error in range: start cycle depth = %1, end cycle depth = %2.")
                               .arg(r[size_t(first)].Depth, 0, 'f', 2)
                               .arg(r[size_t(last)].Depth, 0, 'f', 2));
    return false;
  }
  // Readings 1 and 2 after the start give the tip force, readings 4 to 6 the total of tip and
  // sleeve; reading 3 is left out. With means 3 and 6, tip area 10 and sleeve area 150, qc is 3
  // and fs is 0.2.
  const double tip = (r[size_t(first + 1)].Force + r[size_t(first + 2)].Force) / 2;
  const double total =
      (r[size_t(first + 4)].Force + r[size_t(first + 5)].Force + r[size_t(first + 6)].Force) / 3;
  const double qc = tip * 10 / read.TipArea;
  const double fs = (total - tip) * 10 / read.SleeveArea;
  for (int i = first; i <= last; ++i) {
    r[size_t(i)].qc = qc;
    r[size_t(i)].fs = fs;
  }
  return true;
}

bool ComputeMechanicalChannels(TMechanicalRead &read)
{
  auto &r = read.Readings;
  for (auto &reading : r)
    reading.qc = reading.fs = kNaN;
  int begin = 0;
  const int last = int(r.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    if (r[size_t(i)].IsStartPoint) {
      // Neighbouring cycles share their boundary reading, and the later one overwrites it. With
      // starts at 0 and 10 in 21 readings, the ranges are 0..10 and 10..20, so reading 10 keeps
      // the second result. Readings before the first start form a range of their own.
      if (!ComputeCycleValues(begin, i, read))
        return false;
      begin = i;
    }
    if (i == last && i != begin && !ComputeCycleValues(begin, last, read))
      return false;
  }
  return true;
}

// Writes no file: it checks the depth length of each cycle, then computes qc and fs.
bool SaveMechanicalFileData(TMechanicalRead &read)
{
  const auto &r = read.Readings;
  int cycleStart = -1;
  for (int i = 0; i < int(r.size()); ++i) {
    const bool lastReading = i == int(r.size()) - 1;
    if (!r[size_t(i)].IsStartPoint && !lastReading)
      continue;
    // A cycle ends just before the next start, or at the last reading if that is not itself a
    // start.
    const int end = r[size_t(i)].IsStartPoint && i > 0 ? i - 1 : i;
    // With step 0.02 and tip stroke 0.04, a cycle from 1.00 to 1.04 is shorter than 0.06 and stops
    // the read. Single-reading cycles are skipped, and a NaN step makes the comparison false, so
    // no cycle is rejected.
    if (cycleStart >= 0 && end > cycleStart &&
        r[size_t(end)].Depth - r[size_t(cycleStart)].Depth < read.Step + read.TipStroke) {
      if (read.ShowMessages)
        read.Messages.append(
            QStringLiteral("Too short drive from depth: %1 m.").arg(r[size_t(cycleStart)].Depth, 0, 'f', 2));
      return false;
    }
    if (r[size_t(i)].IsStartPoint)
      cycleStart = i;
  }
  return ComputeMechanicalChannels(read);
}

// Returns a reference to the one shared hook, so assigning to it installs the dialog for later
// reads.
TMechanicalCPTDialog &MechanicalCPTDialog()
{
  static TMechanicalCPTDialog dialog;
  return dialog;
}

bool ReadMechanicalCPTFile(TDaneSondowania &t, const QString &aFileName, bool aShowDialog,
                           QStringList &aMessages)
{
  TMechanicalRead read;
  read.ShowMessages = aShowDialog;
  // Hands over the warnings gathered so far before the error itself. Header fields already set in
  // t are not rolled back.
  const auto fail = [&](const QString &message) {
    aMessages += read.Messages;
    if (!message.isEmpty())
      aMessages.append(message);
    return false;
  };
  QStringList lines;
  if (!textfiles::readLines(aFileName, lines))
    return fail(QStringLiteral("Cannot open file ") + aFileName);
  const qsizetype header = lines.indexOf(QStringLiteral("$"));
  if (header < 0)
    return fail(QStringLiteral("Cannot find header section"));
  const qsizetype data = lines.indexOf(QStringLiteral("#"), header);
  if (data < 0)
    return fail(QStringLiteral("Cannot find data section."));
  for (qsizetype i = header; i < data; ++i)
    ReadMechanicalHeaderLine(t, lines[i], read);
  for (qsizetype i = data; i < lines.size(); ++i)
    if (lines[i].startsWith(u'D') && !readDataLine(lines[i], read))
      return fail(QStringLiteral("Error in dataline no %1").arg(i));
  if (read.Readings.empty())
    return fail({});

  // Stays NaN with four readings or fewer, which lets the stroke checks below pass.
  read.Step = kNaN;
  if (read.Readings.size() > 4) {
    // The step is a depth difference: it is kept and compared in metres.
    read.Step = read.Readings[3].Depth - read.Readings[2].Depth;
    t.SetHeaderNative(359, read.Step);
    if (read.Step > 10)
      return fail(QStringLiteral("Measurement distance is to high to interprete."));
  }
  // MC and MD mean areas in the header, but MC in a data line is a force.
  read.TipArea = t.HeaderDisplay(317);
  read.SleeveArea = t.HeaderDisplay(318);
  // Off the application thread the dialog is bypassed even when requested. When it runs, nothing
  // here computes qc and fs afterwards, so the callable must leave them in read.
  if (aShowDialog && MechanicalCPTDialog() && readers::OnApplicationThread()) {
    if (!MechanicalCPTDialog()(t, read))
      return fail({});
  } else {
    // Without the form the read checks the default strokes as its OK would.
    if (read.TipStroke < read.Step || read.Step > read.TipSleeveStroke)
      return fail(QStringLiteral("Cone parameters are incorrect."));
    if (!SaveMechanicalFileData(read))
      return fail({});
  }
  fillTest(t, read);
  aMessages += read.Messages;
  return t.Count() > 0;
}
