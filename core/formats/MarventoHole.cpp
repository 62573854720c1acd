/*
 * Keeps a drill hole with its layers in memory and writes and reads it as INI-style text. A hole
 * owns its layer list, the list owns the layers, and each layer points back to its list to report
 * edits and to reach the hole's height, from which depths are counted downwards. In the file a
 * layer's measured values travel as six 32-bit words, so saving packs the members into words
 * before writing, and loading must read the words before it unpacks them. Unknown numbers are NaN
 * and unassigned dictionary codes are 0 throughout.
 */
#include "MarventoHole.h"

#include "IniFile.h"
#include "NumberText.h"
#include "Text8Bit.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <limits>

namespace
{
constexpr int MaxLayerCount = 100000; // a count read from a file is never trusted further
constexpr float TinyState = 1.0E-38f; // stands for 0 so that the sign of slot 2 survives

// The position in this table is the slot number, which files carry as "Dict0", "Dict1" and so on,
// so the order must stay fixed.
const char *const LayerDictNames[marvento::LayerDictCount] = {
    "Layer Color",       "Chronostratigraphy",  "Karst",
    "Lithostratigraphy", "Sedimentation",       "Tectonics",
    "Layer Descriptor",  "Cohesive Soil State", "Sandy Soil Density",
    "Group Name",        "Group Symbol",        "Odor",
    "Mineralogy"};
// Indexed by marvento::HoleDict, so the order must follow that enumeration. The names double as
// keys of the coded values in the hole section, so renaming one changes the file format.
const char *const HoleDictNames[marvento::HoleDictCount] = {
    "Road Name",    "Hole Type",   "Drill Type",  "Drill Firm", "Drill Equipment",
    "Drill Method", "Realization", "Liquidation", "Drill End",  "Supervisor"};

// The layer and hole dictionaries start from empty data and so hold just the "<Not Assigned>"
// entry that the constructor of TMarventoListDict adds.
struct Dictionaries {
  std::vector<TMarventoListDict> layer;
  std::vector<TMarventoListDict> hole;
  TMarventoListDict soilType{QStringLiteral("Soil Type"), {{-2, QStringLiteral("Velkor 1975")}}};
  Dictionaries()
  {
    for (const char *name : LayerDictNames)
      layer.emplace_back(QString::fromLatin1(name), TMarventoListDictData{});
    for (const char *name : HoleDictNames)
      hole.emplace_back(QString::fromLatin1(name), TMarventoListDictData{});
  }
};

const Dictionaries &dictionaries()
{
  // Built on the first call and constant afterwards, so references handed out from it stay valid
  // while the program runs.
  static const Dictionaries d;
  return d;
}

QString hexWord(uint32_t word)
{
  // Padded to eight digits: 255 gives "$000000FF", and the id -2 passed as a word gives
  // "$FFFFFFFE".
  return u'$' + QString::number(word, 16).toUpper().rightJustified(8, u'0');
}

// "$" hexadecimal (two's complement) or decimal.
bool parseWord(const QString &text, uint32_t &word)
{
  const QString t = text.trimmed();
  bool ok = false;
  if (t.startsWith(u'$')) {
    const qulonglong v = t.mid(1).toULongLong(&ok, 16);
    // A lone "$" and values wider than 32 bits are refused.
    if (!ok || t.size() < 2 || v > 0xFFFFFFFFull)
      return false;
    word = uint32_t(v);
    return true;
  }
  long long v = 0;
  // The range spans signed and unsigned 32-bit numbers, so "-2" and "4294967294" give the same
  // word.
  if (!numtext::tryParseInt(t, v) || v < std::numeric_limits<int32_t>::min() || v > 0xFFFFFFFFll)
    return false;
  word = uint32_t(v);
  return true;
}

int readId(const IniFile &ini, const QString &section, const QString &key)
{
  uint32_t w = 0;
  // A missing or unreadable id becomes 0, the "<Not Assigned>" entry, and does not fail the load.
  return parseWord(ini.readString(section, key), w) ? int32_t(w) : 0;
}

QString formatSingle(float v)
{
  return numtext::formatFloat(double(v));
}

double readFloatOrNaN(const QString &text)
{
  // Empty or malformed text gives NaN, the mark of an unknown number here, so callers need no
  // separate error path.
  double v = NAN;
  return numtext::tryParseFloat(text, v) ? v : NAN;
}

// Comments and texts keep to one line: every kind of line end becomes "|".
QString flattenLines(QString text)
{
  // The pair must go first; replaced one by one, its two characters would give two bars.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  text.replace(u'\r', u'|');
  text.replace(u'\n', u'|');
  return text;
}

QString restoreLines(QString text)
{
  // The kind of line end is not kept: a text saved with a bare "\n" comes back with "\r\n".
  return text.replace(u'|', QStringLiteral("\r\n"));
}

QString formatDate(const QDateTime &date)
{
  // The short format of the system locale, matched by readDate. The time of day is dropped, and an
  // invalid date gives an empty text.
  return date.isValid() ? QLocale::system().toString(date.date(), QLocale::ShortFormat) : QString();
}

QDateTime readDate(const QString &text)
{
  const QDate d = QLocale::system().toDate(text.trimmed(), QLocale::ShortFormat);
  return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

uint32_t floatBits(float v)
{
  uint32_t w;
  // Copying the bytes gives the bit pattern without breaking the aliasing rules, as a pointer cast
  // would.
  std::memcpy(&w, &v, sizeof w);
  return w;
}

float bitsFloat(uint32_t w)
{
  float v;
  std::memcpy(&v, &w, sizeof v);
  return v;
}

long roundEven(double v)
{
  return long(std::nearbyint(v)); // the default rounding mode rounds halves to even
}

// Stores tenths of a degree shifted by 360 to stay above zero: -360 gives 0, 0 gives 3600 and 360
// gives 7200. NaN or an angle outside that range becomes 0xFFFF, which no valid angle reaches.
uint16_t packAngle(float a)
{
  if (std::isnan(a) || a < -360.0f || a > 360.0f)
    return 0xFFFF;
  return uint16_t(roundEven(10.0 * (double(a) + 360.0)));
}

float unpackAngle(uint16_t w)
{
  return w == 0xFFFF ? NAN : float(w / 10.0 - 360.0);
}

// Keeps hundredths of a percent: 45.678 is stored as 4568 and comes back as 45.68. The largest
// valid word is 10000, which leaves 0xFFFF free for unknown.
uint16_t packPercent(float p)
{
  if (std::isnan(p) || p < 0.0f || p > 100.0f)
    return 0xFFFF;
  return uint16_t(roundEven(100.0 * double(p)));
}

float unpackPercent(uint16_t w)
{
  return w == 0xFFFF ? NAN : float(w / 100.0);
}

// One byte of whole percents, with 255 for unknown. Halves go to the even neighbour, so 12.5 is
// stored as 12 and 13.5 as 14.
uint8_t packWholePercent(float p)
{
  if (std::isnan(p) || p < 0.0f || p > 100.0f)
    return 255;
  return uint8_t(roundEven(double(p)));
}

float unpackWholePercent(uint8_t w)
{
  return w == 255 ? NAN : float(w);
}

void hline(QStringList &lines, const QString &key, const QString &value)
{
  lines << QStringLiteral("  ") + key + u'=' + value;
}

void lline(QStringList &lines, const QString &key, const QString &value)
{
  lines << QStringLiteral("    ") + key + u'=' + value;
}

QString holeSection(int h)
{
  return QStringLiteral("Hole %1").arg(h);
}

QString layerSection(int h, int m)
{
  return QStringLiteral("Hole %1 / Layer %2").arg(h).arg(m);
}
} // namespace

// ---- dictionaries ----

TMarventoListDict::TMarventoListDict(const QString &name, const TMarventoListDictData &data)
    : DictionaryName(name)
{
  // Takes at most the first 15 entries and stops early at an id of -1, which marks the end of the
  // data.
  for (size_t i = 0; i < data.size() && i < 15; ++i) {
    if (data[i].first == -1)
      break;
    m_items.push_back(data[i]);
  }
  // Goes in after the loop, so id 0 exists at the front even for empty data.
  m_items.insert(m_items.begin(), {0, QStringLiteral("<Not Assigned>")});
}

QString TMarventoListDict::GetItem(int id) const
{
  const int i = IndexOfID(id);
  // An id not in the list shows the text of id 0, or of the first entry if id 0 was removed. The
  // list must therefore not be empty.
  return m_items[size_t(i >= 0 ? i : std::max(IndexOfID(0), 0))].second;
}

void TMarventoListDict::AddID(int id, const QString &text)
{
  // Ids are not checked for duplicates; a lookup finds the first entry with the id.
  m_items.push_back({id, text});
}

bool TMarventoListDict::RemoveID(int id)
{
  const int i = IndexOfID(id);
  if (i < 0)
    return false;
  m_items.erase(m_items.begin() + i);
  return true;
}

int TMarventoListDict::IndexOfID(int id) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].first == id)
      return int(i);
  return -1;
}

