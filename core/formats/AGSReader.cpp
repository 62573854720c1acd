/*
 * Loads AGS text into a TAGSFile and copies the CPT rows of one hole into the channels of a test.
 * Both versions follow the same path: the HOLE or LOCA group gives the list of holes, the other
 * groups are read one by one, those with a hole ID heading are split among the holes, then a hole
 * is chosen and its columns are converted. The holes have to be listed before any split, because
 * rows find their hole by ID. Messages end up in one string per thread, which canRead clears when
 * a file read starts.
 */
#include "AGSReader.h"

#include "AGSFile.h"
#include "AGSLines.h"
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

#include <charconv>
#include <cmath>
#include <vector>

using agslines::Items;
using agslines::Line;
using agslines::Text;

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each thread has its own message, and a later one replaces an earlier one. A ragged row leaves
// its message here even when the read goes on and succeeds.
thread_local QString lastError;

// Puts the value in place of the first "%s" only, so a value holding "%s" or "%1" stays as it is.
QString format(const QString &text, const QString &value)
{
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  return at < 0 ? text : text.left(at) + value + text.mid(at + 2);
}

// The second value is looked for only after the first marker, so a "%s" inside value1 is not
// filled with value2. "section %s. Hole %s" with "SCPT" and "BH1" gives "section SCPT. Hole BH1";
// with a single marker value2 is left out.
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
  // The unit group used when there is no context or it has no settings for the channel: 2 for
  // channel 0, the depth, and 0 for the others.
  int group = channel == 0 ? 2 : 0;
  const TTestRecordContext *context = GlobalTestRecordContext();
  if (context && context->ChannelsSettings)
    if (const TCPTChannelSettings *definition = context->ChannelsSettings->GetByNumber(channel))
      group = definition->UnitGroup();
  const TUnitDefinition *found = FindAGSUnit(group, unit);
  return found ? found->Coefficient : 1.0;
}

// Text such as "inf" or "nan" can parse as a number, so the result must also be finite. Use value
// only when this returns true.
bool readNumber(QStringView text, double &value)
{
  return numtext::tryParseFloat(text, value) && std::isfinite(value);
}

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool readNumber(const TAGSValue &stored, double &value)
{
  if (stored.Bytes.empty())
    return false;
  if (stored.Wide)
    return readNumber(stored.Text(), value);
  // Most readings are plain numbers that begin and end with a digit, with no blanks, plus sign or
  // words around them: those are parsed where they stand, and everything else the general way,
  // which gives the same value for them.
  const std::string_view b = stored.Bytes;
  // The second character is checked after a leading minus or point, so "-5", ".5" and "-.5" take
  // the short way, while "+5", " 5" and "5 m" go to the general parser.
  if (!b.empty() && b.size() <= 64 && isDigit(b.back()) &&
      (isDigit(b.front()) || (b.size() > 1 && (b.front() == '-' || b.front() == '.') && (isDigit(b[1]) || b[1] == '.')))) {
    double v = 0;
    const auto [end, ec] = std::from_chars(b.data(), b.data() + b.size(), v);
    // The whole text must be used up. "1,5" passes the test above, but from_chars stops at the
    // comma, so it still goes to the general parser, as does a number out of range.
    if (ec == std::errc() && end == b.data() + b.size()) {
      value = v;
      return std::isfinite(v);
    }
  }
  return numtext::tryParseFloat(b, value) && std::isfinite(value);
}

// AGS 3 --------------------------------------------------------------------------------------------

bool isAGS3GroupLine(const Line &line)
{
  return contains(line, "\"**");
}

QString AGS3GroupName(const Text &text, const Line &line)
{
  return StripAGSHeadingMarks(StripAGSQuotes(text.textOf(line)));
}

