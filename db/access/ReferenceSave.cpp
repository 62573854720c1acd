// Writing edited reference items back, and what follows an editor's own posts and deletions.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "HeaderDictionaries.h"
#include "LayerTypes.h"
#include "PropertyDefinitions.h"
#include "ReferenceCommon.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QImage>

#include <set>

using namespace refsql;

namespace
{

// Ors the enumerators of the listed types into one integer for the ValidFor column. A type missing
// from the list leaves no mark in the result, and an empty set gives 0.
int validForBits(const TDBDataTypes &types)
{
  int bits = 0;
  for (TDBDataType t : {dtLayers, dtSamples, dtExternals, dtDPT, dtSieveAnalysis, dtCPT, dtVane})
    if (types.Contains(t))
      bits |= t;
  return bits;
}

// The return value tells whether the query ran, and found whether it gave a row. On failure found
// keeps its old value, so callers must test the return value first.
bool exists(const QSqlDatabase &db, const QString &sql, const QVariantList &values, bool &found,
            QString &error)
{
  Rows rows;
  if (!select(db, sql, values, rows, error))
    return false;
  found = !rows.empty();
  return true;
}

// Zero and negative numbers both become NULL, so a reference that is not set never reaches the
// column as a number.
QVariant positiveOrNull(int value)
{
  return value > 0 ? QVariant(value) : nullInt();
}

// Updates the language row of (item, language) or adds it.
bool writeLanguageRow(const QSqlDatabase &db, const QString &table, const QString &itemColumn, int itemID,
                      int languageID, const QStringList &columns, const QVariantList &values, QString &error)
{
  QStringList sets;
  for (const QString &c : columns)
    sets << c + " = ?";
  // The update runs first and its row count decides whether an insert is needed, which saves a
  // separate lookup.
  int affected = 0;
  QVariantList updateValues = values;
  // The two key values go last because their placeholders stand in the WHERE clause, after those
  // of the SET list.
  updateValues << itemID << languageID;
  if (!exec(db,
            QString("UPDATE %1 SET %2 WHERE %3 = ? AND LangID = ?").arg(table, sets.join(", "), itemColumn),
            updateValues, error, &affected))
    return false;
  if (affected > 0)
    return true;
  // Here the keys come first, so the values are put together again in this order instead of
  // reusing updateValues.
  QStringList insertColumns{itemColumn, "LangID"};
  insertColumns << columns;
  QVariantList insertValues{itemID, languageID};
  insertValues << values;
  // One placeholder per column: with Name and Shortcut the list has four columns, giving "?, ?, ?,
  // ?".
  QStringList marks;
  for (qsizetype i = 0; i < insertColumns.size(); ++i)
    marks << "?";
  return exec(
      db, QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, insertColumns.join(", "), marks.join(", ")),
      insertValues, error);
}

// Encodes the image in memory as a complete BMP, file header included, which is the form
// AppendImage and UpdateImage store in the Bitmap column.
QByteArray windowsBitmap(const QImage &image)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

} // namespace

// Soils ------------------------------------------------------------------------------------------