int TMarventoListDict::IndexOfText(const QString &text) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].second == text)
      return int(i);
  return -1;
}

const TMarventoListDict &marvento::LayerDict(int slot)
{
  // The slot is not checked and must lie between 0 and LayerDictCount - 1.
  return dictionaries().layer[size_t(slot)];
}

const TMarventoListDict &marvento::HoleDictionary(HoleDict which)
{
  return dictionaries().hole[size_t(which)];
}

const TMarventoListDict &marvento::SoilTypeDict()
{
  return dictionaries().soilType;
}

// The text must match an entry exactly. The exception leaves before the callers that set a value
// by name have stored something, so their layer keeps its old code.
int marvento::IdOfName(const TMarventoListDict &dict, const QString &text)
{
  const int i = dict.IndexOfText(text);
  if (i < 0)
    throw TMarventoException(QStringLiteral("Database Dictionary Error\r\nDictionary: %1\r\nNo Value: %2")
                                 .arg(dict.DictionaryName, text));
  return dict.IDAt(i);
}

// ---- layer ----

TMarventoLayer::TMarventoLayer(TMarventoLayers *parent) : m_parent(parent)
{
  Clear();
}

// Resets the members and the packed words together, so neither holds remains of the other. The
// parent list is not told.
void TMarventoLayer::Clear()
{
  m_roofZ = m_floorZ = NAN;
  m_azimuth = m_inclination = m_cohesive = m_sandy = m_gravel = m_sand = m_fines = m_boulders = m_cobbles =
      NAN;
  m_soilType = 0;
  m_comments.clear();
  m_text0.clear();
  m_dictValues.fill(0);
  m_listDictValues.fill(0);
  m_values.fill({false, 0u});
}

void TMarventoLayer::EndUpdate()
{
  // Calls may nest: just the one that brings the count to 0 reports, and a surplus call does
  // nothing.
  if (m_updateCount > 0 && --m_updateCount == 0)
    changed(false);
}

void TMarventoLayer::changed(bool size)
{
  // Silent inside an update and for a layer without a list, such as one taken out with Extract.
  if (m_updateCount > 0 || !m_parent)
    return;
  if (size)
    m_parent->Reposition(this);
  m_parent->Invalidate(size);
}

TMarventoHole *TMarventoLayer::ParentHole() const
{
  return m_parent ? m_parent->ParentHole() : nullptr;
}

