/*
 * Covers the conversion of version 1.0 language files into the current language object.
 * ConvertLanguageVersion10 reads the old XML, puts its texts under numeric item IDs, fills gaps
 * with the old defaults and hands the soil names to a sink. ReadFromXML calls for the same
 * conversion when it meets an old file, and then rewrites that file as version 2.0. The failure
 * tests check that neither the language object nor the file is changed when the conversion does
 * not succeed.
 */
#include "OldLanguageFormat.h"
#include "CPT_Language.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace
{

// Gives each test its own temporary folder and a scripted interaction, which records messages so
// that they can be checked.
class OldLanguageFormat : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The sink is global and may hold a lambda that refers to a test's local variables, so it has to
  // be removed before the next test runs.
  void TearDown() override { SetOldLanguageSoilNamesSink({}); }

  // A second call in one test replaces the first file, since the name is fixed. The file is closed
  // when the function returns, so the content is on disk before the path is used.
  QString write(const QByteArray &content) const
  {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("old.cptlng"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
  }

  QTemporaryDir dir;
  ui::ScriptedInteraction interaction;
  // Must stay below interaction: members are destroyed in reverse order, so the scope ends while
  // the object it points to still exists.
  ui::ScopedInteraction scoped{&interaction};
};

// The item is used without a null check, so the ID has to exist in the language.
QString text(const TCPT_Language &language, int id)
{
  return language.GetItem(id)->Translated();
}

// The gaps are deliberate: an empty page text, no figure text, an empty soil name, a section name
// in capitals and one soil name more than SENNESET_1989 can take.
const QByteArray kOldFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<CPTLanguageFile Version="1.0" Language="Nederlands">
  <Main>
    <Main_tScale>Schaal:</Main_tScale>
    <Main_tPage></Main_tPage>
    <Main_tDepth>Diepte</Main_tDepth>
    <Main_tCoordZ>Hoogte</Main_tCoordZ>
    <Main_tReference>boven NAP</Main_tReference>
    <Main_tClassLegend>Legenda</Main_tClassLegend>
  </Main>
  <Classifications>
    <ROBERTSON_1986B>
      <SoilName0>Onbekend</SoilName0>
      <SoilName1></SoilName1>
      <SoilName2>Organisch</SoilName2>
    </ROBERTSON_1986B>
    <SENNESET_1989>
      <SoilName0>a</SoilName0><SoilName1>b</SoilName1><SoilName2>c</SoilName2><SoilName3>d</SoilName3>
      <SoilName4>e</SoilName4><SoilName5>f</SoilName5><SoilName6>g</SoilName6><SoilName7>h</SoilName7>
      <SoilName8>too many</SoilName8>
    </SENNESET_1989>
  </Classifications>
</CPTLanguageFile>
)";

} // namespace

TEST_F(OldLanguageFormat, ConvertsTextsAndSoilNames)
{
  std::map<int, QStringList> pushed;
  SetOldLanguageSoilNamesSink([&](int classID, const QStringList &names) { pushed[classID] = names; });

  TCPT_Language language;
  ASSERT_TRUE(ConvertLanguageVersion10(write(kOldFile), language));
  EXPECT_EQ(language.LanguageName, QStringLiteral("Nederlands"));
  EXPECT_EQ(text(language, -3), QStringLiteral("Schaal:"));
  // Old defaults, not the current built-in texts, for what the file leaves out or leaves empty.
  EXPECT_EQ(text(language, -4), QStringLiteral("Page: "));
  EXPECT_EQ(text(language, -5), QStringLiteral("Fig: "));
  EXPECT_EQ(text(language, 1011), QStringLiteral("Diepte"));
  EXPECT_EQ(text(language, 1034), QStringLiteral("Legenda"));
  // The elevation texts of an old file are never taken.
  EXPECT_EQ(text(language, 1023), QStringLiteral("Elevation"));
  EXPECT_EQ(text(language, 1013), QStringLiteral("above sea level"));
  EXPECT_TRUE(language.GetItem(-3)->Changed);

  // Robertson 86(b), element name matched without regard to case.
  EXPECT_EQ(text(language, 2100), QStringLiteral("Onbekend"));
  // Soil names lie at the first ID of their chart plus the soil index. SoilName1 is empty in the
  // file, so 2101 gets the old default, as does 2103, which the file leaves out.
  EXPECT_EQ(text(language, 2101), QStringLiteral("Sensitive fine grained"));
  EXPECT_EQ(text(language, 2102), QStringLiteral("Organisch"));
  EXPECT_EQ(text(language, 2103), QStringLiteral("Clay"));
  EXPECT_EQ(text(language, 2357), QStringLiteral("h"));
  // Charts the old format did not know keep their built-in names.
  EXPECT_EQ(text(language, 2452), QStringLiteral("Clay – organic soil"));
  EXPECT_EQ(text(language, 2401), QStringLiteral("Clay-like - Contractive - Sensitive"));

  // Eight classes reach the sink although the file names two. The list for 27 stops at eight
  // names.
  ASSERT_EQ(pushed.size(), 8u);
  EXPECT_EQ(pushed[27].size(), 8);
  EXPECT_EQ(pushed[22][2], QStringLiteral("Organisch"));
}

