// The page, scale and graph layout dialogs reached from the main window.
#include "GraphLayoutDialog.h"
#include "GraphWindowDialogs.h"
#include "PageSetupDialogs.h"
#include "PaperList.h"
#include "ParameterAttributesDialog.h"
#include "PreviewInteraction.h"
#include "SondrelMainWindow.h"
#include "TableLayoutDialog.h"
#include "TemplatesDialog.h"
#include "TestPages.h"
#include "WindowFixture.h"

#include "CPT_CFG.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "GraphTemplates.h"
#include "HeaderTables.h"
#include "SettingsFile.h"
#include "SettingsSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Answers the graph layout dialog with a repeating timer instead of a one-shot, because the dialog
// may open from inside file loading, and a test may need several openings answered and counted.
class LayoutForms : public SondrelWindowFixture
{
protected:
  // From now on, answers each graph layout dialog that opens with OK or Cancel; counts them.
  void AnswerGraphLayout(bool ok)
  {
    // The running timer reads answerOk at each tick, so a second call only switches the answer.
    // Starting another timer would have two of them answering and counting the same dialogs.
    answerOk = ok;
    if (timer)
      return;
    // The window owns the timer, so it is deleted along with the window and needs no cleanup here.
    timer = new QTimer(program->Window());
    QObject::connect(timer, &QTimer::timeout, [this] {
      // Other modal dialogs are left alone and not counted.
      if (auto *dialog = dynamic_cast<TfrmGraphLayout *>(QApplication::activeModalWidget())) {
        ++layoutShown;
        if (answerOk)
          dialog->OkButton()->click();
        else
          dialog->reject();
      }
    });
    timer->start(10);
  }
  QTimer *timer = nullptr;
  bool answerOk = false;
  int layoutShown = 0;
};

TEST_F(LayoutForms, GraphLayoutOpensOnLoadingWhileTheSettingSaysSo)
{
  TSondrelMainWindow &window = Start();
  // Must be running before the file is opened, since OpenTestFile does not return while the layout
  // dialog is open.
  AnswerGraphLayout(false);
  GlobalCFG->ShowGraphLayoutOnFileLoad = true;
  // Set to true so that both outcomes can be seen: Cancel has to leave it, and OK has to clear it.
  window.Shell().DissipationView = true;
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  EXPECT_EQ(layoutShown, 1);
  EXPECT_TRUE(window.Shell().DissipationView) << "a cancelled layout leaves the view";
  EXPECT_NE(window.Pages(), nullptr);

  window.Shell().CloseFile();
  AnswerGraphLayout(true);
  window.Shell().CloseFile();
  // Opens the copy that the first load already placed in the test's directory.
  ASSERT_TRUE(window.Shell().OpenTestFile(dir.filePath("cpt.gef")));
  EXPECT_EQ(layoutShown, 2);
  EXPECT_FALSE(window.Shell().DissipationView);

  GlobalCFG->ShowGraphLayoutOnFileLoad = false;
  // With the setting off, the timer still runs and would count a dialog, so an unchanged count
  // shows that none opened.
  const int shown = layoutShown;
  window.Shell().CloseFile();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "again.gef")));
  EXPECT_EQ(layoutShown, shown);
}

TEST_F(LayoutForms, PentaraStandardSwitchesToTheStandardView)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *standard = window.Action("graphPentaraStandard");
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(standard->isEnabled());
  // Starts from a style other than trNormal, so that Cancel keeping it and OK replacing it are
  // told apart.
  GlobalCFG->GraphViewStyle = trDutchStd;
  window.Shell().DissipationView = true;
  AnswerGraphLayout(false);
  standard->trigger();
  EXPECT_EQ(layoutShown, 1);
  EXPECT_EQ(GlobalCFG->GraphViewStyle, trDutchStd) << "Cancel changes nothing";
  EXPECT_TRUE(window.Shell().DissipationView);

  AnswerGraphLayout(true);
  standard->trigger();
  EXPECT_EQ(layoutShown, 2);
  EXPECT_EQ(GlobalCFG->GraphViewStyle, trNormal);
  EXPECT_FALSE(window.Shell().DissipationView);
}

} // namespace

