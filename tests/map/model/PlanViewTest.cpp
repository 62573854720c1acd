/*
 * Exercises the plan view as a whole: markers built from holes, the section line in its different
 * styles, unit changes, and the answer given when an entity is about to be erased. Initialize
 * turns the hole list into markers, SetCrossStyle selects how the line is made, and then either
 * ChangeBrokenLineHole or segments with DrawCrossLine produce the polyline held in hCrossLine.
 * Results are checked both in the plan's own data and in the drawing, read back through the Cad
 * functions. GenerateCross closes the path by turning the line into a section with hole positions.
 */
#include "PlanView.h"

#include "PelorCompression.h"
#include "PlanWorld.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <sys/stat.h>

namespace
{
class PlanViewTest : public PlanWorld
{
protected:
  // Reads the line from the drawing, not from the plan's data. The vertices come back in reverse:
  // a line drawn from (0, 0) to (30, 40) lists (30, 40) first, so expected values are written last
  // point first.
  std::vector<std::pair<double, double>> lineVertices() const
  {
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < CadPlineGetNumVers(plan->hCrossLine); ++i) {
      double x, y, z;
      CadPlineGetVer(plan->hCrossLine, i, &x, &y, &z);
      v.emplace_back(x, y);
    }
    return v;
  }
  // Replaces the segments with a chain through the points, each segment starting where the one
  // before ended. Three points make two segments; fewer than two make none.
  void drawLine(std::initializer_list<TCrossPoint> points)
  {
    plan->Segments.Segments.clear();
    const std::vector<TCrossPoint> p(points);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      plan->Segments.Segments.push_back({p[i], p[i + 1]});
    plan->DrawCrossLine();
  }
  std::vector<QString> brokenLineNames() const
  {
    std::vector<QString> names;
    for (const TEntities_CrossLineHole *m : plan->BrokenLineHoles)
      names.push_back(m->Hole->Name);
    return names;
  }
  // Returns null when no marker has that name, which includes a hole left without a marker for
  // want of a coordinate.
  TEntities_CrossLineHole *byName(const TEntities_CrossLine &p, const QString &name) const
  {
    for (const auto &m : p.Holes)
      if (m->Hole->Name == name)
        return m.get();
    return nullptr;
  }
};

using Names = std::vector<QString>;
} // namespace

TEST_F(PlanViewTest, OnlyHolesWithAllThreeCoordinatesGetAMarker)
{
  addHole(QStringLiteral("A"), 0, 0, NAN);
  addHole(QStringLiteral("B"), 5, 5, NAN);
  plan->Initialize(holes);
  EXPECT_TRUE(plan->Holes.empty());
  addHole(QStringLiteral("C"), 5, NAN, 1);
  addHole(QStringLiteral("D"), 30, 40, 1);
  // The information is chosen before Initialize, which creates the marker's texts from the
  // settings; information 1 shows the hole's name.
  plan->Settings.HoleEntities[posTop].Info = 1;
  plan->Initialize(holes);
  ASSERT_EQ(plan->Holes.size(), 1u);
  EXPECT_EQ(marker(0)->Hole->Name, "D");
  // A has no marker but still counts for the extent: from A at (0, 0) to D at (30, 40) the
  // diagonal is 50, hence size 5. D alone would give 1.
  EXPECT_DOUBLE_EQ(plan->HoleSize(), 5);
  EXPECT_DOUBLE_EQ(marker(0)->HoleSize(), 5);
  EXPECT_EQ(CadTextGetText(marker(0)->Entities[posTop].Handle), "D");
}

TEST_F(PlanViewTest, ChangingTheCurrentUnitRescalesThePlanUnlessAMapIsShown)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  addHole(QStringLiteral("B"), 30, 40, 0);
  plan->Initialize(holes);
  plan->SetCrossStyle(3);
  drawLine({{0, 0}, {30, 40}, {60, 40}});
  plan->Holes[1]->AddEntityUser(posTop, QStringLiteral("t"), true);

  // While a map is shown, changing the current unit must leave sizes and coefficient as they were.
  plan->Settings.MapVisible = true;
  plan->SetUnit(1, 5);
  EXPECT_DOUBLE_EQ(plan->HoleSize(), 5);
  EXPECT_DOUBLE_EQ(plan->Coef, 1);

  plan->Settings.MapVisible = false;
  plan->SetUnit(1, 5);
  // Unit 5 has 100 to the metre, so size 5 becomes 500, offset 1 becomes 100 and text 1.25 becomes
  // 125. Text styles, symbols, texts and the line in the drawing must all follow.
  EXPECT_DOUBLE_EQ(plan->Coef, 100);
  EXPECT_DOUBLE_EQ(plan->HoleSize(), 500);
  EXPECT_DOUBLE_EQ(plan->HoleEntitiesOffset(), 100);
  EXPECT_DOUBLE_EQ(plan->TextSize(), 125);
  EXPECT_DOUBLE_EQ(CadTStyleGetHeight(plan->TextStyles.Holes->Handle), 125);
  EXPECT_DOUBLE_EQ(CadTStyleGetHeight(plan->TextStyles.CrossLine->Handle), 125);
  EXPECT_DOUBLE_EQ(marker(1)->HoleSize(), 500);
  EXPECT_DOUBLE_EQ(CadInsGetScale(marker(1)->hHole), 500);
  double x, y;
  textPoint(marker(1)->Entities[posTop].Handle, x, y);
  EXPECT_DOUBLE_EQ(x, 3000);
  // The top text sits above the hole by half the symbol and the offset: 40 * 100 + 500 / 2 + 100 =
  // 4350.
  EXPECT_DOUBLE_EQ(y, 4000 + 250 + 100);
  EXPECT_DOUBLE_EQ(CadTextGetHeight(marker(1)->Entities[posTop].Handle), 125);
  using V = std::vector<std::pair<double, double>>;
  EXPECT_EQ(lineVertices(), (V{{6000, 4000}, {3000, 4000}, {0, 0}}));
  // The section itself stays in metres.
  ASSERT_EQ(plan->Segments.Segments.size(), 2u);
  EXPECT_DOUBLE_EQ(plan->Segments.Segments[1].EndPoint.X, 60);
}

