// Any bytes as a Geomil test: the input is cut at \x01 bytes into the header file, the data file
// and one dissipation file beside it. The reader never crashes and leaves a consistent test.
#include "../FormatsFuzzSupport.h"
#include "GeomilFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static fuzzsupport::Environment env;
  const QList<QByteArray> parts =
      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\x01');
  const char *names[] = {"t.001", "t.101", "t.D01"};
  for (int i = 0; i < 3; ++i) {
    QFile::remove(env.dir.filePath(QLatin1String(names[i])));
    if (i < parts.size())
      env.write(names[i], reinterpret_cast<const uint8_t *>(parts[i].constData()), size_t(parts[i].size()));
  }
  TDaneSondowania test(&env.context);
  test.ZwolnijKanaly();
  test.FileName = env.dir.filePath(QStringLiteral("t.001"));
  TGeomilRead read;
  ReadGeomilFile(test, size % 2 == 1, read);
  ReadGMEDissipations(test, read.DissipationScale, read.Messages);
  fuzzsupport::checkConsistent(test);
  for (int i = 0; i < test.DissCount(); ++i)
    fuzzsupport::check(test.GetDissipation(i)->Czas.Count() == test.GetDissipation(i)->Kanal.Count(),
                       "dissipation series of different lengths");
  return 0;
}
