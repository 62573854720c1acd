/*
 * Keeps velocity comparisons between pairs of records and works out from them one velocity per
 * depth row. ReloadData or LoadFromXML builds the rows first; RegisterAnalysis then adds
 * comparisons, and ViewSet attaches one, or a typed velocity, to a row. GetViewType and GetSpeed
 * turn a row's stored fields into its effective state, and the chart and export code read the rows
 * through them. Rows hold plain pointers into the comparison list, so whatever frees a comparison
 * must also reset the rows. The last part encodes and decodes the velocity file that ExportToFile
 * fills from the rows.
 */
#include "SCAnalyses.h"

#include "Charts.h"
#include "NumberText.h"
#include "SCData.h"
#include "Text8Bit.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Stands for a missing depth or velocity. It compares unequal even to itself, so it has to be
// tested with std::isnan and not with ==.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Two missing depths count as equal, which puts all records without depth in one row. Otherwise
// the match is exact, with no tolerance: 12.5 and 12.5001 are different depths.
bool sameDepth(double a, double b)
{
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Decides which records of one row are numbered together by ReloadData. For an S record the other
// must also be S and agree in both polarization and ACI_XY.
bool alike(const TSCData *first, const TSCData *other)
{
  if (first->WaveType() == scwtS)
    return other->WaveType() == scwtS && other->Polarization() == first->Polarization() &&
           other->ACI_XY == first->ACI_XY;
  return other->Polarization() == first->Polarization();
}

// Sort order for FillMeasurementsList: by the depth of the second record, missing depths last;
// then pairs whose two records have the same SortOrder; then by the first record's SortOrder.
// Negative means that a comes first.
int compareAnalyses(const TSCAnalysis *a, const TSCAnalysis *b)
{
  const double da = a->Data2() ? a->Data2()->Depth() : NaN;
  const double db = b->Data2() ? b->Data2()->Depth() : NaN;
  if (std::isnan(da) != std::isnan(db))
    return std::isnan(da) ? 1 : -1;
  if (!std::isnan(da) && da != db)
    return da < db ? -1 : 1;
  const auto likePair = [](const TSCAnalysis *x) {
    return x->Data1() && x->Data2() && x->Data1()->SortOrder() == x->Data2()->SortOrder();
  };
  const bool la = likePair(a), lb = likePair(b);
  if (la != lb)
    return la ? -1 : 1;
  const int sa = a->Data1() ? a->Data1()->SortOrder() : 0;
  const int sb = b->Data1() ? b->Data1()->SortOrder() : 0;
  return sa - sb;
}

// The velocity file -------------------------------------------------------------

const char SpeedFileMark[] = "SCSPD";
constexpr int MarkSize = 5;
// 1 + 5 + 3 + 4 = 13 bytes. With 24 bytes per zone and the 4-byte checksum at the end, a file of
// two zones has 13 + 48 + 4 = 65 bytes.
constexpr int HeadSize = 1 + MarkSize + 3 + 4; // kind, mark, version, summaries, count
constexpr int ZoneSize = 3 * 8;
constexpr qint64 MaxSpeedFileSize = 16 * 1024 * 1024;

// The usual reflected CRC-32, one table lookup per byte. The table is built on the first call and
// kept. Start value and final inversion are part of the file format, so changing either makes
// existing files fail the check in ReadSpeedFile.
std::uint32_t crc32(const char *data, qsizetype size)
{
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (qsizetype i = 0; i < size; ++i)
    c = table[(c ^ std::uint8_t(data[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Hides the content from a casual look; it protects nothing.
void scramble(QByteArray &bytes)
{
  std::uint32_t x = 0x5EC0DA7Au;
  // Starts at 1 so that the kind byte stays readable; ReadSpeedFile tests it before unscrambling.
  // The XOR stream depends only on the byte's position, so a second pass restores the content.
  for (qsizetype i = 1; i < bytes.size(); ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = char(std::uint8_t(bytes[i]) ^ std::uint8_t(x >> 16));
  }
}

// Shifting out single bytes fixes the order in the file whatever the machine's own order is: 258
// (0x0102) becomes 02 01 00 00.
void putU32(QByteArray &out, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.append(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(const char *p)
{
  std::uint32_t v = 0;
  // The cast to an unsigned byte comes first because char may be signed; a byte of 0xFF would
  // otherwise widen to -1 and set all the higher bits.
  for (int i = 0; i < 4; ++i)
    v |= std::uint32_t(std::uint8_t(p[i])) << (8 * i);
  return v;
}

void putDouble(QByteArray &out, double d)
{
  // Stores the exact bit pattern, so getDouble gives back the same value without rounding.
  const auto bits = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i)
    out.append(char((bits >> (8 * i)) & 0xFF));
}

double getDouble(const char *p)
{
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
  return std::bit_cast<double>(bits);
}

// Translates an enumeration ordinal to its file code. An ordinal outside the table gives the mixed
// code instead of reading past the array.
std::uint8_t commonCode(int value, const std::array<std::uint8_t, 5> &codes)
{
  return value >= 0 && value < int(codes.size()) ? codes[std::size_t(value)] : SCSummaryMixed;
}

// Summary of the values seen: -1 none seen, -2 differing, else the one value.
void seeValue(int &summary, int value)
{
  // The values 1, 1, 2 take the summary from -1 to 1, leave it at 1 and then turn it to -2, where
  // later ordinals keep it.
  if (summary == -1)
    summary = value;
  else if (summary != value)
    summary = -2;
}

// The typed flag counts only when no record was seen. As soon as one comparison contributed a
// record, typed velocities beside it do not alter the summary.
std::uint8_t summaryCode(int summary, bool typed, const std::array<std::uint8_t, 5> &codes)
{
  if (summary == -1)
    return typed ? SCSummaryTypedOnly : SCSummaryNone;
  if (summary == -2)
    return SCSummaryMixed;
  return commonCode(summary, codes);
}

// By enumeration ordinal: wave type Unknown, S, P, Other; polarization Unknown, Left, Right, No, Other.
constexpr std::array<std::uint8_t, 5> WaveCodes{7, 1, 2, 5, SCSummaryMixed};
constexpr std::array<std::uint8_t, 5> PolarizationCodes{7, 1, 2, 5, 6};

} // namespace

// TSCAnalysis --------------------------------------------------------------------

TSCAnalysis::TSCAnalysis(TSCData *data1, TSCData *data2, double speed)
    : FData1(data1), FData2(data2), FSpeed(speed)
{
}

QString TSCAnalysis::GetIdentifier(double coefficient, const QString &shortcut) const
{
  // The leading :: selects the free function; without it the name would resolve to this method,
  // which takes other arguments.
  return ::GetIdentifier(FData1, coefficient, shortcut, false) + QStringLiteral(" - ") +
         ::GetIdentifier(FData2, coefficient, shortcut, false);
}

// An index of -1 or a missing velocity writes no child element. LoadFromXML uses the same -1 and
// NaN as defaults, so an absent element reads back as the value that was left out.
xml::Element *TSCAnalysis::SaveToXML(int index, int data1Index, int data2Index,
                                     xml::Element *parentNode) const
{
  xml::Element *e = parentNode->addChild(QStringLiteral("Analysis"));
  e->setAttribute(QStringLiteral("Index"), numtext::formatInt(index));
  if (data1Index != -1)
    e->addChild(QStringLiteral("Data1"))->setText(numtext::formatInt(data1Index));
  if (data2Index != -1)
    e->addChild(QStringLiteral("Data2"))->setText(numtext::formatInt(data2Index));
  if (!std::isnan(FSpeed))
    e->addChild(QStringLiteral("Speed"))->setText(numtext::formatFloat(FSpeed));
  return e;
}

// Sets only the velocity itself. The record indices go back to the caller, which owns the list
// needed to turn them into pointers.
int TSCAnalysis::LoadFromXML(const xml::Element *node, int &data1Index, int &data2Index)
{
  data1Index = GetChildInt(node, u"Data1", -1);
  data2Index = GetChildInt(node, u"Data2", -1);
  FSpeed = GetChildFloat(node, u"Speed", NaN);
  return GetPropInt(node, u"Index", -1);
}

// TSCAnalyses --------------------------------------------------------------------

TSCAnalyses::TSCAnalyses() = default;
TSCAnalyses::~TSCAnalyses() = default;

TSCAnalysis *TSCAnalyses::GetAnalysis(int index) const
{
  return index >= 0 && index < Count() ? Analyses[std::size_t(index)].get() : nullptr;
}

// Both lists go together because the rows' Selected pointers refer to comparisons freed here.
void TSCAnalyses::Clear()
{
  Analyses.clear();
  AnalysesView.clear();
}

void TSCAnalyses::ReloadData(const QList<TSCData *> &records)
{
  Clear();
  for (TSCData *record : records) {
    if (!record)
      continue;
    auto row = std::find_if(AnalysesView.begin(), AnalysesView.end(),
                            [&](const TSCAnalysisViewRow &r) { return sameDepth(r.Depth, record->Depth()); });
    if (row == AnalysesView.end()) {
      TSCAnalysisViewRow fresh;
      fresh.Depth = record->Depth();
      // Has to be set explicitly: the struct's default of 0.0 is not NaN, and GetViewType would
      // take it for a typed velocity of zero.
      fresh.Speed = NaN;
      AnalysesView.append(fresh);
      // Fetched again because appending may move the list's storage and invalidate the old
      // iterator.
      row = AnalysesView.end() - 1;
    }
    row->Data.append(record);
  }
  for (TSCAnalysisViewRow &row : AnalysesView) {
    // Numbers like records within one row, touching only those whose TestNo is still 0. With three
    // like records the first gets 1 when the second is met, then the second gets 2 and the third
    // 3. A record without a like partner stays at 0.
    for (qsizetype i = 0; i < row.Data.size(); ++i) {
      TSCData *first = row.Data[i];
      if (first->TestNo != 0)
        continue;
      int number = 1;
      for (qsizetype k = i + 1; k < row.Data.size(); ++k) {
        TSCData *other = row.Data[k];
        if (other->TestNo != 0 || !alike(first, other))
          continue;
        if (number == 1)
          first->TestNo = number++;
        other->TestNo = number++;
      }
    }
  }
}

// The pair matches in either order. Callers need not know which record RegisterAnalysis stored
// first.
int TSCAnalyses::IndexOf(const TSCData *data1, const TSCData *data2) const
{
  for (int i = 0; i < Count(); ++i) {
    const TSCAnalysis *a = Analyses[std::size_t(i)].get();
    if ((a->FData1 == data1 && a->FData2 == data2) || (a->FData1 == data2 && a->FData2 == data1))
      return i;
  }
  return -1;
}

int TSCAnalyses::RegisterAnalysis(TSCData *data1, TSCData *data2, double speed)
{
  // A known pair only gets the new velocity. The object and its index stay, so rows that selected
  // it remain valid and show the new value.
  const int existing = IndexOf(data1, data2);
  if (existing >= 0) {
    Analyses[std::size_t(existing)]->FSpeed = speed;
    return existing;
  }
  // The shallower record becomes Data1, and one without depth counts as shallowest: records at
  // 12.0 and 8.5 are stored as 8.5, 12.0. FillMeasurementsList and ViewSet depend on Data2 being
  // the deeper end.
  const bool swap =
      data1 && data2 &&
      (std::isnan(data2->Depth()) ? !std::isnan(data1->Depth())
                                  : !std::isnan(data1->Depth()) && data2->Depth() < data1->Depth());
  if (swap)
    std::swap(data1, data2);
  // Growing the vector moves the owning pointers, not the comparisons, so pointers held by rows
  // survive.
  Analyses.push_back(std::make_unique<TSCAnalysis>(data1, data2, speed));
  return Count() - 1;
}

int TSCAnalyses::DeleteAnalysis(const TSCData *data1, const TSCData *data2)
{
  const int index = IndexOf(data1, data2);
  if (index < 0)
    return -1;
  const TSCAnalysis *gone = Analyses[std::size_t(index)].get();
  // A row must not keep pointing at a freed comparison.
  for (TSCAnalysisViewRow &row : AnalysesView)
    if (row.Selected == gone)
      row.Selected = nullptr;
  // Comparisons behind the erased one move down by one, so indices obtained earlier are stale. The
  // value returned is the index before removal.
  Analyses.erase(Analyses.begin() + index);
  return index;
}

int TSCAnalyses::AnalysisUsed(const TSCData *data) const
{
  return int(std::count_if(Analyses.begin(), Analyses.end(),
                           [&](const auto &a) { return a->FData1 == data || a->FData2 == data; }));
}

// A NaN depth finds the row of the records without depth, thanks to sameDepth.
int TSCAnalyses::DepthIndex(double depth) const
{
  for (int i = 0; i < ViewCount(); ++i)
    if (sameDepth(AnalysesView[i].Depth, depth))
      return i;
  return -1;
}

int TSCAnalyses::ViewIndexOf(const TSCData *data) const
{
  for (int i = 0; i < ViewCount(); ++i)
    if (AnalysesView[i].Data.contains(data))
      return i;
  return -1;
}

void TSCAnalyses::GetMinMax(int index, double &minimum, double &maximum) const
{
  // The zeros are the result for an invalid index and also the starting values that pass through
  // the records one after another.
  minimum = 0.0;
  maximum = 0.0;
  if (index < 0 || index >= ViewCount())
    return;
  for (const TSCData *record : AnalysesView[index].Data)
    record->GetMinMax(minimum, maximum);
}

int TSCAnalyses::GetMinMax(double depth, double &minimum, double &maximum) const
{
  const int index = DepthIndex(depth);
  GetMinMax(index, minimum, maximum);
  return index;
}

void TSCAnalyses::FillMeasurementsList(int index, QList<TSCAnalysis *> &list) const
{
  list.clear();
  if (index < 0 || index >= ViewCount())
    return;
  // Takes only comparisons whose first record lies in this row, that is, those for which the row
  // is the upper end. Comparisons that merely end here are not listed.
  for (const TSCData *record : AnalysesView[index].Data)
    for (const auto &a : Analyses)
      if (a->FData1 == record)
        list.append(a.get());
  std::stable_sort(list.begin(), list.end(),
                   [](const TSCAnalysis *a, const TSCAnalysis *b) { return compareAnalyses(a, b) < 0; });
}

void TSCAnalyses::FillMeasurementsList(double depth, QList<TSCAnalysis *> &list) const
{
  FillMeasurementsList(DepthIndex(depth), list);
}

// The order of the tests is the precedence: a row without depth has no velocity, a repeat mark
// outranks a typed velocity, and that outranks a selected comparison.
TSCAnalysisView TSCAnalyses::GetViewType(int index) const
{
  if (index < 0 || index >= ViewCount())
    return scavNone;
  const TSCAnalysisViewRow &row = AnalysesView[index];
  if (std::isnan(row.Depth))
    return scavNone;
  if (row.RepeatValue)
    return scavRepeat;
  if (!std::isnan(row.Speed))
    return scavValue;
  return row.Selected ? scavAnalysis : scavNone;
}

// Clears what belongs to the other states but does not supply the new content. For scavValue or
// scavAnalysis the caller must store Speed or Selected afterwards; a velocity stored before the
// call would be erased.
void TSCAnalyses::SetViewType(int index, TSCAnalysisView value)
{
  if (index < 0 || index >= ViewCount())
    return;
  TSCAnalysisViewRow &row = AnalysesView[index];
  row.Speed = NaN;
  row.RepeatValue = value == scavRepeat;
  if (value != scavAnalysis)
    row.Selected = nullptr;
}

double TSCAnalyses::GetSpeed(int index) const
{
  switch (GetViewType(index)) {
  case scavAnalysis:
    return AnalysesView[index].Selected->Speed();
  case scavValue:
    return AnalysesView[index].Speed;
  case scavRepeat:
    // Climbs to the nearest row that is not a repeat, so the recursion goes one level deep. With
    // 250 on row 0 and repeats on rows 1 and 2, row 2 gives 250. A repeat with no such row above
    // it gives NaN.
    for (int i = index - 1; i >= 0; --i)
      if (GetViewType(i) != scavRepeat)
        return GetSpeed(i);
    return NaN;
  case scavNone:
    break;
  }
  return NaN;
}

double TSCAnalyses::GetTimeLength(int index) const
{
  double longest = 0.0;
  if (index < 0 || index >= ViewCount())
    return longest;
  for (const TSCData *record : AnalysesView[index].Data)
    longest = std::max(longest, record->TimeLength());
  return longest;
}

int TSCAnalyses::ViewSet(int index, TSCAnalysis *analysis)
{
  if (index < 0 || index >= ViewCount() || std::isnan(AnalysesView[index].Depth))
    return -1;
  int changed = 0;
  if (!analysis) {
    SetViewType(index, scavNone);
    // The repeats directly below took their velocity from this row, so they are cleared with it,
    // up to the first row with a state of its own.
    for (int i = index + 1; i < ViewCount() && GetViewType(i) == scavRepeat; ++i, ++changed)
      SetViewType(i, scavNone);
    return changed;
  }
  SetViewType(index, scavAnalysis);
  AnalysesView[index].Selected = analysis;
  const int j = analysis->Data2() ? DepthIndex(analysis->Data2()->Depth()) : -1;
  // A comparison whose deeper record lies at or above the row gives no layer below it.
  if (j <= index)
    return changed;
  // With rows at depths 1 to 5 and a comparison from 1 to 4 set on row 0, j is 3 and rows 1 and 2
  // become repeats, replacing whatever they held. Each row passed is counted, even if it already
  // was a repeat.
  for (int i = index + 1; i < j; ++i, ++changed)
    SetViewType(i, scavRepeat);
  // Repeats left by an earlier, longer comparison would otherwise carry the new velocity below its
  // deeper record.
  for (int i = j; i < ViewCount() && GetViewType(i) == scavRepeat; ++i, ++changed)
    SetViewType(i, scavNone);
  return changed;
}

// Changes this row alone. Repeats below it keep their mark and follow the new value through
// GetSpeed, including the change to none.
int TSCAnalyses::ViewSet(int index, double speed)
{
  if (index < 0 || index >= ViewCount() || std::isnan(AnalysesView[index].Depth))
    return -1;
  if (std::isnan(speed)) {
    SetViewType(index, scavNone);
  } else {
    SetViewType(index, scavValue);
    AnalysesView[index].Speed = speed;
  }
  return 0;
}

void TSCAnalyses::FillSeriesAnalyses(TChartSeries *series, double coefDistance, double coefSpeed) const
{
  if (!series)
    return;
  series->Clear();
  for (const auto &a : Analyses) {
    if (!a->FData1 || !a->FData2)
      continue;
    const double v = a->FSpeed, d1 = a->FData1->Depth(), d2 = a->FData2->Depth();
    if (std::isnan(v) || std::isnan(d1) || std::isnan(d2))
      continue;
    // Each comparison becomes a vertical line at its velocity between its two depths. The null
    // point ends it, so it is not joined to the next one.
    series->Add(v * coefSpeed, d1 * coefDistance);
    series->Add(v * coefSpeed, d2 * coefDistance);
    series->AddNull(v * coefSpeed, d2 * coefDistance);
  }
}

void TSCAnalyses::FillSeriesResult(TChartSeries *series, TChartSeries *pointSeries, double coefDistance,
                                   double coefSpeed) const
{
  if (series)
    series->Clear();
  if (pointSeries)
    pointSeries->Clear();
  if (!series || !pointSeries || ViewCount() < 2)
    return;
  // The velocity of the layer being drawn, NaN while none is open; y is the depth reached so far.
  double prev = NaN;
  double y = NaN;
  const auto both = [&](double x, double yy) {
    series->Add(x, yy);
    pointSeries->Add(x, yy);
  };
  // Draws the change at depth y. With 200 at depth 0, 300 at 5 and none at 10, the line runs
  // (0,0), (200,0), (200,5), (300,5), (300,10), (0,10). The points on the zero axis go to the line
  // series only.
  const auto step = [&](double v) {
    if (std::isnan(v)) {
      if (!std::isnan(prev)) {
        both(prev * coefSpeed, y);
        series->Add(0.0, y);
      }
      prev = NaN;
      return;
    }
    if (std::isnan(prev)) {
      series->AddNull(0.0, y);
      series->Add(0.0, y);
    } else {
      both(prev * coefSpeed, y);
    }
    both(v * coefSpeed, y);
    prev = v;
  };
  for (int i = 0; i < ViewCount(); ++i) {
    const TSCAnalysisViewRow &row = AnalysesView[i];
    if (std::isnan(row.Depth))
      continue;
    y = row.Depth * coefDistance;
    switch (GetViewType(i)) {
    case scavNone:
      step(NaN);
      break;
    case scavAnalysis:
      step(row.Selected->Speed());
      break;
    case scavValue:
      step(row.Speed);
      break;
    // Nothing is drawn, but y has already moved down, so the open layer reaches this depth when it
    // is closed.
    case scavRepeat:
      break;
    }
  }
  // No row follows to close the last layer, so it is ended at the deepest row that has a depth.
  if (!std::isnan(prev)) {
    both(prev * coefSpeed, y);
    series->Add(0.0, y);
  }
}

bool TSCAnalyses::ExportToFile(const QString &fileName, QString *error) const
{
  TSCSpeedFile file;
  int wave = -1, polarization = -1;
  bool typed = false;
  // A zone runs from its row to the next one, so the last row only supplies an end depth. Depths
  // 2, 4 and 6 with 180 on the first and a repeat on the second give the zones 2 to 4 and 4 to 6,
  // both 180.
  for (int i = 0; i + 1 < ViewCount(); ++i) {
    const double speed = GetSpeed(i);
    if (std::isnan(AnalysesView[i].Depth) || std::isnan(speed))
      continue;
    file.Zones.append({AnalysesView[i].Depth, AnalysesView[i + 1].Depth, speed});
    // Finds the row a repeat takes its velocity from. GetSpeed gave a number, so that row holds
    // either a typed velocity or a selected comparison, and Selected is not null below.
    int source = i;
    while (source > 0 && GetViewType(source) == scavRepeat)
      --source;
    if (GetViewType(source) == scavValue) {
      typed = true;
      continue;
    }
    const TSCAnalysis *a = AnalysesView[source].Selected;
    for (const TSCData *record : {a->Data1(), a->Data2()}) {
      if (!record)
        continue;
      seeValue(wave, record->WaveType());
      seeValue(polarization, record->Polarization());
    }
  }
  file.WaveType = summaryCode(wave, typed, WaveCodes);
  file.Polarization = summaryCode(polarization, typed, PolarizationCodes);
  return text8::writeFileAtomically(fileName, WriteSpeedFile(file), error);
}

xml::Element *TSCAnalyses::SaveToXML(xml::Element *parentNode, const QList<TSCData *> &dataList) const
{
  xml::Element *outer = parentNode->addChild(QStringLiteral("Analyses"));
  xml::Element *list = outer->addChild(QStringLiteral("Analyses"));
  list->setAttribute(QStringLiteral("Count"), numtext::formatInt(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TSCAnalysis *a = Analyses[std::size_t(i)].get();
    // Records are saved as positions in dataList, so loading needs a list in the same order. A
    // record not in the list gives -1 and is left out of the element.
    a->SaveToXML(i, int(dataList.indexOf(a->FData1)), int(dataList.indexOf(a->FData2)), list);
  }
  xml::Element *result = outer->addChild(QStringLiteral("Result"));
  for (int i = 0; i < ViewCount(); ++i) {
    const TSCAnalysisViewRow &row = AnalysesView[i];
    xml::Element *item = result->addChild(QStringLiteral("Item"));
    if (!std::isnan(row.Depth))
      item->setAttribute(QStringLiteral("Depth"), numtext::formatFloat(row.Depth));
    // The velocity is also written for selected and repeated rows, but LoadFromXML reads it back
    // only for rows with neither mark; for the others it follows from the comparison or the row
    // above.
    double speed = row.Speed;
    if (row.Selected && !row.RepeatValue) {
      item->setAttribute(QStringLiteral("Analysis"),
                         numtext::formatInt(IndexOf(row.Selected->FData1, row.Selected->FData2)));
      speed = row.Selected->Speed();
    } else if (row.RepeatValue) {
      item->setAttribute(QStringLiteral("Repeat"), numtext::formatBool(true));
      speed = GetSpeed(i);
    }
    if (!std::isnan(speed))
      item->setAttribute(QStringLiteral("Speed"), numtext::formatFloat(speed));
  }
  return outer;
}

std::int32_t TSCAnalyses::LoadFromXML(const xml::Element *node, const QList<TSCData *> &dataList)
{
  Clear();
  const xml::Element *list = FindChildElem(node, u"Analyses");
  if (list) {
    // Comparisons are read before the rows because a row refers to one by its position in this
    // list. The stored Index attribute is not used for that.
    for (const xml::Element *e : list->children(u"Analysis")) {
      auto a = std::make_unique<TSCAnalysis>(nullptr, nullptr, NaN);
      int i1 = -1, i2 = -1;
      a->LoadFromXML(e, i1, i2);
      // -1 is allowed and means that the record is absent; any other index outside the list drops
      // the comparisons read so far.
      if (i1 < -1 || i1 >= dataList.size() || i2 < -1 || i2 >= dataList.size()) {
        Analyses.clear();
        return -1;
      }
      a->FData1 = i1 >= 0 ? dataList[i1] : nullptr;
      a->FData2 = i2 >= 0 ? dataList[i2] : nullptr;
      Analyses.push_back(std::move(a));
    }
  }
  const xml::Element *result = FindChildElem(node, u"Result");
  if (result) {
    for (const xml::Element *e : result->children(u"Item")) {
      TSCAnalysisViewRow row;
      row.Depth = GetPropFloat(e, u"Depth", NaN);
      row.Speed = NaN;
      if (e->hasAttribute(u"Analysis")) {
        const int index = GetPropInt(e, u"Analysis", -1);
        if (index < 0 || index >= Count()) {
          // Only the rows are dropped here; the comparisons already loaded stay.
          AnalysesView.clear();
          return -2;
        }
        row.Selected = Analyses[std::size_t(index)].get();
      } else if (GetPropBool(e, u"Repeat", false)) {
        row.RepeatValue = true;
      } else {
        row.Speed = GetPropFloat(e, u"Speed", NaN);
      }
      for (TSCData *record : dataList)
        if (record && sameDepth(record->Depth(), row.Depth))
          row.Data.append(record);
      AnalysesView.append(row);
    }
  }
  // The content is loaded in full at this point; 1 only tells that some record's depth matches no
  // saved row.
  for (const TSCData *record : dataList)
    if (record && ViewIndexOf(record) < 0)
      return 1;
  return 0;
}

// The velocity file --------------------------------------------------------------

QByteArray WriteSpeedFile(const TSCSpeedFile &file)
{
  QByteArray out;
  out.reserve(HeadSize + file.Zones.size() * ZoneSize + 4);
  out.append(char(SCSpeedFileKind));
  out.append(SpeedFileMark, MarkSize);
  out.append(char(SCSpeedFileVersion));
  out.append(char(file.WaveType));
  out.append(char(file.Polarization));
  putU32(out, std::uint32_t(file.Zones.size()));
  for (const TSCSpeedZone &z : file.Zones) {
    putDouble(out, z.From);
    putDouble(out, z.To);
    putDouble(out, z.Speed);
  }
  // The checksum covers the plain bytes and is itself scrambled with them, so the reader has to
  // unscramble before it can check.
  putU32(out, crc32(out.constData(), out.size()));
  scramble(out);
  return out;
}

std::int32_t ReadSpeedFile(const QByteArray &bytes, TSCSpeedFile &file)
{
  // Cleared first and filled only after every check has passed, so a failed read leaves an empty
  // result.
  file = {};
  if (bytes.isEmpty() || std::uint8_t(bytes[0]) != SCSpeedFileKind)
    return -1;
  QByteArray plain = bytes;
  scramble(plain); // the scramble is its own inverse
  if (plain.size() < 1 + MarkSize || std::memcmp(plain.constData() + 1, SpeedFileMark, MarkSize) != 0)
    return -1;
  // Guarantees the whole head and the checksum, so the fixed offsets read below lie inside the
  // data.
  if (plain.size() < HeadSize + 4)
    return -3;
  const char *p = plain.constData();
  if (std::uint8_t(p[1 + MarkSize]) != SCSpeedFileVersion)
    return -2;
  const std::uint32_t count = getU32(p + 1 + MarkSize + 3);
  // The count must account for the file's length exactly, so a damaged count sizes nothing.
  if ((plain.size() - HeadSize - 4) % ZoneSize != 0 ||
      std::uint64_t(plain.size() - HeadSize - 4) / ZoneSize != count)
    return -3;
  const qsizetype body = plain.size() - 4;
  if (crc32(p, body) != getU32(p + body))
    return -3;
  file.WaveType = std::uint8_t(p[1 + MarkSize + 1]);
  file.Polarization = std::uint8_t(p[1 + MarkSize + 2]);
  file.Zones.reserve(qsizetype(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    const char *z = p + HeadSize + qsizetype(i) * ZoneSize;
    file.Zones.append({getDouble(z), getDouble(z + 8), getDouble(z + 16)});
  }
  return 0;
}

std::int32_t LoadSpeedFile(const QString &fileName, TSCSpeedFile &file)
{
  file = {};
  QFile f(fileName);
  // The size is tested before reading, so an oversized file is never loaded into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > MaxSpeedFileSize)
    return -4;
  return ReadSpeedFile(f.readAll(), file);
}
