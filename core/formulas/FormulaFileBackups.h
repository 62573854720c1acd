#pragma once
// The backup copies kept beside the formula file.
#include <QDateTime>
#include <QString>

namespace formulas
{

// Copies the file to the first free of its names with the extension replaced by ".1" to ".5";
// when all five exist, the oldest goes and the others move one number down, and the copy becomes
// ".5". False when any step fails.
bool RotateBackup(const QString &fileName);

// Copies the file to "<file name>_<yyyymmdd_hhnnss>.backup" beside it, before a file of an older
// form is read. An existing copy of the same content serves; another file of that name is never
// overwritten: the copy then takes the first free "_2", "_3", ... before ".backup". The name of
// the copy, empty when copying failed.
QString KeepTimestampedCopy(const QString &fileName, const QDateTime &now = QDateTime::currentDateTime());

} // namespace formulas
