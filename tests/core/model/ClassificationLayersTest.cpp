/*
 * Exercises soil layers and the lists that hold them through joining, splitting, sorting, copying
 * and XML. A layer stores its top and thickness and derives its bottom, so the join and split
 * tests check that neighbouring layers still meet. Tests that need soils from a classification
 * method use a fixture that installs the global classification list, and a soil bar's MethodID
 * then selects the method for its new layers.
 */
#include "ClassificationLayers.h"

#include "ListaKlasyfikacji.h"
#include "SoilBar.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// The program-wide classification list, as the start-up installs it.
class WithClassifications : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The methods are created before the global pointer is set, so code reached through it finds a
    // filled list.
    list.InitMethods();
    ListaKlasyfikacji = &list;
  }
  // The list is a member of the fixture and is destroyed with it, so the global pointer must not
  // outlive the test.
  void TearDown() override { ListaKlasyfikacji = nullptr; }

  TListaKlasyfikacji list;
};

// Ownership passes to the list; the returned pointer is for use while the layer stays in it.
TClassificationLayer *addLayer(TClassificationLayers &layers, double top, double thickness, int soil = 0)
{
  auto layer = std::make_unique<TClassificationLayer>();
  layer->Top = top;
  layer->Thickness = thickness;
  layer->NrKlasy = soil;
  return layers.Add(std::move(layer));
}

} // namespace

TEST(ClassificationLayer, BottomIsDerived)
{
  TClassificationLayer layer;
  layer.Top = 2.0;
  layer.Thickness = 1.5;
  EXPECT_DOUBLE_EQ(layer.Bottom(), 3.5);
  // SetBottom keeps Top and changes the thickness: 4.0 - 2.0 = 2.0. A bottom above Top is accepted
  // and gives a negative thickness, 1.0 - 2.0 = -1.0.
  layer.SetBottom(4.0);
  EXPECT_DOUBLE_EQ(layer.Top, 2.0);
  EXPECT_DOUBLE_EQ(layer.Thickness, 2.0);
  layer.SetBottom(1.0);
  EXPECT_DOUBLE_EQ(layer.Thickness, -1.0);
}

TEST_F(WithClassifications, NewLayerTakesTheMethodSoil)
{
  TSoilBar bar;
  bar.MethodID = 1; // Robertson 1986
  TClassificationLayer *clay = bar.AppendLayer(3);
  EXPECT_EQ(clay->NrKlasy, 3);
  EXPECT_EQ(clay->KodGruntu, 2003);
  EXPECT_DOUBLE_EQ(clay->SoilParameters().GetByID(spUnitWeight, false)->Value(), 17.5);
  EXPECT_EQ(clay->GetSoilType(), stFine);
  // While the default is in use the type comes from the soil; clearing the flag lets the type set
  // by hand take effect.
  clay->UseDefaultSoilType = false;
  clay->SetSoilType(stOrganic);
  EXPECT_EQ(clay->GetSoilType(), stOrganic);

  // The method has no soil -1, so the layer gets class 0 and a unit weight of 20.
  TClassificationLayer *loose = bar.AppendLayer(-1);
  EXPECT_EQ(loose->NrKlasy, 0);
  EXPECT_DOUBLE_EQ(loose->SoilParameters().GetByID(spUnitWeight, false)->Value(), 20);

  TSoilBar noMethod;
  EXPECT_EQ(noMethod.AppendLayer(3)->KodGruntu, 0);
}

// Thin-layer elimination gives a layer another soil number without relinking its parameters; a
// layer also goes unasked for its parameters until long after it was made.
TEST_F(WithClassifications, LayerParametersFollowTheSoilTheLayerWasMadeWith)
{
  TSoilBar bar;
  bar.MethodID = 1;
  TClassificationLayer *layer = bar.AppendLayer(3);
  // Changing the class number must not redirect the parameters: they still belong to soil 3. As
  // they are not overridden, they read through to that soil, so its later values, 16.25 and then
  // 18.5, show up in the layer.
  layer->NrKlasy = 9;
  TClassificationSoil *clay = list.GetClassificationByNumber(1)->Soils().GetSoilByNumber(3);
  clay->Parameters().GetByID(spUnitWeight, false)->SetValue(16.25);
  const TSoilParameter *weight = layer->SoilParameters().GetByID(spUnitWeight, false);
  ASSERT_NE(weight, nullptr);
  EXPECT_FALSE(weight->OverrideDefault);
  EXPECT_DOUBLE_EQ(weight->Value(), 16.25);
  clay->Parameters().GetByID(spUnitWeight, false)->SetValue(18.5);
  EXPECT_DOUBLE_EQ(weight->Value(), 18.5);
  EXPECT_EQ(layer->SoilParameters().Count(), 6);
}

