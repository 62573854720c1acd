// The file-set statistics, characteristic values and results forms, driven as users drive them,
// on own-format files made from a real field file.
#include "CPTStatisticDialog.h"
#include "CPTStatistics.h"
#include "CharacteristicValuesDialog.h"
#include "CharacteristicValuesResultsDialog.h"
#include "DialogAnswers.h"
#include "DialogFileChooser.h"
#include "WidgetsApp.h"
#include "WorkbookView.h"
#include "XlsDump.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "ListaKlasyfikacji.h"
#include "MessageBoxInteraction.h"
#include "SoilBar.h"
#include "TestFileLoader.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include "TestData.h"

namespace
{

// Drives the statistics and characteristic values forms on small files made from one field test.
// The fixture writes those files with soil layers placed by the shares given here, and it answers
// the file dialogs from its own variables, so a test sets chosenFiles or chosenFile before it
// presses a button. Most forms are exercised by calling their click handlers directly, and results
// are read from the workbook, the project, the settings or the files on disk. Several tests
// compare bytes before and after, to show that closing a form without saving writes nothing.
struct LayerSpec {
  double from, to; // shares of the test's depth range
  int soil;        // index into the classification's soils
  const char *symbol;
};

// Gathers the texts of the messages in the order they appeared, so that a whole sequence can be
// compared at once.
QStringList shown(const ui::ScriptedInteraction &answers)
{
  QStringList texts;
  for (const auto &s : answers.shown)
    texts << s.text;
  return texts;
}

} // namespace

// The file choosers read the members below at the moment a form asks, not when they are installed,
// so a test can change the answer between two clicks.
class StatisticsDialogs : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    ASSERT_NE(ListaKlasyfikacji, nullptr);
    ASSERT_GT(ListaKlasyfikacji->Count(), 0);
    // Points into the global list and is not owned here.
    method = ListaKlasyfikacji->Get(0);
    SetDialogFilesChooser([this](const TDialogFileRequest &request) {
      requests << request.Filter;
      return chosenFiles;
    });
    SetDialogFileChooser([this](const TDialogFileRequest &request) {
      requests << request.Filter;
      confirmsOverwrite = request.ConfirmOverwrite;
      return chosenFile;
    });
  }
  void TearDown() override
  {
    // The choosers capture this fixture, so they are removed before it goes away.
    SetDialogFilesChooser({});
    SetDialogFileChooser({});
    ProgramObjects::TearDown();
  }

  // The real GEF test saved in the program's own format under that name, with its test name and,
  // when given, a soil column of the first classification.
  QString ownFile(const QString &file, const QString &testName, const std::vector<LayerSpec> &layers)
  {
    TDaneSondowania test;
    QString folder;
    EXPECT_TRUE(
        LoadTestFile(test, ffNone, testData(u"/real/gef/cpt.gef"), false, folder));
    test.GetHeaderField(100)->SetValue(testName);
    // The shares are applied between the first and the last reading, so the test must hold at
    // least one.
    const double top = test.Glebokosc()->Get(0);
    const double bottom = test.Glebokosc()->Get(test.Count() - 1);
    if (!layers.empty()) {
      TSoilBar *bar = test.SoilBarList.GetByMethodID(method->Number(), true);
      bar->MethodID = method->Number();
      // Drops layers the column may already have, so that the file holds just the ones listed.
      bar->ClearLayers();
      for (const LayerSpec &l : layers) {
        const TClassificationSoil *soil = method->Soils().Get(l.soil);
        // The layer specification gives a position in the soil list, while the column wants the
        // soil's number.
        TClassificationLayer *layer = bar->AppendLayer(soil->Number);
        // Over a range from 0 to 10 m, shares of 0.1 and 0.5 give a layer from 1 to 5 m.
        layer->Top = top + l.from * (bottom - top);
        layer->SetBottom(top + l.to * (bottom - top));
        layer->Opis = soil->Name;
        layer->GeoEngineerLayer = QString::fromLatin1(l.symbol);
      }
      bar->UpdateSymbolLayers();
      // Going through -1 makes the next call a change of method even if the test already had this
      // number.
      test.SetMethodID(-1);
      test.SetMethodID(method->Number());
    }
    const QString path = dir.filePath(file);
    // A failed save is reported but does not stop the helper; the path is returned all the same.
    EXPECT_TRUE(TDaneSondowaniaInOut::SaveToFile(path, &test)) << path.toStdString();
    return path;
  }
  // Two tests: A with layers "1a" and "2", B with "1A" only.
  QStringList twoFiles()
  {
    // A's two layers each cover 0.4 of the depth range, so they weigh the same. The symbols 1a and
    // 1A differ only in case, which the grouping tests rely on.
    return {ownFile("a.xcpd", "A", {{0.1, 0.5, 0, "1a"}, {0.5, 0.9, 1, "2"}}),
            ownFile("b.xcpd", "B", {{0.2, 0.8, 0, "1A"}})};
  }
  // Ticks the parameter whose number is stored in the item's data. Ticks already set stay, so
  // several calls add up, and a number that is not listed changes nothing.
  void checkParameter(TfrmCharacteristicValues &form, int number)
  {
    for (int i = 0; i < form.Parameters()->count(); ++i)
      if (form.Parameters()->item(i)->data(Qt::UserRole + 1).toInt() == number)
        form.Parameters()->item(i)->setCheckState(Qt::Checked);
  }

  const TClassification *method = nullptr;
  QStringList chosenFiles;
  QString chosenFile;
  // Filters in the order the dialogs were asked for.
  QStringList requests;
  // Starts as true, so a test that expects false also proves that the save dialog was asked.
  bool confirmsOverwrite = true;
};

