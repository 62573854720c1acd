/*
 * Checks a soil column: finding a layer by depth, joining neighbouring layers with equal symbols
 * into runs, moving, copying, and the XML form. The runs are derived from the layers and do not
 * follow a plain append; UpdateSymbolLayers builds them, while SetLayerSymbol, Assign and
 * LoadFromXML leave them up to date. Columns of method 99 also carry soil definitions, which are
 * read from and written to the classification list and layer types behind global pointers. Tests
 * using these pointers aim them at local objects and clear them at the end.
 */
#include "SoilBar.h"

#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Top is set before the bottom because a layer keeps its top and a thickness: moving Top
// afterwards would move the bottom with it. A soil of 0 is also what a depth without a layer
// reports.
TClassificationLayer *addLayer(TSoilBar &bar, double top, double bottom, int soil = 0,
                               const QString &geoEng = {})
{
  TClassificationLayer *layer = bar.AppendLayer(-1);
  layer->Top = top;
  layer->SetBottom(bottom);
  layer->NrKlasy = soil;
  layer->GeoEngineerLayer = geoEng;
  return layer;
}

// Goes through the saved bytes and a second document rather than handing over the element, so the
// written text itself has to be readable.
std::unique_ptr<TSoilBar> roundTrip(const TSoilBar &bar)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot("Classification");
  EXPECT_TRUE(bar.SaveToXML(root));
  xml::Document back;
  EXPECT_TRUE(back.loadFromData(doc.saveToData()));
  auto read = std::make_unique<TSoilBar>();
  EXPECT_TRUE(read->LoadFromXML(back.root()));
  return read;
}

} // namespace

TEST(SoilBar, NewColumnIsEmpty)
{
  TSoilBar bar;
  EXPECT_EQ(bar.MethodID, -1);
  EXPECT_TRUE(std::isnan(bar.rX) && std::isnan(bar.rY) && std::isnan(bar.rZ));
  EXPECT_TRUE(bar.CPTBarFileExt.isEmpty());
  EXPECT_EQ(bar.Count(), 0);
  EXPECT_EQ(bar.GetLayerOnDepth(0), nullptr);
  EXPECT_EQ(bar.GetSoilIDByDepth(0), 0);
  EXPECT_EQ(bar.BrevandHoleID(), -1);
  EXPECT_TRUE(bar.BrevandDatabaseID().isNull());
}

