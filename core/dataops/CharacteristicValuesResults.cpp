/*
 * Builds a two-sheet workbook from a calculated project, exports it as .xls and saves the tests
 * back to their files. The constructor does all the filling and the export only reads the finished
 * book, so a recalculated project needs a new object. The results take one of two layouts: by
 * symbol group or, for the lithological grouping, by test and layer. Both share one method list,
 * which fixes the value columns and their order, and the first cell error met is kept for the
 * export.
 */
#include "CharacteristicValuesResults.h"

#include "ChannelSettings.h"
#include "CharacteristicValues.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "SheetWriter.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <cmath>

namespace dataops
{

namespace
{

// A field the test does not have gives an empty text, so it leaves a blank cell.
QString field(const TDaneSondowania *test, int id)
{
  const THeaderField *f = test->GetHeaderField(id);
  return f ? f->AsString() : QString();
}

QString metres(double v) { return QString::asprintf("%.2f", v); }

} // namespace

TMethodOrders::TMethodOrders()
{
  for (TMeanCalculationMethod m :
       {mvMean, mvStdDev, mvPopDev, mvVariablity, mvMeanEC7Minus, mvMeanEC7Plus, mvCILMinus, mvCILPlus,
        mvMeanSchneiderMinus, mvMeanSchneiderPlus, mvDuncanMinus, mvDuncanPlus, mvMeanPN81Minus, mvMeanPN81Plus,
        mvFirstQuarter, mvFourthQuarter, mvMiMinusS, mvMiPlusS})
    AppendNew(m, true);
}

TMethodOrder *TMethodOrders::GetByMethod(TMeanCalculationMethod method) const
{
  for (const auto &m : m_items)
    if (m->Method == method)
      return m.get();
  return nullptr;
}

// A method already listed is returned as it stands and show is then ignored, so a method has at
// most one column.
TMethodOrder *TMethodOrders::AppendNew(TMeanCalculationMethod method, bool show)
{
  if (TMethodOrder *m = GetByMethod(method))
    return m;
  m_items.push_back(std::make_unique<TMethodOrder>(TMethodOrder{method, show}));
  return m_items.back().get();
}

TCharacteristicValuesResults::TCharacteristicValuesResults(const TStatisticalProject &project,
                                                           const TCPTChannelList &channels,
                                                           const TListaKlasyfikacji &classes,
                                                           const TFavoriteList &headerItems)
    : m_project(project), m_channels(channels), m_classes(classes), m_headerItems(headerItems),
      m_book(std::make_unique<xls::Workbook>())
{
  // The order sets the sheet numbers: Results becomes 0 and Files 1, which RowCount relies on.
  FillResults();
  FillFiles();
}

QString TCharacteristicValuesResults::Cell(int sheet, int row, int column) const
{
  const auto &cells = m_book->sheet(sheet).cells();
  const auto it = cells.find({row, column});
  return it == cells.end() ? QString() : it->second.text;
}

void TCharacteristicValuesResults::FillFiles()
{
  SheetWriter w(*m_book, m_book->addSheet(QStringLiteral("Files")));
  w.text(0, 1, QStringLiteral("File name"));
  const std::vector<int> &ids = m_headerItems.Items();
  const TListDaneSondowania &files = m_project.Files;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Captions come from the first test alone; with no tests, or a field it lacks, the heading
    // stays blank but keeps its column.
    const THeaderField *f = files.Count() ? files.Get(0)->GetHeaderField(ids[i]) : nullptr;
    w.text(0, 2 + int(i), f ? f->DisplayName() : QString());
  }
  for (int t = 0; t < files.Count(); ++t) {
    w.text(t + 1, 1, files.Get(t)->FileName);
    for (size_t i = 0; i < ids.size(); ++i)
      w.text(t + 1, 2 + int(i), field(files.Get(t), ids[i]));
  }
  m_fileRows = files.Count() + 1;
  w.sizeColumns();
  // An error already met on the results sheet is kept, since only the first is reported.
  if (m_limitError.isEmpty())
    m_limitError = w.error();
}

