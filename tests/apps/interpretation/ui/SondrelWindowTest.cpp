#include "PagePreview.h"
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"
#include "WindowFixture.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "PdfInfo.h"
#include "ProgramIni.h"
#include "TestFileLoader.h"
#include "TestPages.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include "TestData.h"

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

// Without a window manager to maximise it, a first start still opens over the screen's room, where
// a log page is seen whole in height rather than in a strip.
TEST_F(SondrelWindow, AFirstStartOpensOverTheScreensRoom)
{
  TSondrelMainWindow &window = Start();
  const QRect room = QApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(window.width(), room.width() * 9 / 10) << window.width() << " of " << room.width();
  EXPECT_GE(window.height(), room.height() * 9 / 10) << window.height() << " of " << room.height();
  EXPECT_TRUE(room.contains(window.geometry().topLeft())) << "its corner off the screen";
  EXPECT_TRUE(window.close());
}

TEST_F(SondrelWindow, CommandLineFileShowsItsPagesAndPrintsThemToPdf)
{
  const QString gef = dir.filePath("deep.gef");
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/CPT000000063044_IMBRO_A.gef"), gef));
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
  // Whatever commands still wait for their windows stand disabled, saying so.
  for (QAction *later : window.findChildren<QAction *>()) {
    if (!later->property("later").toBool())
      continue;
    const QString name = later->objectName();
    EXPECT_FALSE(later->isEnabled()) << name.toStdString();
    EXPECT_TRUE(later->toolTip().contains("later")) << name.toStdString();
  }
  // A loaded test turns on the commands whose windows exist.
  const QString gef = dir.filePath("cpt.gef");
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), gef));
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  EXPECT_TRUE(window.Action("graphClassCloud")->isEnabled());
  EXPECT_TRUE(window.Action("fileReport")->isEnabled());
  EXPECT_TRUE(window.Action("fileSaveAs")->isEnabled());
}

// What the Open dialog the window really shows lists in a folder under the filter that starts with
// the given text, sorted; the dialog is then cancelled. The folder is read in the background, so
// the listing is taken once it shows the expected rows, or as it stands when they never come.
QStringList ListedInOpenDialog(TSondrelMainWindow &window, const QString &folder, const QString &filterStart,
                               const QStringList &expected)
{
  ProgramIni().DataDirectory = folder;
  QStringList listed;
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    sawDialog = true;
    for (const QString &filter : dialog->nameFilters())
      if (filter.startsWith(filterStart))
        dialog->selectNameFilter(filter);
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    const auto current = [view] {
      QStringList rows;
      for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
        rows << view->model()->index(row, 0, view->rootIndex()).data().toString();
      rows.sort();
      return rows;
    };
    QTest::qWaitFor([&] { return current() == expected; }, 10000);
    listed = current();
    dialog->reject();
  });
  window.Action("fileOpen")->trigger();
  EXPECT_TRUE(sawDialog);
  return listed;
}

TEST_F(SondrelWindow, OpenDialogShowsLowerCaseFilesUnderAnUpperCaseType)
{
  TSondrelMainWindow &window = Start();
  const QString folder = dir.filePath("data");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/cpt.gef"), folder + "/cpt.gef"));
  const QStringList gefOnly{"cpt.gef"};
  EXPECT_EQ(ListedInOpenDialog(window, folder, "GEF", gefOnly), gefOnly);
  EXPECT_FALSE(window.Shell().TestOpen());
}