namespace
{

class PageForms : public SondrelWindowFixture
{
};

TEST_F(PageForms, OtherPaperCancelledKeepsThePaperAndDoesNotRedraw)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *other = nullptr;
  QAction *a4 = nullptr;
  // "Other" is known by its text alone. A4 is matched by the paper number 9 in its data, by being
  // checkable and by how its text starts.
  for (QAction *item : window.PageSizeMenu()->actions()) {
    if (item->text() == "Other")
      other = item;
    if (item->data().toInt() == 9 && item->isCheckable() && item->text().startsWith("A4"))
      a4 = item;
  }
  ASSERT_NE(other, nullptr);
  ASSERT_NE(a4, nullptr);
  EXPECT_TRUE(other->isEnabled());
  // Writing the setting does not move the check mark, so SelectPaperMenu() is called to bring the
  // menu in line with paper 9 before the dialog is opened.
  GlobalCFG->PageSettings.PaperID = 9;
  window.SelectPaperMenu();
  TTestPages *pages = window.Pages();
  ASSERT_NE(pages, nullptr);
  // A redraw lays the pages out again and would overwrite this mark.
  pages->Layout.PageCount = -7;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmPageSettings *>(QApplication::activeModalWidget())) {
      shown = true;
      // Really picks another paper, number 8, before cancelling, so that the test covers dropping
      // a changed choice and not just closing an untouched dialog. The entry is found by the name
      // the paper list gives it.
      dialog->PaperList()->setCurrentIndex(
          dialog->PaperList()->findText(GlobalPaperList->GetPaperByID(8)->Name));
      dialog->reject();
    }
  });
  other->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(GlobalCFG->PageSettings.PaperID, 9);
  EXPECT_TRUE(a4->isChecked());
  // The check mark follows the paper still in force, not the menu item that was last triggered.
  EXPECT_FALSE(other->isChecked());
  EXPECT_EQ(pages->Layout.PageCount, -7) << "not redrawn";

  // OK takes the paper chosen.
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmPageSettings *>(QApplication::activeModalWidget())) {
      dialog->PaperList()->setCurrentIndex(
          dialog->PaperList()->findText(GlobalPaperList->GetPaperByID(8)->Name));
      dialog->OkButton()->click();
    }
  });
  window.Action("filePageSetup")->trigger();
  EXPECT_EQ(GlobalCFG->PageSettings.PaperID, 8);
  EXPECT_FALSE(a4->isChecked());
  // A real layout has at least one page, so a positive count proves that the -7 was overwritten.
  EXPECT_GT(pages->Layout.PageCount, 0);
}

TEST_F(PageForms, ScaleFromTheGraphMenuSelectsTheNewScale)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TScaleDlg *>(QApplication::activeModalWidget())) {
      // The number entered is stored as it is and shown in the scale box as a ratio: 75 becomes
      // "1:75".
      dialog->ScaleEdit()->setValue(75);
      dialog->OkButton()->click();
    }
  });
  QAction *scale = window.Action("graphScale");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->isEnabled());
  scale->trigger();
  EXPECT_EQ(GlobalCFG->DepthAxisScale, 75);
  EXPECT_EQ(window.ScaleBox()->currentText(), "1:75");
}

} // namespace

namespace
{

class GraphWindowForms : public SondrelWindowFixture
{
};

TEST_F(GraphWindowForms, DoubleClickOnAChartOpensItsGraphSettings)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  // EditGraphWindow is a callable that can be unset, so it is tested before being called below.
  ASSERT_TRUE(bool(window.Interaction().EditGraphWindow));
  int opened = 0;
  // Repeats, so that a dialog opened by any of the three calls is both counted and closed. With a
  // one-shot timer, an unexpected first dialog would use up the answer meant for the last call.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto *dialog = dynamic_cast<TfrmChannelWindowSettings *>(QApplication::activeModalWidget())) {
      ++opened;
      EXPECT_EQ(dialog->windowTitle(), "Graph 2");
      dialog->OkButton()->click();
    }
  });
  guard.start(10);
  // Numbers 4 and 5 have to be turned down without opening anything, which is why the counter is
  // checked before the valid number 2 is tried.
  EXPECT_FALSE(window.Interaction().EditGraphWindow(4));
  EXPECT_FALSE(window.Interaction().EditGraphWindow(5));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(window.Interaction().EditGraphWindow(2));
  EXPECT_EQ(opened, 1);
}

TEST_F(GraphWindowForms, AdvancedSettingsFromTheLayoutStandWhenTheLayoutIsCancelled)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  // Starts unticked, so a true value at the end can only come from the advanced dialog.
  GlobalCFG->ClipCharts = false;
  window.Pages()->Layout.PageCount = -7;
  // The advanced dialog opens from inside the layout dialog's answer, so it is answered by a timer
  // of its own.
  QTimer::singleShot(0, [&] {
    auto *layout = dynamic_cast<TfrmGraphLayout *>(QApplication::activeModalWidget());
    ASSERT_NE(layout, nullptr);
    // Queued before the Advanced button is clicked, because that click waits in the inner dialog's
    // loop, and that loop is what fires this timer. The layout is rejected only after the inner
    // dialog has been accepted.
    QTimer::singleShot(0, [&] {
      auto *advanced = dynamic_cast<TfrmAdditionalGraphSettings *>(QApplication::activeModalWidget());
      ASSERT_NE(advanced, nullptr);
      advanced->TrimCharts()->setChecked(true);
      advanced->OkButton()->click();
    });
    layout->AdvancedButton()->click();
    layout->reject();
  });
  window.Action("graphPentaraStandard")->trigger();
  EXPECT_TRUE(GlobalCFG->ClipCharts);
  // The layout itself was cancelled, yet the pages have to be laid out again because the advanced
  // settings were confirmed.
  EXPECT_GT(window.Pages()->Layout.PageCount, 0) << "redrawn with the new settings";
}

} // namespace