static double actualZOf(const TMarventoLayer *layer)
{
  const TMarventoHole *hole = layer->ParentHole();
  // Without a hole the reference height is 0, so a depth is then simply the negated height.
  return hole ? hole->GetTempActualZ() : 0.0;
}

void TMarventoLayer::SetRoofZ(double z)
{
  m_roofZ = float(z);
  changed(true);
}

void TMarventoLayer::SetFloorZ(double z)
{
  m_floorZ = float(z);
  changed(true);
}

void TMarventoLayer::SetRoofFloorZ(double floor, double roof)
{
  m_floorZ = float(floor);
  m_roofZ = float(roof);
  changed(true);
}

// Takes the floor first. With the hole at 100, a floor depth of 5 and a roof depth of 2 give a
// floor at 95 and a roof at 98. Both are set before the list is told, so it sees one change.
void TMarventoLayer::SetRoofFloorDepth(double floorDepth, double roofDepth)
{
  const double z = actualZOf(this);
  SetRoofFloorZ(z - floorDepth, z - roofDepth);
}

// Keeps the roof and moves the floor, so a layer with an unknown roof gets an unknown floor too.
void TMarventoLayer::SetThickness(double thickness)
{
  m_floorZ = float(double(m_roofZ) - thickness);
  changed(true);
}

double TMarventoLayer::RoofDepth() const
{
  return actualZOf(this) - double(m_roofZ);
}

double TMarventoLayer::FloorDepth() const
{
  return actualZOf(this) - double(m_floorZ);
}

void TMarventoLayer::SetRoofDepth(double depth)
{
  SetRoofZ(actualZOf(this) - depth);
}

void TMarventoLayer::SetFloorDepth(double depth)
{
  SetFloorZ(actualZOf(this) - depth);
}

double TMarventoLayer::PositionDepth() const
{
  return actualZOf(this) - PositionZ();
}

int TMarventoLayer::LayerIndex() const
{
  return m_parent ? m_parent->IndexOf(this) : -1;
}

bool TMarventoLayer::IsCorrect() const
{
  return !IsZeroLayer(0) && marvento::SoilTypeDict().IsIndex(m_soilType);
}

void TMarventoLayer::SetSoilType(int id)
{
  m_soilType = id;
  changed(false);
}

QString TMarventoLayer::SoilTypeName() const
{
  return marvento::SoilTypeDict().GetItem(m_soilType);
}

void TMarventoLayer::SetSoilTypeName(const QString &name)
{
  SetSoilType(marvento::IdOfName(marvento::SoilTypeDict(), name));
}

void TMarventoLayer::SetComments(const QString &text)
{
  m_comments = text;
  changed(false);
}

void TMarventoLayer::SetDictValue(int slot, int id)
{
  m_dictValues[size_t(slot)] = id;
  changed(false);
}

QString TMarventoLayer::DictName(int slot) const
{
  return marvento::LayerDict(slot).GetItem(m_dictValues[size_t(slot)]);
}

void TMarventoLayer::SetDictName(int slot, const QString &name)
{
  SetDictValue(slot, marvento::IdOfName(marvento::LayerDict(slot), name));
}

void TMarventoLayer::SetText0(const QString &text)
{
  m_text0 = text;
  changed(false);
}

// These setters accept values outside the valid range; such a value lasts until the layer is
// saved, where PackValues turns it into unknown.
#define MARVENTO_SETTER(Name, member)                                                                        \
  void TMarventoLayer::Set##Name(double v)                                                                   \
  {                                                                                                          \
    member = float(v);                                                                                       \
    changed(false);                                                                                          \
  }
MARVENTO_SETTER(Azimuth, m_azimuth)
MARVENTO_SETTER(InclinationAngle, m_inclination)
MARVENTO_SETTER(SizeGravel, m_gravel)
MARVENTO_SETTER(SizeSand, m_sand)
MARVENTO_SETTER(SizeFines, m_fines)
MARVENTO_SETTER(Boulders, m_boulders)
MARVENTO_SETTER(Cobbles, m_cobbles)
#undef MARVENTO_SETTER

void TMarventoLayer::SetCohesiveSoilState(double v)
{
  m_cohesive = float(v);
  // The two soil states share one word in the file, told apart by sign, so a known value for one
  // clears the other. Passing NaN clears just the value itself.
  if (!std::isnan(v))
    m_sandy = NAN;
  changed(false);
}

void TMarventoLayer::SetSandySoilDensity(double v)
{
  m_sandy = float(v);
  if (!std::isnan(v))
    m_cohesive = NAN;
  changed(false);
}

float TMarventoLayer::NaturalHumidity() const
{
  // Slots 1 and 5 hold the raw bits of a float and have no member of their own; the flag says
  // whether the value is known.
  return m_values[1].first ? bitsFloat(m_values[1].second) : NAN;
}

float TMarventoLayer::ParticleSize() const
{
  return m_values[5].first ? bitsFloat(m_values[5].second) : NAN;
}

void TMarventoLayer::setSlotFloat(int slot, double v)
{
  const float f = float(v);
  // An unknown value is stored as an absent slot with a zero word, so the bits of a NaN do not
  // reach the file this way.
  m_values[size_t(slot)] = {!std::isnan(f), std::isnan(f) ? 0u : floatBits(f)};
  changed(false);
}

void TMarventoLayer::SetNaturalHumidity(double v)
{
  setSlotFloat(1, v);
}

void TMarventoLayer::SetParticleSize(double v)
{
  setSlotFloat(5, v);
}