TEST_F(SondrelWindow, OpenDialogListsEveryKindItNames)
{
  const QString folder = dir.filePath("site");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString real = testData(u"/real/");
  ASSERT_TRUE(QFile::copy(real + "gef/cpt.gef", folder + "/cpt.gef"));
  ASSERT_TRUE(QFile::copy(real + "gef/cpt_voids.gef", folder + "/UPPER.GEF"));
  ASSERT_TRUE(QFile::copy(real + "bro/example.xml", folder + "/bro.xml"));
  ASSERT_TRUE(QFile::copy(real + "ags/C6048_ags3.ags", folder + "/site.ags"));
  ASSERT_TRUE(QFile::copy(real + "gef/CPT000000063044_IMBRO_A.gef", folder + "/saved.gef"));
  QFile other(folder + "/notes.doc");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  TSondrelMainWindow &window = Start();
  {
    TDaneSondowania test;
    QString directory;
    ASSERT_TRUE(LoadTestFile(test, ffNone, folder + "/saved.gef", false, directory));
    ASSERT_TRUE(SaveTestFile(test, cpdXML));
  }
  ASSERT_TRUE(QFile::remove(folder + "/saved.gef"));
  const QStringList supported{"UPPER.GEF", "bro.xml", "cpt.gef", "saved.xcpd", "site.ags"};
  EXPECT_EQ(ListedInOpenDialog(window, folder, "All supported file", supported), supported);
  const QStringList ownFiles{"saved.xcpd"};
  EXPECT_EQ(ListedInOpenDialog(window, folder, "Pentara files", ownFiles), ownFiles);
}

} // namespace

TEST_F(SondrelWindow, SaveNamesTheSavedFileInTheStatusTheShellKeeps)
{
  const QString gef = dir.filePath("saved.gef");
  ASSERT_TRUE(QFile::copy(testData(u"/real/gef/CPT000000063044_IMBRO_A.gef"), gef));
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());
  window.SaveFile();
  const QString saved = QFileInfo(window.Shell().Test().FileName).fileName();
  EXPECT_EQ(window.StatusPanelText(0), "File:  " + saved);
  EXPECT_EQ(window.Shell().StatusText(0), window.StatusPanelText(0));
}

