/*
 * Turns a cone penetration survey in BRO XML into channels of a test. ReadBroXMLFile loads the
 * document, finds the survey, lists its parameters, cuts the values text into records, sorts them
 * by depth and only then writes to the test, so a failure before that point leaves the test
 * untouched. The parameter list must be complete before the first record is parsed, because its
 * length is the record width by which TXMLCPTData indexes its single block of numbers. Missing
 * readings travel as NaN. The detection functions at the end work apart from this, on the start of
 * a file alone.
 */
#include "BroXmlFile.h"

#include "DaneSondowania.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMissing = -999999.0;

// The result is a view into name and lives only as long as that string; a caller that keeps it
// must call toString() first.
QStringView localName(const QString &name)
{
  const qsizetype colon = name.indexOf(u':');
  return colon >= 0 ? QStringView(name).mid(colon + 1) : QStringView(name);
}

QString prefixOf(const QString &name)
{
  const qsizetype colon = name.indexOf(u':');
  return colon >= 0 ? name.left(colon) : QString();
}

// The namespace bound to the prefix where the element stands; empty when none is declared.
QString namespaceOf(const xml::Element *element)
{
  const QString prefix = prefixOf(element->name());
  const QString attribute = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
  for (const xml::Element *e = element; e; e = e->parent())
    if (const xml::Attribute *a = e->findAttribute(attribute))
      return a->value();
  return {};
}

// The register's cpt namespace, in its http and https forms, any version.
bool isCptCommonNamespace(const QString &uri)
{
  QString rest = uri.trimmed();
  if (rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    rest = rest.mid(8);
  else if (rest.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
    rest = rest.mid(7);
  else
    return false;
  const qsizetype slash = rest.indexOf(u'/');
  if (slash < 0)
    return false;
  const QString host = rest.left(slash).toLower();
  // The leading dot in the suffix test admits subdomains but not another domain whose name happens
  // to end in the same letters. The host was lowered beforehand because these comparisons are
  // case-sensitive.
  const bool registerHost = host == u"broservices.nl" || host.endsWith(QLatin1String(".broservices.nl"));
  return registerHost && rest.mid(slash).startsWith(QLatin1String("/xsd/cptcommon/"), Qt::CaseInsensitive);
}

// A parameter belongs to the cpt namespace by its bound namespace; an undeclared prefix counts when
// it is literally "cptcommon", as older documents write it.
bool inCptNamespace(const xml::Element *element)
{
  const QString uri = namespaceOf(element);
  if (!uri.isEmpty())
    return isCptCommonNamespace(uri);
  return prefixOf(element->name()).compare(QLatin1String("cptcommon"), Qt::CaseInsensitive) == 0;
}

// Returns the first match in document order and compares case-sensitively. A null parent gives
// null, so lookups can be chained through several levels and tested once at the end.
const xml::Element *childByLocalName(const xml::Element *parent, QStringView name)
{
  if (!parent)
    return nullptr;
  for (const auto &child : parent->allChildren())
    if (localName(child->name()) == name)
      return child;
  return nullptr;
}

// The survey: a child of the root in the register's older form, or inside its delivery envelope
// (dispatchDocument, then the object).
const xml::Element *findSurvey(const xml::Element *root)
{
  if (const xml::Element *survey = childByLocalName(root, u"conePenetrometerSurvey"))
    return survey;
  const xml::Element *document = childByLocalName(root, u"dispatchDocument");
  if (!document)
    return nullptr;
  for (const auto &object : document->allChildren())
    if (const xml::Element *survey = childByLocalName(object, u"conePenetrometerSurvey"))
      return survey;
  return nullptr;
}

bool isSpace(QChar c)
{
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Text that isn't entirely a finite number becomes NaN, and so does the value -999999, also when
// written as -999999.00. For example "1.5" gives 1.5, while "1.5m" stops before the "m" and gives
// NaN rather than a truncated reading.
double parseValue(const char *first, const char *last)
{
  if (first == last)
    return kNaN;
  if (*first == '+')
    ++first;
  // std::from_chars would also take words such as "inf" and "nan"; requiring a digit or a point
  // after the sign turns them away first.
  const char *digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.'))
    return kNaN;
  double v = 0;
  const auto res = std::from_chars(first, last, v);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v) || v == kMissing)
    return kNaN;
  return v;
}

} // namespace

