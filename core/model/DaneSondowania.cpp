/*
 * Holds one sounding: a depth column, a sparse table of measured and derived channels numbered up
 * to MaxChannelNumber, the header, and the soil column with its side lists. The channel table owns
 * the channels, while the Channels list and the soil column pointer only borrow, so they are
 * dropped before what they point to. ZwolnijKanaly returns the object to its empty state, after
 * which channels are added with NewChannel and kept at the depth column's length by SetCount.
 * Choosing a method writes layer classes into channel 30 and then updates the transition zones.
 * Channel definitions for unit conversion come from the global context, whereas some settings come
 * from the context given at construction.
 */
#include "DaneSondowania.h"

#include "LegacyTestFile.h"

#include "ChannelSettings.h"
#include "NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Several readers and formatters take this value for a missing reading.
constexpr double kMissingMarker = 9999.0;
constexpr double kFoot = 0.3048;

// Borrowed, and null until SetGlobalTestRecordContext is called, so the users below test it first.
TTestRecordContext *g_context = nullptr;

bool isMissing(double v)
{
  return std::isnan(v) || v == kMissingMarker;
}

// An initializer_list does not own its numbers, so rows belong in a static table such as the one
// below and should not be built as temporaries.
struct HeaderUnitRow {
  int group;
  int unit;
  std::initializer_list<int> fields;
};

// Each row gives a unit group, a unit index within that group and the header fields that take it.
// A field listed in two rows would end with the later one.
const HeaderUnitRow kHeaderUnits[] = {
    {2, 0, {104, 106, 107, 108, 130, 133, 203, 204, 206, 207, 208, 209, 216, 227, 228, 402, 403}},
    {2, 1, {345, 346, 347, 348, 349, 350, 351, 352, 357}},
    {2, 2, {321, 359}},
    {2, 5, {353}},
    {3, 2, {317, 318}},
    {5, 0, {360, 361}},
    {6, 0, {305, 306, 307, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336}},
    {7, 0, {105}},
    {10, 0, {358, 417}},
    {11, 0, {226, 337, 338, 339, 340, 341, 342}},
    {12, 0, {343, 344}},
    {18, 0, {103, 109, 308, 309, 319, 320, 322, 323, 324, 325, 326, 354}},
};

// Set only by the program, never by the user.
const int kReadOnlyFields[] = {104, 107, 108, 133, 135, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332,
                               333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 359, 360, 361};

// The order matters: the constructor assigns these names by index to EvalParameterDepth.
const char *const kEvalDepthParameterNames[5] = {"Nk - cone factor", "WL - liquid limit", "k - coefficient",
                                                 "Poisson's ratio", "constant volume friction angle"};
} // namespace

TTestRecordContext *GlobalTestRecordContext()
{
  return g_context;
}
void SetGlobalTestRecordContext(TTestRecordContext *context)
{
  g_context = context;
}

QString ZoneListName(int index)
{
  static const char *const names[ZoneListCount] = {"Test DPT", "Seismic S", "Seismic P", "Test SPT"};
  return index >= 0 && index < ZoneListCount ? QString::fromLatin1(names[index]) : QString();
}

// Uses the same index as ZoneListName, so both tables must keep the same order: index 3 is "Test
// SPT" and channel 54.
int ZoneListChannel(int index)
{
  static const int channels[ZoneListCount] = {55, 56, 57, 54};
  return index >= 0 && index < ZoneListCount ? channels[index] : -1;
}

// Construction and reset -------------------------------------------------------------------------

