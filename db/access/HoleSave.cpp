// Writing a hole whole in one transaction. A save first confirms that the edit lock is still this
// copy's; a failed save rolls back and gives every object the ID it had before, so that nothing the
// attempt numbered is skipped by the next save.
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "Hole.h"
#include "HoleSql.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SieveAnalysis.h"
#include "UserInteraction.h"

#include <QSqlError>

#include <cmath>
#include <map>
#include <optional>
#include <set>

using holesql::Exec;
using holesql::ReadInt;
using holesql::Ref;
using holesql::Rows;
using holesql::Text;
using holesql::TStatement;

namespace
{

// IDs handed out by the running save, with the values they replaced.
thread_local std::vector<std::pair<int *, int>> *g_newIDs = nullptr;

// Notes the field's address and old value before overwriting it, so a failed save can undo the
// change. The object holding the field must therefore stay alive and in place until the save ends.
// With no save running the value is simply set, and an unchanged value is not noted.
void assignID(int &field, int id)
{
  if (g_newIDs && field != id)
    g_newIDs->emplace_back(&field, field);
  field = id;
}

QVariant num(double value)
{
  return dbv::Number(value);
}

// Rounds to two decimals; under the default rounding mode an exact half goes to the even
// neighbour, so 0.125 becomes 12.5, then 12, then 0.12. NaN is passed through as the mark of a
// missing number.
double round2(double value)
{
  return std::isnan(value) ? value : std::nearbyint(value * 100.0) / 100.0;
}

// Collects one column of a result as a set, which drops duplicates and makes the later membership
// tests cheap. An empty result gives an empty set.
std::set<int> idSet(const std::vector<holesql::TRow> &rows, int column = 0)
{
  std::set<int> ids;
  for (const auto &row : rows)
    ids.insert(ReadInt(row[std::size_t(column)], -1));
  return ids;
}

// Deletes, by ID, the rows of `existing` that no item keeps.
void deleteUnkept(const QSqlDatabase &db, const QString &table, const std::set<int> &existing,
                  const std::set<int> &kept)
{
  // Prepared only when the first row has to go, so a save that removes nothing sends no statement.
  // With existing {3, 5, 8} and kept {3, 8, 9}, only 5 is deleted; 9 is ignored here and left for
  // the caller to deal with.
  std::optional<TStatement> remove;
  for (int id : existing)
    if (!kept.count(id)) {
      if (!remove)
        remove.emplace(db, "DELETE FROM " + table + " WHERE ID = ?");
      remove->Exec({id});
    }
}

// The key of a sample value: the property of its parameter, -1 without a link.
int sampleKey(const TSampleValue *value)
{
  return value->ParameterLink && value->ParameterLink->Definition
             ? value->ParameterLink->Definition->PropertyID()
             : -1;
}

// Feeds the diagnostic log only; the values that reach the database are built separately in
// SaveLayersToDatabase. A missing definition, a NaN or an unlisted type gives an empty text.
QString valueText(const TLayerProperty *property)
{
  if (!property->Definition)
    return {};
  switch (property->Definition->PropertyType()) {
  case lptText:
    return property->TextValue;
  case lptNumber:
    return std::isnan(property->NativeValue) ? QString() : QString::number(property->NativeValue);
  case lptDictionary:
    return QString::number(property->DbID());
  default:
    return {};
  }
}

} // namespace

