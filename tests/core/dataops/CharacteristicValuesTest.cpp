/*
 * Takes test files through the whole statistics run. writeTest saves them, AddTestFiles loads them
 * into a TStatisticalProject and groups their layers, RunCalculation pools the readings and stores
 * results on groups and layers, and TCharacteristicValuesResults lays these out as sheets to
 * export or save back. Layers are grouped by their geo-engineering symbol or, for ltLitological,
 * picked by the soils listed in SelectedLithologicalLayers. Refusals and questions are read from
 * the scripted user's messages.
 */
#include "CharacteristicValues.h"
#include "CharacteristicValuesResults.h"
#include "DataopsFixture.h"
#include "TestFileLoader.h"
#include "XlsDump.h"

#include <QFile>
#include <QJsonArray>

#include <cmath>

using namespace dataops;

class CharacteristicValues : public DataopsFixture
{
protected:
  // A: readings from 0.5 m (1, 2) under a first layer "1a" from 0.00 m; B: layer "1A" over 3, 4.
  QStringList twoFiles()
  {
    // B's readings are 0.1 m apart, so 3 and 4 lie exactly on the borders of layer "1A", at 0.1
    // and 0.2 m, and both count as inside. A 9 getting in would spoil the pooled mean.
    return {writeTest("a.xcpd", "A", 0.5, {1, 2}, {{0, 0.65, 0, "1a"}}),
            writeTest("b.xcpd", "B", 0.0, {9, 3, 4, 9, 9},
                      {{0, 0.1, 1, "2"}, {0.1, 0.1, 0, "1A"}, {0.2, 0.2, 1, "2"}})};
  }
  TCPTChannelSettings *qc() { return cfg.ChannelsSettings.GetByNumber(1); }
  static double value(const TCharacteristicParameter *p, TMeanCalculationMethod m)
  {
    return p->Values.GetByMethod(m)->Value;
  }
};

TEST_F(CharacteristicValues, SymbolGroupPoolsReadingsOfAllFilesIncludingAFirstLayerFromZero)
{
  TStatisticalProject project;
  EXPECT_EQ(AddTestFiles(project, twoFiles()), 2);
  ASSERT_EQ(project.StatisicLayers.Count(), 2);
  TStatisticLayer *group = project.StatisicLayers.Get(0);
  // Symbols are matched without regard to case, so B's "1A" joins the group that took its spelling
  // from A.
  EXPECT_EQ(group->Symbol, "1a");
  EXPECT_EQ(project.StatisicLayers.Get(1)->Symbol, "2");
  project.StatisicLayers.Get(1)->Selected = false;
  ASSERT_TRUE(RunCalculation(project, {qc()}, classes, false, true)) << shownTexts().join('|').toStdString();

  ASSERT_EQ(group->CharacteristicValues.Count(), 1);
  EXPECT_EQ(group->CharacteristicValues.Source, csFromCPTByGeoEng);
  const TCharacteristicParameter *p = group->CharacteristicValues.Get(0);
  // The pooled readings are 1, 2, 3, 4. Their squared deviations add up to 5, so the sample
  // deviation is sqrt(5 / 3) and the population deviation sqrt(5 / 4).
  EXPECT_NEAR(value(p, mvMean), 2.5, 1e-9);
  EXPECT_NEAR(value(p, mvStdDev), 1.290994, 1e-6);
  EXPECT_NEAR(value(p, mvPopDev), 1.118034, 1e-6);
  // Half a sample deviation below the mean: 2.5 - 1.290994 / 2.
  EXPECT_NEAR(value(p, mvMeanSchneiderMinus), 1.854503, 1e-6);
  // The population deviation counts here: 2.5 - 1.645 * 1.118034.
  EXPECT_NEAR(value(p, mvMeanEC7Minus), 0.660834, 1e-6);
  // The sample deviation as a percentage of the mean: 100 * 1.290994 / 2.5.
  EXPECT_NEAR(value(p, mvVariablity), 51.6398, 1e-4);
  // Takes a sixth of the range as the deviation: 2.5 - 1.645 * (4 - 1) / 6.
  EXPECT_NEAR(value(p, mvDuncanMinus), 1.6775, 1e-9);
  // Lies 1.5195 below the mean, which is 2.354 times the standard error 1.290994 / sqrt(4).
  EXPECT_NEAR(value(p, mvCILMinus), 0.980500, 1e-6);
  EXPECT_NEAR(p->DevStd, 1.290994, 1e-6);
  EXPECT_NEAR(p->DevPop, 1.118034, 1e-6);
  EXPECT_EQ(p->Values.Count(), 18);
  // Each layer of the group gets the pooled result, not one of its own: A's layer holds just 1 and
  // 2 yet shows 0.9805.
  for (const auto &file : group->Files)
    for (const TClassificationLayer *layer : file->Layers) {
      ASSERT_EQ(layer->CharacteristicParameters().Count(), 1);
      EXPECT_NEAR(value(layer->CharacteristicParameters().Get(0), mvCILMinus), 0.9805, 1e-6);
    }
  // The unselected group keeps nothing.
  EXPECT_EQ(project.StatisicLayers.Get(1)->CharacteristicValues.Count(), 0);
}

