#pragma once
// Small editors of reference data: the visible languages, the three simple dictionaries of test,
// casing and filter types, and the sieve sets with their sieves. The dictionaries are edited
// straight in their tables; after each post the data module completes the language rows.
// These grids are plain table views over table models until the shared database-bound grid of the
// program's widget kit can take them over.
#include <QDialog>

class QSqlTableModel;
class QTableView;
class QTableWidget;
class QPushButton;
class TdbModule;
class TSoilLanguages;

// The spelling of a table or column the backend reports: the server folds unquoted names to
// lower case, the file database keeps them.
QString BackendName(const TdbModule &aModule, const QString &aName);

class TfrmLanguages : public QDialog
{
public:
  TfrmLanguages(TdbModule &aModule, TSoilLanguages &aLanguages, QWidget *parent = nullptr);
  void UpdateLanguages();
  void ApplyVisibility();
  // "Add language": a new language row with its language rows in every dictionary.
  bool AddLanguage(const QString &aName);
  // "Remove language": the selected language and its language rows, after the user agrees.
  bool RemoveSelectedLanguage();
  void CheckLanguageRecords();

  QTableWidget *grLanguages;
  QPushButton *btnAdd, *btnRemove, *btnCheck, *btnOK, *btnCancel;

private:
  TdbModule &m_module;
  TSoilLanguages &m_languages;
};

class TfrmTestTypesDict : public QDialog
{
public:
  // Kind 0 field test types, 1 casing types, 2 filter types, 3 soil components.
  TfrmTestTypesDict(TdbModule &aModule, int aKind, QWidget *parent = nullptr);
  // Stores the edited rows of the dictionary and completes their language rows; false with the
  // server's reason shown.
  bool Post();
  void ShowTranslationsOfCurrent();

  QSqlTableModel *Dictionary = nullptr, *Translations = nullptr;
  QTableView *grDictionary, *grTranslations;
  QPushButton *btnInsert, *btnDelete, *btnPost, *btnClose;
  QString BaseTable;

private:
  TdbModule &m_module;
  QString m_itemColumn;
};

class TfrmSieveDefinitions : public QDialog
{
public:
  explicit TfrmSieveDefinitions(TdbModule &aModule, QWidget *parent = nullptr);
  void ShowSievesOfCurrentSet();
  // A new sieve of the selected set.
  int AppendSieve();
  bool PostSieves();
  // Refused with "Cannot delete this value because is in use" when a stored analysis uses it.
  bool DeleteSieve(int aRow);

  QSqlTableModel *SieveSets = nullptr, *Sieves = nullptr;
  QTableView *grSets, *grSieves;

private:
  TdbModule &m_module;
};

bool ShowLanguages(TdbModule &aModule, TSoilLanguages &aLanguages, QWidget *parent = nullptr);
void ShowTestTypesDictionary(TdbModule &aModule, int aKind, QWidget *parent = nullptr);
// True when a component row was stored (the program's components then need reloading).
bool ShowSoilComponentsEditor(TdbModule &aModule, QWidget *parent = nullptr);
// The in-memory sieve sets are reloaded afterwards whether or not anything changed.
void ShowSieveDefinitions(TdbModule &aModule, QWidget *parent = nullptr);