// Runs the steps in a fixed order inside one transaction, the Holes row first because the other
// tables carry its ID. A step reports failure by throwing THoleSqlError, which skips the remaining
// steps and ends in the rollback branch; a plain return from a helper counts as success. The
// result is true only once the commit has been confirmed.
bool TdbModule::SaveHoleToDatabase(THole *FHole)
{
  if (!FHole)
    return false;
  LastSaveError.clear();
  QStringList logLines;
  QStringList *log = HoleAccess.DiagnosticMode ? &logLines : nullptr;
  // Lives on the stack while g_newIDs points to it, so that pointer has to be cleared before the
  // function returns.
  std::vector<std::pair<int *, int>> newIDs;
  g_newIDs = &newIDs;
  // The attempt changes this flag and header field 120 in memory. Both are remembered before the
  // transaction starts, so that a failure can put them back along with the IDs.
  const bool depthInReference = FHole->DepthInReference;
  THeaderField *lastCorrection = FHole->Header.GetField(120);
  const std::optional<THeaderField::TState> correctionState =
      lastCorrection ? std::optional(lastCorrection->State()) : std::nullopt;
  // The hook runs inside the open transaction, so a THoleSqlError thrown from it rolls the save
  // back just as a failing statement would.
  auto step = [&](const char *name) {
    if (HoleAccess.OnSaveStep)
      HoleAccess.OnSaveStep(name);
  };

  bool ok = false;
  // Tells a failure of beginWrite, where there is no transaction to undo, from a failure after it.
  bool began = false;
  try {
    beginWrite();
    began = true;
    const QSqlDatabase db = Connection();
    FHole->DepthInReference = false;

    // The hole must still be this copy's: a lock another copy took over stops the save here.
    if (FHole->HoleID != -1) {
      // FOR UPDATE holds the hole's row until the transaction ends, so no other copy can take the
      // lock between this check and the writes. A file database needs no such clause: BEGIN
      // IMMEDIATE already keeps other writers out.
      const QString forUpdate = serverClock() ? " FOR UPDATE" : QString();
      // Adds a fifth column, index 4, on a server only; it may be read only under the same
      // serverClock() test.
      const QString now = serverClock() ? ", CURRENT_TIMESTAMP" : QString();
      const auto rows = Rows(db,
                             "SELECT ActiveUser, ActiveComputer, LockToken, TimeStamp" + now +
                                 " FROM Holes WHERE ID = ?" + forUpdate,
                             {FHole->HoleID});
      if (!rows.empty()) {
        const auto &row = rows.front();
        const QDateTime stamp = dbv::ReadDateTime(row[3]);
        const QDateTime current =
            serverClock() ? dbv::ReadDateTime(row[4]) : HoleAccess.CurrentTime().toUTC();
        // The same whole-hour rule as CheckHoleLoacked. An expired or unstamped lock does not stop
        // the save, whoever wrote it.
        const bool live = stamp.isValid() && std::llabs(stamp.msecsTo(current)) / 3600000 < 24;
        // When the row has a token, the token alone decides: the same user working in a second
        // copy is refused, because that copy wrote a different one. The user name counts only when
        // the token is null. A released lock, with both null, lets the save through.
        const bool foreignToken = !row[2].isNull() && row[2].toString() != m_lockToken;
        const bool foreignUser =
            row[2].isNull() && !row[0].isNull() &&
            row[0].toString().compare(HoleAccess.CurrentUser(), Qt::CaseInsensitive) != 0;
        if (live && (foreignToken || foreignUser))
          throw THoleSqlError(
              QString("This hole is currently edited by user %1 on computer %2. The hole was not saved.")
                  .arg(holesql::ReadText(row[0]), holesql::ReadText(row[1])));
      }
    }

    step("Holes");
    // The hole's ID chooses the path: -1 inserts a row, while another value is tried as an UPDATE
    // whose row count shows whether the hole still exists.
    if (FHole->HoleID == -1) {
      if (log)
        log->append("New hole - adding record");
    } else if (Exec(db, "UPDATE Holes SET ProjectID = ? WHERE ID = ?",
                    {Ref(FHole->ProjectID), FHole->HoleID}) == 1) {
      if (log)
        log->append("Editing hole - hole located");
    } else {
      if (log)
        log->append("Editing hole failed - adding new record");
      // The row has vanished, so the hole is numbered afresh. If 7 is replaced by -1 here and then
      // by 42 from the insert, the list holds (7) and (-1); undoing it from the back sets -1 first
      // and 7 last. Undoing it from the front would leave -1.
      assignID(FHole->HoleID, -1);
    }
    if (FHole->HoleID == -1)
      assignID(FHole->HoleID, TStatement(db, "INSERT INTO Holes (ProjectID) VALUES (?) RETURNING ID")
                                  .InsertID({Ref(FHole->ProjectID)}));

    // From here on HoleID names a real row. The header, layer, sample and parameter helpers return
    // without writing when it is -1, so they cannot run earlier.
    SaveHoleBasicHeaderValues(FHole, log);

    step("Hole_SoilStandards");
    // Tables whose rows have no ID in memory are rewritten whole: everything of this hole is
    // deleted, then inserted again. The transaction keeps other connections from seeing the gap
    // between the two.
    Exec(db, "DELETE FROM Hole_SoilStandards WHERE HoleID = ?", {FHole->HoleID});
    {
      TStatement insert(
          db, "INSERT INTO Hole_SoilStandards (HoleID, SoilStandardID, OrderNumber) VALUES (?, ?, ?)");
      const auto &systems = FHole->SoilSystems();
      for (std::size_t i = 0; i < systems.size(); ++i)
        insert.Exec({FHole->HoleID, systems[i], int(i)});
    }

    step("Hole_Header");
    SaveHeaderToDatabase(FHole, log);
    step("Hole_Layers");
    SaveLayersToDatabase(FHole, log);
    step("Hole_Samples");
    SaveSamplesToDatabase(FHole);
    step("Hole_Parameters_Values");
    SaveParametersValuesToDatabase(FHole);
    step("Hole_UserLayers");
    SaveHoleUserLayers(FHole);

    step("Hole_Diameters");
    // Diameters are rewritten in the same way, so a removed entry needs no tracking of its own.
    Exec(db, "DELETE FROM Hole_Diameters WHERE HoleID = ?", {FHole->HoleID});
    {
      TStatement insert(db, "INSERT INTO Hole_Diameters (HoleID, ToDepth, Diameter, Description, "
                            "CasingTypeID) VALUES (?, ?, ?, ?, ?)");
      for (int i = 0; i < FHole->HoleDiameters.Count(); ++i) {
        const THoleDiameter *d = FHole->HoleDiameters.Get(i);
        insert.Exec({FHole->HoleID, num(d->NativeDepth), num(d->Diameter), d->Description,
                     d->CasingID > 0 ? QVariant(d->CasingID) : QVariant(QMetaType::fromType<int>())});
      }
    }

    step("Hole_PerformedTests");
    {
      // Tests, their parameters and their values keep their rows between saves. Each level follows
      // the same course: read the stored IDs, delete those no object holds, insert new objects and
      // update the rest. The IDs are compared level by level, because a child statement needs its
      // parent's final ID.
      const auto existingTests =
          idSet(Rows(db, "SELECT ID FROM Hole_PerformedTests WHERE HoleID = ?", {FHole->HoleID}));
      std::set<int> keptTests;
      for (int t = 0; t < FHole->PerformedTests.Count(); ++t)
        if (FHole->PerformedTests.Get(t)->ID != -1)
          keptTests.insert(FHole->PerformedTests.Get(t)->ID);
      deleteUnkept(db, "Hole_PerformedTests", existingTests, keptTests);
      // The six statements are prepared once, outside the loops, and run again with new values for
      // each test, parameter and value.
      TStatement insertTest(
          db,
          "INSERT INTO Hole_PerformedTests (HoleID, TestType, Description) VALUES (?, ?, ?) RETURNING ID");
      TStatement updateTest(
          db, "UPDATE Hole_PerformedTests SET HoleID = ?, TestType = ?, Description = ? WHERE ID = ?");
      TStatement insertParameter(
          db, "INSERT INTO Hole_PerformedTests_Parameters (PerformedTestID, ParameterID, Description) "
              "VALUES (?, ?, ?) RETURNING ID");
      TStatement updateParameter(
          db, "UPDATE Hole_PerformedTests_Parameters SET PerformedTestID = ?, ParameterID = ?, "
              "Description = ? WHERE ID = ?");
      TStatement insertValue(
          db, "INSERT INTO Hole_PerformedTests_Parameters_Values (PerformedTestParameterID, Depth, "
              "Value, Description) VALUES (?, ?, ?, ?) RETURNING ID");
      TStatement updateValue(db,
                             "UPDATE Hole_PerformedTests_Parameters_Values SET PerformedTestParameterID = ?, "
                             "Depth = ?, Value = ?, Description = ? WHERE ID = ?");
      for (int t = 0; t < FHole->PerformedTests.Count(); ++t) {
        TPerformedTest *test = FHole->PerformedTests.Get(t);
        const std::vector<QVariant> testValues{FHole->HoleID, test->TestTypeID, test->Description};
        // Only -1 marks a new test, whereas parameters and values below count as new at 0 as well.
        if (test->ID == -1) {
          assignID(test->ID, insertTest.InsertID(testValues));
        } else {
          if (!existingTests.count(test->ID))
            continue; // removed by someone else: skipped with what hangs on it
          // The update takes the same values as the insert with the ID added at the end for its
          // WHERE clause, so a column added to one must be added to the other in the same place.
          auto values = testValues;
          values.push_back(test->ID);
          updateTest.Exec(values);
        }
        // Asked only after the test has its final ID; for a test inserted a moment ago the answer
        // is an empty set.
        const auto existingParameters = idSet(
            Rows(db, "SELECT ID FROM Hole_PerformedTests_Parameters WHERE PerformedTestID = ?", {test->ID}));
        std::set<int> keptParameters;
        for (int p = 0; p < test->Count(); ++p)
          if (test->Get(p)->ID > 0)
            keptParameters.insert(test->Get(p)->ID);
        deleteUnkept(db, "Hole_PerformedTests_Parameters", existingParameters, keptParameters);
        for (int p = 0; p < test->Count(); ++p) {
          TFieldTestParameter *parameter = test->Get(p);
          // A parameter without a definition is still saved, with a null ParameterID.
          const QVariant propertyID = parameter->ParameterDefinition
                                          ? QVariant(parameter->ParameterDefinition->PropertyID())
                                          : QVariant(QMetaType::fromType<int>());
          if (parameter->ID <= 0) {
            assignID(parameter->ID, insertParameter.InsertID({test->ID, propertyID, parameter->Description}));
          } else {
            // A parameter whose row is gone is passed over together with its values, which would
            // have no parent to hang on.
            if (!existingParameters.count(parameter->ID))
              continue;
            updateParameter.Exec({test->ID, propertyID, parameter->Description, parameter->ID});
          }
          const auto existingValues = idSet(Rows(
              db, "SELECT ID FROM Hole_PerformedTests_Parameters_Values WHERE PerformedTestParameterID = ?",
              {parameter->ID}));
          std::set<int> keptValues;
          for (int v = 0; v < parameter->Count(); ++v)
            if (parameter->Get(v)->ID > 0)
              keptValues.insert(parameter->Get(v)->ID);
          deleteUnkept(db, "Hole_PerformedTests_Parameters_Values", existingValues, keptValues);
          for (int v = 0; v < parameter->Count(); ++v) {
            TFieldTestParameterValue *value = parameter->Get(v);
            std::vector<QVariant> values{parameter->ID, num(value->Depth), num(value->NativeValue),
                                         Text(value->Comment)};
            // A value with an ID that is no longer stored matches neither branch and is left out.
            // No continue is needed, as nothing hangs on a value.
            if (value->ID <= 0) {
              assignID(value->ID, insertValue.InsertID(values));
            } else if (existingValues.count(value->ID)) {
              values.push_back(value->ID);
              updateValue.Exec(values);
            }
          }
        }
      }
    }

    step("Hole_WaterLeaks");
    // Deleting first also covers the case of an emptied list: the loop then inserts nothing and
    // the hole ends up without leaks.
    Exec(db, "DELETE FROM Hole_WaterLeaks WHERE HoleID = ?", {FHole->HoleID});
    {
      TStatement insert(db, "INSERT INTO Hole_WaterLeaks (HoleID, Depth, Comment) VALUES (?, ?, ?)");
      for (int i = 0; i < FHole->WaterLeaks.Count(); ++i)
        insert.Exec({FHole->HoleID, num(FHole->WaterLeaks.Get(i)->Depth), FHole->WaterLeaks.Get(i)->Comment});
    }

    step("Hole_WaterLevels");
    Exec(db, "DELETE FROM Hole_WaterLevels WHERE HoleID = ?", {FHole->HoleID});
    {
      TStatement insert(
          db, "INSERT INTO Hole_WaterLevels (HoleID, Drilled, Stabilized, DrilledDate, StabilizedDate, "
              "Comment) VALUES (?, ?, ?, ?, ?, ?)");
      for (int i = 0; i < FHole->WaterLevels.Count(); ++i) {
        const TWaterLevel *level = FHole->WaterLevels.Get(i);
        insert.Exec({FHole->HoleID, num(level->Drilled), num(level->Stable),
                     holesql::SerialDate(level->DrilledDate), holesql::SerialDate(level->StableDate),
                     level->Description});
      }
    }

    step("Hole_Piezometers");
    SavePiezometers(FHole);
    step("Hole_DPTTests");
    SaveDPTTest(FHole);
    step("Hole_BackFilling");
    SaveBackFilling(FHole);
    step("Hole_CPTTests");
    SaveHoleCPTTests(FHole);
    step("Commit");
    // The last statement that can throw; ok is set after it, so an unconfirmed commit is treated
    // like any other failed save.
    commitWrite();
    ok = true;
  } catch (const THoleSqlError &error) {
    LastSaveError = error.Message();
  }
  // Cleared on both paths before anything else. The ID restore below writes through the stored
  // pointers directly and does not go through assignID.
  g_newIDs = nullptr;
  if (!ok) {
    if (log)
      log->append("An error occurred during saving hole");
    // Comes before the messages at the end, so the write lock is not held while the user reads
    // them.
    if (began)
      rollbackWrite();
    // The rolled-back rows never existed: every object takes back the ID it had.
    for (auto it = newIDs.rbegin(); it != newIDs.rend(); ++it)
      *it->first = it->second;
    FHole->DepthInReference = depthInReference;
    // Field 120 received a new time during the attempt; its old state returns, because nothing was
    // stored.
    if (lastCorrection && correctionState)
      lastCorrection->RestoreState(*correctionState);
  } else {
    // Done only after the commit, so a hole whose save failed still counts as changed.
    FHole->Header.SetChanged(false);
    // The project lists show the hole under its current name.
    if (TDatabaseProjectGroups *groups = FHole->Projects()) {
      const QString name = FHole->HoleName() ? FHole->HoleName()->AsString() : QString();
      // The own and the foreign list are both looked up by ID. A hole absent from one of them
      // gives null there and is skipped.
      if (THoleDBInfo *info = groups->GetTestByID(FHole->HoleID))
        info->HoleName = name;
      if (THoleDBInfo *info = groups->GetForeginTestByID(FHole->HoleID))
        info->HoleName = name;
      if (TDatabaseProject *project = groups->GetProjectByID(FHole->ProjectID))
        project->AddTest(FHole);
    }
  }
  // The log is shown after success and failure alike, but exists only in diagnostic mode.
  if (log && !log->isEmpty())
    ui::showMessage(log->join('\n'));
  if (!ok)
    ui::showError("An error occurred during saving hole: " + LastSaveError);
  return ok;
}

