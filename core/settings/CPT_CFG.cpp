#include "CPT_CFG.h"

#include "DefaultChannelTable.h"
#include "VariableName.h"

#include <QHash>

#include <algorithm>

namespace
{

constexpr int LastChannelNumber = 500;
constexpr int DMTGroupID = 1;
constexpr double FeetPerMetre = 1.0 / 0.3048;

struct DMTParameterRow {
  int id;
  const char *shortcut; // UTF-8
  const char *name;
  int unitGroup;
  double maximum;
  TPointStyle symbol;
};

// The dilatometer parameters in the order they are applied (ID 19 is not defined).
// clang-format off
constexpr DMTParameterRow dmtParameters[] = {
    {0, "d", "Depth", 2, 50, psCircle},
    {1, "A", "First reading", 6, 10, psCircle},
    {2, "B", "Second reading", 6, 25, psRectangle},
    {3, "C", "Third reading", 6, 2, psTriangle},
    {4, "p0", "Corrected first reading", 6, 10, psCircle},
    {5, "p1", "Corrected second reading", 6, 25, psCircle},
    {6, "p2", "Measurement C", 6, 2, psCircle},
    {9, "ID", "Material Index", 18, 50, psCircle},
    {10, "KD", "Horizontal Stress Index", 18, 70, psCircle},
    {11, "ED", "Dilatometer Modulus", 6, 2, psCircle},
    {13, "K0", "Coeff. Earth Pressure in Situ", 18, 10, psCircle},
    {14, "OCR(DMT)", "Overconsolidation Ratio", 18, 10, psCircle},
    {15, "Su(DMT)", "Undrained Shear Strength", 6, 10, psCircle},
    {16, "Φ(DMT)", "Friction Angle", 11, 50, psCircle},
    {17, "ch", "Coefficient of Consolidation", 18, 50, psCircle},
    {18, "kh", "Coefficient of Permeability", 18, 50, psCircle},
    {20, "M", "Vertical Drained Constrained Modulus", 6, 25, psCircle},
    {7, "Uo(DMT)", "Equilibrium Pore Pressure", 6, 2, psCircle},
    {8, "σ'Vo(DMT)", "Pre-insertion overburden stress", 6, 2, psCircle},
    {12, "Ud", "Index Ud", 18, 2, psCircle},
    {21, "Uw", "Unit weight", 7, 30, psCircle},
    {22, "Sn", "Soil number", 18, 30, psCircle},
};
// clang-format on

bool isAsciiLetterOrDigit(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

} // namespace

const std::vector<int> &DefaultFavoriteHeaderFields()
{
  static const std::vector<int> ids{1,   2,   3,   14,  15,  16,  100, 101, 102, 103, 104,
                                    105, 106, 107, 110, 115, 200, 202, 204, 208, 209, 300,
                                    301, 302, 303, 317, 318, 319, 320, 327, 328, 329, 330};
  return ids;
}

TCPT_CFG::TCPT_CFG(TFavoriteList *favoriteHeaderFields)
    : ChannelsSettings(LastChannelNumber), m_favoriteHeaderFields(favoriteHeaderFields)
{
  ChannelsSettings.SetSortMethod(ChannelListSortMethod);

  auto dmt = std::make_unique<TPointParameterGroup>(QStringLiteral("DMT parameters"), DMTGroupID);
  DMTDefinitions = dmt.get();
  PointParametersDefinitions.Add(std::move(dmt));

  ResetDefaultDefinitions();
  SetDefaultFavorities();
  SetDrawingDefaults();
  CreateFunctionVariables();

  if (m_favoriteHeaderFields)
    StatisticSettings.SelectedHeaderItems.SetItems(m_favoriteHeaderFields->Items());
  GeologicalEngeeneeringLayers.CreateDefaultGeologicalLayerSymbols();
  GeoTechnicalLayers.CreateDefaultGeotechnicalLayerSymbols();
}

TCPT_CFG::~TCPT_CFG() = default;

// The defaults that are not plain member values.
void TCPT_CFG::SetDrawingDefaults()
{
  for (int window = 1; window <= 3; ++window) {
    TGraphWindow *graph = Graphs.Get(window);
    TGraphSeriesSettings *series = graph->GetSeries(1);
    series->TestType = ttCPT;
    series->ParameterID = window;
    // The top axis follows the window's channel, as the graph layout's OK sets it: without it the
    // axis keeps 0..1 and the first log of a fresh installation cannot be read.
    graph->TopAxis().TestType = ttCPT;
    graph->TopAxis().ParameterID = window;
  }

  PiezometerDisplay.WaterFillColor = RGBColor(128, 255, 255);
  PiezometerDisplay.UpArrowColor = clNavy;
  PiezometerDisplay.DownArrowColor = clNavy;
  PiezometerDisplay.FilterFillColor = clBlack;
  PiezometerDisplay.WaterFillStyle = bsSolid;
  PiezometerDisplay.FilterFillStyle = bsDiagCross;
  PiezometerDisplay.PiezoWidth = 5.0;
  PiezometerDisplay.DistanceBetweenPiezo = 1.0;
  PiezometerDisplay.PiezoOffsetLeft = 1.0;
  PiezometerDisplay.PiezoOffsetRight = 1.0;

  DefaultHorizontalDrawLine.Added = false;
  DefaultHorizontalDrawLine.Value = 0.0;
  DefaultHorizontalDrawLine.Line = TLineSettings(clBlack, false, psSolid, 0.2);

  DissDrawOptions.fill(true);
  ZeroValuesSettings.EndZero.Symbol = 1;
}

double TCPT_CFG::GetDepth(double value) const
{
  return JednostkaGlebokosci == jStopa ? value * FeetPerMetre : value;
}

// Channel and point-parameter definitions ---------------------------------------------------------

void TCPT_CFG::ResetChannelSettings(int channelNr)
{
  const TDefaultChannelRow *row = FindDefaultChannelRow(channelNr);
  if (!row)
    return;
  SetChannelProperties(channelNr, QString::fromUtf8(row->Name), QString::fromUtf8(row->Shortcut),
                       row->UnitGroup, row->DisplayUnit, row->Decimals, row->RangeFrom, row->RangeTo,
                       row->Color, true);
}

void TCPT_CFG::SetChannelProperties(TCPTChannelSettings *channelSettings, const QString &channelName,
                                    const QString &channelShort, int unitGroup, int unitNr, int decimalPlaces,
                                    double rangeFrom, double rangeTo, TColor lineColor, bool systemChannel)
{
  if (!channelSettings)
    return;
  channelSettings->Name = channelName;
  channelSettings->Shortcut = channelShort;
  channelSettings->SetUnitGroup(unitGroup);
  channelSettings->SetDisplayUnit(unitNr);
  channelSettings->Precision = decimalPlaces;
  channelSettings->Minimum = channelSettings->DisplayToBase(rangeFrom);
  channelSettings->Maximum = channelSettings->DisplayToBase(rangeTo);
  channelSettings->Line.SetColor(lineColor);
  channelSettings->SystemChannel = systemChannel;
  channelSettings->Defined = true;
}

void TCPT_CFG::SetChannelProperties(int channelNr, const QString &channelName, const QString &channelShort,
                                    int unitGroup, int unitNr, int decimalPlaces, double rangeFrom,
                                    double rangeTo, TColor lineColor, bool systemChannel)
{
  SetChannelProperties(ChannelsSettings.GetByNumber(channelNr), channelName, channelShort, unitGroup, unitNr,
                       decimalPlaces, rangeFrom, rangeTo, lineColor, systemChannel);
}

void TCPT_CFG::ResetDefaultDefinitions()
{
  for (int i = 0; i < ChannelsSettings.Count(); ++i)
    ResetChannelSettings(ChannelsSettings.Get(i)->Number);
  ApplyDMTDefinitions();
}

void TCPT_CFG::ApplyDMTDefinitions()
{
  for (const DMTParameterRow &row : dmtParameters)
    SetPointParameterProperites(DMTDefinitions, row.id, QString::fromUtf8(row.name),
                                QString::fromUtf8(row.shortcut), row.unitGroup, 0, 0.0, row.maximum,
                                row.symbol, clBlack);
}

void TCPT_CFG::SetPointParameterProperites(TPointParameterGroup *list, int paramID, const QString &name,
                                           const QString &shortcut, int unitGroup, int unitNumber,
                                           double minimum, double maximum, TPointStyle symbol, TColor color)
{
  if (!list)
    return;
  TPointParameterSettings *parameter = list->GetByID(paramID);
  if (!parameter) {
    auto created = std::make_unique<TPointParameterSettings>();
    created->ID = paramID;
    parameter = created.get();
    list->Add(std::move(created));
  }
  parameter->Name = name;
  parameter->Shortcut = shortcut;
  parameter->SetUnitGroup(unitGroup);
  parameter->SetDisplayUnit(unitNumber);
  parameter->Minimum = minimum;
  parameter->Maximum = maximum;
  parameter->Point.Symbol = symbol;
  parameter->Point.SetColor(color);
  parameter->SystemChannel = true;
}

void TCPT_CFG::SetDefaultFavorities()
{
  if (!m_favoriteHeaderFields)
    return;
  for (int id : DefaultFavoriteHeaderFields())
    m_favoriteHeaderFields->Add(id);
}

namespace
{

// The first name for a channel that the interpreter reads and `taken` does not refuse.
template <typename Taken> void assignVariable(TCPTChannelSettings &channel, Taken taken)
{
  const QString numberText = QString::number(channel.Number);
  const QString fallback = QStringLiteral("ch") + numberText;

  QString reduced;
  for (QChar c : channel.Shortcut) {
    if (isAsciiLetterOrDigit(c))
      reduced += c;
  }

  // Appending the number makes a name unique and repairs a reserved word, but never a name the
  // interpreter cannot read at all (one starting with a digit): such a name falls back to "ch<n>".
  for (const QString &start : {reduced.isEmpty() ? fallback : reduced, fallback}) {
    QString name = start;
    bool appendedForValidity = false;
    for (;;) {
      if (!IsValidVariableName(name)) {
        if (appendedForValidity)
          break;
        appendedForValidity = true;
      } else if (!taken(name)) {
        channel.Variable = name;
        return;
      }
      name += numberText;
    }
  }

  // The interpreter refuses even "ch<n>": a unique name is all that can still be given.
  QString name = fallback;
  while (taken(name))
    name += numberText;
  channel.Variable = name;
}

} // namespace

void TCPT_CFG::CreateFunctionVariables()
{
  if (TCPTChannelSettings *depth = ChannelsSettings.GetByNumber(0))
    depth->Shortcut = QStringLiteral("d");
  // The list positions holding each name, kept as names are given: asking every earlier channel
  // for every channel costs the square of the channel count.
  const int count = ChannelsSettings.Count();
  QHash<QString, std::vector<int>> holders;
  // The list position of each channel number, the first holding it as GetByNumber finds it: a
  // search of the list per number would cost the square again.
  QHash<int, int> positions;
  for (int i = 0; i < count; ++i) {
    // No name asked about is empty, and a new object's channels have no names yet.
    if (const QString &name = ChannelsSettings.Get(i)->Variable; !name.isEmpty())
      holders[name].push_back(i);
    if (!positions.contains(ChannelsSettings.Get(i)->Number))
      positions.insert(ChannelsSettings.Get(i)->Number, i);
  }
  for (int nr = 0; nr < count; ++nr) {
    const int self = positions.value(nr, -1);
    if (self < 0)
      continue;
    TCPTChannelSettings *channel = ChannelsSettings.Get(self);
    const int earlier = std::min(channel->Number, count);
    const QString previous = channel->Variable;
    assignVariable(*channel, [&](const QString &name) {
      const auto it = holders.constFind(name);
      return it != holders.cend() &&
             std::any_of(it->begin(), it->end(), [&](int i) { return i < earlier && i != self; });
    });
    if (channel->Variable == previous)
      continue;
    if (const auto it = holders.find(previous); it != holders.end())
      it->erase(std::remove(it->begin(), it->end(), self), it->end());
    holders[channel->Variable].push_back(self);
  }
}

void TCPT_CFG::ResetChannelVariable(TCPTChannelSettings *channelSettings)
{
  if (!channelSettings)
    return;
  // Only the channels listed before this one count: they were named first.
  const int earlier = std::min(channelSettings->Number, ChannelsSettings.Count());
  assignVariable(*channelSettings, [&](const QString &name) {
    for (int i = 0; i < earlier; ++i) {
      const TCPTChannelSettings *other = ChannelsSettings.Get(i);
      if (other != channelSettings && other->Variable == name)
        return true;
    }
    return false;
  });
}
