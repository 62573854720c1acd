// Any bytes as an .aci file: the name before the first NUL, the contents after it; the first byte
// of the name picks the mode and the axis. The reader answers a code and leaves a consistent record.
#include "../FuzzCheck.h"
#include "SCData.h"
#include "SCRecordFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace
{

void checkRecord(TSCData &r, std::int32_t result)
{
  fuzzcheck::check(r.Count() >= 0 && r.Count() <= r.Data.size(), "Count lies within the samples");
  fuzzcheck::check(r.Count() % 2 == 0, "Count is even after a load");
  fuzzcheck::check(r.LoadErrors == result, "the result is kept");
  if (result < 0)
    return;
  fuzzcheck::check(result == 0 || (result & 0x7F000000) == SCFormatACI, "the result carries the format tag");
  if (r.Count() <= 1024) {
    r.PelorBessel(0.0, 1e6);
    r.Filters().Add(true, 10.0, 200.0, QString());
    r.Filters().Add(true, 100.0, 1e7, QString());
    r.Filters().Run(nullptr);
    fuzzcheck::check(r.Filtered.size() == r.Count(), "filtered samples match the count");
  }
  r.PelorFFT();
  fuzzcheck::check(r.Count() <= r.Data.size(), "the transform keeps Count within the samples");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype nul = bytes.indexOf('\0');
  QByteArray name = nul < 0 ? QByteArray("H_S1L") : bytes.left(std::min<qsizetype>(nul, 40));
  const QByteArray contents = nul < 0 ? bytes : bytes.mid(nul + 1);
  const int mode = name.isEmpty() ? 0 : static_cast<unsigned char>(name[0]);
  for (char &c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
      c = '_';
  const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".aci"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(contents);
  }
  UniaxialMode = (mode & 1) != 0;
  TSCData r;
  r.ACI_XY = TSCACISData((mode >> 1) % 3);
  checkRecord(r, r.LoadFile(path, nullptr));
  QFile::remove(path);
  return 0;
}
