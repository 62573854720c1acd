/*
 * Checks how the configuration folders and file paths are derived from the ALLUSERSPROFILE
 * variable, including the fallback to the program folder and the messages shown when a folder
 * cannot be created. Each test points the variable at a temporary folder and then calls the path
 * functions, while a scripted interaction records messages. The shared paths are process-wide
 * state, filled by InitSharedConfigPaths and emptied by ClearSharedConfigPaths, so the fixture
 * clears them after each test.
 */
#include "ConfigFolder.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// Points $ALLUSERSPROFILE at a folder for one test and restores it afterwards.
class ConfigFolderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // qgetenv returns an empty array both for an unset and for an empty variable, so whether it
    // was set is remembered separately. Both are saved before the ASSERT, since TearDown also runs
    // when SetUp fails and would otherwise restore wrong values.
    m_hadValue = qEnvironmentVariableIsSet("ALLUSERSPROFILE");
    m_oldValue = qgetenv("ALLUSERSPROFILE");
    ui::setCurrent(&m_ui);
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override
  {
    // Detached first because m_ui is destroyed with the fixture and the global pointer must not
    // outlive it.
    ui::setCurrent(nullptr);
    ClearSharedConfigPaths();
    if (m_hadValue)
      qputenv("ALLUSERSPROFILE", m_oldValue);
    else
      qunsetenv("ALLUSERSPROFILE");
  }
  void setAllUsers(const QString &path) { qputenv("ALLUSERSPROFILE", path.toLocal8Bit()); }

  QTemporaryDir m_dir;
  ui::ScriptedInteraction m_ui;

private:
  bool m_hadValue = false;
  QByteArray m_oldValue;
};

} // namespace

TEST_F(ConfigFolderTest, CreatesTheConfigurationFolderUnderTheAllUsersFolder)
{
  setAllUsers(m_dir.path());
  const QString expected = m_dir.path() + QStringLiteral("/Kestrand/Pentara/Sondrel/");
  // Confirms that the folder is absent, so that its existence afterwards is the work of
  // GetConfigDirectory.
  ASSERT_FALSE(QFileInfo::exists(expected));
  EXPECT_EQ(GetConfigDirectory(), expected);
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(SettingsFilePath(), expected + QStringLiteral("Pentara7.cfg"));
  EXPECT_EQ(DefaultLanguageFilePath(), expected + QStringLiteral("Language/default.cptlng"));
  EXPECT_EQ(FormulaFilePath(), expected + QStringLiteral("Formula/CFormula.def"));
  EXPECT_TRUE(m_ui.shown.empty());
}

TEST_F(ConfigFolderTest, BlanksAroundTheVariableAreIgnored)
{
  setAllUsers(QStringLiteral("  ") + m_dir.path() + QStringLiteral(" "));
  EXPECT_EQ(GetConfigDirectory(), m_dir.path() + QStringLiteral("/Kestrand/Pentara/Sondrel/"));
}

TEST_F(ConfigFolderTest, MissingAllUsersFolderFallsBackToTheProgramFolder)
{
  setAllUsers(m_dir.filePath(QStringLiteral("does-not-exist")));
  const QString folder = GetConfigDirectory();
  EXPECT_EQ(folder, ProgramFolder());
  EXPECT_TRUE(folder.endsWith(u'/'));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Section 0 to -2 drops the last path component, so "/a/b/prog" becomes "/a/b". The /proc link
  // makes this check specific to Linux.
  EXPECT_EQ(QDir(folder).canonicalPath(),
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2));
  // Only subfolders are created; a missing all-users folder itself is not.
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("does-not-exist"))));
  EXPECT_EQ(TestDataFolderPath(), folder + QStringLiteral("Demodata/"));
}

TEST_F(ConfigFolderTest, ConfigurationFolderThatCannotBeCreatedIsReportedButReturned)
{
  // A file where the "Kestrand" folder should be makes creation fail.
  QFile blocker(m_dir.filePath(QStringLiteral("Kestrand")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  setAllUsers(m_dir.path());
  EXPECT_EQ(GetConfigDirectory(), m_dir.path() + QStringLiteral("/Kestrand/Pentara/Sondrel/"));
  ASSERT_EQ(m_ui.shown.size(), 1u);
  EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("Config directory create error."));

  // Fails at the same blocker and adds its own message, the second in the list because shown keeps
  // accumulating.
  EXPECT_FALSE(InitSharedConfigPaths());
  ASSERT_EQ(m_ui.shown.size(), 2u);
  EXPECT_EQ(m_ui.shown[1].text,
            QStringLiteral("Cannot create config directory \"") + m_dir.path() +
                QStringLiteral("/Kestrand/Pentara/\". Make sure that you have free disk space "
                               "and permissions."));
}

TEST_F(ConfigFolderTest, SharedPathsAreSetAtStartAndEmptiedAtEnd)
{
  setAllUsers(m_dir.path());
  ASSERT_TRUE(InitSharedConfigPaths());
  const QString shared = m_dir.path() + QStringLiteral("/Kestrand/Pentara/");
  EXPECT_EQ(SharedConfigFolder(), shared);
  EXPECT_TRUE(QFileInfo(shared).isDir());
  EXPECT_EQ(BrevandConfigFile(), shared + QStringLiteral("Brevand.cfg"));
  EXPECT_EQ(BrevandLayoutsFile(), shared + QStringLiteral("Brevand_Layouts.cfg"));
  EXPECT_EQ(BrevandTablesFile(), shared + QStringLiteral("Brevand_Tables.cfg"));
  EXPECT_EQ(HatchPatternFile(), shared + QStringLiteral("KestrandHatch.pat"));
  ClearSharedConfigPaths();
  EXPECT_TRUE(SharedConfigFolder().isEmpty());
  EXPECT_TRUE(HatchPatternFile().isEmpty());
}

TEST_F(ConfigFolderTest, ExpandEnvironmentTextReplacesKnownVariablesOnly)
{
  qputenv("SUITE_TEST_VAR", "value");
  qunsetenv("SUITE_TEST_UNSET");
  // The lower-case name must find the upper-case variable. Environment names are case-sensitive on
  // Linux, so the function has to ignore case itself.
  EXPECT_EQ(ExpandEnvironmentText(QStringLiteral("  %suite_test_var%  ")), QStringLiteral("value"));
  EXPECT_EQ(ExpandEnvironmentText(QStringLiteral(" a%SUITE_TEST_VAR%b ")), QStringLiteral("avalueb"));
  // An unset variable stays in the text with its percent signs instead of becoming empty.
  EXPECT_EQ(ExpandEnvironmentText(QStringLiteral("%SUITE_TEST_UNSET%x")),
            QStringLiteral("%SUITE_TEST_UNSET%x"));
  // The first percent sign pairs up with the one opening the variable, enclosing " of ", which
  // names nothing. That second sign must remain available as an opening one, or the variable would
  // not be replaced.
  EXPECT_EQ(ExpandEnvironmentText(QStringLiteral("50% of %SUITE_TEST_VAR%")), QStringLiteral("50% of value"));
  EXPECT_EQ(ExpandEnvironmentText(QStringLiteral("100%")), QStringLiteral("100%"));
  qunsetenv("SUITE_TEST_VAR");
}