// The row of a data line and the <CONT> lines after it, their items added to the row's; returns
// where the line after them starts.
qsizetype readContinued(const Text &text, Line &next, Items &items, TAGSSection &section, bool interactive)
{
  // Copied before the loop, because splitting the next line replaces what items holds. The caller
  // must have split the data line already, and next must hold the first <CONT> line.
  QStringList row = items.all();
  qsizetype at = 0;
  for (;;) {
    items.split(next);
    const QStringList cont = items.all();
    // Items are joined column by column: "BH1", "Stiff " followed by "<CONT>", "clay" gives "BH1",
    // "Stiff clay". A continuation with another number of items is reported and left out, but the
    // row itself is kept.
    if (cont.size() == row.size()) {
      for (int c = 0; c < cont.size(); ++c)
        if (cont[c].compare(QLatin1String("<CONT>"), Qt::CaseInsensitive) != 0)
          row[c] += cont[c];
    } else {
      fail(format(QStringLiteral("Error in line %s"), text.textOf(next)), interactive);
    }
    // Taken before next is filled again. On return next holds the line at the returned position,
    // unless that position is the end of the text.
    at = next.next;
    if (at >= text.end())
      break;
    text.line(at, next);
    if (!contains(next, "<CONT>"))
      break;
  }
  section.AppendValues(row);
  return at;
}

// Reads the lines after a group line into the group; returns where the line that ends it starts
// (the next group line, or the end).
qsizetype readAGS3Group(const Text &text, qsizetype from, TAGSSection &section, bool interactive)
{
  qsizetype at = from;
  // Set by a line with the wrong number of items. The rest of the group is then passed over line
  // by line, so the returned position is still that of the next group line and the rows read so
  // far stay.
  bool stopped = false;
  Line line, next;
  bool ahead = false; // `line` already holds the line at `at`
  Items items;
  const agslines::FlushAtEnd flushAtEnd(items);
  while (at < text.end()) {
    if (!ahead)
      text.line(at, line);
    ahead = false;
    if (isBlank(line)) {
      at = line.next;
      continue;
    }
    // This test has to come before the one for headings, since "\"*" is also found in a line that
    // has "\"**".
    if (isAGS3GroupLine(line))
      return at;
    if (stopped) {
      at = line.next;
      continue;
    }
    items.split(line);
    if (contains(line, "<UNITS>")) {
      // Units are matched to columns by position, so the headings must already be complete. The
      // <UNITS> marker is an item like the others and is stored as the unit of its own column.
      if (items.size() == section.Count()) {
        for (int c = 0; c < section.Count(); ++c)
          section.Get(c)->ColumnUnit = items.text(c);
      } else {
        fail(format(QStringLiteral("Wrong columns number - line %s"), text.textOf(line)), interactive);
        stopped = true;
      }
      at = line.next;
      continue;
    }
    if (contains(line, "\"*")) {
      // Rows handed to items by appendRow must reach the section before its columns change.
      items.flush();
      // Headings are added to those already there, so a list spread over lines of 3 and 2 items
      // makes 5 columns, and the data rows must then have 5 items.
      for (int c = 0; c < items.size(); ++c)
        section.Add(std::make_unique<TAGSColumn>(StripAGSHeadingMarks(items.text(c))));
      at = line.next;
      continue;
    }
    // With no columns yet there is nothing to put the values under, so data ahead of the headings
    // ends the group as well.
    if (items.size() != section.Count() || section.Count() == 0) {
      fail(format(QStringLiteral("Wrong columns number - line %s"), text.textOf(line)), interactive);
      stopped = true;
      at = line.next;
      continue;
    }
    at = line.next;
    // Whether a row is finished is known only from the line after it, so that line is read now and
    // kept for the next turn of the loop.
    const bool more = at < text.end();
    if (more)
      text.line(at, next);
    if (more && contains(next, "<CONT>")) {
      // readContinued appends its row straight to the section, so the rows before it have to be
      // there first or the order would change.
      items.flush();
      at = readContinued(text, next, items, section, interactive); // leaves the line at `at` in next
    } else {
      // Starts at item 0, because an AGS 3 row has no row word in front as AGS 4 rows have.
      items.appendRow(section, 0, false);
    }
    // At the end of the text next holds no new line, so it is swapped in only when there is one.
    // The flag then saves reading that line a second time.
    if (at < text.end()) {
      std::swap(line, next);
      ahead = true;
    }
  }
  return at;
}

