#include "XmlDom.h"

#include "NameCase.h"
#include "RegularFile.h"
#include "Text8Bit.h"

#include <QFile>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

// Reading works on a UTF-8 byte buffer with a hand-written scanner: test files hold millions of
// readings as element text, so every name, value and text becomes a QString exactly once, from a
// whole slice of the buffer. Text rules: a leaf element keeps its character data exactly as written
// (no trimming, since number lists and blanks may matter); in an element with children, text
// segments made only of blanks (the indentation) are dropped and the rest is joined. Line ends
// read as "\n" everywhere. Only the five predefined entities and character references exist (no
// DTD entities), so expansion is bounded by the input size.

namespace xml
{

// Blocks of the arenas of documents that are gone, kept for the next documents up to a bound:
// without them every document of many small elements would take all its memory fresh from the
// system, page by page, once the allocator has handed the last one's back.
class BlockPool
{
public:
  static constexpr size_t kBlockBytes = size_t(1) << 16;

  static BlockPool &instance()
  {
    static BlockPool *pool = new BlockPool; // never destroyed: documents may outlive static objects
    return *pool;
  }

  void *take()
  {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      if (!m_free.empty()) {
        void *block = m_free.back();
        m_free.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
        return block;
      }
    }
    void *block = std::malloc(kBlockBytes);
    if (!block)
      throw std::bad_alloc();
    return block;
  }

  void give(const std::vector<void *> &blocks)
  {
    size_t kept = 0;
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      kept = std::min(blocks.size(), kMaxKept - std::min(kMaxKept, m_free.size()));
      for (size_t i = 0; i < kept; ++i)
        ASAN_POISON_MEMORY_REGION(blocks[i],
                                  kBlockBytes); // a stale pointer into a freed document still shows
      m_free.insert(m_free.end(), blocks.begin(), blocks.begin() + qsizetype(kept));
    }
    for (size_t i = kept; i < blocks.size(); ++i)
      std::free(blocks[i]);
  }

private:
  static constexpr size_t kMaxKept = 1024; // 64 MiB

  BlockPool() { m_free.reserve(kMaxKept); }

  std::mutex m_lock;
  std::vector<void *> m_free;
};

// Memory of one document: elements, attribute lists, child lists, attribute values and the names,
// each name stored once. Nothing is freed before the whole document is; an element that is
// removed runs its destructor (its text is a string of its own) and leaves its bytes behind.
class Arena
{
public:
  Arena() = default;
  Arena(const Arena &) = delete;
  Arena &operator=(const Arena &) = delete;
  ~Arena()
  {
    BlockPool::instance().give(m_blocks);
    for (void *block : m_large)
      std::free(block);
  }

  void *allocate(size_t bytes, size_t align)
  {
    std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(m_cur) + align - 1) & ~std::uintptr_t(align - 1);
    if (!m_cur || at + bytes > reinterpret_cast<std::uintptr_t>(m_end)) [[unlikely]] {
      if (bytes > kLargeBytes)
        return newLargeBlock(bytes);
      nextBlock();
      at = (reinterpret_cast<std::uintptr_t>(m_cur) + align - 1) & ~std::uintptr_t(align - 1);
    }
    m_cur = reinterpret_cast<char *>(at + bytes);
    return reinterpret_cast<void *>(at);
  }

  template <class T> T *allocateArray(size_t n)
  {
    return static_cast<T *>(allocate(n * sizeof(T), alignof(T)));
  }

  // Gives back the end of the latest allocation, which turned out longer than needed.
  void shrinkLast(void *end, void *latestEnd)
  {
    if (latestEnd == m_cur)
      m_cur = static_cast<char *>(end);
  }

  const char16_t *copy(QStringView s)
  {
    if (s.isEmpty())
      return nullptr;
    char16_t *d = allocateArray<char16_t>(size_t(s.size()));
    std::memcpy(d, s.utf16(), size_t(s.size()) * sizeof(char16_t));
    return d;
  }

  const QString *intern(const QString &name) { return &*m_names.insert(name).first; }

  // Elements that hold a text or bytes of their own (null entries for those removed since): when
  // the whole tree goes, only they need anything done, so the rest is never walked.
  std::vector<Element *> textHolders;

private:
  // Larger requests take a block of their own; the rest of a pooled block stays in use.
  static constexpr size_t kLargeBytes = BlockPool::kBlockBytes / 4;

  [[gnu::noinline]] void nextBlock()
  {
    m_blocks.reserve(m_blocks.size() + 1);
    m_cur = static_cast<char *>(BlockPool::instance().take());
    m_blocks.push_back(m_cur);
    m_end = m_cur + BlockPool::kBlockBytes;
  }

  [[gnu::noinline]] void *newLargeBlock(size_t bytes)
  {
    m_large.reserve(m_large.size() + 1);
    void *block = std::malloc(bytes);
    if (!block)
      throw std::bad_alloc();
    m_large.push_back(block);
    return block;
  }

  std::vector<void *> m_blocks; // from the pool
  std::vector<void *> m_large;
  char *m_cur = nullptr;
  char *m_end = nullptr;
  std::unordered_set<QString> m_names;
};

struct ElementAccess {
  static Arena &arena(Element &e) { return *e.m_arena; }
  static void setName(Element &e, const QString *name) { e.m_name = name; }
  static Attribute attribute(const QString *name, const char16_t *value, qsizetype size)
  {
    Attribute a;
    a.m_name = name;
    a.m_value = value;
    a.m_size = size;
    return a;
  }
  static void takeAttributes(Element &e, std::vector<Attribute> &scratch)
  {
    if (scratch.empty())
      return;
    Attribute *list = e.m_arena->allocateArray<Attribute>(scratch.size());
    for (size_t i = 0; i < scratch.size(); ++i) // a few: a loop beats the call
      new (&list[i]) Attribute(scratch[i]);
    e.m_attributes = list;
    e.m_attributeCount = e.m_attributeCapacity = std::uint32_t(scratch.size());
    scratch.clear();
  }
  // A child not yet in its parent's list: the parser hands over the list when the parent closes.
  static Element *newChild(Element &parent)
  {
    void *at = parent.m_arena->allocate(sizeof(Element), alignof(Element));
    return new (at) Element(parent.m_name, &parent, parent.m_arena);
  }
  static void setChildren(Element &e, Element *const *children, size_t count)
  {
    if (count == 0)
      return;
    Element **list = e.m_arena->allocateArray<Element *>(count);
    std::memcpy(list, children, count * sizeof(Element *));
    e.m_children = list;
    e.m_childCount = e.m_childCapacity = std::uint32_t(count);
  }
  // Bytes of the document's data, which the document keeps alive with its elements.
  static void setAsciiView(Element &e, const char *b, size_t n)
  {
    Element::Strings &strings = e.strings();
    strings.text = QString();
    strings.ascii = QByteArray::fromRawData(b, qsizetype(n));
  }
};

