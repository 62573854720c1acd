/*
 * Edits the zone lists of a seismic test, each zone having a start depth, an end depth and a
 * value. Rows holds the visible list as text in the shown unit, while ZoneParameters holds all
 * lists as numbers in metres of depth. SaveData carries Rows into the list at LastSelected and
 * FillData does the reverse. Methods that change the list, unit, level mode or Z therefore save
 * first, change the setting and then fill again. SaveToFile checks the lists, copies them into
 * Test and writes it; the imports replace one list.
 */
#include "SeismicZones.h"

#include "DaneSondowania.h"
#include "IniFile.h"
#include "LegacyTestFile.h"
#include "SCAnalyses.h"
#include "TestFileLoader.h"
#include "Text8Bit.h"
#include "TextFileLines.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double FootInMetres = 0.3048;
const double NaN = std::numeric_limits<double>::quiet_NaN();

bool blank(const QString &s)
{
  return s.trimmed().isEmpty();
}

bool sameNumber(double a, double b)
{
  return !std::isnan(a) && !std::isnan(b) && a == b;
}

// The neighbour exchange the window sorts with never moves a value past one without a start
// depth, so those split the list into runs that are each sorted on their own, stably.
void sortByDepthFrom(std::vector<TZoneValue> &aValues)
{
  // Depths 3, 1, none, 2, 0 become 1, 3, none, 0, 2. Leaving the missing depth out of each run
  // also gives the sort a valid order, as NaN compares false with everything.
  auto begin = aValues.begin();
  while (begin != aValues.end()) {
    auto end =
        std::find_if(begin, aValues.end(), [](const TZoneValue &v) { return std::isnan(v.DepthFrom); });
    std::stable_sort(begin, end,
                     [](const TZoneValue &a, const TZoneValue &b) { return a.DepthFrom < b.DepthFrom; });
    begin = end == aValues.end() ? end : end + 1;
  }
}

} // namespace

QStringList ZoneClassificationChoices()
{
  // The first entry stands for no file, in line with ClassSelect, where only 1 to 8 lead to a
  // classification file.
  return {QStringLiteral("Don't create classification file"),
          QStringLiteral("Robertson 1986"),
          QStringLiteral("Robertson 1990"),
          QStringLiteral("Robertson 1986 b"),
          QStringLiteral("Robertson 1990 b"),
          QStringLiteral("RAVELIN"),
          QStringLiteral("PN-B-04452"),
          QStringLiteral("Meigh 1987"),
          QStringLiteral("Senneset 1989")};
}

// The codes 1 and 2 also serve as positions in ZoneParameters when an import is stored; 0 means
// the text names neither wave.
int ZoneWaveTypeCode(const QString &aText)
{
  if (aText.compare(u"S", Qt::CaseInsensitive) == 0)
    return 1;
  if (aText.compare(u"P", Qt::CaseInsensitive) == 0)
    return 2;
  return 0;
}

// Works in two passes over one position: the first collects wave types up to the [RESULT] line,
// the second reads zones from there. Unreadable lines are collected instead of ending the parse,
// so the caller can report them and still use the rest.
TZoneTextImport ParseZoneTextImport(const QStringList &aLines)
{
  TZoneTextImport result;
  qsizetype pos = 0;
  for (; pos < aLines.size(); ++pos) {
    const QString &line = aLines[pos];
    if (line.startsWith(u"Wave Type", Qt::CaseInsensitive)) {
      const qsizetype eq = line.indexOf(u'=');
      // A line without "=" adds an empty text, which later makes the editor ask for the wave type.
      result.WaveTypes << (eq < 0 ? QString() : line.mid(eq + 1).trimmed());
    } else if (line.compare(u"[RESULT]", Qt::CaseInsensitive) == 0) {
      result.HasResultSection = true;
      ++pos;
      break;
    }
  }
  if (!result.HasResultSection)
    return result;
  // A semicolon with blanks around it is one separator, and so is a run of blanks: "1.0 ; 2.5 180"
  // gives three fields. A closing semicolon adds an empty fourth field and makes the line a bad
  // one.
  static const QRegularExpression separators(QStringLiteral("\\s*;\\s*|\\s+"));
  for (; pos < aLines.size(); ++pos) {
    const QString &line = aLines[pos];
    if (blank(line))
      continue;
    // A bracket marks the next section, so reading ends there.
    if (line.contains(u'['))
      break;
    const QStringList fields = line.trimmed().split(separators);
    double v[3];
    bool ok = fields.size() == 3;
    for (int i = 0; ok && i < 3; ++i)
      ok = textfiles::toNumber(fields[i], v[i]);
    if (ok)
      result.Values.emplace_back(v[0], v[1], v[2]);
    else
      result.BadLines << line;
  }
  return result;
}