// Rebuilds slots 0, 2, 3 and 4 from the members. Slots 1 and 5 are left alone because their
// setters write the words directly.
void TMarventoLayer::PackValues()
{
  // Inclination fills the low half and azimuth the high half: 0 and 90 degrees pack as 0x0E10 and
  // 0x1194, giving $11940E10.
  const uint32_t angles = uint32_t(packAngle(m_inclination)) | (uint32_t(packAngle(m_azimuth)) << 16);
  // All bits set means that both halves are unknown, so the slot counts as absent and gets no line
  // in the file.
  m_values[0] = {angles != 0xFFFFFFFFu, angles};

  // A sandy value of 0 stored as -0.0 would compare as not below zero and come back as cohesive;
  // the tiny number keeps the sign telling.
  auto state = [](float v) { return v <= 0.0f ? TinyState : v; };
  // Cohesive states are stored positive and sandy densities negative: a density of 0.5 becomes
  // -0.5.
  if (!std::isnan(m_cohesive))
    m_values[2] = {true, floatBits(state(m_cohesive))};
  else if (!std::isnan(m_sandy))
    m_values[2] = {true, floatBits(-state(m_sandy))};
  else
    m_values[2] = {false, 0u};

  // Sand is the low half and gravel the high half: 40 and 10 percent are 4000 and 1000, which pack
  // as $03E80FA0.
  const uint32_t sizes = uint32_t(packPercent(m_sand)) | (uint32_t(packPercent(m_gravel)) << 16);
  m_values[3] = {sizes != 0xFFFFFFFFu, sizes};

  // Cobbles and boulders take a byte each and fines the high half: 5, 2 and 25 percent pack as
  // $09C40205.
  const uint32_t coarse = uint32_t(packWholePercent(m_cobbles)) |
                          (uint32_t(packWholePercent(m_boulders)) << 8) |
                          (uint32_t(packPercent(m_fines)) << 16);
  m_values[4] = {coarse != 0xFFFFFFFFu, coarse};
}

void TMarventoLayer::UnpackValues()
{
  // An absent slot is read as all bits set, which makes both angles NaN; the size slots below use
  // the same rule.
  const uint32_t angles = m_values[0].first ? m_values[0].second : 0xFFFFFFFFu;
  m_inclination = unpackAngle(uint16_t(angles & 0xFFFF));
  m_azimuth = unpackAngle(uint16_t(angles >> 16));

  m_cohesive = m_sandy = NAN;
  if (m_values[2].first) {
    const float v = bitsFloat(m_values[2].second);
    if (v >= 0.0f)
      m_cohesive = v <= TinyState ? 0.0f : v;
    else if (v < 0.0f)
      m_sandy = -v <= TinyState ? 0.0f : -v;
  }

  const uint32_t sizes = m_values[3].first ? m_values[3].second : 0xFFFFFFFFu;
  m_sand = unpackPercent(uint16_t(sizes & 0xFFFF));
  m_gravel = unpackPercent(uint16_t(sizes >> 16));

  const uint32_t coarse = m_values[4].first ? m_values[4].second : 0xFFFFFFFFu;
  m_cobbles = unpackWholePercent(uint8_t(coarse & 0xFF));
  m_boulders = unpackWholePercent(uint8_t((coarse >> 8) & 0xFF));
  m_fines = unpackPercent(uint16_t(coarse >> 16));
}

void TMarventoLayer::SaveToFile(QStringList &lines, int version)
{
  if (version != 1)
    throw TMarventoException(QStringLiteral("Unknown Data Version"));
  // Must come before the value lines are written, since setters such as SetAzimuth change the
  // members and not the words. This is why saving a layer is not const.
  PackValues();
  lline(lines, QStringLiteral("Roof"), formatSingle(m_roofZ));
  lline(lines, QStringLiteral("Floor"), formatSingle(m_floorZ));
  lline(lines, QStringLiteral("Soil Type"), hexWord(uint32_t(m_soilType)));
  lline(lines, marvento::SoilTypeDict().DictionaryName, SoilTypeName());
  lline(lines, QStringLiteral("Comments"), flattenLines(m_comments));
  // Unassigned codes get no line; the loader gives 0 for a missing key, so nothing is lost.
  for (int i = 0; i < marvento::LayerDictCount; ++i)
    if (m_dictValues[size_t(i)] != 0)
      lline(lines, QStringLiteral("Dict%1").arg(i), hexWord(uint32_t(m_dictValues[size_t(i)])));
  if (!m_text0.isEmpty())
    lline(lines, QStringLiteral("Text0"), flattenLines(m_text0));
  for (int k = 0; k < 6; ++k)
    if (m_values[size_t(k)].first)
      lline(lines, QStringLiteral("Value%1").arg(k), hexWord(m_values[size_t(k)].second));
}

// Replaces the whole content of the layer. On a false return the layer keeps what was read up to
// the bad key, and an unsupported version throws before a field is touched.
bool TMarventoLayer::LoadFromFile(const IniFile &ini, const QString &section, int version, QString *message)
{
  if (version != 1)
    throw TMarventoException(QStringLiteral("Unknown Data Version"));
  auto fail = [&](const QString &key) {
    if (message)
      *message = QStringLiteral("\"%1\" of [%2] is not a number").arg(key, section);
    return false;
  };
  BeginUpdate();
  Clear();
  // An unreadable height becomes NaN and the load goes on, while an unreadable soil type or value
  // word ends it.
  m_roofZ = float(readFloatOrNaN(ini.readString(section, QStringLiteral("Roof"))));
  m_floorZ = float(readFloatOrNaN(ini.readString(section, QStringLiteral("Floor"))));
  uint32_t word = 0;
  if (ini.hasKey(section, QStringLiteral("Soil Type"))) {
    if (!parseWord(ini.readString(section, QStringLiteral("Soil Type")), word)) {
      // The count is reset directly instead of through EndUpdate, so the list gets no report from
      // the layer; the loading list marks itself changed at its end.
      m_updateCount = 0;
      return fail(QStringLiteral("Soil Type"));
    }
    m_soilType = int32_t(word);
  }
  m_comments = restoreLines(ini.readString(section, QStringLiteral("Comments")));
  m_text0 = restoreLines(ini.readString(section, QStringLiteral("Text0")));
  for (int i = 0; i < marvento::LayerDictCount; ++i)
    m_dictValues[size_t(i)] = readId(ini, section, QStringLiteral("Dict%1").arg(i));
  for (int k = 0; k < 6; ++k) {
    const QString key = QStringLiteral("Value%1").arg(k);
    // A missing key leaves the slot absent, as Clear set it.
    if (!ini.hasKey(section, key))
      continue;
    if (!parseWord(ini.readString(section, key), word)) {
      m_updateCount = 0;
      return fail(key);
    }
    m_values[size_t(k)] = {true, word};
  }
  // Needs the words of all slots, so it follows the loop. From here the members are what setters
  // and getters work on, apart from slots 1 and 5.
  UnpackValues();
  m_updateCount = 0;
  return true;
}

