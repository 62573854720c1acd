/*
 * Provides three dialogs that edit dictionary tables and their translations: layer property
 * values, header field values and parameter names. Each builds chains of TDbGrid in which the
 * current row of one grid filters the next, down to the translation rows. The first two use
 * OnPosted to mark loaded dictionaries as changed and, after a value is posted, to add missing
 * language rows and reread the translations. Close first posts what is pending and leaves the
 * dialog open if the database refuses. The Show functions run the dialogs, and the header one also
 * reloads what was changed.
 */
#include "DictionaryListEditors.h"

#include "ColumnsWhole.h"
#include "DatabaseModule.h"
#include "DbGrid.h"
#include "Dictionaries.h"
#include "HeaderDictionaries.h"
#include "HeaderTableNames.h"
#include "PropertyDefinitions.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

namespace
{

// The language of a translation row by name; the column is never edited.
class TLanguageDelegate : public QStyledItemDelegate
{
public:
  // The names are read once, here. If the query fails the map stays empty and displayText falls
  // back to the plain number.
  TLanguageDelegate(const QSqlDatabase &db, QObject *parent) : QStyledItemDelegate(parent)
  {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT ID, Name FROM Dictionary_Languages")))
      while (q.next())
        m_names.insert(q.value(0).toInt(), q.value(1).toString());
  }
  QString displayText(const QVariant &value, const QLocale &locale) const override
  {
    const auto found = m_names.constFind(value.toInt());
    return found != m_names.constEnd() ? *found : QStyledItemDelegate::displayText(value, locale);
  }
  QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    // Without an editor the view cannot start an edit, whichever key, click or button asks for it.
    return nullptr;
  }

private:
  QHash<int, QString> m_names;
};

// Opens a cell editor only while CanEdit agrees.
class TGuardedDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    // Asked anew at each attempt to edit, so the answer follows the current state. With no CanEdit
    // set, editing is unrestricted.
    if (CanEdit && !CanEdit())
      return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  std::function<bool()> CanEdit;
};

struct TColumn {
  const char *Name;
  const char *Title;
  // In pixels; 0 leaves the column's width alone.
  int Width;
};

// Shows only these columns of the grid's table, titled and sized.
void showColumns(TDbGrid *grid, std::initializer_list<TColumn> columns)
{
  QSqlTableModel *model = grid->Model();
  // Everything is hidden first, so a column that is not listed stays out of sight. The grid must
  // be open already, since the model is used without a check.
  for (int c = 0; c < model->columnCount(); ++c)
    grid->View()->setColumnHidden(c, true);
  for (const TColumn &column : columns) {
    const int c = model->fieldIndex(QString::fromLatin1(column.Name));
    // A listed column the table lacks is skipped. Visible columns keep the table's order, not that
    // of the list.
    if (c < 0)
      continue;
    grid->View()->setColumnHidden(c, false);
    // Titles are stored in the model, so they have to be set again whenever the grid is reopened
    // with a new one.
    model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(column.Title));
    if (column.Width > 0)
      grid->View()->setColumnWidth(c, column.Width);
  }
  KeepColumnsWhole(grid->View());
}

// A grid over a table; a detail grid shows only the rows of its master's current key.
TDbGrid *openGrid(const QSqlDatabase &db, const QString &table, QWidget *parent, TDbGrid *master = nullptr,
                  const QString &masterKey = {}, const QString &detailKey = {})
{
  auto *grid = new TDbGrid(parent);
  grid->setObjectName(table);
  // Open loads the whole table and SetMaster then narrows it to the master's current key, so the
  // master should be open before its details.
  grid->Open(db, table);
  if (master)
    grid->SetMaster(master, masterKey, detailKey);
  return grid;
}

// A list that is only read and moved through: no navigator, whole rows selected.
void makeList(TDbGrid *grid)
{
  // Read-only also makes CanInsert and CanDelete false, which blocks the Insert key and moving
  // down past the end.
  grid->SetReadOnly(true);
  grid->SetNavigatorButtons({});
}

