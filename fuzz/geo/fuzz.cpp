// Any bytes as a .geo file: the name before the first NUL, the contents after it. The reader
// answers a code and leaves a consistent record whose samples lie within those read.
#include "../FuzzCheck.h"
#include "SCData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // Larger inputs are skipped to bound the work of one run.
  if (size > 65536)
    return 0;
  static QTemporaryDir dir;
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype nul = bytes.indexOf('\0');
  // The bytes "ab", NUL, "xyz" give a file ab.geo holding "xyz". Without a NUL the name is fixed
  // and the whole input is contents.
  QByteArray name = nul < 0 ? QByteArray("site-L1") : bytes.left(std::min<qsizetype>(nul, 40));
  const QByteArray contents = nul < 0 ? bytes : bytes.mid(nul + 1);
  // Separators and control bytes are replaced so that the name stays a single path component:
  // "../a" becomes ".._a". The unsigned cast keeps bytes from 128 up from counting as below 32.
  for (char &c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
      c = '_';
  const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".geo"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(contents);
  }
  TSCData r;
  const std::int32_t result = r.LoadFile(path, nullptr);
  fuzzcheck::check(r.Count() >= 0 && r.Count() <= r.Data.size(), "Count lies within the samples");
  fuzzcheck::check(r.Count() % 2 == 0, "Count is even after a load");
  // A negative result is a refusal, for which only the count checks above hold.
  if (result >= 0) {
    // The mask keeps bits 24 to 30, so the low 24 bits may differ freely.
    fuzzcheck::check(result == 0 || (result & 0x7F000000) == SCFormatGEO,
                     "the result carries the format tag");
    fuzzcheck::check(!std::isnan(r.Depth()), "a loaded record has a depth");
    fuzzcheck::check(r.GEO_PreTrigger >= 0.0 && r.GEO_PreTrigger <= 100.0, "the pre-trigger is a share");
    if (r.Count() <= 1024) {
      r.PelorBessel(0.0, 1e6);
      QList<double> out;
      r.Reinterprete(out, true, 100.0, 1e9);
      fuzzcheck::check(out.size() == r.Count(), "the rebuilt signal matches the count");
    }
  }
  // The name changes with the input, so files left behind would pile up in the shared directory.
  QFile::remove(path);
  return 0;
}
