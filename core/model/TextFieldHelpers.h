#pragma once
// Field cutting shared by the readers of text formats. Every reader that splits lines by a
// separator character uses CutFirstItem, so its trimming rules are part of those formats.
#include <QString>

// A copy of text without any run of c at its start.
QString TrimLeadingChar(const QString &text, QChar c);
// A copy of text without any run of c at its end.
QString TrimTrailingChar(const QString &text, QChar c);

// Trims spaces (only U+0020; tabs stay) from both ends of text, then moves the part before the
// first separator into item and keeps the part after it in text; without a separator the whole
// trimmed text becomes the item and text becomes empty. The item itself is not trimmed again.
void CutFirstItem(QString &text, QChar separator, QString &item);

// The leading blanks (spaces and tabs) and the first word; a text of blanks only comes back whole.
QString GetFirstWord(const QString &text);
