#pragma once
// Joining a sounding that the rig wrote as several v.d. Berg files, one per depth section: the
// files are grouped by the test name of their header, each group is sorted by its first depth and
// written as one continuous legacy test file. The join dialog owns one TJoinFiles while it is open.
#include "EnumTexts.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDaneSondowania;

// The one file type the join offers, as the user sees it and as its mask list.
inline constexpr const char *JoinFilesFilterName = "v.d. Berg files (*.0??, *.G??)";
inline constexpr const char *JoinFilesFilterMask = "*.0??;*.G??";
inline constexpr const char *JoinFilesSaveFilterName = "Pentara files (*.cpd)";
// The group of files whose header names no test.
inline constexpr const char *JoinUnnamedGroup = "Unnamed";

// A file filter for Qt's file dialogs: Qt reads the patterns from the last parentheses and splits
// them at blanks, so a ";" mask list becomes a blank-separated one appended to the name.
QString QtNameFilter(const QString &aName, const QString &aMask);

class TCPTFile
{
public:
  explicit TCPTFile(const QString &aFileName);
  ~TCPTFile();
  std::unique_ptr<TDaneSondowania> aDane;
  QString FileName;
  QString TestName; // header field 100; empty when the load failed
  // NaN without a test or depth samples.
  double FirstDepth() const;
  // "<file name without folder> / <header field 101>".
  QString ListText() const;
};

class TCPTFileList
{
public:
  int Count() const { return int(m_items.size()); }
  TCPTFile *Get(int index) const;
  TCPTFile *Add(std::unique_ptr<TCPTFile> item);
  void Delete(int index);
  // Letter case ignored; -1 when absent.
  int IndexOfFileName(const QString &aFileName) const;
  // Ascending by first depth; files without depth samples compare as equal to any other.
  void SortByDepth();

private:
  std::vector<std::unique_ptr<TCPTFile>> m_items;
};

class TCPTTest
{
public:
  explicit TCPTTest(const QString &aName) : TestName(aName) {}
  QString TestName;
  TCPTFileList Files;
  // A new entry for a file the group does not hold yet, else nullptr.
  TCPTFile *AddFile(const QString &aFileName);
  int IndexOfFileName(const QString &aFileName) const { return Files.IndexOfFileName(aFileName); }
  void SortByDepth() { Files.SortByDepth(); }
};

class TCPTTestList
{
public:
  int Count() const { return int(m_items.size()); }
  TCPTTest *Get(int index) const;
  TCPTTest *Add(std::unique_ptr<TCPTTest> item);
  // The group of that name (letter case ignored), a new one appended when there is none.
  TCPTTest *AddTest(const QString &aName);
  TCPTTest *GetTestByName(const QString &aName) const;
  int IndexOfName(const QString &aName) const;
  // Whether any group holds the file (letter case ignored).
  bool FileExists(const QString &aFileName) const;

private:
  std::vector<std::unique_ptr<TCPTTest>> m_items;
};

class TJoinFiles
{
public:
  TCPTFileFormat FileType = ffNone;
  TCPTTestList Tests;

  // The files chosen in the open dialog, in its order; aJoinTypeChosen: the dialog's type was the
  // v.d. Berg one. Files already added and files that do not load are reported and left out.
  void AddFiles(const QStringList &aFileNames, bool aJoinTypeChosen);
  // Loads the file into its group; false when it does not exist or does not load.
  bool AppendNewTest(const QString &aFileName);
  // Frees the files of the group at those positions; the file type is forgotten once the group
  // has no file left.
  void RemoveFiles(TCPTTest &aTest, std::vector<int> aIndexes);

  // The group's files as one test (nullptr for a group without files).
  std::unique_ptr<TDaneSondowania> Join(const TCPTTest &aTest) const;
  // Joins the group and writes it as a legacy test file under aFileName with the extension
  // ".cpd", then says "Saving OK". An empty name (the save dialog was cancelled) writes nothing.
  bool SaveJoined(const TCPTTest &aTest, const QString &aFileName);
};
