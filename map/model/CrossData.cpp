/*
 * Describes measured channels and holds their curves, from loading to drawing. A settings file
 * yields the descriptions, with ID 0 for depth; curves then come from a sectioned test file or
 * from a document's XML with a binary stream beside it, and go out to chart series, CAD polylines
 * or back to the document. NaN marks a missing value throughout, so loops test for it before
 * calculating. A curve takes its vertical positions from its own embedded list or else from the
 * curve with ID 0. The descriptions must be loaded before a test file, which is refused without
 * depth.
 */
#include "CrossData.h"

#include "CadApi.h"
#include "Charts.h"
#include "ConfigFolder.h"
#include "CrossHole.h"
#include "IniFile.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "PelorUnits.h"
#include "RegularFile.h"
#include "Text8Bit.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <map>

TCPTCross_DataInfos *CrossDataInfosFile = nullptr;
TCPTCross_DataInfos *CrossDataInfosDB = nullptr;

// A replaceable function, so the source of units can be exchanged. This default returns an empty
// mapping while dmGlobals is not set, and callers must therefore accept null Units.
std::function<TCrossUnitMapping(int group, int unitIndex)> CrossMapUnit = [](int group, int unitIndex) {
  TCrossUnitMapping m;
  if (!dmGlobals)
    return m;
  // The settings file numbers its groups from depth; the data module from its own group 2.
  m.Factor = dmGlobals->GetUnits(group == 0 ? 2 : group, unitIndex, m.Units, m.UnitID);
  // A unit index that yields no unit ID falls back to the main unit of its group, so a mapping
  // with Units also has a unit to display.
  if (m.Units && m.UnitID == CrossNoID)
    m.UnitID = m.Units->MainUnitID();
  return m;
};

namespace crosstext
{
// Writes characters from 129 up as \U+ and at least four hexadecimal digits, the form CAD text
// uses. For example, a Greek alpha, 945, becomes \U+03B1; the padding is needed because the code
// is read as four digits.
QString cadEscaped(const QString &text)
{
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() >= 129)
      out += QStringLiteral("\\U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    else
      out += c;
  }
  return out;
}

// Infinite values and text that is no number both give NaN, so callers have one case to test.
double toNumber(QStringView text)
{
  double value = 0;
  if (numtext::tryParseFloat(text.trimmed(), value) && std::isfinite(value))
    return value;
  return std::nan("");
}

// Cuts the first field off rest and returns it, without its leading spaces. With ';' the text "
// 12;34" returns "12" and leaves "34". When no separator is left, the whole remainder is returned
// and rest becomes empty, which ends a caller's loop.
QString nextField(QString &rest, QChar separator)
{
  qsizetype start = 0;
  while (start < rest.size() && rest[start] == u' ')
    ++start;
  const qsizetype at = rest.indexOf(separator, start + 1);
  QString field;
  if (at < 0) {
    field = rest.mid(start);
    rest.clear();
  } else {
    field = rest.mid(start, at - start);
    rest = rest.mid(at + 1);
  }
  return field;
}

// The lines are views into the text stored beside them, so the text is moved into the result
// before the first view is taken and must not be changed while they are used. Empty lines are
// kept, but a line break at the very end adds no further line.
TextLines readLines(QString text)
{
  TextLines t;
  t.text = std::move(text);
  const QStringView all(t.text);
  qsizetype start = 0;
  for (qsizetype i = 0; i < all.size(); ++i) {
    const QChar c = all[i];
    if (c != u'\n' && c != u'\r')
      continue;
    t.lines.push_back(all.mid(start, i - start));
    // CR followed by LF is one break; without this step each such pair would produce an extra
    // empty line.
    if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < all.size())
    t.lines.push_back(all.mid(start));
  return t;
}

TextLines readLines(const QByteArray &bytes)
{
  return readLines(text8::decodeTextFile(bytes));
}
} // namespace crosstext

// Descriptions -------------------------------------------------------------------------------------

TCPTCross_DataInfo::TCPTCross_DataInfo() = default;

TCPTCross_DataInfo::TCPTCross_DataInfo(std::int32_t id, const QString &name, const QString &shortcut,
                                       TPelorUnits *units, std::int32_t mainUnit, bool logarithmic,
                                       double minimum, double maximum, std::uint32_t color, double width)
    : Units(units), MainUnit(mainUnit), Name(name), Shortcut(shortcut), Minimum(minimum), Maximum(maximum),
      Logarythmic(logarithmic), Color(color), Width(width)
{
  ID = id;
  // CrossNoID asks for the main unit of the unit set. It has to be resolved before DisplayUnit
  // copies it.
  if (MainUnit == CrossNoID && Units)
    MainUnit = Units->MainUnitID();
  DisplayUnit = MainUnit;
}

QString TCPTCross_DataInfo::AnsiShortcut() const
{
  return crosstext::cadEscaped(Shortcut);
}

