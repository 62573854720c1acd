// The CPT and DPT parameter definitions with their language rows. The language rows of both
// tables name the parameter row's ID, not the parameter number.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "PropertyDefinitions.h"
#include "ReferenceCommon.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"

#include <cmath>
#include <set>

using namespace refsql;

namespace
{

// Table names cannot be bound as values, so they are joined into the SQL text; they come only from
// the literals in tablesOf.
struct ParameterTables {
  QString Table;
  QString Languages;
};

// The tables of a list: the DPT tables when it is for dynamic probing, else the CPT tables when it
// is for CPT; none otherwise.
bool tablesOf(const TPropertyDefinitions *list, ParameterTables &tables)
{
  if (!list)
    return false;
  // The order of the tests matters for a list that is for both kinds: it gets the DPT tables.
  if (list->PropertiesFor().Contains(dtDPT))
    tables = {"DictionaryList_DPTParameters", "DictionaryList_DPTParameters_Languages"};
  else if (list->PropertiesFor().Contains(dtCPT))
    tables = {"DictionaryList_CPTParameters", "DictionaryList_CPTParameters_Languages"};
  else
    return false;
  return true;
}

// These 18 names pair by position with the values from parameterValues. A column added, removed or
// moved here needs the same change there, or values land in the wrong columns.
const QStringList &parameterColumns()
{
  static const QStringList columns{"ParameterID", "Name",          "Shortcut",    "UnitGroup",    "DisplayUnit",
                                   "Minimum",     "Maximum",       "GridStep",    "Precision",    "SystemProperty",
                                   "DisplaySymbol", "SymbolColor", "SymbolSize",  "SymbolFilled", "LineColor",
                                   "LineWidth",   "LineStyle",     "LineVisible"};
  return columns;
}

// The system flag is an argument because the callers differ: SaveParameters passes the
// definition's own flag, while SaveDPTParameterDefinition passes true. The row's ID is not among
// the values, since it is known only after an insert.
QVariantList parameterValues(const TPropertyDefinition &d, bool system)
{
  const TLineSettings &line = d.LineSettings();
  return {d.PropertyID(),
          d.DefaultName(),
          d.DefaultShortcut(),
          d.UnitGroup() ? QVariant(d.UnitGroup()->ID) : nullInt(),
          d.DisplayUnit() ? QVariant(d.DisplayUnit()->ID) : nullInt(),
          dbv::Number(d.NativeMinimum()),
          dbv::Number(d.NativeMaximum()),
          dbv::Number(d.NativeGridStep()),
          d.Precision(),
          dbv::Boolean(system),
          d.DisplaySymbol(),
          qint64(d.SymbolColor()),
          dbv::Number(d.SymbolSize()),
          dbv::Boolean(d.SymbolFilled()),
          qint64(line.Color()),
          dbv::Number(line.Width()),
          int(line.Style()),
          dbv::Boolean(line.Visible())};
}

// Without globals the list is empty, and the callers then create and store no translations.
std::vector<int> knownLanguages(const TTabulonGlobals *g)
{
  std::vector<int> ids;
  if (g)
    for (int i = 0; i < g->SoilLanguages->Count(); ++i)
      ids.push_back(g->SoilLanguages->Get(i)->LangID);
  return ids;
}

} // namespace

