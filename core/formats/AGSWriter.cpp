/*
 * Turns a test into an AGS 3.1 or 4.0.4 file in two steps: a builder fills a TAGSFile with groups,
 * columns and rows, and a text function writes that model out line by line. Groups appear in the
 * text in the order they were created, and a group without rows is left out, so lookup groups can
 * be created early and filled while later groups are built. Channel definitions, units and
 * precisions come from the global test record context, and the choice of channels from the
 * program's conversion tables. Saving encodes the text as Windows-1252 and reports the characters
 * that did not fit.
 */
#include "AGSWriter.h"

#include "AGSFile.h"
#include "AGSReader.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "Text8Bit.h"
#include "UnitsOfMeasure.h"

#include <QDate>

#include <cmath>
#include <vector>

namespace
{
// Yields null while there is no global context or it has no channel settings. displayUnit and
// precision turn that into no unit and 2 decimals, so a build still runs.
const TCPTChannelSettings *channelDefinition(int channel)
{
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
}

const TUnitDefinition *displayUnit(int channel)
{
  const TCPTChannelSettings *definition = channelDefinition(channel);
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  return group ? group->GetUnitDefinition(definition->DisplayUnit()) : nullptr;
}

// The result gives both the digits of a value and the name of its AGS 4 type, so it is held to
// 0..15: a setting of 20 gives 15 and "15DP", one of -1 gives 0 and "0DP".
int precision(int channel)
{
  const TCPTChannelSettings *definition = channelDefinition(channel);
  return definition ? std::clamp(definition->Precision, 0, 15) : 2;
}

// A missing header field reads the same as an empty one, so the builders can write its column
// without a check of their own.
QString fieldValue(const TDaneSondowania &test, int id)
{
  const THeaderField *field = test.GetHeaderField(id);
  return field ? field->Value() : QString();
}

QString fixed(double value, int decimals)
{
  return numtext::formatFixed(value, decimals);
}

// A channel value as the file holds it: the display unit at the channel's precision; empty for a
// missing value and for the missing-value mark 9999.
QString channelCell(const TDaneSondowania &test, int channel, int row)
{
  // The channel must exist here: both builders skip channels for which GetChannel gives null.
  const double stored = test.GetChannel(channel)->Get(row);
  if (std::isnan(stored) || stored == 9999)
    return {};
  // Channel 0 is written as stored, with 3 decimals, to match the fixed unit "m" the builders give
  // its column. Other channels are converted by GetValue and use their own precision.
  return channel == 0 ? fixed(stored, 3) : fixed(test.GetValue(channel, stored), precision(channel));
}

// The group passes into the file's ownership, so the pointer must not be deleted or kept longer
// than the file's groups.
TAGSSection *group(TAGSFile &file, const char *name)
{
  return file.CommonSections.Add(std::make_unique<TAGSSection>(QLatin1String(name)));
}

TAGSColumn *column(TAGSSection &section, const QString &heading, const QString &unit = {},
                   const QString &type = {})
{
  TAGSColumn *result = section.Append(heading);
  result->ColumnUnit = unit;
  result->ColumnType = type;
  return result;
}

// One-row groups: each column takes its value in row 0.
void single(TAGSSection &section, const QString &heading, const QString &value, const QString &unit = {},
            const QString &type = {})
{
  // The row has to exist before SetValue can fill it; the first call for a group makes it and
  // later calls find it there.
  if (section.ValuesCount() == 0)
    section.SetValuesCount(1);
  column(section, heading, unit, type)->SetValue(0, value);
}

// Values are matched to columns by position, so the list must follow the order in which the
// group's columns were created.
void addRow(TAGSSection &section, const QStringList &values)
{
  section.AppendValues(values);
}

struct SoilRow {
  double top, base;
  QString description, geol, leg;
};

// The layers of the test's soil column with their AGS codes.
std::vector<SoilRow> soilRows(const TDaneSondowania &test)
{
  std::vector<SoilRow> rows;
  const TSoilBar *bar = test.SoilBar();
  if (!bar)
    return rows;
  for (int i = 0; i < bar->Count(); ++i) {
    const TClassificationLayer *layer = bar->Get(i);
    // A layer holds its top and thickness, while the groups want top and base: Top 1.2 and
    // Thickness 0.8 give a base of 2.0.
    SoilRow row{layer->Top, layer->Top + layer->Thickness, layer->Opis, {}, {}};
    // With a negative MethodID both codes stay empty. FindAGSSoilCode also empties them when its
    // table has no match, and the layer is written all the same.
    if (test.MethodID() >= 0)
      FindAGSSoilCode(test.MethodID(), layer->NrKlasy, row.geol, row.leg);
    rows.push_back(row);
  }
  return rows;
}

// Serves both formats: idColumn names the key column, and ags4 only decides whether that column
// carries the "<UNITS>" mark of AGS 3.1. Types are set in both cases, and AGS31Text does not write
// them.
void addGeology(const TDaneSondowania &test, TAGSFile &file, TAGSSection &geol, const char *idColumn,
                bool ags4)
{
  TAGSSection *abbr = file.CommonSections.GetSectionByName(QStringLiteral("ABBR"), true);
  const QString id = fieldValue(test, 100);
  column(geol, QLatin1String(idColumn), ags4 ? QString() : QStringLiteral("<UNITS>"), QStringLiteral("ID"));
  column(geol, QStringLiteral("GEOL_TOP"), QStringLiteral("m"), QStringLiteral("3DP"));
  column(geol, QStringLiteral("GEOL_BASE"), QStringLiteral("m"), QStringLiteral("3DP"));
  column(geol, QStringLiteral("GEOL_DESC"), {}, QStringLiteral("X"));
  const TAGSColumn *leg = column(geol, QStringLiteral("GEOL_LEG"), {}, QStringLiteral("PA"));
  const TAGSColumn *code = column(geol, QStringLiteral("GEOL_GEOL"), {}, QStringLiteral("PA"));
  for (const SoilRow &row : soilRows(test)) {
    // The GEOL_LEG code stands before the GEOL_GEOL code because the columns were created in that
    // order; swapping them would put the codes under the wrong headings.
    addRow(geol, {id, fixed(row.top, 3), fixed(row.base, 3), row.description, row.leg, row.geol});
    // Layers that repeat a soil add no second row to ABBR, so the description of the first such
    // layer is the one that stays.
    AddAGSAbbreviation(abbr, code, row.geol, row.description);
    AddAGSAbbreviation(abbr, leg, row.leg, row.description);
  }
}

QString quoted(const QString &text)
{
  return u'"' + text + u'"';
}

// Every item in double quotes, separated by commas. AGS 4 doubles a quote inside an item.
QString itemLine(const QStringList &items, bool doubleQuotes = false)
{
  // With doubleQuotes the item 2" pipe is written as "2"" pipe", so a reader does not take the
  // inner quote for the item's end. The replacement works on a copy and leaves the caller's list
  // as it was.
  QStringList out;
  out.reserve(items.size());
  for (const QString &item : items)
    out.append(quoted(doubleQuotes ? QString(item).replace(u'"', QLatin1String("\"\"")) : item));
  return out.join(u',');
}

// The distinct characters of text that the code page cannot hold, in order of appearance.
QString unfitCharacters(const QString &text, const QByteArray &encoded)
{
  // Position i must mean the same character in both, so the encoder has to give one byte per
  // QChar. A "?" byte counts as a loss only where the text has another character: "5 ? Ω" reports
  // Ω alone.
  QString unfit;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (encoded[i] == '?' && text[i] != u'?' && !unfit.contains(text[i]))
      unfit += text[i];
  return unfit;
}

bool save(const QString &fileName, const QString &text, QString *error, QString *warning)
{
  const QByteArray bytes = text8::toWindows1252(text);
  // The warning is set before the write and emptied when every character fits, so no text from an
  // earlier export stays in it. It can be filled even if the write then fails.
  if (warning) {
    const QString unfit = unfitCharacters(text, bytes);
    *warning = unfit.isEmpty() ? QString()
                               : QStringLiteral("Characters the file's code page cannot hold were written as "
                                                "\"?\": ") +
                                     unfit;
  }
  return text8::writeFileAtomically(fileName, bytes, error);
}

// AGS 4 wants every type and every unit its groups use listed in TYPE and UNIT.
void completeTypesAndUnits(TAGSFile &file)
{
  // Both lists are needed, so a file without one of them is left as it is. The AGS 3.1 builder
  // makes no TYPE group and does not call this.
  TAGSSection *types = file.CommonSections.GetSectionByName(QStringLiteral("TYPE"));
  TAGSSection *units = file.CommonSections.GetSectionByName(QStringLiteral("UNIT"));
  if (!types || !units)
    return;
  for (int g = 0; g < file.CommonSections.Count(); ++g) {
    const TAGSSection *section = file.CommonSections.Get(g);
    // Groups without rows do not reach the text, so their types and units need no entry. TYPE and
    // UNIT are visited too; adding rows to them leaves the columns being walked in place.
    if (section->ValuesCount() == 0)
      continue;
    for (int c = 0; c < section->Count(); ++c) {
      const TAGSColumn *col = section->Get(c);
      const QString &type = col->ColumnType;
      if (!type.isEmpty() && !types->SearchForDataValue(QStringLiteral("TYPE_TYPE"), type)) {
        // "3DP" loses its last two characters and is described as "Value 3 decimal places"; an
        // unlisted type without that ending is described by its own code.
        const QString decimals = type.endsWith(QLatin1String("DP")) ? type.chopped(2) : QString();
        addRow(*types,
               {type, decimals.isEmpty() ? type : QStringLiteral("Value %1 decimal places").arg(decimals)});
      }
      const QString &unit = col->ColumnUnit;
      if (unit.isEmpty() || units->SearchForDataValue(QStringLiteral("UNIT_UNIT"), unit))
        continue;
      QString name = unit == QLatin1String("yyyy-mm-dd") ? QStringLiteral("year month day") : QString();
      // The loop ends at the first unit group that gives a name. A unit that no group knows is
      // still listed, with an empty name, because the file uses it.
      for (int n = 1; n <= UnitGroupCount && name.isEmpty(); ++n)
        if (const TUnitDefinition *found = FindAGSUnit(n, unit))
          name = found->Name;
      addRow(*units, {unit, name});
    }
  }
}

// A group's columns read in row order: reaching a row by its number steps over the packed
// values before it.
std::vector<TAGSColumn::TReader> readersOf(const TAGSSection &section)
{
  // Each reader keeps its own position, so a caller must take one value from each of them per row,
  // or the columns drift apart.
  std::vector<TAGSColumn::TReader> readers;
  readers.reserve(std::size_t(section.Count()));
  for (int c = 0; c < section.Count(); ++c)
    readers.emplace_back(*section.Get(c));
  return readers;
}

} // namespace