// Multiplies by the target coefficient and divides by that of the main unit: with coefficients 100
// and 1, a value of 1.5 becomes 150. NaN, a missing unit set or an unknown unit returns the value
// unchanged. This is a pure scaling and does not suit temperatures, whose scales also differ in
// their zero point.
double TCPTCross_DataInfo::BaseToUnit(double value, std::int32_t unitID) const
{
  if (std::isnan(value) || !Units)
    return value;
  const int to = Units->IndexOfID(unitID);
  const int from = Units->IndexOfID(MainUnit);
  if (to < 0 || from < 0)
    return value;
  return value * Units->GetUnitCoefByIndex(to) / Units->GetUnitCoefByIndex(from);
}

QString TCPTCross_DataInfo::GetDisplayUnitInfo(bool shortcutWanted) const
{
  if (!Units || Units->IndexOfID(DisplayUnit) < 0)
    return QString();
  return shortcutWanted ? Units->GetUnitShortcutByID(DisplayUnit) : Units->GetUnitNameByID(DisplayUnit);
}

// Converts to the display unit and then formats. A missing value gives empty text, and a negative
// precision means no rounding. Otherwise the precision is limited to 15 decimals, about what a
// double can hold.
QString TCPTCross_DataInfo::GetDisplayValueAsText(double value, int precision) const
{
  const double shown = IsTemperature() ? ConvertTemperature(DisplayUnit, value) : BaseToDisplay(value);
  if (std::isnan(shown))
    return QString();
  if (precision < 0)
    return numtext::formatFloat(shown);
  const double scale = std::pow(10.0, std::min(precision, 15));
  // nearbyint follows the current rounding mode, so the mode is set for this one call and then put
  // back, as it affects other calculations of the thread. With precision 0, 2.5 gives 2 and 3.5
  // gives 4.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST); // halves go to the even neighbour
  const double rounded = std::nearbyint(shown * scale) / scale;
  std::fesetround(mode);
  return numtext::formatFixed(rounded, std::min(precision, 15));
}

// Recognizes temperature by the address of the global unit set, not by its contents; a copy of
// that set would be treated as ordinary scaled units.
bool TCPTCross_DataInfo::IsTemperature() const
{
  return Units && dmGlobals && Units == &dmGlobals->unitsTemperature;
}

// Sets the axis limits from the description, converted to the wanted unit. A limit that is NaN
// leaves the axis value alone and its flag in the result unchanged, which tells the caller to let
// the chart choose that end.
TCPTCross_DataInfo::TAxisAutomatic TCPTCross_DataInfo::PrepareAxis(TChartAxis &axis,
                                                                   std::int32_t unitID) const
{
  axis.Logarithmic = Logarythmic;
  auto converted = [&](double v) {
    if (IsTemperature())
      return ConvertTemperature(unitID, v);
    return Units ? BaseToUnit(v, unitID) : v;
  };
  TAxisAutomatic automatic;
  if (!std::isnan(Minimum)) {
    axis.Minimum = converted(Minimum);
    automatic.Minimum = false;
  }
  if (!std::isnan(Maximum)) {
    axis.Maximum = converted(Maximum);
    automatic.Maximum = false;
  }
  return automatic;
}

// Settings-file descriptions ---------------------------------------------------------------------------

TCPTCross_DataInfosFile::TCPTCross_DataInfosFile()
{
  LoadPentaraSettings(SettingsFilePath());
}