// Copies a fixed set of header fields into columns of the Holes row with a single UPDATE. It
// returns false for a null or unnumbered hole and when no row matched; an SQL error arrives as an
// exception from Exec.
bool TdbModule::SaveHoleBasicHeaderValues(THole *aHole, QStringList *aStr)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  struct TColumn {
    const char *Name;
    int Field;
    bool Integer;
  };
  // Ties each column to the ID of the header field that fills it. The last flag marks an integer
  // column, which decides how texts and numbers are converted below. A new row here is enough to
  // save another column, as the SQL text is built from the table.
  static const TColumn columns[] = {{"Name", 100, false},
                                    {"Short_name", 101, false},
                                    {"Type", 102, true},
                                    {"Drill", 136, true},
                                    {"Supervisor", 14, true},
                                    {"Realization", 109, true},
                                    {"Liquidation", 401, true},
                                    {"Location", 200, true},
                                    {"X", 208, false},
                                    {"Y", 209, false},
                                    {"Z", 204, false},
                                    {"InitialWL", 134, false},
                                    {"StabilizedWL", 106, false},
                                    {"Client", 15, true},
                                    {"Comment", 126, false}};
  QStringList sets;
  std::vector<QVariant> values;
  for (const TColumn &column : columns) {
    sets << QString(column.Name) + " = ?";
    // Fields 134 and 106 are not looked up and follow the path of a missing field, so InitialWL
    // and StabilizedWL are set to null by each run.
    const THeaderField *field =
        (column.Field == 134 || column.Field == 106) ? nullptr : aHole->Header.GetField(column.Field);
    QVariant value;
    if (!field) {
      value = QVariant(QMetaType::fromType<QString>());
    } else if (field->ValueType == vaString && field->IsDictionary()) {
      // A dictionary field stores the database index of its entry and not the text shown.
      value = Ref(field->DictionaryDBIndex());
    } else if (field->ValueType == vaString) {
      // An integer column takes a text only when it is a number; a server refuses other text there.
      bool isNumber = false;
      // In an integer column "12" is stored as 12 and "12a" as null; a text column goes through
      // Text() instead.
      const int number = field->Value().toInt(&isNumber);
      value = column.Integer ? (isNumber ? QVariant(number) : QVariant(QMetaType::fromType<int>()))
                             : Text(field->Value());
    } else if (field->ValueType == vaTrue) {
      // The value has three states: unknown becomes null, true 1 and false 0.
      value = field->BoolValue().IsUnknown() ? QVariant(QMetaType::fromType<int>())
                                             : QVariant(field->BoolValue().IsTrue() ? 1 : 0);
    } else {
      const double n = field->NativeValue();
      // NaN has to be caught first, since lround has no defined result for it. Halves are rounded
      // away from zero, so 2.5 is stored as 3.
      value = column.Integer
                  ? (std::isnan(n) ? QVariant(QMetaType::fromType<int>()) : QVariant(int(std::lround(n))))
                  : num(n);
    }
    values.push_back(value);
  }
  // The ID belongs to the WHERE clause and must come last: fifteen column values, then the ID as
  // the sixteenth.
  values.push_back(aHole->HoleID);
  if (aStr)
    aStr->append("Saving basic header vaules");
  if (Exec(Connection(), "UPDATE Holes SET " + sets.join(", ") + " WHERE ID = ?", values) < 1)
    return false;
  if (aStr)
    aStr->append("Saving basic header vaules finished");
  return true;
}

