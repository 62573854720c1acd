/*
 * Changes the soil column of a test by hand, through the two edit dialogs, splits, joins and popup
 * commands. The operations that move depths or change soils check or ask first and only then write
 * into the layers, so a refusal or a declined question leaves the column as it was. A layer holds
 * a top and a thickness and its bottom follows from both, which decides the order of the stores;
 * neighbours are adjusted in the same step so that the column has no gap. Refilling channel 30
 * comes last, as it reads the finished layers.
 */
#include "SoilLayerEditing.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <algorithm>
#include <cmath>

namespace
{

// Depths come from two-decimal fields and sums of them: compare with a margin far below a reading
// interval so that 0.02 - 0.00 still counts as 0.02.
constexpr double kEps = 1e-9;

// An empty or unreadable text gives NaN, which the row checks refuse and applyParameters passes on
// as the parameter's value. The decimal sign must be a point: "1,5" is unreadable.
double parseNumber(const QString &text)
{
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

QString f2(double v)
{
  return QString::number(v, 'f', 2);
}

// A missing classification and an unknown number both end as null, so callers need one check.
const TClassificationSoil *soilOf(const TClassification *method, int number)
{
  return method ? method->Soils().GetSoilByNumber(number) : nullptr;
}

// Number and code change together. The description is replaced only on request, so that a text
// typed by the user can survive a change of soil.
void giveSoil(TClassificationLayer &layer, const TClassificationSoil &soil, bool withDescription)
{
  layer.NrKlasy = soil.Number;
  layer.KodGruntu = soil.ID;
  if (withDescription)
    layer.Opis = soil.Name;
}

// Edits whose ID the layer does not have are skipped. With keepDefaults the override flags stay as
// they are and only the values are stored.
void applyParameters(TClassificationLayer &layer, const std::vector<TLayerParameterEdit> &edits,
                     bool keepDefaults)
{
  for (const TLayerParameterEdit &e : edits) {
    TSoilParameter *p = layer.SoilParameters().GetByID(e.ID, false);
    if (!p)
      continue;
    if (!keepDefaults)
      p->OverrideDefault = !e.Default;
    p->SetValue(parseNumber(e.Value));
  }
}

// The reverse of applyParameters: NaN becomes an empty text, which parseNumber reads back as NaN,
// so a parameter without a value stays without one.
std::vector<TLayerParameterEdit> parameterEdits(const TClassificationLayer &layer)
{
  std::vector<TLayerParameterEdit> edits;
  const TSoilParameters &params = layer.SoilParameters();
  for (int i = 0; i < params.Count(); ++i) {
    const TSoilParameter *p = params.Get(i);
    const double v = p->Value();
    edits.push_back({p->ID, !p->OverrideDefault, std::isnan(v) ? QString() : QString::number(v)});
  }
  return edits;
}

int indexOf(const TSoilBar &bar, const TClassificationLayer *layer)
{
  return bar.IndexOf(layer);
}

} // namespace

// A header value that is not finite or not above 0 gives 0, so the thickness checks lose their
// minimum instead of comparing against NaN.
double ReadingInterval(const TDaneSondowania &test)
{
  const double h = HeaderNumber(&test, 359);
  return std::isfinite(h) && h > 0 ? h : 0.0;
}

TClassification *SoilBarClassification(const TDaneSondowania &test)
{
  return ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(test.MethodID()) : nullptr;
}

// "Edit layer" -----------------------------------------------------------------------------------

TLayerEdit LayerEditValues(const TDaneSondowania &test, int layerIndex)
{
  TLayerEdit edit;
  const TSoilBar *bar = test.SoilBar();
  const TClassificationLayer *layer = bar ? bar->Get(layerIndex) : nullptr;
  // A missing layer leaves the struct's defaults, with no soil selected.
  if (!layer)
    return edit;
  edit.Top = layer->Top;
  edit.Bottom = layer->Bottom();
  edit.Description = layer->Opis;
  edit.ShowDescription = layer->ShowDescription;
  const TClassification *method = SoilBarClassification(test);
  // A soil number the classification does not have falls back to its first soil, so the dialog
  // opens with a selection; OK without a change then gives the layer that soil.
  if (method && method->Soils().Count() > 0)
    edit.SoilNumber = soilOf(method, layer->NrKlasy) ? layer->NrKlasy : method->Soils().Get(0)->Number;
  edit.GeoEngSymbol = layer->GeoEngineerLayer;
  edit.GeoTechSymbol = layer->GeoTechnicalLayer;
  edit.Parameters = parameterEdits(*layer);
  edit.DefaultSoilType = layer->UseDefaultSoilType;
  edit.SoilType = layer->GetSoilType();
  return edit;
}

// All checks run on the wanted top and bottom before the first store. The neighbours then give
// way: the layer above gets a new bottom and the one below a new top, each keeping at least one
// reading interval, while their outer boundaries stay.
QString EditLayerOK(TDaneSondowania &test, int layerIndex, const TLayerEdit &edit)
{
  TSoilBar *bar = test.SoilBar();
  TClassificationLayer *layer = bar ? bar->Get(layerIndex) : nullptr;
  if (!layer)
    return QStringLiteral("Select soil type");
  TClassificationLayer *above = bar->Get(layerIndex - 1);
  TClassificationLayer *below = bar->Get(layerIndex + 1);
  const double h = ReadingInterval(test);
  // The first layer's top field is disabled: its top stays.
  const double top = above ? edit.Top : layer->Top;
  const double bottom = edit.Bottom;

  // Written as a negation so that a NaN depth is refused too. It also stops equal depths, which
  // the next check would pass when the interval is 0.
  if (!(bottom > top))
    return QStringLiteral("Top value cannot be greater than bottom value");
  // With an interval of 0.02, a layer from 1.00 to 1.02 passes even if the subtraction comes out
  // slightly below 0.02.
  if (bottom - top < h - kEps)
    return QStringLiteral("Thickness of layer cannot be lower than measurement distance");
  if (above) {
    // Leaves the upper layer one interval: if it starts at 1.00 and the interval is 0.02, this top
    // must be 1.02 or deeper.
    if (top < above->Top + h - kEps)
      return QStringLiteral("Top layer value - %1 - cannot be lower than top value (%2) of upper layer")
          .arg(f2(top), f2(above->Top));
    if (below && top > below->Bottom() - h + kEps)
      return QStringLiteral("Top layer value - %1 - cannot be greater than top value (%2) of lower layer")
          .arg(f2(top), f2(below->Bottom()));
  }
  // With no layer below, the bottom has no lower limit here and the end of the column moves with
  // it.
  if (below) {
    if (above && bottom < above->Top + 2 * h - kEps)
      return QStringLiteral("Bottom layer value - %1 - cannot be lower than top value (%2) of upper layer")
          .arg(f2(bottom), f2(above->Top));
    if (bottom > below->Bottom() - h + kEps)
      return QStringLiteral("Bottom layer value - %1 - cannot be greater than top value (%2) of lower layer")
          .arg(f2(bottom), f2(below->Bottom()));
  }
  const TClassification *method = SoilBarClassification(test);
  const TClassificationSoil *soil = soilOf(method, edit.SoilNumber);
  // Past this check both soil and method are non-null, which the stores below rely on.
  if (!soil)
    return QStringLiteral("Select soil type");

  layer->Opis = edit.Description;
  layer->ShowDescription = edit.ShowDescription;
  layer->Top = top;
  layer->SetBottom(bottom);
  if (above)
    above->SetBottom(top);
  if (below) {
    // The bottom is read before Top moves and set again afterwards, because moving Top alone would
    // shift the bottom too. A layer from 2.00 to 3.00 whose top moves to 2.40 must end up 0.60
    // thick, not reach down to 3.40.
    const double oldBottom = below->Bottom();
    below->Top = bottom;
    below->SetBottom(oldBottom);
  }
  // The description from the dialog is already stored, so the new soil's name must not replace it.
  if (soil->Number != layer->NrKlasy)
    giveSoil(*layer, *soil, false);
  bar->SetLayerSymbol(edit.GeoEngSymbol, ltGeoEng, layer);
  bar->SetLayerSymbol(edit.GeoTechSymbol, ltGeoTech, layer);
  // For classification number 99 the override flags and the soil type stay untouched, while the
  // parameter values are still stored.
  const bool hole = method->Number() == 99;
  applyParameters(*layer, edit.Parameters, hole);
  if (!hole) {
    layer->UseDefaultSoilType = edit.DefaultSoilType;
    if (!edit.DefaultSoilType)
      layer->SetSoilType(edit.SoilType);
  }
  test.UstawKanalSlupka();
  return {};
}

// "Edit soil bar" --------------------------------------------------------------------------------

TSoilEditSwitches TSoilEditSwitches::Read(const IniFile &ini)
{
  TSoilEditSwitches s;
  s.SaveSettings = ini.readBool(u"SoilEdit", u"SaveSettings", false);
  s.ChannelUpdate = s.SaveSettings && ini.readBool(u"SoilEdit", u"ChannelUpdate", false);
  return s;
}

void TSoilEditSwitches::Write(IniFile &ini) const
{
  // ChannelUpdate is written even while SaveSettings is off; Read then ignores it.
  ini.writeBool(QStringLiteral("SoilEdit"), QStringLiteral("ChannelUpdate"), ChannelUpdate);
  ini.writeBool(QStringLiteral("SoilEdit"), QStringLiteral("SaveSettings"), SaveSettings);
}

std::vector<TSoilBarRowEdit> SoilBarRows(const TDaneSondowania &test)
{
  std::vector<TSoilBarRowEdit> rows;
  const TSoilBar *bar = test.SoilBar();
  // Row i belongs to layer i, and EditSoilBarOK relies on that order when it stores.
  for (int i = 0; bar && i < bar->Count(); ++i) {
    const TClassificationLayer *layer = bar->Get(i);
    rows.push_back({f2(layer->Top), f2(layer->Thickness), layer->NrKlasy, parameterEdits(*layer)});
  }
  return rows;
}

QString EditSoilBarOK(TDaneSondowania &test, const std::vector<TSoilBarRowEdit> &rows,
                      const TSoilEditSwitches &switches)
{
  TSoilBar *bar = test.SoilBar();
  // Rows and layers are matched by index; a surplus on either side is left alone.
  const int n = bar ? std::min(bar->Count(), int(rows.size())) : 0;
  std::vector<std::pair<double, double>> depths;
  for (int i = 0; i < n; ++i) {
    const double top = parseNumber(rows[size_t(i)].Top);
    if (std::isnan(top))
      return QStringLiteral("Error in row %1. Top depth cannot be empty").arg(i + 1);
    if (i > 0) {
      // Each top must meet the end of the row before, taken from the edited texts: top 1.20 with
      // thickness 0.80 asks for 2.00 here. In the message, i and i + 1 are the one-based numbers
      // of the upper and the current row.
      const double previousBottom = depths.back().first + depths.back().second;
      if (std::abs(top - previousBottom) > 1e-6)
        return QStringLiteral("Error in row %1 or %2. Bottom of layer %1 is different than top of layer %2")
            .arg(i)
            .arg(i + 1);
    }
    const double thickness = parseNumber(rows[size_t(i)].Thickness);
    if (std::isnan(thickness))
      return QStringLiteral("Error in row %1. Thickness cannot be empty").arg(i + 1);
    depths.emplace_back(top, thickness);
  }
  // The column ends where the last row ends and the test at its last reading; either is 0 when
  // there is nothing to take it from.
  const double barDepth = depths.empty() ? 0.0 : depths.back().first + depths.back().second;
  const double testDepth = test.Count() > 0 ? test.Glebokosc()->Get(test.Count() - 1) : 0.0;
  if (std::abs(barDepth - testDepth) > 1e-6) {
    const QString text =
        QStringLiteral(
            "Depth of test (%1) is different than depth of soilbar (%2). Are you sure to continue?")
            .arg(QString::number(testDepth, 'f', 3), QString::number(barDepth, 'f', 3));
    // Nothing is stored yet, so declining changes nothing. The question itself is returned as the
    // refusal, because an empty text would mean success.
    if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) != ui::Yes)
      return text;
  }
  // The edited depths and soils are stored with the parameters: dropping them would lose the
  // user's correction of the column after it passed every check.
  const TClassification *method = SoilBarClassification(test);
  for (int i = 0; i < n; ++i) {
    TClassificationLayer *layer = bar->Get(i);
    layer->Top = depths[size_t(i)].first;
    layer->Thickness = depths[size_t(i)].second;
    const int soilNumber = rows[size_t(i)].SoilNumber;
    // A number the classification does not have is ignored. A changed soil also brings its name as
    // the description, unlike in EditLayerOK.
    if (soilNumber != layer->NrKlasy)
      if (const TClassificationSoil *soil = soilOf(method, soilNumber))
        giveSoil(*layer, *soil, true);
    applyParameters(*layer, rows[size_t(i)].Parameters, false);
  }
  // With the switch off, the channel keeps its old values although the layers have changed.
  if (switches.ChannelUpdate)
    test.UstawKanalSlupka();
  // Reached only once the rows were accepted, so a refused edit does not save the switches.
  if (const QString path = sharedpaths::ProgramIniFile(); !path.isEmpty())
    UpdateIniFile(path, [&](IniFile &ini) { switches.Write(ini); });
  return {};
}

