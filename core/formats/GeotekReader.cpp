/*
 * Imports the first log of an XML project together with the tab-separated data file that belongs
 * to it. The project supplies the data file's location and the list of columns; the data file
 * fills these columns, and a fixed table then maps them by name to channels and factors. The test
 * is not changed until the data file has been read, so a failed import leaves its channels alone.
 * The reason for a failure is kept per thread for GeotekLastError.
 */
#include "GeotekReader.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// Ask for the text on the thread that did the read; another thread sees its own copy.
thread_local QString lastError;

// The result is false every time, so a caller can record, show and return a failure in one
// statement.
bool failWith(const QString &message)
{
  lastError = message;
  ui::showMessage(message);
  return false;
}

bool attributeTrue(const xml::Element *element, QStringView name)
{
  return element->attribute(name).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
         element->attribute(name) == QLatin1String("1") || element->attribute(name) == QLatin1String("-1");
}

// A single path component: no folder separators and not a step up or aside.
bool isPlainName(const QString &name)
{
  // The colon is refused as well because on Windows it can introduce a drive or a stream name.
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
         name != QLatin1String("..") && !name.contains(u':');
}

// The data file of the log: beside the project, in the folder named after it (and the log's
// subfolder). Empty when the attributes would lead anywhere else.
QString dataFileName(const QString &projectFile, const xml::Element *log, QString &error)
{
  const QFileInfo project(projectFile);
  // For /a/Site.2.xml the folder is /a/Site.2, since only the last suffix is dropped. With a
  // subfolder for log L1 the result is /a/Site.2/L1/CPT_Protocol.1.log.
  QString folder = project.absolutePath() + u'/' + project.completeBaseName();
  if (attributeTrue(log, u"createSubfolder")) {
    const QString name = log->attribute(u"name");
    if (!log->hasAttribute(u"name") || !isPlainName(name)) {
      error = QStringLiteral("Cannot resolve log directory name.");
      return {};
    }
    folder += u'/' + name;
  }
  // Used only when the attribute is absent; an attribute that is present but empty gives a file
  // name ending in a dot.
  QString ext = QStringLiteral("log");
  if (log->hasAttribute(u"ext")) {
    ext = log->attribute(u"ext");
    if (!ext.isEmpty() && !isPlainName(ext)) {
      error = QStringLiteral("Cannot resolve log directory name.");
      return {};
    }
  }
  return folder + QStringLiteral("/CPT_Protocol.1.") + ext;
}

// Order of day, month and year in a date format ("dd.mm.yyyy", "yyyy-MM-dd" ...) and its separator.
bool dateOrder(const QString &format, QString &order, QChar &separator)
{
  // Each letter is noted once, at its first appearance, so "dd.mm.yyyy" gives "dmy" and the
  // separator ".". The first character that is not d, m or y becomes the separator. A format
  // lacking one of the letters or a separator is refused.
  order.clear();
  separator = QChar();
  for (QChar c : format) {
    const QChar l = c.toLower();
    if (l == u'd' || l == u'm' || l == u'y') {
      if (!order.contains(l))
        order += l;
    } else if (separator.isNull()) {
      separator = c;
    }
  }
  return order.size() == 3 && !separator.isNull();
}

} // namespace

// Each entry holds the column name, the factor and the channel: a Depth of 1500 is stored as 1.5,
// a MoveSpeed of 120 as 2. Channel -1 marks a column that is recognised but not stored. The list
// is built once, so the reference stays valid.
const std::vector<TGeotekRUColumnDef> &GeotekRUColumnDefs()
{
  static const std::vector<TGeotekRUColumnDef> defs = {
      {QStringLiteral("RecordDate"), 1, -1},
      {QStringLiteral("Depth"), 0.001, 0},
      {QStringLiteral("FrictionPressure"), 0.001, 2},
      {QStringLiteral("ConePressure"), 1, 1},
      {QStringLiteral("SumPressure"), 0.001, 68},
      {QStringLiteral("ConeInclination"), 1, 6},
      {QStringLiteral("TowerInclinationX"), 1, 7},
      {QStringLiteral("TowerInclinationY"), 1, 8},
      {QStringLiteral("ConeTemp"), 1, 9},
      {QStringLiteral("ModuleTemp"), 1, -1},
      {QStringLiteral("MoveSpeed"), 1.0 / 60, 13},
  };
  return defs;
}

QString GeotekLastError()
{
  return lastError;
}

