/*
 * Modal dialogs edit the languages, the type dictionaries and the sieve sets over the module's
 * database connection. The languages grid is filled from a list in memory, while the other dialogs
 * pair two Qt table models, where the current row of the upper grid filters the lower one.
 * BackendName adapts table and column names before those models look them up. Edits in the
 * manually submitted models wait for a Post step, which goes through submit and keeps them when
 * the server refuses. Once rows are stored, calls such as ItemPosted and LoadSieveDefinitions hand
 * the change on to the module.
 */
#include "ReferenceTableDialogs.h"

#include "ColumnsWhole.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "EditorCells.h"
#include "SoilStandards.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlRelationalTableModel>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// ItemColumn is the column by which the table's "_Languages" companion refers to an item;
// NameTitle heads the Name column in both grids.
struct TDictionaryKind {
  const char *Table;
  const char *ItemColumn;
  const char *Caption;
  const char *NameTitle;
};
// Callers pass an index into this array as aKind, so the order matters. SoilComponentsKind must
// stay the index of the last entry, because the dialog also uses it as the upper bound for aKind.
const TDictionaryKind kinds[] = {
    {"Dictionary_TestTypes", "TestTypeID", "Test types", "Test name"},
    {"Dictionary_CasingTypes", "CasingTypeID", "Casing types", "Casing type name"},
    {"Dictionary_Filters", "FilterID", "Filter types", "Filter type name"},
    {"SoilDefinitions_Categories", "SoilCategoryID", "Edit soil components", "Soil component name"},
};
constexpr int SoilComponentsKind = 3;

int columnOf(const QSqlTableModel *model, const TdbModule &module, const QString &name)
{
  return model->fieldIndex(BackendName(module, name));
}

// A column the table lacks has index -1 and is skipped, so callers need not check first whether a
// dictionary has it.
void setTitle(QSqlTableModel *model, const TdbModule &module, const QString &column, const QString &title)
{
  const int index = columnOf(model, module, column);
  if (index >= 0)
    model->setHeaderData(index, Qt::Horizontal, title);
}

// The view gets its selection model in setModel, so signals of selectionModel() can be connected
// only after this returns.
QTableView *viewOf(QSqlTableModel *model, QWidget *parent)
{
  auto *view = new QTableView(parent);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  return view;
}

// Submits the model's edits; false with the server's reason shown, and the edits kept.
bool submit(QSqlTableModel *model)
{
  if (model->submitAll())
    return true;
  ui::showError(model->lastError().text());
  return false;
}

} // namespace

// PostgreSQL folds unquoted names to lower case, but Qt's table models quote the names they are
// given, so they need the folded form: "LangID" becomes "langid" there and stays as it is for
// other drivers.
QString BackendName(const TdbModule &aModule, const QString &aName)
{
  return aModule.Connection().driverName() == QLatin1String("QPSQL") ? aName.toLower() : aName;
}

// Languages ----------------------------------------------------------------------------------------------

TfrmLanguages::TfrmLanguages(TdbModule &aModule, TSoilLanguages &aLanguages, QWidget *parent)
    : QDialog(parent), m_module(aModule), m_languages(aLanguages)
{
  setWindowTitle(QStringLiteral("Languages"));
  grLanguages = new QTableWidget(0, 2, this);
  grLanguages->setHorizontalHeaderLabels({"Name", "Visible"});
  grLanguages->setSelectionBehavior(QAbstractItemView::SelectRows);
  grLanguages->setSelectionMode(QAbstractItemView::SingleSelection);
  btnAdd = new QPushButton(QStringLiteral("Add language"), this);
  btnRemove = new QPushButton(QStringLiteral("Remove language"), this);
  btnCheck = new QPushButton(QStringLiteral("Check language records"), this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *side = new QVBoxLayout;
  side->addWidget(btnAdd);
  side->addWidget(btnRemove);
  side->addWidget(btnCheck);
  side->addStretch();
  auto *top = new QHBoxLayout;
  top->addWidget(grLanguages, 1);
  top->addLayout(side);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  // A name of nothing but spaces is ignored, and spaces around a real name are cut before it is
  // stored.
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    QString name;
    if (ui::current().inputText(QStringLiteral("Language name"), QStringLiteral("Enter new language name"),
                                name) &&
        !name.trimmed().isEmpty())
      AddLanguage(name.trimmed());
  });
  connect(btnRemove, &QPushButton::clicked, this, &TfrmLanguages::RemoveSelectedLanguage);
  connect(btnCheck, &QPushButton::clicked, this, &TfrmLanguages::CheckLanguageRecords);
  // The visibility ticks reach the list only on OK. Adding or removing a language is written to
  // the database at once, so Cancel does not take it back.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    ApplyVisibility();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  UpdateLanguages();
}

