/*
 * Writes a test as a GEF-CPT report and gathers the values that go into it. ExportGEF fills an
 * options object from the test's header, with the stored GefOptions behind it, and has it
 * confirmed by the dialog or directly by SaveGefExportOptions. That function checks the values,
 * puts them into the program-wide GefOptions and copies some back into the test. WriteGEFCPTReport
 * reads GefOptions and the test, not the options object, so it has to run after a successful save.
 */
#include "GEFExport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GEFHeader.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "Text8Bit.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int LengthChannel = 59;

const TCPTChannelSettings *channelDefinition(int channel)
{
  // Gives nullptr when no record context or no channel settings are set up, as well as for an
  // unknown channel, so callers test the result.
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
}

// Header field ID -> GEF number, for both versions and for 1.1.3 only.
struct FieldNumber {
  int field, number;
};
// Read the pairs as field, then number: header field 15 is written as measurement text 1.
const FieldNumber textBoth[] = {{15, 1},  {1, 2},   {3, 3},    {300, 4},  {310, 5},  {312, 6}, {212, 7},
                                {213, 8}, {214, 9}, {315, 10}, {418, 11}, {126, 22}, {127, 23}};
const FieldNumber text113[] = {
    {215, 41},   {217, 42},   {218, 43},   {219, 44},   {112, 101},  {128, 102},  {129, 103},  {220, 104},
    {221, 105},  {222, 106},  {223, 107},  {124, 109},  {123, 112},  {115, 114},  {116, 116},  {117, 117},
    {118, 118},  {119, 119},  {120, 120},  {121, 121},  {122, 122},  {224, 127},  {225, 128},  {102, 1000},
    {314, 1002}, {400, 1004}, {401, 1005}, {404, 1006}, {405, 1008}, {406, 1009}, {407, 1010}, {408, 1011},
    {409, 1012}, {311, 1013}, {303, 1014}, {304, 1015}, {410, 1016}, {411, 1017}, {412, 1018}, {413, 1019},
    {414, 1020}, {415, 1100}, {355, 1101}, {356, 1102}, {416, 1103}, {316, 1104}, {125, 1105}, {11, 1106},
    {10, 1107},  {9, 1108},   {7, 1109},   {6, 1110}};
// Numbers 1 and 2 are singled out in measurementLines, which writes them as areas; renumbering
// fields 317 and 318 would break that.
const FieldNumber varBoth[] = {{317, 1},  {318, 2},  {319, 3},  {320, 4},  {321, 5},  {322, 6},
                               {323, 7},  {324, 8},  {325, 9},  {326, 10}, {103, 12}, {104, 13},
                               {106, 14}, {107, 15}, {108, 16}, {109, 17}};
const FieldNumber var113[] = {{216, 41},   {226, 42},   {345, 130},  {346, 1000}, {347, 1001}, {348, 1002},
                              {349, 1003}, {350, 1004}, {351, 1005}, {352, 1006}, {305, 1013}, {306, 1014},
                              {307, 1015}, {308, 1016}, {309, 1017}, {130, 1018}, {402, 1019}, {403, 1020},
                              {353, 1100}, {354, 1101}, {357, 1102}, {358, 1103}, {417, 1104}};

// A text item of a comma list: quoted when it holds a comma, so readers keep it in one piece
// (double quotes inside become single ones, as GEF has no escape for them).
QString item(const QString &text)
{
  if (!text.contains(u',') && !text.contains(u'"'))
    return text;
  return u'"' + QString(text).replace(u'"', u'\'') + u'"';
}

QString fixed2(double v)
{
  return numtext::formatFixed(v, 2);
}

// A finished header line, with its number kept beside it as the sort key.
struct MeasurementLine {
  int number;
  QString text;
};

