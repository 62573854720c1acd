#pragma once
// "Import coordinates": a coordinates table from a workbook, the columns that hold the test number
// and X, Y, Z, and a list of Geotech files whose header lines get the coordinates, each written as
// a copy into "New" beside it.
#include "CoordinatesImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTableWidget;

class TfrmImportCoordinates : public QDialog
{
public:
  explicit TfrmImportCoordinates(QWidget *parent = nullptr);

  // What the two load buttons do once a file is chosen.
  bool LoadCoordinates(const QString &fileName);
  void LoadFiles(const QStringList &fileNames);
  void btnExecuteClick();

private:
  TCoordinatesTable m_table;
  std::vector<TCoordinatesFileRow> m_rows;
  QComboBox *cbTestName, *cbXCoord, *cbYCoord, *cbZCoord, *cbWaterLevel;
  QCheckBox *cbWaterLevelRemove;
  QTableWidget *grCoordinates, *grFiles;
};

void ShowImportCoordinates(QWidget *parent = nullptr);
