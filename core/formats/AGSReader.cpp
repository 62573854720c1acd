#include "AGSReader.h"

#include "AGSFile.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "ReaderSupport.h"
#include "Text8Bit.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

thread_local QString lastError;

// Puts the value in place of the first "%s" only, so a value holding "%s" or "%1" stays as it is.
QString format(const QString &text, const QString &value)
{
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  return at < 0 ? text : text.left(at) + value + text.mid(at + 2);
}

QString format(const QString &text, const QString &value1, const QString &value2)
{
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  return at < 0 ? text : text.left(at) + value1 + format(text.mid(at + 2), value2);
}

// Records the failure and shows it when dialogs are allowed.
void fail(const QString &message, bool interactive)
{
  lastError = message;
  if (interactive)
    ui::showError(message);
}

// UTF-8 when the bytes are valid UTF-8 (AGS 4 files are written so without a byte-order mark),
// else what the text-file rule gives (byte-order marks, otherwise Windows-1252).
QStringList loadLines(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  const bool hasBom =
      bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  QStringList lines;
  if (!hasBom) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    lines = readers::splitTextLines(decoder.hasError() ? text8::decodeTextFile(bytes) : text);
  } else {
    lines = readers::splitTextLines(text8::decodeTextFile(bytes));
  }
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

bool isBlank(const QString &line)
{
  return line.trimmed().isEmpty();
}

// AGS 3 splits heading and unit lines longer than its line limit after a comma; the parts are one
// line again here, so every item keeps its column.
QStringList joinWrappedLines(const QStringList &lines)
{
  QStringList joined;
  joined.reserve(lines.size());
  bool continues = false;
  for (const QString &line : lines) {
    if (continues && line.trimmed().startsWith(u'"'))
      joined.last() += line.trimmed();
    else
      joined.append(line);
    continues = joined.last().trimmed().endsWith(QLatin1String("\","));
  }
  return joined;
}

// Declared units --------------------------------------------------------------------------------

// AGS spellings of units whose symbol here is written otherwise.
const struct {
  const char16_t *ags;
  const char16_t *symbol;
} unitAliases[] = {
    {u"MN/m2", u"MPa"}, {u"MN/m^2", u"MPa"},  {u"N/mm2", u"MPa"},   {u"kN/m2", u"kPa"}, {u"kN/m^2", u"kPa"},
    {u"DegC", u"°C"},   {u"deg C", u"°C"},    {u"adeg", u"°"},      {u"m2", u"m²"},     {u"cm2", u"cm²"},
    {u"mm2", u"mm²"},   {u"kN/m3", u"kN/m³"}, {u"Mg/m3", u"Mg/m³"},
};

// Factor from the column's declared unit to the channel's base unit: 1 when the file declares none
// or one this program does not know, so such values are taken as they stand.
double declaredUnitFactor(int channel, const QString &unitText)
{
  const QString unit = unitText.trimmed();
  if (unit.isEmpty())
    return 1.0;
  int group = channel == 0 ? 2 : 0;
  const TTestRecordContext *context = GlobalTestRecordContext();
  if (context && context->ChannelsSettings)
    if (const TCPTChannelSettings *definition = context->ChannelsSettings->GetByNumber(channel))
      group = definition->UnitGroup();
  const TUnitDefinition *found = FindAGSUnit(group, unit);
  return found ? found->Coefficient : 1.0;
}

bool readNumber(QStringView text, double &value)
{
  return numtext::tryParseFloat(text, value) && std::isfinite(value);
}

// AGS 3 --------------------------------------------------------------------------------------------

bool isAGS3GroupLine(const QString &line)
{
  return line.contains(QLatin1String("\"**"));
}

QString AGS3GroupName(const QString &line)
{
  return StripAGSHeadingMarks(StripAGSQuotes(line));
}