// The translation rows of an item: one per language, edited but never added or removed here.
void makeTranslations(TDbGrid *grid, QObject *owner, std::vector<QToolButton *> buttons)
{
  grid->SetCanInsert(false);
  grid->SetCanDelete(false);
  grid->SetNavigatorButtons(buttons);
  const int language = grid->Model()->fieldIndex(QStringLiteral("LangID"));
  // A view does not own its delegates, so the owner object keeps this one alive. A column's
  // delegate takes precedence over the view's general one, so languages stay uneditable even if
  // another is installed for the whole view.
  grid->View()->setItemDelegateForColumn(language, new TLanguageDelegate(grid->Model()->database(), owner));
}

// Leaves out insert and delete. The order here has no effect on the screen, where the buttons
// stand as the grid's constructor placed them.
std::vector<QToolButton *> browseAndEdit(TDbGrid *grid)
{
  return {grid->btnFirst, grid->btnPrior, grid->btnNext,   grid->btnLast,
          grid->btnEdit,  grid->btnPost,  grid->btnCancel, grid->btnRefresh};
}

// Moves the grid to the row whose column holds the value; the first row when none does.
void selectRow(TDbGrid *grid, const char *column, int value)
{
  QSqlTableModel *model = grid->Model();
  const int c = model->fieldIndex(QString::fromLatin1(column));
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->data(model->index(row, c)).toInt() == value) {
      grid->SetCurrentRow(row);
      return;
    }
  // On an empty grid this does nothing, because SetCurrentRow ignores rows that do not exist.
  grid->SetCurrentRow(0);
}

// Every item row of the grid gets its missing language rows.
void completeLanguageRows(TdbModule &module, TDbGrid *values, const QString &table)
{
  QSqlTableModel *model = values->Model();
  const int id = model->fieldIndex(QStringLiteral("ID"));
  // OnPosted does not say which row was posted, so all rows now in the grid are passed on, which
  // means those of the current master row. Post has reread the table by then, so a new row carries
  // its stored ID.
  for (int row = 0; row < model->rowCount(); ++row)
    module.ItemPosted(table, model->data(model->index(row, id)).toInt());
}

// Posts what each grid holds unposted; false with the server's reason when one is refused.
bool postPending(std::initializer_list<TDbGrid *> grids)
{
  for (TDbGrid *grid : grids) {
    // Modified also counts an open editor, so a value still being typed is included.
    if (!grid->Modified())
      continue;
    grid->Post();
    // Post returns false both for a refusal and when there was nothing to store, so its result
    // cannot tell them apart. Changes left in the model can: they mean a refusal. Grids posted
    // earlier in the list stay posted.
    if (grid->Model()->isDirty()) {
      ui::showError(grid->LastError());
      return false;
    }
  }
  return true;
}

QLabel *caption(const char *text, QWidget *parent)
{
  return new QLabel(QString::fromLatin1(text), parent);
}

// The list and its translated names on the left, the values and theirs on the right, Close below;
// returns the close button.
QPushButton *layOut(QDialog *dialog, TDbGrid *list, TDbGrid *names, const char *namesCaption,
                    QWidget *valuesPanel, TDbGrid *values, TDbGrid *valueNames, const char *valueNamesCaption)
{
  // The values, their translations and the caption all sit in valuesPanel, so hiding that one
  // widget hides the whole right side.
  auto *right = new QVBoxLayout(valuesPanel);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(values, 1);
  right->addWidget(caption(valueNamesCaption, valuesPanel));
  right->addWidget(valueNames, 1);
  // Returned unconnected: each dialog attaches its own handler, which posts pending changes before
  // closing.
  auto *close = new QPushButton(QStringLiteral("Close"), dialog);
  auto *left = new QVBoxLayout;
  left->addWidget(caption("Properties", dialog));
  left->addWidget(list, 2);
  left->addWidget(caption(namesCaption, dialog));
  left->addWidget(names, 1);
  auto *top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(valuesPanel, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  auto *layout = new QVBoxLayout(dialog);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  dialog->resize(900, 560);
  return close;
}

// Also the stem of the translation table's name, which adds "_Languages", and the name passed on
// when language rows are completed.
const char *const ValuesTable = "DictionaryList_Layer_Properties_DictionaryValues";

} // namespace

