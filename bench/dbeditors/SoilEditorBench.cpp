// The soil editor over a SQLite database whose standard holds 2,000 soils in 3 languages, timed
// beside plain Qt doing the same job: opening it against a QTableView over a QStandardItemModel of
// the same cells, and typing a filter against a QSortFilterProxyModel over that model. Wall time,
// both shown and painted offscreen. The bar: at most twice the yardstick.
#include "../PairedTiming.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "OffscreenApplication.h"
#include "PickListDelegate.h"
#include "PropertyDefinitions.h"
#include "SoilEditor.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// A repaint reaches its window through a timer, so a single pass of the event loop may leave one
// side's painting to be timed with the other side. Processing until nothing is left ends each side
// with its own painting done.
void settle()
{
  QApplication::processEvents(QEventLoop::AllEvents, 1000);
}

constexpr int StandardID = 600;
constexpr int Soils = 2000;
// What is typed, one key at a time: the first keys keep nearly every soil, the last few keep 11.
const QString Typed = QStringLiteral("soil 123");

const TPropertyDefinitions &builtIns()
{
  static const TPropertyDefinitions definitions(true);
  return definitions;
}

void run(QSqlQuery &q)
{
  if (!q.exec())
    qFatal("%s", qPrintable(q.lastError().text()));
}

// Into the program's default database: a standard of its own with 2,000 soils, each with a main
// component, a display style and a name in each of the 3 languages.
void fill(QSqlDatabase &db)
{
  QSqlQuery q(db);
  db.transaction();
  for (int lang = 102; lang <= 103; ++lang) {
    q.prepare("INSERT INTO Dictionary_Languages (ID, Name, Shortcut) VALUES (?, ?, ?)");
    q.addBindValue(lang);
    q.addBindValue(QString("L%1").arg(lang));
    q.addBindValue(QString("L%1").arg(lang));
    run(q);
  }
  q.prepare("INSERT INTO SoilDefinitions_SoilStandards (ID, StandardName, StandardShortcut, System) "
            "VALUES (?, 'Site standard', 'SS', FALSE)");
  q.addBindValue(StandardID);
  run(q);
  const int languages[] = {1, 102, 103};
  QSqlQuery soil(db), twin(db), component(db);
  soil.prepare("INSERT INTO SoilDefinitions (ID, SoilStandardID, Name, Shortcut, SOIL_DISPLAY) "
               "VALUES (?, ?, ?, ?, 2)");
  twin.prepare("INSERT INTO SoilDefinitions_Languages (SoilID, LangID, Name, Shortcut) VALUES (?, ?, ?, ?)");
  component.prepare(
      "INSERT INTO SoilDefinitions_SoilCategory (SoilID, SoilCategoryID, OrderNumber) VALUES (?, 1, 0)");
  for (int id = 10000; id < 10000 + Soils; ++id) {
    soil.addBindValue(id);
    soil.addBindValue(StandardID);
    soil.addBindValue(QString("Soil %1").arg(id - 10000));
    soil.addBindValue(QString("S%1").arg(id - 10000));
    run(soil);
    component.addBindValue(id);
    run(component);
    for (int lang : languages) {
      twin.addBindValue(id);
      twin.addBindValue(lang);
      twin.addBindValue(QString("Soil %1 in %2").arg(id - 10000).arg(lang));
      twin.addBindValue(QString("S%1").arg(id - 10000));
      run(twin);
    }
  }
  db.commit();
}

// The database, the data module and the program's soils, made once for the process.
struct Setting {
  QTemporaryDir dir;
  TConnectionSettings settings{dir.filePath("soils.db")};
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TTabulonGlobals> globals;
  std::unique_ptr<TdbModule> module;

  Setting()
  {
    // No frame interval before a requested repaint, so that settle() ends with it done.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    StartOffscreenApplication<QApplication>("bench_dbeditors");
    QString error;
    if (!CreateDefaultDatabase(settings.FileDBPath, &builtIns(), error))
      qFatal("%s", qPrintable(error));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_dbeditors_fill");
      db.setDatabaseName(settings.FileDBPath);
      if (!db.open())
        qFatal("%s", qPrintable(db.lastError().text()));
      QSqlQuery(db).exec("PRAGMA foreign_keys = ON");
      fill(db);
    }
    QSqlDatabase::removeDatabase("bench_dbeditors_fill");
    globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
    module = std::make_unique<TdbModule>(settings, globals->LayerProperties.get(), nullptr);
    module->PasswordFile.clear();
    module->Globals = globals.get();
    if (!module->OpenDatabase())
      qFatal("%s", qPrintable(module->LastError));
    const TSoilStandard *standard = globals->SoilStandards->GetSoilStandardByID(StandardID);
    if (!standard || standard->Count() != Soils)
      qFatal("the standard was not loaded with its %d soils", Soils);
  }
  const TSoilStandard *standard() const { return globals->SoilStandards->GetSoilStandardByID(StandardID); }
};