namespace
{

constexpr int kMaxDepth = 256;

// What a byte may do in markup: one table look-up instead of a row of comparisons per byte.
enum : unsigned char { kBlank = 1, kEndsName = 2 };
constexpr auto kCharClass = [] {
  std::array<unsigned char, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\r'})
    t[c] = kBlank | kEndsName;
  for (unsigned char c : {'/', '>', '<', '=', '"', '\''})
    t[c] = kEndsName;
  return t;
}();

// Texts at least this long that are plain ASCII stay bytes of the data until asked for.
constexpr size_t kAsciiViewBytes = 1024;

// The next '<' from p (end when there is none), and whether the bytes before it are ASCII without
// '&' or CR, so that they read as themselves. Channel texts run to megabytes: both are found in one
// pass, sixteen bytes at a time.
const char *findTextEnd(const char *p, const char *end, bool &plain)
{
  bool odd = false;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const unsigned stop = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lt)));
    // The high bit of a byte beyond ASCII, or of a match.
    const unsigned special = unsigned(
        _mm_movemask_epi8(_mm_or_si128(v, _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, cr)))));
    if (stop) {
      const unsigned before = (stop & (0u - stop)) - 1; // the bytes ahead of the first '<'
      plain = !odd && (special & before) == 0;
      return p + std::countr_zero(stop);
    }
    odd = odd || special;
  }
#endif
  for (; p < end && *p != '<'; ++p)
    odd = odd || (static_cast<unsigned char>(*p) & 0x80) || *p == '&' || *p == '\r';
  plain = !odd;
  return p;
}

bool sameName(QStringView a, QStringView b)
{
  return namecase::same(a, b);
}

// Copies n bytes into d as one unit each; the bits of every byte or-ed together, so that a result
// of 0x80 or more says some byte was not ASCII.
inline unsigned char widenBytes(const char *b, size_t n, char16_t *d)
{
  unsigned char high = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    high |= c;
    d[i] = c;
  }
  return high;
}

