#pragma once
// Small pieces the readers of foreign formats share: a whole file split into byte lines, plain
// decimal numbers read straight from bytes, and the program's channel list.
#include "FieldFileSupport.h"

#include <QString>
#include <QStringList>

#include <string_view>

class TCPTChannelList;
class TDaneSondowania;

namespace readers
{

// The file's bytes with its lines as views into them: the field files' own loader.
using ByteLines = fieldfile::Lines;
bool readByteLines(const QString &path, ByteLines &out);
// One line as text: UTF-8 when the file said so, Windows-1252 otherwise.
QString lineText(const ByteLines &file, std::string_view line);

// The text cut at every CR LF, CR and LF, in one pass (a file written with CR LF would otherwise
// be rewritten once per line ending); a text ending in a line break ends with an empty line.
QStringList splitTextLines(QStringView text);

// Blanks (space and tab) trimmed from both ends.
std::string_view trimBlanks(std::string_view s);
// A decimal number with "." (blanks around it allowed, exponent allowed); no "nan" or "inf".
// The field files' parser with "." as separator.
bool parseNumber(std::string_view s, double &value);

// The channel definitions in force: the test's settings, else the program's.
const TCPTChannelList *ProgramChannelList(const TDaneSondowania &test);

// Whether the caller runs on the application object's thread, the one where forms may open.
bool OnApplicationThread();

} // namespace readers
