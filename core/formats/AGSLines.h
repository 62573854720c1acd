#pragma once
// The lines of an AGS file as the AGS readers walk them. A file of a million rows is read from its
// bytes: each line is a view into them and only the values kept are copied. A line beyond ASCII, or
// one whose separators want mending, is decoded and read as text, so such lines read as the text
// forms of AGSFile.h read them.
#include "AGSFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace agslines
{

struct Line {
  std::string_view raw; // the bytes of a plain line
  QString text;         // otherwise: decoded, separators mended (and in AGS 3 its wrapped parts joined)
  bool plain = true;
  // Of a plain line: whether it holds a '<', and a quote followed by '*'. Most lines are data rows
  // holding neither, so the searches for group, heading, <UNITS> and <CONT> lines end at once.
  bool hasAngle = true;
  bool hasQuoteStar = true;
  qsizetype next = 0; // where the following line starts
};

bool isBlank(const Line &line);
bool contains(const Line &line, const char *part);

// The file's bytes: UTF-8 when they are valid UTF-8 (AGS 4 files are written so without a
// byte-order mark), else what the text-file rule gives (byte-order marks, otherwise Windows-1252).
class Text
{
public:
  bool load(const QString &fileName);
  // Lets the bytes go; no line is read after it.
  void release();
  // AGS 3: a line ending in quote-comma goes on in the next lines that begin with a quote.
  void setJoinWrapped(bool join) { joinWrapped = join; }

  qsizetype start() const { return begin; }
  qsizetype end() const { return bytes.size(); }
  bool contains(const char *part) const;
  // The start of the first line from `from` on whose bytes hold the part (which begins with a
  // quote); -1 when none does.
  qsizetype findLine(const char *quotedPart, qsizetype from = -1) const;
  // Up to `most` lines as the file holds them, unjoined.
  int countLines(int most) const;
  // The line starting at `at` (which is before the end).
  void line(qsizetype at, Line &out) const;
  // The whole line as text, as messages quote it.
  QString textOf(const Line &line) const;

private:
  std::string_view view(qsizetype from, qsizetype to) const;
  qsizetype lineEnd(qsizetype at) const;
  qsizetype afterBreak(qsizetype stop) const;
  void rawLine(qsizetype at, Line &out) const;
  bool isPlain(std::string_view raw) const;
  static void markParts(Line &line);
  QString decode(std::string_view raw) const;
  void joinParts(Line &line) const;

  QByteArray bytes;
  qsizetype begin = 0;
  bool utf8 = false;
  bool ascii = false;
  bool joinWrapped = false;
  // The first LF at or after lfFrom (-1: none), so that a file of CR line ends stays linear.
  mutable qsizetype lfFrom = std::numeric_limits<qsizetype>::max();
  mutable qsizetype lf = -1;
};

// The items of one line as SplitAGSLine cuts them: views into the line when it is plain.
class Items
{
public:
  void split(const Line &line);
  int size() const { return plain ? int(views.size()) : int(texts.size()); }
  QString text(int i) const;
  bool is(int i, const char *word, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  QStringList all() const;
  // Items from `first` on as one row of the section; with `unquote` a quote written twice is one.
  // A row of a plain line may wait with the ones after it (its values are views into the file):
  // flush() gives the waiting rows to their section, and must come before the section is read or
  // changed otherwise, and before the file's bytes go.
  bool appendRow(TAGSSection &section, int first, bool unquote);
  void flush();

private:
  bool plain = true;
  bool doubled = false; // a plain line with two quotes in a row
  QStringList texts;
  std::vector<std::string_view> views;
  // Rows waiting for their section, one after another.
  TAGSSection *waitingFor = nullptr;
  std::vector<std::string_view> waiting;
  int waitingRows = 0;
  std::vector<std::unique_ptr<std::string>> unquoted; // the waiting values that differ from the file's
};

// Flushes the items' waiting rows when it goes out of scope.
class FlushAtEnd
{
public:
  explicit FlushAtEnd(Items &items) : m_items(items) {}
  ~FlushAtEnd() { m_items.flush(); }
  FlushAtEnd(const FlushAtEnd &) = delete;
  FlushAtEnd &operator=(const FlushAtEnd &) = delete;

private:
  Items &m_items;
};

} // namespace agslines