TEST_F(CharacteristicValues, OneReadingHasNoDeviationAndNoConfidenceLimits)
{
  TStatisticalProject project;
  // Layer S ends at 0.04 m and readings are 0.1 m apart, so it holds the 7 alone. With n - 1 = 0
  // the deviations are given as 0, but the confidence limits must stay missing.
  AddTestFiles(project,
               {writeTest("one.xcpd", "One", 0.0, {7, 8}, {{0.0, 0.04, 0, "S"}, {0.04, 0.1, 1, "T"}})});
  project.StatisicLayers.Get(1)->Selected = false;
  ASSERT_TRUE(RunCalculation(project, {qc()}, classes, false, true));
  const TCharacteristicParameter *p = project.StatisicLayers.Get(0)->CharacteristicValues.Get(0);
  EXPECT_DOUBLE_EQ(value(p, mvMean), 7);
  EXPECT_DOUBLE_EQ(value(p, mvStdDev), 0);
  EXPECT_DOUBLE_EQ(value(p, mvPopDev), 0);
  EXPECT_TRUE(std::isnan(value(p, mvCILMinus)));
  EXPECT_TRUE(std::isnan(value(p, mvCILPlus)));
}

TEST_F(CharacteristicValues, FileListChecksAndCalculateRefusals)
{
  TStatisticalProject project;
  EXPECT_FALSE(RunCalculation(project, {qc()}, classes, false, true));
  EXPECT_EQ(shownTexts().last(), "Add some files first :)");
  const QStringList files = twoFiles();
  AddTestFiles(project, files);
  // The same path in another letter case adds nothing and asks nothing.
  const size_t before = user.shown.size();
  EXPECT_EQ(AddTestFiles(project, {QString(files[0]).replace("a.xcpd", "A.XCPD")}), 0);
  EXPECT_EQ(user.shown.size(), before);
  // Another file with a test name already listed: asked, No keeps it out, Yes takes it.
  QFile::copy(files[0], dir.filePath("copy.xcpd"));
  user.queueAnswer(ui::No);
  EXPECT_EQ(AddTestFiles(project, {dir.filePath("copy.xcpd")}), 0);
  EXPECT_EQ(shownTexts().last(), "Test named \"A\" already exists on list. Would you like add it again?");
  EXPECT_EQ(user.shown.back().defaultButton, ui::No);
  user.queueAnswer(ui::Yes);
  EXPECT_EQ(AddTestFiles(project, {dir.filePath("copy.xcpd")}), 1);
  EXPECT_EQ(project.StatisicLayers.Get(0)->Files.size(), 3u);
  // A file that cannot be read is named.
  AddTestFiles(project, {dir.filePath("gone.xcpd")});
  EXPECT_TRUE(shownTexts().contains("Error loading file \"" + dir.filePath("gone.xcpd") + "\""));
  EXPECT_FALSE(RunCalculation(project, {}, classes, false, true));
  EXPECT_EQ(shownTexts().last(), "Please select some parameters first");
  for (int i = 0; i < project.StatisicLayers.Count(); ++i)
    project.StatisicLayers.Get(i)->Selected = false;
  EXPECT_FALSE(RunCalculation(project, {qc()}, classes, false, true));
  EXPECT_EQ(shownTexts().last(), "Please select some layers first");
  // Removing the tests of a group removes the group.
  project.RemoveFile(project.Files.Get(0));
  project.RemoveFile(project.Files.Get(project.Files.Count() - 1));
  EXPECT_EQ(project.StatisicLayers.IndexOfLayer("1a"), 0); // B still holds "1A"
  project.RemoveFile(project.Files.Get(0));
  EXPECT_EQ(project.StatisicLayers.Count(), 0);
}

