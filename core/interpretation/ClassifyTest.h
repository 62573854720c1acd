#pragma once
// Classifying a test on a chart: each reading is located on the chart's zone map, channel 30 takes
// the zone and runs of equal zones become the layers of the test's soil column; the stresses and
// normalised parameters are then recomputed with the zones' unit weights. The elimination of thin
// layers cleans the column afterwards.
class TClassification;
class TDaneSondowania;

// Classifies the readings at and below the predrilling depth. The caller has set the test's
// MethodID to the method's number and cleared the soil column's layers (ClassifyTest does both).
void DoClassification(const TClassification *method, TDaneSondowania *test);

// Selects the method's soil column in the test, clears its layers, classifies the test and sets the
// column's classic file extension.
void ClassifyTest(TDaneSondowania *test, const TClassification *method);

// Gives thin layers (thinner than minThickness, m) of the test's soil column to their neighbours
// and merges runs of them, re-classifying each run from its mean chart values; rebuilds channel 30.
void EliminateThinLayers(TDaneSondowania *test, double minThickness);