QString AGSUnitText(const TUnitDefinition *Unit)
{
  if (!Unit)
    return {};
  return Unit->AnsiShortcut.isEmpty() ? Unit->Shortcut : Unit->AnsiShortcut;
}

bool CheckAGSExportHeader(const TDaneSondowania *Test, QString &FieldName)
{
  FieldName.clear();
  if (!Test) {
    FieldName = QStringLiteral("File not exists");
    return false;
  }
  // The project ID is tried first, so with both fields empty only that one is named. When the test
  // has no such field at all, its number stands in for the name, "2" or "100".
  for (int id : {2, 100}) {
    const THeaderField *field = Test->GetHeaderField(id);
    if (!field || field->Value().isEmpty()) {
      FieldName = field ? field->DisplayName() : QString::number(id);
      return false;
    }
  }
  return true;
}

bool FindAGSSoilCode(int ClassID, int SoilNr, QString &GEOLCode, QString &LEGCode)
{
  // Cleared up front so that a failed search does not leave a previous layer's codes in the
  // caller's strings.
  GEOLCode.clear();
  LEGCode.clear();
  for (const TAGSSoilCodes &codes : AGSSoilCodes) {
    if (codes.AClassID != ClassID)
      continue;
    for (const TAGSSoilCode &code : codes.ASoilCodes)
      if (code.ASoilIndex == SoilNr) {
        GEOLCode = code.AAGSGEOLCode;
        LEGCode = code.AAGSLEGCode;
        return true;
      }
    // The first entry with this ClassID decides: a soil missing there ends the search, and later
    // entries with the same number are not tried.
    return false;
  }
  return false;
}

