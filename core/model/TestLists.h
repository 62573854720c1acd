#pragma once
// Lists of tests for statistics, comparisons and multi-test files, and the summary of a test file
// (name, position, soil columns) that file lists, maps and the browser read without the readings.
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

class TDaneSondowania;

// A list of tests that frees them or not, as chosen when it is made.
class TListDaneSondowania
{
public:
  explicit TListDaneSondowania(bool aOwnsObjects = true) : m_ownsObjects(aOwnsObjects) {}
  TListDaneSondowania(const TListDaneSondowania &) = delete;
  TListDaneSondowania &operator=(const TListDaneSondowania &) = delete;
  ~TListDaneSondowania() { Clear(); }

  bool OwnsObjects() const { return m_ownsObjects; }
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TDaneSondowania *Get(int index) const;
  TDaneSondowania *operator[](int index) const { return Get(index); }
  int IndexOf(const TDaneSondowania *test) const;
  // The list takes the test over when it owns its tests.
  int Add(TDaneSondowania *test);
  int Add(std::unique_ptr<TDaneSondowania> test) { return Add(test.release()); }
  // Removes the test at index, freeing it when the list owns its tests.
  void Delete(int index);
  // Removes the test without freeing it; the caller takes it over. Returns the index it had, -1.
  int Extract(TDaneSondowania *test);
  void Clear();

  TDaneSondowania *GetTestByID(int aTestID) const;
  // File names compare ignoring letter case.
  TDaneSondowania *GetByFileName(const QString &aFileName) const;
  // Test names (header field 100) compare ignoring letter case.
  TDaneSondowania *GetByTestName(const QString &aTestName) const;

private:
  std::vector<TDaneSondowania *> m_items;
  bool m_ownsObjects;
};

// The kind of the program's own test file.
enum TCPDFileFormat { cpdUnknown, cpdClassic, cpdXML, cpdXMLZIP };

class TDaneSondowaniaFileInfo
{
public:
  double X = 0; // header 208 as stored
  double Y = 0; // header 209 as stored
  double Z = 0; // header 204 as stored
  QString TestName;
  int CurrentMethod = 0;             // method of the stored soil column; -1 none
  int SelectedMethod = 0;            // method chosen by the user of the list
  std::vector<int> AvailableMethods; // methods with a soil-column file beside the test file
  QString FileName;
  TCPDFileFormat FileFormat = cpdUnknown;
  int MultiXMLNodeIndex = 0;

  // A fresh summary counts as valid until a reader sets its values.
  bool IsValid() const { return !std::isnan(X) && !std::isnan(Y) && !std::isnan(Z) && CurrentMethod != -1; }
};

class TDaneSondowaniaFilesInfo
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TDaneSondowaniaFileInfo *Get(int index) const;
  TDaneSondowaniaFileInfo *Add(std::unique_ptr<TDaneSondowaniaFileInfo> info);
  void Delete(int index);
  void Clear() { m_items.clear(); }

  // File names compare ignoring letter case.
  TDaneSondowaniaFileInfo *GetTestByFileName(const QString &aFileName) const;

private:
  std::vector<std::unique_ptr<TDaneSondowaniaFileInfo>> m_items;
};
