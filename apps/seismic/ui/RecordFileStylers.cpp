/*
 * Colours a record file line by line: a factory picks a styler from the file extension, and the
 * styler's kind then decides which patterns run. Numbers are painted first and the format's own
 * patterns after them. A later match replaces the format already set on the same characters, so
 * the order of the calls decides which colour stays.
 */
#include "RecordFileStylers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCharFormat>

namespace
{
// Weight and italics are set even when plain, so each format states its full look.
QTextCharFormat colour(const QColor &c, bool bold = false, bool italic = false)
{
  QTextCharFormat f;
  f.setForeground(c);
  f.setBackground(Qt::white);
  f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(italic);
  return f;
}

const QColor kGreen(0x00, 0x80, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);

// Marks every match of pattern, later rules painting over earlier ones.
void apply(QSyntaxHighlighter &styler, const QString &text, const QRegularExpression &pattern,
           const QTextCharFormat &format, void (QSyntaxHighlighter::*set)(int, int, const QTextCharFormat &))
{
  // Walks the matches from left to right; a pattern without a match leaves the line's formats as
  // they are.
  auto it = pattern.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    (styler.*set)(int(m.capturedStart()), int(m.capturedLength()), format);
  }
}
} // namespace

TSCRecordFileStyler::TSCRecordFileStyler(Kind kind, QTextDocument *document)
    : QSyntaxHighlighter(document), m_kind(kind)
{
}

void TSCRecordFileStyler::highlightBlock(const QString &text)
{
  // The cast picks one overload of setFormat. It is taken through this class because the method is
  // protected in the base, and handed to apply, which is no member and could not name it.
  auto set = static_cast<void (QSyntaxHighlighter::*)(int, int, const QTextCharFormat &)>(
      &TSCRecordFileStyler::setFormat);
  // Compiled once: the styler runs over every line of a shown file.
  static const QRegularExpression number(QStringLiteral("(?<![A-Za-z_])[-+]?\\d+(\\.\\d+)?([eE][-+]?\\d+)?"));
  static const QRegularExpression ascii(QStringLiteral("\\bASCII\\b"));
  static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
  static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
  static const QRegularExpression gruMarks(QStringLiteral("[=#:!/]"));
  static const QRegularExpression angled(QStringLiteral("<[^>]*>"));
  // Numbers go first so that enclosing patterns can cover them: in a GEO line the 12 of "[12]"
  // ends up blue, not magenta.
  apply(*this, text, number, colour(QColor(0xFF, 0x00, 0xFF), true), set);
  switch (m_kind) {
  case ACI:
    apply(*this, text, ascii, colour(kGreen), set);
    break;
  case GEO: {
    // Quoted text is painted after bracketed text, so a bracket inside quotes turns green.
    apply(*this, text, ascii, colour(kGreen), set);
    apply(*this, text, bracketed, colour(kBlue), set);
    apply(*this, text, quoted, colour(kGreen), set);
    // A line comment runs from its quote mark to the line's end.
    const int comment = int(text.indexOf(QLatin1Char('\'')));
    // Painted last, over the other rules. In "12 'abc" the mark is at 3 and the length is 7 - 3 =
    // 4; without a mark indexOf gives -1 and nothing is painted.
    if (comment >= 0)
      setFormat(comment, int(text.size()) - comment, colour(QColor(0x00, 0x00, 0x80), false, true));
    break;
  }
  case GRU:
    // The single marks come before the bracketed groups, so the "=" in "[a=1]" turns red with its
    // group.
    apply(*this, text, gruMarks, colour(kGreen), set);
    apply(*this, text, bracketed, colour(kRed), set);
    apply(*this, text, angled, colour(kBlue), set);
    break;
  }
}

TSCRecordFileStyler *CreateRecordFileStyler(const QString &fileName, QTextDocument *document)
{
  // The suffix is the text after the last dot, so "a.b.GEO" gives "geo". A styler made here
  // belongs to the document passed in, which deletes it.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("aci"))
    return new TSCRecordFileStyler(TSCRecordFileStyler::ACI, document);
  if (ext == QLatin1String("geo"))
    return new TSCRecordFileStyler(TSCRecordFileStyler::GEO, document);
  if (ext == QLatin1String("gru"))
    return new TSCRecordFileStyler(TSCRecordFileStyler::GRU, document);
  return nullptr;
}
