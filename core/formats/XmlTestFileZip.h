#pragma once
// The zip layer of the own test container: one named entry read into memory (never onto disk, and
// never beyond a size cap, so a small archive that inflates to gigabytes is refused) and a
// single-entry archive written in one piece.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace testzip
{

// Largest entry we inflate. Own containers hold a few hundred MB at most; anything beyond this is
// either damaged or hostile.
constexpr qint64 DefaultEntryLimit = qint64(1) << 30;

struct EntryRead {
  QString name;    // the entry that was read
  QByteArray data; // its inflated content
  QString error;   // why nothing was read
};

// Reads the first of names (in the order of preference given) that the archive holds; entry names
// compare exactly. False with error set when the data are no zip archive, hold none of the names,
// are damaged or the entry inflates beyond limit.
bool readEntry(const QByteArray &archive, const QStringList &names, EntryRead &result,
               qint64 limit = DefaultEntryLimit);
// The same from a file, read in blocks of 1 MiB; progress gets the bytes inflated so far.
bool readEntryFromFile(const QString &path, const QStringList &names, EntryRead &result,
                       qint64 limit = DefaultEntryLimit, const std::function<void(qint64)> &progress = {});

// A zip archive in memory holding one deflated entry.
bool makeArchive(const QString &entryName, const QByteArray &data, QByteArray &archive,
                 QString *error = nullptr);

} // namespace testzip
