/*
 * Passes a settings document to its two owners and back: the caller's callback gets the CrossLine
 * element, the section object the Cross element. Loading runs a size-limited read, a conversion to
 * UTF-8, the parse and a version check before either owner sees data, so a refusal up to that
 * point leaves both untouched. Saving builds the same two elements, each left out if its owner is
 * missing.
 */
#include "CrossSettingsFile.h"

#include "RegularFile.h"
#include "Text8Bit.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QRegularExpression>

namespace
{
// A settings file holds a few hundred elements; anything far larger is not one.
constexpr qint64 kMaxSettingsFileSize = qint64(4) << 20;

bool fail(QString *error, const QString &text)
{
  if (error)
    *error = text;
  return false;
}

// Files of earlier versions were written in the system's 8-bit code page and declare nothing, or
// declare it: those are decoded here, since the document reads only UTF-8 and UTF-16.
QByteArray asUtf8(const QByteArray &bytes)
{
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return bytes;
  static const QRegularExpression declaration(
      QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"),
      QRegularExpression::CaseInsensitiveOption);
  // Latin-1 maps each byte to one character, so the declaration can be matched before the real
  // encoding is known.
  const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(256)));
  if (m.hasMatch()) {
    const QString encoding = m.captured(1).trimmed().toLower();
    if (encoding == u"utf-8" || encoding == u"utf8")
      return bytes;
  }
  return text8::fromWindows1252(bytes).toUtf8();
}
} // namespace

bool crosssettingsfile::load(const QString &path, const LoadPart &plan, TEntities_Settings &section,
                             QString *error)
{
  const regularfile::Contents file = regularfile::read(path, kMaxSettingsFileSize);
  if (!file.ok()) {
    const QString why = regularfile::refusalText(path, file.status);
    return fail(error, why.isEmpty() ? QStringLiteral("cannot open %1").arg(path) : why);
  }
  xml::Document doc;
  if (!doc.loadFromData(asUtf8(file.bytes)))
    return fail(error, doc.error().toString());
  const xml::Element *root = doc.root();
  // A missing Version reads as 0 and is refused like a wrong one.
  if (GetChildFloat(root, u"Version", 0) != 1.0)
    return fail(error, QStringLiteral("Incorrect File Version"));
  if (plan)
    plan(FindChildElem(root, u"CrossLine"));
  section.LoadFromXML(FindChildElem(root, u"Cross"), 0);
  return true;
}

bool crosssettingsfile::save(const QString &path, const SavePart &plan, const TEntities_Settings *section,
                             QString *error)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("Cross_Settings"));
  root->addChild(QStringLiteral("Version"))->setText(QStringLiteral("1.0"));
  if (plan)
    plan(root->addChild(QStringLiteral("CrossLine")));
  if (section)
    section->SaveToXML(root->addChild(QStringLiteral("Cross")), true);
  // Without a byte order mark or a UTF-8 declaration, asUtf8 would take the file for 8-bit text
  // when it is loaded again.
  doc.setWritesProlog(true);
  if (!doc.saveToFile(path))
    return fail(error, QStringLiteral("cannot write %1").arg(path));
  return true;
}