// Appends to texts and vars one line for each listed header field that the test has and that is
// not empty, then orders both by number. Any version other than 113 gets only the fields common to
// both versions.
void measurementLines(const TDaneSondowania &test, int version, std::vector<MeasurementLine> &texts,
                      std::vector<MeasurementLine> &vars)
{
  const auto addText = [&](const FieldNumber &fn) {
    const THeaderField *field = test.GetHeaderField(fn.field);
    if (!field || field->AsString().isEmpty())
      return;
    // Both texts go in with a single arg call, so a "%3" typed by the user in the first is not
    // mistaken for the place of the second.
    texts.push_back({fn.number, QStringLiteral("#MEASUREMENTTEXT= %1, %2, %3")
                                    .arg(fn.number)
                                    .arg(item(field->AsString()), item(field->DisplayName()))});
  };
  const auto addVar = [&](const FieldNumber &fn) {
    const THeaderField *field = test.GetHeaderField(fn.field);
    if (!field || field->AsString().isEmpty())
      return;
    QString value = field->AsString(), unit;
    if (fn.number == 1 || fn.number == 2) {
      // Cone and sleeve areas in square millimetres.
      const TUnitDefinition *mm2 = UnitGroup(3)->GetUnitDefinition(4);
      // A coefficient is the unit's size in base units, so dividing turns the base value into
      // square millimetres. With a coefficient of 0.01, a stored 10 is written as 1000.
      value = numtext::formatFixed(std::round(field->NativeValue() / mm2->Coefficient), 0);
      unit = mm2->Shortcut;
    } else {
      // The field may have no display unit; a dash then fills the place, so the name stays the
      // fourth item.
      unit = field->DisplayUnit ? field->DisplayUnit->Shortcut.trimmed() : QString();
      if (unit.isEmpty())
        unit = QStringLiteral("-");
    }
    vars.push_back({fn.number, QStringLiteral("#MEASUREMENTVAR= %1, %2, %3, %4")
                                   .arg(fn.number)
                                   .arg(item(value), item(unit), item(field->DisplayName()))});
  };
  for (const auto &fn : textBoth)
    addText(fn);
  for (const auto &fn : varBoth)
    addVar(fn);
  if (version == 113) {
    for (const auto &fn : text113)
      addText(fn);
    for (const auto &fn : var113)
      addVar(fn);
  }
  const auto byNumber = [](const MeasurementLine &a, const MeasurementLine &b) {
    return a.number < b.number;
  };
  // The tables already stand in ascending order, those for 1.1.3 above the common ones; the sort
  // keeps the output ordered if an entry is added out of place.
  std::stable_sort(texts.begin(), texts.end(), byNumber);
  std::stable_sort(vars.begin(), vars.end(), byNumber);
}

// One written column: the channel and the GEF quantity it is described as.
struct Column {
  int channel;
  int quantity;
};

// The penetration length first (the length channel, else the depth), then every mapped channel of
// the test in list order; the description lines and the data lines both follow this one list.
std::vector<Column> writtenColumns(const TDaneSondowania &test, const TGEFToCPDList &list)
{
  // Channel 0 stands in when the test has no length channel. It is not checked here, yet
  // writtenValue uses it directly, so the test must have it.
  const int length = test.GetChannel(LengthChannel) ? LengthChannel : 0;
  std::vector<Column> columns{{length, 1}};
  for (int i = 0; i < list.Count(); ++i) {
    const TGEFToCPD *mapping = list.Get(i);
    const int channel = mapping->CPD_ChannelNr;
    // Left out are unmapped channels (negative), anything that would repeat the length column,
    // channels the test lacks, and those without settings. The last test matters because
    // baseDecimals and baseUnitName use the settings without a null check.
    if (channel < 0 || channel == LengthChannel || mapping->GEF_ColumnInfo_ID == 1 ||
        !test.GetChannel(channel) || !channelDefinition(channel))
      continue;
    columns.push_back({channel, mapping->GEF_ColumnInfo_ID});
  }
  return columns;
}

// Decimals of a channel in its base unit: the channel's precision in its display unit, plus the
// places the display unit is finer than the base unit (kPa shown with 3 decimals: MPa with 6).
int baseDecimals(const TCPTChannelSettings *definition)
{
  // The definition must not be null. A missing unit group or display unit simply adds no places.
  const TUnitGroup *group = UnitGroup(definition->UnitGroup());
  const TUnitDefinition *unit = group ? group->GetUnitDefinition(definition->DisplayUnit()) : nullptr;
  int extra = 0;
  // Only units smaller than the base unit add places. A coefficient that is no power of ten is
  // rounded: 0.0254 gives about 1.6, hence 2 places.
  if (unit && unit->Coefficient > 0 && unit->Coefficient < 1)
    extra = int(std::lround(-std::log10(unit->Coefficient)));
  // A negative precision becomes 0; 15 is about as many significant digits as a double can hold.
  return std::clamp(definition->Precision + extra, 0, 15);
}

