#pragma once
// What the browser's windows share: its data folder, the view settings that decide how thumbnails
// are drawn and which files a scan takes, the coordinate filter, how tests are drawn on the map,
// the associated file extensions, and the settings file "Vistr.ini" that keeps them between runs.
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <cmath>
#include <limits>
#include <vector>

class IniFile;

constexpr int BrowserFormatCount = 24;
constexpr int ThumbnailSizeCount = 5;

struct TThumbnailSize {
  int Width;
  int Height;
};
// 100 x 130 growing by 50 in both directions; an index outside 0..4 gives the nearest entry.
TThumbnailSize ThumbnailSize(int index);

struct TViewSettings {
  int Typ = 0;                         // 0 standard, 1 Dutch standard
  int Liczba = 3;                      // graphs in a thumbnail, 1..4
  std::array<int, 4> Sel{1, 2, 3, -1}; // channel of each graph; outside 1..500: an empty graph
  int ChSize = 1;                      // index of the thumbnail size
  std::array<QColor, BrowserFormatCount> Colors = DefaultColors(); // by file format 1..24
  int Title1 = 0;
  int Title2 = 1;
  float MinDepth = 0.0f;
  float MaxDepth = 20.0f;

  static std::array<QColor, BrowserFormatCount> DefaultColors();
  QColor FormatColor(int format) const;
};

// An empty bound is NaN and sets no limit.
struct TFilterRange {
  double Min = std::numeric_limits<double>::quiet_NaN();
  double Max = std::numeric_limits<double>::quiet_NaN();
};
struct TCoordinateFilter {
  bool Enabled = false;
  TFilterRange X, Y, Z; // header fields 208, 209, 204
};

struct TCADDrawDefinitions {
  QString FLayerNamePoints = QStringLiteral("Test points");
  QString FLayerNameDescriptions = QStringLiteral("Test descriptions");
  double FTextOffsetX = 4.0;
  double FTextOffsetY = 4.0;
  int FTextAlignment = 1;
  double FTextHeight = 2.0;
  std::vector<int> FIncludedHeader{100};
  int FDisplaySymbol = 0;
  double FSymbolSize = 2.0;
  QColor FLineColor = Qt::red;
  QColor FFillColor = Qt::red;
  double FLineWidth = 0.3;
  bool FFilled = true;
};

// One associated extension of a format: "*." and up to three characters, and its description.
struct TRozszerzenie {
  QString Extension;
  QString Description;
};
using TRozszerzenia = std::vector<TRozszerzenie>;

// The browser's program-wide state besides the lists of tests.
struct TBrowserState {
  TViewSettings ViewSettings;
  std::bitset<BrowserFormatCount + 1> ScannedFormats; // bit = format number
  QStringList FileMasks;
  bool DatabaseMode = false;
  bool AllowErrorMenu = true;
  bool AutoExpandHeaderWindow = true;
  // Whether copies take the test's associated files along.
  bool AssociatedFiles = true;
  QString LastCopyDir;
  QString StartFolder;
  bool ReloadNeeded = true;
  TCoordinateFilter CoordinateFilter;
  TCADDrawDefinitions CADDrawDefinitions;
  std::array<TRozszerzenia, BrowserFormatCount + 1> Associations; // by format number, 0 unused

  bool Scans(int format) const
  {
    return format >= 1 && format <= BrowserFormatCount && ScannedFormats[format];
  }
};

// The browser's state for the run (main thread only; a scan copies what it needs).
TBrowserState &BrowserState();

// The browser's data folder, ending with "/": the all-users folder (else the program folder) and
// "Kestrand/Pentara/Vistrel/", made with its "Config" subfolder when missing. A failure to make
// them is not reported: the settings are then simply not written.
QString BrowserDataFolder();
QString BrowserDataFolder(const QString &allUsersFolder, const QString &programFolder);
QString BrowserIniPath(const QString &dataFolder);          // "Config/Vistr.ini"
QString BrowserAssociationsPath(const QString &dataFolder); // "Assig.ini"

// The start folder named on the command line (the arguments without the program): the first when
// there are at least two, none otherwise.
QString StartFolderFromArguments(const QStringList &arguments);

// What reading the settings asks of the folder tree.
struct TBrowserIniRead {
  QString FolderToShow; // empty: the tree stays where it is
  int LastDBProject = -1;
};
// Reads the settings; programFolder ends with "/" and gives the default "LastDir". Takes and
// clears StartFolder.
TBrowserIniRead ReadBrowserIni(const IniFile &ini, TBrowserState &state, const QString &programFolder);
TBrowserIniRead ReadBrowserIni(const QString &fileName, TBrowserState &state, const QString &programFolder);
// Writes the listed keys, keeping every other key of the file; lastProject is written only when
// not empty. False when the file cannot be written.
void WriteBrowserIni(IniFile &ini, const TBrowserState &state, const QString &lastDir,
                     const QString &lastProject);
bool WriteBrowserIni(const QString &fileName, const TBrowserState &state, const QString &lastDir,
                     const QString &lastProject = {});
