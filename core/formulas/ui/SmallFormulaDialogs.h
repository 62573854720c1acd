#pragma once
// The small dialogs of the formula list and editor: moving a formula to a valid destination,
// choosing the soils of a soil group, naming a formula and picking a soil group whose ranges are
// imported.
#include <QString>
#include <vector>

class TConditionalFormula;
class TFormulaList;
class TSoilsGroup;

// A soil the editor offers for a new group: "n, name" and n.
struct TAvailableSoil {
  QString text;
  int number = 0;
};
using TAvailableSoils = std::vector<TAvailableSoil>;

// Checks the soils of soilNumbers among available; on OK soilNumbers becomes the checked soils in
// list order and they leave available.
bool ShowSelectSoils(TAvailableSoils &available, std::vector<int> &soilNumbers);

// On OK name takes the text entered (never blank).
bool ShowSaveFormula(QString &name);

// Offers the soil groups of first and of every formula of list with the same reference parameter;
// on OK the chosen group's soils and ranges are appended to target.
bool ShowSelectRanges(const TConditionalFormula &first, const TFormulaList *list, TSoilsGroup &target);

// Moves the formula to a free destination of the user's choice; on OK its destination, output
// group and unit have changed. False for no formula or when the user gave it up.
bool ShowFormulaConversion(TConditionalFormula *formula, const TFormulaList &list);
