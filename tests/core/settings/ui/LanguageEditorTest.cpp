// "Edit language" over a language folder of the test's own: adding, naming, switching, saving and
// deleting translation files, and the names that cannot become files.
#include "LanguageEditor.h"

#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class LanguageEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkpath("Language"));
  }
  QString folder() const { return LanguageDirectory(config.path()); }
  // A translation file written by the model, listed as the program lists it.
  void writeLanguage(const QString &fileStem, const QString &name)
  {
    TCPT_Language language;
    language.LanguageName = name;
    ASSERT_TRUE(language.SaveToXML(QDir(folder()).filePath(fileStem + ".cptlng")));
  }
  void reload() { ReloadLanguageFileList(config.path(), files); }
  QStringList listed(const TfrmLangEdit &form) const
  {
    QStringList names;
    for (int i = 0; i < form.Languages()->count(); ++i)
      names << form.Languages()->item(i)->text();
    return names;
  }

  QTemporaryDir config;
  TCPTLanguageFileList files;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
};

TEST_F(LanguageEditor, NewLanguageTakesTheFirstFreeNumberedFileAndShowsDefaults)
{
  writeLanguage("Polski", "Polski");
  writeLanguage("Polski1", "Polski bis");
  reload();
  TfrmLangEdit form(config.path(), files);
  ASSERT_EQ(form.Languages()->count(), 2);
  answers.queueText("Polski");
  form.AddLanguage();
  const QString created = QDir(folder()).filePath("Polski2.cptlng");
  EXPECT_TRUE(QFile::exists(created));
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.back()->FName, created);
  EXPECT_EQ(form.Languages()->currentItem()->text(), "Polski");
  EXPECT_EQ(form.Language()->LanguageName, "Polski");

  // The first section shows its default texts; Save writes what was typed over one of them.
  ASSERT_GT(form.Grid()->rowCount(), 0);
  EXPECT_EQ(form.Grid()->item(0, 1)->text(), form.Grid()->item(0, 0)->text());
  const int id = form.Language()->Get(0)->Get(0)->Get(0)->ID;
  form.Grid()->item(0, 1)->setText("Nazwa");
  form.Save();
  EXPECT_FALSE(form.Language()->Changed());
  TCPT_Language reread;
  reread.FileName = created;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.LanguageName, "Polski");
  EXPECT_EQ(reread.GetItem(id)->Translated(), "Nazwa");
}

TEST_F(LanguageEditor, RefusesTheReservedNameAndNamesThatLeaveTheFolder)
{
  reload();
  TfrmLangEdit form(config.path(), files);
  for (const char *name : {"default", "DeFaUlT"}) {
    answers.queueText(QString::fromLatin1(name));
    form.AddLanguage();
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().text,
              " You can not use 'Default' as a language name because this is reserved word");
  }
  for (const char *name : {"../../x", "..\\..\\x", "a/b", "a\tb", "what?", ".."}) {
    answers.queueText(QString::fromLatin1(name));
    form.AddLanguage();
    EXPECT_EQ(answers.shown.back().text,
              QStringLiteral("The language name \"%1\" cannot be used as a file name.").arg(name));
  }
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(form.Languages()->count(), 0);
  EXPECT_FALSE(QFile::exists(QDir(config.path()).filePath("x.cptlng")));
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 0);
}

TEST_F(LanguageEditor, SwitchingAfterAnEditAsksToSaveAndYesWritesIt)
{
  writeLanguage("English2", "English2");
  writeLanguage("Deutsch", "Deutsch");
  reload();
  TfrmLangEdit form(config.path(), files);
  ASSERT_EQ(form.Languages()->count(), 2);
  const QString first = form.Languages()->item(0)->text();
  const QString firstFile = form.Languages()->item(0)->data(Qt::UserRole).toString();
  ASSERT_GT(form.Grid()->rowCount(), 0);
  const int id = form.Language()->Get(0)->Get(0)->Get(0)->ID;
  form.Grid()->item(0, 1)->setText("Übersetzt");
  answers.queueAnswer(ui::Yes);
  form.Languages()->setCurrentRow(1);
  ASSERT_EQ(answers.shown.size(), 1u);
  EXPECT_EQ(answers.shown[0].text,
            QStringLiteral("Language \"%1\" has been changed. Do you want to save changes?").arg(first));
  EXPECT_EQ(form.Language()->LanguageName, form.Languages()->item(1)->text());

  TCPT_Language reread;
  reread.FileName = firstFile;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.GetItem(id)->Translated(), "Übersetzt");
}

TEST_F(LanguageEditor, RenameWritesTheNewNameAndRefusesBlankOnes)
{
  writeLanguage("Dansk", "Dansk");
  reload();
  TfrmLangEdit form(config.path(), files);
  answers.queueText("  ");
  form.RenameLanguage();
  EXPECT_EQ(answers.shown.back().text, "Language name cannot be empty.");
  answers.queueText("Danish");
  form.RenameLanguage();
  EXPECT_EQ(form.Languages()->item(0)->text(), "Danish");
  EXPECT_EQ(files[0]->LangName, "Danish");
  TCPTLanguageFile check;
  check.FName = files[0]->FName;
  ASSERT_TRUE(check.CheckFile());
  EXPECT_EQ(check.LangName, "Danish");
}

TEST_F(LanguageEditor, DeletingTheOnlyLanguageEmptiesTheListsAndRemovesOnlyItsFile)
{
  writeLanguage("Solo", "Solo");
  QFile outside(QDir(config.path()).filePath("keep.cptlng"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  reload();
  TfrmLangEdit form(config.path(), files);
  // Cancel keeps it.
  answers.queueAnswer(ui::Cancel);
  form.DeleteLanguage();
  EXPECT_EQ(answers.shown.back().text, "Are you sure to delete \"Solo\" language?");
  EXPECT_EQ(form.Languages()->count(), 1);
  answers.queueAnswer(ui::Ok);
  form.DeleteLanguage();
  EXPECT_EQ(form.Languages()->count(), 0);
  EXPECT_EQ(form.Groups()->count(), 0);
  EXPECT_EQ(form.Sections()->count(), 0);
  EXPECT_EQ(form.Grid()->rowCount(), 0);
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("Solo.cptlng")));
  EXPECT_TRUE(QFile::exists(outside.fileName()));

  // An entry pointing outside the folder leaves its file in place when deleted.
  auto stray = std::make_unique<TCPTLanguageFile>();
  stray->FName = outside.fileName();
  stray->LangName = "Stray";
  files.push_back(std::move(stray));
  TfrmLangEdit second(config.path(), files);
  answers.queueAnswer(ui::Ok);
  second.DeleteLanguage();
  EXPECT_TRUE(QFile::exists(outside.fileName()));
  EXPECT_TRUE(files.empty());
}

TEST_F(LanguageEditor, SaveAndCloseReportsItself)
{
  reload();
  TfrmLangEdit form(config.path(), files);
  EXPECT_FALSE(form.SavedAndClosed());
  form.findChild<QPushButton *>("btnSaveClose")->click();
  EXPECT_TRUE(form.SavedAndClosed());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