TEST(SoilBar, LayerOnDepth)
{
  TSoilBar bar;
  addLayer(bar, 0, 1, 2);
  addLayer(bar, 1, 3, 5);
  // A shared boundary belongs to the lower layer, so 1.0 gives soil 5. The bottom of the last
  // layer still counts, with a tiny tolerance: 3.0 + 1e-13 is inside and 3.01 is not.
  const struct {
    double depth;
    int soil;
  } cases[] = {{0, 2}, {0.999, 2}, {1.0, 5}, {3.0, 5}, {3.0 + 1e-13, 5}, {3.01, 0}, {-0.1, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(bar.GetSoilIDByDepth(c.depth), c.soil) << c.depth;
  EXPECT_EQ(bar.GetLayerOnDepth(3.01), nullptr);

  // The deeper layer is added first: the search must not rely on the layers being sorted.
  TSoilBar unsorted;
  addLayer(unsorted, 1, 3, 5);
  TClassificationLayer *upper = addLayer(unsorted, 0, 1, 2);
  EXPECT_EQ(unsorted.GetLayerOnDepth(0.5), upper);
}

TEST(SoilBar, SymbolLayersFollowRunsInListOrder)
{
  TSoilBar bar;
  // The symbols A, A, B, a give the runs 0 to 2, 2 to 3 and 3 to 4. Case is ignored, so the last
  // run belongs to A, which makes two symbols, one of them with two runs.
  addLayer(bar, 0, 1, 0, "A");
  addLayer(bar, 1, 2, 0, "A");
  addLayer(bar, 2, 3, 0, "B");
  TClassificationLayer *last = addLayer(bar, 3, 4, 0, "a");
  // Appending layers and setting their fields does not refresh the runs, so this call is needed
  // before they are read.
  bar.UpdateSymbolLayers();
  const TSymbolLayers &ge = bar.GeoEngLayers();
  ASSERT_EQ(ge.Count(), 2);
  const TSymbolLayer *a = ge.GetLayerBySymbol("A");
  ASSERT_EQ(a->TopBottomList.Count(), 2);
  EXPECT_DOUBLE_EQ(a->TopBottomList.Get(0)->Top, 0);
  EXPECT_DOUBLE_EQ(a->TopBottomList.Get(0)->Bottom, 2);
  EXPECT_DOUBLE_EQ(a->TopBottomList.Get(1)->Top, 3);
  EXPECT_DOUBLE_EQ(a->TopBottomList.Get(1)->Bottom, 4);
  EXPECT_DOUBLE_EQ(ge.GetLayerBySymbol("B")->TopBottomList.Get(0)->Bottom, 3);
  // Layers without a geotechnical symbol still form one (empty-symbol) run.
  ASSERT_EQ(bar.GeoTechLayers().Count(), 1);
  EXPECT_DOUBLE_EQ(bar.GeoTechLayers().Get(0)->TopBottomList.Get(0)->Bottom, 4);

  bar.SetLayerSymbol("A", ltGeoEng, last);
  EXPECT_EQ(last->GeoEngineerLayer, "a") << "a change of case alone is not applied";
  bar.SetLayerSymbol("C", ltGeoEng, last);
  EXPECT_EQ(last->GeoEngineerLayer, "C");
  // The new symbol is already there without another update: SetLayerSymbol rebuilds the runs.
  EXPECT_NE(bar.GeoEngLayers().GetLayerBySymbol("C"), nullptr);
  EXPECT_TRUE(bar.GeoEngBarAvailable());
  // The single run with an empty symbol does not count as a bar to show.
  EXPECT_FALSE(bar.GeotechnicalBarAvailable());

  std::vector<TClassificationLayer *> found;
  // The last layer is now C, so the two upper layers remain, found although the case differs.
  EXPECT_TRUE(bar.LayerList(ltGeoEng, "a", found));
  EXPECT_EQ(found.size(), 2u);
  // The list is added to, not replaced. "b" already stands for B, so only A and C are appended.
  QStringList symbols{"b"};
  EXPECT_TRUE(bar.ListOfLayerSymbols(ltGeoEng, symbols));
  EXPECT_EQ(symbols, QStringList({"b", "A", "C"}));
}

TEST(SoilBar, MoveLayersAndElevations)
{
  TSoilBar bar;
  addLayer(bar, 0, 1);
  addLayer(bar, 1, 2.5);
  // A shift of NaN has to be ignored like zero, as adding it would turn every depth into NaN.
  bar.MoveLayersBy(0);
  bar.MoveLayersBy(std::nan(""));
  EXPECT_DOUBLE_EQ(bar.Get(1)->Top, 1);
  bar.MoveLayersBy(0.5);
  EXPECT_DOUBLE_EQ(bar.Get(0)->Top, 0.5);
  EXPECT_DOUBLE_EQ(bar.Get(1)->Bottom(), 3.0);
  bar.rZ = 10;
  bar.PoliczRzedneStropu();
  // The elevation of a layer's top is the column's elevation less the depth: 10 - 1.5 = 8.5 after
  // the shift.
  EXPECT_DOUBLE_EQ(bar.Get(1)->RzednaStropu, 8.5);
}

TEST(SoilBar, AssignCopiesLayersAndResetsLevel2Class)
{
  TSoilBar source;
  source.MethodID = 4;
  source.rX = 12.5;
  source.Level2ClassID = 5;
  source.SetBrevandHoleID(8);
  addLayer(source, 0, 1, 3, "Ia");
  TSoilBar copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Level2ClassID, -1);
  EXPECT_EQ(copy.MethodID, 4);
  EXPECT_DOUBLE_EQ(copy.rX, 12.5);
  EXPECT_EQ(copy.BrevandHoleID(), 8);
  ASSERT_EQ(copy.Count(), 1);
  // The copied layers must belong to the copy; a parent still pointing at the source would dangle
  // once the source is gone.
  EXPECT_EQ(copy.Get(0)->Parent, &copy);
  EXPECT_EQ(copy.GeoEngLayers().Count(), 1);
}

TEST(SoilBar, XmlRoundTripKeepsLayersSymbolsAndFlags)
{
  TSoilBar bar;
  bar.MethodID = 12;
  bar.Edited = true;
  bar.Level2ClassID = 3;
  // The name is written only for columns of method 99, so with method 12 it must not reach the
  // file.
  bar.SetDisplayName("ignored for chart methods");
  bar.SetBrevandHoleID(41);
  bar.SetBrevandDatabaseID(QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
  // Added below the next layer, although it comes first in the list, so that the reader has to
  // sort.
  addLayer(bar, 1, 2, 4, "IIb")->GeoTechnicalLayer = "2a";
  addLayer(bar, 0, 1, 2, "Ia");
  TClassificationLayer *nan = addLayer(bar, 2, 3, 6);
  nan->Thickness = std::nan("");
  addLayer(bar, 5, 5, 1);      // zero thickness: dropped on reading
  addLayer(bar, 3, 3.0001, 7); // thin but real: kept

  xml::Element element("Classification");
  ASSERT_TRUE(bar.SaveToXML(&element));
  EXPECT_FALSE(element.hasAttribute(u"DisplayName"));
  EXPECT_EQ(element.attribute(u"BrevandDBID"), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

  auto read = roundTrip(bar);
  EXPECT_EQ(read->MethodID, 12);
  EXPECT_TRUE(read->Edited);
  EXPECT_EQ(read->Level2ClassID, 3);
  EXPECT_EQ(read->BrevandHoleID(), 41);
  EXPECT_EQ(read->BrevandDatabaseID(), bar.BrevandDatabaseID());
  EXPECT_TRUE(read->GetDisplayName().isEmpty());
  // Five layers were written and only the one of zero thickness is dropped. A NaN thickness is not
  // equal to zero and therefore stays.
  ASSERT_EQ(read->Count(), 4);
  EXPECT_EQ(read->Get(0)->NrKlasy, 2) << "sorted by depth";
  EXPECT_EQ(read->Get(1)->GeoTechnicalLayer, "2a");
  EXPECT_EQ(read->Get(2)->NrKlasy, 6);
  EXPECT_TRUE(std::isnan(read->Get(2)->Thickness)) << "a layer without thickness survives";
  EXPECT_EQ(read->Get(3)->NrKlasy, 7);
  // The runs are available straight after loading, and the symbol is found whatever its case.
  EXPECT_EQ(read->GeoEngLayers().GetLayerBySymbol("ia")->TopBottomList.Count(), 1);
}

TEST(SoilBar, EmptyColumnWritesEmptyChildren)
{
  TSoilBar bar;
  xml::Element element("Classification");
  ASSERT_TRUE(bar.SaveToXML(&element));
  // The three containers are written even when they are empty, while an unset hole ID of -1 and a
  // null database ID leave out their attributes.
  ASSERT_EQ(element.childCount(), 3);
  for (const char *name : {"Layers", "GeoTechnicalLayers", "GeoEngineerLayers"}) {
    ASSERT_NE(element.findChild(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(element.findChild(QString::fromLatin1(name))->childCount(), 0);
  }
  EXPECT_FALSE(element.hasAttribute(u"BrevandHoleID"));
  EXPECT_FALSE(element.hasAttribute(u"BrevandDBID"));
}

TEST(SoilBar, DatabaseHoleColumnCarriesNameAndSoils)
{
  TListaKlasyfikacji list;
  list.InitMethods();
  ListaKlasyfikacji = &list;
  TClassification *hole = list.GetClassificationByNumber(99);
  TClassificationSoil *silt = hole->Soils().AppendNew(4);
  silt->Name = "Silt, grey";
  silt->ID = 4904;

  TSoilBar bar;
  bar.MethodID = 99;
  bar.SetDisplayName("Eurocode soils");
  addLayer(bar, 0, 1, 4);
  addLayer(bar, 1, 2, 4);
  addLayer(bar, 2, 3, 8); // no such soil: not defined
  xml::Element element("Classification");
  ASSERT_TRUE(bar.SaveToXML(&element));
  const xml::Element *defs = element.findChild(u"SoilDefinitions");
  ASSERT_NE(defs, nullptr);
  // Two layers use soil 4, but it is defined only once.
  ASSERT_EQ(defs->childCount(), 1);
  EXPECT_EQ(defs->child(0)->attribute(u"SoilName"), "Silt, grey");

  // With the soils gone, the one found after loading can only come from the element. Its ID is
  // taken from the style attribute set next.
  hole->Soils().Clear();
  defs->child(0)->setAttribute("DisplayStyleID", "4904");
  TSoilBar read;
  ASSERT_TRUE(read.LoadFromXML(&element));
  EXPECT_EQ(read.GetDisplayName(), "Eurocode soils");
  EXPECT_EQ(read.Metoda(), "Eurocode soils");
  const TClassificationSoil *back = hole->Soils().GetSoilByNumber(4);
  ASSERT_NE(back, nullptr);
  // The name saved from Name returns as the default name.
  EXPECT_EQ(back->DefaultName, "Silt, grey");
  EXPECT_EQ(back->ID, 4904);
  ListaKlasyfikacji = nullptr;
}

TEST(SoilBarList, MethodLookupAndXml)
{
  TSoilBarList list;
  // With false a missing column is only reported as null; with true it is created and then found
  // again by later calls.
  EXPECT_EQ(list.GetByMethodID(7, false), nullptr);
  EXPECT_EQ(list.Count(), 0);
  TSoilBar *seven = list.GetByMethodID(7, true);
  EXPECT_EQ(seven->MethodID, 7);
  EXPECT_EQ(list.GetByMethodID(7, true), seven);
  addLayer(*seven, 0, 2, 3);
  addLayer(*list.GetByMethodID(2, true), 0, 1, 1);

  xml::Element element("Classifications");
  ASSERT_TRUE(list.SaveToXML(&element));
  element.addChild("Classification"); // no ClassID: ignored

  TSoilBarList read;
  // Reading fills the column that already exists for method 2, so the pointer stays valid, and
  // adds a new one for method 7.
  TSoilBar *existing = read.GetByMethodID(2, true);
  read.LoadFromXML(&element);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.GetByMethodID(2, false), existing);
  EXPECT_EQ(existing->Count(), 1);
  EXPECT_DOUBLE_EQ(read.GetByMethodID(7, false)->Get(0)->Bottom(), 2);
}

TEST(SoilBar, DatabaseHoleSoilStylesSurviveARoundTrip)
{
  TListaKlasyfikacji list;
  list.InitMethods();
  ListaKlasyfikacji = &list;
  TDELayerTypes types;
  GlobalLayerTypes = &types;
  TClassification *hole = list.GetClassificationByNumber(99);
  // The soil's ID is also the ID of its layer type, which is how the saver finds the colour and
  // the hatch to write.
  hole->Soils().AppendNew(4)->ID = 4904;
  types.AddExt(4904, 0x00336699, nullptr, QString(), QString(), -1);
  types.GetItemID(4904)->HatchID = 17;

  TSoilBar bar;
  bar.MethodID = 99;
  addLayer(bar, 0, 1, 4);
  xml::Document doc;
  ASSERT_TRUE(bar.SaveToXML(doc.createRoot("Classification")));
  const xml::Element *soil = doc.root()->findChild(u"SoilDefinitions")->child(0);
  EXPECT_EQ(soil->attribute(u"DisplayStyleID"), "4904");
  // The colour is written as a decimal number.
  EXPECT_EQ(soil->attribute(u"Color"), QString::number(0x00336699));
  EXPECT_EQ(soil->attribute(u"HatchID"), "17");

  // Another program reads the file with none of these styles yet: they are created from it.
  TDELayerTypes fresh;
  GlobalLayerTypes = &fresh;
  hole->Soils().Clear();
  xml::Document read;
  ASSERT_TRUE(read.loadFromData(doc.saveToData()));
  TSoilBar back;
  ASSERT_TRUE(back.LoadFromXML(read.root()));
  const TDELayerType *type = fresh.GetItemID(4904);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Color, 0x00336699);
  EXPECT_EQ(type->HatchID, 17);
  EXPECT_EQ(hole->Soils().GetSoilByNumber(4)->ID, 4904);
  // Both globals point at local objects of this test and must be cleared before these are
  // destroyed.
  GlobalLayerTypes = nullptr;
  ListaKlasyfikacji = nullptr;
}
