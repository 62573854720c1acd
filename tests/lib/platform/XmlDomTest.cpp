/*
 * Checks the XML document class through its whole cycle: bytes are parsed into a tree, names are
 * looked up whatever their case, the tree is edited, saved and parsed again. Faults are compared
 * by line and column, good documents by their values or by expectSameTree, which walks two trees
 * together. Many inputs are laid out to put a special byte, a name or a size just before, on and
 * after a limit of the reader or of its storage. The later tests look at what the storage
 * promises: strings that outlive their document and long texts that stay bytes until asked for.
 */
#include "XmlDom.h"

#include "Text8Bit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

QByteArray u8(const char *s)
{
  // The length is taken up to the first zero byte, so data that contain a NUL have to be built
  // with an explicit length instead.
  return QByteArray(s);
}

xml::Document parsed(const QByteArray &data)
{
  xml::Document doc;
  // A failure is recorded without ending the test. The document is returned all the same, with an
  // empty root that can still be used.
  EXPECT_TRUE(doc.loadFromData(data)) << doc.error().toString().toStdString();
  return doc;
}

// Structural equality, names and values compared exactly.
void expectSameTree(const xml::Element &a, const xml::Element &b)
{
  // ASSERT leaves this call alone, not the test around it, and a parent goes on with its next
  // child. Counts are asserted before the loops that index by them, so a shorter second list is
  // not read past its end.
  ASSERT_EQ(a.name(), b.name());
  EXPECT_EQ(a.text(), b.text()) << a.name().toStdString();
  ASSERT_EQ(a.attributes().size(), b.attributes().size());
  for (size_t i = 0; i < a.attributes().size(); ++i) {
    EXPECT_EQ(a.attributes()[i].name(), b.attributes()[i].name());
    EXPECT_EQ(a.attributes()[i].value(), b.attributes()[i].value());
  }
  ASSERT_EQ(a.childCount(), b.childCount());
  for (int i = 0; i < a.childCount(); ++i)
    expectSameTree(*a.child(i), *b.child(i));
}

} // namespace

