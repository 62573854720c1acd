/*
 * Keeps dissipation records as parallel series of times and readings, works out when the readings
 * have fallen by 10 to 90 percent from their maximum, and stores the records in XML. Append fills
 * the series and tracks the maximum and the end value; the time calculation relies on these, so it
 * must run after the readings are in place. Selectors 4 to 12 stand for T10 to T90 in all of these
 * functions. A table owns the records and sorts them by depth. A separate class gives a
 * parameter's value by depth and has its own small binary file format.
 */
#include "Dissipation.h"

#include "NumberText.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XmlValues.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace
{

void appendValue(TKanal &channel, double value)
{
  // Count already includes the new slot when the next line uses it, hence the minus one there.
  channel.SetCount(channel.Count() + 1);
  channel.SetValue(channel.Count() - 1, value);
}

const char *const kTimeNames[9] = {"T10", "T20", "T30", "T40", "T50", "T60", "T70", "T80", "T90"};

} // namespace

TDissRec::TDissRec() = default;

// The argument is the index of the last row, not a row count: 0 leaves one row and -1 leaves none.
void TDissRec::setLpom(int value)
{
  Czas.SetCount(value + 1);
  Kanal.SetCount(value + 1);
  qc.SetCount(value + 1);
}

void TDissRec::Append(double aValue, double aTime)
{
  // A pair with either part missing is dropped whole, so times and readings keep matching indices.
  if (std::isnan(aValue) || std::isnan(aTime))
    return;
  appendValue(Czas, aTime);
  appendValue(Kanal, aValue);
  // The strict comparison keeps the first of several equal maxima, so the fall is measured from
  // the earliest one.
  if (aValue > Max) {
    Max = aValue;
    iMax = Kanal.Count() - 1;
  }
  // The latest reading becomes the end value, which CalculateDissipationTime takes as the full
  // extent of the fall.
  Wynik = aValue;
}

void TDissRec::Assign(const TDissRec *aSource)
{
  // Assigning a record to itself must stop here, because the series are emptied below before they
  // are copied.
  if (!aSource || aSource == this)
    return;
  Gleb = aSource->Gleb;
  Wynik = aSource->Wynik;
  Max = aSource->Max;
  for (int s = 4; s <= 12; ++s)
    *timeField(s) = *aSource->timeField(s);
  iMax = aSource->iMax;
  FromFile = aSource->FromFile;
  UseForCalculations = aSource->UseForCalculations;
  Printed = aSource->Printed;
  // Assigning over a record that has readings must not leave its old readings in front.
  Czas.SetCount(0);
  Kanal.SetCount(0);
  for (int i = 0; i < aSource->Czas.Count(); ++i) {
    appendValue(Czas, aSource->Czas.Get(i));
    appendValue(Kanal, aSource->Kanal.Get(i));
  }
}

// Selector 4 gives T10, 7 gives T40 and 12 gives T90; others give null. The loops that dereference
// the result unchecked run from 4 to 12 for this reason.
double *TDissRec::timeField(int selector)
{
  double *fields[9] = {&T10, &T20, &T30, &T40, &T50, &T60, &T70, &T80, &T90};
  return selector >= 4 && selector <= 12 ? fields[selector - 4] : nullptr;
}

const double *TDissRec::timeField(int selector) const
{
  // Reuses the mapping above; nothing is written through the cast, and the returned pointer is
  // const again.
  return const_cast<TDissRec *>(this)->timeField(selector);
}

// Looks up the reading taken at an already calculated time. An unknown selector, a missing time or
// a time that matches no searched row gives NaN.
double TDissRec::GetValueForTime(int sTime) const
{
  const double *t = timeField(sTime);
  if (!t || std::isnan(*t))
    return std::nan("");
  for (int row = 1; row < Czas.Count(); ++row)
    if (numtext::sameValue(Czas.Get(row), *t))
      return Kanal.Get(row);
  return std::nan("");
}

