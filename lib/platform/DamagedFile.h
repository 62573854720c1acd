#pragma once
// A configuration file that cannot be read is set aside under another name instead of being
// overwritten by the next save, so the user can still look at it or send it in.
#include <QString>

namespace cfgfile
{

// Renames the file to "<name>.damaged" ("<name>.damaged2", "<name>.damaged3", ... when that is
// taken) and returns the new path; empty when the file could not be moved.
QString KeepDamagedFile(const QString &path);

} // namespace cfgfile