TDaneSondowania::TDaneSondowania(TTestRecordContext *aCFG)
    : CFG(aCFG ? aCFG : GlobalTestRecordContext()),
      Header(std::make_unique<TCPTHeader>(CFG ? CFG->FavoriteHeaderFields : nullptr))
{
  // The depth column is made once and lives as long as the object. It is not put in Channels,
  // which is why SetCount resizes it separately.
  m_table[0] = std::make_unique<TKanal>(0);

  SetHeaderText(300, QStringLiteral("0"));
  SetHeaderNative(319, kNaN);
  SetHeaderNative(320, kNaN);
  // Stored before the units are attached, so these are the raw numbers; the first reset clears them.
  SetHeaderNative(317, 10);
  SetHeaderNative(318, 150);
  SetHeaderText(301, QString());

  for (int i = 0; i < 5; ++i)
    EvalParameterDepth[size_t(i)].ParameterName = QString::fromLatin1(kEvalDepthParameterNames[i]);
  EvalParameterType = epSoil;

  const std::vector<int> *meanChannels =
      CFG && CFG->VaneMeanChannels ? &CFG->VaneMeanChannels->Items() : nullptr;
  // Has to exist from here on, because ZwolnijKanaly clears it without testing for null.
  VaneHole = std::make_unique<TVaneHole>(meanChannels);

  SetDefaultHeaderUnits();
  MarkReadOnlyFields();
  // Changing any of these three inputs refreshes the elevations derived from them. The handler
  // keeps a bare this, so the object must stay at the same address while its header is in use.
  for (int id : {106, 134, 204})
    if (THeaderField *f = GetHeaderField(id))
      f->OnChangeFloatValue = [this](int fieldID, double &value) { ChangeFloatValue(fieldID, value); };

  SlupekWidoczny = CFG && CFG->ShowSoilBar ? *CFG->ShowSoilBar : false;
  if (CFG && CFG->TransitionZonesCalcSettings)
    TransitionZones.Settings.Assign(CFG->TransitionZonesCalcSettings);
}

TDaneSondowania::~TDaneSondowania()
{
  // The soil column pointer and the channel list point into owned storage; drop them first.
  m_soilBar = nullptr;
  Channels.clear();
}

// Resets the data and the per-test settings before another test is filled in. Defaults are taken
// from the global context, not from CFG, and fall back to fixed values without one.
void TDaneSondowania::ZwolnijKanaly()
{
  const TTestRecordContext *global = GlobalContext();
  DMTTest.reset();
  VaneHole->Clear();
  RecalculateUnitWeight = true;
  UnitWeightMode = 0;
  Add_U2_Mode = 0;
  ResetLessThanZero_qc = global && global->NegativeQC ? *global->NegativeQC : false;
  ResetLessThanZero_fs = global && global->NegativeFS ? *global->NegativeFS : false;
  if (global && global->OffShoreDefaults)
    OffShoreSettings.Assign(global->OffShoreDefaults);
  EntitiesList.clear();
  TestID = -1;
  Header->CleanHeader();
  FileUnitWeight.reset();
  // The list holds bare pointers to the channels destroyed just below, so it is emptied first. The
  // loop starts at 1 to keep the depth column, which is only cleared.
  Channels.clear();
  for (int i = 1; i <= MaxChannelNumber; ++i)
    m_table[size_t(i)].reset();
  Glebokosc()->Clear();
  TopLevel = 0;
  if (THeaderField *f = GetHeaderField(301))
    f->SetValue(QString());
  SetHeaderNative(104, 0);
  SetHeaderNative(105, 0);
  SetHeaderNative(106, kNaN);
  Comments.clear();
  OffShore = tbUnknown;
  SetHeaderNative(319, 0.8);
  SetHeaderNative(320, 0);
  FirstLoad = true;
  DepthStyle = dsLength;
  // Written to the member directly: SetDepthAsLevel could change the shared setting instead, and a
  // reset of one test must not do that.
  m_depthAsLevel = global && global->DepthAsLevel ? *global->DepthAsLevel : false;
  ZeroTests.Clear();
  ClearEvalDepthParameters();
  Dissipations.Clear();
  FileName.clear();
  FileLoaded = false;
  DatemFile = false;
  LancelmaZrobiona = false;
  ReCalculationNeed = true;
  // Cleared before the list that owns the column is emptied. The method number is also set
  // directly, since SetMethodID would start a recalculation of transition zones on data that is
  // being discarded.
  m_soilBar = nullptr;
  SoilBarList.Clear();
  m_methodID = -1;
  Pozioma.Line.SetWidth(0.1);
  DissOffShoreCalculated = false;
  WaterLevels.Clear();
  for (auto &list : ZoneValues)
    list.clear();
  EnviTests.Clear();
  TeklaTests.Clear();
  TransitionZones.Clear();
}

