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
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <thread>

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
  return id ? numtext::readInt(id->value) : -1;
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

// Channel text as the writer makes it ("[1.5;;-0.25]": plain decimals of up to 15 significant
// digits, empty items for missing readings) read in one tight pass. Readings are the bulk of a
// test file, so this decides how fast a file opens. Gives false for anything else (blanks, signs,
// exponents, long digit strings, words), which the channel's general reader then takes, so both
// ways give the same readings. [p, last) holds the items between the brackets, or a run of them
// cut at a separator; it always holds at least one item.
bool parsePlainItems(const char16_t *p, const char16_t *last, char16_t sep, double *out)
{
  for (;;) {
    if (p == last || *p == sep) {
      *out++ = std::numeric_limits<double>::quiet_NaN();
    } else {
      const bool negative = *p == u'-';
      p += negative;
      // Digits are gathered into one integer; the quotient by a power of ten is exact (correctly
      // rounded) while the integer fits the 53 bits of a double and the power is at most 1e22.
      std::uint64_t mantissa = 0;
      const char16_t *start = p;
      while (p < last && unsigned(*p - u'0') < 10u)
        mantissa = mantissa * 10 + unsigned(*p++ - u'0');
      int digits = int(p - start);
      int decimals = 0;
      if (p < last && *p == u'.') {
        const char16_t *fraction = ++p;
        while (p < last && unsigned(*p - u'0') < 10u)
          mantissa = mantissa * 10 + unsigned(*p++ - u'0');
        decimals = int(p - fraction);
        digits += decimals;
      }
      if (digits == 0 || digits > 19 || mantissa > (std::uint64_t(1) << 53) || decimals > 22 ||
          (p < last && *p != sep))
        return false;
      const double value = double(mantissa) / PowersOfTen[decimals];
      *out++ = negative ? -value : value;
    }
    if (p == last)
      return true;
    ++p; // the separator
  }
}

// One channel element to read and the column that receives its readings.
struct ChannelTarget {
  const xml::Element *element;
  TKanal *channel;
};

// A run of one channel's items, cut at a separator so that runs parse independently; `first` is
// the position of its first item within the channel.
struct TextPiece {
  size_t target;
  const char16_t *begin;
  const char16_t *end;
  size_t first = 0;
  size_t count = 0;
  bool plain = false;
};

// Runs `work(i)` for every i below `count`, on several threads when `parallel` is set. The work
// items share nothing but the index of the next item.
template <typename Work> void forEachPiece(size_t count, bool parallel, Work work)
{
  const unsigned threads =
      parallel ? std::min({std::max(1u, std::thread::hardware_concurrency()), 8u, unsigned(count)}) : 1u;
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t i = next++; i < count; i = next++)
      work(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(run);
  run();
  for (std::thread &t : pool)
    t.join();
}

// Reads the readings of the channels. The readings are the bulk of a file and every run of items
// parses on its own, so a large file is cut into runs that are read on several threads, each
// straight into its place in the channel's column.
void readChannels(const std::vector<ChannelTarget> &targets, QChar separator)
{
  constexpr qsizetype PieceChars = qsizetype(1) << 15;
  const char16_t sep = separator.unicode();
  std::vector<TextPiece> pieces;
  std::vector<char> plainText(targets.size(), 0);
  qsizetype totalChars = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const QString &text = targets[i].element->text();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *last = p + text.size();
    if (text.size() < 2 || *p != u'[' || last[-1] != u']' || sep == u'[' || sep == u']')
      continue;
    plainText[i] = 1;
    totalChars += text.size();
    ++p;
    --last;
    while (p != last) {
      const char16_t *cut = last - p > PieceChars ? std::find(p + PieceChars, last, sep) : last;
      pieces.push_back({i, p, cut});
      if (cut == last)
        break;
      p = cut + 1;
      if (p == last) // a trailing separator leaves one empty item
        pieces.push_back({i, p, p});
    }
  }
  const bool parallel = totalChars >= (qsizetype(1) << 19);

  // Every run holds one item more than separators, so the columns can be sized before parsing.
  forEachPiece(pieces.size(), parallel, [&](size_t i) {
    pieces[i].count = size_t(std::count(pieces[i].begin, pieces[i].end, sep)) + 1;
  });
  std::vector<std::vector<double>> columns(targets.size());
  std::vector<size_t> sizes(targets.size(), 0);
  for (TextPiece &piece : pieces) {
    piece.first = sizes[piece.target];
    sizes[piece.target] += piece.count;
  }
  // Sizing a column touches all its memory, so that is shared out too.
  forEachPiece(targets.size(), parallel, [&](size_t i) { columns[i].resize(sizes[i]); });
  forEachPiece(pieces.size(), parallel, [&](size_t i) {
    TextPiece &piece = pieces[i];
    piece.plain = parsePlainItems(piece.begin, piece.end, sep, columns[piece.target].data() + piece.first);
  });

  // A channel with any run that is not plain text is read again by its general reader.
  for (const TextPiece &piece : pieces)
    if (!piece.plain)
      plainText[piece.target] = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (plainText[i])
      targets[i].channel->SetValues(std::move(columns[i]));
    else
      targets[i].channel->LoadFromXML(targets[i].element, separator);
  }
}

