/*
 * Exercises reading, saving, selecting and scanning translation files against real files in a
 * temporary Language folder, with a scripted interaction collecting the messages that would
 * otherwise be shown. A language object starts with built-in default texts, ReadFromXML lays the
 * file named by FileName over them, and SaveToXML writes them back as groups, sections and fields
 * keyed by numeric ID. SelectLanguageFile and ReloadLanguageFileList sit on top of that reading:
 * they report problems to the user and rename damaged files. Two tests need no files and check ID
 * lookup, duplicate handling and change marks in memory.
 */
#include "CPT_Language.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class LanguageFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Language")));
  }

  // The scan test passes dir.path() itself, so files must lie in its Language subfolder to be
  // found.
  QString languagePath(const QString &name) const
  {
    return QDir(dir.path()).filePath(QStringLiteral("Language/") + name);
  }

  // Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot be used in a
  // function returning QString. The QFile closes when it goes out of scope, so the content is on
  // disk before the caller reads the path.
  QString write(const QString &name, const QByteArray &content) const
  {
    const QString path = languagePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  QTemporaryDir dir;
  ui::ScriptedInteraction interaction;
  // Declared after interaction because it holds its address: members are destroyed in reverse
  // order, so the scope ends while the object it points to still exists.
  ui::ScopedInteraction scoped{&interaction};
};

// An unknown ID gives a marker text, so a failed lookup shows up as a readable mismatch instead of
// a null dereference.
QString text(const TCPT_Language &language, int id)
{
  const TCPT_Lang_Field *field = language.GetItem(id);
  return field ? field->Translated() : QStringLiteral("<missing>");
}

QString description(const TCPT_Language &language, int id)
{
  const TCPT_Lang_Field *field = language.GetItem(id);
  return field ? field->TableDescription() : QStringLiteral("<missing>");
}

// The element names are the IDs themselves. Names such as 10 or -3 are not legal XML names, so a
// strict XML parser would reject this content. The fields cover the reading cases: description
// given, description empty, no description, and empty text. Section 99 with field 12345 stands for
// IDs the program does not know, which must not make the read fail.
const QByteArray kGerman = R"(<?xml version="1.0" encoding="UTF-8"?>
<CPTLanguageFile Version="2.0" Language="Deutsch">
  <1 GroupName="Basic descriptions">
    <10 SectionName="Test log">
      <-3 TableDescription="Mst.">Maßstab</-3>
      <-4 TableDescription="">Seite</-4>
      <1011>Tiefe</1011>
      <1012 TableDescription="Länge kurz"></1012>
    </10>
  </1>
  <3 GroupName="Extended header descriptions">
    <2 SectionName="Test general">
      <100>Versuchsname</100>
    </2>
    <99><12345>unknown ids are ignored</12345></99>
  </3>
</CPTLanguageFile>
)";

} // namespace

TEST_F(LanguageFiles, FreshLanguageSavesEveryTextAndReadsBack)
{
  TCPT_Language language;
  language.LanguageName = QStringLiteral("English copy");
  const QString path = languagePath(QStringLiteral("copy.cptlng"));
  ASSERT_TRUE(language.SaveToXML(path));
  EXPECT_EQ(language.FileName, path);

  // The file is first inspected as plain XML, without the language reader, so that matching
  // mistakes in writer and reader cannot hide each other.
  xml::Document document;
  ASSERT_TRUE(document.loadFromFile(path));
  const xml::Element *root = document.root();
  EXPECT_EQ(root->name(), QStringLiteral("CPTLanguageFile"));
  EXPECT_EQ(root->attribute(u"Version"), QStringLiteral("2.0"));
  ASSERT_EQ(root->childCount(), 3);
  // Walks the three levels group, section and field. Each saved field must lead back to an item by
  // its ID, carry the default text, and have an empty TableDescription, which stands for "use the
  // default" when read again.
  int sections = 0, fields = 0;
  for (const auto &group : root->allChildren())
    for (const auto &section : group->allChildren()) {
      ++sections;
      for (const auto &field : section->allChildren()) {
        ++fields;
        const TCPT_Lang_Field *item = language.GetItem(field->name().toInt());
        ASSERT_NE(item, nullptr) << field->name().toStdString();
        EXPECT_EQ(field->text(), item->DefaultValue);
        ASSERT_TRUE(field->hasAttribute(u"TableDescription"));
        EXPECT_TRUE(field->attribute(u"TableDescription").isEmpty());
      }
    }
  // Fixed totals catch entries lost from the built-in set, which the loop alone would miss because
  // it only visits what was written.
  EXPECT_EQ(sections, 18);
  EXPECT_EQ(fields, 300);
  EXPECT_EQ(root->findChild(u"1")->child(0)->child(0)->name(), QStringLiteral("-2"));

  TCPT_Language reread;
  // ReadFromXML takes no path, so FileName has to be set before the call.
  reread.FileName = path;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(reread.LanguageName, QStringLiteral("English copy"));
  for (int id : {1010, 130, 405, 303, 343, 1037, 2452})
    EXPECT_EQ(text(reread, id), text(language, id)) << id; // trailing blanks, Unicode
  // The blank after the colon is part of the text; a reader that trimmed element text would return
  // "File:" here.
  EXPECT_EQ(text(reread, 1010), QStringLiteral("File: "));
  EXPECT_FALSE(reread.Changed());
}