void TDaneSondowania::ClearEvalDepthParameters()
{
  for (auto &parameter : EvalParameterDepth)
    parameter.Clear();
}

const TTestRecordContext *TDaneSondowania::GlobalContext() const
{
  return GlobalTestRecordContext();
}

// Null without a global context or a channel list; the conversions below turn that into NaN, empty
// text or a neutral factor.
TCPTChannelSettings *TDaneSondowania::GlobalDefinition(int aChannel) const
{
  const TTestRecordContext *global = GlobalContext();
  return global && global->ChannelsSettings ? global->ChannelsSettings->GetByNumber(aChannel) : nullptr;
}

// Channels ---------------------------------------------------------------------------------------

TKanal *TDaneSondowania::GetChannel(int Index) const
{
  return Index >= 0 && Index <= MaxChannelNumber ? m_table[size_t(Index)].get() : nullptr;
}

// An existing channel comes back with its readings untouched; only a new one is filled with NaN,
// one per depth row. Number 0 returns the depth column.
TKanal *TDaneSondowania::NewChannel(int Nr)
{
  if (Nr < 0 || Nr > MaxChannelNumber)
    return nullptr;
  if (TKanal *existing = m_table[size_t(Nr)].get())
    return existing;
  return NewChannel(Nr, std::vector<double>(size_t(Count()), kNaN));
}

// Replaces the readings of an existing channel. The length of the vector is not compared with the
// row count, so the caller has to supply one value per depth row.
TKanal *TDaneSondowania::NewChannel(int Nr, std::vector<double> &&Values)
{
  if (Nr < 0 || Nr > MaxChannelNumber)
    return nullptr;
  if (TKanal *existing = m_table[size_t(Nr)].get()) {
    // The channel object is reused, so pointers to it held in Channels or by callers stay valid.
    existing->SetValues(std::move(Values));
    return existing;
  }
  auto channel = std::make_unique<TKanal>(Nr);
  channel->SetValues(std::move(Values));
  // Taken before the move, which leaves the local owner empty.
  TKanal *result = channel.get();
  m_table[size_t(Nr)] = std::move(channel);
  Channels.push_back(result);
  if (TCPTChannelSettings *definition = GlobalDefinition(Nr))
    definition->Defined = true;
  return result;
}

void TDaneSondowania::DeleteChannel(int Nr)
{
  // Starting at 1 protects the depth column, which the rest of the class uses without a null test.
  if (Nr < 1 || Nr > MaxChannelNumber || !m_table[size_t(Nr)])
    return;
  TKanal *channel = m_table[size_t(Nr)].get();
  // The borrowed pointer leaves the list before the channel is destroyed, otherwise SetCount would
  // later reach freed memory.
  Channels.erase(std::remove(Channels.begin(), Channels.end(), channel), Channels.end());
  m_table[size_t(Nr)].reset();
}

// Fills with whatever value is given, not only zero: UstawKanalSlupka passes NaN to mark all rows
// as missing. The row count is unchanged.
void TDaneSondowania::ZerujKanal(int Nr, double aValue)
{
  TKanal *channel = GetChannel(Nr);
  if (!channel)
    return;
  for (int i = 0; i < channel->Count(); ++i)
    channel->SetValue(i, aValue);
}

void TDaneSondowania::SetCount(int value)
{
  if (value < 0)
    value = 0;
  // Only the depth column is compared, so a channel of another length is not brought into line
  // when the depth count already matches.
  if (value == Glebokosc()->Count())
    return;
  Glebokosc()->SetCount(value);
  for (TKanal *channel : Channels)
    channel->SetCount(value);
}