void TDissRec::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  aItem->addAttribute(QStringLiteral("Depth"), numtext::formatFloat(Gleb));
  aItem->addAttribute(QStringLiteral("Value"), numtext::formatFloat(Wynik));
  aItem->addAttribute(QStringLiteral("FieldTest"), numtext::formatBool(FromFile));
  if (FromFile) {
    // Two children are named "Values": this one carries the summary as attributes, the later one
    // the readings as text. The loader tells them apart by position, so this one must be added
    // first.
    xml::Element *summary = aItem->addChild(QStringLiteral("Values"));
    summary->addAttribute(QStringLiteral("MaxIndex"), numtext::formatInt(iMax));
    summary->addAttribute(QStringLiteral("MaxValue"), numtext::formatFloat(Max));
    for (int s = 4; s <= 12; ++s)
      summary->addAttribute(QString::fromLatin1(kTimeNames[s - 4]), numtext::formatFloat(*timeField(s)));
    aItem->addChild(QStringLiteral("Time"))->setText(Czas.ToString());
    aItem->addChild(QStringLiteral("Values"))->setText(Kanal.ToString());
    if (!qc.IsEmpty())
      aItem->addChild(QStringLiteral("QC"))->setText(qc.ToString());
  }
  aItem->addAttribute(QStringLiteral("UseForCalculation"), numtext::formatBool(UseForCalculations));
  aItem->addAttribute(QStringLiteral("Printable"), numtext::formatBool(Printed));
}

void TDissRec::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  Gleb = Wynik = std::nan(""); // absent means missing here
  xmlv::readOptionalFloat(aItem, u"Depth", Gleb);
  xmlv::readOptionalFloat(aItem, u"Value", Wynik);
  xmlv::readBool(aItem, u"FieldTest", FromFile);
  const auto values = aItem->children(u"Values");
  if (FromFile && !values.empty()) {
    const xml::Element *summary = values.front();
    // The index is taken as read; CalculateDissipationTime checks it against the rows before using
    // it.
    xmlv::readInt(summary, u"MaxIndex", iMax);
    Max = std::nan("");
    xmlv::readOptionalFloat(summary, u"MaxValue", Max);
    for (int s = 4; s <= 12; ++s) {
      *timeField(s) = std::nan("");
      xmlv::readOptionalFloat(summary, QString::fromLatin1(kTimeNames[s - 4]), *timeField(s));
    }
    // The readings are written with the record; reading them back keeps a test whose dissipation
    // file is gone complete.
    const xml::Element *time = aItem->findChild(u"Time");
    // The second "Values" child holds the readings, so a file with the summary alone leaves the
    // series alone.
    if (time && values.size() > 1) {
      Czas.FromString(time->text());
      Kanal.FromString(values[1]->text());
      if (const xml::Element *cone = aItem->findChild(u"QC"))
        qc.FromString(cone->text());
      // The times set the length; cutting or extending the other two to match lets one row index
      // serve all three series.
      qc.SetCount(Czas.Count());
      Kanal.SetCount(Czas.Count());
    }
  }
  xmlv::readBool(aItem, u"UseForCalculation", UseForCalculations);
  xmlv::readBool(aItem, u"Printable", Printed);
}

// Finds the first reading from the maximum on that lies below a threshold, and stores the time of
// the row before it. With Max 100, Wynik 20 and level 8 the fraction is 0.5 and the threshold 60;
// readings 100, 80, 61, 50 from row 0 first fall below it in row 3, so T50 becomes the time of row
// 2.
bool CalculateDissipationTime(int level, TDissRec &diss)
{
  if (level < 4 || level > 12)
    return false;
  double *fields[9] = {&diss.T10, &diss.T20, &diss.T30, &diss.T40, &diss.T50,
                       &diss.T60, &diss.T70, &diss.T80, &diss.T90};
  double &time = *fields[level - 4];
  // Reset before the remaining checks, so a failed calculation leaves NaN and not an earlier
  // result.
  time = std::nan("");
  const double fraction = 0.1 * (level - 3);
  const double threshold = diss.Max - (diss.Max - diss.Wynik) * fraction;
  const int last = std::min(diss.lpom(), diss.Kanal.Count() - 1);
  if (diss.iMax < 0 || diss.iMax > last)
    return false;
  for (int row = diss.iMax; row <= last; ++row) {
    // Written as a negation so that a NaN reading is skipped too, since comparisons with NaN are
    // false.
    if (!(diss.Kanal.Get(row) < threshold))
      continue;
    // The maximum itself already below: the end value lies above the maximum. Without a reading
    // before it there is no time to give.
    if (row == 0)
      return false;
    time = diss.Czas.Get(row - 1);
    return true;
  }
  return false;
}

