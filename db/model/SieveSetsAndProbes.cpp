/*
 * Holds sieve sets in memory and builds the fixed list of dynamic probing test types. Each list
 * owns its entries through unique pointers and hands out raw pointers, which stay valid while the
 * list grows and end when the entry is freed. Searches in a sieve set yield an index, and Get
 * turns an index outside the list into null, so a failed search by ID needs no check of its own.
 * The probe types come from a constant table whose values are written into header fields at
 * construction.
 */
#include "SieveSetsAndProbes.h"

#include <cmath>
#include <limits>

// TSieveSize -------------------------------------------------------------------------------------

TSieveSize::TSieveSize() : TBasicDictionaryValue(-1, QString(), QString(), -1), SieveSize(std::nan("")) {}

TSieveSize::TSieveSize(int aID, const QString &aName, const QString &aShortcut, double aSize, int aLanguageID,
                       bool aFavorite)
    : TBasicDictionaryValue(aID, aName, aShortcut, aLanguageID), Favorite(aFavorite), SieveSize(aSize)
{
}

// TSieveSet --------------------------------------------------------------------------------------

TSieveSet::TSieveSet(int aID, const QString &aName, const QString &aShortcut, int aLanguageID)
    : ID(aID), SieveSetName(aName), SieveSetShortcut(aShortcut), m_languageID(aLanguageID)
{
}

// GetSizeByID, First, Last and Previous may pass -1 or Count() and rely on this range check to get
// null.
TSieveSize *TSieveSet::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

TSieveSize *TSieveSet::Append(std::unique_ptr<TSieveSize> sieve)
{
  m_items.push_back(std::move(sieve));
  return m_items.back().get();
}

TSieveSize *TSieveSet::GetSizeByID(int aSizeID) const
{
  return Get(IndexOfID(aSizeID));
}

int TSieveSet::IndexOfID(int aSizeID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID() == aSizeID)
      return i;
  return -1;
}

int TSieveSet::indexOf(const TSieveSize *sieve) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)].get() == sieve)
      return i;
  return -1;
}

TSieveSize *TSieveSet::First() const
{
  // With meshes 63, 2 and 0.063 the index is 2, the 0.063 sieve. An empty set gives index -1 and
  // so null.
  return Get(Count() - 1);
}

TSieveSize *TSieveSet::Last() const
{
  return Get(0);
}

TSieveSize *TSieveSet::Next(const TSieveSize *aNextTo) const
{
  const int index = indexOf(aNextTo);
  // Index 0 is the largest mesh and -1 a sieve outside the set, and both give null. From index 2
  // the walk goes to index 1.
  return index > 0 ? Get(index - 1) : nullptr;
}

TSieveSize *TSieveSet::Previous(const TSieveSize *aPreviousTo) const
{
  const int index = indexOf(aPreviousTo);
  // Without the test a sieve outside the set, index -1, would give Get(0), the largest mesh,
  // instead of null.
  return index >= 0 ? Get(index + 1) : nullptr;
}

void TSieveSet::SetLanguageID(int value)
{
  if (value == m_languageID)
    return;
  m_languageID = value;
  for (const auto &sieve : m_items)
    sieve->LanguageID = value;
}

// TSieveSets -------------------------------------------------------------------------------------

TSieveSet *TSieveSets::Append(std::unique_ptr<TSieveSet> set)
{
  m_items.push_back(std::move(set));
  return m_items.back().get();
}

TSieveSet *TSieveSets::GetBySetID(int aSetID) const
{
  for (const auto &set : m_items)
    if (set->ID == aSetID)
      return set.get();
  return nullptr;
}

QString TSieveSets::GetNameByID(int aSetID) const
{
  const TSieveSet *set = GetBySetID(aSetID);
  return set ? set->SieveSetName : QStringLiteral("Unknown");
}

// TDPTTestType -----------------------------------------------------------------------------------

TDPTTestType::TDPTTestType(int aID, const QString &aName) : TBasicDictionaryValue(aID, aName, QString(), -1)
{
}

void TDPTTestType::SetEquipment(const std::array<double, 12> &aValues)
{
  // Values go to fields by position: i = 0 fills field 4021 and i = 11 fills field 4032. A field
  // the header does not have is skipped.
  for (int i = 0; i < 12; ++i)
    if (THeaderField *field = m_header.GetField(4021 + i))
      field->SetNativeValue(aValues[std::size_t(i)]);
}

// TDPTTestTypes ----------------------------------------------------------------------------------

namespace
{

// Stands in the table where a row has no number. SetEquipment passes it on unchanged, so the field
// is given NaN and not zero.
constexpr double N = std::numeric_limits<double>::quiet_NaN();

// The order of the equipment values must match the header fields from 4021 on, because
// SetEquipment knows them only by position.
struct ProbeRow {
  int id;
  const char *name;
  // Distance in cm, masses in kg, height and diameters in mm, area in cm², angle in degrees, rod
  // mass in kg/m, specific work in kJ/m², as the equipment standard states them.
  std::array<double, 12> equipment;
};

// clang-format off
const ProbeRow probeRows[] = {
    {1, "DCPT", {15, 8, 575, 100, 5, 1.96, 60, 15.8, 14, 1, 15.8, 10}},
    {2, "DPL", {10, 10, 500, 100, 6, 10, 90, 35.7, 34, 3, 22, 50}},
    {3, "DPM", {10, 30, 500, 100, 18, 10, 90, 35.7, 34, 6, 32, 100}},
    {4, "DPH", {10, 50, 500, 100, 18, 15, 90, 43.7, 42, 6, 32, 167}},
    {5, "DPSH-A", {10, 63.5, 500, 100, 18, 16, 90, 45, 43, 6, 32, 194}},
    {6, "DPSH-B-10", {10, 63.5, 750, 100, 30, 20, 90, 50.5, 49, 8, 35, 238}},
    {7, "DPSH-B-20", {20, 63.5, 750, 100, 30, 20, 90, 50.5, 49, 8, 35, 238}},
    {8, "SVLT", {10, 10, 500, 100, 6, N, N, N, N, 3, 22, 50}},
    {9, "ITB-ZW Vane", {10, 20, 250, 100, 13.5, 10, 60, 35.6, N, 3, 22, 50}},
    {10, "ITB-ZW Cone", {10, 20, 250, 100, 13.5, 10, 60, 35.6, N, 3, 22, 50}},
};
// clang-format on

} // namespace

TDPTTestTypes::TDPTTestTypes()
{
  for (const ProbeRow &row : probeRows) {
    auto type = std::make_unique<TDPTTestType>(row.id, QString::fromUtf8(row.name));
    type->SetEquipment(row.equipment);
    m_items.push_back(std::move(type));
  }
}

TDPTTestType *TDPTTestTypes::GetDPTTypeByID(int aDPTTestTypeID) const
{
  for (const auto &type : m_items)
    if (type->ID() == aDPTTestTypeID)
      return type.get();
  return nullptr;
}

void TDPTTestTypes::FillList(std::vector<TDictionaryListEntry> *aList) const
{
  if (!aList)
    return;
  aList->clear();
  for (const auto &type : m_items)
    aList->push_back({type->Name(), type->ID()});
}