namespace
{

class FormatForms : public SondrelWindowFixture
{
};

TEST_F(FormatForms, ParameterAttributesRedrawOnOk)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *ranges = window.Action("formatRanges");
  ASSERT_NE(ranges, nullptr);
  EXPECT_TRUE(ranges->isEnabled());
  // Set once for both runs: Cancel must leave the -7 in place, and it then serves as the mark for
  // the OK run.
  window.Pages()->Layout.PageCount = -7;
  QTimer::singleShot(0, [] {
    // An ASSERT inside the lambda leaves the lambda only; the test itself goes on.
    auto *dialog = dynamic_cast<TfrmRanges *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
  });
  ranges->trigger();
  EXPECT_EQ(window.Pages()->Layout.PageCount, -7) << "Cancel does not redraw";
  QTimer::singleShot(0, [] {
    auto *dialog = dynamic_cast<TfrmRanges *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->OkButton()->click();
  });
  ranges->trigger();
  EXPECT_GT(window.Pages()->Layout.PageCount, 0);
}

} // namespace

namespace
{

TEST_F(FormatForms, LineSettingsAndFlagsFromTheirMenus)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  // The same check runs for five commands whose dialogs have different types, so each is handled
  // as a plain QDialog, recognised by a non-empty title and accepted directly.
  for (const char *name :
       {"formatLines", "viewFlags", "editVaneSettings", "formatPointParameters", "editTable"}) {
    QAction *action = window.Action(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled()) << name;
    // Declared inside the loop, so a title from the previous command cannot hide a dialog that
    // failed to open.
    QString opened;
    QTimer::singleShot(0, [&] {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        opened = dialog->windowTitle();
        dialog->accept();
      }
    });
    // Marked again on each pass, since the previous OK has replaced the mark with a real page
    // count.
    window.Pages()->Layout.PageCount = -7;
    action->trigger();
    EXPECT_FALSE(opened.isEmpty()) << name;
    EXPECT_GT(window.Pages()->Layout.PageCount, 0) << name << ": redrawn on OK";
  }
}

} // namespace

namespace
{

TEST_F(FormatForms, LoadTemplateCancelledLoadsNothing)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  QAction *load = window.Action("graphLoadTemplate");
  ASSERT_NE(load, nullptr);
  EXPECT_TRUE(load->isEnabled());
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *dialog = dynamic_cast<TfrmLoadTemplate *>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->reject();
    }
  });
  window.Pages()->Layout.PageCount = -7;
  load->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(window.Pages()->Layout.PageCount, -7);
}

} // namespace

namespace
{

// Cancel in "Templates" and "Select table layout" leaves the test, the settings and the pages as
// they were, whatever was chosen in them; only adding and removing templates stand at once.
TEST_F(FormatForms, TemplatesAndTableLayoutCancelledChangeNothing)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TCPT_CFG &cfg = *GlobalCFG;
  const QString templateFile = dir.filePath(QStringLiteral("client.xtem"));
  // The template is written to disk and then added to the list, which gives the dialog one entry
  // to choose.
  ASSERT_TRUE(cfgfile::SaveToTemplate(cfg, templateFile, QStringLiteral("Client layout")));
  cfg.TemplateList.AddDef(templateFile, QStringLiteral("Client layout"));
  ASSERT_NE(GlobalTableList, nullptr);
  // Two tables are needed, because the layout dialog below has to move to a different row.
  ASSERT_GT(GlobalTableList->Count(), 1);
  cfg.TableVAlign = 0;
  // Turns the settings into bytes so that one comparison covers whatever the snapshot holds. The
  // first snapshot is taken after the template and the alignment are set, so this preparation does
  // not count as a change.
  const auto settingsBytes = [&] { return SettingsSnapshot(cfg, dir.filePath(QStringLiteral("settings.cfg"))); };
  const QByteArray settings = settingsBytes();
  const QByteArray test = TDaneSondowaniaInOut::SaveToData(&window.Shell().Test());
  window.Pages()->Layout.PageCount = -7;

  // Templates: the listed template chosen, then Cancel.
  EXPECT_TRUE(RunModal<TfrmLoadTemplate>(window.Action("graphLoadTemplate"), [](TfrmLoadTemplate &dialog) {
    // The single entry is the template added above.
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
    // OK being enabled shows that a valid choice was pending when Cancel was pressed.
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.reject();
  }));
  // Select table layout: every control changed, then Cancel.
  EXPECT_TRUE(RunModal<TfrmSelectTable>(window.Action("editTable"), [](TfrmSelectTable &dialog) {
    // Always moves to another row: from 1 to 0, and from anything else to 1.
    dialog.Tables()->setCurrentRow(dialog.Tables()->currentRow() == 1 ? 0 : 1);
    dialog.Bottom()->setChecked(true);
    dialog.reject();
  }));
  EXPECT_EQ(settingsBytes(), settings);
  EXPECT_EQ(TDaneSondowaniaInOut::SaveToData(&window.Shell().Test()), test);
  EXPECT_EQ(window.Pages()->Layout.PageCount, -7) << "nothing redrawn";
  EXPECT_TRUE(answers.shown.empty());
}

} // namespace
