#pragma once
// The channel value report: depth and the channels 85 to 99 of a test, one row per depth step,
// split into printer pages, drawn page by page and saved as a text table. Titles and fonts of its
// columns are kept in "raport.f", its margins and choices in the [Raport] section of the program's
// INI file.
#include "FontElement.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QPainter;
class TCPTChannelList;
class TDaneSondowania;
class TPreviewDevice;

constexpr int ChannelReportSlots = 16; // slot 0 depth, slot i channel 84 + i

struct TRepSet {
  int AktS = 0;
  int LiStr = 0;
  TFont Czcionka{QStringLiteral("Arial"), 10, 0};
  std::array<TFont, ChannelReportSlots> CzNagl;
  std::vector<std::vector<double>> Val;
  std::array<QString, ChannelReportSlots> Tytuly;
  std::array<QString, ChannelReportSlots> Jednostki;
  std::vector<QPoint> WybrKan; // X channel (0 depth), Y slot
  std::vector<std::vector<QStringList>> Teksty; // pages of rows of cells
  double Skok = 0.2;
  bool Ramka = false;
  bool Feet = false;
};

// The [Raport] keys; missing or out-of-range values keep these defaults.
struct TChannelReportOptions {
  int LeftMargin = 20, RightMargin = 20, BottomMargin = 20, TopMargin = 20; // whole mm
  bool Border = true;
  int FileType = 0;
  int FileSeparator = 0;
};

// Titles, units and fonts of the slots for the test (the dialog's opening).
void InitChannelReport(TRepSet &set, const TDaneSondowania &test, const TCPTChannelList &channels, bool feet);
// "[%d] %s" for every channel of 85 to 99 the test has.
QStringList ChannelReportItems(const TDaneSondowania &test, const TCPTChannelList &channels);
// The channel in square brackets at the start of an item text; -1 when there is none.
int ChannelOfItem(const QString &itemText);

// "raport.f" (titles and fonts) and the [Raport] section of the INI file. Reading a missing
// "raport.f" reads nothing at all; a damaged one keeps the built-in titles and fonts.
void ReadChannelReportSettings(TRepSet &set, TChannelReportOptions &options, const QString &formFile,
                               const QString &iniFile);
// Writes "raport.f" atomically and changes the [Raport] keys of the INI file under its lock.
bool SaveChannelReportSettings(const TRepSet &set, const TChannelReportOptions &options, const QString &formFile,
                               const QString &iniFile);

// The table: depth and the ticked channels, the first reading's row, one row per step and the last.
void BuildChannelReportTable(TRepSet &set, const TDaneSondowania &test, const QStringList &tickedItems,
                             bool border);
// Splits the rows into pages of the device with the margins; sets Teksty and LiStr.
void PaginateChannelReport(TRepSet &set, const TDaneSondowania &test, const TPreviewDevice &device,
                           const TChannelReportOptions &options);
// Draws page pageIndex of the paginated report; true while more pages follow.
bool DrawChannelReportPage(QPainter &painter, int pageIndex, const TRepSet &set, const TPreviewDevice &device,
                           const TChannelReportOptions &options);
// The two header rows once, then every table row; cells joined by the separator, CR LF,
// Windows-1252 or UTF-8 with its byte-order mark when a character does not fit.
bool SaveChannelReportText(const QString &fileName, const TRepSet &set, QChar separator, QString *error = nullptr);
