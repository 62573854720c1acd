#pragma once
// Editing the soil column by hand: one layer's depths, soil, description, symbols and parameters;
// the whole column's rows; splitting and joining layers; the symbol tables; and the layer commands
// of the chart's popup. Each OK check returns the first refusal text (empty when accepted) and
// changes nothing when it refuses; after a change, channel 30 is refilled from the column.
#include "ClassificationLayers.h"

#include <QString>

#include <optional>
#include <vector>

class IniFile;
class TClassification;
class TDaneSondowania;
class TLayerSymbols;
class TSoilBar;

// The reading interval of the test (header field 359, metres); 0 when unset.
double ReadingInterval(const TDaneSondowania &test);
// The classification of the test's soil column (by its MethodID), nil when none.
TClassification *SoilBarClassification(const TDaneSondowania &test);

// "Edit layer" -----------------------------------------------------------------------------------

struct TLayerParameterEdit {
  int ID = 0;
  bool Default = true; // "Def": the parameter takes the soil's default
  QString Value;
};

struct TLayerEdit {
  double Top = 0;
  double Bottom = 0;
  int SoilNumber = -1; // -1: no soil selected
  QString Description;
  TLayerDescriptionMode ShowDescription = ldmAuto;
  QString GeoEngSymbol;  // empty: "Not assigned"
  QString GeoTechSymbol; // empty: "Not assigned"
  std::vector<TLayerParameterEdit> Parameters;
  bool DefaultSoilType = true;
  TSoilTypeValue SoilType = stUnknown;
};

// The dialog's opening values for the layer at that index.
TLayerEdit LayerEditValues(const TDaneSondowania &test, int layerIndex);
// OK of "Edit layer": checks, then stores into the layer and its neighbours and refills channel 30.
QString EditLayerOK(TDaneSondowania &test, int layerIndex, const TLayerEdit &edit);

// "Edit soil bar" --------------------------------------------------------------------------------

struct TSoilBarRowEdit {
  QString Top;
  QString Thickness;
  int SoilNumber = -1; // -1 keeps the layer's soil
  std::vector<TLayerParameterEdit> Parameters;
};

struct TSoilEditSwitches {
  bool ChannelUpdate = false; // "Update soil channel"
  bool SaveSettings = false;  // "Remeber settings"

  // Opening state: "Update soil channel" shows its stored value only while SaveSettings is set.
  static TSoilEditSwitches Read(const IniFile &ini);
  void Write(IniFile &ini) const;
};

// The rows of the soil column, one per layer.
std::vector<TSoilBarRowEdit> SoilBarRows(const TDaneSondowania &test);
// OK of "Edit soil bar": checks the rows, asks when the column's bottom is not the test's depth,
// then stores depths, soils and parameters; refills channel 30 with "Update soil channel". The
// switches are written to the program INI file when its path is set.
QString EditSoilBarOK(TDaneSondowania &test, const std::vector<TSoilBarRowEdit> &rows,
                      const TSoilEditSwitches &switches);

// Splitting and joining --------------------------------------------------------------------------

// The depth of a dropped split line: the nearest multiple of the reading interval within the layer.
double SplitDropDepth(const TClassificationLayer &layer, double interval, double dropped);
// Whether the layer may be split (at least twice the reading interval thick, with a classification).
bool CanSplitLayer(const TDaneSondowania &test, const TClassificationLayer *layer);
// Splits at depth: the layer keeps the upper part with upperSoil and a new layer with lowerSoil is
// inserted right after it. Refused parts (thinner than the interval) give false and change nothing.
bool SplitLayerAt(TDaneSondowania &test, TClassificationLayer *layer, double depth, int upperSoil,
                  int lowerSoil);

// Whether "Join" is offered: two or more layers that follow each other in the column.
bool LayersJoinable(const TSoilBar &bar, std::vector<TClassificationLayer *> selected);
// Joins the selected layers into result (one of them) after the "Continue"/"Break" question;
// true when the column lost layers.
bool MergeLayers(TDaneSondowania &test, std::vector<TClassificationLayer *> selected,
                 TClassificationLayer *result);

// Symbol tables ----------------------------------------------------------------------------------

struct TSymbolRow {
  QString Shortcut;
  QString Name;
};
QString LayerSymbolsOK(const std::vector<TSymbolRow> &rows);
// Makes the list equal to the rows (after LayerSymbolsOK accepted them).
void ApplyLayerSymbols(TLayerSymbols &list, const std::vector<TSymbolRow> &rows);

// Layer commands of the chart popup --------------------------------------------------------------

bool ConnectToLayerAbove(TDaneSondowania &test, TClassificationLayer *layer);
bool ConnectToLayerBelow(TDaneSondowania &test, TClassificationLayer *layer);
bool DivideBetweenNeighbours(TDaneSondowania &test, TClassificationLayer *layer);
bool ChangeLayerSoil(TDaneSondowania &test, TClassificationLayer *layer, int soilNumber);
// Sets (empty: clears) the layer's symbol of that kind; returns whether any layer of the column
// still has a symbol of that kind, which becomes the settings' visibility of that bar.
bool SetLayerSymbolCommand(TDaneSondowania &test, TClassificationLayer *layer, TLayersType kind,
                           const QString &symbol);
