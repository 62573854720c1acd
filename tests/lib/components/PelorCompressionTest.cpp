/*
 * Exercises the archive container from both sides: archives it packs are read back by itself, by
 * libarchive and by the 7-Zip command line tool, and archives made by those two are read by it.
 * Most tests follow one path: create for a kind, add streams, compress, then hand the compressed
 * bytes or a file path to the decompression side and look items up. Failures are compared by
 * message text, through a helper that turns a raised error into a string. Temporary folders hold
 * whatever has to exist on disk.
 */
#include "PelorCompression.h"
#include "ComponentErrors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

namespace
{

// The build has to define SUITE_7ZZ as a quoted literal, because QStringLiteral takes nothing
// else.
const QString SevenZip = QStringLiteral(SUITE_7ZZ);

// An exit code of -1 stands for a run that did not finish normally, so a check for 0 fails then
// too.
struct ToolRun {
  int exitCode = -1;
  QString output;
};

// Runs the tool to its end inside the given folder, so archive and item names can be passed
// relative to it and are stored that way.
ToolRun runSevenZip(const QStringList &arguments, const QString &folder)
{
  QProcess p;
  p.setWorkingDirectory(folder);
  // Error text lands in the same output string, which the assertions print when they fail.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(SevenZip, arguments);
  // -1 waits without a time limit. A tool that could not be started gives false here, and the
  // default result is returned.
  if (!p.waitForFinished(-1))
    return {};
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// A short write counts as failure too: the number of bytes written must equal the size of the
// data.
bool writeFile(const QString &path, const QByteArray &data)
{
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The document a map program writes: its contents, a drawing and a second item of one name.
std::unique_ptr<TPelorCompression> documentArchive(TPelorArchiveType type)
{
  // The order of adding fixes the indexes the tests rely on: 0 is the first Contents.xml, 1 the
  // drawing, 2 the second Contents.xml.
  auto archive = TPelorCompression::CreateArchive(type);
  archive->AddStream(QStringLiteral("Contents.xml"), QByteArray("<Cross_Section/>"));
  archive->AddStream(QStringLiteral("Data\\B1.data"), QByteArray(5000, 'b'));
  archive->AddStream(QStringLiteral("Contents.xml"), QByteArray("second"));
  archive->Compress(5);
  return archive;
}

// Gives the message of the EPelorError that f raises, or "no error", so a call that wrongly
// succeeds shows up as a plain text mismatch. An exception of another type passes through and
// fails the test.
template <typename F> QString errorOf(F &&f)
{
  try {
    f();
  } catch (const EPelorError &e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

// A one-item archive written with the library directly, for kinds the container reads but cannot write.
QByteArray libraryArchive(int (*setFormat)(archive *), int (*addFilter)(archive *), const char *name,
                          const QByteArray &data)
{
  // Filled by the write callback through its address, so it is complete only after
  // archive_write_close.
  QByteArray out;
  archive *a = archive_write_new();
  setFormat(a);
  if (addFilter)
    addFilter(a);
  // Without this the library may pad the last block with zeros; 1 leaves the output at its real
  // length.
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(
      a, &out, nullptr,
      [](archive *, void *client, const void *buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray *>(client)->append(static_cast<const char *>(buffer), qsizetype(length));
        // Returning the full length tells the library that the whole buffer was taken.
        return la_ssize_t(length);
      },
      nullptr);
  archive_entry *e = archive_entry_new();
  archive_entry_set_pathname(e, name);
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  // The size has to be known before the header is written, since formats such as tar and cpio
  // record it there.
  archive_entry_set_size(e, data.size());
  archive_write_header(a, e);
  archive_write_data(a, data.constData(), size_t(data.size()));
  archive_entry_free(e);
  // Closing writes the trailing parts of the archive through the callback, so it must come before
  // the result is returned.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

} // namespace

// Looks up items in a three-item archive by name, by index and by both. Names match without regard
// to case or to the direction of the slash. With both given, the index wins if the item there has
// that name; otherwise the name decides.
TEST(PelorCompression, ItemsAreFoundByNameIndexAndEitherSlash)
{
  for (TPelorArchiveType type : {wat7z, watZip}) {
    const auto written = documentArchive(type);
    const auto read = TPelorCompression::CreateDecompression(written->CompressedStream(), type);
    ASSERT_EQ(read->Items().size(), 3u);
    const QByteArray *contents = read->GetStream(QStringLiteral("CONTENTS.XML"));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(*contents, QByteArray("<Cross_Section/>")); // the first of the two
    EXPECT_EQ(*read->GetStream(2, QString()), QByteArray("second"));
    // Item 2 bears this name, so it is returned although item 0 bears it as well.
    EXPECT_EQ(*read->GetStream(2, QStringLiteral("contents.xml")), QByteArray("second"));
    // Item 2 is not called this, so the name leads to item 1; equal pointers show it is the very
    // same item.
    EXPECT_EQ(read->GetStream(2, QStringLiteral("Data/b1.DATA")), read->GetStream(1, QString()));
    // Index 7 is out of range, and the name falls back to its first holder, item 0.
    EXPECT_EQ(read->GetStream(7, QStringLiteral("Contents.xml")), contents);
    EXPECT_TRUE(read->IsFile(QStringLiteral("data/b1.data")));
    EXPECT_FALSE(read->IsFile(QStringLiteral("Data\\B2.data")));
    EXPECT_EQ(read->GetStream(5, QString()), nullptr);
  }
}

TEST(PelorCompression, KindsAndModes)
{
  // An object made without either factory method has no mode yet, and even a lookup raises.
  EXPECT_EQ(errorOf([] { TPelorCompression().GetStream(QStringLiteral("a")); }),
            QStringLiteral("Pelor Compress Mode is not defined"));
  EXPECT_EQ(errorOf([] { TPelorCompression::CreateArchive(watRar); }),
            QStringLiteral("Incorrect Compression Archive Type"));
  // These kinds pass creation, unlike watRar above, and are refused only when Compress runs.
  for (TPelorArchiveType type : {watTar, watXz, watSwfc}) {
    auto archive = TPelorCompression::CreateArchive(type);
    archive->AddStream(QStringLiteral("a"), "x");
    EXPECT_EQ(errorOf([&] { archive->Compress(5); }), QStringLiteral("Incorrect Compression Archive Type"))
        << type;
  }
  for (TPelorArchiveType type : {watArj, watUdf, watWim, watSwfc, watPe, watNsis, watJclLzma86, watSwf})
    EXPECT_EQ(errorOf([&] { TPelorCompression::CreateDecompression(QByteArray("x"), type); }),
              QStringLiteral("Incorrect Decompression Archive Type"))
        << type;
  // A value outside the listed kinds must end in the same error as an unsupported one.
  EXPECT_EQ(errorOf([] { TPelorCompression::CreateDecompression(QByteArray("x"), TPelorArchiveType(99)); }),
            QStringLiteral("Incorrect Decompression Archive Type"));

  // The single-stream kinds hold one item and lose its name.
  const QByteArray text(100000, 'q');
  for (TPelorArchiveType type : {watBZ2, watGZip}) {
    auto archive = TPelorCompression::CreateArchive(type);
    archive->AddStream(QStringLiteral("Contents.xml"), text);
    archive->Compress(9);
    EXPECT_LT(archive->CompressedStream().size(), 1000);
    const auto read = TPelorCompression::CreateDecompression(archive->CompressedStream(), type);
    // The item is fetched by index because its name did not survive packing.
    ASSERT_NE(read->GetStream(0, QString()), nullptr) << type;
    EXPECT_EQ(*read->GetStream(0, QString()), text);
  }
}

TEST(PelorCompression, ReadsTheOtherKindsTheLibraryReads)
{
  const QByteArray data("payload of a foreign archive");
  struct Case {
    TPelorArchiveType type;
    // The raw format carries no entry headers, so the xz filter alone yields a bare single stream
    // without a name.
    QByteArray archive;
  } cases[] = {
      {watTar, libraryArchive(archive_write_set_format_pax_restricted, nullptr, "a/b.txt", data)},
      {watXz, libraryArchive(archive_write_set_format_raw, archive_write_add_filter_xz, "b.txt", data)},
      {watCpio, libraryArchive(archive_write_set_format_cpio_newc, nullptr, "a/b.txt", data)},
      {watXar, libraryArchive(archive_write_set_format_xar, nullptr, "a/b.txt", data)},
      {watIso, libraryArchive(archive_write_set_format_iso9660, nullptr, "b.txt", data)},
      {watDeb, libraryArchive(archive_write_set_format_ar_svr4, nullptr, "b.txt", data)},
  };
  for (const Case &c : cases) {
    const auto read = TPelorCompression::CreateDecompression(c.archive, c.type);
    ASSERT_FALSE(read->Items().empty()) << c.type;
    // The last item is checked, so a kind that yields other entries ahead of the payload still
    // passes. Names are not compared here.
    EXPECT_EQ(read->Items().back().Data, data) << c.type;
  }
}

TEST(PelorCompression, DamagedArchivesRaiseNamingTheArchive)
{
  const QByteArray sevenZip = documentArchive(wat7z)->CompressedStream();
  const QByteArray zip = documentArchive(watZip)->CompressedStream();
  QByteArray noise(4096, '\0');
  // A fixed formula keeps the bytes the same on each run: index 0 gives 13, index 1 gives 7932 %
  // 251 = 151.
  for (int i = 0; i < noise.size(); ++i)
    noise[i] = char((i * 7919 + 13) % 251);
  // Covers truncation, bytes of no format, a valid archive opened as the wrong kind, and empty
  // input. Cutting 30 bytes off the zip removes its 22-byte end record and a little of the
  // directory before it.
  struct Case {
    QByteArray data;
    TPelorArchiveType type;
  } cases[] = {{sevenZip.left(sevenZip.size() / 2), wat7z},
               {sevenZip.left(40), wat7z},
               {noise, wat7z},
               {noise, watZip},
               {noise, watGZip},
               {noise, watBZ2},
               {zip, wat7z},
               {sevenZip, watZip},
               {QByteArray(), wat7z},
               {zip.left(zip.size() - 30), watZip}};
  for (const Case &c : cases) {
    // The third argument is only a label for messages when the data comes from memory; the message
    // must quote it.
    const QString message = errorOf(
        [&] { TPelorCompression::CreateDecompression(c.data, c.type, QStringLiteral("Section 1.kartolo")); });
    EXPECT_TRUE(message.contains(QStringLiteral("\"Section 1.kartolo\"")))
        << message.toStdString() << " " << c.type << " " << c.data.size();
  }
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.kartolo"));
  // Given a path instead of bytes, the path itself is what the message has to name.
  EXPECT_TRUE(errorOf([&] { TPelorCompression::CreateDecompression(missing, wat7z); }).contains(missing));
}

TEST(PelorCompression, HostileNamesStayNamesAndInflationIsCapped)
{
  const QStringList names{QStringLiteral("../../etc/passwd"), QStringLiteral("/abs/path"),
                          QStringLiteral("..\\up.data")};
  for (TPelorArchiveType type : {wat7z, watZip}) {
    auto archive = TPelorCompression::CreateArchive(type);
    for (const QString &name : names)
      archive->AddStream(name, name.toUtf8());
    archive->Compress(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile"));
    ASSERT_TRUE(writeFile(path, archive->CompressedStream()));
    const auto read = TPelorCompression::CreateDecompression(path, type);
    // Names come back exactly as they were added, with parent steps, leading slash and backslash
    // intact.
    for (const QString &name : names) {
      ASSERT_NE(read->GetStream(name), nullptr) << name.toStdString();
      EXPECT_EQ(*read->GetStream(name), name.toUtf8());
    }
    // Items are unpacked into memory, so the folder still holds nothing but the archive written
    // above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"hostile"});
  }

  // Zeros pack into almost nothing; unpacking stops at the limit of an item and of all items (1 and
  // 2 GiB by default, a few MiB here).
  const QByteArray zeros(3 << 20, '\0');
  auto archive = TPelorCompression::CreateArchive(watZip);
  archive->AddStream(QStringLiteral("a"), zeros);
  archive->AddStream(QStringLiteral("b"), zeros);
  archive->Compress(9);
  const QByteArray &bomb = archive->CompressedStream();
  ASSERT_LT(bomb.size(), 100000);
  // Both items are 3 MiB. With 2 MiB per item, "a" already fails; with 4 MiB per item and 5 MiB in
  // all, "a" fits and "b" fails because the sum would reach 6 MiB.
  struct Case {
    TPelorCompression::Limits limits;
    const char *message;
  } cases[] = {{{2 << 20, 100 << 20}, "item \"a\" unpacks beyond the limit of 2 MiB"},
               {{4 << 20, 5 << 20}, "item \"b\" unpacks beyond the limit of 5 MiB in all"}};
  for (const Case &c : cases) {
    const QString message =
        errorOf([&] { TPelorCompression::CreateDecompression(bomb, watZip, "bomb", c.limits); });
    EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
  }
  // The limits are inclusive: exactly 3 MiB per item and 6 MiB in all still unpack.
  EXPECT_EQ(TPelorCompression::CreateDecompression(bomb, watZip, "bomb", {3 << 20, 6 << 20})->Items().size(),
            2u);
  EXPECT_EQ(TPelorCompression::Limits().Item, qint64(1) << 30);
  // The cast comes before the shift because 2 << 30 does not fit a 32-bit int.
  EXPECT_EQ(TPelorCompression::Limits().Total, qint64(2) << 30);
}

TEST(PelorCompression, StandardToolAcceptsOurArchivesAndWeReadItsArchives)
{
  QTemporaryDir dir;
  for (TPelorArchiveType type : {wat7z, watZip}) {
    const QString name = type == wat7z ? QStringLiteral("document.7z") : QStringLiteral("document.zip");
    ASSERT_TRUE(writeFile(dir.filePath(name), documentArchive(type)->CompressedStream()));
    // The t command makes the tool unpack everything and verify checksums without writing files.
    const ToolRun test = runSevenZip({QStringLiteral("t"), name}, dir.path());
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains(QStringLiteral("Everything is Ok"))) << test.output.toStdString();
    const ToolRun list = runSevenZip({QStringLiteral("l"), QStringLiteral("-slt"), name}, dir.path());
    // Both items of the same name must be present, not merged into one.
    EXPECT_EQ(list.output.count(QStringLiteral("Path = Contents.xml")), 2) << list.output.toStdString();
    EXPECT_TRUE(list.output.contains(QStringLiteral("Path = Data\\B1.data"))) << list.output.toStdString();
  }

  // The compression level reaches the 7z coder.
  for (int level : {1, 9}) {
    auto archive = TPelorCompression::CreateArchive(wat7z);
    archive->AddStream(QStringLiteral("Contents.xml"), QByteArray(10000, 'c'));
    archive->Compress(level);
    const QString name = QStringLiteral("level%1.7z").arg(level);
    ASSERT_TRUE(writeFile(dir.filePath(name), archive->CompressedStream()));
    const ToolRun list = runSevenZip({QStringLiteral("l"), QStringLiteral("-slt"), name}, dir.path());
    // The tool prints the LZMA dictionary size as a power of two: 26 is 64 MiB, 20 is 1 MiB. The
    // item is far smaller than either, so the difference comes from the level.
    EXPECT_TRUE(list.output.contains(level == 9 ? QStringLiteral("LZMA:26") : QStringLiteral("LZMA:20")))
        << list.output.toStdString();
  }

  // The real subfolder makes the tool store the item with a path, which is then looked up below
  // with a backslash.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
  ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Data/B2.data")), QByteArray("drawing two")));
  const ToolRun add = runSevenZip(
      {QStringLiteral("a"), QStringLiteral("theirs.7z"), QStringLiteral("Data/B2.data")}, dir.path());
  ASSERT_EQ(add.exitCode, 0) << add.output.toStdString();
  const auto read = TPelorCompression::CreateDecompression(dir.filePath(QStringLiteral("theirs.7z")), wat7z);
  const QByteArray *item = read->GetStream(QStringLiteral("Data\\B2.data"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(*item, QByteArray("drawing two"));
}

TEST(PelorCompression, AFixedItemTimeGivesTheSameBytesAndIsStored)
{
  constexpr qint64 stamp = 946684800; // 2000-01-01, well away from any time a test runs at
  for (TPelorArchiveType type : {wat7z, watZip}) {
    // Each call builds a fresh archive from the same input, so differing bytes could only come
    // from something that varies between runs, such as the clock.
    auto pack = [&] {
      auto archive = TPelorCompression::CreateArchive(type);
      archive->SetItemTime(stamp);
      archive->AddStream(QStringLiteral("drawing.xml"), QByteArray(3000, 'd'));
      archive->Compress(1);
      return archive->CompressedStream();
    };
    const QByteArray first = pack();
    EXPECT_EQ(pack(), first) << type;

    // The stored time is read with the library directly, so the check does not lean on the
    // container's own reader.
    archive *a = archive_read_new();
    archive_read_support_format_all(a);
    // The library reads from this memory without copying it, so first must outlive the reader.
    ASSERT_EQ(archive_read_open_memory(a, first.constData(), size_t(first.size())), ARCHIVE_OK);
    archive_entry *e = nullptr;
    ASSERT_EQ(archive_read_next_header(a, &e), ARCHIVE_OK) << type;
    EXPECT_EQ(archive_entry_mtime(e), stamp) << type;
    archive_read_free(a);
  }
  const auto reading =
      TPelorCompression::CreateDecompression(documentArchive(watZip)->CompressedStream(), watZip);
  // Setting a time belongs to packing; an archive opened for reading refuses it.
  EXPECT_EQ(errorOf([&] { reading->SetItemTime(stamp); }),
            QStringLiteral("Pelor Compress Mode is not defined"));
}
