#include "SharedConfigFile.h"

#include "DamagedFile.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>
#include <QLockFile>

namespace cfgfile
{

namespace
{

constexpr int kLockTimeoutMs = 10000;

enum class ReadResult { Missing, Read, Damaged };

ReadResult ReadDocument(const QString &fileName, xml::Document &document)
{
  if (!QFileInfo(fileName).isFile())
    return ReadResult::Missing;
  if (document.loadFromFile(fileName))
    return ReadResult::Read;
  const QString keptAs = KeepDamagedFile(fileName);
  QString text =
      QStringLiteral(
          "The settings file \"%1\" is damaged and cannot be read (%2). Default settings are used.")
          .arg(fileName, document.error().toString());
  if (!keptAs.isEmpty())
    text += QStringLiteral(" The damaged file was kept as \"%1\".").arg(keptAs);
  ui::showWarning(text);
  document.createRoot(QString());
  return ReadResult::Damaged;
}

} // namespace

bool WithFileLock(const QString &fileName, const std::function<void()> &work)
{
  QLockFile lock(fileName + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockTimeoutMs))
    return false;
  work();
  return true;
}

bool LoadSharedSettings(const QString &fileName, const QString &rootName, xml::Document &document)
{
  bool loaded = false;
  WithFileLock(fileName, [&] {
    loaded = ReadDocument(fileName, document) == ReadResult::Read &&
             document.root()->name().compare(rootName, Qt::CaseInsensitive) == 0;
  });
  return loaded;
}

bool UpdateSharedSettings(const QString &fileName, const QString &rootName,
                          const std::function<void(xml::Element *root)> &update)
{
  bool saved = false;
  const bool locked = WithFileLock(fileName, [&] {
    xml::Document document;
    if (ReadDocument(fileName, document) != ReadResult::Read)
      document.createRoot(rootName);
    xml::Element *root = document.root();
    if (root->name() != rootName)
      root->setName(rootName);
    update(root);
    saved = document.saveToFile(fileName);
  });
  return locked && saved;
}

} // namespace cfgfile