TEST(XmlDom, LenientNamesAndRepeatedAttributesSurviveARoundTrip)
{
  const QByteArray src = u8("<Translation>\n"
                            "  <1 A=\"x\" a=\"y\">one</1>\n"
                            "  <-2 Name=\"p\" Name=\"q\" Name=\"r\"/>\n"
                            "</Translation>\n");
  // Names that begin with a digit or a hyphen break the XML standard but are read and written as
  // they stand, as are attributes repeated within an element.
  xml::Document doc = parsed(src);
  xml::Element *root = doc.root();
  ASSERT_EQ(root->childCount(), 2);
  xml::Element *one = root->findChild(u"1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->text(), "one");
  ASSERT_EQ(one->attributes().size(), 2u);
  EXPECT_EQ(one->attributes()[0].name(), "A");
  EXPECT_EQ(one->attributes()[1].name(), "a");
  EXPECT_EQ(one->attribute(u"a"), "x"); // first of the name, whatever its case
  EXPECT_EQ(one->attributeValues(u"A"), (std::vector<QString>{"x", "y"}));
  EXPECT_EQ(root->findChild(u"-2")->attributeValues(u"name"), (std::vector<QString>{"p", "q", "r"}));
  // The search looks at children, so an element does not find itself.
  EXPECT_EQ(root->findChild(u"TRANSLATION"), nullptr);
  EXPECT_EQ(doc.root()->name(), "Translation");

  const QByteArray saved = doc.saveToData();
  EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_TRUE(saved.contains("<1 A=\"x\" a=\"y\">one</1>"));
  xml::Document again = parsed(saved);
  expectSameTree(*doc.root(), *again.root());
  // A second save gives the same bytes, so repeated loading and saving does not change a file.
  EXPECT_EQ(again.saveToData(), saved);
  // Saved without layout, read and saved with it, the document gives the same bytes again: the
  // line breaks and indents between elements are not kept as text.
  EXPECT_EQ(parsed(doc.saveToData(false)).saveToData(), saved);
}

// Names are found whatever their case, ASCII or not, and only a name of the same letters is found.
TEST(XmlDom, NamesAreFoundIgnoringCaseAndNothingElse)
{
  // The pairs '@' and '`', and '[' and '{', lie 0x20 apart just like capital and small letters, so
  // a comparison that merely masks that bit would wrongly match them. U+212A is the Kelvin sign,
  // which folds to k. U+10400 and U+10428 are a capital and its small letter stored as surrogate
  // pairs, so a fold of single 16-bit units would miss them.
  struct Case {
    const char16_t *stored;
    const char16_t *asked;
    bool found;
  } cases[] = {
      {u"DepthScale", u"depthscale", true},
      {u"DepthScale", u"DEPTHSCALE", true},
      {u"DepthScale", u"DepthScalf", false},
      {u"DepthScale", u"DepthScal", false},
      {u"Zone@", u"zone`", false},
      {u"a[b", u"A{B", false},
      {u"\u00C4rger", u"\u00E4RGER", true},
      {u"\u212Aelvin", u"kelvin", true},
      {u"\u212Aelvin", u"Kelvin", true},
      {u"\u00C4rger", u"Arger", false},
      {u"x\U00010400", u"X\U00010428", true},
      {u"x\U00010400", u"x\U00010401", false},
  };
  for (const Case &c : cases) {
    xml::Element element(QStringLiteral("e"));
    // The same stored name serves as an attribute and as a child, so that both searches are held
    // to the same rule.
    element.addAttribute(QString::fromUtf16(c.stored), QStringLiteral("v"));
    element.addChild(QString::fromUtf16(c.stored));
    const QString asked = QString::fromUtf16(c.asked);
    EXPECT_EQ(element.findAttribute(asked) != nullptr, c.found) << asked.toStdString();
    EXPECT_EQ(element.findChild(asked) != nullptr, c.found) << asked.toStdString();
  }
}

TEST(XmlDom, MalformedDocumentsGiveAnErrorWithPosition)
{
  struct Case {
    const char *data;
    int line;
    int column;
  };
  // Lines and columns count from 1. A cut-off document is reported one place past its end: the
  // third line of the first case has five characters, so the column is 6. A value that is never
  // closed is reported at its opening quote instead, the sixth character of <b x='1.
  const Case cases[] = {
      {"<a>\n  <b x=\"1\">text</b>\n  <c>", 3, 6},  // truncated: end of file
      {"<a>\n<b></a>", 2, 4},                       // end tag does not match
      {"<a x=\"1></a>", 1, 9},                      // '<' inside a runaway value
      {"<a>\n<b x='1", 2, 6},                       // value never closed
      {"<a x=1></a>", 1, 6},                        // unquoted value
      {"<a>&bogus;</a>", 1, 4},                     // unknown entity
      {"<a>&#0;</a>", 1, 4},                        // NUL by reference
      {"<a>&#xD800;</a>", 1, 4},                    // surrogate by reference
      {"<a></a><b/>", 1, 8},                        // second root
      {"hello", 1, 1},                              // not XML at all
      {"", 1, 1},                                   // empty
      {"<a><!-- never closed </a>", 1, 26},         // comment without end
      {"<a><![CDATA[x</a>", 1, 18},                 // CDATA without end
      {"<?xml version=\"1.0\"?>\n<ä>\n  <>", 3, 4}, // empty name; column counts characters
  };
  for (const Case &c : cases) {
    xml::Document doc;
    EXPECT_FALSE(doc.loadFromData(u8(c.data))) << c.data;
    EXPECT_FALSE(doc.error().message.isEmpty()) << c.data;
    EXPECT_EQ(doc.error().line, c.line) << c.data << " -> " << doc.error().toString().toStdString();
    EXPECT_EQ(doc.error().column, c.column) << c.data << " -> " << doc.error().toString().toStdString();
    // After a failure the root is there but empty; no half-built tree is left to be taken for a
    // result.
    EXPECT_TRUE(doc.root()->name().isEmpty());
    EXPECT_EQ(doc.root()->childCount(), 0);
  }
  xml::Document doc;
  // The length is passed because the NUL would otherwise end the data. The first bad byte follows
  // the three characters of <a>, hence column 4.
  EXPECT_FALSE(doc.loadFromData(QByteArray("<a>\0\x01\x02</a>", 11)));
  EXPECT_TRUE(doc.error().toString().contains("line 1, column 4")) << doc.error().toString().toStdString();
}

// Values are read in blocks of sixteen bytes: whatever needs a second look ('&', CR, '<', bytes
// beyond ASCII, the quote) reads the same at every place in a block and near the end of the data.
TEST(XmlDom, AttributeValuesReadAlikeWhereverTheirSpecialBytesFall)
{
  const struct {
    QByteArray raw; // as written in the value
    QString read;   // as read back; empty for an error
    const char *error;
  } specials[] = {
      {"", "", nullptr},
      {"&amp;", "&", nullptr},
      {"&#233;", QStringLiteral("é"), nullptr}, // a reference beyond ASCII
      {"\r", "\n", nullptr},
      {"\r\n", "\n", nullptr},
      {"\xC3\xA9", QStringLiteral("é"), nullptr},
      {"'", "'", nullptr},
      {"<", "", "'<' in an attribute value"},
  };
  // The element ends the data or has 40 blanks after it, so reading a whole block past the value
  // is possible in one case and not in the other.
  const QByteArray tails[] = {"", QByteArray(40, ' ')};
  // Up to 40 letters in front move the special bytes through every place of a sixteen-byte block
  // more than twice. The lengths behind them put the closing quote close to the special bytes, or
  // about one block further on.
  for (const auto &sp : specials)
    for (int before = 0; before <= 40; ++before)
      for (int after : {0, 1, 15, 16, 17}) {
        for (const QByteArray &tail : tails) {
          const QByteArray value = QByteArray(before, 'a') + sp.raw + QByteArray(after, 'b');
          const QByteArray data = "<r x=\"" + value + "\"/>" + tail;
          SCOPED_TRACE(data.toStdString());
          xml::Document doc;
          if (sp.error) {
            EXPECT_FALSE(doc.loadFromData(data));
            EXPECT_EQ(doc.error().message, sp.error);
            // The value begins in column 7, after the six characters of <r x=" in front. With
            // three letters before it, '<' stands in column 10.
            EXPECT_EQ(doc.error().column, 7 + before);
            continue;
          }
          ASSERT_TRUE(doc.loadFromData(data)) << doc.error().toString().toStdString();
          // Reads the value through the view, which must have references and line ends already
          // replaced.
          EXPECT_EQ(doc.root()->attributes()[0].valueView(),
                    QString(before, 'a') + sp.read + QString(after, 'b'));
        }
        // Cut off inside the value.
        const QByteArray cut =
            "<r x=\"" + QByteArray(before, 'a') + (sp.error ? "" : sp.raw) + QByteArray(after, 'b');
        // A value with '<' is cut without that byte, whose own error would come before the missing
        // quote.
        xml::Document doc;
        EXPECT_FALSE(doc.loadFromData(cut));
        EXPECT_EQ(doc.error().message, "attribute value never closed") << cut.toStdString();
        // The column is that of the opening quote, wherever the data end.
        EXPECT_EQ(doc.error().column, 6);
      }
}

// Elements of one name mostly repeat their attribute names: names that only begin alike, differ
// in case or come in another order still read as written.
TEST(XmlDom, RepeatedElementsReadTheirOwnNames)
{
  // Neighbouring elements differ from the usual ID and G in one respect: a longer or shorter name,
  // another case, another order, one attribute more or none, no blank between attributes, blanks
  // around '=' or single quotes. The long names have 11, 16 and 17 letters and differ in the last
  // letter or by its absence, which a comparison of the first eight or sixteen bytes would miss.
  const QByteArray data =
      "<r>\n"
      "<F ID=\"1\" G=\"2\"/><F ID=\"1\" G=\"2\"/>\n"
      "<F IDX=\"1\" G=\"2\"/><F I=\"1\" G=\"2\"/><F id=\"1\" g=\"2\"/>\n"
      "<F G=\"1\" ID=\"2\"/><F ID=\"1\" G=\"2\" H=\"3\"/><F/><F ID=\"1\"G=\"2\"/>\n"
      "<FF ID=\"1\"/><f ID=\"1\"/><F ID = \"1\" G= '2'/>\n"
      "<Abcdefghijk Abcdefghijk=\"1\"/><Abcdefghijl Abcdefghijk=\"1\"/><Abcdefghijl Abcdefghijl=\"1\"/>\n"
      "<Abcdefghijklmnopq Abcdefghijklmnopq=\"1\"/><Abcdefghijklmnopq Abcdefghijklmnop=\"1\"/>\n"
      "<F ID=\"1\" G=\"2\"></F><F ID=\"1\" G=\"2\"/></r>";
  const std::vector<std::pair<QString, QStringList>> expected = {
      {"F", {"ID", "G"}},
      {"F", {"ID", "G"}},
      {"F", {"IDX", "G"}},
      {"F", {"I", "G"}},
      {"F", {"id", "g"}},
      {"F", {"G", "ID"}},
      {"F", {"ID", "G", "H"}},
      {"F", {}},
      {"F", {"ID", "G"}},
      {"FF", {"ID"}},
      {"f", {"ID"}},
      {"F", {"ID", "G"}},
      {"Abcdefghijk", {"Abcdefghijk"}},
      {"Abcdefghijl", {"Abcdefghijk"}},
      {"Abcdefghijl", {"Abcdefghijl"}},
      {"Abcdefghijklmnopq", {"Abcdefghijklmnopq"}},
      {"Abcdefghijklmnopq", {"Abcdefghijklmnop"}},
      {"F", {"ID", "G"}},
      {"F", {"ID", "G"}},
  };
  xml::Document doc = parsed(data);
  ASSERT_EQ(doc.root()->childCount(), int(expected.size()));
  for (int i = 0; i < doc.root()->childCount(); ++i) {
    const xml::Element *e = doc.root()->child(i);
    EXPECT_EQ(e->name(), expected[size_t(i)].first) << i;
    QStringList names;
    for (const xml::Attribute &a : e->attributes())
      names << a.name();
    // Names are compared exactly, so ID in place of id, taken over from an earlier element, would
    // fail.
    EXPECT_EQ(names, expected[size_t(i)].second) << i;
  }
  // A known name cut off by the end of the data is an error as any other.
  const struct {
    const char *data;
    const char *message;
    int column;
  } cut[] = {
      {"<r><a/><a", "unexpected end of file in a start tag", 10},
      {"<r><a x=\"1\"/><a x", "'=' expected after attribute x", 18},
  };
  // Both errors are reported just past the end: the first text has 9 characters and gives column
  // 10, the second has 17 and gives column 18. The attribute name x is complete, so what is
  // missing there is the '='.
  for (const auto &c : cut) {
    xml::Document bad;
    EXPECT_FALSE(bad.loadFromData(c.data));
    EXPECT_EQ(bad.error().message, c.message) << c.data;
    EXPECT_EQ(bad.error().column, c.column) << c.data;
  }
}

// The input is checked in stretches before anything is built: a NUL byte is reported where it
// stands, before any other fault, and the element bound at the '<' that passes it.
TEST(XmlDom, NulBytesAndTheElementBoundAreFoundWhereverTheyStand)
{
  const QByteArray text(12000, 'x');
  // The places surround 16 and the multiples 4080 and 8160, where a reader working in blocks or
  // stretches is most likely to slip. Places 0 to 2 overwrite the start tag itself, and the NUL
  // must still be named rather than the broken tag.
  for (int at : {0, 1, 2, 15, 16, 17, 40, 4078, 4079, 4080, 4081, 8159, 8160, 8161, 11999}) {
    QByteArray data = "<r>" + text + "</r>";
    data[at] = '\0';
    xml::Document doc;
    EXPECT_FALSE(doc.loadFromData(data));
    EXPECT_TRUE(doc.error().message.contains("NUL")) << at;
    EXPECT_EQ(doc.error().line, 1);
    EXPECT_EQ(doc.error().column, at + 1) << at;
  }
  // The bound is inclusive: this many '<' are still accepted by the count, and one more is not.
  const qsizetype max = xml::Document::MaxElements;
  for (int shift : {0, 1, 15, 16, 4078, 4079, 4080}) {
    SCOPED_TRACE(shift);
    // Leading text makes the document wrong anyway. Its ordinary error shows that the count let
    // the data pass, and the other message that it did not, without building a huge tree. The
    // shift moves the deciding '<' across block ends.
    const QByteArray lead = "x" + QByteArray(shift, 'y');
    xml::Document doc;
    EXPECT_FALSE(doc.loadFromData(lead + QByteArray(max, '<')));
    EXPECT_EQ(doc.error().message, "text before the root element"); // counted, not refused
    EXPECT_FALSE(doc.loadFromData(lead + QByteArray(max + 1, '<')));
    EXPECT_TRUE(doc.error().message.startsWith("more than")) << doc.error().message.toStdString();
    // The '<' numbered max + 1 stands that many places after the leading text.
    EXPECT_EQ(doc.error().column, lead.size() + max + 1);
    // The NUL follows the '<' that passes the bound and one more letter, so it stands at max + 3
    // after the lead. It is reported although the bound was passed earlier in the data.
    EXPECT_FALSE(doc.loadFromData(lead + QByteArray(max + 1, '<') + "z" + '\0'));
    EXPECT_TRUE(doc.error().message.contains("NUL"));
    EXPECT_EQ(doc.error().column, lead.size() + max + 3);
  }
}

TEST(XmlDom, DeepNestingIsRefusedCleanly)
{
  // Builds balanced tags: a depth of 2 gives <e><e></e></e>.
  auto nested = [](int depth) {
    QByteArray d;
    for (int i = 0; i < depth; ++i)
      d += "<e>";
    for (int i = 0; i < depth; ++i)
      d += "</e>";
    return d;
  };
  xml::Document doc;
  EXPECT_TRUE(doc.loadFromData(nested(256)));
  // 256 levels are accepted and the next one is refused.
  EXPECT_FALSE(doc.loadFromData(nested(257)));
  EXPECT_TRUE(doc.error().message.contains("deeper")) << doc.error().toString().toStdString();
  // A depth at which unlimited recursion would exhaust the stack. The column shows where reading
  // stopped: 256 start tags of three characters come first, so the tag too many begins at 769.
  EXPECT_FALSE(doc.loadFromData(nested(1000000)));
  EXPECT_EQ(doc.error().column, 256 * 3 + 1);
}

TEST(XmlDom, ReadsUtf16WithByteOrderMark)
{
  const QString text =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Wurzel Straße=\"Öl\">€ 5</Wurzel>");
  for (bool bigEndian : {false, true}) {
    QByteArray data = text8::toUtf16LE(text, true);
    // Swapping the bytes of each pair turns the text, and the mark in front of it, into big-endian
    // order. The mark is what tells the reader which order it has.
    if (bigEndian)
      for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        std::swap(data[i], data[i + 1]);
    xml::Document doc = parsed(data);
    EXPECT_EQ(doc.root()->name(), QStringLiteral("Wurzel"));
    // Case is folded letter by letter, so ß does not match SS and the given fallback comes back.
    // The capital Ö further on is a value and is returned as stored.
    EXPECT_EQ(doc.root()->attribute(u"STRASSE", "none"), "none");
    EXPECT_EQ(doc.root()->attribute(QStringLiteral("straße")), QStringLiteral("Öl"));
    EXPECT_EQ(doc.root()->text(), QStringLiteral("€ 5"));
    // Saved as UTF-8 whatever it was read from.
    EXPECT_TRUE(doc.saveToData().contains("<Wurzel Stra\xC3\x9F"
                                          "e=\"\xC3\x96l\">\xE2\x82\xAC 5</Wurzel>"));
  }
  // The mark at the start of the data is not part of the text.
  xml::Document bom = parsed("\xEF\xBB\xBF<a>\xC3\xA4</a>");
  EXPECT_EQ(bom.root()->text(), QStringLiteral("ä"));
}