// Replaces the list by what the file describes. Returns 1 for a file of a known version, even when
// it has no channels, and 0 otherwise.
int TCPTCross_DataInfosFile::LoadPentaraSettings(const QString &fileName)
{
  Items.clear();
  if (!QFileInfo::exists(fileName))
    return 0;
  TPelorUnits *distance = dmGlobals ? &dmGlobals->unitsDistance : nullptr;
  // Depth is added before the file is parsed, so an unreadable or unknown file still leaves a list
  // with ID 0, whereas a file that does not exist leaves it empty.
  Add(std::make_unique<TCPTCross_DataInfo>(0, QStringLiteral("Depth"), QStringLiteral("D"), distance,
                                           CrossNoID, false, 0, 50, 0, 0.2));
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return 0;
  const xml::Element *root = doc.root();
  const QString version = GetPropStr(root, u"ConfigVersion", QString());
  const bool v6 = version == QLatin1String("CPT-006");
  if (root->name().compare(QStringLiteral("PENTARA"), Qt::CaseInsensitive) != 0 ||
      !(v6 || version == QLatin1String("CPT-004") || version == QLatin1String("CPT-005")))
    return 0;
  const xml::Element *channels = FindChildElem(root, u"Channels");
  if (!channels)
    return 1;
  // Adds one channel. Number 0 is refused because it belongs to depth, and a number already
  // present is skipped, so the first of two equal entries wins. An entry without the Defined
  // attribute is passed over.
  auto take = [&](const xml::Element *e, int number) {
    if (number == 0 || !e->findAttribute(u"Defined") || IsID(number))
      return;
    const TCrossUnitMapping unit =
        CrossMapUnit(GetPropInt(e, u"UnitGroup", 1), GetPropInt(e, u"DisplayUnit", 0));
    auto info = std::make_unique<TCPTCross_DataInfo>(
        number, GetPropStr(e, u"Name", QStringLiteral("Channel%1").arg(number)),
        GetPropStr(e, u"Shortcut", QStringLiteral("Ch%1").arg(number)), unit.Units, CrossNoID, false,
        GetPropFloat(e, u"Minimum", 0), GetPropFloat(e, u"Maximum", 10),
        std::uint32_t(GetPropInt(e, u"LineColor", 0)), GetPropFloat(e, u"LineWidth", 0.2));
    // The constructor set DisplayUnit to the main unit; this replaces it with the unit the file
    // asks for, while the values stay in the main unit.
    if (unit.Units)
      info->DisplayUnit = unit.UnitID;
    info->Precision = GetPropInt(e, u"Precision", 2);
    Add(std::move(info));
  };
  if (v6) {
    for (const xml::Element *e : channels->allChildren())
      if (e->name().compare(QStringLiteral("Channel"), Qt::CaseInsensitive) == 0)
        take(e, GetPropInt(e, u"Number", 0));
  } else {
    // One look-up per child rather than 500 searches of every child.
    for (const xml::Element *e : channels->allChildren()) {
      const QString &name = e->name();
      if (!name.startsWith(QLatin1String("Channel_"), Qt::CaseInsensitive))
        continue;
      bool ok = false;
      // The prefix has 8 characters, so Channel_12 gives 12. Names without a plain number from 1
      // to 500 are ignored.
      const int number = name.mid(8).toInt(&ok);
      if (ok && number >= 1 && number <= 500)
        take(e, number);
    }
  }
  return 1;
}

// Curves --------------------------------------------------------------------------------------------

void TCPTCross_Data::Assign(const TCPTCross_Data &other)
{
  DataInfo = other.DataInfo;
  VerticalDataEmbeded = other.VerticalDataEmbeded;
  Data = other.Data;
  VerticalData = other.VerticalData;
}

// Discards the present values and makes count missing ones; a negative count is taken as 0.
// VerticalDataEmbeded must be set beforehand, or the vertical list is not sized with the data.
void TCPTCross_Data::SetCount(int count)
{
  Data.assign(std::size_t(std::max(count, 0)), std::nan(""));
  if (VerticalDataEmbeded)
    VerticalData.assign(Data.size(), std::nan(""));
}

// Both results are NaN when the curve has no present value; otherwise both are numbers.
void TCPTCross_Data::GetMinMax(double &minimum, double &maximum) const
{
  minimum = maximum = std::nan("");
  for (double v : Data) {
    if (std::isnan(v))
      continue;
    if (std::isnan(minimum)) {
      minimum = maximum = v;
    } else {
      minimum = std::min(minimum, v);
      maximum = std::max(maximum, v);
    }
  }
}

void TCPTCross_Parameters::Clear()
{
  // The curves go first because their DataInfo may point at a description in OwnInfos.
  Data.clear();
  OwnInfos.clear();
}

TCPTCross_Data *TCPTCross_Parameters::Add(TCPTCross_DataInfo *info)
{
  Data.push_back(std::make_unique<TCPTCross_Data>(info));
  // The curves are held by pointer, so the result stays valid when later calls make the list grow.
  // It ends with Clear.
  return Data.back().get();
}

// Returns the first match, so a second curve with the same ID is not reachable this way. Curves
// without a description are skipped.
TCPTCross_Data *TCPTCross_Parameters::GetParameter(std::int32_t id) const
{
  for (const auto &d : Data)
    if (d->DataInfo && d->DataInfo->ID == id)
      return d.get();
  return nullptr;
}

int TCPTCross_Parameters::IndexOf(const TCPTCross_Data *curve) const
{
  for (int i = 0; i < Count(); ++i)
    if (Data[std::size_t(i)].get() == curve)
      return i;
  return -1;
}

// Together with SetSelected this carries a selection across a reload: the curve objects are
// replaced, but their IDs still identify them.
std::vector<std::int32_t> CurveIDs(const std::vector<TCPTCross_Data *> &curves)
{
  std::vector<std::int32_t> ids;
  for (const TCPTCross_Data *curve : curves)
    if (curve && curve->DataInfo)
      ids.push_back(curve->DataInfo->ID);
  return ids;
}

// Rebuilds the list in the order of the IDs and drops those that no longer have a curve.
void TCPTCross_Parameters::SetSelected(std::vector<TCPTCross_Data *> &list,
                                       const std::vector<std::int32_t> &ids) const
{
  list.clear();
  for (std::int32_t id : ids)
    if (TCPTCross_Data *d = GetParameter(id))
      list.push_back(d);
}

