/*
 * Thin text helpers that turn the shared byte-line and number routines into Qt strings for
 * line-based readers, and ask the user to confirm a file's header.
 */
#include "TextFileLines.h"

#include "ReaderSupport.h"
#include "UserInteraction.h"

namespace textfiles
{

bool readLines(const QString &path, QStringList &lines)
{
  readers::ByteLines file;
  if (!readers::readByteLines(path, file))
    return false;
  lines.clear();
  lines.reserve(qsizetype(file.lines.size()));
  for (std::string_view line : file.lines)
    lines.append(readers::lineText(file, line));
  return true;
}

bool toNumber(const QString &text, double &value)
{
  return readers::parseNumber(text.toStdString(), value);
}

bool toInteger(const QString &text, int &value)
{
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  // The caller's value stays untouched when the text is no integer.
  if (ok)
    value = v;
  return ok;
}

bool splitKeyValue(const QString &line, QChar separator, QString &key, QString &value)
{
  // Splits at the first separator: "a=b=c" gives "a" and "b=c".
  const qsizetype pos = line.indexOf(separator);
  if (pos < 0)
    return false;
  key = line.left(pos).trimmed();
  value = line.mid(pos + 1).trimmed();
  return true;
}

std::function<bool(const QStringList &)> &HeaderFormDialog()
{
  static std::function<bool(const QStringList &)> dialog;
  return dialog;
}

bool confirmHeader(const QStringList &lines)
{
  // A form set by the program is used on the application thread alone; from other threads the
  // question goes through ui::ask.
  if (HeaderFormDialog() && readers::OnApplicationThread())
    return HeaderFormDialog()(lines);
  const QString text = QStringLiteral("CPT-file Header\n\n") + lines.join(u'\n');
  return ui::ask(text, ui::Ok | ui::Cancel, ui::MessageKind::Information) == ui::Ok;
}

} // namespace textfiles