void TdbModule::SaveHeaderToDatabase(THole *aHole, QStringList *aStr)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  if (aStr)
    aStr->append("Saving header vaules");
  // Stamps the time of this save into field 120 as days since 30 December 1899, the time of day
  // being the fraction: noon on 1 January 1900 is 2.5. It has to happen before SaveHeader so that
  // the new stamp is stored with the other fields.
  if (THeaderField *corrected = aHole->Header.GetField(120)) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    corrected->SetNativeValue(double(base.msecsTo(now)) / 86400000.0);
  }
  SaveHeader(&aHole->Header, "Hole_Header", "HoleID", aHole->HoleID, aStr);
}

// Layers keep their IDs and are updated in place, while soils and admixtures are rewritten and
// properties are compared key by key. Rows that no layer in memory holds are deleted first.
void TdbModule::SaveLayersToDatabase(THole *aHole, QStringList *aStr)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  const QSqlDatabase db = Connection();
  const int holeID = aHole->HoleID;
  const auto existing = idSet(Rows(db, "SELECT ID FROM Hole_Layers WHERE HoleID = ?", {holeID}));
  std::set<int> kept;
  for (int i = 0; i < aHole->Layers.Count(); ++i)
    if (aHole->Layers.Layer(i)->LayerID > 0)
      kept.insert(aHole->Layers.Layer(i)->LayerID);
  deleteUnkept(db, "Hole_Layers", existing, kept);

  // Soils and admixtures are rewritten: one statement each clears them for the whole hole.
  Exec(db, "DELETE FROM Hole_Layers_Soils WHERE LayerID IN (SELECT ID FROM Hole_Layers WHERE HoleID = ?)",
       {holeID});
  Exec(db,
       "DELETE FROM Hole_Layers_Admixtures WHERE LayerID IN (SELECT ID FROM Hole_Layers WHERE HoleID = ?)",
       {holeID});
  // One query fetches the keys of the whole hole and groups them by layer: rows (4, 10), (4, 11),
  // (5, 10) become 4 → {10, 11} and 5 → {10}. This spares a query per layer.
  std::map<int, std::set<int>> storedProperties;
  for (const auto &row : Rows(db,
                              "SELECT p.LayerID, p.PropertyID FROM Hole_Layers_Properties p "
                              "JOIN Hole_Layers l ON l.ID = p.LayerID WHERE l.HoleID = ?",
                              {holeID}))
    storedProperties[ReadInt(row[0], -1)].insert(ReadInt(row[1], -1));

  TStatement insertLayer(
      db,
      "INSERT INTO Hole_Layers (HoleID, SoilID, Roof, Floor, Comment) VALUES (?, ?, ?, ?, ?) RETURNING ID");
  TStatement updateLayer(
      db, "UPDATE Hole_Layers SET HoleID = ?, SoilID = ?, Roof = ?, Floor = ?, Comment = ? WHERE ID = ?");
  TStatement insertSoil(db,
                        "INSERT INTO Hole_Layers_Soils (LayerID, SoilStandardID, SoilID) VALUES (?, ?, ?)");
  TStatement insertAdmixture(db, "INSERT INTO Hole_Layers_Admixtures (LayerID, AdmixtureID) VALUES (?, ?)");
  TStatement deleteProperty(db, "DELETE FROM Hole_Layers_Properties WHERE LayerID = ? AND PropertyID = ?");
  TStatement insertProperty(
      db, "INSERT INTO Hole_Layers_Properties (TextValue, FloatValue, DictionaryIndex, ValueMode, "
          "CalculationMethod, ValueSourceID, LayerID, PropertyID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  TStatement updateProperty(
      db, "UPDATE Hole_Layers_Properties SET TextValue = ?, FloatValue = ?, DictionaryIndex = ?, "
          "ValueMode = ?, CalculationMethod = ?, ValueSourceID = ? WHERE LayerID = ? AND PropertyID = ?");
  // These nulls carry a type, so the database driver knows what kind of value it binds even when
  // there is none.
  const QVariant nullInt(QMetaType::fromType<int>());
  const QVariant nullText(QMetaType::fromType<QString>());
  const QVariant nullFloat(QMetaType::fromType<double>());

  for (int i = 0; i < aHole->Layers.Count(); ++i) {
    TLayer *layer = aHole->Layers.Layer(i);
    // The table and the log get the depths rounded to two decimals, 3.14159 as 3.14; the layer
    // object itself is not changed.
    const double roof = round2(layer->DepthFrom());
    const double floor = round2(layer->DepthTo());
    if (aStr)
      aStr->append(QString::asprintf("zapis warstwy %d; %.2f-%.2f", layer->LayerID, roof, floor));
    // The first soil is also kept in the layer's own row; the complete list goes to
    // Hole_Layers_Soils below. A layer without soils gets null here.
    const QVariant soil = layer->Soils().Count() > 0 ? QVariant(layer->Soils().Get(0)->SoilID) : nullInt;
    std::vector<QVariant> values{holeID, soil, num(roof), num(floor), layer->GetText(4)};
    if (layer->LayerID <= 0) {
      assignID(layer->LayerID, insertLayer.InsertID(values));
    } else {
      if (!existing.count(layer->LayerID)) {
        if (aStr)
          aStr->append(QString());
        continue; // removed by someone else: the layer and all of it are skipped
      }
      values.push_back(layer->LayerID);
      updateLayer.Exec(values);
    }
    // Plain inserts are enough, because the old soils and admixtures of this hole were cleared
    // above. They must follow the insert or update, which settles LayerID.
    for (int s = 0; s < layer->Soils().Count(); ++s)
      insertSoil.Exec({layer->LayerID, layer->Soils().Get(s)->SoilSystemID, layer->Soils().Get(s)->SoilID});
    for (int admixture : layer->LayerAdmixtures())
      insertAdmixture.Exec({layer->LayerID, admixture});

    TLayerProperties &properties = layer->LayerProperites();
    // Keys are gathered from all properties, even those without a definition. Such a property is
    // not written below, but its stored row is not deleted either.
    std::set<int> keys;
    for (int p = 0; p < properties.Count(); ++p)
      keys.insert(properties.Get(p)->PropertyID());
    // For a layer inserted just now the map has no entry, so an empty set is created and its
    // properties are inserted.
    std::set<int> &stored = storedProperties[layer->LayerID];
    for (int key : stored)
      if (!keys.count(key))
        deleteProperty.Exec({layer->LayerID, key});
    if (aStr)
      aStr->append(QString::asprintf("Zapis parametrow warstwa %d; %.2f-%.2f", layer->LayerID, roof, floor));
    for (int p = 0; p < properties.Count(); ++p) {
      TLayerProperty *property = properties.Get(p);
      if (!property->Definition)
        continue;
      if (aStr)
        aStr->append(
            QString("Zapis parametru %1 Value = %2").arg(property->Definition->Name(), valueText(property)));
      // The six value slots start as null and each type fills only its own, so a property that
      // changes from number to text loses its old number in the same update. The slots follow the
      // order of the question marks in both insertProperty and updateProperty.
      std::vector<QVariant> v{nullText, nullFloat, nullInt,        nullInt,
                              nullInt,  nullInt,   layer->LayerID, property->PropertyID()};
      switch (property->Definition->PropertyType()) {
      case lptText:
        v[0] = property->TextValue;
        break;
      case lptNumber:
        v[1] = num(property->NativeValue);
        // The mode, calculation method and source of a characteristic value are stored for numbers
        // only; the other types leave them null.
        v[3] = int(property->CharacteristicValueMode);
        v[4] = int(property->CharacteristicValueCalculationMethod);
        v[5] = Ref(property->CharacteristicValueSourceID);
        break;
      case lptDictionary:
        v[2] = property->DbID();
        break;
      default:
        break;
      }
      if (stored.count(property->PropertyID()))
        updateProperty.Exec(v);
      else
        insertProperty.Exec(v);
    }
    if (aStr)
      aStr->append(QString());
  }
}