// Merges the stored rows into the global DPT list: a definition with the same parameter number is
// updated in place, an unknown number is appended, and a definition without a row is left as it
// is.
bool TdbModule::LoadDPTParameterDefinitions()
{
  if (!Globals)
    return false;
  Rows rows, languageRows;
  // Both tables are read before any definition is touched, so a failed read leaves the list in
  // memory unchanged.
  if (!select(Connection(), "SELECT * FROM DictionaryList_DPTParameters ORDER BY ID", {}, rows, LastError) ||
      !select(Connection(), "SELECT * FROM DictionaryList_DPTParameters_Languages ORDER BY ParameterID, LangID", {},
              languageRows, LastError))
    return false;
  const RowsByKey translations = groupBy(languageRows, "ParameterID");
  TPropertyDefinitions &definitions = *Globals->DPTParameters;
  const double nan = std::nan("");
  for (const Row &r : rows) {
    const int parameterNumber = toInt(r, "ParameterID", -1);
    TPropertyDefinition *d = definitions.GetPropertyByID(parameterNumber);
    // The new definition starts with only its number, type and DPT use; the setters below fill in
    // the rest from the row, as they do for an existing one.
    if (!d)
      d = definitions.Append(std::make_unique<TPropertyDefinition>(parameterNumber, QString(), QString(), lptNumber, nullptr,
                                                                   nullptr, nan, nan, nan, 0, false,
                                                                   TDBDataTypes{dtDPT}));
    d->SetDefaultName(text(r, "Name"));
    d->SetDefaultShortcut(text(r, "Shortcut"));
    // A NULL group is passed on as null and so replaces the group the definition had, unlike in
    // LoadParameters, which keeps it.
    const TUnitGroup *group = isNull(r, "UnitGroup") ? nullptr : UnitGroup(toInt(r, "UnitGroup"));
    d->SetUnitGroup(group);
    // Units are looked up within their group, so without a group the DisplayUnit number cannot be
    // resolved and is passed over.
    if (group && !isNull(r, "DisplayUnit"))
      d->SetDisplayUnit(group->GetUnitByID(toInt(r, "DisplayUnit")));
    // NULL limits, grid step and sizes become NaN, so a missing number stays distinct from a
    // stored 0.
    d->SetMinimum(number(r, "Minimum", nan));
    d->SetMaximum(number(r, "Maximum", nan));
    d->SetGridStep(number(r, "GridStep", nan));
    d->SetSymbolSize(number(r, "SymbolSize", nan));
    d->LineSettings().SetWidth(number(r, "LineWidth", nan));
    d->SetPrecision(toInt(r, "Precision"));
    d->SetDisplaySymbol(toInt(r, "DisplaySymbol"));
    d->SetSymbolColor(TColor(toInt(r, "SymbolColor")));
    d->SetSymbolFilled(boolean(r, "SymbolFilled"));
    d->LineSettings().SetColor(TColor(toInt(r, "LineColor")));
    d->LineSettings().SetStyle(penStyle(toInt(r, "LineStyle")));
    d->LineSettings().SetVisible(boolean(r, "LineVisible"));
    // The translations are keyed by the row's ID. A row with ID 7 and parameter number 3 takes the
    // group under 7; looking up 3 would give it another parameter's names.
    refreshTranslations(d, groupOf(translations, toInt(r, "ID")));
  }
  return true;
}