// Entries are added after those already in the list, in order of channel number rather than of
// creation. The list borrows the definitions of CFG.
void TDaneSondowania::FillChannelList(TItemList<TCPTChannelSettings> &aList,
                                      TParameterDisplayStyle aDisplayStyle, bool aAddChannelNumber,
                                      TUnitDisplayStyle aDisplayUnitMode) const
{
  if (!CFG || !CFG->ChannelsSettings)
    return;
  for (int nr = 0; nr <= MaxChannelNumber; ++nr) {
    if (!m_table[size_t(nr)])
      continue;
    TCPTChannelSettings *definition = CFG->ChannelsSettings->GetByNumber(nr);
    if (!definition)
      continue;
    aList.push_back(
        {definition->GetDisplayString(aDisplayStyle, aDisplayUnitMode, aAddChannelNumber), definition});
  }
}

// Header -----------------------------------------------------------------------------------------

double TDaneSondowania::HeaderNative(int fieldID) const
{
  // Native values are the stored form used for calculation; HeaderDisplay gives the number in the
  // unit shown to the user. An absent field reads as NaN here.
  const THeaderField *f = GetHeaderField(fieldID);
  return f ? f->NativeValue() : kNaN;
}

void TDaneSondowania::SetHeaderNative(int fieldID, double value)
{
  // A field the header does not have is ignored, so callers can set defaults without checking for
  // it.
  if (THeaderField *f = GetHeaderField(fieldID))
    f->SetNativeValue(value);
}

QString TDaneSondowania::HeaderText(int fieldID) const
{
  const THeaderField *f = GetHeaderField(fieldID);
  return f ? f->AsString() : QString();
}

void TDaneSondowania::SetHeaderText(int fieldID, const QString &text)
{
  if (THeaderField *f = GetHeaderField(fieldID))
    f->SetValue(text);
}

double TDaneSondowania::HeaderDisplay(int fieldID) const
{
  const THeaderField *f = GetHeaderField(fieldID);
  return f ? f->FloatValue() : kNaN;
}

void TDaneSondowania::SetHeaderDisplay(int fieldID, double value)
{
  if (THeaderField *f = GetHeaderField(fieldID))
    f->SetFloatValue(value);
}

void TDaneSondowania::SetHeaderUnits(THeaderField *AHeaderField, int AUnitGroup, int ADisplayUnit)
{
  if (!AHeaderField)
    return;
  const TUnitGroup *group = UnitGroup(AUnitGroup);
  if (!group)
    return;
  // Group and unit are both looked up before either is stored, so a field cannot end up with a
  // unit from a different group.
  const TUnitDefinition *unit = group->GetUnitDefinition(ADisplayUnit);
  if (!unit)
    return;
  AHeaderField->UnitGroup = group;
  AHeaderField->DisplayUnit = unit;
}

void TDaneSondowania::SetDefaultHeaderUnits()
{
  for (const HeaderUnitRow &row : kHeaderUnits)
    for (int id : row.fields)
      SetHeaderUnits(GetHeaderField(id), row.group, row.unit);
}

void TDaneSondowania::MarkReadOnlyFields()
{
  for (int id : kReadOnlyFields)
    if (THeaderField *f = GetHeaderField(id))
      f->ReadOnlyField = true;
}

void TDaneSondowania::ChangeFloatValue(int AFieldID, double &AValue)
{
  // For the field being changed, the incoming value is used in place of the stored one, which may
  // still be the old one. With field 204 at 12.5 and field 106 changed from 2 to 3, field 133
  // becomes 9.5. A NaN input makes the elevation NaN.
  auto current = [&](int id) { return id == AFieldID ? AValue : HeaderNative(id); };
  const double z = current(204);
  // The elevations have no hook of their own, so storing them triggers nothing further.
  SetHeaderNative(133, z - current(106));
  SetHeaderNative(135, z - current(134));
}

void TDaneSondowania::SetHeaderDataInfo()
{
  // The numbers do not run in parallel: field 323 reports channel 4 and field 324 reports channel
  // 3.
  const std::pair<int, int> fieldChannel[] = {{322, 2}, {323, 4}, {324, 3}, {325, 5}, {326, 6}};
  for (const auto &[field, channel] : fieldChannel)
    if (THeaderField *f = GetHeaderField(field))
      f->SetBoolValue(TTriBoolValue(ParamExists(channel)));
}

