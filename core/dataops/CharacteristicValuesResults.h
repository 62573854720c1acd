#pragma once
// The results of a characteristic-values run as a two-sheet workbook ("Results" and "Files"), its
// export to .xls and the writing of the calculated tests back to their files.
#include "EnumTexts.h"
#include "XlsWorkbook.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCPTChannelList;
class TListaKlasyfikacji;
class TFavoriteList;

namespace dataops
{

class TStatisticalProject;

struct TMethodOrder {
  TMeanCalculationMethod Method;
  bool Show = true;
};

// All 18 methods in the order of the value columns.
class TMethodOrders
{
public:
  TMethodOrders();
  int Count() const { return int(m_items.size()); }
  TMethodOrder *Get(int index) const { return m_items.at(size_t(index)).get(); }
  TMethodOrder *AppendNew(TMeanCalculationMethod method, bool show);
  TMethodOrder *GetByMethod(TMeanCalculationMethod method) const;

private:
  std::vector<std::unique_ptr<TMethodOrder>> m_items;
};

class TCharacteristicValuesResults
{
public:
  // Fills both sheets from the project (not owned). The header fields of "Files" are the given IDs.
  TCharacteristicValuesResults(const TStatisticalProject &project, const TCPTChannelList &channels,
                               const TListaKlasyfikacji &classes, const TFavoriteList &headerItems);

  const xls::Workbook &Workbook() const { return *m_book; }
  // The cell text of a sheet; empty for an empty cell.
  QString Cell(int sheet, int row, int column) const;
  int RowCount(int sheet) const { return sheet == 0 ? m_resultRows : m_fileRows; }

  // The name with its extension made ".xls".
  static QString ExportName(const QString &name);
  // Replaces an existing file without asking. False with the reason in error.
  bool ExportToExcel(const QString &name, QString *error = nullptr) const;
  // The first cell the .xls format cannot hold; empty when all fit.
  const QString &LimitError() const { return m_limitError; }
  // Writes every test to its file; names the files not written in a warning and returns them.
  QStringList SaveToFiles() const;

private:
  void FillFiles();
  void FillResults();

  const TStatisticalProject &m_project;
  const TCPTChannelList &m_channels;
  const TListaKlasyfikacji &m_classes;
  const TFavoriteList &m_headerItems;
  TMethodOrders m_methods;
  std::unique_ptr<xls::Workbook> m_book;
  int m_resultRows = 0, m_fileRows = 0;
  QString m_limitError;
};

} // namespace dataops
