#pragma once
// Writes the current test as an AGS 3.1 or AGS 4.0.4 file: the groups are built in an AGS file
// model (all common) and then written as text in Windows-1252 with CR LF line ends.
#include <QString>

class TAGSColumn;
class TAGSFile;
class TAGSSection;
class TDaneSondowania;
class TUnitDefinition;

// True once the file is saved (through a temporary file beside it); false without a test or when
// saving fails, with the reason in error. Characters the file's code page cannot hold are written
// as "?" and named once in warning (left empty when every character fits).
bool ExportAGS31(const QString &FileName, const TDaneSondowania *Test, QString *error = nullptr,
                 QString *warning = nullptr);
bool ExportAGS404(const QString &FileName, const TDaneSondowania *Test, QString *error = nullptr,
                  QString *warning = nullptr);

// The groups each writer builds, for callers that want the model rather than the file.
void BuildAGS31File(const TDaneSondowania &Test, TAGSFile &File);
void BuildAGS404File(const TDaneSondowania &Test, TAGSFile &File);
// The text of a built file (CR LF line ends).
QString AGS31Text(const TAGSFile &File);
QString AGS4Text(const TAGSFile &File);

// True when the project ID (field 2) and then the test name (field 100) hold text; otherwise false
// with the display name of the first empty one ("File not exists" without a test).
bool CheckAGSExportHeader(const TDaneSondowania *Test, QString &FieldName);
// The codes of soil SoilNr of the classification ClassID; false (codes empty) when none.
bool FindAGSSoilCode(int ClassID, int SoilNr, QString &GEOLCode, QString &LEGCode);
// A row (heading, code, description) unless that heading (ignoring case) already has that code.
void AddAGSAbbreviation(TAGSSection *ABBRGroup, const TAGSColumn *Column, const QString &Code,
                        const QString &Description);
// A row (unit text, unit name) unless the unit text is already listed.
void AddAGSUnit(TAGSSection *UNITGroup, const TUnitDefinition *Unit);
// For a user heading ("?" in front): a row describing it with the channel's name.
void AddAGSDictionaryHeading(TAGSSection *DICTGroup, int ChannelNr, const QString &Heading);
// The AGS 3.1 heading of a channel; empty when it is not exported.
QString GetAGS3Heading(int ChannelNr);
// The text a unit is written with in AGS files: its ASCII form, else its symbol.
QString AGSUnitText(const TUnitDefinition *Unit);
