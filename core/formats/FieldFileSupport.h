#pragma once
// Shared pieces of the readers of the rigs' own text files (key=value lines, tab and blank
// columns): a file as byte lines, numbers read straight from bytes with the file's own decimal
// separator, the header keys several of them share, companion files beside the test file, and the
// program-wide flag names the files may rename. Nothing here changes program-wide state while a
// file is read; flag names are handed over only once a read has succeeded.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TDaneSondowania;
class TFlagsOnDepth;

namespace fieldfile
{

// The file's bytes and its lines as views into them (line ends CR LF, LF or CR; a last line end
// makes no empty line). UTF-16 files are turned into UTF-8 and a UTF-8 byte-order mark is dropped.
struct Lines {
  QByteArray bytes;
  std::vector<std::string_view> lines;
  bool utf8 = false;
  int count() const { return int(lines.size()); }
  std::string_view operator[](int i) const { return lines[size_t(i)]; }
  // One line as text: UTF-8 when the file said so, Windows-1252 otherwise.
  QString text(int i) const;
  QString text(std::string_view part) const;
};
// False for what is not a regular file or is larger than any field file.
bool loadLines(const QString &path, Lines &out);
void splitLines(QByteArray bytes, Lines &out);

// Trims every character up to the blank (tabs and line ends included) from both ends.
std::string_view trim(std::string_view s);
// ASCII letters upper-cased; other bytes as they are.
std::string upper(std::string_view s);
void upperInto(std::string_view s, std::string &out);
bool contains(std::string_view s, std::string_view part);

// A whole real with that decimal separator: blanks around it, a sign and an exponent allowed; no
// "nan" or "inf", no other separator. False leaves value as it was.
bool parseNumber(std::string_view s, double &value, char decimalSeparator = '.');
double numberOrNaN(std::string_view s, char decimalSeparator = '.');
bool parseNumber(const QString &s, double &value, char decimalSeparator = '.');
double numberOrNaN(const QString &s, char decimalSeparator = '.');
// A whole integer (blanks around it and a sign allowed).
bool parseInt(std::string_view s, long long &value);
bool parseInt(const QString &s, long long &value);

// Items of a line cut with CutFirstItem at the separator, the way every field format cuts them.
QStringList cutItems(QString text, QChar separator);
// "Data error", then the test without readings; false.
bool failWithDataError(TDaneSondowania &test);

// Splits at every occurrence of sep (an empty text gives one empty item).
std::vector<std::string_view> split(std::string_view s, char sep);

// Messages with the readers' own texts.
void showFileNotExists(const QString &path); // "File <path> not exists..."
void showError(const QString &text);
void showMessage(const QString &text);

// The file of that name in folder, letter case ignored; empty when there is none. Only names
// listed in the folder are returned, so nothing read from a file can lead elsewhere.
QString findInFolder(const QString &folder, const QString &fileName);
// Files of folder whose names pass the test, letter case as the caller checks it, sorted by name.
QStringList filesInFolder(const QString &folder, const std::function<bool(const QString &)> &accept);
QString folderOf(const QString &path);
QString baseName(const QString &path);     // name without folder and last extension
QString fileNameOnly(const QString &path); // name without folder

// Header keys shared by the key=value headers (Geotech, Tekla, Envi).
enum class HeaderSet { Geotech, Tekla, Envi };
struct HeaderOptions {
  HeaderSet set = HeaderSet::Geotech;
  bool feet = false; // Envi: the depths "HG" and "HO" are in feet
};
// Empties the test's raw header lines, appends every non-blank comma item and stores the keys
// the set knows. "HA" other than "1" shows its message; reading goes on.
void parseKeyValueHeaderLine(TDaneSondowania &test, const QString &line, const HeaderOptions &options);

// The test's flag groups by depth, for a reader that adds a flag on row after row: each lookup
// is a search in the index, not a walk over every group.
class FlagIndex
{
public:
  explicit FlagIndex(TDaneSondowania &test);
  // The first group at that depth (the program's real comparison), nullptr when none.
  TFlagsOnDepth *find(double depth) const;
  // The group at that depth, appended when missing; then the flag.
  void add(double depth, int number);

private:
  TDaneSondowania &m_test;
  std::multimap<double, int> m_groups; // depth to the group's position in the test's list
};

// Program-wide flag names: user flags 0..10, system flags 11..16.
constexpr int FlagNameCount = 17;
using FlagNames = std::array<QString, FlagNameCount>;
FlagNames &ProgramFlagNames();
// Names a file gave (an empty optional text means "not given").
struct FlagNameChanges {
  std::array<bool, FlagNameCount> given{};
  FlagNames names;
  void set(int number, const QString &name);
  // Into the program-wide names; called after a read succeeded.
  void apply() const;
};
// Type and description of every flag of the test from the program-wide names.
void describeFlags(TDaneSondowania &test);

} // namespace fieldfile
