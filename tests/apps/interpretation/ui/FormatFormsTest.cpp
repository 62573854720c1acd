/*
 * Drives piezometer editing, the Brevand import, the soil bar export and the opening of an AGS
 * file through their menu actions, and checks what reaches the open test. Triggering an action
 * blocks while its dialog is open, so each test prepares the dialog's handling beforehand, with a
 * zero timer or RunModal. File choices come from a replaced window.FileChooser and message replies
 * from the answers queue; both must also be in place before the trigger. The results are then read
 * from the shell's test and from the recorded messages.
 */
#include "WindowFixture.h"

#include "BrevandImportForm.h"
#include "FormatForms.h"
#include "PiezometerForm.h"
#include "SoilBarExportDialog.h"
#include "TestChoiceForms.h"

#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "TestSideRecords.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include "TestData.h"

namespace
{

class FileFormatForms : public SondrelWindowFixture
{
};

TEST_F(FileFormatForms, EditPiezometersStoresTheEnteredPiezometer)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *piezometers = window.Action("dataPiezometers");
  ASSERT_NE(piezometers, nullptr);
  EXPECT_TRUE(piezometers->isEnabled());
  window.Shell().Test().SetDepthAsLevel(false);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TPiezoFrm *>(QApplication::activeModalWidget())) {
      shown = true;
      const TPiezoFrm::TPiezoControls &first = dialog->Piezometer(0);
      first.Visible->click();
      for (QLineEdit *edit : {first.OuterPipe, first.InnerPipe, first.WaterLevel, first.FilterTop})
        edit->setText(QStringLiteral("1.5"));
      dialog->Ok()->click();
      // A refused OK leaves the dialog open. Rejecting it lets trigger() return, so the problem
      // shows up in the checks below instead of as a hang.
      if (dialog->isVisible())
        dialog->reject();
    }
  });
  piezometers->trigger();
  EXPECT_TRUE(shown);
  const TPiezometr &stored = window.Shell().Test().Piezometry.Piezo[0];
  EXPECT_TRUE(stored.Visible);
  EXPECT_DOUBLE_EQ(stored.InnerPipe, 1.5);
  // Nothing is typed under the name of a filter bottom; the test expects this stored level to be
  // 1.5 after the four entries above.
  EXPECT_DOUBLE_EQ(stored.FilterBottomLevel, 1.5);
}

TEST_F(FileFormatForms, ImportFromBrevandAsksBeforeReplacingThenShowsTheHoleDialog)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  test.SoilBarList.GetByMethodID(99, true); // a profile imported before
  window.FileChooser = [](const TFileRequest &) -> TFileChoice {
    return {testData(u"/bvd/hole-utf8.bvd"), 0};
  };
  // Replies are queued ahead because the questions come up while trigger() is still running, and
  // they are listed in the order of the questions.
  answers.queueAnswer(ui::Yes); // replace the current profile
  answers.queueAnswer(ui::Yes); // replace the classification from the database
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmImportBrevand *>(QApplication::activeModalWidget())) {
      shown = true;
      // The coordinates have to be ticked before Ok; the check of header 204 at the end depends on
      // this choice.
      dialog->SelectCoordinates()->click();
      dialog->Ok()->click();
      if (dialog->isVisible())
        dialog->reject();
    }
  });
  window.Action("ImportFromBrevand")->trigger();
  EXPECT_TRUE(shown);
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(
      answers.shown.front().text,
      QStringLiteral("Your current Brevand profile will be replaced by new one. Do you want to continue?"));
  // Passing false looks the profile up without asking for a new one, unlike the call with true at
  // the start, so this cannot create what it is checking for.
  ASSERT_TRUE(test.SoilBarList.GetByMethodID(99, false));
  EXPECT_EQ(test.SoilBarList.GetByMethodID(99, false)->Count(), 2);
  EXPECT_EQ(test.MethodID(), 99);
  EXPECT_DOUBLE_EQ(test.GetHeaderField(204)->NativeValue(), 12); // the ticked Z copied
}

TEST_F(FileFormatForms, HiddenSoilBarExportOpensItsDialogOnceTheTestIsClassified)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *item = window.Action("fileExportSoilBar");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(ListaKlasyfikacji, nullptr);
  // The list has a selected method while the test itself has none (-1). The refusal below
  // therefore shows that the export goes by the test's own classification, not by the selection in
  // the list.
  ListaKlasyfikacji->SetWybranaMetoda(ListaKlasyfikacji->GetClassificationByNumber(1));
  window.Shell().Test().SetMethodID(-1);
  // False means that no export dialog opened; the message checked next is the response instead.
  EXPECT_FALSE(RunModal<TfrmMarventoExport>(item, [](TfrmMarventoExport &dialog) { dialog.reject(); }));
  ASSERT_FALSE(answers.shown.empty());
  EXPECT_EQ(answers.shown.back().text, QStringLiteral("Test is not classified."));

  classifiedtest::classify(window.Shell().Test(), 1, {{0, 2, 3}, {2, 6, 4}});
  EXPECT_TRUE(RunModal<TfrmMarventoExport>(item, [](TfrmMarventoExport &dialog) { dialog.reject(); }));
}

TEST_F(FileFormatForms, OpeningAnAGSFileShowsTheHoleChoice)
{
  // The forms the program's start installs before its window.
  InstallFormatForms();
  // A scope guard: the deleter ignores its pointer and removes the forms on every way out of the
  // test, including a failed ASSERT. It is given this because a unique_ptr does not call its
  // deleter for null; the fixture itself is not deleted.
  const std::unique_ptr<void, void (*)(void *)> removeForms(this, [](void *) { RemoveFormatForms(); });
  TSondrelMainWindow &window = Start();
  // The import settings ask nothing: only the hole choice opens.
  UnitWeightOptions.AlwaysAsk = false;
  U2Options.AlwaysSelect = false;
  FirstLayerOptions.AlwaysEnter = false;
  NegativeValueOptions.AlwaysSelect = false;
  UnknownOffShoreSettings = 1;
  const QString ags = CopyReal("ags/C6048_ags3.ags", "C6048_ags3.ags");
  window.FileChooser = [&](const TFileRequest &) -> TFileChoice { return {ags, 0}; };
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmSelectAGSHole *>(QApplication::activeModalWidget())) {
      shown = true;
      // Rows count from zero, so item 2 is the third hole, which is why the opened test must be
      // named CPT 03.
      dialog->Tests()->setCurrentItem(dialog->Tests()->topLevelItem(2));
      dialog->Ok()->click();
      if (dialog->isVisible())
        dialog->reject();
    }
  });
  window.Action("fileOpen")->trigger();
  EXPECT_TRUE(shown);
  // Had the choice been asked through the plain prompt, it would be recorded here; its absence
  // shows that the installed form was used.
  EXPECT_FALSE(answers.prompts.contains(QStringLiteral("Select hole to load")));
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_EQ(window.Shell().Test().GetHeaderField(100)->AsString(), QStringLiteral("CPT 03"));
}

} // namespace