void TfrmLanguages::UpdateLanguages()
{
  grLanguages->setRowCount(m_languages.Count());
  for (int i = 0; i < m_languages.Count(); ++i) {
    const TSoilLanguage *language = m_languages.Get(i);
    auto *name = new QTableWidgetItem(language->LangName);
    // The ID travels with the row, so ApplyVisibility and RemoveSelectedLanguage find the language
    // by ID and not by its position in the list.
    name->setData(Qt::UserRole, language->LangID);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grLanguages->setItem(i, 0, name);
    auto *visible = new QTableWidgetItem;
    // The flags leave out editing: the user can tick the box but cannot type text beside it.
    visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    visible->setCheckState(language->Visible ? Qt::Checked : Qt::Unchecked);
    grLanguages->setItem(i, 1, visible);
  }
}

// Changes the language objects in memory and writes nothing to the database. A row whose ID is no
// longer in the list is passed over.
void TfrmLanguages::ApplyVisibility()
{
  for (int row = 0; row < grLanguages->rowCount(); ++row)
    if (TSoilLanguage *language =
            m_languages.GetLangByID(grLanguages->item(row, 0)->data(Qt::UserRole).toInt()))
      language->Visible = grLanguages->item(row, 1)->checkState() == Qt::Checked;
}

bool TfrmLanguages::AddLanguage(const QString &aName)
{
  QSqlQuery q(m_module.Connection());
  // Plain SQL text needs no BackendName: its names are unquoted, so PostgreSQL folds them itself.
  q.prepare(QStringLiteral("INSERT INTO Dictionary_Languages (Name, Shortcut) VALUES (?, ?)"));
  q.addBindValue(aName);
  // The shortcut is the first two characters in upper case: "German" gives "GE", and a one-letter
  // name gives one letter.
  q.addBindValue(aName.left(2).toUpper());
  if (!q.exec()) {
    ui::showError(q.lastError().text());
    return false;
  }
  // The new language gets its rows in every dictionary at once; the data module then asks for a
  // restart, since the loaded dictionaries hold their translations per language.
  if (!m_module.LanguagePosted()) {
    ui::showError(m_module.LastError);
    return false;
  }
  UpdateLanguages();
  return true;
}

