// "Edit language" over a language folder of the test's own: adding, naming, switching, saving and
// deleting translation files, and the names that cannot become files.
#include "LanguageEditor.h"

#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace
{

// Gives each test its own temporary folder, file list and scripted answers. A test writes its
// files first, then calls reload(), then builds the form, because the form shows what the list
// holds when it is constructed. The form changes that same list when languages are added, renamed
// or deleted, so tests check files as well as the widgets.
class LanguageEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    // A fatal failure in SetUp keeps the test body from running, so tests can rely on the folder
    // being there.
    ASSERT_TRUE(config.isValid());
    ASSERT_TRUE(QDir(config.path()).mkpath("Language"));
  }
  QString folder() const { return LanguageDirectory(config.path()); }
  // A translation file written by the model, listed as the program lists it.
  void writeLanguage(const QString &fileStem, const QString &name)
  {
    // The file stem and the language name are separate arguments because the two may differ, as
    // with "Polski1" and "Polski bis".
    TCPT_Language language;
    language.LanguageName = name;
    ASSERT_TRUE(language.SaveToXML(QDir(folder()).filePath(fileStem + ".cptlng")));
  }
  // Every text of the first section translated as prefix + its default.
  void writeTranslated(const QString &name, const QString &prefix)
  {
    // Building each text from its default lets a test work out the expected cell from the default
    // shown beside it.
    TCPT_Language language;
    language.LanguageName = name;
    TCPT_Language_Section *section = language.Get(0)->Get(0);
    for (int f = 0; f < section->Count(); ++f)
      section->Get(f)->SetTranslated(prefix + section->Get(f)->DefaultValue);
    ASSERT_TRUE(language.SaveToXML(QDir(folder()).filePath(name + ".cptlng")));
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
  // Declared after answers, whose address it holds, so that it is destroyed first.
  ui::ScopedInteraction scope{&answers};
};

TEST_F(LanguageEditor, NewLanguageTakesTheFirstFreeNumberedFileAndShowsDefaults)
{
  writeLanguage("Polski", "Polski");
  writeLanguage("Polski1", "Polski bis");
  reload();
  TfrmLangEdit form(config.path(), files);
  ASSERT_EQ(form.Languages()->count(), 2);
  // Replies are queued before the call that asks for them, since the question is put and answered
  // inside that call.
  answers.queueText("Polski");
  form.AddLanguage();
  // Polski and Polski1 are taken, so the number goes up to 2. File names decide this: the language
  // in Polski1 has another name.
  const QString created = QDir(folder()).filePath("Polski2.cptlng");
  EXPECT_TRUE(QFile::exists(created));
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.back()->FName, created);
  EXPECT_EQ(form.Languages()->currentItem()->text(), "Polski");
  EXPECT_EQ(form.Language()->LanguageName, "Polski");

  // The first section shows its default texts; Save writes what was typed over one of them.
  ASSERT_GT(form.Grid()->rowCount(), 0);
  // Column 0 holds the default text and column 1 the translation, so equal cells mean nothing has
  // been translated yet.
  EXPECT_EQ(form.Grid()->item(0, 1)->text(), form.Grid()->item(0, 0)->text());
  // The ID is kept because the model read back from disk is searched by ID, not by grid row.
  const int id = form.Language()->Get(0)->Get(0)->Get(0)->ID;
  form.Grid()->item(0, 1)->setText("Nazwa");
  form.Save();
  EXPECT_FALSE(form.Language()->Changed());
  // A separate model reads the file, so the check covers what reached the disk and not what the
  // form has in memory.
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
    // Calling back() on an empty list is undefined, so the test stops here if no message was
    // shown.
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().text,
              " You can not use 'Default' as a language name because this is reserved word");
  }
  // Covers both kinds of slash, a control character, a wildcard and the parent folder itself.
  for (const char *name : {"../../x", "..\\..\\x", "a/b", "a\tb", "what?", ".."}) {
    answers.queueText(QString::fromLatin1(name));
    form.AddLanguage();
    EXPECT_EQ(answers.shown.back().text,
              QStringLiteral("The language name \"%1\" cannot be used as a file name.").arg(name));
  }
  // A refused name must leave no trace: no entry in the list, no row in the form and no file in
  // the language folder.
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
  // The name and path are taken from row 0, so the test does not depend on the order in which the
  // folder is listed. Each item carries its file path under Qt::UserRole.
  const QString first = form.Languages()->item(0)->text();
  const QString firstFile = form.Languages()->item(0)->data(Qt::UserRole).toString();
  ASSERT_GT(form.Grid()->rowCount(), 0);
  const int id = form.Language()->Get(0)->Get(0)->Get(0)->ID;
  form.Grid()->item(0, 1)->setText("Übersetzt");
  // The row change below asks its question before it returns, so the answer has to be waiting
  // already.
  answers.queueAnswer(ui::Yes);
  form.Languages()->setCurrentRow(1);
  ASSERT_EQ(answers.shown.size(), 1u);
  // The question names the language being left, not the one just selected.
  EXPECT_EQ(answers.shown[0].text,
            QStringLiteral("Language \"%1\" has been changed. Do you want to save changes?").arg(first));
  // After a Yes the switch still goes through, and the form holds the language of row 1.
  EXPECT_EQ(form.Language()->LanguageName, form.Languages()->item(1)->text());

  TCPT_Language reread;
  reread.FileName = firstFile;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.GetItem(id)->Translated(), "Übersetzt");
}

