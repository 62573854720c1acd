// The element tree of one test: writing it, checking it and loading it back, and the summary of
// one test element.
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "XmlTestFileInternal.h"

#include "NumberText.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

const QString AppName = QStringLiteral("Pentara");
constexpr int AppVersion = 6200;
const QString FileVersion = QStringLiteral("XCPD 1.00");
constexpr int FirstUserChannel = 201;

QString tr(const char *text)
{
  return QString::fromUtf8(text);
}

// Channel numbers read as the files write them; anything else is -1, which no channel has.
int channelNumberOf(const xml::Element *channel)
{
  const xml::Attribute *id = channel->findAttribute(u"ParameterID");
  return id ? numtext::readInt(id->valueView()) : -1;
}

bool isChannelElement(const xml::Element *e)
{
  return e->name().compare(u"Channel", Qt::CaseInsensitive) == 0;
}

QChar otherSeparator(QChar separator)
{
  return separator == u',' ? u';' : separator == u';' ? u',' : u';';
}

// Exact powers of ten: a mantissa below 2^53 divided by one of them is correctly rounded.
constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number the low `count` bytes of d make (1 to 8 of them: digits, each already less '0').
[[gnu::always_inline]] inline std::uint64_t digitsValue(std::uint64_t d, int count)
{
  std::uint64_t v = d << (8 * (8 - count)); // the digits as the last ones of eight, zeros before them
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
          (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
         32;
}

// The high bit of each byte of d (eight bytes of text less '0' each) that is not a digit, exact up
// to and including the first such byte. A byte below '0' wraps to 0xD0 or more, one above '9'
// reaches 0x80 once 0x76 is added; a borrow or carry only runs towards later bytes.
[[gnu::always_inline]] inline std::uint64_t nonDigits(std::uint64_t d)
{
  return (d | (d + 0x7676767676767676ull)) & 0x8080808080808080ull;
}

// The digits at the start of eight bytes of text, read all at once (the readings are the bulk of a
// file): returns how many there are (8 when all are) and sets value to the number they make.
[[gnu::always_inline]] inline int leadingDigits(const char *p, std::uint64_t &value)
{
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  const std::uint64_t d = w - 0x3030303030303030ull;
  const std::uint64_t nondigit = nonDigits(d);
  const int k = nondigit ? std::countr_zero(nondigit) >> 3 : 8;
  value = k ? digitsValue(d, k) : 0;
  return k;
}

constexpr std::uint64_t IntegerPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// One item [p, e) of channel text as the writer makes it: a plain decimal of up to 15 significant
// digits, or nothing for a missing reading. False for anything else (blanks, signs, exponents,
// long digit strings, words), which the channel's general reader then takes, so both ways give the
// same readings. The digits are gathered into one integer; its quotient by a power of ten is exact
// (correctly rounded) while the integer fits the 53 bits of a double and the power is at most 1e22.
template <typename Char> bool readPlainItem(const Char *p, const Char *e, double &value)
{
  if (p == e) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const bool negative = *p == Char('-');
  p += negative;
  std::uint64_t mantissa = 0;
  const Char *start = p;
  while (p < e && unsigned(*p - Char('0')) < 10u)
    mantissa = mantissa * 10 + unsigned(*p++ - Char('0'));
  int digits = int(p - start);
  int decimals = 0;
  if (p < e && *p == Char('.')) {
    const Char *fraction = ++p;
    while (p < e && unsigned(*p - Char('0')) < 10u)
      mantissa = mantissa * 10 + unsigned(*p++ - Char('0'));
    decimals = int(p - fraction);
    digits += decimals;
  }
  if (digits == 0 || digits > 19 || mantissa > (std::uint64_t(1) << 53) || decimals > 22 || p != e)
    return false;
  value = (negative ? -double(mantissa) : double(mantissa)) / PowersOfTen[decimals];
  return true;
}

// Channel text ("[1.5;;-0.25]") read in one tight pass: [p, last) holds the items between the
// brackets, or a run of them cut at a separator; it always holds at least one item. Readings are
// the bulk of a test file, so this decides how fast a file opens.
template <typename Char> bool parsePlainItems(const Char *p, const Char *last, Char sep, double *out)
{
  for (;;) {
    const Char *e = std::find(p, last, sep);
    if (!readPlainItem(p, e, *out++))
      return false;
    if (e == last)
      return true;
    p = e + 1;
  }
}

// An item of a file's bytes with at least 17 bytes of the run from its start. Nearly all readings
// have at most eight characters after the sign: they are read as one word, the point taken out;
// longer ones with fewer than eight digits before and after the point are taken eight bytes at a
// time. Same integer and quotient as readPlainItem.
[[gnu::always_inline]] inline bool readByteItem(const char *b, const char *e, double &value)
{
  const bool negative = *b == '-';
  const char *q = b + negative;
  const ptrdiff_t n = e - q;
  if (n >= 1 && n <= 8) {
    std::uint64_t w;
    std::memcpy(&w, q, 8);
    const std::uint64_t item = ~std::uint64_t(0) >> (64 - 8 * n); // the item's bytes
    const std::uint64_t x = w ^ 0x2E2E2E2E2E2E2E2Eull;            // zero bytes where a point stands
    const std::uint64_t points = ~(((x & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | x | 0x7F7F7F7F7F7F7F7Full) & item;
    if ((points & (points - 1)) == 0) {
      int count = int(n);
      int decimals = 0;
      std::uint64_t digits = w;
      if (points) {
        const int at = std::countr_zero(points) >> 3;
        const std::uint64_t before = (std::uint64_t(1) << (8 * at)) - 1;
        digits = (w & before) | ((w >> 8) & ~before);
        count = int(n) - 1;
        decimals = count - at;
      }
      const std::uint64_t d = digits - 0x3030303030303030ull;
      if (count > 0 && (nonDigits(d) & (~std::uint64_t(0) >> (64 - 8 * count))) == 0) {
        const std::uint64_t mantissa = digitsValue(d, count);
        value = (negative ? -double(mantissa) : double(mantissa)) / PowersOfTen[decimals];
        return true;
      }
    }
  } else if (n > 8) {
    std::uint64_t whole = 0;
    const int k1 = leadingDigits(q, whole);
    const char *r = q + k1;
    if (k1 > 0 && k1 < 8 && *r == '.') {
      std::uint64_t fraction = 0;
      const int k2 = leadingDigits(r + 1, fraction);
      if (k2 < 8 && r + 1 + k2 == e) {
        const std::uint64_t mantissa = whole * IntegerPowersOfTen[k2] + fraction;
        value = (negative ? -double(mantissa) : double(mantissa)) / PowersOfTen[k2];
        return true;
      }
    }
  }
  return readPlainItem(b, e, value);
}

// The file's bytes: the separators of 64 bytes are found at once, so each item's end is known
// before it is read and consecutive items are read side by side, not one after the other.
bool parsePlainItems(const char *p, const char *last, char sep, double *out)
{
#if defined(__SSE2__)
  const __m128i s = _mm_set1_epi8(sep);
  auto bits = [s](const char *at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, s))));
  };
  // Items that start 17 bytes or more before the end are read by readByteItem.
  for (const char *block = p; last - block >= 64 + 17; block += 64) {
    std::uint64_t found = bits(block) | bits(block + 16) << 16 | bits(block + 32) << 32 | bits(block + 48) << 48;
    while (found) {
      const char *e = block + std::countr_zero(found);
      found &= found - 1;
      if (!readByteItem(p, e, *out++))
        return false;
      p = e + 1;
    }
  }