// The unit a column is written in: the base unit of its channel, which is the unit the file's
// readers take every column in.
QString baseUnitName(const TCPTChannelSettings *definition)
{
  const TUnitGroup *group = UnitGroup(definition->UnitGroup());
  // Without a unit group, base unit or shortcut the result is a dash, so the unit item is never
  // empty.
  const TUnitDefinition *unit = group ? group->BaseUnit() : nullptr;
  const QString name = unit ? unit->Shortcut.trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("-") : name;
}

// A written value of a column, in the channel's base unit: the length in metres with three
// decimals; NaN (written as the void value) when missing.
double writtenValue(const TDaneSondowania &test, const Column &column, int row, QString &text)
{
  // Hands back two things: text is the cell for the data row, and the returned number feeds the
  // column's minimum and maximum. The channel must exist in the test.
  const double stored = test.GetChannel(column.channel)->Get(row);
  // A stored 9999 counts as missing too, since it could not be told from the void value in the
  // file and would distort the maximum.
  if (std::isnan(stored) || stored == 9999) {
    text = QStringLiteral("9999");
    return std::nan("");
  }
  // The length column does not look up the channel settings, because writtenColumns admits that
  // column without checking that it has any.
  text = numtext::formatFixed(stored,
                              column.quantity == 1 ? 3 : baseDecimals(channelDefinition(column.channel)));
  return stored;
}

bool forbidden(const QString &text)
{
  // These texts are written into header lines without quotes, where a comma would split one value
  // into two items.
  return text.contains(u',') || text.contains(u'\\') || text.contains(u'=') || text.contains(u'#');
}

QString forbiddenMessage(const char *what)
{
  return QStringLiteral("In %1 characters \",\\=#\" is not allowed.").arg(QLatin1String(what));
}

bool isNumber(const QString &text)
{
  double v = 0;
  return numtext::tryParseFloat(text.trimmed(), v);
}

double number(const QString &text)
{
  double v = 0;
  // The 0 is only a fallback: SaveGefExportOptions calls isNumber on each text before it converts
  // it.
  return numtext::tryParseFloat(text.trimmed(), v) ? v : 0.0;
}

} // namespace

const QStringList &GefSeparatorItems()
{
  // GefOptions keeps the choice as a position in this list, so reordering it would change what a
  // stored index means. Each item is a single character, the one taken as separator.
  static const QStringList items = {" ", ";", ":"};
  return items;
}

const QStringList &GefPenetrationTypes()
{
  // The choice is likewise stored as a position, while the text itself goes into header field 103
  // of the test.
  static const QStringList items = {"Electronic penetration test", "Mechanical discontinue",
                                    "Mechanical continue"};
  return items;
}

