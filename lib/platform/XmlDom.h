#pragma once
// A lenient XML DOM for the suite's own files. They are not always well-formed XML: element names
// may start with a digit or "-", and an element may repeat an attribute name. Names are matched
// without regard to case; repeated attributes keep their order.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace xml
{

class Arena;
struct ElementAccess; // the parser's way to fill an element without extra copies

// One attribute of an element. Its name and value live in the element's document, so an
// Attribute is valid as long as its element keeps it (until the element's attributes change).
class Attribute
{
public:
  const QString &name() const { return *m_name; }
  // A string of its own, which outlives the document.
  QString value() const { return m_size ? QString(reinterpret_cast<const QChar *>(m_value), m_size) : QString(); }
  // The value in place, valid while the attribute is.
  QStringView valueView() const { return QStringView(m_value, m_size); }

private:
  friend class Element;
  friend struct ElementAccess;
  const QString *m_name = nullptr; // interned in the document
  const char16_t *m_value = nullptr;
  qsizetype m_size = 0;
};

// Elements, their attribute lists and their names live in one arena per document (a root made on
// its own has an arena of its own): a file of hundreds of thousands of small elements is read and
// freed without an allocation or a reference count for each.
class Element
{
public:
  // A root of its own; children are made with addChild.
  explicit Element(const QString &name = {});
  ~Element();
  Element(const Element &) = delete;
  Element &operator=(const Element &) = delete;

  const QString &name() const { return *m_name; }
  void setName(const QString &name);
  Element *parent() const { return m_parent; }

  // Attributes -------------------------------------------------------------
  // In document order; valid until the attributes of this element change.
  std::span<const Attribute> attributes() const { return {m_attributes, m_attributeCount}; }
  // First attribute of that name (case-insensitive), nullptr when absent.
  const Attribute *findAttribute(QStringView name) const;
  bool hasAttribute(QStringView name) const { return findAttribute(name) != nullptr; }
  // Value of the first attribute of that name, or def when absent.
  QString attribute(QStringView name, const QString &def = {}) const;
  // Every value of that name, in document order (for repeated attributes).
  std::vector<QString> attributeValues(QStringView name) const;
  // Replaces the first attribute of that name, or appends one.
  void setAttribute(const QString &name, const QString &value);
  // Always appends, so a name may stand several times.
  void addAttribute(const QString &name, const QString &value);
  void removeAttributes(QStringView name);

  // Text content (character data and CDATA joined, entities resolved, line ends read as "\n") ---
  // A leaf keeps its text exactly, blanks included; beside child elements, runs of blanks only
  // (the indentation) are dropped.
  const QString &text() const;
  void setText(const QString &text);
  // Long texts of plain ASCII (the readings of a channel: millions of numbers) may be held as their
  // bytes, saving a UTF-16 copy of half the file; text() widens them on first use, so an element
  // that holds them must not be read from several threads at once. setAsciiText takes bytes below
  // 0x80 only and reads back as QString::fromLatin1 of them.
  void setAsciiText(QByteArray ascii);
  // The text as those bytes while it is held so; a null view otherwise (then read text()).
  QByteArrayView asciiText() const
  {
    return !m_strings || m_strings->ascii.isNull() ? QByteArrayView() : QByteArrayView(m_strings->ascii);
  }

  // Children ----------------------------------------------------------------
  int childCount() const { return int(m_childCount); }
  Element *child(int index) const;
  // First child of that name (case-insensitive), nullptr when absent.
  Element *findChild(QStringView name) const;
  // Every child of that name, in document order.
  std::vector<Element *> children(QStringView name) const;
  // In document order; valid until the children of this element change.
  std::span<Element *const> allChildren() const { return {m_children, m_childCount}; }
  Element *addChild(const QString &name);
  // First child of that name, created when absent.
  Element *findOrAddChild(const QString &name);
  // Removes and frees the child; false when it is not a child of this element.
  bool removeChild(Element *child);
  void clearChildren();

private:
  friend struct ElementAccess;
  // The text, for the elements that have one (most have none): kept in the arena beside them.
  struct Strings {
    QString text;
    QByteArray ascii; // the text while it is held as ASCII bytes; null otherwise
  };

  Element(const QString *name, Element *parent, Arena *arena);
  Attribute *growAttributes();
  Strings &strings(); // made on first use, and listed among those the arena's owner releases

  const QString *m_name;
  Element *m_parent = nullptr;
  Arena *m_arena;
  bool m_ownsArena = false;
  std::uint32_t m_textSlot = ~std::uint32_t(0); // in the arena's list of elements holding strings
  std::uint32_t m_attributeCount = 0;
  std::uint32_t m_attributeCapacity = 0;
  std::uint32_t m_childCount = 0;
  std::uint32_t m_childCapacity = 0;
  Attribute *m_attributes = nullptr;
  Element **m_children = nullptr;
  Strings *m_strings = nullptr;
};

struct ParseError {
  QString message;
  int line = 0;
  int column = 0;
  // "message (line L, column C)"
  QString toString() const;
};

class Document
{
public:
  static constexpr qsizetype MaxElements = 2'000'000;
  static constexpr qsizetype MaxAttributes = 8'000'000;

  Document();
  ~Document();
  Document(Document &&) noexcept;
  Document &operator=(Document &&) noexcept;

  // The root element; a new document has a root with an empty name until one is set or loaded.
  Element *root() const { return m_root.get(); }
  // Replaces the root with a new empty element of that name and returns it.
  Element *createRoot(const QString &name);

  // Reads UTF-8, or UTF-16 when the data start with a byte-order mark. On failure the document
  // keeps an empty root and error() says what and where. Elements nest at most 256 deep; only the
  // five predefined entities and character references are known (no DTD entities). A document
  // holds at most MaxElements elements and MaxAttributes attributes, so that a small hostile file
  // (an archive that inflates into millions of elements) cannot take all memory; the elements are
  // counted before any is built. Long ASCII texts stay in the data, which the document keeps.
  bool loadFromData(const QByteArray &data);
  bool loadFromFile(const QString &path);

  // UTF-8 with the prolog <?xml version="1.0" encoding="UTF-8"?> (unless it is switched off);
  // indented when pretty.
  QByteArray saveToData(bool pretty = true) const;
  // Documents embedded in other files or archives are written without a prolog.
  void setWritesProlog(bool writes) { m_writesProlog = writes; }
  bool writesProlog() const { return m_writesProlog; }
  // Writes a temporary file beside the target and renames it over the target.
  bool saveToFile(const QString &path, bool pretty = true) const;

  const ParseError &error() const { return m_error; }

private:
  std::unique_ptr<Element> m_root;
  QByteArray m_source; // the data that long texts of the elements point into
  mutable ParseError m_error;
  bool m_writesProlog = true;
};

} // namespace xml