TEST_F(LanguageEditor, LookingAtLanguagesAndLeavingThemAsksNothingAndWritesNothing)
{
  // The model writes empty table descriptions, which the grid shows as their defaults.
  writeLanguage("Alpha", "Alpha");
  writeLanguage("Beta", "Beta");
  reload();
  const QString alpha = QDir(folder()).filePath("Alpha.cptlng");
  // Returns an empty array when the file cannot be opened.
  const auto bytes = [](const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // Taken before a form exists, so a write made while opening, switching or closing would show up
  // in the final comparison.
  const QByteArray written = bytes(alpha);
  {
    // The inner block destroys the form before the checks, so closing it is covered too.
    TfrmLangEdit form(config.path(), files);
    ASSERT_EQ(form.Languages()->count(), 2);
    for (int row : {1, 0, 1})
      form.Languages()->setCurrentRow(row);
    answers.queueText("Gamma");
    // Adding a language also moves the selection, and that must not raise a save question either.
    form.AddLanguage();
    form.Languages()->setCurrentRow(0);
    form.Save();
  }
  // The streamed text is evaluated only on failure, when the list is not empty, so front() is
  // valid there.
  EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text.toStdString();
  EXPECT_EQ(bytes(alpha), written);
}

TEST_F(LanguageEditor, SwitchingShowsTheLanguagesTextsInRowsFittedAsQtFitsThem)
{
  const QString wordy = QStringLiteral("a translation long enough to wrap over several lines of its cell: ");
  writeTranslated("Short", "s ");
  writeTranslated("Wordy", wordy + wordy + wordy);
  reload();
  // The reference fits every row with Qt's own delegate, remembering nothing.
  TfrmLangEdit form(config.path(), files), reference(config.path(), files);
  // setItemDelegate does not take ownership, so the delegate is given the grid as its parent to be
  // deleted with it.
  reference.Grid()->setItemDelegate(new QStyledItemDelegate(reference.Grid()));
  // Rows are fitted to the columns' widths, which are final once the shown form is laid out.
  // The columns keep their widths through the font change below (a scroll bar that comes and goes
  // or row numbers in a wider font would change them), so only the font tells the heights apart.
  for (TfrmLangEdit *f : {&form, &reference}) {
    f->Grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f->Grid()->verticalHeader()->setFixedWidth(60);
    f->show();
  }
  QCoreApplication::processEvents();
  // Selects the named language in both forms, which keeps them in step for the comparison.
  // Choosing the row that is already current changes nothing in Qt.
  const auto open = [&](const QString &name) {
    for (TfrmLangEdit *f : {&form, &reference})
      for (int row = 0; row < f->Languages()->count(); ++row)
        if (f->Languages()->item(row)->text() == name)
          f->Languages()->setCurrentRow(row);
  };
  // The cells' texts and the rows' heights, as lines that read well when they differ.
  const auto shown = [](const TfrmLangEdit &f) {
    // Column widths go into the text as well, so that a difference in width is not mistaken for a
    // fault in the row heights.
    std::string text = "widths";
    for (int c = 0; c < 3; ++c)
      text += ' ' + std::to_string(f.Grid()->columnWidth(c));
    for (int r = 0; r < f.Grid()->rowCount(); ++r) {
      text += "\n" + std::to_string(f.Grid()->rowHeight(r));
      for (int c = 0; c < 3; ++c)
        text += " | " + f.Grid()->item(r, c)->text().toStdString();
    }
    return text;
  };
  const QString first = listed(form).front(), second = listed(form).back();
  std::map<QString, int> heights;
  // Each language is opened twice with the other in between, so a second visit, where remembered
  // heights may be used, is compared with the reference just like the first.
  for (const QString &name : {second, first, second, first}) {
    open(name);
    EXPECT_EQ(shown(form), shown(reference)) << name.toStdString();
    const QString prefix = name == "Short" ? "s " : wordy + wordy + wordy;
    EXPECT_EQ(form.Grid()->item(0, 1)->text(), prefix + form.Grid()->item(0, 0)->text());
    heights[name] = form.Grid()->rowHeight(0);
  }
  // Confirms that the long text really wraps; if both languages had equal rows, wrongly reused
  // heights could go unnoticed.
  EXPECT_GT(heights["Wordy"], heights["Short"]);

  // Heights remembered for one font are not used for another.
  const int widthBefore = form.Grid()->columnWidth(1);
  QFont large = form.Grid()->font();
  large.setPointSize(large.pointSize() * 2);
  for (TfrmLangEdit *f : {&form, &reference})
    f->Grid()->setFont(large);
  // The loop above ended on the first language, so another one must be opened before opening the
  // first again counts as a switch.
  open(second);
  open(first);
  EXPECT_EQ(shown(form), shown(reference));
  // The rows must have grown with the font, and the unchanged column width below shows that
  // rewrapping in narrower columns is not the reason.
  EXPECT_GT(form.Grid()->rowHeight(0), heights[first]);
  EXPECT_EQ(form.Grid()->columnWidth(1), widthBefore);
}

// The language shown when the form opens has its rows fitted to the columns of the shown form, as
// they are after switching to another language and back.
TEST_F(LanguageEditor, TheFirstLanguageShownHasItsRowsFittedAsAfterASwitch)
{
  const QString wordy = QStringLiteral("a translation long enough to wrap over several lines of its cell: ");
  writeTranslated("Alpha", wordy + wordy + wordy);
  writeTranslated("Omega", wordy + wordy);
  reload();
  TfrmLangEdit form(config.path(), files);
  form.Grid()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  form.Grid()->verticalHeader()->setFixedWidth(60);
  form.show();
  QCoreApplication::processEvents();
  // A second pass handles work that the first may have left queued.
  QCoreApplication::processEvents();
  const auto heights = [&] {
    std::vector<int> rows;
    for (int r = 0; r < form.Grid()->rowCount(); ++r)
      rows.push_back(form.Grid()->rowHeight(r));
    return rows;
  };
  ASSERT_GT(form.Grid()->rowCount(), 0);
  // Copied before any switch, as the grid's rows are set anew when another language is shown.
  const std::vector<int> opened = heights();
  const int first = form.Languages()->currentRow();
  ASSERT_GE(first, 0);
  // There are two languages, so this picks the other row: 1 when 0 is current, otherwise 0. The
  // next line comes back, which refits the first language.
  form.Languages()->setCurrentRow(first == 0 ? 1 : 0);
  form.Languages()->setCurrentRow(first);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened, heights());
  // The first row must be taller than two lines of text, which proves that it wrapped; the
  // equality above would also hold for rows left at a single line's height.
  EXPECT_GT(opened.front(), 2 * form.Grid()->fontMetrics().height());
}

