#pragma once
// The dictionary editors over a real database: each case starts from the seed of a new database on
// its backend, opens it into fresh global objects through the data module, and reads the tables
// back with a connection of its own.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "TestDatabases.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <memory>

// While it lives, a modal window still open after the time fails the test and is closed, so that a
// test whose answer went wrong ends instead of waiting forever.
class ModalWatchdog
{
public:
  explicit ModalWatchdog(int milliseconds = 60000)
  {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [] {
      for (int i = 0; i < 16; ++i) {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
          return;
        ADD_FAILURE() << "a modal window was left open: " << window->metaObject()->className();
        if (auto *dialog = qobject_cast<QDialog *>(window))
          dialog->reject();
        else
          window->close();
      }
    });
    m_timer.start(milliseconds);
  }

private:
  QTimer m_timer;
};

class EditorTest : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    watchdog = std::make_unique<ModalWatchdog>();
    db = fresh.open(connectionName);
    QString error;
    static const TPropertyDefinitions builtIn(true);
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
    ASSERT_TRUE(SeedDatabase(db, &builtIn, error)) << error.toStdString();
    QSqlQuery q(db);
    q.prepare("INSERT INTO DatabaseID (ID, DBVersion) VALUES (?, ?)");
    q.addBindValue(dbv::Guid(QUuid::createUuid()));
    q.addBindValue(DatabaseStructureVersion);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  void TearDown() override
  {
    watchdog.reset();
    module.reset();
    globals.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }

  void fixture(const QStringList &statements)
  {
    for (const QString &sql : statements) {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
  }
  QVariant single(const QString &sql)
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &sql) { return single(sql).toInt(); }

  TdbModule &openModule()
  {
    module.reset();
    globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
    module = std::make_unique<TdbModule>(fresh.Settings, globals->LayerProperties.get(), nullptr);
    module->Globals = globals.get();
    EXPECT_TRUE(module->OpenDatabase()) << module->LastError.toStdString();
    return *module;
  }
  QStringList shown() const
  {
    QStringList texts;
    for (const auto &s : interaction.shown)
      texts << s.text;
    return texts;
  }

  const QString connectionName = "editor_test";
  testdb::FreshDatabase fresh{GetParam()};
  QSqlDatabase db;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TTabulonGlobals> globals;
  std::unique_ptr<TdbModule> module;
  std::unique_ptr<ModalWatchdog> watchdog;
};