// CPT statistic ------------------------------------------------------------------------------------

TEST_F(StatisticsDialogs, StatisticWithoutFilesGivesHeadingsAndAZeroTotal)
{
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
  form.btnDoItClick();
  TWorkbookView *book = form.Workbook();
  ASSERT_EQ(book->SheetCount(), 3);
  EXPECT_EQ(book->tabText(0), "Classification");
  EXPECT_EQ(book->CellText(0, 0, 0), "Test name");
  // Rows 0 and 1 are headings, so with no tests the total comes straight after them.
  EXPECT_EQ(book->CellText(0, 2, 0), "TOTAL");
  const int classNumber = form.Statistic().ClassificationNumber;
  const int soils = ListaKlasyfikacji->GetClassificationByNumber(classNumber)->SoilCount();
  // Column 0 holds the test name and every soil takes two columns, so the total is at 1 + 2 *
  // soils. With 9 soils that would be column 19.
  EXPECT_EQ(book->CellText(0, 2, 1 + 2 * soils), "0.00");
  EXPECT_EQ(book->CellText(0, 2, 1), "");
  // The soil names head two merged columns each.
  EXPECT_EQ(book->Grid(0)->columnSpan(0, 1), 2);
  // The header sheet names the selected fields and has no test rows.
  EXPECT_EQ(book->RowCount(1), 1);
}

