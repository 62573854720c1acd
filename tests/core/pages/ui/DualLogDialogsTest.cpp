/*
 * Drives the dialogs for a log of a left and an optional right test by setting their controls from
 * code, then reads back the configuration, the recorded messages and the printed PDF files. The
 * fixture supplies a configuration and a copied GEF file, and turns the configuration into text so
 * that a refused or cancelled dialog can be shown to have stored nothing. Scripts for modal
 * dialogs are queued before the click that opens them. The global settings, the pair list and the
 * print dialog hook are reached from outside the fixture, so the tests set what they need and
 * clear the last two.
 */
#include "DualLogDialogs.h"
#include "LineStyleDialogs.h"
#include "PageChoosers.h"
#include "PageSetupDialogs.h"
#include "ParameterAttributesDialog.h"
#include "WidgetsApp.h"

#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DialogAnswers.h"
#include "HeaderField.h"
#include "PaperList.h"
#include "PdfInfo.h"
#include "PrinterMetrics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cmath>
#include "TestData.h"

namespace
{

// Adds a dual-log configuration and a real GEF file to the program objects of the base fixture.
// GoogleTest builds a new fixture object for each test, so both members start afresh, while the
// list behind FilePairs() does not belong to the fixture and has to be emptied by hand.
class DualLogDialogs : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone. Without this check the
    // code below would carry on with program objects that may not exist.
    if (HasFatalFailure())
      return;
    config = std::make_unique<TDualConfig>();
    gef = copyReal("cpt.gef");
  }
  void TearDown() override
  {
    // Undoes the set-up in reverse: the configuration and the pairs go while the program objects
    // still exist, and the base clean-up runs last.
    config.reset();
    FilePairs().Clear();
    ProgramObjects::TearDown();
  }
  QString copyReal(const QString &name)
  {
    // The source is the same sample whatever name is given, so several paths can hold equal data.
    // QFile::copy does not overwrite, so a name used twice in one test fails the expectation;
    // SetUp has already taken "cpt.gef".
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), target));
    return target;
  }
  // What the options change, as text, to compare before and after.
  static QString Snapshot(const TDualConfig &c)
  {
    // Only what is written here takes part in the comparison. A new option needs an entry, or
    // storing it too early would go unnoticed.
    QStringList parts;
    for (int i = 0; i < 5; ++i)
      parts << QString::number(c.Channels[std::size_t(i)]) << QString::number(c.AxisLog[std::size_t(i)])
            << QString::number(c.AxisInv[std::size_t(i)]);
    // A loaded test counts as present or absent, not by its readings. Replacing one loaded test by
    // another under the same file name would leave the text equal.
    for (const TFileSettings &s : c.DFiles)
      parts << s.FName << s.ClassName << QString::number(s.ShowClass) << QString::number(s.ShowChannels)
            << QString::number(s.aDane != nullptr);
    parts << QString::number(c.FileCount) << QString::number(c.DrawChOnSameChart)
          << QString::number(c.MinorGrid) << QString::number(c.FirstHoleSize)
          << QString::number(c.RightAxisDesc) << QString::number(c.ShowDepthAxis) << QString::number(c.ShowZ)
          << QString::number(c.ShowWater) << c.FigureTitle << c.HoleDescFont.Name;
    // The separator keeps neighbouring values apart: 1 and 12 give "1|12" and 11 and 2 give
    // "11|2", where both would read "112" without it.
    return parts.join(u'|');
  }

  // Dialogs work on this object directly, so it has to outlive them. It does, since the locals of
  // a test body are destroyed before TearDown runs.
  std::unique_ptr<TDualConfig> config;
  QString gef;
};