// Parameters -------------------------------------------------------------------------------------

int BroParameterChannel(const QString &name)
{
  struct Row {
    const char *name;
    int channel;
  };
  // Two names lead to channel 0, so a document that lists both gives two definitions with the same
  // number, and IndexOfCPTNumber returns the earlier one.
  static const Row rows[] = {
      {"penetrationLength", 0}, {"depth", 0},          {"coneResistance", 1}, {"localFriction", 2},
      {"porePressureU2", 3},    {"porePressureU1", 4}, {"porePressureU3", 5}, {"inclinationResultant", 6},
      {"temperature", 9},       {"elapsedTime", 12},   {"frictionRatio", 15},
  };
  for (const Row &row : rows)
    if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
      return row.channel;
  return -1;
}

// The list owns the definition. Each one is allocated separately, so the returned pointer stays
// valid while further parameters are added. A name the table doesn't map is still added, with
// number -1, because its values take a place in the records.
TXMLChannelDefinition *TXMLChannelDefinitions::AddNem(const QString &Name, int Index, bool Exists)
{
  auto item = std::make_unique<TXMLChannelDefinition>();
  item->ChannelName = Name;
  item->ChannelIndex = Index;
  item->Exists = Exists;
  item->CPTNumber = BroParameterChannel(Name);
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TXMLChannelDefinition *TXMLChannelDefinitions::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int TXMLChannelDefinitions::IndexOfCPTNumber(int Number) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->CPTNumber == Number)
      return i;
  return -1;
}