// Merges the table into the given list, fills an empty table from that list, then loads
// translations or creates blank ones. It can therefore write to the database as well as read, and
// a failure midway leaves the changes made so far in memory.
bool TdbModule::LoadParameters(TPropertyDefinitions *aParameters)
{
  ParameterTables t;
  if (!tablesOf(aParameters, t))
    return false;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT * FROM " + t.Table + " ORDER BY ID", {}, rows, LastError))
    return false;
  const double nan = std::nan("");
  for (const Row &r : rows) {
    const int parameterNumber = toInt(r, "ParameterID", -1);
    // Matched by parameter number and not by row ID, because a definition may not have its ID yet;
    // it is set at the end of this loop.
    TPropertyDefinition *d = aParameters->GetPropertyByID(parameterNumber);
    if (!d) {
      d = aParameters->Append(std::make_unique<TPropertyDefinition>());
      d->SetPropertyID(parameterNumber);
    }
    d->SetDefaultName(text(r, "Name"));
    d->SetDefaultShortcut(text(r, "Shortcut"));
    // A group number outside 1..27 leaves the definition's own group.
    if (const TUnitGroup *group = isNull(r, "UnitGroup") ? nullptr : UnitGroup(toInt(r, "UnitGroup")))
      d->SetUnitGroup(group);
    // Uses whichever group the definition has now, from the row or its own, so the group must be
    // set first. A unit number the group does not know leaves the display unit alone.
    if (d->UnitGroup() && !isNull(r, "DisplayUnit"))
      if (const TUnitDefinition *unit = d->UnitGroup()->GetUnitByID(toInt(r, "DisplayUnit")))
        d->SetDisplayUnit(unit);
    // For the limits NULL reads as 0, while for the grid step it reads as NaN.
    d->SetMinimum(number(r, "Minimum", 0));
    d->SetMaximum(number(r, "Maximum", 0));
    d->SetGridStep(number(r, "GridStep", nan));
    // From here on a NULL column keeps the definition's present value, so defaults set in the
    // program survive rows that lack these settings.
    if (!isNull(r, "Precision"))
      d->SetPrecision(toInt(r, "Precision"));
    if (!isNull(r, "SystemProperty"))
      d->SetSystemProperty(boolean(r, "SystemProperty"));
    if (!isNull(r, "DisplaySymbol"))
      d->SetDisplaySymbol(toInt(r, "DisplaySymbol"));
    if (!isNull(r, "SymbolColor"))
      d->SetSymbolColor(TColor(toInt(r, "SymbolColor")));
    if (!isNull(r, "SymbolSize"))
      d->SetSymbolSize(number(r, "SymbolSize", 0));
    if (!isNull(r, "SymbolFilled"))
      d->SetSymbolFilled(boolean(r, "SymbolFilled"));
    if (!isNull(r, "LineColor"))
      d->LineSettings().SetColor(TColor(toInt(r, "LineColor")));
    if (!isNull(r, "LineWidth"))
      d->LineSettings().SetWidth(number(r, "LineWidth", 0));
    if (!isNull(r, "LineStyle"))
      d->LineSettings().SetStyle(penStyle(toInt(r, "LineStyle")));
    if (!isNull(r, "LineVisible"))
      d->LineSettings().SetVisible(boolean(r, "LineVisible"));
    // The ID links the definition to its translations below and lets SaveParameters update this
    // row instead of inserting another.
    d->SetID(toInt(r, "ID"));
  }
  // Only a wholly empty table is filled. If it holds even one row, definitions without a row are
  // not inserted here; that is left to SaveParameters.
  if (rows.empty())
    for (int i = 0; i < aParameters->Count(); ++i) {
      TPropertyDefinition *d = aParameters->Get(i);
      // A negative result means the insert failed; on success the new ID is needed at once for the
      // language rows.
      const int id = insert(db, t.Table, parameterColumns(), parameterValues(*d, d->SystemProperty()), LastError);
      if (id < 0)
        return false;
      d->SetID(id);
    }

  Rows languageRows;
  if (!select(db, "SELECT * FROM " + t.Languages + " ORDER BY ParameterID, LangID", {}, languageRows, LastError))
    return false;
  const RowsByKey translations = groupBy(languageRows, "ParameterID");
  const std::vector<int> languages = knownLanguages(Globals);
  for (int i = 0; i < aParameters->Count(); ++i) {
    TPropertyDefinition *d = aParameters->Get(i);
    // An ID of -1 means the definition has no row, so there is nothing for a language row to refer
    // to.
    if (d->ID() == -1)
      continue;
    const Rows &own = groupOf(translations, d->ID());
    // One stored translation is enough to skip the creation below. With languages 1 and 2 known
    // and only 1 stored, no row for 2 is added here; SaveParameters adds it later.
    if (!own.empty()) {
      refreshTranslations(d, own);
      continue;
    }
    // The blank translation is added in memory and in the table together, so both list the same
    // languages.
    for (int language : languages) {
      d->Languages().AddItem(language, QString(), QString());
      if (!exec(db, "INSERT INTO " + t.Languages + " (ParameterID, LangID, Name, Shortcut) VALUES (?, ?, ?, ?)",
                {d->ID(), language, QString(""), QString("")}, LastError))
        return false;
    }
  }
  return true;
}