TEST_F(StatisticsDialogs, StatisticFilesSheetsPagesAndColours)
{
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
  const QStringList files = twoFiles();
  // Three paths are chosen, but the second is the first one in capitals.
  chosenFiles = {files[0], files[0].toUpper(), files[1]};
  form.btnAddFilesClick();
  EXPECT_EQ(requests.value(0), "Pentara files (*.xcpd *.cpd)");
  // The same path in other letters is listed once.
  ASSERT_EQ(form.Files()->count(), 2);
  // The first classification is the one the layers were made in.
  form.Classifications()->setCurrentRow(0);
  form.btnDoItClick();
  // Calculating also stores the chosen classification in the settings.
  EXPECT_EQ(GlobalCFG->StatisticSettings.LastClassificationNumber, method->Number());
  TWorkbookView *book = form.Workbook();
  EXPECT_EQ(book->CellText(0, 2, 0), "A");
  EXPECT_EQ(book->CellText(0, 3, 0), "B");
  EXPECT_EQ(book->CellText(0, 4, 0), "TOTAL");
  // A's two layers share its column half and half.
  EXPECT_EQ(book->CellText(0, 2, 2), "50.00");
  EXPECT_EQ(book->CellText(0, 3, 2), "100.00");
  const QAbstractItemModel *cells = book->Cells(0);
  EXPECT_EQ(cells->index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(144, 238, 144));
  EXPECT_EQ(cells->index(2, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(135, 206, 250));
  // The sheets follow the pages and the pages the sheets.
  form.Pages()->setCurrentIndex(2);
  EXPECT_EQ(book->currentIndex(), 2);
  book->setCurrentIndex(1);
  EXPECT_EQ(form.Pages()->currentIndex(), 1);
  // Removing the selected file.
  form.Files()->item(0)->setSelected(true);
  form.btnRemoveFilesClick();
  ASSERT_EQ(form.Files()->count(), 1);
  EXPECT_EQ(form.Files()->item(0)->text(), files[1]);
}

TEST_F(StatisticsDialogs, EnterOnTheChannelRemovalQuestionKeepsTheChannel)
{
  // Set before the form is built, because the form fills its channel list from the settings.
  GlobalCFG->StatisticSettings.VaneMeanChannelsFavoriteList.SetItems({1, 2});
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
  form.VaneMeanChannels()->setCurrentRow(0);
  // This test needs real message boxes, since the scripted answers would not show which button
  // Enter presses.
  TMessageBoxInteraction boxes(QStringLiteral("Sondrel"));
  ui::ScopedInteraction scoped(&boxes);
  QString asked;
  QTimer timer;
  // With no delay, the timer fires as soon as an event loop runs. Here that is the loop of the
  // message box, so the box is already open when the handler looks for it.
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      asked = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  // Started before the click, because the click does not return until the box is closed.
  timer.start(0);
  form.btnRemoveChannelClick();
  EXPECT_EQ(asked, "Remove selected channel from list?");
  // Enter pressed the default button, and the channel is still there, so the default is not the
  // removing one.
  EXPECT_EQ(form.VaneMeanChannels()->count(), 2);
  EXPECT_FALSE(form.RefreshButton()->isEnabled());
}

TEST_F(StatisticsDialogs, VaneChannelRemovalAsksAndEnablesRefresh)
{
  GlobalCFG->StatisticSettings.VaneMeanChannelsFavoriteList.SetItems({1, 2});
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
  ASSERT_EQ(form.VaneMeanChannels()->count(), 2);
  EXPECT_FALSE(form.RefreshButton()->isEnabled());
  form.VaneMeanChannels()->setCurrentRow(0);
  // The refusal comes first: neither the list nor the Refresh button may change until the user
  // says Yes.
  answers.queueAnswer(ui::No);
  form.btnRemoveChannelClick();
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, "Remove selected channel from list?");
  EXPECT_EQ(form.VaneMeanChannels()->count(), 2);
  EXPECT_FALSE(form.RefreshButton()->isEnabled());
  answers.queueAnswer(ui::Yes);
  form.btnRemoveChannelClick();
  EXPECT_EQ(form.VaneMeanChannels()->count(), 1);
  EXPECT_TRUE(form.RefreshButton()->isEnabled());
  form.HideCPTWithoutVane()->setChecked(true);
  // Refresh writes the remaining channels and the check box to the settings, then disables its
  // button until the next change.
  form.btnRefreshVaneClick();
  EXPECT_FALSE(form.RefreshButton()->isEnabled());
  // Row 0 was channel 1, so channel 2 is left.
  EXPECT_EQ(GlobalCFG->StatisticSettings.VaneMeanChannelsFavoriteList.Items(), std::vector<int>{2});
  EXPECT_TRUE(GlobalCFG->StatisticSettings.HideCPTWithoutVane);
}

TEST_F(StatisticsDialogs, StatisticExportAsksBeforeReplacing)
{
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
  chosenFiles = twoFiles();
  form.btnAddFilesClick();
  form.btnDoItClick();
  const QString target = dir.filePath("stat.xls");
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Known content that is not a workbook, which makes it easy to see whether the export replaced
  // the file.
  old.write("old");
  old.close();
  chosenFile = target;
  answers.queueAnswer(ui::No);
  form.btnSaveClick();
  EXPECT_FALSE(confirmsOverwrite); // the save dialog leaves the question to the export
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_TRUE(answers.shown.back().text.startsWith("File " + target + " already exists"));
  EXPECT_TRUE(answers.shown.back().text.endsWith("Ok to overwrite ?"));
  // After No the old bytes are still there.
  EXPECT_EQ(FileBytes(target), "old");
  answers.queueAnswer(ui::Yes);
  form.btnSaveClick();
  const QJsonObject dump = dumpXls(target);
  // The file can now be read as a workbook, so Yes did replace the old text.
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  QStringList names;
  for (const auto &sheet : dump["sheets"].toArray())
    names << sheet.toObject()["name"].toString();
  EXPECT_EQ(names, QStringList({"Classification", "Header", "Vane"}));
}