int TdbModule::SaveSoil(TSoilType *aSoil)
{
  if (!aSoil)
    return ssNoSoil;
  // The standard, the display style and the soil's own row are checked before the first write, so
  // each of these refusals returns its own code with no row changed.
  const QSqlDatabase db = Connection();
  bool found = false;
  if (!exists(db, "SELECT ID FROM SoilDefinitions_SoilStandards WHERE ID = ?", {aSoil->StandardID()}, found,
              LastError))
    return ssDatabaseError;
  if (!found)
    return ssNoStandard;
  if (!exists(db, "SELECT ID FROM SoilDefinitions_DisplayStyles WHERE ID = ?", {aSoil->DisplayStyleID()},
              found, LastError))
    return ssDatabaseError;
  if (!found) {
    // A soil whose style no longer exists gets the default style. The new ID is set on the
    // caller's object too, and it stays there even if a later step fails.
    const TDELayerType *fallback = Globals ? Globals->DisplayStyles->DefaultStyle() : nullptr;
    if (!fallback)
      return ssNoDisplayStyle;
    aSoil->SetDisplayStyleID(fallback->ID);
  }
  // An ID of -1 marks a soil that has no row yet; any other ID must still be found in the table.
  const bool isNew = aSoil->ID() == -1;
  if (!isNew) {
    if (!exists(db, "SELECT ID FROM SoilDefinitions WHERE ID = ?", {aSoil->ID()}, found, LastError))
      return ssDatabaseError;
    if (!found)
      return ssNoRow;
  }
  // A variant keeps its link to the base soil, so it reloads as a variant.
  QVariant baseSoil = nullInt();
  // The linked base soil object takes precedence; the bare BaseSoilTypeID counts only when there
  // is no such object. With neither, the column becomes NULL.
  if (aSoil->BaseSoil())
    baseSoil = aSoil->BaseSoil()->ID();
  else if (aSoil->BaseSoilTypeID > 0)
    baseSoil = aSoil->BaseSoilTypeID;
  const QStringList columns{"Name",      "Shortcut",  "SOIL_DISPLAY", "Sedimentation", "Chronostratygraphy",
                            "IsUnknown", "BaseSoilID"};
  // The order must match the column list above. Only a sedimentation ID of 0 turns into NULL, so
  // negative ones are stored as they are, whereas a chrono ID of 0 or less becomes NULL.
  const QVariantList values{aSoil->DefaultName(),
                            aSoil->DefaultShortcut(),
                            aSoil->DisplayStyleID(),
                            aSoil->SedimentationID() != 0 ? QVariant(aSoil->SedimentationID()) : nullInt(),
                            positiveOrNull(aSoil->ChronoID()),
                            dbv::Boolean(aSoil->Unknown),
                            baseSoil};
  bool posted;
  int id = aSoil->ID();
  if (isNew) {
    // The standard is written only on insert. Saving an existing soil therefore never moves it to
    // another standard.
    QStringList insertColumns{"SoilStandardID"};
    insertColumns << columns;
    QVariantList insertValues{aSoil->StandardID()};
    insertValues << values;
    id = insert(db, "SoilDefinitions", insertColumns, insertValues, LastError);
    posted = id >= 0;
  } else {
    posted = update(db, "SoilDefinitions", columns, values, "ID", aSoil->ID(), LastError);
  }
  if (!posted) {
    ui::showMessage(QString("Error saving soil. ID: %1").arg(aSoil->ID()));
    return ssDatabaseError;
  }
  // Posting a soil row completes its language rows.
  LastError.clear();
  // False alone does not stop the save. LastError was emptied just before, so text in it now must
  // come from this call, and only then is the result a database error.
  if (!ItemPosted("SoilDefinitions", id) && !LastError.isEmpty())
    return ssDatabaseError;
  // Only a new soil takes over the generated ID and joins the favourites of its standard; saving
  // it again leaves the favourites alone.
  if (isNew) {
    aSoil->SetID(id);
    if (Globals)
      Globals->Config->SoilFavorities.AppendStandard(aSoil->StandardID())->Add(id);
  }
  // The components are replaced as a whole: deleting the old rows first removes dropped components
  // and lets the order numbers start afresh.
  if (!exec(db, "DELETE FROM SoilDefinitions_SoilCategory WHERE SoilID = ?", {id}, LastError))
    return ssDatabaseError;
  const std::vector<int> &components = aSoil->SoilCategories();
  // Entries of 0 or less are skipped but still use up their position, so components 5, 0, 7 are
  // stored with order numbers 0 and 2.
  for (std::size_t i = 0; i < components.size(); ++i)
    if (components[i] > 0 &&
        insert(db, "SoilDefinitions_SoilCategory", {"SoilID", "OrderNumber", "SoilCategoryID"},
               {id, int(i), components[i]}, LastError) < 0)
      return ssDatabaseError;
  // Translations are only updated, never inserted, so this loop has to come after ItemPosted,
  // which completes the language rows.
  for (int i = 0; i < aSoil->Languages().Count(); ++i) {
    const TLanguageValue *translation = aSoil->Languages().Get(i);
    int affected = 0;
    if (!exec(db,
              "UPDATE SoilDefinitions_Languages SET Name = ?, Shortcut = ? WHERE SoilID = ? AND LangID = ?",
              {translation->Name(), translation->Shortcut(), id, translation->LanguageID}, LastError,
              &affected))
      return ssDatabaseError;
    // No matching row for a language ends the save with its own code. The soil row and its
    // components have already been written by then.
    if (affected == 0)
      return ssNoLanguageRow;
  }
  return ssOK;
}