// Reads the lines after a group line into the group; returns the index of the line that ends it
// (the next group line or the end).
int readAGS3Group(const QStringList &lines, int from, TAGSSection &section, bool interactive)
{
  int i = from;
  bool stopped = false;
  while (i < lines.size()) {
    const QString &line = lines[i];
    if (isBlank(line)) {
      ++i;
      continue;
    }
    if (isAGS3GroupLine(line))
      return i;
    if (stopped) {
      ++i;
      continue;
    }
    const QStringList items = SplitAGSLine(line);
    if (line.contains(QLatin1String("<UNITS>"))) {
      if (items.size() == section.Count()) {
        for (int c = 0; c < section.Count(); ++c)
          section.Get(c)->ColumnUnit = items[c];
      } else {
        fail(format(QStringLiteral("Wrong columns number - line %s"), line), interactive);
        stopped = true;
      }
      ++i;
      continue;
    }
    if (line.contains(QLatin1String("\"*"))) {
      for (const QString &item : items)
        section.Add(std::make_unique<TAGSColumn>(StripAGSHeadingMarks(item)));
      ++i;
      continue;
    }
    if (items.size() != section.Count() || section.Count() == 0) {
      fail(format(QStringLiteral("Wrong columns number - line %s"), line), interactive);
      stopped = true;
      ++i;
      continue;
    }
    QStringList row = items;
    ++i;
    while (i < lines.size() && lines[i].contains(QLatin1String("<CONT>"))) {
      const QStringList cont = SplitAGSLine(lines[i]);
      if (cont.size() == row.size()) {
        for (int c = 0; c < cont.size(); ++c)
          if (cont[c].compare(QLatin1String("<CONT>"), Qt::CaseInsensitive) != 0)
            row[c] += cont[c];
      } else {
        fail(format(QStringLiteral("Error in line %s"), lines[i]), interactive);
      }
      ++i;
    }
    section.AppendValues(row);
  }
  return i;
}

// Gives each row of the group to the hole named in its ID column; rows of unknown holes are
// dropped. Returns false when distribution stopped at an unknown hole and stopAtUnknown is set.
void distributeByHole(const TAGSSection &group, TAGSFile &file, const QString &idColumn,
                      const QString &cptGroup, bool stopAtUnknown, bool interactive)
{
  const TAGSColumn *ids = group.GetColumnByName(idColumn);
  if (!ids)
    return;
  const bool cpt = group.SectionName.compare(cptGroup, Qt::CaseInsensitive) == 0;
  // A hole's rows follow one another: its hole and section are looked up when the ID changes.
  QString lastID;
  bool looked = false;
  TAGSHole *hole = nullptr;
  TAGSSection *target = nullptr;
  QStringList values;
  for (int row = 0; row < group.ValuesCount(); ++row) {
    const QString id = ids->GetValue(row);
    if (!looked || id != lastID) {
      looked = true;
      lastID = id;
      hole = file.Holes.GetHoleByID(id);
      if (hole) {
        target = std::as_const(*hole).GetSectionByName(group.SectionName);
        if (!target) {
          target = hole->Add(std::make_unique<TAGSSection>(group.SectionName));
          target->AssignColumns(group);
        }
        if (cpt)
          hole->CPTAvailable = true;
      }
    }
    if (!hole) {
      if (!stopAtUnknown)
        continue;
      fail(format(QStringLiteral("Error processing data form section %s. Hole %s not found"),
                  group.SectionName, id),
           interactive);
      return;
    }
    values.clear();
    for (int c = 0; c < group.Count(); ++c)
      values.append(group.Get(c)->GetValue(row));
    target->AppendValues(values);
  }
}

void applyDictionary(TAGSFile &file)
{
  const TAGSSection *dict = file.CommonSections.GetSectionByName(QStringLiteral("DICT"));
  if (!dict)
    return;
  const TAGSColumn *type = dict->GetColumnByName(QStringLiteral("DICT_TYPE"));
  const TAGSColumn *group = dict->GetColumnByName(QStringLiteral("DICT_GRP"));
  const TAGSColumn *heading = dict->GetColumnByName(QStringLiteral("DICT_HDNG"));
  const TAGSColumn *description = dict->GetColumnByName(QStringLiteral("DICT_DESC"));
  if (!type || !group || !heading || !description)
    return;
  std::vector<TAGSSection *> sections;
  for (int row = 0; row < dict->ValuesCount(); ++row) {
    file.ListAllSectionsByName(sections, StripAGSHeadingMarks(group->GetValue(row)));
    for (TAGSSection *section : sections) {
      if (type->GetValue(row).compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0)
        section->Description = description->GetValue(row);
      else if (type->GetValue(row).compare(QLatin1String("HEADING"), Qt::CaseInsensitive) == 0)
        if (TAGSColumn *column = section->GetColumnByName(StripAGSHeadingMarks(heading->GetValue(row))))
          column->Description = description->GetValue(row);
    }
  }
}