namespace
{

QAction *MenuItem(QMenu *menu, const QString &text)
{
  for (QAction *action : menu->actions())
    if (action->text() == text)
      return action;
  return nullptr;
}

// The names of the method's soils that the text holds, blanks and line breaks taken as one blank.
QStringList SoilNamesIn(const QString &text, const TClassification &method)
{
  const QString flat = QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  QStringList names;
  for (int i = 0; i < method.SoilCount(); ++i)
    if (const TClassificationSoil *soil = method.Soils().Get(i); soil && flat.contains(soil->Name))
      names << soil->Name;
  return names;
}

class FirstHour : public SondrelWindowFixture
{
};

// A new user's first log: a real file opened, classified from the menu, printed to PDF; the soil
// column names real soils, which needs the chart library beside the program.
TEST_F(FirstHour, ClassifiedFromTheMenuTheLogNamesClaysAndSands)
{
  TSondrelMainWindow &window = Start();
  const QString gef = CopyReal("gef/cpt.gef", "cpt.gef");
  ASSERT_TRUE(window.Shell().OpenTestFile(gef));
  QAction *robertson = MenuItem(window.ClassificationsMenu(), "Robertson 1990");
  ASSERT_NE(robertson, nullptr);
  robertson->trigger();
  EXPECT_EQ(window.StatusPanelText(2), "Classification by Robertson 1990");

  const QString pdf = dir.filePath("log.pdf");
  ASSERT_GT(window.PrintToPdf(pdf), 0);
  const QString text = PdfText(pdf);
  const TClassification *method = ListaKlasyfikacji->GetClassificationByNumber(2);
  ASSERT_NE(method, nullptr);
  const QStringList names = SoilNamesIn(text, *method);
  EXPECT_TRUE(names.filter("lay").size() > 0 && names.filter("and").size() > 0)
      << "soils named: " << names.join(" | ").toStdString();
  EXPECT_FALSE(text.contains("Unknown"));

  // Saved and opened again, the test comes back with its method and its soil column.
  window.SaveFile();
  const QString saved = window.Shell().Test().FileName;
  ASSERT_TRUE(saved.endsWith(".xcpd")) << saved.toStdString();
  program.reset();
  TSondrelMainWindow &again = Start({"-f", saved});
  ASSERT_TRUE(again.Shell().TestOpen());
  EXPECT_EQ(again.StatusPanelText(2), "Classification by Robertson 1990");
  EXPECT_TRUE(again.Shell().Test().SlupekWidoczny);
  const QString reopened = dir.filePath("reopened.pdf");
  ASSERT_GT(again.PrintToPdf(reopened), 0);
  // The program's classification list is a new one.
  const TClassification *reloaded = ListaKlasyfikacji->GetClassificationByNumber(2);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(SoilNamesIn(PdfText(reopened), *reloaded), names);
}

// On fresh settings the three preset graphs are scaled by their channels' ranges, not 0..1.
TEST_F(FirstHour, FirstPageAxesTakeTheChannelRanges)
{
  TSondrelMainWindow &window = Start({"-f", CopyReal("gef/cpt.gef", "cpt.gef")});
  ASSERT_TRUE(window.Shell().TestOpen());
  const QString pdf = dir.filePath("first.pdf");
  ASSERT_GT(window.PrintToPdf(pdf), 0);
  QProcess first;
  first.start("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
  first.waitForFinished(60000);
  const QString text = QString::fromUtf8(first.readAllStandardOutput());
  // The inner labels of each axis: only its channel's range gives these steps.
  for (const char *labels :
       {"0\\.0\\s+10\\.0\\s+20\\.0\\s+30\\.0\\s+40\\.0\\s", "0\\.1\\s+0\\.2\\s+0\\.3\\s+0\\.4\\s",
        "0\\.00\\s+0\\.50\\s+1\\.00\\s+1\\.50\\s+2\\.00"})
    EXPECT_TRUE(text.contains(QRegularExpression(QLatin1String(labels)))) << labels << "\n"
                                                                          << text.toStdString();
  for (const char *caption : {"qc [MPa]", "fs [MPa]", "u2 [MPa]"})
    EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;
}

} // namespace

namespace
{
QByteArray Sha256Of(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}
} // namespace

TEST_F(SondrelWindow, SaveAsksBeforeReplacingAnotherFileOfItsName)
{
  // An earlier Save As left the interpreted twin of the GEF file beside it.
  const QString gef = CopyReal("gef/cpt.gef", "cpt.gef");
  const QString twin = dir.filePath("cpt.xcpd");
  {
    QFile file(twin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<interpreted layers kept by hand/>");
  }
  const QByteArray before = Sha256Of(twin);
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());

  // No: the twin stays byte for byte and the test stays open under its own name.
  answers.queueAnswer(ui::No);
  window.Action("fileSave")->trigger();
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_TRUE(answers.shown[0].text.contains("cpt.xcpd")) << answers.shown[0].text.toStdString();
  EXPECT_EQ(Sha256Of(twin), before);
  EXPECT_TRUE(window.Shell().TestOpen());
  EXPECT_EQ(window.Shell().Test().FileName, gef);

  // Yes to the close question, then No to the replacement: nothing is written, nothing closes.
  answers.queueAnswer(ui::Yes);
  answers.queueAnswer(ui::No);
  window.Exit();
  EXPECT_EQ(answers.shown.size(), 3u);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Sha256Of(twin), before);

  // Yes replaces it with the test; saving again writes to the test's own file without a question.
  answers.queueAnswer(ui::Yes);
  window.Action("fileSave")->trigger();
  EXPECT_EQ(answers.shown.size(), 4u);
  EXPECT_NE(Sha256Of(twin), before);
  EXPECT_EQ(window.Shell().Test().FileName, twin);
  window.Action("fileSave")->trigger();
  EXPECT_EQ(answers.shown.size(), 4u);
  answers.queueAnswer(ui::No);
  window.Exit();
}
