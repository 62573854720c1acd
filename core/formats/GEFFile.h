#pragma once
// Reading a cone penetration test from a GEF file: the header through TGEFHeader, the column
// mapping the user may complete, the depth direction, the data lines, and the GEF dissipation
// reports that the file names as its children.
#include <QChar>
#include <QString>

#include <functional>

class TDaneSondowania;
class TGEFHeader;

struct TGEFReadResult {
  // The reader left the test empty without an error: a dissipation report, cancelled import
  // options, no column descriptions or no penetration-length column.
  bool Aborted = false;
  // What the user should be told (an error, or why the test stayed empty); empty when nothing.
  QString Message;
};

// Reads the test's FileName into the test the caller has reset. True when no error occurred
// (also when Aborted). Interactive allows the import options to ask about unmapped columns.
bool ReadGEFFile(TDaneSondowania &Test, bool Interactive, TGEFReadResult &result);

// Lets the user give channels to the described columns whose quantity the GEF-to-channel list does
// not know (through the user-interaction layer); the answers become new entries of the list. False
// when the user cancels. Without Interactive nothing is asked and the result is true.
bool ShowGEFImportOptions(TGEFHeader &header, bool Interactive);
// The "GEF import options" form of the program; true on OK. Until a program sets one (and on
// worker threads), the questions go one by one through the user-interaction layer.
std::function<bool(TGEFHeader &)> &GEFImportOptionsDialog();

// Adds the dissipation test of one GEF dissipation report to the test; nothing when the file is
// missing or not a usable report. Separator is the column separator of the CPT file.
void ReadGEFDissipationReport(TDaneSondowania &Test, const QString &ReportFile, const QString &ParentFile,
                              QChar Separator);

// Where a file name read from a file is looked for: its last path part, in the folder of the file
// that named it, and nowhere else. Empty when the name has no usable file part.
QString CompanionFilePath(const QString &nameFromFile, const QString &namingFile);