// Writes the basic rows, the translations or both, depending on the mode. The basic rows come
// first because a new definition gets the ID its language rows need only from that step. Rows in
// the table that match no definition are left there, as nothing is deleted.
bool TdbModule::SaveParameters(TPropertyDefinitions *aParameters, TDBParamSaveMode aSaveMode)
{
  ParameterTables t;
  if (!tablesOf(aParameters, t))
    return false;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT ID FROM " + t.Table, {}, rows, LastError))
    return false;
  std::set<int> stored;
  for (const Row &r : rows)
    stored.insert(toInt(r, "ID"));
  if (aSaveMode == dbSaveAll || aSaveMode == dbSaveBasicOnly)
    for (int i = 0; i < aParameters->Count(); ++i) {
      TPropertyDefinition *d = aParameters->Get(i);
      const QVariantList values = parameterValues(*d, d->SystemProperty());
      // The stored IDs decide, not the definition alone: an ID of -1, or one whose row has since
      // gone from the table, leads to an insert.
      if (stored.count(d->ID())) {
        if (!update(db, t.Table, parameterColumns(), values, "ID", d->ID(), LastError))
          return false;
      } else {
        const int id = insert(db, t.Table, parameterColumns(), values, LastError);
        if (id < 0)
          return false;
        // Recorded in both places: the language step below needs the ID on the definition, and the
        // set must reflect the row just added.
        d->SetID(id);
        stored.insert(id);
      }
    }
  if (aSaveMode == dbSaveAll || aSaveMode == dbSaveLanguagesOnly) {
    Rows languageRows;
    if (!select(db, "SELECT ParameterID, LangID FROM " + t.Languages, {}, languageRows, LastError))
      return false;
    // Holds the (row ID, language) pairs already stored, so one SELECT replaces an existence check
    // per translation.
    std::set<std::pair<int, int>> present;
    for (const Row &r : languageRows)
      present.insert({toInt(r, "ParameterID"), toInt(r, "LangID")});
    const std::vector<int> languages = knownLanguages(Globals);
    for (int i = 0; i < aParameters->Count(); ++i) {
      TPropertyDefinition *d = aParameters->Get(i);
      // Reached mainly when only languages are saved: a definition never inserted has no ID and is
      // skipped without an error.
      if (d->ID() == -1)
        continue;
      for (int language : languages) {
        TLanguageValue *translation = d->Languages().GetByLanguageID(language);
        // A language without a translation gets a blank one, so that every known language ends up
        // with a row.
        if (!translation)
          translation = d->Languages().AddItem(language, QString(), QString());
        // This order serves both statements: name and shortcut fill SET in the UPDATE and the
        // row's ID and language its WHERE, and the INSERT lists its columns the same way.
        const QVariantList values{translation->Name(), translation->Shortcut(), d->ID(), language};
        const bool ok =
            present.count({d->ID(), language})
                ? exec(db, "UPDATE " + t.Languages + " SET Name = ?, Shortcut = ? WHERE ParameterID = ? AND LangID = ?",
                       values, LastError)
                : exec(db, "INSERT INTO " + t.Languages + " (Name, Shortcut, ParameterID, LangID) VALUES (?, ?, ?, ?)",
                       values, LastError);
        if (!ok)
          return false;
      }
    }
  }
  return true;
}

// Finds the row by parameter number, since LoadDPTParameterDefinitions does not set the
// definition's ID. Should several rows share the number, the one with the lowest ID is updated.
// Language rows are not written here.
bool TdbModule::SaveDPTParameterDefinition(TPropertyDefinition *aParameter)
{
  if (!aParameter)
    return false;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT ID FROM DictionaryList_DPTParameters WHERE ParameterID = ? ORDER BY ID",
              {aParameter->PropertyID()}, rows, LastError))
    return false;
  const QVariantList values = parameterValues(*aParameter, true);
  if (rows.empty())
    return insert(db, "DictionaryList_DPTParameters", parameterColumns(), values, LastError) >= 0;
  return update(db, "DictionaryList_DPTParameters", parameterColumns(), values, "ID", toInt(rows.front(), "ID"),
                LastError);
}

bool TdbModule::SaveDPTParameterDefinitions()
{
  if (!Globals)
    return false;
  // Each definition is saved by its own statements. The first failure ends the loop, and those
  // saved before it stay written unless the caller holds a transaction.
  for (int i = 0; i < Globals->DPTParameters->Count(); ++i)
    if (!SaveDPTParameterDefinition(Globals->DPTParameters->Get(i)))
      return false;
  return true;
}