// Deletes the language's rows in every related table and then the language, all in one
// transaction. False means no row was selected, the user declined, or the database refused and the
// deletes were rolled back.
bool TfrmLanguages::RemoveSelectedLanguage()
{
  const int row = grLanguages->currentRow();
  if (row < 0 || !grLanguages->item(row, 0))
    return false;
  const int id = grLanguages->item(row, 0)->data(Qt::UserRole).toInt();
  if (!ui::confirm(
          QStringLiteral("Are you sure to remove language \"%1\"?").arg(grLanguages->item(row, 0)->text())))
    return false;
  QSqlDatabase db = m_module.Connection();
  db.transaction();
  QString error;
  const TLanguageRelationTables &relations = m_module.LangugageRelationTables();
  // The loop stops at the first error, whose text is kept for the message after the rollback.
  for (int i = 0; i < relations.Count() && error.isEmpty(); ++i) {
    QSqlQuery q(db);
    // Table and column names cannot be bound as SQL parameters, so they are put into the text; the
    // ID is bound.
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                  .arg(relations.Get(i)->TableName, relations.Get(i)->LangIDField));
    q.addBindValue(id);
    if (!q.exec())
      error = q.lastError().text();
  }
  if (error.isEmpty()) {
    QSqlQuery q(db);
    // The language itself goes last, because the rows deleted above refer to its ID.
    q.prepare(QStringLiteral("DELETE FROM Dictionary_Languages WHERE ID = ?"));
    q.addBindValue(id);
    if (!q.exec())
      error = q.lastError().text();
  }
  // The commit is tried only when no delete failed. An empty error text in this branch therefore
  // means that the commit failed, and the message is taken from the connection.
  if (!error.isEmpty() || !db.commit()) {
    db.rollback();
    ui::showError(error.isEmpty() ? db.lastError().text() : error);
    return false;
  }
  // The module reloads before the grid is refilled, since UpdateLanguages reads only the list in
  // memory.
  m_module.LoadLanguages();
  UpdateLanguages();
  return true;
}

void TfrmLanguages::CheckLanguageRecords()
{
  if (!m_module.RecreateLanguageRecords())
    ui::showError(m_module.LastError);
}