void AddAGSAbbreviation(TAGSSection *ABBRGroup, const TAGSColumn *Column, const QString &Code,
                        const QString &Description)
{
  if (!ABBRGroup || !Column)
    return;
  // The headings are asked for on each call, so the group may arrive without columns. Their order
  // is that of the values added below.
  TAGSColumn *heading = column(*ABBRGroup, QStringLiteral("ABBR_HDNG"), {}, QStringLiteral("X"));
  TAGSColumn *code = column(*ABBRGroup, QStringLiteral("ABBR_CODE"), {}, QStringLiteral("X"));
  column(*ABBRGroup, QStringLiteral("ABBR_DESC"), {}, QStringLiteral("X"));
  // A code is a repeat only under the same heading: "A" under GEOL_LEG and "A" under GEOL_GEOL
  // make two rows. Codes are compared with regard to case.
  for (int row = 0; row < ABBRGroup->ValuesCount(); ++row)
    if (heading->GetValue(row).compare(Column->ColumnName, Qt::CaseInsensitive) == 0 &&
        code->GetValue(row) == Code)
      return;
  addRow(*ABBRGroup, {Column->ColumnName, Code, Description});
}

void AddAGSUnit(TAGSSection *UNITGroup, const TUnitDefinition *Unit)
{
  // A null Unit gives an empty text and so leaves at the check below, which means Unit->Name is
  // read from an existing unit only.
  const QString text = AGSUnitText(Unit);
  // A unit without any symbol (plain numbers) has nothing to list.
  if (!UNITGroup || text.isEmpty())
    return;
  column(*UNITGroup, QStringLiteral("UNIT_UNIT"), {}, QStringLiteral("X"));
  column(*UNITGroup, QStringLiteral("UNIT_DESC"), {}, QStringLiteral("X"));
  if (!UNITGroup->SearchForDataValue(QStringLiteral("UNIT_UNIT"), text))
    addRow(*UNITGroup, {text, Unit->Name});
}