// QString::fromUtf8 for the many short slices: plain ASCII is widened in place, saving the
// general converter's set-up for each attribute value.
QString fromUtf8(const char *b, size_t n)
{
  if (n == 0)
    return QString();
  // Qt drops a leading U+FEFF as a byte-order mark; inside a document it is a character.
  if (n >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0)
    return QChar(0xFEFF) + fromUtf8(b + 3, n - 3);
  if (n <= 64) {
    QString out(qsizetype(n), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const unsigned char high = widenBytes(b, n, d);
    if (high < 0x80)
      return out;
  }
  return QString::fromUtf8(b, qsizetype(n));
}

// Well-formed UTF-8 only (never more units than bytes); anything else is left to Qt's decoder,
// which decides how malformed bytes and noncharacters read.
bool widenUtf8(const unsigned char *s, size_t n, char16_t *d, size_t &units)
{
  size_t o = 0;
  for (size_t i = 0; i < n;) {
    const char32_t c = s[i];
    if (c < 0x80) {
      d[o++] = char16_t(c);
      ++i;
    } else if (c >= 0xC2 && c < 0xE0) {
      if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80)
        return false;
      d[o++] = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else if (c >= 0xE0 && c < 0xF0) {
      if (i + 2 >= n || (s[i + 1] & 0xC0) != 0x80 || (s[i + 2] & 0xC0) != 0x80)
        return false;
      const char32_t u = ((c & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFDD0)
        return false;
      d[o++] = char16_t(u);
      i += 3;
    } else if (c >= 0xF0 && c < 0xF5) {
      if (i + 3 >= n || (s[i + 1] & 0xC0) != 0x80 || (s[i + 2] & 0xC0) != 0x80 || (s[i + 3] & 0xC0) != 0x80)
        return false;
      const char32_t u = ((c & 0x07) << 18) | (char32_t(s[i + 1] & 0x3F) << 12) |
                         (char32_t(s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      if (u < 0x10000 || u > 0x10FFFF || (u & 0xFFFE) == 0xFFFE)
        return false;
      d[o++] = char16_t(0xD800 + ((u - 0x10000) >> 10));
      d[o++] = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
      i += 4;
    } else {
      return false;
    }
  }
  units = o;
  return true;
}

// Every short value and text of a document is written into a few large blocks that the strings
// share, instead of one heap allocation each: a file of many small elements otherwise spends most
// of its loading and freeing time in the allocator. Each string holds one reference to its block,
// so a block lives as long as any string from it; a string that is changed detaches as usual.
class StringArena
{
public:
  StringArena() = default;
  StringArena(const StringArena &) = delete;
  StringArena &operator=(const StringArena &) = delete;

  QString make(const char *b, size_t n)
  {
    if (n == 0)
      return QString();
    if (n > kMaxUnits || (n >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0))
      return fromUtf8(b, n);
    if (size_t(m_end - m_cur) < n + 1)
      newBlock();
    char16_t *d = m_cur;
    const unsigned char high = widenBytes(b, n, d);
    size_t units = n;
    if (high >= 0x80 && !widenUtf8(reinterpret_cast<const unsigned char *>(b), n, d, units))
      return fromUtf8(b, n);
    d[units] = 0; // Qt expects the terminator after the characters of an owned buffer
    m_cur = d + units + 1;
    // Only this thread can see the block until the document is handed over.
    QArrayData *header = m_block.d_ptr();
    header->ref_.storeRelaxed(header->ref_.loadRelaxed() + 1);
    return QString(QString::DataPointer(m_block.d_ptr(), d, qsizetype(units)));
  }

private:
  static constexpr size_t kMaxUnits = 256;
  static constexpr size_t kBlockUnits = 4096;

  void newBlock()
  {
    auto [header, data] = QTypedArrayData<char16_t>::allocate(qsizetype(kBlockUnits));
    if (!header)
      throw std::bad_alloc();
    m_block = QString::DataPointer(header, data, 0); // the arena's own reference
    m_cur = data;
    m_end = data + kBlockUnits;
  }

  QString::DataPointer m_block;
  char16_t *m_cur = nullptr;
  char16_t *m_end = nullptr;
};

// Decoded bytes of one value or text: on the stack for the many short ones.
class Utf8Buffer
{
public:
  explicit Utf8Buffer(size_t capacity)
  {
    if (capacity > sizeof m_local) {
      m_heap.reserve(capacity);
      m_useHeap = true;
    }
  }
  void append(const char *s, size_t n)
  {
    if (m_useHeap) {
      m_heap.append(s, n);
    } else {
      std::memcpy(m_local + m_size, s, n);
      m_size += n;
    }
  }
  Utf8Buffer &operator+=(char c)
  {
    append(&c, 1);
    return *this;
  }
  const char *data() const { return m_useHeap ? m_heap.data() : m_local; }
  size_t size() const { return m_useHeap ? m_heap.size() : m_size; }

private:
  char m_local[256];
  size_t m_size = 0;
  std::string m_heap;
  bool m_useHeap = false;
};

template <class Out> void appendUtf8(Out &out, char32_t c)
{
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

struct Failure {
  QString message;
  const char *at;
};

class Parser
{
public:
  Parser(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end) {}

  // Returns the root; throws Failure.
  std::unique_ptr<Element> parse()
  {
    checkInput();
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
      m_p += 3;
    skipMisc();
    if (m_p >= m_end)
      fail(QStringLiteral("no root element"), m_p);
    if (*m_p != '<')
      fail(QStringLiteral("text before the root element"), m_p);
    auto root = std::make_unique<Element>();
    m_arena = &ElementAccess::arena(*root);
    // On a failure the root takes everything read with it, children of elements never closed
    // among them: their strings are listed in the arena like any other.
    parseElements(root.get());
    skipMisc();
    if (m_p < m_end)
      fail(QStringLiteral("content after the root element"), m_p);
    return root;
  }

  const char *begin() const { return m_begin; }

private:
  struct Frame {
    Element *element;
    QString all;                   // every text segment, for a leaf
    QString solid;                 // segments that are not blank only, for an element with children
    const char *wsBegin = nullptr; // a blank segment not yet turned into text
    const char *wsEnd = nullptr;
    const char *nameBegin = nullptr; // the start tag's name, for matching the end tag
    const char *nameEnd = nullptr;
    const char *asciiBegin = nullptr; // a long first segment of plain ASCII, not yet a string
    const char *asciiEnd = nullptr;
    size_t childStart = 0; // where its children begin in m_openChildren
    bool hasChild = false;
  };

  [[noreturn]] void fail(const QString &message, const char *at) { throw Failure{message, at}; }

  void countAttribute()
  {
    if (++m_attributeCount > Document::MaxAttributes)
      fail(QStringLiteral("more than %1 attributes; the file is not one of this program")
               .arg(Document::MaxAttributes),
           m_p);
  }

  // A NUL byte anywhere is refused first. Every element starts with '<', and text holds none
  // unescaped, so counting them bounds the elements before memory is spent on any. Both are found
  // in one pass: sixteen bytes at a time in stretches, and a stretch that holds a NUL or passes the
  // bound is walked again byte by byte to say where.
  void checkInput()
  {
    qsizetype count = 0;
    const char *p = m_begin;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i zero = _mm_setzero_si128();
    constexpr ptrdiff_t kStretch = 16 * 255; // a byte counter per lane takes 255 blocks
    while (m_end - p >= kStretch) {
      __m128i counts = zero;
      __m128i nul = zero;
      for (const char *b = p; b < p + kStretch; b += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, lt));
        nul = _mm_or_si128(nul, _mm_cmpeq_epi8(v, zero));
      }
      const __m128i sums = _mm_sad_epu8(counts, zero);
      const qsizetype found = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
      if (_mm_movemask_epi8(nul) || count + found > Document::MaxElements)
        break;
      count += found;
      p += kStretch;
    }
#endif
    for (; p < m_end; ++p) {
      if (*p == 0)
        failNul(p);
      if (*p == '<' && ++count > Document::MaxElements) {
        if (const void *nul = std::memchr(p, 0, size_t(m_end - p)))
          failNul(static_cast<const char *>(nul));
        fail(QStringLiteral("more than %1 elements; the file is not one of this program")
                 .arg(Document::MaxElements),
             p);
      }
    }
  }

  [[noreturn]] void failNul(const char *at)
  {
    fail(QStringLiteral("invalid character (NUL byte); not a text document"), at);
  }

  static bool isBlank(char c)
  {
    return kCharClass[static_cast<unsigned char>(c)] & kBlank;
  }
  static bool endsName(char c)
  {
    return kCharClass[static_cast<unsigned char>(c)] & kEndsName;
  }

  bool startsWith(const char *lit, size_t n) const
  {
    return size_t(m_end - m_p) >= n && std::memcmp(m_p, lit, n) == 0;
  }

  void skipBlanks()
  {
    while (m_p < m_end && isBlank(*m_p))
      ++m_p;
  }

  // Moves past the terminator; fails when it never comes.
  void skipPast(std::string_view terminator, const char *what)
  {
    const std::string_view rest(m_p, size_t(m_end - m_p));
    const size_t pos = rest.find(terminator);
    if (pos == std::string_view::npos)
      fail(QStringLiteral("unexpected end of file in %1").arg(QLatin1StringView(what)), m_end);
    m_p += pos + terminator.size();
  }

  void skipDoctype()
  {
    const char *start = m_p;
    m_p += 9; // "<!DOCTYPE"
    int brackets = 0;
    while (m_p < m_end) {
      const char c = *m_p++;
      if (c == '"' || c == '\'') {
        const void *q = std::memchr(m_p, c, size_t(m_end - m_p));
        if (!q)
          break;
        m_p = static_cast<const char *>(q) + 1;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        return;
      }
    }
    fail(QStringLiteral("unexpected end of file in DOCTYPE"), start);
  }

  // Blanks, comments, processing instructions and DOCTYPE outside the root element.
  void skipMisc()
  {
    for (;;) {
      skipBlanks();
      if (startsWith("<?", 2)) {
        m_p += 2;
        skipPast("?>", "processing instruction");
      } else if (startsWith("<!--", 4)) {
        m_p += 4;
        skipPast("-->", "comment");
      } else if (startsWith("<!DOCTYPE", 9)) {
        skipDoctype();
      } else {
        return;
      }
    }
  }

  // Names are short: a loop of our own beats a call.
  static bool sameBytes(const char *a, const char *b, size_t n)
  {
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i])
        return false;
    return true;
  }

  // A name read before, kept with the bytes it was read from.
  struct KnownName {
    const char *bytes = nullptr;
    size_t size = 0;
    const QString *name = nullptr;
  };

  // Whether the name at m_p is that one: its bytes, then a byte that ends a name.
  bool atName(const KnownName &k) const
  {
    if (!k.name || size_t(m_end - m_p) <= k.size || !endsName(m_p[k.size]))
      return false;
#if defined(__SSE2__)
    // Names are short: one comparison of sixteen bytes where the data hold that many at both.
    if (k.size < 16 && m_end - m_p >= 16 && m_end - k.bytes >= 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(k.bytes));
      const unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      return (differ & ((1u << k.size) - 1)) == 0;
    }
#endif
    return sameBytes(m_p, k.bytes, k.size);
  }

  // Names repeat endlessly: a small direct-mapped cache in front of the table of all names read.
  const QString *internName(const char *b, const char *e)
  {
    const size_t n = size_t(e - b);
    KnownName &slot =
        m_nameCache[(n * 31 + static_cast<unsigned char>(b[0]) * 7 + static_cast<unsigned char>(b[n - 1])) &
                    (kNameCacheSize - 1)];
    if (slot.size == n && sameBytes(slot.bytes, b, n))
      return slot.name;
    const std::string_view key(b, n);
    auto it = m_names.find(key);
    if (it == m_names.end()) {
      if (m_names.size() > 20000)
        m_names.clear(); // pathological input: keep memory bounded
      it = m_names.emplace(key, m_arena->intern(fromUtf8(b, n))).first;
    }
    slot.bytes = b;
    slot.size = n;
    slot.name = it->second;
    return slot.name;
  }

  // Character data or attribute value with references resolved and line ends normalised.
  QString decode(const char *b, const char *e)
  {
    const size_t n = size_t(e - b);
    if (!std::memchr(b, '&', n) && !std::memchr(b, '\r', n))
      return m_strings.make(b, n);
    Utf8Buffer out(n);
    decodeInto(b, e, out);
    return m_strings.make(out.data(), out.size());
  }

  void decodeInto(const char *b, const char *e, Utf8Buffer &out)
  {
    for (const char *s = b; s < e;) {
      const char c = *s;
      if (c == '\r') {
        out += '\n';
        ++s;
        if (s < e && *s == '\n')
          ++s;
      } else if (c == '&') {
        s = reference(s, e, out);
      } else {
        const char *next = s + 1;
        while (next < e && *next != '&' && *next != '\r')
          ++next;
        out.append(s, size_t(next - s));
        s = next;
      }
    }
  }

  struct Span {
    const char16_t *data = nullptr;
    qsizetype size = 0;
  };

  // An attribute value in the document's arena.
  Span arenaText(const char *b, size_t n)
  {
    if (n == 0)
      return {};
    char16_t *d = m_arena->allocateArray<char16_t>(n); // never more units than bytes
    const unsigned char high = widenBytes(b, n, d);
    size_t units = n;
    if (high >= 0x80 && ((n >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0) ||
                         !widenUtf8(reinterpret_cast<const unsigned char *>(b), n, d, units))) {
      const QString s = fromUtf8(b, n);
      units = size_t(s.size());
      if (units > n)
        return {m_arena->copy(s), s.size()};
      std::memcpy(d, s.utf16(), units * sizeof(char16_t));
    }
    m_arena->shrinkLast(d + units, d + n);
    return {d, qsizetype(units)};
  }

  // The closing quote of a value that starts at p, or the '<' before it, or the end of the data;
  // whether the bytes before it hold '&' or CR (special), and whether they are all ASCII.
  const char *findValueEnd(const char *p, char quote, bool &special, bool &ascii) const
  {
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8(quote);
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i cr = _mm_set1_epi8('\r');
    unsigned highs = 0; // bytes beyond ASCII in the blocks passed
    for (; m_end - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      const unsigned stop =
          unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, lt))));
      const __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, cr));
      const unsigned high = unsigned(_mm_movemask_epi8(v));
      const unsigned marked = unsigned(_mm_movemask_epi8(odd));
      if (stop) {
        const unsigned before = (stop & (0u - stop)) - 1;
        special = special || (marked & before);
        ascii = ascii && !highs && !(high & before);
        return p + std::countr_zero(stop);
      }
      highs |= high;
      special = special || marked;
    }
    ascii = ascii && !highs;