bool ShowLanguages(TdbModule &aModule, TSoilLanguages &aLanguages, QWidget *parent)
{
  TfrmLanguages dialog(aModule, aLanguages, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Test, casing and filter types ---------------------------------------------------------------------------

TfrmTestTypesDict::TfrmTestTypesDict(TdbModule &aModule, int aKind, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  // An index outside the array falls back to entry 0: 7 or -1 opens the test types.
  const TDictionaryKind kind = kinds[aKind >= 0 && aKind <= SoilComponentsKind ? aKind : 0];
  BaseTable = kind.Table;
  m_itemColumn = kind.ItemColumn;
  setWindowTitle(QString::fromLatin1(kind.Caption));
  const QSqlDatabase db = aModule.Connection();
  Dictionary = new QSqlTableModel(this, db);
  Dictionary->setTable(BackendName(aModule, BaseTable));
  // Typed changes stay in the model until Post, so several rows can be edited and stored together.
  Dictionary->setEditStrategy(QSqlTableModel::OnManualSubmit);
  // setSort only records the order; the select that follows applies it.
  Dictionary->setSort(Dictionary->fieldIndex(BackendName(aModule, "ID")), Qt::AscendingOrder);
  Dictionary->select();
  setTitle(Dictionary, aModule, "Name", kind.NameTitle);
  setTitle(Dictionary, aModule, "Shortcut", "Shortcut");
  auto *translations = new QSqlRelationalTableModel(this, db);
  translations->setTable(BackendName(aModule, BaseTable + "_Languages"));
  // The position is taken before the relation is set, because the relation then shows the
  // language's Name in place of the LangID value. The heading and the width below use the same
  // position.
  const int languageColumn = translations->fieldIndex(BackendName(aModule, "LangID"));
  translations->setRelation(languageColumn,
                            QSqlRelation(BackendName(aModule, "Dictionary_Languages"),
                                         BackendName(aModule, "ID"), BackendName(aModule, "Name")));
  // Unlike the items above, a translation is written to the database as soon as its field is
  // changed, so Post does not deal with this model.
  translations->setEditStrategy(QSqlTableModel::OnFieldChange);
  Translations = translations;
  // A condition that is never true keeps the lower grid empty, with its columns in place, until an
  // item is chosen.
  Translations->setFilter(QStringLiteral("1 = 0"));
  Translations->select();
  Translations->setHeaderData(languageColumn, Qt::Horizontal, QStringLiteral("Language"));
  setTitle(Translations, aModule, "Name", kind.NameTitle);
  setTitle(Translations, aModule, "Shortcut", "Shortcut");

  grDictionary = viewOf(Dictionary, this);
  grDictionary->hideColumn(Dictionary->fieldIndex(BackendName(aModule, "ID")));
  grDictionary->setColumnWidth(columnOf(Dictionary, aModule, "Name"), 384);
  grDictionary->setColumnWidth(columnOf(Dictionary, aModule, "Shortcut"), 96);
  grTranslations = viewOf(Translations, this);
  grTranslations->hideColumn(Translations->fieldIndex(BackendName(aModule, m_itemColumn)));
  grTranslations->setColumnWidth(languageColumn, 64);

  auto *navigator = NavigatorButtons(this, btnInsert, btnDelete, btnPost);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  navigator->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(navigator);
  layout->addWidget(grDictionary, 2);
  layout->addWidget(grTranslations, 1);
  resize(640, 520);

  // The new row goes to the end and its Name cell becomes current. It has no ID before Post, so
  // the translations grid is empty for it.
  connect(btnInsert, &QPushButton::clicked, this, [this] {
    const int row = Dictionary->rowCount();
    Dictionary->insertRow(row);
    grDictionary->setCurrentIndex(Dictionary->index(row, columnOf(Dictionary, m_module, "Name")));
  });
  // With no current cell the row is -1 and nothing happens. With manual submission removeRow only
  // marks the row; Post carries out the delete, together with any other waiting edits.
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    const int row = grDictionary->currentIndex().row();
    if (row >= 0 && ui::confirm(QStringLiteral("Delete record?"))) {
      Dictionary->removeRow(row);
      Post();
    }
  });
  connect(btnPost, &QPushButton::clicked, this, &TfrmTestTypesDict::Post);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  if (aKind == SoilComponentsKind) {
    // Soils refer to their components, so components are never deleted here; a row being typed
    // is stored on closing.
    btnDelete->hide();
    setTitle(Dictionary, aModule, "Shortcut", "Symbol");
    setTitle(Translations, aModule, "Name", "Soil group name");
    auto *refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    // Close was added last, so inserting at count - 1 puts Refresh just before it: with five items
    // the index is 4.
    navigator->insertWidget(navigator->count() - 1, refresh);
    // Rereading the table drops edits that have not been posted.
    connect(refresh, &QPushButton::clicked, this, [this] { Dictionary->select(); });
    // The plain accept has to go first, or the dialog would close even when the Post in the new
    // handler fails.
    disconnect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, [this] {
      // Leaving the current cell commits an open editor into the model.
      const QModelIndex current = grDictionary->currentIndex();
      grDictionary->setCurrentIndex(QModelIndex());
      grDictionary->setCurrentIndex(current);
      // With nothing waiting the dialog closes at once; otherwise it closes only if the rows were
      // stored, so a refused row stays open for correction.
      if (!Dictionary->isDirty() || Post())
        accept();
    });
  }
  KeepColumnsWhole(grDictionary);
  KeepColumnsWhole(grTranslations);
  connect(grDictionary->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmTestTypesDict::ShowTranslationsOfCurrent);
}

// Stores all waiting edits and then reports the items to the module. On failure it stops before
// any report, and the edits remain in the grid.
bool TfrmTestTypesDict::Post()
{
  if (!submit(Dictionary))
    return false;
  const int idColumn = Dictionary->fieldIndex(BackendName(m_module, "ID"));
  // A successful submitAll rereads the table, so new rows have their IDs by now. Every row is
  // reported, not just the changed ones, because that reread leaves no trace of which rows were
  // edited.
  for (int row = 0; row < Dictionary->rowCount(); ++row)
    m_module.ItemPosted(BaseTable, Dictionary->data(Dictionary->index(row, idColumn)).toInt());
  // The reread resets the grid's current row without a currentRowChanged signal, so the
  // translations must be brought up to date by hand.
  ShowTranslationsOfCurrent();
  return true;
}

