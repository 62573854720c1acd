#pragma once
// Named items packed into one archive held in memory, or an archive unpacked whole into memory and
// fetched by name. One object either writes (CreateArchive) or reads (CreateDecompression). Item
// names are only names: they are never turned into file paths. Errors raise EPelorArchiveError.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

enum TPelorArchiveType {
  wat7z,
  watZip,
  watBZ2,
  watTar,
  watGZip,
  watXz,
  watSwfc,
  watRar,
  watArj,
  watZ,
  watLzh,
  watCab,
  watNsis,
  watLzma,
  watJclLzma86,
  watPe,
  watElf,
  watMacho,
  watUdf,
  watXar,
  watMub,
  watHfs,
  watDmg,
  watCompound,
  watWim,
  watIso,
  watChm,
  watSplit,
  watRpm,
  watDeb,
  watCpio,
  watNtfs,
  watFat,
  watMbr,
  watVhd,
  watMslz,
  watFlv,
  watSwf
};

// An unpacked archive may hold no item beyond Item bytes and no more than Total in all, so that a
// small hostile file cannot take all memory.
struct TPelorArchiveLimits {
  qint64 Item = qint64(1) << 30;
  qint64 Total = qint64(2) << 30;
};

class TPelorCompression
{
public:
  using Limits = TPelorArchiveLimits;

  struct Item {
    QString Name;
    QByteArray Data;
  };

  // In neither mode: every fetch raises.
  TPelorCompression() = default;
  ~TPelorCompression();
  TPelorCompression(const TPelorCompression &) = delete;
  TPelorCompression &operator=(const TPelorCompression &) = delete;

  // Writing mode; the first seven kinds (7z to compressed SWF) only.
  static std::unique_ptr<TPelorCompression> CreateArchive(TPelorArchiveType type);
  // Reading mode: the archive is unpacked at once. archiveName names the archive in messages.
  static std::unique_ptr<TPelorCompression> CreateDecompression(const QByteArray &archive,
                                                                TPelorArchiveType type,
                                                                const QString &archiveName = QString(),
                                                                const Limits &limits = Limits());
  static std::unique_ptr<TPelorCompression> CreateDecompression(const QString &fileName,
                                                                TPelorArchiveType type);

  TPelorArchiveType ArchiveType() const { return m_type; }

  // Writing: adds an item (a name may stand twice) and returns its index.
  int AddStream(const QString &itemName, const QByteArray &data);
  // Writing: the time (seconds since 1970, UTC) every item is stamped with, in place of the time of
  // packing, for callers whose same items must always give the same bytes.
  void SetItemTime(qint64 secsSinceEpoch);
  // Packs the items at that level (0 to 9) into CompressedStream(); 7z, zip, bzip2 and gzip only.
  void Compress(int level);
  const QByteArray &CompressedStream() const { return m_compressed; }

  // The item's bytes, or null when none has that name. Names ignore case, and "\" equals "/".
  const QByteArray *GetStream(const QString &itemName) const;
  // The item at index when the name is empty or is that item's; otherwise as by name.
  const QByteArray *GetStream(int index, const QString &itemName) const;
  bool IsFile(const QString &itemName) const { return GetStream(itemName) != nullptr; }
  const std::vector<Item> &Items() const { return m_items; }

private:
  enum Mode { NoMode, Writing, Reading };

  void Decompress();
  void CheckMode() const;
  QString Described() const;

  Mode m_mode = NoMode;
  TPelorArchiveType m_type = wat7z;
  QString m_archiveName;
  Limits m_limits;
  QByteArray m_compressed;
  std::vector<Item> m_items;
  std::optional<qint64> m_itemTime;
};
