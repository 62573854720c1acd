/*
 * Opens, saves and lists test files, choosing the way by file extension. Classic files go to
 * ReadClassicTestFile, plain XML is parsed directly, and zipped XML passes through readContainer,
 * which accepts one test or several and addresses each by its position under the root. Loading and
 * summaries both end in the routines that read a single XML element. Failures are reported through
 * fail, which keeps the text per thread for LastError; the loading and saving calls clear that
 * text first.
 */
#include "DaneSondowaniaInOut.h"

#include "GlobalObjects.h"

#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"
#include "ReaderSupport.h"
#include "XmlTestFileInternal.h"
#include "XmlTestFileZip.h"

#include "NumberText.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

const QString TDaneSondowaniaInOut::RootName = QStringLiteral("CPDDataFile");
const QString TDaneSondowaniaInOut::MultiEntryName = QStringLiteral("CPDData");
const QString TDaneSondowaniaInOut::SingleEntryName = QStringLiteral("CPDDataFile");
// Position of the test that the next load of a zipped file should open, or -1 when nothing is
// chosen.
int TDaneSondowaniaInOut::PendingTestIndex = -1;

// Hands the index out once, so a choice applies to one load and does not carry over to the next
// file.
int TDaneSondowaniaInOut::takePendingTestIndex()
{
  // The browser loads on a worker thread while nothing is pending; writing the -1 back there would
  // race with the program that set the index, so only a pending index is cleared.
  const int index = PendingTestIndex;
  if (index != -1)
    PendingTestIndex = -1;
  return index;
}

namespace
{

// Null until a caller sets its own settings. Only the pointer is kept, so the object must live as
// long as it is set here.
TCPT_CFG *g_settings = nullptr;
// One text per thread: a worker's failure does not overwrite the message of another thread, and
// the message must be read on the thread that made the call.
thread_local QString t_lastError;

QString tr(const char *text)
{
  return QString::fromUtf8(text);
}

// Returns false so that a caller can record the reason and leave in one statement, also in the
// form "condition || fail(...)".
bool fail(const QString &text)
{
  t_lastError = text;
  return false;
}

// A folder of that name does not count as a file. The message is set here, so callers just return
// false.
bool fileExists(const QString &fileName)
{
  if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
    return true;
  return fail(tr("File %1 does not exist").arg(fileName));
}

bool hasChildElement(const xml::Document &doc)
{
  return doc.root() && doc.root()->childCount() > 0;
}

// A container holds either the multi-test document ("CPDData") or the one-test document that
// SaveToFile writes ("CPDDataFile"); both open the same way, the latter as a list of one test.
struct Container {
  // Owns the elements that tests and at return, so the container must outlive every use of them.
  xml::Document doc;
  bool single = false;

  // The root children that are tests, with their positions among all root children.
  std::vector<std::pair<int, const xml::Element *>> tests(Qt::CaseSensitivity cs) const
  {
    // Positions count all root children, not just the tests. With children "Info", test, test the
    // result holds 1 and 2, the same numbers that at expects.
    std::vector<std::pair<int, const xml::Element *>> result;
    const xml::Element *root = doc.root();
    if (single) {
      result.emplace_back(0, root);
      return result;
    }
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->name().compare(TDaneSondowaniaInOut::RootName, cs) == 0)
        result.emplace_back(i, root->child(i));
    return result;
  }
  // The element at that position; nullptr outside.
  const xml::Element *at(int index) const
  {
    // A one-test document has its test as the root itself, reachable as position 0 and no other.
    if (single)
      return index == 0 ? doc.root() : nullptr;
    return doc.root()->child(index);
  }
};

bool parseDocument(const QByteArray &data, xml::Document &doc, const QString &fileName)
{
  if (doc.loadFromData(data))
    return true;
  return fail(tr("File %1 is damaged: %2").arg(fileName, doc.error().toString()));
}