void TCharacteristicValuesResults::FillResults()
{
  SheetWriter w(*m_book, m_book->addSheet(QStringLiteral("Results")));
  const TListDaneSondowania &files = m_project.Files;
  QStringList names;
  for (int t = 0; t < files.Count(); ++t)
    names << field(files.Get(t), 100);
  int row = 1;
  w.text(row++, 1, names.join(QStringLiteral(", ")));

  // One row of a parameter: caption at captionColumn, the shown methods' values after it.
  auto writeParameter = [&](int r, int captionColumn, const TCharacteristicParameter *p) {
    const TCPTChannelSettings *def = m_channels.GetByNumber(p->ParameterID);
    w.text(r, captionColumn,
           def ? def->GetDisplayString(cdNameShortcut, udShort, true) : QString::number(p->ParameterID));
    int column = captionColumn + 1;
    for (int m = 0; m < m_methods.Count(); ++m) {
      // Hidden methods are passed over without moving column, as in the headings, so values stay
      // under their captions.
      if (!m_methods.Get(m)->Show)
        continue;
      const TCharacteristicValue *v = p->Values.GetByMethod(m_methods.Get(m)->Method);
      QString text;
      // A value that is absent, NaN or without a channel definition to convert it still uses up
      // its cell, as blank text.
      if (v && !std::isnan(v->Value) && def)
        text = def->DisplayValueAsText(def->BaseToDisplay(v->Value));
      w.text(r, column++, text);
    }
  };
  auto writeMethodHeadings = [&](int r, int firstColumn) {
    int column = firstColumn;
    for (int m = 0; m < m_methods.Count(); ++m)
      if (m_methods.Get(m)->Show)
        w.text(r, column++, MeanCalculationMethodToString(m_methods.Get(m)->Method));
  };

  if (m_project.LayersType() != ltLitological) {
    for (int g = 0; g < m_project.StatisicLayers.Count(); ++g) {
      const TStatisticLayer *group = m_project.StatisicLayers.Get(g);
      w.text(row++, 1, group->Symbol);
      if (group->Selected) {
        w.text(row, 1, QStringLiteral("Parameter name"));
        writeMethodHeadings(row++, 2);
        for (int p = 0; p < group->CharacteristicValues.Count(); ++p)
          writeParameter(row++, 1, group->CharacteristicValues.Get(p));
      }
      ++row; // the empty row after each group
    }
  } else {
    const bool transitions = m_project.IncludeTransitionZones;
    // First value column. Headings start at column 2: with transitions seven of them fill 2 to 8,
    // so values start at 9; without, four fill 2 to 5, so values start at 6. The parameter caption
    // sits at t - 1. Adding a heading means changing t too.
    const int t = transitions ? 9 : 6;
    for (int f = 0; f < files.Count(); ++f) {
      const TDaneSondowania *test = files.Get(f);
      w.text(row++, 1, test->FileName);
      const TClassification *cls = m_classes.GetClassificationByNumber(test->MethodID());
      // Without a classification the test gets just its file name row, as the soil selection below
      // needs a class ID.
      if (!cls)
        continue;
      w.text(row++, 2, field(test, 100));
      w.text(row++, 2, cls->ClassificationName());
      QStringList heads{QStringLiteral("Soil type"), QStringLiteral("Top"), QStringLiteral("Bottom")};
      if (transitions)
        heads << QStringLiteral("Bottom T") << QStringLiteral("Top T") << QStringLiteral("Is T");
      heads << QStringLiteral("Parameter name");
      for (int h = 0; h < heads.size(); ++h)
        w.text(row, 2 + h, heads[h]);
      writeMethodHeadings(row++, t);
      const TSoilBar *bar = test->SoilBar();
      for (int l = 0; bar && l < bar->Count(); ++l) {
        const TClassificationLayer *layer = bar->Get(l);
        if (!m_project.SelectedLithologicalLayers.SelectedSoil(cls->ClassID(), layer->NrKlasy))
          continue;
        w.text(row, 2, layer->Opis);
        w.text(row, 3, metres(layer->Top));
        w.text(row, 4, metres(layer->Bottom()));
        if (transitions) {
          auto depthAt = [&](int index) {
            // Index 0 and indices outside the readings give a blank cell.
            return index >= 1 && index < test->Count() ? metres(test->Glebokosc()->Get(index)) : QString();
          };
          w.text(row, 5, depthAt(layer->TopTransitionMeasurementIndex));
          w.text(row, 6, depthAt(layer->BottomTransitionMeasurementIndex));
          w.text(row, 7, layer->IsTransitionLayer ? QStringLiteral("Y") : QString());
        }
        const TCharacteristicParameters &params = layer->CharacteristicParameters();
        for (int p = 0; p < params.Count(); ++p)
          writeParameter(row + p, t - 1, params.Get(p));
        // Parameters are stacked beside their layer: three of them starting at row 10 use rows 10
        // to 12 and the next layer starts at 13. A layer without parameters still takes the row
        // holding its name and depths.
        row += std::max(1, params.Count());
      }
      ++row;
    }
    ++row;
  }
  // One past the last row used, trailing empty rows included, so it serves as the row count.
  m_resultRows = row;
  w.sizeColumns();
  m_limitError = w.error();
}

QString TCharacteristicValuesResults::ExportName(const QString &name)
{
  const QFileInfo info(name);
  const QString suffix = info.suffix();
  // Cuts only the last suffix and its dot: site.v2 becomes site.xls and site.a.xls stays the same.
  QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  return base + QStringLiteral(".xls");
}

bool TCharacteristicValuesResults::ExportToExcel(const QString &name, QString *error) const
{
  return ExportWorkbook(*m_book, ExportName(name), m_limitError, false, error);
}

QStringList TCharacteristicValuesResults::SaveToFiles() const
{
  QStringList notWritten;
  // A failed file does not stop the others; the failures are gathered into one warning.
  for (int t = 0; t < m_project.Files.Count(); ++t) {
    TDaneSondowania *test = m_project.Files.Get(t);
    if (!TDaneSondowaniaInOut::SaveToFile(test->FileName, test))
      notWritten << test->FileName;
  }
  if (!notWritten.isEmpty())
    ui::showWarning(QStringLiteral("These files were not written (only .xcpd and .xcpdx files can take the "
                                   "results):\r\n") +
                    notWritten.join(QStringLiteral("\r\n")));
  return notWritten;
}

} // namespace dataops
