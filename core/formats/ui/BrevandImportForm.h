#pragma once
// "Import hole from Brevand": the header values of a database hole beside the test's, each with a
// tick that copies the hole's value into the test, and the OK that places the hole's layers
// against the test (TBrevandHoleImport::Execute). A refused step keeps the dialog open.
#include <QDialog>

class QPushButton;
class QTableWidget;
class TBrevandHoleImport;

class TfrmImportBrevand : public QDialog
{
public:
  // The import has its file read already; its rows fill the grid.
  explicit TfrmImportBrevand(TBrevandHoleImport &holeImport, QWidget *parent = nullptr);

  QTableWidget *Headers() const { return m_headers; }
  QPushButton *SearchEmpty() const { return m_searchEmpty; }
  QPushButton *SelectCoordinates() const { return m_selectCoordinates; }
  QPushButton *Ok() const { return m_ok; }

  // The ticks into the rows, then the import; closes when it went through.
  void Confirm();

private:
  void showTicks();
  void readTicks();

  TBrevandHoleImport &m_import;
  QTableWidget *m_headers = nullptr;
  QPushButton *m_searchEmpty = nullptr;
  QPushButton *m_selectCoordinates = nullptr;
  QPushButton *m_ok = nullptr;
};

// True when the hole was imported.
bool ShowImportBrevandForm(TBrevandHoleImport &holeImport, QWidget *parent = nullptr);
