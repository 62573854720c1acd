/*
 * Checks the browser's file work without a window: parsing one association value, reading and
 * writing the association lists of an ini file, finding the files that belong to a test and
 * copying them to a folder. The tests that touch the disk do so in a temporary folder of their
 * own, so none depends on what another left behind.
 */
#include "BrowserFiles.h"
#include "FullDisk.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The ASSERT ends only this helper, so a file that can't be opened marks the test failed but lets
// it run on. The bytes are on disk once f goes out of scope.
void write(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(BrowserFiles, AssociationValuesAreTrimmedSplitAtTheFirstAtAndCut)
{
  // The extension keeps 5 characters, so "*.abcdef" becomes "*.abc"; the description keeps 255, so
  // 300 x's lose 45.
  struct Case {
    QString value, extension, description;
  } cases[] = {
      {"  *.abc@Notes of the crew  ", "*.abc", "Notes of the crew"},
      {"*.abc@a@b", "*.abc", "a@b"},
      {"*.abcdef@x", "*.abc", "x"},
      {"*.abc", "*.abc", ""},
      {"", "", ""},
      {"*.d@" + QString(300, u'x'), "*.d", QString(255, u'x')},
  };
  for (const Case &c : cases) {
    const TRozszerzenie a = ParseAssociation(c.value);
    EXPECT_EQ(a.Extension, c.extension) << c.value.toStdString();
    EXPECT_EQ(a.Description, c.description) << c.value.toStdString();
  }
}

TEST(BrowserFiles, AssociationsRoundTripAndAHugeLengthReadsTheKeysPresent)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("Assig.ini");
  // The first list must end at its highest key, 2, and not at the stated million: three entries,
  // with a gap at 1. In the second, Length=1 hides key 1 although it is there.
  write(file, "[Hogentogler USA (*.CPD)]\r\nLength=1000000\r\n0=*.abc@first\r\n2=*.ghi@third\r\n"
              "[GEF (*.GEF)]\r\nLength=1\r\n0=*.txt@notes\r\n1=*.not@beyond the length\r\n");
  std::array<TRozszerzenia, BrowserFormatCount + 1> lists;
  ReadAssociations(file, lists);
  ASSERT_EQ(lists[9].size(), 3u);
  EXPECT_EQ(lists[9][0].Extension, "*.abc");
  EXPECT_TRUE(lists[9][1].Extension.isEmpty()) << "a missing key is an empty association";
  EXPECT_EQ(lists[9][2].Description, "third");
  ASSERT_EQ(lists[2].size(), 1u);
  EXPECT_TRUE(lists[1].empty());

  // The new list is shorter than the stored one, so the old key 2 has to go. Lists left empty are
  // written too, with Length 0.
  lists[9] = {{"*.abc", "notes"}};
  ASSERT_TRUE(WriteAssociations(file, lists));
  const IniFile ini(file);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Hogentogler USA (*.CPD)"), QStringLiteral("Length"), -1), 1);
  EXPECT_EQ(ini.readString(QStringLiteral("Hogentogler USA (*.CPD)"), QStringLiteral("0")), "*.abc@notes");
  EXPECT_FALSE(ini.hasKey(QStringLiteral("Hogentogler USA (*.CPD)"), QStringLiteral("2")));
  EXPECT_EQ(ini.readInteger(QStringLiteral("Pentara files (*.CPD)"), QStringLiteral("Length"), -1), 0);
  std::array<TRozszerzenia, BrowserFormatCount + 1> again;
  ReadAssociations(file, again);
  EXPECT_EQ(again[9].size(), 1u);
  EXPECT_EQ(again[2].size(), 1u);
}

TEST(BrowserFiles, ACopyTakesTheExistingAssociatedFilesAndAsksBeforeOverwriting)
{
  QTemporaryDir dir;
  const QString source = dir.filePath("src"), target = dir.filePath("dst");
  ASSERT_TRUE(QDir().mkpath(source));
  ASSERT_TRUE(QDir().mkpath(target));
  write(source + "/T1.CPD", "test");
  write(source + "/T1.abc", "notes");
  // An extension without a file on disk and an empty association must both add nothing to the
  // result.
  const TRozszerzenia associations{{"*.abc", "notes"}, {"*.zzz", "absent"}, {"", ""}};
  const QStringList files = FilesOfTest(source + "/T1.CPD", associations, true);
  EXPECT_EQ(files, QStringList({source + "/T1.CPD", source + "/T1.abc"}));
  EXPECT_EQ(FilesOfTest(source + "/T1.CPD", associations, false), QStringList{source + "/T1.CPD"});

  write(target + "/T1.CPD", "old");
  QStringList asked;
  // Only T1.CPD exists in the target, so there is one question. The refusal keeps that file, and
  // the copy still goes on to T1.abc and counts as a success.
  TCopyOutcome outcome = CopyFilesInto(files, target, [&](const QString &t) {
    asked << t;
    return false;
  });
  EXPECT_TRUE(outcome.Ok);
  EXPECT_EQ(asked, QStringList{target + "/T1.CPD"});
  QFile kept(target + "/T1.CPD");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old");
  EXPECT_TRUE(QFile::exists(target + "/T1.abc"));
  outcome = CopyFilesInto(files, target, [](const QString &) { return true; });
  EXPECT_EQ(outcome.Copied.size(), 2);
  // Reopened because the first readAll left the position at the end of the file.
  kept.close();
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "test");
}

TEST(BrowserFiles, ACopyOntoAFullDiskNamesTheReasonAndLeavesNoPartialFile)
{
  QTemporaryDir dir;
  const QString big = dir.filePath("big.gef");
  write(big, QByteArray(256 * 1024, 'x'));
  // The 256 KiB file can't fit into 64 KiB. The lambda returns what went wrong, or an empty string
  // when every check holds.
  RUN_ON_FULL_DISK(64 * 1024, [&](const QString &folder) -> QString {
    const TCopyOutcome outcome = CopyFilesInto({big}, folder, {});
    if (outcome.Ok)
      return "the copy reported success on a full disk";
    if (!outcome.Error.contains(QDir::toNativeSeparators(QDir(folder).filePath("big.gef"))))
      return "the reason does not name the target: " + outcome.Error;
    // Hidden files are listed as well, so a leftover under a dot name would also be found.
    if (!QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
      return "a partial file was left: " + QDir(folder).entryList(QDir::Files | QDir::Hidden).join(',');
    return {};
  });
}

} // namespace
