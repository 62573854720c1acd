#pragma once
// Named groups of tests for the classification cloud: each group lists test files, each test the
// depth ranges whose readings are plotted.
#include <QString>
#include <limits>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TCloudRange
{
public:
  TCloudRange() = default;
  TCloudRange(double top, double bottom) : Top(top), Bottom(bottom) {}

  void Assign(const TCloudRange *source);
  bool SaveToXML(xml::Element *element) const;
  // Needs both "Top" and "Bottom".
  bool LoadFromXML(const xml::Element *element);

  // Depths in metres; NaN until set.
  double Top = std::numeric_limits<double>::quiet_NaN();
  double Bottom = std::numeric_limits<double>::quiet_NaN();
};

class TCloudTest
{
public:
  TCloudTest() = default;
  TCloudTest(const TCloudTest &) = delete;
  TCloudTest &operator=(const TCloudTest &) = delete;

  int Count() const { return int(FRanges.size()); }
  TCloudRange *Get(int index) const;
  TCloudRange *Add(std::unique_ptr<TCloudRange> range);
  void Clear() { FRanges.clear(); }

  void Assign(const TCloudTest *source);
  bool SaveToXML(xml::Element *element) const;
  // Ranges already in the list stay; ranges that do not read are dropped.
  bool LoadFromXML(const xml::Element *element);

  QString FileName;

private:
  std::vector<std::unique_ptr<TCloudRange>> FRanges;
};

class TCloudTests
{
public:
  TCloudTests() = default;
  TCloudTests(const TCloudTests &) = delete;
  TCloudTests &operator=(const TCloudTests &) = delete;

  int Count() const { return int(FTests.size()); }
  TCloudTest *Get(int index) const;
  TCloudTest *Add(std::unique_ptr<TCloudTest> test);
  void Clear() { FTests.clear(); }
  // Index of the test of that file (letter case ignored), -1 when none.
  int IndexOfFile(const QString &fileName) const;

  void Assign(const TCloudTests *source);
  // False for a group without tests.
  bool SaveToXML(xml::Element *element) const;
  bool LoadFromXML(const xml::Element *element);

  QString TestsGroupName;

private:
  std::vector<std::unique_ptr<TCloudTest>> FTests;
};

class TCloudGroups
{
public:
  TCloudGroups() = default;
  TCloudGroups(const TCloudGroups &) = delete;
  TCloudGroups &operator=(const TCloudGroups &) = delete;

  int Count() const { return int(FGroups.size()); }
  TCloudTests *Get(int index) const;
  TCloudTests *Add(std::unique_ptr<TCloudTests> group);
  void Clear() { FGroups.clear(); }

  void Assign(const TCloudGroups *source);
  // Writes nothing when any group fails to write (for example a group without tests).
  bool SaveToXML(const QString &fileName) const;
  // Groups live only while the program runs: nothing is read.
  bool LoadFromXML(const QString &fileName);

private:
  std::vector<std::unique_ptr<TCloudTests>> FGroups;
};