// Item 12 of Dictionary_Filters, for example, gives the filter
// "Dictionary_Filters_Languages.FilterID = 12", in lower case on PostgreSQL. No current row, or a
// new row without an ID, gives an empty grid.
void TfrmTestTypesDict::ShowTranslationsOfCurrent()
{
  const int row = grDictionary->currentIndex().row();
  const QVariant id =
      row >= 0 ? Dictionary->data(Dictionary->index(row, Dictionary->fieldIndex(BackendName(m_module, "ID"))))
               : QVariant();
  // The item column is qualified: the language relation joins a second table.
  Translations->setFilter(id.isNull() ? QStringLiteral("1 = 0")
                                      : QStringLiteral("%1.%2 = %3")
                                            .arg(BackendName(m_module, BaseTable + "_Languages"),
                                                 BackendName(m_module, m_itemColumn))
                                            .arg(id.toInt()));
  Translations->select();
}

// The result comes from the Changed flag of the module's soil stages and not from how the dialog
// was closed; without Globals it is false.
bool ShowSoilComponentsEditor(TdbModule &aModule, QWidget *parent)
{
  TfrmTestTypesDict dialog(aModule, SoilComponentsKind, parent);
  dialog.exec();
  return aModule.Globals && aModule.Globals->SoilStages->Changed;
}

void ShowTestTypesDictionary(TdbModule &aModule, int aKind, QWidget *parent)
{
  TfrmTestTypesDict dialog(aModule, aKind, parent);
  dialog.exec();
}

// Sieve sets ---------------------------------------------------------------------------------------------

