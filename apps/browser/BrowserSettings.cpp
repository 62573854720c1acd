/*
 * Holds the browser's shared state in one static object and moves it between memory and an INI
 * file. A caller gets the data folder, derives the file path from it, reads the settings into the
 * state and later writes them back. Reading also rebuilds the file masks and the scanned formats
 * from one set of switches, and its result tells the folder tree what to show. Where reader and
 * writer share a key, a name changed on one side only makes the setting fall back to its default.
 */
#include "BrowserSettings.h"

#include "ConfigFolder.h"
#include "IniFile.h"
#include "Text8Bit.h"
#include "TestFileFormats.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace
{

const QString kColors = QStringLiteral("Colors");
const QString kMask = QStringLiteral("Mask");
const QString kGeneral = QStringLiteral("General");
const QString kChannels = QStringLiteral("Channels");

// The settings file keeps a colour with red in its lowest byte.
int colourToIni(const QColor &c)
{
  // Shifts bind tighter than the ors. Red 255, green 128, blue 0 gives 0x0080FF, which is 33023;
  // alpha is dropped.
  return c.red() | c.green() << 8 | c.blue() << 16;
}
QColor colourFromIni(int v)
{
  // The masks cut off everything above the lowest three bytes, so even a negative number from the
  // file gives components within 0..255.
  return QColor(v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF);
}

QString withSlash(QString path)
{
  // An empty path stays empty; a slash added to it would turn it into the root folder.
  if (!path.isEmpty() && !path.endsWith(u'/'))
    path += u'/';
  return path;
}

} // namespace

TBrowserState &BrowserState()
{
  // Built on the first call, so it does not depend on the order in which other statics are
  // initialised.
  static TBrowserState state;
  return state;
}

TThumbnailSize ThumbnailSize(int index)
{
  const int i = std::clamp(index, 0, ThumbnailSizeCount - 1);
  // Index 1 gives 150 x 180; index 7 is first clamped to 4 and gives 300 x 330.
  return {100 + 50 * i, 130 + 50 * i};
}

std::array<QColor, BrowserFormatCount> TViewSettings::DefaultColors()
{
  // Red is the highest byte here, the reverse of the settings file: format 2's 0x0000FF is blue
  // and is stored there as 0xFF0000. fromRgb ignores the empty alpha byte, so the colours are
  // opaque.
  static constexpr unsigned rgb[BrowserFormatCount] = {
      0x008000, 0x0000FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x800080, 0xFF00FF, 0x000000,
      0x00FFFF, 0xC0C0C0, 0x008080, 0x808000, 0x808080, 0x808000, 0x00FFFF, 0xC0C0C0,
      0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x000000, 0x0000FF};
  std::array<QColor, BrowserFormatCount> colours;
  for (int i = 0; i < BrowserFormatCount; ++i)
    colours[std::size_t(i)] = QColor::fromRgb(QRgb(rgb[i]));
  return colours;
}

QColor TViewSettings::FormatColor(int format) const
{
  // Formats count from 1 and the array from 0. Any other number gives white, so callers need no
  // range check.
  return format >= 1 && format <= BrowserFormatCount ? Colors[std::size_t(format - 1)] : QColor(Qt::white);
}

QString BrowserDataFolder(const QString &allUsersFolder, const QString &programFolder)
{
  const QString base =
      !allUsersFolder.isEmpty() && QFileInfo(allUsersFolder).isDir() ? allUsersFolder : programFolder;
  const QString folder = withSlash(base) + QStringLiteral("Kestrand/Pentara/Vistrel/");
  // mkpath makes missing parents too, so this one call also makes the returned folder.
  QDir().mkpath(folder + QStringLiteral("Config"));
  return folder;
}

QString BrowserDataFolder()
{
  return BrowserDataFolder(ExpandEnvironmentText(AllUsersProfileFolder()), ProgramFolder());
}