// The first byte decides for the binary kind; only without a match is the file read as an INI
// file, which must name a wave type under Description to count as text. An empty file has no first
// byte and goes on to the second test.
TVelocityFileKind DetectVelocityFileKind(const QString &aFileName)
{
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly))
    return TVelocityFileKind::Unknown;
  const QByteArray first = file.read(1);
  if (first.size() == 1 && std::uint8_t(first[0]) == SCSpeedFileKind)
    return TVelocityFileKind::Binary;
  file.close();
  IniFile ini;
  if (ini.load(aFileName) && !ini.readString(u"Description", u"Wave Type").trimmed().isEmpty())
    return TVelocityFileKind::Text;
  return TVelocityFileKind::Unknown;
}

TZoneEditor::TZoneEditor() : Test(std::make_unique<TDaneSondowania>())
{
  // Answers 1 for S, 2 for P and -1 for anything else, so a negative value means that the import
  // is to stop.
  SelectWaveType = [] {
    const int choice = ui::current().chooseItem(
        QStringLiteral("Import SCPT"),
        {QStringLiteral("S wave"), QStringLiteral("P wave"), QStringLiteral("break import")}, -1);
    return choice == 0 ? 1 : choice == 1 ? 2 : -1;
  };
  // A cancelled dialog gives an empty name, which SaveToFile takes as a cancelled save.
  ChooseSaveName = [](const QString &aProposed) {
    QString name = aProposed;
    return ui::current().inputText(QStringLiteral("Save"), QStringLiteral("File name:"), name) ? name
                                                                                               : QString();
  };
  if (const TTestRecordContext *context = Test->CFG; context && context->JednostkaGlebokosci)
    Feet = *context->JednostkaGlebokosci == jStopa;
}

TZoneEditor::~TZoneEditor() = default;

// Converts a stored depth to the shown one: first to a level, which is calculated in metres, then
// to feet. With Z = 6.096 and a depth of 3.048 in level mode, the level is 3.048 m, shown as 10
// ft.
double TZoneEditor::GetDepth(double v) const
{
  if (std::isnan(v))
    return v;
  if (Test->DepthAsLevel() && !std::isnan(CoordZ))
    v = CoordZ - v;
  return Feet ? v / FootInMetres : v;
}

// Undoes GetDepth in the opposite order, so feet become metres before Z is used: 10 ft is 3.048 m,
// and 6.096 - 3.048 gives the depth 3.048 again. Changing one of the two methods means changing
// the other.
double TZoneEditor::SetDepth(double v) const
{
  if (std::isnan(v))
    return v;
  if (Feet)
    v *= FootInMetres;
  if (Test->DepthAsLevel() && !std::isnan(CoordZ))
    v = CoordZ - v;
  return v;
}

// Text that is no number gives NaN, the mark for a missing value throughout the editor.
double TZoneEditor::GetFloat(const QString &aText)
{
  double v = NaN;
  return textfiles::toNumber(aText, v) ? v : NaN;
}

QString TZoneEditor::FormatCell(double v)
{
  return std::isnan(v) ? QString() : QString::asprintf("%.2f", v);
}

QString TZoneEditor::FormatGeneral(double v)
{
  return std::isnan(v) ? QString() : QString::number(v, 'g', 15);
}