TEST_F(PlanViewTest, TheMapUnitRescalesSizesOnly)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  addHole(QStringLiteral("B"), 30, 40, 0);
  plan->Initialize(holes);
  // The symbol's X is kept from before the change, to show afterwards that it has not moved.
  const double x0 = [&] {
    double x, y, z;
    CadInsGetPoint(marker(1)->hHole, &x, &y, &z);
    return x;
  }();
  // First argument 0 sets the map unit, and the current unit follows it. The stored sizes grow by
  // 1000, but the symbol already drawn keeps its point and its scale of 5.
  plan->SetUnit(0, 6);
  EXPECT_EQ(plan->Settings.MapUnit, 6);
  EXPECT_EQ(plan->Settings.CurrentUnit, 6);
  EXPECT_DOUBLE_EQ(plan->HoleSize(), 5000);
  EXPECT_DOUBLE_EQ(marker(1)->HoleSize(), 5000);
  double x, y, z;
  CadInsGetPoint(marker(1)->hHole, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, x0);
  EXPECT_DOUBLE_EQ(CadInsGetScale(marker(1)->hHole), 5);
}

TEST_F(PlanViewTest, HoleByHoleLine)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  addHole(QStringLiteral("B"), 10, 0, 0);
  addHole(QStringLiteral("C"), 10, 10, 0);
  plan->Initialize(holes);
  plan->SetCrossStyle(1);
  TEntities_CrossLineHole *a = marker(0), *b = marker(1), *c = marker(2);
  // The first argument is the action: 0 toggles a hole, 1 only adds, 2 only removes. One hole
  // makes no line yet, so hCrossLine stays 0 until the second.
  EXPECT_TRUE(plan->ChangeBrokenLineHole(0, a));
  EXPECT_EQ(plan->hCrossLine, 0);
  EXPECT_TRUE(plan->ChangeBrokenLineHole(0, b));
  EXPECT_NE(plan->hCrossLine, 0);
  EXPECT_EQ(CadEntityGetLayerID(plan->hCrossLine), plan->Layers.Holes->ID);
  EXPECT_TRUE(plan->ChangeBrokenLineHole(0, c));
  EXPECT_EQ(brokenLineNames(), (Names{"A", "B", "C"}));
  using V = std::vector<std::pair<double, double>>;
  EXPECT_EQ(lineVertices(), (V{{10, 10}, {10, 0}, {0, 0}}));
  EXPECT_FALSE(c->CanAddToBrokenLine());

  // Toggling the last hole takes it off again and the polyline is redrawn without it.
  EXPECT_TRUE(plan->ChangeBrokenLineHole(0, c));
  EXPECT_EQ(brokenLineNames(), (Names{"A", "B"}));
  EXPECT_EQ(lineVertices(), (V{{10, 0}, {0, 0}}));
  EXPECT_TRUE(plan->ChangeBrokenLineHole(0, c));
  // With 0 the first hole of three is refused, since toggling does not take a hole out from the
  // start of the line. Adding A again with 1 and the unknown action 7 are refused too.
  EXPECT_FALSE(plan->ChangeBrokenLineHole(0, a));
  EXPECT_FALSE(plan->ChangeBrokenLineHole(1, a));
  EXPECT_FALSE(plan->ChangeBrokenLineHole(7, b));
  // Action 2 does remove a hole from the start. Once only C is left, the polyline disappears.
  EXPECT_TRUE(plan->ChangeBrokenLineHole(2, a));
  EXPECT_EQ(brokenLineNames(), (Names{"B", "C"}));
  EXPECT_TRUE(plan->ChangeBrokenLineHole(2, b));
  EXPECT_EQ(plan->hCrossLine, 0);
  EXPECT_FALSE(plan->ChangeBrokenLineHole(2, b));

  std::unique_ptr<TCPTCross_Cross> cross;
  // The line now runs from C to A, so the second position is the distance from (10, 10) to (0, 0),
  // the root of 200.
  plan->ChangeBrokenLineHole(1, a);
  plan->GenerateCross(cross);
  ASSERT_EQ(cross->Holes.size(), 2u);
  EXPECT_DOUBLE_EQ(cross->Holes[1].Position, std::sqrt(200.0));
}