// ---- layer list ----

int TMarventoLayers::IndexOf(const TMarventoLayer *layer) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == layer)
      return int(i);
  return -1;
}

TMarventoLayer *TMarventoLayers::AddLayer()
{
  Add(std::make_unique<TMarventoLayer>(this));
  return m_items.back().get();
}

void TMarventoLayers::Add(std::unique_ptr<TMarventoLayer> layer)
{
  Insert(Count(), std::move(layer));
}

void TMarventoLayers::Insert(int index, std::unique_ptr<TMarventoLayer> layer)
{
  // The list takes ownership, and the layer must not be null. Setting the parent lets later edits
  // reach this list even if the layer was created for another one.
  layer->SetParent(this);
  // An index outside the list is pulled to the nearest end.
  m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), std::move(layer));
  Invalidate(false);
}

void TMarventoLayers::Delete(int index)
{
  // Destroys the layer, so pointers to it become invalid; Extract removes one and keeps it alive.
  // The index is not checked.
  m_items.erase(m_items.begin() + index);
  Invalidate(false);
}

int TMarventoLayers::DeleteLayer(TMarventoLayer *layer)
{
  const int i = IndexOf(layer);
  if (i >= 0)
    Delete(i);
  return i;
}

// Hands ownership to the caller, or returns null when the layer is not in this list. Clearing the
// parent stops later edits from being reported here.
std::unique_ptr<TMarventoLayer> TMarventoLayers::Extract(TMarventoLayer *layer)
{
  const int i = IndexOf(layer);
  if (i < 0)
    return nullptr;
  auto owned = std::move(m_items[size_t(i)]);
  m_items.erase(m_items.begin() + i);
  owned->SetParent(nullptr);
  Invalidate(false);
  return owned;
}

void TMarventoLayers::Exchange(int a, int b)
{
  std::swap(m_items[size_t(a)], m_items[size_t(b)]);
  Invalidate(false);
}

// The target is the position after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D. Both
// indexes must be valid.
void TMarventoLayers::Move(int from, int to)
{
  if (from == to)
    return;
  auto owned = std::move(m_items[size_t(from)]);
  m_items.erase(m_items.begin() + from);
  m_items.insert(m_items.begin() + to, std::move(owned));
  Invalidate(false);
}

void TMarventoLayers::MoveCount(TMarventoLayer *layer, int count)
{
  const int i = IndexOf(layer);
  // A negative count moves towards the front, and a step past either end stops there.
  if (i >= 0)
    Move(i, std::clamp(i + count, 0, Count() - 1));
}

void TMarventoLayers::Clear()
{
  m_items.clear();
  Invalidate(false);
}

void TMarventoLayers::Sort()
{
  // Orders from the highest position down. Layers with an unknown position come first, tested
  // apart because NaN in a plain comparison would break the ordering the sort relies on. Layers
  // that compare equal keep their order.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    const double za = a->PositionZ(), zb = b->PositionZ();
    if (std::isnan(za) || std::isnan(zb))
      return std::isnan(za) && !std::isnan(zb);
    return za > zb;
  });
  Invalidate(false);
}

void TMarventoLayers::Reposition(TMarventoLayer *layer)
{
  const double z = layer->PositionZ();
  const int from = IndexOf(layer);
  if (std::isnan(z) || from < 0)
    return;
  for (int i = 0; i < Count(); ++i) {
    const TMarventoLayer *other = GetItem(i);
    if (other != layer && !std::isnan(other->PositionZ()) && other->PositionZ() > z) {
      if (i != from && i != from + 1) {
        auto owned = std::move(m_items[size_t(from)]);
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + (i > from ? i - 1 : i), std::move(owned));
      }
      return;
    }
  }
}

void TMarventoLayers::EndUpdate()
{
  // Inside a nested update the count stays above 0, so Invalidate does nothing until the outermost
  // call.
  if (m_updateCount > 0)
    --m_updateCount;
  Invalidate(false);
}

void TMarventoLayers::Invalidate(bool)
{
  if (m_updateCount > 0)
    return;
  Changed = true;
}

static double holeZ(const TMarventoHole *hole)
{
  return hole ? hole->GetTempActualZ() : 0.0;
}

TMarventoLayer *TMarventoLayers::GetItemZ(double z) const
{
  if (std::isnan(z))
    return nullptr;
  // Both borders belong to a layer, and the scan starts at the end, so on a shared border the
  // later layer wins: with 100 to 98 followed by 98 to 95, the height 98 gives the second.
  for (int i = Count() - 1; i >= 0; --i) {
    TMarventoLayer *l = GetItem(i);
    if (l->CorrectValues() && double(l->FloorZ()) <= z && z <= double(l->RoofZ()))
      return l;
  }
  return nullptr;
}

