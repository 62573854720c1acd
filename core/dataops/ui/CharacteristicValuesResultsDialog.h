#pragma once
// "Calculation results": a characteristic-values run as the two sheets "Results" and "Files". The
// grid cells can be edited before the export; edits change only the grid (and so the export), never
// the project.
#include <QDialog>

#include <memory>

class TWorkbookView;

namespace dataops
{
class TCharacteristicValuesResults;
class TStatisticalProject;
} // namespace dataops

class TfrmCharacteristicValuesResults : public QDialog
{
public:
  explicit TfrmCharacteristicValuesResults(QWidget *parent = nullptr);
  ~TfrmCharacteristicValuesResults() override;

  // Fills both sheets; the project is read, not owned.
  void SetProject(dataops::TStatisticalProject &project);
  dataops::TStatisticalProject *Project() const { return m_project; }
  TWorkbookView *Workbook() const { return m_book; }

  void btnExportToExcelClick();
  void btnSaveClick();

private:
  dataops::TStatisticalProject *m_project = nullptr;
  std::unique_ptr<dataops::TCharacteristicValuesResults> m_results;
  TWorkbookView *m_book = nullptr;
};

void ShowCharacteristicValuesResults(dataops::TStatisticalProject &project, QWidget *parent = nullptr);