void TDaneSondowania::ZeroValuesToHeader()
{
  struct Target {
    int channel, before, after;
  };
  // Each row pairs a channel with the fields for its values before and after the test: channel 2
  // goes to 329 and 330. Other channels are passed over, and if a channel occurs twice the later
  // entry wins.
  const Target targets[] = {{1, 327, 328}, {2, 329, 330}, {3, 333, 334}};
  for (int i = 0; i < ZeroTests.Count(); ++i) {
    const TZeroValues *zero = ZeroTests.Get(i);
    for (const Target &t : targets) {
      if (zero->Channel != t.channel)
        continue;
      if (THeaderField *f = GetHeaderField(t.before))
        f->SetFloatValue(zero->BeginValue);
      if (THeaderField *f = GetHeaderField(t.after))
        f->SetFloatValue(zero->EndValue);
    }
  }
}

void TDaneSondowania::UstawParametrySlupka()
{
  if (!m_soilBar)
    return;
  auto display = [this](int id) {
    const THeaderField *f = GetHeaderField(id);
    return f ? f->FloatValue() : kNaN;
  };
  // These are copies of the displayed header numbers, so this has to be called again after the
  // coordinates, the level or their units change.
  m_soilBar->rX = display(208);
  m_soilBar->rY = display(209);
  m_soilBar->rZ = display(204);
}

// Soil column ------------------------------------------------------------------------------------

void TDaneSondowania::SetMethodID(int value)
{
  // Selecting the same method again does nothing, so after a change to the layers themselves
  // UstawKanalSlupka has to be called directly.
  if (value == m_methodID)
    return;
  m_methodID = value;
  m_soilBar = value == -1 ? nullptr : SoilBarList.GetByMethodID(value, true);
  if (m_soilBar)
    UstawKanalSlupka();
  else if (ParamExists(30))
    ZerujKanal(30, 0);
  // Also needed when a column was found, because UstawKanalSlupka returns early for a column
  // without layers.
  CalculateSoilBarTransitionZones();
}

void TDaneSondowania::UstawKanalSlupka()
{
  TKanal *classes = GetChannel(30);
  // Starting from NaN means that rows skipped below, such as those without a depth, stay missing
  // instead of keeping an old class.
  if (classes)
    ZerujKanal(30, kNaN);
  else
    classes = NewChannel(30);
  if (!m_soilBar || m_soilBar->Count() == 0)
    return;

  // Each row takes the layer whose [top, bottom) holds its depth, whatever the reading step: a
  // layer thinner than the step must not shift the classes of the layers below it. Rows above the
  // first layer and in gaps between layers get 0 (no class); the last layer also holds its exact
  // bottom, and rows below it stay missing because nothing is known of the soil there.
  std::vector<const TClassificationLayer *> layers;
  layers.reserve(size_t(m_soilBar->Count()));
  for (int i = 0; i < m_soilBar->Count(); ++i)
    layers.push_back(m_soilBar->Get(i));
  // The search below needs ascending tops, and the column may list its layers in another order.
  // The sort is stable, so of two layers with the same top the one listed later is chosen.
  std::stable_sort(layers.begin(), layers.end(), [](auto a, auto b) { return a->Top < b->Top; });
  const TClassificationLayer *last = layers.back();
  // Layers may overlap, so the one with the lowest top need not reach deepest; the maximum is
  // taken over all of them.
  double deepestBottom = last->Bottom();
  for (const TClassificationLayer *layer : layers)
    deepestBottom = std::max(deepestBottom, layer->Bottom());

  const TKanal *depth = Glebokosc();
  for (int row = 0; row < depth->Count(); ++row) {
    const double d = depth->Get(row);
    if (std::isnan(d))
      continue;
    // Last layer whose top is at or above the depth.
    auto it =
        std::upper_bound(layers.begin(), layers.end(), d, [](double v, const TClassificationLayer *layer) {
          // Tops are compared with a tolerance, so a depth that differs from a boundary only by
          // rounding goes to the layer starting there.
          return v < layer->Top && !numtext::sameValue(v, layer->Top);
        });
    if (it == layers.begin()) {
      classes->SetValue(row, 0);
      continue;
    }
    // With class 3 from 0 to 1 and class 5 from 1.5 to 2, a depth of 0.5 gives 3, 1.2 gives 0, 2.0
    // gives 5 and 2.5 gives NaN.
    const TClassificationLayer *layer = *(it - 1);
    const bool insideLayer = d < layer->Bottom() && !numtext::sameValue(d, layer->Bottom());
    const bool atColumnBottom = numtext::sameValue(d, deepestBottom);
    if (insideLayer || atColumnBottom)
      classes->SetValue(row, layer->NrKlasy);
    else if (d > deepestBottom)
      classes->SetValue(row, kNaN);
    else
      classes->SetValue(row, 0);
  }

  // The full calculation runs only when there are no zones yet; the zones of the soil column are
  // refreshed every time.
  if (TransitionZones.Count() == 0)
    CalculateAllTransitionZones();
  CalculateSoilBarTransitionZones();
}