// Brings the shared list in line with a standard's row and makes sure the standard has at least
// one soil. It returns false when the row cannot be read or does not exist, before anything in
// memory changes.
bool TdbModule::SoilStandardPosted(int aSoilStandardID)
{
  if (!Globals)
    return false;
  TTabulonGlobals &g = *Globals;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT * FROM SoilDefinitions_SoilStandards WHERE ID = ?", {aSoilStandardID}, rows,
              LastError) ||
      rows.empty())
    return false;
  const Row &r = rows.front();
  // Looking the standard up first lets a repeated post refresh the same object instead of adding a
  // second one.
  TSoilStandard *standard = g.SoilStandards->GetSoilStandardByID(aSoilStandardID);
  if (!standard) {
    // The list takes ownership of the new standard, and the pointer it returns is used from here
    // on. The stages, sedimentations and chrono values are passed as plain pointers and stay owned
    // by the globals.
    standard = g.SoilStandards->Add(std::make_unique<TSoilStandard>(
        aSoilStandardID, g.Config->LanguageID, g.SoilStages.get(), g.Sedimentations.get(), g.Chrono.get()));
    standard->Favorities = g.Config->SoilFavorities.AppendStandard(aSoilStandardID);
  }
  standard->SetStandardName(text(r, "StandardName"));
  standard->SetStandardShortcut(text(r, "StandardShortcut"));
  standard->SymbolBuildMode = toInt(r, "SymbolDisplayMethod");
  // The database is asked, not the list in memory. Posting the same standard again thus adds no
  // second "Unknown" soil.
  bool hasSoils = false;
  if (!exists(db, "SELECT ID FROM SoilDefinitions WHERE SoilStandardID = ?", {aSoilStandardID}, hasSoils,
              LastError))
    return false;
  if (hasSoils)
    return true;
  // Every standard has its "Unknown" soil.
  TSoilType unknown(g.Config->LanguageID, nullptr, g.SoilStages.get(), g.Sedimentations.get(), g.Chrono.get(),
                    nullptr);
  unknown.SetDefaultName("Unknown");
  unknown.Unknown = true;
  unknown.SetStandardID(aSoilStandardID);
  // SaveSoil has to run before the soil joins the list, because it sets the ID that AddSoil needs.
  // It also finds the standard's row, which was read above.
  if (SaveSoil(&unknown) != ssOK)
    return false;
  // The local soil ends with this method, so the list creates its own and copies the contents
  // over.
  standard->AddSoil(unknown.ID())->Assign(&unknown);
  return true;
}

// Works on the shared list only and runs no SQL. The list is marked as changed once the standard
// is out of it.
void TdbModule::SoilStandardDeleted(int aSoilStandardID)
{
  if (!Globals)
    return;
  Globals->SoilStandards->Remove(aSoilStandardID);
  Globals->SoilStandards->SetChanged(true);
}

// Genesis and chronostratigraphy ---------------------------------------------------------------------

namespace
{

// Carries what the recursive save needs for either tree, so both share one routine. The error
// member refers to the module's LastError, so a failure deep in the tree is seen there directly.
// saveTree initialises the members by position, which ties its initialiser to their order.
struct TreeSaver {
  QSqlDatabase db;
  QString table;
  QString languageTable;
  QString itemColumn;
  // Must be filled before save is called, since a changed value gets a language row for exactly
  // these IDs.
  std::vector<int> languages;
  QString &error;