TEST_F(LanguageFiles, ReadingAppliesTextsAndFallsBackToDefaults)
{
  TCPT_Language language;
  language.FileName = write(QStringLiteral("de.cptlng"), kGerman);
  ASSERT_TRUE(language.ReadFromXML());
  EXPECT_EQ(language.LanguageName, QStringLiteral("Deutsch"));
  EXPECT_EQ(text(language, -3), QStringLiteral("Maßstab"));
  EXPECT_EQ(description(language, -3), QStringLiteral("Mst."));
  // An empty attribute means the default table description.
  EXPECT_EQ(text(language, -4), QStringLiteral("Seite"));
  EXPECT_EQ(description(language, -4), QStringLiteral("Page no."));
  // No attribute: the text doubles as table description.
  EXPECT_EQ(description(language, 1011), QStringLiteral("Tiefe"));
  // An empty element text can never translate to nothing.
  EXPECT_EQ(text(language, 1012), QStringLiteral("Length"));
  EXPECT_EQ(description(language, 1012), QStringLiteral("Länge kurz"));
  EXPECT_EQ(text(language, 100), QStringLiteral("Versuchsname"));
  // Applying texts from a file does not count as an edit, so nothing appears to need saving after
  // a read.
  EXPECT_FALSE(language.Changed());
}

// Reads the same file twice into one object, with edits in between, to show that a read does not
// first reset everything to the defaults.
TEST_F(LanguageFiles, MissingSectionKeepsTextsMissingFieldKeepsDescription)
{
  TCPT_Language language;
  language.FileName = write(QStringLiteral("de.cptlng"), kGerman);
  ASSERT_TRUE(language.ReadFromXML());
  language.GetItem(200)->SetTranslated(QStringLiteral("Ort")); // section 3 of group 3, absent in the file
  // The file has no element for 1013, so the second read leaves this description alone while the
  // text shows its default.
  language.GetItem(1013)->SetTableDescription(QStringLiteral("ü. NN"));
  ASSERT_TRUE(language.ReadFromXML());
  EXPECT_EQ(text(language, 200), QStringLiteral("Ort"));
  EXPECT_EQ(text(language, 1013), QStringLiteral("above sea level"));
  EXPECT_EQ(description(language, 1013), QStringLiteral("ü. NN"));
}

TEST_F(LanguageFiles, SavedTranslationReadsBackUnchanged)
{
  TCPT_Language language;
  language.LanguageName = QStringLiteral("Polski");
  language.GetItem(-2)->SetTranslated(QStringLiteral("Ciśnienie porowe"));
  // Only the description of 5004 is set. Its neighbour 5003 is checked below to show that an
  // untouched description comes back as its default.
  language.GetItem(5004)->SetTableDescription(QStringLiteral("Sprzęt"));
  EXPECT_TRUE(language.Changed());
  const QString path = languagePath(QStringLiteral("pl.cptlng"));
  ASSERT_TRUE(language.SaveToXML(path));
  EXPECT_TRUE(language.Changed()); // saving leaves the mark to the caller

  TCPT_Language reread;
  reread.FileName = path;
  ASSERT_TRUE(reread.ReadFromXML());
  EXPECT_EQ(text(reread, -2), QStringLiteral("Ciśnienie porowe"));
  EXPECT_EQ(description(reread, 5004), QStringLiteral("Sprzęt"));
  EXPECT_EQ(description(reread, 5003), QStringLiteral("Test location"));
}

