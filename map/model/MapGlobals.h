#pragma once
// The map program's unit sets and their look-ups: which set measures a channel, how a unit of the
// shared unit groups of the test files maps onto a set of this program, and the temperature
// conversion that a plain coefficient cannot express.
#include "PelorUnits.h"

#include <QObject>
#include <cstdint>
#include <initializer_list>

struct TStoredUnitRow {
  std::int32_t id;
  const char16_t *name;
  const char16_t *shortcut;
  double coefficient;
};
// Fills a set with exactly these units, IDs and order (and the identity of the largest ID), as a
// stored set is read.
void LoadStoredUnitSet(TPelorUnits &set, const char *component, const char16_t *unitsName, std::int32_t main,
                       std::int32_t large, std::int32_t middle, std::int32_t small,
                       std::initializer_list<TStoredUnitRow> rows);

class TdmGlobals : public QObject
{
public:
  explicit TdmGlobals(QObject *owner = nullptr);
  ~TdmGlobals() override;
  TdmGlobals(const TdmGlobals &) = delete;
  TdmGlobals &operator=(const TdmGlobals &) = delete;

  TPelorUnits unitsDistance;
  TPelorUnits unitsForce;
  TPelorUnits unitsTime;
  TPelorUnits unitsTemperature;
  TPelorUnits unitsVelocity;
  TPelorUnits unitsReference;
  TPelorUnits unitsPressure;
  TPelorUnits unitsVoltage;
  TPelorUnits unitsConductivity;
  TPelorUnits unitsSpecificWeight;
  TPelorUnits unitsArea;
  TPelorUnits unitsVolume;
  TPelorUnits unitsAngle;
  TPelorUnits unitsConsolidationCoeff;
  TPelorUnits unitsTorque;
  TPelorUnits unitsFlow;
  TPelorUnits unitsResisitivity;
  TPelorUnits unitsSize;

  // The set that measures a channel of the test data model (0 is depth), or none.
  TPelorUnits *GetUnits(int channel);
  // A unit of the shared unit groups (group 1 to 27, index within the group) as a set of this
  // program and a unit in it; the result multiplies a value in the shared unit into the set's base
  // unit. An unknown group gives no set, leaves unitID alone and returns 1.
  double GetUnits(int group, int unitIndex, TPelorUnits *&units, std::int32_t &unitID);
};

// The program's data module while it lives (set by start-up, or by a test that makes one).
extern TdmGlobals *dmGlobals;

// The unit of the distance set in which plan and section are measured.
extern std::int32_t CurrentDistanceUnitID;

// A unit of the distance set as a coefficient; 1 while no sets are loaded or for an ID the set lacks,
// so that a stale ID never scales a plan or section to nothing.
double DistanceUnitCoefficient(std::int32_t unitID);

// A temperature stored in degrees Celsius, in the temperature unit of that ID (1 C, 2 K, 3 F).
double ConvertTemperature(std::int32_t unitID, double value);