Setting &setting()
{
  static Setting s;
  return s;
}

std::unique_ptr<TfrmSoilEditor> openEditor()
{
  auto editor = std::make_unique<TfrmSoilEditor>(*setting().module);
  editor->resize(1400, 800);
  editor->SetStandards(*setting().globals->SoilStandards);
  editor->SetSoilStandard(setting().standard());
  editor->show();
  settle();
  return editor;
}

// The cells the editor shows (texts and the style pictures), copied once from an editor, so the
// yardstick's model is filled from plain data.
struct Cells {
  int columns = 0;
  int filterColumn = 0;
  QSize gridSize;
  std::vector<QString> texts;
  std::vector<QIcon> icons;

  Cells()
  {
    auto editor = openEditor();
    const QTableWidget &grid = *editor->grSoils;
    columns = grid.columnCount();
    gridSize = grid.size();
    // The editor filters the configured language's names.
    const int language = editor->cbFilterLang->currentData().toInt();
    filterColumn = TfrmSoilEditor::colName;
    for (int c = TfrmSoilEditor::LanguageColumn; c < columns; c += 2)
      if (grid.item(1, c)->data(TPickListDelegate::IDRole).toInt() == language)
        filterColumn = c;
    for (int row = 0; row < grid.rowCount(); ++row)
      for (int c = 0; c < columns; ++c) {
        const QTableWidgetItem *item = grid.item(row, c);
        texts.push_back(item ? item->text() : QString());
        icons.push_back(item ? item->icon() : QIcon());
      }
  }
  int rows() const { return int(texts.size()) / columns; }
};

Cells &cells()
{
  static Cells c;
  return c;
}

std::unique_ptr<QStandardItemModel> plainModel()
{
  const Cells &c = cells();
  auto model = std::make_unique<QStandardItemModel>(c.rows(), c.columns);
  for (int row = 0; row < c.rows(); ++row)
    for (int column = 0; column < c.columns; ++column) {
      const std::size_t i = std::size_t(row * c.columns + column);
      auto *item = new QStandardItem(c.texts[i]);
      if (!c.icons[i].isNull())
        item->setIcon(c.icons[i]);
      model->setItem(row, column, item);
    }
  return model;
}

std::unique_ptr<QTableView> showView(QAbstractItemModel *model)
{
  auto view = std::make_unique<QTableView>();
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(26);
  view->setModel(model);
  view->resize(cells().gridSize);
  view->show();
  settle();
  return view;
}

void BM_OpenSoilEditor(benchmark::State &state)
{
  setting();
  cells();
  benchpair::run(
      state,
      [] {
        auto editor = openEditor();
        if (editor->grSoils->rowCount() != TfrmSoilEditor::HeaderRows + Soils)
          qFatal("the editor shows %d rows", editor->grSoils->rowCount());
      },
      [] {
        auto model = plainModel();
        auto view = showView(model.get());
        benchmark::DoNotOptimize(view.get());
      });
}
BENCHMARK(BM_OpenSoilEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypeSoilFilter(benchmark::State &state)
{
  setting();
  auto editor = openEditor();
  auto model = plainModel();
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(model.get());
  proxy.setFilterKeyColumn(cells().filterColumn);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  auto view = showView(&proxy);
  benchpair::run(
      state,
      [&] {
        editor->edFilter->clear();
        proxy.setFilterFixedString(QString());
        settle();
      },
      [&] {
        QTest::keyClicks(editor->edFilter, Typed);
        settle();
        if (editor->grSoils->rowCount() != TfrmSoilEditor::HeaderRows + 11)
          qFatal("the filter left %d rows", editor->grSoils->rowCount());
      },
      [&] {
        QString text;
        for (QChar c : Typed) {
          text += c;
          proxy.setFilterFixedString(text);
        }
        settle();
        if (proxy.rowCount() != 11)
          qFatal("the proxy left %d rows", proxy.rowCount());
      });
}
BENCHMARK(BM_TypeSoilFilter)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