// Returns the result of the last level, T90. When row iMax holds Max and Max lies above Wynik,
// thresholds sink as levels rise, so reaching T90 means the earlier levels were reached as well.
bool CalculateDissipationTimes(TDissRec &diss)
{
  bool reached = false;
  for (int level = 4; level <= 12; ++level)
    reached = CalculateDissipationTime(level, diss);
  return reached;
}

TDissRec *TTabDiss::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// Takes ownership and returns a plain pointer for use. It survives growth and sorting of the
// table, which move only the owning pointers, but not deletion of the record.
TDissRec *TTabDiss::Add(std::unique_ptr<TDissRec> record)
{
  m_items.push_back(std::move(record));
  return m_items.back().get();
}

TDissRec *TTabDiss::NewDissipation()
{
  return Add(std::make_unique<TDissRec>());
}

void TTabDiss::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

void TTabDiss::SortByDepth()
{
  // NaN depths need their own branch because a plain less-than would not give the sort a
  // consistent order. They go last: NaN, 3, 1 becomes 1, 3, NaN. Records of equal depth keep their
  // order.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    if (std::isnan(a->Gleb) || std::isnan(b->Gleb))
      return !std::isnan(a->Gleb) && std::isnan(b->Gleb);
    return a->Gleb < b->Gleb;
  });
}

void TTabDiss::LoadFromXML(const xml::Element *aItem)
{
  if (!aItem)
    return;
  // Comes after the null check, so a null element leaves the present records in place.
  m_items.clear();
  for (const xml::Element *child : aItem->children(u"Dissipation"))
    NewDissipation()->LoadFromXML(child);
}

void TTabDiss::SaveToXML(xml::Element *aItem) const
{
  if (!aItem)
    return;
  for (const auto &d : m_items)
    d->SaveToXML(aItem->addChild(QStringLiteral("Dissipation")));
}

// --- depth-dependent parameters ---------------------------------------------------------------

void TEvalParameterDepth::SetDataCount(int count)
{
  // A negative count is treated as zero; growing keeps the existing points.
  m_points.resize(size_t(std::max(0, count)));
}

TDoublePoint TEvalParameterDepth::GetArrayValue(int index) const
{
  return index >= 0 && index < DataCount() ? m_points[size_t(index)] : TDoublePoint{};
}

void TEvalParameterDepth::SetArrayValue(int index, const TDoublePoint &value)
{
  if (index >= 0 && index < DataCount())
    m_points[size_t(index)] = value;
}

void TEvalParameterDepth::Assign(const TEvalParameterDepth *source)
{
  if (!source || source == this)
    return;
  m_points = source->m_points;
  Interpolate = source->Interpolate;
  GetFromChannel = source->GetFromChannel;
  ChannelNo = source->ChannelNo;
  ParameterName = source->ParameterName;
}

// Interpolate and ParameterName keep their values.
void TEvalParameterDepth::Clear()
{
  Wartosci.Clear();
  m_points.clear();
  ChannelNo = -1;
  GetFromChannel = false;
}

// Only the chosen source counts: a channel number from 1 to 500, or at least one point.
bool TEvalParameterDepth::CheckSettings() const
{
  if (GetFromChannel)
    return ChannelNo >= 1 && ChannelNo <= 500;
  return !m_points.empty();
}