// Value conversions ------------------------------------------------------------------------------

double TDaneSondowania::GetValue(int aChannel, double V) const
{
  // Converts from base to display units. SetValue is the reverse conversion; despite its name it
  // stores nothing.
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  return definition ? definition->BaseToDisplay(V) : kNaN;
}

double TDaneSondowania::SetValue(int aChannel, double V) const
{
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  return definition ? definition->DisplayToBase(V) : kNaN;
}

// The argument type selects the meaning: an int is a row number and a double is a value to
// convert. GetValue(2, 5) reads row 5 of channel 2, while GetValue(2, 5.0) converts 5.0.
double TDaneSondowania::GetValue(int aChannel, int ValueIndex) const
{
  const TKanal *channel = GetChannel(aChannel);
  return channel ? GetValue(aChannel, channel->Get(ValueIndex)) : kNaN;
}

double TDaneSondowania::GetValue(int aChannel, const QString &text) const
{
  const double v = ToValue(text);
  return std::isnan(v) ? kNaN : GetValue(aChannel, v);
}

double TDaneSondowania::SetValue(int aChannel, const QString &text) const
{
  const double v = ToValue(text);
  return std::isnan(v) ? kNaN : SetValue(aChannel, v);
}

double TDaneSondowania::UnitToBase(int aUIdx, int aChannel, double V) const
{
  // Channel 0 is refused here, as depth has its own unit setting. The marker 9999 is matched
  // exactly and becomes NaN before it can be scaled into an ordinary-looking number.
  if (isMissing(V) || aChannel < 1 || aChannel > MaxChannelNumber)
    return kNaN;
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  const TUnitDefinition *unit = group ? group->GetUnitDefinition(aUIdx) : nullptr;
  return unit ? unit->GetBaseValue(V) : kNaN;
}

double TDaneSondowania::GetValue(int aChannel, int aUnitIdx, double V) const
{
  if (isMissing(V))
    return kNaN;
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  const TUnitDefinition *unit = group ? group->GetUnitDefinition(aUnitIdx) : nullptr;
  // Unlike the two-argument form, this converts to the unit asked for, not to the one currently
  // displayed.
  return unit ? unit->GetUnitValue(V) : kNaN;
}

void TDaneSondowania::GetValueAsString(int aChannel, QString &result, double aValue) const
{
  // Cleared first, so a missing value or an undefined channel gives empty text and not the
  // caller's previous string.
  result.clear();
  if (isMissing(aValue))
    return;
  if (const TCPTChannelSettings *definition = GlobalDefinition(aChannel))
    result = definition->DisplayValueAsText(definition->BaseToDisplay(aValue));
}

QString TDaneSondowania::GetValueAsString(int aChannel, int aDataNo) const
{
  if (aChannel < 1 || aChannel > MaxChannelNumber)
    return {};
  const TKanal *channel = GetChannel(aChannel);
  // The row is checked against the channel's own length, not against the depth count.
  if (!channel || aDataNo < 0 || aDataNo >= channel->Count())
    return {};
  QString result;
  GetValueAsString(aChannel, result, channel->Get(aDataNo));
  return result;
}

