// Any bytes opened as a zip archive: refused with a message naming the archive, or unpacked whole
// within the limits, every item found again by its index and by its name.
#include "../ArchiveFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  archivefuzz::run(data, size, watZip);
  return 0;
}
