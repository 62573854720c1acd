#pragma once
// XML settings files that several routines and several programs share ("InOutConfig.cfg"): each
// saver reads the whole file, replaces or adds its own element under the root and writes the
// whole file back. A lock file beside the settings file keeps two programs that save at the same
// time from losing each other's elements; the file itself is replaced atomically, which is why
// readers need no lock.
#include <QString>
#include <functional>

namespace xml
{
class Document;
class Element;
} // namespace xml

namespace cfgfile
{

// What reading a shared settings file came to.
enum class TSharedReadStatus {
  Missing,    // no such file
  Read,       // read, with the expected root
  OtherRoot,  // read, but its root has another name
  Damaged,    // not XML; set aside with a message
  Unreadable, // present but it cannot be opened or read; left as it is
};

// Runs work while holding the lock of the file (a ".lock" file beside it) and tells whether the
// lock was held. The wait is bounded: a lock left by a program that died (here or on another
// machine) is taken over after a few seconds; when a live program keeps it longer, or the lock
// cannot be created (a read-only folder), work runs without it, and later calls of the next
// minute do not wait for that lock again.
bool WithFileLock(const QString &fileName, const std::function<void()> &work);

// Reads the file for loading settings, without the lock. A file that is not XML is set aside
// (with a message) so the next save does not overwrite it; the caller keeps its defaults unless
// the result is Read.
TSharedReadStatus ReadSharedSettings(const QString &fileName, const QString &rootName,
                                     xml::Document &document);
// The same, true only for Read.
bool LoadSharedSettings(const QString &fileName, const QString &rootName, xml::Document &document);

// Under the lock: reads the file (a damaged one is set aside and replaced by an empty document),
// gives the root, renamed to rootName, to update, and writes the whole file back. A file that is
// present but cannot be read is never written over. Messages are shown after the lock is released.
// False when nothing was written; LastSharedSettingsError says why.
bool UpdateSharedSettings(const QString &fileName, const QString &rootName,
                          const std::function<void(xml::Element *root)> &update);
// Why the last UpdateSharedSettings of this thread failed; empty after success.
QString LastSharedSettingsError();

} // namespace cfgfile
