/*
 * Loads a vane test XML file into a TVaneHole in two stages. LoadVaneFile first brings the bytes
 * to UTF-8, parses them and gathers the vane size and the usable readings in local variables,
 * giving up at the first thing that is missing. Once at least one reading is held, it clears the
 * hole and fills it from those variables. That order keeps the hole's old content when a file is
 * refused.
 */
#include "VaneFile.h"

#include "NumberText.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "VaneTests.h"
#include "XmlDom.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The document as UTF-8: an 8-bit encoding named in the prolog is decoded first (ISO-8859-1 and
// Windows-1252 both as Windows-1252, which holds the former's printable characters).
QByteArray asUtf8(const QByteArray &bytes)
{
  static const QRegularExpression prolog(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
  // Latin-1 turns each byte into one character, so the match positions are byte positions. They
  // still fit the Windows-1252 text below, where the encoding name is replaced.
  const QRegularExpressionMatch m = prolog.match(QString::fromLatin1(bytes.left(200)));
  if (!m.hasMatch())
    return bytes;
  const QString name = m.captured(1).toLower();
  if (name.startsWith(QLatin1String("utf")))
    return bytes;
  QString text = text8::fromWindows1252(bytes);
  // The prolog must name the new encoding, or the parser would decode the UTF-8 bytes by the old
  // name.
  text.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("UTF-8"));
  return text.toUtf8();
}

// The name must match in case too. A null parent gives null, so lookups can be chained without a
// check between them.
const xml::Element *exactChild(const xml::Element *parent, QStringView name)
{
  if (!parent)
    return nullptr;
  for (const auto &child : parent->allChildren())
    if (child->name() == name)
      return child;
  return nullptr;
}

// All three attributes must be present, or size stays untouched and the file is refused.
bool readSize(const xml::Element *e, TVaneWingsSize &size)
{
  if (!e || !e->hasAttribute(u"VaneID") || !e->hasAttribute(u"Height") || !e->hasAttribute(u"Diameter"))
    return false;
  size.ID = numtext::readInt(e->attribute(u"VaneID"), 0);
  size.Height = numtext::readFloat(e->attribute(u"Height"));
  size.Diameter = numtext::readFloat(e->attribute(u"Diameter"));
  return true;
}

// A reading waiting to be stored; torque is NaN when the turn has no MaxTorque.
struct ReadTest {
  double depth, shear, torque;
};

} // namespace

bool LoadVaneFile(TVaneHole *aVaneHole, const QString &aFileName)
{
  if (!aVaneHole)
    return false;
  const regularfile::Contents file = regularfile::read(aFileName, regularfile::kTextFileLimit);
  if (!file.ok())
    return false;
  xml::Document doc;
  if (!doc.loadFromData(asUtf8(file.bytes)))
    return false;
  const xml::Element *root = doc.root();
  if (!root || root->name() != u"VaneFile")
    return false;
  const xml::Element *header = exactChild(root, u"Header");
  if (!header)
    return false;
  TVaneWingsSize size;
  if (!readSize(exactChild(header, u"VaneSize"), size))
    return false;
  const xml::Element *list = exactChild(root, u"TestList");
  if (!list)
    return false;

  std::vector<ReadTest> tests;
  for (const auto &onDepth : list->allChildren()) {
    if (onDepth->name().compare(u"TestOnDepth", Qt::CaseInsensitive) != 0 || !onDepth->hasAttribute(u"Depth"))
      continue;
    // NaN as the fallback tells an unreadable depth from a real depth of 0, which is kept.
    const double depth = numtext::readFloat(onDepth->attribute(u"Depth"), kNaN);
    if (std::isnan(depth))
      continue;
    for (const auto &turn : onDepth->allChildren()) {
      // Turns whose TestType is not 1 are passed over, as are those without a strength.
      if (turn->name().compare(u"VaneTurn", Qt::CaseInsensitive) != 0 ||
          numtext::readInt(turn->attribute(u"TestType"), 0) != 1 || !turn->hasAttribute(u"ShearStrength"))
        continue;
      const double shear = numtext::readFloat(turn->attribute(u"ShearStrength"), kNaN);
      if (std::isnan(shear))
        continue;
      const double torque =
          turn->hasAttribute(u"MaxTorque") ? numtext::readFloat(turn->attribute(u"MaxTorque")) : kNaN;
      tests.push_back({depth, shear, torque});
    }
  }
  if (tests.empty())
    return false;

  aVaneHole->Clear();
  if (const xml::Element *name = exactChild(header, u"HoleName"))
    aVaneHole->HoleName = name->text();
  *aVaneHole->VaneSize() = size;
  for (const ReadTest &read : tests) {
    // The torque is set only if the file gave one; otherwise the test keeps what AppendTest left
    // there.
    TVaneTest *test = aVaneHole->AppendTest(read.shear, read.depth);
    if (!std::isnan(read.torque))
      test->MaxTorque = read.torque;
    *test->CreateOwnVaneSize() = size;
  }
  aVaneHole->FileName = aFileName;
  return true;
}
