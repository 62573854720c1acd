/*
 * Exercises the options, file association and folder dialogs, partly as plain objects and partly
 * through the window or function that shows them modally. For the options, FillFrom loads the
 * controls from BrowserState(), the test changes them, and StoreInto writes them back. Modal
 * dialogs are answered by a handler given to WhenModal, which must be registered before the call
 * that opens the dialog. BrowserState() is shared, so the tests look there for what a confirmed
 * dialog left behind and what a cancelled one did not.
 */
#include "BrowserDialogs.h"
#include "BrowserFiles.h"
#include "BrowserUiFixture.h"
#include "IniFile.h"
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

class BrowserDialogsTest : public BrowserUiFixture
{
};

TEST_F(BrowserDialogsTest, TheViewTypeFixesTheGraphsAndTheTrackBarPicksTheParameterLists)
{
  TOpcjeF dialog;
  dialog.FillFrom(BrowserState());
  // Three graphs at the start, so the lists with index 0 to 2 are enabled and index 3 is not.
  EXPECT_EQ(dialog.tbGraphs->value(), 3);
  EXPECT_TRUE(dialog.cbParameter[2]->isEnabled());
  EXPECT_FALSE(dialog.cbParameter[3]->isEnabled());
  dialog.tbGraphs->setValue(1);
  EXPECT_FALSE(dialog.cbParameter[1]->isEnabled());
  EXPECT_FALSE(dialog.lbParameter[1]->isEnabled());
  // The second view type sets three graphs and locks the track bar, even though 1 was chosen
  // before. Going back to the first type unlocks it.
  dialog.rgViewType->button(1)->click();
  EXPECT_EQ(dialog.tbGraphs->value(), 3);
  EXPECT_FALSE(dialog.tbGraphs->isEnabled());
  dialog.rgViewType->button(0)->click();
  EXPECT_TRUE(dialog.tbGraphs->isEnabled());
  EXPECT_EQ(dialog.cbParameter[0]->count(), 500);
  // The labels count from 1, so the last index, 499, shows [500].
  EXPECT_TRUE(dialog.cbParameter[0]->itemText(499).startsWith("[500] "));
}

TEST_F(BrowserDialogsTest, OkIsRefusedForAnEmptyOrReversedDepthRange)
{
  struct Case {
    QString min, max, message;
    bool accepted;
  } cases[] = {
      {"", "5", "Value can't be empty.", false},
      {"0", "", "Value can't be empty.", false},
      {"10", "5", "Please check your ranges", false},
      {"5", "5", "", true},
  };
  for (const Case &c : cases) {
    // Messages pile up over the cases. Clearing them makes value(0) the message of this case, and
    // with none shown value(0) is an empty string, which is what the accepted case expects.
    user.shown.clear();
    // A fresh dialog for each case, so that no result is carried over from the one before.
    TOpcjeF dialog;
    dialog.FillFrom(BrowserState());
    dialog.edMin->setText(c.min);
    dialog.edMax->setText(c.max);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted)
        << c.min.toStdString() << "/" << c.max.toStdString();
    EXPECT_EQ(shownTexts().value(0), c.message);
  }
}

TEST_F(BrowserDialogsTest, OnlyAChangedFileMaskAsksForTheFilesToBeReadAgain)
{
  TOpcjeF dialog;
  dialog.FillFrom(BrowserState());
  // Cleared first, so that a flag already set cannot be taken for the effect of StoreInto.
  BrowserState().ReloadNeeded = false;
  dialog.cbTitle1->setCurrentIndex(5);
  dialog.StoreInto(BrowserState());
  EXPECT_FALSE(BrowserState().ReloadNeeded);
  EXPECT_EQ(BrowserState().ViewSettings.Title1, 5);
  dialog.lbFileMask->item(1)->setCheckState(Qt::Unchecked); // format 2, GEF
  dialog.StoreInto(BrowserState());
  EXPECT_TRUE(BrowserState().ReloadNeeded);
  EXPECT_FALSE(BrowserState().Scans(2));
  EXPECT_TRUE(BrowserState().Scans(1));
}

TEST_F(BrowserDialogsTest, UntickingGefInTheOptionsRescansWithoutItsFiles)
{
  ASSERT_TRUE(copyReal("gef/cpt.gef", tests() + "cpt.gef"));
  ASSERT_TRUE(copyReal("bro/example.xml", tests() + "bro.xml"));
  open();
  ASSERT_TRUE(scan(tests()));
  ASSERT_EQ(window->Scan().Tiles().size(), 2u);
  // A copy of the list, kept to tell a mere redraw from a new reading: equal entries mean that the
  // tests were not loaded again.
  const auto loaded = window->Scan().Tests();
  // Confirmed without a mask change: the tiles are only drawn again, the tests stay.
  WhenModal([](QDialog *dialog) { dialog->accept(); });
  finished = false;
  window->SettingsClick();
  ASSERT_TRUE(waitForScan());
  EXPECT_EQ(window->Scan().Tests(), loaded);
  EXPECT_EQ(window->Scan().Tiles().size(), 2u);

  WhenModal([](QDialog *dialog) {
    // The handler gets a plain QDialog and the cast is not checked at run time, so this relies on
    // SettingsClick opening a TOpcjeF.
    static_cast<TOpcjeF *>(dialog)->lbFileMask->item(1)->setCheckState(Qt::Unchecked);
    dialog->accept();
  });
  finished = false;
  window->SettingsClick();
  ASSERT_TRUE(waitForScan());
  ASSERT_EQ(window->Scan().Tiles().size(), 1u);
  EXPECT_NE(window->Scan().Tests().front(), loaded.front());
  EXPECT_FALSE(BrowserState().FileMasks.contains("*.GEF", Qt::CaseInsensitive));
}

