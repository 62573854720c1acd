// Any bytes read as the settings file "Pentara7.cfg" and as the shared "InOutConfig.cfg": every
// reader returns without crashing; a settings file that is read saves and reads back as a
// settings file again; the import settings always save into a file that reads as theirs.
#include "../FuzzCheck.h"
#include "CPT_CFG.h"
#include "ImportExportSettings.h"
#include "SettingsFile.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

namespace
{

void write(const QString &path, const uint8_t *data, size_t size)
{
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}

QByteArray read(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void checkSettingsFile(const QString &folder, const uint8_t *data, size_t size)
{
  const QString file = folder + QStringLiteral("Pentara7.cfg");
  write(file, data, size);
  TFavoriteList favorites;
  TCPT_CFG cfg(&favorites);
  if (cfgfile::ReadSettingsFile(cfg, file) != TSettingsReadResult::Read)
    return;
  const QString saved = folder + QStringLiteral("saved.cfg");
  check(cfgfile::SaveToXML(cfg, saved), "a settings file that was read cannot be saved");
  TFavoriteList favoritesBack;
  TCPT_CFG back(&favoritesBack);
  check(cfgfile::ReadSettingsFile(back, saved) == TSettingsReadResult::Read,
        "a saved settings file does not read");
}

void checkImportSettings(const QString &folder, const uint8_t *data, size_t size)
{
  const QString file = InOutConfigFileName(folder);
  write(file, data, size);
  InitImportExportSettings(folder, folder + QStringLiteral("sondrel.ini"), {{1, {101, 102}}});
  check(DoneImportExportSettings(folder).isEmpty(), "the import settings could not be saved");
  xml::Document document;
  check(document.loadFromFile(file), "the saved import settings do not parse");
  check(document.root()->name() == InOutSettingsRoot, "the saved import settings have another root");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir dir;
  const QString folder = dir.path() + u'/';
  // Damaged files are set aside under new names; each input starts in an empty folder.
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    QFile::remove(folder + name);
  ui::ScriptedInteraction script; // answers every question with its default
  ui::ScopedInteraction scope(&script);
  checkSettingsFile(folder, data, size);
  checkImportSettings(folder, data, size);
  return 0;
}
