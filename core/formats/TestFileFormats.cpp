/*
 * Decides which format a test file has and which readers open it. One table of drivers, built on
 * first use, ties each format number to its names, masks, optional content check and readers.
 * Detection takes a provisional format from the extension, then lets the driver of that format
 * look into the file and replace the answer. The open dialog's filters come from the same table,
 * so a driver's position, its format number and its filter entry have to agree.
 */
#include "TestFileFormats.h"

#include "AGSReader.h"
#include "BroXmlFile.h"
#include "CPT_CFG.h"
#include "ClassicTestFileReader.h"
#include "DMTFile.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "FieldFileDrivers.h"
#include "GEFFile.h"
#include "GeotekReader.h"
#include "GlobalObjects.h"
#include "GoudaFile.h"
#include "ImportSettings.h"
#include "IniFile.h"
#include "RegularFile.h"
#include "RigFileDrivers.h"
#include "Text8Bit.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// The first lines of a file as text, at most `count`; empty when it cannot be opened.
QStringList firstLines(const QString &fileName, int count, bool *opened = nullptr)
{
  // Reads no more than the first 64 KiB, which bounds the work on large files. An empty file that
  // opens gives one empty line, so callers that must tell it from an unreadable file use the
  // opened flag.
  QFile file;
  const bool isOpen =
      regularfile::open(file, fileName, regularfile::kUnlimited) == regularfile::Status::Opened;
  if (opened)
    *opened = isOpen;
  QStringList lines;
  if (!file.isOpen())
    return lines;
  const QString text = text8::decodeTextFile(file.read(64 * 1024));
  qsizetype start = 0;
  while (lines.size() < count && start <= text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    lines.append(text.mid(start, end - start));
    if (end >= text.size())
      break;
    // A CR LF pair counts as one line end, while a lone CR or LF also ends a line. Without the
    // step of two, each CR LF would add an empty line and shift the line numbers the content
    // checks rely on.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  return lines;
}

// Content checks -------------------------------------------------------------------------------------

TCPTFileFormat identifyCPT(const QString &fileName, const QString &)
{
  // The first line decides among the formats sharing this extension. The ffHogentogler title must
  // match the whole line apart from case, the ffPagani phrase may stand anywhere in it, and
  // whatever else can be opened, an empty file included, counts as ffGeotech1.
  bool opened = false;
  const QStringList lines = firstLines(fileName, 1, &opened);
  if (!opened)
    return ffNone;
  const QString first = lines.value(0).toUpper();
  if (first == u"HOGENTOGLER SOUNDING FILE")
    return ffHogentogler;
  if (first.contains(QLatin1String("NON MODIFICARE")))
    return ffPagani;
  return ffGeotech1;
}

// Only .CPD needs a look inside, since it is shared with ffHogentogler; the other extensions sent
// here are accepted at once. A version from CPD-001 to CPD-005 in the TEST section means ffCPD.
// Failing that, a first line containing the file's own base name means ffHogentogler, as when
// AB12.CPD begins with a line holding "AB12".
TCPTFileFormat identifyOwnFile(const QString &fileName, const QString &ext)
{
  if (ext != u".CPD")
    return ffCPD;
  if (!QFileInfo(fileName).isFile())
    return ffNone;
  const IniFile ini(fileName);
  const QString version = ini.readString(u"TEST", u"File version");
  for (int v = 1; v <= 5; ++v)
    if (version == QStringLiteral("CPD-00%1").arg(v))
      return ffCPD;
  const QString first = firstLines(fileName, 1).value(0).toUpper();
  return first.contains(QFileInfo(fileName).completeBaseName().toUpper()) ? ffHogentogler : ffNone;
}

// Tells ffNL2 from ffGME by a marker on the second or third line. A shorter file yields empty
// strings for the absent lines and so falls to ffGME; only a file that cannot be opened gives
// ffNone.
TCPTFileFormat identifyVdBerg2(const QString &fileName, const QString &)
{
  bool opened = false;
  const QStringList lines = firstLines(fileName, 3, &opened);
  if (!opened)
    return ffNone;
  const QString marker = QStringLiteral("<GORILLA! header>");
  return lines.value(1).trimmed() == marker || lines.value(2).trimmed() == marker ? ffNL2 : ffGME;
}

// A first line with the company heading means ffPagani; other files that open are taken as
// ffDMTTest.
TCPTFileFormat identifyDat(const QString &fileName, const QString &)
{
  bool opened = false;
  const QStringList lines = firstLines(fileName, 1, &opened);
  if (!opened)
    return ffNone;
  return lines.value(0).trimmed().toUpper().contains(QLatin1String("COMPANY INFORMATION")) ? ffPagani
                                                                                           : ffDMTTest;
}

// Unlike the checks above there is no default here: XML that neither test recognises gets ffNone.
TCPTFileFormat identifyXml(const QString &fileName, const QString &)
{
  if (IsGeotekFile(fileName))
    return ffGeotekRU;
  if (IsBroXMLFile(fileName))
    return ffBroXML;
  return ffNone;
}

// Readers of this folder, as the drivers call them -------------------------------------------------

bool readOwnFile(TTestFileReadRequest &r)
{
  // A reader that fails may have reset the test, its name with it.
  const QString fileName = r.Test.FileName;
  const TCPDFileFormat kind = TDaneSondowaniaInOut::CheckCPDFileVersion(fileName);
  bool ok = false;
  QString error;
  switch (kind) {
  case cpdClassic:
    // The hooks are filled only while unset, so a dialog or definitions installed elsewhere stay
    // in force. GlobalCFG may be null, in which case the definitions are left unset.
    if (!ClassicReaderEnvironment().ChannelConversionDialog)
      ClassicReaderEnvironment().ChannelConversionDialog = ShowChannelConverter;
    if (!ClassicReaderEnvironment().DMTDefinitions && GlobalCFG)
      ClassicReaderEnvironment().DMTDefinitions = GlobalCFG->DMTDefinitions;
    ok = ReadClassicTestFile(r.Test, r.Test.FileName, r.Interactive, &error);
    break;
  case cpdXML:
  case cpdXMLZIP:
    ok = TDaneSondowaniaInOut::LoadFromFile(r.Test.FileName, &r.Test, kind);
    error = TDaneSondowaniaInOut::LastError();
    break;
  // A file of no known kind fails without a message.
  default:
    return false;
  }
  if (!ok) {
    // Indexed by the enum value, so the order of the names must follow TCPDFileFormat and change
    // with it.
    static const char *const kindNames[] = {"cpdUnknown", "cpdClassic", "cpdXML", "cpdXMLZIP"};
    r.Message = QStringLiteral("File: %1; type: %2").arg(fileName, QLatin1String(kindNames[kind]));
    if (!error.isEmpty())
      r.Message += QStringLiteral("\n") + error;
  }
  return ok;
}

bool readGEF(TTestFileReadRequest &r)
{
  TGEFReadResult result;
  const bool ok = ReadGEFFile(r.Test, r.Interactive, result);
  // The message is passed on after a successful read too, not only on failure.
  r.Message = result.Message;
  return ok;
}

bool readBroXML(TTestFileReadRequest &r)
{
  return ReadBroXMLFile(r.Test.FileName, r.Test, &r.Message);
}

bool readAGS(TTestFileReadRequest &r)
{
  if (ReadAGSFile(r.Test.FileName, nullptr, &r.Test, r.Interactive))
    return true;
  // With dialogs the reader has told the user already.
  if (!r.Interactive)
    r.Message = AGSLastError();
  return false;
}

bool readGeotek(TTestFileReadRequest &r)
{
  if (ReadGeotekFile(r.Test.FileName, &r.Test))
    return true;
  r.Message = GeotekLastError();
  return false;
}

bool readDMT(TTestFileReadRequest &r)
{
  TPointParameterGroup *definitions = GlobalCFG ? GlobalCFG->DMTDefinitions : nullptr;
  // The DMT part must exist before the reader fills it, and it replaces one the test already had.
  // It is created without definitions when GlobalCFG is null. The test's own header is filled from
  // it only after a successful read.
  r.Test.DMTTest = std::make_unique<TDMTTest>(definitions);
  if (!ReadDMTFile(r.Test.DMTTest.get(), r.Test.FileName, &r.Message))
    return false;
  CopyDMTHeaderToTest(r.Test.DMTTest.get(), &r.Test, false);
  return true;
}

bool readGouda(TTestFileReadRequest &r)
{
  return ReadGoudaFile(r.Test.FileName, r.Test, r.Interactive, &r.Message);
}

// Builds the table in the order of the format numbers: TestFileDriver finds format n at index n -
// 1, and the filter list follows the same order. A driver put in the middle without a matching
// enum value would shift those after it. Each entry gives format, name, dialog text, mask, content
// check and readers; an empty check means the extension alone settles the format.
std::vector<TTestFileDriver> buildDrivers()
{
  const auto L = [](const char *s) { return QString::fromUtf8(s); };
  std::vector<TTestFileDriver> d;
  d.push_back({ffCPD,
               L("Kestrand CPD file"),
               L("Pentara files (*.CPD, *.XCPD, *.XCPDX)"),
               L("*.CPD;*.XCPD;*.XCPDX"),
               identifyOwnFile,
               {readOwnFile}});
  d.push_back({ffGEF1_0_0, L("GEF file"), L("GEF (*.GEF)"), L("*.GEF"), {}, {readGEF}});
  d.push_back({ffAgs, L("AGS file"), L("AGS (*.AGS)"), L("*.AGS"), {}, {readAGS}});
  d.push_back({ffGeotech1,
               L("Geotech file"),
               L("Geotech (*.CPT)"),
               L("*.CPT"),
               identifyCPT,
               {fieldfile::readGeotech, fieldfile::readPagani}});
  d.push_back({ffGME, L("Geomil file"), L("GeoMil (*.0?\?)"), L("*.0?\?"), {}, {ReadGeomilDriver}});
  d.push_back({ffNL1, L("v.d. Berg file"), L("v.d. Berg 1 (*.ASC)"), L("*.ASC"), {}, {ReadVdBerg1Driver}});
  d.push_back({ffNL2,
               L("v.d. Berg file"),
               L("v.d. Berg 2 (*.0?\?, *.G?\?)"),
               L("*.0?\?;*.G?\?"),
               identifyVdBerg2,
               {ReadVdBerg2Driver}});
  d.push_back({ffGeoPoint, L("GeoPoint file"), L("GeoPoint (*.0*)"), L("*.0*"), {}, {ReadGeomilDriver}});
  d.push_back({ffHogentogler,
               L("Hogentogler file"),
               L("Hogentogler USA (*.CPD, *.CPT)"),
               L("*.CPD;*.CPT"),
               {},
               {ReadHogentoglerDriver}});
  d.push_back({ffEnvi94, L("Envi 94 file"), L("Envi (*.STD)"), L("*.STD"), {}, {fieldfile::readEnvi}});
  d.push_back({ffDatem, L("Datem file"), L("Datem (*.CDF)"), L("*.CDF"), {}, {fieldfile::readDatem}});
  d.push_back({ffCSV, L("CSV text file"), L("CSV text file (*.CSV)"), L("*.CSV"), {}, {ReadCSVDriver}});
  d.push_back({ffGrontmij,
               L("Grontmiij file"),
               L("Sondview files (*.SF)"),
               L("*.SF"),
               {},
               {fieldfile::readGrontmij}});
  d.push_back({ffSE2, L("SPG file"), L("SPG files (*.SE2)"), L("*.SE2"), {}, {fieldfile::readSPG}});
  d.push_back({ffSLP, L("ISMES file"), L("ISMES files (*IN.ELA)"), L("*IN.ELA"), {}, {fieldfile::readISMES}});
  d.push_back({ffPagani,
               L("Pagani file"),
               L("PAGANI files (*.CPT, *.DAT)"),
               L("*.CPT;*.DAT"),
               {},
               {fieldfile::readPagani, fieldfile::readGeotech}});
  d.push_back({ffTekla,
               L("Tekla file"),
               L("TEKLA files (*.TXT)"),
               L("*.TXT"),
               {},
               {fieldfile::readTekla, fieldfile::readVRTrack}});
  d.push_back({ffCORBAR,
               L("COR/BAR file"),
               L("COR/BAR files (*.COR, *.BAR)"),
               L("*.COR;*.BAR"),
               {},
               {fieldfile::readCorBar}});
  d.push_back({ffMechanicalCPT,
               L("Mechanical CPT file"),
               L("Mechanical CPT (*.mcpt)"),
               L("*.mcpt"),
               {},
               {ReadMechanicalCPTDriver}});
  // Each of the two XML formats falls back on the other's reader.
  d.push_back({ffGeotekRU,
               L("Geotek file"),
               L("Geotek files (*.xml)"),
               L("*.xml"),
               identifyXml,
               {readGeotek, readBroXML}});
  d.push_back(
      {ffVRTrack, L("VR Track file"), L("VR Track files (*.txt)"), L("*.txt"), {}, {fieldfile::readVRTrack}});
  d.push_back({ffBroXML,
               L("NL Bro files"),
               L("NL Bro XML files (*.xml)"),
               L("*.xml"),
               identifyXml,
               {readBroXML, readGeotek}});
  d.push_back({ffDMTTest, L("Unknown file"), L("DMT files (*.dat)"), L("*.dat"), identifyDat, {readDMT}});
  d.push_back({ffGouda, L("Gouda files"), L("Gouda files (*.gou)"), L("*.gou"), {}, {readGouda}});
  return d;
}

// The extension rule before any content check.
TCPTFileFormat formatByExtension(const QString &E)
{
  // The extension includes its dot, so this asks for at least two characters after it. ".SF" just
  // passes, ".X" does not, and E[1] below is always within the string.
  if (E.size() < 3)
    return ffNone;
  if (E == u".CPD" || E == u".XCPDX" || E == u".XCPD")
    return ffCPD;
  if (E == u".GOU")
    return ffGouda;
  // Covers numbered extensions such as .001 and .G01. The .GOU test has to stand before it,
  // because that extension also begins with G; .GEF is exempted here and found in the table below.
  // The result is provisional, as the content check of ffNL2 may still turn it into ffGME.
  if (E.startsWith(QLatin1String(".0")) || (E[1] == u'G' && E != u".GEF"))
    return ffNL2;
  // Extensions are compared whole and in upper case. Where several formats share one, the row
  // names the format whose driver does the content check or lists the other's reader as a further
  // choice, as ffTekla does with readVRTrack for .TXT.
  static const struct {
    const char *ext;
    TCPTFileFormat format;
  } table[] = {
      {".CPT", ffGeotech1}, {".GEF", ffGEF1_0_0},
      {".AGS", ffAgs},      {".CDF", ffDatem},
      {".ASC", ffNL2},      {".CSV", ffCSV},
      {".STD", ffEnvi94},   {".SF", ffGrontmij},
      {".SP2", ffSE2},      {".ELA", ffSLP},
      {".TXT", ffTekla},    {".COR", ffCORBAR},
      {".BAR", ffCORBAR},   {".MCPT", ffMechanicalCPT},
      {".XML", ffGeotekRU}, {".DAT", ffDMTTest},
  };
  for (const auto &row : table)
    if (E == QLatin1String(row.ext))
      return row.format;
  return ffNone;
}

} // namespace