TMarventoLayer *TMarventoLayers::GetItemDepth(double depth) const
{
  return GetItemZ(holeZ(m_parentHole) - depth);
}

// Nearest correct layer above a height (its floor above z), scanned from the last one.
static TMarventoLayer *layerUp(const TMarventoLayers &list, double z, const TMarventoLayer *skip)
{
  if (std::isnan(z))
    return nullptr;
  TMarventoLayer *best = nullptr;
  double gap = INFINITY;
  for (int i = list.Count() - 1; i >= 0; --i) {
    TMarventoLayer *l = list.GetItem(i);
    if (l == skip || !l->CorrectValues())
      continue;
    const double g = double(l->FloorZ()) - z;
    // Just a smaller gap replaces the find, so of two layers equally near the one later in the
    // list stays.
    if (g > 0 && g < gap) {
      gap = g;
      best = l;
    }
  }
  return best;
}

// Mirror of layerUp: looks for the nearest roof below the height. It scans from the front, so of
// equally near layers the earlier one stays.
static TMarventoLayer *layerDown(const TMarventoLayers &list, double z, const TMarventoLayer *skip)
{
  if (std::isnan(z))
    return nullptr;
  TMarventoLayer *best = nullptr;
  double gap = INFINITY;
  for (int i = 0; i < list.Count(); ++i) {
    TMarventoLayer *l = list.GetItem(i);
    if (l == skip || !l->CorrectValues())
      continue;
    const double g = z - double(l->RoofZ());
    if (g > 0 && g < gap) {
      gap = g;
      best = l;
    }
  }
  return best;
}

TMarventoLayer *TMarventoLayers::GetLayerUp(const TMarventoLayer *layer) const
{
  return layerUp(*this, double(layer->RoofZ()), layer);
}

TMarventoLayer *TMarventoLayers::GetLayerDown(const TMarventoLayer *layer) const
{
  return layerDown(*this, double(layer->FloorZ()), layer);
}

TMarventoLayer *TMarventoLayers::GetLayerUpZ(double z) const
{
  return layerUp(*this, z, nullptr);
}

TMarventoLayer *TMarventoLayers::GetLayerDownZ(double z) const
{
  return layerDown(*this, z, nullptr);
}

TMarventoLayer *TMarventoLayers::GetLayerUpDepth(double depth) const
{
  // Turns the depth into a height below the hole's reference height, as the other depth lookups
  // do; a NaN depth ends in a null result.
  return GetLayerUpZ(holeZ(m_parentHole) - depth);
}

TMarventoLayer *TMarventoLayers::GetLayerDownDepth(double depth) const
{
  return GetLayerDownZ(holeZ(m_parentHole) - depth);
}

// Considers layers whose roof lies within the given heights, borders included, wherever their
// floor is. The thickest one of the wanted soil type wins, even over a thicker layer of another
// type; without one, the thickest of the rest is returned, or null if none qualifies.
TMarventoLayer *TMarventoLayers::MatchLayer(int soilType, double floorZ, double roofZ) const
{
  if (std::isnan(floorZ) || std::isnan(roofZ))
    return nullptr;
  TMarventoLayer *bestOfType = nullptr, *best = nullptr;
  for (const auto &l : m_items) {
    if (!l->CorrectValues() || double(l->RoofZ()) < floorZ || double(l->RoofZ()) > roofZ)
      continue;
    if (!best || l->Thickness() > best->Thickness())
      best = l.get();
    if (l->SoilType() == soilType && (!bestOfType || l->Thickness() > bestOfType->Thickness()))
      bestOfType = l.get();
  }
  return bestOfType ? bestOfType : best;
}

double TMarventoLayers::TopZ() const
{
  // NaN marks that no height was found yet, so heights below zero are handled as well. A list
  // without known positions gives 0.
  double top = NAN;
  for (const auto &l : m_items) {
    const double z = l->PositionZ();
    if (!std::isnan(z) && (std::isnan(top) || z > top))
      top = z;
  }
  return std::isnan(top) ? 0.0 : top;
}

double TMarventoLayers::BottomZ() const
{
  double bottom = NAN;
  for (const auto &l : m_items) {
    // A layer with an unknown floor counts with its roof, so an open last layer still takes part.
    const double z = std::isnan(l->FloorZ()) ? double(l->RoofZ()) : double(l->FloorZ());
    if (!std::isnan(z) && (std::isnan(bottom) || z < bottom))
      bottom = z;
  }
  return std::isnan(bottom) ? 0.0 : bottom;
}

double TMarventoLayers::MinDepth() const
{
  // The depth of the highest position. An empty list gives 0 and not the hole's height, which the
  // subtraction alone would yield.
  return m_items.empty() ? 0.0 : holeZ(m_parentHole) - TopZ();
}

double TMarventoLayers::MaxDepth() const
{
  return m_items.empty() ? 0.0 : holeZ(m_parentHole) - BottomZ();
}

bool TMarventoLayers::IsCorrect() const
{
  // An empty list counts as correct.
  return std::all_of(m_items.begin(), m_items.end(), [](const auto &l) { return l->IsCorrect(); });
}

void TMarventoLayers::SaveToFile(QStringList &lines, int holeNumber)
{
  for (int m = 0; m < Count(); ++m) {
    lines << QString();
    // Section numbers start at 1, as the loader expects.
    lines << QStringLiteral("  [") + layerSection(holeNumber, m + 1) + u']';
    GetItem(m)->SaveToFile(lines, Version);
  }
}

