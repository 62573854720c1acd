/*
 * Builds the list of hatch patterns from a resource library and hands out their previews by ID.
 * InitializeHatches reads the definition text first, then walks the fixed range of IDs to add the
 * patterns the text did not mention and to note where each preview lies. Pictures are decoded
 * later, in TCPTHatch::Picture(), under one mutex; the list itself has no lock, so it must be
 * filled before several threads read it. AppendHatch is the one place that adds patterns, and it
 * adds nothing for an ID already present.
 */
#include "HatchList.h"

#include "Text8Bit.h"

#include "ResourceLibrary.h"

#include <QMutex>

#include <algorithm>

TCPTHatchList *CPTHatchList = nullptr;

TCPTHatch::TCPTHatch(int id, const QString &name, const QString &displayName)
    : ID(id), Name(name), DisplayName(displayName)
{
}

const QImage &TCPTHatch::Picture()
{
  // The browser draws on worker threads: one of them makes the picture, the others wait for it.
  static QMutex making;
  // The null test must stay under the lock, or two threads could both decode into Bitmap. The
  // mutex is static, so requests for different patterns also wait for each other.
  const QMutexLocker lock(&making);
  if (Bitmap.isNull()) {
    QByteArray png;
    if (!PictureLibrary.isEmpty() && reslib::find(PictureLibrary, PictureResource(), png))
      Bitmap = QImage::fromData(png, "PNG");
    // No library name, a missing resource and an undecodable PNG all end here. The white image is
    // not null, so later calls return it without trying again.
    if (Bitmap.isNull()) {
      Bitmap = QImage(240, 120, QImage::Format_RGB32);
      Bitmap.fill(Qt::white);
    }
    PictureLibrary.clear();
  }
  return Bitmap;
}

QString TCPTHatch::PictureResource() const
{
  return QStringLiteral("HATCH_ID%1").arg(ID);
}

TCPTHatchList::TCPTHatchList(const QString &libraryName, const QString &patFilePath, bool writePatFile)
{
  if (libraryName.isEmpty())
    return;
  InitializeHatches(libraryName);
  if (writePatFile)
    WritePatFile(patFilePath);
}

TCPTHatch *TCPTHatchList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

void TCPTHatchList::InitializeHatches(const QString &libraryName)
{
  if (!reslib::load(libraryName))
    return;
  // The solid pattern comes first so that it exists even when the library has no definition text.
  AppendHatch(0, QStringLiteral("SOLID"), QStringLiteral("SOLID"));
  QByteArray text;
  if (reslib::find(libraryName, QStringLiteral("HATCH_DEF"), text))
    ReadDefinitions(QString::fromLatin1(text));
  // A pattern the text has already defined keeps its name and lines, because AppendHatch returns
  // it unchanged. One it did not define is named after its resource, such as "HATCH_ID5".
  for (int id = 1; id <= 128; ++id) {
    const QString name = QStringLiteral("HATCH_ID%1").arg(id);
    TCPTHatch *hatch = AppendHatch(id, name, name);
    // Checked now, read when first shown.
    if (!reslib::contains(libraryName, name))
      throw reslib::EResNotFound(name);
    hatch->PictureLibrary = libraryName;
  }
  // Sorting changes the indexes that Get() takes, so code that must keep hold of a pattern should
  // keep its ID.
  SortByName();
}

namespace
{
// The first item of a name line: up to a comma or blank, double quotes grouping.
QString firstItem(QStringView text)
{
  // For example, "FINE SAND",x gives FINE SAND: the quotes are dropped and the blank inside them
  // does not end the item. Leading blanks are skipped.
  QString item;
  bool quoted = false;
  for (QChar c : text) {
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == QLatin1Char(',') || c.isSpace())) {
      if (item.isEmpty() && c.isSpace())
        continue;
      break;
    }
    item += c;
  }
  return item;
}

// The lines of a text ended by CR LF, LF or CR alike.
template <typename Visit> void forEachLine(QStringView text, Visit visit)
{
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n')
      continue;
    visit(text.sliced(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  visit(text.sliced(start));
}
} // namespace

void TCPTHatchList::ReadDefinitions(const QString &text)
{
  TCPTHatch *current = AppendHatch(0, QStringLiteral("SOLID"), QStringLiteral("SOLID"));
  // A plain scan: compiling a pattern for three line ends costs more than reading the whole text.
  forEachLine(text, [&current, this](QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty())
      return;
    if (trimmed.startsWith(QLatin1Char(';'))) {
      bool ok = false;
      // Skips the semicolon and two characters, so ";ID12" gives 12. A line with no number there
      // is a remark, and the current pattern goes on.
      const int id = trimmed.mid(3).trimmed().toInt(&ok);
      if (ok)
        current = AppendHatch(id, QString(), QString());
      return;
    }
    if (trimmed.startsWith(QLatin1Char('*'))) {
      current->Name = current->DisplayName = firstItem(trimmed.mid(1));
      return;
    }
    current->Definition.append(line.toString());
  });
}

TCPTHatch *TCPTHatchList::AppendHatch(int id, const QString &name, const QString &displayName)
{
  if (TCPTHatch *existing = GetHatchByID(id))
    return existing;
  // The list holds pointers, so the returned address stays valid when the vector grows or is
  // sorted.
  m_items.push_back(std::make_unique<TCPTHatch>(id, name, displayName));
  return m_items.back().get();
}

TCPTHatch *TCPTHatchList::GetHatchByID(int id) const
{
  return Get(IndexOfID(id));
}

int TCPTHatchList::IndexOfID(int id) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)]->ID == id)
      return i;
  return -1;
}

const QImage *TCPTHatchList::GetBitmap(int id) const
{
  TCPTHatch *hatch = GetHatchByID(id);
  return hatch ? &hatch->Picture() : nullptr;
}

QImage TCPTHatchList::GetBitmap(int id, int width, int height) const
{
  TCPTHatch *hatch = GetHatchByID(id);
  if (!hatch || width <= 0 || height <= 0)
    return QImage();
  return hatch->Picture().scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TCPTHatchList::SortByName()
{
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    return QString::compare(a->Name, b->Name, Qt::CaseSensitive) < 0;
  });
}

bool TCPTHatchList::WritePatFile(const QString &fileName) const
{
  if (fileName.isEmpty())
    return false;
  QByteArray text;
  for (const auto &hatch : m_items) {
    if (hatch->ID == 0)
      continue;
    text += "*" + hatch->Name.toLatin1() + ",VOSPEL\r\n";
    for (const QString &line : hatch->Definition)
      text += line.toLatin1() + "\r\n";
    text += "\r\n";
  }
  // 7-bit ASCII: anything else becomes "?".
  for (char &c : text)
    if (static_cast<unsigned char>(c) > 127)
      c = '?';
  return text8::writeFileAtomically(fileName, text);
}
