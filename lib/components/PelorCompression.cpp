/*
 * Packs named items held in memory into one archive, and unpacks an archive whole into memory,
 * both through libarchive. A factory fixes the mode and the kind of each object. When writing,
 * AddStream gathers items in m_items until Compress sends them through a callback into
 * m_compressed. When reading, the archive is kept in m_compressed and Decompress unpacks it into
 * m_items before the factory returns, under a limit for one item and one for the sum. GetStream
 * searches m_items in either mode. Failures of the library become exceptions that carry its own
 * text when it has one.
 */
#include "PelorCompression.h"

#include "ComponentErrors.h"

#include <QDateTime>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <new>

namespace
{

// Each kind of library handle has its own free function. Holding the handles in unique_ptr with
// these deleters releases them also when an error is thrown halfway.
struct ReaderDeleter {
  void operator()(archive *a) const { archive_read_free(a); }
};
struct WriterDeleter {
  void operator()(archive *a) const { archive_write_free(a); }
};
struct EntryDeleter {
  void operator()(archive_entry *e) const { archive_entry_free(e); }
};

// The least step by which an item's buffer grows, and the most spare capacity an unpacked item may
// keep.
constexpr qsizetype ReadBlock = qsizetype(1) << 20;
// An archive may state any size for an item; room is made at once for no more than this, and the
// rest as the bytes arrive.
constexpr qint64 TrustedSize = qint64(256) << 20;

const char *kindName(TPelorArchiveType type)
{
  // Indexed by the enum's value, so the order must follow TPelorArchiveType exactly: watZ is 9 and
  // finds "Z". A kind inserted into the enum needs its name at the same place here.
  static const char *const names[] = {"7z",     "zip", "bzip2",    "tar",    "gzip", "xz",   "compressed SWF",
                                      "RAR",    "ARJ", "Z",        "LZH",    "CAB",  "NSIS", "LZMA",
                                      "LZMA86", "PE",  "ELF",      "Mach-O", "UDF",  "XAR",  "MUB",
                                      "HFS",    "DMG", "compound", "WIM",    "ISO",  "CHM",  "split",
                                      "RPM",    "deb", "cpio",     "NTFS",   "FAT",  "MBR",  "VHD",
                                      "MSLZ",   "FLV", "SWF"};
  const int index = int(type);
  return index >= 0 && index < int(std::size(names)) ? names[index] : "unknown";
}

QString libraryText(archive *a)
{
  // The handle is null when the library could not create it, and the text is null when no error
  // was recorded; both give an empty string, which callers leave out of their message.
  const char *text = a ? archive_error_string(a) : nullptr;
  return text && *text ? QString::fromLocal8Bit(text) : QString();
}

// The reading set-up of a kind: false for the kinds the archive library cannot read. expectedFilter is
// the compression a single-stream kind must show, since the library passes any bytes through as raw
// data when no compression matches.
bool setUpReader(archive *a, TPelorArchiveType type, int &expectedFilter)
{
  // -1 means that no compression is checked, as for the container formats.
  expectedFilter = -1;
  auto raw = [&](int (*filter)(archive *), int code) {
    archive_read_support_format_raw(a);
    filter(a);
    expectedFilter = code;
    return true;
  };
  switch (type) {
  case wat7z:
    return archive_read_support_format_7zip(a) == ARCHIVE_OK;
  case watZip:
    // By its central directory: an archive cut between two items must not read as a shorter one.
    return archive_read_support_format_zip_seekable(a) == ARCHIVE_OK;
  case watBZ2:
    return raw(archive_read_support_filter_bzip2, ARCHIVE_FILTER_BZIP2);
  // No compression filter is enabled here, so a gzipped tar is not read as watTar. Read as
  // watGZip, it gives the tar itself as the one item.
  case watTar:
    return archive_read_support_format_tar(a) == ARCHIVE_OK;
  case watGZip:
    return raw(archive_read_support_filter_gzip, ARCHIVE_FILTER_GZIP);
  case watXz:
    return raw(archive_read_support_filter_xz, ARCHIVE_FILTER_XZ);
  // The library has separate readers for the older RAR format and for RAR5; with both enabled it
  // picks the one that matches the data.
  case watRar:
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    return true;
  case watZ:
    return raw(archive_read_support_filter_compress, ARCHIVE_FILTER_COMPRESS);
  case watLzh:
    return archive_read_support_format_lha(a) == ARCHIVE_OK;
  case watCab:
    return archive_read_support_format_cab(a) == ARCHIVE_OK;
  case watLzma:
    return raw(archive_read_support_filter_lzma, ARCHIVE_FILTER_LZMA);
  case watXar:
    return archive_read_support_format_xar(a) == ARCHIVE_OK;
  case watIso:
    return archive_read_support_format_iso9660(a) == ARCHIVE_OK;
  case watRpm:
    // The payload of a package is a cpio archive behind one of several compressions; only those the
    // library does itself, never one that starts an outside program.
    archive_read_support_filter_rpm(a);
    // Filters stack: the rpm filter strips the package's headers, then whichever of these matches
    // unpacks the payload. As several are acceptable, expectedFilter stays -1.
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_zstd(a);
    return archive_read_support_format_cpio(a) == ARCHIVE_OK;
  // Only the outer ar container is opened, so the items are the package's members, and the tar
  // archives among them stay packed.
  case watDeb:
    return archive_read_support_format_ar(a) == ARCHIVE_OK;
  case watCpio:
    return archive_read_support_format_cpio(a) == ARCHIVE_OK;
  default:
    return false;
  }
}

// Uses the largest unit that divides the size exactly, so nothing is rounded: 1.5 GiB gives "1536
// MiB", and 1000 gives "1000 bytes".
QString sizeText(qint64 bytes)
{
  if (bytes % (qint64(1) << 30) == 0)
    return QStringLiteral("%1 GiB").arg(bytes >> 30);
  if (bytes % (qint64(1) << 20) == 0)
    return QStringLiteral("%1 MiB").arg(bytes >> 20);
  return QStringLiteral("%1 bytes").arg(bytes);
}

// The library's write callback. The client pointer is the byte array given to archive_write_open,
// and returning the full length reports the whole block as taken.
la_ssize_t appendToByteArray(archive *, void *client, const void *buffer, size_t length)
{
  static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
  return la_ssize_t(length);
}

QString comparable(const QString &name)
{
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n;
}

// By this rule "Maps\A.vec" and "maps/a.VEC" are the same item.
bool sameItemName(const QString &a, const QString &b)
{
  return comparable(a).compare(comparable(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TPelorCompression::~TPelorCompression() = default;

// Gives, for example, the zip archive "maps.zip" with a name and just "the zip archive" without
// one. Only reading sets a name.
QString TPelorCompression::Described() const
{
  const QString kind = QString::fromLatin1(kindName(m_type));
  return m_archiveName.isEmpty() ? QStringLiteral("the %1 archive").arg(kind)
                                 : QStringLiteral("the %1 archive \"%2\"").arg(kind, m_archiveName);
}

std::unique_ptr<TPelorCompression> TPelorCompression::CreateArchive(TPelorArchiveType type)
{
  // Relies on the enum's order, in which the kinds up to watSwfc come first.
  if (type < wat7z || type > watSwfc)
    throw EPelorArchiveError(QStringLiteral("Incorrect Compression Archive Type"));
  auto result = std::make_unique<TPelorCompression>();
  result->m_mode = Writing;
  result->m_type = type;
  return result;
}

std::unique_ptr<TPelorCompression> TPelorCompression::CreateDecompression(const QByteArray &archive,
                                                                          TPelorArchiveType type,
                                                                          const QString &archiveName,
                                                                          const Limits &limits)
{
  // The range spans the whole enum, so this stops only values outside it. A kind the library
  // cannot read passes here and is refused by setUpReader with the same message.
  if (type < wat7z || type > watSwf)
    throw EPelorArchiveError(QStringLiteral("Incorrect Decompression Archive Type"));
  auto result = std::make_unique<TPelorCompression>();
  result->m_mode = Reading;
  result->m_type = type;
  result->m_archiveName = archiveName;
  result->m_limits = limits;
  result->m_compressed = archive;
  // Needs the mode, kind, limits and bytes set above. If it throws, the object is destroyed and
  // the caller gets none.
  result->Decompress();
  return result;
}

std::unique_ptr<TPelorCompression> TPelorCompression::CreateDecompression(const QString &fileName,
                                                                          TPelorArchiveType type)
{
  if (type < wat7z || type > watSwf)
    throw EPelorArchiveError(QStringLiteral("Incorrect Decompression Archive Type"));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EPelorArchiveError(
        QStringLiteral("Cannot read the archive \"%1\": %2").arg(fileName, file.errorString()));
  // The packed file is held to the default total for unpacked data, before anything is read;
  // exactly 2 GiB still passes.
  if (file.size() > Limits().Total)
    throw EPelorArchiveError(QStringLiteral("The archive \"%1\" is larger than 2 GiB").arg(fileName));
  const QByteArray data = file.readAll();
  // A read that fails partway returns fewer bytes, which shows only by comparing the sizes.
  if (data.size() != file.size())
    throw EPelorArchiveError(
        QStringLiteral("Cannot read the archive \"%1\": %2").arg(fileName, file.errorString()));
  // The file name becomes the archive's name in later messages, and the default limits apply.
  return CreateDecompression(data, type, fileName);
}

// Writing passes as well as reading, so items can be fetched back from an object that is still
// being filled.
void TPelorCompression::CheckMode() const
{
  if (m_mode == NoMode)
    throw EPelorArchiveError(QStringLiteral("Pelor Compress Mode is not defined"));
}

// Items are only appended, so a returned index stays good. The append may move the list, which
// ends the life of pointers that GetStream gave earlier.
int TPelorCompression::AddStream(const QString &itemName, const QByteArray &data)
{
  if (m_mode != Writing)
    throw EPelorArchiveError(QStringLiteral("Pelor Compress Mode is not defined"));
  m_items.push_back({itemName, data});
  return int(m_items.size()) - 1;
}

void TPelorCompression::SetItemTime(qint64 secsSinceEpoch)
{
  if (m_mode != Writing)
    throw EPelorArchiveError(QStringLiteral("Pelor Compress Mode is not defined"));
  m_itemTime = secsSinceEpoch;
}

// Sets up format and level, opens the output, writes each item as header, data and finish, then
// closes. The items are kept, so more can be added and the call repeated; each run replaces the
// earlier result.
void TPelorCompression::Compress(int level)
{
  if (m_mode != Writing)
    throw EPelorArchiveError(QStringLiteral("Pelor Compress Mode is not defined"));
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
  auto fail = [&](const QString &what) {
    // The text is copied before the throw, because unwinding frees the writer that owns it.
    const QString text = libraryText(writer.get());
    m_compressed.clear();
    throw EPelorArchiveError(text.isEmpty()
                                 ? QStringLiteral("Cannot write %1: %2").arg(Described(), what)
                                 : QStringLiteral("Cannot write %1: %2 (%3)").arg(Described(), what, text));
  };
  if (!writer)
    fail(QStringLiteral("out of memory"));
  const QByteArray levelText = QByteArray::number(level);
  bool singleStream = false;
  int r = ARCHIVE_OK;
  // Format, filter and options must all be set before archive_write_open. Each step runs only if
  // the one before succeeded, so r holds the first failure.
  switch (m_type) {
  case wat7z:
    r = archive_write_set_format_7zip(writer.get());
    if (r == ARCHIVE_OK)
      r = archive_write_set_format_option(writer.get(), "7zip", "compression-level", levelText.constData());
    break;
  case watZip:
    r = archive_write_set_format_zip(writer.get());
    if (r == ARCHIVE_OK)
      r = archive_write_set_format_option(writer.get(), "zip", "compression", "deflate");
    if (r == ARCHIVE_OK)
      r = archive_write_set_format_option(writer.get(), "zip", "compression-level", levelText.constData());
    break;
  case watBZ2:
  case watGZip:
    // These kinds compress one run of bytes with no container around it. The raw format writes
    // just the item's data, so its name is not stored. The null module name below offers the level
    // to all filters, here the single one added.
    singleStream = true;
    r = archive_write_set_format_raw(writer.get());
    if (r == ARCHIVE_OK)
      r = m_type == watBZ2 ? archive_write_add_filter_bzip2(writer.get())
                           : archive_write_add_filter_gzip(writer.get());
    if (r == ARCHIVE_OK)
      r = archive_write_set_filter_option(writer.get(), nullptr, "compression-level", levelText.constData());
    break;
  default:
    throw EPelorArchiveError(QStringLiteral("Incorrect Compression Archive Type"));
  }
  if (r != ARCHIVE_OK)
    fail(QStringLiteral("compression level %1 is not possible").arg(level));
  // Without a container nothing could mark where one item ends and the next begins; an empty list
  // is refused too.
  if (singleStream && m_items.size() != 1)
    fail(QStringLiteral("a %1 archive holds exactly one item, not %2")
             .arg(QString::fromLatin1(kindName(m_type)))
             .arg(m_items.size()));

  // The callback only appends, so the bytes of an earlier run must go first.
  m_compressed.clear();
  // The whole archive goes to memory: no padding of the last block.
  archive_write_set_bytes_in_last_block(writer.get(), 1);
  if (archive_write_open(writer.get(), &m_compressed, nullptr, appendToByteArray, nullptr) != ARCHIVE_OK)
    fail(QStringLiteral("the archive cannot be started"));
  // Taken once before the loop, so that all items carry the same time even if packing lasts longer
  // than a second. A set time of 0 counts as set, since the optional and not its value is tested.
  const qint64 now = m_itemTime ? *m_itemTime : QDateTime::currentSecsSinceEpoch();
  for (const Item &item : m_items) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    const QByteArray name = item.Name.toUtf8();
    archive_entry_set_pathname_utf8(entry.get(), name.constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), item.Data.size());
    archive_entry_set_mtime(entry.get(), now, 0);
    // Warnings are let through, since the library's codes fall with severity and only those below
    // ARCHIVE_WARN mean that the entry failed.
    if (archive_write_header(writer.get(), entry.get()) < ARCHIVE_WARN)
      fail(QStringLiteral("item \"%1\" cannot be added").arg(item.Name));
    // The library may take less than it is offered, so the rest is offered again. A result of 0
    // counts as failure, or the loop would never end. An empty item skips the loop.
    qsizetype written = 0;
    while (written < item.Data.size()) {
      const la_ssize_t n = archive_write_data(writer.get(), item.Data.constData() + written,
                                              size_t(item.Data.size() - written));
      if (n <= 0)
        fail(QStringLiteral("item \"%1\" cannot be written").arg(item.Name));
      written += qsizetype(n);
    }
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
      fail(QStringLiteral("item \"%1\" cannot be written").arg(item.Name));
  }
  // Closing writes what can only come last, such as the central directory of a zip. It is called
  // here because the deleter would drop its result.
  if (archive_write_close(writer.get()) != ARCHIVE_OK)
    fail(QStringLiteral("the archive cannot be finished"));
}

// Walks the archive header by header, reading each item into a buffer that grows under the limits.
// The items gather in a local list that replaces m_items only once the end is reached, so an error
// leaves no partial list behind.
void TPelorCompression::Decompress()
{
  std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
  auto fail = [&](const QString &what) {
    const QString text = libraryText(reader.get());
    throw EPelorArchiveError(text.isEmpty()
                                 ? QStringLiteral("Cannot read %1: %2").arg(Described(), what)
                                 : QStringLiteral("Cannot read %1: %2 (%3)").arg(Described(), what, text));
  };
  if (!reader)
    fail(QStringLiteral("out of memory"));
  int expectedFilter = -1;
  if (!setUpReader(reader.get(), m_type, expectedFilter))
    throw EPelorArchiveError(QStringLiteral("Incorrect Decompression Archive Type"));
  if (m_compressed.isEmpty())
    throw EPelorArchiveError(QStringLiteral("Cannot read %1: it is empty").arg(Described()));
  // The library reads straight from these bytes without copying them, so m_compressed must stay
  // unchanged while the reader lives.
  if (archive_read_open_memory(reader.get(), m_compressed.constData(), size_t(m_compressed.size())) !=
      ARCHIVE_OK)
    fail(QStringLiteral("it is no archive of this kind, or it is damaged"));

  std::vector<Item> items;
  qint64 total = 0;
  for (;;) {
    // The entry belongs to the reader and is reused for the next header, so it is not freed here
    // and its name is copied into the item.
    archive_entry *entry = nullptr;
    const int r = archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF)
      break;
    // The count covers kept items and not directories: a bad header after two files gives "damaged
    // after item 2".
    if (r < ARCHIVE_WARN)
      fail(items.empty() ? QStringLiteral("it is no archive of this kind, or it is damaged")
                         : QStringLiteral("it is damaged after item %1").arg(items.size()));
    if (expectedFilter >= 0 && archive_filter_code(reader.get(), 0) != expectedFilter)
      fail(QStringLiteral("it is no archive of this kind"));
    // Directories carry no data and are left out, so they take no index. Other entries are kept.
    if (archive_entry_filetype(entry) == AE_IFDIR)
      continue;
    const char *utf8 = archive_entry_pathname_utf8(entry);
    // The library gives no UTF-8 name when it cannot convert the stored one. The stored bytes are
    // then read in the local encoding, and a missing name becomes empty.
    const char *local = utf8 ? nullptr : archive_entry_pathname(entry);
    Item item;
    item.Name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(local ? local : "");
    // What this item may still take. With the default limits and 1.5 GiB already unpacked, room is
    // 512 MiB, so the message names the total of 2 GiB and not the item's 1 GiB.
    const qint64 room = std::min(m_limits.Item, m_limits.Total - total);
    const QString beyond =
        QStringLiteral("item \"%1\" unpacks beyond the limit of %2")
            .arg(item.Name, room < m_limits.Item ? sizeText(m_limits.Total) + QStringLiteral(" in all")
                                                 : sizeText(m_limits.Item));
    // Some formats state no size; 0 then starts with a one-byte buffer that grows as data arrives.
    const qint64 stated = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    if (stated > room)
      fail(beyond);
    // Sized once by what the archive says (which the reads check, as an archive may understate it),
    // with one byte more so that the end shows as a read of nothing.
    qsizetype used = 0;
    // Memory that cannot be had refuses the archive like any other limit.
    auto resize = [&](qint64 size) {
      try {
        item.Data.resize(qsizetype(size));
      } catch (const std::bad_alloc &) {
        fail(QStringLiteral("item \"%1\" does not fit in memory").arg(item.Name));
      }
    };
    // A stated size of 1000 gives 1001 bytes: the data leaves one byte free, and the next read
    // returns 0 without any growth. The buffer never passes room + 1, as one byte too many already
    // proves the limit broken.
    resize(std::min(std::max<qint64>(stated + 1, 1), std::min(room + 1, TrustedSize)));
    for (;;) {
      // A full buffer means more data than stated or than was reserved at first. It grows by its
      // own size, but by at least 1 MiB, so large items need few reallocations: 1001 bytes become
      // 1 MiB more, and 256 MiB become 512 MiB.
      if (used == item.Data.size()) {
        if (used > room)
          fail(beyond);
        resize(std::min<qint64>(room + 1, used + std::max<qsizetype>(ReadBlock, used)));
      }
      const la_ssize_t n =
          archive_read_data(reader.get(), item.Data.data() + used, size_t(item.Data.size() - used));
      if (n < 0)
        fail(QStringLiteral("item \"%1\" is damaged").arg(item.Name));
      if (n == 0)
        break;
      used += qsizetype(n);
    }
    if (used > room)
      fail(beyond);
    item.Data.resize(used);
    // Shrinking the size does not release memory, so a buffer that grew far beyond its data is cut
    // down; smaller slack is not worth another copy.
    if (item.Data.capacity() - used > ReadBlock)
      item.Data.squeeze();
    total += used;
    items.push_back(std::move(item));
  }
  m_items = std::move(items);
}

// The first match wins, so a later item of the same name is reached only by index or through
// Items(). The pointer leads into m_items and must not outlive this object.
const QByteArray *TPelorCompression::GetStream(const QString &itemName) const
{
  CheckMode();
  for (const Item &item : m_items)
    if (sameItemName(item.Name, itemName))
      return &item.Data;
  return nullptr;
}

const QByteArray *TPelorCompression::GetStream(int index, const QString &itemName) const
{
  CheckMode();
  // The index is a hint that the name overrides: asking for index 2 and "b" when item 2 is "a"
  // searches all items for "b". An index out of range raises nothing and also falls back to the
  // name.
  if (index >= 0 && index < int(m_items.size()) &&
      (itemName.isEmpty() || sameItemName(m_items[size_t(index)].Name, itemName)))
    return &m_items[size_t(index)].Data;
  return GetStream(itemName);
}
