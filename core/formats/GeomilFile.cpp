/*
 * Reads a cone test kept as a header file of "key: value" lines and a companion data file of
 * "|"-separated raw integers, and separately the numbered dissipation files beside it.
 * ReadGeomilFile runs the header lines first, lets a dialog step in, stores the probe areas, then
 * turns each data line into one row. TGeomilRead carries the calibration factors, slope table and
 * running depth between these steps. The sensor code and cone type from the header choose the
 * channels, so the data cannot be read before it. The dissipation readers take their scale from
 * the caller.
 */
#include "GeomilFile.h"

#include "DaneSondowania.h"
#include "Dissipation.h"
#include "FieldFileSupport.h"
#include "HeaderField.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "TextFieldHelpers.h"
#include "TextFileLines.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The "|" items of a data line, cut as every text reader cuts them.
QStringList pipeItems(const QString &line)
{
  QStringList items;
  QString rest = line, item;
  while (!rest.isEmpty()) {
    CutFirstItem(rest, u'|', item);
    items.append(item);
  }
  return items;
}

// A missing or unreadable item gives 0; ok is what tells it from a real 0. Item numbers start at
// 1.
int rawInteger(const QStringList &items, int oneBased, bool *ok = nullptr)
{
  int v = 0;
  const bool read = oneBased >= 1 && oneBased <= items.size() && textfiles::toInteger(items[oneBased - 1], v);
  if (ok)
    *ok = read;
  return read ? v : 0;
}

struct Inclination {
  double x = 0, y = 0;
};

// The angle of one raw axis between the calibration points; -1 outside them.
double oneAxisAngle(int raw, const std::array<double, 6> &tab)
{
  // The division is between integers, so the remainder is dropped. The six points stand for 0 to
  // 25 degrees and must ascend: with 100 at 5 degrees and 200 at 10, raw 450 gives c = 150 and 5 +
  // 5 / 100 * 50 = 7.5.
  const double c = double(raw / 3);
  for (int k = 1; k <= 5; ++k) {
    if (tab[size_t(k - 1)] < c && c < tab[size_t(k)]) {
      const double lower = numtext::roundHalfEven(tab[size_t(k - 1)]);
      const double upper = numtext::roundHalfEven(tab[size_t(k)]);
      // Two different points can round to the same integer, which would divide by zero below.
      if (lower == upper)
        return -1;
      return float(5.0 * (k - 1) + 5.0 / (upper - lower) * (c - lower));
    }
  }
  return -1;
}

// p0, p1 and p2 are the readings at -20, 0 and 20 degrees and must ascend. A reading outside them
// gives 0. When two points coincide at the reading, the result is NaN, which the caller has to
// test for.
double twoAxisAngle(double v, double p0, double p1, double p2)
{
  if (p1 <= v && v <= p2)
    return float(LinearInterpolate(v, p2, p1, 20, 0));
  if (p0 <= v && v <= p1)
    return float(LinearInterpolate(v, p1, p0, 0, -20));
  return 0;
}

void setChannel(TDaneSondowania &t, int channel, int row, double value)
{
  if (TKanal *c = t.NewChannel(channel))
    c->SetValue(row, value);
}

