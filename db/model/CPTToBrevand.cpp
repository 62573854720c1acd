/*
 * Builds the table that sends each CPT parameter number to a database property number. A list
 * fills itself in its constructor from GlobalCPTParameters and a fixed set of pairs, both fed
 * through AddNew, which reuses the entry of a number already present. Entries keep a pointer to
 * their definition, so GlobalCPTParameters has to be set before a list is built.
 */
#include "CPTToBrevand.h"

#include "PropertyDefinitions.h"

TPropertyDefinitions *GlobalCPTParameters = nullptr;

TCPTToBrevand::TCPTToBrevand(int aCPTID, int aBrevandID) : BrevandID(aBrevandID)
{
  SetCPTID(aCPTID);
}

// The definition is fetched only here, so an entry made while GlobalCPTParameters is null keeps a
// null CPTPar until SetCPTID runs again.
void TCPTToBrevand::SetCPTID(int value)
{
  m_cptID = value;
  m_cptPar = GlobalCPTParameters ? GlobalCPTParameters->GetPropertyByID(value) : nullptr;
}

QString TCPTToBrevand::CPTName() const
{
  if (m_cptPar)
    return QStringLiteral("[%1] %2")
        .arg(m_cptPar->PropertyID())
        .arg(m_cptPar->GetPropertyDisplayName(cdShortcutName, true, udShort));
  return QStringLiteral("[%1], Channel").arg(m_cptID);
}

TCPTToBrevandList::TCPTToBrevandList()
{
  CreateDefaults();
}

void TCPTToBrevandList::CreateDefaults()
{
  // CPT parameter -> database property.
  static const int pairs[][2] = {
      {1, 82},   {2, 83},   {3, 85},    {4, 84},    {5, 86},    {9, 148},   {17, 87},   {22, 88},
      {25, 89},  {31, 6},   {32, 121},  {33, 121},  {34, 60},   {35, 67},   {36, 6},    {37, 68},
      {39, 58},  {40, 60},  {41, 105},  {42, 105},  {43, 105},  {47, 6},    {48, 137},  {49, 138},
      {51, 62},  {52, 65},  {56, 145},  {57, 146},  {62, 43},   {64, 49},   {65, 49},   {69, 85},
      {103, 58}, {104, 58}, {105, 122}, {106, 145}, {107, 145}, {108, 145}, {109, 145}, {110, 49},
      {111, 49}, {112, 58}, {113, 6},   {116, 9},   {71, 82},   {72, 83},   {73, 85},   {204, 9},
      {208, 60}, {320, 58}, {340, 9},   {341, 9},   {342, 9},   {360, 9},   {361, 9},   {500, 9},
  };
  if (!GlobalCPTParameters)
    return;
  // The reset has to come before the pairs because the last AddNew wins: a defined parameter 1
  // gets -1 here and 82 below.
  for (int i = 0; i < GlobalCPTParameters->Count(); ++i)
    AddNew(GlobalCPTParameters->Get(i)->PropertyID(), -1);
  for (const auto &pair : pairs)
    AddNew(pair[0], pair[1]);
}

TCPTToBrevand *TCPTToBrevandList::FindByCPTID(int aCPTID) const
{
  for (const auto &item : m_items)
    if (item->CPTID() == aCPTID)
      return item.get();
  return nullptr;
}

TCPTToBrevand *TCPTToBrevandList::AddNew(int aCPTID, int aBrevandID)
{
  // Overwriting in place keeps the order of the list and the pointers already handed out.
  if (TCPTToBrevand *present = FindByCPTID(aCPTID)) {
    present->BrevandID = aBrevandID;
    return present;
  }
  m_items.push_back(std::make_unique<TCPTToBrevand>(aCPTID, aBrevandID));
  return m_items.back().get();
}