bool TMarventoLayers::LoadFromFile(const IniFile &ini, int holeNumber, QString *message)
{
  const int count = ini.readInteger(holeSection(holeNumber), QStringLiteral("Layer Count"), 0);
  // Checked before the current layers are dropped, so a bad count leaves the list as it was. A
  // missing count reads as 0 and gives an empty list.
  if (count < 0 || count > MaxLayerCount) {
    if (message)
      *message = QStringLiteral("\"Layer Count\" of [%1] is out of range").arg(holeSection(holeNumber));
    return false;
  }
  BeginUpdate();
  m_items.clear();
  bool ok = true;
  for (int m = 1; m <= count && ok; ++m) {
    const QString section = layerSection(holeNumber, m);
    // A numbered section that is absent is passed over, so the list can end up shorter than the
    // count.
    if (!ini.hasSection(section))
      continue;
    auto layer = std::make_unique<TMarventoLayer>(this);
    ok = layer->LoadFromFile(ini, section, Version, message);
    // The layer is added even if its load failed; the loop then ends and the partly read list
    // remains.
    m_items.push_back(std::move(layer));
  }
  EndUpdate();
  return ok;
}

// ---- hole ----

TMarventoHole::TMarventoHole() : m_layers(std::make_unique<TMarventoLayers>(this))
{
  Clear();
}

void TMarventoHole::Clear()
{
  m_layers->Clear();
  ID = Road = 0;
  HoleType = DrillType = DrillFirm = DrillOrderFirm = Supervisor = Equipment = DrillMethod = Realization =
      Liquidation = DrillEnd = 0;
  HoleName.clear();
  HoleShortcut.clear();
  Comments.clear();
  StartDate = EndDate = QDateTime();
  Longitude = Latitude = X = Y = RoadLength = RoadDistance = NAN;
  Z = ZActual = Depth = WaterLevelInitialZ = WaterLevelStabilizedZ = NAN;
}

double TMarventoHole::GetTempActualZ() const
{
  // The actual height comes first, then the planned Z, then 0. Layer depths are computed from this
  // on each call, so changing either height shifts the depths and leaves the layers' heights
  // alone.
  if (!std::isnan(ZActual))
    return ZActual;
  return std::isnan(Z) ? 0.0 : double(Z);
}

bool TMarventoHole::IsCorrect() const
{
  return !std::isnan(Z) && !std::isnan(ZActual) && !HoleName.isEmpty() && m_layers->IsCorrect();
}

bool TMarventoHole::IsCorrectXY() const
{
  return IsCorrect() && !std::isnan(X) && !std::isnan(Y);
}

QString TMarventoHole::Caption() const
{
  return HoleShortcut.isEmpty() ? HoleName : HoleName + QStringLiteral(" (") + HoleShortcut + u')';
}

static TDMS toDMS(double v)
{
  TDMS r;
  if (std::isnan(v))
    return r;
  // The value is in seconds of arc: 75330.5 gives 20 degrees, 55 minutes and 30.5 seconds.
  // Truncating towards zero gives the parts the sign of the value, so -3661 becomes -1, -1, -1.
  r.Degrees = int(std::trunc(v / 3600));
  r.Minutes = int(std::trunc((v - r.Degrees * 3600.0) / 60));
  r.Seconds = float(v - r.Degrees * 3600.0 - r.Minutes * 60.0);
  return r;
}

static double fromDMS(const TDMS &v)
{
  if (std::isnan(v.Seconds))
    return NAN;
  // Limited to 360 degrees either way, which is 1296000 seconds. For a negative angle the parts
  // must each carry the sign, as toDMS returns them, since they are simply added.
  return std::clamp(v.Degrees * 3600.0 + v.Minutes * 60.0 + double(v.Seconds), -1296000.0, 1296000.0);
}

TDMS TMarventoHole::LongitudeDMS() const
{
  return toDMS(Longitude);
}

TDMS TMarventoHole::LatitudeDMS() const
{
  return toDMS(Latitude);
}

void TMarventoHole::SetLongitudeDMS(const TDMS &v)
{
  Longitude = fromDMS(v);
  Changed = true;
}

void TMarventoHole::SetLatitudeDMS(const TDMS &v)
{
  Latitude = fromDMS(v);
  Changed = true;
}

QString TMarventoHole::HoleTypeName() const
{
  return marvento::HoleDictionary(marvento::hdHoleType).GetItem(HoleType);
}

namespace
{
// The coded hole values in the order the file lists them, each keyed by its dictionary's name.
struct CodedHoleValue {
  marvento::HoleDict dict;
  // Pointing at the member lets saving and loading walk the same table, so both use the same keys.
  int TMarventoHole::*member;
};
const CodedHoleValue CodedHoleValues[] = {
    {marvento::hdHoleType, &TMarventoHole::HoleType},
    {marvento::hdDrillType, &TMarventoHole::DrillType},
    {marvento::hdDrillFirm, &TMarventoHole::DrillFirm},
    {marvento::hdDrillFirm, &TMarventoHole::DrillOrderFirm},
    {marvento::hdSupervisor, &TMarventoHole::Supervisor},
    {marvento::hdDrillEquipment, &TMarventoHole::Equipment},
    {marvento::hdDrillMethod, &TMarventoHole::DrillMethod},
    {marvento::hdRealization, &TMarventoHole::Realization},
    {marvento::hdLiquidation, &TMarventoHole::Liquidation},
    {marvento::hdDrillEnd, &TMarventoHole::DrillEnd},
};
} // namespace

