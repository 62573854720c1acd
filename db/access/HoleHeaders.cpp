// Header values of holes, samples, projects and dynamic probing tests: one row per filled field.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "HoleSql.h"
#include "TestHeader.h"

#include <cmath>

namespace
{

// The header tables and their owner columns: the only identifiers these statements splice.
bool knownHeaderTable(const QString &table, const QString &owner)
{
  // Table and owner column are matched as a pair, so a listed table with the owner column of
  // another one is refused too.
  static const std::pair<const char *, const char *> tables[] = {{"Hole_Header", "HoleID"},
                                                                 {"Hole_Samples_Header", "SampleID"},
                                                                 {"Projects_Header", "ProjectID"},
                                                                 {"Hole_DPTTest_Header", "DPTTestID"}};
  for (const auto &[name, column] : tables)
    if (table == name && owner == column)
      return true;
  return false;
}

// Has to run before any SQL text is built, since identifiers cannot be bound as parameters and are
// inserted into the statement as they stand.
void requireHeaderTable(const QString &table, const QString &owner)
{
  if (!knownHeaderTable(table, owner))
    throw THoleSqlError("not a header table: " + table + "." + owner);
}

} // namespace

// Expects the columns in the order HeaderID, StringValue, DictionaryDBID, BoolValue, FloatValue;
// the field's own type decides which one is read. A row whose HeaderID matches no field of the
// header is ignored.
void holesql::ApplyHeaderRow(TTestHeader *aHeader, const TRow &row)
{
  THeaderField *field = aHeader->GetField(holesql::ReadInt(row[0], -1));
  if (!field)
    return;
  switch (field->ValueType) {
  case vaString:
    if (field->IsDictionary())
      field->SetDictionaryDBIndex(holesql::ReadInt(row[2], -1));
    else
      field->SetValue(holesql::ReadText(row[1]));
    break;
  case vaTrue:
    // A row without a Boolean keeps the third state rather than reading as false.
    field->SetBoolValue(row[3].isNull() ? TTriBoolValue() : TTriBoolValue(dbv::ReadBoolean(row[3])));
    break;
  case vaDate:
  case vaDouble:
    // A row without a number keeps the value missing rather than reading as 0.
    field->SetNativeValue(dbv::ReadNumber(row[4]));
    break;
  default:
    break;
  }
}

// Fields without a stored row are not touched, so the header should be empty before the call. An
// ID of -1 stands for an owner not yet stored and loads nothing.
void TdbModule::LoadHeader(TTestHeader *aHeader, const QString &aTableName, const QString &aIDField, int aID)
{
  if (!aHeader || aID == -1)
    return;
  requireHeaderTable(aTableName, aIDField);
  const auto rows = holesql::Rows(
      Connection(),
      QString("SELECT HeaderID, StringValue, DictionaryDBID, BoolValue, FloatValue FROM %1 WHERE %2 = ?")
          .arg(aTableName, aIDField),
      {aID});
  for (const auto &row : rows)
    holesql::ApplyHeaderRow(aHeader, row);
  // Cleared last, so that filling in the stored values does not leave the header marked as edited.
  aHeader->SetChanged(false);
}

// Replaces the whole set of rows: everything stored for the owner is deleted, then one row is
// inserted per filled field, which is how an emptied field disappears from the database. No
// transaction is opened here; the caller must hold one for the delete and the inserts to stand or
// fall together.
void TdbModule::SaveHeader(TTestHeader *aHeader, const QString &aTableName, const QString &aIDField, int aID,
                           QStringList *aStr)
{
  if (!aHeader || aID == -1)
    return;
  requireHeaderTable(aTableName, aIDField);
  const QSqlDatabase db = Connection();
  holesql::Exec(db, QString("DELETE FROM %1 WHERE %2 = ?").arg(aTableName, aIDField), {aID});
  holesql::TStatement insert(
      db, QString("INSERT INTO %1 (%2, HeaderID, StringValue, DictionaryDBID, BoolValue, FloatValue) "
                  "VALUES (?, ?, ?, ?, ?, ?)")
              .arg(aTableName, aIDField));
  const QVariant nullText(QMetaType::fromType<QString>());
  const QVariant nullInt(QMetaType::fromType<int>());
  const QVariant nullBool(QMetaType::fromType<bool>());
  const QVariant nullFloat(QMetaType::fromType<double>());
  for (int g = 0; g < aHeader->Count(); ++g) {
    THeaderFields *group = aHeader->Get(g);
    for (int f = 0; f < group->Count(); ++f) {
      THeaderField *field = group->Get(f);
      const QString text = field->AsString();
      // The log line is added before the empty check, so empty fields are logged although they get
      // no row.
      if (aStr)
        aStr->append(QString("Saving header %1 value %2").arg(field->DisplayName(), text));
      if (text.isEmpty())
        continue;
      // Positions follow the insert's column list: 0 owner, 1 HeaderID, 2 text, 3 dictionary, 4
      // Boolean, 5 number. The value columns start as NULL and the switch fills at most one, so a
      // number field 12 of owner 7 is stored as 7, 12, NULL, NULL, NULL, value.
      std::vector<QVariant> values{aID, field->ID, nullText, nullInt, nullBool, nullFloat};
      switch (field->ValueType) {
      case vaString:
        if (field->IsDictionary())
          values[3] = holesql::Ref(field->DictionaryDBIndex());
        else
          values[2] = field->Value();
        break;
      case vaTrue:
        if (!field->BoolValue().IsUnknown())
          values[4] = dbv::Boolean(field->BoolValue().IsTrue());
        break;
      case vaDate:
      case vaDouble:
        values[5] = dbv::Number(field->NativeValue());
        break;
      default:
        break;
      }
      insert.Exec(values);
    }
  }
}
