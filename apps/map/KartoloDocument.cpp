/*
 * Writes and reads a cross-section document as a 7z archive with one XML entry and the parts' own
 * streams beside it. Saving lets the section, the plan page and the section page write in turn to
 * one XML tree and one staging archive, then copies the streams into the final archive and writes
 * that to disk. Loading checks file, signature, contents and version before it touches the
 * caller's objects, then reads the parts in the same sequence, because both pages are given the
 * section. The parts' results are merged into one int.
 */
#include "KartoloDocument.h"

#include "ComponentErrors.h"
#include "CrossLineState.h"
#include "CrossPageState.h"
#include "CrossSection.h"
#include "NumberText.h"
#include "PelorCompression.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

TCPTCross_Holes PlanHoles;

namespace
{
const QString kContents = QStringLiteral("Contents.xml");
const QString kRoot = QStringLiteral("Cross-Section_File");

// The parts add their items while they write; the archive then lists the contents first and the
// drawings before the holes' data, which is where a reader looks for them.
std::unique_ptr<TPelorCompression> ordered(const TPelorCompression &staged, const QByteArray &contents)
{
  auto archive = TPelorCompression::CreateArchive(wat7z);
  archive->AddStream(kContents, contents);
  const auto &items = staged.Items();
  // A name that was not staged adds nothing, so a document without the plan drawing needs no
  // special case.
  auto add = [&](const QString &name) {
    for (const auto &item : items)
      if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
        archive->AddStream(item.Name, item.Data);
  };
  add(QStringLiteral("Cross.vec"));
  add(QStringLiteral("CrossLine.vec"));
  for (const auto &item : items)
    if (item.Name.compare(QStringLiteral("Cross.vec"), Qt::CaseInsensitive) != 0 &&
        item.Name.compare(QStringLiteral("CrossLine.vec"), Qt::CaseInsensitive) != 0)
      archive->AddStream(item.Name, item.Data);
  return archive;
}

// Documents of earlier versions were written in the machine's code page without a declaration.
QByteArray contentsAsUtf8(const QByteArray &bytes)
{
  // A byte order mark or an XML declaration already tells the parser the encoding, so those bytes
  // pass unchanged. Without either, XML counts as UTF-8, and a single Windows-1252 byte such as E9
  // would be invalid; it becomes C3 A9 here.
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return bytes;
  qsizetype start = 0;
  while (start < bytes.size() &&
         (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
    ++start;
  if (bytes.mid(start, 5) == "<?xml")
    return bytes;
  return text8::fromWindows1252(bytes).toUtf8();
}

// Places one part's result in the common code. With offset -100 and shift 8, a failure of -3
// becomes -103 and a warning of 2 becomes 512. Section and plan warnings have to stay below 256,
// or they run into the next part's bits.
int shifted(int result, int offset, int shift)
{
  return result < 0 ? result + offset : int(unsigned(result) << shift);
}
} // namespace

int KartoloCompressionLevel(qint64 drawingsSize)
{
  // Whole MiB only, the rest is cut off. 20 MiB gives (143 - 40) / 15 = 6.87, so level 7; an empty
  // drawing gives 9.53, which the clamp brings down to 9.
  const qint64 n = std::max<qint64>(drawingsSize, 0) / 1048576;
  const double level = std::round((143.0 - 2.0 * double(n)) / 15.0);
  return int(std::clamp(level, 1.0, 9.0));
}

QString KartoloFileName(const QString &chosen)
{
  const QFileInfo info(chosen);
  const QString suffix = info.suffix();
  QString base = chosen;
  // Only the part after the last dot goes: "a.b.txt" becomes "a.b.kartolo", and a name already
  // ending in ".kartolo" stays the same. For ".hidden" Qt reports "hidden" as the suffix, and
  // cutting it would leave no name, so names with a leading dot are only extended.
  if (!suffix.isEmpty() && !info.fileName().startsWith(QLatin1Char('.')))
    base.chop(suffix.size() + 1);
  return base + QLatin1String(KartoloExtension);
}

bool SaveKartoloDocument(const QString &fileName, const TKartoloDocumentParts &parts, QString *error)
{
  if (!parts.Cross || !parts.Plan || !parts.Section) {
    if (error)
      *error = QStringLiteral("No Cross-Section");
    return false;
  }
  try {
    auto staged = TPelorCompression::CreateArchive(wat7z);
    xml::Document doc;
    xml::Element *root = doc.createRoot(kRoot);
    root->addChild(QStringLiteral("Version"))->setText(QStringLiteral("4.0"));
    parts.Cross->SaveToXML(root->addChild(QStringLiteral("Cross-Section")), staged.get());
    qsizetype planSize = 0, sectionSize = 0;
    parts.Plan->SaveToXML(*parts.Cross, root->addChild(QStringLiteral("Cross-Line_Frame")), staged.get(),
                          planSize);
    parts.Section->SaveToXML(root->addChild(QStringLiteral("Cross_Frame")), staged.get(), sectionSize);
    // The tree is turned into bytes only now, after all three parts have added their elements. The
    // compression level also has to wait, as it depends on the sizes the two pages report.
    auto archive = ordered(*staged, doc.saveToData(true));
    archive->Compress(KartoloCompressionLevel(qint64(planSize) + qint64(sectionSize)));
    return text8::writeFileAtomically(fileName, archive->CompressedStream(), error);
  } catch (const std::exception &e) {
    if (error)
      *error = QString::fromUtf8(e.what());
    return false;
  }
}

int LoadKartoloDocument(const QString &fileName, const TKartoloDocumentParts &parts)
{
  if (!QFileInfo(fileName).isFile())
    return KartoloNoFile;
  std::unique_ptr<TPelorCompression> archive;
  try {
    QFile file(fileName);
    if (regularfile::open(file, fileName, TPelorArchiveLimits().Total) != regularfile::Status::Opened)
      return KartoloBadArchive;
    // Only a 7z archive is a document, whatever else libarchive could open under that name; the
    // signature is read first, so that a large file of another kind is not read whole.
    const QByteArray signature("7z\xBC\xAF\x27\x1C", 6);
    if (file.read(signature.size()) != signature)
      return KartoloBadArchive;
    // The signature has already been taken from the file, so it is put back in front of the rest
    // to give the archive reader the whole file.
    const QByteArray bytes = signature + file.readAll();
    archive = TPelorCompression::CreateDecompression(bytes, wat7z, fileName);
  } catch (const std::exception &) {
    return KartoloBadArchive;
  }
  const QByteArray *contents = archive->GetStream(kContents);
  if (!contents)
    return KartoloNoContents;
  xml::Document doc;
  if (!doc.loadFromData(contentsAsUtf8(*contents)))
    return KartoloBadContents;
  const xml::Element *root = doc.root();
  const xml::Element *version = root->findChild(u"Version");
  double number = 0;
  if (version && !numtext::tryParseFloat(version->text(), number))
    number = 0;
  // A missing or unreadable version counts as 0 and so as older. NaN has to be replaced, since it
  // would fail both comparisons below and pass as current. Rounding accepts 3.5 up to just under
  // 4.5.
  const double rounded = std::round(std::isfinite(number) ? number : 0);
  if (rounded > 4)
    return KartoloNewerVersion;
  if (rounded < 4)
    return KartoloOlderVersion;

  try {
    const xml::Element *section = root->findChild(u"Cross-Section");
    if (!section)
      return KartoloNoSection;
    // A section the caller already holds is read into and not replaced. From here on a failure
    // leaves the caller's objects partly filled, and the caller has to discard them.
    if (!*parts.LoadedCross)
      *parts.LoadedCross = std::make_unique<TCPTCross_Cross>();
    TCPTCross_Cross &cross = **parts.LoadedCross;
    int code = shifted(cross.LoadFromXML(section, archive.get(), *parts.Holes), -100, 8);
    if (code < 0)
      return code;
    // Runs before the plan is read and only when the section did not fail. An exception from the
    // callback ends the load with KartoloBadContents.
    if (parts.AfterSectionRead)
      parts.AfterSectionRead(cross);

    const xml::Element *plan = root->findChild(u"Cross-Line_Frame");
    if (!plan)
      return KartoloNoPlan;
    const int planCode = shifted(parts.Plan->LoadFromXML(cross, plan, archive.get(), *parts.Holes), -200, 16);
    if (planCode < 0)
      return planCode;
    code |= planCode;

    const xml::Element *page = root->findChild(u"Cross_Frame");
    if (!page)
      return KartoloNoSectionPage;
    const int pageCode = shifted(parts.Section->LoadFromXML(&cross, page, archive.get()), -300, 24);
    if (pageCode < 0)
      return pageCode;
    return code | pageCode;
  } catch (const std::exception &) {
    return KartoloBadContents;
  }
}

QString KartoloWarningText(int code)
{
  // Unsigned, so that the right shift fills with zeros. A section warning of 2 and a plan warning
  // of 1 make the code 0x00010200, shown as "$0001 $0200" and followed by the line about the plan.
  const unsigned bits = unsigned(code);
  auto hex = [](unsigned half) { return QString::number(half, 16).toUpper().rightJustified(4, u'0'); };
  QString text = QStringLiteral("File Warning: $") + hex(bits >> 16) + QStringLiteral(" $") +
                 hex(bits & 0xFFFF) + QLatin1Char('\n');
  if (bits & unsigned(KartoloPlanRecreatedBit))
    text += QStringLiteral("Cross-Line Recreated\n");
  return text;
}
