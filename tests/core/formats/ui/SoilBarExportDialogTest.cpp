/*
 * Drives the dialog that exports a sounding's soil bar to a hole file, covering the checks behind
 * OK, the file dialog that follows and the outcome of closing. The fixture builds a sounding of
 * five readings with one classified layer and an empty temporary directory. A test either works on
 * a dialog object directly or lets ShowSoilBarExport open it, with callbacks registered beforehand
 * playing the user.
 */
#include "SoilBarExportDialog.h"

#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "HeaderField.h"
#include "MarventoHole.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "SoilBar.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

class SoilBarExportDialog : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    ProgramLikeFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    test.SetCount(5);
    // Depths run 0, 0.5, 1, 1.5 and 2, so the layer from 0 to 1 lies inside the sounding.
    for (int i = 0; i < 5; ++i)
      test.Glebokosc()->SetValue(i, i * 0.5);
    test.GetHeaderField(204)->SetNativeValue(10.0);
    test.SetMethodID(1);
    TClassificationLayer *a = test.SoilBar()->AppendLayer(1);
    a->Top = 0;
    a->Thickness = 1;
    a->NrKlasy = 1;
  }
  // An empty text stands for no message, because back() on an empty container is undefined.
  QString lastMessage() const { return user.shown.empty() ? QString() : user.shown.back().text; }

  QTemporaryDir dir;
  TDaneSondowania test;
};

} // namespace

TEST_F(SoilBarExportDialog, ChecksNameAndPositionAndOffersOnlyDontExport)
{
  TfrmMarventoExport dialog(test);
  auto *density = Child<QComboBox>(dialog, "edID");
  ASSERT_EQ(density->count(), 1);
  EXPECT_EQ(density->itemText(0), QStringLiteral("Don't export"));

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // A name made only of blanks has to be refused like a missing one.
  Child<QLineEdit>(dialog, "edHoleN")->setText(QStringLiteral("   "));
  Child<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(lastMessage(), QStringLiteral("Enter hole name"));
  EXPECT_TRUE(Child<QLineEdit>(dialog, "edHoleN")->hasFocus());
  Child<QLineEdit>(dialog, "edHoleN")->setText(QStringLiteral("S1"));
  Child<QLineEdit>(dialog, "edX")->setText(QStringLiteral("abc"));
  Child<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(lastMessage(), QStringLiteral("Enter X position"));
  EXPECT_TRUE(Child<QLineEdit>(dialog, "edX")->hasFocus());
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SoilBarExportDialog, CancelledSaveKeepsTheDialogAndOkWritesTheHoleFile)
{
  const QString path = dir.filePath(QStringLiteral("hole.khf"));
  bool stayedOpen = false;
  WhenShown<TfrmMarventoExport>([&](TfrmMarventoExport &d) {
    Child<QLineEdit>(d, "edHoleN")->setText(QStringLiteral("S1"));
    // Registered before the click, so the answer is waiting when OK brings up the file dialog.
    WhenShown<QFileDialog>([](QFileDialog &save) { save.reject(); });
    Child<QPushButton>(d, "btnOK")->click();
    stayedOpen = d.isVisible();
    WhenShown<QFileDialog>([path](QFileDialog &save) {
      save.selectFile(path);
      // QFileDialog::accept is protected, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(&save, "accept");
    });
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_TRUE(ShowSoilBarExport(test));
  EXPECT_TRUE(stayedOpen);
  TMarventoHole hole;
  ASSERT_TRUE(ReadHoleFile(path, hole));
  EXPECT_EQ(hole.HoleName, QStringLiteral("S1"));
  EXPECT_EQ(hole.Layers().Count(), 1);
}

TEST_F(SoilBarExportDialog, ClosingWritesNothing)
{
  WhenShown<TfrmMarventoExport>([](TfrmMarventoExport &d) { d.close(); });
  EXPECT_FALSE(ShowSoilBarExport(test));
  // The directory was empty at the start, so a stray file of whatever name would be noticed here.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
