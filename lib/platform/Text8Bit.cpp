#include "Text8Bit.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace text8
{

namespace
{

// Windows-1252 bytes 0x80..0x9F; the five undefined positions map to the C1 control of that value.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
  QString out(bytes.size(), Qt::Uninitialized);
  QChar *d = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return out;
}

QByteArray toWindows1252(const QString &text)
{
  QByteArray out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    char b = '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      b = char(c);
    } else {
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) {
          b = char(0x80 + k);
          break;
        }
    }
    out[i] = b;
  }
  return out;
}

QString decodeTextFile(const QByteArray &bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
    const qsizetype n = (bytes.size() - 2) / 2;
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
      out[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | (uchar(bytes[3 + 2 * i]) << 8)));
    return out;
  }
  if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
    const qsizetype n = (bytes.size() - 2) / 2;
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
      out[i] = QChar(char16_t((uchar(bytes[2 + 2 * i]) << 8) | uchar(bytes[3 + 2 * i])));
    return out;
  }
  return fromWindows1252(bytes);
}

QByteArray toUtf16LE(const QString &text, bool withBom)
{
  QByteArray out;
  out.reserve(text.size() * 2 + 2);
  if (withBom)
    out.append("\xFF\xFE", 2);
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
  return out;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error)
      *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}

} // namespace text8