TEST_F(DualLogDialogs, SingleTestDisablesTheRightSideAndCancelChangesNothing)
{
  ASSERT_TRUE(LoadOpenTest());
  config->FileCount = 1;
  // The four records are taken before the dialog exists, so a change made by its constructor would
  // show as well.
  const QString before = Snapshot(*config);
  const TLayerFillStyle fill = GlobalCFG->SoilBarDisplayMode;
  const QByteArray settings = SettingsBytes();
  const QByteArray test = TestBytes();
  {
    // The inner block destroys the dialog before the comparisons, which therefore also cover
    // anything stored on closing.
    TfrmDualConfig dialog(*GlobalCFG, *config, QString(), false);
    EXPECT_TRUE(dialog.SingleTest()->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.FileEdit(2), dialog.ClassBox(2),
                                                       dialog.ShowClass(2), dialog.ShowChannels(2)})
      EXPECT_FALSE(w->isEnabled());
    dialog.TwoTests()->setChecked(true);
    EXPECT_TRUE(dialog.FileEdit(2)->isEnabled());
    // Choices that used to reach the configuration before OK; the left file is a copy of the open test's.
    // The vertical axis alone is taken at once.
    dialog.SetFile(1, gef);
    dialog.Elevations()->setChecked(true);
    dialog.SoilColors()->setChecked(true);
    dialog.reject();
  }
  EXPECT_TRUE(config->ShowZ) << "the vertical axis is taken when it is chosen";
  // Takes back the one change that is allowed before OK, so the rest can be compared as a whole.
  // This relies on a new configuration starting with ShowZ false.
  config->ShowZ = false;
  EXPECT_EQ(Snapshot(*config), before);
  EXPECT_EQ(GlobalCFG->SoilBarDisplayMode, fill);
  EXPECT_EQ(SettingsBytes(), settings);
  EXPECT_EQ(TestBytes(), test);
}

// Each step removes the cause of the previous refusal and brings about the next one, so the steps
// depend on their order and cannot be moved singly.
TEST_F(DualLogDialogs, RefusalsComeInOrderKeepTheDialogOpenAndStoreNothing)
{
  config->FileCount = 1;
  const QString before = Snapshot(*config);
  TfrmDualConfig dialog(*GlobalCFG, *config, QString(), false);
  // open() returns at once, unlike exec(), so the test can press OK repeatedly and use isVisible()
  // to see whether the dialog has closed.
  dialog.open();
  const QString noLevel =
      QStringLiteral("Cannot genereate elevation axis. Set ground level for test L or use depth axis.");
  // One attempt at OK: the change made first and the single message it must bring.
  struct Step {
    std::function<void()> change;
    QString message;
  };
  const std::vector<Step> steps{
      {[&] { dialog.Elevations()->setChecked(true); }, noLevel},
      {[&] { dialog.Depths()->setChecked(true); }, "Please select left test file."},
      {[&] {
         dialog.SetFile(1, gef);
         dialog.ShowClass(1)->setChecked(true);
         dialog.ClassBox(1)->setCurrentIndex(0);
       },
       "Select classification L"},
      {[&] {
         // Hiding the classification lifts the refusal of the step before and lets the channel
         // check be reached. Index 0 in the five boxes then leaves no graph with a channel.
         dialog.ShowClass(1)->setChecked(false);
         dialog.ShowChannels(1)->setChecked(true);
         for (int g = 0; g < 5; ++g)
           dialog.ChannelBox(g)->setCurrentIndex(0);
       },
       "Select channels"},
      {[&] {
         // The classification is still hidden, yet a chosen one is looked up all the same and not
         // found. The channel is picked by its data value 1 and not by its row, so the order of
         // the entries does not matter.
         dialog.ClassBox(1)->setCurrentIndex(1);
         dialog.ChannelBox(0)->setCurrentIndex(dialog.ChannelBox(0)->findData(1));
       },
       "Test L: program cannot find selected cfassification."},
  };
  for (const Step &step : steps) {
    // Cleared before the change and not just before OK, so a message raised by the change itself
    // would fail the comparison too.
    answers.shown.clear();
    step.change();
    dialog.btnOkClick();
    EXPECT_EQ(shownTexts(), QStringList{step.message});
    EXPECT_TRUE(dialog.isVisible());
    // The vertical axis follows its choice at once; nothing else is stored before OK succeeds.
    EXPECT_EQ(config->ShowZ, dialog.Elevations()->isChecked());
    // The axis choice is masked for the comparison and then put back. In the first step ShowZ is
    // true, becomes false for the snapshot and is true again afterwards, so the configuration
    // still agrees with the radio button.
    const bool showZ = config->ShowZ;
    config->ShowZ = false;
    EXPECT_EQ(Snapshot(*config), before) << step.message.toStdString();
    config->ShowZ = showZ;
  }
  answers.shown.clear();
  // Index 0 drops the classification that could not be found. The left file and channel 1 from the
  // earlier steps remain, and they are enough for OK.
  dialog.ClassBox(1)->setCurrentIndex(0);
  dialog.FigureTitle()->setText("Figure 1");
  dialog.btnOkClick();
  EXPECT_TRUE(answers.shown.empty()) << shownTexts().join(';').toStdString();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(config->DFiles[0].FName, gef);
  // OK has to load the readings as well as store the file name.
  ASSERT_NE(config->DFiles[0].aDane, nullptr);
  EXPECT_EQ(config->Channels[0], 1);
  EXPECT_EQ(config->FigureTitle, "Figure 1");
}