#endif
    for (; p < m_end && *p != quote && *p != '<'; ++p) {
      const char c = *p;
      special = special || c == '&' || c == '\r';
      ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
    }
    return p;
  }

  // A value of plain ASCII bytes of the data, widened into the document's arena.
  Span asciiValue(const char *b, size_t n)
  {
    if (n == 0)
      return {};
#if defined(__SSE2__)
    // Whole blocks of sixteen, the last one reaching past the value where the data allow (the
    // space rounded up and given back).
    const size_t room = (n + 15) & ~size_t(15);
    char16_t *d = m_arena->allocateArray<char16_t>(room);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n || (i < n && size_t(m_end - b) >= i + 16); i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    for (; i < n; ++i)
      d[i] = static_cast<unsigned char>(b[i]);
    m_arena->shrinkLast(d + n, d + room);
    return {d, qsizetype(n)};
#else
    return arenaText(b, n);
#endif
  }

  // A value of ASCII bytes with references or CR decoded straight into the arena, as long as every
  // reference stands for an ASCII character (false otherwise: then the general way reads it).
  bool decodeAsciiValue(const char *b, const char *e, Span &value)
  {
    const size_t n = size_t(e - b); // never fewer bytes than units
    char16_t *const first = m_arena->allocateArray<char16_t>(n);
    char16_t *d = first;
    for (const char *s = b; s < e;) {
      const char c = *s;
      if (c == '&') {
        char32_t r;
        s = reference(s, e, r);
        if (r >= 0x80) {
          m_arena->shrinkLast(first, first + n);
          return false;
        }
        *d++ = char16_t(r);
      } else if (c == '\r') {
        *d++ = u'\n';
        ++s;
        if (s < e && *s == '\n')
          ++s;
      } else {
        *d++ = char16_t(c);
        ++s;
      }
    }
    m_arena->shrinkLast(d, first + n);
    value = {first, qsizetype(d - first)};
    return true;
  }

  Span decodeValue(const char *b, const char *e)
  {
    Utf8Buffer out(size_t(e - b));
    decodeInto(b, e, out);
    return arenaText(out.data(), out.size());
  }

  // Text of a CDATA section: no references, line ends normalised.
  QString decodeCData(const char *b, const char *e)
  {
    const size_t n = size_t(e - b);
    if (!std::memchr(b, '\r', n))
      return m_strings.make(b, n);
    std::string out;
    out.reserve(n);
    for (const char *s = b; s < e; ++s) {
      if (*s == '\r') {
        out += '\n';
        if (s + 1 < e && s[1] == '\n')
          ++s;
      } else {
        out += *s;
      }
    }
    return m_strings.make(out.data(), out.size());
  }

  const char *reference(const char *s, const char *e, Utf8Buffer &out)
  {
    char32_t c;
    const char *next = reference(s, e, c);
    appendUtf8(out, c);
    return next;
  }

  // The character a reference at s ('&') stands for; returns what follows it.
  const char *reference(const char *s, const char *e, char32_t &out)
  {
    const char *semi = s + 1;
    const char *const limit = s + std::min<ptrdiff_t>(e - s, 12);
    while (semi < limit && *semi != ';')
      ++semi;
    if (semi >= limit)
      fail(QStringLiteral("malformed entity reference"), s);
    const std::string_view name(s + 1, size_t(semi - s - 1));
    if (name == "lt")
      out = '<';
    else if (name == "gt")
      out = '>';
    else if (name == "amp")
      out = '&';
    else if (name == "quot")
      out = '"';
    else if (name == "apos")
      out = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      char32_t value = 0;
      bool ok = !digits.empty();
      for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9')
          v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
          v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
          v = d - 'A' + 10;
        else {
          ok = false;
          break;
        }
        value = value * (hex ? 16 : 10) + char32_t(v);
        if (value > 0x10FFFF) {
          ok = false;
          break;
        }
      }
      if (!ok || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        fail(QStringLiteral("invalid character reference"), s);
      out = value;
    } else {
      fail(QStringLiteral("unknown entity &%1;").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))),
           s);
    }
    return semi + 1;
  }

  // plain: [b, e) is ASCII without '&' or CR.
  void addText(Frame &f, const char *b, const char *e, bool cdata, bool plain)
  {
    flushAscii(f);
    if (!cdata && !f.hasChild && !f.wsBegin && f.all.isEmpty() && size_t(e - b) >= kAsciiViewBytes &&
        !isBlank(*b) && plain) {
      f.asciiBegin = b;
      f.asciiEnd = e;
      return;
    }
    bool blank = !cdata;
    for (const char *s = b; blank && s < e; ++s)
      blank = isBlank(*s);
    if (blank) {
      if (f.hasChild)
        return;
      if (!f.wsBegin && f.all.isEmpty()) {
        f.wsBegin = b;
        f.wsEnd = e;
        return;
      }
      flushBlank(f);
      f.all += decode(b, e);
      return;
    }
    flushBlank(f);
    QString t = cdata ? decodeCData(b, e) : decode(b, e);
    if (!f.hasChild) {
      if (f.all.isEmpty())
        f.all = t;
      else
        f.all += t;
    }
    if (f.solid.isEmpty())
      f.solid = std::move(t);
    else
      f.solid += t;
  }

  void flushBlank(Frame &f)
  {
    if (f.wsBegin) {
      f.all += decode(f.wsBegin, f.wsEnd);
      f.wsBegin = f.wsEnd = nullptr;
    }
  }

  // A long ASCII segment followed by anything else becomes text as any segment would.
  void flushAscii(Frame &f)
  {
    if (!f.asciiBegin)
      return;
    QString t = fromUtf8(f.asciiBegin, size_t(f.asciiEnd - f.asciiBegin));
    f.asciiBegin = f.asciiEnd = nullptr;
    f.all = t;
    f.solid = std::move(t);
  }

  void closeFrame(Frame &f)
  {
    if (f.childStart < m_openChildren.size()) {
      ElementAccess::setChildren(*f.element, m_openChildren.data() + f.childStart,
                                 m_openChildren.size() - f.childStart);
      m_openChildren.resize(f.childStart);
    }
    if (f.asciiBegin && !f.hasChild) {
      ElementAccess::setAsciiView(*f.element, f.asciiBegin, size_t(f.asciiEnd - f.asciiBegin));
      return;
    }
    flushAscii(f);
    if (f.hasChild) {
      f.element->setText(f.solid);
    } else {
      flushBlank(f);
      f.element->setText(f.all);
    }
  }

  // Parses a start tag at m_p ('<'); returns true when the element is empty ("/>").
  bool startTag(Element *e)
  {
    ++m_p;
    const char *nb = m_p;
    const QString *name;
    if (atName(m_lastElement)) {
      m_p += m_lastElement.size;
      name = m_lastElement.name;
    } else {
      while (m_p < m_end && !endsName(*m_p))
        ++m_p;
      if (m_p == nb)
        fail(QStringLiteral("element name expected"), m_p);
      if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of file in a start tag"), m_end);
      name = internName(nb, m_p);
      m_lastElement = {nb, size_t(m_p - nb), name};
    }
    ElementAccess::setName(*e, name);
    m_nameBegin = nb;
    m_nameEnd = m_p;
    Layout &layout = m_layouts[(reinterpret_cast<std::uintptr_t>(name) >> 4) % kLayouts];
    if (layout.element != name) {
      layout.element = name;
      layout.known = 0;
    }
    for (std::uint32_t index = 0;; ++index) {
      skipBlanks();
      if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of file in the start tag of <%1>").arg(e->name()), m_end);
      if (*m_p == '>') {
        ++m_p;
        ElementAccess::takeAttributes(*e, m_attributes);
        return false;
      }
      if (*m_p == '/') {
        if (m_p + 1 < m_end && m_p[1] == '>') {
          m_p += 2;
          ElementAccess::takeAttributes(*e, m_attributes);
          return true;
        }
        fail(QStringLiteral("'>' expected after '/'"), m_p + 1);
      }
      const char *ab = m_p;
      const QString *attributeName = nullptr;
      if (index < layout.known && atName(layout.attributes[index])) {
        m_p += layout.attributes[index].size;
        attributeName = layout.attributes[index].name;
      } else {
        while (m_p < m_end && !endsName(*m_p))
          ++m_p;
        if (m_p == ab)
          fail(QStringLiteral("attribute name expected in <%1>").arg(e->name()), m_p);
      }
      const char *ae = m_p;
      skipBlanks();
      if (m_p >= m_end || *m_p != '=')
        fail(QStringLiteral("'=' expected after attribute %1").arg(QString::fromUtf8(ab, ae - ab)),
             m_p < m_end ? m_p : m_end);
      ++m_p;
      skipBlanks();
      if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
        fail(QStringLiteral("quoted value expected for attribute %1").arg(QString::fromUtf8(ab, ae - ab)),
             m_p < m_end ? m_p : m_end);
      const char quote = *m_p++;
      const char *vb = m_p;
      bool special = false;
      bool ascii = true;
      const char *ve = findValueEnd(vb, quote, special, ascii);
      if (ve >= m_end)
        fail(QStringLiteral("attribute value never closed"), vb - 1);
      if (*ve == '<')
        fail(QStringLiteral("'<' in an attribute value"), ve);
      countAttribute();
      Span value;
      if (!special)
        value = ascii ? asciiValue(vb, size_t(ve - vb)) : arenaText(vb, size_t(ve - vb));
      else if (!ascii || !decodeAsciiValue(vb, ve, value))
        value = decodeValue(vb, ve);
      if (!attributeName) {
        attributeName = internName(ab, ae);
        if (index < kLayoutAttributes) {
          layout.attributes[index] = {ab, size_t(ae - ab), attributeName};
          layout.known = std::max(layout.known, index + 1);
        }
      }
      m_attributes.push_back(ElementAccess::attribute(attributeName, value.data, value.size));
      m_p = ve + 1;
    }
  }

  // The root's start tag is at m_p; parses until the root is closed.
  void parseElements(Element *root)
  {
    std::vector<Frame> stack;
    stack.reserve(32);
    if (startTag(root)) {
      root->setText(QString());
      return;
    }
    pushFrame(stack, root);
    while (!stack.empty()) {
      if (m_p >= m_end)
        fail(QStringLiteral("unexpected end of file: <%1> is not closed").arg(stack.back().element->name()),
             m_end);
      if (*m_p != '<') {
        bool plain = false;
        const char *te = findTextEnd(m_p, m_end, plain);
        if (te == m_end)
          fail(QStringLiteral("unexpected end of file: <%1> is not closed").arg(stack.back().element->name()),
               m_end);
        addText(stack.back(), m_p, te, false, plain);
        m_p = te;
        continue;
      }
      if (m_p + 1 >= m_end)
        fail(QStringLiteral("unexpected end of file after '<'"), m_end);
      const char c = m_p[1];
      if (c == '/') {
        endTag(stack);
      } else if (c == '!') {
        if (startsWith("<!--", 4)) {
          m_p += 4;
          skipPast("-->", "comment");
        } else if (startsWith("<![CDATA[", 9)) {
          m_p += 9;
          const char *cb = m_p;
          skipPast("]]>", "CDATA section");
          addText(stack.back(), cb, m_p - 3, true, false);
        } else {
          fail(QStringLiteral("unexpected markup declaration"), m_p);
        }
      } else if (c == '?') {
        m_p += 2;
        skipPast("?>", "processing instruction");
      } else {
        if (int(stack.size()) >= kMaxDepth)
          fail(QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDepth), m_p);
        Frame &parent = stack.back();
        flushAscii(parent);
        parent.hasChild = true;
        parent.wsBegin = parent.wsEnd = nullptr;
        Element *child = ElementAccess::newChild(*parent.element);
        m_openChildren.push_back(child);
        if (!startTag(child))
          pushFrame(stack, child);
      }
    }
  }

  void pushFrame(std::vector<Frame> &stack, Element *e)
  {
    Frame &f = stack.emplace_back();
    f.element = e;
    f.childStart = m_openChildren.size();
    f.nameBegin = m_nameBegin;
    f.nameEnd = m_nameEnd;
  }

  void endTag(std::vector<Frame> &stack)
  {
    const char *at = m_p;
    m_p += 2;
    const char *nb = m_p;
    while (m_p < m_end && !endsName(*m_p))
      ++m_p;
    const char *ne = m_p;
    skipBlanks();
    if (m_p >= m_end)
      fail(QStringLiteral("unexpected end of file in an end tag"), m_end);
    if (*m_p != '>')
      fail(QStringLiteral("'>' expected in an end tag"), m_p);
    ++m_p;
    Frame &f = stack.back();
    const QString &expected = f.element->name();
    const bool same =
        (ne - nb == f.nameEnd - f.nameBegin && std::memcmp(nb, f.nameBegin, size_t(ne - nb)) == 0) ||
        sameName(fromUtf8(nb, size_t(ne - nb)), expected);
    if (!same)
      fail(QStringLiteral("end tag </%1> does not match <%2>").arg(QString::fromUtf8(nb, ne - nb), expected),
           at);
    closeFrame(f);
    stack.pop_back();
  }

  const char *m_begin;
  const char *m_p;
  const char *m_end;
  const char *m_nameBegin = nullptr;
  const char *m_nameEnd = nullptr;
  qsizetype m_attributeCount = 0;
  std::vector<Attribute> m_attributes; // of the start tag being read
  static constexpr size_t kNameCacheSize = 64;
  // Elements of one name mostly repeat their attribute names in the same order: each is first
  // tried at its place in the latest element of that name, skipping the scan and the look-up.
  static constexpr std::uint32_t kLayoutAttributes = 12;
  static constexpr size_t kLayouts = 16;
  struct Layout {
    const QString *element = nullptr;
    std::uint32_t known = 0;
    KnownName attributes[kLayoutAttributes];
  };
  Layout m_layouts[kLayouts];
  KnownName m_lastElement; // siblings mostly share their name
  KnownName m_nameCache[kNameCacheSize];
  std::unordered_map<std::string_view, const QString *> m_names;
  StringArena m_strings;                 // for texts
  Arena *m_arena = nullptr;              // the document's
  std::vector<Element *> m_openChildren; // children of the open elements, innermost last
};

