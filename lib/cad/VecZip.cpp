// The zip around a .vec drawing. It holds one entry; written with a fixed time and fixed attributes,
// so that the same drawing always gives the same bytes.
#include "CadEngine.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace cad
{

namespace
{

const char EntryName[] = "drawing.xml";
// 2000-01-01 00:00:00 UTC: a stored time that says nothing about when the drawing was saved.
constexpr time_t EntryTime = 946684800;
// A drawing within the element caps of its reader inflates to well below this.
constexpr qsizetype MaxXmlBytes = qsizetype(1) << 30;

struct ArchiveWriteDeleter {
  void operator()(archive *a) const { archive_write_free(a); }
};
struct ArchiveReadDeleter {
  void operator()(archive *a) const { archive_read_free(a); }
};
struct EntryDeleter {
  void operator()(archive_entry *e) const { archive_entry_free(e); }
};

la_ssize_t appendBytes(archive *, void *client, const void *buffer, size_t length)
{
  static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
  return la_ssize_t(length);
}

} // namespace

QByteArray zipDrawing(const QByteArray &xml)
{
  QByteArray out;
  std::unique_ptr<archive, ArchiveWriteDeleter> a(archive_write_new());
  archive_write_set_format_zip(a.get());
  archive_write_set_options(a.get(), "zip:compression=deflate");
  // The fastest deflate: drawings are saved often, and their lists of numbers pack well at any level.
  archive_write_set_options(a.get(), "zip:compression-level=1");
  archive_write_set_bytes_in_last_block(a.get(), 1);
  if (archive_write_open2(a.get(), &out, nullptr, appendBytes, nullptr, nullptr) != ARCHIVE_OK)
    return {};
  std::unique_ptr<archive_entry, EntryDeleter> e(archive_entry_new());
  archive_entry_set_pathname(e.get(), EntryName);
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  archive_entry_set_size(e.get(), la_int64_t(xml.size()));
  archive_entry_set_mtime(e.get(), EntryTime, 0);
  if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK)
    return {};
  if (archive_write_data(a.get(), xml.constData(), size_t(xml.size())) != la_ssize_t(xml.size()))
    return {};
  if (archive_write_close(a.get()) != ARCHIVE_OK)
    return {};
  return out;
}

bool unzipDrawing(const QByteArray &zip, QByteArray &xml, QString &error)
{
  std::unique_ptr<archive, ArchiveReadDeleter> a(archive_read_new());
  archive_read_support_format_zip(a.get());
  if (archive_read_open_memory(a.get(), zip.constData(), size_t(zip.size())) != ARCHIVE_OK) {
    error = QStringLiteral("not a drawing archive");
    return false;
  }
  archive_entry *e = nullptr;
  bool found = false;
  int r;
  while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (qstrcmp(archive_entry_pathname(e), EntryName) != 0) {
      archive_read_data_skip(a.get());
      continue;
    }
    found = true;
    xml.clear();
    char buffer[65536];
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), buffer, sizeof buffer)) > 0) {
      if (xml.size() + n > MaxXmlBytes) {
        error = QStringLiteral("the drawing inflates beyond %1 bytes").arg(MaxXmlBytes);
        return false;
      }
      xml.append(buffer, qsizetype(n));
    }
    if (n < 0) {
      error =
          QStringLiteral("the archive is damaged (%1)").arg(QString::fromUtf8(archive_error_string(a.get())));
      return false;
    }
    break;
  }
  if (!found) {
    error = r == ARCHIVE_EOF ? QStringLiteral("the archive holds no drawing")
                             : QStringLiteral("not a drawing archive (%1)")
                                   .arg(QString::fromUtf8(archive_error_string(a.get())));
    return false;
  }
  return true;
}

} // namespace cad