#endif
  return parsePlainItems<char>(p, last, sep, out);
}

// One channel element to read and the column that receives its readings.
struct ChannelTarget {
  const xml::Element *element;
  TKanal *channel;
};

// The text of a channel element: the file's bytes while the document holds them so, else the string.
struct ChannelText {
  QByteArrayView ascii;
  QStringView wide;

  explicit ChannelText(const xml::Element *e) : ascii(e->asciiText())
  {
    if (ascii.isNull())
      wide = e->text();
  }
  qsizetype size() const { return ascii.isNull() ? wide.size() : ascii.size(); }
  char16_t at(qsizetype i) const { return ascii.isNull() ? wide[i].unicode() : char16_t(ascii[i]); }
};

// A run of one channel's items, cut at a separator so that runs parse independently: [begin, end)
// are positions in the channel's text, `first` the position of its first item within the channel.
struct TextPiece {
  size_t target;
  qsizetype begin;
  qsizetype end;
  size_t first = 0;
  size_t count = 0;
  bool plain = false;
};

template <typename Char> size_t countItems(const Char *b, const Char *e, Char sep)
{
  return size_t(std::count(b, e, sep)) + 1;
}

// The bytes of a file: sixteen at a time, which the compiler does not do by itself here.
size_t countItems(const char *b, const char *e, char sep)
{
  size_t n = 1;
#if defined(__SSE2__)
  const __m128i s = _mm_set1_epi8(sep);
  while (e - b >= 16) {
    // Each byte of the sum counts one lane: added up before it can wrap.
    const size_t blocks = std::min<size_t>(size_t(e - b) / 16, 255);
    __m128i sum = _mm_setzero_si128();
    for (size_t i = 0; i < blocks; ++i, b += 16)
      sum = _mm_sub_epi8(sum, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b)), s));
    const __m128i halves = _mm_sad_epu8(sum, _mm_setzero_si128());
    n += size_t(_mm_cvtsi128_si64(halves)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
  }