void position(const char *begin, const char *at, int &line, int &column)
{
  line = 1;
  const char *lineStart = begin;
  for (const char *s = begin; s < at; ++s)
    if (*s == '\n') {
      ++line;
      lineStart = s + 1;
    }
  column = 1;
  for (const char *s = lineStart; s < at; ++s)
    if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80)
      ++column;
}

// --- writing ----------------------------------------------------------------------------------------

// Whether any of the eight bytes must be escaped (a control character, '&', '<', '>', and the
// quotes in an attribute): texts of millions of readings are passed over eight bytes at a time.
bool mayNeedEscape(std::uint64_t w, bool attribute)
{
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  auto hasByte = [](std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ (ones * c);
    return (y - ones) & ~y & highs;
  };
  const std::uint64_t below20 = (w - ones * 0x20) & ~w & highs;
  std::uint64_t found = below20 | hasByte(w, '&') | hasByte(w, '<') | hasByte(w, '>');
  if (attribute)
    found |= hasByte(w, '"') | hasByte(w, '\'');
  return found != 0;
}

// Bytes that must be escaped: bit 0 in a text, bit 1 in an attribute value.
constexpr std::array<unsigned char, 256> kEscapes = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 0x20; ++c)
    t[size_t(c)] = c == '\n' || c == '\t' ? 2 : 3;
  for (unsigned char c : {'&', '<', '>'})
    t[c] = 3;
  t[size_t('"')] = t[size_t('\'')] = 2;
  return t;
}();

