#include "ReaderSupport.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "Text8Bit.h"

#include <QFile>

#include <charconv>
#include <cmath>

namespace readers
{

bool readByteLines(const QString &path, ByteLines &out)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  out.bytes = file.readAll();
  out.lines.clear();
  out.utf8 = false;
  const QByteArray &b = out.bytes;
  if (b.size() >= 2 &&
      ((uchar(b[0]) == 0xFF && uchar(b[1]) == 0xFE) || (uchar(b[0]) == 0xFE && uchar(b[1]) == 0xFF))) {
    out.bytes = text8::decodeTextFile(b).toUtf8();
    out.utf8 = true;
  }
  std::string_view all(out.bytes.constData(), size_t(out.bytes.size()));
  if (all.size() >= 3 && all.substr(0, 3) == "\xEF\xBB\xBF") {
    all.remove_prefix(3);
    out.utf8 = true;
  }
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\n' || c == '\r') {
      out.lines.push_back(all.substr(start, i - start));
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
        ++i;
      start = i + 1;
    }
  }
  if (start < all.size())
    out.lines.push_back(all.substr(start));
  return true;
}

QString lineText(const ByteLines &file, std::string_view line)
{
  const QByteArray bytes(line.data(), qsizetype(line.size()));
  return file.utf8 ? QString::fromUtf8(bytes) : text8::fromWindows1252(bytes);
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
  s = trimBlanks(s);
  if (s.empty())
    return false;
  if (s.front() == '+')
    s.remove_prefix(1);
  const size_t first = !s.empty() && s.front() == '-' ? 1 : 0;
  if (first >= s.size() || !((s[first] >= '0' && s[first] <= '9') || s[first] == '.'))
    return false;
  double v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

const TCPTChannelList *ProgramChannelList(const TDaneSondowania &test)
{
  if (test.CFG && test.CFG->ChannelsSettings)
    return test.CFG->ChannelsSettings;
  if (GlobalCFG)
    return &GlobalCFG->ChannelsSettings;
  if (const TTestRecordContext *context = GlobalTestRecordContext())
    return context->ChannelsSettings;
  return nullptr;
}

} // namespace readers
