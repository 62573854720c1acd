#pragma once
// The dialog "Join files": rig files grouped by test name, each group's depth coverage drawn per
// channel, and the chosen group saved as one legacy test file.
#include "JoinFiles.h"

#include <QDialog>

class QFileDialog;
class QListWidget;
class QPushButton;
class TChartView;

class TfrmJoinFiles : public QDialog
{
public:
  explicit TfrmJoinFiles(QWidget *aParent = nullptr);

  void btnAddFilesClick();
  void btnDeleteClick();
  void btnSaveClick();
  void lbTestsClick();
  void lbFileListClick();
  void UpdateCharts();

  TJoinFiles Model;
  TCPTTest *FSelectedTest = nullptr;
  QListWidget *lbTests;
  QListWidget *lbFileList;
  QPushButton *btnAddFiles, *btnDelete, *btnSave, *btnClose;
  TChartView *Chart1;
  QFileDialog *dlgOpen, *dlgSave;
  // The colour band of the one selected file: from its second to its last depth.
  bool BandActive = false;
  double BandFrom = 0, BandTo = 0;

private:
  void fillTests();
};
