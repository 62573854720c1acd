/*
 * Checks page size, margins, user papers and depth scale, both in dialogs built directly and
 * through the functions that open them modally. For a modal call the test first queues a step with
 * WhenOpen; the step works the widgets while the call blocks, and the test then checks the
 * returned answer and the settings. Printer data, the paper form and message answers are replaced
 * through hooks, so no real printer or user is needed. All tests share GlobalCFG and
 * GlobalPaperList through the fixture, and dialogs can change paper entries in that list directly.
 */
#include "PageSetupDialogs.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DisplaySettings.h"
#include "PaperList.h"
#include "SettingsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

namespace
{

class PageSetupDialogs : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
    ASSERT_NE(GlobalPaperList, nullptr);
    papers = GlobalPaperList;
  }

  // Runs the next modal dialog of type D through the step when it opens.
  template <typename D> static void WhenOpen(std::function<void(D &)> step)
  {
    // The timer fires only when an event loop runs, which here is the loop of the modal dialog.
    // WhenOpen must therefore be called before the function that opens the dialog.
    QTimer::singleShot(0, [step] {
      auto *dialog = dynamic_cast<D *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      step(*dialog);
      // A step that leaves its dialog open would keep the modal call from returning, so the dialog
      // is cancelled here.
      if (dialog->isVisible())
        dialog->reject();
    });
  }

  TCPT_CFG *cfg = nullptr;
  // The program's own list, not a copy: papers added or turned here are seen by the dialogs too.
  TPaperList *papers = nullptr;
};

TEST_F(PageSetupDialogs, PageSizeShowsTheSettingsAndAnUnlistedPaperAsA4)
{
  TPageSettings settings;
  settings.PaperID = 7777;
  settings.Orientation = poLandscape;
  settings.SetLeftMargin(12.5);
  TfrmPageSettings dialog(settings, *papers);
  ASSERT_EQ(dialog.PaperList()->count(), papers->Count());
  // The combo box index is used as an index into the paper list, so both must keep the same order.
  EXPECT_EQ(papers->Get(dialog.PaperList()->currentIndex())->PaperID, 9);
  EXPECT_TRUE(dialog.Landscape()->isChecked());
  EXPECT_DOUBLE_EQ(dialog.Margin(0)->value(), 12.5);
  // A4 lying: the width is its long side.
  EXPECT_EQ(dialog.ShownWidth()->text(), "297.0");
  EXPECT_EQ(dialog.ShownHeight()->text(), "210.0");
  dialog.Portrait()->setChecked(true);
  EXPECT_EQ(dialog.ShownWidth()->text(), "210.0");
}

TEST_F(PageSetupDialogs, PageSizeOkStoresAndCancelChangesNothing)
{
  const int a3 = papers->GetPaperByID(8) ? 8 : -1;
  ASSERT_EQ(a3, 8);
  const QByteArray before = SettingsBytes();
  // The orientation sits in the shared paper entry, not only in the page settings, so a cancelled
  // dialog has to put it back. It is checked apart from the settings bytes.
  const TPrinterOrientation a3Orientation = papers->GetPaperByID(8)->Orientation;
  WhenOpen<TfrmPageSettings>([](TfrmPageSettings &d) {
    d.Landscape()->setChecked(!d.Landscape()->isChecked());
    // Found by name, so the position of the paper in the list does not matter.
    d.PaperList()->setCurrentIndex(d.PaperList()->findText(GlobalPaperList->GetPaperByID(8)->Name));
    for (int i = 0; i < 4; ++i)
      d.Margin(i)->setValue(33);
    d.reject();
  });
  EXPECT_FALSE(EditPageSettings(cfg->PageSettings));
  EXPECT_EQ(SettingsBytes(), before);
  EXPECT_EQ(papers->GetPaperByID(8)->Orientation, a3Orientation) << "the entry shown turns back";

  WhenOpen<TfrmPageSettings>([](TfrmPageSettings &d) {
    d.Landscape()->setChecked(true);
    d.PaperList()->setCurrentIndex(d.PaperList()->findText(GlobalPaperList->GetPaperByID(8)->Name));
    // Margins are numbered left, right, top, bottom, so 3 is the one read back as BottomMargin.
    d.Margin(3)->setValue(21.5);
    d.OkButton()->click();
  });
  EXPECT_TRUE(EditPageSettings(cfg->PageSettings));
  EXPECT_EQ(cfg->PageSettings.PaperID, 8);
  EXPECT_EQ(cfg->PageSettings.Orientation, poLandscape);
  EXPECT_DOUBLE_EQ(cfg->PageSettings.BottomMargin(), 21.5);
}