TEST(XmlDom, EntitiesCDataAndEscaping)
{
  // The document type, the processing instruction and the comments around the root are read past
  // and leave nothing in the tree.
  xml::Document doc = parsed("<!DOCTYPE r [ <!ELEMENT r ANY> ]>\n"
                             "<?pi ignored?><!-- c -->\n"
                             "<r v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;\" w='say \"hi\"'>"
                             "a&amp;b<![CDATA[<not> &amp; markup]]>c</r><!-- after -->\n");
  EXPECT_EQ(doc.root()->attribute(u"v"), QStringLiteral("<>&\"'AB€"));
  EXPECT_EQ(doc.root()->attribute(u"w"), "say \"hi\"");
  // Three pieces are joined into one text. Inside CDATA nothing is decoded, so &amp; keeps its
  // five characters there, while the reference before it becomes '&'.
  EXPECT_EQ(doc.root()->text(), "a&b<not> &amp; markupc");

  xml::Document out;
  xml::Element *r = out.createRoot("r");
  r->setAttribute("v", "<a & \"b\" 'c'>\n\tline");
  r->addChild("t")->setText("x < y && z > \"q\"\r\n");
  const QByteArray saved = out.saveToData();
  // Line feed and tab are written by number in a value, because XML readers turn the plain
  // characters into blanks there. Both kinds of quote are escaped as well.
  EXPECT_TRUE(saved.contains("v=\"&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;&#10;&#9;line\""))
      << saved.constData();
  // In a text, quotes and the line feed can stay as they are. The carriage return needs its
  // number, since a plain one would be read back as part of a line end.
  EXPECT_TRUE(saved.contains("<t>x &lt; y &amp;&amp; z &gt; \"q\"&#13;\n</t>")) << saved.constData();
  // Control characters by number in a text, a NUL dropped, tab and line feed as they are.
  xml::Document controls;
  // The literal is split because b and c are hexadecimal digits and would be taken into the
  // escapes before them. The NUL is added apart from it as a character, giving nine characters, a
  // NUL and f.
  controls.createRoot("c")->setText(QString::fromLatin1("a\x01"
                                                        "b\x1f"
                                                        "c\td\ne",
                                                        9) +
                                    QChar(0) + u'f');
  EXPECT_TRUE(controls.saveToData().contains("<c>a&#1;b&#31;c\td\nef</c>"))
      << controls.saveToData().constData();
  // The escaped text must read back as the values that were set, carriage return included.
  xml::Document back = parsed(saved);
  expectSameTree(*out.root(), *back.root());
}

