// The zip around a .vec drawing. It holds one entry; written with a fixed time, so that the same
// drawing always gives the same bytes.
#include "CadEngine.h"

#include "ComponentErrors.h"
#include "PelorCompression.h"

#include <new>

namespace cad
{

namespace
{

const QString EntryName = QStringLiteral("drawing.xml");
// 2000-01-01 00:00:00 UTC: a stored time that says nothing about when the drawing was saved.
constexpr qint64 EntryTime = 946684800;
// Checked against the size the archive states before anything is unpacked, and again while it is:
// the drawings of sections and plans are a few megabytes, and the reader's tree takes several times
// the text, so a larger entry would only exhaust memory.
constexpr qint64 MaxXmlBytes = qint64(256) << 20;

} // namespace

QByteArray zipDrawing(const QByteArray &xml)
{
  try {
    auto zip = TPelorCompression::CreateArchive(watZip);
    zip->SetItemTime(EntryTime);
    zip->AddStream(EntryName, xml);
    // The fastest deflate: drawings are saved often, and their lists of numbers pack well at any level.
    zip->Compress(1);
    return zip->CompressedStream();
  } catch (const EPelorArchiveError &) {
    return {};
  }
}

bool unzipDrawing(const QByteArray &zip, QByteArray &xml, QString &error)
{
  try {
    TPelorArchiveLimits limits;
    limits.Item = MaxXmlBytes;
    limits.Total = MaxXmlBytes;
    auto archive = TPelorCompression::CreateDecompression(zip, watZip, QString(), limits);
    const QByteArray *entry = archive->GetStream(EntryName);
    if (!entry) {
      error = QStringLiteral("the archive holds no drawing");
      return false;
    }
    xml = *entry;
    return true;
  } catch (const EPelorArchiveError &e) {
    error = e.Message();
    return false;
  } catch (const std::bad_alloc &) {
    error = QStringLiteral("the drawing does not fit in memory");
    return false;
  }
}

} // namespace cad