// Property list values -------------------------------------------------------------------------------------

TfrmLayerPropertyDictionariesEdit::TfrmLayerPropertyDictionariesEdit(TdbModule &aModule, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(QStringLiteral("Property list value editor"));
  const QSqlDatabase db = aModule.Connection();
  const bool admin = aModule.AdminMode;
  grProperties = openGrid(db, "DictionaryList_Layer_Properties", this);
  makeList(grProperties);
  if (admin) {
    // The administrator also sets, per property, whether users may add and delete its values.
    grProperties->SetReadOnly(false);
    grProperties->SetCanInsert(false);
    grProperties->SetCanDelete(false);
    // Single cells are selected instead of whole rows, since the administrator edits individual
    // permission columns here.
    grProperties->View()->setSelectionBehavior(QAbstractItemView::SelectItems);
    grProperties->SetNavigatorButtons({grProperties->btnPost, grProperties->btnCancel});
    showColumns(grProperties, {{"DisplayName", "Property", 0},
                               {"CanDeleteDictionaryValues", "CanDeleteDictionaryValues", 32},
                               {"CanAddDictionaryValues", "CanAddDictionaryValues", 32}});
  } else {
    showColumns(grProperties, {{"DisplayName", "Property", 0}});
  }
  grPropertyNames = openGrid(db, "DictionaryList_Layer_Properties_Languages", this, grProperties,
                             "PropertyID", "PropertyID");
  makeTranslations(grPropertyNames, this, browseAndEdit(grPropertyNames));
  showColumns(grPropertyNames,
              {{"LangID", "Language", 64}, {"Name", "Name", 224}, {"Shortcut", "Shortcut", 64}});

  pnlValues = new QWidget(this);
  grValues = openGrid(db, ValuesTable, pnlValues, grProperties, "PropertyID", "PropertyID");
  if (admin)
    showColumns(grValues,
                {{"Name", "Name", 224}, {"Shortcut", "Shortcut", 64}, {"SystemValue", "SystemValue", 32}});
  else
    showColumns(grValues, {{"Name", "Name", 224}, {"Shortcut", "Shortcut", 64}});
  // Third level of the chain: with property 7 current, grValues shows rows whose PropertyID is 7;
  // with value 42 current there, this grid shows rows whose LayerPropertyValueID is 42.
  grValueTranslations = openGrid(db, QString::fromLatin1(ValuesTable) + "_Languages", pnlValues, grValues,
                                 "ID", "LayerPropertyValueID");
  makeTranslations(grValueTranslations, this, browseAndEdit(grValueTranslations));
  showColumns(grValueTranslations,
              {{"LangID", "Language", 64}, {"Name", "Name", 224}, {"Shortcut", "Shortcut", 64}});
  // In these grids one Enter both ends the edit and stores the row; grProperties keeps the default
  // of a second Enter.
  for (TDbGrid *grid : {grPropertyNames, grValues, grValueTranslations})
    grid->PostOnEnterInEditor = true;

  btnClose = layOut(this, grProperties, grPropertyNames, "Property name translations", pnlValues, grValues,
                    grValueTranslations, "Translations");

  grProperties->OnCurrentRowChanged = [this](int) { PropertyChanged(); };
  grValues->OnPosted = [this] {
    // Covers deleted values as well: the loaded value lists are stale either way.
    if (m_module.Globals)
      m_module.Globals->DBDictionaries->Changed = true;
    // Post has already reread the translations for the current value, but before the missing
    // language rows were added. The Refresh after this makes them appear.
    completeLanguageRows(m_module, grValues, ValuesTable);
    grValueTranslations->Refresh();
  };
  grValueTranslations->OnPosted = [this] {
    if (m_module.Globals)
      m_module.Globals->DBDictionaries->Changed = true;
  };
  connect(btnClose, &QPushButton::clicked, this, [this] {
    if (PostPending())
      accept();
  });
  // The grid settled on its first row while it was being opened, before the callback was assigned,
  // so the first state is applied by hand.
  PropertyChanged();
}