bool TZoneEditor::LoadFromFile(const QString &aFileName)
{
  QString directory;
  const bool loaded = LoadTestFile(*Test, ffCPD, aFileName, true, directory, TLoadVariant::Browser);
  if (loaded) {
    XText = FormatGeneral(Test->HeaderNative(208));
    YText = FormatGeneral(Test->HeaderNative(209));
    CoordZ = Test->HeaderNative(204);
    TestNo = Test->HeaderText(100);
    Date = Test->HeaderText(115);
    // The start is taken from the second sample, so at least two samples are needed; the end needs
    // only one.
    DepthFrom = Test->Count() > 1 ? Test->Glebokosc()->Get(1) : NaN;
    DepthTo = Test->Count() > 0 ? Test->Glebokosc()->Get(Test->Count() - 1) : NaN;
    for (int k = 0; k < ZoneListCount; ++k) {
      ZoneParameters[size_t(k)].clear();
      for (const auto &value : Test->ZoneValues[size_t(k)])
        if (value)
          ZoneParameters[size_t(k)].push_back(*value);
    }
  }
  // The rows are rebuilt after a failed load as well, from the lists as they stand.
  FillData(LastSelected);
  return loaded;
}

void TZoneEditor::NewEmpty()
{
  Test->ZwolnijKanaly();
  XText = YText = TestNo = Date = QString();
  CoordZ = NaN;
  for (auto &list : ZoneParameters)
    list.clear();
  FillData(LastSelected);
}

// Reads the rows into list aNr. The list is replaced only after the last row has passed, so a
// failure leaves the old values in place. Callers must not go on to FillData after a false result,
// because that would discard what the user typed.
bool TZoneEditor::SaveData(int aNr)
{
  // Rows that are blank throughout mean that the parameter has no zones, which is a valid entry.
  const bool empty = std::all_of(Rows.begin(), Rows.end(),
                                 [](const TRow &row) { return std::all_of(row.begin(), row.end(), blank); });
  if (empty) {
    ZoneParameters[size_t(aNr)].clear();
    return true;
  }
  std::vector<TZoneValue> values;
  values.reserve(Rows.size());
  for (size_t r = 0; r < Rows.size(); ++r) {
    const int line = int(r) + 1;
    const double from = SetDepth(cellValue(0, Rows[r][0]));
    const double to = SetDepth(cellValue(1, Rows[r][1]));
    const double value = cellValue(2, Rows[r][2]);
    // A row needs at least one depth. The message is left out for the last row, but the result is
    // false there too.
    if (std::isnan(from) && std::isnan(to)) {
      if (r + 1 < Rows.size())
        ui::showMessage(
            QStringLiteral("Error on line %1.Depth \"from\" and depth \"to\" must be filled.").arg(line));
      return false;
    }
    // The test is made on converted depths, so in level mode falling levels are right: with Z =
    // 10, levels 5 to 3 become depths 5 to 7. A missing depth compares false and passes.
    if (from > to) {
      ui::showMessage(QStringLiteral("Detph \"to\" must be greater than depth \"to\". Line %1").arg(line));
      return false;
    }
    values.emplace_back(from, to, value);
  }
  sortByDepthFrom(values);
  ZoneParameters[size_t(aNr)] = std::move(values);
  return true;
}

// Compares neighbours only, which is enough for a list sorted by start depth. Zones that touch are
// allowed: 1 to 2 followed by 2 to 4 passes, while a start at 1.9 fails.
bool TZoneEditor::Check(int aIdx) const
{
  const auto &list = ZoneParameters[size_t(aIdx)];
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i].DepthTo > list[i + 1].DepthFrom)
      return false;
  return true;
}

// Gives back the exact number behind a cell that FillData rounded, so saving an untouched row
// loses nothing: 3.048 is shown as "3.05" and read as 3.048. The search goes by text, so a typed
// "3.05" gives the same. Other text is parsed as a number.
double TZoneEditor::cellValue(int aColumn, const QString &aText) const
{
  const QHash<QString, double> &filled = m_filled[aColumn < 2 ? 0 : 1];
  const auto it = filled.constFind(aText);
  return it != filled.constEnd() ? *it : GetFloat(aText);
}

