#pragma once
// Reads the legacy sectioned test file (".cpd") of any version "CPD-001" to "CPD-005" into a test:
// header, channel mapping onto the program's channels, side records, the readings, the dilatometer
// and vane data, and the soil columns stored beside the file. Also the quick summary read used by
// file lists, and the merge of a dilatometer header into the test header.
#include <QString>

#include <functional>

class TDaneSondowania;
class TDaneSondowaniaFileInfo;
class TDMTTest;
class TImportedChannelList;
class TPointParameterGroup;

// What the reader takes from the running program. Both may be empty: without dilatometer
// definitions a dilatometer test has no data columns; without the conversion dialog channels that
// need a destination are skipped as when no dialogs are allowed.
struct TClassicReaderEnvironment {
  TPointParameterGroup *DMTDefinitions = nullptr; // not owned
  // The channel conversion dialog of the import settings; false when the user cancels.
  std::function<bool(TImportedChannelList &)> ChannelConversionDialog;
};
TClassicReaderEnvironment &ClassicReaderEnvironment();

// Reads the whole file into the test, which it empties first (ZwolnijKanaly) once the file has
// passed its checks, so nothing of an earlier test survives. With dialogsAllowed false nothing is
// shown. A file cut short (its last line without a line end) is refused. On failure the test is
// reset again, so no half-read test is left behind, and error (when given) receives the reason.
bool ReadClassicTestFile(TDaneSondowania &test, const QString &fileName, bool dialogsAllowed,
                         QString *error = nullptr);

// Name, position and soil columns of a test file without its readings; always true.
bool ReadClassicTestFileInfo(TDaneSondowaniaFileInfo &fileInfo, const QString &fileName);

// Copies company, client, project, location, remark, date and test name from the dilatometer
// header into the test header; without overwrite a differing value is copied only into an empty
// field or after the user agrees.
void CopyDMTHeaderToTest(const TDMTTest *dmtTest, TDaneSondowania *test, bool overwrite);
