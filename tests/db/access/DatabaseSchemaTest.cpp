/*
 * Creates the whole schema in a fresh database on both backends and checks what the storage code
 * relies on: tables and columns are there, values keep their meaning, deleting an owner clears its
 * details, and a language row exists once per item. The fixture opens one named connection and
 * runs CreateSchema on it before a test starts. Values go in as bound parameters through the dbv
 * functions and come back through their Read counterparts, which even out how the backends store
 * numbers, dates, GUIDs and booleans. One test adds two connections in threads of their own to
 * provoke a race.
 */
#include "DatabaseSchema.h"
#include "DatabaseConnection.h"
#include "TestDatabases.h"

#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTimeZone>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

// The database is made when the fixture is constructed, the connection and the schema in SetUp. A
// failed assertion in SetUp keeps the test body from running.
class DatabaseSchemaTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    db = fresh.open(connectionName);
    ASSERT_TRUE(db.isOpen());
    QString error;
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
  }
  void TearDown() override
  {
    // Qt wants no handle left when a connection is removed, so the member is emptied first.
    // Queries and models in the tests are locals and are gone by now.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }

  // Gives an empty QVariant when there is no row, so toInt() yields 0 both for a missing row and
  // for NULL. A failing query is reported, but the test goes on.
  QVariant single(const QString &sql)
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  }

  // Declared before db, so it is destroyed after it and the database outlives the handle.
  testdb::FreshDatabase fresh{GetParam()};
  const QString connectionName = "schema_test";
  QSqlDatabase db;
};

TEST_P(DatabaseSchemaTest, CreatesEveryTableWithEveryColumnOnce)
{
  // The fixed number catches a definition that was lost or added by accident; change it together
  // with the schema.
  EXPECT_EQ(DatabaseTables().size(), 87u);
  for (const TTableDef &table : DatabaseTables()) {
    const QString name = BackendTableName(db, table.Name);
    ASSERT_FALSE(name.isEmpty()) << table.Name.toStdString();
    const QSqlRecord record = db.record(name);
    // The equal count rules out extra columns, and the search below rules out missing ones.
    EXPECT_EQ(record.count(), int(table.Columns.size())) << table.Name.toStdString();
    for (const TColumnDef &column : table.Columns) {
      bool found = false;
      for (int i = 0; i < record.count(); ++i)
        found = found || record.fieldName(i).compare(column.Name, Qt::CaseInsensitive) == 0;
      EXPECT_TRUE(found) << table.Name.toStdString() << "." << column.Name.toStdString();
    }
  }
  // A second run over a complete database changes nothing and succeeds.
  QString error;
  EXPECT_TRUE(CreateSchema(db, error)) << error.toStdString();
}