// Works like the layers: samples are matched by ID, parameter values by parameter, sieve analyses
// by ID and sieve weights by sieve size. The stored keys are read for the whole hole up front,
// after the unkept samples are gone.
void TdbModule::SaveSamplesToDatabase(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  const QSqlDatabase db = Connection();
  const int holeID = aHole->HoleID;
  const auto existing = idSet(Rows(db, "SELECT ID FROM Hole_Samples WHERE HoleID = ?", {holeID}));
  std::set<int> kept;
  for (int i = 0; i < aHole->Samples.Count(); ++i)
    if (aHole->Samples.Sample(i)->ID > 0)
      kept.insert(aHole->Samples.Sample(i)->ID);
  deleteUnkept(db, "Hole_Samples", existing, kept);

  std::map<int, std::set<int>> storedValues, storedAnalyses;
  for (const auto &row : Rows(db,
                              "SELECT v.SampleID, v.ParameterID FROM Hole_Samples_Parameters_Values v "
                              "JOIN Hole_Samples s ON s.ID = v.SampleID WHERE s.HoleID = ?",
                              {holeID}))
    storedValues[ReadInt(row[0], -1)].insert(ReadInt(row[1], -1));
  for (const auto &row : Rows(db,
                              "SELECT a.SampleID, a.ID FROM Hole_Samples_SieveAnalysis a "
                              "JOIN Hole_Samples s ON s.ID = a.SampleID WHERE s.HoleID = ?",
                              {holeID}))
    storedAnalyses[ReadInt(row[0], -1)].insert(ReadInt(row[1], -1));
  // Grouped by analysis, not by sample: the outer key is the analysis ID and the set holds the
  // sieve sizes stored for it.
  std::map<int, std::set<int>> storedSieves;
  for (const auto &row :
       Rows(db,
            "SELECT v.SieveAnalysisID, v.SieveSizeID FROM Hole_Sample_SieveAnalysis_Values v "
            "JOIN Hole_Samples_SieveAnalysis a ON a.ID = v.SieveAnalysisID "
            "JOIN Hole_Samples s ON s.ID = a.SampleID WHERE s.HoleID = ?",
            {holeID}))
    storedSieves[ReadInt(row[0], -1)].insert(ReadInt(row[1], -1));
  // Rolling tests have no ID to match, so those of the whole hole are cleared at once and inserted
  // again sample by sample.
  Exec(db,
       "DELETE FROM Hole_Samples_RollingTests WHERE SampleID IN (SELECT ID FROM Hole_Samples WHERE HoleID = "
       "?)",
       {holeID});

  TStatement insertSample(db,
                          "INSERT INTO Hole_Samples (HoleID, GUID, Comment) VALUES (?, ?, ?) RETURNING ID");
  TStatement updateSample(db, "UPDATE Hole_Samples SET HoleID = ?, GUID = ?, Comment = ? WHERE ID = ?");
  TStatement deleteValue(db,
                         "DELETE FROM Hole_Samples_Parameters_Values WHERE SampleID = ? AND ParameterID = ?");
  TStatement insertValue(
      db, "INSERT INTO Hole_Samples_Parameters_Values (Value, SampleID, ParameterID) VALUES (?, ?, ?)");
  TStatement updateValue(
      db, "UPDATE Hole_Samples_Parameters_Values SET Value = ? WHERE SampleID = ? AND ParameterID = ?");
  TStatement insertAnalysis(
      db, "INSERT INTO Hole_Samples_SieveAnalysis (SampleID, SieveSetID, Weight, PanWeight, Name, "
          "InitialSampleWeight) VALUES (?, ?, ?, ?, ?, ?) RETURNING ID");
  TStatement updateAnalysis(db,
                            "UPDATE Hole_Samples_SieveAnalysis SET SampleID = ?, SieveSetID = ?, Weight = ?, "
                            "PanWeight = ?, Name = ?, InitialSampleWeight = ? WHERE ID = ?");
  TStatement deleteAnalysis(db, "DELETE FROM Hole_Samples_SieveAnalysis WHERE ID = ?");
  TStatement deleteSieve(
      db, "DELETE FROM Hole_Sample_SieveAnalysis_Values WHERE SieveAnalysisID = ? AND SieveSizeID = ?");
  TStatement insertSieve(db,
                         "INSERT INTO Hole_Sample_SieveAnalysis_Values (Value, SieveAnalysisID, SieveSizeID) "
                         "VALUES (?, ?, ?)");
  TStatement updateSieve(
      db, "UPDATE Hole_Sample_SieveAnalysis_Values SET Value = ? WHERE SieveAnalysisID = ? AND "
          "SieveSizeID = ?");
  TStatement insertRolling(
      db, "INSERT INTO Hole_Samples_RollingTests (SampleID, Value, Comment) VALUES (?, ?, ?)");

  for (int i = 0; i < aHole->Samples.Count(); ++i) {
    TSample *sample = aHole->Samples.Sample(i);
    // The GUID is written alongside the ID because SaveParametersValuesToDatabase links its values
    // to a sample by GUID, which is known before the sample has a row.
    std::vector<QVariant> values{holeID, dbv::Guid(sample->Guid()), sample->Comment};
    if (sample->ID <= 0) {
      assignID(sample->ID, insertSample.InsertID(values));
    } else {
      // The sample's row was removed meanwhile; its header, values, analyses and rolling tests are
      // passed over with it.
      if (!existing.count(sample->ID))
        continue;
      values.push_back(sample->ID);
      updateSample.Exec(values);
    }
    // Uses the sample's ID as the owner key, so it has to come after the insert that assigns it.
    SaveHeader(&sample->Header, "Hole_Samples_Header", "SampleID", sample->ID, nullptr);

    std::set<int> keys;
    for (int v = 0; v < sample->Values.Count(); ++v)
      if (sampleKey(sample->Values.Get(v)) != -1)
        keys.insert(sampleKey(sample->Values.Get(v)));
    std::set<int> &storedKeys = storedValues[sample->ID];
    // Deletes the stored values whose parameter the sample no longer has, before the remaining
    // ones are written.
    for (int key : storedKeys)
      if (!keys.count(key))
        deleteValue.Exec({sample->ID, key});
    for (int v = 0; v < sample->Values.Count(); ++v) {
      const TSampleValue *value = sample->Values.Get(v);
      const int key = sampleKey(value);
      if (key == -1)
        continue; // a value without a parameter has no key
      const std::vector<QVariant> row{num(value->NativeValue), sample->ID, key};
      if (storedKeys.count(key)) {
        updateValue.Exec(row);
      } else {
        insertValue.Exec(row);
        // Remembering the new key turns a second value of the same parameter into an update. Two
        // values 1.5 and 1.7 for parameter 12 leave one row with 1.7, not two rows.
        storedKeys.insert(key);
      }
    }

    const std::set<int> analysesBefore = storedAnalyses[sample->ID];
    std::set<int> keptAnalyses;
    for (int a = 0; a < sample->SieveAnalysisList.Count(); ++a)
      if (sample->SieveAnalysisList.Get(a)->ID > 0)
        keptAnalyses.insert(sample->SieveAnalysisList.Get(a)->ID);
    // An analysis missing from the sample's list is deleted by ID; a new one has no ID yet and
    // cannot be mistaken for it.
    for (int id : analysesBefore)
      if (!keptAnalyses.count(id))
        deleteAnalysis.Exec({id});
    for (int a = 0; a < sample->SieveAnalysisList.Count(); ++a) {
      TSieveAnalysis *analysis = sample->SieveAnalysisList.Get(a);
      std::vector<QVariant> row{sample->ID,
                                analysis->SieveSetID(),
                                num(analysis->SampleWeight()),
                                num(analysis->PanWeight),
                                analysis->Name,
                                num(analysis->InitialSampleWeight)};
      if (analysis->ID <= 0) {
        assignID(analysis->ID, insertAnalysis.InsertID(row));
      } else {
        if (!analysesBefore.count(analysis->ID))
          continue;
        // The ID follows the six column values, as the WHERE clause of updateAnalysis expects.
        row.push_back(analysis->ID);
        updateAnalysis.Exec(row);
      }
      // Looked up after the analysis has its final ID. A new analysis finds an empty set, so none
      // of its sieves is taken for stored.
      const std::set<int> &sieves = storedSieves[analysis->ID];
      for (int s = 0; s < analysis->Count(); ++s) {
        const TSieveValue *value = analysis->Get(s);
        // The pair of analysis and sieve size serves as the key, as a sieve value has no ID of its
        // own. A stored weight that has become NaN is removed rather than updated.
        const bool hasRow = sieves.count(value->SieveID) > 0;
        if (std::isnan(value->Weight()) && hasRow)
          deleteSieve.Exec({analysis->ID, value->SieveID});
        else if (hasRow)
          updateSieve.Exec({num(value->Weight()), analysis->ID, value->SieveID});
        else
          insertSieve.Exec({num(value->Weight()), analysis->ID, value->SieveID});
      }
    }
    for (const auto &rolling : sample->Rollings)
      insertRolling.Exec({sample->ID, rolling->Value, rolling->Comment});
  }
}

