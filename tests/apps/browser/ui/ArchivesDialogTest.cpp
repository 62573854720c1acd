/*
 * Works the archives dialog as a user would: opens it on a folder, waits for the list, ticks a row
 * and saves through a file dialog that is answered from code. The saved archive is then loaded
 * back and counted. A second test opens a folder that does not exist.
 */
#include "ArchivesDialog.h"
#include "ClassifiedTest.h"
#include "FileWorksUiFixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

class ArchivesDialogTest : public FileWorksUiFixture
{
protected:
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    FileWorksUiFixture::TearDown();
  }
};

TEST_F(ArchivesDialogTest, ListFillsOnceShownAndSaveProposesTheProjectAndSaysOK)
{
  classifiedtest::methods();
  for (const char *name : {"a", "b"}) {
    auto t = makeTest();
    t->SetHeaderText(100, QString::fromLatin1(name));
    t->SetHeaderText(1, QStringLiteral("Harbour"));
    // Only a is classified, so it alone starts out ticked.
    if (*name == 'a')
      classifiedtest::classify(*t, 1, {{0, 2, 1}});
    ASSERT_TRUE(TDaneSondowaniaInOut::SaveToFile(dir.filePath(QStringLiteral("%1.xcpd").arg(name)), t.get()));
  }
  TfrmExportFileGroup form(dir.path());
  EXPECT_EQ(form.windowTitle(), "Archives");
  EXPECT_FALSE(form.edDirectory->isEnabled());
  EXPECT_EQ(form.edRawDirectory->text(), dir.path());
  EXPECT_EQ(form.lvFiles->topLevelItemCount(), 0);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The rows may arrive after the window is exposed, so the test polls for them instead of
  // counting at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.lvFiles->topLevelItemCount() == 2; }))
      << form.lvFiles->topLevelItemCount() << " rows";
  EXPECT_EQ(form.lvFiles->topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(form.lvFiles->topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(form.lvFiles->topLevelItem(1)->text(2), "not exists");
  EXPECT_TRUE(form.btnSave->isEnabled());

  form.lvFiles->topLevelItem(1)->setCheckState(0, Qt::Checked);
  QString proposed;
  // Registered before the click, because the file dialog opens during the click and has to be
  // answered there.
  WhenModal(
      [&](QDialog *aDialog) {
        auto *files = qobject_cast<QFileDialog *>(aDialog);
        ASSERT_TRUE(files);
        proposed = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        files->setDirectory(dir.path());
        // QFileDialog makes done protected, so the call goes through QDialog, where it is public.
        // Being virtual, it still runs the file dialog's own version.
        static_cast<QDialog *>(files)->done(QDialog::Accepted);
      },
      &form);
  QTest::mouseClick(form.btnSave, Qt::LeftButton);
  EXPECT_EQ(proposed, "Harbour");
  EXPECT_EQ(shownTexts(), QStringList{"OK"});
  TListDaneSondowania back;
  // The proposed name has no suffix, but the file gets .xcpdx.
  ASSERT_TRUE(TDaneSondowaniaInOut::LoadMultifile(&back, dir.filePath("Harbour.xcpdx")));
  EXPECT_EQ(back.Count(), 2);
  EXPECT_EQ(form.barProgress->value(), form.barProgress->maximum());
}

TEST_F(ArchivesDialogTest, MissingFolderLeavesSaveDisabled)
{
  TfrmExportFileGroup form(dir.filePath("none"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.btnSave->isEnabled(); }));
  EXPECT_EQ(form.lvFiles->topLevelItemCount(), 0);
}

} // namespace
