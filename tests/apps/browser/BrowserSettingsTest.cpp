/*
 * Checks how the browser's settings pass between a TBrowserState and its ini file. Most tests fill
 * an IniFile in memory or write a file in a temporary folder, read it with ReadBrowserIni and
 * compare the state or the folder to show. The round trips write with WriteBrowserIni and read
 * into a fresh state, so that nothing left over in memory can hide a lost key. The last test
 * covers where the data folder and the ini file are placed.
 */
#include "BrowserSettings.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(BrowserSettings, WithoutAFileEveryKeyHasItsDefault)
{
  QTemporaryDir dir;
  TBrowserState state;
  // Neither the file nor its Config folder exists in the new temporary folder, so the values come
  // from the defaults alone.
  ReadBrowserIni(dir.filePath("Config/Vistr.ini"), state, dir.path() + "/");
  const TViewSettings &v = state.ViewSettings;
  EXPECT_EQ(v.Liczba, 3);
  EXPECT_EQ(v.Sel, (std::array<int, 4>{1, 2, 3, -1}));
  EXPECT_EQ(ThumbnailSize(v.ChSize).Width, 150);
  EXPECT_EQ(ThumbnailSize(v.ChSize).Height, 180);
  EXPECT_EQ(v.MinDepth, 0.0f);
  EXPECT_EQ(v.MaxDepth, 20.0f);
  EXPECT_EQ(v.Title1, 0);
  EXPECT_EQ(v.Title2, 1);
  for (int f = 1; f <= 24; ++f)
    EXPECT_TRUE(state.Scans(f)) << f;
  EXPECT_TRUE(state.FileMasks.contains("*.GEF"));
  EXPECT_TRUE(state.FileMasks.contains("*.XCPDX"));
  EXPECT_FALSE(state.DatabaseMode);
}

TEST(BrowserSettings, AFormatSwitchedOffLosesItsMasks)
{
  IniFile ini;
  // Only format 2 is switched off; format 1 has no key and stays on.
  ini.writeBool("Mask", "2", false);
  TBrowserState state;
  ReadBrowserIni(ini, state, "/nowhere/");
  EXPECT_FALSE(state.Scans(2));
  EXPECT_TRUE(state.Scans(1));
  // Compared without regard to letter case, so a mask left behind in another spelling would fail
  // too.
  EXPECT_FALSE(state.FileMasks.contains("*.GEF", Qt::CaseInsensitive));
}

TEST(BrowserSettings, ColoursAreWrittenRedInTheLowestByteAndOtherKeysStay)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("Vistr.ini");
  {
    // Keys the browser does not know are saved first, one in a section it also writes and one in a
    // section of its own, to see whether writing keeps them.
    IniFile ini;
    ini.writeString("General", "Own", "kept");
    ini.writeString("Other", "Key", "also kept");
    ASSERT_TRUE(ini.save(file));
  }
  TBrowserState state;
  ReadBrowserIni(file, state, dir.path() + "/");
  ASSERT_TRUE(WriteBrowserIni(file, state, dir.path() + "/shown/"));
  const IniFile ini(file);
  // 32768 is 0x008000, green 128 in either byte order. 16711680 is 0xFF0000, which is blue 255
  // with red in the lowest byte; with red in the highest it would be read as red.
  EXPECT_EQ(ini.readInteger(u"Colors", u"Color1", 0), 32768);
  EXPECT_EQ(ini.readInteger(u"Colors", u"Color2", 0), 16711680);
  EXPECT_EQ(ini.readString(u"General", u"LastDir"), dir.path() + "/shown/");
  EXPECT_EQ(ini.readString(u"General", u"Own"), "kept");
  EXPECT_EQ(ini.readString(u"Other", u"Key"), "also kept");
  EXPECT_EQ(ini.readString(u"General", u"ZDanych"), "1");
  EXPECT_FALSE(ini.hasKey(u"General", u"Last Project"));

  // Read back, the same state.
  TBrowserState again;
  ReadBrowserIni(file, again, dir.path() + "/");
  EXPECT_EQ(again.ViewSettings.Colors, state.ViewSettings.Colors);
}

