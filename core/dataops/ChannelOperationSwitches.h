#pragma once
// Program switches of the channel operations that live in the program INI file ("sondrel.ini"):
// the depth-correction distances of macro M4, the cut of incomplete readings after a shift and the
// depth step of the range means and the channel value report.
class IniFile;

struct TChannelOperationSwitches {
  double ShiftKan2 = 0.02;     // fs shift distance, m ("Macro4", "ShiftKan2", whole mm)
  double ShiftKan3 = 0.02;     // u2 shift distance, m ("Macro4", "ShiftKan3", whole mm)
  bool CutUncompleted = false; // "General", "CutUncompleted"
  double ReportInterval = 0.2; // "Raport", "Interval", m
};

// The program's switches; defaults until the program reads its INI file.
TChannelOperationSwitches &ChannelOperationSwitches();

// Reads the keys present; the others keep their values.
void ReadChannelOperationSwitches(const IniFile &ini, TChannelOperationSwitches &switches);
void WriteChannelOperationSwitches(IniFile &ini, const TChannelOperationSwitches &switches);
// Millimetres of a shift written for a length in metres: the integer part, after a tolerance that
// keeps a value computed as 2.9/100 from being written as 28.
int ShiftToMillimetres(double metres);