const std::vector<TTestFileDriver> &TestFileDrivers()
{
  // Built once, on the first call, and constant afterwards, so the pointers TestFileDriver hands
  // out stay valid while the program runs.
  static const std::vector<TTestFileDriver> drivers = buildDrivers();
  return drivers;
}

// Format numbers count from 1. Anything outside the table gives null, which the name and mask
// lookups turn into "Unknown file" and an empty string.
const TTestFileDriver *TestFileDriver(int format)
{
  const auto &drivers = TestFileDrivers();
  return format >= 1 && format <= int(drivers.size()) ? &drivers[size_t(format - 1)] : nullptr;
}

QString GetFileFormatName(int aFormat)
{
  const TTestFileDriver *driver = TestFileDriver(aFormat);
  return driver ? driver->Name : QStringLiteral("Unknown file");
}

QString GetFileFormatMask(int aFormat)
{
  const TTestFileDriver *driver = TestFileDriver(aFormat);
  return driver ? driver->Mask : QString();
}

namespace
{
// The masks keep the stored ";" form; the toolkit's file dialog splits a filter's patterns on
// blanks only, so a ";" or ", " list would match nothing but its last pattern.
QStringList maskPatterns(const QString &mask)
{
  return mask.split(u';', Qt::SkipEmptyParts);
}

QString dialogFilter(const QString &entry, const QStringList &patterns)
{
  // Keeps the label up to the last bracket and writes the patterns anew: "COR/BAR files (*.COR,
  // *.BAR)" becomes "COR/BAR files (*.COR *.BAR)". An entry without a bracket is used whole, with
  // a space added.
  const qsizetype open = entry.lastIndexOf(u'(');
  const QString label = open < 0 ? entry + u' ' : entry.left(open);
  return label + u'(' + patterns.join(u' ') + u')';
}
} // namespace

