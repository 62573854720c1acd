/*
 * Finds the dissipation file beside a test file, turns its "#" blocks into records of the test,
 * and writes such records back in the same line form. A read searches for the file name, cuts the
 * text into blocks, drops blocks without a usable depth and copies the rest into the test; the
 * legacy results and a sort follow. The version marker is one value shared by all tests, and every
 * read resets it.
 */
#include "DissipationFiles.h"

#include "DaneSondowania.h"
#include "LegacyTestFile.h"
#include "NumberText.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "TextFieldHelpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Thousands of dissipation tests of thousands of readings each stay well below this.
constexpr qint64 kMaxDissipationFileSize = qint64(64) << 20;

// The dot counts only behind the last slash of either kind, so "site.1/CPT7" stays whole while
// "site.1/CPT7.cpd" becomes "site.1/CPT7".
QString withoutExtension(const QString &fileName)
{
  const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot > slash ? fileName.left(dot) : fileName;
}

// The first of the spellings of the extension that exists; files copied from other systems keep
// whatever letter case they were given.
QString existingWithExtension(const QString &stem)
{
  for (const char *ext : {".Dpt", ".dpt", ".DPT"})
    if (regularfile::present(stem + QLatin1String(ext)))
      return stem + QLatin1String(ext);
  return {};
}

QString findDissipationFile(const QString &testFileName)
{
  const QString own = withoutExtension(testFileName);
  QString found = existingWithExtension(own);
  if (!found.isEmpty())
    return found;
  QString stem = own;
  // Three characters are the least that leave something once "_M" is cut: "a_M" gives "a".
  if (stem.size() < 3)
    return {};
  // Measurement files "name_M" share the dissipation file of "name".
  if (stem.endsWith(u"_M", Qt::CaseInsensitive))
    stem.chop(2);
  return existingWithExtension(stem);
}

struct Block {
  std::unique_ptr<TDissRec> record = std::make_unique<TDissRec>();
  bool hasDepth = false;
  bool rejected = false;
};

// Reads one upper-cased line of key=value items in any order and appends one reading.
// "AD=12.0,U=350,D=5.20" gives time 12, pressure 0.35 and the block's depth 5.2. An absent or
// unreadable AD or U goes in as NaN, so the line still counts as a reading.
void readReadingLine(const QString &line, Block &block)
{
  double time = std::nan("");
  double pressure = std::nan("");
  QString rest = line;
  while (!rest.isEmpty()) {
    QString item;
    CutFirstItem(rest, u',', item);
    QString key;
    CutFirstItem(item, u'=', key);
    key = key.trimmed();
    double v = std::nan("");
    const bool isNumber = numtext::tryParseFloat(item, v) && !std::isnan(v);
    if (key == u"AD") {
      time = isNumber ? v : std::nan("");
    } else if (key == u"U") {
      pressure = isNumber ? v / 1000.0 : std::nan("");
    } else if (key == u"D") {
      // A depth that is no number spoils the whole block, not just this line: readBlocks skips the
      // block's remaining lines and drops its record.
      if (!isNumber) {
        block.rejected = true;
        return;
      }
      block.record->Gleb = v;
      block.record->FromFile = true;
      block.hasDepth = true;
    }
  }
  block.record->Append(pressure, time);
}

std::vector<std::unique_ptr<TDissRec>> readBlocks(const QStringList &lines)
{
  std::vector<std::unique_ptr<TDissRec>> records;
  const qsizetype start = lines.indexOf(QStringLiteral("#"));
  if (start < 0)
    return records;
  Block block;
  auto finish = [&] {
    if (block.hasDepth && !block.rejected)
      records.push_back(std::move(block.record));
    // The move leaves the old record pointer null, so a fresh Block must be in place before the
    // next line is appended.
    block = Block();
  };
  for (qsizetype i = start + 1; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed().toUpper();
    if (line == u"#") {
      finish();
      continue;
    }
    if (!block.rejected && !line.isEmpty())
      readReadingLine(line, block);
  }
  finish();
  return records;
}