#endif
  return n + size_t(std::count(b, e, sep));
}

struct Phase {
  std::function<size_t()> count; // asked when the phase starts, as earlier phases decide it
  std::function<void(size_t)> work;
};

// The phases of one load or save as the threads share them. The caller leads: it sets the count
// of a phase, publishes it and waits until every item of it is done, not until every helper has
// come, so that a helper the system has not yet run delays nothing.
struct PhaseJob {
  explicit PhaseJob(const std::vector<Phase> &p) : phases(&p), next(p.size()), done(p.size()), counts(p.size())
  {
  }
  const std::vector<Phase> *phases; // read only for an item taken, which the caller waits for
  std::vector<std::atomic<size_t>> next, done, counts;
  std::atomic<size_t> published{0}; // phases below this one may be worked on
  std::mutex failureLock;
  std::exception_ptr failure;
  std::atomic<bool> failed{false};

  void workOn(size_t k)
  {
    const size_t count = counts[k].load(std::memory_order_acquire);
    for (size_t i = next[k]++; i < count; i = next[k]++) {
      if (!failed) {
        try {
          (*phases)[k].work(i);
        } catch (...) {
          const std::lock_guard<std::mutex> lock(failureLock);
          if (!failure)
            failure = std::current_exception();
          failed = true;
        }
      }
      done[k].fetch_add(1, std::memory_order_release);
    }
  }

  // A helper's part: every phase as it is published, until the last.
  void help()
  {
    for (size_t k = 0; k < counts.size(); ++k) {
      while (published.load(std::memory_order_acquire) <= k)
        std::this_thread::yield();
      workOn(k);
    }
  }

  void lead()
  {
    for (size_t k = 0; k < counts.size(); ++k) {
      size_t count = 0;
      if (!failed) {
        try {
          count = (*phases)[k].count();
        } catch (...) {
          const std::lock_guard<std::mutex> lock(failureLock);
          failure = std::current_exception();
          failed = true;
        }
      }
      counts[k].store(count, std::memory_order_release);
      published.store(k + 1, std::memory_order_release);
      workOn(k);
      while (done[k].load(std::memory_order_acquire) < count)
        std::this_thread::yield();
    }
  }
};

// Threads kept for the whole program that help with the phases of a load or a save: one set,
// started once, instead of threads started and joined for every step. One job at a time; a caller
// that finds them busy works alone.
class PhaseHelpers
{
public:
  static PhaseHelpers &instance()
  {
    static PhaseHelpers helpers;
    return helpers;
  }

  // Runs the job with the helpers unless they serve another; returns when the job is done.
  void run(const std::shared_ptr<PhaseJob> &job)
  {
    std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
    if (busy.owns_lock()) {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_job = job;
      ++m_generation;
      m_wake.notify_all();
    }
    job->lead();
    if (busy.owns_lock()) {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_job.reset(); // helpers still in it hold their own reference
    }
  }

  ~PhaseHelpers()
  {
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_stop = true;
      m_wake.notify_all();
    }
    for (std::thread &t : m_threads)
      t.join();
  }

private:
  PhaseHelpers()
  {
    const unsigned count = std::min(std::max(1u, std::thread::hardware_concurrency()), 8u) - 1;
    for (unsigned i = 0; i < count; ++i)
      m_threads.emplace_back([this] { serve(); });
  }

  void serve()
  {
    std::uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<PhaseJob> job;
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [&] { return m_stop || (m_job && m_generation != seen); });
        if (m_stop)
          return;
        seen = m_generation;
        job = m_job;
      }
      job->help();
    }
  }

  std::mutex m_busy; // held by the caller whose job the helpers serve
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::shared_ptr<PhaseJob> m_job;
  std::uint64_t m_generation = 0;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