// True when every row of the group names the same known hole that has no such group yet: the
// group then becomes the hole's as it stands, without a copy of its rows.
bool takeWhole(TAGSSection &group, const TAGSColumn &ids, TAGSFile &file, bool cpt)
{
  if (group.ValuesCount() == 0)
    return false;
  TAGSColumn::TReader reader(ids);
  const TAGSValue first = reader.Next();
  for (int row = 1; row < group.ValuesCount(); ++row)
    if (!(reader.Next() == first))
      return false;
  TAGSHole *hole = file.Holes.GetHoleByID(first.Text());
  // An unknown hole or an existing section is left to the row by row way in distributeByHole,
  // which can drop the rows, stop, or add to the section.
  if (!hole || std::as_const(*hole).GetSectionByName(group.SectionName))
    return false;
  // The rows leave the group here, so the caller has to return at once when this function gives
  // true.
  hole->Add(std::make_unique<TAGSSection>(group.SectionName))->TakeRows(group);
  if (cpt)
    hole->CPTAvailable = true;
  return true;
}

// Gives each row of the group to the hole named in its ID column; rows of unknown holes are
// dropped, or with stopAtUnknown end the distribution with a message.
void distributeByHole(TAGSSection &group, TAGSFile &file, const QString &idColumn, const QString &cptGroup,
                      bool stopAtUnknown, bool interactive)
{
  const TAGSColumn *ids = group.GetColumnByName(idColumn);
  if (!ids)
    return;
  // The group that marks a hole as having CPT data, STCN for AGS 3 and SCPG for AGS 4.
  // File.CPTAvailable() and the choice of a hole come after this.
  const bool cpt = group.SectionName.compare(cptGroup, Qt::CaseInsensitive) == 0;
  if (takeWhole(group, *ids, file, cpt))
    return;
  // A hole's rows follow one another: its hole and section are looked up when the ID changes.
  TAGSColumn::TReader idReader(*ids);
  // One reader for each column, all moved on together, so that values[c] holds the item of column
  // c in the current row.
  std::vector<TAGSColumn::TReader> readers;
  for (int c = 0; c < group.Count(); ++c)
    readers.emplace_back(*group.Get(c));
  TAGSValue lastID;
  // Tells the first row from the later ones. Without it a first row with an empty ID could equal
  // the unset lastID and never be looked up.
  bool looked = false;
  TAGSHole *hole = nullptr;
  TAGSSection *target = nullptr;
  std::vector<TAGSValue> values(size_t(group.Count()));
  for (int row = 0; row < group.ValuesCount(); ++row) {
    const TAGSValue id = idReader.Next();
    // Read before the hole is checked: a dropped row must still move every reader on, or the rows
    // after it would take the wrong values.
    for (size_t c = 0; c < readers.size(); ++c)
      values[c] = readers[c].Next();
    if (!looked || !(id == lastID)) {
      looked = true;
      lastID = id;
      hole = file.Holes.GetHoleByID(id.Text());
      if (hole) {
        // A section the hole already has takes the rows too. With IDs A, A, B, A the lookup is
        // done three times, and the last row joins the section made for the first two.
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
      // Only this group ends here. The rows given out before it stay with their holes, and the
      // caller goes on with the next group.
      fail(format(QStringLiteral("Error processing data form section %s. Hole %s not found"),
                  group.SectionName, id.Text()),
           interactive);
      return;
    }
    target->AppendRow(values);
  }
}

// Copies descriptions from the DICT group to the sections and columns it names. A file without
// that group, or without one of the four columns used, is left as it is. Sections must be complete
// before this runs, as only those already present are found.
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
    // The names in DICT may carry the heading marks, while section names were stored without them,
    // so they are stripped before the search.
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

// Without dialogs the first hole with CPT data is taken and no question is asked. Callers must
// handle nullptr, which is also what a cancelled choice gives.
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
    // skipDepth is set for AGS 3, where ReadAGS3Hole has already converted and stored the depths.
    if (channelNr < 0 || (skipDepth && channelNr == 0))
      continue;
    // A heading with no number in any row is a column the rig did not record: as a channel it
    // would stand in the way of the u2 choice and leave every derived channel missing.
    if (column->AllEmpty())
      continue;
    // AllEmpty does not catch a column that holds only text such as "-", so the rows are searched
    // until the first finite number.
    bool recorded = false;
    TAGSColumn::TReader first(*column);
    for (int row = 0; row < group.ValuesCount() && !recorded; ++row) {
      double v = kNaN;
      recorded = readNumber(first.Next(), v);
    }
    if (!recorded)
      continue;
    TKanal *channel = test.NewChannel(channelNr);
    if (!channel)
      continue;
    const double factor = declaredUnitFactor(channelNr, column->ColumnUnit);
    TAGSColumn::TReader values(*column);
    // Channels must have their length before this runs, since rows beyond channel->Count() are not
    // written. Both callers therefore call SetCount first.
    for (int row = 0; row < group.ValuesCount() && row < channel->Count(); ++row) {
      double v = kNaN;
      // An unreadable item becomes NaN instead of being left out, so row numbers stay the same in
      // all channels. With a factor of 0.001, "12.5" is stored as 0.0125.
      channel->SetValue(row, readNumber(values.Next(), v) ? v * factor : kNaN);
    }
  }
}