void TZoneEditor::FillData(int aNr)
{
  Chart.clear();
  Rows.clear();
  // The remembered numbers belong to the unit and level mode of the last fill; kept longer, the
  // same text could stand for a wrong depth.
  for (auto &filled : m_filled)
    filled.clear();
  const auto &list = ZoneParameters[size_t(aNr)];
  if (list.empty()) {
    // An empty list still shows one blank row to type into.
    Rows.push_back(TRow{});
    return;
  }
  Rows.reserve(list.size());
  double previousTo = NaN;
  bool first = true;
  for (const TZoneValue &v : list) {
    const double from = GetDepth(v.DepthFrom), to = GetDepth(v.DepthTo);
    Rows.push_back(TRow{FormatCell(from), FormatCell(to), FormatCell(v.Value)});
    for (int c = 0; c < 3; ++c) {
      const double exact = c == 0 ? from : c == 1 ? to : v.Value;
      // The two depth columns share one table and the values have their own, so equal texts in a
      // depth and a value cell cannot be confused.
      if (!std::isnan(exact))
        m_filled[c < 2 ? 0 : 1].insert(Rows.back()[size_t(c)], exact);
    }
    if (!std::isnan(from) && !std::isnan(to) && !std::isnan(v.Value)) {
      // Adjoining zones form one stepped line. A flagged entry goes in where a zone does not start
      // at the previous end: after 1 to 2, a start at 2.5 gets one and a start at 2 does not.
      if (!first && from != previousTo)
        Chart.push_back({0, from, true});
      Chart.push_back({v.Value, from, false});
      Chart.push_back({v.Value, to, false});
    }
    first = false;
    previousTo = to;
  }
}

// Rebuilds the chart from the texts in Rows. These are already in the shown unit, so no depth
// conversion takes place.
void TZoneEditor::UpdateChart()
{
  Chart.clear();
  for (size_t r = 0; r < Rows.size(); ++r) {
    const double from = GetFloat(Rows[r][0]), to = GetFloat(Rows[r][1]), value = GetFloat(Rows[r][2]);
    for (double depth : {from, to}) {
      if (std::isnan(depth))
        Chart.push_back({0, 0, true});
      else if (std::isnan(value))
        Chart.push_back({0, depth, true});
      else
        Chart.push_back({value, depth, false});
    }
    // A missing depth on either side counts as a gap, because sameNumber is false for NaN.
    if (r + 1 < Rows.size() && !sameNumber(GetFloat(Rows[r + 1][0]), to))
      Chart.push_back({0, to, true});
  }
}

bool TZoneEditor::FillTable(double aFrom, double aTo, double aStep)
{
  // Written as a negation so that NaN is refused along with zero and negative steps; with either
  // of these the loop below would not reach its end.
  if (!(aStep > 0)) {
    ui::showMessage(QStringLiteral("Step must be greater than 0."));
    return false;
  }
  size_t row = 0;
  double a = aFrom;
  while (aTo > a) {
    if (Rows.size() <= row)
      Rows.push_back(TRow{});
    Rows[row][0] = FormatGeneral(a);
    // The last zone is cut at aTo: 0 to 2.5 with step 1 gives 0 to 1, 1 to 2 and 2 to 2.5.
    a = std::min(a + aStep, aTo);
    Rows[row][1] = FormatGeneral(a);
    ++row;
  }
  // Surplus rows are dropped, but one always remains. Rows that stay keep the text of their value
  // column, as only the depths are written.
  Rows.resize(std::max<size_t>(row, 1));
  UpdateChart();
  return true;
}

