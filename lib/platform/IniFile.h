#pragma once
// INI files as the suite's formats need them: sections and keys matched without regard to case,
// order kept, duplicate keys kept where a format repeats them; read from 8-bit (Windows-1252),
// UTF-8 or UTF-16 files.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class IniFile
{
public:
  enum class Encoding { Windows1252, Utf8, Utf16LE };

  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    std::vector<Entry> entries;
    // Case-folded key -> position of its first entry.
    QHash<QString, qsizetype> firstEntry;
  };

  IniFile() = default;
  explicit IniFile(const QString &path); // loads when the file exists

  // A byte-order mark decides the encoding; without one, valid UTF-8 with non-ASCII characters
  // reads as UTF-8 and anything else as Windows-1252. Comment lines (";") are not kept.
  bool load(const QString &path);
  void loadFromData(const QByteArray &data);
  void loadFromText(const QString &text);
  // Writes with CR LF line ends; atomic (temporary file and rename). UTF-8 and UTF-16 files get a
  // byte-order mark.
  bool save(const QString &path, Encoding encoding = Encoding::Windows1252) const;
  QString toText() const;

  QString fileName() const { return m_fileName; }
  QStringList sectionNames() const;
  bool hasSection(QStringView section) const;
  bool hasKey(QStringView section, QStringView key) const;
  // Keys in file order, a repeated key as often as it stands.
  QStringList keys(QStringView section) const;
  // All entries of a section, duplicates included, in file order (empty when absent).
  const std::vector<Entry> &entries(QStringView section) const;

  // The first value of the key, def when absent.
  QString readString(QStringView section, QStringView key, const QString &def = {}) const;
  int readInteger(QStringView section, QStringView key, int def) const;
  double readFloat(QStringView section, QStringView key, double def) const;
  bool readBool(QStringView section, QStringView key, bool def) const;
  // Every value of a repeated key.
  QStringList readValues(QStringView section, QStringView key) const;

  // Replaces the first value of the key (adding section and key when absent).
  void writeString(const QString &section, const QString &key, const QString &value);
  void writeInteger(const QString &section, const QString &key, int value);
  void writeFloat(const QString &section, const QString &key, double value);
  void writeBool(const QString &section, const QString &key, bool value); // "1"/"0"
  // Appends a value even when the key exists.
  void addValue(const QString &section, const QString &key, const QString &value);

  void eraseSection(QStringView section);
  void deleteKey(QStringView section, QStringView key);
  void clear()
  {
    m_sections.clear();
    m_sectionIndex.clear();
  }

private:
  // Sections and keys are found through hashes of their case-folded names, so a file of many
  // thousands of keys reads in time proportional to its size.
  Section *findSection(QStringView name);
  const Section *findSection(QStringView name) const;
  Section &addSection(const QString &name);
  static const Entry *findEntry(const Section &section, QStringView key);
  const Entry *findEntry(QStringView section, QStringView key) const;
  static void appendEntry(Section &section, QString key, QString value);
  static void reindex(Section &section);
  void reindexSections();

  QString m_fileName;
  std::vector<Section> m_sections;
  QHash<QString, qsizetype> m_sectionIndex; // case-folded name -> position
};
