#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"
#include "WindowFixture.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "PdfInfo.h"
#include "ProgramIni.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

class SondrelWindow : public SondrelWindowFixture
{
};

TEST_F(SondrelWindow, FreshStartWritesItsFilesAtCloseAndReadsThemNext)
{
  TSondrelMainWindow &window = Start();
  EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
  EXPECT_EQ(window.StatusPanelText(0), "File:  None");
  EXPECT_TRUE(window.Action("filePageSetup") != nullptr);
  EXPECT_FALSE(window.Action("fileSave")->isEnabled());
  EXPECT_FALSE(window.Action("filePrint")->isEnabled());
  EXPECT_EQ(window.Preview()->PageCount(), 0);
  const QString config = GetConfigDirectory();
  EXPECT_TRUE(window.close());
  for (const char *name : {"Pentara7.cfg", "sondrel.ini", "Tables.definition"})
    EXPECT_TRUE(QFileInfo(config + name).size() > 0) << name;

  // The next start reads them without a message.
  QFile ini(config + "sondrel.ini");
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write("[Marker]\r\nKept=1\r\n");
  ini.close();
  program.reset();
  TSondrelMainWindow &again = Start();
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(again.StatusPanelText(0), "File:  None");
  EXPECT_TRUE(again.close());
  QFile back(config + "sondrel.ini");
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_TRUE(back.readAll().contains("Kept=1"));
}

TEST_F(SondrelWindow, CommandLineFileShowsItsPagesAndPrintsThemToPdf)
{
  const QString gef = dir.filePath("deep.gef");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_TEST_DATA "/real/gef/CPT000000063044_IMBRO_A.gef"), gef));
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(window.StatusPanelText(0).contains("deep.gef"));
  const int pages = window.Preview()->PageCount();
  EXPECT_GT(pages, 1);
  EXPECT_TRUE(window.Action("filePrint")->isEnabled());
  EXPECT_TRUE(window.Action("fileSave")->isEnabled());

  // The first page holds drawing beyond its frame: the curves.
  QImage image(2480 / 4, 3507 / 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(0.25, 0.25);
    painter.drawPicture(0, 0, window.Preview()->Page(0));
  }
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      coloured += (c.red() != c.green() || c.green() != c.blue()) ? 1 : 0;
    }
  EXPECT_GT(coloured, 100) << "no coloured curve on the first page";

  const QString pdf = dir.filePath("out.pdf");
  EXPECT_EQ(window.PrintToPdf(pdf), pages);
  EXPECT_EQ(PdfPages(pdf), pages);

  // A second show does not open the file again.
  window.hide();
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.shown.size(), 0u);

  // Exit with No: one question, then the window closes.
  answers.queueAnswer(ui::No);
  window.Exit();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(answers.shown.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("deep.xcpd")));
}

TEST_F(SondrelWindow, NoPagesStartNoPrintJob)
{
  TSondrelMainWindow &window = Start();
  const QString pdf = dir.filePath("none.pdf");
  EXPECT_EQ(window.PrintToPdf(pdf), 0);
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(SondrelWindow, ZoomStepsByActionWheelAndKeys)
{
  TSondrelMainWindow &window = Start();
  TPagePreview *preview = window.Preview();
  const std::pair<int, int> steps[] = {{15, 17}, {25, 27}, {5, 6}};
  for (const auto &[from, to] : steps) {
    preview->SetScale(from);
    window.Action("viewZoomIn")->trigger();
    EXPECT_EQ(preview->Scale(), to) << from;

    preview->SetScale(from);
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview->viewport(), &wheel); // where the pages are
    EXPECT_EQ(preview->Scale(), to) << from;

    preview->SetScale(from);
    QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(preview->Scale(), to) << from;
  }
  preview->SetScale(27);
  QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(preview->Scale(), 24);
}

TEST_F(SondrelWindow, ScaleBoxEndsWithTheSettingsScale)
{
  TSondrelMainWindow &window = Start();
  GlobalCFG->DepthAxisScale = 75;
  window.SetScaleComboIndex();
  QComboBox *box = window.ScaleBox();
  QStringList texts;
  for (int i = 0; i < box->count(); ++i)
    texts << box->itemText(i);
  EXPECT_EQ(texts, QStringList({"1:10", "1:25", "1:50", "1:100", "1:200", "1:75"}));
  EXPECT_EQ(box->currentText(), "1:75");
  // Choosing an entry sets the scale.
  box->activated(1);
  EXPECT_EQ(GlobalCFG->DepthAxisScale, 25);
}

TEST_F(SondrelWindow, OpenDialogTypesAndLaterItems)
{
  TSondrelMainWindow &window = Start();
  const QStringList filters = TSondrelMainWindow::OpenFilters();
  EXPECT_EQ(filters.size(), 25);
  EXPECT_TRUE(filters.first().startsWith("All supported file"));
  for (const char *name : {"fileReport", "editDissipationTests", "macroM4", "interpClass", "formatOptions"}) {
    QAction *later = window.Action(name);
    ASSERT_NE(later, nullptr) << name;
    EXPECT_FALSE(later->isEnabled()) << name;
    EXPECT_TRUE(later->toolTip().contains("later")) << name;
  }
  // A loaded test leaves them off: their dialogs are not there to run.
  const QString gef = dir.filePath("cpt.gef");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_TEST_DATA "/real/gef/cpt.gef"), gef));
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  EXPECT_FALSE(window.Action("fileReport")->isEnabled());
  EXPECT_TRUE(window.Action("fileSaveAs")->isEnabled());
}

TEST_F(SondrelWindow, OpenDialogShowsLowerCaseFilesUnderAnUpperCaseType)
{
  TSondrelMainWindow &window = Start();
  const QString folder = dir.filePath("data");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_TEST_DATA "/real/gef/cpt.gef"), folder + "/cpt.gef"));
  ProgramIni().DataDirectory = folder;
  QStringList listed;
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    sawDialog = true;
    for (const QString &filter : dialog->nameFilters())
      if (filter.startsWith("GEF"))
        dialog->selectNameFilter(filter);
    // The folder is read in the background: wait until the view lists it.
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    for (int i = 0; view && i < 200 && view->model()->rowCount(view->rootIndex()) == 0; ++i)
      QTest::qWait(10);
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
      listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
    dialog->reject();
  });
  window.Action("fileOpen")->trigger();
  ASSERT_TRUE(sawDialog);
  EXPECT_EQ(listed, QStringList{"cpt.gef"});
  EXPECT_FALSE(window.Shell().TestOpen());
}

} // namespace

TEST_F(SondrelWindow, SaveNamesTheSavedFileInTheStatusTheShellKeeps)
{
  const QString gef = dir.filePath("saved.gef");
  ASSERT_TRUE(QFile::copy(QStringLiteral(SUITE_TEST_DATA "/real/gef/CPT000000063044_IMBRO_A.gef"), gef));
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());
  window.SaveFile();
  const QString saved = QFileInfo(window.Shell().Test().FileName).fileName();
  EXPECT_EQ(window.StatusPanelText(0), "File:  " + saved);
  EXPECT_EQ(window.Shell().StatusText(0), window.StatusPanelText(0));
}
