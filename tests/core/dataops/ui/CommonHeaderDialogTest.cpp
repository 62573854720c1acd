/*
 * Checks a dialog that writes the same header values into several test files, by calling its
 * button handlers directly and then reading its frame, its file list and the files on disk. The
 * fixture replaces the two global hooks that supply fields and files, so a test sets `wanted` or
 * `files` and then presses the matching add button. A field has to be in the frame before a value
 * can be typed for it, and Execute needs both fields and files.
 */
#include "CommonHeaderDialog.h"

#include "DialogFixture.h"
#include "HeaderField.h"
#include "TestFileLoader.h"

#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace
{

class CommonHeaderDialog : public DialogFixture
{
protected:
  void SetUp() override
  {
    DialogFixture::SetUp();
    savedFields = AddHeaderFieldsHook();
    savedFiles = TestFilesChooser();
    // Both lambdas read their member at the moment of the press, so a test can change the choice
    // between presses. With `wanted` empty the hook returns false and leaves the ids as they were.
    AddHeaderFieldsHook() = [this](const TDaneSondowania &, std::vector<int> &ids) {
      ids.insert(ids.end(), wanted.begin(), wanted.end());
      return !wanted.empty();
    };
    TestFilesChooser() = [this] { return files; };
  }
  void TearDown() override
  {
    // The hooks are global and the lambdas hold this fixture, so they are put back before it is
    // destroyed; otherwise a later test would call into a dead object.
    AddHeaderFieldsHook() = savedFields;
    TestFilesChooser() = savedFiles;
    DialogFixture::TearDown();
  }
  // Row of the field in the frame.
  static int rowOf(const TfrmMacro7 &dialog, int id)
  {
    // The field id is kept in the user data of column 0. Callers use the item of the returned row
    // at once, so the field must have been added to the frame before.
    for (int row = 0; row < dialog.Frame()->rowCount(); ++row)
      if (dialog.Frame()->item(row, 0)->data(Qt::UserRole).toInt() == id)
        return row;
    return -1;
  }

  std::vector<int> wanted;
  QStringList files;
  std::function<bool(const TDaneSondowania &, std::vector<int> &)> savedFields;
  std::function<QStringList()> savedFiles;
};

TEST_F(CommonHeaderDialog, ExecuteNeedsFieldsAndFiles)
{
  TfrmMacro7 dialog;
  // Fields are checked before files: this press, with neither, reports the missing field, and the
  // second one, with field 1 added, gets as far as the files.
  dialog.btnExecuteClick();
  wanted = {1};
  dialog.btnAddFieldClick();
  dialog.btnExecuteClick();
  EXPECT_EQ(shownTexts(), (QStringList{"Please select any header element to change", "Please add some files first"}));
}

TEST_F(CommonHeaderDialog, ClassicFileGetsAnXmlTwinAndAnInvalidValueWritesNothing)
{
  const QString cpd = CopyClassicFixture(dir, "a.cpd");
  const QByteArray before = FileDigest(cpd);
  TfrmMacro7 dialog;
  wanted = {1, 104};
  dialog.btnAddFieldClick();
  ASSERT_EQ(dialog.Frame()->rowCount(), 2);
  files = {cpd, cpd};
  dialog.btnAddFilesClick();
  EXPECT_EQ(dialog.Files()->count(), 1) << "no repeats";
  // Field 1 gets a valid text and 104 an invalid one, which shows that the whole frame is checked
  // before any part of it is stored.
  dialog.Frame()->item(rowOf(dialog, 1), 1)->setText("Harbour");
  dialog.Frame()->item(rowOf(dialog, 104), 1)->setText("abc");
  dialog.btnExecuteClick();
  EXPECT_EQ(shownTexts(), QStringList{"Please correct header values"});
  const QString xml = dir.filePath("a.xcpd");
  EXPECT_FALSE(QFileInfo::exists(xml));
  EXPECT_NE(dialog.Working().HeaderText(1), "Harbour") << "nothing stored from a refused frame";

  dialog.Frame()->item(rowOf(dialog, 104), 1)->setText("1.5");
  dialog.btnExecuteClick();
  EXPECT_EQ(shownTexts().last(), "Finished");
  EXPECT_TRUE(QFileInfo::exists(xml));
  EXPECT_EQ(FileDigest(cpd), before);
  // The maximum is the number of listed files, 1 here although the path was chosen twice.
  EXPECT_EQ(dialog.Progress()->maximum(), 1);
  EXPECT_FALSE(dialog.Progress()->isVisible());
}

TEST_F(CommonHeaderDialog, CopyValuesTakesTheChosenFieldsOfTheOneSelectedFile)
{
  auto source = makeTest(3, 0.02, {{1, {1, 2, 3}}});
  source->GetHeaderField(1)->SetValue("Harbour");
  source->SetHeaderNative(104, 2.5);
  source->GetHeaderField(110)->SetValue("Not chosen");
  source->FileName = dir.filePath("source.xcpd");
  ASSERT_TRUE(SaveTestFile(*source, cpdXML));
  TfrmMacro7 dialog;
  wanted = {1, 104};
  dialog.btnAddFieldClick();
  // The second path is not written to disk: it can be listed, but not read.
  files = {source->FileName, dir.filePath("missing.xcpd")};
  dialog.btnAddFilesClick();
  const QString before = dialog.Frame()->item(rowOf(dialog, 1), 1)->text();

  // Both files selected, or only the unreadable one: the frame stays.
  dialog.Files()->selectAll();
  dialog.btnCopyValuesClick();
  dialog.Files()->clearSelection();
  dialog.Files()->item(1)->setSelected(true);
  dialog.btnCopyValuesClick();
  EXPECT_EQ(dialog.Frame()->item(rowOf(dialog, 1), 1)->text(), before);

  dialog.Files()->clearSelection();
  dialog.Files()->item(0)->setSelected(true);
  dialog.btnCopyValuesClick();
  EXPECT_EQ(dialog.Frame()->item(rowOf(dialog, 1), 1)->text(), "Harbour");
  EXPECT_DOUBLE_EQ(dialog.Frame()->item(rowOf(dialog, 104), 1)->text().toDouble(), 2.5);
  EXPECT_NE(dialog.Working().HeaderText(110), "Not chosen") << "only the chosen fields";
}

TEST_F(CommonHeaderDialog, FilesAreRemovedOnlyWhileSelectedAndFieldsComeFromTheChooser)
{
  // Without a hook the dialog asks through the scripted user, whose queued choice 0 takes the
  // first entry offered.
  AddHeaderFieldsHook() = nullptr;
  TfrmMacro7 dialog;
  user.queueChoice(0);
  dialog.btnAddFieldClick();
  EXPECT_EQ(user.prompts, QStringList{"Add header elements"});
  EXPECT_EQ(dialog.Fields().size(), 1u);
  dialog.btnClearFieldsClick();
  EXPECT_EQ(dialog.Frame()->rowCount(), 0);
  files = {"x.xcpd", "y.xcpd"};
  dialog.btnAddFilesClick();
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  dialog.Files()->item(0)->setSelected(true);
  EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
  dialog.btnRemoveFilesClick();
  ASSERT_EQ(dialog.Files()->count(), 1);
  EXPECT_EQ(dialog.Files()->item(0)->text(), "y.xcpd");
  dialog.btnClearFilesClick();
  EXPECT_EQ(dialog.Files()->count(), 0);
}

} // namespace
