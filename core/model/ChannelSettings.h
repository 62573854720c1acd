#pragma once
// The program-wide definition of each channel number (names, unit, precision, axis, line styles,
// whether it is saved) and the list of definitions.
#include "LineSettings.h"
#include "UnitsOfMeasure.h"

#include <QString>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

enum TParameterDisplayStyle { cdNone = 0, cdName, cdShortcut, cdNameShortcut, cdShortcutName, cdSymbol };
enum TCPTChannelListSortMethod { smNumber = 0, smName_Number, smShortcut_Number, smUnitGroupName_Number };

class TCPTChannelSettings
{
public:
  explicit TCPTChannelSettings(int channelNr);

  // Everything the user edits, not the number, mean destination, system flag, list flag or
  // variable; with switchLines the main and alternative styles trade places.
  void CopySettings(const TCPTChannelSettings *source, bool switchLines);
  void Assign(const TCPTChannelSettings *source);

  // Unit group 1..27; any other number becomes 1. A new group resets the display unit to the
  // group's base unit.
  int UnitGroup() const { return m_unitGroup; }
  void SetUnitGroup(int group);
  // Index into the unit group; outside the group becomes 0.
  int DisplayUnit() const { return m_displayUnit; }
  void SetDisplayUnit(int unitIndex);

  double BaseToDisplay(double baseValue) const;
  double DisplayToBase(double displayValue) const;
  // Fixed point with Precision decimals; empty for NaN.
  QString DisplayValueAsText(double displayValue) const;
  // "# ##0." plus (Precision - 2) zeros.
  QString GetAxisValueFormat() const;
  QString GetDisplayString(TParameterDisplayStyle channelMode, TUnitDisplayStyle unitMode,
                           bool addChannelNumber) const;
  QString GetUnitName(TUnitDisplayStyle mode) const;

  // Writes nothing for an undefined channel.
  bool SaveToXML(xml::Element *element) const;
  // Reads nothing when the element says the channel is not defined.
  bool LoadFromXML(const xml::Element *element);

  bool HideOnList;
  int MeanDestination = -1; // channel receiving the layer means of this one; -1 none
  int Number;
  QString Name;
  QString Shortcut;
  double Minimum = 0.0;
  double Maximum = 1.0;
  double Step;      // axis grid step; NaN = automatic
  bool Save = true; // written into test files
  TLineSettings Line{0, true, psSolid, 0.2};
  TLineSettings AltLine{0, true, psSolid, 0.2}; // second test of a comparison
  bool ShowExceeds = true;
  TLiniePionowe VericalLines;
  int Precision = 2;
  bool SystemChannel; // built-in (200 and below) rather than a user channel
  bool Defined = false;
  QString Variable;

private:
  int m_unitGroup = 1;
  int m_displayUnit = 0;
};

class TCPTChannelList
{
public:
  // Definitions for the numbers 0..count (none for a negative count), kept sorted afterwards.
  explicit TCPTChannelList(int count = -1);
  TCPTChannelList(const TCPTChannelList &) = delete;
  TCPTChannelList &operator=(const TCPTChannelList &) = delete;

  int Count() const { return int(m_items.size()); }
  TCPTChannelSettings *Get(int index) const;
  // Re-sorts when Sort is set; returns the index the item was appended at.
  int Add(std::unique_ptr<TCPTChannelSettings> value);
  // Definition for the highest number + 1 (0 for an empty list).
  TCPTChannelSettings *AddNew();
  TCPTChannelSettings *GetByNumber(int channelNr) const;
  void ClearData() { m_items.clear(); }

  QString GetDisplayString(int channelNr, TParameterDisplayStyle channelMode, bool addChannelNumber,
                           TUnitDisplayStyle unitMode) const;
  QString GetUnitName(int channelNr, TUnitDisplayStyle mode) const;
  QString GetAxisValueFormat(int channelNr) const;
  // Captions of the defined, listed channels other than depth and the excluded numbers.
  void FillList(TItemList<TCPTChannelSettings> &list, const std::vector<int> *excludedParams,
                bool addChannelNumber, TUnitDisplayStyle unitMode, TParameterDisplayStyle channelMode) const;
  // First channel 1..500 whose layer means go to channelNo; -1 when none.
  int IsMeanDestination(int channelNo, const TCPTChannelSettings *exclude = nullptr) const;

  TCPTChannelListSortMethod SortMethod() const { return m_sortMethod; }
  void SetSortMethod(TCPTChannelListSortMethod method);
  void SortChannelList();

  bool Sort = false;

private:
  std::vector<std::unique_ptr<TCPTChannelSettings>> m_items;
  TCPTChannelListSortMethod m_sortMethod = smNumber;
};