TEST_F(WithClassifications, AssignCopiesEffectiveSoilTypeAndKeepsDisplayFields)
{
  TSoilBar bar;
  bar.MethodID = 1;
  TClassificationLayer *source = bar.AppendLayer(9); // Sand, coarse
  source->Top = 1;
  source->Thickness = 2;
  source->GeoEngineerLayer = "Ia";
  source->Level2ClassCode = 7;
  TClassificationLayer target;
  target.ShowDescription = ldmHide;
  target.Assign(source);
  // The source takes its type from its soil, but the copy keeps it in its own stored field, so it
  // holds without a method. The second-level code, the description mode and the parent are not
  // taken over.
  EXPECT_EQ(target.StoredSoilType(), stCoarse);
  EXPECT_EQ(target.GeoEngineerLayer, "Ia");
  EXPECT_EQ(target.Level2ClassCode, -1);
  EXPECT_EQ(target.ShowDescription, ldmHide);
  EXPECT_EQ(target.Parent, nullptr);
}

TEST(ClassificationLayers, JoinTheSameLayersMergesRuns)
{
  TClassificationLayers layers;
  // Only neighbours of the same soil merge: the first two layers become 0 to 2 and the last two 3
  // to 5, while soil 5 keeps the two runs of soil 3 apart.
  const int soils[] = {3, 3, 5, 3, 3};
  for (int i = 0; i < 5; ++i)
    addLayer(layers, i, 1, soils[i]);
  layers.JoinTheSameLayers();
  ASSERT_EQ(layers.Count(), 3);
  EXPECT_DOUBLE_EQ(layers[0]->Thickness, 2);
  EXPECT_EQ(layers[1]->NrKlasy, 5);
  EXPECT_DOUBLE_EQ(layers[2]->Top, 3);
  EXPECT_DOUBLE_EQ(layers[2]->Thickness, 2);
}