// Runs the phases one after the other, each `work(i)` for every i below its count, with the
// helper threads when `parallel` is set: a phase starts when every item of the one before is done.
// The first failure (running out of memory) ends the work and is raised again here.
void runPhases(bool parallel, const std::vector<Phase> &phases)
{
  auto job = std::make_shared<PhaseJob>(phases);
  if (parallel && std::thread::hardware_concurrency() > 1)
    PhaseHelpers::instance().run(job);
  else
    job->lead();
  if (job->failure)
    std::rethrow_exception(job->failure);
}

// Readings one channel may hold: far above any real test, low enough that a small hostile file
// cannot ask for all the memory.
constexpr size_t MaxReadings = 10'000'000;

// Reads the readings of the channels; false (and the message) when a channel holds more readings
// than a test can. The readings are the bulk of a file and every run of items parses on its own,
// so a large file is cut into runs that are read on several threads, each straight into its place
// in the channel's column.
bool readChannels(const std::vector<ChannelTarget> &targets, QChar separator, QString *error)
{
  constexpr qsizetype PieceChars = qsizetype(1) << 15;
  const char16_t sep = separator.unicode();
  std::vector<ChannelText> texts;
  texts.reserve(targets.size());
  std::vector<TextPiece> pieces;
  std::vector<char> plainText(targets.size(), 0);
  qsizetype totalChars = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const ChannelText &text = texts.emplace_back(targets[i].element);
    const qsizetype size = text.size();
    if (size < 2 || text.at(0) != u'[' || text.at(size - 1) != u']' || sep == u'[' || sep == u']' ||
        (!text.ascii.isNull() && sep >= 0x80))
      continue;
    plainText[i] = 1;
    totalChars += size;
    qsizetype p = 1;
    const qsizetype last = size - 1;
    while (p != last) {
      qsizetype cut = last;
      if (last - p > PieceChars) {
        cut = p + PieceChars;
        while (cut < last && text.at(cut) != sep)
          ++cut;
      }
      pieces.push_back({i, p, cut});
      if (cut == last)
        break;
      p = cut + 1;
      if (p == last) // a trailing separator leaves one empty item
        pieces.push_back({i, p, p});
    }
  }
  const bool parallel = totalChars >= (qsizetype(1) << 19);

  std::vector<std::vector<double>> columns(targets.size());
  std::vector<size_t> sizes(targets.size(), 0);
  bool tooLong = false;
  std::atomic<bool> outOfMemory{false};
  auto withText = [&](const TextPiece &piece, auto f) {
    const ChannelText &text = texts[piece.target];
    if (!text.ascii.isNull())
      return f(text.ascii.data() + piece.begin, text.ascii.data() + piece.end, char(sep));
    const char16_t *w = reinterpret_cast<const char16_t *>(text.wide.utf16());
    return f(w + piece.begin, w + piece.end, sep);
  };
  runPhases(parallel,
            {// Every run holds one item more than separators, so the columns can be sized before parsing.
             {[&] { return pieces.size(); },
              [&](size_t i) {
                pieces[i].count = withText(pieces[i], [](auto b, auto e, auto s) { return countItems(b, e, s); });
              }},
             // Sizing a column touches all its memory, so that is shared out too.
             {[&] {
                for (TextPiece &piece : pieces) {
                  piece.first = sizes[piece.target];
                  sizes[piece.target] += piece.count;
                }
                tooLong = std::any_of(sizes.begin(), sizes.end(), [](size_t n) { return n > MaxReadings; });
                return tooLong ? size_t(0) : targets.size();
              },
              [&](size_t i) {
                try {
                  columns[i].resize(sizes[i]);
                } catch (const std::bad_alloc &) {
                  outOfMemory = true;
                }
              }},
             {[&] { return outOfMemory || tooLong ? size_t(0) : pieces.size(); },
              [&](size_t i) {
                TextPiece &piece = pieces[i];
                double *out = columns[piece.target].data() + piece.first;
                piece.plain = withText(piece, [out](auto b, auto e, auto s) { return parsePlainItems(b, e, s, out); });
              }}});
  if (outOfMemory)
    throw std::bad_alloc();

  // A channel that is not plain text is read by its general reader, which takes at most one
  // reading per separator more.
  for (size_t i = 0; i < targets.size() && !tooLong; ++i)
    if (!plainText[i]) {
      const ChannelText &text = texts[i];
      const size_t items =
          text.ascii.isNull() ? size_t(text.wide.count(QChar(sep))) + 1 : size_t(text.ascii.count(char(sep))) + 1;
      tooLong = items > MaxReadings;
    }
  if (tooLong) {
    if (error)
      *error = tr("A channel of the file holds more than %1 readings").arg(MaxReadings);
    return false;
  }
  for (const TextPiece &piece : pieces)
    if (!piece.plain)
      plainText[piece.target] = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (plainText[i])
      targets[i].channel->SetValues(std::move(columns[i]));
    else
      targets[i].channel->LoadFromXML(targets[i].element, separator);
  }
  return true;
}

