// Any bytes read as the printer setup file: loading never crashes, a refused file changes nothing,
// and a file that loads saves back and loads again to the same setup.
#include "../FuzzCheck.h"
#include "PrinterMetrics.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sondrel.print"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    out.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  TPrinterSetup setup;
  setup.Device = QStringLiteral("before");
  if (!setup.LoadSetup(file)) {
    check(setup.Device == QStringLiteral("before") && setup.DeviceMode.isEmpty(), "a refused file changed the setup");
    return 0;
  }
  check(setup.DeviceMode.size() <= TPrinterSetup::MaxRecordSize, "record above the cap");
  const QString again = dir.filePath(QStringLiteral("again.print"));
  check(setup.SaveSetup(again), "a loaded setup does not save");
  TPrinterSetup reloaded;
  check(reloaded.LoadSetup(again), "a saved setup does not load");
  check(reloaded.Device == setup.Device && reloaded.Driver == setup.Driver && reloaded.Port == setup.Port &&
            reloaded.DeviceMode == setup.DeviceMode,
        "the setup changed on a round trip");
  return 0;
}