// A file that cannot be used must yield false and leave the default texts in place. ReadFromXML
// itself stays silent: the final check on interaction covers the reads in the loop as well as the
// absent file.
TEST_F(LanguageFiles, UnusableFilesReadAsFalse)
{
  // In order: wrong root element, no version, no language name, empty language name, a version
  // newer than 2.0, and a file of zero bytes.
  const std::pair<const char *, QByteArray> cases[] = {
      {"other.cptlng", "<?xml version=\"1.0\"?><Other Version=\"2.0\" Language=\"X\"/>"},
      {"noversion.cptlng", "<CPTLanguageFile Language=\"X\"/>"},
      {"noname.cptlng", "<CPTLanguageFile Version=\"2.0\"/>"},
      {"emptyname.cptlng", "<CPTLanguageFile Version=\"2.0\" Language=\"\"/>"},
      {"future.cptlng", "<CPTLanguageFile Version=\"3.0\" Language=\"X\"/>"},
      {"empty.cptlng", ""},
  };
  for (const auto &[name, content] : cases) {
    TCPT_Language language;
    language.FileName = write(QString::fromLatin1(name), content);
    EXPECT_FALSE(language.ReadFromXML()) << name;
    EXPECT_EQ(text(language, -4), QStringLiteral("Page no.")) << name;
  }
  TCPT_Language language;
  language.FileName = languagePath(QStringLiteral("absent.cptlng"));
  EXPECT_FALSE(language.ReadFromXML());
  EXPECT_EQ(language.LastReadStatus(), TLanguageReadStatus::lrsMissing);
  EXPECT_TRUE(interaction.shown.empty());
}

TEST(CPT_Language, LookupAndAddItem)
{
  TCPT_Language language;
  // An ID held by two groups is found in the earlier one.
  language.GetGroup(3)->GetSection(7)->AddItem(1011, QStringLiteral("second"));
  EXPECT_EQ(text(language, 1011), QStringLiteral("Depth"));

  EXPECT_EQ(language.AddItem(9000, 3, 7, QStringLiteral("extra")), 2);
  EXPECT_EQ(text(language, 9000), QStringLiteral("extra"));
  // An unknown section or group is answered with -1, whereas a duplicated ID throws.
  EXPECT_EQ(language.AddItem(9001, 3, 99, QStringLiteral("no section")), -1);
  EXPECT_EQ(language.AddItem(9002, 9, 7, QStringLiteral("no group")), -1);
  try {
    // The target is group 1, section 10, but ID 100 lives in group 3, so the duplicate check has
    // to span all groups. The count of 18 below shows that the refused call added nothing.
    language.AddItem(100, 1, 10, QStringLiteral("dup"));
    FAIL() << "duplicate accepted";
  } catch (const ELanguageError &error) {
    EXPECT_STREQ(error.what(), "Duplicated ID in language procedures detected. ID=100");
  }
  EXPECT_EQ(language.GetGroup(1)->GetSection(10)->Count(), 18);
}

TEST(CPT_Language, FieldAccessorAndChangeMarks)
{
  TCPT_Lang_Field field(7, QStringLiteral("Seven"));
  QString value = QStringLiteral("untouched");
  // Index 2 is outside what the accessors handle: GetValue leaves the output argument as it was,
  // and SetValue neither stores nor marks a change.
  field.GetValue(2, value);
  EXPECT_EQ(value, QStringLiteral("untouched"));
  field.SetValue(2, QStringLiteral("ignored"));
  EXPECT_FALSE(field.Changed);
  // A null QString compares equal to an empty one, and the mark is set only when the value
  // differs.
  field.SetTranslated(QString()); // same as the stored (empty) text
  EXPECT_FALSE(field.Changed);
  field.SetTranslated(QStringLiteral("Sieben"));
  field.SetTableDescription(QStringLiteral("7"));
  EXPECT_TRUE(field.Changed);
  // With both the translation and the description cleared, each getter falls back to the default
  // text given to the constructor.
  field.ClearValue();
  field.ResetTableDescription();
  EXPECT_EQ(field.Translated(), QStringLiteral("Seven"));
  EXPECT_EQ(field.TableDescription(), QStringLiteral("Seven"));

  TCPT_Language language;
  // The mark is set on one field and seen from its group and from the language, but not from
  // another group. SetChanged(false) on the language clears it again from the top.
  language.GetItem(2300)->SetTranslated(QStringLiteral("Nieznany"));
  EXPECT_TRUE(language.GetGroup(2)->Changed());
  EXPECT_FALSE(language.GetGroup(1)->Changed());
  language.SetChanged(false);
  EXPECT_FALSE(language.Changed());
}

TEST_F(LanguageFiles, SelectingTheDefaultForgetsTheFile)
{
  TCPT_Language language;
  const QString path = write(QStringLiteral("de.cptlng"), kGerman);
  ASSERT_TRUE(SelectLanguageFile(language, path, QStringLiteral("Deutsch")));
  EXPECT_EQ(text(language, 100), QStringLiteral("Versuchsname"));
  // An empty path and name select the built-in language. This counts as success and must undo the
  // German texts, not merely forget the file name.
  ASSERT_TRUE(SelectLanguageFile(language, QString(), QString()));
  EXPECT_EQ(text(language, 100), QStringLiteral("Test name"));
  EXPECT_EQ(description(language, -3), QStringLiteral("Scale"));
  EXPECT_TRUE(language.FileName.isEmpty());
  EXPECT_TRUE(language.LanguageName.isEmpty());
}