TEST(XmlDom, NamespacePrefixesArePlainNameText)
{
  xml::Document doc = parsed("<ns:Root xmlns:ns=\"urn:x\"><ns:Item xsi:type=\"t\">1</ns:Item></ns:Root>");
  EXPECT_EQ(doc.root()->name(), "ns:Root");
  // The declaration is an ordinary attribute found by its full name. A prefix needs no declaration
  // either, as xsi shows.
  EXPECT_EQ(doc.root()->attribute(u"XMLNS:NS"), "urn:x");
  xml::Element *item = doc.root()->findChild(u"NS:item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->attribute(u"xsi:type"), "t");
  // The part after the colon does not match alone, because the prefix belongs to the name.
  EXPECT_EQ(doc.root()->findChild(u"Item"), nullptr);
}

TEST(XmlDom, TextRules)
{
  xml::Document doc = parsed("<r>\r\n"
                             "  <Values>[1.5;;2]</Values>\n"
                             "  <Blank>  </Blank>\n"
                             "  <Padded>  a b  </Padded>\n"
                             "  <Lines>one\r\ntwo\rthree</Lines>\n"
                             "  <Mixed>head<i/>  <!--x-->tail</Mixed>\n"
                             "  <Empty></Empty>\n"
                             "</r>");
  xml::Element *r = doc.root();
  // Blanks and line breaks between child elements are layout and do not count as the parent's
  // text.
  EXPECT_EQ(r->text(), "");
  EXPECT_EQ(r->findChild(u"values")->text(), "[1.5;;2]");
  // An element without children keeps its blanks, even when they are its whole text.
  EXPECT_EQ(r->findChild(u"Blank")->text(), "  ");
  EXPECT_EQ(r->findChild(u"Padded")->text(), "  a b  ");
  // A carriage return, with or without a line feed after it, is read as one line feed.
  EXPECT_EQ(r->findChild(u"Lines")->text(), "one\ntwo\nthree");
  // The pieces around the child are joined, and the blanks between the child and the comment are
  // dropped.
  EXPECT_EQ(r->findChild(u"Mixed")->text(), "headtail");
  EXPECT_EQ(r->findChild(u"Empty")->text(), "");
  xml::Document again = parsed(doc.saveToData());
  expectSameTree(*doc.root(), *again.root());
  // Text is written before the children, so its place among them is not kept: tail stood after the
  // child and is saved in front of it.
  EXPECT_TRUE(doc.saveToData().contains("<Mixed>headtail<i/></Mixed>"));

  // Text that looks like layout or like a byte-order mark must still survive saving.
  xml::Document odd = parsed("<r><m><![CDATA[ ]]><i/></m><z>\xEF\xBB\xBFx</z></r>");
  // CDATA marks the blank as meant, so it is kept although a child follows.
  EXPECT_EQ(odd.root()->findChild(u"m")->text(), " ");
  EXPECT_EQ(odd.root()->findChild(u"z")->text(), QString(QChar(0xFEFF)) + u'x');
  // Both layouts are tried, because added line breaks must not turn into text and the blank must
  // not be taken for layout.
  for (bool pretty : {true, false})
    expectSameTree(*odd.root(), *parsed(odd.saveToData(pretty)).root());
}

TEST(XmlDom, EditingAndFileRoundTrip)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("out.xml");
  xml::Document doc;
  xml::Element *root = doc.createRoot("Config");
  xml::Element *a = root->findOrAddChild("Section");
  // The second call finds the existing child whatever its case and returns the same pointer
  // instead of adding another.
  EXPECT_EQ(root->findOrAddChild("SECTION"), a);
  a->setAttribute("Key", "1");
  a->setAttribute("key", "2"); // replaces, keeps the stored name
  // addAttribute does not look for an equal name, so two entries are there afterwards, with the
  // values 2 and 3.
  a->addAttribute("KEY", "3");
  EXPECT_EQ(a->attributeValues(u"key"), (std::vector<QString>{"2", "3"}));
  EXPECT_EQ(a->attributes()[0].name(), "Key");
  xml::Element *b = root->addChild("Other");
  EXPECT_EQ(b->parent(), root);
  EXPECT_EQ(root->children(u"other").size(), 1u);
  EXPECT_TRUE(root->removeChild(b));
  EXPECT_FALSE(root->removeChild(b));
  // Removes the entries of that name in any case, so both go at once.
  a->removeAttributes(u"KEY");
  EXPECT_TRUE(a->attributes().empty());
  a->setText("x");
  ASSERT_TRUE(doc.saveToFile(path));

  xml::Document back;
  ASSERT_TRUE(back.loadFromFile(path)) << back.error().toString().toStdString();
  expectSameTree(*doc.root(), *back.root());
  EXPECT_FALSE(back.loadFromFile(dir.filePath("missing.xml")));
  EXPECT_FALSE(back.error().message.isEmpty());
  EXPECT_FALSE(doc.saveToFile(dir.filePath("no/such/dir/out.xml")));
  // Neither the failed load nor the failed save has left anything in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.xml"});
}