// Looks at the root element only; a project with an unsupported version passes here and is refused
// by ReadGeotekFile.
bool IsGeotekProject(const QString &FileName)
{
  xml::Document doc;
  return doc.loadFromFile(FileName) && doc.root() && doc.root()->name() == QLatin1String("LogProject");
}

int FindGeotekColumn(const QString &Name, const TRuColumns &Columns)
{
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].Name == Name)
      return int(i);
  return -1;
}

// Definition is left as it was when the name is unknown.
bool FindGeotekColumnDef(const TRUColumn &Column, TGeotekRUColumnDef &Definition)
{
  for (const TGeotekRUColumnDef &def : GeotekRUColumnDefs())
    if (def.Name == Column.Name) {
      Definition = def;
      return true;
    }
  return false;
}

// Takes the order of day, month and year from the format, but not the time layout, which is hours,
// minutes and optional seconds split by colons. With "dd.MM.yyyy HH:mm", the text "05.03.24 12:30"
// gives 5 March 2024 plus 45000 / 86400 of a day. Value is written only on success.
bool ParseGeotekDateTime(const QString &Format, const QString &Text, double &Value)
{
  // The blank marks where the date part of the format ends; a format without one is refused.
  const qsizetype blank = Format.indexOf(u' ');
  if (blank < 0)
    return false;
  QString order;
  QChar separator;
  if (!dateOrder(Format.left(blank).trimmed(), order, separator))
    return false;
  const QString text = Text.trimmed();
  const qsizetype textBlank = text.indexOf(u' ');
  // A text without a blank is a date alone and gets the time 0.
  const QStringList dateParts = text.left(textBlank < 0 ? text.size() : textBlank).split(separator);
  if (dateParts.size() != 3)
    return false;
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int n = dateParts[i].toInt(&ok);
    if (!ok)
      return false;
    (order[i] == u'd' ? day : order[i] == u'm' ? month : year) = n;
  }
  // Two-digit years belong to this century: 24 becomes 2024.
  if (year < 100)
    year += 2000;
  const QDate date(year, month, day);
  if (!date.isValid())
    return false;
  double seconds = 0;
  if (textBlank >= 0) {
    const QStringList timeParts = text.mid(textBlank + 1).trimmed().split(u':');
    if (timeParts.size() < 2 || timeParts.size() > 3)
      return false;
    const double scale[] = {3600, 60, 1};
    for (int i = 0; i < timeParts.size(); ++i) {
      double n = 0;
      // Parsed as a real number with either decimal sign, so fractions of a second are kept.
      if (!numtext::tryParseFloat(timeParts[i], n) && !numtext::tryParseFloat(timeParts[i], n, u','))
        return false;
      // Hours must be below 24, minutes and seconds below 60.
      if (n < 0 || n >= (i == 0 ? 24 : 60))
        return false;
      seconds += n * scale[i];
    }
  }
  Value = DateToDateTimeNumber(date) + seconds / 86400.0;
  return true;
}

// Fills Dane of the columns the caller took from the project, matched by the names in the first
// line. Each data line that is not blank adds one value to each matched column, which keeps them
// equally long.
bool ReadGeotekDataFile(const QString &DataFileName, TRuColumns &Columns)
{
  const regularfile::Contents file = regularfile::read(DataFileName, regularfile::kTextFileLimit);
  if (!file.ok())
    return failWith(QStringLiteral("Log file not exists. Name: ") + DataFileName);
  const QStringList lines = readers::splitTextLines(text8::decodeTextFile(file.bytes));
  if (lines.size() <= 1 || (lines.size() == 2 && lines[1].trimmed().isEmpty()))
    return failWith(QStringLiteral("Data file is empty."));

  // Each column of the file, with the project column it fills (-1 when ignored).
  const QStringList names = lines[0].trimmed().split(u'\t');
  std::vector<int> target;
  for (const QString &name : names) {
    const int index = FindGeotekColumn(name, Columns);
    if (index < 0)
      ui::showMessage(
          QStringLiteral("Column \"%1\" from datafile not found in header. Column will be ignored.")
              .arg(name));
    target.push_back(index);
  }
  // The latest value of each file column. A line with fewer items than there are names repeats the
  // previous line's values for the rest, or 0 if there were none yet.
  std::vector<double> last(names.size(), 0.0);
  for (qsizetype l = 1; l < lines.size(); ++l) {
    const QString line = lines[l].trimmed();
    if (line.isEmpty())
      continue;
    QStringList pieces = line.split(u'\t', Qt::SkipEmptyParts);
    for (qsizetype c = 0; c < pieces.size() && c < names.size(); ++c) {
      double v = 0;
      const QString format =
          target[size_t(c)] >= 0 ? Columns[size_t(target[size_t(c)])].FormatString : QString();
      // The number with a decimal comma is tried first; the project's date format matters only for
      // items that are not such a number.
      if (!numtext::tryParseFloat(pieces[c], v, u',') && !ParseGeotekDateTime(format, pieces[c], v))
        v = DateToDateTimeNumber(QDate::currentDate()) +
            QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
      last[size_t(c)] = v;
    }
    for (size_t c = 0; c < target.size(); ++c)
      if (target[c] >= 0)
        Columns[size_t(target[c])].Dane.push_back(last[c]);
  }
  return true;
}

