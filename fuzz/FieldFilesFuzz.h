#pragma once
// What the field-file fuzz targets share: the input cut at NUL bytes into the test file and its
// companion files, each written into a fresh folder under its own name, then one reader run on it.
// A reader must return without a crash, keep every channel as long as the depth channel, and
// leave the program-wide flag names alone when it refuses the file.
#include "FieldFileSupport.h"
#include "FormatsFuzzSupport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <initializer_list>
#include <vector>

namespace fuzzsupport
{

inline bool runFieldFileReader(const uint8_t *data, size_t size, std::initializer_list<const char *> names,
                               const std::function<bool(TDaneSondowania &)> &read)
{
  static Environment env;
  env.user.shown.clear();
  env.user.prompts.clear();
  const QDir dir(env.dir.path());
  for (const QString &file : dir.entryList(QDir::Files))
    QFile::remove(dir.filePath(file));
  std::vector<QByteArray> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < names.size())
      parts.emplace_back();
    else
      parts.back().append(char(data[i]));
  }
  size_t k = 0;
  QString first;
  for (const char *name : names) {
    if (k >= parts.size())
      break;
    const QByteArray &part = parts[k++];
    const QString path =
        env.write(name, reinterpret_cast<const uint8_t *>(part.constData()), size_t(part.size()));
    if (first.isEmpty())
      first = path;
  }
  const fieldfile::FlagNames before = fieldfile::ProgramFlagNames();
  TDaneSondowania test;
  test.FileName = first;
  const bool ok = read(test);
  checkConsistent(test);
  if (!ok)
    check(fieldfile::ProgramFlagNames() == before, "a refused file renamed flags");
  fieldfile::ProgramFlagNames() = before;
  return ok;
}

} // namespace fuzzsupport