void TfrmLayerPropertyDictionariesEdit::SelectProperty(int aPropertyID)
{
  selectRow(grProperties, "PropertyID", aPropertyID);
}

void TfrmLayerPropertyDictionariesEdit::PropertyChanged()
{
  const QVariant type = grProperties->CurrentValue(QStringLiteral("Type"));
  // Only Type 2 or 3 has a value list, and PropertyID 1 is left out whatever its type. Property 5
  // with Type 3 shows the panel; property 1 with Type 3 does not, nor does an empty grid.
  const bool list = grProperties->CurrentRow() >= 0 &&
                    grProperties->CurrentValue(QStringLiteral("PropertyID")).toInt() != 1 &&
                    (type.toInt() == 2 || type.toInt() == 3);
  pnlValues->setVisible(list);
  if (!list)
    return;
  // An unset permission allows; only an explicit "no" forbids, and never the administrator.
  const auto allowed = [this](const char *column) {
    // Null gives true for everyone; a stored 0 gives false for a user but true in AdminMode; a
    // stored 1 gives true for both.
    const QVariant value = grProperties->CurrentValue(QString::fromLatin1(column));
    return value.isNull() || value.toBool() || m_module.AdminMode;
  };
  // The setters also refresh the navigator, so the insert and delete buttons follow the property
  // just selected.
  grValues->SetCanInsert(allowed("CanAddDictionaryValues"));
  grValues->SetCanDelete(allowed("CanDeleteDictionaryValues"));
}

bool TfrmLayerPropertyDictionariesEdit::PostPending()
{
  return postPending({grValues, grValueTranslations, grPropertyNames});
}

bool ShowLayerPropertyDictionariesEditor(TdbModule &aModule, int aPropertyID, QWidget *parent)
{
  TfrmLayerPropertyDictionariesEdit dialog(aModule, parent);
  dialog.SelectProperty(aPropertyID);
  dialog.exec();
  // The flag is not cleared here, so the result is also true if it was already set before the
  // dialog opened. How the dialog was closed does not matter, since posted rows are stored either
  // way.
  return aModule.Globals && aModule.Globals->DBDictionaries->Changed;
}

// Header dictionaries --------------------------------------------------------------------------------------

