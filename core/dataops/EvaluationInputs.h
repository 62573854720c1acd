#pragma once
// The inputs of the evaluations as the option, soil-attribute and depth-parameter dialogs store
// them: which soils an evaluation applies to, the soils' parameters per classification, and the
// parameter profiles over depth that become channels 61 to 65.
#include "Eval.h"

#include <QString>

#include <array>
#include <vector>

class TClassification;
class TDaneSondowania;
class TEvalParameterDepth;

// Evaluation options --------------------------------------------------------------------------

// "[3,3,5]" and "3,x,5" give 3, 5: whole numbers only, each once, in order of appearance.
std::vector<int> ParseSoilNumbersCell(const QString &text);
// "[f,c]" gives fine and coarse; a piece that is no known letter gives Unknown; empty gives none.
TSoilTypeValues ParseSoilTypesCell(const QString &text);
QString SoilNumbersCell(const std::vector<int> &numbers);
QString SoilTypesCell(const TSoilTypeValues &types);

struct TEvaluationOptionRow {
  QString SoilNumbers;
  QString SoilTypes;
  TEvalCalculationMode Mode = evcmUseSoilTypesIfNumbersIsEmpty;
};
// OK of the options: each row (in list order) into its evaluation's configuration for the
// classification, then the configuration file is written. False when writing failed.
bool ApplyEvaluationOptions(TListaOcen &list, const TClassification *classification,
                            const std::vector<TEvaluationOptionRow> &rows);

// Soil attributes ------------------------------------------------------------------------------

struct TSoilAttributeRow {
  QString Name;
  TSoilTypeValue SoilType = stUnknown;
  QString UnitWeight;
  QString Scale;
  std::array<QString, 5> Parameters; // IDs 0..4
  int Color = -1;                    // style colour, -1 keeps it
  int HatchID = -1;                  // -1 keeps it
  QString BitmapPath;                // style image file name, empty for none
};
// The message of the first row that cannot be stored (empty unit weight, scale not above 0), empty
// when every row can: the soil attributes dialog checks all its rows before it stores any.
QString CheckSoilAttributes(const std::vector<TSoilAttributeRow> &rows);
// Stores the rows (one per soil, in soil order) into the classification and the soils' drawing
// styles; stops at the first failing row and returns its message.
QString StoreSoilAttributes(TClassification &classification, const std::vector<TSoilAttributeRow> &rows);

// Evaluation parameters by depth ---------------------------------------------------------------

// OK of the dialog: the first copy that is not usable is offered for correction ("Parameter ... is
// incomplete. Do you want to correct it?"); returns its index on Yes, -1 when the dialog may close.
int EvalParametersToCorrect(const std::array<TEvalParameterDepth, 5> &copies);
// Copies the five parameters into the test and, with saveToChannels, writes each usable profile
// into channel 61 + i at every reading (removing the channel of an unusable one).
void ApplyEvalParametersByDepth(TDaneSondowania &test, const std::array<TEvalParameterDepth, 5> &copies,
                                bool saveToChannels);