TEST_F(PlanViewTest, ByRoadCoordinatesTheLineKeepsRoadOrder)
{
  addHole(QStringLiteral("far"), 0, 0, 0, 2.0);
  addHole(QStringLiteral("near"), 10, 0, 0, 0.5);
  addHole(QStringLiteral("mid"), 10, 10, 0, 1.0);
  addHole(QStringLiteral("none"), 5, 5, 0);
  plan->Initialize(holes);
  plan->SetCrossStyle(4);
  // The holes are added in list order, but each is placed by its road coordinate: 0.5, 1.0, 2.0.
  // The one without a coordinate goes last.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(plan->ChangeBrokenLineHole(1, marker(i)));
  EXPECT_EQ(brokenLineNames(), (Names{"near", "mid", "far", "none"}));
  EXPECT_EQ(CadPlineGetNumVers(plan->hCrossLine), 4);
  std::unique_ptr<TCPTCross_Cross> cross;
  plan->GenerateCross(cross);
  ASSERT_EQ(cross->Holes.size(), 4u);
  // Positions are the road coordinates times 1000, not distances along the drawn line, so the
  // first hole stands at 500 and not at 0.
  EXPECT_DOUBLE_EQ(cross->Holes[0].Position, 500);
  EXPECT_DOUBLE_EQ(cross->Holes[2].Position, 2000);
}

TEST_F(PlanViewTest, ErasingProtectsThePlansEntities)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  plan->Initialize(holes);
  plan->SetCrossStyle(3);
  drawLine({{0, 0}, {10, 10}});
  TEntities_CrossLineHole &m = *marker(0);
  m.AddSelection(-1, 0, {0, 0});
  m.AddEntityUser(posLeft, QStringLiteral("x"), true);
  const int selection = m.SelectionLines[0].Entity;
  const int foreignLine = [&] {
    CadClearVertices();
    CadAddVertex(0, 0, 0);
    CadAddVertex(1, 1, 0);
    return CadAddPolyline(dwg, 0, 0);
  }();
  const int foreignText = CadAddText(dwg, QStringLiteral("y"), 0, 0, 0);
  const int circle = CadAddCircle(dwg, 0, 0, 0, 1);
  // Result 0 means the entity is not the plan's, 1 that erasing is refused, and 2 that the plan
  // has let go of it. The foreign polyline and text have the same types as the plan's own, so a
  // check by type alone would fail. No row gets a 2, so the markers are still whole for the steps
  // below.
  struct Case {
    const char *what;
    int entity;
    bool safe;
    int result;
  } cases[] = {
      {"section line", plan->hCrossLine, true, 1},
      {"section line", plan->hCrossLine, false, 1},
      {"symbol", m.hHole, false, 1},
      {"selection line, safe", selection, true, 1},
      {"information text", m.Entities[posLeft].Handle, false, 1},
      {"other polyline", foreignLine, true, 0},
      {"other text", foreignText, false, 0},
      {"circle", circle, false, 0},
      {"nothing", 0, false, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(plan->ErasingEntity(c.entity, c.safe), c.result) << c.what;
  const int text = m.Entities[posLeft].Handle;
  // The flag works in opposite ways: an information text is released only when safe is true, a
  // selection line only when it is false. After release the text is unknown to the plan, so a
  // second call gives 0.
  EXPECT_EQ(plan->ErasingEntity(text, true), 2);
  EXPECT_EQ(m.Entities[posLeft].Handle, 0);
  EXPECT_EQ(m.Entities[posLeft].Info, InfoNone);
  EXPECT_EQ(plan->ErasingEntity(text, true), 0);
  EXPECT_EQ(m.SelectionLinesCount(), 1);
  EXPECT_EQ(plan->ErasingEntity(selection, false), 2);
  EXPECT_EQ(m.SelectionLinesCount(), 0);
  // The frame erases it; the marker does not erase it again.
  EXPECT_NE(CadEntityGetType(selection), 0);
}

TEST_F(PlanViewTest, ClearingTheSelectionRemovesLineAndMarks)
{
  addHole(QStringLiteral("A"), 0, 0, 0);
  plan->Initialize(holes);
  plan->SetCrossStyle(3);
  drawLine({{0, 0}, {10, 10}});
  marker(0)->AddSelection(-2, 1, {0, 0});
  plan->ClearSelection();
  EXPECT_EQ(plan->hCrossLine, 0);
  EXPECT_TRUE(plan->Segments.Segments.empty());
  EXPECT_EQ(marker(0)->SelectionLinesCount(), 0);
}
