#pragma once
// Small pieces the readers of foreign formats share: a whole file split into byte lines, plain
// decimal numbers read straight from bytes, and the program's channel list.
#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

class TCPTChannelList;
class TDaneSondowania;

namespace readers
{

// The file's bytes with its lines as views into them; line ends CR LF, LF or CR. A UTF-16 file is
// turned into UTF-8 first; a UTF-8 byte-order mark is dropped and remembered.
struct ByteLines {
  QByteArray bytes;
  std::vector<std::string_view> lines;
  bool utf8 = false;
};
bool readByteLines(const QString &path, ByteLines &out);
// One line as text: UTF-8 when the file said so, Windows-1252 otherwise.
QString lineText(const ByteLines &file, std::string_view line);

// Blanks (space and tab) trimmed from both ends.
std::string_view trimBlanks(std::string_view s);
// A decimal number with "." (blanks around it allowed, exponent allowed); no "nan" or "inf".
bool parseNumber(std::string_view s, double &value);

// The channel definitions in force: the test's settings, else the program's.
const TCPTChannelList *ProgramChannelList(const TDaneSondowania &test);

} // namespace readers
