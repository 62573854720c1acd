/*
 * Reads one entry out of a zip archive held in memory or on disk, and builds one-entry archives in
 * memory, all through libarchive. Both read functions only supply a way to open the source; the
 * shared loop then walks the headers, picks the entry whose name stands earliest in the caller's
 * list and inflates it under a size limit. Writing goes the other way, with libarchive handing
 * finished bytes to a callback that appends them to the caller's array. Failures come back as
 * false with a text, taken from libarchive when it has one.
 */
#include "XmlTestFileZip.h"

#include <QDateTime>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace testzip
{

namespace
{

constexpr size_t BlockSize = size_t(1) << 20;

// Readers and writers share libarchive's one handle type but need different free functions, hence
// two deleters. They also cover the early returns.
struct ReaderDeleter {
  void operator()(archive *a) const { archive_read_free(a); }
};
struct WriterDeleter {
  void operator()(archive *a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;
using Writer = std::unique_ptr<archive, WriterDeleter>;

// Copies the text, so the result outlives the handle. A null handle or an empty message gives the
// fallback.
QString archiveError(archive *a, const QString &fallback)
{
  const char *text = a ? archive_error_string(a) : nullptr;
  return text && *text ? QString::fromLocal8Bit(text) : fallback;
}

// Inflates the current entry into memory, refusing it once it grows beyond limit.
bool readCurrentEntry(archive *a, archive_entry *entry, qint64 limit, QByteArray &data, QString &error,
                      const std::function<void(qint64)> &progress)
{
  data.clear();
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limit) {
    error = QStringLiteral("Archive entry is too large");
    return false;
  }
  // Inflated straight into the buffer that is handed on, sized by what the archive says (which
  // the cap and the reads check, as an archive may understate it).
  qsizetype used = 0;
  // Stays within limit + 1, since a declared size above the limit was refused earlier. An entry
  // declared as 100 bytes gets 101: after 100 are read there is still room for the read that
  // returns 0, so the buffer need not grow.
  data.resize(archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                  ? qsizetype(archive_entry_size(entry)) + 1 // one more: the end shows as a read of nothing
                  : qsizetype(std::min<qint64>(limit + 1, qint64(BlockSize))));
  for (;;) {
    if (used == data.size())
      data.resize(std::min<qint64>(limit + 1, used + std::max<qint64>(qint64(BlockSize), used / 2)));
    const size_t room = size_t(std::min<qint64>(data.size() - used, qint64(BlockSize)));
    const la_ssize_t n = room ? archive_read_data(a, data.data() + used, room) : 0;
    if (n < 0) {
      error = archiveError(a, QStringLiteral("Archive entry is damaged"));
      data.clear();
      return false;
    }
    // Zero means the end of the entry only when there was room to read into. The buffer is then
    // cut to the bytes received, and spare capacity above 1 MiB is given back.
    if (n == 0 && room) {
      data.resize(used);
      if (data.capacity() - used > qsizetype(BlockSize))
        data.squeeze();
      return true;
    }
    used += qsizetype(n);
    // The buffer may reach limit + 1 bytes, so a single byte too many shows up here whatever size
    // the header declared.
    if (used > limit || room == 0) {
      error = QStringLiteral("Archive entry is too large");
      data = QByteArray();
      return false;
    }
    if (progress)
      progress(used);
  }
}

// The open callback attaches the source to a fresh handle. Progress counts inflated bytes of the
// current entry, so it starts again if a better match is read later.
bool readFrom(const std::function<int(archive *)> &open, const QStringList &names, EntryRead &result,
              qint64 limit, const std::function<void(qint64)> &progress)
{
  result = EntryRead{};
  Reader reader(archive_read_new());
  if (!reader) {
    result.error = QStringLiteral("Out of memory");
    return false;
  }
  archive_read_support_format_zip(reader.get());
  if (open(reader.get()) != ARCHIVE_OK) {
    result.error = archiveError(reader.get(), QStringLiteral("File is not a zip archive"));
    return false;
  }
  // The best entry found so far, by its position in names.
  int best = int(names.size());
  // A lower rank wins. With two names, best starts at 2; finding the second name sets it to 1, and
  // finding the first sets it to 0 and ends the search. A repeated name has a rank equal to best
  // and is skipped, so its first occurrence is kept.
  for (;;) {
    archive_entry *entry = nullptr;
    const int r = archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF)
      break;
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      if (best < names.size())
        break; // a damaged tail does not spoil an entry already read whole
      result.error = archiveError(reader.get(), QStringLiteral("Archive is damaged"));
      return false;
    }
    const char *raw = archive_entry_pathname_utf8(entry);
    if (!raw)
      raw = archive_entry_pathname(entry);
    const int rank = raw ? int(names.indexOf(QString::fromUtf8(raw))) : -1;
    if (rank < 0 || rank >= best)
      continue;
    QByteArray data;
    QString error;
    bool read = false;
    try {
      read = readCurrentEntry(reader.get(), entry, limit, data, error, progress);
    } catch (const std::bad_alloc &) {
      data = QByteArray();
      error = QStringLiteral("Not enough memory to read the archive entry");
    }
    // Unlike a damaged header, a failed read of a better match discards a lesser entry already
    // held.
    if (!read) {
      result = EntryRead{};
      result.error = error;
      return false;
    }
    best = rank;
    result.name = names.at(rank);
    result.data = std::move(data);
    if (best == 0)
      break;
  }
  if (best >= names.size()) {
    result.error = QStringLiteral("Archive entry %1 not found").arg(names.value(0));
    return false;
  }
  return true;
}

la_ssize_t appendToByteArray(archive *, void *client, const void *buffer, size_t length)
{
  static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
  return la_ssize_t(length);
}

} // namespace