// A missing column or field changes nothing, but a column whose item is not a number sets the
// field to NaN. No unit factor is applied here.
void setNative(TDaneSondowania &test, int fieldID, const TAGSSection &group, int row, const char *heading)
{
  const TAGSColumn *column = group.GetColumnByName(QLatin1String(heading));
  THeaderField *field = test.GetHeaderField(fieldID);
  if (!column || !field)
    return;
  double v = kNaN;
  field->SetNativeValue(readNumber(column->GetValue(row), v) ? v : kNaN);
}

void setText(TDaneSondowania &test, int fieldID, const TAGSSection &group, int row, const char *heading)
{
  const TAGSColumn *column = group.GetColumnByName(QLatin1String(heading));
  THeaderField *field = test.GetHeaderField(fieldID);
  if (column && field)
    field->SetValue(column->GetValue(row));
}

// Fills the header fields from the HOLE row of this hole and the first PROJ row. Each part is
// optional: without PROJ the hole's own values are still set.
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
          // The first row with this ID counts; later ones with the same ID are not looked at.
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

bool isAGS4GroupLine(const Items &items)
{
  return items.size() > 0 && items.is(0, "GROUP", Qt::CaseInsensitive);
}

// Reads the lines after a group line up to an empty line, the end or the next group line, and
// returns where that line starts; after a ragged row, where the line after it starts. No line
// before that starts a group, so the caller's scan for groups may go on from there.
qsizetype readAGS4Group(const Text &text, qsizetype from, TAGSSection &section, bool interactive)
{
  Line line;
  Items items;
  const agslines::FlushAtEnd flushAtEnd(items);
  qsizetype at = from;
  // Every continue below passes through line.next, so line has to keep holding the current line
  // until the end of the turn.
  for (; at < text.end(); at = line.next) {
    text.line(at, line);
    if (isBlank(line))
      return at;
    items.split(line);
    if (isAGS4GroupLine(items))
      return at;
    if (items.size() <= 1)
      continue;
    if (items.is(0, "HEADING")) {
      items.flush();
      for (int c = 1; c < items.size(); ++c)
        section.Append(items.text(c));
      continue;
    }
    const bool data = items.is(0, "DATA");
    const bool unit = items.is(0, "UNIT");
    if (!data && !unit && !items.is(0, "TYPE"))
      continue;
    // One item more than there are columns, for the row word in front: 5 headings need rows of 6
    // items. Rows before any HEADING line fail here too.
    if (items.size() != section.Count() + 1) {
      fail(format(QStringLiteral("Wrong columns number - line %s"), text.textOf(line)), interactive);
      // The rows already read stay in the section. The caller passes over the remaining ones,
      // because its scan stops only at GROUP lines.
      return line.next;
    }
    if (data) {
      // A quote inside an AGS 4 item is written twice.
      items.appendRow(section, 1, true);
      continue;
    }
    // Item 0 is the row word, so column c takes item c + 1.
    for (int c = 0; c < section.Count(); ++c)
      (unit ? section.Get(c)->ColumnUnit : section.Get(c)->ColumnType) = items.text(c + 1);
  }
  return at;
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
  // The alias gives the symbol used here, so "kN/m2" is searched as "kPa". The ASCII form and the
  // name are still compared with the text from the file.
  QString symbol = text;
  for (const auto &alias : unitAliases)
    if (text == QStringView(alias.ags))
      symbol = QString::fromUtf16(alias.symbol);
  // Symbols are compared with their case, since it can change the meaning, as in "mPa" and "MPa".
  for (int i = 0; i < group->Count(); ++i) {
    const TUnitDefinition *unit = group->GetUnitDefinition(i);
    if (unit->Shortcut == symbol || (!unit->AnsiShortcut.isEmpty() && unit->AnsiShortcut == text))
      return unit;
  }
  // A second pass, so that a name matched without regard to case cannot win over the exact symbol
  // of a unit further down the group.
  for (int i = 0; i < group->Count(); ++i) {
    const TUnitDefinition *unit = group->GetUnitDefinition(i);
    if (unit->Name.compare(text, Qt::CaseInsensitive) == 0)
      return unit;
  }
  return nullptr;
}