QStringList OpenDialogFilters()
{
  // The first entry joins the patterns of all drivers. Comparing without case keeps "*.txt" from
  // being listed again after "*.TXT". The entries after it follow the table, so counted from zero,
  // entry n stands for format n.
  QStringList all, filters;
  for (const TTestFileDriver &driver : TestFileDrivers())
    for (const QString &pattern : maskPatterns(driver.Mask))
      if (!all.contains(pattern, Qt::CaseInsensitive))
        all.append(pattern);
  filters.append(dialogFilter(QStringLiteral("All supported file"), all));
  for (const TTestFileDriver &driver : TestFileDrivers())
    filters.append(dialogFilter(driver.DialogEntry, maskPatterns(driver.Mask)));
  return filters;
}

TCPTFileFormat FilterIndexToFileFormat(int aIndex)
{
  // The range test comes before the cast, so an index outside the formats, such as 0 for the joint
  // entry, gives ffNone.
  return aIndex >= 1 && aIndex <= FileFormatCount ? TCPTFileFormat(aIndex) : ffNone;
}

TCPTFileFormat DetectTestFileFormat(const QString &aFileName)
{
  // Only the part after the last dot counts, in upper case: "site.2.cpt" gives ".CPT". A name
  // without a suffix gives an empty string and ends as ffNone.
  const QString suffix = QFileInfo(aFileName).suffix();
  const QString E = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper();
  TCPTFileFormat format = formatByExtension(E);
  if (format == ffNone)
    return ffNone;
  // .xml has no format by extension alone: its content decides between Geotek and BRO XML.
  // Only a regular file is looked into: a FIFO would never answer, a device never end.
  if (const QFileInfo info(aFileName); info.exists() && !info.isFile())
    return ffNone;
  // The driver of the provisional format makes the check, and its answer is final even when it
  // names another format: a .CPT file starts as ffGeotech1 and may end as ffPagani. Without a
  // check the extension stands, even if the file does not exist.
  const TTestFileDriver *driver = TestFileDriver(format);
  if (driver && driver->Identify)
    format = driver->Identify(aFileName, E);
  return format;
}

const std::vector<TVdBerg2Column> &VdBerg2Columns()
{
  // Holds an entry for each column from 1 to 31 in order, so column c is at index c - 1. Columns
  // absent from the mapping get channel 255: column 3 leads to channel 4 and column 4 to channel
  // 3, while column 7 gets 255.
  static const std::vector<TVdBerg2Column> columns = [] {
    std::vector<TVdBerg2Column> c;
    const std::pair<int, int> mapped[] = {{1, 1},  {2, 2},  {3, 4},  {4, 3},   {5, 5},  {6, 6},
                                          {8, 68}, {9, 13}, {13, 9}, {21, 10}, {30, 7}, {31, 8}};
    for (int column = 1; column <= 31; ++column) {
      int channel = 255;
      for (const auto &[col, ch] : mapped)
        if (col == column)
          channel = ch;
      c.push_back({column, channel});
    }
    return c;
  }();
  return columns;
}