bool readContainer(const QString &fileName, Container &container)
{
  if (!fileExists(fileName))
    return false;
  testzip::EntryRead entry;
  // Either entry name will do; entry.name then tells which of the two kinds was found.
  if (!testzip::readEntryFromFile(
          fileName, {TDaneSondowaniaInOut::MultiEntryName, TDaneSondowaniaInOut::SingleEntryName}, entry))
    return fail(tr("File %1 cannot be read: %2").arg(fileName, entry.error));
  if (!parseDocument(entry.data, container.doc, fileName))
    return false;
  container.single = entry.name == TDaneSondowaniaInOut::SingleEntryName;
  // Ensures that the root exists and has children, which tests and at rely on without checking
  // again. It must come before the look at the root's name.
  if (!hasChildElement(container.doc) ||
      (container.single && container.doc.root()->name() != TDaneSondowaniaInOut::RootName))
    return fail(tr("File %1 holds no test").arg(fileName));
  return true;
}

bool fillSummaries(const Container &container, TDaneSondowaniaFilesInfo *aList)
{
  for (const auto &[index, element] : container.tests(Qt::CaseInsensitive)) {
    auto info = std::make_unique<TDaneSondowaniaFileInfo>();
    if (!TDaneSondowaniaInOut::LoadXMLFileInfo(info.get(), element))
      continue;
    // Elements without a readable summary are skipped, so a row number in the list can differ from
    // the position in the document. If the element at 1 is dropped, list row 1 stands for position
    // 2; this field keeps the true one.
    info->MultiXMLNodeIndex = index;
    aList->Add(std::move(info));
  }
  return aList->Count() > 0 || fail(tr("The file holds no test"));
}

bool LoadClassicFile(TDaneSondowania *aDane, bool aDisplayDialogs)
{
  QString error;
  const QString fileName = aDane->FileName; // a failed read may reset the test and its name
  if (ReadClassicTestFile(*aDane, fileName, aDisplayDialogs, &error))
    return true;
  // Falls back to a general text when the reader gave no reason.
  return fail(error.isEmpty() ? tr("File %1 cannot be read").arg(fileName) : error);
}

// An unset coordinate (NaN) shows as an empty cell.
QString coordinateText(double value)
{
  return std::isnan(value) ? QString() : numtext::formatFloat(value);
}

} // namespace

// Context -----------------------------------------------------------------------------------------

void TDaneSondowaniaInOut::SetSettings(TCPT_CFG *aSettings)
{
  g_settings = aSettings;
}
TCPT_CFG *TDaneSondowaniaInOut::Settings()
{
  // The program's settings object unless a caller chose another.
  return g_settings ? g_settings : GlobalCFG;
}
QString TDaneSondowaniaInOut::LastError()
{
  return t_lastError;
}

namespace xmltest
{

// Looks in order at the settings chosen by a caller, the test's own context and the program-wide
// context. aDane may be null; the result is null when no context exists.
TCPTChannelList *channelTable(const TDaneSondowania *aDane)
{
  if (g_settings)
    return &g_settings->ChannelsSettings;
  const TTestRecordContext *context = aDane && aDane->CFG ? aDane->CFG : GlobalTestRecordContext();
  return context ? context->ChannelsSettings : nullptr;
}

TTransitionZonesSettings &transitionZoneSettings(TDaneSondowania *aDane)
{
  return aDane->TransitionZones.Settings;
}
const TTransitionZonesSettings &transitionZoneSettings(const TDaneSondowania *aDane)
{
  return aDane->TransitionZones.Settings;
}

// Lets the other XML routines leave a reason in t_lastError, which is private to this unit.
void setLastError(const QString &text)
{
  t_lastError = text;
}

} // namespace xmltest

// Kinds and writing -------------------------------------------------------------------------------

TCPDFileFormat TDaneSondowaniaInOut::CheckCPDFileVersion(const QString &aFileName)
{
  // Only the part after the last dot decides, in any case of letters; the content is not looked
  // at. "a.b.XCPD" is cpdXML, and a name without extension is cpdUnknown.
  const QString ext = QFileInfo(aFileName).suffix();
  if (ext.compare(u"cpd", Qt::CaseInsensitive) == 0)
    return cpdClassic;
  if (ext.compare(u"xcpd", Qt::CaseInsensitive) == 0)
    return cpdXML;
  if (ext.compare(u"xcpdx", Qt::CaseInsensitive) == 0)
    return cpdXMLZIP;
  return cpdUnknown;
}

