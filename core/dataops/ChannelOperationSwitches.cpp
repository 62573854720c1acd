/*
 * Holds one set of switches shared by all callers and moves it to and from the INI file. The two
 * shift distances are metres in memory and whole millimetres in the file. The value a switch
 * already has is passed as the fallback when its key is read.
 */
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

int ShiftToMillimetres(double metres)
{
  // NaN and infinity have no integer value, and converting them would be undefined.
  if (!std::isfinite(metres))
    return 0;
  const double millimetres = metres * 1000.0;
  // The tolerance follows the sign, so 0.0256 m gives 25 and -0.0256 m gives -25.
  return int(std::trunc(millimetres + (millimetres >= 0 ? 1e-9 : -1e-9)));
}

void WriteChannelOperationSwitches(IniFile &ini, const TChannelOperationSwitches &switches)
{
  ini.writeInteger("Macro4", "ShiftKan2", ShiftToMillimetres(switches.ShiftKan2));
  ini.writeInteger("Macro4", "ShiftKan3", ShiftToMillimetres(switches.ShiftKan3));
  ini.writeBool("General", "CutUncompleted", switches.CutUncompleted);
  ini.writeFloat("Raport", "Interval", switches.ReportInterval);
}
