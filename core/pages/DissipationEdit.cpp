/*
 * Holds a working copy of one dissipation for editing and writes it back to the test only on
 * request. Open and LoadDissipation fill TempDiss, SetEndValue changes its end value and has the
 * times recalculated, and SaveDissValues copies it back; Changed tells Ok and LoadDissipation
 * whether to ask first. CurrentDiss names the test's record behind the copy, so the two must
 * change together. The free functions at the end serve the graph settings, where a row's position
 * is the dissipation's index.
 */
#include "DissipationEdit.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "NumberText.h"
#include "UserInteraction.h"

#include <cmath>

namespace
{
constexpr double kFoot = 0.3048;

QString depthText(const TCPT_CFG &cfg, double depth, const char *format)
{
  const bool feet = cfg.JednostkaGlebokosci == jStopa;
  return QString::asprintf(format, feet ? depth / kFoot : depth, feet ? "ft" : "m");
}

// nearbyint takes halves to the even ten in the default rounding mode: 25 gives "20", 35 gives
// "40", and 4 gives "0".
QString roundedToTens(double value)
{
  return QString::number(std::nearbyint(value / 10.0) * 10.0, 'f', 0);
}
} // namespace

TDissipationEditModel::TDissipationEditModel(TCPT_CFG &cfg, TDaneSondowania &test)
    : TempDiss(std::make_unique<TDissRec>()), m_cfg(cfg), m_test(test)
{
  // Dissipations without FromFile are skipped, so a position in Entries is not an index in the
  // test; the entry therefore carries the index itself.
  for (int i = 0; i < test.DissCount(); ++i) {
    const TDissRec *d = test.GetDissipation(i);
    if (!d->FromFile)
      continue;
    Entries.push_back({depthText(cfg, d->Gleb, "Depth = %.2f %s"), i});
    // The check on lpom() keeps a negative index away from Get. A NaN time fails the comparison
    // and leaves the extreme as it was.
    if (d->lpom() >= 0 && d->Czas.Get(d->lpom()) > LongestTime)
      LongestTime = d->Czas.Get(d->lpom());
    if (d->lpom() >= 1 && d->Czas.Get(1) < ShortestSecondTime)
      ShortestSecondTime = d->Czas.Get(1);
  }
  if (!cfg.ChannelsSettings.GetByNumber(3))
    return;
  AxesSet = true;
  TimeAxisMinimum = ShortestSecondTime;
  TimeAxisMaximum = LongestTime * cfg.DissTimeAxisAutoCoeff;
  // Only the texts are rounded: an axis end of 4 stays 4 beside the text "0".
  MinimumEdit = roundedToTens(TimeAxisMinimum);
  MaximumEdit = roundedToTens(TimeAxisMaximum);
}

void TDissipationEditModel::Open(int dissipationNumber)
{
  if (dissipationNumber <= 0) {
    if (!Entries.empty())
      LoadDissipation(Entries.front().Index);
    return;
  }
  // A number that is not listed changes nothing, and the present working copy stays.
  for (const TEntry &entry : Entries)
    if (entry.Index == dissipationNumber) {
      LoadDissipation(dissipationNumber);
      return;
    }
}

bool TDissipationEditModel::LoadDissipation(int index)
{
  const TDissRec *source = m_test.GetDissipation(index);
  if (!source)
    return false;
  // Has to come before CurrentDiss moves on, because SaveDissValues writes to the record it names.
  // Answering no drops the edits; a failed save is reported but does not stop the loading.
  if (Changed && ui::confirm(QStringLiteral("Save changes?")) && !SaveDissValues())
    ui::showError(
        QStringLiteral("Something wrong happen in save classification procedure, Changes may be lost"));
  TempDiss = std::make_unique<TDissRec>();
  TempDiss->Assign(source);
  Changed = false;
  CurrentDiss = index;
  return true;
}

double TDissipationEditModel::EndValue() const
{
  if (CurrentDiss < 0)
    return std::nan("");
  const TCPTChannelSettings *u2 = m_cfg.ChannelsSettings.GetByNumber(3);
  return u2 ? u2->BaseToDisplay(TempDiss->Wynik) : TempDiss->Wynik;
}

void TDissipationEditModel::SetEndValue(double displayValue)
{
  if (CurrentDiss < 0)
    return;
  const TCPTChannelSettings *u2 = m_cfg.ChannelsSettings.GetByNumber(3);
  const double base = u2 ? u2->DisplayToBase(displayValue) : displayValue;
  // Compared in the base unit. Entering the same value again marks no change, so it leads to no
  // question on closing.
  if (numtext::sameValue(base, TempDiss->Wynik))
    return;
  TempDiss->Wynik = base;
  // Receives the record alone, so the new end value must already be in it.
  CalculateDissipationTimes(*TempDiss);
  Changed = true;
}