// Builds the one-test document in memory, with the test under a RootName root. SaveToFile writes
// these bytes as they are or packs them.
QByteArray TDaneSondowaniaInOut::SaveToData(const TDaneSondowania *aDane)
{
  xml::Document doc;
  SaveToXML(doc.createRoot(RootName), aDane);
  return doc.saveToData(true);
}

bool TDaneSondowaniaInOut::SaveToFile(const QString &aFileName, TDaneSondowania *aDane)
{
  t_lastError.clear();
  if (!aDane)
    return fail(tr("No test to save"));
  const TCPDFileFormat kind = CheckCPDFileVersion(aFileName);
  // Classic files can be read but not written, so saving needs one of the two XML extensions.
  if (kind != cpdXML && kind != cpdXMLZIP)
    return fail(tr("File %1 is not an XML test file").arg(aFileName));
  QByteArray bytes = SaveToData(aDane);
  QString error;
  if (kind == cpdXMLZIP) {
    QByteArray archive;
    // Stored under the one-test name, by which readContainer later knows that the root is the test
    // itself.
    if (!testzip::makeArchive(SingleEntryName, bytes, archive, &error))
      return fail(tr("File %1 cannot be written: %2").arg(aFileName, error));
    bytes = std::move(archive);
  }
  if (!text8::writeFileAtomically(aFileName, bytes, &error))
    return fail(tr("File %1 cannot be written: %2").arg(aFileName, error));
  // The test takes the new name only after the write has succeeded; a failed save leaves it tied
  // to its earlier file.
  aDane->FileName = aFileName;
  return true;
}

// Reading files -----------------------------------------------------------------------------------

bool TDaneSondowaniaInOut::LoadFromFile(const QString &aFileName, TDaneSondowania *aDane,
                                        TCPDFileFormat aCPDFileFormat)
{
  t_lastError.clear();
  if (!aDane)
    return fail(tr("No test to load into"));
  if (!fileExists(aFileName))
    return false;
  if (aCPDFileFormat == cpdXMLZIP) {
    // Taken before the file is opened, so the pending index is used up even when this load fails.
    // With nothing pending it is -1, which makes the other overload find or ask for the test.
    const int index = takePendingTestIndex();
    return LoadFromFile(aFileName, aDane, index);
  }
  if (aCPDFileFormat != cpdXML)
    return fail(tr("File %1 is not an XML test file").arg(aFileName));

  xml::Document doc;
  if (!doc.loadFromFile(aFileName))
    return fail(tr("File %1 is damaged: %2").arg(aFileName, doc.error().toString()));
  if (!LoadFromXML(&doc, aDane)) {
    // A reason already left by LoadFromXML is more exact and is kept; this text only fills the
    // gap.
    if (t_lastError.isEmpty())
      t_lastError = tr("File %1 holds no test").arg(aFileName);
    return false;
  }
  const QDateTime modified = QFileInfo(aFileName).lastModified();
  // The current time stands in when the file system gives no valid date.
  aDane->FileDate = modified.isValid() ? modified : QDateTime::currentDateTime();
  return true;
}

bool TDaneSondowaniaInOut::LoadFromFile(const QString &aFileName, TDaneSondowania *aDane, int aFileIndex)
{
  t_lastError.clear();
  if (!aDane)
    return fail(tr("No test to load into"));
  Container container;
  if (!readContainer(aFileName, container))
    return false;
  // -1 means that no test was named. A one-test file needs no question; otherwise the user picks
  // from the summaries.
  if (aFileIndex == -1) {
    if (container.single) {
      aFileIndex = 0;
    } else {
      TDaneSondowaniaFilesInfo infos;
      if (!fillSummaries(container, &infos))
        return false;
      int chosen = -1;
      if (!ShowSelectTest(&infos, chosen))
        return fail(tr("No test selected"));
      // The dialog returns a row of the list, which has to be turned into the element's position
      // in the document.
      aFileIndex = infos.Get(chosen)->MultiXMLNodeIndex;
    }
  }
  const xml::Element *element = container.at(aFileIndex);
  // Reached when a given index does not fit this file, for example a position above 0 in a
  // one-test file.
  if (!element)
    return fail(tr("File %1 has no test at position %2").arg(aFileName, QString::number(aFileIndex)));
  if (!LoadFromXML(element, aDane))
    return false;
  // The origin is recorded once the test has loaded. Together with the file name the index leads
  // back to the same element.
  aDane->Source = cptMultiFile;
  aDane->MultiFileNodeIndex = aFileIndex;
  return true;
}