// Fills the form's values so that the test's own header wins and GefOptions only fills the gaps.
// Nothing is checked here; values that cannot be used are left for SaveGefExportOptions to refuse.
void FillGefExportOptions(const TDaneSondowania &Test, TGefExportOptions &o)
{
  // Dissipation export is offered, and preselected, only when the test has dissipation data.
  o.ExportDissEnabled = o.ExportDiss = Test.DissCount() > 0;
  const THeaderField *date = Test.GetHeaderField(115);
  const QDate investigated = date ? DateTimeNumberToDate(date->NativeValue()) : QDate();
  // Without field 115, or with a date in it that is not valid, today's date is used.
  o.FileDate = investigated.isValid() ? investigated : QDate::currentDate();
  o.ProjectID = Test.HeaderText(2);
  o.Z = Test.HeaderText(204);
  o.X = Test.HeaderText(208);
  o.Y = Test.HeaderText(209);
  o.CTA = Test.HeaderText(317);
  o.AFA = Test.HeaderText(319);
  o.ConeNumber = Test.HeaderText(300);
  // A stored index outside the list is moved to the nearest item: -1 selects the first.
  o.SeparatorItem = std::clamp(GefOptions.SeparatorIndex, 0, int(GefSeparatorItems().size()) - 1);
  const auto either = [&](int id, const QString &stored) {
    const QString text = Test.HeaderText(id);
    return text.isEmpty() ? stored : text;
  };
  o.CompanyName = either(110, GefOptions.Company.CompanyN);
  o.CompanyNr = either(111, GefOptions.Company.CompanyNr);
  const QString country = Test.HeaderText(132);
  // Text that is no number gives 0, which SaveGefExportOptions refuses as a wrong country code.
  o.CountryCode = country.isEmpty() ? GefOptions.Company.CountryC : country.toInt();
  // The code is brought to five digits further down: "31" becomes "31000", and an empty one
  // "00000", the value for which SaveGefExportOptions demands a description.
  o.ZSys = either(202, GefOptions.HeightSystem);
  o.ZSysDesc = either(213, GefOptions.HeightSystemDescription);
  o.ReferenceLevel = either(214, GefOptions.FixedReferenceLevel);
  o.CoordSys = either(205, GefOptions.CoordinateSystem);
  o.CoordSysDesc = either(212, GefOptions.CoordinateSystemDescription);
  o.Standard = either(312, GefOptions.Standard);
  o.Mass = either(310, GefOptions.Mass);
  // The mask shows five digits; an empty code reads as zeros.
  for (QString *code : {&o.ZSys, &o.CoordSys})
    *code = (code->left(5) + QStringLiteral("00000")).left(5).replace(u' ', u'0');
  // An empty delta becomes "0", a number the later check accepts, so the user need not fill it in.
  const QString delta[3] = {Test.HeaderText(203), Test.HeaderText(206), Test.HeaderText(207)};
  o.DeltaZ = delta[0].isEmpty() ? QStringLiteral("0") : delta[0];
  o.DeltaX = delta[1].isEmpty() ? QStringLiteral("0") : delta[1];
  o.DeltaY = delta[2].isEmpty() ? QStringLiteral("0") : delta[2];
  // An index outside the list becomes -1, meaning no choice; this is refused later only when
  // dissipation data is exported.
  o.PenetrationType =
      GefOptions.PenetrationType >= 0 && GefOptions.PenetrationType < int(GefPenetrationTypes().size())
          ? GefOptions.PenetrationType
          : -1;
  // The owner and the test ID come from the test alone. If they are missing, the save without a
  // dialog fails and ExportGEF turns to the dialog, if one is set.
  o.FileOwner = Test.HeaderText(114);
  o.TestID = Test.HeaderText(100);
}