TEST_F(DualLogDialogs, SoilBarFillingStartsFromTheSetting)
{
  config->FileCount = 1;
  // File and display choices are set beforehand so that OK succeeds with no control touched. The
  // filling must then survive a plain OK.
  config->DFiles[0].FName = gef;
  config->DFiles[0].ShowChannels = true;
  config->DFiles[0].ShowClass = false;
  GlobalCFG->SoilBarDisplayMode = lfsBitmap;
  TfrmDualConfig dialog(*GlobalCFG, *config, QString(), false);
  EXPECT_TRUE(dialog.SoilPatterns()->isChecked());
  dialog.btnOkClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << shownTexts().join(';').toStdString();
  EXPECT_EQ(GlobalCFG->SoilBarDisplayMode, lfsBitmap);
}

// "Vertical axis:" and "Soil bar filling" are two choices, not one.
TEST_F(DualLogDialogs, VerticalAxisAndSoilBarFillingAreIndependentChoices)
{
  // Both starting axes are tried, so each axis button is clicked once: with showZ false the dialog
  // opens on depths and the click goes to elevations. Radio buttons that exclude one another
  // across the two choices would lose the filling at that click.
  for (const bool showZ : {false, true}) {
    SCOPED_TRACE(showZ);
    config->FileCount = 1;
    config->ShowZ = showZ;
    GlobalCFG->SoilBarDisplayMode = lfsBitmap;
    TfrmDualConfig dialog(*GlobalCFG, *config, QString(), false);
    // Found by object name, so renaming the buttons in the dialog makes these lookups return null,
    // and the assertion below stops the test before they are used.
    auto *depth = dialog.findChild<QRadioButton *>(QStringLiteral("rbDepth"));
    auto *elevations = dialog.findChild<QRadioButton *>(QStringLiteral("rbElevations"));
    ASSERT_TRUE(depth && elevations);
    EXPECT_EQ(elevations->isChecked(), showZ) << "opens on the stored vertical axis";
    EXPECT_EQ(depth->isChecked(), !showZ);
    EXPECT_TRUE(dialog.SoilPatterns()->isChecked());
    (showZ ? depth : elevations)->click();
    EXPECT_EQ(config->ShowZ, !showZ) << "the vertical axis is stored at once, before OK";
    EXPECT_TRUE(dialog.SoilPatterns()->isChecked()) << "choosing an axis keeps the filling";
    dialog.SoilColors()->click();
    EXPECT_TRUE((showZ ? depth : elevations)->isChecked()) << "choosing a filling keeps the axis";
    EXPECT_FALSE(dialog.SoilPatterns()->isChecked());
  }
}

