/*
 * Fills a new database with its first rows, using the same SQL for both backends. SeedDatabase
 * wraps SeedDatabaseRows in a transaction, so a failure part way leaves nothing behind. The rows
 * go in by dependency, with the identity returned by one insert stored in the next, and language
 * rows for the seeded items come last. Most inserts pass through Seeder, while property and
 * parameter definitions have their own prepared statements. The first failing step stops the rest,
 * and most inserts would add duplicates if run again, so this belongs to an empty database.
 */
#include "DatabaseSeed.h"

#include "DatabaseConnection.h"
#include "LanguageRows.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "UnitsOfMeasure.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <span>

namespace
{

// The unit and range columns both definition tables share, in their order.
void bindUnitAndRange(QSqlQuery &q, const TPropertyDefinition &d)
{
  // Values are bound by position, so these six must match UnitGroup, DisplayUnit, Minimum,
  // Maximum, GridStep, Precision in both statements that use them. A definition without a unit
  // stores a typed NULL instead of an ID.
  q.addBindValue(d.UnitGroup() ? d.UnitGroup()->ID : QVariant(QMetaType::fromType<int>()));
  q.addBindValue(d.DisplayUnit() ? d.DisplayUnit()->ID : QVariant(QMetaType::fromType<int>()));
  q.addBindValue(dbv::Number(d.NativeMinimum()));
  q.addBindValue(dbv::Number(d.NativeMaximum()));
  q.addBindValue(dbv::Number(d.NativeGridStep()));
  q.addBindValue(d.Precision());
}

int validForBits(const TDBDataTypes &types)
{
  // Types are combined with OR into one integer, and an empty set gives 0. A type missing from
  // this list is dropped without notice, so a new TDBDataType has to be added here to be stored.
  int bits = 0;
  for (TDBDataType t : {dtLayers, dtSamples, dtExternals, dtDPT, dtSieveAnalysis, dtCPT, dtVane})
    if (types.Contains(t))
      bits |= t;
  return bits;
}

} // namespace

