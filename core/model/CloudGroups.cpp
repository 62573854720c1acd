/*
 * Holds groups of tests, each test being a file name with a list of top-bottom ranges, and writes
 * the tree to an XML document. Each level owns its children through unique_ptr, so pointers handed
 * out by Get and Add stay the list's property and die with their entry. Copying and saving go down
 * level by level: an object handles its own fields and passes a new child object or element to the
 * level below. Reading a group element follows the same path and drops children that lack a
 * required attribute.
 */
#include "CloudGroups.h"

#include "NumberText.h"
#include "XmlDom.h"

// TCloudRange --------------------------------------------------------------------------------------

void TCloudRange::Assign(const TCloudRange *source)
{
  if (!source)
    return;
  Top = source->Top;
  Bottom = source->Bottom;
}

bool TCloudRange::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Top"), numtext::formatFloat(Top));
  element->setAttribute(QStringLiteral("Bottom"), numtext::formatFloat(Bottom));
  return true;
}

bool TCloudRange::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // Both attributes are required. Top is overwritten before Bottom is looked up, so a false result
  // can leave the range half read; TCloudTest discards such a range.
  const xml::Attribute *top = element->findAttribute(u"Top");
  if (!top)
    return false;
  Top = numtext::readFloat(top->valueView());
  const xml::Attribute *bottom = element->findAttribute(u"Bottom");
  if (!bottom)
    return false;
  Bottom = numtext::readFloat(bottom->valueView());
  return true;
}

// TCloudTest ---------------------------------------------------------------------------------------

TCloudRange *TCloudTest::Get(int index) const
{
  return index >= 0 && index < Count() ? FRanges[size_t(index)].get() : nullptr;
}

TCloudRange *TCloudTest::Add(std::unique_ptr<TCloudRange> range)
{
  if (!range)
    return nullptr;
  // The move empties the parameter, so the result has to come from the list. Growing the vector
  // moves only the owning pointers, so range pointers returned earlier stay valid.
  FRanges.push_back(std::move(range));
  return FRanges.back().get();
}

void TCloudTest::Assign(const TCloudTest *source)
{
  // Self-assignment has to leave here, because clearing the list below would empty the source as
  // well.
  if (!source || source == this)
    return;
  FRanges.clear();
  FileName = source->FileName;
  for (const auto &range : source->FRanges) {
    auto copy = std::make_unique<TCloudRange>();
    copy->Assign(range.get());
    FRanges.push_back(std::move(copy));
  }
}

bool TCloudTest::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("TestFileName"), FileName);
  for (const auto &range : FRanges)
    range->SaveToXML(element->addChild(QStringLiteral("Range")));
  return true;
}

bool TCloudTest::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  const xml::Attribute *fileName = element->findAttribute(u"TestFileName");
  if (!fileName)
    return false;
  FileName = fileName->value();
  // Ranges are added to those already held. A rejected one is skipped without failing the test,
  // which may load with no ranges.
  for (const xml::Element *child : element->children(u"Range")) {
    auto range = std::make_unique<TCloudRange>();
    if (range->LoadFromXML(child))
      FRanges.push_back(std::move(range));
  }
  return true;
}

// TCloudTests --------------------------------------------------------------------------------------

TCloudTest *TCloudTests::Get(int index) const
{
  // The check runs before the cast to size_t, so the -1 of IndexOfFile gives nullptr.
  return index >= 0 && index < Count() ? FTests[size_t(index)].get() : nullptr;
}

TCloudTest *TCloudTests::Add(std::unique_ptr<TCloudTest> test)
{
  if (!test)
    return nullptr;
  FTests.push_back(std::move(test));
  return FTests.back().get();
}

int TCloudTests::IndexOfFile(const QString &fileName) const
{
  // The first match wins: with "a.txt", "B.txt" and "b.TXT" in the list, "b.txt" gives 1.
  for (int i = 0; i < Count(); ++i)
    if (FTests[size_t(i)]->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TCloudTests::Assign(const TCloudTests *source)
{
  if (!source || source == this)
    return;
  TestsGroupName = source->TestsGroupName;
  FTests.clear();
  for (const auto &test : source->FTests) {
    auto copy = std::make_unique<TCloudTest>();
    copy->Assign(test.get());
    FTests.push_back(std::move(copy));
  }
}

bool TCloudTests::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("GroupName"), TestsGroupName);
  // Stays false when there are no tests, so an empty group reports false although its name has
  // been set.
  bool result = false;
  for (const auto &test : FTests) {
    result = test->SaveToXML(element->addChild(QStringLiteral("Test")));
    if (!result)
      break;
  }
  return result;
}

bool TCloudTests::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  const xml::Attribute *name = element->findAttribute(u"GroupName");
  if (!name)
    return false;
  TestsGroupName = name->value();
  for (const xml::Element *child : element->children(u"Test")) {
    auto test = std::make_unique<TCloudTest>();
    if (test->LoadFromXML(child))
      FTests.push_back(std::move(test));
  }
  return true;
}

// TCloudGroups -------------------------------------------------------------------------------------

TCloudTests *TCloudGroups::Get(int index) const
{
  return index >= 0 && index < Count() ? FGroups[size_t(index)].get() : nullptr;
}

TCloudTests *TCloudGroups::Add(std::unique_ptr<TCloudTests> group)
{
  if (!group)
    return nullptr;
  FGroups.push_back(std::move(group));
  return FGroups.back().get();
}

void TCloudGroups::Assign(const TCloudGroups *source)
{
  if (!source || source == this)
    return;
  FGroups.clear();
  for (const auto &group : source->FGroups) {
    auto copy = std::make_unique<TCloudTests>();
    copy->Assign(group.get());
    FGroups.push_back(std::move(copy));
  }
}

bool TCloudGroups::SaveToXML(const QString &fileName) const
{
  if (fileName.isEmpty())
    return false;
  xml::Document document;
  xml::Element *root = document.createRoot(QStringLiteral("CPTCloudGroups"));
  bool result = false;
  // The document is built in memory first, so a group reporting false ends the save before the
  // file is touched. With groups of 2, 0 and 3 tests, the second stops it.
  for (const auto &group : FGroups) {
    result = group->SaveToXML(root->addChild(QStringLiteral("Group")));
    if (!result)
      return false;
  }
  // A list without groups is still written, as an empty one, but reports false.
  return document.saveToFile(fileName) && result;
}

bool TCloudGroups::LoadFromXML(const QString &)
{
  return false;
}