TEST_F(DualLogDialogs, PairFoldersListCpdFirstAndEditingRefusesAMissingLeftFile)
{
  const QString folder = dir.filePath("pairs");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The files are empty, as the list depends on their names. c.txt must be left out, which gives
  // three rows, and a.xcpd would come first in plain alphabetical order, so finding it last shows
  // that the extension is sorted before the name.
  for (const char *name : {"a.xcpd", "b.cpd", "c.txt", "d.cpd"}) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  config->FileCount = 1;
  config->DFiles[0].FName = QDir(folder).filePath("b.cpd");
  TfrmSelectFilePairs dialog(*config);
  QListWidget *left = dialog.FileList(1);
  ASSERT_EQ(left->count(), 3);
  EXPECT_TRUE(left->item(0)->text().endsWith(".cpd"));
  EXPECT_TRUE(left->item(1)->text().endsWith(".cpd"));
  EXPECT_TRUE(left->item(2)->text().endsWith("a.xcpd"));
  EXPECT_FALSE(dialog.FileList(2)->isEnabled());

  dialog.AddClick(); // nothing selected: nothing added
  EXPECT_EQ(dialog.Pairs()->topLevelItemCount(), 0);
  left->item(2)->setSelected(true);
  dialog.TitleEdit()->setText("Pair A");
  dialog.AddClick();
  ASSERT_EQ(dialog.Pairs()->topLevelItemCount(), 1);
  // Editing and deleting work on the current pair, so the new one has to be made current before
  // its button is tested.
  dialog.Pairs()->setCurrentItem(dialog.Pairs()->topLevelItem(0));
  EXPECT_TRUE(dialog.EditButton()->isEnabled());
  // Queued before EditClick opens the dialog. The first OK names a file that does not exist and
  // must leave the dialog open; the second names one that does, so a single message is expected in
  // all.
  WhenShown<TfrmEditFilePair>([&](TfrmEditFilePair &edit) {
    EXPECT_EQ(edit.LeftFile()->count(), 3); // the folder's files as history
    edit.LeftFile()->setEditText(QDir(folder).filePath("missing.cpd"));
    edit.OKBtnClick();
    EXPECT_TRUE(edit.isVisible());
    edit.LeftFile()->setEditText(QDir(folder).filePath("d.cpd"));
    edit.Title()->setText("Pair D");
    edit.OKBtnClick();
  });
  dialog.EditClick();
  EXPECT_EQ(shownTexts(), QStringList{"Please select left file."});
  // The pairs are read back as stored data: still one pair, with a.xcpd and "Pair A" replaced by
  // d.cpd and "Pair D".
  TFilePairs pairs;
  dialog.StorePairs(pairs);
  ASSERT_EQ(pairs.Count(), 1);
  EXPECT_TRUE(pairs.Get(0)->LeftFile.endsWith("d.cpd"));
  EXPECT_EQ(pairs.Get(0)->FigTitle, "Pair D");
  // Deleting asks for confirmation, so the answer has to be waiting before the click.
  answers.queueAnswer(ui::Yes);
  dialog.DeleteClick();
  EXPECT_EQ(dialog.Pairs()->topLevelItemCount(), 0);
}