bool isLegacyTestFile(const QString &fileName)
{
  return fileName.endsWith(u".cpd", Qt::CaseInsensitive);
}

QString timeText(double v)
{
  return std::isnan(v) ? QString() : numtext::formatFixed(v, 1);
}
QString pressureText(double v)
{
  return std::isnan(v) ? QString() : numtext::formatFixed(v * 1000.0, 0);
}

} // namespace

QString &DissipationVersionMarker()
{
  static QString marker = QStringLiteral("PENTARA-1.00");
  return marker;
}

void ResetDissipations(TDaneSondowania &test)
{
  DissipationVersionMarker() = QStringLiteral("PENTARA-1.00");
  test.ClearDissipations();
}

bool ReadDissipationFile(TDaneSondowania &test, QString *error)
{
  // Clearing comes before the search, so tests of an earlier read are gone even when no file is
  // found or the file is cut short.
  ResetDissipations(test);
  QString fileName = findDissipationFile(test.FileName);
  if (!fileName.isEmpty()) {
    regularfile::Contents file = regularfile::read(fileName, kMaxDissipationFileSize);
    if (!file.ok()) {
      // A file that cannot be read counts as none, said once.
      regularfile::reportRefused(fileName, file.status);
      // The empty name makes the result false, yet a ".cpd" test still gets its legacy results
      // below.
      fileName.clear();
    } else {
      const QByteArray &bytes = file.bytes;
      // Its last reading could be wrong ("11111.60" cut to "1111"), so none of it is taken.
      if (text8::isCutShort(bytes)) {
        if (error)
          *error = QStringLiteral("The dissipation file %1 is cut short: its last line is incomplete.")
                       .arg(QDir::toNativeSeparators(fileName));
        return false;
      }
      const QString text = text8::decodeTextFile(bytes);
      for (const auto &record : readBlocks(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))) {
        if (record->lpom() <= 1)
          continue;
        TDissRec *d = test.NewDissipation();
        d->Assign(record.get());
        d->FromFile = true;
        d->UseForCalculations = true;
        d->Printed = true;
      }
    }
  }
  // The results kept in the legacy file are read whether or not readings exist beside it.
  if (!fileName.isEmpty() || isLegacyTestFile(test.FileName))
    LoadLegacyDissData(test, test.FileName);
  test.SortDissipations();
  return !fileName.isEmpty();
}

// A block has lpom() + 1 lines: the readings, then one line with Wynik in place of a pressure. The
// depth stands on the block's second line. Time 12, pressure 0.3504 and depth 5.2 there give
// "AD=12.0,U=350,D=5.20"; a NaN time or pressure leaves its value empty.
QStringList DissipationFileLines(const TDaneSondowania &test)
{
  QStringList lines{QStringLiteral("$"), DissipationVersionMarker()};
  for (int i = 0; i < test.DissCount(); ++i) {
    const TDissRec *d = test.GetDissipation(i);
    if (!d->FromFile)
      continue;
    lines << QStringLiteral("#");
    for (int row = 0; row <= d->lpom(); ++row) {
      const double pressure = row == d->lpom() ? d->Wynik : d->Kanal.Get(row);
      QString line =
          QStringLiteral("AD=") + timeText(d->Czas.Get(row)) + QStringLiteral(",U=") + pressureText(pressure);
      if (row == 1)
        line += QStringLiteral(",D=") + numtext::formatFixed(d->Gleb, 2);
      lines << line;
    }
  }
  return lines;
}

bool WriteDissipationFile(const TDaneSondowania &test, QString *error)
{
  // The last line gets a line end too, because the reader refuses a file that lacks one.
  const QString text = DissipationFileLines(test).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  return text8::writeFileAtomically(withoutExtension(test.FileName) + QStringLiteral(".dpt"), text.toLatin1(),
                                    error);
}