QString BrowserIniPath(const QString &dataFolder)
{
  return dataFolder + QStringLiteral("Config/Vistr.ini");
}

QString BrowserAssociationsPath(const QString &dataFolder)
{
  return dataFolder + QStringLiteral("Assig.ini");
}

QString StartFolderFromArguments(const QStringList &arguments)
{
  return arguments.size() >= 2 ? arguments.front() : QString();
}

// Colours and LastCopyDir default to what the state already holds, the other keys to fixed values.
// Reading into a used state therefore keeps its colours where the file has none.
TBrowserIniRead ReadBrowserIni(const IniFile &ini, TBrowserState &state, const QString &programFolder)
{
  TViewSettings &v = state.ViewSettings;
  for (int i = 1; i <= BrowserFormatCount; ++i) {
    QColor &c = v.Colors[std::size_t(i - 1)];
    c = colourFromIni(ini.readInteger(kColors, QStringLiteral("Color%1").arg(i), colourToIni(c)));
  }
  // Both are emptied first because the loop below only adds: a second read would otherwise repeat
  // masks and keep formats that were switched off.
  state.ScannedFormats.reset();
  state.FileMasks.clear();
  for (int i = 1; i <= BrowserFormatCount; ++i) {
    if (!ini.readBool(kMask, QString::number(i), true))
      continue;
    // A format can have several masks in one text: "*.a; *.b;" gives "*.a" and "*.b", with the
    // blank and the empty last piece dropped.
    for (const QString &mask : GetFileFormatMask(i).split(u';'))
      if (!mask.trimmed().isEmpty())
        state.FileMasks << mask.trimmed();
    state.ScannedFormats.set(std::size_t(i));
  }
  v.Typ = ini.readInteger(kGeneral, QStringLiteral("Typ"), 0);
  static constexpr int defaultSel[4] = {1, 2, 3, -1};
  for (int i = 0; i < 4; ++i)
    v.Sel[std::size_t(i)] = ini.readInteger(kChannels, QStringLiteral("Sel%1").arg(i), defaultSel[i]);
  v.MinDepth = float(ini.readFloat(kGeneral, QStringLiteral("Min Depth"), 0.0));
  v.MaxDepth = float(ini.readFloat(kGeneral, QStringLiteral("Max Depth"), 20.0));
  // The key holds the opposite of the field, and the writer negates it again. A missing key means
  // folder mode.
  state.DatabaseMode = !ini.readBool(kGeneral, QStringLiteral("ZDanych"), true);
  v.Title1 = ini.readInteger(kGeneral, QStringLiteral("Title1"), 0);
  v.Title2 = ini.readInteger(kGeneral, QStringLiteral("Title2"), 1);
  // The options dialog never writes values beyond these; a hand-edited file gets the nearest.
  v.ChSize = std::clamp(ini.readInteger(kGeneral, QStringLiteral("ChSize"), 1), 0, ThumbnailSizeCount - 1);
  state.AllowErrorMenu = ini.readBool(kGeneral, QStringLiteral("Errors"), true);
  v.Liczba = std::clamp(ini.readInteger(kGeneral, QStringLiteral("Liczba"), 3), 1, 4);

  // At most one source is used: the start folder, then the database project, then the last folder
  // if it still exists. With none, the defaults leave the tree where it is.
  TBrowserIniRead read;
  const QString lastDir =
      ini.readString(kGeneral, QStringLiteral("LastDir"), programFolder + QStringLiteral("Demodata/"));
  // Must come after DatabaseMode is read, since a start folder overrides it. Clearing it makes the
  // next read use the stored settings again.
  if (!state.StartFolder.isEmpty()) {
    read.FolderToShow = state.StartFolder;
    state.DatabaseMode = false;
    state.StartFolder.clear();
  } else if (state.DatabaseMode) {
    read.LastDBProject = ini.readInteger(kGeneral, QStringLiteral("LastDBProject"), -1);
  } else if (!lastDir.isEmpty() && QFileInfo(lastDir).isDir()) {
    read.FolderToShow = lastDir;
  }
  state.LastCopyDir = ini.readString(kGeneral, QStringLiteral("LastCopyDir"), state.LastCopyDir);
  state.AutoExpandHeaderWindow = ini.readBool(kGeneral, QStringLiteral("AutoExpandHeaderWindow"), true);
  state.AssociatedFiles = ini.readBool(kGeneral, QStringLiteral("AssociatedFiles"), true);
  return read;
}

