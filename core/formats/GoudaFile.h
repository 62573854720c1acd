#pragma once
// Gouda files (.gou): a CPT test in INI layout with header keys, signal definitions, numbered data
// lines and optional dissipation tests.
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class TDaneSondowania;

class TGoudaChannelInfo
{
public:
  int ChannelType() const { return FChannelType; }
  // Also sets CPTChannel from the signal type.
  void SetChannelType(int value);

  QString ChannelName;
  QString Channel;
  QString UnitStr;
  QString SignalUnitStr;
  double Area = std::numeric_limits<double>::quiet_NaN();
  double MaxValue = std::numeric_limits<double>::quiet_NaN();
  double ZeroValue = std::numeric_limits<double>::quiet_NaN();
  double ZeroBefore = std::numeric_limits<double>::quiet_NaN();
  double ZeroDuring = std::numeric_limits<double>::quiet_NaN();
  double ZeroAfter = std::numeric_limits<double>::quiet_NaN();
  int CalibrationType = 0;
  double p0x = 0, p0y = 0, p1x = 1, p1y = 1, p2x = 2, p2y = 2;
  int CPTChannel = -1;

private:
  int FChannelType = -1;
};

// The signal definitions; created with length, depth and sample time.
class TGoudaChannels
{
public:
  TGoudaChannels();
  int Count() const { return int(FItems.size()); }
  TGoudaChannelInfo *Add();
  TGoudaChannelInfo *Get(int index) const;
  // The channel of the first entry with that signal unit text (ignoring case); -1 when none.
  int GetCPTNumberFromSignalUnitStr(const QString &aSignalUnitStr) const;

private:
  std::vector<std::unique_ptr<TGoudaChannelInfo>> FItems;
};

// True when the data section was read (also when single data lines were skipped). Messages for
// the user (only with aInteractive) are collected in message, one per line.
bool ReadGoudaFile(const QString &aFileName, TDaneSondowania &aDane, bool aInteractive,
                   QString *message = nullptr);
