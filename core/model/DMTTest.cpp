/*
 * Holds one dilatometer test as parallel columns found by parameter number, with column 0 (depth)
 * deciding the row count. Append stores the raw readings in columns 1 to 3 and CalculateRow
 * corrects them with header values into columns 4 to 8, so the header has to be filled before rows
 * are added. Recalculate is a separate later pass that interprets columns 4, 5, 7 and 8 into
 * columns 9 and up. A missing column or header number reads as NaN and flows through the formulas
 * as NaN, so no caller has to test for it.
 */
#include "DMTTest.h"

#include "NumberText.h"
#include "PointParameters.h"
#include "XmlDom.h"

#include <cmath>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TDMTTest::TDMTTest(TPointParameterGroup *definitions)
    : ParametersDefinitions(definitions), m_header(std::make_unique<TDMTHeader>())
{
  if (definitions)
    for (int i = 0; i < definitions->Count(); ++i)
      m_data.push_back(std::make_unique<TKanal>(definitions->Get(i)->ID));
}

TDMTTest::~TDMTTest() = default;

TKanal *TDMTTest::Get(int index) const
{
  return index >= 0 && index < ColumnCount() ? m_data[size_t(index)].get() : nullptr;
}

TKanal *TDMTTest::GetByParameterID(int id) const
{
  for (const auto &c : m_data)
    if (c->ParameterID == id)
      return c.get();
  return nullptr;
}

int TDMTTest::Count() const
{
  const TKanal *depth = Depth();
  return depth ? depth->Count() : 0;
}

void TDMTTest::SetCount(int count)
{
  // Without a depth column Count() is 0, so the second test lets SetCount(0) still reach the other
  // columns.
  if (count == Count() && Depth())
    return;
  for (const auto &c : m_data)
    if (c->Count() != count)
      c->SetCount(count);
}

double TDMTTest::value(int parameterID, int row) const
{
  const TKanal *c = GetByParameterID(parameterID);
  return c ? c->Get(row) : kNaN;
}

void TDMTTest::set(int parameterID, int row, double v)
{
  // A parameter left out of the definition group has no column; writing to it is silently skipped.
  if (TKanal *c = GetByParameterID(parameterID))
    c->SetValue(row, v);
}

double TDMTTest::headerNumber(int id) const
{
  const THeaderField *f = headerField(id);
  return f ? f->NativeValue() : kNaN;
}

int TDMTTest::Append(double A, double B, double C, double depth)
{
  const int row = Count();
  SetCount(row + 1);
  set(1, row, A);
  set(2, row, B);
  set(3, row, C);
  set(0, row, depth);
  // Must follow the four writes above, because CalculateRow reads the readings back from the
  // columns.
  CalculateRow(row);
  return row;
}

// Columns 7 and 8 are not written, so they keep the NaN of a new row. Recalculate can then give
// such a row only the modulus in column 11; the results that need column 7 or 8 stay NaN.
int TDMTTest::AppendCorrected(double p0, double p1, double depth)
{
  const int row = Count();
  SetCount(row + 1);
  for (int id : {1, 2, 3, 6})
    set(id, row, kNaN);
  set(4, row, p0);
  set(5, row, p1);
  set(0, row, depth);
  return row;
}

void TDMTTest::CalculateRow(int row)
{
  const double A = value(1, row), B = value(2, row), C = value(3, row), z = value(0, row);
  const double dA = headerNumber(10004), dB = headerNumber(10005), zm = headerNumber(10007);
  // Worked first because p0 uses it. With A 0.2, B 0.5, zm 0, dA 0.01 and dB 0.04, p1 is 0.46 and
  // p0 is 1.05 * 0.21 - 0.05 * 0.46 = 0.1975. A missing C affects only p2.
  const double p1 = B - zm - dB;
  const double p0 = 1.05 * (A - zm + dA) - 0.05 * p1;
  const double p2 = C - zm + dA;
  set(4, row, p0);
  set(5, row, p1);
  set(6, row, p2);
  set(7, row, p2);
  set(8, row, z * 19 / 1000);
}

// Derives each row afresh from the stored pressures and overwrites the earlier results, so it can
// be repeated after an edit. For p0 0.3, p1 0.6, u0 0.1 and sv 0.1, ID is 1.5, KD 2 and ED 10.41;
// RM0 is 0.275, RM about 0.945 and M about 9.84.
void TDMTTest::Recalculate()
{
  if (DMTestType == dmtUni)
    return;
  for (int row = 0; row < Count(); ++row) {
    const double p0 = value(4, row), p1 = value(5, row), u0 = value(7, row), sv = value(8, row);
    const double ID = (p1 - p0) / (p0 - u0);
    const double KD = std::isnan(sv) ? kNaN : (p0 - u0) / sv;
    const double ED = 34.7 * (p1 - p0);
    // These start as NaN because each formula holds only for part of the ID range: between 1.2 and
    // 1.8, for example, K0, OCR, Su and Phi are all left missing.
    double K0 = kNaN, OCR = kNaN, Su = kNaN, Phi = kNaN, M = kNaN;
    if (!std::isnan(KD)) {
      // A negative KD makes the logarithm NaN; the lower bound on RM does not catch a NaN, so M
      // stays missing too.
      const double logKD = std::log10(KD);
      if (ID < 1.2) {
        K0 = std::pow(KD / 1.5, 0.47) - 0.6;
        OCR = std::pow(0.5 * KD, 1.56);
        Su = 0.22 * sv * std::pow(0.5 * KD, 1.25);
      }
      if (ID > 1.8)
        Phi = 28 + 14.6 * logKD - 2.1 * logKD * logKD;
      double RM;
      if (ID <= 0.6) {
        RM = 0.14 + 2.36 * logKD;
      } else if (ID > 0.6 && ID <= 3.0) {
        const double RM0 = 0.14 + 0.15 * (ID - 0.6);
        RM = RM0 + (2.5 - RM0) * logKD;
      } else {
        RM = 0.5 + 2 * logKD;
      }
      // The published method bounds the ratio: a high horizontal stress index has its own form,
      // and the ratio never falls below 0.85. Without these bounds soft soils get moduli several
      // times too low.
      if (KD > 10)
        RM = 0.32 + 2.18 * logKD;
      if (RM < 0.85)
        RM = 0.85;
      M = RM * ED;
    }
    set(9, row, ID);
    set(10, row, KD);
    set(11, row, ED);
    set(12, row, kNaN);
    set(13, row, K0);
    set(14, row, OCR);
    set(15, row, Su);
    set(16, row, Phi);
    set(17, row, kNaN);
    set(18, row, kNaN);
    set(20, row, M);
  }
}