// The unique key on PropertyID keeps two programs opening one new database at once from adding a
// property twice.
bool InsertLayerPropertyIfMissing(QSqlDatabase &db, const TPropertyDefinition &d)
{
  QSqlQuery q(db);
  // Other property types leave the unit, range and drawing columns NULL.
  if (d.PropertyType() != lptNumber) {
    q.prepare("INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type) "
              "VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
    q.addBindValue(d.PropertyID());
    q.addBindValue(d.DefaultName());
    q.addBindValue(d.DefaultShortcut());
    q.addBindValue(int(d.PropertyType()));
    // True means the row is there, not that it was added: on a conflict the existing row stays
    // unchanged and exec still succeeds. The error text goes away with the local query, so the
    // caller has to supply its own.
    return q.exec();
  }
  q.prepare(
      "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type, UnitGroup, "
      "DisplayUnit, Minimum, Maximum, GridStep, Precision, SystemProperty, DisplaySymbol, SymbolColor, "
      "SymbolSize, LineColor, LineWidth, LineStyle, LineVisible, ValidFor) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
  q.addBindValue(d.PropertyID());
  q.addBindValue(d.DefaultName());
  q.addBindValue(d.DefaultShortcut());
  q.addBindValue(int(d.PropertyType()));
  // Binds markers 5 to 10. With four before and nine after, that makes the 19 values the statement
  // expects; a column added to the text needs its bind at the same position.
  bindUnitAndRange(q, d);
  q.addBindValue(dbv::Boolean(d.SystemProperty()));
  q.addBindValue(d.DisplaySymbol());
  q.addBindValue(qint64(d.SymbolColor()));
  q.addBindValue(d.SymbolSize());
  const TLineSettings &line = d.LineSettings();
  q.addBindValue(qint64(line.Color()));
  q.addBindValue(line.Width());
  q.addBindValue(int(line.Style()));
  q.addBindValue(dbv::Boolean(line.Visible()));
  q.addBindValue(validForBits(d.ValidFor()));
  return q.exec();
}

namespace
{

// Keeps references only, so the connection and the error string must outlive it. A failed insert
// writes its message straight into the caller's error.
struct Seeder {
  QSqlDatabase &db;
  QString &error;

  // Inserts one row and returns its identity (0 for tables without one); -1 on failure.
  int insert(const QString &table, const QStringList &columns, const QVariantList &values,
             bool identity = true, bool keepExisting = false)
  {
    QStringList marks;
    // One marker per column: Name and Shortcut give "(Name, Shortcut) VALUES (?, ?)". Table and
    // column names are pasted into the SQL, so they must be fixed names from the code; the values
    // are bound, in column order.
    for (qsizetype i = 0; i < columns.size(); ++i)
      marks << "?";
    QSqlQuery q(db);
    // ON CONFLICT has to come before RETURNING. With both in use, a skipped row returns nothing,
    // and the result is 0.
    q.prepare("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")" +
              (keepExisting ? " ON CONFLICT DO NOTHING" : "") + (identity ? " RETURNING ID" : ""));
    for (const QVariant &v : values)
      q.addBindValue(v);
    if (!q.exec()) {
      error = table + ": " + q.lastError().text();
      return -1;
    }
    // 0 also means success, so callers test for a negative result rather than for a positive one.
    return identity && q.next() ? q.value(0).toInt() : 0;
  }
};

// A text field whose value comes from a dictionary.
constexpr int kDictionaryTextField = 200;

bool seedHeaderLists(Seeder &s, const QString &table, std::span<const THeaderListName> lists)
{
  // Only the lists themselves are added, with an empty shortcut; their value tables get no rows
  // here.
  for (const THeaderListName &list : lists)
    if (s.insert(table, {"HeaderID", "Name", "Shortcut", "Type"},
                 {list.ID, list.Name, "", kDictionaryTextField}) < 0)
      return false;
  return true;
}

bool seedStarterSoils(Seeder &s)
{
  // A new log column reads the soils of standard 0, and the built-in layouts keep that, so the
  // starter standard takes that identity: their logs show the soils of a hole entered on it.
  const int standard = 0;
  // The ID is supplied, so no identity is requested. Generated identities start at 1 on both
  // backends and do not run into this 0.
  if (s.insert("SoilDefinitions_SoilStandards",
               {"ID", "StandardName", "StandardShortcut", "System", "SymbolDisplayMethod"},
               {standard, "Basic", "B", true, 0}, false) < 0)
    return false;
  struct Soil {
    const char *Name, *Shortcut;
    // Clay's 0x4080C0 reads as blue 0x40, green 0x80, red 0xC0, that is RGB 192, 128, 64.
    int Color;
    bool Unknown;
  };
  // Colours are Windows colour values (blue in the high byte).
  const Soil soils[] = {{"Unknown", "U", 0xFFFFFF, true},
                        {"Clay", "Cl", 0x4080C0, false},
                        {"Silt", "Si", 0x80C0C0, false},
                        {"Sand", "Sa", 0x80FFFF, false},
                        {"Gravel", "Gr", 0x4080FF, false}};
  // Marks only the first style as a system style, so the unknown soil has to stay first in the
  // array.
  bool firstStyle = true;
  for (const Soil &soil : soils) {
    const int style = s.insert("SoilDefinitions_DisplayStyles", {"Name", "Color", "System", "Scale"},
                               {soil.Name, soil.Color, firstStyle, 1.0});
    firstStyle = false;
    // If the style failed, the soil is not attempted and id becomes -1, so one check covers both
    // inserts and the error keeps the style's message.
    const int id = style < 0 ? -1
                             : s.insert("SoilDefinitions",
                                        {"SoilStandardID", "Name", "Shortcut", "SOIL_DISPLAY", "IsUnknown"},
                                        {standard, soil.Name, soil.Shortcut, style, soil.Unknown});
    if (id < 0)
      return false;
    // The unknown soil has no component; each other soil gets a category of its own name and one
    // link to it, at order 0.
    if (soil.Unknown)
      continue;
    const int component =
        s.insert("SoilDefinitions_Categories", {"Name", "Shortcut"}, {soil.Name, soil.Shortcut});
    if (component < 0 || s.insert("SoilDefinitions_SoilCategory", {"SoilID", "SoilCategoryID", "OrderNumber"},
                                  {id, component, 0}) < 0)
      return false;
  }
  return true;
}

bool seedSieveSet(Seeder &s)
{
  const int set = s.insert("Dictionary_SieveSets", {"Name", "Shortcut"}, {"Standard sieves", "STD"});
  if (set < 0)
    return false;
  // The number becomes both label and size: 31.5 gives the name "31.5 mm" and the shortcut "31.5",
  // while 63.0 is written "63".
  for (double size : {63.0, 31.5, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.063})
    if (s.insert("Dictionary_SieveSets_Members", {"SieveSetID", "Name", "Shortcut", "Size", "Favorite"},
                 {set, QString::number(size) + " mm", QString::number(size), size, true}) < 0)
      return false;
  return true;
}

// The built-in CPT or DPT parameter definitions into their table.
bool seedParameters(QSqlDatabase &db, const QString &table, const TPropertyDefinitions &definitions,
                    QString &error)
{
  // Prepared once and run for each definition; after exec, binding starts again at the first
  // marker. ParameterID has no unique key and there is no conflict clause, so a second run would
  // add every parameter again.
  QSqlQuery q(db);
  q.prepare("INSERT INTO " + table +
            " (ParameterID, Name, Shortcut, UnitGroup, DisplayUnit, Minimum, Maximum, GridStep, Precision, "
            "SystemProperty, DisplaySymbol, SymbolColor, SymbolSize, SymbolFilled, LineColor, LineWidth, "
            "LineStyle, "
            "LineVisible) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < definitions.Count(); ++i) {
    const TPropertyDefinition &d = *definitions.Get(i);
    q.addBindValue(d.PropertyID());
    q.addBindValue(d.DefaultName());
    q.addBindValue(d.DefaultShortcut());
    bindUnitAndRange(q, d);
    // Built-in parameters are stored as system properties regardless of what the definition says,
    // unlike layer properties, which use their own flag.
    q.addBindValue(dbv::Boolean(true));
    q.addBindValue(d.DisplaySymbol());
    q.addBindValue(qint64(d.SymbolColor()));
    q.addBindValue(d.SymbolSize());
    q.addBindValue(dbv::Boolean(d.SymbolFilled()));
    q.addBindValue(qint64(d.LineSettings().Color()));
    q.addBindValue(d.LineSettings().Width());
    q.addBindValue(int(d.LineSettings().Style()));
    q.addBindValue(dbv::Boolean(d.LineSettings().Visible()));
    if (!q.exec()) {
      error = table + ": " + q.lastError().text();
      return false;
    }
  }
  return true;
}

} // namespace

bool SeedDatabase(QSqlDatabase &db, const TPropertyDefinitions *aLayerProperties, QString &error)
{
  if (!db.transaction()) {
    error = db.lastError().text();
    return false;
  }
  // On failure the rollback also removes the rows that had succeeded, so seeding can be tried
  // again on the same tables.
  if (!SeedDatabaseRows(db, aLayerProperties, error)) {
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    error = db.lastError().text();
    return false;
  }
  return true;
}

bool SeedDatabaseRows(QSqlDatabase &db, const TPropertyDefinitions *aLayerProperties, QString &error)
{
  Seeder s{db, error};
  bool ok = s.insert("Dictionary_Languages", {"Name", "Shortcut"}, {"English", "EN"}) >= 0;
  // A null list is allowed and skips the definitions; property 51 is still added below. If the
  // list already held 51, that later insert leaves its row as it is.
  if (aLayerProperties)
    for (int i = 0; ok && i < aLayerProperties->Count(); ++i) {
      ok = InsertLayerPropertyIfMissing(db, *aLayerProperties->Get(i));
      if (!ok)
        error = "DictionaryList_Layer_Properties";
    }
  // The soil type classes hang off property 51, whose row must exist first.
  if (ok && s.insert("DictionaryList_Layer_Properties", {"PropertyID", "DisplayName", "Shortcut", "Type"},
                     {51, "Type of soil", "ToS", int(lptDictionary)}, false, true) < 0)
    ok = false;
  // The position is stored as SystemValue: Unknown is 0, Fine 1, up to Gravel 5. Reordering the
  // array changes those values, and the loop limit of 6 must match its length.
  const char *classes[][2] = {{"Unknown", "U"},    {"Fine", "F"},    {"Coarse", "C"},
                              {"Transitive", "T"}, {"Organic", "O"}, {"Gravel", "G"}};
  for (int c = 0; ok && c < 6; ++c)
    ok = s.insert("DictionaryList_Layer_Properties_DictionaryValues",
                  {"PropertyID", "Name", "Shortcut", "SystemValue"},
                  {51, classes[c][0], classes[c][1], c}) >= 0;
  for (int group = 1; ok && group <= 3; ++group)
    ok = s.insert("Dictionary_UserLayers", {"Name", "Shortcut", "UserGroup"},
                  {QString("User layer %1").arg(group), QString("UL%1").arg(group), group}) >= 0;
  // Each step runs only while ok is true, so the error from the first failure is not overwritten
  // by later steps.
  ok = ok && seedHeaderLists(s, "DictionaryList_ProjectHeader", ProjectHeaderListNames());
  ok = ok && seedHeaderLists(s, "DictionaryList_HoleHeader", HoleHeaderListNames());
  ok = ok && seedHeaderLists(s, "DictionaryList_SampleHeader", SampleHeaderListNames());
  ok = ok && seedStarterSoils(s) && seedSieveSet(s);
  TPropertyDefinitions cpt, dpt;
  cpt.CreateCPTParameters();
  dpt.CreateDPTParameters();
  ok = ok && seedParameters(db, "DictionaryList_CPTParameters", cpt, error) &&
       seedParameters(db, "DictionaryList_DPTParameters", dpt, error);
  ok = ok && s.insert("Dictionary_CasingTypes", {"Name", "Shortcut"}, {"Steel casing", "SC"}) >= 0;
  ok = ok && s.insert("Dictionary_Filters", {"Name", "Shortcut"}, {"Slotted filter", "SF"}) >= 0;
  ok = ok && s.insert("Dictionary_TestTypes", {"Name", "Shortcut"}, {"Vane test", "FVT"}) >= 0;
  // Translation panes list an item only through its language rows, so every seeded item gets its own.
  return ok && CompleteLanguageRows(db, error);
}