// The user channel definitions a file carries, by channel number.
using FileDefinitions = std::map<int, std::unique_ptr<TCPTChannelSettings>>;

FileDefinitions readFileDefinitions(const xml::Element *channels)
{
  FileDefinitions result;
  const xml::Element *user = channels ? channels->findChild(u"UserChannels") : nullptr;
  if (!user)
    return result;
  for (const xml::Element *e : user->children(u"ChannelDefinition")) {
    auto def = std::make_unique<TCPTChannelSettings>(-1);
    def->LoadFromXML(e);
    if (def->Number >= FirstUserChannel && def->Number <= MaxChannelNumber && !result.count(def->Number))
      result.emplace(def->Number, std::move(def));
  }
  return result;
}

// One channel element of the file with its readings, read before the test is touched.
struct ParsedChannel {
  const xml::Element *element;
  int number;
  TKanal values;
  bool accepted = true; // a user channel may be refused: no definition, or the user ignores it
};

// Reads every channel with the separator; false when a channel holds too many readings.
bool readAllChannels(std::vector<ParsedChannel> &items, QChar separator, QString *error)
{
  std::vector<ChannelTarget> targets;
  for (ParsedChannel &item : items)
    targets.push_back({item.element, &item.values});
  return readChannels(targets, separator, error);
}

// What a test element decides before anything is written into the test: the value separator, the
// readings of every channel and whether the channels can be loaded at all.
struct LoadPlan {
  QChar separator = numtext::listSeparator();
  std::vector<ParsedChannel> channels; // in document order, numbers 0..500 only
  bool ok = false;
  QString error; // why the channels cannot be loaded, when that is not the depth
};

// Whether a user channel of the file may be loaded; the program's definition takes the file's
// where it has none or where the user prefers the file's unit group.
bool acceptUserChannel(int n, const FileDefinitions &fileDefs, TCPTChannelList *table)
{
  const auto found = fileDefs.find(n);
  TCPTChannelSettings *own = table ? table->GetByNumber(n) : nullptr;
  if (found == fileDefs.end() || !own)
    return false;
  const TCPTChannelSettings *file = found->second.get();
  if (!own->Defined) {
    own->Assign(file);
    return true;
  }
  if (own->UnitGroup() == file->UnitGroup())
    return true;
  const QString text =
      tr("Imported channel has different unit group defined in file and in config. Import channel overriding "
         "channel settings or ignore this channel?") +
      u'\n' + tr("Your channel definition: ") + u'"' + own->GetDisplayString(cdNameShortcut, udShort, false) +
      u'"' + u'\n' + tr("File channel definition: ") + u'"' +
      file->GetDisplayString(cdNameShortcut, udShort, false) + u'"';
  if (ui::ask(text, ui::Yes | ui::Ignore, ui::MessageKind::Warning) != ui::Yes)
    return false;
  own->Assign(file);
  return true;
}

LoadPlan planChannels(const xml::Element *channels, const FileDefinitions &fileDefs, TCPTChannelList *table)
{
  LoadPlan plan;
  if (channels)
    for (const auto &c : channels->allChildren())
      if (isChannelElement(c) && c->hasAttribute(u"ParameterID")) {
        const int n = channelNumberOf(c);
        if (n >= 0 && n <= MaxChannelNumber)
          plan.channels.push_back({c, n, TKanal(n)});
      }

  if (!readAllChannels(plan.channels, plan.separator, &plan.error))
    return plan;
  // The first depth channel tells which separator the file uses: every channel is read with the
  // usual one, and all again with the other where the depth reads as one reading only.
  const auto firstDepth = std::find_if(plan.channels.begin(), plan.channels.end(),
                                       [](const ParsedChannel &p) { return p.number == 0; });
  if (firstDepth != plan.channels.end() && firstDepth->values.Count() < 2) {
    TKanal other(0);
    const std::vector<ChannelTarget> depth{{firstDepth->element, &other}};
    const QChar otherSeparator = ::otherSeparator(plan.separator);
    if (readChannels(depth, otherSeparator, nullptr) && other.Count() >= 2) {
      plan.separator = otherSeparator;
      for (ParsedChannel &item : plan.channels)
        item.values.Clear();
      if (!readAllChannels(plan.channels, plan.separator, &plan.error))
        return plan;
    } else {
      ui::showError(tr("Selected file is invalid or unknown"));
    }
  }

  // The rows of the test are those of the last depth channel; a channel that would come before
  // any depth channel ends the load. User channels are settled in document order, so one the user
  // ignores is skipped wherever it stands, and no question is asked after the load has ended.
  int rows = -1;
  for (ParsedChannel &item : plan.channels) {
    if (item.number == 0) {
      rows = item.values.Count();
      continue;
    }
    if (item.number >= FirstUserChannel) {
      item.accepted = acceptUserChannel(item.number, fileDefs, table);
      if (!item.accepted)
        continue;
    }
    if (rows < 0) {
      ui::showError(tr("Missing or invalid depth channel"));
      return plan;
    }
  }
  plan.ok = rows >= 1;
  return plan;
}

