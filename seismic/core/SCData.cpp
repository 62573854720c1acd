/*
 * Loads, names, orders, saves and restores a seismic record, as a bare header or together with its
 * samples. LoadFile clears the record, picks a virtual reader by file extension and tags the code
 * that reader returns; the record's override then trims the sample count. Saving and loading XML
 * run the header's part first and then move samples and spectrum as raw doubles, through the
 * archive when one is given and as hexadecimal text in the element otherwise. NaN marks an unknown
 * depth, interval, offset or date, so those values are tested with std::isnan.
 */
#include "SCData.h"

#include "NumberText.h"
#include "PelorCompression.h"
#include "PelorUnits.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A text's position is the value of its enumerator. SaveToXML writes wave types and polarizations
// as these texts, so a changed spelling makes existing projects read back as value 0.
const char *const WaveTypeTexts[] = {"Unknown", "S", "P", "Other"};
const char *const PolarizationTexts[] = {"Unknown", "Left", "Right", "No", "Other"};
const char *const AnalysisTypeTexts[] = {"Full", "Anti-Alias Filter", "FFT"};

template <std::size_t N> QString textOf(const char *const (&texts)[N], int value)
{
  // N follows the table, so a new text widens the range by itself. With the four wave types, 4 and
  // -1 are both "not recognized".
  if (value < 0 || value >= int(N))
    return QStringLiteral("not recognized");
  return QString::fromLatin1(texts[value]);
}

template <std::size_t N> int valueOf(const char *const (&texts)[N], const QString &text)
{
  for (int i = 0; i < int(N); ++i)
    if (text.compare(QLatin1String(texts[i]), Qt::CaseInsensitive) == 0)
      return i;
  // Text that matches nothing becomes ordinal 0, which is "Unknown" for waves and polarizations
  // but "Full" for analysis types.
  return 0;
}

template <std::size_t N> QList<TSCNamedValue> listOf(const char *const (&texts)[N])
{
  QList<TSCNamedValue> list;
  for (int i = 0; i < int(N); ++i)
    list.append({QString::fromLatin1(texts[i]), i});
  return list;
}

// Drops the last item of an odd count: 7 gives 6, and 0 stays 0.
int evenDown(qsizetype n)
{
  return int(n - n % 2);
}

// Day 0 of the stored date-times.
const QDate DateEpoch(1899, 12, 30);
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QString dateTimeText(double days)
{
  // Rounding down, not towards zero, keeps the time of day positive before day 0: -0.25 gives day
  // -1 and fraction 0.75, which is 1899-12-29 18:00:00.
  const double whole = std::floor(days);
  const QDate date = DateEpoch.addDays(qint64(whole));
  const QTime time = QTime(0, 0).addMSecs(int(std::llround((days - whole) * 86400000.0) % 86400000));
  return QDateTime(date, time).toString(DateFormat);
}