TEST_F(CharacteristicValues, GroupResultsSheetShowsUnselectedGroupsAsSymbolOnly)
{
  TStatisticalProject project;
  AddTestFiles(project, twoFiles());
  project.StatisicLayers.Get(1)->Selected = false;
  ASSERT_TRUE(RunCalculation(project, {qc()}, classes, false, true));
  // Cell takes sheet, row and column; sheet 0 holds the results, sheet 1 the files. Rows 1 and 2
  // name the tests and the symbol, 3 has the headings, 4 the values and 5 is blank, so the
  // unselected group takes row 6 alone.
  TCharacteristicValuesResults results(project, cfg.ChannelsSettings, classes,
                                       cfg.StatisticSettings.SelectedHeaderItems);
  EXPECT_EQ(results.Cell(0, 1, 1), "A, B");
  EXPECT_EQ(results.Cell(0, 2, 1), "1a");
  EXPECT_EQ(results.Cell(0, 3, 1), "Parameter name");
  EXPECT_EQ(results.Cell(0, 3, 2), "Mean value μ");
  EXPECT_EQ(results.Cell(0, 3, 4), "Population deviation σ");
  EXPECT_EQ(results.Cell(0, 4, 1), qc()->GetDisplayString(cdNameShortcut, udShort, true));
  // Results are kept in base units and converted for display, so 2.5 is expected through the
  // channel's own conversion.
  EXPECT_EQ(results.Cell(0, 4, 2), qc()->DisplayValueAsText(qc()->BaseToDisplay(2.5)));
  EXPECT_EQ(results.Cell(0, 5, 1), "");
  EXPECT_EQ(results.Cell(0, 6, 1), "2");
  EXPECT_EQ(results.Cell(0, 7, 1), "");
  EXPECT_EQ(results.RowCount(0), 8);
  EXPECT_EQ(results.Cell(1, 0, 1), "File name");
  EXPECT_EQ(results.Cell(1, 2, 1), project.Files.Get(1)->FileName);

  // A missing, different or upper-case extension becomes .xls, which is why the export to
  // results.csv below is read from results.xls.
  for (const char *name : {"out", "out.txt", "out.XLS"})
    EXPECT_TRUE(TCharacteristicValuesResults::ExportName(dir.filePath(name)).endsWith("out.xls")) << name;
  const QString path = dir.filePath("results.csv");
  QString error;
  ASSERT_TRUE(results.ExportToExcel(path, &error)) << error.toStdString();
  const QJsonObject dump = dumpXls(dir.filePath("results.xls"));
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  const QJsonArray sheets = dump["sheets"].toArray();
  ASSERT_EQ(sheets.size(), 2);
  EXPECT_EQ(sheets[0]["name"].toString(), "Results");
  EXPECT_EQ(sheets[1]["name"].toString(), "Files");
  // Greek letters must survive the workbook's text encoding.
  bool sigma = false;
  for (const auto &c : sheets[0]["cells"].toArray())
    sigma = sigma || c.toObject()["value"].toString() == "Population deviation σ";
  EXPECT_TRUE(sigma);
}