double TDaneSondowania::GetConversionCoeff(int aChannel) const
{
  // Depth and undefined channels get 1, which leaves a number unchanged when it is used as a
  // factor.
  if (aChannel < 1 || aChannel > MaxChannelNumber)
    return 1.0;
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  const TUnitDefinition *unit = group ? group->GetUnitDefinition(definition->DisplayUnit()) : nullptr;
  return unit ? unit->Coefficient : 1.0;
}

QString TDaneSondowania::ChannelUnit(int aChannel, TUnitDisplayStyle Mode, bool AGetASCII) const
{
  // Depth follows the program's depth unit setting, not a channel definition. Without that setting
  // it is in metres, and other display styles give empty text.
  if (aChannel == 0) {
    const bool feet = CFG && CFG->JednostkaGlebokosci && *CFG->JednostkaGlebokosci == jStopa;
    if (Mode == udName)
      return feet ? QStringLiteral("feet") : QStringLiteral("meter");
    if (Mode == udShort)
      return feet ? QStringLiteral("ft") : QStringLiteral("m");
    return {};
  }
  if (aChannel < 1 || aChannel > MaxChannelNumber)
    return {};
  const TCPTChannelSettings *definition = GlobalDefinition(aChannel);
  const TUnitGroup *group = definition ? UnitGroup(definition->UnitGroup()) : nullptr;
  return group ? group->GetDisplayUnitName(definition->DisplayUnit(), Mode, AGetASCII) : QString();
}

QString TDaneSondowania::ToString(double AValue)
{
  return numtext::formatFloat(AValue);
}

double TDaneSondowania::ToValue(const QString &AValue)
{
  // The file's own form first, then the user's decimal separator (the system's, never a setting
  // that reading would have to change).
  double v = kNaN;
  if (numtext::tryParseFloat(AValue, v))
    return v;
  const QString point = QLocale::system().decimalPoint();
  // Only the first character of the separator is passed on, hence the test for an empty one.
  if (!point.isEmpty() && numtext::tryParseFloat(AValue, v, point.at(0)))
    return v;
  return kNaN;
}

// Other accessors --------------------------------------------------------------------------------

bool TDaneSondowania::DepthAsLevel() const
{
  // When the shared switch is on, the context's setting overrides this test's own, which is kept
  // for when the switch goes off.
  if (CFG && CFG->UseGLobalDepthSettings && *CFG->UseGLobalDepthSettings && CFG->DepthAsLevel)
    return *CFG->DepthAsLevel;
  return m_depthAsLevel;
}

void TDaneSondowania::SetDepthAsLevel(bool value)
{
  // Compares with the effective value and then writes to the same place that DepthAsLevel reads.
  // With the shared switch on, that changes the setting for other tests using the same context.
  if (value == DepthAsLevel())
    return;
  if (CFG && CFG->UseGLobalDepthSettings && *CFG->UseGLobalDepthSettings && CFG->DepthAsLevel)
    *CFG->DepthAsLevel = value;
  else
    m_depthAsLevel = value;
}

double TDaneSondowania::GetDepthValue(TJednostka DUnit, double V) const
{
  // The conversion comes before the subtraction, so field 204 must be displayed in the same unit
  // as DUnit. For 3.048 m in feet and a level of 50, V becomes 10 and the result is 40. Without
  // the field the result is NaN.
  if (DUnit == jStopa)
    V /= kFoot;
  if (DepthAsLevel()) {
    const THeaderField *z = GetHeaderField(204);
    V = (z ? z->FloatValue() : kNaN) - V;
  }
  return V;
}

