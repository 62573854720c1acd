/*
 * Checks which file actions are enabled for tests of different content. One test is prepared for
 * each kind of content, the states are computed while the case table is built, and the loop then
 * looks up the listed actions. An action in neither list of a row is not checked.
 */
#include "FileActions.h"

#include "DaneSondowania.h"

#include <gtest/gtest.h>

namespace
{
using A = TFileAction;

// Channel 1 is created without values of its own; the depths alone are filled, 0.02 m apart.
void Readings(TDaneSondowania &test, int count)
{
  test.SetCount(count);
  test.NewChannel(1);
  for (int i = 0; i < count; ++i)
    test.Glebokosc()->SetValue(i, 0.02 * i);
}
} // namespace

TEST(FileActions, StatesFollowTheTest)
{
  TDaneSondowania headerOnly;
  TDaneSondowania readings;
  Readings(readings, 10);
  TDaneSondowania multi;
  Readings(multi, 10);
  // Same readings as the plain case, so a difference in fileSave comes from the source alone.
  multi.Source = cptMultiFile;
  TDaneSondowania dissipation;
  dissipation.NewDissipation();
  TDaneSondowania vane;
  // One vane test in the hole is enough to turn adding off and removing on, the reverse of the
  // header-only row.
  vane.VaneHole->AppendTest(10, 1.5);

  struct Case {
    const char *name;
    TFileActionStates states;
    std::vector<A> on;
    std::vector<A> off;
  };
  const Case cases[] = {
      {"no test",
       DisableFileActions(),
       {A::filePageSetup, A::fileBatchPrinting, A::interpFormulas, A::macroM5, A::macroM7},
       {A::fileSave, A::filePrint, A::fileSaveAs, A::fileOpenFromDB, A::editHeader, A::interpClass}},
      {"header only",
       EnableFileActions(headerOnly),
       {A::editHeader, A::fileSaveAs, A::filePrint, A::fileSave, A::dataPiezometers, A::dataDMT,
        A::editVaneAdd},
       {A::interpClass, A::dataCopy, A::dataShift, A::macroM1, A::macroM2, A::macroM3, A::macroM4, A::macroM6,
        A::graphDissipation, A::editVaneRemove, A::fileOpenFromDB, A::dataCut}},
      {"readings",
       EnableFileActions(readings),
       {A::interpClass, A::dataCopy, A::macroM4, A::interpEval, A::viewFlags, A::dataDerivativeCalculation},
       {A::dataTansitionZones, A::fileOpenFromDB, A::dataCut}},
      {"transition zones on", EnableFileActions(readings, true), {A::dataTansitionZones}, {}},
      {"multi-test source", EnableFileActions(multi), {A::fileSaveAs, A::filePrint}, {A::fileSave}},
      {"dissipation", EnableFileActions(dissipation), {A::graphDissipation}, {A::interpClass}},
      {"vane", EnableFileActions(vane), {A::editVaneRemove}, {A::editVaneAdd}},
  };
  for (const Case &c : cases) {
    for (A action : c.on)
      EXPECT_TRUE(c.states[action]) << c.name << ": " << FileActionName(action).toStdString();
    for (A action : c.off)
      EXPECT_FALSE(c.states[action]) << c.name << ": " << FileActionName(action).toStdString();
  }
}