TEST_P(DatabaseSchemaTest, ValuesRoundTripWithTheSameMeaningOnBothBackends)
{
  const QUuid guid = QUuid::createUuid();
  // A leap day just before midnight with 987 ms: a time zone shift would change the date, and a
  // column of whole seconds would lose the fraction.
  const QDateTime stamp = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 987), QTimeZone::utc());
  // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats. The data therefore
  // starts with a zero byte and holds bytes that are not valid text, so it survives only when
  // bound as binary.
  QByteArray bytes(70000, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7);

  QSqlQuery insert(db);
  // RETURNING hands back the new ID as a result row, which is why next() has to follow exec().
  ASSERT_TRUE(insert.prepare("INSERT INTO Holes (Name, X, Y, Liquidation, TimeStamp) VALUES (?, ?, ?, ?, ?) "
                             "RETURNING ID"));
  // Quote, semicolon and backslash would break a statement built by joining strings, and the
  // Polish letters show a wrong encoding.
  insert.addBindValue(QString("Zażółć; ' \\ :"));
  insert.addBindValue(dbv::Number(std::nan("")));
  // The fraction .125 is exactly 1/8, so the value is exact in binary and may be compared with
  // EXPECT_EQ. Passing it through text with six digits would lose the end.
  insert.addBindValue(dbv::Number(1234567.125));
  insert.addBindValue(QVariant(QMetaType::fromType<int>()));
  insert.addBindValue(dbv::DateTime(stamp));
  ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
  ASSERT_TRUE(insert.next());
  const int hole = insert.value(0).toInt();
  EXPECT_GT(hole, 0);

  // NaN is stored as NULL: the row is found by IS NULL, not by a stored 'NaN'.
  EXPECT_EQ(single(QString("SELECT COUNT(*) FROM Holes WHERE X IS NULL AND ID = %1").arg(hole)).toInt(), 1);
  QSqlQuery read(db);
  ASSERT_TRUE(
      read.exec(QString("SELECT Name, X, Y, Liquidation, TimeStamp FROM Holes WHERE ID = %1").arg(hole)));
  ASSERT_TRUE(read.next());
  EXPECT_EQ(read.value(0).toString(), QString("Zażółć; ' \\ :"));
  EXPECT_TRUE(std::isnan(dbv::ReadNumber(read.value(1))));
  EXPECT_EQ(dbv::ReadNumber(read.value(2)), 1234567.125);
  EXPECT_TRUE(read.value(3).isNull());
  EXPECT_EQ(dbv::ReadDateTime(read.value(4)), stamp);
  EXPECT_EQ(dbv::ReadDateTime(read.value(4)).time().msec(), 987);

  QSqlQuery sample(db);
  ASSERT_TRUE(sample.prepare("INSERT INTO Hole_Samples (HoleID, GUID) VALUES (?, ?)"));
  sample.addBindValue(hole);
  sample.addBindValue(dbv::Guid(guid));
  ASSERT_TRUE(sample.exec()) << sample.lastError().text().toStdString();
  EXPECT_EQ(dbv::ReadGuid(single("SELECT GUID FROM Hole_Samples")), guid);
  // A GUID bound as a parameter finds its row on both backends.
  QSqlQuery byGuid(db);
  byGuid.prepare("SELECT COUNT(*) FROM Hole_Samples WHERE GUID = ?");
  byGuid.addBindValue(dbv::Guid(guid));
  ASSERT_TRUE(byGuid.exec() && byGuid.next());
  EXPECT_EQ(byGuid.value(0).toInt(), 1);

  QSqlQuery image(db);
  ASSERT_TRUE(image.prepare("INSERT INTO SoilDefinitions_Images (Bitmap) VALUES (?)"));
  image.addBindValue(bytes);
  ASSERT_TRUE(image.exec()) << image.lastError().text().toStdString();
  EXPECT_EQ(single("SELECT Bitmap FROM SoilDefinitions_Images").toByteArray(), bytes);

  // Both values are stored, since a reader that always gave the same answer would pass with one of
  // them.
  for (bool value : {true, false}) {
    QSqlQuery b(db);
    b.prepare("INSERT INTO SoilDefinitions_SoilStandards (StandardName, System) VALUES (?, ?)");
    b.addBindValue(value ? "yes" : "no");
    b.addBindValue(dbv::Boolean(value));
    ASSERT_TRUE(b.exec()) << b.lastError().text().toStdString();
  }
  EXPECT_TRUE(dbv::ReadBoolean(
      single("SELECT System FROM SoilDefinitions_SoilStandards WHERE StandardName = 'yes'")));
  EXPECT_FALSE(
      dbv::ReadBoolean(single("SELECT System FROM SoilDefinitions_SoilStandards WHERE StandardName = 'no'")));
}

// Needs no database. Truth is decided by comparing with zero and not with 1, so -1, 2 and the text
// "-1" are true, while an invalid QVariant is false.
TEST(DatabaseValues, AnyNonZeroNumberReadsTrue)
{
  EXPECT_TRUE(dbv::ReadBoolean(-1));
  EXPECT_TRUE(dbv::ReadBoolean(2));
  EXPECT_TRUE(dbv::ReadBoolean(QString("-1")));
  EXPECT_FALSE(dbv::ReadBoolean(0));
  EXPECT_FALSE(dbv::ReadBoolean(QVariant()));
  EXPECT_TRUE(dbv::Number(std::nan("")).isNull());
  EXPECT_TRUE(std::isnan(dbv::ReadNumber(QVariant(QMetaType::fromType<double>()))));
}

// The layer property hangs two levels below the hole, so deleting the hole has to pass through
// Hole_Layers to reach it.
TEST_P(DatabaseSchemaTest, DeletingAnOwnerDeletesItsDetailsAndLanguageRows)
{
  ASSERT_TRUE(
      QSqlQuery(db).exec("INSERT INTO Dictionary_Languages (Name, Shortcut) VALUES ('English', 'EN')"));
  const int lang = single("SELECT ID FROM Dictionary_Languages").toInt();
  ASSERT_TRUE(QSqlQuery(db).exec("INSERT INTO Dictionary_Filters (Name, Shortcut) VALUES ('Slot', 'S')"));
  const int filter = single("SELECT ID FROM Dictionary_Filters").toInt();
  ASSERT_TRUE(QSqlQuery(db).exec(
      QString("INSERT INTO Dictionary_Filters_Languages (FilterID, LangID, Name) VALUES (%1, %2, 'Slot')")
          .arg(filter)
          .arg(lang)));
  ASSERT_TRUE(QSqlQuery(db).exec("INSERT INTO Holes (Name) VALUES ('H1')"));
  const int hole = single("SELECT ID FROM Holes").toInt();
  ASSERT_TRUE(QSqlQuery(db).exec(
      QString("INSERT INTO Hole_Layers (HoleID, Roof, Floor) VALUES (%1, 0, 1)").arg(hole)));
  const int layer = single("SELECT ID FROM Hole_Layers").toInt();
  ASSERT_TRUE(QSqlQuery(db).exec(
      QString("INSERT INTO Hole_Layers_Properties (LayerID, PropertyID, FloatValue) VALUES (%1, 2, 0)")
          .arg(layer)));

  // Only the two owners are deleted by name. The counts below can reach 0 only if the schema
  // itself removes the dependent rows.
  ASSERT_TRUE(QSqlQuery(db).exec("DELETE FROM Holes"));
  ASSERT_TRUE(QSqlQuery(db).exec("DELETE FROM Dictionary_Filters"));
  EXPECT_EQ(single("SELECT COUNT(*) FROM Hole_Layers").toInt(), 0);
  EXPECT_EQ(single("SELECT COUNT(*) FROM Hole_Layers_Properties").toInt(), 0);
  EXPECT_EQ(single("SELECT COUNT(*) FROM Dictionary_Filters_Languages").toInt(), 0);
}