// Splitting and joining --------------------------------------------------------------------------

double SplitDropDepth(const TClassificationLayer &layer, double interval, double dropped)
{
  // A result on the layer's own top or bottom is no valid split; SplitLayerAt refuses it.
  return RoundToStepClamped(dropped, interval, layer.Top, layer.Bottom());
}

bool CanSplitLayer(const TDaneSondowania &test, const TClassificationLayer *layer)
{
  // Two parts need one interval each: at 0.02 a layer of 0.04 can be split and one of 0.03 cannot.
  return layer && SoilBarClassification(test) && layer->Thickness >= 2 * ReadingInterval(test) - kEps;
}

bool SplitLayerAt(TDaneSondowania &test, TClassificationLayer *layer, double depth, int upperSoil,
                  int lowerSoil)
{
  TSoilBar *bar = test.SoilBar();
  // A layer of another column must be stopped here: with index -1 the new part would be inserted
  // at position 0.
  if (!bar || !CanSplitLayer(test, layer) || indexOf(*bar, layer) < 0)
    return false;
  const double h = ReadingInterval(test);
  const TClassification *method = SoilBarClassification(test);
  const TClassificationSoil *upper = soilOf(method, upperSoil);
  const TClassificationSoil *lower = soilOf(method, lowerSoil);
  // Taken before the layer is shortened, since the lower part has to end there.
  const double bottom = layer->Bottom();
  // The strict comparisons matter when the interval is 0, where the thickness checks alone would
  // let an empty part through. They also refuse a NaN depth.
  if (!upper || !lower || depth - layer->Top < h - kEps || bottom - depth < h - kEps ||
      !(depth > layer->Top) || !(depth < bottom))
    return false;
  auto part = std::make_unique<TClassificationLayer>(bar, -1);
  // The part starts from the original, so its own depths and soil have to be set after Assign.
  part->Assign(layer);
  part->Top = depth;
  part->SetBottom(bottom);
  giveSoil(*part, *lower, true);
  layer->SetBottom(depth);
  giveSoil(*layer, *upper, true);
  // Splitting 1.00 to 2.00 at 1.40 leaves 1.00 to 1.40 here and puts 1.40 to 2.00 right behind it,
  // which keeps the depth order. The column takes ownership of the part.
  bar->Insert(indexOf(*bar, layer) + 1, std::move(part));
  test.UstawKanalSlupka();
  return true;
}