TBrowserIniRead ReadBrowserIni(const QString &fileName, TBrowserState &state, const QString &programFolder)
{
  const IniFile ini(fileName);
  return ReadBrowserIni(ini, state, programFolder);
}

// Changes only the ini object; the overload taking a file name saves it. FileMasks is not written,
// as reading rebuilds it from the Mask switches.
void WriteBrowserIni(IniFile &ini, const TBrowserState &state, const QString &lastDir,
                     const QString &lastProject)
{
  const TViewSettings &v = state.ViewSettings;
  for (int i = 1; i <= BrowserFormatCount; ++i)
    ini.writeInteger(kColors, QStringLiteral("Color%1").arg(i), colourToIni(v.Colors[std::size_t(i - 1)]));
  for (int i = 1; i <= BrowserFormatCount; ++i)
    ini.writeBool(kMask, QString::number(i), state.ScannedFormats[std::size_t(i)]);
  ini.writeInteger(kGeneral, QStringLiteral("Typ"), v.Typ);
  for (int i = 0; i < 4; ++i)
    ini.writeInteger(kChannels, QStringLiteral("Sel%1").arg(i), v.Sel[std::size_t(i)]);
  ini.writeFloat(kGeneral, QStringLiteral("Min Depth"), v.MinDepth);
  ini.writeFloat(kGeneral, QStringLiteral("Max Depth"), v.MaxDepth);
  ini.writeString(kGeneral, QStringLiteral("LastDir"), lastDir);
  if (!lastProject.isEmpty())
    ini.writeString(kGeneral, QStringLiteral("Last Project"), lastProject);
  ini.writeBool(kGeneral, QStringLiteral("ZDanych"), !state.DatabaseMode);
  ini.writeInteger(kGeneral, QStringLiteral("Title1"), v.Title1);
  ini.writeInteger(kGeneral, QStringLiteral("Title2"), v.Title2);
  ini.writeInteger(kGeneral, QStringLiteral("ChSize"), v.ChSize);
  ini.writeBool(kGeneral, QStringLiteral("Errors"), state.AllowErrorMenu);
  ini.writeInteger(kGeneral, QStringLiteral("Liczba"), v.Liczba);
  ini.writeString(kGeneral, QStringLiteral("LastCopyDir"), state.LastCopyDir);
  ini.writeBool(kGeneral, QStringLiteral("AutoExpandHeaderWindow"), state.AutoExpandHeaderWindow);
  ini.writeBool(kGeneral, QStringLiteral("AssociatedFiles"), state.AssociatedFiles);
}

bool WriteBrowserIni(const QString &fileName, const TBrowserState &state, const QString &lastDir,
                     const QString &lastProject)
{
  IniFile ini(fileName);
  WriteBrowserIni(ini, state, lastDir, lastProject);
  // The file stays 8-bit while it can; a folder name of letters beyond Windows-1252 ("ł") would
  // come back as "?", so such a file is written as UTF-8 with its marker, which the reader knows.
  const QString text = ini.toText();
  // One character lost on the way to 8-bit and back makes the texts differ, and the whole file
  // then goes out as UTF-8.
  const bool fits = text8::fromWindows1252(text8::toWindows1252(text)) == text;
  return ini.save(fileName, fits ? IniFile::Encoding::Windows1252 : IniFile::Encoding::Utf8);
}
