/*
 * Runs a modal dialog with two linked tables: the entries of a user-layer level and, below them,
 * the translations of the entry picked above. SetLevel turns the chosen level into a group number
 * kept in m_group; the table filter, the group given to new entries and the check for the root
 * entry all read that number. The constructor leaves m_group at -1 and applies no level, so
 * SetLevel has to run before the dialog is shown. The delegates ask IsProtected while painting, so
 * the highlight follows the level and the current row.
 */
#include "UserLayersDictionary.h"

#include "DatabaseModule.h"
#include "DbGrid.h"
#include "ReferenceTableDialogs.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <map>

namespace
{

// The look of the level's root entry: bold on a light green.
class TProtectedRowDelegate : public QStyledItemDelegate
{
public:
  TProtectedRowDelegate(std::function<bool(const QModelIndex &)> aProtected, QObject *parent)
      : QStyledItemDelegate(parent), m_protected(std::move(aProtected))
  {
  }

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
  {
    // The base class fills the option from the model, so it runs first; run last, it would
    // overwrite the brush set below.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_protected(index))
      return;
    option->font.setBold(true);
    option->backgroundBrush = QColor(179, 253, 245);
  }

private:
  std::function<bool(const QModelIndex &)> m_protected;
};

// The translations' language column: the language's name, never edited.
class TLanguageDelegate : public TProtectedRowDelegate
{
public:
  TLanguageDelegate(std::map<int, QString> aNames, std::function<bool(const QModelIndex &)> aProtected,
                    QObject *parent)
      : TProtectedRowDelegate(std::move(aProtected), parent), m_names(std::move(aNames))
  {
  }
  QString displayText(const QVariant &value, const QLocale &) const override
  {
    const auto found = m_names.find(value.toInt());
    return found != m_names.end() ? found->second : value.toString();
  }
  QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    return nullptr;
  }

private:
  std::map<int, QString> m_names;
};

// Passes the name through BackendName before asking the model for its position. Qt's fieldIndex
// gives -1 for an unknown field, so the grid must be opened on its table first.
int column(const TDbGrid *grid, const TdbModule &module, const char *name)
{
  return grid->Model()->fieldIndex(BackendName(module, name));
}

} // namespace

