/*
 * Holds the table list of the database as data and turns it into SQL for SQLite or PostgreSQL.
 * Small makers build column and table descriptions, buildTables strings them together, and
 * DatabaseTables keeps the result for the rest of the run. CreateSchema walks that list, skips
 * tables that are already there and runs what CreateTableStatements writes for the others, with
 * columnType picking the SQL type by backend. Lookups by name ignore case, because PostgreSQL
 * reports unquoted names in lower case. A table's place in the list matters twice: it sets the
 * order of creation and the number in its index names.
 */
#include "DatabaseSchema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace
{

using T = TColumnType;

// Short column makers keep the table list below readable as a list.
template <TColumnType Type> TColumnDef column(const char *name)
{
  return {name, Type};
}
// Each alias is a pointer to one instance of the column template, so i("HoleID") yields an Integer
// column named HoleID with Size left at 0.
constexpr auto i = column<T::Integer>;
constexpr auto sm = column<T::Small>;
constexpr auto f = column<T::Float>;
constexpr auto b = column<T::Boolean>;
constexpr auto memo = column<T::Memo>;
constexpr auto dt = column<T::DateTime>;
constexpr auto blob = column<T::Blob>;
constexpr auto guid = column<T::Guid>;
TColumnDef id()
{
  // The name ID is relied on elsewhere: owner links point to it by default, and the seeding code
  // reads new identities with RETURNING ID.
  return {"ID", T::Identity};
}
TColumnDef t(const char *name, int size = 20)
{
  return {name, T::Text, size};
}

// A detail table whose rows belong to one row of its owner.
TTableDef detail(const char *name, const char *ownerColumn, const char *owner,
                 std::vector<TColumnDef> columns, const char *ownerKey = "ID")
{
  // The owner column must also be among the columns passed in; the link only names it and does not
  // add it. The empty braces mean no unique key, so one owner may have many rows.
  return {name, std::move(columns), {}, {{ownerColumn, owner, ownerKey}}};
}

// The language twin of a dictionary table: one row per item and language.
TTableDef twin(const char *item, const char *itemColumn, int nameSize, int shortcutSize,
               const char *itemKey = "ID", std::vector<TColumnDef> extra = {})
{
  // The unique key allows one row per item and language. With two owner links, a row goes when
  // either its item or its language is deleted. For example, twin("SoilDefinitions", "SoilID",
  // 255, 32) describes SoilDefinitions_Languages with SoilID, LangID, Name and Shortcut, where
  // SoilID refers to SoilDefinitions.ID.
  TTableDef table{QString(item) + "_Languages",
                  {i(itemColumn), i("LangID")},
                  {{itemColumn, "LangID"}},
                  {{itemColumn, item, itemKey}, {"LangID", "Dictionary_Languages", "ID"}}};
  // A name size of 0 leaves out both text columns, whatever the shortcut size; the two sieve
  // tables use this and keep just the link columns.
  if (nameSize > 0) {
    table.Columns.push_back(t("Name", nameSize));
    table.Columns.push_back(t("Shortcut", shortcutSize));
  }
  for (TColumnDef &c : extra)
    table.Columns.push_back(std::move(c));
  return table;
}

std::vector<TColumnDef> parameterColumns()
{
  // Shared by the CPT and DPT parameter tables, so a change here alters both. seedParameters fills
  // these columns by name for either table.
  return {id(),
          i("ParameterID"),
          t("Name", 100),
          t("Shortcut", 20),
          sm("UnitGroup"),
          sm("DisplayUnit"),
          f("Minimum"),
          f("Maximum"),
          f("GridStep"),
          sm("Precision"),
          b("SystemProperty"),
          sm("DisplaySymbol"),
          i("SymbolColor"),
          f("SymbolSize"),
          b("SymbolFilled"),
          i("LineColor"),
          f("LineWidth"),
          sm("LineStyle"),
          b("LineVisible"),
          sm("ValidFor")};
}

std::vector<TColumnDef> headerValueColumns(const char *owner)
{
  // The owner column's name is a parameter because projects, holes, samples and DPT tests each
  // keep header values in this shape. There is no ID column, so an insert into such a table has no
  // identity to return.
  return {i(owner),       i("HeaderID"),  t("StringValue", 255), i("DictionaryDBID"),
          b("BoolValue"), f("FloatValue")};
}

void addHeaderDictionary(std::vector<TTableDef> &tables, const char *list, const char *values,
                         int valueNameSize, int valueTwinNameSize)
{
  // HeaderID is declared unique because the twin on the next line refers to it instead of ID, and
  // a foreign key needs a unique target.
  tables.push_back(
      {list, {id(), i("HeaderID"), t("Name", 255), t("Shortcut", 32), sm("Type")}, {{"HeaderID"}}, {}});
  tables.push_back(twin(list, "HeaderID", 255, 32, "HeaderID"));
  // Values point to their list through HeaderID as a plain integer with no owner link, so the
  // database neither checks it nor cascades along it. Their twin refers to the value's own ID.
  tables.push_back({values, {id(), i("HeaderID"), t("Name", valueNameSize), t("Shortcut", 32)}, {}, {}});
  tables.push_back(twin(values, "HeaderValueID", valueTwinNameSize, 32));
}

std::vector<TTableDef> buildTables()
{
  // Tables must be added after those they refer to: PostgreSQL rejects a REFERENCES clause that
  // names a table not yet created.
  std::vector<TTableDef> tables;
  auto add = [&](TTableDef table) { tables.push_back(std::move(table)); };

  add({"DatabaseID", {guid("ID"), f("DBVersion")}, {}, {}});
  // Comes before the first twin, since each language table refers to it through LangID.
  add({"Dictionary_Languages", {id(), t("Name", 128), t("Shortcut", 8)}, {}, {}});

  // Soils and how they are drawn.
  add({"SoilDefinitions_Images", {id(), blob("Bitmap")}, {}, {}});
  // BitmapID is a plain number here. Only columns named in an owner link get a foreign key, so
  // removing an image leaves the styles that mention it.
  add({"SoilDefinitions_DisplayStyles",
       {id(), t("Name", 255), i("BitmapID"), i("Color"), b("System"), i("HatchID"), f("Scale")},
       {},
       {}});
  add({"SoilDefinitions_SoilStandards",
       {id(), t("StandardName", 255), t("StandardShortcut", 32), b("System"), sm("SymbolDisplayMethod")},
       {},
       {}});
  add({"SoilDefinitions_Categories", {id(), t("Name", 64), t("Shortcut", 8)}, {}, {}});
  add(twin("SoilDefinitions_Categories", "SoilCategoryID", 64, 8));
  add({"SoilDefinitions_Sedimentation", {id(), t("Name", 255), t("Shortcut", 32), i("ParentID")}, {}, {}});
  add(twin("SoilDefinitions_Sedimentation", "SoilSedimentationID", 255, 32));
  add({"SoilDefinitions_Chronostratygraphy",
       {id(), t("Name", 255), t("Shortcut", 32), i("ParentID")},
       {},
       {}});
  add(twin("SoilDefinitions_Chronostratygraphy", "ChronoID", 255, 32));
  // Deleting a soil standard removes its soils, and through them their language rows and category
  // links. The display style, sedimentation, chronostratigraphy and base soil columns carry no
  // foreign key and do not cascade.
  add(detail("SoilDefinitions", "SoilStandardID", "SoilDefinitions_SoilStandards",
             {id(), i("SoilStandardID"), t("Name", 255), t("Shortcut", 32), i("SOIL_DISPLAY"),
              i("Sedimentation"), i("Chronostratygraphy"), b("IsUnknown"), i("BaseSoilID")}));
  add(twin("SoilDefinitions", "SoilID", 255, 32));
  // Owned by the soil alone; deleting a category does not remove these rows.
  add(detail("SoilDefinitions_SoilCategory", "SoilID", "SoilDefinitions",
             {id(), i("SoilID"), i("SoilCategoryID"), i("OrderNumber")}));

  // Simple dictionaries.
  add({"Dictionary_TestTypes", {id(), t("Name", 255), t("Shortcut", 32)}, {}, {}});
  add(twin("Dictionary_TestTypes", "TestTypeID", 255, 255));
  add({"Dictionary_CasingTypes", {id(), t("Name", 50), t("Shortcut", 10)}, {}, {}});
  add(twin("Dictionary_CasingTypes", "CasingTypeID", 50, 10));
  add({"Dictionary_Filters", {id(), t("Name", 50), t("Shortcut", 10)}, {}, {}});
  add(twin("Dictionary_Filters", "FilterID", 50, 10));
  add({"Dictionary_Backfilling_Materials",
       {id(), t("Name", 50), t("Shortcut", 10), i("DisplayStyleID")},
       {},
       {}});
  add(twin("Dictionary_Backfilling_Materials", "BackfillingMaterialID", 50, 10));
  add({"Dictionary_UserLayers", {id(), t("Name", 255), t("Shortcut", 32), i("UserGroup")}, {}, {}});
  add(twin("Dictionary_UserLayers", "UserLayerID", 255, 255));
  add({"Dictionary_SieveSets", {id(), t("Name", 255), t("Shortcut", 255)}, {}, {}});
  add(twin("Dictionary_SieveSets", "SieveSetID", 0, 0));
  add(detail("Dictionary_SieveSets_Members", "SieveSetID", "Dictionary_SieveSets",
             {id(), i("SieveSetID"), t("Name", 255), t("Shortcut", 32), f("Size"), b("Favorite")}));
  add(twin("Dictionary_SieveSets_Members", "SieveMemberID", 0, 0));
  add({"Dictionary_TableHeader",
       {id(), i("HeaderID"), t("Name", 50), t("TableDescription", 50), t("Shortcut", 10)},
       {},
       {}});
  // HeaderID in the twin holds the ID of the Dictionary_TableHeader row, not that table's own
  // HeaderID column, because the key argument is "ID". The extra column gives the description a
  // translation too.
  add(twin("Dictionary_TableHeader", "HeaderID", 50, 10, "ID", {t("TableDescription", 50)}));

  // Layer, sample and hole parameter definitions with their value lists.
  add({"DictionaryList_Layer_Properties",
       {id(),
        i("PropertyID"),
        t("DisplayName", 255),
        t("Shortcut", 32),
        sm("Type"),
        sm("UnitGroup"),
        sm("DisplayUnit"),
        f("Minimum"),
        f("Maximum"),
        f("GridStep"),
        sm("Precision"),
        b("SystemProperty"),
        sm("DisplaySymbol"),
        i("SymbolColor"),
        f("SymbolSize"),
        i("LineColor"),
        f("LineWidth"),
        sm("LineStyle"),
        b("LineVisible"),
        i("ValidFor"),
        b("SymbolFilled"),
        b("CanAddDictionaryValues"),
        b("CanDeleteDictionaryValues"),
        sm("Calculation_CharacteristicMethod")},
       {{"PropertyID"}},
       {}});
  // Keyed on PropertyID rather than ID, which the unique key on PropertyID above makes possible.
  // The value list below refers to the same column.
  add(twin("DictionaryList_Layer_Properties", "PropertyID", 255, 32, "PropertyID"));
  add({"DictionaryList_Layer_Properties_DictionaryValues",
       {id(), i("PropertyID"), t("Name", 255), t("Shortcut", 32), i("SystemValue")},
       {},
       {{"PropertyID", "DictionaryList_Layer_Properties", "PropertyID"}}});
  add(twin("DictionaryList_Layer_Properties_DictionaryValues", "LayerPropertyValueID", 255, 32));
  add({"DictionaryList_CPTParameters", parameterColumns(), {}, {}});
  // Despite its name, ParameterID in this twin and the DPT one refers to the definition row's ID,
  // since no other item key is passed.
  add(twin("DictionaryList_CPTParameters", "ParameterID", 100, 20));
  add({"DictionaryList_DPTParameters", parameterColumns(), {}, {}});
  add(twin("DictionaryList_DPTParameters", "ParameterID", 100, 20));

  addHeaderDictionary(tables, "DictionaryList_HoleHeader", "DictionaryList_HoleHeader_DictionaryValues", 128,
                      128);
  addHeaderDictionary(tables, "DictionaryList_ProjectHeader", "DictionaryList_ProjectHeader_DictionaryValues",
                      128, 255);
  // The value table's name is passed in whole and its twin is derived from it, so this spelling
  // also appears in the language table's name.
  addHeaderDictionary(tables, "DictionaryList_SampleHeader", "DictionaryList_SampleHeader_DictionariesValues",
                      255, 255);

  // Projects, holes and what a hole holds.
  add({"Projects", {id(), b("Archive")}, {}, {}});
  add(detail("Projects_Header", "ProjectID", "Projects", headerValueColumns("ProjectID")));
  // ProjectID is written without an owner link, unlike in Projects_Header: the database does not
  // cascade from a project to its holes and creates no index on this column.
  add({"Holes",
       {id(),
        i("ProjectID"),
        t("Name", 255),
        t("Short_name", 20),
        i("Type"),
        i("Drill"),
        i("Drill_company"),
        i("Supervisor"),
        i("Equipment"),
        i("Realization"),
        i("Liquidation"),
        f("X"),
        f("Y"),
        f("Z"),
        f("InitialWL"),
        f("StabilizedWL"),
        dt("InitialWL_date"),
        dt("StabilizedWL_date"),
        i("Client"),
        memo("Comment"),
        dt("StartDate"),
        dt("EndDate"),
        i("Location"),
        t("ActiveUser", 100),
        t("ActiveComputer", 100),
        dt("TimeStamp"),
        t("LockToken", 38)},
       {},
       {}});
  // Only the project owns these rows; HoleID has no foreign key, so deleting a hole leaves its
  // entry here.
  add(detail("Projects_Additional_Holes", "ProjectID", "Projects", {i("ProjectID"), i("HoleID")}));
  add(detail("Hole_Header", "HoleID", "Holes", headerValueColumns("HoleID")));
  add(detail("Hole_SoilStandards", "HoleID", "Holes", {i("HoleID"), i("SoilStandardID"), i("OrderNumber")}));
  add(detail("Hole_Layers", "HoleID", "Holes",
             {id(), i("HoleID"), f("Roof"), f("Floor"), i("SoilID"), memo("Comment")}));
  // ArrayIndex and ArryIndex are two separate columns, so the spelling has to be kept when reading
  // or writing either one.
  add(detail("Hole_Layers_Properties", "LayerID", "Hole_Layers",
             {i("LayerID"), i("PropertyID"), i("ArrayIndex"), memo("TextValue"), f("FloatValue"),
              i("DictionaryIndex"), i("ValueMode"), i("CalculationMethod"), i("ValueSourceID"),
              i("ArryIndex"), i("ArryDBID")}));
  add(detail("Hole_Layers_Soils", "LayerID", "Hole_Layers",
             {i("LayerID"), i("SoilStandardID"), i("SoilID")}));
  add(detail("Hole_Layers_Admixtures", "LayerID", "Hole_Layers", {i("LayerID"), i("AdmixtureID")}));
  add(detail("Hole_UserLayers", "HoleID", "Holes",
             {i("HoleID"), i("UserLayerLevel"), i("LayerID"), f("Roof"), f("Floor"), memo("Comment")}));
  add(detail("Hole_Samples", "HoleID", "Holes",
             {id(), i("HoleID"), guid("GUID"), memo("Comment"), f("Depth")}));
  add(detail("Hole_Samples_Header", "SampleID", "Hole_Samples", headerValueColumns("SampleID")));
  add(detail("Hole_Samples_Parameters_Values", "SampleID", "Hole_Samples",
             {i("SampleID"), i("ParameterID"), f("Value")}));
  add(detail("Hole_Samples_RollingTests", "SampleID", "Hole_Samples",
             {i("SampleID"), i("Value"), memo("Comment")}));
  add(detail("Hole_Samples_SieveAnalysis", "SampleID", "Hole_Samples",
             {id(), i("SampleID"), i("SieveSetID"), f("Weight"), f("PanWeight"), t("Name", 255),
              f("InitialSampleWeight")}));
  add(detail("Hole_Sample_SieveAnalysis_Values", "SieveAnalysisID", "Hole_Samples_SieveAnalysis",
             {i("SieveAnalysisID"), i("SieveSizeID"), f("Value")}));
  // SampleLink has the same type as the GUID column of Hole_Samples, but no foreign key ties the
  // two.
  add(detail("Hole_Parameters_Values", "HoleID", "Holes",
             {id(), i("HoleID"), i("ParameterID"), f("Depth"), f("Value"), guid("SampleLink"), f("DepthTo")}));
  add(detail("Hole_PerformedTests", "HoleID", "Holes",
             {id(), i("HoleID"), i("TestType"), memo("Description")}));
  add(detail("Hole_PerformedTests_Parameters", "PerformedTestID", "Hole_PerformedTests",
             {id(), i("PerformedTestID"), i("ParameterID"), memo("Description")}));
  add(detail("Hole_PerformedTests_Parameters_Values", "PerformedTestParameterID",
             "Hole_PerformedTests_Parameters",
             {id(), i("PerformedTestParameterID"), f("Depth"), f("Value"), memo("Description")}));
  add(detail("Hole_DPTTests", "HoleID", "Holes", {id(), i("HoleID"), i("MeasurementType")}));
  add(detail("Hole_DPTTest_Header", "DPTTestID", "Hole_DPTTests", headerValueColumns("DPTTestID")));
  add(detail("Hole_DPTTest_Measurements", "DPTTestID", "Hole_DPTTests",
             {i("DPTTestID"), i("Number"), f("Value")}));
  add(detail("Hole_DPTTest_VaneMeasurements", "DPTTestID", "Hole_DPTTests",
             {i("DPTTestID"), f("Depth"), f("Value")}));
  add(detail(
      "Hole_Piezometers", "HoleID", "Holes",
      {id(), i("HoleID"), f("WaterLevel"), f("InnerPipeLength"), f("OuterPipeLength"), memo("Description"),
       f("SensorDepth")}));
  add(detail("Hole_Piezometers_Measurements", "PiezometerID", "Hole_Piezometers",
             {i("PiezometerID"), dt("Date"), f("Measurement"), memo("Comment")}));
  add(detail("Hole_Piezometer_Filters", "PiezometerID", "Hole_Piezometers",
             {i("PiezometerID"), i("FilterID"), f("Top"), f("Bottom"), memo("Description")}));
  add(detail("Hole_Diameters", "HoleID", "Holes",
             {i("HoleID"), f("ToDepth"), f("Diameter"), memo("Description"), i("CasingTypeID")}));
  add(detail("Hole_WaterLevels", "HoleID", "Holes",
             {i("HoleID"), f("Drilled"), f("Stabilized"), dt("DrilledDate"), dt("StabilizedDate"),
              memo("Comment")}));
  add(detail("Hole_WaterLeaks", "HoleID", "Holes", {i("HoleID"), f("Depth"), memo("Comment")}));
  add(detail("Hole_BackFilling", "HoleID", "Holes",
             {i("HoleID"), f("Top"), f("Bottom"), i("BackfilingMaterialID"), memo("Description")}));
  add(detail("Tests_CPT", "ProjectID", "Projects", {id(), i("ProjectID"), memo("Path"), dt("Modified"), i("DataCount")}));
  add(detail("Tests_CPT_Header", "CPTTestID", "Tests_CPT",
             {i("CPTTestID"), i("CPTHeaderID"), memo("TextValue"), b("BoolValue"), f("FloatValue")}));
  add(detail("Tests_CPT_Data", "CPTTestID", "Tests_CPT",
             {i("CPTTestID"), i("CPTParameterID"), blob("Data")}));
  add(detail("Tests_CPT_Values", "CPTTestID", "Tests_CPT",
             {i("CPTTestID"), i("CPTParameterID"), f("Value")}));
  // Links holes and CPT tests in both directions, so it is written out: detail takes just one
  // owner. Deleting either side removes the link row but not the other side.
  add({"Hole_CPTTests",
       {i("HoleID"), i("CPTTestID")},
       {},
       {{"HoleID", "Holes", "ID"}, {"CPTTestID", "Tests_CPT", "ID"}}});
  return tables;
}

QString columnType(const TColumnDef &c, TDatabaseBackend backend)
{
  // Every type that differs between the backends is chosen through this flag. A new TColumnType
  // needs a case in the switch below.
  const bool pg = backend == TDatabaseBackend::PostgreSQL;
  switch (c.Type) {
  case T::Identity:
    // BY DEFAULT lets an insert supply its own ID, which the starter soil standard does with 0.
    // SQLite accepts AUTOINCREMENT only after exactly INTEGER PRIMARY KEY. The primary key is
    // declared here, so a table without an identity column has none.
    return pg ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
  case T::Integer:
  case T::Small: // an unsigned 16-bit value needs more than PostgreSQL's signed SMALLINT
    return "INTEGER";
  case T::Float:
    return pg ? "DOUBLE PRECISION" : "REAL";
  case T::Boolean:
    return "BOOLEAN";
  case T::Text:
    // PostgreSQL rejects text longer than this, while SQLite ignores the length, so an overlong
    // value can pass on one backend and fail on the other.
    return QString("VARCHAR(%1)").arg(c.Size);
  case T::Memo:
    return "TEXT";
  case T::DateTime:
    // SQLite keeps the ISO text with milliseconds that the binding writes.
    return pg ? "TIMESTAMP(3) WITH TIME ZONE" : "TEXT";
  case T::Blob:
    return pg ? "BYTEA" : "BLOB";
  case T::Guid:
    // 38 characters leave room for the 32 digits, 4 hyphens and 2 braces of a GUID in text form.
    return pg ? "UUID" : "VARCHAR(38)";
  }
  // Reached only by a type without a case above; the column would then be declared with no SQL
  // type.
  return {};
}

} // namespace