// DICT lists the heading without its mark: "?STCN_ABC" adds the row HEADING, STCN, STCN_ABC,
// COMMON and the channel's name, while the STCN column keeps the "?". Repeated calls are not
// filtered, so it should run once per exported channel.
void AddAGSDictionaryHeading(TAGSSection *DICTGroup, int ChannelNr, const QString &Heading)
{
  if (!DICTGroup || !Heading.startsWith(u'?'))
    return;
  for (const char *name : {"DICT_TYPE", "DICT_GRP", "DICT_HDNG", "DICT_STAT", "DICT_DESC"})
    column(*DICTGroup, QLatin1String(name));
  const TCPTChannelSettings *definition = channelDefinition(ChannelNr);
  addRow(*DICTGroup, {QStringLiteral("HEADING"), QStringLiteral("STCN"), Heading.mid(1),
                      QStringLiteral("COMMON"), definition ? definition->Name : QString()});
}

QString GetAGS3Heading(int ChannelNr)
{
  return AGS31ExportColumnName(ChannelNr);
}

// AGS 3.1 ------------------------------------------------------------------------------------------

void BuildAGS31File(const TDaneSondowania &Test, TAGSFile &File)
{
  // Whatever File held before is dropped, so group pointers a caller took from it earlier must not
  // be used afterwards.
  File.ClearAll();
  TAGSSection &proj = *group(File, "PROJ");
  TAGSSection &unit = *group(File, "UNIT");
  group(File, "ABBR");
  TAGSSection &dict = *group(File, "DICT");
  TAGSSection &hole = *group(File, "HOLE");
  TAGSSection &stcn = *group(File, "STCN");

  // "<UNITS>" is given to the first column of a group. AGS31Text writes the column units as one
  // line, so the mark comes out at its start and tells it from a data line.
  single(proj, QStringLiteral("PROJ_ID"), fieldValue(Test, 2), QStringLiteral("<UNITS>"));
  single(proj, QStringLiteral("PROJ_NAME"), fieldValue(Test, 1));
  single(proj, QStringLiteral("PROJ_LOC"), fieldValue(Test, 200));
  single(proj, QStringLiteral("PROJ_CLNT"), fieldValue(Test, 15));
  single(proj, QStringLiteral("PROJ_MEMO"), Test.Comments);
  single(proj, QStringLiteral("PROJ_DATE"), Test.HeaderText(115));
  single(proj, QStringLiteral("PROJ_AGS"), QStringLiteral("3.1"));

  // Units enter UNIT one by one in this format: this one up front, the channels' own in the loop
  // below. There is no completing pass at the end as in AGS 4, so a new unit has to be added by
  // hand.
  AddAGSUnit(&unit, UnitGroup(2)->GetUnitDefinition(0));

  const QString id = fieldValue(Test, 100);
  single(hole, QStringLiteral("HOLE_ID"), id, QStringLiteral("<UNITS>"));
  single(hole, QStringLiteral("HOLE_LOCZ"), Test.HeaderText(204), QStringLiteral("m"));
  single(hole, QStringLiteral("HOLE_LOCX"), Test.HeaderText(208), QStringLiteral("m"));
  single(hole, QStringLiteral("HOLE_LOCY"), Test.HeaderText(209), QStringLiteral("m"));
  single(hole, QStringLiteral("HOLE_CREW"), fieldValue(Test, 314));

  const int rows = Test.Count();
  // The rows are made before the columns are filled, and the test name is repeated in each so that
  // a reading can be matched to its HOLE row.
  stcn.SetValuesCount(rows);
  TAGSColumn *ids = column(stcn, QStringLiteral("HOLE_ID"), QStringLiteral("<UNITS>"));
  for (int row = 0; row < rows; ++row)
    ids->SetValue(row, id);
  for (int channel = 0; channel <= MaxChannelNumber; ++channel) {
    const QString heading = GetAGS3Heading(channel);
    if (!Test.GetChannel(channel) || heading.isEmpty())
      continue;
    TAGSColumn *col = column(stcn, heading);
    AddAGSDictionaryHeading(&dict, channel, heading);
    if (channel == 0) {
      col->ColumnUnit = QStringLiteral("m");
    } else {
      // The column's unit and the numbers from channelCell must both follow the display unit.
      // AddAGSUnit passes over repeats, so channels that share a unit give one UNIT row.
      col->ColumnUnit = AGSUnitText(displayUnit(channel));
      AddAGSUnit(&unit, displayUnit(channel));
    }
    for (int row = 0; row < rows; ++row)
      col->SetValue(row, channelCell(Test, channel, row));
  }

  // The layers go out only while SlupekWidoczny is set; BuildAGS404File goes by MethodID and the
  // number of layers instead.
  if (Test.SlupekWidoczny && Test.SoilBar())
    addGeology(Test, File, *group(File, "GEOL"), "HOLE_ID", false);
}