// The reference is to one function object for the whole program, so assigning to it sets the form.
// It starts empty, and SelectAGSHole then asks through ui::current().
std::function<TAGSHole *(const TAGSFile &)> &SelectAGSHoleDialog()
{
  static std::function<TAGSHole *(const TAGSFile &)> dialog;
  return dialog;
}

TAGSHole *SelectAGSHole(const TAGSFile &File)
{
  QStringList names;
  // Runs parallel to names, so the index chosen in the list picks the hole here.
  std::vector<TAGSHole *> holes;
  if (File.ListCPTHoles(names, &holes) == 0)
    return nullptr;
  if (holes.size() == 1)
    return holes.front();
  // A form with widgets may be shown only on the application thread; on other threads the question
  // goes through the user-interaction layer.
  if (SelectAGSHoleDialog() && readers::OnApplicationThread())
    return SelectAGSHoleDialog()(File);
  const int chosen = ui::current().chooseItem(QStringLiteral("Select hole to load"), names, 0);
  // A negative index means nothing was picked.
  return chosen >= 0 && chosen < int(holes.size()) ? holes[size_t(chosen)] : nullptr;
}

namespace
{
// The AGS 4 read of the loaded file; its bytes are let go once its groups are read.
bool readAGS4Text(const QString &fileName, Text &text, TAGSFile *file, TDaneSondowania *test,
                  bool interactive);

// The line starting at `at` when it is a group line named HOLE.
bool isAGS3HoleLine(const Text &text, qsizetype at, Line &line)
{
  text.line(at, line);
  return isAGS3GroupLine(line) &&
         AGS3GroupName(text, line).compare(QLatin1String("HOLE"), Qt::CaseInsensitive) == 0;
}

// The groups of an AGS 3 file, the holes first: every other group is split by them.
bool readAGS3Groups(const Text &text, TAGSFile &file, bool interactive)
{
  Line line;
  qsizetype holeLine = -1;
  // Looks only for the first HOLE group, wherever it stands in the file, so groups written before
  // it can still be split by hole.
  for (qsizetype at = text.start(); at < text.end() && holeLine < 0; at = line.next)
    if (isAGS3HoleLine(text, at, line))
      holeLine = at;
  const QString noHoles = QStringLiteral("Required \"HOLE\" section not found or is empty");
  if (holeLine < 0) {
    fail(noHoles, interactive);
    return false;
  }
  TAGSSection *holeGroup = file.CommonSections.Add(std::make_unique<TAGSSection>(QStringLiteral("HOLE")));
  text.line(holeLine, line);
  readAGS3Group(text, line.next, *holeGroup, interactive);
  const TAGSColumn *holeIDs = holeGroup->GetColumnByName(QStringLiteral("HOLE_ID"));
  if (!holeIDs || holeGroup->ValuesCount() == 0) {
    fail(noHoles, interactive);
    return false;
  }
  for (int row = 0; row < holeGroup->ValuesCount(); ++row)
    file.Holes.Append(holeIDs->GetValue(row));

  Line next;
  // A second pass from the start. The HOLE group is passed over here, as its rows were read above.
  for (qsizetype at = text.start(); at < text.end();) {
    text.line(at, line);
    if (!isAGS3GroupLine(line)) {
      at = line.next;
      continue;
    }
    const QString name = AGS3GroupName(text, line);
    if (name.compare(QLatin1String("HOLE"), Qt::CaseInsensitive) == 0) {
      at = line.next;
      continue;
    }
    bool byHole = false;
    if (line.next < text.end()) {
      text.line(line.next, next);
      // The first line after the group line decides whether the group belongs to holes. The
      // closing quote keeps a longer heading that only starts with HOLE_ID from matching.
      byHole = contains(next, "HOLE_ID\"");
    }
    if (byHole) {
      // Holds the rows of all holes until they are given out, and is dropped with whatever was not
      // taken.
      TAGSSection temporary(name);
      at = readAGS3Group(text, line.next, temporary, interactive);
      distributeByHole(temporary, file, QStringLiteral("HOLE_ID"), QStringLiteral("STCN"), false,
                       interactive);
    } else {
      TAGSSection *common = file.CommonSections.Add(std::make_unique<TAGSSection>(name));
      at = readAGS3Group(text, line.next, *common, interactive);
    }
  }
  if (file.Holes.Count() == 0) {
    lastError = noHoles;
    return false;
  }
  return true;
}

// Clears the last error; false, with its reason, when there is no test or no such file.
bool canRead(const QString &fileName, const TDaneSondowania *test)
{
  lastError.clear();
  if (test && QFileInfo(fileName).isFile())
    return true;
  lastError = QStringLiteral("File not exists");
  return false;
}
} // namespace