const TColumnDef *TTableDef::FindColumn(const QString &name) const
{
  // The result points into Columns, so it holds only while this table definition lives and its
  // column list is unchanged.
  for (const TColumnDef &c : Columns)
    if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
      return &c;
  return nullptr;
}

const std::vector<TTableDef> &DatabaseTables()
{
  // Built on the first call and never changed afterwards, which keeps pointers from FindTableDef
  // valid until the program ends.
  static const std::vector<TTableDef> tables = buildTables();
  return tables;
}

const TTableDef *FindTableDef(const QString &name)
{
  for (const TTableDef &table : DatabaseTables())
    if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
      return &table;
  return nullptr;
}

TDatabaseBackend BackendOf(const QSqlDatabase &db)
{
  // Any driver other than QPSQL is treated as SQLite, including the empty name of a connection
  // without a driver.
  return db.driverName() == "QPSQL" ? TDatabaseBackend::PostgreSQL : TDatabaseBackend::SQLite;
}

QStringList CreateTableStatements(const TTableDef &table, TDatabaseBackend backend)
{
  // Columns come first and table constraints after them, as SQL requires. Hole_Layers_Admixtures
  // becomes CREATE TABLE Hole_Layers_Admixtures (LayerID INTEGER, AdmixtureID INTEGER, FOREIGN KEY
  // (LayerID) REFERENCES Hole_Layers (ID) ON DELETE CASCADE).
  QStringList parts;
  for (const TColumnDef &c : table.Columns)
    parts << c.Name + " " + columnType(c, backend);
  for (const QStringList &key : table.UniqueKeys)
    parts << "UNIQUE (" + key.join(", ") + ")";
  for (const TOwnerLink &owner : table.Owners)
    parts << QString("FOREIGN KEY (%1) REFERENCES %2 (%3) ON DELETE CASCADE")
                 .arg(owner.Column, owner.Table, owner.TableColumn);
  QStringList statements{"CREATE TABLE " + table.Name + " (" + parts.join(", ") + ")"};
  // Detail rows are read by their owner; without an index every hole load would scan the table.
  // Index names are short: PostgreSQL cuts identifiers at 63 characters.
  const auto &all = DatabaseTables();
  // The distance from the start of the list becomes the prefix: SoilDefinitions_SoilCategory is at
  // index 13, so its index is ix13_SoilID. Index names must be unique across tables, and the
  // number keeps many HoleID indexes apart. Adding tables at the end leaves the existing numbers
  // as they are.
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const TTableDef &t) { return t.Name == table.Name; });
  const QString prefix = QString("ix%1_").arg(found - all.begin());
  // A language table thus gets one index here, on its item column, and Hole_CPTTests gets two.
  // Deleting an owner also uses these indexes to find the rows to cascade to.
  for (const TOwnerLink &owner : table.Owners)
    if (owner.Column != "LangID")
      statements << QString("CREATE INDEX %1%2 ON %3 (%2)").arg(prefix, owner.Column, table.Name);
  return statements;
}