TEST_F(BrowserDialogsTest, AnAddedAssociationIsWrittenOnOkAndCancelKeepsTheListsAsTheyWere)
{
  const QString file = data() + "Assig.ini";
  // Both runs type the same input and differ only in how the dialog is closed, so any difference
  // in the outcome comes from Cancel or OK.
  const auto addAbc = [](QDialog *dialog) {
    auto *form = static_cast<TAssForm *>(dialog);
    form->cbFileType->setCurrentText("Hogentogler USA (*.CPD)");
    form->ExtE->setText("abc");
    form->DescE->setText("crew notes");
    form->btnAdd->click();
  };
  WhenModal([&](QDialog *dialog) {
    addAbc(dialog);
    dialog->reject();
  });
  EXPECT_FALSE(ShowFileAssociations(file));
  EXPECT_TRUE(BrowserState().Associations[9].empty()) << "what was cancelled is not used later";
  EXPECT_FALSE(QFile::exists(file));

  WhenModal([&](QDialog *dialog) {
    addAbc(dialog);
    dialog->accept();
  });
  EXPECT_TRUE(ShowFileAssociations(file));
  const IniFile ini(file);
  // The file has one section for each file type: Length holds the number of entries, and keys
  // counted from 0 hold pattern and description joined by @. The typed abc is stored as *.abc.
  EXPECT_EQ(ini.readInteger(QStringLiteral("Hogentogler USA (*.CPD)"), QStringLiteral("Length"), 0), 1);
  EXPECT_EQ(ini.readString(QStringLiteral("Hogentogler USA (*.CPD)"), QStringLiteral("0")),
            "*.abc@crew notes");
  ASSERT_EQ(BrowserState().Associations[9].size(), 1u);
  // A Hogentogler test copied later takes its .abc file along.
  const QStringList files = FilesOfTest(tests() + "H1.CPD", BrowserState().Associations[9], true);
  EXPECT_EQ(files.size(), 1) << "no .abc file yet";
  // An empty file is enough. Once it exists, the same call returns two names instead of one.
  QFile abc(tests() + "H1.abc");
  ASSERT_TRUE(abc.open(QIODevice::WriteOnly));
  abc.close();
  EXPECT_EQ(FilesOfTest(tests() + "H1.CPD", BrowserState().Associations[9], true).size(), 2);
}

TEST_F(BrowserDialogsTest, TheAssociationButtonsCheckWhatWasTyped)
{
  // One element more than there are formats, so a format number is used as the index directly:
  // lists[2] is GEF.
  std::array<TRozszerzenia, BrowserFormatCount + 1> lists;
  lists[2] = {{"*.txt", "old"}};
  TAssForm form(lists);
  form.cbFileType->setCurrentText("GEF (*.GEF)");
  ASSERT_EQ(form.FileAss->topLevelItemCount(), 1);
  EXPECT_FALSE(form.btnRemove->isEnabled());
  form.btnAdd->click();
  EXPECT_EQ(shownTexts().value(0), "Please fill a extension");
  form.FileAss->setCurrentItem(form.FileAss->topLevelItem(0));
  EXPECT_TRUE(form.btnReplace->isEnabled());
  // The answer is queued before the click because the question comes first and the extension is
  // checked only after Yes. That fixes the order of messages 1 and 2, message 0 being the one from
  // the Add button.
  user.queueAnswer(ui::Yes);
  form.ExtE->setText("abc");
  form.btnReplace->click();
  EXPECT_EQ(shownTexts().value(1), "Are you sure ?");
  EXPECT_EQ(shownTexts().value(2), "Not correct extension");
  user.queueAnswer(ui::Yes);
  // Replace stores the text as typed. It refuses abc, which has no dot, and keeps a.b unchanged,
  // while Add in the test above turned abc into *.abc.
  form.ExtE->setText("a.b");
  form.DescE->setText("new");
  form.btnReplace->click();
  EXPECT_EQ(form.Associations()[2].front().Extension, "a.b");
  EXPECT_EQ(form.Associations()[2].front().Description, "new");
  user.queueAnswer(ui::Yes);
  form.btnRemove->click();
  EXPECT_TRUE(form.Associations()[2].empty());
  EXPECT_EQ(lists[2].size(), 1u) << "the dialog works on its own copy";
}

TEST_F(BrowserDialogsTest, TheFolderDialogHandsBackWhatWasTypedOnlyOnOk)
{
  // Passed in as the starting folder and overwritten only when the dialog is accepted. After
  // Cancel the call returns false and the text typed in the dialog is dropped.
  QString folder = "/start";
  WhenModal([](QDialog *dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit *>("edFolder")->text(), QDir::toNativeSeparators("/start"));
    dialog->findChild<QLineEdit *>("edFolder")->setText("/chosen");
    dialog->reject();
  });
  EXPECT_FALSE(SelectDirectory(folder));
  EXPECT_EQ(folder, "/start");
  WhenModal([](QDialog *dialog) {
    dialog->findChild<QLineEdit *>("edFolder")->setText("/chosen");
    dialog->accept();
  });
  EXPECT_TRUE(SelectDirectory(folder));
  EXPECT_EQ(folder, "/chosen");
}

} // namespace
