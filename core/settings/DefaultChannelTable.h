#pragma once
// The built-in meaning of the channel numbers: for every number that has one, its names, unit
// group, display unit, decimals, default axis range (in the display unit) and line colour. The
// settings object applies a row to a channel definition when it is created or reset.
#include "LineSettings.h"

#include <span>

struct TDefaultChannelRow {
  int Number;
  const char *Shortcut; // UTF-8
  const char *Name;     // UTF-8
  int UnitGroup;
  int DisplayUnit;
  int Decimals;
  double RangeFrom; // display unit
  double RangeTo;   // display unit
  TColor Color;
};

// Every row in number order.
std::span<const TDefaultChannelRow> DefaultChannelTable();
// The row of that channel number; nullptr for a number without one.
const TDefaultChannelRow *FindDefaultChannelRow(int channelNr);
