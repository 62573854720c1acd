/*
 * Turns facts about a test into one on/off flag per command, and maps each command to its text
 * name. The flags are built in layers: the no-test state comes first, then the commands a loaded
 * test allows, then those that depend on readings, dissipation tests or vane data. Nothing is kept
 * between calls, so the caller has to ask again after the test changes. The enum value is the
 * index into both the flags and the names, which ties their order together.
 */
#include "FileActions.h"

#include "ProgramIni.h"

#include "DaneSondowania.h"

#include <initializer_list>

namespace
{
using A = TFileAction;

void set(TFileActionStates &states, std::initializer_list<A> actions, bool enabled)
{
  for (A action : actions)
    states[action] = enabled;
}
} // namespace

QString FileActionName(TFileAction action)
{
  // Indexed by the enum value, so the entries must stand in the order of TFileAction. An entry
  // inserted in one list but not at the same place in the other would shift every later name.
  static const char *const names[] = {"fileOpenFromDB",
                                      "fileSave",
                                      "fileSaveAs",
                                      "fileClose",
                                      "fileExport",
                                      "fileAppend",
                                      "filePrint",
                                      "fileReport",
                                      "filePageSetup",
                                      "fileBatchPrinting",
                                      "editHeader",
                                      "editWaterLevels",
                                      "editDissipationTests",
                                      "interpClass",
                                      "interpUnitWeight",
                                      "editTable",
                                      "graphGraph",
                                      "graphPentaraStandard",
                                      "graphDutchStandard",
                                      "traceGraph",
                                      "traceClass",
                                      "traceDissipation",
                                      "dataCopy",
                                      "dataShift",
                                      "dataIntegration",
                                      "dataZeroSpikesReduction",
                                      "dataSmoothing",
                                      "dataReduction",
                                      "dataCut",
                                      "dataMeanInIntervals",
                                      "dataPiezometers",
                                      "dataDMT",
                                      "dataPolynomials",
                                      "dataDerivativeCalculation",
                                      "dataTansitionZones",
                                      "macroM1",
                                      "macroM2",
                                      "macroM3",
                                      "macroM4",
                                      "macroM5",
                                      "macroM6",
                                      "macroM7",
                                      "interpEval",
                                      "interpSoilEdit",
                                      "interpFormulas",
                                      "graphLoadTemplate",
                                      "graphSaveTemplate",
                                      "viewFlags",
                                      "graphDissipation",
                                      "graphClassCloud",
                                      "editVaneAdd",
                                      "editVaneRemove"};
  // Catches a missing or surplus name at compile time; it cannot notice two names that are
  // swapped.
  static_assert(sizeof(names) / sizeof(names[0]) == FileActionCount);
  // The argument must be a real command: TFileAction::Count lies one past the last name.
  return QString::fromLatin1(names[int(action)]);
}

TFileActionStates DisableFileActions()
{
  TFileActionStates states;
  // Everything is switched off first, so a command newly added to the enum stays off until one of
  // the lists names it.
  states.Enabled.fill(false);
  set(states, {A::filePageSetup, A::fileBatchPrinting, A::interpFormulas, A::macroM5, A::macroM7}, true);
  return states;
}

TFileActionStates EnableFileActions(const TDaneSondowania &test)
{
  // The switch is read at the call, so a change in the program settings shows the next time the
  // states are built.
  return EnableFileActions(test, ProgramIni().TransitionZonesEnabled);
}

TFileActionStates EnableFileActions(const TDaneSondowania &test, bool transitionZones)
{
  // Starting from the no-test state means a command that is not named below keeps its value from
  // there.
  TFileActionStates states = DisableFileActions();
  const bool readings = test.Count() > 0;
  // A test out of a multi-test file cannot be saved with plain Save; Save As stays on for it.
  const bool single = test.Source != cptMultiFile;
  states[A::fileSave] = single;
  set(states, {A::fileSaveAs,         A::fileClose,         A::fileExport,        A::fileAppend,
               A::filePrint,          A::filePageSetup,     A::fileReport,        A::editHeader,
               A::editWaterLevels,    A::editTable,         A::graphGraph,        A::graphPentaraStandard,
               A::graphDutchStandard, A::traceGraph,        A::traceDissipation,  A::editDissipationTests,
               A::dataPiezometers,    A::dataDMT,           A::graphLoadTemplate, A::graphSaveTemplate,
               A::interpFormulas,     A::fileBatchPrinting, A::macroM5,           A::macroM7},
      true);
  set(states,
      {A::interpClass,
       A::interpUnitWeight,
       A::traceClass,
       A::dataCopy,
       A::dataShift,
       A::dataIntegration,
       A::dataZeroSpikesReduction,
       A::dataSmoothing,
       A::dataReduction,
       A::dataMeanInIntervals,
       A::dataPolynomials,
       A::dataDerivativeCalculation,
       A::macroM1,
       A::macroM2,
       A::macroM3,
       A::macroM4,
       A::macroM6,
       A::interpEval,
       A::interpSoilEdit,
       A::viewFlags,
       A::graphClassCloud},
      readings);
  // Needs both conditions: the program-wide switch alone does not help a test without readings.
  states[A::dataTansitionZones] = transitionZones && readings;
  states[A::graphDissipation] = test.DissCount() > 0;
  // A vane hole without entries counts as no vane data. Exactly one of the two commands is on:
  // with 0 entries Add is offered, with 2 entries Remove.
  const bool vane = test.VaneHole && test.VaneHole->Count() > 0;
  states[A::editVaneAdd] = !vane;
  states[A::editVaneRemove] = vane;
  return states;
}