TAGSHole *chooseHole(const TAGSFile &file, bool interactive)
{
  return interactive ? SelectAGSHole(file) : file.GetFirstCPTHole();
}

// Fills the channel of each column the heading table knows, row by row, from the declared unit.
void fillChannels(const TAGSSection &group, const TAGSConversionTable &table, TDaneSondowania &test,
                  bool skipDepth)
{
  for (int c = 0; c < group.Count(); ++c) {
    const TAGSColumn *column = group.Get(c);
    const int channelNr = FindAGSChannel(table, column->ColumnName);
    if (channelNr < 0 || (skipDepth && channelNr == 0))
      continue;
    // A heading with no number in any row is a column the rig did not record: as a channel it
    // would stand in the way of the u2 choice and leave every derived channel missing.
    bool recorded = false;
    for (int row = 0; row < group.ValuesCount() && !recorded; ++row) {
      double v = kNaN;
      recorded = readNumber(column->ValueView(row), v);
    }
    if (!recorded)
      continue;
    TKanal *channel = test.NewChannel(channelNr);
    if (!channel)
      continue;
    const double factor = declaredUnitFactor(channelNr, column->ColumnUnit);
    for (int row = 0; row < group.ValuesCount() && row < channel->Count(); ++row) {
      double v = kNaN;
      channel->SetValue(row, readNumber(column->ValueView(row), v) ? v * factor : kNaN);
    }
  }
}

void setNative(TDaneSondowania &test, int fieldID, const TAGSSection &group, int row, const char *heading)
{
  const TAGSColumn *column = group.GetColumnByName(QLatin1String(heading));
  THeaderField *field = test.GetHeaderField(fieldID);
  if (!column || !field)
    return;
  double v = kNaN;
  field->SetNativeValue(readNumber(column->ValueView(row), v) ? v : kNaN);
}

void setText(TDaneSondowania &test, int fieldID, const TAGSSection &group, int row, const char *heading)
{
  const TAGSColumn *column = group.GetColumnByName(QLatin1String(heading));
  THeaderField *field = test.GetHeaderField(fieldID);
  if (column && field)
    field->SetValue(column->GetValue(row));
}

void readAGS3Header(const TAGSFile &file, const TAGSHole &hole, TDaneSondowania &test)
{
  if (const TAGSSection *holes = file.CommonSections.GetSectionByName(QStringLiteral("HOLE")))
    if (const TAGSColumn *ids = holes->GetColumnByName(QStringLiteral("HOLE_ID")))
      for (int row = 0; row < holes->ValuesCount(); ++row)
        if (ids->GetValue(row).compare(hole.HoleName, Qt::CaseInsensitive) == 0) {
          setNative(test, 204, *holes, row, "HOLE_LOCZ");
          setNative(test, 208, *holes, row, "HOLE_LOCX");
          setNative(test, 209, *holes, row, "HOLE_LOCY");
          setText(test, 314, *holes, row, "HOLE_CREW");
          break;
        }
  const TAGSSection *project = file.CommonSections.GetSectionByName(QStringLiteral("PROJ"));
  if (!project || project->ValuesCount() == 0)
    return;
  setText(test, 2, *project, 0, "PROJ_ID");
  setText(test, 1, *project, 0, "PROJ_NAME");
  setText(test, 200, *project, 0, "PROJ_LOC");
  setText(test, 15, *project, 0, "PROJ_CLNT");
  if (const TAGSColumn *memo = project->GetColumnByName(QStringLiteral("PROJ_MEMO")))
    test.Comments = memo->GetValue(0);
  setText(test, 115, *project, 0, "PROJ_DATE");
}

// AGS 4 --------------------------------------------------------------------------------------------

bool isAGS4GroupLine(const QStringList &items)
{
  return !items.isEmpty() && items[0].compare(QLatin1String("GROUP"), Qt::CaseInsensitive) == 0;
}

