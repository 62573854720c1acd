/*
 * Loads an INI-style test in one pass: header fields, then the signal table, then the Format line
 * of the Data section, then the numbered data lines and last the dissipations. The signal table
 * links the file to the test: each part of Format is looked up by its unit text, and the channel
 * number found decides where that column's values go. Problems with a whole section end the read
 * with false, while a bad data line or dissipation is skipped and the rest still loads. Header
 * fields are set before the counts are checked, so a false result can leave header values in the
 * test.
 */
#include "GoudaFile.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "IniFile.h"
#include "TextFileLines.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The keys of one section by upper-cased name, first value of a repeated key.
QHash<QString, QString> sectionValues(const IniFile &ini, const QString &section)
{
  // Lookups must use upper-case names such as "C12" or "S3QC", because only the stored keys are
  // folded to upper case.
  QHash<QString, QString> values;
  for (const IniFile::Entry &entry : ini.entries(section)) {
    const QString key = entry.key.toUpper();
    if (!values.contains(key))
      values.insert(key, entry.value);
  }
  return values;
}

// Turns the Dutch answers "Nee" and "Ja" into false and true. Any other text, including the empty
// text of an absent key, gives tbUnknown, so a missing answer is never taken for a no.
TTriBoolValue triState(const QString &text)
{
  if (text.compare(u"Nee", Qt::CaseInsensitive) == 0)
    return tbFalse;
  if (text.compare(u"Ja", Qt::CaseInsensitive) == 0)
    return tbTrue;
  return tbUnknown;
}

void readHeader(const IniFile &ini, TDaneSondowania &test)
{
  // An absent key leaves the field as it was, unlike the number helper below, which always writes
  // a value.
  const auto text = [&](const char *section, const char *key, int field) {
    if (!ini.hasKey(QString::fromLatin1(section), QString::fromLatin1(key)))
      return;
    if (THeaderField *f = test.GetHeaderField(field))
      f->SetValue(ini.readString(QString::fromLatin1(section), QString::fromLatin1(key)));
  };
  // Writes the given substitute when the key is absent or its text is not a number. v is set again
  // after a failed parse, so the result does not depend on what toNumber leaves in it.
  const auto number = [&](const char *section, const char *key, int field, double absent) {
    double v = absent;
    if (!textfiles::toNumber(ini.readString(QString::fromLatin1(section), QString::fromLatin1(key)), v))
      v = absent;
    if (THeaderField *f = test.GetHeaderField(field))
      f->SetFloatValue(v);
  };
  // A yes/no answer goes only into a yes/no field: a number field would take it as a quantity.
  const auto tri = [&](const char *section, const char *key, int field) {
    THeaderField *f = test.GetHeaderField(field);
    if (f && f->ValueType == vaTrue)
      f->SetBoolValue(triState(ini.readString(QString::fromLatin1(section), QString::fromLatin1(key))));
  };
  text("General", "CPT_Unit_name", 310);
  text("Test info", "Operator", 314);
  text("Test info", "Test_number", 100);
  text("Test info", "Client", 15);
  text("Test info", "Location", 200);
  text("Test info", "Date", 115);
  text("Test info", "Coor_system", 205);
  text("Test info", "Ref_Level", 213);
  text("Test info", "Application class", 313);
  text("Test info", "Observations done in the test", 418);
  text("Test info", "Stop_criteria", 109);
  tri("Test info", "Friction reducer used", 355);
  number("Test info", "Depth to the groundwater table", 106, kNaN);
  number("Test info", "Ground_level", 204, kNaN);
  tri("Test info", "Casing used", 130);
  text("Test info", "Test type", 102);
  // No entry means no predrilling, hence 0 and not NaN. ReadGoudaFile makes the same choice when
  // it shifts the lengths.
  number("Test info", "Depth of predrilling or trenching depth", 104, 0.0);
  text("Project", "Project_name", 1);
  text("Project", "Project_number", 2);
  text("Project", "Standard", 312);
  text("Instrument", "CalDate", 303);
  text("Instrument", "Name", 301);
  text("Instrument", "SerialNumber", 302);
  number("Instrument", "Distance between tip and centre of friction sleeve", 321, kNaN);
  // With a ratio a of 1 the usual pore pressure correction qc + u * (1 - a) adds nothing, so a
  // missing ratio leaves the cone resistance uncorrected.
  number("Instrument", "Net area ratio", 319, 1.0);
  number("Instrument", "Net area ratio sleeve", 320, 1.0);
}