// Null when the curve has no embedded positions and there is no depth curve. For the depth curve
// itself this returns its own values.
const std::vector<double> *TCPTCross_Parameters::VerticalOf(const TCPTCross_Data &curve) const
{
  if (curve.VerticalDataEmbeded)
    return &curve.VerticalData;
  const TCPTCross_Data *depth = GetParameter(0);
  return depth ? &depth->Data : nullptr;
}

namespace
{
// Returns NaN past the end, so a vertical list shorter than the data turns the surplus samples
// into gaps.
double valueAt(const std::vector<double> *v, std::size_t i)
{
  return v && i < v->size() ? (*v)[i] : std::nan("");
}

// Falls back to 1 without a unit set or with an unknown unit, which leaves values unscaled and
// avoids a division by zero from that side.
double unitCoef(const TPelorUnits *units, std::int32_t id)
{
  if (!units)
    return 1.0;
  const int index = units->IndexOfID(id);
  return index < 0 ? 1.0 : units->GetUnitCoefByIndex(index);
}
} // namespace

void TCPTCross_Parameters::FillSeries(TChartSeries &series, const TCPTCross_Data &curve,
                                      std::int32_t dataUnit, std::int32_t verticalUnit) const
{
  series.Clear();
  // Lets chart code get from the series back to its curve. The series therefore must not use the
  // tag after the curve is gone.
  series.TagObject = const_cast<TCPTCross_Data *>(&curve);
  const TCPTCross_DataInfo *info = curve.DataInfo;
  const QString title = info ? (info->Shortcut.isEmpty() ? info->Name : info->Shortcut) : QString();
  double a = 1.0;
  const bool temperature = info && info->IsTemperature();
  if (info && info->Units) {
    if (series.HorizAxis)
      series.HorizAxis->Title =
          title + QStringLiteral(" [") + info->Units->GetUnitShortcutByID(dataUnit) + u']';
    // Factor from the main unit, in which values are stored, to the requested one. Temperatures
    // bypass it and are converted by function.
    a = unitCoef(info->Units, dataUnit) / unitCoef(info->Units, info->MainUnit);
  } else if (series.HorizAxis) {
    series.HorizAxis->Title = title;
  }
  const std::vector<double> *vertical = VerticalOf(curve);
  const TPelorUnits *verticalUnits = nullptr;
  if (curve.VerticalDataEmbeded)
    verticalUnits = dmGlobals ? &dmGlobals->unitsDistance : nullptr;
  else if (const TCPTCross_Data *depth = GetParameter(0))
    verticalUnits = depth->DataInfo ? depth->DataInfo->Units : nullptr;
  const double c = unitCoef(verticalUnits, verticalUnit);
  auto scaled = [&](double v) { return temperature ? ConvertTemperature(dataUnit, v) : v * a; };

  // The first present value and depth are needed later as the position of gaps. A curve without
  // any value leaves the series empty.
  double firstValue = std::nan(""), firstVertical = std::nan("");
  for (double v : curve.Data)
    if (!std::isnan(v)) {
      firstValue = v;
      break;
    }
  if (std::isnan(firstValue))
    return;
  if (vertical)
    for (double v : *vertical)
      if (!std::isnan(v)) {
        firstVertical = v;
        break;
      }
  // Each sample adds exactly one point, so an index in the series is also an index in the curve.
  // Gaps become null points placed at the first present value and depth, a position that does not
  // widen the range of the values.
  for (std::size_t i = 0; i < curve.Data.size(); ++i) {
    const double v = curve.Data[i];
    const double y = valueAt(vertical, i);
    if (!std::isnan(v) && !std::isnan(y))
      series.Add(scaled(v), y * c);
    else
      series.AddNull(scaled(firstValue), firstVertical * c);
  }
}

void TCPTCross_Parameters::FillSeries(TChartSeries &series, std::int32_t id, std::int32_t dataUnit,
                                      std::int32_t verticalUnit) const
{
  if (const TCPTCross_Data *curve = GetParameter(id))
    FillSeries(series, *curve, dataUnit, verticalUnit);
  else
    series.Clear();
}