bool CreateSchema(QSqlDatabase &db, QString &error)
{
  const TDatabaseBackend backend = BackendOf(db);
  for (const TTableDef &table : DatabaseTables()) {
    // An existing table is skipped whole: its columns and indexes are not compared with the
    // definition, so a column added to the list does not reach older databases through this
    // function.
    if (TableExists(db, table.Name))
      continue;
    for (const QString &statement : CreateTableStatements(table, backend)) {
      QSqlQuery query(db);
      if (!query.exec(statement)) {
        // Stops at the first failure with the driver's text. No transaction is opened here, so
        // unless the caller holds one, tables created earlier in the loop remain.
        error = query.lastError().text();
        return false;
      }
    }
    if (!TableExists(db, table.Name)) {
      error = "Table: " + table.Name;
      return false;
    }
  }
  return true;
}

QString BackendTableName(const QSqlDatabase &db, const QString &name)
{
  // Asks the database for its table list on each call, so a table created a moment ago is seen. On
  // PostgreSQL, "Hole_Layers" gives back "hole_layers".
  for (const QString &existing : db.tables())
    if (existing.compare(name, Qt::CaseInsensitive) == 0)
      return existing;
  return {};
}

bool TableExists(const QSqlDatabase &db, const QString &name)
{
  return !BackendTableName(db, name).isEmpty();
}