TEST_F(LanguageEditor, RenameWritesTheNewNameAndRefusesBlankOnes)
{
  writeLanguage("Dansk", "Dansk");
  reload();
  TfrmLangEdit form(config.path(), files);
  // Two spaces are not an empty string, yet they must be refused like one.
  answers.queueText("  ");
  form.RenameLanguage();
  EXPECT_EQ(answers.shown.back().text, "Language name cannot be empty.");
  answers.queueText("Danish");
  form.RenameLanguage();
  EXPECT_EQ(form.Languages()->item(0)->text(), "Danish");
  EXPECT_EQ(files[0]->LangName, "Danish");
  // This object is given just the path, so the name it ends up with comes from the file. No Save()
  // is called, which means renaming writes the file itself.
  TCPTLanguageFile check;
  check.FName = files[0]->FName;
  ASSERT_TRUE(check.CheckFile());
  EXPECT_EQ(check.LangName, "Danish");
}

TEST_F(LanguageEditor, DeletingTheOnlyLanguageEmptiesTheListsAndRemovesOnlyItsFile)
{
  writeLanguage("Solo", "Solo");
  // Sits in the parent of the language folder, with the same extension as a translation file, to
  // show that deletion does not reach beyond that folder.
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
  // With no language left, the groups, sections and grid must empty too, or they would show texts
  // of a language that is gone.
  EXPECT_EQ(form.Languages()->count(), 0);
  EXPECT_EQ(form.Groups()->count(), 0);
  EXPECT_EQ(form.Sections()->count(), 0);
  EXPECT_EQ(form.Grid()->rowCount(), 0);
  EXPECT_TRUE(files.empty());
  EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("Solo.cptlng")));
  EXPECT_TRUE(QFile::exists(outside.fileName()));

  // An entry pointing outside the folder leaves its file in place when deleted.
  auto stray = std::make_unique<TCPTLanguageFile>();
  // Added by hand because reload() lists the language folder, where this file is not.
  stray->FName = outside.fileName();
  stray->LangName = "Stray";
  files.push_back(std::move(stray));
  // A new form is needed because the first one was filled before the stray entry was added.
  TfrmLangEdit second(config.path(), files);
  answers.queueAnswer(ui::Ok);
  second.DeleteLanguage();
  EXPECT_TRUE(QFile::exists(outside.fileName()));
  // The entry leaves the list although its file stays on disk.
  EXPECT_TRUE(files.empty());
}

TEST_F(LanguageEditor, SaveAndCloseReportsItself)
{
  // No translation file was written, so this also covers opening and closing the form with an
  // empty list.
  reload();
  TfrmLangEdit form(config.path(), files);
  EXPECT_FALSE(form.SavedAndClosed());
  // The button is found by its object name, so renaming it in the form makes findChild return null
  // here.
  form.findChild<QPushButton *>("btnSaveClose")->click();
  EXPECT_TRUE(form.SavedAndClosed());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
