// Any bytes read as the stored block of a CPT channel: nothing crashes or reads past the block, a
// block that decodes gives exactly its count of values, and what decodes encodes back to the same
// leading bytes.
#include "../FuzzCheck.h"
#include "CPTBlob.h"

#include <cstdint>
#include <cstring>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // A copy of exactly the input's length, so that reading past it is caught by the sanitizers.
  const QByteArray blob(reinterpret_cast<const char *>(data), qsizetype(size));
  std::vector<double> values;
  QString error;
  const bool ok = DecodeChannelBlob(blob, values, error);
  check(ok == error.isEmpty(), "a decoded block with a message, or a refused one without");
  if (!ok) {
    check(values.empty(), "values from a refused block");
    return 0;
  }
  check(4 + 8 * values.size() <= size, "more values than the block holds");
  const QByteArray again = EncodeChannelBlob(values);
  check(again.size() <= blob.size(), "the encoded block is longer than the input");
  check(std::memcmp(again.constData(), blob.constData(), std::size_t(again.size())) == 0,
        "the values encode to other bytes");
  return 0;
}