void readDataLine(TDaneSondowania &t, const QString &line, int n, TGeomilRead &read, double step)
{
  // A blank line adds neither a row nor a depth step.
  if (line.isEmpty())
    return;
  const int r = t.Count();
  t.SetCount(r + 1);
  if (n == 8 || n == 12) {
    t.NewChannel(12);
    t.NewChannel(13);
  }
  // The first row stays at the start depth and each later one adds a step: from 1.00 with step
  // 0.01 the rows are 1.00, 1.01, 1.02.
  if (r > 0)
    read.LastDepth += float(step);
  t.Glebokosc()->SetValue(r, double(read.LastDepth));

  const QStringList items = pipeItems(line);
  // Element 0 is unused, so the index equals the item number in the line and the number of its
  // calibration factor.
  std::array<int, 6> I{};
  std::array<double, 6> R{};
  for (int k = 1; k <= 5; ++k) {
    I[size_t(k)] = rawInteger(items, k);
    R[size_t(k)] = I[size_t(k)] * read.CalFact[size_t(k)];
  }
  // The same scale as channel 3 gets below. A data file without rows leaves the 0 set by
  // ReadGeomilFile.
  read.DissipationScale = read.CalFact[3] / 100;

  // Seconds and hundredths are items 7 and 8 in lines with 8 separators, and items 11 and 12 in
  // lines with 12. If either is unreadable, the row gets no time and no speed.
  const int timeItem = n == 12 ? 10 : 6;
  if (n == 8 || n == 12) {
    bool okSeconds = false, okHundredths = false;
    const int seconds = rawInteger(items, timeItem + 1, &okSeconds);
    const int hundredths = rawInteger(items, timeItem + 2, &okHundredths);
    if (okSeconds && okHundredths) {
      const double time = seconds + hundredths / 100.0;
      t.GetChannel(12)->SetValue(r, time);
      const double previous = r > 0 ? t.GetChannel(12)->Get(r - 1) : kNaN;
      // One line per centimetre: the speed is 1 cm over the time step, in m/s.
      if (r > 0 && time - previous != 0 && !std::isnan(previous))
        t.GetChannel(13)->SetValue(r, 0.01 / (time - previous));
    }
  }

  // The first three characters are skipped and the sensor letters run up to the dot: "S15CFII.123"
  // gives "CFII". These letters decide which channels are filled and which item feeds them.
  QString code = t.GetHeaderField(300) ? t.GetHeaderField(300)->AsString().mid(3) : QString();
  QString sensor;
  CutFirstItem(code, u'.', sensor);
  const QString coneType = t.GetHeaderField(301) ? t.GetHeaderField(301)->AsString() : QString();
  const int fCount = int(sensor.count(u'F'));
  if (sensor.contains(u'C'))
    setChannel(t, 1, r, R[1] / 10);
  if (sensor.contains(u'F')) {
    if (fCount >= 2)
      setChannel(t, 11, r, R[3] / 10);
    if (sensor.endsWith(u'D')) {
      setChannel(t, 11, r, R[3] / 10);
      // Item 6 lies beyond the five scaled items in R, so it is scaled here with the factor of
      // item 3.
      setChannel(t, 14, r, rawInteger(items, 6) * read.CalFact[3] / 10);
    }
    double fs = 0;
    if (coneType == u"C")
      fs = R[2] / 10;
    else if (coneType == u"S")
      fs = std::max(0.0, (R[2] / 10 * 15 - R[1] / 10) / 15);
    setChannel(t, 2, r, fs);
  }
  if (sensor.contains(u'P'))
    setChannel(t, 3, r, R[3] / 100);
  if (sensor.contains(u'E'))
    setChannel(t, 8, r, R[3] / 10);
  if (sensor.contains(u'T'))
    setChannel(t, 66, r, R[2] / 10);
  if (fCount >= 2 && !sensor.contains(u'E') && !sensor.contains(u'P') && coneType == u"C")
    setChannel(t, 7, r, R[3] / 10);
  if (sensor.contains(u'I') || sensor.contains(QLatin1String("XY"))) {
    t.NewChannel(6);
    // With two axes the table is read as two triples, one per axis, and channel 6 gets the
    // resultant: 3 and 4 degrees give 5. With a single axis all six points belong to it.
    if (sensor.contains(QLatin1String("II")) || sensor.contains(QLatin1String("XY"))) {
      const auto &z = read.TabZakr;
      const double x = twoAxisAngle(I[4] / 1000.0, z[0], z[1], z[2]);
      const double y = twoAxisAngle(I[5] / 1000.0, z[3], z[4], z[5]);
      setChannel(t, 7, r, x);
      setChannel(t, 8, r, y);
      if (!std::isnan(x) && !std::isnan(y))
        t.GetChannel(6)->SetValue(r, std::sqrt(x * x + y * y));
    } else
      t.GetChannel(6)->SetValue(r, oneAxisAngle(I[4], read.TabZakr));
  }
}

