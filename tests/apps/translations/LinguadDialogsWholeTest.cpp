// The translators' program at the size it opens with, over a language of the test's own: the
// editor shows every control whole and the grid's columns fit.
#include "CPT_Language.h"
#include "LanguageEditor.h"
#include "LinguadProgram.h"
#include "OpenedDialogs.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

TEST(LinguadDialogsWhole, TheEditorOpensWithNothingCut)
{
  WidgetTestApp();
  QTemporaryDir profile;
  ASSERT_TRUE(profile.isValid());
  const QByteArray previousProfile = qgetenv("ALLUSERSPROFILE");
  qputenv("ALLUSERSPROFILE", profile.path().toUtf8());
  const QString folder = profile.filePath("Kestrand/Pentara/Sondrel/Language");
  ASSERT_TRUE(QDir().mkpath(folder));
  TCPT_Language language;
  language.LanguageName = "Nederlands";
  ASSERT_TRUE(language.SaveToXML(QDir(folder).filePath("Nederlands.cptlng")));
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  {
    TLinguadProgram program(QStringLiteral(SUITE_PROGRAM_DIR "/Linguad"));
    TfrmLangEdit &editor = *program.Window();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QCoreApplication::processEvents();
    EXPECT_EQ(openeddialogs::Problems(&editor).join("\n").toStdString(), "");
  }
  qputenv("ALLUSERSPROFILE", previousProfile);
}

} // namespace
