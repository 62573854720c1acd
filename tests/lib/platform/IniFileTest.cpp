/*
 * Checks IniFile as an in-memory list of sections and keys, then its way to and from disk. The
 * first test loads one awkward text and goes on to edit that same object, so its later
 * expectations depend on the order of the edits before them. The other two write files into a
 * temporary folder and read them back in several encodings. Names are looked up without regard to
 * case, while their first spelling, their order and duplicate keys are kept.
 */
#include "IniFile.h"

#include "Text8Bit.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
  // The file is closed when f goes out of scope, so its bytes are written out before the caller
  // opens the returned path.
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray readFile(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

} // namespace

TEST(IniFile, SectionsKeysDuplicatesAndCase)
{
  IniFile ini;
  // The text mixes both kinds of line end, a key ahead of any section, a line without an equals
  // sign and a section that comes back in another case. The early key lands in a section with an
  // empty name, the line without a sign is dropped, and the second [paths] adds to the first.
  ini.loadFromText("; leading comment\n"
                   "orphan = 1\n"
                   "[Paths]\r\n"
                   "  Data Dir =  C:\\Data\\ x  \r\n"
                   "Item=a\n"
                   "ITEM=b\n"
                   "not a key line\n"
                   "Empty=\n"
                   "Eq=a=b\n"
                   "[Switches]\n"
                   "Flag=-1\n"
                   "Off=0\n"
                   "Count=12\n"
                   "Bad=x\n"
                   "Real=1.25\n"
                   "[paths]\n"
                   "item=c\n");
  EXPECT_EQ(ini.sectionNames(), (QStringList{"", "Paths", "Switches"}));
  EXPECT_EQ(ini.readString(u"", u"orphan"), "1");
  EXPECT_EQ(ini.readString(u"PATHS", u"data dir"), "C:\\Data\\ x");
  // A single read takes the first of several equal keys; readValues returns them all in file
  // order, including the one from the repeated section.
  EXPECT_EQ(ini.readString(u"Paths", u"item"), "a");
  EXPECT_EQ(ini.readValues(u"paths", u"Item"), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(ini.keys(u"Paths"), (QStringList{"Data Dir", "Item", "ITEM", "Empty", "Eq", "item"}));
  EXPECT_TRUE(ini.hasKey(u"paths", u"EMPTY"));
  // The default stands in for a missing key only. A key that is present with nothing after its
  // sign reads as empty.
  EXPECT_EQ(ini.readString(u"Paths", u"Empty", "def"), "");
  EXPECT_EQ(ini.readString(u"Paths", u"Missing", "def"), "def");
  // Only the first equals sign splits the line, so the value may contain more of them.
  EXPECT_EQ(ini.readString(u"Paths", u"Eq"), "a=b");
  EXPECT_TRUE(ini.readBool(u"switches", u"flag", false));
  EXPECT_FALSE(ini.readBool(u"switches", u"off", true));
  EXPECT_EQ(ini.readInteger(u"Switches", u"count", 0), 12);
  // Text that is no number gives the default, just as a missing key or section does.
  EXPECT_EQ(ini.readInteger(u"Switches", u"bad", 7), 7);
  EXPECT_EQ(ini.readInteger(u"Nowhere", u"count", 5), 5);
  EXPECT_DOUBLE_EQ(ini.readFloat(u"Switches", u"real", 0), 1.25);
  EXPECT_TRUE(std::isnan(ini.readFloat(u"Switches", u"missing", NAN)));
  EXPECT_TRUE(ini.entries(u"none").empty());

  ini.writeString("PATHS", "item", "z"); // first of the key only
  EXPECT_EQ(ini.readValues(u"Paths", u"item"), (QStringList{"z", "b", "c"}));
  ini.addValue("New", "k", "1");
  ini.addValue("new", "K", "2");
  EXPECT_EQ(ini.readValues(u"NEW", u"k"), (QStringList{"1", "2"}));
  // Deleting removes every entry of that name in any case, here three. The key written afterwards
  // is therefore new and goes to the end of its section.
  ini.deleteKey(u"paths", u"ITEM");
  EXPECT_FALSE(ini.hasKey(u"Paths", u"item"));
  EXPECT_EQ(ini.readString(u"Paths", u"Eq"), "a=b"); // keys after the deleted ones moved up
  ini.writeString("Paths", "Item", "again");
  EXPECT_EQ(ini.keys(u"Paths"), (QStringList{"Data Dir", "Empty", "Eq", "Item"}));
  ini.eraseSection(u"SWITCHES");
  EXPECT_FALSE(ini.hasSection(u"Switches"));
  EXPECT_EQ(ini.readValues(u"new", u"K"), (QStringList{"1", "2"})); // sections after it moved up
  EXPECT_EQ(ini.sectionNames(), (QStringList{"", "Paths", "New"}));
  ini.writeBool("New", "b", true);
  ini.writeFloat("New", "f", 0.1);
  ini.writeInteger("New", "i", -3);
  EXPECT_EQ(ini.readString(u"new", u"b"), "1");
  EXPECT_EQ(ini.readString(u"new", u"f"), "0.1");
  EXPECT_EQ(ini.readString(u"new", u"i"), "-3");
}

TEST(IniFile, EncodingsOnReading)
{
  QTemporaryDir dir;
  const QString text = QStringLiteral("[Sekcja]\r\nName=Zażółć € Grüße\r\n");
  // Windows-1252 cannot hold the Polish letters; use a text it can hold for the 8-bit file.
  const QString text1252 = QStringLiteral("[Sektion]\r\nName=Grüße € ½\r\n");
  struct Case {
    const char *name;
    QByteArray bytes;
    QString section;
    QString expected;
  };
  // Two of the files carry no byte order mark. They must be told apart by content: the bytes FC DF
  // for ü and ß are not valid UTF-8, so that file has to be read as Windows-1252.
  const Case cases[] = {
      {"ansi.ini", text8::toWindows1252(text1252), "sektion", QStringLiteral("Grüße € ½")},
      {"utf16.ini", text8::toUtf16LE(text, true), "SEKCJA", QStringLiteral("Zażółć € Grüße")},
      {"utf8bom.ini", "\xEF\xBB\xBF" + text.toUtf8(), "sekcja", QStringLiteral("Zażółć € Grüße")},
      {"utf8.ini", text.toUtf8(), "sekcja", QStringLiteral("Zażółć € Grüße")},
  };
  for (const Case &c : cases) {
    const IniFile ini(writeFile(dir, c.name, c.bytes));
    EXPECT_EQ(ini.readString(c.section, u"name"), c.expected) << c.name;
  }
}

TEST(IniFile, SavesAtomicallyWithCrLfInTheChosenEncoding)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("out.ini");
  IniFile ini;
  ini.writeString("Main", "Name", QStringLiteral("Grüße"));
  ini.addValue("Main", "Dup", "1");
  ini.addValue("Main", "Dup", "2");
  ini.writeString("Other", "X", "y");

  ASSERT_TRUE(ini.save(path));
  const QByteArray ansi = readFile(path);
  // Without an argument save writes Windows-1252, with a blank line between sections. The literal
  // is split after DF because the following e would otherwise be taken as another hex digit.
  EXPECT_EQ(ansi, QByteArray("[Main]\r\nName=Gr\xFC\xDF"
                             "e\r\nDup=1\r\nDup=2\r\n\r\n[Other]\r\nX=y\r\n"));
  for (auto enc : {IniFile::Encoding::Windows1252, IniFile::Encoding::Utf8, IniFile::Encoding::Utf16LE}) {
    ASSERT_TRUE(ini.save(path, enc));
    IniFile back(path);
    EXPECT_EQ(back.fileName(), path);
    EXPECT_EQ(back.readString(u"main", u"name"), QStringLiteral("Grüße"));
    EXPECT_EQ(back.readValues(u"main", u"dup"), (QStringList{"1", "2"}));
    EXPECT_EQ(back.toText(), ini.toText());
  }
  // The loop ended with UTF-16, so that is what the file still holds. The length is given because
  // the zero byte after the bracket would end the literal early.
  EXPECT_TRUE(readFile(path).startsWith(QByteArray("\xFF\xFE[\0", 4)));
  EXPECT_FALSE(ini.save(dir.filePath("missing/dir/out.ini")));

  IniFile missing;
  EXPECT_FALSE(missing.load(dir.filePath("none.ini")));
  EXPECT_TRUE(missing.sectionNames().isEmpty());
}