void appendEscaped(QByteArray &out, const char *b, const char *e, bool attribute)
{
  // Escaped texts gather here and reach out in one append: QByteArray's append costs more than the
  // copy, and a text of readings has an escape on every line.
  std::string escaped;
  const char *run = b;
  for (const char *p = b; p < e; ++p) {
    while (e - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (mayNeedEscape(w, attribute))
        break;
      p += 8;
    }
    // Byte by byte up to the next escape: the words of a text of readings hold a line end every
    // few bytes, so the word test alone would test most bytes twice.
    const unsigned char mask = attribute ? 2 : 1;
    while (p < e && !(kEscapes[static_cast<unsigned char>(*p)] & mask))
      ++p;
    if (p >= e)
      break;
    const unsigned char c = static_cast<unsigned char>(*p);
    std::string_view rep; // the table and these cases name the same bytes
    char buf[8];
    if (c == '&')
      rep = "&amp;";
    else if (c == '<')
      rep = "&lt;";
    else if (c == '>')
      rep = "&gt;";
    else if (c == '"' && attribute)
      rep = "&quot;";
    else if (c == '\'' && attribute)
      rep = "&apos;";
    else if (c < 0x20 && (attribute || (c != '\n' && c != '\t'))) {
      if (c != 0) { // NUL cannot stand in XML at all
        // By hand, for the same reason: printf per CR cost more than the rest of the writing.
        char *q = buf;
        *q++ = '&';
        *q++ = '#';
        if (c >= 10)
          *q++ = char('0' + c / 10);
        *q++ = char('0' + c % 10);
        *q++ = ';';
        rep = std::string_view(buf, size_t(q - buf));
      }
    }
    if (escaped.empty())
      escaped.reserve(size_t(e - b) + size_t(e - b) / 4);
    escaped.append(run, size_t(p - run));
    escaped.append(rep);
    run = p + 1;
  }
  if (run == b) {
    out.append(b, e - b);
    return;
  }
  escaped.append(run, size_t(e - run));
  out.append(escaped.data(), qsizetype(escaped.size()));
}