// Works from top to bottom and stops at the first failed check, with its message in m. Values that
// passed before it are already in GefOptions by then; the settings file is written only after the
// last check.
bool SaveGefExportOptions(TDaneSondowania &Test, const TGefExportOptions &o, QString &m)
{
  TGefSettings &s = GefOptions;
  // trimmedEmpty tells whether a text of blanks alone counts as empty. The empty test comes before
  // the one for forbidden characters, so each failure gets its own message.
  const auto required = [&](const QString &value, bool trimmedEmpty, const char *empty, const char *what) {
    if (trimmedEmpty ? value.trimmed().isEmpty() : value.isEmpty()) {
      m = QLatin1String(empty);
      return false;
    }
    if (forbidden(value)) {
      m = forbiddenMessage(what);
      return false;
    }
    return true;
  };
  if (!required(o.ProjectID, true, "Project ID must be filled.", "project ID"))
    return false;
  s.ProjID = o.ProjectID.trimmed();
  if (!required(o.CompanyName, true, "Company name must be filled.", "company name"))
    return false;
  s.Company.CompanyN = o.CompanyName.trimmed();
  if (!required(o.CompanyNr, true, "Company ID number must be filled.", "company ID number"))
    return false;
  s.Company.CompanyNr = o.CompanyNr;
  if (o.CountryCode <= 0) {
    m = QStringLiteral("Wrong country code.");
    return false;
  }
  s.Company.CountryC = o.CountryCode;
  if (!required(o.FileOwner, true, "File owner name must be filled.", "operator name"))
    return false;
  s.FileOwner = o.FileOwner;
  if (!required(o.TestID, true, "Test ID must be filled.", "test ID"))
    return false;
  s.TestID = o.TestID;
  if (o.Z.trimmed().isEmpty() || !isNumber(o.Z)) {
    m = QStringLiteral("Z value is invalid");
    return false;
  }
  s.Z = number(o.Z);
  if (!isNumber(o.DeltaZ)) {
    m = QStringLiteral("Delta Z value is invalid");
    return false;
  }
  s.DeltaZ = number(o.DeltaZ);
  s.HeightSystem = o.ZSys;
  // With code "00000" the system is known only by its description, so that must not be empty.
  if (o.ZSys == QLatin1String("00000") && o.ZSysDesc.isEmpty()) {
    m = QStringLiteral("Height system description must be filled.");
    return false;
  }
  if (forbidden(o.ZSysDesc)) {
    m = forbiddenMessage("height system description");
    return false;
  }
  s.HeightSystemDescription = o.ZSysDesc;
  if (!required(o.ReferenceLevel, false, "Fixed reference level must be filled.", "fixed reference level"))
    return false;
  s.FixedReferenceLevel = o.ReferenceLevel;
  // Each row ties a text to its message and its target by reference. X and Y must be filled in,
  // and the deltas must be numbers.
  const struct {
    const QString &text;
    const char *message;
    double &target;
    bool required;
  } coordinates[] = {{o.X, "X value is invalid", s.X, true},
                     {o.DeltaX, "Delta X value is invalid", s.DeltaX, false},
                     {o.Y, "Y value is invalid", s.Y, true},
                     {o.DeltaY, "Delta Y value is invalid", s.DeltaY, false}};
  for (const auto &c : coordinates) {
    if ((c.required && c.text.trimmed().isEmpty()) || !isNumber(c.text)) {
      m = QLatin1String(c.message);
      return false;
    }
  }
  // Stored in a second pass, once all four are known to be numbers, so a bad Y does not leave a
  // new X beside old values.
  for (const auto &c : coordinates)
    c.target = number(c.text);
  s.CoordinateSystem = o.CoordSys;
  if (o.CoordSysDesc.isEmpty() && o.CoordSys == QLatin1String("00000")) {
    m = QStringLiteral("Coordinate system description must be filled.");
    return false;
  }
  if (forbidden(o.CoordSysDesc)) {
    m = forbiddenMessage("coordinate system description");
    return false;
  }
  s.CoordinateSystemDescription = o.CoordSysDesc;
  // The probe's details are demanded only with dissipation data. Otherwise mass, standard and
  // penetration type keep the values GefOptions already had, and the header fields below are
  // filled from those.
  if (o.ExportDiss) {
    if (!required(o.ConeNumber, false, "Cone number must be filled.", "cone number") ||
        !required(o.Mass, false, "Mass and geometry of probe must be filled.", "mass and geometry of probe"))
      return false;
    s.Mass = o.Mass;
    if (!required(o.Standard, false, "Applied standard must be filled.", "applied standard"))
      return false;
    s.Standard = o.Standard;
    if (o.PenetrationType < 0 || o.PenetrationType >= int(GefPenetrationTypes().size())) {
      m = QStringLiteral("Please select type of penetration.");
      return false;
    }
    s.PenetrationType = o.PenetrationType;
    // This and the cone tip area are checked but not stored: the report takes them from the test's
    // fields 319 and 317.
    if (!isNumber(o.AFA)) {
      m = QStringLiteral("Area factor a value is invalid");
      return false;
    }
    if (!isNumber(o.CTA)) {
      m = QStringLiteral("Cone tip area value is invalid");
      return false;
    }
  }
  // Copied back into the test so that the next FillGefExportOptions finds them in its header,
  // ahead of the program-wide values.
  Test.SetHeaderText(202, s.HeightSystem);
  Test.SetHeaderText(213, s.HeightSystemDescription);
  Test.SetHeaderText(214, s.FixedReferenceLevel);
  Test.SetHeaderText(205, s.CoordinateSystem);
  Test.SetHeaderText(212, s.CoordinateSystemDescription);
  // Without a valid penetration type the field is emptied rather than left with an older text.
  Test.SetHeaderText(103,
            s.PenetrationType >= 0 && s.PenetrationType < int(GefPenetrationTypes().size())
                ? GefPenetrationTypes()[s.PenetrationType]
                : QString());
  Test.SetHeaderText(2, s.ProjID);
  Test.SetHeaderText(100, s.TestID);
  Test.SetHeaderText(312, s.Standard);
  Test.SetHeaderText(114, s.FileOwner);
  if (o.SeparatorItem < 0 || o.SeparatorItem >= int(GefSeparatorItems().size())) {
    m = QStringLiteral("Please select column separator.");
    return false;
  }
  s.ColumnSep = GefSeparatorItems()[o.SeparatorItem].at(0);
  // The next export preselects the separator chosen now.
  s.SeparatorIndex = o.SeparatorItem;
  // WriteGEFCPTReport takes its #FILEDATE line from this field, not from the options.
  if (THeaderField *fileDate = Test.GetHeaderField(113))
    fileDate->SetNativeValue(DateToDateTimeNumber(o.FileDate));
  SaveGEFSettings(InOutConfigFileName());
  return true;
}