TfrmHeaderDictionaryEditor::TfrmHeaderDictionaryEditor(TdbModule &aModule, THeaderDictionaries &aDictionaries,
                                                       THeaderFieldsTranslation &aTranslations,
                                                       THeaderKind aKind, QWidget *parent)
    : QDialog(parent), m_module(aModule), m_dictionaries(aDictionaries), m_translations(aTranslations)
{
  setWindowTitle(QStringLiteral("Header properties editor"));
  const THeaderTables &tables = HeaderTablesOf(aKind);
  const QSqlDatabase db = aModule.Connection();
  grFields = openGrid(db, tables.Main, this);
  makeList(grFields);
  showColumns(grFields, {{"Name", "Name", 0}});
  // The master column differs by header kind and is named by LanguageLink; it is matched with
  // HeaderID in the language table. The values below use HeaderID on both sides.
  grFieldNames = openGrid(db, tables.Languages, this, grFields, tables.LanguageLink, "HeaderID");
  makeTranslations(grFieldNames, this,
                   {grFieldNames->btnEdit, grFieldNames->btnPost, grFieldNames->btnCancel});
  showColumns(grFieldNames, {{"LangID", "Language", 64}, {"Name", "Name", 224}});

  pnlValues = new QWidget(this);
  grValues = openGrid(db, tables.Values, pnlValues, grFields, "HeaderID", "HeaderID");
  // Enter on a value that is only browsed does nothing, but still posts a row with pending
  // changes. Editing starts with a double click, the edit key or the edit button.
  grValues->EnterEdits = false;
  grValues->SetNavigatorButtons({grValues->btnFirst, grValues->btnPrior, grValues->btnNext, grValues->btnLast,
                                 grValues->btnInsert, grValues->btnDelete, grValues->btnEdit,
                                 grValues->btnPost, grValues->btnCancel});
  showColumns(grValues, {{"Name", "Value", 224}, {"Shortcut", "Shortcut", 64}});
  grValueTranslations =
      openGrid(db, QString::fromLatin1(tables.ValueLanguages), pnlValues, grValues, "ID", "HeaderValueID");
  makeTranslations(
      grValueTranslations, this,
      {grValueTranslations->btnEdit, grValueTranslations->btnPost, grValueTranslations->btnCancel});
  showColumns(grValueTranslations,
              {{"LangID", "Language", 64}, {"Name", "Name", 320}, {"Shortcut", "Shortcut", 64}});
  // A value's translations are edited only once the value itself is stored.
  auto *guard = new TGuardedDelegate(this);
  // Posting a value rereads its translations and would discard an edit in progress there, and a
  // value not yet stored has no ID to match translations with. Modified covers both an open editor
  // and unposted changes.
  guard->CanEdit = [this] {
    if (!grValues->Modified())
      return true;
    // This runs while the view is trying to open an editor, so moving the focus and showing the
    // message wait until control is back in the event loop. Passing the dialog as context drops
    // the call if the dialog is gone by then.
    QTimer::singleShot(0, this, [this] {
      grValues->View()->setFocus();
      ui::showError(QStringLiteral("Please save first edited value"));
    });
    return false;
  };
  // Replaces only the general delegate; the language column keeps the one makeTranslations gave
  // it.
  grValueTranslations->View()->setItemDelegate(guard);

  btnClose = layOut(this, grFields, grFieldNames, "Translated property name", pnlValues, grValues,
                    grValueTranslations, "Translated values:");

  grFields->OnCurrentRowChanged = [this](int) { FieldChanged(); };
  // Copied into the handler below, which runs long after this constructor has returned.
  const QString valuesTable = QString::fromLatin1(tables.Values);
  grValues->OnPosted = [this, valuesTable] {
    m_dictionaries.Changed = true;
    completeLanguageRows(m_module, grValues, valuesTable);
    grValueTranslations->Refresh();
  };
  grValueTranslations->OnPosted = [this] { m_dictionaries.Changed = true; };
  // Field names have a flag of their own, separate from the values, so that
  // ShowHeaderDictionaryEditor reloads only the set that changed.
  grFieldNames->OnPosted = [this] { m_translations.Changed = true; };
  // Closing stores what is still being typed rather than dropping it unseen.
  connect(btnClose, &QPushButton::clicked, this, [this] {
    if (PostPending())
      accept();
  });
  // The first field became current before the callback was set, so its panel state is applied
  // here.
  FieldChanged();
}

void TfrmHeaderDictionaryEditor::SelectField(int aHeaderID)
{
  selectRow(grFields, "HeaderID", aHeaderID);
}

void TfrmHeaderDictionaryEditor::FieldChanged()
{
  // Type 200 shows the values and 199 hides them. A null type counts as 0, so it hides them too,
  // as does an empty field list.
  pnlValues->setVisible(grFields->CurrentRow() >= 0 &&
                        grFields->CurrentValue(QStringLiteral("Type")).toInt() >= 200);
}

bool TfrmHeaderDictionaryEditor::PostPending()
{
  return postPending({grValues, grValueTranslations, grFieldNames});
}

// Parameter translations ---------------------------------------------------------------------------------