QString AGS31Text(const TAGSFile &File)
{
  QString text;
  for (int g = 0; g < File.CommonSections.Count(); ++g) {
    const TAGSSection *section = File.CommonSections.Get(g);
    if (section->ValuesCount() == 0)
      continue;
    QStringList headings, units;
    for (int c = 0; c < section->Count(); ++c) {
      // The marks are added here, so names in the model go without them: HOLE gives the line
      // "**HOLE" and then "*HOLE_ID","*HOLE_LOCZ". A user heading keeps its own mark and starts
      // with "*?".
      headings.append(u'*' + section->Get(c)->ColumnName);
      units.append(section->Get(c)->ColumnUnit);
    }
    text += quoted(QStringLiteral("**") + section->SectionName) + QLatin1String("\r\n");
    text += itemLine(headings) + QLatin1String("\r\n");
    const QString &name = section->SectionName;
    // These three lookup groups go straight from headings to rows; a unit set on one of their
    // columns is not written.
    if (name != QLatin1String("UNIT") && name != QLatin1String("ABBR") && name != QLatin1String("DICT"))
      text += itemLine(units) + QLatin1String("\r\n");
    std::vector<TAGSColumn::TReader> columns = readersOf(*section);
    for (int row = 0; row < section->ValuesCount(); ++row) {
      QStringList values;
      // Next moves a reader on by one row, so the columns stay in step with row only because each
      // is read once per pass.
      for (TAGSColumn::TReader &column : columns)
        values.append(column.Next().Text());
      text += itemLine(values) + QLatin1String("\r\n");
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

// Header fields are not checked here; a caller that insists on a project ID and a test name runs
// CheckAGSExportHeader first. The model lives only for this call.
bool ExportAGS31(const QString &FileName, const TDaneSondowania *Test, QString *error, QString *warning)
{
  if (!Test) {
    if (error)
      *error = QStringLiteral("No test to export");
    return false;
  }
  TAGSFile file;
  BuildAGS31File(*Test, file);
  return save(FileName, AGS31Text(file), error, warning);
}

// AGS 4.0.4 ----------------------------------------------------------------------------------------

void BuildAGS404File(const TDaneSondowania &Test, TAGSFile &File)
{
  // Drops the old content like the AGS 3.1 builder. Columns get a type here as well, because
  // AGS4Text writes a TYPE line and completeTypesAndUnits gathers its list from the columns.
  File.ClearAll();
  const QString X = QStringLiteral("X"), ID = QStringLiteral("ID"), m = QStringLiteral("m");
  TAGSSection &proj = *group(File, "PROJ");
  group(File, "ABBR");
  TAGSSection &dict = *group(File, "DICT");
  TAGSSection &tran = *group(File, "TRAN");
  TAGSSection &type = *group(File, "TYPE");
  TAGSSection &unit = *group(File, "UNIT");
  TAGSSection &loca = *group(File, "LOCA");
  TAGSSection &scpg = *group(File, "SCPG");
  TAGSSection &scpt = *group(File, "SCPT");

  single(proj, QStringLiteral("PROJ_ID"), fieldValue(Test, 2), {}, ID);
  single(proj, QStringLiteral("PROJ_NAME"), fieldValue(Test, 1), {}, X);
  single(proj, QStringLiteral("PROJ_LOC"), fieldValue(Test, 3), {}, X);
  single(proj, QStringLiteral("PROJ_CLNT"), fieldValue(Test, 15), {}, X);
  single(proj, QStringLiteral("PROJ_CONT"), fieldValue(Test, 13), {}, X);
  single(proj, QStringLiteral("PROJ_ENG"), fieldValue(Test, 14), {}, X);
  single(proj, QStringLiteral("PROJ_MEMO"), fieldValue(Test, 12), {}, X);

  for (const auto &[name, t] : {std::pair{"DICT_TYPE", "PA"},
                                {"DICT_GRP", "X"},
                                {"DICT_HDNG", "X"},
                                {"DICT_STAT", "PA"},
                                {"DICT_DTYP", "PT"},
                                {"DICT_UNIT", "PU"},
                                {"DICT_DESC", "X"}})
    column(dict, QLatin1String(name), {}, QLatin1String(t));

  single(tran, QStringLiteral("TRAN_ISNO"), QStringLiteral("1"), {}, X);
  single(tran, QStringLiteral("TRAN_DATE"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), {},
         QStringLiteral("DT"));
  single(tran, QStringLiteral("TRAN_PROD"), fieldValue(Test, 112), {}, X);
  single(tran, QStringLiteral("TRAN_STAT"), QStringLiteral("Draft"), {}, X);
  single(tran, QStringLiteral("TRAN_AGS"), QStringLiteral("4.0.4"), {}, X);
  single(tran, QStringLiteral("TRAN_RECV"), fieldValue(Test, 114), {}, X);

  column(type, QStringLiteral("TYPE_TYPE"), {}, X);
  column(type, QStringLiteral("TYPE_DESC"), {}, X);
  // These types get proper descriptions here. One that is used later without a row is added by
  // completeTypesAndUnits, which could describe "DT" only as "DT".
  addRow(type, {QStringLiteral("ID"), QStringLiteral("Identifier")});
  addRow(type, {QStringLiteral("X"), QStringLiteral("Text")});
  addRow(type, {QStringLiteral("DT"), QStringLiteral("Date in format yyyy-mm-dd")});
  addRow(type, {QStringLiteral("PA"), QStringLiteral("Text field from ABBR group")});
  addRow(type, {QStringLiteral("PU"), QStringLiteral("Text field from UNIT group")});
  // One row per precision: two channels with 2 decimals share "2DP". Channel 0 is left out because
  // its type is the fixed "3DP", which completeTypesAndUnits adds if needed.
  for (int channel = 1; channel <= MaxChannelNumber; ++channel) {
    if (!Test.GetChannel(channel))
      continue;
    const QString t = QStringLiteral("%1DP").arg(precision(channel));
    if (!type.SearchForDataValue(QStringLiteral("TYPE_TYPE"), t))
      addRow(type, {t, QStringLiteral("Value %1 decimal places").arg(precision(channel))});
  }

  column(unit, QStringLiteral("UNIT_UNIT"), {}, X);
  column(unit, QStringLiteral("UNIT_DESC"), {}, X);
  addRow(unit, {QStringLiteral("m"), QStringLiteral("meters")});
  for (int channel = 1; channel <= MaxChannelNumber; ++channel)
    if (Test.GetChannel(channel) && AGS40Columns[size_t(channel)].ExportChannel)
      AddAGSUnit(&unit, displayUnit(channel));
  if (Test.DissCount() > 0)
    AddAGSUnit(&unit, displayUnit(12));

  const QString id = fieldValue(Test, 100);
  single(loca, QStringLiteral("LOCA_ID"), id, {}, ID);
  // NaN stands for a field the test does not have. The uses below first check that the header text
  // of the same field is not empty.
  const auto native = [&](int field) {
    const THeaderField *f = Test.GetHeaderField(field);
    return f ? f->NativeValue() : std::nan("");
  };
  // sign is applied to the stored value before it is formatted: 1.5 in field 107 is written to
  // LOCA_GL as -1.50, while 1.5 in field 108 stays 1.50.
  const struct {
    const char *heading;
    int field;
    double sign;
  } places[] = {{"LOCA_LOCX", 208, 1},
                {"LOCA_LOCY", 209, 1},
                {"LOCA_LOCZ", 204, 1},
                {"LOCA_GL", 107, -1},
                {"LOCA_FDEP", 108, 1}};
  // A place without a value gets no column at all, so the columns of LOCA differ from test to
  // test.
  for (const auto &place : places)
    if (!Test.HeaderText(place.field).isEmpty())
      single(loca, QLatin1String(place.heading), fixed(place.sign * native(place.field), 2), m,
             QStringLiteral("2DP"));
  // One header date serves as both start and end. The stored number is converted rather than the
  // header's text, so the result has the yyyy-MM-dd form however the header shows it.
  if (!Test.HeaderText(115).isEmpty()) {
    const QString date = DateTimeNumberToDate(native(115)).toString(QStringLiteral("yyyy-MM-dd"));
    single(loca, QStringLiteral("LOCA_STAR"), date, QStringLiteral("yyyy-mm-dd"), QStringLiteral("DT"));
    single(loca, QStringLiteral("LOCA_ENDD"), date, QStringLiteral("yyyy-mm-dd"), QStringLiteral("DT"));
  }

  // LOCA_ID and SCPG_TESN form the key that the SCPT, SCDG and SCDT rows repeat. Both hold the
  // test name, so a change here must be made there too.
  single(scpg, QStringLiteral("LOCA_ID"), id, {}, ID);
  single(scpg, QStringLiteral("SCPG_TESN"), id, {}, X);
  single(scpg, QStringLiteral("SCPG_REF"), fieldValue(Test, 300), {}, X);
  single(scpg, QStringLiteral("SCPG_CSA"), Test.HeaderText(318), {}, QStringLiteral("1DP"));
  single(scpg, QStringLiteral("SCPG_WAT"), Test.HeaderText(106), m, QStringLiteral("2DP"));
  single(scpg, QStringLiteral("SCPG_CAR"), Test.HeaderText(319), {}, QStringLiteral("3DP"));
  single(scpg, QStringLiteral("SCPG_SLAR"), Test.HeaderText(320), {}, QStringLiteral("3DP"));

  const int rows = Test.Count();
  scpt.SetValuesCount(rows);
  TAGSColumn *locaIds = column(scpt, QStringLiteral("LOCA_ID"), {}, ID);
  TAGSColumn *tests = column(scpt, QStringLiteral("SCPG_TESN"), {}, X);
  for (int row = 0; row < rows; ++row) {
    locaIds->SetValue(row, id);
    tests->SetValue(row, id);
  }
  for (int channel = 0; channel <= MaxChannelNumber; ++channel) {
    // The table is indexed by channel number, so it must hold MaxChannelNumber + 1 entries.
    const TAGSConversionColumn &entry = AGS40Columns[size_t(channel)];
    if (!Test.GetChannel(channel) || !entry.ExportChannel || entry.ColumnName.isEmpty())
      continue;
    // The declared type uses the same precision() as channelCell, so a channel with 2 decimals is
    // typed "2DP" and its values carry two digits.
    TAGSColumn *col = channel == 0 ? column(scpt, entry.ColumnName, m, QStringLiteral("3DP"))
                                   : column(scpt, entry.ColumnName, AGSUnitText(displayUnit(channel)),
                                            QStringLiteral("%1DP").arg(precision(channel)));
    for (int row = 0; row < rows; ++row)
      col->SetValue(row, channelCell(Test, channel, row));
  }

  if (Test.MethodID() > 0 && Test.SoilBar() && Test.SoilBar()->Count() > 0)
    addGeology(Test, File, *group(File, "GEOL"), "LOCA_ID", true);

  if (Test.DissCount() > 0) {
    TAGSSection &scdg = *group(File, "SCDG");
    TAGSSection &scdt = *group(File, "SCDT");
    // The columns follow the order of the value lists below. SCDG has one row per dissipation and
    // SCDT one per reading, tied together by ID, test name and depth.
    column(scdg, QStringLiteral("LOCA_ID"), {}, ID);
    column(scdg, QStringLiteral("SCPG_TESN"), {}, X);
    column(scdg, QStringLiteral("SCDG_DPTH"), m, QStringLiteral("3DP"));
    column(scdg, QStringLiteral("SCDG_PWPE"), QStringLiteral("MPa"), QStringLiteral("3DP"));
    column(scdg, QStringLiteral("SCDG_T"), QStringLiteral("s"), QStringLiteral("0DP"));
    column(scdt, QStringLiteral("LOCA_ID"), {}, ID);
    column(scdt, QStringLiteral("SCPG_TESN"), {}, X);
    column(scdt, QStringLiteral("SCDG_DPTH"), m, QStringLiteral("3DP"));
    column(scdt, QStringLiteral("SCDT_SECS"), QStringLiteral("s"), QStringLiteral("1DP"));
    column(scdt, QStringLiteral("SCDT_PWP2"), QStringLiteral("MPa"), QStringLiteral("3DP"));
    for (int d = 0; d < Test.DissCount(); ++d) {
      const TDissRec *diss = Test.GetDissipation(d);
      // If no dissipation has FromFile set, SCDG and SCDT stay without rows and AGS4Text leaves
      // them out.
      if (!diss->FromFile)
        continue;
      // The children carry their parent's key, the SCPG row's test name, so that a reader finds it;
      // the dissipation's own index would name a test that does not exist.
      const QString &number = id;
      const QString depth = fixed(diss->Gleb, 3);
      // lpom() serves as the index of the last reading: with 3, SCDT gets readings 1, 2 and 3, and
      // SCDG_T the time of reading 3 in whole seconds, 95.6 becoming 96. A negative index leaves
      // SCDG_T empty and adds no SCDT rows.
      const int last = diss->lpom();
      const double lastTime = last >= 0 ? diss->Czas.Get(last) : std::nan("");
      addRow(scdg, {id, number, depth, fixed(diss->Wynik, 3),
                    std::isnan(lastTime) ? QString() : QString::number(std::llround(lastTime))});
      for (int r = 1; r <= last; ++r)
        addRow(scdt, {id, number, depth, fixed(diss->Czas.Get(r), 1), fixed(diss->Kanal.Get(r), 3)});
    }
  }
  // Has to come last: it collects from the groups as they stand, and a column added afterwards
  // could miss its TYPE and UNIT rows.
  completeTypesAndUnits(File);
}

QString AGS4Text(const TAGSFile &File)
{
  QString text;
  for (int g = 0; g < File.CommonSections.Count(); ++g) {
    const TAGSSection *section = File.CommonSections.Get(g);
    if (section->ValuesCount() == 0)
      continue;
    // The first item of a line names its kind, so these lists start with their tag as each row
    // starts with DATA. That keeps the columns aligned from the second item on.
    QStringList headings{QStringLiteral("HEADING")}, units{QStringLiteral("UNIT")},
        types{QStringLiteral("TYPE")};
    for (int c = 0; c < section->Count(); ++c) {
      headings.append(section->Get(c)->ColumnName);
      units.append(section->Get(c)->ColumnUnit);
      types.append(section->Get(c)->ColumnType);
    }
    text += itemLine({QStringLiteral("GROUP"), section->SectionName}) + QLatin1String("\r\n");
    text += itemLine(headings) + QLatin1String("\r\n");
    text += itemLine(units) + QLatin1String("\r\n");
    text += itemLine(types) + QLatin1String("\r\n");
    std::vector<TAGSColumn::TReader> columns = readersOf(*section);
    for (int row = 0; row < section->ValuesCount(); ++row) {
      QStringList values{QStringLiteral("DATA")};
      for (TAGSColumn::TReader &column : columns)
        values.append(column.Next().Text());
      // Quotes are doubled in the data lines, where free text such as layer descriptions can hold
      // them.
      text += itemLine(values, true) + QLatin1String("\r\n");
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

// Follows the same steps as ExportAGS31. The model is gone on return, so a caller that wants to
// keep it uses BuildAGS404File.
bool ExportAGS404(const QString &FileName, const TDaneSondowania *Test, QString *error, QString *warning)
{
  if (!Test) {
    if (error)
      *error = QStringLiteral("No test to export");
    return false;
  }
  TAGSFile file;
  BuildAGS404File(*Test, file);
  return save(FileName, AGS4Text(file), error, warning);
}