// Draws the curve as polylines, split wherever a value or depth is missing, and returns the depth
// of the last vertex, not multiplied by verticalCoef. The result is NaN when nothing could be
// placed.
double TCPTCross_Parameters::FillCAD(int hDwg, const TCPTCross_Data &curve, std::vector<int> &entities,
                                     TGridLines *gridLines, double verticalCoef, double dataWidth) const
{
  const std::vector<double> *vertical = VerticalOf(curve);
  // Vertices collect in the engine until a polyline is made from them, so leftovers of an earlier
  // caller would otherwise join this curve.
  CadClearVertices();
  const TCPTCross_DataInfo *info = curve.DataInfo;
  const double infoMin = info ? info->Minimum : std::nan("");
  const double infoMax = info ? info->Maximum : std::nan("");
  const bool logarithmic = info && info->Logarythmic;
  double minimum, maximum;
  // The described limits set the scale, and the data fills in for a limit that is NaN. With no
  // values either, the range starts at 0.
  if (!std::isnan(infoMin) && !std::isnan(infoMax)) {
    minimum = infoMin;
    maximum = infoMax;
  } else {
    curve.GetMinMax(minimum, maximum);
    if (!std::isnan(infoMin))
      minimum = infoMin;
    else if (std::isnan(minimum))
      minimum = std::isnan(maximum) ? 0 : maximum - 1;
    if (!std::isnan(infoMax))
      maximum = infoMax;
    else if (std::isnan(maximum))
      maximum = minimum + 1;
  }
  // Both scales divide by the width of the range, so an empty or reversed one is opened by 1: a
  // curve holding just the value 5 and no limits gets 5 to 6.
  if (minimum >= maximum)
    maximum = minimum + 1;

  std::function<double(double)> xOf;
  if (logarithmic) {
    if (!(maximum > 0))
      return std::nan(""); // nothing of such a range has a logarithm
    // Zero or less has no logarithm, so such a minimum is replaced by 1e-9. For a range of 1 to
    // 100 and a width of 50, the value 10 lands at 25.
    const double lnMin = minimum > 0 ? std::log(minimum) : std::log(1e-9);
    const double lnMax = std::log(maximum);
    xOf = [=](double v) { return (std::log(v) - lnMin) * dataWidth / (lnMax - lnMin); };
  } else {
    // Values outside the range are pulled to 2.5 percent beyond it, so that they show as exceeding
    // it without running far off. With range 0 to 10 and width 100, the value 15 is drawn at 102.5
    // and -3 at -2.5.
    const double beyond = (maximum - minimum) * 0.025;
    xOf = [=](double v) {
      v = v > maximum ? maximum + beyond : v < minimum ? minimum - beyond : v;
      return (v - minimum) * dataWidth / (maximum - minimum);
    };
  }
  // On a logarithmic scale, zero and negative values count as gaps.
  auto present = [&](double v) { return !std::isnan(v) && (!logarithmic || v > 0); };

  double remembered = std::nan("");
  double firstVertical = std::nan("");
  int vertices = 0;
  double lastVertical = std::nan("");
  // Closes the current piece. A single vertex makes no polyline, yet its depth still counts for
  // the result. The description's width is put in hundredths, so 0.2 becomes 20.
  auto endPiece = [&] {
    if (vertices > 1) {
      const int h = CadAddPolyline(hDwg, 0, 0);
      entities.push_back(h);
      if (h != 0 && info)
        CadEntityPutLineWeight(h, int(std::lround(info->Width * 100)));
    }
    CadClearVertices();
    vertices = 0;
    remembered = lastVertical;
  };
  for (std::size_t i = 0; i < curve.Data.size(); ++i) {
    const double v = curve.Data[i];
    const double y = valueAt(vertical, i);
    if (present(v) && !std::isnan(y)) {
      // Depth grows downward while the drawing's y axis grows upward, hence the minus sign.
      CadAddVertex(xOf(v), -verticalCoef * y, 0);
      ++vertices;
      lastVertical = y;
      if (std::isnan(firstVertical))
        firstVertical = y;
    } else if (vertices > 0) {
      endPiece();
    }
  }
  // A gap is what ends a piece inside the loop, so a curve that runs to its last sample has to be
  // closed here.
  if (vertices > 0)
    endPiece();

  // Adds vertical lines from the first to the last drawn depth. Both ends count: DivCount 5 over 0
  // to 10 gives six lines, at 0, 2, 4, 6, 8 and 10. It must follow the last endPiece, which sets
  // the lower end.
  if (!logarithmic && gridLines && !std::isnan(firstVertical) && gridLines->DivCount > 0) {
    const double step = (maximum - minimum) / gridLines->DivCount;
    for (int k = 0; k <= gridLines->DivCount; ++k) {
      const double v = minimum + k * step;
      CadClearVertices();
      CadAddVertex(xOf(v), -verticalCoef * firstVertical, 0);
      CadAddVertex(xOf(v), -verticalCoef * remembered, 0);
      gridLines->Add(CadAddPolyline(hDwg, 0, 0), v);
    }
    CadClearVertices();
  }
  return remembered;
}

// The curves in a document: XML beside a stream of doubles --------------------------------------------

namespace
{
// Appends 8 bytes for each value in little-endian order whatever the machine, so documents can be
// exchanged between platforms.
void appendDoubles(QByteArray &stream, const std::vector<double> &values)
{
  const qsizetype at = stream.size();
  stream.resize(at + qsizetype(values.size() * 8));
  char *out = stream.data() + at;
  for (double v : values) {
    qToLittleEndian(v, out);
    out += 8;
  }
}

// Reads count values and moves at behind them. It does no bounds check: the caller must have made
// sure that count times 8 bytes remain.
void readDoubles(const QByteArray &stream, qsizetype &at, std::vector<double> &values, std::size_t count)
{
  values.resize(count);
  const char *in = stream.constData() + at;
  for (std::size_t i = 0; i < count; ++i)
    values[i] = qFromLittleEndian<double>(in + 8 * i);
  at += qsizetype(count * 8);
}
} // namespace

