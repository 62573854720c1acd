/*
 * Strips a character from either end of a text and cuts leading fields or words from it.
 */
#include "TextFieldHelpers.h"

QString TrimLeadingChar(const QString &text, QChar c)
{
  qsizetype start = 0;
  while (start < text.size() && text[start] == c)
    ++start;
  return text.mid(start);
}

QString TrimTrailingChar(const QString &text, QChar c)
{
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == c)
    --end;
  return text.left(end);
}

void CutFirstItem(QString &text, QChar separator, QString &item)
{
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start] == u' ')
    ++start;
  while (end > start && text[end - 1] == u' ')
    --end;
  // Searching from start skips the trimmed blanks, and pos < end ignores a space separator in the
  // trimmed tail. With ';', " a ; b " gives the item "a " and leaves " b".
  const qsizetype pos = text.indexOf(separator, start);
  if (pos >= 0 && pos < end) {
    item = text.mid(start, pos - start);
    text = text.mid(pos + 1, end - pos - 1);
  } else {
    item = text.mid(start, end - start);
    text.clear();
  }
}

QString GetFirstWord(const QString &text)
{
  const auto isBlank = [](QChar ch) { return ch == u' ' || ch == u'\t'; };
  qsizetype i = 0;
  while (i < text.size() && isBlank(text[i]))
    ++i;
  while (i < text.size() && !isBlank(text[i]))
    ++i;
  return text.left(i);
}