TEST_F(DualLogDialogs, TwentyMetresAtOneToHundredIsOnePageAndClosingKeepsThePrinter)
{
  auto test = std::make_unique<TDaneSondowania>();
  // 201 readings at steps of 0.1 run from 0 to 200 * 0.1 = 20 m; 200 readings would end at 19.9.
  const int count = 201;
  test->SetCount(count);
  test->NewChannel(1);
  for (int i = 0; i < count; ++i) {
    test->Glebokosc()->SetValue(i, i * 0.1);
    test->GetChannel(1)->SetValue(i, 5);
  }
  // The readings are handed over in memory, so no file has to be loaded. The local pointer is
  // empty from here on.
  config->DFiles[0].aDane = std::move(test);
  config->DFiles[0].ShowChannels = true;
  config->DFiles[0].ShowClass = false;
  config->FileCount = 1;
  // -1 marks a slot without a channel, so one graph is drawn.
  config->Channels = {1, -1, -1, -1, -1};
  // At 1:100 a metre of depth takes 10 mm of paper, so the 20 m need 200 mm of height between the
  // margins.
  GlobalCFG->DepthAxisScale = 100;
  GlobalCFG->DualLogPageSettings.PaperID = 9;
  GlobalCFG->DualLogPageSettings.Orientation = poPortrait;
  for (int m = 0; m < 4; ++m)
    GlobalCFG->DualLogPageSettings.SetMargin(m, 10);
  const QString printFile = dir.filePath("sondrel.print");
  {
    TfrmDualCh window(*GlobalCFG, *config, *GlobalPaperList, printFile, "cpt");
    ASSERT_TRUE(window.BuildLog());
    EXPECT_EQ(window.PageCount(), 1);
    EXPECT_NEAR(window.Log().DPPage, 22.7, 0.01); // millimetres whole device pixels
    // Takes the place of the print dialog: it directs the output to a PDF file, and its true lets
    // printing go ahead.
    PagePrintDialog() = [&](QPrinter &printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath("dual.pdf"));
      return true;
    };
    EXPECT_TRUE(window.PrintWithDialog());
    // The hook outlasts this test while its lambda uses the fixture's folder, so it is cleared
    // before the fixture is destroyed.
    PagePrintDialog() = nullptr;
    EXPECT_EQ(PdfPages(dir.filePath("dual.pdf")), 1);
    window.reject();
  }
  TPrinterSetup saved;
  ASSERT_TRUE(QFile::exists(printFile));
  EXPECT_TRUE(saved.LoadSetup(printFile));
  EXPECT_FALSE(saved.DeviceMode.isEmpty());
}

TEST_F(DualLogDialogs, SerialPrintingSkipsAPairThatDoesNotLoadAndShowsTheLastPair)
{
  config->FileCount = 1;
  config->DFiles[0].ShowChannels = true;
  config->DFiles[0].ShowClass = false;
  config->Channels = {1, -1, -1, -1, -1};
  const QString first = copyReal("first.gef");
  const QString second = copyReal("second.gef");
  TFilePairs pairs;
  pairs.AppendNew(first, QString(), "Pair 1");
  // This file is not created. The pair must stop neither its neighbours nor use up a number: two
  // pairs are counted, and the outputs are serial.pdf and serial-2.pdf with no serial-3.pdf.
  pairs.AppendNew(dir.filePath("missing.gef"), QString(), "Missing");
  pairs.AppendNew(second, QString(), "Pair 2");
  TfrmDualCh window(*GlobalCFG, *config, *GlobalPaperList, dir.filePath("sondrel.print"), "cpt");
  // The output is set on the window's own printer, because PrintPairs is called directly and no
  // dialog hook is installed here.
  window.Printer().setOutputFormat(QPrinter::PdfFormat);
  window.Printer().setOutputFileName(dir.filePath("serial.pdf"));
  EXPECT_EQ(window.PrintPairs(pairs), 2);
  EXPECT_GE(PdfPages(dir.filePath("serial.pdf")), 1);
  EXPECT_GE(PdfPages(dir.filePath("serial-2.pdf")), 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("serial-3.pdf")));
  // Title and readings both have to come from the last pair. The two samples hold equal data, so
  // the file name is what tells them apart.
  EXPECT_EQ(config->FigureTitle, "Pair 2");
  ASSERT_NE(config->DFiles[0].aDane, nullptr);
  EXPECT_EQ(config->DFiles[0].aDane->FileName, second);
  EXPECT_GE(window.PageCount(), 1);
}

} // namespace

