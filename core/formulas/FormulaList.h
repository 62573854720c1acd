#pragma once
// The user's conditional formulas: the owning list read from and written to the formula file
// ("CFormula.def"), with its backup copies and the checks of the destination channels that
// loading applies, and the question that moves a formula to another destination.
#include "ConditionalFormula.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFormulaList;

// Moves a formula to a valid destination channel (the formula conversion dialog); true when the
// user confirmed, with the formula's destination, output group and unit changed.
using TFormulaConversion = std::function<bool(TConditionalFormula &formula, const TFormulaList &list)>;

class TFormulaList
{
public:
  TFormulaList() = default;
  TFormulaList(const TFormulaList &) = delete;
  TFormulaList &operator=(const TFormulaList &) = delete;

  int Count() const { return int(m_items.size()); }
  TConditionalFormula *Get(int index) const;
  int IndexOf(const TConditionalFormula *formula) const;
  int Add(std::unique_ptr<TConditionalFormula> formula);
  // Removes and frees one formula.
  void Delete(int index);
  // Removes one formula and hands it over.
  std::unique_ptr<TConditionalFormula> Extract(int index);
  void Clear() { m_items.clear(); }

  // Replaces the list by the formulas of the file; with checkDestinations also checks and repairs
  // their destination channels, asking the user. True when the file was read to the end; a list
  // changed by the checks or conversions is written back to the file.
  bool LoadFromXML(const QString &fileName, bool checkDestinations);
  // Writes every formula after the rotating backup copy (".1" to ".5" beside the file). A file
  // whose last load failed is kept aside first ("<name>.damaged"), so formulas that could not be
  // read are never written over. False for an empty name or any failure.
  bool SaveToXML(const QString &fileName);

  // The first formula other than exclude (may be null) that writes that channel; null when none.
  TConditionalFormula *IsFunctionDestination(int channelNr, const TConditionalFormula *exclude) const;

  bool ShowOnlyCriticalErrors = true;

  // Off in programs that only show tests: loading and saving then do nothing and give false.
  static inline bool FileOperations = true;

private:
  // 0 when the destination is usable (defining its channel when it was not), else the reason.
  int CheckDestination(const TConditionalFormula &formula) const;
  void CheckDestinations(bool &writeBack);
  bool ReadFunctions(const QString &fileName, bool &writeBack);

  std::vector<std::unique_ptr<TConditionalFormula>> m_items;
  // A file that exists but could not be read to the end by the last load.
  QString m_unreadFile;
};

// The conversion the formula list uses; unset, it asks through the user-interaction layer
// (AskFormulaConversion). The formula conversion dialog sets its own.
TFormulaConversion &FormulaConversionDialog();

// Offers the valid destination channels of the formula's quantity as a choice; when the user
// picks none, asks whether the formula may be discarded, and offers the choice again on No.
bool AskFormulaConversion(TConditionalFormula &formula, const TFormulaList &list);

// The channels a formula may be moved to: defined user channels of the unit group that receive
// no layer means and that no formula of the list writes.
std::vector<TCPTChannelSettings *> FormulaDestinationCandidates(int unitGroup, const TFormulaList &list);