  // Writes a value before its children, because a new parent gets its ID only on insert and the
  // children store that ID. If a new parent receives 12, its children are then written with
  // ParentID 12. The first error ends the whole walk.
  bool save(TDictionaryValue *value)
  {
    // An edited translation is enough to write the main row again as well.
    const bool changed = value->Changed() || value->Languages().AnyChanged();
    if (changed) {
      // A value at the top of the tree has no parent and stores NULL.
      const QVariant parent = value->Parent ? QVariant(value->Parent->ID()) : nullInt();
      const QStringList columns{"Name", "Shortcut", "ParentID"};
      const QVariantList values{value->DefaultName(), value->DefaultShortcut(), parent};
      if (value->ID() == -1) {
        const int id = insert(db, table, columns, values, error);
        if (id < 0)
          return false;
        value->SetID(id);
      } else {
        int affected = 0;
        if (!update(db, table, columns, values, "ID", value->ID(), error, &affected))
          return false;
        // The row went meanwhile: the value and its descendants are left.
        if (affected == 0)
          return true;
      }
      for (int language : languages) {
        // A language without a translation gets an empty one in memory too, so the value and its
        // rows cover the same languages.
        TLanguageValue *translation = value->Languages().GetByLanguageID(language);
        if (!translation)
          translation = value->Languages().AddItem(language, QString(), QString());
        if (!writeLanguageRow(db, languageTable, itemColumn, value->ID(), language, {"Name", "Shortcut"},
                              {translation->Name(), translation->Shortcut()}, error))
          return false;
      }
    }
    // The children are visited even when the value itself is unchanged, as an edit may lie further
    // down.
    TDictionaryValues &children = value->Childrens();
    for (int i = 0; i < children.Count(); ++i)
      if (!save(children.Get(i)))
        return false;
    return true;
  }
};

// Gathers the IDs of all levels. New values all add the same -1, and the set keeps it once.
void collectIDs(const TDictionaryValues &values, std::set<int> &ids)
{
  for (int i = 0; i < values.Count(); ++i) {
    ids.insert(values.Get(i)->ID());
    collectIDs(values.Get(i)->Childrens(), ids);
  }
}

} // namespace

bool TdbModule::SaveChrono()
{
  return saveTree(true);
}

bool TdbModule::SaveSedimentation()
{
  return saveTree(false);
}

// Deletes the rows that have left the tree, then writes what changed. The stored IDs are read
// before any insert, so rows added by this save are not among the candidates for deletion.
bool TdbModule::saveTree(bool aChrono)
{
  if (!Globals)
    return false;
  TDictionaryValues *tree = aChrono ? Globals->Chrono.get() : Globals->Sedimentations.get();
  if (!tree)
    return true;
  TreeSaver saver{Connection(),
                  aChrono ? "SoilDefinitions_Chronostratygraphy" : "SoilDefinitions_Sedimentation",
                  aChrono ? "SoilDefinitions_Chronostratygraphy_Languages"
                          : "SoilDefinitions_Sedimentation_Languages",
                  aChrono ? "ChronoID" : "SoilSedimentationID",
                  {},
                  LastError};
  Rows rows;
  if (!select(saver.db, "SELECT ID FROM Dictionary_Languages ORDER BY ID", {}, rows, LastError))
    return false;
  for (const Row &r : rows)
    saver.languages.push_back(toInt(r, "ID"));
  // Higher IDs go first. Since parents are inserted before their children, a child usually has the
  // higher ID and is deleted before the row it points to.
  if (!select(saver.db, "SELECT ID FROM " + saver.table + " ORDER BY ID DESC", {}, rows, LastError))
    return false;
  std::set<int> inMemory;
  // Whatever is not in memory is deleted, so the tree must be fully loaded before it is saved. An
  // empty tree removes every row.
  collectIDs(*tree, inMemory);
  for (const Row &r : rows)
    if (!inMemory.count(toInt(r, "ID")) &&
        !exec(saver.db, "DELETE FROM " + saver.table + " WHERE ID = ?", {toInt(r, "ID")}, LastError))
      return false;
  for (int i = 0; i < tree->Count(); ++i)
    if (!saver.save(tree->Get(i)))
      return false;
  return true;
}

// Display styles and images ---------------------------------------------------------------------------

