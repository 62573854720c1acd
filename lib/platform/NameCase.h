#pragma once
// Names compared without regard to letter case, as element and attribute names are looked up.
#include <QStringView>

#include <cstring>

namespace namecase
{

// Look-ups by name run for every attribute a model reads: ASCII is folded here, and only names
// holding other characters go to Qt's full case folding (some of which folds onto ASCII).
inline bool same(QStringView a, QStringView b)
{
  if (a.size() != b.size())
    return false;
  // Mostly the name is asked for as it is written.
  if (a.isEmpty() || std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(QChar)) == 0)
    return true;
  const char16_t *pa = a.utf16();
  const char16_t *pb = b.utf16();
  for (qsizetype i = 0, n = a.size(); i < n; ++i) {
    char16_t ca = pa[i];
    char16_t cb = pb[i];
    if (ca == cb)
      continue;
    if ((ca | cb) >= 0x80)
      return a.compare(b, Qt::CaseInsensitive) == 0;
    if (ca >= u'A' && ca <= u'Z')
      ca += 32;
    if (cb >= u'A' && cb <= u'Z')
      cb += 32;
    if (ca != cb)
      return false;
  }
  return true;
}

} // namespace namecase