// Reads the lines after a group line up to an empty line, the end or the next group line, and
// returns the index of that line; after a ragged row, the index of the line after it. No line
// before the returned one starts a group, so the caller's scan for groups may go on from there.
int readAGS4Group(const QStringList &lines, int from, TAGSSection &section, bool interactive)
{
  int i = from;
  for (; i < lines.size() && !isBlank(lines[i]); ++i) {
    const QStringList items = SplitAGSLine(lines[i]);
    if (isAGS4GroupLine(items))
      return i;
    if (items.size() <= 1)
      continue;
    const QString &descriptor = items[0];
    if (descriptor == QLatin1String("HEADING")) {
      for (int c = 1; c < items.size(); ++c)
        section.Append(items[c]);
      continue;
    }
    if (descriptor != QLatin1String("UNIT") && descriptor != QLatin1String("TYPE") &&
        descriptor != QLatin1String("DATA"))
      continue;
    if (items.size() != section.Count() + 1) {
      fail(format(QStringLiteral("Wrong columns number - line %s"), lines[i]), interactive);
      return i + 1;
    }
    if (descriptor == QLatin1String("DATA")) {
      // A quote inside an AGS 4 item is written twice.
      QStringList values = items.mid(1);
      for (QString &value : values)
        if (value.contains(u'"'))
          value.replace(QLatin1String("\"\""), QLatin1String("\""));
      section.AppendValues(values);
      continue;
    }
    for (int c = 0; c < section.Count(); ++c)
      (descriptor == QLatin1String("UNIT") ? section.Get(c)->ColumnUnit : section.Get(c)->ColumnType) =
          items[c + 1];
  }
  return i;
}

} // namespace

QString AGSLastError()
{
  return lastError;
}

const TUnitDefinition *FindAGSUnit(int UnitGroupNumber, const QString &UnitText)
{
  const TUnitGroup *group = UnitGroup(UnitGroupNumber);
  const QString text = UnitText.trimmed();
  if (!group || text.isEmpty())
    return nullptr;
  QString symbol = text;
  for (const auto &alias : unitAliases)
    if (text == QStringView(alias.ags))
      symbol = QString::fromUtf16(alias.symbol);
  for (int i = 0; i < group->Count(); ++i) {
    const TUnitDefinition *unit = group->GetUnitDefinition(i);
    if (unit->Shortcut == symbol || (!unit->AnsiShortcut.isEmpty() && unit->AnsiShortcut == text))
      return unit;
  }
  for (int i = 0; i < group->Count(); ++i) {
    const TUnitDefinition *unit = group->GetUnitDefinition(i);
    if (unit->Name.compare(text, Qt::CaseInsensitive) == 0)
      return unit;
  }
  return nullptr;
}

std::function<TAGSHole *(const TAGSFile &)> &SelectAGSHoleDialog()
{
  static std::function<TAGSHole *(const TAGSFile &)> dialog;
  return dialog;
}

TAGSHole *SelectAGSHole(const TAGSFile &File)
{
  QStringList names;
  std::vector<TAGSHole *> holes;
  if (File.ListCPTHoles(names, &holes) == 0)
    return nullptr;
  if (holes.size() == 1)
    return holes.front();
  if (SelectAGSHoleDialog() && readers::OnApplicationThread())
    return SelectAGSHoleDialog()(File);
  const int chosen = ui::current().chooseItem(QStringLiteral("Select hole to load"), names, 0);
  return chosen >= 0 && chosen < int(holes.size()) ? holes[size_t(chosen)] : nullptr;
}

namespace
{
// The AGS 4 read of the file's lines, loaded and with their separators normalised.
bool readAGS4Lines(const QString &fileName, const QStringList &lines, TAGSFile *file, TDaneSondowania *test,
                   bool interactive);
} // namespace