// Builds the whole report in memory: general header lines, column descriptions, measurement lines,
// the end-of-header mark, then one line per reading. The general values come from GefOptions, so
// SaveGefExportOptions must have succeeded for this same test first.
bool WriteGEFCPTReport(const TDaneSondowania &Test, const QString &FileName, int Version, QString *error)
{
  const TGefSettings &s = GefOptions;
  // A separator that was never set is null and falls back to the semicolon.
  const QChar sep = s.ColumnSep.isNull() ? QChar(u';') : s.ColumnSep;
  const TGEFToCPDList &list = ActiveGEFToCPDList();
  QStringList lines;
  // The version is split into its digits: 113 gives 1, 1, 3.
  lines << QStringLiteral("#GEFID= %1, %2, %3").arg(Version / 100).arg(Version % 100 / 10).arg(Version % 10)
        << QStringLiteral("#REPORTCODE= GEF-CPT-Report,1,1,0,-")
        << QStringLiteral("#COMPANYID= %1, %2, %3")
               .arg(s.Company.CompanyN, s.Company.CompanyNr)
               .arg(s.Company.CountryC);
  // The project in the test's header wins over the stored one.
  const QString project = Test.GetHeaderField(2) ? Test.GetHeaderField(2)->Value() : QString();
  lines << QStringLiteral("#PROJECTID= ") + (project.isEmpty() ? s.ProjID : project);
  if (const THeaderField *fileDate = Test.GetHeaderField(113)) {
    const QDate date = DateTimeNumberToDate(fileDate->NativeValue());
    if (date.isValid())
      lines << QStringLiteral("#FILEDATE= ") + date.toString(QStringLiteral("yyyy,MM,dd"));
  }
  lines << QStringLiteral("#TESTID= ") + s.TestID << QStringLiteral("#FILEOWNER= ") + s.FileOwner;
  // A blank is not declared, as GEF readers take it as the separator when this line is absent.
  if (sep != u' ')
    lines << QStringLiteral("#COLUMNSEPARATOR= ") + sep;
  // Both the descriptions and the data rows are made from this one list, which keeps the column
  // numbers in step with the cells.
  const std::vector<Column> columns = writtenColumns(Test, list);
  lines << QStringLiteral("#COLUMN= %1").arg(columns.size())
        << QStringLiteral("#LASTSCAN= %1").arg(Test.Count());
  lines << QStringLiteral("#ZID = %1, %2, %3").arg(s.HeightSystem, fixed2(s.Z), fixed2(s.DeltaZ));
  lines << QStringLiteral("#XYID = %1, %2, %3, %4, %5")
               .arg(s.CoordinateSystem, fixed2(s.X), fixed2(s.Y), fixed2(s.DeltaX), fixed2(s.DeltaY));

  // The GEF header object is the working area of the description lines; it reads nothing from
  // the test here, so it is bound to none.
  TGEFHeader header(nullptr);
  // One list of cells per reading. The loops run column by column, so each pass adds one cell to
  // every row and the limits come out of the same pass.
  std::vector<QStringList> data(size_t(Test.Count()));
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column &column = columns[c];
    const TCPTChannelSettings *definition = channelDefinition(column.channel);
    const int n = int(c) + 1;
    // Quantity 1 is the length column and has a fixed unit and name, so it can do without channel
    // settings. The other columns are known to have them.
    const QString unit = column.quantity == 1 ? QStringLiteral("m") : baseUnitName(definition);
    const QString name = column.quantity == 1 ? QStringLiteral("penetration length")
                                              : (definition ? definition->Name : QString());
    header.COLUMNINFO << QStringLiteral("#COLUMNINFO= %1, %2, %3, %4")
                             .arg(n)
                             .arg(item(unit), item(name))
                             .arg(column.quantity);
    // Minimum and maximum in the unit of the values written.
    double minimum = 999999, maximum = -9999999;
    // The starting limits are reversed, so the first real value replaces both. A column with
    // nothing but missing values keeps them and is written with 999999.00 and -9999999.00.
    for (int row = 0; row < Test.Count(); ++row) {
      QString text;
      const double v = writtenValue(Test, column, row, text);
      // Added for a missing value too; otherwise the later cells of that row would slip one column
      // to the left.
      data[size_t(row)] << text;
      if (!std::isnan(v)) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
      }
    }
    header.COLUMNMINMAX
        << QStringLiteral("#COLUMNMINMAX= %1, %2, %3").arg(n).arg(fixed2(minimum), fixed2(maximum));
    // Must match the text writtenValue gives for a missing reading, or readers would take it as a
    // measurement.
    header.COLUMNVOID.push_back({QString::number(n), QStringLiteral("9999")});
  }
  std::vector<MeasurementLine> texts, vars;
  measurementLines(Test, Version, texts, vars);
  for (const auto &v : vars)
    header.MEASUREMENTVAR << v.text;
  for (const auto &t : texts)
    header.MEASUREMENTTEXT << t.text;

  lines << header.COLUMNINFO << header.COLUMNMINMAX;
  for (const TGEFColumnVoid &v : header.COLUMNVOID)
    lines << QStringLiteral("#COLUMNVOID= %1, %2").arg(v.Column, v.Value);
  lines << header.MEASUREMENTVAR << header.MEASUREMENTTEXT << QStringLiteral("#EOH=");
  // Cells are joined without a separator at the end of the line, in the order of the columns
  // described above.
  for (const QStringList &row : data)
    lines << row.join(sep);
  return text8::writeFileAtomically(
      FileName, text8::toWindows1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")), error);
}