// Elements, attribute lists and values share the storage of their document: lists that grow, values
// of every size (short, larger than a piece of that storage, larger than any), values replaced and
// children removed and added again all read back as set, before and after a round trip.
TEST(XmlDom, EditedDocumentsHoldWhatWasSet)
{
  const int sizes[] = {0, 1, 7, 4000, 20000, 40000, 100000};
  xml::Element standalone("Root");
  xml::Document doc;
  // The same edits are made on an element without a document and on the root of one, so that both
  // ways of owning storage are covered and can be compared at the end.
  for (xml::Element *root : {&standalone, doc.createRoot("Root")}) {
    xml::Element *wide = root->addChild("Wide");
    // The sizes repeat after seven attributes: number 10 has size index 3 and holds 4000 times the
    // letter k.
    for (int i = 0; i < 40; ++i)
      wide->addAttribute("a" + QString::number(i), QString(sizes[i % 7], QChar(u'a' + i % 26)));
    // One value shrinks from 4000 characters and the next grows from 20000 to 30000. The first is
    // found under another case and keeps its place in the list.
    wide->setAttribute("A3", "short now");
    wide->setAttribute("a4", QString(30000, u'z'));
    xml::Element *many = root->addChild("Many");
    for (int i = 0; i < 1000; ++i)
      many->addChild("c")->setAttribute("n", QString::number(i));
    // Removal shifts the rest down: after k removals the child numbered 2k stands at index k. At i
    // = 4 the children 0 and 2 are gone, and index 2 holds number 4. The odd numbers remain.
    for (int i = 0; i < 1000; i += 2)
      ASSERT_TRUE(many->removeChild(many->child(i / 2)));
    xml::Element *cleared = root->addChild("Cleared");
    cleared->addChild("gone")->setText("x");
    // The child with its text goes; the one added afterwards must be the sole child.
    cleared->clearChildren();
    cleared->addChild("back")->setAttribute("v", "1");

    {
      // Reads through a constant pointer, so the checks themselves cannot change the tree.
      const xml::Element *r = root;
      ASSERT_EQ(r->childCount(), 3);
      const xml::Element *m = r->child(1);
      ASSERT_EQ(m->childCount(), 500);
      for (int i = 0; i < 500; ++i)
        ASSERT_EQ(m->child(i)->attribute(u"n"), QString::number(2 * i + 1));
      const xml::Element *w = r->child(0);
      ASSERT_EQ(w->attributes().size(), 40u);
      for (int i = 0; i < 40; ++i) {
        const QString expected = i == 3   ? QStringLiteral("short now")
                                 : i == 4 ? QString(30000, u'z')
                                          : QString(sizes[i % 7], QChar(u'a' + i % 26));
        EXPECT_EQ(w->attributes()[size_t(i)].value(), expected) << i;
        // The copied value and the view must agree for every size, the empty one included.
        EXPECT_EQ(w->attributes()[size_t(i)].valueView(), expected) << i;
      }
      ASSERT_EQ(r->child(2)->childCount(), 1);
      EXPECT_EQ(r->child(2)->child(0)->name(), "back");
    }
  }
  xml::Document back = parsed(doc.saveToData());
  // Both originals are compared with the copy read back, so they are also equal to each other.
  expectSameTree(standalone, *back.root());
  expectSameTree(*doc.root(), *back.root());
}