TEST_F(PageSetupDialogs, MarginsFromThePrinter)
{
  TPageSettings settings;
  TfrmPageSettings dialog(settings, *papers);
  TPrinterDescription printer;
  printer.DpiX = printer.DpiY = 254; // 10 pixels a millimetre
  printer.PhysicalWidth = 2100;
  printer.PhysicalHeight = 2970;
  printer.OffsetLeft = 50;
  printer.OffsetTop = 40;
  printer.PrintableWidth = 1900;
  printer.PrintableHeight = 2800;
  dialog.CurrentPrinter = [printer] { return printer; };
  dialog.FromPrinterButton()->click();
  // Left is 50 / 10 = 5 mm and right is what remains, (2100 - 50 - 1900) / 10 = 15 mm. In the same
  // way top is 4 mm and bottom is (2970 - 40 - 2800) / 10 = 13 mm.
  EXPECT_NEAR(dialog.Margin(0)->value(), 5.0, 0.05);
  EXPECT_NEAR(dialog.Margin(1)->value(), 15.0, 0.05);
  EXPECT_NEAR(dialog.Margin(2)->value(), 4.0, 0.05);
  EXPECT_NEAR(dialog.Margin(3)->value(), 13.0, 0.05);

  // The bridge from Qt's printer: an A4 PDF printer with 10 mm margins, lying.
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 20, 10, 20),
                                QPageLayout::Millimeter));
  // The description keeps the sheet's sizes upright and tells the lying position by its flag
  // alone, so code reading the sizes must look at Landscape as well.
  const TPrinterDescription described = DescribePrinter(pdf);
  EXPECT_TRUE(described.Landscape);
  EXPECT_LT(described.PhysicalWidth, described.PhysicalHeight) << "held upright";
  const TMarginsMM m = MarginsFromPrinter(described);
  // The margins come back as set for the lying page although the sizes are upright; the tolerance
  // covers rounding to device pixels.
  EXPECT_NEAR(m.Left, 10, 0.2);
  EXPECT_NEAR(m.Top, 20, 0.2);
}

TEST_F(PageSetupDialogs, UserPapersAreAddedEditedAndDeletedAtOnce)
{
  papers->AddDef(503, 90, QStringLiteral("Strip"), 400, 100);
  TfrmCustomPages dialog(*papers);
  // Only the added paper is listed, not the standard sizes that are also in the paper list.
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "Strip");
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(1), "100.0");
  // Nothing is selected yet, and both buttons need a selected paper.
  EXPECT_FALSE(dialog.EditButton()->isEnabled());
  EXPECT_FALSE(dialog.DeleteButton()->isEnabled());

  // The paper form: OK only for a name and both sizes above 0.
  QString shownName;
  // Takes the place of opening the form modally: a real form works on the paper handed over by the
  // window, and the returned value decides whether that paper is added.
  dialog.EditOnePaper = [&](TPrinterPaper &paper, QWidget *owner) {
    TfrmAddEditPaper form(paper, owner);
    shownName = form.NameEdit()->text();
    EXPECT_FALSE(form.OkButton()->isEnabled()) << "0 x 0";
    form.WidthEdit()->setValue(150);
    form.HeightEdit()->setValue(250);
    EXPECT_TRUE(form.OkButton()->isEnabled());
    form.NameEdit()->clear();
    EXPECT_FALSE(form.OkButton()->isEnabled()) << "empty name";
    form.NameEdit()->setText(QStringLiteral("Long roll"));
    form.WidthEdit()->setValue(0);
    EXPECT_FALSE(form.OkButton()->isEnabled()) << "width 0";
    form.WidthEdit()->setValue(150);
    // The form is never shown, but a click on OK still sets its result, which becomes the answer.
    form.OkButton()->click();
    return form.result() == QDialog::Accepted;
  };
  const int count = papers->Count();
  dialog.btnAddClick();
  EXPECT_EQ(shownName, "User4");
  ASSERT_EQ(papers->Count(), count + 1);
  // New papers go to the end, so the old count is the index of the added one. Its ID follows the
  // 503 already there.
  const TPrinterPaper *added = papers->Get(count);
  EXPECT_EQ(added->PaperID, 504);
  EXPECT_EQ(added->Name, "Long roll");
  EXPECT_DOUBLE_EQ(added->Width(), 150);
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 2);

  // A cancelled form adds nothing.
  dialog.EditOnePaper = [](TPrinterPaper &, QWidget *) { return false; };
  dialog.btnAddClick();
  EXPECT_EQ(papers->Count(), count + 1);

  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
  // Answers are queued before the click that asks. No leaves the paper in the list, Yes removes it
  // at once without an OK for the window.
  answers.queueAnswer(ui::No);
  dialog.btnDeleteClick();
  EXPECT_EQ(papers->Count(), count + 1);
  answers.queueAnswer(ui::Yes);
  dialog.btnDeleteClick();
  EXPECT_EQ(papers->GetPaperByID(503), nullptr);
  EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
  EXPECT_EQ(shownTexts(), (QStringList{"Are you sure to delete selected paper size?",
                                       "Are you sure to delete selected paper size?"}));
}