bool TDaneSondowaniaInOut::LoadCPDFile(TDaneSondowania *aDane, bool aDisplayDialogs)
{
  t_lastError.clear();
  if (!aDane)
    return fail(tr("No test to load into"));
  // The caller must have set FileName in the test; it is the only source of the path here.
  if (!fileExists(aDane->FileName))
    return false;
  switch (CheckCPDFileVersion(aDane->FileName)) {
  case cpdXML:
  case cpdXMLZIP:
    return LoadFromFile(aDane->FileName, aDane, CheckCPDFileVersion(aDane->FileName));
  case cpdClassic:
    return LoadClassicFile(aDane, aDisplayDialogs);
  // Leaves the switch for the message shared by all files of unknown kind.
  case cpdUnknown:
    break;
  }
  return fail(tr("File %1 is not a test file of this program").arg(aDane->FileName));
}

bool TDaneSondowaniaInOut::LoadMultifile(TListDaneSondowania *aTestList, const QString &aFileName)
{
  t_lastError.clear();
  if (!aTestList)
    return fail(tr("No list to load into"));
  Container container;
  if (!readContainer(aFileName, container))
    return false;
  // Element names must match exactly here, whereas the summaries ignore case.
  for (const auto &[index, element] : container.tests(Qt::CaseSensitive)) {
    auto test = std::make_unique<TDaneSondowania>();
    test->Source = cptMultiFile;
    test->MultiFileNodeIndex = index;
    test->FileName = aFileName;
    // A test that cannot be read is dropped and the others still load. The list takes ownership of
    // those added.
    if (LoadFromXML(element, test.get()))
      aTestList->Add(std::move(test));
  }
  return aTestList->Count() > 0 || fail(tr("File %1 holds no test").arg(aFileName));
}

// Summaries ---------------------------------------------------------------------------------------

bool TDaneSondowaniaInOut::LoadMultiFileFileInfos(const xml::Document *aXML, TDaneSondowaniaFilesInfo *aList)
{
  // For a document the caller has already parsed. It reports an empty result by its return value
  // and sets no message itself.
  if (!aXML || !aList || !aXML->root())
    return false;
  const xml::Element *root = aXML->root();
  for (int i = 0; i < root->childCount(); ++i) {
    const xml::Element *child = root->child(i);
    if (child->name().compare(RootName, Qt::CaseInsensitive) != 0)
      continue;
    auto info = std::make_unique<TDaneSondowaniaFileInfo>();
    if (!LoadXMLFileInfo(info.get(), child))
      continue;
    // The position among all root children, as Container::at counts it, so it can be passed to
    // LoadFromFile as the index.
    info->MultiXMLNodeIndex = i;
    aList->Add(std::move(info));
  }
  return aList->Count() > 0;
}

bool TDaneSondowaniaInOut::LoadMultiFileFileInfos(const QString &aFileName, TDaneSondowaniaFilesInfo *aList)
{
  t_lastError.clear();
  if (!aList)
    return false;
  Container container;
  // The container lives until the summaries are filled, as they are read from its elements.
  if (!readContainer(aFileName, container))
    return false;
  return fillSummaries(container, aList);
}

bool TDaneSondowaniaInOut::LoadXMLFileInfo(TDaneSondowaniaFileInfo *aDane, TCPDFileFormat aCPDFormat,
                                           const QString &aFileName)
{
  t_lastError.clear();
  if (!aDane || !fileExists(aFileName))
    return false;
  xml::Document doc;
  if (aCPDFormat == cpdXML) {
    if (!doc.loadFromFile(aFileName))
      return fail(tr("File %1 is damaged: %2").arg(aFileName, doc.error().toString()));
  } else if (aCPDFormat == cpdXMLZIP) {
    // Looks for the one-test entry only. Files with several tests are listed through
    // LoadMultiFileFileInfos.
    if (!LoadXMLFromZipEntry(aFileName, SingleEntryName, doc))
      return false;
  } else {
    return fail(tr("File %1 is not an XML test file").arg(aFileName));
  }
  // The plain XML branch has not checked for a root yet, so it is tested here before its name is
  // read.
  if (!doc.root() || doc.root()->name() != RootName)
    return fail(tr("File %1 holds no test").arg(aFileName));
  return LoadXMLFileInfo(aDane, doc.root());
}

