#pragma once
// XML settings files that several routines and several programs share ("InOutConfig.cfg"): each
// saver reads the whole file, replaces or adds its own element under the root and writes the
// whole file back. A lock file beside the settings file keeps two programs that save at the same
// time from losing each other's elements; the file itself is replaced atomically.
#include <QString>
#include <functional>

namespace xml
{
class Document;
class Element;
} // namespace xml

namespace cfgfile
{

// Runs work while holding the lock of the file (a ".lock" file beside it); false, without
// running work, when the lock cannot be had within a few seconds.
bool WithFileLock(const QString &fileName, const std::function<void()> &work);

// Reads the file for loading settings. False when it is missing, has another root or cannot be
// read; a file that cannot be read is set aside (with a message) so the next save does not
// overwrite it, and the caller keeps its defaults.
bool LoadSharedSettings(const QString &fileName, const QString &rootName, xml::Document &document);

// Reads the file (an unreadable one is set aside as on loading and replaced by an empty
// document), gives the root, renamed to rootName, to update, and writes the whole file back.
bool UpdateSharedSettings(const QString &fileName, const QString &rootName,
                          const std::function<void(xml::Element *root)> &update);

} // namespace cfgfile