namespace
{

// Entries must not be null, as their tops are read directly.
void sortByTop(std::vector<TClassificationLayer *> &layers)
{
  std::stable_sort(
      layers.begin(), layers.end(),
      [](const TClassificationLayer *a, const TClassificationLayer *b) { return a->Top < b->Top; });
}

QString layerLine(const TClassificationLayer &layer)
{
  return QStringLiteral("%1 - %2, %3").arg(f2(layer.Top), f2(layer.Bottom()), layer.Opis);
}

} // namespace

bool LayersJoinable(const TSoilBar &bar, std::vector<TClassificationLayer *> selected)
{
  if (selected.size() < 2)
    return false;
  // The user may select in any order, so the copy is sorted before positions are compared: 2, 3, 4
  // can be joined, 2 and 4 cannot. A layer listed twice fails as well, because its index does not
  // grow.
  sortByTop(selected);
  for (size_t i = 1; i < selected.size(); ++i) {
    const int previous = indexOf(bar, selected[i - 1]);
    if (previous < 0 || indexOf(bar, selected[i]) != previous + 1)
      return false;
  }
  return true;
}

bool MergeLayers(TDaneSondowania &test, std::vector<TClassificationLayer *> selected,
                 TClassificationLayer *result)
{
  TSoilBar *bar = test.SoilBar();
  if (!bar || !LayersJoinable(*bar, selected))
    return false;
  if (!result || std::find(selected.begin(), selected.end(), result) == selected.end()) {
    ui::showMessage(QStringLiteral("Select result layer first"));
    return false;
  }
  // LayersJoinable sorted only its own copy; without sorting here, front and back would not give
  // the full range.
  sortByTop(selected);
  const double top = selected.front()->Top;
  const double bottom = selected.back()->Bottom();
  QStringList lines{QStringLiteral("Old layers:")};
  for (const TClassificationLayer *layer : selected)
    lines << layerLine(*layer);
  lines << QString() << QStringLiteral("New layer:")
        << QStringLiteral("%1 - %2, %3").arg(f2(top), f2(bottom), result->Opis);
  // "Continue" and "Break".
  if (ui::ask(lines.join(QLatin1Char('\n')), ui::Ok | ui::Cancel) != ui::Ok)
    return false;
  const int before = bar->Count();
  // The result layer is stretched over the range and keeps its soil and description: joining 1.00
  // to 1.50 with 1.50 to 2.20 gives one layer from 1.00 to 2.20.
  result->Top = top;
  result->SetBottom(bottom);
  for (TClassificationLayer *layer : selected)
    if (layer != result)
      bar->Remove(layer);
  test.UstawKanalSlupka();
  return bar->Count() < before;
}