bool TdbModule::SaveDisplayStyle(TDELayerType *aDisplayStyle)
{
  if (!aDisplayStyle)
    return false;
  QSqlDatabase db = Connection();
  // A style with an ID of 0 or more must still have its row; a negative ID means it is new and
  // will be inserted.
  if (aDisplayStyle->ID >= 0) {
    bool found = false;
    if (!exists(db, "SELECT ID FROM SoilDefinitions_DisplayStyles WHERE ID = ?", {aDisplayStyle->ID}, found,
                LastError) ||
        !found)
      return false;
  }
  if (!db.transaction()) {
    LastError = db.lastError().text();
    return false;
  }
  const QStringList columns{"Name", "BitmapID", "Color", "HatchID", "Scale"};
  const QVariantList values{aDisplayStyle->Description, aDisplayStyle->ImageID, int(aDisplayStyle->Color),
                            aDisplayStyle->HatchID, dbv::Number(aDisplayStyle->Scale)};
  int id = aDisplayStyle->ID;
  bool ok;
  if (id < 0) {
    id = insert(db, "SoilDefinitions_DisplayStyles", columns, values, LastError);
    ok = id >= 0;
  } else {
    ok = update(db, "SoilDefinitions_DisplayStyles", columns, values, "ID", id, LastError);
  }
  // The commit is tried only after a successful write. If it fails, ok becomes false and the
  // rollback below handles both kinds of failure.
  if (ok && !db.commit()) {
    LastError = db.lastError().text();
    ok = false;
  }
  if (!ok) {
    db.rollback();
    return false;
  }
  // The ID is set only after the commit, so a rolled back insert leaves the style marked as new
  // and it can be saved again.
  aDisplayStyle->ID = id;
  if (Globals)
    Globals->DisplayStyles->Changed = true;
  return true;
}

bool TdbModule::AppendImage(const QImage *aBmp)
{
  if (!aBmp)
    return false;
  // The row comes first because the list in memory files the image under the ID the database
  // assigns.
  const int id =
      insert(Connection(), "SoilDefinitions_Images", {"Bitmap"}, {windowsBitmap(*aBmp)}, LastError);
  if (id < 0)
    return false;
  if (Globals) {
    Globals->DisplayStyleImages->Append(id, *aBmp);
    Globals->DisplayStyleImages->Changed = true;
  }
  return true;
}

bool TdbModule::UpdateImage(const QImage *aBmp, int aIndex)
{
  if (!aBmp)
    return false;
  int affected = 0;
  if (!update(Connection(), "SoilDefinitions_Images", {"Bitmap"}, {windowsBitmap(*aBmp)}, "ID", aIndex,
              LastError, &affected))
    return false;
  // No row with this ID counts as a failure, and the list in memory keeps its old picture.
  if (affected == 0)
    return false;
  if (Globals) {
    TDisplayStylesImageList &images = *Globals->DisplayStyleImages;
    // aIndex is a row ID, not a position, so it has to be translated. An image missing from the
    // list is skipped, yet the list is still marked as changed.
    const int index = images.IndexOfID(aIndex);
    if (index >= 0)
      images.Get(index)->Bitmap = *aBmp;
    images.Changed = true;
  }
  return true;
}

// Layer property definitions ----------------------------------------------------------------------------

