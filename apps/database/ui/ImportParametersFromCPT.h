#pragma once
// The window that brings the characteristic values of a test file's soil column back into the
// layers of its database hole. Checks, values and the store are TCharacteristicImport's.
#include <QDialog>

#include <memory>

class QPushButton;
class QTableWidget;
class TBrevandSession;
class TCharacteristicImport;
class TDaneSondowania;
class TdbCharacteristicImportHoles;

class TfrmImportParametersFromCPT : public QDialog
{
public:
  static constexpr int FirstDataRow = 4;

  explicit TfrmImportParametersFromCPT(TBrevandSession &aSession, QWidget *parent = nullptr);
  ~TfrmImportParametersFromCPT() override;

  // "Load CPT file" with a chosen file; false when it was refused.
  bool LoadFile(const QString &aFileName);
  TCharacteristicImport &Import() { return *m_import; }
  QTableWidget *Grid() const { return m_grid; }
  QPushButton *LoadButton() const { return m_load; }

  void accept() override;
  void reject() override;

private:
  void fillGrid();
  void chooseMethod(int aParameter, int aMethod);
  void cellChanged(int aRow, int aColumn);

  std::unique_ptr<TDaneSondowania> m_test;
  std::unique_ptr<TdbCharacteristicImportHoles> m_holes;
  std::unique_ptr<TCharacteristicImport> m_import;
  QTableWidget *m_grid;
  QPushButton *m_load;
  bool m_filling = false;
};

// Shows the window modally; true when it was closed with OK.
bool ShowImportParametersFromCPT(TBrevandSession &aSession, QWidget *parent = nullptr);