TEST_F(CharacteristicValues, LithologicalLayoutTransitionsAndNaNAndSavingBack)
{
  TStatisticalProject project(ltLitological);
  // The second layer has no readings: its values are NaN.
  AddTestFiles(project, {writeTest("lit.xcpd", "L", 0.0, {1, 2, 3, 4}, {{0, 0.35, 0}, {0.35, 1.0, 1}})});
  EXPECT_EQ(project.StatisicLayers.Count(), 0);
  // A lithological project has no symbol groups; the soils to calculate are picked by
  // classification and soil number instead.
  TSelectedClassificationSoils *soils = project.SelectedLithologicalLayers.AppendClass(method().ClassID());
  soils->push_back(soilNumber(0));
  soils->push_back(soilNumber(1));
  ASSERT_TRUE(RunCalculation(project, {qc()}, classes, false, true));
  TDaneSondowania *test = project.Files.Get(0);
  TClassificationLayer *first = test->SoilBar()->Get(0);
  // Set after the calculation, so they reach the sheet and leave the means alone. The sheet turns
  // an index into its depth, 2 into 0.20 m, and leaves index 0 blank.
  first->TopTransitionMeasurementIndex = 0;
  first->BottomTransitionMeasurementIndex = 2;
  TCharacteristicValuesResults results(project, cfg.ChannelsSettings, classes,
                                       cfg.StatisticSettings.SelectedHeaderItems);
  // Rows: 1 names, 2 file, 3 test, 4 classification, 5 headings, 6 and 7 layers.
  EXPECT_EQ(results.Cell(0, 2, 1), test->FileName);
  EXPECT_EQ(results.Cell(0, 3, 2), "L");
  EXPECT_EQ(results.Cell(0, 5, 5), "Bottom T");
  EXPECT_EQ(results.Cell(0, 5, 8), "Parameter name");
  EXPECT_EQ(results.Cell(0, 6, 3), "0.00");
  EXPECT_EQ(results.Cell(0, 6, 5), "");     // index 0
  EXPECT_EQ(results.Cell(0, 6, 6), "0.20"); // index 2
  EXPECT_FALSE(results.Cell(0, 6, 9).isEmpty());
  EXPECT_FALSE(results.Cell(0, 7, 8).isEmpty());
  EXPECT_EQ(results.Cell(0, 7, 9), ""); // NaN
  EXPECT_EQ(results.RowCount(0), 10);
  ASSERT_TRUE(results.ExportToExcel(dir.filePath("lit.xls")));
  const QJsonObject dump = dumpXls(dir.filePath("lit.xls"));
  // A missing value must have no cell at all in the workbook.
  for (const auto &c : dump["sheets"].toArray()[0].toObject()["cells"].toArray())
    EXPECT_FALSE(c.toObject()["row"].toInt() == 7 && c.toObject()["col"].toInt() == 9);

  // Without exclusion the transition columns go.
  project.IncludeTransitionZones = false;
  TCharacteristicValuesResults plain(project, cfg.ChannelsSettings, classes,
                                     cfg.StatisticSettings.SelectedHeaderItems);
  // The heading moves from column 8 to 5, as three columns are gone.
  EXPECT_EQ(plain.Cell(0, 5, 5), "Parameter name");

  // Saving back: the .xcpd keeps the layers' values; a test read from another kind is named.
  const double mean =
      test->SoilBar()->Get(0)->CharacteristicParameters().Get(0)->Values.GetByMethod(mvMean)->Value;
  // SaveToFiles returns the files it did not write, so an empty list means success. Reloading
  // shows that the values are in the file and not just in memory.
  EXPECT_TRUE(results.SaveToFiles().isEmpty());
  TDaneSondowania again;
  QString folder;
  ASSERT_TRUE(LoadTestFile(again, ffCPD, test->FileName, false, folder));
  ASSERT_EQ(again.SoilBar()->Get(0)->CharacteristicParameters().Count(), 1);
  EXPECT_DOUBLE_EQ(
      again.SoilBar()->Get(0)->CharacteristicParameters().Get(0)->Values.GetByMethod(mvMean)->Value, mean);
  // Changing the name alone is enough for the file to be returned and shown to the user.
  test->FileName = dir.filePath("old.cpd");
  EXPECT_EQ(results.SaveToFiles(), QStringList({dir.filePath("old.cpd")}));
  EXPECT_TRUE(shownTexts().last().contains("old.cpd"));
}

TEST_F(CharacteristicValues, WorkbookBeyondTheFormatsLimitsIsRefusedNamingTheSheet)
{
  TStatisticalProject project;
  AddTestFiles(project, twoFiles());
  TFavoriteList many;
  // The same header field 300 times needs more than 256 columns on the Files sheet; the refusal
  // must leave no file behind.
  std::vector<int> ids(300, 1);
  many.SetItems(ids);
  TCharacteristicValuesResults results(project, cfg.ChannelsSettings, classes, many);
  QString error;
  EXPECT_FALSE(results.ExportToExcel(dir.filePath("wide.xls"), &error));
  EXPECT_TRUE(error.contains("\"Files\"")) << error.toStdString();
  EXPECT_TRUE(error.contains("256 columns")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("wide.xls")));
  // A header text too long for a cell is refused too, not cut.
  project.Files.Get(0)->GetHeaderField(1)->SetValue(QString(40000, 'x'));
  // Back to one header column, so only the 40000 characters exceed a limit, 32767 for a cell.
  many.SetItems({1});
  TCharacteristicValuesResults longText(project, cfg.ChannelsSettings, classes, many);
  EXPECT_FALSE(longText.ExportToExcel(dir.filePath("long.xls"), &error));
  EXPECT_TRUE(error.contains("32767")) << error.toStdString();
}

TEST_F(CharacteristicValues, ChangingTheGroupingRebuildsTheGroupsFromTheLoadedTests)
{
  TStatisticalProject project;
  AddTestFiles(project, twoFiles());
  project.StatisicLayers.Get(0)->Selected = false;
  // Changing the type drops the groups but keeps the tests. The groups built on the way back start
  // selected, so the deselection above is lost.
  project.SetLayersType(ltLitological);
  EXPECT_EQ(project.StatisicLayers.Count(), 0);
  EXPECT_EQ(project.Files.Count(), 2);
  project.SetLayersType(ltGeoTech); // no geotechnical symbols in these tests
  EXPECT_EQ(project.StatisicLayers.Count(), 0);
  project.SetLayersType(ltGeoEng);
  ASSERT_EQ(project.StatisicLayers.Count(), 2);
  EXPECT_TRUE(project.StatisicLayers.Get(0)->Selected);
  EXPECT_EQ(project.StatisicLayers.Get(0)->Files.size(), 2u);
}
