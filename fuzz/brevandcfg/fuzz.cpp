// Any bytes read as "Brevand.cfg": reading never crashes; a file that is read saves and reads back
// to the same settings, and a file that is not read is neither lost nor saved over.
#include "../FuzzCheck.h"
#include "TabulonConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using fuzzcheck::check;

namespace
{

// A file that cannot be opened gives an empty array, so for non-empty input a missing ".damaged"
// copy fails the caller's comparison.
QByteArray contentOf(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // A fresh directory for each input keeps a ".damaged" copy or a saved file of one run out of the
  // next.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Brevand.cfg"));
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  {
    // The inner scope closes the file, which flushes the bytes before LoadFromXML opens it by
    // name.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(bytes);
  }
  TTabulonConfig config;
  if (!config.LoadFromXML(file)) {
    check(contentOf(file + ".damaged") == bytes, "a file that was not read is lost");
    return 0;
  }
  // Saving goes over the input file, so what is read back below is the saved text and not the
  // fuzzer's bytes.
  check(config.SaveToXML(file), "the settings read cannot be saved");
  // A second object starts from its own defaults, so a setting missing from the saved file cannot
  // pass as a value left over from the first load.
  TTabulonConfig back;
  check(back.LoadFromXML(file), "a saved file does not read back");
  check(back.LastProjectID == config.LastProjectID && back.SelectedLayoutID == config.SelectedLayoutID &&
            back.LanguageID == config.LanguageID && back.UseHoleWizard == config.UseHoleWizard,
        "the general settings do not read back");
  check(back.TestHeaderFavorities.Items() == config.TestHeaderFavorities.Items() &&
            back.ProjectHeaderFavorities.Items() == config.ProjectHeaderFavorities.Items() &&
            back.SampleHeaderFavorities.Items() == config.SampleHeaderFavorities.Items() &&
            back.DefaultSoilStandards == config.DefaultSoilStandards,
        "the favourite lists do not read back");
  check(back.ConnectionSettings.ConnectionType == config.ConnectionSettings.ConnectionType &&
            back.ConnectionSettings.FileDBPath == config.ConnectionSettings.FileDBPath &&
            back.ConnectionSettings.ServerName == config.ConnectionSettings.ServerName,
        "the connection does not read back");
  return 0;
}
