#pragma once
// A fresh, empty database per test case on either backend: a file in a temporary folder, or a new
// database on the private PostgreSQL server that the test run started (its socket folder is in the
// file SUITE_PG_STATE names in the build folder). Without that server the case fails; it is never
// skipped.
#include "ConnectionSettings.h"
#include "DatabaseSchema.h"
#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <string>

namespace testdb
{

inline QString serverSocketFolder()
{
#ifdef SUITE_PG_STATE
  QFile state(QDir(testBuildFolder()).filePath(QStringLiteral(SUITE_PG_STATE)));
  if (state.open(QIODevice::ReadOnly))
    return QString::fromUtf8(state.readAll()).trimmed();
#endif
  return {};
}

// Settings for the test role on the private server; an empty database name reaches the
// maintenance database.
inline TConnectionSettings serverSettings(const QString &database = "postgres")
{
  TConnectionSettings s(serverSocketFolder(), "suite", QString(), database);
  return s;
}

// Runs SQL as the server's superuser; fails the test when the server is not there.
inline bool serverAdmin(const QStringList &statements)
{
  const QString folder = serverSocketFolder();
  EXPECT_FALSE(folder.isEmpty()) << "the PostgreSQL test server is not running (fixture PgServer)";
  if (folder.isEmpty())
    return false;
  const QString name = "testdb_admin";
  bool ok = true;
  {
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(folder);
    db.setUserName("suite");
    db.setDatabaseName("postgres");
    if (!db.isOpen() && !db.open()) {
      ADD_FAILURE() << db.lastError().text().toStdString();
      return false;
    }
    for (const QString &sql : statements) {
      QSqlQuery q(db);
      if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        ok = false;
      }
    }
  }
  return ok;
}

// An empty database of the backend; the settings reach it.
class FreshDatabase
{
public:
  explicit FreshDatabase(TDatabaseBackend backend) : m_backend(backend)
  {
    if (backend == TDatabaseBackend::SQLite) {
      Settings = TConnectionSettings(m_dir.filePath("test.db"));
      // The file must exist as a database before the program's own opening accepts it.
      const QString name = "testdb_create" + QUuid::createUuid().toString(QUuid::Id128);
      {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(Settings.FileDBPath);
        db.open();
        QSqlQuery(db).exec("PRAGMA user_version = 1");
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
    } else {
      m_name = "t" + QUuid::createUuid().toString(QUuid::Id128);
      serverAdmin({"CREATE DATABASE " + m_name});
      Settings = serverSettings(m_name);
    }
  }
  ~FreshDatabase()
  {
    if (!m_name.isEmpty())
      serverAdmin({"DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"});
  }

  // A connection of the test's own, for preparing and inspecting the database.
  QSqlDatabase open(const QString &connectionName)
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(m_backend == TDatabaseBackend::SQLite ? "QSQLITE" : "QPSQL",
                                                connectionName);
    if (m_backend == TDatabaseBackend::SQLite) {
      db.setDatabaseName(Settings.FileDBPath);
    } else {
      db.setHostName(Settings.ServerName);
      db.setUserName(Settings.ServerUserName);
      db.setDatabaseName(Settings.ServerDatabase);
    }
    EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    if (m_backend == TDatabaseBackend::SQLite)
      QSqlQuery(db).exec("PRAGMA foreign_keys = ON");
    return db;
  }

  const QTemporaryDir &folder() const { return m_dir; }
  TConnectionSettings Settings;

private:
  TDatabaseBackend m_backend;
  QTemporaryDir m_dir;
  QString m_name;
};

inline std::string backendName(const testing::TestParamInfo<TDatabaseBackend> &info)
{
  return info.param == TDatabaseBackend::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace testdb

#define INSTANTIATE_ON_BOTH_BACKENDS(suite)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Backends, suite,                                                                  \
                           testing::Values(TDatabaseBackend::SQLite, TDatabaseBackend::PostgreSQL),          \
                           testdb::backendName)