// The stream has no offsets or marks of its own. For each curve it holds the values and then any
// embedded positions, in the order of the Data elements, so that order and the stored counts are
// all a reader has to go by.
void TCPTCross_Parameters::SaveToXML(xml::Element *element, QByteArray &stream) const
{
  element->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (const auto &d : Data) {
    xml::Element *e = element->addChild(QStringLiteral("Data"));
    e->setAttribute(QStringLiteral("Name"), d->DataInfo ? d->DataInfo->Name : QString());
    e->setAttribute(QStringLiteral("ID"), QString::number(d->DataInfo ? d->DataInfo->ID : CrossNoID));
    e->setAttribute(QStringLiteral("Count"), QString::number(d->Count()));
    if (d->VerticalDataEmbeded)
      e->setAttribute(QStringLiteral("EmbededVertical"), QStringLiteral("1"));
    appendDoubles(stream, d->Data);
    if (d->VerticalDataEmbeded) {
      std::vector<double> v = d->VerticalData;
      // One Count serves both lists when loading, so the positions are cut or padded with NaN to
      // the length of the data; otherwise all later curves would be read from the wrong place.
      v.resize(d->Data.size(), std::nan(""));
      appendDoubles(stream, v);
    }
  }
}

// Rebuilds the curves by walking the Data elements and the stream together. Children with other
// names are skipped, which lets the derived classes store their own beside them. Returns 0, or a
// warning code at the first curve that does not fit; the curves read before it are kept.
int TCPTCross_Parameters::LoadFromXML(const xml::Element *element, const QByteArray &stream,
                                      const TCPTCross_DataInfos *infos)
{
  Clear();
  qsizetype at = 0;
  for (const xml::Element *e : element->allChildren()) {
    if (e->name().compare(QStringLiteral("Data"), Qt::CaseInsensitive) != 0)
      continue;
    const std::int32_t id = GetPropInt(e, u"ID", CrossNoID);
    const int count = GetPropInt(e, u"Count", 0);
    const bool embedded = GetPropBool(e, u"EmbededVertical", false);
    // The counts come from the file: they must fit the bytes that are there before anything is made.
    const qint64 need = qint64(std::max(count, 0)) * 8 * (embedded ? 2 : 1);
    // For example, 100 values with embedded positions need 1600 bytes. The 64-bit calculation
    // keeps a huge count from overflowing and passing the test.
    if (count < 0 || need > stream.size() - at)
      return CrossWarnCurveStreamDamaged;
    TCPTCross_DataInfo *info = infos ? infos->GetInfo(id) : nullptr;
    // A channel that is not described still keeps its curve: a description with the stored name
    // and no units is made for it and owned here.
    if (!info) {
      OwnInfos.push_back(std::make_unique<TCPTCross_DataInfo>(
          id, GetPropStr(e, u"Name", QStringLiteral("Channel %1").arg(id)), QString(), nullptr));
      // The attribute may be present but empty, as SaveToXML writes it for a curve without a
      // description, and then the fallback above does not apply.
      if (OwnInfos.back()->Name.isEmpty())
        OwnInfos.back()->Name = QStringLiteral("Channel %1").arg(id);
      info = OwnInfos.back().get();
    }
    TCPTCross_Data *d = Add(info);
    d->VerticalDataEmbeded = embedded;
    readDoubles(stream, at, d->Data, std::size_t(count));
    if (embedded)
      readDoubles(stream, at, d->VerticalData, std::size_t(count));
  }
  return 0;
}

void TCPTCross_ParametersFile::SaveToXML(xml::Element *element, QByteArray &stream) const
{
  TCPTCross_Parameters::SaveToXML(element, stream);
  if (!FileName.isEmpty())
    element->addChild(QStringLiteral("FileName"))->setText(FileName);
}

int TCPTCross_ParametersFile::LoadFromXML(const xml::Element *element, const QByteArray &stream,
                                          const TCPTCross_DataInfos *infos)
{
  // A document without this child keeps the present name, which matches SaveToXML leaving out an
  // empty one.
  FileName = GetChildStr(element, u"FileName", FileName);
  return TCPTCross_Parameters::LoadFromXML(element, stream, infos);
}

void TCPTCross_ParametersDB::SaveToXML(xml::Element *element, QByteArray &stream) const
{
  TCPTCross_Parameters::SaveToXML(element, stream);
  element->addChild(QStringLiteral("ID"))->setText(QString::number(ID));
}

int TCPTCross_ParametersDB::LoadFromXML(const xml::Element *element, const QByteArray &stream,
                                        const TCPTCross_DataInfos *infos)
{
  ID = GetChildInt(element, u"ID", -1);
  return TCPTCross_Parameters::LoadFromXML(element, stream, infos);
}

// Legacy sectioned test files -------------------------------------------------------------------------

