// Any bytes read as the stored "UnitsData" block of a unit set: a damaged block is refused with a
// message and leaves the set as it was; a block that reads writes back a block that reads into the
// same set.
#include "../FuzzCheck.h"
#include "PelorUnits.h"

#include <cstdint>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray block(reinterpret_cast<const char *>(data), qsizetype(size));
  TPelorUnits units;
  units.Add(QStringLiteral("Meters"), QStringLiteral("m"), 1.0);
  const QByteArray before = units.UnitsData();
  QString error;
  if (!units.SetUnitsData(block, &error)) {
    check(!error.isEmpty(), "a refused block without a message");
    check(units.UnitsData() == before, "a refused block changed the set");
    return 0;
  }
  check(error.isEmpty(), "a block that read gave a message");
  const QByteArray written = units.UnitsData();
  check(written.size() <= block.size(), "the set writes more bytes than it read");
  TPelorUnits again;
  check(again.SetUnitsData(written), "the written block does not read");
  check(again.UnitsData() == written, "the written block reads into another set");
  return 0;
}