void TdbModule::SaveParametersValuesToDatabase(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  const QSqlDatabase db = Connection();
  const auto existing =
      idSet(Rows(db, "SELECT ID FROM Hole_Parameters_Values WHERE HoleID = ?", {aHole->HoleID}));
  // IDs are gathered over all parameters before anything is deleted, because the stored set covers
  // the whole hole; deleting per parameter would remove the other parameters' rows. A value moved
  // to another parameter keeps its row, since the update writes ParameterID too.
  std::set<int> kept;
  for (int p = 0; p < aHole->Params.Count(); ++p)
    for (int v = 0; v < aHole->Params.Get(p)->Count(); ++v)
      if (aHole->Params.Get(p)->Get(v)->ID > 0)
        kept.insert(aHole->Params.Get(p)->Get(v)->ID);
  deleteUnkept(db, "Hole_Parameters_Values", existing, kept);
  TStatement insert(
      db, "INSERT INTO Hole_Parameters_Values (HoleID, ParameterID, Value, Depth, SampleLink, DepthTo) "
          "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID");
  TStatement update(db,
                    "UPDATE Hole_Parameters_Values SET HoleID = ?, ParameterID = ?, Value = ?, Depth = ?, "
                    "SampleLink = ?, DepthTo = ? WHERE ID = ?");
  for (int p = 0; p < aHole->Params.Count(); ++p) {
    TParameter *parameter = aHole->Params.Get(p);
    const QVariant propertyID = parameter->Definition ? QVariant(parameter->Definition->PropertyID())
                                                      : QVariant(QMetaType::fromType<int>());
    for (int v = 0; v < parameter->Count(); ++v) {
      TParamValue *value = parameter->Get(v);
      // SampleLink passes through the same dbv::Guid conversion as the GUID column of
      // Hole_Samples, so the two columns hold comparable values.
      std::vector<QVariant> row{aHole->HoleID,
                                propertyID,
                                num(value->NativeValue),
                                num(value->NativeDepth),
                                dbv::Guid(value->SampleGuid),
                                num(value->NativeDepthTo)};
      if (value->ID <= 0) {
        assignID(value->ID, insert.InsertID(row));
      } else if (existing.count(value->ID)) {
        row.push_back(value->ID);
        update.Exec(row);
      }
    }
  }
}

