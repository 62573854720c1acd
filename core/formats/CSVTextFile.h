#pragma once
// Delimited text files (.csv): the lines between the skipped top and bottom lines become readings,
// each column going to the channel and unit of the stored layout.
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <vector>

class TCSVSettings;
class TDaneSondowania;

// Reads the file with the program's stored layout. Interactive reads go through the "Edit file"
// form when a program has set one (on its main thread); otherwise they use the stored layout too,
// but report why a line was refused.
bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive,
                 QString *aMessage = nullptr);
// The "Edit file" form of the program: true when the test was read with OK; the message is set
// when the file could not be read.
using TCSVEditDialog =
    std::function<bool(const QString &aFileName, TDaneSondowania &aTest, QString *aMessage)>;
TCSVEditDialog &CSVEditDialog();
bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive,
                 const TCSVSettings &aLayout, QString *aMessage = nullptr);

// The lines of a file without its empty ones (8-bit text, as the file holds them) become readings;
// line numbers in messages count from 1 in this list. aMissingCell (may be empty) names cells read
// as missing values whatever they hold: line index and column index, both from 0.
bool ReadCSVLines(const std::vector<std::string_view> &aLines, TDaneSondowania &aTest, bool aInteractive,
                  const TCSVSettings &aLayout, QString *aMessage = nullptr,
                  const std::function<bool(int aLine, int aColumn)> &aMissingCell = {});

// Cuts the cells off an 8-bit line as the reader does (blanks at both ends of the rest, then up
// to the separator), each a view into the line: no copies, whatever the line's length.
struct TCSVCellCutter {
  std::string_view Rest;
  char Separator;
  bool Done = false;
  std::string_view Next();
};

// The cells of one line: cut at the separator as every text reader cuts, blanks around a cell dropped.
QStringList SplitCSVLine(const QString &aLine, QChar aSeparator);
// Spreadsheet name of column 1.. ("A" .. "Z", "AA", ...).
QString CSVColumnName(int aColumn);
// The channel of CSV column aIndex and the factor that divides its values into base units; -1
// for no channel.
int GetCSVColumnChannel(const TDaneSondowania &aTest, const TCSVSettings &aLayout, int aIndex,
                        double &aFactor);
