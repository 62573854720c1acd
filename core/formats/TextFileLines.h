#pragma once
// What the readers of small line-based rig files share: a file as whole text lines (no length cut),
// numbers read with "." whatever the locale, and the message list a reader hands to the loader.
#include <QString>
#include <QStringList>

#include <functional>

namespace textfiles
{

// The lines of a text file (Windows-1252 unless a byte-order mark says otherwise); false when the
// file cannot be opened.
bool readLines(const QString &path, QStringList &lines);
// A decimal number with "." as a whole (blanks around it allowed); no "nan" or "inf".
bool toNumber(const QString &text, double &value);
// An integer as a whole (blanks around it allowed).
bool toInteger(const QString &text, int &value);
// Key before the first `separator` and the value after it, both trimmed; false without separator.
bool splitKeyValue(const QString &line, QChar separator, QString &key, QString &value);

// The header form of a rig file ("CPT-file Header": its lines, OK or Cancel); true for OK. A
// question through the user-interaction layer until a program sets its form.
bool confirmHeader(const QStringList &lines);
std::function<bool(const QStringList &lines)> &HeaderFormDialog();

} // namespace textfiles
