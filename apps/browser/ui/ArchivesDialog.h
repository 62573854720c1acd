#pragma once
// The dialog "Archives": the own test files of one folder with their project, classification and
// coordinates; the ticked ones are written into one archive file.
#include "TestArchives.h"

#include <QDialog>

class QFileDialog;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TfrmExportFileGroup : public QDialog
{
public:
  TfrmExportFileGroup(const QString &aFolder, QWidget *aParent = nullptr);

  void SearchFolder();
  void btnSaveClick();

  TTestArchives Model;
  QTreeWidget *lvFiles;
  QLineEdit *edDirectory, *edRawDirectory;
  QPushButton *btnSave, *btnClose;
  QProgressBar *barProgress;
  QFileDialog *dlgFileName;

protected:
  void showEvent(QShowEvent *aEvent) override;

private:
  void step();
  bool m_searched = false;
};