bool ReadAGSFile(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive)
{
  lastError.clear();
  if (!Test || !QFileInfo(FileName).isFile()) {
    lastError = QStringLiteral("File not exists");
    return false;
  }
  QStringList lines = loadLines(FileName);
  if (lines.size() <= 2) {
    lastError = QStringLiteral("File is empty");
    return false;
  }
  for (QString &line : lines)
    line = NormalizeAGSSeparators(line);

  bool ags3 = false, ags4 = false;
  for (const QString &line : lines)
    if (line.contains(QLatin1String("*PROJ_AGS"))) {
      ags3 = true;
      break;
    }
  if (!ags3)
    for (const QString &line : lines)
      if (line.contains(QLatin1String("TRAN_AGS"))) {
        ags4 = true;
        break;
      }
  if (ags4)
    return readAGS4Lines(FileName, lines, File, Test, Interactive);
  lines = joinWrappedLines(lines);
  if (!ags3 && Interactive &&
      !ui::confirm(
          QStringLiteral("Can't determine file version. Would you like to try to open it anyway?"))) {
    lastError = QStringLiteral("Can't determine file version.");
    return false;
  }

  std::unique_ptr<TAGSFile> ownFile;
  if (!File) {
    ownFile = std::make_unique<TAGSFile>();
    File = ownFile.get();
  }

  // The holes first: every other group is split by them.
  int holeLine = -1;
  for (int i = 0; i < lines.size() && holeLine < 0; ++i)
    if (isAGS3GroupLine(lines[i]) &&
        AGS3GroupName(lines[i]).compare(QLatin1String("HOLE"), Qt::CaseInsensitive) == 0)
      holeLine = i;
  const QString noHoles = QStringLiteral("Required \"HOLE\" section not found or is empty");
  if (holeLine < 0) {
    fail(noHoles, Interactive);
    return false;
  }
  TAGSSection *holeGroup = File->CommonSections.Add(std::make_unique<TAGSSection>(QStringLiteral("HOLE")));
  readAGS3Group(lines, holeLine + 1, *holeGroup, Interactive);
  const TAGSColumn *holeIDs = holeGroup->GetColumnByName(QStringLiteral("HOLE_ID"));
  if (!holeIDs || holeGroup->ValuesCount() == 0) {
    fail(noHoles, Interactive);
    return false;
  }
  for (int row = 0; row < holeGroup->ValuesCount(); ++row)
    File->Holes.Append(holeIDs->GetValue(row));

  for (int i = 0; i < lines.size();) {
    if (!isAGS3GroupLine(lines[i])) {
      ++i;
      continue;
    }
    const QString name = AGS3GroupName(lines[i]);
    if (name.compare(QLatin1String("HOLE"), Qt::CaseInsensitive) == 0) {
      ++i;
      continue;
    }
    const bool byHole = i + 1 < lines.size() && lines[i + 1].contains(QLatin1String("HOLE_ID\""));
    if (byHole) {
      TAGSSection temporary(name);
      i = readAGS3Group(lines, i + 1, temporary, Interactive);
      distributeByHole(temporary, *File, QStringLiteral("HOLE_ID"), QStringLiteral("STCN"), false,
                       Interactive);
    } else {
      TAGSSection *common = File->CommonSections.Add(std::make_unique<TAGSSection>(name));
      i = readAGS3Group(lines, i + 1, *common, Interactive);
    }
  }

  if (File->Holes.Count() == 0) {
    lastError = noHoles;
    return false;
  }
  if (!File->CPTAvailable()) {
    fail(format(QStringLiteral("File %s doesn't contain valid CPT data section"), FileName), Interactive);
    return false;
  }
  applyDictionary(*File);
  TAGSHole *hole = chooseHole(*File, Interactive);
  if (!hole) {
    lastError = QStringLiteral("No hole chosen");
    return false;
  }
  return ReadAGS3Hole(*File, *hole, *Test, Interactive);
}

bool ReadAGS3Hole(TAGSFile &File, TAGSHole &Hole, TDaneSondowania &Test, bool Interactive)
{
  const TAGSSection *group = std::as_const(Hole).GetSectionByName(QStringLiteral("STCN"));
  if (!group) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  Test.ZwolnijKanaly();
  if (THeaderField *name = Test.GetHeaderField(100))
    name->SetValue(Hole.HoleName);
  const TAGSColumn *depth = group->GetColumnByName(QStringLiteral("STCN_DPTH"));
  if (!depth) {
    fail(format(QStringLiteral("In hole \"%s\" cannot find depth column"), Hole.HoleName), Interactive);
    return false;
  }
  const double depthFactor = declaredUnitFactor(0, depth->ColumnUnit);
  std::vector<double> depths;
  depths.reserve(size_t(group->ValuesCount()));
  for (int row = 0; row < group->ValuesCount(); ++row) {
    double v = kNaN;
    if (!readNumber(depth->ValueView(row), v)) {
      fail(format(QStringLiteral("Error converting value %s"), depth->GetValue(row)), Interactive);
      Test.ZwolnijKanaly();
      return false;
    }
    depths.push_back(v * depthFactor);
  }
  Test.SetCount(int(depths.size()));
  Test.Glebokosc()->SetValues(std::move(depths));
  fillChannels(*group, AGS31Columns, Test, true);
  if (Test.Count() <= 1) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  readAGS3Header(File, Hole, Test);
  return true;
}