namespace
{

TEST_F(DualLogDialogs, RangesScaleAndLineSettingsOpenTheirDialogs)
{
  config->FileCount = 1;
  TfrmDualConfig dialog(*GlobalCFG, *config, QString(), false);
  // A button's object name and the function that scripts the dialog behind it. It is a function
  // because WhenShown needs the dialog's type at compile time, which a table of names could not
  // supply.
  struct Case {
    const char *button;
    std::function<void(bool &)> expect;
  };
  const std::vector<Case> cases{
      {"btnRanges",
       [](bool &shown) {
         WhenShown<TfrmRanges>([&shown](TfrmRanges &d) {
           shown = true;
           d.reject();
         });
       }},
      {"btnScale",
       [](bool &shown) {
         WhenShown<TScaleDlg>([&shown](TScaleDlg &d) {
           shown = true;
           d.reject();
         });
       }},
      {"btnLineSettings",
       [](bool &shown) {
         WhenShown<TfrmLineSettings>([&shown](TfrmLineSettings &d) {
           shown = true;
           d.reject();
         });
       }},
  };
  for (const Case &c : cases) {
    // Starts false for each button, so a dialog opened by an earlier case cannot stand in for one
    // that fails to open.
    bool shown = false;
    c.expect(shown);
    dialog.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
    EXPECT_TRUE(shown) << c.button;
  }
}

} // namespace

namespace
{

TEST_F(DualLogDialogs, WindowButtonsRunPageSetupAndSerialPrintingThroughTheirDialogs)
{
  config->FileCount = 1;
  config->DFiles[0].ShowChannels = true;
  config->DFiles[0].ShowClass = false;
  config->Channels = {1, -1, -1, -1, -1};
  // The readings are loaded here, but the file name is set separately: the pair dialog opened
  // later needs it to find the folder.
  ASSERT_TRUE(LoadDualLogTest(*config, gef, 1));
  config->DFiles[0].FName = gef;
  GlobalCFG->DepthAxisScale = 100;
  TfrmDualCh window(*GlobalCFG, *config, *GlobalPaperList, dir.filePath("sondrel.print"), "cpt");
  ASSERT_TRUE(window.BuildLog());
  const double chartHeight = window.Log().ChartHeight;
  // "Page setup": larger margins leave less height for the graphs.
  WhenShown<TfrmPageSettings>([](TfrmPageSettings &page) {
    for (int m = 0; m < 4; ++m)
      page.Margin(m)->setValue(30);
    page.OkButton()->click();
  });
  window.PageSetupButton()->click();
  // Top and bottom margins both take from the height, so it has to fall by more than 30 and not
  // merely change.
  EXPECT_LT(window.Log().ChartHeight, chartHeight - 30);
  EXPECT_DOUBLE_EQ(GlobalCFG->DualLogPageSettings.TopMargin(), 30);

  // "Serial printing": the pair chosen in the dialog is printed without the print dialog.
  // The pair dialog lists the program's own files of the left file's folder.
  const QString second = dir.filePath("second.xcpd");
  // The GEF copy would not be listed, so the loaded readings are written out again as an .xcpd
  // file.
  ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(second, config->DFiles[0].aDane.get()));
  window.Printer().setOutputFormat(QPrinter::PdfFormat);
  window.Printer().setOutputFileName(dir.filePath("serial.pdf"));
  WhenShown<TfrmSelectFilePairs>([&](TfrmSelectFilePairs &pairs) {
    QListWidget *files = pairs.FileList(1);
    // Every row is set, not just the wanted one, which clears any selection the dialog opened
    // with. The rows show full paths, hence the comparison with the whole path.
    for (int i = 0; i < files->count(); ++i)
      files->item(i)->setSelected(files->item(i)->text() == second);
    pairs.TitleEdit()->setText("From the dialog");
    pairs.AddClick();
    pairs.accept();
  });
  // Being called at all is the failure here; returning false then also declines the print.
  PagePrintDialog() = [](QPrinter &) {
    ADD_FAILURE() << "serial printing shows no print dialog";
    return false;
  };
  window.SerialButton()->click();
  PagePrintDialog() = nullptr;
  ASSERT_EQ(FilePairs().Count(), 1);
  EXPECT_GE(PdfPages(dir.filePath("serial.pdf")), 1);
  EXPECT_EQ(config->FigureTitle, "From the dialog");
}

} // namespace