TEST_F(StatisticsDialogs, ClosingTheStatisticKeepsTheSettingsUntilCalculate)
{
  // Taken before the form is built, so that changes made while opening it would count too.
  const QByteArray before = SettingsBytes();
  {
    TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji);
    form.HeaderElements()->item(3)->setCheckState(Qt::Checked);
    form.Classifications()->setCurrentRow(form.Classifications()->count() - 1);
    // Has to be set up before exec(), which blocks until the form is closed.
    WhenShown<TfrmCPTStatistic>([](TfrmCPTStatistic &f) { Child<QPushButton>(f, "btnClose")->click(); });
    form.exec();
  }
  // The form is already destroyed here, so a write from its destructor would be noticed.
  EXPECT_EQ(SettingsBytes(), before);
}

// Characteristic values ----------------------------------------------------------------------------

TEST_F(StatisticsDialogs, FileListGroupsAndRemoval)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  const QStringList files = twoFiles();
  chosenFiles = files;
  form.btnAddFilesClick();
  EXPECT_EQ(requests.value(0), "Kestrand CPD files (*.cpd *.xcpd *.xcpdx)");
  ASSERT_EQ(form.FilesView()->topLevelItemCount(), 2);
  EXPECT_EQ(form.FilesView()->topLevelItem(0)->text(1), method->ClassificationName());
  // "1a" and "1A" form one group named as first met; "2" comes from A only.
  ASSERT_EQ(form.Layers()->count(), 2);
  EXPECT_EQ(form.Layers()->item(0)->text(), "1a");
  EXPECT_EQ(form.Layers()->item(1)->text(), "2");
  EXPECT_EQ(form.Layers()->item(0)->checkState(), Qt::Checked);
  // The same path in other letters adds nothing and asks nothing.
  answers.shown.clear();
  chosenFiles = {files[1].toUpper()};
  form.btnAddFilesClick();
  EXPECT_EQ(form.FilesView()->topLevelItemCount(), 2);
  EXPECT_TRUE(answers.shown.empty()) << shown(answers).join('|').toStdString();
  // Removing A, the only test of group "2", removes that group.
  EXPECT_FALSE(form.DeleteFilesButton()->isEnabled());
  // The Delete button follows the selection: it is enabled by this and disabled again once the
  // selected row is gone.
  form.FilesView()->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(form.DeleteFilesButton()->isEnabled());
  form.btnDeleteFIlesClick();
  EXPECT_FALSE(form.DeleteFilesButton()->isEnabled());
  ASSERT_EQ(form.FilesView()->topLevelItemCount(), 1);
  ASSERT_EQ(form.Layers()->count(), 1);
  // The group still has the layer 1A of test B, but it keeps the spelling it was first given by A.
  EXPECT_EQ(form.Layers()->item(0)->text(), "1a");
  EXPECT_EQ(form.Project().StatisicLayers.Count(), 1);
}