bool TdbModule::SaveParameterDefinition(TPropertyDefinition *aParameter, bool aAllowOwerride)
{
  if (!aParameter)
    return false;
  const QSqlDatabase db = Connection();
  bool found = false;
  if (!exists(db, "SELECT ID FROM DictionaryList_Layer_Properties WHERE PropertyID = ?",
              {aParameter->PropertyID()}, found, LastError))
    return false;
  // An existing definition that may not be overwritten counts as success; neither its row nor the
  // object's ID and changed flag are touched.
  if (found && !aAllowOwerride)
    return true;
  QStringList columns{"PropertyID", "DisplayName", "Shortcut", "Type"};
  QVariantList values{aParameter->PropertyID(), aParameter->DefaultName(), aParameter->DefaultShortcut(),
                      int(aParameter->PropertyType())};
  // These 13 names pair by position with the values added in either branch below. A new column
  // here needs a value in the number branch and a higher loop count in the other.
  columns << "UnitGroup"
          << "DisplayUnit"
          << "Minimum"
          << "Maximum"
          << "GridStep"
          << "Precision"
          << "DisplaySymbol"
          << "SymbolColor"
          << "SymbolSize"
          << "LineColor"
          << "LineWidth"
          << "LineStyle"
          << "LineVisible";
  if (aParameter->PropertyType() == lptNumber) {
    const TLineSettings &line = aParameter->LineSettings();
    values << (aParameter->UnitGroup() ? QVariant(aParameter->UnitGroup()->ID) : nullInt())
           << (aParameter->DisplayUnit() ? QVariant(aParameter->DisplayUnit()->ID) : nullInt())
           << dbv::Number(aParameter->NativeMinimum()) << dbv::Number(aParameter->NativeMaximum())
           << dbv::Number(aParameter->NativeGridStep()) << aParameter->Precision()
           << aParameter->DisplaySymbol() << qint64(aParameter->SymbolColor())
           << dbv::Number(aParameter->SymbolSize()) << qint64(line.Color()) << dbv::Number(line.Width())
           << int(line.Style()) << dbv::Boolean(line.Visible());
    // Added only for numbers, so for other types an update leaves the stored method as it is.
    columns << "Calculation_CharacteristicMethod";
    values << int(aParameter->MeanCalculationMethod());
  } else {
    // Only numbers carry units, limits and chart settings; the calculation method stays.
    for (int i = 0; i < 13; ++i)
      values << nullInt();
  }
  // Comes after the branches, so that name and value both land behind the optional calculation
  // method.
  columns << "ValidFor";
  values << validForBits(aParameter->ValidFor());
  int id;
  if (found) {
    if (!update(db, "DictionaryList_Layer_Properties", columns, values, "PropertyID",
                aParameter->PropertyID(), LastError))
      return false;
    // The update is matched on PropertyID, so the row's own ID has to be read back for the object.
    Rows rows;
    if (!select(db, "SELECT ID FROM DictionaryList_Layer_Properties WHERE PropertyID = ?",
                {aParameter->PropertyID()}, rows, LastError) ||
        rows.empty())
      return false;
    id = toInt(rows.front(), "ID");
  } else {
    id = insert(db, "DictionaryList_Layer_Properties", columns, values, LastError);
    if (id < 0)
      return false;
  }
  aParameter->SetID(id);
  aParameter->SetChanged(false);
  return true;
}

bool TdbModule::SaveParameterDefinitions()
{
  if (!Globals)
    return false;
  bool result = true;
  // The first failure ends the loop; definitions saved before it stay written. An empty list
  // counts as success.
  for (int i = 0; result && i < Globals->LayerProperties->Count(); ++i)
    result = SaveParameterDefinition(Globals->LayerProperties->Get(i), true);
  return result;
}

bool TdbModule::DeleteParameterDefinition(int aPropertyID)
{
  QSqlDatabase db = Connection();
  bool builtIn = false;
  if (!exists(db,
              "SELECT ID FROM DictionaryList_Layer_Properties WHERE PropertyID = ? AND SystemProperty = ?",
              {aPropertyID, true}, builtIn, LastError))
    return false;
  // Refused before the transaction starts, so there is nothing to roll back.
  if (builtIn) {
    LastError = "A built-in parameter cannot be deleted";
    return false;
  }
  if (!db.transaction()) {
    LastError = db.lastError().text();
    return false;
  }
  // Child rows first, so that a file database without enforced foreign keys keeps no orphans.
  const bool ok =
      exec(db,
           "DELETE FROM DictionaryList_Layer_Properties_DictionaryValues_Languages WHERE "
           "LayerPropertyValueID IN "
           "(SELECT ID FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = ?)",
           {aPropertyID}, LastError) &&
      exec(db, "DELETE FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = ?",
           {aPropertyID}, LastError) &&
      exec(db, "DELETE FROM DictionaryList_Layer_Properties_Languages WHERE PropertyID = ?", {aPropertyID},
           LastError) &&
      exec(db, "DELETE FROM DictionaryList_Layer_Properties WHERE PropertyID = ?", {aPropertyID}, LastError);
  // The chain of deletes stops at the first failure, whose message is already in LastError. The
  // connection's error is read only when the commit itself failed, so it cannot replace that
  // message.
  if (!ok || !db.commit()) {
    if (ok)
      LastError = db.lastError().text();
    db.rollback();
    return false;
  }
  return true;
}

