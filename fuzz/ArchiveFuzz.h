#pragma once
// The check both archive targets make, for the kind each opens.
#include "ComponentErrors.h"
#include "FuzzCheck.h"
#include "PelorCompression.h"

#include <cstdint>

// The archive library asks for what a damaged header states (terabytes, at times) and handles the
// refusal; the C library refuses such a size, and so does the sanitizer's allocator here, instead of
// stopping the run.
extern "C" const char *__asan_default_options()
{
  return "allocator_may_return_null=1";
}

namespace archivefuzz
{

inline void run(const uint8_t *data, size_t size, TPelorArchiveType type)
{
  using fuzzcheck::check;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  // Smaller limits than a program's: the same paths, without gigabytes per input.
  const TPelorArchiveLimits limits{16 << 20, 32 << 20};
  std::unique_ptr<TPelorCompression> archive;
  try {
    archive = TPelorCompression::CreateDecompression(bytes, type, QStringLiteral("fuzzed"), limits);
  } catch (const EPelorArchiveError &e) {
    check(e.Message().contains(QStringLiteral("\"fuzzed\"")),
          "an archive error that does not name the archive");
    return;
  }
  qint64 total = 0;
  const auto &items = archive->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    check(items[i].Data.size() <= limits.Item, "an item beyond the limit");
    total += items[i].Data.size();
    check(archive->GetStream(int(i), QString()) == &items[i].Data, "an item not found by its index");
    const QByteArray *byName = archive->GetStream(items[i].Name);
    check(byName != nullptr && archive->IsFile(items[i].Name), "an item not found by its name");
  }
  check(total <= limits.Total, "items beyond the limit together");
}

} // namespace archivefuzz