TEST_F(StatisticsDialogs, LithologicalGroupingSoilsAndEnablingRules)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  // Nothing is loaded and the default grouping is by symbol, where neither of these options
  // applies.
  EXPECT_FALSE(form.SkipCalculation()->isEnabled());
  EXPECT_FALSE(form.IncludeTransitionZones()->isEnabled());
  chosenFiles = twoFiles();
  form.btnAddFilesClick();
  // Index 2 is the lithological grouping, which lists soils of the classification in place of the
  // layer symbols.
  form.LayerType()->setCurrentIndex(2);
  EXPECT_EQ(form.Project().LayersType(), ltLitological);
  EXPECT_TRUE(form.SkipCalculation()->isEnabled());
  EXPECT_TRUE(form.IncludeTransitionZones()->isEnabled());
  // One disabled heading for the classification, then its soils, all checked.
  ASSERT_EQ(form.Layers()->count(), 1 + method->SoilCount());
  EXPECT_EQ(form.Layers()->item(0)->text(), method->ClassificationName());
  // The heading cannot be ticked, so soil s of the classification stands at list index s + 1.
  EXPECT_FALSE(form.Layers()->item(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(form.Layers()->item(1)->checkState(), Qt::Checked);
  // "Skip calculation" disables the parameters only under this grouping.
  form.SkipCalculation()->click();
  EXPECT_FALSE(form.Parameters()->isEnabled());
  form.LayerType()->setCurrentIndex(0);
  EXPECT_TRUE(form.Parameters()->isEnabled());
  EXPECT_FALSE(form.SkipCalculation()->isEnabled());
  // The tick is kept while the box is disabled; it just has no effect under this grouping.
  EXPECT_TRUE(form.SkipCalculation()->isChecked());
  // Back to the symbols: the groups come back checked, the tests stay.
  ASSERT_EQ(form.Layers()->count(), 2);
  EXPECT_EQ(form.Layers()->item(0)->checkState(), Qt::Checked);
  // Changing the grouping rebuilds the layer list but does not unload the tests.
  EXPECT_EQ(form.Project().Files.Count(), 2);
  // Removing every test of the classification removes its heading and soils.
  form.LayerType()->setCurrentIndex(2);
  form.FilesView()->selectAll();
  form.btnDeleteFIlesClick();
  EXPECT_EQ(form.Layers()->count(), 0);
}

TEST_F(StatisticsDialogs, CalculateRefusalsAsWritten)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  int opened = 0;
  // Counts the calls instead of opening the results window, so a refused calculation can be told
  // from a finished one.
  form.ShowResults = [&](dataops::TStatisticalProject &) { ++opened; };
  form.btnCalculateClick();
  chosenFiles = twoFiles();
  form.btnAddFilesClick();
  form.btnCalculateClick();
  checkParameter(form, 1);
  // Clears the groups that were ticked when the files were added, which leaves the layers as the
  // one thing missing.
  for (int i = 0; i < form.Layers()->count(); ++i)
    form.Layers()->item(i)->setCheckState(Qt::Unchecked);
  form.btnCalculateClick();
  // The checks run in this order: files, then parameters, then layers. Comparing the whole list
  // also shows that each click gave a single message.
  EXPECT_EQ(shown(answers), QStringList({"Add some files first :)", "Please select some parameters first",
                                         "Please select some layers first"}));
  EXPECT_EQ(opened, 0);
  // A refusal leaves the groups as they were.
  EXPECT_TRUE(form.Project().StatisicLayers.Get(0)->Selected);
  form.Layers()->item(0)->setCheckState(Qt::Checked);
  form.btnCalculateClick();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(form.Project().StatisicLayers.Get(0)->Selected);
  EXPECT_FALSE(form.Project().StatisicLayers.Get(1)->Selected);
  // One parameter was ticked, so the selected group has one value.
  EXPECT_EQ(form.Project().StatisicLayers.Get(0)->CharacteristicValues.Count(), 1);
}