TEST_F(OldLanguageFormat, FileWithoutMainGetsOldPageDefaults)
{
  TCPT_Language language;
  ASSERT_TRUE(ConvertLanguageVersion10(
      write(R"(<CPTLanguageFile Version="1.0" Language="Bare"></CPTLanguageFile>)"), language));
  // The colon shows that this is the old default; the current built-in text is "Scale".
  EXPECT_EQ(text(language, -3), QStringLiteral("Scale:"));
  EXPECT_EQ(text(language, -4), QStringLiteral("Page: "));
  EXPECT_EQ(text(language, -5), QStringLiteral("Fig: "));
  EXPECT_EQ(text(language, -2), QStringLiteral("Existed pore pressure"));
}

TEST_F(OldLanguageFormat, LanguageNameMissingOrEmpty)
{
  TCPT_Language language;
  // A missing name attribute fails silently, while an empty one shows a message and sets the
  // optional flag.
  EXPECT_FALSE(ConvertLanguageVersion10(write(R"(<CPTLanguageFile Version="1.0"/>)"), language));
  EXPECT_TRUE(interaction.shown.empty());

  bool reported = false;
  const QString path = write(R"(<CPTLanguageFile Version="1.0" Language=""/>)");
  EXPECT_FALSE(ConvertLanguageVersion10(path, language, &reported));
  EXPECT_TRUE(reported);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, QStringLiteral("Language name is missing. File %1").arg(path));
  // The built-in text without a colon proves that the failed conversion wrote nothing into the
  // language.
  EXPECT_EQ(text(language, -3), QStringLiteral("Scale"));

  EXPECT_FALSE(ConvertLanguageVersion10(QDir(dir.path()).filePath(QStringLiteral("none.cptlng")), language));
}

TEST_F(OldLanguageFormat, ReadingAnOldFileRewritesItAsVersion2)
{
  const QString path = write(kOldFile);
  TCPT_Language language;
  language.FileName = path;
  ASSERT_TRUE(language.ReadFromXML());
  EXPECT_EQ(text(language, 1011), QStringLiteral("Diepte"));

  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(path));
  EXPECT_EQ(document.root()->attribute(u"Version"), QStringLiteral("2.0"));
  // A fresh object is used so that the texts can come only from the rewritten file, this time read
  // as version 2.0.
  TCPT_Language reread;
  reread.FileName = path;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.LanguageName, QStringLiteral("Nederlands"));
  EXPECT_EQ(text(reread, 2102), QStringLiteral("Organisch"));
  EXPECT_EQ(text(reread, -4), QStringLiteral("Page: "));
}

TEST_F(OldLanguageFormat, FailedConversionLeavesTheFileAlone)
{
  const QByteArray content = R"(<CPTLanguageFile Version="1.0" Language=""><Main/></CPTLanguageFile>)";
  const QString path = write(content);
  TCPT_Language language;
  language.FileName = path;
  EXPECT_FALSE(language.ReadFromXML());
  // This status tells the caller that the user has already seen a message.
  EXPECT_EQ(language.LastReadStatus(), TLanguageReadStatus::lrsReported);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
}

TEST(OldLanguageRecord, ClassLookupByMethodNumber)
{
  TCPTLanguage old(QStringLiteral("x"));
  EXPECT_TRUE(old.FileName.isEmpty());
  EXPECT_EQ(old.LanguageName, QStringLiteral("Default"));
  TCPT_Class_Language found;
  ASSERT_TRUE(old.GetClassLanguage(6, found));
  EXPECT_EQ(found.SectionName, QStringLiteral("PN_B_04452"));
  EXPECT_EQ(found.SoilNames.size(), 12);
  // A failed lookup empties the result; otherwise the twelve names from the call before would
  // still be in it.
  EXPECT_FALSE(old.GetClassLanguage(9, found));
  EXPECT_TRUE(found.SoilNames.isEmpty());
}