bool TZoneEditor::SaveToFile()
{
  if (!SaveData(LastSelected)) {
    ui::showMessage(QStringLiteral("Improper data entry."));
    return false;
  }
  // All lists are checked, not just the visible one, and this happens before Test is changed.
  for (int k = 0; k < ZoneListCount; ++k)
    if (!Check(k)) {
      ui::showMessage(QStringLiteral("Ranges overlap one another. Parameter ") + ZoneListName(k));
      return false;
    }
  QString name = Test->FileName;
  if (name.isEmpty()) {
    // The dialog is used only for a test that has no file name yet; it proposes the test number.
    name = ChooseSaveName(blank(TestNo) ? QStringLiteral("untitled") : TestNo);
    if (blank(name))
      return false;
  }
  Test->SetHeaderNative(208, GetFloat(XText));
  Test->SetHeaderNative(209, GetFloat(YText));
  Test->SetHeaderNative(204, CoordZ);
  Test->SetHeaderText(100, TestNo);
  Test->SetHeaderText(115, Date);
  for (int k = 0; k < ZoneListCount; ++k) {
    // Test gets copies, so the editor's lists stay independent of it.
    TZoneValueList &target = Test->ZoneValues[size_t(k)];
    target.clear();
    for (const TZoneValue &v : ZoneParameters[size_t(k)])
      target.push_back(std::make_unique<TZoneValue>(v));
  }
  // Has to follow the filling of ZoneValues and precede the writing, so that the saved channels
  // match the new zones.
  Test->FillZoneChannels();
  QString error;
  if (!SaveLegacyTestFile(*Test, name, &error)) {
    ui::showError(error);
    return false;
  }
  // The name is taken over only after a successful write, so a failed first save asks for it
  // again.
  Test->FileName = name;
  if (ClassSelect >= 1 && ClassSelect <= 8)
    writeClassificationStub(name);
  return true;
}

bool TZoneEditor::Save()
{
  const bool saved = SaveToFile();
  ui::showMessage(saved ? QStringLiteral("Saved.") : QStringLiteral("Errors detected. Not saved."));
  return saved;
}