// Folder names come back as they were written, those beyond the 8-bit code page too; a file that
// needs nothing more stays 8-bit.
TEST(BrowserSettings, FolderNamesOfAnyLettersComeBack)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("Vistr.ini");
  const struct {
    QString name;
    bool eightBit; // the file stays Windows-1252
  } cases[] = {{QString::fromUtf8("Pomiary/Łódź ł"), false},
               {QString::fromUtf8("Měření/Ørsted"), false},
               {QString::fromUtf8("Müller/Café"), true},
               {"plain", true}};
  // The cases share one file, so the third also checks that it returns to 8-bit after two that
  // needed UTF-8.
  for (const auto &c : cases) {
    const QString folder = dir.filePath(c.name) + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    TBrowserState state;
    state.LastCopyDir = folder;
    ASSERT_TRUE(WriteBrowserIni(file, state, folder));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The three bytes are the UTF-8 byte order mark, whose absence is taken as the 8-bit form.
    EXPECT_EQ(!raw.readAll().startsWith("\xEF\xBB\xBF"), c.eightBit) << c.name.toStdString();
    TBrowserState again;
    EXPECT_EQ(ReadBrowserIni(file, again, dir.path() + "/").FolderToShow, folder) << c.name.toStdString();
    EXPECT_EQ(again.LastCopyDir, folder) << c.name.toStdString();
  }
}

TEST(BrowserSettings, TheStartFolderWinsOverLastDirWhichZDanychSuppresses)
{
  QTemporaryDir dir;
  const QString last = dir.path() + "/last/";
  QDir().mkpath(last);
  IniFile ini;
  ini.writeString("General", "LastDir", last);

  TBrowserState state;
  EXPECT_EQ(ReadBrowserIni(ini, state, "/p/").FolderToShow, last);

  // With two arguments the first becomes the start folder; a single argument, tested below, gives
  // none.
  state.StartFolder = StartFolderFromArguments({"/from/command/line", "second"});
  EXPECT_EQ(ReadBrowserIni(ini, state, "/p/").FolderToShow, "/from/command/line");
  // Reading uses the start folder up, so it wins once and does not override later reads.
  EXPECT_TRUE(state.StartFolder.isEmpty());

  EXPECT_TRUE(StartFolderFromArguments({"/only/one"}).isEmpty());

  // LastDir is still in the ini here, so the empty folder comes from ZDanych being off, which also
  // turns on the database mode.
  ini.writeBool("General", "ZDanych", false);
  const TBrowserIniRead read = ReadBrowserIni(ini, state, "/p/");
  EXPECT_TRUE(read.FolderToShow.isEmpty());
  EXPECT_TRUE(state.DatabaseMode);
}

TEST(BrowserSettings, CountsAndSizesBeyondTheDialogsRangeAreBounded)
{
  // Each case holds the two stored values, then the two expected: 0 and 9 become 1 and 4 for
  // Liczba, -3 and 12 become 0 and 4 for ChSize, and 2 and 3 pass unchanged.
  const std::tuple<int, int, int, int> cases[] = {{0, -3, 1, 0}, {9, 12, 4, 4}, {2, 3, 2, 3}};
  for (auto [liczba, chSize, wantLiczba, wantSize] : cases) {
    IniFile ini;
    ini.writeInteger("General", "Liczba", liczba);
    ini.writeInteger("General", "ChSize", chSize);
    TBrowserState state;
    ReadBrowserIni(ini, state, "/p/");
    EXPECT_EQ(state.ViewSettings.Liczba, wantLiczba) << liczba;
    EXPECT_EQ(state.ViewSettings.ChSize, wantSize) << chSize;
  }
}

TEST(BrowserSettings, TheDataFolderIsMadeWithItsConfigFolder)
{
  QTemporaryDir dir;
  // The first folder exists, so the second argument must not show up in the result.
  const QString folder = BrowserDataFolder(dir.path(), "/unused/");
  EXPECT_EQ(folder, dir.path() + "/Kestrand/Pentara/Vistrel/");
  EXPECT_TRUE(QDir(folder + "Config").exists());
  // No all-users folder: the program folder.
  EXPECT_EQ(BrowserDataFolder(dir.path() + "/missing", dir.path() + "/prog/"),
            dir.path() + "/prog/Kestrand/Pentara/Vistrel/");
  EXPECT_EQ(BrowserIniPath(folder), folder + "Config/Vistr.ini");
}

} // namespace