void loadGeneral(const xml::Element *general, TDaneSondowania *aDane)
{
  if (!general)
    return;
  if (const xml::Attribute *a = general->findAttribute(u"UnitWeightMode")) {
    const int mode = numtext::readInt(a->valueView());
    if (mode >= 0 && mode <= 3)
      aDane->UnitWeightMode = static_cast<unsigned char>(mode);
  }
  if (const xml::Attribute *a = general->findAttribute(u"MethodID"))
    aDane->SetMethodID(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = general->findAttribute(u"OffShoreTest")) {
    const int value = numtext::readInt(a->valueView());
    if (value >= tbFalse && value <= tbUnknown)
      aDane->OffShore = TTriBoolValue(static_cast<TTriBoolEnum>(value));
  }
  if (const xml::Attribute *a = general->findAttribute(u"Macro4Ready"))
    aDane->Macro4Ready = numtext::readBool(a->valueView(), false);
  xmltest::transitionZoneSettings(aDane).LoadFromXML(general->findChild(u"TransitionZonesCalcSettings"));
  aDane->Pozioma.LoadFromXML(general->findChild(u"HeorizontalLine"));
  aDane->ZeroTests.LoadFromXML(general->findChild(u"ZeroValues"));
  aDane->WaterLevels.LoadFromXML(general->findChild(u"WaterLevels"));
}

void loadChannels(LoadPlan &plan, TDaneSondowania *aDane)
{
  // The rows of the test are those of the last depth channel. Measured channels are moved in
  // while the depth is still empty, so no column is first filled with blanks only to be replaced.
  int rows = -1;
  for (ParsedChannel &item : plan.channels)
    if (item.number == 0)
      rows = item.values.Count();
  if (aDane->Count() != 0)
    aDane->SetCount(0);
  for (ParsedChannel &item : plan.channels) {
    const int n = item.number;
    if (n == 0 || !item.accepted)
      continue;
    TKanal *channel = aDane->NewChannel(n);
    *channel = std::move(item.values);
    channel->ParameterID = n;
  }
  for (auto it = plan.channels.rbegin(); it != plan.channels.rend(); ++it)
    if (it->number == 0) {
      TKanal *depth = aDane->NewChannel(0);
      *depth = std::move(it->values);
      depth->ParameterID = 0;
      break;
    }
  // A channel the file does not carry holds nothing of this test: it goes, rather than being
  // stretched to the new rows as blanks (which, on a long test, can take all the memory).
  std::vector<char> inFile(size_t(MaxChannelNumber) + 1, 0);
  for (const ParsedChannel &item : plan.channels)
    inFile[size_t(item.number)] = 1;
  for (int n = 1; n <= MaxChannelNumber; ++n)
    if (TKanal *channel = aDane->GetChannel(n)) {
      if (!inFile[size_t(n)])
        aDane->DeleteChannel(n);
      else if (channel->Count() != rows)
        channel->SetCount(rows);
    }
}

void loadClassifications(const xml::Element *classifications, TDaneSondowania *aDane)
{
  if (!classifications)
    return;
  for (const xml::Element *e : classifications->children(u"Classification")) {
    const xml::Attribute *id = e->findAttribute(u"ClassID");
    if (!id)
      continue;
    TSoilBar *bar = aDane->SoilBarList.GetByMethodID(numtext::readInt(id->valueView()), true);
    if (!bar)
      continue;
    bar->LoadFromXML(e);
    if (bar->Count() > 0)
      continue;
    if (aDane->SoilBar() == bar)
      aDane->SetMethodID(-1);
    aDane->SoilBarList.Remove(bar);
  }
}

} // namespace

