#pragma once
// The user's conditional formulas as the rest of the program sees them: the owning list read from
// the formula file, asked which formula writes a channel.
#include <QString>
#include <memory>
#include <vector>

// One user formula. Only what the list's callers ask for is held here so far: its name and the
// channel it writes.
class TConditionalFormula
{
public:
  QString Name;
  int DestinationChannel = -1;
};

class TFormulaList
{
public:
  TFormulaList() = default;
  TFormulaList(const TFormulaList &) = delete;
  TFormulaList &operator=(const TFormulaList &) = delete;

  int Count() const { return int(m_items.size()); }
  TConditionalFormula *Get(int index) const;
  int Add(std::unique_ptr<TConditionalFormula> formula);
  void Clear() { m_items.clear(); }

  // Empties the list, then reads the formula file (root "Functions"); a missing or unreadable
  // file leaves the list empty and gives false.
  bool LoadFromXML(const QString &fileName, bool checkDestinations);
  // The first formula other than exclude (may be null) that writes that channel; null when none.
  TConditionalFormula *IsFunctionDestination(int channelNr, const TConditionalFormula *exclude) const;

  bool ShowOnlyCriticalErrors = true;

private:
  std::vector<std::unique_ptr<TConditionalFormula>> m_items;
};
