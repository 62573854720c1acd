/*
 * Keeps the vane tests of a hole and moves them to and from XML. The hole owns its tests and a
 * shared vane size, while a test holds a plain pointer back to the hole and must not be used for
 * size lookups after the hole is gone. A size lookup takes the test's own size first and the
 * hole's second. Loading a hole clears it, then lets a fresh test read its own element; saving
 * writes the same element names back.
 */
#include "VaneTests.h"

#include "XmlValues.h"

// Missing numbers are written as empty texts and read back as missing, not as 0.
void TVaneWingsSize::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  xmlv::readInt(aItem, u"ID", ID);
  xmlv::readOptionalFloat(aItem, u"Diameter", Diameter);
  xmlv::readOptionalFloat(aItem, u"Height", Height);
}

void TVaneWingsSize::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeInt(aItem, QStringLiteral("ID"), ID);
  xmlv::writeFloat(aItem, QStringLiteral("Diameter"), Diameter);
  xmlv::writeFloat(aItem, QStringLiteral("Height"), Height);
}

TVaneTest::TVaneTest(TVaneHole *parentHole, double shearForce, double depth)
    : Depth(depth), ShearForce(shearForce), ParentHole(parentHole)
{
}

TVaneTest::~TVaneTest()
{
  ParentHole = nullptr;
}

TVaneWingsSize *TVaneTest::VaneSize() const
{
  // An own size hides the hole's even while its fields are still unset. The result is null only
  // for a test with neither an own size nor a hole.
  if (m_ownSize)
    return m_ownSize.get();
  return ParentHole ? ParentHole->VaneSize() : nullptr;
}

TVaneWingsSize *TVaneTest::CreateOwnVaneSize()
{
  // Later calls return the same object. A new one starts with ID -1 and NaN dimensions, not with a
  // copy of the hole's size.
  if (!m_ownSize)
    m_ownSize = std::make_unique<TVaneWingsSize>();
  return m_ownSize.get();
}

void TVaneTest::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  xmlv::readOptionalFloat(aItem, u"Depth", Depth);
  xmlv::readOptionalFloat(aItem, u"ShearForce", ShearForce);
  xmlv::readOptionalFloat(aItem, u"MaxTorque", MaxTorque);
  // Without this child no own size is made, so the test goes on following the hole's.
  if (const xml::Element *size = aItem->findChild(u"VaneSize"))
    CreateOwnVaneSize()->LoadFromXML(size);
}

void TVaneTest::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  xmlv::writeFloat(aItem, QStringLiteral("Depth"), Depth);
  xmlv::writeFloat(aItem, QStringLiteral("ShearForce"), ShearForce);
  xmlv::writeFloat(aItem, QStringLiteral("MaxTorque"), MaxTorque);
  // An own size whose ID is still -1 is left out of the file. The comparison with the hole's size
  // is by address, not by values.
  const bool ownDiffers =
      m_ownSize && m_ownSize->ID != -1 && (!ParentHole || m_ownSize.get() != ParentHole->VaneSize());
  if (ownDiffers)
    m_ownSize->SaveToXML(aItem->addChild(QStringLiteral("VaneSize")));
}

TVaneHole::TVaneHole(const std::vector<int> *meanChannels) : m_size(std::make_unique<TVaneWingsSize>())
{
  if (meanChannels)
    MeanChannels = *meanChannels;
}

TVaneTest *TVaneHole::Get(int index) const
{
  return index >= 0 && index < Count() ? m_tests[size_t(index)].get() : nullptr;
}

int TVaneHole::IndexOfDepth(double depth) const
{
  // The match is exact, without tolerance. A NaN depth equals nothing, so AppendTest adds a new
  // test for it each time.
  for (int i = 0; i < Count(); ++i)
    if (m_tests[size_t(i)]->Depth == depth)
      return i;
  return -1;
}

TVaneTest *TVaneHole::AppendTest(double shearForce, double depth)
{
  const int existing = IndexOfDepth(depth);
  if (existing >= 0)
    return m_tests[size_t(existing)].get();
  m_tests.push_back(std::make_unique<TVaneTest>(this, shearForce, depth));
  return m_tests.back().get();
}

bool TVaneHole::GetTestsFromRange(std::vector<TVaneTest *> &tests, double top, double bottom) const
{
  tests.clear();
  // Both bounds count: 1 to 2 includes tests at 1.0 and 2.0. A NaN depth fails the comparisons and
  // is left out. The pointers stay owned by the hole and dangle after Clear() or a reload.
  for (const auto &t : m_tests)
    if (t->Depth >= top && t->Depth <= bottom)
      tests.push_back(t.get());
  return !tests.empty();
}

void TVaneHole::Clear()
{
  m_tests.clear();
  FileName.clear();
  HoleName.clear();
}

void TVaneHole::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  // Runs after the null check, so a missing element leaves the hole as it was. The vane size
  // survives the clearing and keeps its values if the element has no VaneSize.
  Clear();
  if (const xml::Element *size = aItem->findChild(u"VaneSize"))
    m_size->LoadFromXML(size);
  xmlv::readText(aItem, u"FileName", FileName);
  xmlv::readText(aItem, u"HoleName", HoleName);
  for (const xml::Element *turn : aItem->children(u"VaneTurn")) {
    auto test = std::make_unique<TVaneTest>(this, std::nan(""), std::nan(""));
    test->LoadFromXML(turn);
    // Added directly rather than through AppendTest, so several tests at one depth are all kept.
    m_tests.push_back(std::move(test));
  }
}

void TVaneHole::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  m_size->SaveToXML(aItem->addChild(QStringLiteral("VaneSize")));
  aItem->addAttribute(QStringLiteral("FileName"), FileName);
  aItem->addAttribute(QStringLiteral("HoleName"), HoleName);
  for (const auto &t : m_tests)
    t->SaveToXML(aItem->addChild(QStringLiteral("VaneTurn")));
}
