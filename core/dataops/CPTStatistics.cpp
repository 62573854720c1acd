/*
 * Turns a list of CPT files into a workbook with the sheets Classification, Header and Vane.
 * Calculate loads Files into m_tests and calls BuildWorkbook, which fills the sheets from those
 * tests; SummariseSoils supplies the soil figures and PrepareVaneData the vane figures.
 * RefreshVane changes the vane options and rebuilds from the tests already in memory. Export
 * writes whichever book was built last, so a change to Files or ClassificationNumber shows only
 * after another Calculate.
 */
#include "CPTStatistics.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"
#include "SheetWriter.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"
#include "GEFFile.h"
#include "VaneFile.h"
#include "VaneTests.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace dataops
{

namespace
{
const QString kTestName = QStringLiteral("Test name");

// An id without a header field gives an empty heading instead of a failure.
QString fieldName(const TDaneSondowania &test, int id)
{
  const THeaderField *f = test.GetHeaderField(id);
  return f ? f->DisplayName() : QString();
}

QString twoDecimals(double v) { return QString::asprintf("%.2f", v); }

// The general floating-point format of the vane columns; empty for a missing value.
QString general(double v) { return std::isnan(v) ? QString() : QString::number(v, 'g', 15); }

// The vane file of the stored name in the test's own folder, and only a regular file: the stored
// path itself came with the test file and may name any file, FIFO or device, as a child report's
// name may.
bool reloadVaneFile(TDaneSondowania &test)
{
  // The caller must have checked that VaneHole is set; PrepareVaneData does so before calling.
  TVaneHole &hole = *test.VaneHole;
  const TVaneFileReader &reader = VaneFileReader();
  if (!reader)
    return false;
  const QString path = CompanionFilePath(hole.FileName, test.FileName);
  return !path.isEmpty() && QFileInfo(path).isFile() && reader(path, hole);
}

} // namespace

TVaneFileReader &VaneFileReader()
{
  // One reader for the whole process, handed out by reference: assigning to the result replaces it
  // for all later reloads, and an empty one makes reloads fail.
  static TVaneFileReader reader = [](const QString &fileName, TVaneHole &hole) {
    return LoadVaneFile(&hole, fileName);
  };
  return reader;
}

// Completes the vane data in place: reloads the hole if needed, then gives each vane test its
// channel means and soil name. The checks run in order, so the status names the first thing that
// is lacking. It can be called again on the same test, because the means are cleared before they
// are filled.
TVaneStatus PrepareVaneData(TDaneSondowania *test, const TListaKlasyfikacji *classes)
{
  if (!test)
    return vsNoTest;
  if (!test->VaneHole)
    return vsNoVaneData;
  TVaneHole &hole = *test->VaneHole;
  // A missing wing size or the ID -1 means the hole's data is not usable yet, so its file is read
  // now.
  if (!hole.VaneSize() || hole.VaneSize()->ID == -1) {
    if (!reloadVaneFile(*test))
      return vsVaneFileNotFound;
  }
  const TClassification *classification = classes ? classes->GetClassificationByNumber(test->MethodID()) : nullptr;
  for (int i = 0; i < hole.Count(); ++i) {
    TVaneTest *vane = hole.Get(i);
    const TVaneWingsSize *size = vane->VaneSize();
    const double height = size ? size->Height : std::nan("");
    // Height is in millimetres and depth in metres: a 130 mm vane at 5.00 m averages the CPT
    // channels from 4.87 to 5.00. With no wing size the NaN carries through to top, and every mean
    // becomes NaN.
    const double top = vane->Depth - height / 1000.0;
    vane->MeanValues.clear();
    // One value per entry of MeanChannels, in the same order; FillVane finds the channel of a
    // value by its index.
    for (int channel : hole.MeanChannels)
      vane->MeanValues.push_back(std::isnan(top) ? std::nan("") : test->GetMeanFromChannel(channel, top, vane->Depth));
    if (classification && test->SoilBar()) {
      vane->SoilTypeID = test->SoilBar()->GetSoilIDByDepth(vane->Depth);
      vane->SoilName = classification->SoilName(vane->SoilTypeID);
    }
  }
  return vsReady;
}

// Returns one row per test in the given order, then TOTAL as the last row, so the result is never
// empty. FillClassification relies on both.
std::vector<TSoilSummary> SummariseSoils(const std::vector<TDaneSondowania *> &tests,
                                         const TClassification &classification)
{
  const int soils = classification.SoilCount();
  std::vector<TSoilSummary> rows;
  TSoilSummary total{QStringLiteral("TOTAL"), std::vector<double>(size_t(soils), 0.0),
                     std::vector<double>(size_t(soils), 0.0)};
  for (TDaneSondowania *test : tests) {
    TSoilSummary row{test->HeaderText(100), std::vector<double>(size_t(soils), 0.0),
                     std::vector<double>(size_t(soils), 0.0)};
    double sum = 0;
    if (const TSoilBar *bar = test->SoilBar()) {
      for (int i = 0; i < bar->Count(); ++i) {
        const TClassificationLayer *layer = bar->Get(i);
        // Counts every layer, including those whose class matches no soil, so the shares of a test
        // can add up to less than 100: 3 m matched and 1 m unmatched gives 75 %.
        sum += layer->Thickness;
        for (int s = 0; s < soils; ++s)
          if (classification.Soils().Get(s)->Number == layer->NrKlasy)
            row.Thickness[size_t(s)] += layer->Thickness;
      }
    }
    for (int s = 0; s < soils; ++s) {
      // A test without a soil bar or with no thickness gets zeros here rather than a division by
      // zero.
      row.Share[size_t(s)] = sum != 0 ? row.Thickness[size_t(s)] * 100.0 / sum : 0.0;
      total.Thickness[size_t(s)] += row.Thickness[size_t(s)];
    }
    rows.push_back(std::move(row));
  }
  double grand = 0;
  for (double t : total.Thickness)
    grand += t;
  for (int s = 0; s < soils; ++s)
    total.Share[size_t(s)] = grand != 0 ? total.Thickness[size_t(s)] * 100.0 / grand : 0.0;
  rows.push_back(std::move(total));
  return rows;
}

TCPTStatistic::TCPTStatistic(TCPT_CFG &cfg, const TListaKlasyfikacji &classes)
    : m_cfg(cfg), m_classes(classes), m_book(std::make_unique<xls::Workbook>())
{
  // The number from the last run is kept if it still exists, otherwise the first classification
  // takes its place. With an empty list the unknown number stays, and FillClassification copes
  // with that.
  ClassificationNumber = cfg.StatisticSettings.LastClassificationNumber;
  if (!classes.GetClassificationByNumber(ClassificationNumber) && classes.Count() > 0)
    ClassificationNumber = classes.Get(0)->Number();
}

TCPTStatistic::~TCPTStatistic() = default;

// Skips paths already listed, ignoring case, and keeps the order of arrival. Only the text is
// compared, so a relative and an absolute path to one file both stay.
void TCPTStatistic::AddFiles(const QStringList &paths)
{
  for (const QString &path : paths)
    if (!Files.contains(path, Qt::CaseInsensitive))
      Files.append(path);
}

// Starts afresh on each call and returns true only if all files were read. On false the workbook
// still exists, built from the tests that did load.
bool TCPTStatistic::Calculate()
{
  m_cfg.StatisticSettings.LastClassificationNumber = ClassificationNumber;
  m_tests.clear();
  NotLoadedFiles.clear();
  for (const QString &path : Files) {
    auto test = std::make_unique<TDaneSondowania>();
    QString folder;
    if (QFileInfo::exists(path) && LoadTestFile(*test, ffCPD, path, false, folder)) {
      // Gives each test the chosen classification; the Vane sheet later looks it up again through
      // MethodID.
      test->SetMethodID(ClassificationNumber);
      m_tests.push_back(std::move(test));
    } else {
      NotLoadedFiles.append(path);
    }
  }
  BuildWorkbook();
  if (NotLoadedFiles.isEmpty())
    return true;
  ui::showWarning(QStringLiteral("These files could not be read and are left out:\r\n") +
                  NotLoadedFiles.join(QStringLiteral("\r\n")));
  return false;
}

// Stores both options in the settings, then applies the channels to each loaded test that has a
// vane hole. All three sheets are rebuilt, not just Vane, since they share one book.
void TCPTStatistic::RefreshVane(const std::vector<int> &meanChannels, bool hideWithoutVane)
{
  m_cfg.StatisticSettings.HideCPTWithoutVane = hideWithoutVane;
  m_cfg.StatisticSettings.VaneMeanChannelsFavoriteList.SetItems(meanChannels);
  for (auto &test : m_tests)
    if (test->VaneHole)
      test->VaneHole->MeanChannels = meanChannels;
  BuildWorkbook();
}

void TCPTStatistic::BuildWorkbook()
{
  // A new book each time, as sheets and formats would otherwise pile up over repeated builds.
  m_book = std::make_unique<xls::Workbook>();
  SheetWriter classification(*m_book, m_book->addSheet(QStringLiteral("Classification")));
  SheetWriter header(*m_book, m_book->addSheet(QStringLiteral("Header")));
  SheetWriter vane(*m_book, m_book->addSheet(QStringLiteral("Vane")));
  FillClassification(classification);
  FillHeader(header);
  FillVane(vane);
  // Kept with the book because the writers end here, while Export may come much later.
  m_limitError = FirstLimitError({&classification, &header, &vane});
}

void TCPTStatistic::FillClassification(SheetWriter &w)
{
  std::vector<TDaneSondowania *> tests;
  for (auto &t : m_tests)
    tests.push_back(t.get());
  const TClassification *classification = m_classes.GetClassificationByNumber(ClassificationNumber);
  TClassification empty;
  // With an unknown number an empty classification stands in, so the sheet is still written.
  const TClassification &cls = classification ? *classification : empty;
  const std::vector<TSoilSummary> rows = SummariseSoils(tests, cls);
  const int soils = cls.SoilCount();
  const int green = m_book->addFormat(FillFormat({144, 238, 144}));
  const int blue = m_book->addFormat(FillFormat({135, 206, 250}));
  const int heading = m_book->addFormat(HeadingFormat(xls::HAlign::Center));

  w.text(0, 0, tests.empty() ? kTestName : fieldName(*tests.front(), 100), heading);
  // Runs one step past the last soil to add the Summary pair. Soil s takes columns 1 + 2s for
  // metres and 2 + 2s for percent; with 3 soils, Summary lands in columns 7 and 8.
  for (int s = 0; s <= soils; ++s) {
    const int column = 1 + 2 * s;
    w.text(0, column, s < soils ? cls.Soils().Get(s)->Name : QStringLiteral("Summary"), heading);
    w.merge(0, column, 0, column + 1);
    w.text(1, column, QStringLiteral("[m]"), heading);
    w.text(1, column + 1, QStringLiteral("[%]"), heading);
  }
  // Taken from the TOTAL row, which is the last one.
  const double grand = [&] {
    double g = 0;
    for (double t : rows.back().Thickness)
      g += t;
    return g;
  }();
  int row = 2;
  for (const TSoilSummary &r : rows) {
    w.text(row, 0, r.TestName);
    double sum = 0;
    for (int s = 0; s < soils; ++s) {
      const double t = r.Thickness[size_t(s)];
      // Soils absent from a test leave both cells blank instead of showing 0.00.
      if (t > 0) {
        sum += t;
        w.text(row, 1 + 2 * s, twoDecimals(t), green);
        w.text(row, 2 + 2 * s, twoDecimals(r.Share[size_t(s)]), blue);
      }
    }
    w.text(row, 1 + 2 * soils, twoDecimals(sum), green);
    // This percentage compares tests with each other, unlike the soil columns: tests of 6 m and 4
    // m show 60.00 and 40.00, and TOTAL shows 100.00.
    if (grand != 0)
      w.text(row, 2 + 2 * soils, twoDecimals(sum * 100.0 / grand), blue);
    ++row;
  }
  w.sizeColumns(4);
}

void TCPTStatistic::FillHeader(SheetWriter &w)
{
  const std::vector<int> &ids = m_cfg.StatisticSettings.SelectedHeaderItems.Items();
  // Declared outside the branch so that first stays valid for the headings below when no test was
  // loaded.
  std::unique_ptr<TDaneSondowania> blank;
  const TDaneSondowania *first = m_tests.empty() ? nullptr : m_tests.front().get();
  if (!first) {
    blank = std::make_unique<TDaneSondowania>();
    first = blank.get();
  }
  const int heading = m_book->addFormat(HeadingFormat());
  w.text(0, 0, fieldName(*first, 100), heading);
  w.text(0, 1, fieldName(*first, 108), heading);
  for (size_t i = 0; i < ids.size(); ++i)
    w.text(0, 2 + int(i), fieldName(*first, ids[i]), heading);
  int row = 1;
  for (const auto &test : m_tests) {
    w.text(row, 0, test->HeaderText(100));
    w.text(row, 1, test->HeaderText(108));
    for (size_t i = 0; i < ids.size(); ++i)
      w.text(row, 2 + int(i), test->HeaderText(ids[i]));
    ++row;
  }
  w.sizeColumns(4);
}

// Rows 0 and 1 hold headings and data starts at row 2. Columns 0 to 2 describe the CPT test, 3 to
// 8 the vane test, and the channel means follow from column 9.
void TCPTStatistic::FillVane(SheetWriter &w)
{
  const int heading = m_book->addFormat(HeadingFormat(xls::HAlign::Center));
  const int centred = m_book->addFormat(AlignedFormat(xls::HAlign::Center));
  w.text(0, 0, QStringLiteral("CPT test"), heading);
  w.merge(0, 0, 0, 2);
  const QStringList cpt{kTestName, QStringLiteral("Classification"), QStringLiteral("Soil name")};
  for (int c = 0; c < 3; ++c)
    w.text(1, c, cpt[c], heading);
  w.text(0, 3, QStringLiteral("Vane test"), heading);
  w.merge(0, 3, 0, 8);
  const QStringList vaneHeads{kTestName,
                              QStringLiteral("Depth"),
                              QStringLiteral("Shear strength τ [MPa]"),
                              QStringLiteral("Max torque T [Nm]"),
                              QStringLiteral("Vane height"),
                              QStringLiteral("Vane diameter")};
  for (int c = 0; c < 6; ++c)
    w.text(1, 3 + c, vaneHeads[c], heading);
  const TCPTChannelList &channels = m_cfg.ChannelsSettings;
  for (const auto &test : m_tests) {
    if (!test->VaneHole)
      continue;
    // The mean headings come from the first test with a vane hole, then the loop stops. They fit
    // the other rows if all holes share one channel list, as they do after RefreshVane.
    const std::vector<int> &means = test->VaneHole->MeanChannels;
    if (!means.empty()) {
      w.text(0, 9, QStringLiteral("Mean CPT values for Vane height range"), heading);
      w.merge(0, 9, 0, 8 + int(means.size()));
      for (size_t i = 0; i < means.size(); ++i)
        w.text(1, 9 + int(i), channels.GetDisplayString(means[i], cdShortcut, false, udShort), heading);
    }
    break;
  }
  const bool hide = m_cfg.StatisticSettings.HideCPTWithoutVane;
  int row = 2;
  for (const auto &test : m_tests) {
    // Must come before the cells are written, as it fills the SoilName and MeanValues read below.
    const TVaneStatus status = PrepareVaneData(test.get(), &m_classes);
    const QString name = test->HeaderText(100);
    if (status != vsReady) {
      // Hiding covers each status other than ready, so a test whose vane file was not found
      // disappears too.
      if (hide)
        continue;
      w.text(row, 0, name, centred);
      if (status == vsNoVaneData)
        w.text(row, 3, QStringLiteral("Vane data missing"), centred);
      else if (status == vsVaneFileNotFound)
        w.text(row, 3, QStringLiteral("Error reolading Vane file"), centred);
      ++row;
      continue;
    }
    const TVaneHole &hole = *test->VaneHole;
    const TClassification *cls = m_classes.GetClassificationByNumber(test->MethodID());
    // Each vane test takes its own row, with the CPT name repeated; a hole without vane tests adds
    // none.
    for (int i = 0; i < hole.Count(); ++i, ++row) {
      const TVaneTest *vane = hole.Get(i);
      w.text(row, 0, name, centred);
      w.text(row, 1, cls ? cls->ClassificationName() : QStringLiteral("Not classified"));
      w.text(row, 2, cls ? vane->SoilName : QStringLiteral("Not classified"));
      w.text(row, 3, hole.HoleName, centred);
      const TVaneWingsSize *size = vane->VaneSize();
      w.text(row, 4, general(vane->Depth));
      w.text(row, 5, general(vane->ShearForce));
      w.text(row, 6, general(vane->MaxTorque));
      w.text(row, 7, size ? general(size->Height) : QString());
      w.text(row, 8, size ? general(size->Diameter) : QString());
      for (size_t m = 0; m < vane->MeanValues.size(); ++m) {
        const double v = vane->MeanValues[m];
        // Known channels are converted to their display unit and format, unknown ones show the
        // plain number, and NaN leaves the cell empty.
        const TCPTChannelSettings *def =
            m < hole.MeanChannels.size() ? channels.GetByNumber(hole.MeanChannels[m]) : nullptr;
        QString text;
        if (!std::isnan(v))
          text = def ? def->DisplayValueAsText(def->BaseToDisplay(v)) : general(v);
        w.text(row, 9 + int(m), text);
      }
    }
  }
  // Narrow columns stay readable: none under 32 pixels (about 4 characters).
  w.sizeColumns(4);
}

bool TCPTStatistic::Export(const QString &path, QString *error) const
{
  return ExportWorkbook(*m_book, path, m_limitError, true, error);
}

} // namespace dataops
