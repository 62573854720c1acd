#pragma once
// The CPT tests stored in a project: listed with the file each came from, imported, reloaded and
// deleted; opened for a hole it also lets the hole pick one of them.
#include "CPTTestImport.h"

#include <QDialog>

class QProgressDialog;
class QPushButton;
class QTableWidget;
class THole;

class TfrmCPTTests_Project : public QDialog
{
public:
  enum { colName, colPath, colReload };

  TfrmCPTTests_Project(TdbModule &aModule, TDatabaseProject &aProject, TTabulonConfig &aConfig, THole *aHole,
                       QWidget *parent = nullptr);

  // The file the import reads; an open dialog unless replaced. Empty ends the import.
  std::function<QString()> ChooseFile;
  // The channel step; the channel choice window unless replaced.
  TChooseCPTChannels ChooseChannels;
  // Open hole editors of the project that hold a test.
  TOpenHolesHoldingTest OpenHoles;

  QTableWidget *Grid() const { return m_grid; }
  QPushButton *ImportButton() const { return m_import; }
  QPushButton *DeleteButton() const { return m_delete; }
  QPushButton *OkButton() const { return m_ok; }
  QPushButton *CancelButton() const { return m_cancel; }
  // Shown while an imported or reloaded test is stored.
  QProgressDialog *SavingDialog() const { return m_saving; }
  QPushButton *ReloadButton(int aRow) const;
  TDaneSondowania *TestOfRow(int aRow) const;

  void Fill();
  void accept() override;

private:
  void fillRow(int aRow, TDaneSondowania *aDane);
  void importTest();
  void deleteTest();
  void reload(TDaneSondowania *aDane);

  TdbModule &m_module;
  TDatabaseProject &m_project;
  TTabulonConfig &m_config;
  THole *FHole;
  QTableWidget *m_grid;
  QPushButton *m_ok, *m_import, *m_cancel, *m_delete;
  QProgressDialog *m_saving;
};

// For a hole: false without project or hole; true when closed with OK (the hole holds the test).
bool ShowProjectCPTTests(TdbModule &aModule, TDatabaseProject *aProject, THole *aHole,
                         TTabulonConfig &aConfig, QWidget *parent = nullptr);
// For the project manager: no hole, Cancel hidden.
void ShowProjectCPTTests(TdbModule &aModule, TDatabaseProject *aProject, TTabulonConfig &aConfig,
                         QWidget *parent = nullptr);