void appendEscaped(QByteArray &out, QStringView s, bool attribute)
{
  const QByteArray u = s.toUtf8();
  appendEscaped(out, u.constData(), u.constData() + u.size(), attribute);
}

bool isBlankText(const QString &s)
{
  for (QChar c : s)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
      return false;
  return true;
}

void appendBlanksAsReferences(QByteArray &out, const QString &s)
{
  for (QChar c : s)
    out.append("&#").append(QByteArray::number(c.unicode())).append(';');
}

void writeElement(QByteArray &out, const Element &e, bool pretty, int depth)
{
  if (pretty)
    out.append(QByteArray(depth * 2, ' '));
  out.append('<');
  out.append(e.name().toUtf8());
  for (const Attribute &a : e.attributes()) {
    out.append(' ');
    out.append(a.name().toUtf8());
    out.append("=\"");
    appendEscaped(out, a.valueView(), true);
    out.append('"');
  }
  const std::span<Element *const> children = e.allChildren();
  if (const QByteArrayView ascii = e.asciiText(); !ascii.isEmpty() && children.empty()) {
    out.append('>');
    appendEscaped(out, ascii.data(), ascii.data() + ascii.size(), false);
    out.append("</");
    out.append(e.name().toUtf8());
    out.append('>');
  } else if (children.empty() && e.text().isEmpty()) {
    out.append("/>");
  } else {
    out.append('>');
    if (!children.empty() && isBlankText(e.text()))
      appendBlanksAsReferences(out, e.text()); // plain blanks beside children would read as layout
    else
      appendEscaped(out, e.text(), false);
    // Text beside children: added indentation would become part of the text.
    const bool indent = pretty && e.text().isEmpty();
    if (!children.empty()) {
      if (indent)
        out.append('\n');
      for (const auto &c : children)
        writeElement(out, *c, indent, depth + 1);
      if (indent)
        out.append(QByteArray(depth * 2, ' '));
    }
    out.append("</");
    out.append(e.name().toUtf8());
    out.append('>');
  }
  if (pretty)
    out.append('\n');
}

} // namespace

// --- Element ----------------------------------------------------------------------------------------

Element::Element(const QString &name) : m_arena(new Arena), m_ownsArena(true)
{
  m_name = m_arena->intern(name);
}

Element::Element(const QString *name, Element *parent, Arena *arena)
    : m_name(name), m_parent(parent), m_arena(arena)
{
}

Element::~Element()
{
  if (m_ownsArena) {
    // The whole tree goes with the arena: what is left to do is releasing the strings the
    // elements hold, and only the listed ones hold any. The others have nothing to undo.
    for (Element *e : m_arena->textHolders)
      if (e)
        e->m_strings->~Strings();
    if (m_strings)
      m_strings->~Strings();
    delete m_arena;
    return;
  }
  // One element removed from its tree: it and its children are destroyed in place; their
  // memory goes with the arena.
  for (std::uint32_t i = 0; i < m_childCount; ++i)
    m_children[i]->~Element();
  if (m_strings) {
    m_strings->~Strings();
    m_arena->textHolders[m_textSlot] = nullptr;
  }
}

Element::Strings &Element::strings()
{
  if (!m_strings) {
    void *at = m_arena->allocate(sizeof(Strings), alignof(Strings));
    if (!m_ownsArena) { // a root releases its own
      m_textSlot = std::uint32_t(m_arena->textHolders.size());
      m_arena->textHolders.push_back(this);
    }
    m_strings = new (at) Strings;
  }
  return *m_strings;
}

void Element::setName(const QString &name)
{
  m_name = m_arena->intern(name);
}

const QString &Element::text() const
{
  if (!m_strings) {
    static const QString none;
    return none;
  }
  if (!m_strings->ascii.isNull()) {
    m_strings->text = QString::fromLatin1(m_strings->ascii);
    m_strings->ascii = QByteArray();
  }
  return m_strings->text;
}

void Element::setText(const QString &text)
{
  if (text.isNull() && !m_strings)
    return;
  Strings &s = strings();
  s.ascii = QByteArray();
  s.text = text;
}

void Element::setAsciiText(QByteArray ascii)
{
  if (ascii.isEmpty() && !m_strings)
    return;
  Strings &s = strings();
  s.text = QString();
  s.ascii = ascii.isEmpty() ? QByteArray() : std::move(ascii);
}

const Attribute *Element::findAttribute(QStringView name) const
{
  for (const Attribute &a : attributes())
    if (sameName(a.name(), name))
      return &a;
  return nullptr;
}

QString Element::attribute(QStringView name, const QString &def) const
{
  const Attribute *a = findAttribute(name);
  return a ? a->value() : def;
}

std::vector<QString> Element::attributeValues(QStringView name) const
{
  std::vector<QString> out;
  for (const Attribute &a : attributes())
    if (sameName(a.name(), name))
      out.push_back(a.value());
  return out;
}