// Expects points in ascending depth. With (1, 10) and (3, 20), depth 2 gives 10 + 1 * 10 / 2 = 15
// when interpolating and 10 otherwise; depth 0 gives 10 and depth 5 gives 20.
double TEvalParameterDepth::GetValue(double depth) const
{
  const int n = DataCount();
  if (n == 0 || std::isnan(depth))
    return std::nan("");
  if (n == 1)
    return m_points[0].Wal;
  for (int i = 0; i < n - 1; ++i) {
    const TDoublePoint &a = m_points[size_t(i)];
    const TDoublePoint &b = m_points[size_t(i + 1)];
    // A depth exactly on a boundary belongs to the section that starts there. Two points of equal
    // depth can never satisfy this test, so the division below has no zero divisor.
    if (a.Gleb <= depth && depth < b.Gleb) {
      if (a.Wal == b.Wal || !Interpolate)
        return a.Wal;
      return a.Wal + (depth - a.Gleb) * (b.Wal - a.Wal) / (b.Gleb - a.Gleb);
    }
  }
  if (depth >= m_points.back().Gleb)
    return m_points.back().Wal;
  return m_points.front().Wal;
}

namespace
{

template <typename T> void put(QByteArray &out, T v)
{
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T)); // the platform is little-endian, as the file is
  out.append(b, sizeof(T));
}

// When too few bytes remain, both the position and the target stay unchanged.
template <typename T> bool take(const QByteArray &in, qsizetype &pos, T &v)
{
  if (pos + qsizetype(sizeof(T)) > in.size())
    return false;
  std::memcpy(&v, in.constData() + pos, sizeof(T));
  pos += sizeof(T);
  return true;
}

} // namespace

// Writes the version, then a kind: 0 for a channel number, 1 for points. The points kind adds a
// one-byte flag, a 32-bit count and 16 bytes per point, so three points make 8 + 5 + 48 = 61
// bytes.
bool TEvalParameterDepth::SaveToFile(const QString &fileName) const
{
  QByteArray out;
  put<int32_t>(out, Version);
  put<int32_t>(out, GetFromChannel ? 0 : 1);
  if (GetFromChannel) {
    put<int32_t>(out, ChannelNo);
  } else {
    put<uint8_t>(out, Interpolate ? 1 : 0);
    put<int32_t>(out, int32_t(m_points.size()));
    for (const TDoublePoint &p : m_points) {
      put<double>(out, p.Gleb);
      put<double>(out, p.Wal);
    }
  }
  return text8::writeFileAtomically(fileName, out);
}

// Members are set only after the checks for the file's kind have passed, so a false result leaves
// the object unchanged.
bool TEvalParameterDepth::LoadFromFile(const QString &fileName)
{
  const regularfile::Contents file = regularfile::read(fileName, regularfile::kTextFileLimit);
  if (!file.ok())
    return false;
  const QByteArray &in = file.bytes;
  qsizetype pos = 0;
  int32_t version = 0, kind = -1;
  if (!take(in, pos, version) || !take(in, pos, kind) || version != Version || (kind != 0 && kind != 1)) {
    ui::showError(QStringLiteral("Incorrect file"));
    return false;
  }
  if (kind == 0) {
    int32_t channel = -1;
    if (!take(in, pos, channel)) {
      ui::showError(QStringLiteral("Incorrect file"));
      return false;
    }
    // The points and Interpolate are not touched for this kind.
    GetFromChannel = true;
    ChannelNo = channel;
    return true;
  }
  uint8_t interpolate = 0;
  int32_t count = 0;
  // Comparing the count with the bytes left bounds the allocation below and guarantees that the
  // reads in the loop succeed, which is why their results are not tested.
  if (!take(in, pos, interpolate) || !take(in, pos, count) || count < 0 ||
      qsizetype(count) * 16 > in.size() - pos) {
    ui::showError(QStringLiteral("Incorrect file"));
    return false;
  }
  std::vector<TDoublePoint> points(static_cast<size_t>(count));
  for (TDoublePoint &p : points) {
    take(in, pos, p.Gleb);
    take(in, pos, p.Wal);
  }
  GetFromChannel = false;
  Interpolate = interpolate != 0;
  m_points = std::move(points);
  return true;
}