// Reverses dateTimeText, trying the stored format before ISO; "1899-12-31 12:00:00" gives 1.5.
// Text in neither format gives NaN, the mark of an unknown date.
double textDateTime(const QString &text)
{
  QDateTime dt = QDateTime::fromString(text.trimmed(), DateFormat);
  if (!dt.isValid())
    dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
  if (!dt.isValid())
    return NaN;
  return double(DateEpoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Index 3 with "dat" gives "Data\3.dat". The size check in SCFile.cpp builds the same names, so
// both must change together.
QString streamName(int index, const char *kind)
{
  return QStringLiteral("Data\\%1.%2").arg(index).arg(QLatin1String(kind));
}

// The stream of a record's samples or spectrum: an archive item, or hexadecimal text in the
// element's "Data" child. At most maxBytes are taken.
QByteArray readStream(const xml::Element *record, const TPelorCompression *zip, const QString &itemName,
                      const char *child, qsizetype maxBytes)
{
  // With an archive the element's hexadecimal text is not consulted. A missing item or a failed
  // read comes back as empty bytes, which LoadFromXML takes as no samples or no spectrum.
  if (zip) {
    const QByteArray *item = nullptr;
    try {
      item = zip->GetStream(itemName);
    } catch (...) {
      item = nullptr;
    }
    return item ? item->left(maxBytes) : QByteArray();
  }
  const xml::Element *holder = FindChildElem(record, u"Data");
  const xml::Element *hex = FindChildElem(holder, QString::fromLatin1(child));
  if (!hex)
    return QByteArray();
  const QByteArrayView ascii = hex->asciiText();
  const QByteArray text = ascii.isNull() ? hex->text().toLatin1() : ascii.toByteArray();
  // Two digits make one byte, so the text is cut at twice maxBytes before decoding, and the
  // decoded array cannot exceed the limit.
  return QByteArray::fromHex(text.left(maxBytes * 2));
}

void writeStream(xml::Element *record, TPelorCompression *zip, const QString &itemName, const char *child,
                 const QByteArray &bytes)
{
  if (zip) {
    zip->AddStream(itemName, bytes);
    return;
  }
  // Samples and spectrum share one "Data" holder, so the second call must find the holder that the
  // first one made.
  xml::Element *holder = record->findOrAddChild(QStringLiteral("Data"));
  holder->addChild(QString::fromLatin1(child))->setAsciiText(bytes.toHex().toUpper());
}

void addText(xml::Element *parent, const char *name, const QString &text)
{
  parent->addChild(QString::fromLatin1(name))->setText(text);
}

} // namespace

QString WaveTypeToStr(int value)
{
  return textOf(WaveTypeTexts, value);
}

QString PolarizationToStr(int value)
{
  // The mask drops the callers' mark: 0x82 is read as 2, "Right".
  return textOf(PolarizationTexts, value & 0x7F);
}

QString AnalysisTypeToStr(int value)
{
  return textOf(AnalysisTypeTexts, value);
}

TSCWaveType StrToWaveType(const QString &text)
{
  return TSCWaveType(valueOf(WaveTypeTexts, text));
}

TSCPolarization StrToPolarization(const QString &text)
{
  return TSCPolarization(valueOf(PolarizationTexts, text));
}

TSCAnalysisType StrToAnalysisType(const QString &text)
{
  return TSCAnalysisType(valueOf(AnalysisTypeTexts, text));
}

QList<TSCNamedValue> FillWaveTypes()
{
  return listOf(WaveTypeTexts);
}

QList<TSCNamedValue> FillPolarizations()
{
  return listOf(PolarizationTexts);
}

QList<TSCNamedValue> FillAnalysisTypes()
{
  return listOf(AnalysisTypeTexts);
}

// TSCDataHeader -------------------------------------------------------------------------

TSCDataHeader::TSCDataHeader()
{
  // Virtual calls do not reach a derived class during construction, so the class is named
  // outright; TSCData's constructor runs its own Clear afterwards.
  TSCDataHeader::Clear();
}

void TSCDataHeader::Clear()
{
  FFileName.clear();
  FTestIdentifier.clear();
  FHoleName.clear();
  LoadString.clear();
  TestNo = 0;
  FStartLine = -1;
  FEndLine = -1;
  FDateTime = NaN;
  FDepth = NaN;
  FInterval = NaN;
  FX = NaN;
  FY = NaN;
  FFileFilter = NaN;
  FWaveType = scwtUnknown;
  FPolarization = scpUnknown;
  GEO_PreTrigger = 0.0;
  LoadErrors = 0;
}

void TSCDataHeader::Assign(const TSCDataHeader *value)
{
  if (!value || value == this)
    return;
  FFileName = value->FFileName;
  FHoleName = value->FHoleName;
  FDateTime = value->FDateTime;
  FWaveType = value->FWaveType;
  FPolarization = value->FPolarization;
  FDepth = value->FDepth;
  FInterval = value->FInterval;
  FX = value->FX;
  FY = value->FY;
  FFileFilter = value->FFileFilter;
}

std::int32_t TSCDataHeader::LoadFile(const QString &fileName, const QStringList *lines)
{
  // Clear and the readers below are virtual, so on a full record this also empties the samples,
  // and the reader called is the one that fills them.
  Clear();
  LoadString = fileName;
  const QStringList parts = fileName.split(u'|');
  FFileName = parts.first();
  const QString ext = QFileInfo(FFileName).suffix().toUpper();
  // An extension other than the three below leaves this -1 with no format tag.
  std::int32_t result = -1;
  std::uint32_t tag = 0;
  if (ext == u"ACI") {
    tag = SCFormatACI;
    result = LoadACI(FFileName);
  } else if (ext == u"GEO") {
    tag = SCFormatGEO;
    result = LoadGEO(FFileName);
  } else if (ext == u"GRU") {
    tag = SCFormatGRU;
    // A part missing from the name gives -1 instead of reading past the end of the list.
    const auto part = [&parts](int i) {
      return i < parts.size() ? numtext::readInt(parts[i].trimmed()) : -1;
    };
    FStartLine = part(1);
    FEndLine = part(2);
    FChannelNo = part(3);
    result = LoadGRU(lines);
  }
  // The mask keeps the sign and the low 24 bits and frees the bits between for the tag. For .geo,
  // -1 becomes 0x83FFFFFF, still negative, and SCNoSamples becomes 0x03FF0000, still positive.
  // Zero stays untagged, so success can be tested as 0.
  if (tag != 0 && result != 0)
    result = std::int32_t(tag | (std::uint32_t(result) & 0x80FFFFFFu));
  LoadErrors = result;
  return result;
}

// Ranks records of equal depth: P is 1, S left 2 to 4, S right 5 to 7, other S 8 and the remaining
// types 9. Within a side the axis adds 0 for none, 1 for X and 2 for Y, so S left on Y gives 4.
int TSCDataHeader::SortOrder() const
{
  const int axis = ACI_XY == scACI_X ? 1 : ACI_XY == scACI_Y ? 2 : 0;
  if (FWaveType == scwtP)
    return 1;
  if (FWaveType != scwtS)
    return 9;
  if (FPolarization == scpLeft)
    return 2 + axis;
  if (FPolarization == scpRight)
    return 5 + axis;
  return 8;
}

// Straight-line length from depth and offsets: an S record with depth 3, X 4 and Y 0 gives 5. P
// leaves Y out and other types use depth alone. An unknown value among those used makes the result
// NaN.
double TSCDataHeader::WaveLine() const
{
  if (FWaveType == scwtS)
    return std::sqrt(FDepth * FDepth + FX * FX + FY * FY);
  if (FWaveType == scwtP)
    return std::sqrt(FDepth * FDepth + FX * FX);
  return FDepth;
}

QString TSCDataHeader::GetIdentifier(double coefficient, const QString &shortcut, bool extended) const
{
  return ::GetIdentifier(this, coefficient, shortcut, extended);
}

QString TSCDataHeader::GetIdentifier(const TPelorUnits *units, bool extended) const
{
  double coefficient = 1.0;
  QString shortcut;
  if (units && !units->Empty()) {
    try {
      coefficient = units->GetUnitCoefByID(units->MainUnitID());
      shortcut = units->GetUnitShortcutByID(units->MainUnitID());
    } catch (...) {
      // The coefficient may already be set when the shortcut lookup throws, so both are reset;
      // otherwise a converted depth would appear without its unit.
      coefficient = 1.0;
      shortcut.clear();
    }
  }
  return GetIdentifier(coefficient, shortcut, extended);
}

// Depth 5 with coefficient 1 and shortcut "m", polarized left on axis X with test number 2, gives
// "5.00 m <X (2)". The extended form appends hole, short file name and full file name.
QString GetIdentifier(const TSCDataHeader *record, double coefficient, const QString &shortcut, bool extended)
{
  if (!record)
    return QStringLiteral("*");
  QString text = std::isnan(record->Depth())
                     ? QStringLiteral("?")
                     : numtext::formatFixed(record->Depth() * coefficient, 2) + u' ' + shortcut;
  if (record->WaveType() == scwtS) {
    text += record->Polarization() == scpLeft    ? QStringLiteral(" <")
            : record->Polarization() == scpRight ? QStringLiteral(" >")
                                                 : QStringLiteral(" -?");
    if (record->ACI_XY == scACI_X)
      text += u'X';
    else if (record->ACI_XY == scACI_Y)
      text += u'Y';
  } else if (record->WaveType() == scwtP) {
    text += QStringLiteral(" ^");
  } else {
    text += QStringLiteral(" ??");
  }
  if (record->TestNo != 0)
    text += QStringLiteral(" (%1)").arg(record->TestNo);
  // The three texts go into one arg call, which replaces them in a single pass, so a "%1" inside a
  // hole or file name is not taken for a placeholder.
  if (extended)
    text += QStringLiteral(" _|_ %1 _|_ %2 (%3)")
                .arg(record->HoleName(), QFileInfo(record->FileName()).fileName(), record->FileName());
  return text;
}

int CompareRecords(const TSCDataHeader *a, const TSCDataHeader *b)
{
  const bool aNone = std::isnan(a->Depth());
  const bool bNone = std::isnan(b->Depth());
  // Unknown depths are settled first because comparisons with NaN are false: the last line would
  // return 1 whichever way round the two records came, and a sort needs a consistent order.
  if (aNone != bNone)
    return aNone ? -1 : 1;
  if (aNone || a->Depth() == b->Depth())
    return a->SortOrder() - b->SortOrder();
  return a->Depth() < b->Depth() ? -1 : 1;
}

xml::Element *TSCDataHeader::SaveToXML(int index, xml::Element *parentNode, TPelorCompression *zip) const
{
  xml::Element *e = parentNode->addChild(QStringLiteral("Data"));
  e->setAttribute(QStringLiteral("Index"), numtext::formatInt(index));
  addText(e, "FileName", FFileName);
  addText(e, "Hole", FHoleName);
  // An unknown value is stored by leaving its element out; LoadFromXML puts NaN back when it finds
  // none. The same holds for the floats below.
  if (!std::isnan(FDateTime))
    addText(e, "Date", dateTimeText(FDateTime));
  addText(e, "WaveType", WaveTypeToStr(FWaveType));
  // A P record is written without polarization and axis, so it reads back with "Unknown" and no
  // axis.
  if (FWaveType != scwtP) {
    addText(e, "Polarization", PolarizationToStr(FPolarization));
    if (ACI_XY != scACI_None)
      addText(e, "ACI_XY", ACI_XY == scACI_X ? QStringLiteral("X") : QStringLiteral("Y"));
  }
  const auto addFloat = [e](const char *name, double value) {
    if (!std::isnan(value))
      addText(e, name, numtext::formatFloat(value));
  };
  addFloat("Depth", FDepth);
  if (TestNo != 0)
    addText(e, "TestNo", numtext::formatInt(TestNo));
  addFloat("Interval", FInterval);
  addFloat("X", FX);
  addFloat("Y", FY);
  return e;
}

int TSCDataHeader::LoadFromXML(const xml::Element *node, const TPelorCompression *zip)
{
  Clear();
  if (!node)
    return -1;
  const int index = GetPropInt(node, u"Index", -1);
  FFileName = GetChildStr(node, u"FileName", QString());
  FHoleName = GetChildStr(node, u"Hole", QString());
  const xml::Element *date = FindChildElem(node, u"Date");
  FDateTime = date ? textDateTime(date->text()) : NaN;
  FWaveType = StrToWaveType(GetChildStr(node, u"WaveType", QString()));
  FPolarization = StrToPolarization(GetChildStr(node, u"Polarization", QString()));
  const QString axis = GetChildStr(node, u"ACI_XY", QString());
  // Unlike the wave type and polarization texts, the axis must match in upper case; anything else
  // means no axis.
  ACI_XY = axis == u"X" ? scACI_X : axis == u"Y" ? scACI_Y : scACI_None;
  FDepth = GetChildFloat(node, u"Depth", NaN);
  FInterval = GetChildFloat(node, u"Interval", NaN);
  FX = GetChildFloat(node, u"X", NaN);
  FY = GetChildFloat(node, u"Y", NaN);
  TestNo = GetChildInt(node, u"TestNo", 0);
  return index;
}

// TSCData -------------------------------------------------------------------------------

TSCData::TSCData() : FFilters(std::make_unique<TSCFilters>(this))
{
  TSCData::Clear();
}

TSCData::~TSCData() = default;

// The filters are left alone, so they outlast a Clear and a new LoadFile on the same record.
void TSCData::Clear()
{
  TSCDataHeader::Clear();
  Data.clear();
  Filtered.clear();
  Spectrum.clear();
  FCount = 0;
}

// Keeps the count within the samples held, but accepts an odd one, unlike SetTimeLength.
void TSCData::SetCount(int count)
{
  FCount = std::clamp(count, 0, int(Data.size()));
}

void TSCData::SetFilters(const TSCFilters &filters)
{
  FFilters->Assign(filters);
}

void TSCData::Assign(const TSCDataHeader *value)
{
  TSCDataHeader::Assign(value);
}

// Indexes 0 and 1 are times in seconds, 10 to 12 frequencies in hertz. With 1000 samples in use at
// 0.001 s, index 0 gives 0.999, index 10 gives 1 and index 11 gives 500. A record without samples
// gives 0 for whatever index.
double TSCData::GetTimeFreq(int index) const
{
  if (Data.isEmpty())
    return 0.0;
  switch (index) {
  case 0:
    // N samples span N - 1 intervals.
    return (FCount - 1) * FInterval;
  case 1:
    return double(Data.size() - 1) * FInterval;
  case 10:
    return 1.0 / (FInterval * evenDown(FCount));
  case 11:
    // Half the sampling rate, the highest frequency the samples can represent.
    return 1.0 / (2.0 * FInterval);
  case 12:
    return 1.0 / (FInterval * evenDown(Data.size()));
  default:
    return NaN;
  }
}

void TSCData::SetTimeLength(double seconds)
{
  const double steps = seconds / FInterval;
  // An unknown interval or time gives NaN here, and a zero interval would give infinity; neither
  // yields a usable count.
  if (std::isnan(steps) || FInterval == 0.0)
    return;
  const double limit = double(evenDown(Data.size()));
  // The added 1 turns intervals into samples: 0.999 s at 0.001 s is 999 steps and 1000 samples.
  // Clamping happens while the value is still a double, since converting an oversized double to an
  // integer is undefined.
  const double count = std::clamp(std::nearbyint(steps) + 1.0, 0.0, limit);
  FCount = evenDown(qsizetype(count));
}

std::int32_t TSCData::LoadFile(const QString &fileName, const QStringList *lines)
{
  FCount = 0;
  const std::int32_t result = TSCDataHeader::LoadFile(fileName, lines);
  // The reader's count is brought within the array and made even, so 1001 samples leave 1000 in
  // use while Data keeps them all.
  FCount = evenDown(std::min<qsizetype>(FCount, Data.size()));
  return result;
}

xml::Element *TSCData::SaveToXML(int index, xml::Element *parentNode, TPelorCompression *zip) const
{
  xml::Element *e = TSCDataHeader::SaveToXML(index, parentNode, zip);
  // Filters are written before the test for samples, so a record without samples still keeps them.
  if (FFilters->Count() > 0)
    FFilters->SaveToXML(e->addChild(QStringLiteral("Filters")));
  if (FCount == 0)
    return e;
  if (!Data.isEmpty()) {
    // Samples beyond the count in use are not saved, so a reloaded record holds just the used
    // part. The doubles go out in the machine's own byte order.
    const qsizetype n = std::min<qsizetype>(FCount, Data.size());
    QByteArray bytes(n * qsizetype(sizeof(double)), Qt::Uninitialized);
    std::memcpy(bytes.data(), Data.constData(), std::size_t(bytes.size()));
    writeStream(e, zip, streamName(index, "dat"), "dat", bytes);
  }
  if (!Spectrum.isEmpty()) {
    // A bin takes 16 bytes, real part first. LoadFromXML reads the same layout.
    QByteArray bytes(Spectrum.size() * 16, Qt::Uninitialized);
    char *out = bytes.data();
    for (const TSCSpectrumElement &s : Spectrum) {
      std::memcpy(out, &s.a, 8);
      std::memcpy(out + 8, &s.b, 8);
      out += 16;
    }
    writeStream(e, zip, streamName(index, "spec"), "spec", bytes);
  }
  return e;
}

int TSCData::LoadFromXML(const xml::Element *node, const TPelorCompression *zip)
{
  // The header comes first because its index names the archive items read below.
  const int index = TSCDataHeader::LoadFromXML(node, zip);
  FFilters->LoadFromXML(FindChildElem(node, u"Filters"));
  Data.clear();
  Filtered.clear();
  Spectrum.clear();
  FCount = 0;
  if (!node)
    return index;
  const QByteArray dat = readStream(node, zip, streamName(index, "dat"), "dat", qsizetype(SCMaxSamples) * 8);
  if (dat.isEmpty())
    return index;
  // Trailing bytes too few for a double are dropped: 20 bytes give 2 samples.
  const qsizetype n = dat.size() / 8;
  Data.resize(n);
  std::memcpy(Data.data(), dat.constData(), std::size_t(n) * 8);
  FCount = evenDown(n);
  // A real signal of n samples has n / 2 + 1 bins, so the limit is 524289 bins.
  const QByteArray spec =
      readStream(node, zip, streamName(index, "spec"), "spec", (qsizetype(SCMaxSamples) / 2 + 1) * 16);
  const qsizetype bins = spec.size() / 16;
  // Without a spectrum Filtered stays empty, and SamplesUsed falls back to Data.
  if (bins == 0)
    return index;
  Spectrum.resize(bins);
  for (qsizetype k = 0; k < bins; ++k) {
    std::memcpy(&Spectrum[k].a, spec.constData() + k * 16, 8);
    std::memcpy(&Spectrum[k].b, spec.constData() + k * 16 + 8, 8);
  }
  // Filtered samples are not stored, so they are made again here, after filters, samples and
  // spectrum are in place. With no filters and ZeroOffset set, Filtered shares Data's array, and
  // Qt copies it once either is changed.
  if (FFilters->Count() > 0 || !FFilters->ZeroOffset)
    FFilters->Run(this);
  else
    Filtered = Data;
  return index;
}
