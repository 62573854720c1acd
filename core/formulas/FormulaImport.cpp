/*
 * Reads formulas from a file into a temporary candidate list, lets a callback choose and rename
 * them, and appends copies of the checked ones to the caller's list. Old function files pass
 * through TUserFunction records that are then converted; formula files are loaded by a
 * TFormulaList whose items are moved out. The rows given to the callback point into the candidate
 * list without owning anything, so that list has to live until the copies are made.
 */
#include "FormulaImport.h"

#include "FormulaChannels.h"
#include "FormulaList.h"
#include "IniFile.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "UserInteraction.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString General = QStringLiteral("General");

// Classification entries (by position: 0 ignores the classification, 1 onwards follow the
// classification list) that receive a group for each of the six soil lists of an old function.
const std::array<std::vector<size_t>, 6> EntriesOfSoilList = {{{1, 3}, {2, 4}, {6}, {5}, {7}, {8}}};

// Items that are not integers are dropped: "1; 2;x" gives 1 and 2. Empty text gives an empty list,
// which the conversion treats as no soil list at all.
std::vector<int> readSoilList(const QString &text)
{
  std::vector<int> soils;
  for (const QString &item : text.split(u';')) {
    bool ok = false;
    const int n = item.trimmed().toInt(&ok);
    if (ok)
      soils.push_back(n);
  }
  return soils;
}

void readVersion11(const IniFile &ini, std::vector<TUserFunction> &functions)
{
  // No file holds more functions than sections: a huge count ends with them.
  const int count = std::min(ini.readInteger(General, u"Count", 0), int(ini.sectionNames().size()));
  for (int i = 0; i < count; ++i) {
    const QString section = QStringLiteral("Function") + QString::number(i);
    TUserFunction f;
    f.Name = ini.readString(section, u"Name");
    f.Expression = ini.readString(section, u"Expression");
    f.DestName = ini.readString(section, u"DestName");
    f.DestSymbol = ini.readString(section, u"DestSymbol");
    f.DestUnit = ini.readString(section, u"DestUnit");
    f.VariableName = ini.readString(section, u"Variable");
    // A missing key gives -1 here, not the 75 the class starts with; only the plain form keeps
    // that default.
    f.DestChannel = ini.readInteger(section, u"DestChannel", -1);
    f.DestPrecision = ini.readInteger(section, u"DestPrecision", -1);
    f.ClassRequest = ini.readBool(section, u"ClassReq", false);
    for (size_t j = 0; j < f.Soils.size(); ++j)
      f.Soils[j] = readSoilList(ini.readString(section, QStringLiteral("ClassGroup") + QString::number(j)));
    functions.push_back(std::move(f));
  }
}

bool readPlain(const QString &fileName, std::vector<TUserFunction> &functions)
{
  QFile file;
  if (regularfile::open(file, fileName, regularfile::kTextFileLimit) != regularfile::Status::Opened)
    return false;
  const QString text = text8::decodeTextFile(file.readAll());
  // readAll returns whatever bytes it got and cannot signal a failure itself, so the error state
  // is asked afterwards.
  if (file.error() != QFileDevice::NoError)
    return false;
  for (const QString &rawLine : text.split(u'\n')) {
    const QString line = rawLine.trimmed();
    const qsizetype mark = line.indexOf(QChar(0x00A7));
    if (mark < 0)
      continue;
    // A plain line carries only an expression and a name; the rest keeps the class defaults. Its
    // soil lists stay empty, so the conversion makes it a formula that ignores the classification.
    TUserFunction f;
    f.Expression = line.left(mark);
    f.Name = line.mid(mark + 1).trimmed();
    if (f.Name.isEmpty())
      continue;
    functions.push_back(std::move(f));
  }
  return true;
}

void convertDestination(const TUserFunction &function, TCPTChannelSettings &d)
{
  d.Number = function.DestChannel;
  d.Name = function.DestName;
  d.Shortcut = function.DestSymbol;
  int group = 1;
  int unit = 0;
  // An unknown unit falls back to group 1, unit 0, set again in case the lookup altered them.
  if (!FindUnitByShortcut(function.DestUnit, group, unit)) {
    group = 1;
    unit = 0;
  }
  d.SetUnitGroup(group);
  d.SetDisplayUnit(unit);
  // The old function record has no line styles or value range, so these are borrowed from the
  // program's channel of the same number when there is one.
  if (const TCPTChannelSettings *table = formulas::GlobalChannel(function.DestChannel)) {
    d.Line.SetColor(table->Line.Color());
    d.Line.SetStyle(table->Line.Style());
    d.Line.SetWidth(table->Line.Width());
    d.AltLine.SetColor(table->AltLine.Color());
    d.AltLine.SetStyle(table->AltLine.Style());
    d.AltLine.SetWidth(table->AltLine.Width());
    d.Minimum = table->Minimum;
    d.Maximum = table->Maximum;
  }
  // Keeps the range from being empty: 0 to 0 becomes 0 to 1.
  if (d.Minimum == d.Maximum)
    d.Maximum += 1;
  // Only defined destinations are written to the formula file; without the flag the converted
  // destination would come back empty.
  d.Defined = true;
}

} // namespace