int TXMLChannelDefinitions::IndexOfName(const QString &Name) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->ChannelName.compare(Name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Value table -------------------------------------------------------------------------------------

int TXMLCPTData::LineCount() const
{
  return Width() == 0 ? 0 : int(FValues.size() / Width());
}

// The check keeps the block a whole multiple of the width; one short record would shift each later
// reading into the wrong column.
void TXMLCPTData::AddLine(const std::vector<double> &values)
{
  if (values.size() == Width() && Width() > 0)
    FValues.insert(FValues.end(), values.begin(), values.end());
}

int TXMLCPTData::CountExistsChannels() const
{
  int n = 0;
  for (int i = 0; i < ChannelList.Count(); ++i)
    n += ChannelList.Get(i)->Exists ? 1 : 0;
  return n;
}

void TXMLCPTData::SortDepths()
{
  // The first measured parameter of channel 0: a parameter marked "nee" holds no values to sort by.
  int key = -1;
  for (int i = 0; i < ChannelList.Count() && key < 0; ++i)
    if (ChannelList.Get(i)->CPTNumber == 0 && ChannelList.Get(i)->Exists)
      key = i;
  if (key < 0)
    return;
  const int lines = LineCount();
  std::vector<int> order(static_cast<size_t>(lines));
  std::iota(order.begin(), order.end(), 0);
  // Row numbers are sorted instead of the records, and equal depths keep their file order. For
  // depths 2, 1, 3 the order becomes 1, 0, 2; the block is then rebuilt by copying whole records
  // in that order, which keeps each depth together with its readings.
  std::stable_sort(order.begin(), order.end(), [this, key](int a, int b) {
    const double x = Value(a, key), y = Value(b, key);
    return !std::isnan(x) && !std::isnan(y) && x < y;
  });
  bool unchanged = true;
  for (int i = 0; i < lines && unchanged; ++i)
    unchanged = order[size_t(i)] == i;
  if (unchanged)
    return;
  std::vector<double> sorted;
  sorted.reserve(FValues.size());
  for (int line : order)
    sorted.insert(sorted.end(), FValues.begin() + std::ptrdiff_t(size_t(line) * Width()),
                  FValues.begin() + std::ptrdiff_t(size_t(line + 1) * Width()));
  FValues = std::move(sorted);
}

// Works on three levels: records end at ";", parts at ",", and blanks split a part into tokens.
// With three parameters "1.0,,5" gives 1.0, NaN, 5, and "1 2 3" gives three values from a single
// part. A record whose number of values differs from the number of parameters is dropped without a
// message, and reading goes on with the next one.
bool ParseBroValues(const QString &text, TXMLCPTData &data)
{
  const int width = data.ChannelList.Count();
  const QChar *p = text.constData();
  const QChar *const end = p + text.size();
  std::vector<double> record;
  char buf[64];
  const auto token = [&](const QChar *first, const QChar *last) {
    size_t n = 0;
    if (size_t(last - first) >= sizeof buf)
      return kNaN;
    for (const QChar *c = first; c < last; ++c) {
      if (c->unicode() >= 128)
        return kNaN;
      buf[n++] = char(c->unicode());
    }
    return parseValue(buf, buf + n);
  };
  while (p < end) {
    const QChar *recordEnd = p;
    while (recordEnd < end && *recordEnd != u';')
      ++recordEnd;
    record.clear();
    bool anyText = false;
    // Values are separated by "," and by blanks; an item with nothing in it is a missing value.
    for (const QChar *part = p;;) {
      const QChar *partEnd = part;
      while (partEnd < recordEnd && *partEnd != u',')
        ++partEnd;
      bool partHasToken = false;
      for (const QChar *q = part; q < partEnd;) {
        while (q < partEnd && isSpace(*q))
          ++q;
        if (q >= partEnd)
          break;
        const QChar *tokenEnd = q;
        while (tokenEnd < partEnd && !isSpace(*tokenEnd))
          ++tokenEnd;
        record.push_back(token(q, tokenEnd));
        partHasToken = true;
        q = tokenEnd;
      }
      // A comma counts as content even with nothing around it, so ",," is a record of three
      // missing values. Blank text after the last ";" doesn't count; with a single parameter it
      // would otherwise match the width and add an empty reading.
      anyText |= partHasToken || partEnd < recordEnd;
      if (!partHasToken)
        record.push_back(kNaN);
      if (partEnd >= recordEnd)
        break;
      part = partEnd + 1;
    }
    if (anyText && int(record.size()) == width) {
      // Tested before adding, so exactly BroMaxReadings records are accepted and the next one of
      // the right length stops the parse. The records already read stay in data.
      if (data.LineCount() >= BroMaxReadings)
        return false;
      data.AddLine(record);
    }
    p = recordEnd < end ? recordEnd + 1 : end;
  }
  return true;
}

// Reading -------------------------------------------------------------------------------------------

bool ReadBroXMLFile(const QString &FileName, TDaneSondowania &Test, QString *message)
{
  if (!QFileInfo(FileName).isFile())
    return false;
  xml::Document document;
  if (!document.loadFromFile(FileName)) {
    if (message)
      *message = QStringLiteral("File %1 is damaged: %2").arg(FileName, document.error().toString());
    return false;
  }
  const xml::Element *survey = findSurvey(document.root());
  const xml::Element *parameters = childByLocalName(survey, u"parameters");
  if (!parameters)
    return false;

  TXMLCPTData data;
  int index = 0;
  for (const auto &child : parameters->allChildren()) {
    if (!inCptNamespace(child)) {
      if (message)
        *message = QStringLiteral("Error parsing \"parameters\" section. Unknown namespace \"%1\"")
                       .arg(prefixOf(child->name()));
      return false;
    }
    const bool exists = child->text().trimmed().compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0;
    // Parameters that weren't measured are listed too, since a record must hold a value for each
    // parameter; leaving one out would change the width and the column numbers.
    data.ChannelList.AddNem(localName(child->name()).toString(), index++, exists);
  }

  const xml::Element *values = childByLocalName(
      childByLocalName(childByLocalName(survey, u"conePenetrationTest"), u"cptResult"), u"values");
  if (!values)
    return false;
  if (!ParseBroValues(values->text(), data)) {
    if (message)
      *message = QStringLiteral("A channel of the file holds more than %1 readings").arg(BroMaxReadings);
    return false;
  }
  data.SortDepths();

  bool hasDepth = false;
  for (int i = 0; i < data.ChannelList.Count(); ++i)
    hasDepth |= data.ChannelList.Get(i)->Exists && data.ChannelList.Get(i)->CPTNumber == 0;
  // This is the first change to the test. Without a measured depth its row count isn't set here,
  // and fill cuts or pads the columns to the count the test has.
  if (hasDepth)
    Test.SetCount(data.LineCount());

  const auto fill = [&](int channelNr, int column) {
    TKanal *channel = Test.NewChannel(channelNr);
    if (!channel)
      return;
    std::vector<double> values(size_t(Test.Count()), kNaN);
    for (int row = 0; row < int(values.size()) && row < data.LineCount(); ++row)
      values[size_t(row)] = data.Value(row, column);
    channel->SetValues(std::move(values));
  };
  const auto measured = [&](const char *name) {
    const int i = data.ChannelList.IndexOfName(QLatin1String(name));
    return i >= 0 && data.ChannelList.Get(i)->Exists ? i : -1;
  };
  for (int i = 0; i < data.ChannelList.Count(); ++i) {
    const TXMLChannelDefinition *definition = data.ChannelList.Get(i);
    if (definition->Exists && definition->CPTNumber >= 0)
      fill(definition->CPTNumber, i);
  }
  // With both the penetration length and the depth measured, the depth stands in channel 0; the
  // length is kept in the length channel and the depth also in the depth channel, so neither is lost.
  const int length = measured("penetrationLength"), depth = measured("depth");
  if (length >= 0 && depth >= 0 && Test.Count() > 0) {
    fill(59, length);
    fill(60, depth);
  }
  return Test.Count() > 2;
}

// Detection -------------------------------------------------------------------------------------------

QString XmlRootElementName(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // A root element that starts beyond the first 64 KiB isn't found and gives an empty name.
  QByteArray head = file.read(64 * 1024);
  QString text;
  if (head.size() >= 2 && (uchar(head[0]) == 0xFF || uchar(head[0]) == 0xFE)) {
    const bool le = uchar(head[0]) == 0xFF;
    head.chop(head.size() % 2);
    for (qsizetype i = 2; i + 1 < head.size(); i += 2)
      text.append(QChar(le ? ushort(uchar(head[i]) | (uchar(head[i + 1]) << 8))
                           : ushort(uchar(head[i + 1]) | (uchar(head[i]) << 8))));
  } else {
    text = QString::fromUtf8(head);
  }
  qsizetype p = 0;
  // Each turn looks at the next "<" and jumps past a declaration or a comment until a real tag
  // appears. Comments are tested before other "<!" constructs because a comment may contain ">",
  // where the plainer search would stop too early.
  while (p < text.size()) {
    p = text.indexOf(u'<', p);
    if (p < 0 || p + 1 >= text.size())
      return {};
    const QChar next = text[p + 1];
    if (next == u'?') {
      p = text.indexOf(QLatin1String("?>"), p);
    } else if (text.mid(p, 4) == u"<!--") {
      p = text.indexOf(QLatin1String("-->"), p);
    } else if (next == u'!') {
      p = text.indexOf(u'>', p);
    } else {
      qsizetype e = p + 1;
      while (e < text.size() && !isSpace(text[e]) && text[e] != u'>' && text[e] != u'/')
        ++e;
      return localName(text.mid(p + 1, e - p - 1)).toString();
    }
    if (p < 0)
      return {};
    ++p;
  }
  return {};
}

bool IsBroXMLFile(const QString &FileName)
{
  const QString root = XmlRootElementName(FileName);
  // Compared case-sensitively on the local name, so the prefix of the root doesn't matter. A file
  // that can't be opened gives an empty name and hence false.
  return root == u"GeotechnicalCPTSurvey" || root == u"dispatchDataResponse";
}

bool IsGeotekFile(const QString &FileName)
{
  return XmlRootElementName(FileName) == u"LogProject";
}