TEST(XmlDom, ReadStringsOutliveTheDocumentAndChangeIndependently)
{
  // Enough elements that the values cannot all come from one piece of storage.
  QByteArray data = "<r>";
  for (int i = 0; i < 3000; ++i)
    data += "<f id=\"" + QByteArray::number(i) + "\" v=\"value " + QByteArray::number(i * 7) + "\">t" +
            QByteArray::number(i) + "</f>";
  data += "</r>";
  // Declared outside the block, so that they outlive the document they are read from.
  QString first, second, last, text, kept;
  {
    xml::Document doc = parsed(data);
    ASSERT_EQ(doc.root()->childCount(), 3000);
    for (int i = 0; i < 3000; ++i) {
      const xml::Element *f = doc.root()->child(i);
      ASSERT_EQ(f->attribute(u"id"), QString::number(i));
      ASSERT_EQ(f->attribute(u"V"), "value " + QString::number(i * 7));
      ASSERT_EQ(f->text(), "t" + QString::number(i));
    }
    // Taken from the first, an early and the last element, so that they do not all depend on the
    // same piece of storage.
    first = doc.root()->child(0)->attribute(u"id");
    second = doc.root()->child(0)->attribute(u"v");
    last = doc.root()->child(2999)->attribute(u"v");
    text = doc.root()->child(2999)->text();
    kept = doc.root()->child(5)->attribute(u"v");
  }
  first.append(u"-appended");
  // After four characters are put in front, index 4 holds the v of value 0, which becomes the
  // capital in the expected text.
  second.prepend(u"pre-");
  second[4] = u'V';
  last.replace(QStringLiteral("value"), QStringLiteral("x"));
  text.append(QString(500, u'y'));
  EXPECT_EQ(first, "0-appended");
  EXPECT_EQ(second, "pre-Value 0");
  // Element 2999 has the value 2999 * 7 = 20993.
  EXPECT_EQ(last, "x 20993");
  EXPECT_EQ(text, "t2999" + QString(500, u'y'));
  EXPECT_EQ(kept, "value 35");
  // utf16 has to end with a zero, also for kept, which was not changed after its document was
  // gone.
  for (const QString *s : {&first, &second, &last, &text, &kept})
    EXPECT_EQ(s->utf16()[s->size()], 0) << s->toStdString();

  // A string changed while the document still holds the same value leaves the document alone.
  xml::Document doc = parsed("<r a=\"one\" b=\"two\">three</r>");
  QString a = doc.root()->attribute(u"a");
  // Changing the copy in length and then in place must detach it from the document, whose values
  // are compared afterwards.
  a.append(u"!");
  a[0] = u'O';
  EXPECT_EQ(a, "One!");
  EXPECT_EQ(doc.root()->attribute(u"a"), "one");
  EXPECT_EQ(doc.root()->attribute(u"b"), "two");
  EXPECT_EQ(doc.root()->text(), "three");
}