TfrmSieveDefinitions::TfrmSieveDefinitions(TdbModule &aModule, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(QStringLiteral("Definitions of sieve sets"));
  const QSqlDatabase db = aModule.Connection();
  SieveSets = new QSqlTableModel(this, db);
  SieveSets->setTable(BackendName(aModule, "Dictionary_SieveSets"));
  // A set is written when the user leaves its row, while the sieves below wait for Post.
  SieveSets->setEditStrategy(QSqlTableModel::OnRowChange);
  SieveSets->setSort(SieveSets->fieldIndex(BackendName(aModule, "ID")), Qt::AscendingOrder);
  SieveSets->select();
  Sieves = new QSqlTableModel(this, db);
  Sieves->setTable(BackendName(aModule, "Dictionary_SieveSets_Members"));
  Sieves->setEditStrategy(QSqlTableModel::OnManualSubmit);
  // Largest size first. The order is applied on each select, so a sieve just appended stays at the
  // end until the rows are read again.
  Sieves->setSort(Sieves->fieldIndex(BackendName(aModule, "Size")), Qt::DescendingOrder);
  Sieves->setHeaderData(Sieves->fieldIndex(BackendName(aModule, "Size")), Qt::Horizontal,
                        QStringLiteral("Size [mm]"));
  Sieves->setFilter(QStringLiteral("1 = 0"));
  Sieves->select();

  grSets = viewOf(SieveSets, this);
  grSets->hideColumn(SieveSets->fieldIndex(BackendName(aModule, "ID")));
  grSieves = viewOf(Sieves, this);
  grSieves->hideColumn(Sieves->fieldIndex(BackendName(aModule, "ID")));
  grSieves->hideColumn(Sieves->fieldIndex(BackendName(aModule, "SieveSetID")));
  auto *addSet = new QPushButton(QStringLiteral("Insert"), this);
  auto *addSieve = new QPushButton(QStringLiteral("Insert"), this);
  auto *deleteSieve = new QPushButton(QStringLiteral("Delete"), this);
  auto *postSieves = new QPushButton(QStringLiteral("Post"), this);
  auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
  auto *close = new QPushButton(QStringLiteral("Close"), this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Sieve sets:"), this));
  layout->addWidget(addSet);
  layout->addWidget(grSets, 1);
  layout->addWidget(new QLabel(QStringLiteral("Sieves:"), this));
  auto *navigator = new QHBoxLayout;
  for (QPushButton *b : {addSieve, deleteSieve, postSieves, refresh})
    navigator->addWidget(b);
  navigator->addStretch();
  layout->addLayout(navigator);
  layout->addWidget(grSieves, 1);
  layout->addWidget(close);
  resize(560, 600);
  connect(addSet, &QPushButton::clicked, this, [this] { SieveSets->insertRow(SieveSets->rowCount()); });
  connect(addSieve, &QPushButton::clicked, this, &TfrmSieveDefinitions::AppendSieve);
  connect(deleteSieve, &QPushButton::clicked, this, [this] { DeleteSieve(grSieves->currentIndex().row()); });
  connect(postSieves, &QPushButton::clicked, this, &TfrmSieveDefinitions::PostSieves);
  // Reads the current set's sieves again and drops those edits that were not posted.
  connect(refresh, &QPushButton::clicked, this, [this] { Sieves->select(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(grSets->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmSieveDefinitions::ShowSievesOfCurrentSet);
}

// Runs on each change of the current set. The select replaces the sieve rows, so edits to the
// former set's sieves must be posted before another set is chosen.
void TfrmSieveDefinitions::ShowSievesOfCurrentSet()
{
  const int row = grSets->currentIndex().row();
  const QVariant id =
      row >= 0 ? SieveSets->data(SieveSets->index(row, SieveSets->fieldIndex(BackendName(m_module, "ID"))))
               : QVariant();
  Sieves->setFilter(id.isNull()
                        ? QStringLiteral("1 = 0")
                        : QStringLiteral("%1 = %2").arg(BackendName(m_module, "SieveSetID")).arg(id.toInt()));
  Sieves->select();
}

// Adds an empty sieve row to the current set and returns its index, or -1 when no set is current.
// With three sieves shown the new row is 3; it reaches the database only through a later submit.
int TfrmSieveDefinitions::AppendSieve()
{
  const int setRow = grSets->currentIndex().row();
  if (setRow < 0)
    return -1;
  const QVariant setID =
      SieveSets->data(SieveSets->index(setRow, SieveSets->fieldIndex(BackendName(m_module, "ID"))));
  const int row = Sieves->rowCount();
  Sieves->insertRow(row);
  // The SieveSetID column is hidden, so the user could not fill it in; without it the stored sieve
  // would belong to no set.
  Sieves->setData(Sieves->index(row, Sieves->fieldIndex(BackendName(m_module, "SieveSetID"))), setID);
  return row;
}

bool TfrmSieveDefinitions::PostSieves()
{
  return submit(Sieves);
}

// Returns true only when the row was removed and the removal stored. The submit also stores other
// sieve edits that are waiting.
bool TfrmSieveDefinitions::DeleteSieve(int aRow)
{
  // The Delete button passes the current row, which is -1 when no sieve is current.
  if (aRow < 0 || aRow >= Sieves->rowCount())
    return false;
  const int id = Sieves->data(Sieves->index(aRow, Sieves->fieldIndex(BackendName(m_module, "ID")))).toInt();
  // The module is asked before the row is touched, so a sieve in use leaves the model unchanged.
  if (!m_module.SieveSetMembersDeletePossibility(id)) {
    ui::showError(QStringLiteral("Cannot delete this value because is in use"));
    return false;
  }
  Sieves->removeRow(aRow);
  return submit(Sieves);
}

void ShowSieveDefinitions(TdbModule &aModule, QWidget *parent)
{
  {
    // The inner block destroys the dialog and its two models before the module loads the
    // definitions again. The reload happens however the dialog was closed.
    TfrmSieveDefinitions dialog(aModule, parent);
    dialog.exec();
  }
  aModule.LoadSieveDefinitions();
}