void readChannel(const xml::Element *e, QChar separator, TKanal &channel)
{
  readChannels({{e, &channel}}, separator);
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

void readAllChannels(std::vector<ParsedChannel> &items, QChar separator)
{
  std::vector<ChannelTarget> targets;
  for (ParsedChannel &item : items)
    if (item.values.Count() == 0)
      targets.push_back({item.element, &item.values});
  readChannels(targets, separator);
}

// What a test element decides before anything is written into the test: the value separator, the
// readings of every channel and whether the channels can be loaded at all.
struct LoadPlan {
  QChar separator = numtext::listSeparator();
  std::vector<ParsedChannel> channels; // in document order, numbers 0..500 only
  bool ok = false;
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
      if (isChannelElement(c.get()) && c->hasAttribute(u"ParameterID")) {
        const int n = channelNumberOf(c.get());
        if (n >= 0 && n <= MaxChannelNumber)
          plan.channels.push_back({c.get(), n, TKanal(n)});
      }

  // The first depth channel tells which separator the file uses.
  const auto firstDepth = std::find_if(plan.channels.begin(), plan.channels.end(),
                                       [](const ParsedChannel &p) { return p.number == 0; });
  if (firstDepth != plan.channels.end()) {
    readChannel(firstDepth->element, plan.separator, firstDepth->values);
    if (firstDepth->values.Count() < 2) {
      TKanal other(0);
      readChannel(firstDepth->element, otherSeparator(plan.separator), other);
      if (other.Count() >= 2) {
        plan.separator = otherSeparator(plan.separator);
        firstDepth->values.Assign(&other);
      } else {
        ui::showError(tr("Selected file is invalid or unknown"));
        // Read again below like every other channel, so that an empty depth stays empty.
        firstDepth->values.Clear();
      }
    }
  }
  readAllChannels(plan.channels, plan.separator);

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
    const int mode = numtext::readInt(a->value);
    if (mode >= 0 && mode <= 3)
      aDane->UnitWeightMode = static_cast<unsigned char>(mode);
  }
  if (const xml::Attribute *a = general->findAttribute(u"MethodID"))
    aDane->SetMethodID(numtext::readInt(a->value));
  if (const xml::Attribute *a = general->findAttribute(u"OffShoreTest")) {
    const int value = numtext::readInt(a->value);
    if (value >= tbFalse && value <= tbUnknown)
      aDane->OffShore = TTriBoolValue(static_cast<TTriBoolEnum>(value));
  }
  if (const xml::Attribute *a = general->findAttribute(u"Macro4Ready"))
    aDane->Macro4Ready = numtext::readBool(a->value, false);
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
  for (int n = 1; n <= MaxChannelNumber; ++n)
    if (TKanal *channel = aDane->GetChannel(n); channel && channel->Count() != rows)
      channel->SetCount(rows);
}

void loadClassifications(const xml::Element *classifications, TDaneSondowania *aDane)
{
  if (!classifications)
    return;
  for (const xml::Element *e : classifications->children(u"Classification")) {
    const xml::Attribute *id = e->findAttribute(u"ClassID");
    if (!id)
      continue;
    TSoilBar *bar = aDane->SoilBarList.GetByMethodID(numtext::readInt(id->value), true);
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
    aItem->removeAttributes(aItem->attributes().front().name);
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
  for (int n = 0; n <= MaxChannelNumber && table; ++n) {
    const TKanal *channel = aDane->GetChannel(n);
    const TCPTChannelSettings *def = channel ? table->GetByNumber(n) : nullptr;
    if (!def || !def->Save)
      continue;
    xml::Element *e = channels->addChild(QStringLiteral("Channel"));
    channel->SaveToXML(e, numtext::listSeparator());
    e->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(n));
    if (n >= FirstUserChannel)
      def->SaveToXML(user->addChild(QStringLiteral("ChannelDefinition")));
  }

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
  LoadPlan plan = planChannels(channels, fileDefs, table);
  if (!plan.ok) {
    xmltest::setLastError(tr("Missing or invalid depth channel"));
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
    aDane->CurrentMethod = numtext::readInt(a->value);
  if (const xml::Element *header = aItem->findChild(u"DataHeader")) {
    for (const xml::Element *h : header->children(u"Header")) {
      const xml::Attribute *id = h->findAttribute(u"ID");
      const xml::Attribute *value = h->findAttribute(u"Value");
      if (!id || !value)
        continue;
      switch (numtext::readInt(id->value)) {
      case 100:
        aDane->TestName = value->value;
        break;
      case 204:
        aDane->Z = numtext::readFloat(value->value, 0.0);
        break;
      case 208:
        aDane->X = numtext::readFloat(value->value, 0.0);
        break;
      case 209:
        aDane->Y = numtext::readFloat(value->value, 0.0);
        break;
      default:
        break;
      }
    }
  }
  if (const xml::Element *classifications = aItem->findChild(u"Classifications"))
    for (const xml::Element *c : classifications->children(u"Classification"))
      if (const xml::Attribute *id = c->findAttribute(u"ClassID"))
        aDane->AvailableMethods.push_back(numtext::readInt(id->value));
  return true;
}

// Element helpers ---------------------------------------------------------------------------------

xml::Element *GetChildElement(xml::Element *aItem, const QString &aName, bool aCreate)
{
  if (!aItem)
    return nullptr;
  for (const auto &c : aItem->allChildren())
    if (c->name() == aName)
      return c.get();
  return aCreate ? aItem->addChild(aName) : nullptr;
}

xml::Element *GetClassificationElement(xml::Element *aItem, int aClassID)
{
  if (!aItem)
    return nullptr;
  for (xml::Element *c : aItem->children(u"Classification"))
    if (const xml::Attribute *id = c->findAttribute(u"ClassID");
        id && numtext::readInt(id->value) == aClassID)
      return c;
  return aItem->addChild(QStringLiteral("Classification"));
}