TEST_F(StatisticsDialogs, ParameterSetsSaveOverrideAndDelete)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  form.btnSaveSelectedSetClick();
  EXPECT_EQ(shown(answers).value(0), "Selection set is empty");
  checkParameter(form, 1);
  checkParameter(form, 2);
  // An empty name is refused, then the name is asked again under another caption.
  answers.queueText(QString());
  answers.queueText(QStringLiteral("Cone"));
  form.btnSaveSelectedSetClick();
  EXPECT_EQ(answers.prompts, QStringList({"Set name", "List name"}));
  EXPECT_EQ(shown(answers).value(1), "Set name cannot be empty");
  ASSERT_EQ(GlobalCFG->StatisticParamFavList.Count(), 1);
  EXPECT_EQ(GlobalCFG->StatisticParamFavList.Get(0)->Parameters(), (std::vector<int>{1, 2}));
  EXPECT_EQ(form.FavoriteParams()->currentText(), "Cone");
  EXPECT_TRUE(form.DeleteSetButton()->isEnabled());
  // A second set, then saving under the first one's name asks, and No keeps it.
  answers.queueText(QStringLiteral("Other"));
  form.btnSaveSelectedSetClick();
  ASSERT_EQ(GlobalCFG->StatisticParamFavList.Count(), 2);
  // A third tick makes an overwrite visible: the first set would then hold 1, 2 and 3.
  checkParameter(form, 3);
  // Names are compared ignoring case, so this meets the set called Cone. The question quotes the
  // name as it was typed now.
  answers.queueText(QStringLiteral("cone"));
  answers.queueAnswer(ui::No);
  form.btnSaveSelectedSetClick();
  EXPECT_EQ(answers.shown.back().text, "Set named \"cone\" already exists. Woud you like to override it?");
  EXPECT_EQ(GlobalCFG->StatisticParamFavList.Get(0)->Parameters(), (std::vector<int>{1, 2}));
  // Choosing a set checks exactly its parameters.
  form.FavoriteParams()->setCurrentIndex(0);
  int checked = 0;
  for (int i = 0; i < form.Parameters()->count(); ++i)
    checked += form.Parameters()->item(i)->checkState() == Qt::Checked;
  EXPECT_EQ(checked, 2);
  // Deleting asks; Yes removes it from the settings and selects the one now at its place.
  answers.queueAnswer(ui::Yes);
  form.btnDeleteSetClick();
  EXPECT_EQ(answers.shown.back().text, "You are going to delete set \"Cone\". Are you sure to continue?");
  EXPECT_EQ(answers.shown.back().defaultButton, ui::No);
  ASSERT_EQ(GlobalCFG->StatisticParamFavList.Count(), 1);
  // Other moved up to index 0, the place of the deleted set, and became the current one.
  EXPECT_EQ(form.FavoriteParams()->currentText(), "Other");
  answers.queueAnswer(ui::Yes);
  form.btnDeleteSetClick();
  EXPECT_EQ(GlobalCFG->StatisticParamFavList.Count(), 0);
  // With the last set gone nothing is selected, so there is nothing left to delete.
  EXPECT_EQ(form.FavoriteParams()->currentIndex(), -1);
  EXPECT_FALSE(form.DeleteSetButton()->isEnabled());
}

TEST_F(StatisticsDialogs, ResultsExportEditsAndSaveBack)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  const QStringList files = twoFiles();
  chosenFiles = files;
  form.btnAddFilesClick();
  checkParameter(form, 1);
  // The chooser returns a .txt name, while the export writes results.xls beside it and leaves the
  // .txt name unused.
  const QString chosen = dir.filePath("results.txt");
  const QString written = dir.filePath("results.xls");
  // Runs inside btnCalculateClick, while the project is alive. A failed ASSERT in here leaves just
  // this function, and the test goes on after the click.
  form.ShowResults = [&](dataops::TStatisticalProject &project) {
    TfrmCharacteristicValuesResults results;
    results.SetProject(project);
    TWorkbookView *book = results.Workbook();
    ASSERT_EQ(book->SheetCount(), 2);
    EXPECT_EQ(book->tabText(0), "Results");
    EXPECT_EQ(book->tabText(1), "Files");
    EXPECT_EQ(book->currentIndex(), 0);
    // The group is made of layers from both tests, so both names are listed above its symbol.
    EXPECT_EQ(book->CellText(0, 1, 1), "A, B");
    EXPECT_EQ(book->CellText(0, 2, 1), "1a");
    EXPECT_EQ(book->CellText(0, 3, 1), "Parameter name");
    EXPECT_EQ(book->CellText(0, 3, 2), "Mean value μ");
    EXPECT_FALSE(book->CellText(0, 4, 2).isEmpty());
    // An edit stays in the grid and goes into the export, not into the project.
    QAbstractItemModel *cells = book->Cells(0);
    // Row 3 holds the column headings, so row 4 is the first parameter and column 2 its mean.
    ASSERT_TRUE(cells->setData(cells->index(4, 2), QStringLiteral("edited"), Qt::EditRole));
    chosenFile = chosen;
    results.btnExportToExcelClick();
    EXPECT_TRUE(confirmsOverwrite); // here the save dialog asks
    // Writes the calculated values into the layers of the source files, which are read back below.
    results.btnSaveClick();
  };
  form.btnCalculateClick();
  const QJsonObject dump = dumpXls(written);
  ASSERT_FALSE(dump.contains("error")) << dump["error"].toString().toStdString();
  EXPECT_FALSE(QFile::exists(chosen));
  bool found = false;
  // Looks through all cells of the first sheet, so the check does not depend on where the export
  // puts the row.
  for (const auto &c : dump["sheets"].toArray()[0].toObject()["cells"].toArray())
    found = found || c.toObject()["value"].toString() == "edited";
  EXPECT_TRUE(found);
  // Reopened, the files hold the layers' parameters.
  TDaneSondowania reread;
  QString folder;
  // Read from disk into a new object, so the values can only come from the saved file. This is B,
  // which has a single layer.
  ASSERT_TRUE(LoadTestFile(reread, ffCPD, files[1], false, folder));
  ASSERT_NE(reread.SoilBar(), nullptr);
  ASSERT_GT(reread.SoilBar()->Count(), 0);
  const TClassificationLayer *layer = reread.SoilBar()->Get(0);
  ASSERT_EQ(layer->CharacteristicParameters().Count(), 1);
  // A stored mean that is NaN would mean the parameter was saved without a calculated value.
  EXPECT_FALSE(std::isnan(layer->CharacteristicParameters().Get(0)->Values.GetByMethod(mvMean)->Value));
}

