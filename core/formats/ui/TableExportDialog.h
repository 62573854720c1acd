#pragma once
// "Export test": the sections of the table, their order, the separator and the file type, with
// the table as it will be written; and "CSV separator", which sets the separator alone.
#include "TableExport.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmCSVOut : public QDialog
{
public:
  explicit TfrmCSVOut(TTestTableExport &exporter, QWidget *parent = nullptr);

  void btnOKClick();
  // The favourite header elements of the header section, from the header forms' dialog.
  void btnSelectHeaderElementsClick();
  void btnUpDownUpClick() { move(-1); }
  void btnUpDownDownClick() { move(+1); }

private:
  void fillSections();
  void showTable();
  void move(int delta);
  void updateUpDown();

  TTestTableExport &m_exporter;
  QListWidget *lbSectionList = nullptr;
  QPushButton *m_up = nullptr, *m_down = nullptr;
  QComboBox *cbFileType = nullptr, *cbSeparator = nullptr;
  QTableWidget *grCSVOut = nullptr;
  bool m_filling = false;
};

class TfrmCSVSeparator : public QDialog
{
public:
  explicit TfrmCSVSeparator(QWidget *parent = nullptr);
  void btnOKClick();

private:
  QComboBox *cbSeparator = nullptr;
};

// Shows "CSV separator"; true when it was confirmed.
bool ShowCSVSeparator(QWidget *parent = nullptr);

// Plugs "Export test" and its save dialog into the table export (TableExportHooks()).
void UseTableExportDialog(QWidget *parent = nullptr);