// Writing -----------------------------------------------------------------------------------------

bool TDaneSondowaniaInOut::SaveToXML(xml::Element *aItem, const TDaneSondowania *aDane)
{
  if (!aItem || !aDane)
    return false;
  aItem->setName(RootName);
  while (!aItem->attributes().empty())
    aItem->removeAttributes(aItem->attributes().front().name());
  aItem->clearChildren();
  aItem->setText({});
  aItem->addAttribute(QStringLiteral("AppName"), AppName);
  aItem->addAttribute(QStringLiteral("AppVersion"), numtext::formatInt(AppVersion));
  aItem->addAttribute(QStringLiteral("FileVersion"), FileVersion);

  xml::Element *general = aItem->addChild(QStringLiteral("General"));
  general->addAttribute(QStringLiteral("UnitWeightMode"), numtext::formatInt(aDane->UnitWeightMode));
  general->addAttribute(QStringLiteral("MethodID"), numtext::formatInt(aDane->MethodID()));
  general->addAttribute(QStringLiteral("OffShoreTest"), numtext::formatInt(int(aDane->OffShore.Value)));
  general->addAttribute(QStringLiteral("Macro4Ready"), numtext::formatBool(aDane->Macro4Ready));
  if (aDane->GetChannel(150))
    xmltest::transitionZoneSettings(aDane).SaveToXML(
        general->addChild(QStringLiteral("TransitionZonesCalcSettings")));
  aDane->Pozioma.SaveToXML(general->addChild(QStringLiteral("HeorizontalLine")));
  aDane->ZeroTests.SaveToXML(general->addChild(QStringLiteral("ZeroValues")));
  aDane->WaterLevels.SaveToXML(general->addChild(QStringLiteral("WaterLevels")));

  xml::Element *header = aItem->addChild(QStringLiteral("DataHeader"));
  if (aDane->Header)
    aDane->Header->SaveToXML(header);

  xml::Element *channels = aItem->addChild(QStringLiteral("Channels"));
  xml::Element *user = channels->addChild(QStringLiteral("UserChannels"));
  const TCPTChannelList *table = xmltest::channelTable(aDane);
  std::vector<std::pair<xml::Element *, const TKanal *>> texts;
  size_t readings = 0;
  for (int n = 0; n <= MaxChannelNumber && table; ++n) {
    const TKanal *channel = aDane->GetChannel(n);
    const TCPTChannelSettings *def = channel ? table->GetByNumber(n) : nullptr;
    if (!def || !def->Save)
      continue;
    xml::Element *e = channels->addChild(QStringLiteral("Channel"));
    e->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(n));
    texts.emplace_back(e, channel);
    readings += size_t(channel->Count());
    if (n >= FirstUserChannel)
      def->SaveToXML(user->addChild(QStringLiteral("ChannelDefinition")));
  }
  // Turning readings into text is most of a save; each channel is written on a thread of its own
  // straight into the bytes the file receives.
  std::vector<QByteArray> ascii(texts.size());
  runPhases(readings >= 100'000, {{[&] { return texts.size(); }, [&](size_t i) {
                                     ascii[i] = texts[i].second->ToAscii(char(numtext::listSeparator().unicode()));
                                   }}});
  for (size_t i = 0; i < texts.size(); ++i)
    texts[i].first->setAsciiText(std::move(ascii[i]));

  aDane->Dissipations.SaveToXML(aItem->addChild(QStringLiteral("Dissipations")));

  xml::Element *classifications = aItem->addChild(QStringLiteral("Classifications"));
  for (int i = 0; i < aDane->SoilBarList.Count(); ++i) {
    const TSoilBar *bar = aDane->SoilBarList.Get(i);
    if (bar && bar->MethodID != -1)
      bar->SaveToXML(GetClassificationElement(classifications, bar->MethodID));
  }

  if (aDane->DMTTest)
    aDane->DMTTest->SaveToXML(aItem->addChild(QStringLiteral("DMTTest")));
  if (aDane->VaneHole && aDane->VaneHole->Count() > 0)
    aDane->VaneHole->SaveToXML(aItem->addChild(QStringLiteral("VaneTest")));
  return true;
}

// Reading -----------------------------------------------------------------------------------------