TGefExportDialog &GefExportDialog()
{
  // Empty until a program with a user interface sets it, so callers test it before calling.
  // ExportGEF saves nothing after a confirmed dialog, so the function must have put the values
  // into GefOptions itself before it returns true.
  static TGefExportDialog dialog;
  return dialog;
}

bool ExportGEF(TDaneSondowania *Test, const QString &FileName, bool ShowDialog, QString *error)
{
  if (!Test)
    return false;
  TGefExportOptions options;
  FillGefExportOptions(*Test, options);
  bool confirmed = false;
  if (ShowDialog) {
    // When no dialog is set, a request to show one ends the export without an error text.
    confirmed = GefExportDialog() && GefExportDialog()(*Test, options);
  } else {
    QString message;
    // Without ShowDialog the values are saved as they are, and the dialog comes up only when a
    // check refuses them.
    confirmed = SaveGefExportOptions(*Test, options, message);
    if (!confirmed && GefExportDialog())
      confirmed = GefExportDialog()(*Test, options);
    // The text is the reason the first save was refused, also when the user then cancelled the
    // dialog.
    if (!confirmed && error)
      *error = message;
  }
  if (!confirmed)
    return false;
  // The version is the one option passed on directly; the writer finds the rest in GefOptions and
  // the test.
  return WriteGEFCPTReport(*Test, FileName, options.Version, error);
}