bool readEntry(const QByteArray &archiveData, const QStringList &names, EntryRead &result, qint64 limit)
{
  return readFrom(
      [&](archive *a) {
        return archive_read_open_memory(a, archiveData.constData(), size_t(archiveData.size()));
      },
      names, result, limit, {});
}

bool readEntryFromFile(const QString &path, const QStringList &names, EntryRead &result, qint64 limit,
                       const std::function<void(qint64)> &progress)
{
  // Must be a named local: the lambda passes its raw pointer to libarchive while readFrom runs.
  const QByteArray native = QFile::encodeName(path);
  return readFrom([&](archive *a) { return archive_read_open_filename(a, native.constData(), BlockSize); },
                  names, result, limit, progress);
}

bool makeArchive(const QString &entryName, const QByteArray &data, QByteArray &archiveData, QString *error)
{
  archiveData.clear();
  Writer writer(archive_write_new());
  auto fail = [&](const QString &fallback) {
    if (error)
      *error = archiveError(writer.get(), fallback);
    archiveData.clear();
    return false;
  };
  if (!writer)
    return fail(QStringLiteral("Out of memory"));
  if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
      // Readings compress slowly at the default level: level 3 saves a long test several times
      // faster for a few percent more bytes.
      archive_write_set_options(writer.get(), "zip:compression=deflate,zip:compression-level=3") !=
          ARCHIVE_OK)
    return fail(QStringLiteral("Cannot create a zip archive"));
  // The whole archive goes to memory, so no padding of the last block.
  archive_write_set_bytes_in_last_block(writer.get(), 1);
  if (archive_write_open(writer.get(), &archiveData, nullptr, appendToByteArray, nullptr) != ARCHIVE_OK)
    return fail(QStringLiteral("Cannot create a zip archive"));

  std::unique_ptr<archive_entry, void (*)(archive_entry *)> entry(archive_entry_new(), archive_entry_free);
  const QByteArray name = entryName.toUtf8();
  archive_entry_set_pathname_utf8(entry.get(), name.constData());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  archive_entry_set_size(entry.get(), data.size());
  archive_entry_set_mtime(entry.get(), QDateTime::currentSecsSinceEpoch(), 0);
  if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK)
    return fail(QStringLiteral("Cannot write the archive entry"));
  qsizetype written = 0;
  // A write may take fewer bytes than offered, so it continues from what was accepted. Empty data
  // skips the loop and leaves a zero-length entry.
  while (written < data.size()) {
    const la_ssize_t n =
        archive_write_data(writer.get(), data.constData() + written, size_t(data.size() - written));
    if (n <= 0)
      return fail(QStringLiteral("Cannot write the archive entry"));
    written += qsizetype(n);
  }
  // Closing writes the zip's central directory through the callback. It is done explicitly because
  // the deleter ignores the result.
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
    return fail(QStringLiteral("Cannot write the archive"));
  return true;
}

} // namespace testzip