bool TDaneSondowaniaInOut::LoadFileInfo(TDaneSondowaniaFileInfo *aDane, const QString &aFileName)
{
  t_lastError.clear();
  if (!aDane)
    return false;
  // Set before any check, so an entry for a missing or unknown file still carries its name.
  aDane->FileName = aFileName;
  if (!fileExists(aFileName))
    return false;
  const TCPDFileFormat kind = CheckCPDFileVersion(aFileName);
  if (kind == cpdUnknown)
    return fail(tr("File %1 is not a test file of this program").arg(aFileName));
  aDane->FileFormat = kind;
  if (kind == cpdClassic)
    return ReadClassicTestFileInfo(*aDane, aFileName);
  return LoadXMLFileInfo(aDane, kind, aFileName);
}

// Unit routines -----------------------------------------------------------------------------------

bool LoadXMLFromZipEntry(const QString &aFileName, const QString &aEntryName, xml::Document &aXML,
                         const std::function<void(qint64)> &aOnProgress)
{
  // Sets its own message for each way it can fail, but does not clear an older one; callers that
  // report through LastError do that first.
  if (!fileExists(aFileName))
    return false;
  testzip::EntryRead entry;
  // The size limit is spelled out only because the progress callback comes after it in the
  // parameter list.
  if (!testzip::readEntryFromFile(aFileName, {aEntryName}, entry, testzip::DefaultEntryLimit, aOnProgress))
    return fail(tr("File %1 cannot be read: %2").arg(aFileName, entry.error));
  if (!parseDocument(entry.data, aXML, aFileName))
    return false;
  return hasChildElement(aXML) || fail(tr("File %1 holds no test").arg(aFileName));
}

// Returns a row of aList in aIndex. When the result is false, after a cancel or for an empty list,
// aIndex keeps its old value.
bool ShowSelectTest(const TDaneSondowaniaFilesInfo *aList, int &aIndex)
{
  if (!aList || aList->Count() == 0)
    return false;
  // An installed dialog is used on the application thread only; elsewhere, or with none installed,
  // the general item chooser takes over.
  if (SelectTestDialog() && readers::OnApplicationThread()) {
    const int chosen = SelectTestDialog()(*aList);
    // A negative number means that the user cancelled; a row past the end is refused in the same
    // way.
    if (chosen < 0 || chosen >= aList->Count())
      return false;
    aIndex = chosen;
    return true;
  }
  QStringList rows;
  for (int i = 0; i < aList->Count(); ++i) {
    const TDaneSondowaniaFileInfo *info = aList->Get(i);
    QStringList cells{info->TestName, coordinateText(info->X), coordinateText(info->Y),
                      coordinateText(info->Z)};
    // The method name is an extra cell, left out when there is no classification list or the
    // number is unknown to it.
    if (ListaKlasyfikacji)
      if (const TClassification *method = ListaKlasyfikacji->GetClassificationByNumber(info->CurrentMethod))
        cells << method->ClassificationName();
    // Tabs separate the cells of a row. Each summary gives exactly one row in list order, so the
    // chosen row is also the index into aList.
    rows << cells.join(u'\t');
  }
  // No row is chosen at first: the user must pick one.
  const int chosen = ui::current().chooseItem(tr("Select test"), rows, -1);
  if (chosen < 0 || chosen >= aList->Count())
    return false;
  aIndex = chosen;
  return true;
}

// Gives access to the replaceable dialog: assign a function to the returned reference to install
// one, or an empty function to return to the item chooser. It gets the list and returns the chosen
// row, negative for none. The object is created on first use, so it can be set during start-up in
// any order.
std::function<int(const TDaneSondowaniaFilesInfo &)> &SelectTestDialog()
{
  static std::function<int(const TDaneSondowaniaFilesInfo &)> dialog;
  return dialog;
}