bool ReadAGSFile(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive)
{
  if (!canRead(FileName, Test))
    return false;
  Text text;
  // Fewer than three lines are reported as an empty file.
  if (!text.load(FileName) || text.countLines(3) <= 2) {
    lastError = QStringLiteral("File is empty");
    return false;
  }
  // PROJ_AGS is looked at first, so a file that has both headings is read as AGS 3.
  const bool ags3 = text.contains("*PROJ_AGS");
  if (!ags3 && text.contains("TRAN_AGS"))
    return readAGS4Text(FileName, text, File, Test, Interactive);
  // Must be set before the groups are read. The AGS 4 way has already returned by now and works
  // without it.
  text.setJoinWrapped(true);
  // With neither heading present the user decides. Without dialogs the file is simply tried as AGS
  // 3.
  if (!ags3 && Interactive &&
      !ui::confirm(
          QStringLiteral("Can't determine file version. Would you like to try to open it anyway?"))) {
    lastError = QStringLiteral("Can't determine file version.");
    return false;
  }

  // Owns the model when the caller gives none. The chosen hole belongs to that model, so it has to
  // be read into the test before this function returns.
  std::unique_ptr<TAGSFile> ownFile;
  if (!File) {
    ownFile = std::make_unique<TAGSFile>();
    File = ownFile.get();
  }
  if (!readAGS3Groups(text, *File, Interactive))
    return false;
  text.release();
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
  // The test is changed from here on, so a failure further down does not bring back what it held
  // before.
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
  TAGSColumn::TReader values(*depth);
  for (int row = 0; row < group->ValuesCount(); ++row) {
    double v = kNaN;
    const TAGSValue value = values.Next();
    // An unreadable depth fails the whole hole, unlike other channels, where it only leaves a NaN
    // in that row.
    if (!readNumber(value, v)) {
      fail(format(QStringLiteral("Error converting value %s"), value.Text()), Interactive);
      Test.ZwolnijKanaly();
      return false;
    }
    depths.push_back(v * depthFactor);
  }
  // The length comes before the values, because fillChannels writes no further than the count of
  // each channel.
  Test.SetCount(int(depths.size()));
  Test.Glebokosc()->SetValues(std::move(depths));
  fillChannels(*group, AGS31Columns, Test, true);
  // At least two depths are needed here; ReadAGS4Hole accepts a single row.
  if (Test.Count() <= 1) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  readAGS3Header(File, Hole, Test);
  return true;
}