bool TDaneSondowaniaInOut::LoadFromXML(const xml::Element *aItem, TDaneSondowania *aDane)
{
  if (!aItem || !aDane)
    return false;
  TCPTChannelList *table = xmltest::channelTable(aDane);
  const xml::Element *channels = aItem->findChild(u"Channels");
  const FileDefinitions fileDefs = readFileDefinitions(channels);
  // Everything that can refuse the element is decided here, before the test changes.
  LoadPlan plan;
  try {
    plan = planChannels(channels, fileDefs, table);
  } catch (const std::bad_alloc &) {
    xmltest::setLastError(tr("Not enough memory to load the test"));
    return false;
  }
  if (!plan.ok) {
    xmltest::setLastError(plan.error.isEmpty() ? tr("Missing or invalid depth channel") : plan.error);
    return false;
  }

  loadGeneral(aItem->findChild(u"General"), aDane);
  if (aDane->Header)
    aDane->Header->LoadFromXML(aItem->findChild(u"DataHeader"));
  loadChannels(plan, aDane);
  aDane->Dissipations.LoadFromXML(aItem->findChild(u"Dissipations"));
  loadClassifications(aItem->findChild(u"Classifications"), aDane);
  if (const xml::Element *dmt = aItem->findChild(u"DMTTest")) {
    TCPT_CFG *settings = Settings();
    aDane->DMTTest = std::make_unique<TDMTTest>(settings ? settings->DMTDefinitions : nullptr);
    aDane->DMTTest->LoadFromXML(dmt);
  }
  if (const xml::Element *vane = aItem->findChild(u"VaneTest")) {
    if (!aDane->VaneHole)
      aDane->VaneHole = std::make_unique<TVaneHole>();
    aDane->VaneHole->LoadFromXML(vane);
  }
  return aDane->Count() >= 1;
}

bool TDaneSondowaniaInOut::LoadFromXML(const xml::Document *aXML, TDaneSondowania *aDane)
{
  if (!aXML || !aXML->root() || aXML->root()->name() != RootName) {
    xmltest::setLastError(tr("The file holds no test"));
    return false;
  }
  return LoadFromXML(aXML->root(), aDane);
}

// Summary of one element --------------------------------------------------------------------------

bool TDaneSondowaniaInOut::LoadXMLFileInfo(TDaneSondowaniaFileInfo *aDane, const xml::Element *aItem)
{
  if (!aDane || !aItem)
    return false;
  const xml::Element *general = aItem->findChild(u"General");
  if (!general)
    return false;
  if (const xml::Attribute *a = general->findAttribute(u"MethodID"))
    aDane->CurrentMethod = numtext::readInt(a->valueView());
  if (const xml::Element *header = aItem->findChild(u"DataHeader")) {
    for (const xml::Element *h : header->children(u"Header")) {
      const xml::Attribute *id = h->findAttribute(u"ID");
      const xml::Attribute *value = h->findAttribute(u"Value");
      if (!id || !value)
        continue;
      switch (numtext::readInt(id->valueView())) {
      case 100:
        aDane->TestName = value->value();
        break;
      case 204:
        aDane->Z = numtext::readFloat(value->valueView(), 0.0);
        break;
      case 208:
        aDane->X = numtext::readFloat(value->valueView(), 0.0);
        break;
      case 209:
        aDane->Y = numtext::readFloat(value->valueView(), 0.0);
        break;
      default:
        break;
      }
    }
  }
  if (const xml::Element *classifications = aItem->findChild(u"Classifications"))
    for (const xml::Element *c : classifications->children(u"Classification"))
      if (const xml::Attribute *id = c->findAttribute(u"ClassID"))
        aDane->AvailableMethods.push_back(numtext::readInt(id->valueView()));
  return true;
}

// Element helpers ---------------------------------------------------------------------------------

xml::Element *GetChildElement(xml::Element *aItem, const QString &aName, bool aCreate)
{
  if (!aItem)
    return nullptr;
  for (const auto &c : aItem->allChildren())
    if (c->name() == aName)
      return c;
  return aCreate ? aItem->addChild(aName) : nullptr;
}

xml::Element *GetClassificationElement(xml::Element *aItem, int aClassID)
{
  if (!aItem)
    return nullptr;
  for (xml::Element *c : aItem->children(u"Classification"))
    if (const xml::Attribute *id = c->findAttribute(u"ClassID");
        id && numtext::readInt(id->valueView()) == aClassID)
      return c;
  return aItem->addChild(QStringLiteral("Classification"));
}
