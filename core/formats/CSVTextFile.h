#pragma once
// Delimited text files (.csv): the lines between the skipped top and bottom lines become readings,
// each column going to the channel and unit of the stored layout.
#include <QString>
#include <QStringList>

class TCSVSettings;
class TDaneSondowania;

// Reads the file with the program's stored layout (the editing dialog is not part of the headless
// library: interactive reads use the stored layout too, but report why a line was refused).
bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive,
                 QString *aMessage = nullptr);
bool ReadCSVFile(const QString &aFileName, TDaneSondowania &aTest, bool aInteractive,
                 const TCSVSettings &aLayout, QString *aMessage = nullptr);

// The cells of one line: cut at the separator as every text reader cuts, blanks around a cell dropped.
QStringList SplitCSVLine(const QString &aLine, QChar aSeparator);
// Spreadsheet name of column 1.. ("A" .. "Z", "AA", ...).
QString CSVColumnName(int aColumn);
// The channel of CSV column aIndex and the factor that divides its values into base units; -1
// for no channel.
int GetCSVColumnChannel(const TDaneSondowania &aTest, const TCSVSettings &aLayout, int aIndex,
                        double &aFactor);