// The number of lines a pre-drilled start passes over: the data file begins at the surface only
// when its first lines carry readings.
int linesToPass(const QStringList &lines, double startDepth)
{
  // A start depth of 1.5 gives 150 and a result of 149 when the lines tried hold nonzero numbers
  // throughout. If the first line has a zero or unreadable item, each pass fails there and the
  // result is -2, which the caller raises to 0.
  int count = -1;
  qsizetype pos = 0;
  for (int pass = 0; pass < 6; ++pass) {
    if (pos >= lines.size())
      break;
    for (const QString &item : pipeItems(lines[pos++])) {
      double v = 0;
      if (textfiles::toNumber(item, v) && v != 0)
        count = int(numtext::roundHalfEven(startDepth * 100));
      else {
        count = -1;
        pos = 0;
        break;
      }
    }
  }
  return count - 1;
}

bool readData(TDaneSondowania &t, TGeomilRead &read)
{
  const QString dataName = GeomilDataFileName(t.FileName);
  QStringList lines;
  if (dataName.isEmpty() || !textfiles::readLines(dataName, lines)) {
    const QFileInfo header(t.FileName);
    const QString suffix = header.suffix();
    // Builds the name for the message by the same rule as GeomilDataFileName, which returns no
    // name on failure: "probe.A23" expects "probe.123".
    const QString expected =
        suffix.size() >= 2 ? header.completeBaseName() + u'.' + u'1' + suffix.mid(1) : header.fileName();
    read.Messages.append(
        QStringLiteral("Error. Data file %1 not exists").arg(QFileInfo(header.dir(), expected).filePath()));
    return false;
  }
  double step = 0.01;
  if (THeaderField *f = t.GetHeaderField(359)) {
    f->SetFloatValue(0.01);
    step = f->FloatValue();
  }
  const double start = t.GetHeaderField(104) ? t.GetHeaderField(104)->NativeValue() : 0.0;
  // An unknown start depth counts as 0; the NaN also fails the test below, so no lines are passed
  // over.
  read.LastDepth = float(std::isnan(start) ? 0.0 : start);
  qsizetype first = 0;
  if (start > 0)
    first = std::max(0, linesToPass(lines, start));
  int n = -1;
  for (qsizetype i = first; i < lines.size(); ++i) {
    // The first line with content fixes the layout for the whole file; later lines are not counted
    // again.
    if (n < 0 && !lines[i].isEmpty())
      n = int(lines[i].count(u'|'));
    readDataLine(t, lines[i], n, read, step);
  }
  return true;
}

} // namespace