bool ReadAGS4File(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive)
{
  lastError.clear();
  if (!Test || !QFileInfo(FileName).isFile()) {
    lastError = QStringLiteral("File not exists");
    return false;
  }
  QStringList lines = loadLines(FileName);
  for (QString &line : lines)
    line = NormalizeAGSSeparators(line);
  return readAGS4Lines(FileName, lines, File, Test, Interactive);
}

namespace
{

bool readAGS4Lines(const QString &FileName, const QStringList &lines, TAGSFile *File, TDaneSondowania *Test,
                   bool Interactive)
{
  if (lines.size() <= 9) {
    lastError = QStringLiteral("File is too short");
    return false;
  }
  std::unique_ptr<TAGSFile> ownFile;
  if (!File) {
    ownFile = std::make_unique<TAGSFile>();
    File = ownFile.get();
  }

  TAGSSection *locations = nullptr;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(QLatin1String("\"GROUP\"")) && lines[i].contains(QLatin1String("\"LOCA\""))) {
      locations = File->CommonSections.Append(QStringLiteral("LOCA"));
      readAGS4Group(lines, i + 1, *locations, Interactive);
    }
  const TAGSColumn *ids = locations ? locations->GetColumnByName(QStringLiteral("LOCA_ID")) : nullptr;
  if (!ids || locations->ValuesCount() == 0) {
    fail(QStringLiteral("Error processing LOCA section."), Interactive);
    return false;
  }
  for (int row = 0; row < locations->ValuesCount(); ++row)
    File->Holes.Append(ids->GetValue(row));

  // Each line is split once: a group's rows are read where the group starts and the scan for the
  // next group goes on after them.
  for (int i = 0; i < lines.size();) {
    if (isBlank(lines[i])) {
      ++i;
      continue;
    }
    const QStringList items = SplitAGSLine(lines[i]);
    if (items.size() != 2 || !isAGS4GroupLine(items) ||
        items[1].compare(QLatin1String("LOCA"), Qt::CaseInsensitive) == 0) {
      ++i;
      continue;
    }
    int heading = -1;
    for (int j = i; j < lines.size() && heading < 0; ++j) {
      if (j > i && isBlank(lines[j]))
        break;
      if (lines[j].contains(QLatin1String("\"HEADING\"")))
        heading = j;
    }
    if (heading < 0) {
      ++i;
      continue;
    }
    if (lines[heading].contains(QLatin1String("\"LOCA_ID\""))) {
      TAGSSection temporary(items[1]);
      i = readAGS4Group(lines, i + 1, temporary, Interactive);
      distributeByHole(temporary, *File, QStringLiteral("LOCA_ID"), QStringLiteral("SCPG"), true,
                       Interactive);
    } else {
      TAGSSection *common = File->CommonSections.Add(std::make_unique<TAGSSection>(items[1]));
      i = readAGS4Group(lines, i + 1, *common, Interactive);
    }
  }

  if (!File->CPTAvailable()) {
    fail(format(QStringLiteral("File %s doesn't contain valid CPT data section"), FileName), Interactive);
    return false;
  }
  TAGSHole *hole = chooseHole(*File, Interactive);
  if (!hole) {
    lastError = QStringLiteral("No hole chosen");
    return false;
  }
  return ReadAGS4Hole(*File, *hole, *Test);
}

} // namespace

bool ReadAGS4Hole(TAGSFile &File, TAGSHole &Hole, TDaneSondowania &Test)
{
  const TAGSSection *group = std::as_const(Hole).GetSectionByName(QStringLiteral("SCPT"));
  if (!group) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  Test.ZwolnijKanaly();
  Test.SetCount(group->ValuesCount());
  fillChannels(*group, AGS40Columns, Test, false);
  if (Test.Count() == 0) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  return true;
}