bool ReadUserFunctions(const QString &fileName, std::vector<TUserFunction> &functions)
{
  if (!QFileInfo(fileName).isFile())
    return false;
  IniFile ini;
  if (!ini.load(fileName))
    return false;
  // Any other version, or none, sends the file to the plain reader, which opens it afresh.
  if (ini.readString(General, u"Version") == QStringLiteral("1.1")) {
    readVersion11(ini, functions);
    return true;
  }
  return readPlain(fileName, functions);
}

std::unique_ptr<TConditionalFormula> ConvertUserFunction(const TUserFunction &function)
{
  auto formula = std::make_unique<TConditionalFormula>();
  formula->Name = function.Name;
  formula->IgnoreClass = !function.ClassRequest;
  convertDestination(function, formula->Destination);

  bool anySoilList = false;
  if (function.ClassRequest)
    for (size_t j = 0; j < function.Soils.size(); ++j) {
      if (function.Soils[j].empty())
        continue;
      anySoilList = true;
      // Soil list 0 goes to entries 1 and 3, list 2 to entry 6 alone. Each entry gets its own
      // group with the same soils and a single range holding the expression.
      for (size_t position : EntriesOfSoilList[j]) {
        // The number of entries is set when the formula is constructed; a position past the end is
        // skipped, not indexed.
        if (position >= formula->Classification.size())
          continue;
        TSoilsGroup *group = formula->Classification[position]->AddSoilGroup();
        group->SoilList = function.Soils[j];
        group->AddRange()->Formula = function.Expression;
      }
    }
  if (!anySoilList) {
    // Without soil lists the expression has no soil group to live in; it applies to all soils
    // rather than being lost.
    formula->IgnoreClass = true;
    // Relies on a new formula starting with a first entry that already has one soil group with one
    // range.
    formula->Classification.front()->SoilGroups.front()->Ranges.Get(0)->Formula = function.Expression;
  }
  return formula;
}

bool ReadUserFunctionFile(const QString &fileName, TFormulaOwningList &result)
{
  std::vector<TUserFunction> functions;
  if (!ReadUserFunctions(fileName, functions))
    return false;
  for (const TUserFunction &function : functions)
    result.push_back(ConvertUserFunction(function));
  return true;
}

bool ReadConditionalFormulaFile(const QString &fileName, TFormulaOwningList &result)
{
  TFormulaList list;
  // Passing false leaves out CheckDestinations only; a formula outside the user channels still
  // goes through conversion while it loads.
  if (!list.LoadFromXML(fileName, false))
    return false;
  // Taking index 0 until the list is empty keeps the file's order and moves ownership to result.
  while (list.Count() > 0)
    result.push_back(list.Extract(0));
  return true;
}

// The first problem ends the search. badRow is written only then and otherwise keeps its old
// value.
QString CheckFormulaImportRows(const std::vector<TFormulaImportRow> &rows, const QStringList &presentNames,
                               int *badRow)
{
  for (int i = 0; i < int(rows.size()); ++i) {
    const TFormulaImportRow &row = rows[size_t(i)];
    if (!row.Checked)
      continue;
    QString message;
    if (row.Caption.trimmed().isEmpty())
      message = QStringLiteral("Imported formula name cannot be empty.");
    else if (presentNames.contains(row.Caption, Qt::CaseInsensitive))
      message = QStringLiteral("Formula named \"") + row.Caption +
                QStringLiteral("\" already exists. Please change name this formula to import.");
    if (message.isEmpty())
      continue;
    if (badRow)
      *badRow = i;
    return message;
  }
  return {};
}

TFormulaOwningList CopyCheckedFormulas(const std::vector<TFormulaImportRow> &rows)
{
  TFormulaOwningList copies;
  for (const TFormulaImportRow &row : rows) {
    if (!row.Checked || !row.Formula)
      continue;
    auto copy = std::make_unique<TConditionalFormula>();
    copy->Assign(row.Formula);
    // Set after Assign so that the caption has the last word on the name.
    copy->Name = row.Caption;
    copies.push_back(std::move(copy));
  }
  return copies;
}

bool ImportFormulaFile(const QString &fileName, bool oldFunctions, const QStringList &presentNames,
                       const TFormulaImportChooser &chooser, TFormulaOwningList &result)
{
  TFormulaOwningList candidates;
  const bool read = oldFunctions ? ReadUserFunctionFile(fileName, candidates)
                                 : ReadConditionalFormulaFile(fileName, candidates);
  if (!read) {
    ui::showError(QStringLiteral("Selected file is invalid."));
    return false;
  }
  std::vector<TFormulaImportRow> rows;
  for (const auto &formula : candidates)
    rows.push_back({formula.get(), formula->Name, false});
  // The import list stays open until every checked row has a name it can be imported under.
  while (chooser && chooser(rows, presentNames)) {
    const QString problem = CheckFormulaImportRows(rows, presentNames);
    if (!problem.isEmpty()) {
      ui::showError(problem);
      // Returns to the chooser with the same rows, so the checks and names entered so far are
      // still there.
      continue;
    }
    for (auto &copy : CopyCheckedFormulas(rows))
      result.push_back(std::move(copy));
    return true;
  }
  // Reached when the chooser gives false or none is set; result is then unchanged.
  return false;
}