// The second point comes before the first in the arguments. For x = 3 between 2 (value 0) and 4
// (value 20) the result is 10. Values outside the points are extrapolated.
double LinearInterpolate(double x, double x2, double x1, double y2, double y1)
{
  if (x1 == x2)
    return kNaN;
  return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

// Looks at the first three characters in either letter case; "s15cfii.123" sets 15 and 225. Any
// other code leaves the areas already in read.
void SetGeomilProbeFromCone(const QString &aCone, TGeomilRead &read)
{
  if (aCone.size() <= 2)
    return;
  const QString code = aCone.left(3).toUpper();
  if (code == u"C10" || code == u"S10") {
    read.TipArea = 10;
    read.SleeveArea = 150;
  } else if (code == u"C15" || code == u"S15") {
    read.TipArea = 15;
    read.SleeveArea = 225;
  }
}

void ReadGeomilHeaderLine(TDaneSondowania &t, const QString &aLine, TGeomilRead &read)
{
  QString rest = aLine, key;
  // Only the first colon separates, so a value may contain more of them. Keys are matched with
  // their exact letter case.
  CutFirstItem(rest, u':', key);
  key = key.trimmed();
  const QString value = rest.trimmed();
  const auto text = [&](int field, const QString &v) {
    if (THeaderField *f = t.GetHeaderField(field))
      f->SetValue(v);
  };
  static const QStringList listed = {
      QStringLiteral("Client Name"),  QStringLiteral("Job Number"), QStringLiteral("ConeType"),
      QStringLiteral("ConeNumber"),   QStringLiteral("Cone"),       QStringLiteral("Date"),
      QStringLiteral("Location"),     QStringLiteral("TestNumber"), QStringLiteral("Operator"),
      QStringLiteral("Ground level"), QStringLiteral("Pre Drill")};
  if (listed.contains(key))
    read.HeaderList.append(aLine);
  double number = 0;
  if (key == u"Client Name")
    text(15, value);
  else if (key == u"Job Number")
    text(1, value);
  else if (key == u"ConeType")
    text(301, value.toUpper());
  else if (key == u"ConeNumber" || key == u"Cone") {
    text(300, value.toUpper());
    SetGeomilProbeFromCone(value, read);
  } else if (key == u"Date") {
    if (THeaderField *f = t.GetHeaderField(115)) {
      f->SetValue(value);
      QDate date;
      // The text is stored first and the date number after it; a text that is no day-month-year
      // date sets NaN.
      f->SetNativeValue(TryReadDate(value, QStringLiteral("d-M-y"), u'-', date) ? DateToDateTimeNumber(date)
                                                                                : kNaN);
    }
  } else if (key == u"Location")
    text(200, value);
  else if (key == u"TestNumber")
    text(100, value);
  else if (key == u"Operator")
    text(314, value);
  else if (key == u"Ground level") {
    if (textfiles::toNumber(value, number) && t.GetHeaderField(204))
      t.GetHeaderField(204)->SetFloatValue(number);
  } else if (key == u"Pre Drill") {
    if (textfiles::toNumber(value, number) && t.GetHeaderField(104))
      t.GetHeaderField(104)->SetNativeValue(number);
  } else if (key.startsWith(QLatin1String("Slope ")) && key.endsWith(QLatin1String(" Degrees"))) {
    static const QStringList slopes = {
        QStringLiteral("Slope 0 Degrees"),  QStringLiteral("Slope 5 Degrees"),
        QStringLiteral("Slope 10 Degrees"), QStringLiteral("Slope 15 Degrees"),
        QStringLiteral("Slope 20 Degrees"), QStringLiteral("Slope 25 Degrees")};
    // The position in the list is the index in the slope table: "Slope 10 Degrees" fills element
    // 2. Other slope keys are ignored.
    const qsizetype k = slopes.indexOf(key);
    int v = 0;
    if (k >= 0 && textfiles::toInteger(value, v))
      read.TabZakr[size_t(k)] = v;
  } else {
    for (int k = 1; k <= 4; ++k) {
      if (key != QStringLiteral("Cal Factor. %1").arg(k) && key != QStringLiteral("Cal. factor %1").arg(k))
        continue;
      if (!textfiles::toNumber(value, number)) {
        read.Messages.append(QStringLiteral("Read calibration data error"));
        return;
      }
      read.CalFact[size_t(k)] = number;
      // The header gives four factors; the fifth data item shares the fourth.
      if (k == 4)
        read.CalFact[5] = number;
    }
  }
}

// Hands out a reference so that the program can assign its dialog. It is empty until then, and
// ReadGeomilFile tests it before calling.
TGeomilImportDialog &GeomilImportDialog()
{
  static TGeomilImportDialog dialog;
  return dialog;
}

bool ReadGeomilFile(TDaneSondowania &t, bool aInteractive, TGeomilRead &read)
{
  QStringList lines;
  if (!textfiles::readLines(t.FileName, lines)) {
    read.Messages.append(QStringLiteral("Cannot open the header file ") + t.FileName);
    return false;
  }
  t.SetCount(0);
  read.DissipationScale = 0;
  // The start depth is reset before the header is read, so a header without a "Pre Drill" line
  // starts at 0 and not at an earlier file's depth.
  if (THeaderField *f = t.GetHeaderField(104))
    f->SetNativeValue(0);
  for (const QString &line : lines)
    ReadGeomilHeaderLine(t, line, read);
  // Large slope readings are brought to a smaller scale, 20000 becoming 60. This waits until the
  // whole header is read and comes before the dialog and the data use the table.
  for (double &z : read.TabZakr)
    if (z > 10000)
      z = z * 3 / 1000;
  // Runs before the areas are stored and the rows converted, so changes to read still take effect.
  // Cancelling returns false without a message, and the test has no rows.
  if (aInteractive && GeomilImportDialog() && readers::OnApplicationThread() &&
      !GeomilImportDialog()(t, read))
    return false;
  const std::pair<int, double> probe[] = {
      {317, read.TipArea}, {318, read.SleeveArea}, {319, read.AreaA}, {320, read.AreaB}};
  for (const auto &[field, value] : probe)
    if (THeaderField *f = t.GetHeaderField(field))
      f->SetFloatValue(value);
  return readData(t, read);
}

QString GeomilDataFileName(const QString &aHeaderFile)
{
  const QFileInfo header(aHeaderFile);
  const QString suffix = header.suffix();
  if (suffix.size() < 2)
    return {};
  return fieldfile::findInFolder(header.path(), header.completeBaseName() + u'.' + u'1' + suffix.mid(1));
}

// Looks for the endings .D01 to .D50 and returns the hits in number order; a gap does not end the
// search.
QStringList FindGMEDissipationFiles(const QString &aHeaderFile)
{
  const QFileInfo header(aHeaderFile);
  // The folder is listed once for all fifty names; a name of the same letter case comes first.
  const QDir folder = header.dir();
  const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
  QStringList names;
  for (int k = 1; k <= 50; ++k) {
    const QString wanted = header.completeBaseName() + QStringLiteral(".D%1").arg(k, 2, 10, QChar(u'0'));
    if (entries.contains(wanted)) {
      names.append(folder.filePath(wanted));
      continue;
    }
    for (const QString &entry : entries)
      if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
        names.append(folder.filePath(entry));
        break;
      }
  }
  return names;
}