// Checks the project step by step, reads the data file and only then rebuilds the test's channels.
// The first checks, up to parsing the XML, record their reason without showing it; the later ones
// also show a message.
bool ReadGeotekFile(const QString &FileName, TDaneSondowania *Test)
{
  lastError.clear();
  if (!Test || !QFileInfo(FileName).isFile()) {
    lastError = QStringLiteral("File not exists");
    return false;
  }
  xml::Document doc;
  if (!doc.loadFromFile(FileName) || !doc.root()) {
    lastError = QStringLiteral("Selected file is unknown or invalid");
    if (!doc.error().toString().isEmpty())
      lastError += QStringLiteral(": ") + doc.error().toString();
    return false;
  }
  const xml::Element *root = doc.root();
  if (root->name() != QLatin1String("LogProject"))
    return failWith(QStringLiteral("Selected file is unknown or invalid"));
  if (!root->hasAttribute(u"version"))
    return failWith(QStringLiteral("Cannot read file version."));
  if (root->attribute(u"version") != QLatin1String("1.0.0.0"))
    return failWith(QStringLiteral("Unknown file version."));
  const xml::Element *logs = root->findChild(u"Logs");
  if (!logs)
    return failWith(QStringLiteral("Cannot fint logs section in selected file."));
  const std::vector<xml::Element *> logList = logs->children(u"Log");
  if (logList.empty())
    return failWith(QStringLiteral("Cannot find any log in selected file."));
  if (logList.size() > 1)
    ui::showMessage(QStringLiteral("Please select one log to import."));
  const xml::Element *log = logList.front();

  QString error;
  const QString dataFile = dataFileName(FileName, log, error);
  // An empty name means the attributes were refused, and error then holds the reason.
  if (dataFile.isEmpty())
    return failWith(error);
  if (!QFileInfo(dataFile).isFile())
    return failWith(QStringLiteral("Log file not exists. Name: ") + dataFile);
  const xml::Element *columns = log->findChild(u"Columns");
  if (!columns)
    return failWith(QStringLiteral("Cannot find information about columns."));
  TRuColumns ruColumns;
  // The columns start without data; the format string is kept for reading date items.
  for (const auto &child : columns->allChildren())
    if (child->name() == QLatin1String("LogColumn"))
      ruColumns.push_back({child->attribute(u"name"), -1, {}, child->attribute(u"formatString")});
  // The reason has already been recorded and shown by the callee.
  if (!ReadGeotekDataFile(dataFile, ruColumns))
    return false;

  // The old channels are released only here, after the last check that can fail.
  Test->ZwolnijKanaly();
  // Every column holds one value per data line; the rows exist before any channel is filled, so
  // a column listed before Depth keeps its values too.
  size_t rows = 0;
  for (const TRUColumn &column : ruColumns) {
    TGeotekRUColumnDef def;
    if (FindGeotekColumnDef(column, def) && def.CPT_Channel == 0)
      rows = column.Dane.size();
  }
  Test->SetCount(int(rows));
  for (const TRUColumn &column : ruColumns) {
    TGeotekRUColumnDef def;
    // Columns with an unknown name and those with channel -1 were read along with the others but
    // get no channel.
    if (!FindGeotekColumnDef(column, def) || def.CPT_Channel < 0)
      continue;
    TKanal *channel = Test->NewChannel(def.CPT_Channel);
    for (size_t i = 0; i < column.Dane.size(); ++i)
      channel->SetValue(int(i), column.Dane[i] * def.Coeff);
  }
  return true;
}