bool ReadAGS4File(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive)
{
  if (!canRead(FileName, Test))
    return false;
  Text text;
  text.load(FileName);
  return readAGS4Text(FileName, text, File, Test, Interactive);
}

namespace
{

bool readAGS4Text(const QString &FileName, Text &text, TAGSFile *File, TDaneSondowania *Test,
                  bool Interactive)
{
  // An AGS 4 file needs at least ten lines to be tried at all.
  if (text.countLines(10) <= 9) {
    lastError = QStringLiteral("File is too short");
    return false;
  }
  std::unique_ptr<TAGSFile> ownFile;
  if (!File) {
    ownFile = std::make_unique<TAGSFile>();
    File = ownFile.get();
  }

  Line line;
  TAGSSection *locations = nullptr;
  // A pass for LOCA alone, as its holes must be known before the other groups are split. If the
  // group comes more than once, the last one supplies the holes.
  for (qsizetype at = text.findLine("\"GROUP\""); at >= 0; at = text.findLine("\"GROUP\"", line.next)) {
    text.line(at, line);
    if (contains(line, "\"GROUP\"") && contains(line, "\"LOCA\"")) {
      locations = File->CommonSections.Append(QStringLiteral("LOCA"));
      readAGS4Group(text, line.next, *locations, Interactive);
    }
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
  Items items;
  Line heading;
  for (qsizetype at = text.start(); at < text.end();) {
    text.line(at, line);
    if (isBlank(line)) {
      at = line.next;
      continue;
    }
    items.split(line);
    // A group line has exactly two items, the word and the name. LOCA was read above, so it is
    // passed over here.
    if (items.size() != 2 || !isAGS4GroupLine(items) || items.is(1, "LOCA", Qt::CaseInsensitive)) {
      at = line.next;
      continue;
    }
    bool found = false;
    // Looks ahead for the heading line without moving at, and gives up at the first blank line
    // after the group line. When found, heading still holds that line for the test of LOCA_ID
    // below.
    for (qsizetype h = at; h < text.end() && !found; h = heading.next) {
      text.line(h, heading);
      if (h > at && isBlank(heading))
        break;
      found = contains(heading, "\"HEADING\"");
    }
    if (!found) {
      at = line.next;
      continue;
    }
    const QString name = items.text(1);
    if (contains(heading, "\"LOCA_ID\"")) {
      TAGSSection temporary(name);
      at = readAGS4Group(text, line.next, temporary, Interactive);
      // Unlike in AGS 3, a row with an unknown hole ends the distribution of its group with a
      // message.
      distributeByHole(temporary, *File, QStringLiteral("LOCA_ID"), QStringLiteral("SCPG"), true,
                       Interactive);
    } else {
      TAGSSection *common = File->CommonSections.Add(std::make_unique<TAGSSection>(name));
      at = readAGS4Group(text, line.next, *common, Interactive);
    }
  }
  text.release();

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
  // A hole counts as having CPT data because of SCPG, while the readings are in SCPT, so a chosen
  // hole can still lack this section.
  const TAGSSection *group = std::as_const(Hole).GetSectionByName(QStringLiteral("SCPT"));
  if (!group) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  Test.ZwolnijKanaly();
  Test.SetCount(group->ValuesCount());
  // Depth is not skipped here: it is filled through the heading table like the other channels, so
  // an unreadable depth becomes NaN.
  fillChannels(*group, AGS40Columns, Test, false);
  if (Test.Count() == 0) {
    lastError = format(QStringLiteral("File %s doesn't contain valid CPT data section"), Hole.HoleName);
    return false;
  }
  return true;
}