// Symbol tables ----------------------------------------------------------------------------------

QString LayerSymbolsOK(const std::vector<TSymbolRow> &rows)
{
  // Stops at the first bad row, so a duplicate is reported where it first appears. The count
  // includes the row itself, hence more than one.
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString &s = rows[i].Shortcut;
    if (s.isEmpty())
      return QStringLiteral("Shortcut cannot be empty, Row %1").arg(i + 1);
    const auto same =
        std::count_if(rows.begin(), rows.end(), [&](const TSymbolRow &r) { return r.Shortcut == s; });
    if (same > 1)
      return QStringLiteral("Shortcut exists more than one time, Row %1").arg(i + 1);
  }
  return {};
}

void ApplyLayerSymbols(TLayerSymbols &list, const std::vector<TSymbolRow> &rows)
{
  // The table compares shortcuts with case, so the list must not fold "1a" and "1A" together while
  // it is rebuilt.
  const bool caseSensitive = list.CaseSensitive;
  list.CaseSensitive = true;
  list.Clear();
  for (const TSymbolRow &row : rows)
    list.AppendNew(row.Shortcut, row.Name);
  // Restored only after the rows are in, as folding would otherwise apply to them.
  list.CaseSensitive = caseSensitive;
}

// Layer commands ---------------------------------------------------------------------------------

