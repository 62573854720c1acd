#pragma once
// Resource libraries: shared libraries that carry nothing but compiled-in Qt resources, loaded by
// name from the program's own folder. Loading one registers its resources under the prefix
// ":/<stem>/" (the file name without folder and extension); each resource is then read by name.
// A loaded library is never unloaded, so what it registered stays valid for the program's life.
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace reslib
{

// A resource asked for by name that the loaded library does not hold.
class EResNotFound : public std::runtime_error
{
public:
  explicit EResNotFound(const QString &name);
};

// Loads the library once per name. fileName may carry a Windows extension ("Zonaril.dll"); the
// library is looked for in the program's own folder under the platform's name for that stem.
// False when it cannot be loaded; nothing is reported.
bool load(const QString &fileName);

// The stem under which a library's resources are registered ("Zonaril" for "Zonaril.dll").
QString stem(const QString &fileName);

// The bytes of a resource of a loaded library, its name matched without regard to case. False
// when the library is not loaded or holds no such resource.
bool find(const QString &libraryFileName, const QString &resourceName, QByteArray &data);

// Whether a loaded library holds the resource, matched as find() matches it, without reading it.
bool contains(const QString &libraryFileName, const QString &resourceName);

// The bytes of a file of a resource folder (":/own"), its name matched without regard to case.
// False when the folder holds no such file or it cannot be read. The folder is listed once until
// the next library load: meant for compiled-in resources, not for folders on disk.
bool findInFolder(const QString &folder, const QString &resourceName, QByteArray &data);

// The folder searched for resource libraries: the program's own (the test executable's in tests).
QString libraryFolder();

// A symbol exported by a loaded library; nullptr when absent or the library is not loaded.
void *resolve(const QString &libraryFileName, const char *symbol);

} // namespace reslib