TEST_F(StatisticsDialogs, ClosingCharacteristicValuesKeepsTheSettingsAndTheFiles)
{
  // The files are written first and their bytes taken next, so the comparison covers what the form
  // does and not their creation.
  const QStringList files = twoFiles();
  QByteArray fileBytes;
  for (const QString &f : files)
    fileBytes += FileBytes(f);
  const QByteArray before = SettingsBytes();
  {
    TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
    chosenFiles = files;
    form.btnAddFilesClick();
    checkParameter(form, 1);
    // With no view set, the calculation still runs but opens no window.
    form.ShowResults = {};
    form.btnCalculateClick();
    form.LayerType()->setCurrentIndex(1);
    // Set up before exec(), and closes the form with its own button as a user would.
    WhenShown<TfrmCharacteristicValues>(
        [](TfrmCharacteristicValues &f) { Child<QPushButton>(f, "btnClose")->click(); });
    form.exec();
  }
  EXPECT_EQ(SettingsBytes(), before);
  QByteArray after;
  for (const QString &f : files)
    after += FileBytes(f);
  // Calculating and changing the grouping leave the field files alone, byte for byte; writing to
  // them takes the Save button of the results.
  EXPECT_EQ(after, fileBytes);
}

TEST_F(StatisticsDialogs, LithologicalResultsListOnlyTheCheckedSoils)
{
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji);
  chosenFiles = twoFiles();
  form.btnAddFilesClick();
  form.LayerType()->setCurrentIndex(2);
  checkParameter(form, 1);
  const QString kept = method->Soils().Get(0)->Name;
  const QString dropped = method->Soils().Get(1)->Name;
  // The two names must differ, or the counts below could not tell the soils apart.
  ASSERT_NE(kept, dropped);
  form.Layers()->item(2)->setCheckState(Qt::Unchecked); // the second soil, under the heading
  // Filled while the results form is open, because that form is gone once the click returns.
  QStringList descriptions;
  form.ShowResults = [&](dataops::TStatisticalProject &project) {
    TfrmCharacteristicValuesResults results;
    results.SetProject(project);
    for (int row = 0; row < results.Workbook()->RowCount(0); ++row)
      descriptions << results.Workbook()->CellText(0, row, 2);
  };
  form.btnCalculateClick();
  EXPECT_EQ(form.Project().SelectedLithologicalLayers.SelectedSoil(method->ClassID(),
                                                                   method->Soils().Get(0)->Number),
            true);
  // The project has to carry the cleared tick, since the results form gets nothing but the
  // project.
  EXPECT_FALSE(form.Project().SelectedLithologicalLayers.SelectedSoil(method->ClassID(),
                                                                      method->Soils().Get(1)->Number));
  EXPECT_EQ(descriptions.count(kept), 2) << descriptions.join('|').toStdString(); // one layer in each test
  // A does have a layer of this soil, so its absence comes from the cleared tick and not from
  // missing data.
  EXPECT_EQ(descriptions.count(dropped), 0);
}
