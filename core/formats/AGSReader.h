#pragma once
// Reads the CPT data of one hole of an AGS 3.x or AGS 4 file into a test. Values are converted
// from the units the file declares for their columns into the channels' base units.
#include <QString>

#include <functional>

class TAGSFile;
class TAGSHole;
class TDaneSondowania;
class TUnitDefinition;

// True when a hole was read into the test. Recognises AGS 4 files and hands them to ReadAGS4File.
// A missing file model is created for the read. With Interactive the questions, the hole choice
// and the messages go through the user-interaction layer; the reason of a failure is kept in
// AGSLastError() either way.
bool ReadAGSFile(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive);
bool ReadAGS4File(const QString &FileName, TAGSFile *File, TDaneSondowania *Test, bool Interactive);

// The hole with CPT data the user picks ("Select hole to load"); the only one without asking;
// nullptr on Cancel or when there is none.
TAGSHole *SelectAGSHole(const TAGSFile &File);
// The "Select hole to load" form a program with widgets sets: the chosen hole, nullptr on Cancel.
std::function<TAGSHole *(const TAGSFile &File)> &SelectAGSHoleDialog();

bool ReadAGS3Hole(TAGSFile &File, TAGSHole &Hole, TDaneSondowania &Test, bool Interactive);
bool ReadAGS4Hole(TAGSFile &File, TAGSHole &Hole, TDaneSondowania &Test);

// Why the last AGS read of this thread failed, or the last problem it met on its way (a ragged
// row, say); empty when there was none.
QString AGSLastError();

// The unit of that unit group that an AGS unit text names (its symbol, its ASCII form, its name, or
// the AGS spellings such as "kN/m2" and "DegC"); nullptr when none does.
const TUnitDefinition *FindAGSUnit(int UnitGroupNumber, const QString &UnitText);
