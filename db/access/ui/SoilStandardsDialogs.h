#pragma once
// The soil standards, edited in their table (the global standards follow each post and deletion),
// and the choice of favourite soils per standard. The standards grid is a plain table view over a
// table model until the shared database-bound grid of the program's widget kit can take it over.
#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QSqlTableModel;
class QTableView;
class TdbModule;
class TSoilStandards;
class TStandardFavorities;
class TStandardsFavorities;

class TfrmSoilStandards : public QDialog
{
public:
  explicit TfrmSoilStandards(TdbModule &aModule, QWidget *parent = nullptr);
  // Posts the edited and new rows; false with the server's reason shown.
  bool Post();
  // Refused while soils of the standard are in use, or for a system standard.
  bool DeleteRow(int aRow);

  QSqlTableModel *Standards;
  QTableView *grDictionaryValues;
  QPushButton *btnInsert, *btnDelete, *btnPost, *btnClose;

private:
  TdbModule &m_module;
};

class TfrmSelectSoilFavorities : public QDialog
{
public:
  TfrmSelectSoilFavorities(const TSoilStandards &aStandards, QWidget *parent = nullptr);
  ~TfrmSelectSoilFavorities() override;
  void SetFavorities(const TStandardsFavorities &aValue);
  const TStandardsFavorities &Favorities() const { return *m_favorities; }
  void SelectStandard(int aRow);
  void SaveFavorities();
  void ApplyFilter(const QString &aText);

  QListWidget *lbStandards, *lbSoils;
  QLineEdit *edFilterName;
  QPushButton *btnOK, *btnCancel;

private:
  void listSoils(const QString &aFilter);
  const TSoilStandards &m_standards;
  std::unique_ptr<TStandardsFavorities> m_favorities;
  TStandardFavorities *m_selected = nullptr;
  int m_standardRow = -1;
};

// True when the global soil standards changed.
bool ShowSoilStandards(TdbModule &aModule, TSoilStandards &aStandards, QWidget *parent = nullptr);
// True after OK; the configured favourites then hold the dialog's choice.
bool SelectSoilFavorites(const TSoilStandards &aStandards, TStandardsFavorities &aFavorities,
                         QWidget *parent = nullptr);
