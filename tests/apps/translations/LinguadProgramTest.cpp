// The translators' program started in-process as main starts it, over an all-users folder of the
// test's own: the folders it makes, the translation files it lists and what it writes.
#include "LinguadProgram.h"

#include "CPT_Language.h"
#include "LanguageEditor.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Each test points ALLUSERSPROFILE at a temporary folder, puts language files there where it needs
// them, starts the program object in this process and then checks the window, the messages shown
// and the files on disk. The scripted interaction stands in for the user: it gives queued answers
// and records each message, so answers have to be queued before the call that asks. Files that the
// start should find must likewise be written before start(). The last test does without the
// fixture and lets LinguadMain run its own message loop, driven by a timer.
const QByteArray kVersion10File = R"(<?xml version="1.0" encoding="UTF-8"?>
<CPTLanguageFile Version="1.0" Language="Nederlands">
  <Main>
    <Main_tScale>Schaal:</Main_tScale>
    <Main_tDepth>Diepte</Main_tDepth>
  </Main>
</CPTLanguageFile>
)";

class Linguad : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(profile.isValid());
    qputenv("ALLUSERSPROFILE", profile.path().toUtf8());
  }
  void TearDown() override
  {
    // The program ends while the scripted interaction still stands and the variable still names
    // the test's folder.
    program.reset();
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  QString configFolder() const { return profile.filePath("Kestrand/Pentara/Sondrel"); }
  QString languageFolder() const { return configFolder() + "/Language"; }
  // An ASSERT macro returns from the function it stands in, so this helper has to return void. The
  // file stem and the language name are separate, as the list shows the name and not the stem.
  void writeLanguage(const QString &fileStem, const QString &name)
  {
    ASSERT_TRUE(QDir().mkpath(languageFolder()));
    TCPT_Language language;
    language.LanguageName = name;
    ASSERT_TRUE(language.SaveToXML(QDir(languageFolder()).filePath(fileStem + ".cptlng")));
  }
  // Makes the parent folders first, so a path several levels down works, and so does a file put
  // where the program wants a folder.
  void writeFile(const QString &path, const QByteArray &content)
  {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // The window belongs to the program: the reference is good only until program is reset or
  // start() is called again. The assignment builds the new program before it destroys an old one,
  // so a test that starts repeatedly resets in between.
  TfrmLangEdit &start()
  {
    program = std::make_unique<TLinguadProgram>(QStringLiteral(SUITE_PROGRAM_DIR "/Linguad"));
    return *program->Window();
  }
  QStringList listed() const
  {
    QStringList names;
    for (int i = 0; i < program->Window()->Languages()->count(); ++i)
      names << program->Window()->Languages()->item(i)->text();
    return names;
  }
  // The messages gather over the whole test; one that counts them for a single action clears
  // user.shown first.
  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &shown : user.shown)
      texts << shown.text;
    return texts;
  }

  QTemporaryDir profile;
  // Read while the fixture is constructed, so before SetUp changes the variable.
  QByteArray previousProfile = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction user;
  // Takes the address of user, so it is declared after it and destroyed before it.
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TLinguadProgram> program;
};

TEST_F(Linguad, MakesTheConfigurationAndLanguageFoldersAndShowsAnEmptySelector)
{
  TfrmLangEdit &window = start();
  EXPECT_TRUE(QFileInfo(languageFolder()).isDir());
  EXPECT_EQ(program->ConfigDirectory(), configFolder() + "/");
  EXPECT_EQ(window.Languages()->count(), 0);
  EXPECT_TRUE(user.shown.empty()) << shownTexts().join(" | ").toStdString();
  EXPECT_FALSE(window.OpenDirectoryButton()->isHidden());
}

TEST_F(Linguad, AFileInTheWayOfAFolderIsReported)
{
  struct Case {
    const char *blocked; // below the all-users folder
    const char *message;
  };
  // In the first case the folders above Language can be made and only the last step fails; in the
  // second the topmost folder is blocked, so nothing below it can be made.
  for (const Case &c : {Case{"Kestrand/Pentara/Sondrel/Language", "Language directory create error."},
                        Case{"Kestrand", "Config directory create error."}}) {
    SCOPED_TRACE(c.blocked);
    QTemporaryDir other;
    qputenv("ALLUSERSPROFILE", other.path().toUtf8());
    user.shown.clear();
    writeFile(other.filePath(c.blocked), "in the way");
    start();
    EXPECT_TRUE(shownTexts().contains(c.message)) << shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo(other.filePath(c.blocked)).isFile()) << "nothing is removed to make room";
    // Ends the program before its folder is deleted with the round.
    program.reset();
  }
}

TEST_F(Linguad, ListsTheReadableTranslationsAndSetsADamagedOneAside)
{
  writeLanguage("Polski", "Polski");
  // The text breaks off inside an attribute value, so it is not well-formed XML.
  writeFile(languageFolder() + "/Broken.cptlng", "<CPTLanguageFile Version=\"2.0\" Language=\"Bro");
  TfrmLangEdit &window = start();
  EXPECT_EQ(listed(), QStringList{"Polski"});
  ASSERT_NE(window.Languages()->currentItem(), nullptr);
  EXPECT_EQ(window.Languages()->currentItem()->text(), "Polski");
  ASSERT_NE(window.Language(), nullptr);
  EXPECT_EQ(window.Language()->LanguageName, "Polski");
  EXPECT_FALSE(QFile::exists(languageFolder() + "/Broken.cptlng"));
  EXPECT_TRUE(QFile::exists(languageFolder() + "/Broken.cptlng.damaged"));
  ASSERT_EQ(user.shown.size(), 1u) << shownTexts().join(" | ").toStdString();
  EXPECT_EQ(user.shown[0].kind, ui::MessageKind::Warning);
  EXPECT_TRUE(user.shown[0].text.startsWith("The translation file \"" + languageFolder() +
                                            "/Broken.cptlng\" is damaged"))
      << user.shown[0].text.toStdString();
}

