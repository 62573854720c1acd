/*
 * Keeps INI text in memory as ordered sections of ordered entries, with lookup tables from
 * case-folded names to positions beside them. Loading decodes the bytes, splits them into lines
 * and fills both; the typed readers look up an entry and convert its text, and the writers change
 * memory until save turns everything back into text. The tables hold positions, so appending keeps
 * them valid, while erasing must be followed by a rebuild. Where a name repeats, lookups go to its
 * first occurrence.
 */
#include "IniFile.h"

#include "RegularFile.h"

#include "NumberText.h"
#include "Text8Bit.h"

#include <QFile>
#include <QStringDecoder>

// Encoding on reading: a byte-order mark decides (UTF-8, UTF-16 LE or BE). Without one, bytes that
// form valid UTF-8 and contain non-ASCII characters read as UTF-8 (real Windows-1252 text almost
// never forms valid multi-byte UTF-8); everything else reads as Windows-1252.
// Syntax: lines are trimmed; ";" starts a comment line; "[name]" opens a section (a repeated
// section continues the first one); "key=value" splits at the first "=", both sides trimmed; lines
// before the first section belong to a section with an empty name; other lines are ignored.
// Comments and ignored lines are not kept when the file is saved.

namespace
{

bool sameName(QStringView a, QStringView b)
{
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString folded(QStringView name)
{
  return name.toString().toCaseFolded();
}

// A static vector, so that entries() can return a reference even for a section that does not
// exist.
const std::vector<IniFile::Entry> &noEntries()
{
  static const std::vector<IniFile::Entry> empty;
  return empty;
}

QString decodeIni(const QByteArray &data)
{
  const bool bom = data.startsWith("\xEF\xBB\xBF") ||
                   (data.size() >= 2 && ((uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE) ||
                                         (uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF)));
  if (bom)
    return text8::decodeTextFile(data);
  bool ascii = true;
  for (char c : data)
    if (uchar(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts lazily, when its result becomes a QString. The type must stay QString
    // here, as hasError() below would otherwise be asked before anything was decoded.
    QString text = decoder(data);
    if (!decoder.hasError())
      return text;
  }
  return text8::fromWindows1252(data);
}

} // namespace

// A path without a file is no error: the object starts without entries but remembers the name. The
// result of load is not reported here.
IniFile::IniFile(const QString &path)
{
  m_fileName = path;
  if (regularfile::present(path))
    load(path);
}

// The new file name is kept even when reading fails, and clear() runs before the read, so false
// does not mean that the former content is still there.
bool IniFile::load(const QString &path)
{
  m_fileName = path;
  clear();
  const regularfile::Contents file = regularfile::read(path, regularfile::kTextFileLimit);
  if (!file.ok())
    return false;
  loadFromData(file.bytes);
  return true;
}

void IniFile::loadFromData(const QByteArray &data)
{
  loadFromText(decodeIni(data));
}

void IniFile::loadFromText(const QString &text)
{
  clear();
  // Set anew whenever a section is opened, so it does not rely on earlier sections staying in
  // place while m_sections grows.
  Section *current = nullptr;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    const QStringView line = QStringView(text).mid(pos, end - pos).trimmed();
    pos = end;
    // Takes CR LF as one line end, and a lone CR or a lone LF as well.
    if (pos < n && text[pos] == u'\r')
      ++pos;
    if (pos < n && text[pos] == u'\n')
      ++pos;

    if (line.isEmpty() || line.startsWith(u';'))
      continue;
    if (line.startsWith(u'[')) {
      // The last bracket closes the name, so "[a]b]" opens section "a]b" and text after that
      // bracket is dropped. A line without one, such as "[x=1", falls through and is stored as key
      // "[x" with value "1".
      const qsizetype close = line.lastIndexOf(u']');
      if (close > 0) {
        const QString name = line.mid(1, close - 1).trimmed().toString();
        current = findSection(name);
        if (!current)
          current = &addSection(name);
        continue;
      }
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    if (!current) {
      current = findSection(u"");
      if (!current)
        current = &addSection(QString());
    }
    // Further equals signs stay in the value: "f=a=b" gives key "f" and value "a=b". A line
    // starting with "=" is stored under an empty key.
    appendEntry(*current, line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString());
  }
}

// A nameless section further down is written as "[]", which loadFromText reads back as an empty
// name; without that header its entries would join the section above.
QString IniFile::toText() const
{
  QString out;
  bool first = true;
  for (const Section &s : m_sections) {
    if (!first)
      out += QStringLiteral("\r\n");
    first = false;
    // Entries before the first section need no header; an empty section of no name still does.
    if (!s.name.isEmpty() || &s != &m_sections.front() || s.entries.empty())
      out += u'[' + s.name + QStringLiteral("]\r\n");
    for (const Entry &e : s.entries)
      out += e.key + u'=' + e.value + QStringLiteral("\r\n");
  }
  return out;
}

bool IniFile::save(const QString &path, Encoding encoding) const
{
  const QString text = toText();
  QByteArray bytes;
  switch (encoding) {
  case Encoding::Windows1252:
    bytes = text8::toWindows1252(text);
    break;
  case Encoding::Utf8:
    // The byte-order mark makes decodeIni recognise the encoding at once, even when the text is
    // pure ASCII.
    bytes = "\xEF\xBB\xBF" + text.toUtf8();
    break;
  case Encoding::Utf16LE:
    bytes = text8::toUtf16LE(text, true);
    break;
  }
  return text8::writeFileAtomically(path, bytes);
}

// The pointer leads into m_sections, so use it before sections are added or erased.
IniFile::Section *IniFile::findSection(QStringView name)
{
  const auto it = m_sectionIndex.constFind(folded(name));
  return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[size_t(*it)];
}

const IniFile::Section *IniFile::findSection(QStringView name) const
{
  const auto it = m_sectionIndex.constFind(folded(name));
  return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[size_t(*it)];
}

// Call this after findSection has found nothing: inserting a name already present would point the
// table at the new section and hide the old one. The position is taken before the section is
// appended, when the size equals its future index.
IniFile::Section &IniFile::addSection(const QString &name)
{
  m_sectionIndex.insert(folded(name), qsizetype(m_sections.size()));
  return m_sections.emplace_back(Section{name, {}, {}});
}

const IniFile::Entry *IniFile::findEntry(const Section &section, QStringView key)
{
  const auto it = section.firstEntry.constFind(folded(key));
  return it == section.firstEntry.constEnd() ? nullptr : &section.entries[size_t(*it)];
}

void IniFile::appendEntry(Section &section, QString key, QString value)
{
  // Folded before key is moved into the entry below.
  QString name = folded(key);
  if (!section.firstEntry.contains(name)) // a repeated key is found by its first entry
    section.firstEntry.insert(std::move(name), qsizetype(section.entries.size()));
  section.entries.push_back({std::move(key), std::move(value)});
}

void IniFile::reindex(Section &section)
{
  section.firstEntry.clear();
  // Walks backwards so that the first of several equal keys is inserted last and wins: for a, b, a
  // the key "a" is set to 2, then overwritten with 0.
  for (qsizetype i = qsizetype(section.entries.size()) - 1; i >= 0; --i)
    section.firstEntry.insert(folded(section.entries[size_t(i)].key), i);
}

// Needed after an erase, which shifts the positions of the sections behind it. The backward walk
// serves the same purpose as in reindex.
void IniFile::reindexSections()
{
  m_sectionIndex.clear();
  for (qsizetype i = qsizetype(m_sections.size()) - 1; i >= 0; --i)
    m_sectionIndex.insert(folded(m_sections[size_t(i)].name), i);
}

QStringList IniFile::sectionNames() const
{
  QStringList out;
  for (const Section &s : m_sections)
    out << s.name;
  return out;
}

bool IniFile::hasSection(QStringView section) const
{
  return findSection(section) != nullptr;
}

const IniFile::Entry *IniFile::findEntry(QStringView section, QStringView key) const
{
  const Section *s = findSection(section);
  return s ? findEntry(*s, key) : nullptr;
}

bool IniFile::hasKey(QStringView section, QStringView key) const
{
  return findEntry(section, key) != nullptr;
}

// In file order, with a repeated key listed as often as it occurs.
QStringList IniFile::keys(QStringView section) const
{
  QStringList out;
  for (const Entry &e : entries(section))
    out << e.key;
  return out;
}

const std::vector<IniFile::Entry> &IniFile::entries(QStringView section) const
{
  const Section *s = findSection(section);
  return s ? s->entries : noEntries();
}

QString IniFile::readString(QStringView section, QStringView key, const QString &def) const
{
  const Entry *e = findEntry(section, key);
  return e ? e->value : def;
}

// The default serves twice: for a missing key, and as the fallback handed to the conversion of the
// stored text. readFloat and readBool work the same way.
int IniFile::readInteger(QStringView section, QStringView key, int def) const
{
  const Entry *e = findEntry(section, key);
  return e ? numtext::readInt(e->value, def) : def;
}

double IniFile::readFloat(QStringView section, QStringView key, double def) const
{
  const Entry *e = findEntry(section, key);
  return e ? numtext::readFloat(e->value, def) : def;
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const
{
  const Entry *e = findEntry(section, key);
  return e ? numtext::readBool(e->value, def) : def;
}

QStringList IniFile::readValues(QStringView section, QStringView key) const
{
  QStringList out;
  const Section *s = findSection(section);
  const Entry *first = s ? findEntry(*s, key) : nullptr;
  if (!first)
    return out;
  // The table gives the first match, so the scan starts there and compares names from then on.
  // With a=1, b=2, A=3, reading "a" returns 1 and 3.
  for (auto it = s->entries.begin() + (first - s->entries.data()); it != s->entries.end(); ++it)
    if (sameName(it->key, key))
      out << it->value;
  return out;
}

// Replaces the value of the first matching entry, the one readString returns, and keeps its
// position and the spelling of its key; later repeats stay unchanged. A missing section or key is
// appended.
void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
  Section *s = findSection(section);
  if (!s)
    s = &addSection(section);
  const auto it = s->firstEntry.constFind(folded(key));
  if (it != s->firstEntry.constEnd()) {
    s->entries[size_t(*it)].value = value;
    return;
  }
  appendEntry(*s, key, value);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
  writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
  writeString(section, key, numtext::formatFloat(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Appends even when the key exists, which is how the lists returned by readValues are built;
// readString goes on returning the first value.
void IniFile::addValue(const QString &section, const QString &key, const QString &value)
{
  Section *s = findSection(section);
  if (!s)
    s = &addSection(section);
  appendEntry(*s, key, value);
}

void IniFile::eraseSection(QStringView section)
{
  if (std::erase_if(m_sections, [&](const Section &s) { return sameName(s.name, section); }) > 0)
    reindexSections();
}

// Removes every repeat of the key, not just the first. The positions behind the removed entries
// shift, hence the rebuild.
void IniFile::deleteKey(QStringView section, QStringView key)
{
  if (Section *s = findSection(section))
    if (std::erase_if(s->entries, [&](const Entry &e) { return sameName(e.key, key); }) > 0)
      reindex(*s);
}