TEST_F(LanguageFiles, DamagedSelectedLanguageFallsBackAndIsKept)
{
  // Cuts the file inside a tag, just after "<10" of "<1011>". The fields -3 and -4 are complete by
  // then, so a reader that applied texts while parsing would leave "Maßstab" behind; the check for
  // "Scale" rules that out.
  const QByteArray truncated = kGerman.left(kGerman.indexOf("<1011>") + 3);
  // The length 12 is passed because the third byte is zero: without it the array would end after
  // two bytes.
  for (const QByteArray &content : {truncated, QByteArray(), QByteArray("\xff\xfe\x00garbage<<", 12)}) {
    interaction.shown.clear();
    TCPT_Language language;
    const QString path = write(QStringLiteral("broken.cptlng"), content);
    EXPECT_FALSE(SelectLanguageFile(language, path, QStringLiteral("Deutsch")));
    EXPECT_EQ(text(language, -3), QStringLiteral("Scale"));
    EXPECT_TRUE(language.FileName.isEmpty());
    EXPECT_FALSE(language.Changed());
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("damaged")))
        << interaction.shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The damaged file is renamed rather than deleted, byte for byte as it was, so a translator's
    // work can still be recovered. The copy is removed at the end of the round so the next content
    // starts without a leftover.
    QFile kept(path + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    kept.close();
    kept.remove();
  }
}

// A file in a newer format is intact, merely unreadable here. The user gets one message, but
// unlike a damaged file it keeps its name.
TEST_F(LanguageFiles, UnusableSelectedLanguageWarnsAndStaysOnDisk)
{
  TCPT_Language language;
  const QString path =
      write(QStringLiteral("future.cptlng"), "<CPTLanguageFile Version=\"3.0\" Language=\"X\"/>");
  EXPECT_FALSE(SelectLanguageFile(language, path, QStringLiteral("X")));
  EXPECT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(language.FileName.isEmpty());
}

// Mixes a current, an old, a newer, a truncated and an unrelated file. Only the first two may be
// listed, and only the truncated one causes a message and a rename.
TEST_F(LanguageFiles, ScanListsUsableFilesAndSetsDamagedOnesAside)
{
  write(QStringLiteral("de.cptlng"), kGerman);
  write(QStringLiteral("old.cptlng"),
        R"(<CPTLanguageFile Version="1.0" Language="Alt"><Main/></CPTLanguageFile>)");
  write(QStringLiteral("future.cptlng"), "<CPTLanguageFile Version=\"3.0\" Language=\"X\"/>");
  write(QStringLiteral("broken.cptlng"), "<CPTLanguageFile Version=\"2.0\" Lang");
  write(QStringLiteral("notes.txt"), "not a translation");

  TCPTLanguageFileList list;
  list.push_back(std::make_unique<TCPTLanguageFile>()); // stale entries go
  ReloadLanguageFileList(dir.path(), list);
  // Collected in a map so that the comparison does not depend on the order in which the scan lists
  // the files.
  std::map<QString, QString> found;
  for (const auto &entry : list)
    found[QFileInfo(entry->FName).fileName()] = entry->LangName;
  // The extra parentheses keep the commas inside the braces from being taken as macro argument
  // separators.
  EXPECT_EQ(found, (std::map<QString, QString>{{QStringLiteral("de.cptlng"), QStringLiteral("Deutsch")},
                                               {QStringLiteral("old.cptlng"), QStringLiteral("Alt")}}));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains(QStringLiteral("broken.cptlng")));
  EXPECT_TRUE(QFileInfo::exists(languagePath(QStringLiteral("broken.cptlng.damaged"))));
  EXPECT_TRUE(QFileInfo::exists(languagePath(QStringLiteral("future.cptlng"))));

  // The old file was rewritten in the current format during the scan.
  xml::Document converted;
  ASSERT_TRUE(converted.loadFromFile(languagePath(QStringLiteral("old.cptlng"))));
  EXPECT_EQ(converted.root()->attribute(u"Version"), QStringLiteral("2.0"));
  EXPECT_EQ(converted.root()->attribute(u"Language"), QStringLiteral("Alt"));

  // A second scan finds the same usable files and nothing more to set aside.
  interaction.shown.clear();
  // The list still holds two entries from the first scan, so a size of 2 shows that it is
  // replaced, not extended.
  ReloadLanguageFileList(dir.path(), list);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(interaction.shown.empty());
}