namespace
{

QString quoted(const QString &s)
{
  return QLatin1Char('"') + s + QLatin1Char('"');
}

bool askYes(const QString &text)
{
  return ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Confirmation, ui::Yes) == ui::Yes;
}

} // namespace

bool ConnectToLayerAbove(TDaneSondowania &test, TClassificationLayer *layer)
{
  TSoilBar *bar = test.SoilBar();
  const int i = bar ? indexOf(*bar, layer) : -1;
  // The first layer, an unknown layer and a missing column all end as false without a question.
  TClassificationLayer *above = i > 0 ? bar->Get(i - 1) : nullptr;
  if (!above || !askYes(QStringLiteral("Would you like to remove layer ") + quoted(layer->Opis) +
                        QStringLiteral(" and resize layer ") + quoted(above->Opis) + QStringLiteral("?")))
    return false;
  // The bottom has to be read before Remove takes the layer out.
  above->SetBottom(layer->Bottom());
  bar->Remove(layer);
  test.UstawKanalSlupka();
  return true;
}

bool ConnectToLayerBelow(TDaneSondowania &test, TClassificationLayer *layer)
{
  TSoilBar *bar = test.SoilBar();
  const int i = bar ? indexOf(*bar, layer) : -1;
  // The test on i keeps an unknown layer, index -1, from taking layer 0 as its neighbour.
  TClassificationLayer *below = i >= 0 ? bar->Get(i + 1) : nullptr;
  if (!below || !askYes(QStringLiteral("Would you like to remove layer ") + quoted(layer->Opis) +
                        QStringLiteral(" and resize layer ") + quoted(below->Opis) + QStringLiteral("?")))
    return false;
  // The top moves up by as much as the thickness grows, so the lower end stays: 2.00 to 3.00
  // taking over 1.50 to 2.00 becomes 1.50 thick and still ends at 3.00.
  below->Top = layer->Top;
  below->Thickness += layer->Thickness;
  bar->Remove(layer);
  test.UstawKanalSlupka();
  return true;
}