TfrmUserLayers::TfrmUserLayers(TdbModule &aModule, QWidget *parent) : QDialog(parent), m_module(aModule)
{
  setObjectName("TfrmUserLayers");
  setWindowTitle("User's layer");
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel("Select user's layer:", this));
  m_level = new QComboBox(this);
  m_level->setObjectName("cbUserLayer");
  m_level->addItems({"User's layer I", "User's layer II", "User's layer III"});
  top->addWidget(m_level, 1);
  layout->addLayout(top);

  const QSqlDatabase db = aModule.Connection();
  m_entries = new TDbGrid(this);
  m_entries->setObjectName("grUserLayers");
  m_entries->Open(db, "Dictionary_UserLayers");
  QSqlTableModel *entries = m_entries->Model();
  entries->setHeaderData(column(m_entries, aModule, "Name"), Qt::Horizontal, "Name");
  entries->setHeaderData(column(m_entries, aModule, "Shortcut"), Qt::Horizontal, "Symbol");
  m_entries->View()->hideColumn(column(m_entries, aModule, "ID"));
  m_entries->View()->hideColumn(column(m_entries, aModule, "UserGroup"));
  m_entries->View()->setColumnWidth(column(m_entries, aModule, "Name"), 384);
  m_entries->View()->setColumnWidth(column(m_entries, aModule, "Shortcut"), 64);
  // A Qt view does not own its delegate; the dialog, as parent, deletes it. The lambda reads the
  // current level when a cell is painted, so one delegate serves all levels.
  m_entries->View()->setItemDelegate(
      new TProtectedRowDelegate([this](const QModelIndex &index) { return IsProtected(index.row()); }, this));
  // The navigator's delete goes through the root-entry check.
  QObject::disconnect(m_entries->btnDelete, &QToolButton::clicked, nullptr, nullptr);
  // The disconnect above drops all receivers of the button's click, so it has to come before this
  // connect, or it would drop this one too.
  connect(m_entries->btnDelete, &QToolButton::clicked, this, [this] { DeleteCurrent(); });
  // A new entry belongs to the shown level, or it would vanish from it once stored; the navigator's
  // button, the Insert key and Down past the last row all start it here.
  connect(entries, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord &record) {
    if (m_group < 0)
      return;
    const int group = column(m_entries, m_module, "UserGroup");
    record.setValue(group, m_group);
    record.setGenerated(group, true); // else the value stays out of the INSERT
  });
  // The callback gets no row, so the loaded entries are all passed on by ID. m_translations is
  // created further down, so nothing may be posted before that grid exists.
  m_entries->OnPosted = [this] {
    QSqlTableModel *model = m_entries->Model();
    const int id = column(m_entries, m_module, "ID");
    for (int row = 0; row < model->rowCount(); ++row)
      m_module.ItemPosted("Dictionary_UserLayers", model->data(model->index(row, id)).toInt());
    m_translations->Model()->select(); // the language rows just completed
  };
  layout->addWidget(m_entries, 2);

  layout->addWidget(new QLabel("Translations", this));
  m_translations = new TDbGrid(this);
  m_translations->setObjectName("grTranslations");
  m_translations->Open(db, "Dictionary_UserLayers_Languages");
  m_translations->SetMaster(m_entries, BackendName(aModule, "ID"), BackendName(aModule, "UserLayerID"));
  m_translations->btnInsert->hide();
  m_translations->btnDelete->hide();
  QSqlTableModel *translations = m_translations->Model();
  const int language = column(m_translations, aModule, "LangID");
  translations->setHeaderData(language, Qt::Horizontal, "Language");
  m_translations->View()->hideColumn(column(m_translations, aModule, "UserLayerID"));
  std::map<int, QString> names;
  QSqlQuery query(db);
  if (query.exec(QString("SELECT %1, %2 FROM %3")
                     .arg(BackendName(aModule, "ID"), BackendName(aModule, "Name"),
                          BackendName(aModule, "Dictionary_Languages"))))
    while (query.next())
      names[query.value(0).toInt()] = query.value(1).toString();
  // The index is ignored because the entry above decides: while the root entry is current, all its
  // translation rows are highlighted.
  auto currentIsProtected = [this](const QModelIndex &) { return IsProtected(m_entries->CurrentRow()); };
  m_translations->View()->setItemDelegate(new TProtectedRowDelegate(currentIsProtected, this));
  // A column delegate takes precedence over the view's general one, so the language column needs
  // the highlight check passed in again.
  m_translations->View()->setItemDelegateForColumn(language,
                                                   new TLanguageDelegate(names, currentIsProtected, this));
  layout->addWidget(m_translations, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  auto *refresh = new QPushButton("&Refresh", this);
  refresh->setObjectName("btnRefresh");
  auto *close = new QPushButton("Close", this);
  close->setObjectName("btnClose");
  buttons->addWidget(refresh);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // addItems has already moved the box to index 0, but before this connection existed, so building
  // the dialog does not trigger SetLevel.
  connect(m_level, &QComboBox::currentIndexChanged, this, [this](int index) { SetLevel(index); });
  // The translations' highlight depends on the current row of the other grid, which their own
  // model does not report, so a move there forces a repaint here.
  m_entries->OnCurrentRowChanged = [this](int) { m_translations->View()->viewport()->update(); };
  resize(560, 520);
}

void TfrmUserLayers::SetLevel(int aLevel)
{
  // Levels count from 0 and groups from 1: level 1 gives group 2, while 3 or -1 gives -1 and no
  // filter. It is set before the select below because painting and the insert hook read it.
  m_group = aLevel >= 0 && aLevel <= 2 ? aLevel + 1 : -1;
  if (m_group > 0) {
    // Moving the box emits currentIndexChanged, which would call SetLevel again from inside
    // itself.
    const QSignalBlocker blocker(m_level);
    m_level->setCurrentIndex(aLevel);
  }
  QSqlTableModel *model = m_entries->Model();
  // The group is one of three numbers, never outside text.
  model->setFilter(m_group > 0 ? QString("%1 = %2").arg(BackendName(m_module, "UserGroup")).arg(m_group)
                               : QString());
  model->select();
  // The new first row refilters the translations.
  m_entries->SetCurrentRow(model->rowCount() > 0 ? 0 : -1);
}

bool TfrmUserLayers::IsProtected(int aRow) const
{
  // After SetLevel(1) the group is 2, so the row with ID 2 is the root entry and one with ID 7 is
  // not. A new row whose ID is still null reads as 0, which is no group. Row -1, no current row,
  // gives false.
  QSqlTableModel *model = m_entries->Model();
  if (m_group <= 0 || aRow < 0 || aRow >= model->rowCount())
    return false;
  return model->data(model->index(aRow, column(m_entries, m_module, "ID"))).toInt() == m_group;
}

bool TfrmUserLayers::DeleteCurrent()
{
  // Callers delete through this method, since calling the grid's Delete directly would skip the
  // check.
  if (IsProtected(m_entries->CurrentRow())) {
    ui::showError("This record cannot be deleted");
    return false;
  }
  return m_entries->Delete();
}

void ShowUserLayersDictionary(TdbModule &aModule, int aLevel, QWidget *parent)
{
  // The dialog's table is its own, so no filter outlives it.
  TfrmUserLayers dialog(aModule, parent);
  dialog.SetLevel(aLevel);
  dialog.exec();
}