TEST(XmlDom, NonAsciiBytesReadAsQtDecodesThem)
{
  // Well-formed sequences of every length, noncharacters, and malformed bytes (lone continuation,
  // overlong form, encoded surrogate, beyond U+10FFFF, cut-off sequences at the end of a value).
  const char *values[] = {"\xC2\xB0"
                          "C",
                          "\xC2\xB5m \xE2\x82\xAC \xF0\x9F\x98\x80!",
                          "a\xEF\xBF\xBE"
                          "b\xEF\xBF\xBF"
                          "c\xEF\xB7\x90"
                          "d\xF0\x9F\xBF\xBF",
                          "x\x80y",
                          "\xC0\x80",
                          "\xED\xA0\x80",
                          "\xF4\x90\x80\x80",
                          "end\xE2\x82",
                          "end\xF0\x9F\x98",
                          "end\xC3",
                          "mid\xEF\xBB\xBF"
                          "dle",
                          "\xEF\xBB\xBF"
                          "lead"};
  for (const char *v : values) {
    const QByteArray bytes(v);
    // Malformed bytes do not make the document fail. The same bytes stand before a quote and
    // before '<', so a cut-off sequence at their end must not swallow the character that closes
    // the value or the text.
    xml::Document doc = parsed("<r a=\"" + bytes + "\">" + bytes + "</r>");
    // Qt's own decoding is the yardstick, so malformed bytes become the same replacement
    // characters, in the same number.
    QString expected = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
      expected.prepend(QChar(0xFEFF)); // kept as a character, not taken for a byte-order mark
    EXPECT_EQ(doc.root()->attribute(u"a"), expected) << bytes.toHex().constData();
    EXPECT_EQ(doc.root()->text(), expected) << bytes.toHex().constData();
  }
}

