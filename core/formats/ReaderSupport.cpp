/*
 * Cuts text and file bytes into lines, trims and parses their pieces, and finds the channel list
 * and the thread a reader works with. Lines of a file are views into the loaded bytes, so the
 * ByteLines object must outlive them.
 */
#include "ReaderSupport.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"

#include <QCoreApplication>
#include <QThread>

namespace readers
{

bool readByteLines(const QString &path, ByteLines &out)
{
  return fieldfile::loadLines(path, out);
}

QString lineText(const ByteLines &file, std::string_view line)
{
  return file.text(line);
}

QStringList splitTextLines(QStringView text)
{
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r')
      continue;
    lines.append(text.sliced(start, i - start).toString());
    // CR LF is one break: the LF is skipped, so "a\r\nb" gives two lines with no empty one
    // between.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  lines.append(text.sliced(start).toString());
  return lines;
}

std::string_view trimBlanks(std::string_view s)
{
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool parseNumber(std::string_view s, double &value)
{
  return fieldfile::parseNumber(s, value, '.');
}

const TCPTChannelList *ProgramChannelList(const TDaneSondowania &test)
{
  // Null when none of the three places has a list, so callers must check.
  if (test.CFG && test.CFG->ChannelsSettings)
    return test.CFG->ChannelsSettings;
  if (GlobalCFG)
    return &GlobalCFG->ChannelsSettings;
  if (const TTestRecordContext *context = GlobalTestRecordContext())
    return context->ChannelsSettings;
  return nullptr;
}

bool OnApplicationThread()
{
  // False as well while no application object exists.
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace readers