// Writes a small classification file next to the test, with a single range from the first to the
// last depth. ClassSelect 3 turns "site.cpd" into "site.b03". The header texts come from Test, so
// SaveToFile must have set them before.
bool TZoneEditor::writeClassificationStub(const QString &aCpdName) const
{
  const QFileInfo info(aCpdName);
  const QString stub =
      info.dir().filePath(info.completeBaseName() + QStringLiteral(".b0%1").arg(ClassSelect));
  // A file that is already there is kept as it is and counts as success.
  if (QFileInfo::exists(stub))
    return true;
  const int count = Test->Count();
  const double first = count > 0 ? Test->Glebokosc()->Get(0) : NaN;
  const double last = count > 0 ? Test->Glebokosc()->Get(count - 1) : NaN;
  const QStringList lines{QStringLiteral("[TEST]"),
                          QStringLiteral("X=") + Test->HeaderText(208),
                          QStringLiteral("Y=") + Test->HeaderText(209),
                          QStringLiteral("Z=") + Test->HeaderText(204),
                          QStringLiteral("TestNo=") + Test->HeaderText(100),
                          QString(),
                          QStringLiteral("[DATA]"),
                          FormatGeneral(first) + u';' + FormatGeneral(last) + QStringLiteral(";0;0;Unknown")};
  return text8::writeFileAtomically(
      stub, text8::toWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

bool TZoneEditor::SelectKind(int aNr)
{
  // The rows still belong to the old list, so they are saved before LastSelected changes; a
  // failure keeps the old list on show.
  if (!SaveData(LastSelected))
    return false;
  LastSelected = aNr;
  FillData(aNr);
  return true;
}

bool TZoneEditor::SetDepthUnit(bool aFeet)
{
  if (!SaveData(LastSelected))
    return false;
  // Set after the save, which still has to read the rows in the old unit. The stored metres do not
  // change, only their display.
  Feet = aFeet;
  if (TTestRecordContext *context = Test->CFG; context && context->JednostkaGlebokosci)
    *context->JednostkaGlebokosci = aFeet ? jStopa : jMetr;
  FillData(LastSelected);
  return true;
}

bool TZoneEditor::SetDepthAsLevel(bool aLevel)
{
  if (!SaveData(LastSelected))
    return false;
  // Levels are measured from Z, so the mode stays off while Z is missing.
  Test->SetDepthAsLevel(aLevel && !std::isnan(CoordZ));
  FillData(LastSelected);
  return true;
}

bool TZoneEditor::SetZShown(const QString &aText)
{
  // The rows are converted with the old Z first. The stored depths then stay the same, and in
  // level mode the shown levels move with the new Z.
  if (!SaveData(LastSelected))
    return false;
  if (blank(aText)) {
    if (Test->DepthAsLevel())
      Test->SetDepthAsLevel(false);
    CoordZ = NaN;
  } else {
    const double shown = GetFloat(aText);
    CoordZ = Feet ? shown * FootInMetres : shown;
  }
  FillData(LastSelected);
  return true;
}

double TZoneEditor::ShownZ() const
{
  return Feet ? CoordZ / FootInMetres : CoordZ;
}

int TZoneEditor::askWaveType(const QString &aText)
{
  const int code = ZoneWaveTypeCode(aText);
  return code ? code : SelectWaveType();
}

bool TZoneEditor::Import(const QString &aFileName)
{
  // An import ends by filling the rows anew, so pending edits are saved first, and edits that do
  // not pass stop the import.
  if (!SaveData(LastSelected))
    return false;
  switch (DetectVelocityFileKind(aFileName)) {
  case TVelocityFileKind::Binary:
    return LoadSeismicBinaryFile(aFileName);
  case TVelocityFileKind::Text:
    return LoadSeismicTextFile(aFileName);
  case TVelocityFileKind::Unknown:
    break;
  }
  ui::showMessage(QStringLiteral("Unknown file format."));
  return false;
}

bool TZoneEditor::LoadSeismicTextFile(const QString &aFileName)
{
  QStringList lines;
  if (!textfiles::readLines(aFileName, lines))
    return false;
  const TZoneTextImport parsed = ParseZoneTextImport(lines);
  int kind = 0;
  // Each wave type line is settled in turn and the last one decides the kind.
  for (const QString &waveType : parsed.WaveTypes) {
    kind = askWaveType(waveType);
    if (kind < 0)
      return false;
  }
  if (!parsed.HasResultSection) {
    ui::showMessage(QStringLiteral("Data section undetected. Check the imported file. Import cancelled."));
    return false;
  }
  // The question comes only when the file has no wave type line at all, and after the check for
  // the data section.
  if (parsed.WaveTypes.isEmpty() && (kind = SelectWaveType()) < 0)
    return false;
  // Bad lines are reported one by one but do not stop the import as long as at least one zone was
  // read.
  for (const QString &line : parsed.BadLines)
    ui::showMessage(QStringLiteral("Error in line: \"%1\"").arg(line));
  if (parsed.Values.empty()) {
    ui::showMessage(QStringLiteral("RESULT section uncompleted. Import cancelled."));
    return false;
  }
  return takeImported(kind, parsed.Values);
}

bool TZoneEditor::LoadSeismicBinaryFile(const QString &aFileName)
{
  TSCSpeedFile file;
  if (LoadSpeedFile(aFileName, file) != 0)
    return false;
  // Codes 1 and 2 are used directly; with any other the user chooses.
  int kind = file.WaveType == 1 || file.WaveType == 2 ? int(file.WaveType) : SelectWaveType();
  if (kind < 0)
    return false;
  std::vector<TZoneValue> values;
  values.reserve(size_t(file.Zones.size()));
  for (const TSCSpeedZone &zone : file.Zones)
    values.emplace_back(zone.From, zone.To, zone.Speed);
  return takeImported(kind, std::move(values));
}

// Both imports end here. The zones are stored without unit or level conversion, so their numbers
// count as metres of depth. Existing values are replaced only after a Yes, and the imported list
// becomes the visible one.
bool TZoneEditor::takeImported(int aKind, std::vector<TZoneValue> aValues)
{
  if (aKind != 1 && aKind != 2)
    return false;
  if (HasValues(aKind) &&
      ui::ask(
          QStringLiteral("Parameter \"%1\" is already defined. Would you like to overwrite this parameter?")
              .arg(ZoneListName(aKind)),
          ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return false;
  ZoneParameters[size_t(aKind)] = std::move(aValues);
  LastSelected = aKind;
  FillData(aKind);
  ui::showMessage(QStringLiteral("Import completed."));
  return true;
}