TEST_F(Linguad, AVersion10FileIsListedByItsLanguageAndRewrittenInTheCurrentForm)
{
  // The stem "Old" differs from the Language attribute, so the list shows which of the two it
  // uses.
  writeFile(languageFolder() + "/Old.cptlng", kVersion10File);
  TfrmLangEdit &window = start();
  EXPECT_EQ(listed(), QStringList{"Nederlands"});
  QFile rewritten(languageFolder() + "/Old.cptlng");
  ASSERT_TRUE(rewritten.open(QIODevice::ReadOnly));
  // No Save was called: the start alone has rewritten the file.
  const QByteArray content = rewritten.readAll();
  EXPECT_TRUE(content.contains("Version=\"2.0\"")) << content.left(300).toStdString();
  ASSERT_NE(window.Language(), nullptr);
  EXPECT_EQ(window.Language()->LanguageName, "Nederlands");
}

TEST_F(Linguad, AddsSavesAndAsksBeforeLeavingAChangedLanguage)
{
  writeLanguage("Polski", "Polski");
  TfrmLangEdit &window = start();
  user.queueText("Deutsch");
  window.AddLanguage();
  const QString deutsch = languageFolder() + "/Deutsch.cptlng";
  ASSERT_TRUE(QFile::exists(deutsch));
  EXPECT_EQ(window.Languages()->currentItem()->text(), "Deutsch");

  ASSERT_GT(window.Grid()->rowCount(), 1);
  // Grid row 0 shows this first item, with its translation in column 1; the ID finds the same item
  // in the file read back.
  const int id = window.Language()->Get(0)->Get(0)->Get(0)->ID;
  window.Grid()->item(0, 1)->setText("Maßstab");
  window.Save();
  {
    // A fresh object sees only what reached the disk, not the editor's memory.
    TCPT_Language reread;
    reread.FileName = deutsch;
    ASSERT_TRUE(reread.ReadFromXML());
    EXPECT_EQ(reread.LanguageName, "Deutsch");
    EXPECT_EQ(reread.GetItem(id)->Translated(), "Maßstab");
  }

  // A further edit, then another language: the question, answered Yes, saves it first.
  const int secondId = window.Language()->Get(0)->Get(0)->Get(1)->ID;
  window.Grid()->item(1, 1)->setText("Tiefe");
  user.shown.clear();
  user.queueAnswer(ui::Yes);
  // The question comes up inside this call, so its answer is queued above. The row is looked up by
  // name, which keeps the test free of the list's order.
  window.Languages()->setCurrentRow(listed().indexOf("Polski"));
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].text, "Language \"Deutsch\" has been changed. Do you want to save changes?");
  EXPECT_EQ(window.Language()->LanguageName, "Polski");
  TCPT_Language reread;
  reread.FileName = deutsch;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.GetItem(secondId)->Translated(), "Tiefe");
}

TEST_F(Linguad, RefusesLanguageNamesThatAreNoPlainFileName)
{
  TfrmLangEdit &window = start();
  const QStringList names = {
      "De/utsch", "De\\utsch", "..",       "Deu..",   QString("De") + QChar(7) + "utsch",
      "De:utsch", "De*utsch",  "De?utsch", "De|utsch"};
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    user.shown.clear();
    user.queueText(name);
    window.AddLanguage();
    ASSERT_EQ(user.shown.size(), 1u);
    // The expected text comes from the program's own function, so the test holds no wording of its
    // own.
    EXPECT_EQ(user.shown[0].text, LanguageNameRefusal(name));
  }
  EXPECT_TRUE(QDir(languageFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(profile.path()).entryList({"*utsch*"}, QDir::AllEntries).isEmpty());
}

// The whole program: Save and Close ends the message loop with 0, leaving the typed text written.
TEST(LinguadMainRun, SaveAndCloseEndsTheProgram)
{
  WidgetTestApp();
  QTemporaryDir profile;
  const QByteArray previous = qgetenv("ALLUSERSPROFILE");
  qputenv("ALLUSERSPROFILE", profile.path().toUtf8());
  const QString folder = profile.filePath("Kestrand/Pentara/Sondrel/Language");
  ASSERT_TRUE(QDir().mkpath(folder));
  {
    TCPT_Language language;
    language.LanguageName = "Deutsch";
    ASSERT_TRUE(language.SaveToXML(folder + "/Deutsch.cptlng"));
  }
  bool driven = false;
  // A zero timer fires only once a message loop runs, which here happens inside LinguadMain; the
  // captured locals outlive that call.
  QTimer::singleShot(0, [&] {
    // LinguadMain keeps its window to itself, so it is found among the application's top-level
    // widgets.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *window = dynamic_cast<TfrmLangEdit *>(top); window && window->isVisible()) {
        window->Grid()->item(0, 1)->setText("Maßstab");
        window->findChild<QPushButton *>("btnSaveClose")->click();
        driven = true;
      }
  });
  static char name[] = "Linguad";
  char *argv[] = {name, nullptr};
  EXPECT_EQ(LinguadMain(1, argv), 0);
  // Restored ahead of the checks, as a failing ASSERT below would return early.
  qputenv("ALLUSERSPROFILE", previous);
  EXPECT_TRUE(driven);
  QFile saved(folder + "/Deutsch.cptlng");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("Maßstab"));
}

} // namespace