TEST_F(PageSetupDialogs, ScaleInFeetIsStoredInMetres)
{
  cfg->AutoMeterPerPage = true;
  TPageLayout layout;
  layout.GraphHeight = 250;
  WhenOpen<TScaleDlg>([](TScaleDlg &d) {
    EXPECT_EQ(d.DepthUnitLabel()->text(), "[ft]");
    EXPECT_FALSE(d.DepthRange()->isEnabled());
    EXPECT_FALSE(d.Autoscale()->parentWidget()->isEnabled());
    EXPECT_TRUE(d.ScaleEdit()->isEnabled());
    d.SelectedDepth()->setChecked(true);
    EXPECT_TRUE(d.DepthRange()->isEnabled());
    d.Autoscale()->setChecked(true);
    EXPECT_FALSE(d.ScaleEdit()->isEnabled());
    // 32.8084 ft times 0.3048 is 10.0000003 m, within the tolerance below. A field rounding to
    // 32.81 would give 10.0005 m and fail, so it must keep four decimals.
    d.DepthRange()->setValue(32.8084);
    d.OkButton()->click();
  });
  EXPECT_TRUE(ShowScaleDialog(jStopa, true, layout));
  EXPECT_NEAR(cfg->SelectedMetersPerPage, 10.0, 1e-6);
  EXPECT_FALSE(cfg->AutoMeterPerPage);
  EXPECT_TRUE(cfg->AutoCalculateScale);
  EXPECT_EQ(cfg->DepthAxisScale, 100);
}

TEST_F(PageSetupDialogs, ScaleConflictKeepsTheDialogOpenAndCancelKeepsTheValues)
{
  cfg->DepthAxisScale = 100;
  cfg->AutoMeterPerPage = false;
  cfg->AutoCalculateScale = false;
  cfg->SelectedMetersPerPage = 20;
  TPageLayout layout;
  layout.GraphHeight = 250; // 25 m at 1:100
  bool stayedOpen = false;
  WhenOpen<TScaleDlg>([&](TScaleDlg &d) {
    EXPECT_TRUE(d.KeepScale()->isChecked());
    // 30 m at 1:100 needs 300 mm, more than the 250 mm of the graph, so OK must refuse.
    d.DepthRange()->setValue(30);
    d.OkButton()->click();
    // Read right after the click and before the cancel, since the dialog is closed in either case
    // by the time the call returns.
    stayedOpen = d.isVisible();
    d.reject();
  });
  EXPECT_FALSE(ShowScaleDialog(jMetr, true, layout));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(shownTexts(), QStringList{"Available area and number of meters/feet per page are in conflict."});
  EXPECT_EQ(cfg->DepthAxisScale, 100);
  EXPECT_FALSE(cfg->AutoMeterPerPage);
  EXPECT_FALSE(cfg->AutoCalculateScale);
  EXPECT_DOUBLE_EQ(cfg->SelectedMetersPerPage, 20);

  // Without the check the same values are taken.
  WhenOpen<TScaleDlg>([](TScaleDlg &d) {
    d.DepthRange()->setValue(30);
    d.OkButton()->click();
  });
  // The second argument switches the check against the graph height off, so the same 30 m is
  // stored.
  EXPECT_TRUE(ShowScaleDialog(jMetr, false, layout));
  EXPECT_DOUBLE_EQ(cfg->SelectedMetersPerPage, 30);
}

} // namespace