QStringList TDissipationEditModel::ValueTexts() const
{
  const TCPTChannelSettings *u2 = m_cfg.ChannelsSettings.GetByNumber(3);
  const QString unit = u2 ? u2->GetUnitName(udShort) : QString();
  QStringList texts;
  texts << QStringLiteral("End value [%1]").arg(unit);
  const double max = u2 ? u2->BaseToDisplay(TempDiss->Max) : TempDiss->Max;
  texts << QStringLiteral("Max value = %1 %2")
               .arg(u2 ? u2->DisplayValueAsText(max) : QString::number(max), unit);
  const std::pair<const char *, double> times[] = {{"T20", TempDiss->T20},
                                                   {"T30", TempDiss->T30},
                                                   {"T50", TempDiss->T50},
                                                   {"T70", TempDiss->T70},
                                                   {"T80", TempDiss->T80}};
  for (auto [name, time] : times)
    texts << (std::isnan(time) ? QStringLiteral("Time %1 = ## s").arg(QLatin1String(name))
                               : QString::asprintf("Time %s = %.2f s", name, time));
  return texts;
}

bool TDissipationEditModel::SaveDissValues()
{
  TDissRec *target = m_test.GetDissipation(CurrentDiss);
  if (!target)
    return false;
  target->Assign(TempDiss.get());
  return true;
}

TDissipationEditModel::TCloseResult TDissipationEditModel::Ok()
{
  if (!Changed)
    return crOk;
  switch (ui::ask(QStringLiteral("Save changes?"), ui::Yes | ui::No | ui::Cancel)) {
  case ui::Yes:
    if (SaveDissValues())
      return crOk;
    // The edits exist only in TempDiss at this point, so a failed save keeps the window open.
    ui::showError(QStringLiteral("Something wrong happen in save classification procedure"));
    return crStayOpen;
  case ui::No:
    return crCancel;
  default:
    return crStayOpen;
  }
}

void TDissipationEditModel::SetTimeAxisLogarithmic(bool logarithmic)
{
  if (logarithmic) {
    // A logarithmic axis cannot show 0 or less. Ends of 0 and 600 become 1 and 600; switching back
    // to linear does not bring the 0 back.
    if (TimeAxisMinimum <= 0) {
      TimeAxisMinimum = 1;
      MinimumEdit = QStringLiteral("1");
    }
    if (TimeAxisMaximum <= 0) {
      TimeAxisMaximum = 1000;
      MaximumEdit = QStringLiteral("1000");
    }
  }
  TimeAxisLogarithmic = logarithmic;
}

std::vector<TDissGraphRow> DissipationGraphRows(const TCPT_CFG &cfg, const TDaneSondowania &test)
{
  std::vector<TDissGraphRow> rows;
  // No dissipation is left out, not even one that cannot be edited, because
  // ApplyDissipationGraphSettings finds its row by position.
  for (int i = 0; i < test.DissCount(); ++i) {
    const TDissRec *d = test.GetDissipation(i);
    rows.push_back({QString::number(i) + depthText(cfg, d->Gleb, ". Depth = %.2f %s"), d->Printed, d->FromFile});
  }
  return rows;
}

void ApplyDissipationGraphSettings(TCPT_CFG &cfg, TDaneSondowania &test, const std::array<bool, 13> &drawOptions,
                                   const std::vector<TDissGraphRow> &rows)
{
  for (std::size_t i = 0; i < drawOptions.size() && i < cfg.DissDrawOptions.size(); ++i)
    cfg.DissDrawOptions[i] = drawOptions[i];
  for (int i = 0; i < test.DissCount(); ++i) {
    TDissRec *d = test.GetDissipation(i);
    // A dissipation beyond the end of the rows is switched off, as is one without FromFile,
    // whatever its row says.
    d->Printed = d->FromFile && std::size_t(i) < rows.size() && rows[std::size_t(i)].Printed;
  }
}

QStringList DissipationDrawOptionNames()
{
  return {QStringLiteral("Dissipation depth"), QStringLiteral("Dissipated value"), QStringLiteral("Total time"),
          QStringLiteral("Time T10"),          QStringLiteral("Time T20"),         QStringLiteral("Time T30"),
          QStringLiteral("Time T40"),          QStringLiteral("Time T50"),         QStringLiteral("Time T60"),
          QStringLiteral("Time T70"),          QStringLiteral("Time T80"),         QStringLiteral("Time T90"),
          QStringLiteral("Maximum value")};
}
