#pragma once
// Text files that the suite calls "8-bit" use Windows-1252; a UTF-8 or UTF-16 byte-order mark
// overrides that when reading.
#include <QByteArray>
#include <QString>

namespace text8
{

QString fromWindows1252(const QByteArray &bytes);
// Characters outside the code page become "?".
QByteArray toWindows1252(const QString &text);

// Equal but for the case of ASCII letters: other letters ("ł", "Ä") must match exactly, as the
// old programs compared names.
bool sameTextAscii(const QString &a, const QString &b);

// Decodes a whole text file: UTF-8 with its byte-order mark, UTF-16 LE or BE with theirs,
// Windows-1252 otherwise. The byte-order mark is not part of the result.
QString decodeTextFile(const QByteArray &bytes);

// True when the bytes of a text file that the suite writes were cut short: every such file ends
// with a line end, so a last line without one (or a UTF-16 file of an odd length) is the sign of
// a copy or a save that stopped early. An empty file is not cut.
bool isCutShort(const QByteArray &bytes);

// UTF-16 little-endian, optionally with a byte-order mark.
QByteArray toUtf16LE(const QString &text, bool withBom);

// Writes bytes to a temporary file beside the target, checks that every byte reached the disk and
// renames it over the target, so a failure (a full disk above all) never leaves a half-written or
// empty file. False on any failure, with the target untouched and error holding the system's
// reason. Temporary files that earlier saves of the same file left behind when they died are
// removed first.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The name of a temporary file of a save of path: path + ".saving-" + tag.
QString temporarySaveFileName(const QString &path, const QString &tag);

} // namespace text8
