/*
 * Gives each test an empty drawing and a plan bound to it, plus a list of holes to fill. A test
 * calls addHole first and then passes the list to the plan's Initialize, after which marker
 * reaches the results.
 */
#pragma once
// A plan over a drawing of its own, with holes placed at chosen X, Y and Z.
#include "CadApi.h"
#include "CrossHole.h"
#include "MapModelWorld.h"
#include "PlanView.h"

#include <memory>

class PlanWorld : public MapModelWorld
{
protected:
  void SetUp() override
  {
    MapModelWorld::SetUp();
    dwg = CadCreate();
    plan = std::make_unique<TEntities_CrossLine>();
    plan->hDwg = dwg;
  }
  void TearDown() override
  {
    // The plan goes before the drawing it works on.
    plan.reset();
    CadDelete(dwg);
    MapModelWorld::TearDown();
  }
  TCPTCross_Hole *addHole(const QString &name, double x, double y, double z, double road = NAN)
  {
    auto hole = std::make_unique<TCPTCross_HoleFile>();
    hole->Name = name;
    hole->X = x;
    hole->Y = y;
    hole->Z = z;
    hole->RoadCoordinate = road;
    return holes.Add(std::move(hole));
  }
  // Counts markers, not holes, so the index shifts when a hole gets no marker; a bad index throws.
  TEntities_CrossLineHole *marker(int i) const { return plan->Holes.at(std::size_t(i)).get(); }
  static void textPoint(int hText, double &x, double &y)
  {
    double z;
    CadTextGetPoint(hText, &x, &y, &z);
  }

  int dwg = 0;
  TCPTCross_Holes holes;
  std::unique_ptr<TEntities_CrossLine> plan;
};