bool DivideBetweenNeighbours(TDaneSondowania &test, TClassificationLayer *layer)
{
  TSoilBar *bar = test.SoilBar();
  const int i = bar ? indexOf(*bar, layer) : -1;
  TClassificationLayer *above = i > 0 ? bar->Get(i - 1) : nullptr;
  TClassificationLayer *below = i >= 0 ? bar->Get(i + 1) : nullptr;
  if (!above || !below ||
      !askYes(QStringLiteral("Would you like to remove layer ") + quoted(layer->Opis) +
              QStringLiteral(" and split between layers ") + quoted(above->Opis) + QStringLiteral(" and ") +
              quoted(below->Opis) + QStringLiteral("?")))
    return false;
  const double nan = std::nan("");
  // The upper share is rounded to the reading interval and the lower layer takes the rest, so no
  // thickness is lost: 0.05 at an interval of 0.02 halves to 0.025 and is shared as 0.02 and 0.03.
  const double half = RoundToStepClamped(layer->Thickness / 2, ReadingInterval(test), nan, nan);
  above->Thickness += half;
  // Read from the upper layer after it has grown, so that the two meet exactly.
  below->Top = above->Bottom();
  below->Thickness += layer->Thickness - half;
  bar->Remove(layer);
  test.UstawKanalSlupka();
  return true;
}

bool ChangeLayerSoil(TDaneSondowania &test, TClassificationLayer *layer, int soilNumber)
{
  const TClassificationSoil *soil = soilOf(SoilBarClassification(test), soilNumber);
  if (!layer || !soil)
    return false;
  const QString text =
      QStringLiteral("Would you like to change soil type for layer ") +
      quoted(QStringLiteral("%1-%2 %3").arg(f2(layer->Top), f2(layer->Bottom()), layer->Opis)) +
      QStringLiteral(" to ") + quoted(soil->Name) + QStringLiteral("?");
  if (!askYes(text))
    return false;
  // The soil's name replaces the description, including one typed by hand; the depths stay.
  giveSoil(*layer, *soil, true);
  test.UstawKanalSlupka();
  return true;
}

bool SetLayerSymbolCommand(TDaneSondowania &test, TClassificationLayer *layer, TLayersType kind,
                           const QString &symbol)
{
  TSoilBar *bar = test.SoilBar();
  if (!bar)
    return false;
  bar->SetLayerSymbol(symbol, kind, layer);
  // Asked after the change, because clearing the last symbol of a kind hides its bar. Depths and
  // soils are untouched, so channel 30 needs no refill.
  const bool visible = kind == ltGeoEng ? bar->GeoEngBarAvailable() : bar->GeotechnicalBarAvailable();
  if (GlobalCFG)
    (kind == ltGeoEng ? GlobalCFG->GeoEngBarVisible : GlobalCFG->GeoTechnicalBarVisible) = visible;
  return visible;
}