void ReadGMEDissipations(TDaneSondowania &t, double aScale, QStringList &aMessages)
{
  // Earlier dissipations are dropped first, so reading again does not double them.
  t.ClearDissipations();
  for (const QString &name : FindGMEDissipationFiles(t.FileName))
    ReadGMEDissipationFile(t, name, aScale, aMessages);
}

void ReadGMEDissipationFile(TDaneSondowania &t, const QString &aFileName, double aScale,
                            QStringList &aMessages)
{
  QStringList lines;
  if (!textfiles::readLines(aFileName, lines))
    return;
  qsizetype pos = 0;
  const auto nextNonBlank = [&]() -> qsizetype {
    while (pos < lines.size() && lines[pos].trimmed().isEmpty())
      ++pos;
    // Returns the index of the line found and moves pos past it, so each call goes on after the
    // previous one; -1 at the end of the file.
    return pos < lines.size() ? pos++ : -1;
  };
  // The title, then the depth line; a file that ends there holds no test.
  if (nextNonBlank() < 0 || pos >= lines.size())
    return;
  const qsizetype depthLine = nextNonBlank();
  if (depthLine < 0 || pos >= lines.size())
    return;
  const QString &line = lines[depthLine];
  double depth = 0;
  const qsizetype colon = line.indexOf(u':');
  if (colon < 0 || !textfiles::toNumber(line.mid(colon + 1), depth)) {
    aMessages.append(QStringLiteral("Dissipation file error in line \"%1\"").arg(line));
    return;
  }
  TDissRec *record = t.NewDissipation();
  record->UseForCalculations = record->Printed = record->FromFile = true;
  // A start value below the expected readings, so that the first one becomes the maximum. Equal
  // later readings do not move iMax.
  record->Max = -9999;
  record->setLpom(0);
  record->Gleb = depth;
  for (; pos < lines.size(); ++pos) {
    if (lines[pos].trimmed().isEmpty())
      continue;
    const QStringList items = pipeItems(lines[pos]);
    bool okTime = false, okValue = false;
    const int time = rawInteger(items, 1, &okTime);
    const int raw = rawInteger(items, 2, &okValue);
    if (okTime) {
      // Rows start at 1 and lpom holds the number of the last one. A readable time with an
      // unreadable value still makes a row, holding NaN; without a time there is no row. Both
      // cases add a message and reading goes on.
      const int row = record->lpom() + 1;
      record->setLpom(row);
      record->Czas.SetValue(row, time);
      record->Kanal.SetValue(row, okValue ? raw * aScale : kNaN);
      if (okValue && raw * aScale > record->Max) {
        record->Max = raw * aScale;
        record->iMax = row;
      }
    }
    if (!okTime || !okValue)
      aMessages.append(QStringLiteral("Dissipation data file error in line %1").arg(pos + 1));
  }
  // The final reading of the test, which is NaN when the last row's value was unreadable.
  record->Wynik = record->Kanal.Get(record->lpom());
}