// Appends the sections Signal1 to Signal<count> behind the entries the table already holds. Gaps
// in the numbering are passed over.
void readSignals(const IniFile &ini, int count, TGoudaChannels &channels)
{
  for (int k = 1; k <= count; ++k) {
    const QString section = QStringLiteral("Signal%1").arg(k);
    if (!ini.hasSection(section))
      continue;
    TGoudaChannelInfo *info = channels.Add();
    const auto num = [&](const char *key, double def) {
      return ini.readFloat(section, QString::fromLatin1(key), def);
    };
    // A missing type becomes -1, which maps to channel -1; a column bound to this signal is then
    // read past and not stored.
    info->SetChannelType(ini.readInteger(section, u"Type", -1));
    info->ChannelName = ini.readString(section, u"Name");
    info->Channel = ini.readString(section, u"Channel");
    info->MaxValue = num("MaxValue", kNaN);
    info->UnitStr = ini.readString(section, u"UnitStr");
    info->SignalUnitStr = ini.readString(section, u"SignalUnitStr");
    info->CalibrationType = ini.readInteger(section, u"CalType", -1);
    info->p0x = num("p0x", -1);
    info->p0y = num("p0y", -1);
    info->p1x = num("p1x", -1);
    info->p1y = num("p1y", -1);
    info->p2x = num("p2x", -1);
    info->p2y = num("p2y", -1);
  }
}

// Creates one record for each PPDT section with a readable depth and sample count; other sections
// are skipped, with a message in interactive mode only. A missing Count gives 0 and so no records.
void readDissipations(const IniFile &ini, TDaneSondowania &test, bool interactive, QStringList &messages)
{
  const int count = ini.readInteger(u"PPDT", u"Count", 0);
  for (int k = 1; k <= count && k <= 100000; ++k) {
    const QString section = QStringLiteral("PPDT%1").arg(k);
    if (!ini.hasSection(section))
      continue;
    const QHash<QString, QString> keys = sectionValues(ini, section);
    double depth = 0;
    if (!keys.contains(QStringLiteral("LENGTH")) ||
        !textfiles::toNumber(keys.value(QStringLiteral("LENGTH")), depth)) {
      if (interactive)
        messages.append(QStringLiteral("Dissipation %1. Depth is missing or invalid").arg(k));
      continue;
    }
    // An absent key yields an empty text, for which toInt clears ok, so missing and malformed
    // counts take the same path.
    bool ok = false;
    const int samples = keys.value(QStringLiteral("SAMPLES")).trimmed().toInt(&ok);
    if (!ok || samples < 0 || samples > 10000000) {
      if (interactive)
        messages.append(
            QStringLiteral("Dissipation %1. Number of mearurements is missing or invalid").arg(k));
      continue;
    }
    // Readings beyond the keys the section holds cannot be in the file.
    const int stored = int(std::min<qsizetype>(samples, keys.size()));
    TDissRec *record = test.NewDissipation();
    record->Gleb = depth;
    record->setLpom(stored); // row 0 stays empty; reading j stands in row j
    // A section declaring 0 samples still gets a record with its depth, but one that is neither
    // calculated with nor printed.
    record->UseForCalculations = samples > 0;
    record->Printed = samples > 0;
    record->FromFile = true;
    for (int j = 1; j <= stored; ++j) {
      double u = 0, qc = 0, t = 0;
      const bool haveU = textfiles::toNumber(keys.value(QStringLiteral("S%1U").arg(j)), u);
      const bool haveQc = textfiles::toNumber(keys.value(QStringLiteral("S%1QC").arg(j)), qc);
      if (!textfiles::toNumber(keys.value(QStringLiteral("S%1T").arg(j)), t))
        t = 0;
      // Times below 0.1, and missing ones, are raised to 0.1, so a reading at time 0 becomes 0.1
      // and its logarithm stays finite.
      t = std::max(t, 0.1);
      // Both readings are needed; if one is unreadable, row j gets nothing and the later readings
      // keep their own row numbers.
      if (!haveU || !haveQc)
        continue;
      record->Czas.SetValue(j, t);
      record->Kanal.SetValue(j, u);
      record->qc.SetValue(j, qc);
    }
  }
}

} // namespace

// TGoudaChannelInfo ----------------------------------------------------------------------------------

void TGoudaChannelInfo::SetChannelType(int value)
{
  // The file's type numbers differ from the channel numbers: type 3 goes to channel 2, type 4 to
  // channel 3 and type 12 to channel 9. A type without a mapping gives -1, which the reader treats
  // as a column to ignore.
  FChannelType = value;
  switch (value) {
  case 0:
    CPTChannel = 0;
    break;
  case 1:
    CPTChannel = 1;
    break;
  case 3:
    CPTChannel = 2;
    break;
  case 4:
    CPTChannel = 3;
    break;
  case 6:
    CPTChannel = 7;
    break;
  case 7:
    CPTChannel = 8;
    break;
  case 12:
    CPTChannel = 9;
    break;
  case 60:
    CPTChannel = 60;
    break;
  default:
    CPTChannel = -1;
    break;
  }
}

// TGoudaChannels -------------------------------------------------------------------------------------

TGoudaChannels::TGoudaChannels()
{
  // These three entries let Format name length, depth and sample time without a Signal section.
  // They stand first, and the lookup takes the first match, so a signal with the same unit text
  // cannot replace them.
  const std::pair<int, const char *> defaults[] = {
      {0, "Length [m]"}, {60, "Depth [m]"}, {12, "Sample time [sec]"}};
  for (const auto &[type, unit] : defaults) {
    TGoudaChannelInfo *info = Add();
    info->SetChannelType(type);
    info->SignalUnitStr = QString::fromLatin1(unit);
  }
}

