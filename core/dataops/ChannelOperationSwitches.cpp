#include "ChannelOperationSwitches.h"

#include "IniFile.h"

#include <cmath>

TChannelOperationSwitches &ChannelOperationSwitches()
{
  static TChannelOperationSwitches switches;
  return switches;
}

void ReadChannelOperationSwitches(const IniFile &ini, TChannelOperationSwitches &switches)
{
  switches.ShiftKan2 =
      ini.readInteger(u"Macro4", u"ShiftKan2", int(std::lround(switches.ShiftKan2 * 1000))) / 1000.0;
  switches.ShiftKan3 =
      ini.readInteger(u"Macro4", u"ShiftKan3", int(std::lround(switches.ShiftKan3 * 1000))) / 1000.0;
  switches.CutUncompleted = ini.readBool(u"General", u"CutUncompleted", switches.CutUncompleted);
  switches.ReportInterval = ini.readFloat(u"Raport", u"Interval", switches.ReportInterval);
}

void WriteChannelOperationSwitches(IniFile &ini, const TChannelOperationSwitches &switches)
{
  ini.writeInteger("Macro4", "ShiftKan2", int(std::lround(switches.ShiftKan2 * 1000)));
  ini.writeInteger("Macro4", "ShiftKan3", int(std::lround(switches.ShiftKan3 * 1000)));
  ini.writeBool("General", "CutUncompleted", switches.CutUncompleted);
  ini.writeFloat("Raport", "Interval", switches.ReportInterval);
}