// Rewrites all user layers of the hole, level by level. DatabaseIndex of the level goes into
// UserLayerLevel, and the layer's own ID is stored as LayerID; no new IDs are handed back to the
// objects.
void TdbModule::SaveHoleUserLayers(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  const QSqlDatabase db = Connection();
  Exec(db, "DELETE FROM Hole_UserLayers WHERE HoleID = ?", {aHole->HoleID});
  TStatement insert(db, "INSERT INTO Hole_UserLayers (UserLayerLevel, HoleID, LayerID, Roof, Floor, Comment) "
                        "VALUES (?, ?, ?, ?, ?, ?)");
  for (int l = 0; l < aHole->UserLayers.Count(); ++l) {
    const TUserLayers *level = aHole->UserLayers.Get(l);
    for (int i = 0; i < level->Count(); ++i) {
      const TUserLayer *layer = level->Get(i);
      insert.Exec({level->DatabaseIndex(), aHole->HoleID, Ref(layer->ID), num(layer->DepthFrom()),
                   num(layer->DepthTo()), layer->Comment});
    }
  }
}

// Saves the hole's single piezometer, then its measurements and filters. The main row is updated
// only if its ID is the one stored; otherwise the row is replaced and the object takes the new ID.
void TdbModule::SavePiezometers(THole *aHole)
{
  if (!aHole)
    return;
  const QSqlDatabase db = Connection();
  TPiezometer *piezometer = aHole->Piezometer.get();
  // Without a piezometer this is the whole job. With a new one, marked -1, it clears the old rows
  // before the insert below.
  if (!piezometer || piezometer->PiezometerID == -1)
    Exec(db, "DELETE FROM Hole_Piezometers WHERE HoleID = ?", {aHole->HoleID});
  if (!piezometer)
    return;
  const auto rows = Rows(db, "SELECT ID FROM Hole_Piezometers WHERE HoleID = ? ORDER BY ID", {aHole->HoleID});
  // HoleID closes the list, so the insert uses it as it stands and the update only adds the row's
  // ID.
  const std::vector<QVariant> values{num(piezometer->WaterLevel),      num(piezometer->InnerPipeLength),
                                     num(piezometer->OuterPipeLength), Text(piezometer->Description),
                                     num(piezometer->SensorDepth),     aHole->HoleID};
  int id = -1;
  // With row 5 stored, an object with ID 5 is updated. An object with ID 9 has row 5 deleted and
  // gets a newly inserted row; with no row stored it is just inserted.
  if (!rows.empty() && rows[0][0].toInt() == piezometer->PiezometerID) {
    id = piezometer->PiezometerID;
    auto update = values;
    update.push_back(id);
    Exec(db,
         "UPDATE Hole_Piezometers SET WaterLevel = ?, InnerPipeLength = ?, OuterPipeLength = ?, Description "
         "= ?, "
         "SensorDepth = ?, HoleID = ? WHERE ID = ?",
         update);
  } else {
    if (!rows.empty())
      Exec(db, "DELETE FROM Hole_Piezometers WHERE ID = ?", {rows[0][0]});
    id = TStatement(
             db, "INSERT INTO Hole_Piezometers (WaterLevel, InnerPipeLength, OuterPipeLength, Description, "
                 "SensorDepth, HoleID) VALUES (?, ?, ?, ?, ?, ?) RETURNING ID")
             .InsertID(values);
  }
  // After an update the ID is the same and nothing is noted; after an insert the old one is kept
  // for a failed save.
  assignID(piezometer->PiezometerID, id);
  Exec(db, "DELETE FROM Hole_Piezometers_Measurements WHERE PiezometerID = ?", {id});
  TStatement insert(db,
                    "INSERT INTO Hole_Piezometers_Measurements (PiezometerID, Date, Measurement, Comment) "
                    "VALUES (?, ?, ?, ?)");
  for (int i = 0; i < piezometer->Measurements.Count(); ++i) {
    const TPiezometerMeasurement *m = piezometer->Measurements.Get(i);
    insert.Exec({id, dbv::DateTime(m->Date), num(m->Value), m->Comment});
  }
  // Last, because the filters take their owner from PiezometerID, which has only now its final
  // value.
  SavePiezometersFilters(aHole);
}

// Rewrites the filters under the ID found in the piezometer object, so the piezometer's row must
// be saved before.
void TdbModule::SavePiezometersFilters(THole *aHole)
{
  if (!aHole || !aHole->Piezometer)
    return;
  const QSqlDatabase db = Connection();
  const int id = aHole->Piezometer->PiezometerID;
  Exec(db, "DELETE FROM Hole_Piezometer_Filters WHERE PiezometerID = ?", {id});
  TStatement insert(db,
                    "INSERT INTO Hole_Piezometer_Filters (PiezometerID, FilterID, Top, Bottom, Description) "
                    "VALUES (?, ?, ?, ?, ?)");
  for (int i = 0; i < aHole->Piezometer->Filters.Count(); ++i) {
    const THoleFilter *filter = aHole->Piezometer->Filters.Get(i);
    insert.Exec({id, filter->FilterTypeID, num(filter->Top), num(filter->Bottom), Text(filter->Description)});
  }
}