TGoudaChannelInfo *TGoudaChannels::Add()
{
  // Each entry is allocated on its own, so a pointer returned earlier stays valid when the vector
  // grows. The table keeps ownership.
  FItems.push_back(std::make_unique<TGoudaChannelInfo>());
  return FItems.back().get();
}

TGoudaChannelInfo *TGoudaChannels::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int TGoudaChannels::GetCPTNumberFromSignalUnitStr(const QString &aSignalUnitStr) const
{
  // The result -1 has two sources: no entry has this text, or the entry found has a type without a
  // channel.
  for (const auto &item : FItems)
    if (item->SignalUnitStr.compare(aSignalUnitStr, Qt::CaseInsensitive) == 0)
      return item->CPTChannel;
  return -1;
}

// Reading ----------------------------------------------------------------------------------------------

bool ReadGoudaFile(const QString &aFileName, TDaneSondowania &aDane, bool aInteractive, QString *message)
{
  QStringList messages;
  // Return paths through this helper overwrite message, with an empty text if nothing was
  // collected. The two early returns below bypass it and leave message untouched.
  const auto finish = [&](bool result) {
    if (message)
      *message = messages.join(u'\n');
    return result;
  };
  const auto fail = [&](const QString &text) {
    if (aInteractive)
      messages.append(text.arg(aFileName));
    return finish(false);
  };
  if (!QFileInfo(aFileName).isFile())
    return false;
  IniFile ini;
  if (!ini.load(aFileName))
    return false;
  if (!ini.hasSection(u"Data"))
    return fail(QStringLiteral("File: \"%1\". Section \"Data\" does not exists."));

  readHeader(ini, aDane);
  const int samples = ini.readInteger(u"Data", u"Samples", 0);
  if (samples <= 0)
    return fail(QStringLiteral("File: \"%1\". Data count value are missing or invalid."));
  const int count = ini.readInteger(u"ChannelList", u"Count", 0);
  if (count <= 0)
    return fail(QStringLiteral("File: \"%1\". Channels count value are missing or invalid."));

  TGoudaChannels channels;
  readSignals(ini, std::min(count, 100000), channels);
  const QString format = ini.readString(u"Data", u"Format");
  // Requiring a semicolon means that Format has at least two parts.
  if (!format.contains(u';'))
    return fail(QStringLiteral("File: \"%1\". Format od data lines is missing or invalid."));
  // One entry per part of Format, in file order. A part without a channel keeps its place as -1,
  // so "Length [m];Other;Depth [m]" gives 0, -1, 60 when no signal is called Other, and the item
  // counts of the data lines still match.
  std::vector<int> columns;
  for (const QString &unit : format.split(u';'))
    columns.push_back(channels.GetCPTNumberFromSignalUnitStr(unit));
  for (int channel : columns)
    if (channel >= 0)
      aDane.NewChannel(channel);

  const QHash<QString, QString> data = sectionValues(ini, QStringLiteral("Data"));
  // Rows are only as many as the file holds lines for, so a damaged count cannot claim memory.
  const int rows = int(std::min<qsizetype>(samples, data.size()));
  aDane.SetCount(rows);
  double predrilling = 0;
  if (!textfiles::toNumber(ini.readString(u"Test info", u"Depth of predrilling or trenching depth"),
                           predrilling))
    predrilling = 0;
  // Line C1 fills row 0. A missing number leaves its row unset instead of moving the later lines
  // up.
  for (int i = 1; i <= rows; ++i) {
    const auto it = data.constFind(QStringLiteral("C%1").arg(i));
    if (it == data.constEnd())
      continue;
    const QStringList items = it.value().split(u';');
    // The split keeps empty items, so "5;6;" has three. A line with a different number of items
    // than Format is dropped whole, since its values could not be assigned to columns reliably.
    if (items.size() != qsizetype(columns.size())) {
      if (aInteractive)
        messages.append(QStringLiteral("Line %1 \"%2\" has been skipped.").arg(i).arg(it.value()));
      continue;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
      double v = 0;
      // An unreadable item costs only its own cell; the other items of the line are still stored.
      if (columns[c] < 0 || !textfiles::toNumber(items[qsizetype(c)], v))
        continue;
      // Channel 0 is shifted by the predrilled depth: with 1.5 predrilled, a length of 0.02 is
      // stored as 1.52. Other channels, channel 60 included, keep the file's value.
      if (columns[c] == 0)
        v += predrilling;
      if (TKanal *channel = aDane.GetChannel(columns[c]))
        channel->SetValue(i - 1, v);
    }
  }
  // Skipped dissipations only add messages; the result is true from here on.
  readDissipations(ini, aDane, aInteractive, messages);
  return finish(true);
}
