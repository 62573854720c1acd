#pragma once
// The program's own test files: one test as an XML document (.xcpd), the zip container (.xcpdx)
// holding either that document or a multi-test document, and the short summary of a file (test
// name, coordinates, soil columns) read without loading the readings. Stateless: every operation is
// a class operation.
#include "TestLists.h"

#include <QString>

#include <functional>

class TDaneSondowania;
class TCPT_CFG;

namespace xml
{
class Document;
class Element;
} // namespace xml

class TDaneSondowaniaInOut
{
public:
  TDaneSondowaniaInOut() = delete;

  // Names of the file frame.
  static const QString RootName;        // "CPDDataFile"
  static const QString MultiEntryName;  // "CPDData": the multi-test document of a container
  static const QString SingleEntryName; // "CPDDataFile": the one-test document of a container

  // The kind of own file by its extension alone (case ignored).
  static TCPDFileFormat CheckCPDFileVersion(const QString &aFileName);

  // Writing ---------------------------------------------------------------------------------------

  // Renames the element to "CPDDataFile", drops what it held and writes the test into it. False
  // only without an element or test.
  static bool SaveToXML(xml::Element *aItem, const TDaneSondowania *aDane);
  // The document of one test in its file form (UTF-8 with prolog).
  static QByteArray SaveToData(const TDaneSondowania *aDane);
  // Writes .xcpd or .xcpdx by the name's extension, through a temporary file beside the target
  // that replaces it only when complete. On success the test takes the name as its file name. False
  // without a test, for any other extension and when writing fails.
  static bool SaveToFile(const QString &aFileName, TDaneSondowania *aDane);

  // Reading ---------------------------------------------------------------------------------------

  // Loads one "CPDDataFile" element. The element is checked before the test is touched, so a file
  // that is refused leaves the test as it was.
  static bool LoadFromXML(const xml::Element *aItem, TDaneSondowania *aDane);
  // The document's root must be named exactly "CPDDataFile".
  static bool LoadFromXML(const xml::Document *aXML, TDaneSondowania *aDane);
  // Kind 2 or 3; for a container the pending test index picks the test (then back to -1).
  static bool LoadFromFile(const QString &aFileName, TDaneSondowania *aDane, TCPDFileFormat aCPDFileFormat);
  // The test at that position among the container's root children; -1 lets the user choose.
  static bool LoadFromFile(const QString &aFileName, TDaneSondowania *aDane, int aFileIndex);
  // The test's own file (its FileName) of any own kind.
  static bool LoadCPDFile(TDaneSondowania *aDane, bool aDisplayDialogs);
  // Every test of a container into the list.
  static bool LoadMultifile(TListDaneSondowania *aTestList, const QString &aFileName);

  // Summaries -------------------------------------------------------------------------------------

  static bool LoadMultiFileFileInfos(const xml::Document *aXML, TDaneSondowaniaFilesInfo *aList);
  static bool LoadMultiFileFileInfos(const QString &aFileName, TDaneSondowaniaFilesInfo *aList);
  static bool LoadXMLFileInfo(TDaneSondowaniaFileInfo *aDane, const xml::Element *aItem);
  static bool LoadXMLFileInfo(TDaneSondowaniaFileInfo *aDane, TCPDFileFormat aCPDFormat,
                              const QString &aFileName);
  static bool LoadFileInfo(TDaneSondowaniaFileInfo *aDane, const QString &aFileName);

  // Context ---------------------------------------------------------------------------------------

  // The test a container opens next (from the command line or an open request); -1 asks the user.
  static int PendingTestIndex;
  // The pending index, cleared once taken; a load with nothing pending writes nothing.
  static int takePendingTestIndex();
  // The program's settings object: its channel table decides which channels are written and holds
  // the user channel definitions, its dilatometer definitions shape a loaded dilatometer test.
  // Without one the test's own context supplies the channel table.
  static void SetSettings(TCPT_CFG *aSettings);
  static TCPT_CFG *Settings();

  // Why the last read or write of this thread failed (empty after success). Readers return false
  // and leave showing it to the caller.
  static QString LastError();
};

// One archive entry read into a parsed document; true when the file exists, the entry was read and
// the document's root has a child element. aOnProgress gets the bytes inflated so far.
bool LoadXMLFromZipEntry(const QString &aFileName, const QString &aEntryName, xml::Document &aXML,
                         const std::function<void(qint64)> &aOnProgress = {});
// The child of exactly that name; added when missing and aCreate is set, else nullptr.
xml::Element *GetChildElement(xml::Element *aItem, const QString &aName, bool aCreate);
// The "Classification" child of that ClassID, an empty one added when none matches.
xml::Element *GetClassificationElement(xml::Element *aItem, int aClassID);
// Lets the user pick one test of the list ("Select test"); aIndex becomes the position of the
// chosen summary. False without a list, for an empty list and on Cancel.
bool ShowSelectTest(const TDaneSondowaniaFilesInfo *aList, int &aIndex);
// The "Select test" form a program with widgets sets: the position of the chosen summary, -1 on
// Cancel. Empty, or off the program's main thread, the choice goes through the user-interaction layer.
std::function<int(const TDaneSondowaniaFilesInfo &aList)> &SelectTestDialog();