// Saves the hole's single DPT test: the main row by ID, then header fields, measurements and vane
// measurements, which are deleted and inserted again under that ID.
void TdbModule::SaveDPTTest(THole *aHole)
{
  if (!aHole)
    return;
  const QSqlDatabase db = Connection();
  TDPTTest *test = aHole->DPTTest.get();
  if (!test || test->ID == -1)
    Exec(db, "DELETE FROM Hole_DPTTests WHERE HoleID = ?", {aHole->HoleID});
  if (!test)
    return;
  const auto rows = idSet(Rows(db, "SELECT ID FROM Hole_DPTTests WHERE HoleID = ?", {aHole->HoleID}));
  // The hole has a stored test, but not this one: nothing of the test is written and the user is
  // told. The return is no error, so the rest of the hole is still saved. If no test is stored at
  // all, this one is inserted as new.
  if (test->ID != -1 && !rows.empty() && !rows.count(test->ID)) {
    ui::showMessage(QString("Cannot locate DPT test in database. HoleID: %1, DPTTestID: %2")
                        .arg(aHole->HoleID)
                        .arg(test->ID));
    return;
  }
  if (test->ID != -1 && rows.count(test->ID)) {
    Exec(db, "UPDATE Hole_DPTTests SET MeasurementType = ?, HoleID = ? WHERE ID = ?",
         {int(test->MeasurementType()), aHole->HoleID, test->ID});
  } else {
    // Reached by a new test and by one whose hole has no stored test; in the second case the old
    // ID is replaced, and noted for a failed save.
    assignID(test->ID,
             TStatement(db, "INSERT INTO Hole_DPTTests (MeasurementType, HoleID) VALUES (?, ?) RETURNING ID")
                 .InsertID({int(test->MeasurementType()), aHole->HoleID}));
  }
  Exec(db, "DELETE FROM Hole_DPTTest_Header WHERE DPTTestID = ?", {test->ID});
  TStatement header(
      db, "INSERT INTO Hole_DPTTest_Header (DPTTestID, HeaderID, StringValue, DictionaryDBID, FloatValue) "
          "VALUES (?, ?, ?, ?, ?)");
  for (int g = 0; g < test->Header.Count(); ++g) {
    THeaderFields *group = test->Header.Get(g);
    for (int f = 0; f < group->Count(); ++f) {
      const THeaderField *field = group->Get(f);
      // Empty fields get no row. As the old header rows are gone already, clearing a field in
      // memory removes it from the database.
      if (field->AsString().isEmpty())
        continue;
      // The three value columns start as null, and the field's type picks the one to fill: the
      // dictionary index, the text or the number.
      std::vector<QVariant> v{test->ID, field->ID, QVariant(QMetaType::fromType<QString>()),
                              QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<double>())};
      if (field->ValueType == vaString && field->IsDictionary())
        v[3] = Ref(field->DictionaryDBIndex());
      else if (field->ValueType == vaString)
        v[2] = field->Value();
      else if (field->ValueType == vaDouble)
        v[4] = num(field->NativeValue());
      header.Exec(v);
    }
  }
  // Both measurement lists are replaced whole, each with its own statement; an empty list leaves
  // no rows.
  Exec(db, "DELETE FROM Hole_DPTTest_Measurements WHERE DPTTestID = ?", {test->ID});
  TStatement blows(db, "INSERT INTO Hole_DPTTest_Measurements (DPTTestID, Number, Value) VALUES (?, ?, ?)");
  for (int i = 0; i < test->DPTMeasurements.Count(); ++i)
    blows.Exec({test->ID, test->DPTMeasurements.Get(i)->Number, num(test->DPTMeasurements.Get(i)->Value)});
  Exec(db, "DELETE FROM Hole_DPTTest_VaneMeasurements WHERE DPTTestID = ?", {test->ID});
  TStatement vane(db, "INSERT INTO Hole_DPTTest_VaneMeasurements (DPTTestID, Depth, Value) VALUES (?, ?, ?)");
  for (int i = 0; i < test->VaneMeasurements.Count(); ++i)
    vane.Exec(
        {test->ID, num(test->VaneMeasurements.Get(i)->Depth), num(test->VaneMeasurements.Get(i)->Value)});
}

// Performs the same rewrite as the Hole_WaterLeaks step inside SaveHoleToDatabase, which has its
// own copy, so a change of columns must be made in both. It opens no transaction: without one
// around it, the delete and each insert stand alone.
void TdbModule::SaveWaterLeaks(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  const QSqlDatabase db = Connection();
  Exec(db, "DELETE FROM Hole_WaterLeaks WHERE HoleID = ?", {aHole->HoleID});
  TStatement insert(db, "INSERT INTO Hole_WaterLeaks (HoleID, Depth, Comment) VALUES (?, ?, ?)");
  for (int i = 0; i < aHole->WaterLeaks.Count(); ++i)
    insert.Exec({aHole->HoleID, num(aHole->WaterLeaks.Get(i)->Depth), aHole->WaterLeaks.Get(i)->Comment});
}

// Expects HoleID to name a stored row, which holds in SaveHoleToDatabase because the Holes step
// comes first. The layers are rewritten whole and have no IDs to track.
void TdbModule::SaveBackFilling(THole *aHole)
{
  if (!aHole)
    return;
  const QSqlDatabase db = Connection();
  Exec(db, "DELETE FROM Hole_BackFilling WHERE HoleID = ?", {aHole->HoleID});
  TStatement insert(db,
                    "INSERT INTO Hole_BackFilling (HoleID, BackfilingMaterialID, Top, Bottom, Description) "
                    "VALUES (?, ?, ?, ?, ?)");
  for (int i = 0; i < aHole->BackFilling.Count(); ++i) {
    const TBackFillingLayer *layer = aHole->BackFilling.Get(i);
    insert.Exec({aHole->HoleID, Ref(layer->BackFillingMaterialID), num(layer->Top), num(layer->Bottom),
                 Text(layer->Description)});
  }
}

// Stores only the links between the hole and its CPT tests. Deleting a row here cuts the link, and
// the contents of the tests are not written by this method.
void TdbModule::SaveHoleCPTTests(THole *aHole)
{
  if (!aHole)
    return;
  const QSqlDatabase db = Connection();
  Exec(db, "DELETE FROM Hole_CPTTests WHERE HoleID = ?", {aHole->HoleID});
  TStatement insert(db, "INSERT INTO Hole_CPTTests (HoleID, CPTTestID) VALUES (?, ?)");
  for (int i = 0; i < aHole->CPTTests.Count(); ++i)
    insert.Exec({aHole->HoleID, aHole->CPTTests.Get(i)->TestID});
}