namespace
{
// Finds a line that equals the text apart from case and surrounding spaces, starting at from; -1
// when there is none.
int findLine(const crosstext::TextLines &lines, int from, QStringView text)
{
  for (int i = std::max(from, 0); i < lines.size(); ++i)
    if (lines[i].trimmed().compare(text, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Reads a road position in which '+' stands for the decimal point: "12+345" gives 12.345. If the
// text is not a number as a whole, its digits, points and minus signs are tried alone, so "km
// 12+345" gives 12.345 with "km " as RoadPosition. When this fails too, the hole is left
// unchanged.
void readChainage(TCPTCross_Hole &hole, const QString &raw)
{
  if (raw.isEmpty())
    return;
  QString text = raw;
  text.replace(u'+', u'.');
  const double direct = crosstext::toNumber(text);
  if (!std::isnan(direct)) {
    hole.RoadCoordinate = direct;
    return;
  }
  QString number, removed;
  for (QChar c : text) {
    if (c == u'-' || c == u'.' || c.isDigit())
      number += c;
    else
      removed += c;
  }
  const double rest = crosstext::toNumber(number);
  if (!std::isnan(rest)) {
    hole.RoadPosition = removed;
    hole.RoadCoordinate = rest;
  }
}
} // namespace

// Loads a sectioned text file and returns 0, or 1 when it has no [DATA] section. Negative results
// tell failures apart: -1 not opened, -2 no depth description, -3 too large or no test header, -4
// unknown version, -5 no channel list, -6 too many values. The old curves are gone and FileName is
// set even when it fails.
int TCPTCross_ParametersFile::LoadFile(const QString &fileName, const TCPTCross_DataInfos *infos)
{
  Clear();
  FileName = fileName;
  if (!infos)
    infos = CrossDataInfosFile;
  // The document names the file: a FIFO or a device under that name is refused, not read.
  QFile file;
  const regularfile::Status status = regularfile::open(file, fileName, crosstext::MaxTextFileSize);
  if (status != regularfile::Status::Opened && status != regularfile::Status::TooLarge)
    return -1;
  if (!infos || !infos->IsID(0))
    return -2;
  if (status == regularfile::Status::TooLarge)
    return -3;
  // Asking for one byte more than allowed reveals a file that has grown since it was opened.
  const QByteArray bytes = file.read(crosstext::MaxTextFileSize + 1);
  if (bytes.size() > crosstext::MaxTextFileSize)
    return -3;
  crosstext::TextLines lines = crosstext::readLines(bytes);
  // If decoding yields no lines from a file that does have bytes, the text is read as Windows-1252
  // instead.
  if (lines.isEmpty() && !bytes.isEmpty())
    lines = crosstext::readLines(text8::fromWindows1252(bytes));

  const int test = findLine(lines, 0, u"[TEST]");
  if (test < 0)
    return -3;
  int version = -1;
  for (int i = test + 1; i < lines.size() && !lines[i].startsWith(u'['); ++i)
    if (lines[i].contains(QLatin1String("File version="))) {
      const QStringView v = lines[i].mid(13).trimmed();
      // 0 means that a version line exists but names none of CPD-002 to CPD-005, while -1 means
      // that there is no such line; the two return different codes.
      version = 0;
      for (int n = 2; n <= 5; ++n)
        if (v.compare(QStringLiteral("CPD-00%1").arg(n), Qt::CaseInsensitive) == 0)
          version = n;
      break;
    }
  if (version < 0)
    return -3;
  if (version == 0)
    return -4;

  const int channelsSection = findLine(lines, test, u"[CHANNELS]");
  int channelsLine = -1;
  for (int i = channelsSection < 0 ? lines.size() : channelsSection + 1; i < lines.size(); ++i)
    if (lines[i].contains(QLatin1String("Channels="))) {
      channelsLine = i;
      break;
    }
  if (channelsLine < 0)
    return -5;
  std::map<int, TCPTCross_Data *> byChannel;
  // Depth is always the first curve, whether or not the list names it. The earlier check for ID 0
  // ensures that its description exists.
  byChannel[0] = Add(infos->GetInfo(0));
  const QStringView list =
      lines[channelsLine].mid(lines[channelsLine].indexOf(QLatin1String("Channels=")) + 9);
  for (QStringView piece : list.split(u',')) {
    bool ok = false;
    const int number = piece.trimmed().toInt(&ok);
    // Repeated numbers are taken once, and channels without a description get no curve; their
    // values are skipped when the rows are read.
    if (ok && number != 0 && !byChannel.count(number))
      if (TCPTCross_DataInfo *info = infos->GetInfo(number))
        byChannel[number] = Add(info);
  }
  std::map<int, double> coefficients;
  int after = channelsLine + 1;
  // From version 3 on, the list is followed by lines such as "3=a;b;1;0", whose third and fourth
  // fields give the unit group and unit index. The first line that does not start with a number
  // and '=' ends the block.
  if (version >= 3) {
    for (; after < lines.size(); ++after) {
      const QStringView line = lines[after];
      const qsizetype eq = line.indexOf(u'=');
      bool ok = false;
      const int number = eq < 0 ? 0 : line.left(eq).trimmed().toInt(&ok);
      if (!ok)
        break;
      const QList<QStringView> fields = line.mid(eq + 1).split(u';');
      if (fields.size() >= 4)
        coefficients[number] = CrossMapUnit(fields[2].trimmed().toInt(), fields[3].trimmed().toInt()).Factor;
    }
  }

  const int dataSection = findLine(lines, after, u"[DATA]");
  if (dataSection >= 0) {
    // Counts the rows before memory is taken, so the limit applies to the total over all curves
    // and a huge file is refused in time.
    int rowSlots = 0;
    for (int i = dataSection + 1; i < lines.size(); ++i)
      rowSlots += lines[i].trimmed().isEmpty() ? 0 : 1;
    if (qint64(rowSlots) * qint64(Data.size()) > MaxCurveValues)
      return -6;
    for (auto &d : Data)
      d->SetCount(rowSlots);
    int rows = 0;
    // Each line that is not blank is one row of pairs. "D:1.5,1:4.2,2:9999" gives depth 1.5,
    // channel 1 the value 4.2 and channel 2 a gap. Channels not named in a row keep the NaN from
    // SetCount, so all curves stay aligned by row.
    for (int i = dataSection + 1; i < lines.size(); ++i) {
      const QStringView line = lines[i];
      if (line.trimmed().isEmpty())
        continue;
      for (QStringView piece : line.split(u',')) {
        const qsizetype colon = piece.indexOf(u':');
        if (colon < 0)
          continue;
        const QStringView key = piece.left(colon).trimmed();
        int channel = 0;
        // Depth is addressed by the letter D; a numeric 0 is rejected, so it cannot overwrite
        // depth.
        if (key.compare(u"D", Qt::CaseInsensitive) != 0) {
          bool ok = false;
          channel = key.toInt(&ok);
          if (!ok || channel == 0)
            continue;
        }
        const auto it = byChannel.find(channel);
        if (it == byChannel.end())
          continue;
        double v = crosstext::toNumber(piece.mid(colon + 1));
        if (v == 9999)
          v = std::nan("");
        it->second->Data[std::size_t(rows)] = v;
      }
      ++rows;
    }
    for (auto &d : Data)
      d->Data.resize(std::size_t(rows));

    const TPelorUnits *angle = dmGlobals ? &dmGlobals->unitsAngle : nullptr;
    // Brings values to the main unit. Version 3 uses the factors collected above; the other
    // versions convert just angles, from degrees to radians, so 180 becomes about 3.1416. Missing
    // values stay NaN under the multiplication.
    for (auto &[channel, d] : byChannel) {
      double factor = 1.0;
      if (version == 3) {
        const auto c = coefficients.find(channel);
        if (c != coefficients.end())
          factor = c->second;
      } else if (angle && d->DataInfo && d->DataInfo->Units == angle) {
        factor = M_PI / 180.0;
      }
      if (factor != 1.0)
        for (double &v : d->Data)
          v *= factor;
    }
  }

  // The header values concern the hole, not the curves, so they are read only when there is a hole
  // to take them, by parsing the same text as an INI file.
  if (ParentHole) {
    IniFile ini;
    ini.loadFromText(lines.text);
    if (ini.hasKey(u"HEADER", u"H_GROUND_WATER_LEVEL") ||
        ini.hasKey(u"HEADER", u"H_GROUND_WATER_LEVEL_DRILLED")) {
      const double stable = crosstext::toNumber(ini.readString(u"HEADER", u"H_GROUND_WATER_LEVEL"));
      double drilled = crosstext::toNumber(ini.readString(u"HEADER", u"H_GROUND_WATER_LEVEL_DRILLED"));
      // Without a separate drilled level, the stable one serves for both.
      if (std::isnan(drilled))
        drilled = stable;
      ParentHole->WaterLevels.Add(0, drilled, stable);
    }
    // The count comes from the file, so it is limited to keep a wrong number from causing an
    // endless run of look-ups; a negative one adds nothing.
    const int count = std::min(ini.readInteger(u"WATERLEVELS", u"Count", 0), 100000);
    for (int k = 0; k < count; ++k)
      ParentHole->WaterLevels.Add(
          1, crosstext::toNumber(ini.readString(u"WATERLEVELS", QStringLiteral("Drilled%1").arg(k))),
          crosstext::toNumber(ini.readString(u"WATERLEVELS", QStringLiteral("Stable%1").arg(k))));
    readChainage(*ParentHole, ini.readString(u"HEADER", u"H_LOCATION_IN_LINE_COORDINATE").trimmed());
  }
  // A file without [DATA] is still accepted: its channels exist as empty curves, and the hole has
  // received its header values.
  return dataSection < 0 ? 1 : 0;
}