bool TdbModule::ResetSystemProperties(bool aOverride)
{
  if (!Globals)
    return false;
  Rows rows;
  if (!select(Connection(), "SELECT PropertyID FROM DictionaryList_Layer_Properties", {}, rows, LastError))
    return true; // a table that cannot be read ends the reset silently
  // Used only when nothing is to be overridden, to tell which definitions already have a row.
  std::set<int> present;
  for (const Row &r : rows)
    present.insert(toInt(r, "PropertyID", -1));
  const TPropertyDefinitions &definitions = *Globals->LayerProperties;
  if (aOverride) {
    // Once loaded, the shared list holds the database's texts, so the program's own values come
    // from a fresh built-in list; the shared definitions follow so that the running program shows
    // what was written. Their translations stay.
    TPropertyDefinitions program(true);
    for (int i = 0; i < program.Count(); ++i) {
      TPropertyDefinition *p = program.Get(i);
      if (!p->SystemProperty())
        continue;
      if (!SaveParameterDefinition(p, true))
        return false;
      // A built-in definition that the shared list lacks is still written to the database; only
      // the copying is skipped.
      if (TPropertyDefinition *d = definitions.GetPropertyByID(p->PropertyID())) {
        d->Assign(p);
        d->SetMeanCalculationMethod(p->MeanCalculationMethod());
        // The definition now matches the row just written, so it no longer counts as edited.
        d->SetChanged(false);
      }
    }
    ui::showMessage("Reset completed");
    return true;
  }
  // Without the override only missing system definitions are added, with their values from the
  // shared list; existing rows keep their contents.
  for (int i = 0; i < definitions.Count(); ++i) {
    TPropertyDefinition *d = definitions.Get(i);
    if (!d->SystemProperty() || present.count(d->PropertyID()))
      continue;
    if (!SaveParameterDefinition(d, false))
      return false;
  }
  return true;
}

bool TdbModule::SaveTableHeaderValues(THeaderFieldsTranslation *aTranslations)
{
  if (!aTranslations || !Globals)
    return true;
  const QSqlDatabase db = Connection();
  for (int i = 0; i < aTranslations->Count(); ++i) {
    THeaderFieldTranslation *entry = aTranslations->Get(i);
    Rows rows;
    // Sorted so that, if a header has several rows, the one with the lowest ID is used each time.
    if (!select(db, "SELECT ID FROM Dictionary_TableHeader WHERE HeaderID = ? ORDER BY ID", {entry->HeaderID},
                rows, LastError))
      return false;
    const QStringList columns{"Name", "Shortcut", "TableDescription"};
    const QVariantList values{entry->DefaultName(), entry->DefaultShortcut(),
                              entry->DefaultTableDescription()};
    int id;
    if (rows.empty()) {
      QStringList insertColumns{"HeaderID"};
      insertColumns << columns;
      QVariantList insertValues{entry->HeaderID};
      insertValues << values;
      id = insert(db, "Dictionary_TableHeader", insertColumns, insertValues, LastError);
      if (id < 0)
        return false;
    } else {
      id = toInt(rows.front(), "ID");
      if (!update(db, "Dictionary_TableHeader", columns, values, "ID", id, LastError))
        return false;
    }
    const TSoilLanguages &languages = *Globals->SoilLanguages;
    for (int l = 0; l < languages.Count(); ++l) {
      const int language = languages.Get(l)->LangID;
      TLanguageValue *translation = entry->Languages().GetByLanguageID(language);
      if (!translation)
        translation = entry->Languages().AddItem(language, QString(), QString());
      // The language rows are keyed by the ID of the Dictionary_TableHeader row, not by the
      // entry's HeaderID. An entry with HeaderID 7 stored in row 31 has language rows with 31 in
      // their HeaderID column.
      if (!writeLanguageRow(db, "Dictionary_TableHeader_Languages", "HeaderID", id, language, columns,
                            {translation->Name(), translation->Shortcut(), translation->TableDescription()},
                            LastError))
        return false;
    }
  }
  return true;
}
