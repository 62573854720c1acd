#pragma once
// What the formulas need to know of the classification methods, which live in a library above
// this one: the methods' numbers and names in the order of the program's classification list,
// and the names of their soils. Start-up points this at the program's list; without a source a
// formula knows only the entry that ignores the classification.
#include <QString>
#include <vector>

struct TFormulaClassificationMethod {
  int Nr = 0;
  QString Name;
};

class TFormulaClassificationSource
{
public:
  virtual ~TFormulaClassificationSource() = default;
  virtual std::vector<TFormulaClassificationMethod> Methods() const = 0;
  virtual bool HasMethod(int methodNr) const = 0;
  // The name of soil soilNr of the method; empty for a soil the method does not have.
  virtual QString SoilName(int methodNr, int soilNr) const = 0;
};

// Null until start-up (or a test) sets one; not owned.
TFormulaClassificationSource *FormulaClassifications();
void SetFormulaClassifications(TFormulaClassificationSource *source);
