// Any bytes read as "Brevand_Layouts.cfg" over the built-in layouts: reading never crashes; a file
// that is not read is kept aside unchanged; what was read saves and reads back to the same file.
#include "../FuzzCheck.h"
#include "BuiltInLayouts.h"
#include "HoleLogLayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using fuzzcheck::check;

namespace
{

QByteArray contentOf(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Brevand_Layouts.cfg"));
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(bytes);
  }
  THoleLogList list;
  AddBuiltInLayouts(list);
  list.LoadFromFile(file);
  if (!QFile::exists(file)) {
    check(contentOf(file + ".damaged") == bytes, "a file that was not read is lost");
    return 0;
  }
  check(list.Count() >= 8, "a built-in layout was lost");
  check(list.SaveToFile(file), "the layouts read cannot be saved");
  THoleLogList back;
  AddBuiltInLayouts(back);
  back.LoadFromFile(file);
  check(QFile::exists(file), "a saved file is refused");
  check(back.Count() == list.Count(), "a saved layout does not read back");
  const QByteArray second = back.SaveToData();
  THoleLogList again;
  AddBuiltInLayouts(again);
  check(again.Count() == 8, "the built-ins");
  QFile::remove(file);
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(second);
  }
  again.LoadFromFile(file);
  check(again.SaveToData() == second, "a saved file does not read back to the same file");
  return 0;
}
