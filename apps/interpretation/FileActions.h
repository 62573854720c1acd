#pragma once
// Which commands of the interpretation program a test allows: a pure function of the test, so the
// window only applies the states to its actions.
#include <QString>

#include <array>

class TDaneSondowania;

enum class TFileAction {
  fileOpenFromDB,
  fileSave,
  fileSaveAs,
  fileClose,
  fileExport,
  fileAppend,
  filePrint,
  fileReport,
  filePageSetup,
  fileBatchPrinting,
  editHeader,
  editWaterLevels,
  editDissipationTests,
  interpClass,
  interpUnitWeight,
  editTable,
  graphGraph,
  graphPentaraStandard,
  graphDutchStandard,
  traceGraph,
  traceClass,
  traceDissipation,
  dataCopy,
  dataShift,
  dataIntegration,
  dataZeroSpikesReduction,
  dataSmoothing,
  dataReduction,
  dataCut,
  dataMeanInIntervals,
  dataPiezometers,
  dataDMT,
  dataPolynomials,
  dataDerivativeCalculation,
  dataTansitionZones,
  macroM1,
  macroM2,
  macroM3,
  macroM4,
  macroM5,
  macroM6,
  macroM7,
  interpEval,
  interpSoilEdit,
  interpFormulas,
  graphLoadTemplate,
  graphSaveTemplate,
  viewFlags,
  graphDissipation,
  graphClassCloud,
  editVaneAdd,
  editVaneRemove,
  Count
};
constexpr int FileActionCount = int(TFileAction::Count);

struct TFileActionStates {
  std::array<bool, FileActionCount> Enabled{};
  bool operator[](TFileAction action) const { return Enabled[std::size_t(action)]; }
  bool &operator[](TFileAction action) { return Enabled[std::size_t(action)]; }
};

// The action's object name ("fileSave" ...).
QString FileActionName(TFileAction action);

// No test: everything that needs one is off; Page Setup and the commands that never depend on a
// test (formulas, batch printing, M5, M7) are on.
TFileActionStates DisableFileActions();
// The states for a loaded test. transitionZones is the program-wide transition-zones switch.
TFileActionStates EnableFileActions(const TDaneSondowania &test, bool transitionZones);
// The same with the program's transition-zones switch (sondrel.ini, off unless set).
TFileActionStates EnableFileActions(const TDaneSondowania &test);