// Two programs that both find a language row missing add it at the same moment: the unique key on
// (item, LangID) lets one insert win and turns the other into nothing.
TEST_P(DatabaseSchemaTest, TwoConnectionsAddingOneTwinAtOnceLeaveOneRow)
{
  ASSERT_TRUE(
      QSqlQuery(db).exec("INSERT INTO Dictionary_Languages (Name, Shortcut) VALUES ('English', 'EN')"));
  const int lang = single("SELECT ID FROM Dictionary_Languages").toInt();
  constexpr int items = 40;
  for (int i = 0; i < items; ++i)
    ASSERT_TRUE(QSqlQuery(db).exec("INSERT INTO Dictionary_CasingTypes (Name, Shortcut) VALUES ('c', 'c')"));

  // Counts the threads that have their connection open, so that neither inserts before the other
  // is ready.
  std::atomic<int> ready{0};
  std::atomic<int> failures{0};
  // Qt allows a connection to be used only in the thread that created it, so each worker opens its
  // own under its own name. The inner block destroys the query and the handle before
  // removeDatabase.
  auto worker = [&](int n) {
    const QString name = QString("twin_writer_%1").arg(n);
    {
      QSqlDatabase own = fresh.open(name);
      ++ready;
      // Without this wait the first thread could finish before the second had connected, and the
      // inserts would never meet.
      while (ready < 2)
        std::this_thread::yield();
      QSqlQuery q(own);
      // SQLite needs the WHERE clause here: directly after a FROM it would read the ON of ON
      // CONFLICT as a join condition.
      q.prepare("INSERT INTO Dictionary_CasingTypes_Languages (CasingTypeID, LangID, Name) "
                "SELECT ID, ?, Name FROM Dictionary_CasingTypes WHERE 1 = 1 ON CONFLICT DO NOTHING");
      q.addBindValue(lang);
      if (!q.exec())
        ++failures;
    }
    QSqlDatabase::removeDatabase(name);
  };
  std::thread a(worker, 1), b(worker, 2);
  a.join();
  b.join();
  // Losing a row to the other thread is not an error, so both statements must succeed.
  EXPECT_EQ(failures, 0);
  // Both threads offer all 40 items, 80 rows in total, and 40 remain.
  EXPECT_EQ(single("SELECT COUNT(*) FROM Dictionary_CasingTypes_Languages").toInt(), items);

  // Without ON CONFLICT the same pair is refused, which proves that the unique key guards the rows
  // and not the wording of the insert.
  QSqlQuery duplicate(db);
  EXPECT_FALSE(duplicate.exec(QString("INSERT INTO Dictionary_CasingTypes_Languages (CasingTypeID, LangID) "
                                      "SELECT MIN(ID), %1 FROM Dictionary_CasingTypes")
                                  .arg(lang)));
}

// This also covers tests of the same suite that are defined further down, since the parameters are
// applied when the test program starts.
INSTANTIATE_ON_BOTH_BACKENDS(DatabaseSchemaTest);

} // namespace

namespace
{

// Table models take the name in the backend's own spelling: PostgreSQL folds unquoted names.
TEST_P(DatabaseSchemaTest, TableModelsFindTablesByTheBackendsSpelling)
{
  ASSERT_TRUE(
      QSqlQuery(db).exec("INSERT INTO Dictionary_Languages (Name, Shortcut) VALUES ('English', 'EN')"));
  QSqlTableModel model(nullptr, db);
  model.setTable(BackendTableName(db, "Dictionary_Languages"));
  ASSERT_TRUE(model.select()) << model.lastError().text().toStdString();
  EXPECT_EQ(model.rowCount(), 1);
  // An unknown table gives an empty name, which is how the column test above notices a missing
  // table.
  EXPECT_TRUE(BackendTableName(db, "No_Such_Table").isEmpty());
}

} // namespace