TfrmParameterTranslations::TfrmParameterTranslations(TdbModule &aModule, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(QStringLiteral("Parameter translations"));
  grParameterList = new TDbGrid(this);
  grTranslationRows = new TDbGrid(this);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(caption("Parameter", this));
  layout->addWidget(grParameterList, 2);
  layout->addWidget(caption("Parameter name translations", this));
  layout->addWidget(grTranslationRows, 1);
  layout->addLayout(bottom);
  resize(560, 520);
  // The CPT tables are the starting choice, which stays unless SetParameters picks others.
  OpenTables(QStringLiteral("DictionaryList_CPTParameters"));
  // Done once here and not in OpenTables: the grid remembers its master when reopened, and another
  // call would register it with the master a second time.
  grTranslationRows->SetMaster(grParameterList, QStringLiteral("ID"), QStringLiteral("ParameterID"));
  grTranslationRows->PostOnEnterInEditor = true;
  connect(btnClose, &QPushButton::clicked, this, [this] {
    if (PostTranslations())
      accept();
  });
}

void TfrmParameterTranslations::OpenTables(const QString &aTable)
{
  ParameterTable = aTable;
  const QSqlDatabase db = m_module.Connection();
  // The parameters first: reopening them moves their translations to the new first parameter.
  grParameterList->Open(db, aTable);
  // Column titles, hidden columns and the language delegate are applied after each Open, because
  // it replaces the model they were set up for.
  makeList(grParameterList);
  showColumns(grParameterList, {{"Name", "Name", 0}, {"Shortcut", "Shortcut", 0}});
  // On a reopening the master is already set, so this Open filters by the parameter that has just
  // become current.
  grTranslationRows->Open(db, aTable + "_Languages");
  makeTranslations(grTranslationRows, this, browseAndEdit(grTranslationRows));
  showColumns(grTranslationRows,
              {{"LangID", "Language", 64}, {"Name", "Name", 224}, {"Shortcut", "Shortcut", 64}});
  // Open deletes the old models, so these pointers must be taken again each time; earlier copies
  // of them are no longer valid.
  Parameters = grParameterList->Model();
  Translations = grTranslationRows->Model();
  grParameters = grParameterList->View();
  grTranslations = grTranslationRows->View();
}

void TfrmParameterTranslations::SetParameters(const TPropertyDefinitions *aParameters)
{
  if (!aParameters)
    return;
  // CPT is tested first, so a set that contains both opens the CPT tables. With neither, the
  // tables already open stay.
  if (aParameters->PropertiesFor().Contains(dtCPT))
    OpenTables(QStringLiteral("DictionaryList_CPTParameters"));
  else if (aParameters->PropertiesFor().Contains(dtDPT))
    OpenTables(QStringLiteral("DictionaryList_DPTParameters"));
}

bool TfrmParameterTranslations::PostTranslations()
{
  // The parameter list is read-only, so only the translations can hold something to post.
  return postPending({grTranslationRows});
}

void ShowParameterTranslations(TdbModule &aModule, const TPropertyDefinitions *aParameters, QWidget *parent)
{
  if (!aParameters)
    return;
  TfrmParameterTranslations dialog(aModule, parent);
  dialog.SetParameters(aParameters);
  dialog.exec();
}

bool ShowHeaderDictionaryEditor(TdbModule &aModule, THeaderDictionaries *aDictionaries,
                                THeaderFieldsTranslation *aTranslations, THeaderKind aKind, int aHeaderID,
                                QWidget *parent)
{
  // Both objects are needed for the reload below, and the Table kind has no editor here. False
  // then means that nothing was shown.
  if (!aDictionaries || !aTranslations || aKind == THeaderKind::Table)
    return false;
  {
    // The inner block destroys the dialog, with its grids and their models, before anything is
    // reloaded.
    TfrmHeaderDictionaryEditor dialog(aModule, *aDictionaries, *aTranslations, aKind, parent);
    dialog.SelectField(aHeaderID);
    dialog.exec();
  }
  // Taken before the reloads, so the result does not depend on what they do to the flags. A flag
  // already set on entry also counts as a change and causes a reload.
  const bool changed = aDictionaries->Changed || aTranslations->Changed;
  if (aDictionaries->Changed)
    aModule.LoadHeaderDictionaries(aDictionaries, aKind);
  if (aTranslations->Changed)
    aModule.LoadHeaderTranslations(aTranslations, aKind);
  return changed;
}