void TMarventoHole::SaveToFile(QStringList &lines, int holeNumber) const
{
  lines << QString();
  lines << u'[' + holeSection(holeNumber) + u']';
  // An ID of 0 is written as an empty value, which reads back as 0.
  hline(lines, QStringLiteral("ID"), ID == 0 ? QString() : QString::number(ID));
  hline(lines, QStringLiteral("Hole Name"), flattenLines(HoleName));
  hline(lines, QStringLiteral("Hole Shortname"), flattenLines(HoleShortcut));
  hline(lines, QStringLiteral("Start Date"), formatDate(StartDate));
  hline(lines, QStringLiteral("End Date"), formatDate(EndDate));
  hline(lines, QStringLiteral("Longitude"), numtext::formatFloat(Longitude));
  hline(lines, QStringLiteral("Latitude"), numtext::formatFloat(Latitude));
  hline(lines, QStringLiteral("X"), numtext::formatFloat(X));
  hline(lines, QStringLiteral("Y"), numtext::formatFloat(Y));
  hline(lines, QStringLiteral("Z"), formatSingle(Z));
  hline(lines, QStringLiteral("Actual Z"), formatSingle(ZActual));
  hline(lines, QStringLiteral("Water Level Initial"), formatSingle(WaterLevelInitialZ));
  hline(lines, QStringLiteral("Water Level Stabilized"), formatSingle(WaterLevelStabilizedZ));
  if (Road != 0)
    hline(lines, marvento::HoleDictionary(marvento::hdRoad).DictionaryName, QString::number(Road));
  hline(lines, QStringLiteral("Road Length"), numtext::formatFloat(RoadLength));
  hline(lines, QStringLiteral("Road Distance"), numtext::formatFloat(RoadDistance));
  for (const CodedHoleValue &c : CodedHoleValues)
    if (this->*c.member != 0)
      hline(lines, marvento::HoleDictionary(c.dict).DictionaryName, QString::number(this->*c.member));
  hline(lines, QStringLiteral("Comments"), flattenLines(Comments));
  hline(lines, QStringLiteral("Layer Count"), QString::number(m_layers->Count()));
  // Also refreshes the packed words of the layers, although the hole itself is const here.
  m_layers->SaveToFile(lines, holeNumber);
}

bool TMarventoHole::LoadFromFile(const IniFile &ini, int holeNumber, QString *message)
{
  const QString s = holeSection(holeNumber);
  // Tested before Clear, so a file without the section leaves the hole unchanged. A failure in the
  // layers comes later, when the hole's own values are already replaced.
  if (!ini.hasSection(s)) {
    if (message)
      *message = QStringLiteral("The file has no [%1]").arg(s);
    return false;
  }
  Clear();
  ID = readId(ini, s, QStringLiteral("ID"));
  HoleName = restoreLines(ini.readString(s, QStringLiteral("Hole Name")));
  HoleShortcut = restoreLines(ini.readString(s, QStringLiteral("Hole Shortname")));
  StartDate = readDate(ini.readString(s, QStringLiteral("Start Date")));
  EndDate = readDate(ini.readString(s, QStringLiteral("End Date")));
  Longitude = readFloatOrNaN(ini.readString(s, QStringLiteral("Longitude")));
  Latitude = readFloatOrNaN(ini.readString(s, QStringLiteral("Latitude")));
  X = readFloatOrNaN(ini.readString(s, QStringLiteral("X")));
  Y = readFloatOrNaN(ini.readString(s, QStringLiteral("Y")));
  Z = float(readFloatOrNaN(ini.readString(s, QStringLiteral("Z"))));
  ZActual = float(readFloatOrNaN(ini.readString(s, QStringLiteral("Actual Z"))));
  WaterLevelInitialZ = float(readFloatOrNaN(ini.readString(s, QStringLiteral("Water Level Initial"))));
  WaterLevelStabilizedZ = float(readFloatOrNaN(ini.readString(s, QStringLiteral("Water Level Stabilized"))));
  Road = readId(ini, s, marvento::HoleDictionary(marvento::hdRoad).DictionaryName);
  RoadLength = readFloatOrNaN(ini.readString(s, QStringLiteral("Road Length")));
  RoadDistance = readFloatOrNaN(ini.readString(s, QStringLiteral("Road Distance")));
  for (const CodedHoleValue &c : CodedHoleValues)
    this->*c.member = readId(ini, s, marvento::HoleDictionary(c.dict).DictionaryName);
  Comments = restoreLines(ini.readString(s, QStringLiteral("Comments")));
  const bool ok = m_layers->LoadFromFile(ini, holeNumber, message);
  // Values just read from the file do not count as an edit.
  Changed = false;
  return ok;
}

QStringList HoleFileLines(const TMarventoHole &hole)
{
  QStringList lines;
  lines << QStringLiteral("[General]");
  hline(lines, QStringLiteral("Version"), QStringLiteral("1"));
  hline(lines, QStringLiteral("Holes Count"), QStringLiteral("1"));
  // The hole is numbered 1, the section ReadHoleFileData looks for.
  hole.SaveToFile(lines, 1);
  return lines;
}

bool WriteHoleFile(const QString &fileName, const TMarventoHole &hole, QString *error)
{
  QString text;
  // Lines end in "\r\n" whatever the platform, the last one included.
  for (const QString &line : HoleFileLines(hole))
    text += line + QStringLiteral("\r\n");
  return text8::writeFileAtomically(fileName, text8::toWindows1252(text), error);
}

bool ReadHoleFileData(const QByteArray &data, TMarventoHole &hole, QString *message)
{
  IniFile ini;
  ini.loadFromData(data);
  try {
    return hole.LoadFromFile(ini, 1, message);
  } catch (const TMarventoException &e) {
    // A layer's version exception becomes the same false result and message as other failures, so
    // callers need no handler for it.
    if (message)
      *message = e.Message();
    return false;
  }
}

bool ReadHoleFile(const QString &fileName, TMarventoHole &hole, QString *message)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (message)
      *message = QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString());
    return false;
  }
  QString inner;
  // The reader's message goes into a separate text, so the file name can be put in front of it.
  if (ReadHoleFileData(file.readAll(), hole, &inner))
    return true;
  if (message)
    *message = fileName + QStringLiteral(": ") + inner;
  return false;
}