void TDMTTest::Delete(int row)
{
  if (row < 0 || row > Count() - 1)
    return;
  for (const auto &c : m_data)
    c->Delete(row);
}

void TDMTTest::ClearData()
{
  SetCount(0);
  for (const auto &c : m_data)
    c->Clear();
  m_header->CleanHeader();
}

// Columns are paired by position, so both tests should be built on the same definitions. The
// definitions pointer, Changed and PointDefinitionID keep their own values.
void TDMTTest::Assign(const TDMTTest *source)
{
  if (!source || source == this)
    return;
  DMTestType = source->DMTestType;
  m_header->CleanHeader();
  // Both headers come from the same catalogue, so fields match by position.
  for (int g = 0; g < m_header->Count() && g < source->m_header->Count(); ++g) {
    THeaderFields *mine = m_header->Get(g);
    const THeaderFields *theirs = source->m_header->Get(g);
    for (int f = 0; f < mine->Count() && f < theirs->Count(); ++f)
      mine->Get(f)->AssignFieldValue(theirs->Get(f));
  }
  for (int i = 0; i < ColumnCount() && i < source->ColumnCount(); ++i)
    m_data[size_t(i)]->Assign(source->m_data[size_t(i)].get());
}

void TDMTTest::FillParameterList(TItemList<TPointParameterSettings> *list, TParameterDisplayStyle channelMode,
                                 bool addNumber, TUnitDisplayStyle unitMode) const
{
  if (!list)
    return;
  list->clear();
  if (!ParametersDefinitions)
    return;
  for (int i = 0; i < ParametersDefinitions->Count(); ++i) {
    TPointParameterSettings *def = ParametersDefinitions->Get(i);
    if (GetByParameterID(def->ID))
      list->push_back({def->GetDisplayString(channelMode, unitMode, addNumber), def});
  }
}

double TDMTTest::MaxDepth() const
{
  // Takes the last row rather than searching for a maximum, which relies on rows being in order of
  // increasing depth.
  const int n = Count();
  return n > 0 ? Depth()->Get(n - 1) : kNaN;
}

int TDMTTest::FindClosestDepthIndex(double depth) const
{
  const TKanal *d = Depth();
  if (std::isnan(depth) || !d || d->Count() == 0)
    return -1;
  const int n = d->Count();
  int i = 0;
  // The negated comparison steps over a row whose depth is NaN instead of stopping there.
  while (i < n && !(d->Get(i) >= depth))
    ++i;
  if (i == 0 || i >= n)
    return i;
  if (numtext::sameValue(depth, d->Get(i)))
    return i;
  // With rows at 1.0 and 2.0, a query of 1.5 has equal distances and gives the deeper row, while
  // 1.4 gives the row at 1.0.
  const double d1 = depth - d->Get(i - 1);
  const double d2 = d->Get(i) - depth;
  return d2 <= d1 ? i : i - 1;
}

double TDMTTest::FindValueForDepth(int parameterID, double depth) const
{
  const TKanal *c = GetByParameterID(parameterID);
  return c ? c->Get(FindClosestDepthIndex(depth)) : kNaN;
}

void TDMTTest::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->addAttribute(QStringLiteral("TestType"), numtext::formatInt(int(DMTestType)));
  m_header->SaveToXML(element->addChild(QStringLiteral("Header")));
  xml::Element *data = element->addChild(QStringLiteral("Data"));
  for (const auto &c : m_data)
    c->SaveToXML(data->addChild(QStringLiteral("ChannelData")));
}

// Nothing is cleared beforehand: a column or section absent from the element keeps its content.
// Columns are matched by ParameterID, so their order is free and unknown ones are skipped.
void TDMTTest::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Attribute *a = element->findAttribute(u"TestType"))
    DMTestType = numtext::readInt(a->valueView()) == int(dmtUni) ? dmtUni : dmtDat;
  if (const xml::Element *header = element->findChild(u"Header"))
    m_header->LoadFromXML(header);
  if (const xml::Element *data = element->findChild(u"Data")) {
    for (const xml::Element *item : data->children(u"ChannelData")) {
      const xml::Attribute *id = item->findAttribute(u"ParameterID");
      if (!id)
        continue;
      if (TKanal *c = GetByParameterID(numtext::readInt(id->valueView())))
        c->LoadFromXML(item);
    }
  }
}