double TDaneSondowania::MaxDepth() const
{
  // The deepest depth that is a number: a missing last reading (a cut file, a hand edit) must
  // neither end the test early nor pass on a NaN. NaN only when readings exist and none has one.
  double result = Count() > 0 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  const TKanal *depth = Glebokosc();
  auto serialMax = [&] {
    for (int i = 0; depth && i < Count(); ++i) {
      const double value = depth->Get(i);
      // Negated so that the first finite depth replaces a NaN start value; a plain greater-than
      // would never be true against NaN.
      if (std::isfinite(value) && !(value <= result))
        result = value;
    }
  };
  // Every page layout asks, and a long test has a million depths: four running maxima do not wait
  // on each other. Only the sign of a zero maximum could depend on the order, so that takes the
  // walk in order.
  const std::size_t n = depth ? std::size_t(std::min(Count(), depth->Count())) : 0;
  if (n > 0) {
    const double *values = depth->Values().data();
    // Infinite readings are filtered out, so this value can only mean that a lane has found no
    // usable depth.
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    double lane[4] = {kNone, kNone, kNone, kNone};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
      for (int k = 0; k < 4; ++k)
        if (std::isfinite(values[i + k]) && lane[k] < values[i + k])
          lane[k] = values[i + k];
    // Takes the rows left over from the groups of four: with 7 depths, the last three go to lane
    // 0.
    for (; i < n; ++i)
      if (std::isfinite(values[i]) && lane[0] < values[i])
        lane[0] = values[i];
    const double best = std::max({lane[0], lane[1], lane[2], lane[3]});
    // True for both signs of zero, so either one is settled by the ordered walk.
    if (best == 0)
      serialMax();
    else if (best != kNone)
      result = best;
  }
  // The dilatometer test may go deeper than the sounding, or be the only one with readings. Its
  // last depth can be NaN, which must not replace a good result.
  if (DMTTest) {
    const double dmt = DMTTest->MaxDepth();
    if (std::isfinite(dmt) && !(dmt <= result))
      result = dmt;
  }
  return result;
}

bool TDaneSondowania::IsValid() const
{
  // These are the fields that place the soil column in UstawParametrySlupka; the readings
  // themselves are not examined.
  return !std::isnan(HeaderNative(208)) && !std::isnan(HeaderNative(209)) && !std::isnan(HeaderNative(204));
}

int TDaneSondowania::TestCount() const
{
  if (FileFormat == ffTekla)
    return TeklaTests.Count();
  if (FileFormat == ffEnvi94)
    return EnviTests.Count();
  return 1;
}

int TDaneSondowania::CurrentTest() const
{
  if (FileFormat == ffTekla)
    return TeklaTests.CurrentTest;
  if (FileFormat == ffEnvi94)
    return EnviTests.CurrentTest;
  // A file of a single test has a count of 1 but no current index, so callers must not use this
  // result as a position without checking it.
  return -1;
}

void TDaneSondowania::SetCurrentTest(int value)
{
  // The index is stored without a range check, and for other file formats the call has no effect.
  if (FileFormat == ffTekla)
    TeklaTests.CurrentTest = value;
  else if (FileFormat == ffEnvi94)
    EnviTests.CurrentTest = value;
}

TZeroValues *TDaneSondowania::GetZeroValuesForChannel(int ChannelNr, bool AddIfNotExists)
{
  if (TZeroValues *existing = ZeroTests.GetByChannel(ChannelNr))
    return existing;
  // A new entry starts with both values NaN. Without the flag the result can be null, and in
  // either case the entry belongs to ZeroTests.
  return AddIfNotExists ? ZeroTests.Append(ChannelNr, kNaN, kNaN) : nullptr;
}

TEvalParameterDepth *TDaneSondowania::GetEvalDeptParameter(int Index)
{
  return Index >= 0 && Index < 5 ? &EvalParameterDepth[size_t(Index)] : nullptr;
}

TZoneValueList *TDaneSondowania::GetZoneValues(int Index)
{
  // The list stays owned by this object; an index outside the range gives null.
  return Index >= 0 && Index < ZoneListCount ? &ZoneValues[size_t(Index)] : nullptr;
}

bool TDaneSondowania::SaveToFile(const QString &fileName)
{
  return SaveLegacyTestFile(*this, fileName);
}

void TDaneSondowania::LoadDissData(const QString &fileName)
{
  LoadLegacyDissData(*this, fileName);
}

bool TDaneSondowania::SavePiezometers() const
{
  const TTestRecordContext *c = GlobalTestRecordContext();
  // The display setting is read from the global context, not from CFG, and counts as on when it is
  // not available.
  return SaveLegacyPiezometers(*this, c && c->ShowPiezometers ? *c->ShowPiezometers : true);
}

bool TDaneSondowania::LoadPiezometers()
{
  return LoadLegacyPiezometers(*this);
}