// Long ASCII texts stay bytes of the data until asked for; whatever follows them, they read as
// any text reads.
TEST(XmlDom, LongTextsReadAsAnyText)
{
  // Long enough to be kept as bytes; a plain run of digits needs no decoding.
  const QByteArray L(3000, '7');
  const QByteArray M = "[1;2;" + QByteArray(2000, '5') + "]";
  const struct {
    QByteArray body;  // between <a> and </a>
    QByteArray text;  // what text() gives
    bool heldAsBytes; // whether the text stays bytes of the data
    int children;
  } cases[] = {
      {L, L, true, 0},
      {M, M, true, 0},
      {L + "<!--c-->" + M, L + M, false, 0},
      {L + "<b/>", L, false, 1},
      {"<b/>" + L, L, false, 1},
      {L + "<![CDATA[x]]>", L + "x", false, 0},
      {L + "&amp;", L + "&", false, 0},
      {"  " + L, "  " + L, false, 0},
      {L + "\r\n" + M, L + "\n" + M, false, 0},
      {"\xC3\xA9" + L, QString::fromUtf8("\xC3\xA9" + L).toUtf8(), false, 0},
      {L + "<b/>  \n", L, false, 1},
      {L + "&amp;" + L, L + "&" + L, false, 0},
      {L + "\r" + L, L + "\n" + L, false, 0},
      {L + "\xC3\xA9" + L, QString::fromUtf8(L + "\xC3\xA9" + L).toUtf8(), false, 0},
      {L + "\xC3\xA9", QString::fromUtf8(L + "\xC3\xA9").toUtf8(), false, 0},
  };
  // A text is held as bytes when it is one unbroken ASCII piece. A comment, a child, CDATA, a
  // reference, blanks in front, a carriage return or a byte beyond ASCII makes it a string at
  // once, and so the text has to be put together without losing the long piece already read.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body.left(40).toStdString());
    xml::Document doc = parsed("<r><a x=\"1\">" + c.body + "</a></r>");
    const xml::Element *a = doc.root()->findChild(u"a");
    ASSERT_NE(a, nullptr);
    // This has to be asked before text, which turns the bytes into a string and leaves asciiText
    // null.
    EXPECT_EQ(!a->asciiText().isNull(), c.heldAsBytes);
    EXPECT_EQ(a->childCount(), c.children);
    EXPECT_EQ(a->text(), QString::fromUtf8(c.text));
    EXPECT_TRUE(a->asciiText().isNull()) << "asked for, the text is a string";
  }

  // Written back, a text held as bytes gives the bytes it was read from, and outlives moves of
  // the document; an element that is changed holds its new text.
  xml::Document doc = parsed("<r><a>" + M + "</a><b>" + L + "</b></r>");
  // Whatever the bytes refer to has to move along with the document, since everything below goes
  // through the new object.
  xml::Document moved = std::move(doc);
  // Saving without layout gives back the elements exactly as they were read, with the declaration
  // in front.
  EXPECT_EQ(moved.saveToData(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><a>" + M + "</a><b>" + L + "</b></r>");
  // The new text replaces the held bytes; otherwise the element would have two texts.
  moved.root()->child(1)->setText("x");
  EXPECT_TRUE(moved.root()->child(1)->asciiText().isNull());
  xml::Element e;
  e.setAsciiText("[1;2]");
  // Asked before text here too. Bytes set by hand are held even when they are as short as these.
  EXPECT_EQ(e.asciiText(), "[1;2]");
  EXPECT_EQ(e.text(), "[1;2]");
}