TEST(ClassificationLayers, JoinLayerToTopAndBottomKeepsLayersContiguous)
{
  // In any argument order the upper layer ends and the lower one starts at the middle layer's
  // rounded mid-depth, and the lower layer keeps its bottom.
  std::array<int, 3> order{0, 1, 2};
  // next_permutation visits all six orders only because the array starts out sorted.
  do {
    TClassificationLayers layers;
    TClassificationLayer *l[3] = {addLayer(layers, 0, 1), addLayer(layers, 1, 0.2345),
                                  addLayer(layers, 1.2345, 1.7655)};
    TClassificationLayers::JoinLayerToTopAndBottom(l[order[0]], l[order[1]], l[order[2]]);
    EXPECT_DOUBLE_EQ(l[0]->Top, 0);
    // The middle layer's mid-depth is 1 + 0.2345 / 2 = 1.11725, which rounds to 1.117.
    EXPECT_DOUBLE_EQ(l[0]->Bottom(), 1.117);
    EXPECT_DOUBLE_EQ(l[2]->Top, 1.117);
    EXPECT_NEAR(l[2]->Bottom(), 3.0, 1e-12);
    EXPECT_EQ(layers.Count(), 3) << "the caller removes the middle layer";
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ClassificationLayers, JoinToOneSide)
{
  TClassificationLayers layers;
  TClassificationLayer *upper = addLayer(layers, 0, 1);
  TClassificationLayer *lower = addLayer(layers, 1, 2);
  // The first argument is the layer given up and the second the one that grows: the upper layer
  // now reaches down to 3.
  TClassificationLayers::JoinBottomLayerToTop(lower, upper);
  EXPECT_DOUBLE_EQ(upper->Bottom(), 3);
  // Puts the upper layer back to 0 to 1, so the opposite join starts from the same two layers.
  upper->Thickness = 1;
  TClassificationLayers::JoinTopLayerToBottom(upper, lower);
  EXPECT_DOUBLE_EQ(lower->Top, 0);
  EXPECT_DOUBLE_EQ(lower->Thickness, 3);
}

TEST(ClassificationLayers, SplitInsertsLowerPartInFront)
{
  TClassificationLayers thin;
  addLayer(thin, 0, 0.03);
  // NaN asks for a split at mid-depth. A layer of 0.03 is too thin for that and stays whole, and
  // an index past the end is ignored.
  thin.Split(0, std::nan(""));
  EXPECT_EQ(thin.Count(), 1);
  thin.Split(5, 0.5);
  EXPECT_EQ(thin.Count(), 1);

  TClassificationLayers layers;
  TClassificationLayer *old = addLayer(layers, 0, 1, 4);
  layers.Split(0, std::nan(""));
  ASSERT_EQ(layers.Count(), 2);
  // The existing object keeps the upper half but moves to index 1, behind the new lower half. The
  // list is therefore out of depth order until SortByDepth is called.
  EXPECT_EQ(layers[1], old);
  EXPECT_DOUBLE_EQ(old->Bottom(), 0.5);
  EXPECT_DOUBLE_EQ(layers[0]->Top, 0.5);
  EXPECT_DOUBLE_EQ(layers[0]->Bottom(), 1);
  EXPECT_EQ(layers[0]->NrKlasy, 4);
  layers.SortByDepth();
  EXPECT_EQ(layers[0], old);
}

TEST(ClassificationLayers, SplitIntoEqualParts)
{
  TClassificationLayers layers;
  addLayer(layers, 0, 1);
  TClassificationLayer *middle = addLayer(layers, 1, 3);
  addLayer(layers, 4, 1);
  auto parts = layers.SplitLayer(middle, 3);
  ASSERT_EQ(parts.size(), 3u);
  // The three parts take the place of the middle layer, 1 + 3 + 1 = 5, each 3 / 3 = 1 thick with
  // tops at 1, 2 and 3.
  ASSERT_EQ(layers.Count(), 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(layers[i + 1], parts[size_t(i)]);
    EXPECT_DOUBLE_EQ(parts[size_t(i)]->Top, 1 + i);
    EXPECT_DOUBLE_EQ(parts[size_t(i)]->Thickness, 1);
  }
  TClassificationLayer stranger;
  // A layer that is not in the list gives no parts.
  EXPECT_TRUE(layers.SplitLayer(&stranger, 2).empty());
}

TEST(ClassificationLayer, SplitLayerHalvesIntoCopies)
{
  TClassificationLayer layer;
  layer.Top = 1;
  layer.Thickness = 0.39;
  std::unique_ptr<TClassificationLayer> upper, lower;
  // The last argument is the least thickness of a half: 0.39 / 2 = 0.195 falls short and the
  // pointers stay null, while 0.4 just reaches it.
  EXPECT_FALSE(layer.SplitLayer(upper, lower, 0.2));
  EXPECT_FALSE(upper);
  layer.Thickness = 0.4;
  ASSERT_TRUE(layer.SplitLayer(upper, lower, 0.2));
  EXPECT_DOUBLE_EQ(upper->Top, 1);
  EXPECT_DOUBLE_EQ(upper->Bottom(), 1.2);
  EXPECT_DOUBLE_EQ(lower->Top, 1.2);
  EXPECT_DOUBLE_EQ(lower->Bottom(), 1.4);
  // The layer itself is not cut; the halves are separate copies owned by the caller.
  EXPECT_DOUBLE_EQ(layer.Thickness, 0.4);
}

TEST(ClassificationLayers, NextLayerAndLookups)
{
  TClassificationLayers layers;
  TClassificationLayer *a = addLayer(layers, 0, 1);
  TClassificationLayer *b = addLayer(layers, 1, 1);
  b->SetBrevandLayerID(77);
  EXPECT_EQ(layers.NextLayer(a), b);
  EXPECT_EQ(layers.NextLayer(b), nullptr);
  TClassificationLayer stranger;
  // A layer outside the list gives the first layer, while null gives null, so a non-null answer
  // does not prove that the layer belongs to the list.
  EXPECT_EQ(layers.NextLayer(&stranger), a);
  EXPECT_EQ(layers.NextLayer(nullptr), nullptr);
  EXPECT_EQ(layers.GetByBrevandID(77), b);
  EXPECT_EQ(layers.GetByBrevandID(-2), nullptr);

  TClassificationLayers copy;
  copy.Assign(&layers);
  ASSERT_EQ(copy.Count(), 2);
  // Assign makes copies of the layers, so the two lists share none.
  EXPECT_NE(copy[1], b);
  EXPECT_EQ(copy[1]->BrevandLayerID(), 77);
}

TEST(ClassificationLayers, SortByDepthTreatsNearlyEqualTopsAsEqual)
{
  TClassificationLayers layers;
  addLayer(layers, 2, 1, 1);
  addLayer(layers, 1 + 1e-13, 1, 2);
  addLayer(layers, 1, 1, 3);
  addLayer(layers, 0, 1, 4);
  layers.SortByDepth();
  // The two tops 1e-13 apart count as equal and their mutual order is left open, so only the ends
  // are checked.
  EXPECT_EQ(layers[0]->NrKlasy, 4);
  EXPECT_EQ(layers[3]->NrKlasy, 1);
}

TEST(Level2ClassLayers, AppendNewContinuesFromLastSubLayer)
{
  TClassificationLayer layer;
  layer.Top = 2;
  layer.Thickness = 4;
  EXPECT_FALSE(layer.HasLevel2ClassLayers());
  TLevel2ClassLayers &subs = layer.Level2ClassLayers();
  TLevel2ClassLayer *first = subs.AppendNew();
  EXPECT_DOUBLE_EQ(first->Top, 2);
  // Each further sub-layer starts at the bottom of the last one, so that bottom has to be set
  // before the next is appended. The third starts at 4.5 and reaches the parent's bottom, 2 + 4 =
  // 6.
  first->Bottom = 3;
  subs.AppendNew()->Bottom = 4.5;
  TLevel2ClassLayer *third = subs.AppendNew();
  EXPECT_DOUBLE_EQ(third->Top, 4.5);
  EXPECT_DOUBLE_EQ(third->Bottom, 6);
  EXPECT_EQ(third->Parent(), &layer);
}

TEST_F(WithClassifications, LayerXmlRoundTrip)
{
  // These lists collect the symbols that the layer's XML handling registers, which the lookups
  // near the end of the test check.
  TLayerSymbols geoEng("ge"), geoTech("gt");
  GlobalGeoEngLayerSymbols = &geoEng;
  GlobalGeoTechLayerSymbols = &geoTech;

  TSoilBar bar;
  bar.MethodID = 1;
  TClassificationLayer *layer = bar.AppendLayer(3);
  layer->Top = 1.25;
  layer->Thickness = 0.75;
  layer->Opis = "Clay, grey";
  layer->GeoEngineerLayer = "IIa";
  layer->GeoTechnicalLayer = "2b";
  layer->ShowDescription = ldmShow;
  layer->UseDefaultSoilType = false;
  layer->SetSoilType(stGravel);
  layer->SetBrevandLayerID(12);
  layer->SoilParameters().GetByID(0, false)->OverrideDefault = true;
  layer->SoilParameters().GetByID(0, false)->SetValue(16);
  layer->CharacteristicParameters().AppendNew(1)->Values.AppendValue(2.5, mvMeanEC7Minus);

  xml::Element element("Layer");
  ASSERT_TRUE(layer->SaveToXML(&element));
  // Only the overridden parameter is written; the others keep following the soil.
  EXPECT_EQ(element.findChild(u"SoilParameters")->childCount(), 1);

  // The reading layer has the same soil, so parameters missing from the XML still have a default
  // to follow.
  TClassificationLayer *read = bar.AppendLayer(3);
  ASSERT_TRUE(read->LoadFromXML(&element));
  EXPECT_DOUBLE_EQ(read->Top, 1.25);
  EXPECT_DOUBLE_EQ(read->Thickness, 0.75);
  EXPECT_EQ(read->Opis, "Clay, grey");
  EXPECT_EQ(read->ShowDescription, ldmShow);
  EXPECT_EQ(read->GetSoilType(), stGravel);
  EXPECT_EQ(read->BrevandLayerID(), 12);
  EXPECT_DOUBLE_EQ(read->SoilParameters().GetByID(0, false)->Value(), 16);
  EXPECT_FALSE(read->SoilParameters().GetByID(5, false)->OverrideDefault);
  ASSERT_EQ(read->CharacteristicParameters().Count(), 1);
  EXPECT_DOUBLE_EQ(read->CharacteristicParameters().Get(0)->Values.GetByMethod(mvMeanEC7Minus)->Value, 2.5);
  EXPECT_NE(geoEng.GetBySymbol("IIa"), nullptr);
  EXPECT_NE(geoTech.GetBySymbol("2b"), nullptr);

  // Both symbol lists are locals of this test, so the globals must stop pointing at them before it
  // ends.
  GlobalGeoEngLayerSymbols = nullptr;
  GlobalGeoTechLayerSymbols = nullptr;
}

TEST(ClassificationLayer, LoadSkipsParametersWithoutKnownID)
{
  xml::Document doc;
  // The first parameter has no ID and 99 matches none of the six, so both are skipped. The third
  // shows that tag names match regardless of case and that an unreadable value leaves the
  // parameter empty.
  ASSERT_TRUE(doc.loadFromData("<Layer Top=\"1\"><SoilParameters>"
                               "<Parameter Value=\"3\"/><parameter ParameterID=\"99\" Value=\"4\"/>"
                               "<PARAMETER ParameterID=\"2\" Value=\"x\"/></SoilParameters></Layer>"));
  TClassificationLayer layer;
  layer.Thickness = 2;
  ASSERT_TRUE(layer.LoadFromXML(doc.root()));
  EXPECT_DOUBLE_EQ(layer.Top, 1);
  EXPECT_DOUBLE_EQ(layer.Thickness, 2) << "an absent attribute leaves the value";
  EXPECT_EQ(layer.SoilParameters().Count(), 6);
  EXPECT_TRUE(layer.SoilParameters().GetByID(2, false)->Empty());
  EXPECT_FALSE(layer.LoadFromXML(nullptr));
}

TEST(SymbolLayers, XmlForms)
{
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData("<L><LayerTopBottom Top=\"1.5\" Bottom=\"2.75\"/>"
                               "<layertopbottom Top=\"3\" Bottom=\"\"/></L>"));
  TLayerTopBottomList intervals;
  // This earlier interval shows that loading clears the list first: two remain, not three.
  intervals.Append(9, 9);
  intervals.LoadFromXML(doc.root());
  ASSERT_EQ(intervals.Count(), 2);
  EXPECT_DOUBLE_EQ(intervals.Get(0)->Top, 1.5);
  EXPECT_DOUBLE_EQ(intervals.Get(0)->Bottom, 2.75);
  // An empty Bottom is read as 0, not as NaN.
  EXPECT_DOUBLE_EQ(intervals.Get(1)->Bottom, 0);

  TSymbolLayers list(ltGeoTech);
  TSymbolLayer *a = list.AppendLayer("A");
  // Symbols match regardless of case, so "a" returns the layer made for "A" instead of adding
  // another.
  EXPECT_EQ(list.AppendLayer("a"), a);
  a->TopBottomList.Append(0, 2);
  list.AppendLayer("B")->TopBottomList.Append(2, 3);
  xml::Element element("GeoTechnicalLayers");
  ASSERT_TRUE(list.SaveToXML(&element));

  // Starts with the other type, so the ltGeoTech found afterwards must come from the XML.
  TSymbolLayers read(ltGeoEng);
  read.LoadFromXML(&element);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.LayersType, ltGeoTech);
  EXPECT_EQ(read.GetLayerBySymbol("b")->TopBottomList.Get(0)->Top, 2);
  EXPECT_EQ(read.Get(0)->LayerType, ltGeoTech);
}