void Element::setAttribute(const QString &name, const QString &value)
{
  for (std::uint32_t i = 0; i < m_attributeCount; ++i) {
    Attribute &a = m_attributes[i];
    if (sameName(a.name(), name)) {
      a.m_value = m_arena->copy(value);
      a.m_size = value.size();
      return;
    }
  }
  addAttribute(name, value);
}

Attribute *Element::growAttributes()
{
  if (m_attributeCount == m_attributeCapacity) {
    const std::uint32_t capacity = std::max<std::uint32_t>(4, m_attributeCapacity * 2);
    Attribute *list = m_arena->allocateArray<Attribute>(capacity);
    if (m_attributeCount)
      std::memcpy(static_cast<void *>(list), m_attributes, m_attributeCount * sizeof(Attribute));
    m_attributes = list;
    m_attributeCapacity = capacity;
  }
  return new (&m_attributes[m_attributeCount++]) Attribute;
}

void Element::addAttribute(const QString &name, const QString &value)
{
  const QString *interned = m_arena->intern(name);
  const char16_t *copy = m_arena->copy(value);
  Attribute *a = growAttributes();
  a->m_name = interned;
  a->m_value = copy;
  a->m_size = value.size();
}

void Element::removeAttributes(QStringView name)
{
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < m_attributeCount; ++i)
    if (!sameName(m_attributes[i].name(), name))
      m_attributes[kept++] = m_attributes[i];
  m_attributeCount = kept;
}

Element *Element::child(int index) const
{
  if (index < 0 || std::uint32_t(index) >= m_childCount)
    return nullptr;
  return m_children[index];
}

Element *Element::findChild(QStringView name) const
{
  for (Element *c : allChildren())
    if (sameName(c->name(), name))
      return c;
  return nullptr;
}

std::vector<Element *> Element::children(QStringView name) const
{
  std::vector<Element *> out;
  for (Element *c : allChildren())
    if (sameName(c->name(), name))
      out.push_back(c);
  return out;
}

Element *Element::addChild(const QString &name)
{
  const QString *interned = m_arena->intern(name);
  if (m_childCount == m_childCapacity) {
    const std::uint32_t capacity = std::max<std::uint32_t>(4, m_childCapacity * 2);
    Element **list = m_arena->allocateArray<Element *>(capacity);
    if (m_childCount)
      std::memcpy(list, m_children, m_childCount * sizeof(Element *));
    m_children = list;
    m_childCapacity = capacity;
  }
  void *at = m_arena->allocate(sizeof(Element), alignof(Element));
  Element *child = new (at) Element(interned, this, m_arena);
  m_children[m_childCount++] = child;
  return child;
}

Element *Element::findOrAddChild(const QString &name)
{
  if (Element *c = findChild(name))
    return c;
  return addChild(name);
}

bool Element::removeChild(Element *child)
{
  for (std::uint32_t i = 0; i < m_childCount; ++i)
    if (m_children[i] == child) {
      child->~Element();
      std::memmove(m_children + i, m_children + i + 1, (m_childCount - i - 1) * sizeof(Element *));
      --m_childCount;
      return true;
    }
  return false;
}

void Element::clearChildren()
{
  for (std::uint32_t i = 0; i < m_childCount; ++i)
    m_children[i]->~Element();
  m_childCount = 0;
}

// --- ParseError, Document -------------------------------------------------------------------------

QString ParseError::toString() const
{
  return QStringLiteral("%1 (line %2, column %3)")
      .arg(message, QString::number(line), QString::number(column));
}

Document::Document() : m_root(std::make_unique<Element>()) {}

Document::~Document() = default;
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;

Element *Document::createRoot(const QString &name)
{
  m_root = std::make_unique<Element>(name);
  m_source = QByteArray();
  return m_root.get();
}

bool Document::loadFromData(const QByteArray &data)
{
  m_error = {};
  QByteArray source;
  try {
    if (data.size() >= 2 && ((uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE) ||
                             (uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF)))
      source = text8::decodeTextFile(data).toUtf8();
    else if (const_cast<QByteArray &>(data).data_ptr().d_ptr())
      source = data; // shared, not copied
    else
      source = QByteArray(data.constData(), data.size()); // raw data the caller may free
  } catch (const std::bad_alloc &) {
    m_root = std::make_unique<Element>();
    m_error.message = QStringLiteral("out of memory");
    return false;
  }
  Parser parser(source.constData(), source.constData() + source.size());
  try {
    m_root = parser.parse();
    m_source = std::move(source);
    return true;
  } catch (const Failure &f) {
    m_root = std::make_unique<Element>();
    m_source = QByteArray();
    m_error.message = f.message;
    position(parser.begin(), f.at, m_error.line, m_error.column);
    return false;
  } catch (const std::bad_alloc &) {
    m_root = std::make_unique<Element>();
    m_source = QByteArray();
    m_error.message = QStringLiteral("out of memory");
    return false;
  }
}

// Test files of millions of readings run to hundreds of megabytes; no document of the suite nears this.
constexpr qint64 kMaxDocumentFileSize = qint64(1) << 30;

bool Document::loadFromFile(const QString &path)
{
  regularfile::Contents file;
  try {
    file = regularfile::read(path, kMaxDocumentFileSize);
  } catch (const std::bad_alloc &) {
    m_root = std::make_unique<Element>();
    m_source = QByteArray();
    m_error = {QStringLiteral("out of memory reading %1").arg(path), 0, 0};
    return false;
  }
  if (!file.ok()) {
    m_root = std::make_unique<Element>();
    const QString why = regularfile::refusalText(path, file.status);
    m_error = {why.isEmpty() ? QStringLiteral("cannot open %1: no such file").arg(path) : why, 0, 0};
    return false;
  }
  return loadFromData(file.bytes);
}

QByteArray Document::saveToData(bool pretty) const
{
  QByteArray out;
  // Long texts make up nearly all of a large document: room for them at once spares copying
  // the growing output again and again.
  qsizetype longTexts = 0;
  std::vector<const Element *> pending{m_root.get()};
  while (!pending.empty()) {
    const Element *e = pending.back();
    pending.pop_back();
    longTexts += e->asciiText().size();
    for (const Element *c : e->allChildren())
      pending.push_back(c);
  }
  out.reserve(longTexts + 4096);
  if (m_writesProlog)
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  if (!m_root->name().isEmpty())
    writeElement(out, *m_root, pretty, 0);
  return out;
}

bool Document::saveToFile(const QString &path, bool pretty) const
{
  QString message;
  if (text8::writeFileAtomically(path, saveToData(pretty), &message))
    return true;
  m_error = {message, 0, 0};
  return false;
}

} // namespace xml
