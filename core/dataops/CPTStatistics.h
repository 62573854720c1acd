#pragma once
// The CPT statistics of many test files: per test the thickness and share of every soil of one
// classification ("Classification"), a table of chosen header fields ("Header"), and the vane tests
// stored with each test with the mean CPT values over each vane's height ("Vane"). The sheets are
// an xls::Workbook, shown by the dialog and saved as .xls.
#include "XlsWorkbook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TCPT_CFG;
class TClassification;
class TDaneSondowania;
class TListaKlasyfikacji;
class TVaneHole;

namespace dataops
{

class SheetWriter;

// Reads a vane file into the hole; false when it cannot. LoadVaneFile of the formats library
// unless replaced.
using TVaneFileReader = std::function<bool(const QString &fileName, TVaneHole &hole)>;
TVaneFileReader &VaneFileReader();

enum TVaneStatus { vsReady = 0, vsNoTest = 1, vsNoVaneData = 2, vsVaneFileNotFound = 4 };

// Brings a test's vane data up to date (see the .cpp): reloads a hole whose size is unknown,
// computes each vane test's means and soil. classes may be null.
TVaneStatus PrepareVaneData(TDaneSondowania *test, const TListaKlasyfikacji *classes);

// One row of the soil summary; thickness and share are indexed by the soil's position in the
// classification's soil list.
struct TSoilSummary {
  QString TestName;
  std::vector<double> Thickness;
  std::vector<double> Share;
};

// Per test, then the "TOTAL" record.
std::vector<TSoilSummary> SummariseSoils(const std::vector<TDaneSondowania *> &tests,
                                         const TClassification &classification);

class TCPTStatistic
{
public:
  TCPTStatistic(TCPT_CFG &cfg, const TListaKlasyfikacji &classes);
  ~TCPTStatistic();

  // The file list: adding skips paths already listed (case ignored).
  QStringList Files;
  void AddFiles(const QStringList &paths);

  // The chosen classification's method number; the header fields are the settings'
  // SelectedHeaderItems, the vane channels and hiding switch the settings' too.
  int ClassificationNumber = 1;

  // Loads the files and fills the three sheets. Returns false (and names them in
  // NotLoadedFiles, also shown as a warning) when some files could not be read.
  bool Calculate();
  QStringList NotLoadedFiles;

  // Applies the vane channels and hiding switch to the settings and the loaded tests; refills "Vane".
  void RefreshVane(const std::vector<int> &meanChannels, bool hideWithoutVane);

  // Writes the three sheets as one .xls; asks before replacing a file. False with the reason in
  // error (empty when the user declined).
  bool Export(const QString &path, QString *error = nullptr) const;

  const xls::Workbook &Workbook() const { return *m_book; }
  const std::vector<std::unique_ptr<TDaneSondowania>> &Tests() const { return m_tests; }

private:
  void BuildWorkbook();
  void FillClassification(SheetWriter &w);
  void FillHeader(SheetWriter &w);
  void FillVane(SheetWriter &w);

  TCPT_CFG &m_cfg;
  const TListaKlasyfikacji &m_classes;
  std::vector<std::unique_ptr<TDaneSondowania>> m_tests;
  std::unique_ptr<xls::Workbook> m_book;
  QString m_limitError;
};

} // namespace dataops
