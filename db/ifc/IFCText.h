#pragma once
// The text rules every IFC entity line shares: STEP strings, reals, entity lines and the
// compressed global identifiers. The GUID source and the clock can be replaced so that tests
// write byte-identical files.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QUuid>
#include <QVarLengthArray>
#include <cstring>
#include <functional>
#include <vector>

class QIODevice;

// The string attribute: "$" when empty, else quoted with \X2\ and \X4\ runs for everything
// outside printable ASCII, so the file stays ASCII and a line break never splits an entity line.
QString EncodeIFCString(const QString &aText);
// The real attribute: "$" for NaN, shortest text of at most 15 significant digits, always with a
// full stop ("0.", "1.E-6").
QString IFCRealToStr(double aValue);
// The 22-character IFC base-64 form (alphabet 0-9 A-Z a-z _ $, first character 0-3).
QString GUIDToIFCGlobalId(const QUuid &aGUID);
QString NewIFCGlobalId();
// Program version in thousandths as text: 6190 gives "6.19", 6000 gives "6".
QString IFCVersionText(int aThousandths);

// Replaceable sources; an empty function restores the system's own.
void SetIFCGuidSource(std::function<QUuid()> aSource);
void SetIFCClock(std::function<QDateTime()> aClock);
QDateTime IFCNow();

// One entity's text, built from ASCII pieces in a small buffer and made a line in one step: a large
// export writes hundreds of thousands of lines, and building each through temporary strings cost
// most of its time.
class TIFCText
{
public:
  // Inline so that the length of a literal is known where it is written.
  TIFCText &operator<<(const char *aAscii)
  {
    m_text.append(aAscii, qsizetype(std::strlen(aAscii)));
    return *this;
  }
  TIFCText &operator<<(char aAscii)
  {
    m_text.append(aAscii);
    return *this;
  }
  // Attribute text that is already STEP (an encoded string, "$", an enumeration).
  TIFCText &operator<<(const QString &aAscii);
  TIFCText &Ref(int aLineNumber);                           // "#n"
  TIFCText &RefList(const std::vector<int> &aLineNumbers);  // "(#a, #b)"
  TIFCText &RefItems(const std::vector<int> &aLineNumbers); // "#a, #b"
  // "(#a, #b)" of the LineNumber of each entity, without gathering the numbers first.
  template <typename Entities> TIFCText &RefList(const Entities &aEntities)
  {
    *this << '(';
    bool first = true;
    for (const auto &entity : aEntities) {
      if (!first)
        *this << ", ";
      Ref(entity->LineNumber);
      first = false;
    }
    return *this << ')';
  }
  TIFCText &Real(double aValue);                            // as IFCRealToStr
  TIFCText &Int(qint64 aValue);
  TIFCText &String(const QString &aText); // as EncodeIFCString
  const char *data() const { return m_text.data(); }
  qsizetype size() const { return m_text.size(); }
  QString toString() const { return QString::fromLatin1(m_text.data(), m_text.size()); }

private:
  bool appendShortReal(double aValue);
  void appendReal(double aValue);
  QVarLengthArray<char, 256> m_text;
};

// Lines as ASCII, each ended by CR LF, gathered in chunks of about 64 KiB that go to the device as
// they fill: a large export never holds more of its text than one chunk.
class TIFCLineWriter
{
public:
  explicit TIFCLineWriter(QIODevice &aDevice);
  // Lines are ASCII by construction; a character beyond Latin-1 would become "?".
  void Append(QStringView aLine) { Append({}, aLine); }
  void Append(QByteArrayView aHead, QStringView aText);
  void Append(QByteArrayView aHead, QByteArrayView aText);
  // Writes what is left; false when the device refused any chunk.
  bool Flush();

private:
  char *reserve(qsizetype aSize);
  void lineEnd(char *aEnd);
  QIODevice &m_device;
  QByteArray m_chunk;
  // Qt's vectorised Latin-1 encoder narrows text straight into the chunk; one for the whole file.
  QStringEncoder m_latin1{QStringConverter::Latin1};
  bool m_failed = false;
};

// Where the lines of a file go: a list held in memory, or a writer that streams them to a file.
// Passed by value; converts from either, so a QStringList still takes every Generate.
class TIFCLines
{
public:
  TIFCLines(QStringList &aList) : m_list(&aList) {}
  TIFCLines(TIFCLineWriter &aWriter) : m_writer(&aWriter) {}
  TIFCLines &operator<<(const QString &aLine);
  // The line aHead + aText (the entity number, then the entity), without building it first.
  void Append(QByteArrayView aHead, QByteArrayView aText);
  void Append(QByteArrayView aHead, const QString &aText);

private:
  QStringList *m_list = nullptr;
  TIFCLineWriter *m_writer = nullptr;
};

// Takes the next entity number and appends "#n= <aEntity>"; returns the number.
int IFCAppendLine(int &aCounter, TIFCLines aLines, const QString &aEntity);
int IFCAppendLine(int &aCounter, TIFCLines aLines, const TIFCText &aEntity);
inline QString IFCRef(int aLineNumber)
{
  return QStringLiteral("#") + QString::number(aLineNumber);
}
// "(#a, #b)" for a list of entity numbers.
QString IFCRefList(const std::vector<int> &aLineNumbers);
// "KEYWORD(a, b, c);" by concatenation, so that a user's text holding "%1" stays as it is.
QString IFCEntity(const char *aKeyword, std::initializer_list<QString> aArguments);
inline QString IFCNum(qint64 aValue)
{
  return QString::number(aValue);
}
