/*
 * Checks the list of soil classification methods from four sides: the built-in tables, the lookups
 * and selection, the soils' types and parameters, and the XML config that stores user changes.
 * Tests that work with the built-in values share one list through methods(), and its selection
 * index carries over from test to test. Config tests build their own lists and temporary
 * directories, because reading changes soil values and a list given a path writes that file when
 * it is destroyed. Message boxes are captured by a scripted interaction, so a test can count them
 * and compare their text.
 */
#include "Classification.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"

#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Builds the shared list on first use. InitMethods gets no path here, so the expected values come
// from the built-in tables and not from a config file.
TListaKlasyfikacji &methods()
{
  static TListaKlasyfikacji list;
  if (list.Count() == 0)
    list.InitMethods();
  return list;
}

// The file name is fixed, so a second call with the same directory replaces the earlier text. The
// local QFile closes on return, which flushes the data before the caller opens the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &text)
{
  const QString path = dir.filePath("CPTClassification.cfg");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return path;
}

} // namespace

// Expects no selection yet (-1), so it has to run before LookupsAndSelection, which leaves index 0
// in the shared list.
TEST(ClassificationList, ElevenMethodsInListOrder)
{
  // Rows follow list position, which differs from the method number: 10 and 9 sit at positions 4
  // and 5, ahead of 6. The class ID is the number plus 19 (7 gives 26), except for method 99,
  // which has 49.
  const struct {
    int number, classID, soils, vertCh, horizCh;
    const char *name, *resource;
  } expected[] = {
      {1, 20, 13, 17, 15, "Robertson 1986", "ROBERTSON_1986"},
      {2, 21, 10, 22, 23, "Robertson 1990", "ROBERTSON_1990"},
      {3, 22, 11, 17, 24, "Robertson 1986 (b)", "ROBERTSON_1986b"},
      {4, 23, 8, 22, 24, "Robertson 1990 (b)", "ROBERTSON_1990B"},
      {10, 29, 10, 82, 15, "Robertson 2010", "ROBERTSON_2010"},
      {9, 28, 8, 22, 23, "Robertson 2016", "ROBERTSON_2016"},
      {6, 25, 12, 17, 15, "PN-B-04452", "PN_B_04452"},
      {5, 24, 7, 1, 25, "RAVELIN", "RAVELIN"},
      {7, 26, 15, 1, 15, "Meigh 1987", "MEIGH_1987"},
      {8, 27, 8, 17, 24, "Senneset 1989", "SENNESET_1989"},
      {99, 49, 0, -1, -1, "Brevand hole", "Brevand"},
  };
  TListaKlasyfikacji &list = methods();
  ASSERT_EQ(list.Count(), 11);
  EXPECT_EQ(list.IndeksWybranejMetody, -1);
  for (int i = 0; i < 11; ++i) {
    const TClassification *m = list.Get(i);
    const auto &e = expected[i];
    EXPECT_EQ(m->Number(), e.number) << i;
    EXPECT_EQ(m->ClassID(), e.classID) << i;
    EXPECT_EQ(m->SoilCount(), e.soils) << i;
    EXPECT_EQ(m->VertCh(), e.vertCh) << i;
    EXPECT_EQ(m->HorizCh(), e.horizCh) << i;
    EXPECT_EQ(m->ClassificationName(), e.name);
    EXPECT_EQ(m->ResourceName(), e.resource);
    // A soil's number equals its position, and its display code is the class ID times 100 plus
    // that number: soil 3 of class 20 gives 2003.
    for (int s = 0; s < m->SoilCount(); ++s) {
      EXPECT_EQ(m->Soils().Get(s)->Number, s);
      EXPECT_EQ(m->GetDisplayCode(s), e.classID * 100 + s);
    }
    // Method 99 has no soils, so there is no soil 0 to look at.
    if (m->SoilCount() > 0) {
      EXPECT_EQ(m->SoilName(0), "Unknown");
      EXPECT_EQ(m->Soils().Get(0)->SoilType, stUnknown);
      EXPECT_DOUBLE_EQ(m->Soils().Get(0)->UnitWeight(), 19.0);
    }
  }
}

TEST(ClassificationList, ChartConstants)
{
  const TClassification *r86 = methods().GetClassificationByNumber(1);
  EXPECT_EQ(r86->VertAxis(), axLog);
  EXPECT_EQ(r86->HorizAxis(), axLin);
  EXPECT_DOUBLE_EQ(r86->VertRangeMin(), 0.1);
  EXPECT_DOUBLE_EQ(r86->HorizRangeMax(), 8);
  EXPECT_EQ(r86->OrgPoint(), QPoint(742, 742));
  EXPECT_EQ(r86->Offset(), QPoint(92, 29));
  EXPECT_EQ(r86->EndPoint(), QPoint(463, 399));
  EXPECT_EQ(r86->SoilName(11), "Very stiff fine grained");
  EXPECT_EQ(r86->Soils().Get(11)->SoilType, stCoarse);
  // Thirteen soils are numbered 0 to 12, so 13 is the first number out of range. It gives an empty
  // name and code 0 instead of failing.
  EXPECT_EQ(r86->SoilName(13), "");
  EXPECT_EQ(r86->GetDisplayCode(13), 0);
  // The extension is built from the method number padded to two digits: 1 gives .b01, while 10 and
  // 99 fill both places.
  EXPECT_EQ(r86->FileExtension(), ".b01");
  EXPECT_EQ(methods().GetClassificationByNumber(99)->FileExtension(), ".b99");

  const TClassification *r2010 = methods().GetClassificationByNumber(10);
  EXPECT_EQ(r2010->SoilName(2), QString::fromUtf8("Clay – organic soil"));
  EXPECT_EQ(r2010->FileExtension(), ".b10");

  const TClassification *r2016 = methods().GetClassificationByNumber(9);
  EXPECT_EQ(r2016->Soils().Get(0)->Shortcut, "U");
  EXPECT_EQ(r2016->Soils().Get(7)->Shortcut, "SD");
  // Shortcuts belong to particular methods; a soil without one returns empty text.
  EXPECT_EQ(r86->Soils().Get(7)->Shortcut, "");

  const TClassification *meigh = methods().GetClassificationByNumber(7);
  EXPECT_EQ(meigh->GetDisplayCode(14), 2614);
  EXPECT_DOUBLE_EQ(meigh->CiezaryGruntu()[14], 12.5f);
  // Soils run from 0 to 14 here, so entry 15 lies past the last one and must still be readable as
  // zero.
  EXPECT_FLOAT_EQ(meigh->CiezaryGruntu()[15], 0.0f);
  // The plotting frame of the chart picture: pixel (742, 742) of the bitmap is its bottom-right.
  EXPECT_EQ(r86->Recalculate({742, 742}), QPoint(463, 399));
  // The bitmap's origin lands on Offset, as its far corner lands on EndPoint. The two checks pin
  // the scale: 742 bitmap pixels across become 463 - 92 = 371.
  EXPECT_EQ(r86->Recalculate({0, 0}), QPoint(92, 29));
  // (-1, -1) is the answer for a point that has no place on the chart: negative input here, and
  // below a method whose chart channels are -1.
  EXPECT_EQ(r86->Recalculate({-1, -1}), QPoint(-1, -1));
  EXPECT_EQ(methods().GetClassificationByNumber(99)->Recalculate({10, 10}), QPoint(-1, -1));
}

TEST(ClassificationList, LookupsAndSelection)
{
  TListaKlasyfikacji &list = methods();
  TClassificationSoil *soil = nullptr;
  // The ID splits into class and soil: 2003 is class 20, soil 3. The three failures that follow
  // differ in cause: 2013 is one past the last soil of class 20, class 49 has no soils, and no
  // method has class 19.
  ASSERT_TRUE(list.GetSoilByID(2003, soil));
  EXPECT_EQ(soil->Name, "Clay");
  EXPECT_FALSE(list.GetSoilByID(2013, soil));
  EXPECT_FALSE(list.GetSoilByID(4905, soil));
  EXPECT_FALSE(list.GetSoilByID(1901, soil));
  EXPECT_EQ(list.GetClassificationByID(26)->Number(), 7);
  EXPECT_EQ(list.GetClassificationByID(30), nullptr);
  EXPECT_TRUE(list.IsValidMethodID(99));
  // The argument is a method number, not a position or a count, so 11 is refused although the list
  // holds eleven methods.
  EXPECT_FALSE(list.IsValidMethodID(11));
  EXPECT_EQ(list.GetClassificationName(5), "RAVELIN");
  EXPECT_EQ(list.GetClassificationName(0), "");

  // Declared before the scope that points to it, so it is destroyed after the scope has ended.
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  // The list is shared, so the selection is reset instead of relying on what ran earlier.
  list.IndeksWybranejMetody = -1;
  EXPECT_EQ(list.NazwaWybranejMetody(), "None");
  EXPECT_EQ(list.WybranaMetoda(), nullptr);
  // A blank name fails without a message; an unknown name, tried next, fails with one.
  EXPECT_FALSE(list.UstawMetode(""));
  EXPECT_FALSE(list.UstawMetode(" "));
  EXPECT_TRUE(script.shown.empty());
  EXPECT_FALSE(list.UstawMetode("robertson 1990")) << "names compare with case";
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text, "Method robertson 1990 not supported");
  // With true as the second argument the failed search adds no message, so the count stays at one.
  EXPECT_EQ(list.IndeksNazwy("Nothing", true), -1);
  EXPECT_EQ(script.shown.size(), 1u);

  // An empty name makes the extension decide, and its case is ignored. When a known name is given
  // as well, the name wins: Meigh 1987 is chosen although .b01 belongs to method 1.
  EXPECT_TRUE(list.TryToFindClassification("", ".B01"));
  EXPECT_EQ(list.WybranaMetoda()->Number(), 1);
  EXPECT_TRUE(list.TryToFindClassification("Meigh 1987", ".b01"));
  EXPECT_EQ(list.NazwaWybranejMetody(), "Meigh 1987");
  EXPECT_FALSE(list.TryToFindClassification("", ".b42"));

  // Takes a method number and stores a position: number 10 is at position 4. The unknown number 77
  // falls back to position 0, not to -1.
  list.SetSelectedIndex(10);
  EXPECT_EQ(list.IndeksWybranejMetody, 4);
  list.SetSelectedIndex(77);
  EXPECT_EQ(list.IndeksWybranejMetody, 0);
  TClassification stranger;
  // Moves the selection away from 0 first, so that the fallback to 0 for an object outside the
  // list can be seen.
  list.SetWybranaMetoda(list.Get(8));
  EXPECT_EQ(list.IndeksWybranejMetody, 8);
  list.SetWybranaMetoda(&stranger);
  EXPECT_EQ(list.IndeksWybranejMetody, 0);

  QStringList names;
  std::vector<TClassification *> objects;
  // Both outputs follow list order, so the same index gives a name and its object.
  list.PodajListeNazw(names, &objects);
  ASSERT_EQ(names.size(), 11);
  EXPECT_EQ(names[5], "Robertson 2016");
  EXPECT_EQ(objects[5], list.Get(5));

  TListaKlasyfikacji empty;
  // The index becomes 0 even with nothing in the list, so WybranaMetoda has to check the range and
  // return null.
  empty.SetSelectedIndex(1);
  EXPECT_EQ(empty.IndeksWybranejMetody, 0);
  EXPECT_EQ(empty.WybranaMetoda(), nullptr);
}

TEST(ClassificationSoils, TypesAndNumbers)
{
  const TClassification *r86 = methods().GetClassificationByNumber(1);
  std::vector<TClassificationSoil *> coarse;
  ASSERT_TRUE(r86->Soils().GetSoilsForTypes({stCoarse, stGravel}, &coarse));
  ASSERT_EQ(coarse.size(), 3u);
  EXPECT_EQ(coarse[0]->Number, 9);
  EXPECT_EQ(coarse[2]->Number, 11);
  // A search without matches also empties the vector, so the three soils from the previous call do
  // not remain.
  EXPECT_FALSE(r86->Soils().GetSoilsForTypes({stOrganic}, &coarse));
  EXPECT_TRUE(coarse.empty());
  EXPECT_FALSE(r86->Soils().GetSoilsForTypes({stFine}, nullptr));

  TClassificationSoils soils;
  TClassificationSoil *three = soils.AppendNew(3);
  // Soil numbers are unique within the collection: appending 3 again returns the existing object
  // instead of a second one.
  EXPECT_EQ(soils.AppendNew(3), three);
  EXPECT_EQ(soils.GetSoilByNumber(4), nullptr);
  EXPECT_DOUBLE_EQ(three->UnitWeight(), 20);
  // The unit weight is kept as parameter 0, so a change made through the setter shows in the
  // parameter list too.
  three->SetUnitWeight(16.5);
  EXPECT_DOUBLE_EQ(three->Parameters().Get(0)->Value(), 16.5);
}

TEST(ClassificationConfig, RoundTripKeepsSoilSettings)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("CPTClassification.cfg");
  {
    TListaKlasyfikacji list;
    // The file does not exist yet, so the built-in values stay. The path is remembered for the
    // write on destruction.
    list.InitMethods(path);
    TClassificationSoil *sand = list.GetClassificationByNumber(7)->Soils().Get(2);
    sand->SetUnitWeight(21.25);
    sand->SoilType = stGravel;
    sand->Parameters().GetByID(spConeFactor, false)->SetValue(15);
    // NaN is saved as empty text, which is skipped on reading; the value therefore comes back as
    // the built-in 0.3.
    sand->Parameters().GetByID(spPoissonRatio, false)->SetValue(std::nan(""));
  } // freeing the list writes the file
  ASSERT_TRUE(QFile::exists(path));

  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(path));
  EXPECT_EQ(doc.root()->name(), "CPTClassificationsConfig");
  EXPECT_EQ(doc.root()->attribute(u"Version"), "100");
  ASSERT_EQ(doc.root()->childCount(), 11);
  const xml::Element *r86 = doc.root()->child(0);
  EXPECT_EQ(r86->name(), "ROBERTSON_1986");
  EXPECT_EQ(r86->attribute(u"SoilCount"), "13");
  const xml::Element *soil3 = r86->findChild(u"Soil3");
  EXPECT_EQ(soil3->attribute(u"DisplayCode"), "2003");
  EXPECT_EQ(soil3->attribute(u"SoilDescription"), "Clay");
  // ParameterCount holds the highest parameter index, not the number of elements: 4 stands for
  // Parameter0 to Parameter4, hence the five children checked next.
  EXPECT_EQ(soil3->attribute(u"ParameterCount"), "4");
  EXPECT_EQ(soil3->childCount(), 5);
  EXPECT_EQ(soil3->findChild(u"Parameter0")->text(), "17.5");
  EXPECT_EQ(doc.root()->child(10)->name(), "Brevand");

  TListaKlasyfikacji read;
  read.InitMethods(path);
  const TClassificationSoil *sand = read.GetClassificationByNumber(7)->Soils().Get(2);
  EXPECT_DOUBLE_EQ(sand->UnitWeight(), 21.25);
  EXPECT_EQ(sand->SoilType, stGravel);
  EXPECT_DOUBLE_EQ(sand->Parameters().GetByID(spConeFactor)->Value(), 15);
  EXPECT_DOUBLE_EQ(sand->Parameters().GetByID(spPoissonRatio)->Value(), 0.3) << "an empty text reads nothing";
  // A soil that was not edited comes back with its built-in weight.
  EXPECT_DOUBLE_EQ(read.GetClassificationByNumber(1)->Soils().Get(3)->UnitWeight(), 17.5);
}

TEST(ClassificationConfig, ForeignOrDamagedFilesLeaveBuiltInValues)
{
  QTemporaryDir dir;
  // The same valid body is used in each wrapped case, so the root element alone decides the
  // result. A weight of 11 shows the body was read; 17.5 is the built-in value. The root name is
  // compared without case, and the version must be present and accepted.
  const QByteArray body = "<ROBERTSON_1986 SoilCount=\"13\"><Soil1 UnitWeight=\"11\"/></ROBERTSON_1986>";
  const struct {
    QByteArray text;
    bool ok;
    double weight;
  } cases[] = {
      {"<CPTClassificationsConfig Version=\"101\">" + body + "</CPTClassificationsConfig>", false, 17.5},
      {"<CPTClassificationsConfig>" + body + "</CPTClassificationsConfig>", false, 17.5},
      {"<Other Version=\"100\">" + body + "</Other>", false, 17.5},
      {"<cptclassificationsconfig Version=\"100\">" + body + "</cptclassificationsconfig>", true, 11},
      {"not xml at all <<<", false, 17.5},
  };
  for (const auto &c : cases) {
    // A new list for each case keeps a weight read in one from showing up in the next.
    TListaKlasyfikacji list;
    list.InitMethods();
    EXPECT_EQ(list.ReadFromXML(writeFile(dir, c.text)), c.ok) << c.text.constData();
    EXPECT_DOUBLE_EQ(list.Get(0)->Soils().Get(1)->UnitWeight(), c.weight) << c.text.constData();
  }
  TListaKlasyfikacji list;
  EXPECT_FALSE(list.ReadFromXML(dir.filePath("missing.cfg")));
  EXPECT_FALSE(list.ReadFromXML(""));
}

TEST(ClassificationConfig, MethodWithoutSoilCountStopsReading)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  QTemporaryDir dir;
  // The middle method lacks SoilCount. The three weights differ, so the values left in the list
  // show how far reading went.
  const QString path =
      writeFile(dir, "<CPTClassificationsConfig Version=\"100\">"
                     "<ROBERTSON_1986 SoilCount=\"13\"><Soil1 UnitWeight=\"11\"/></ROBERTSON_1986>"
                     "<ROBERTSON_1990><Soil1 UnitWeight=\"12\"/></ROBERTSON_1990>"
                     "<ROBERTSON_1986B SoilCount=\"1\"><Soil1 UnitWeight=\"13\"/></ROBERTSON_1986B>"
                     "</CPTClassificationsConfig>");
  TListaKlasyfikacji list;
  list.InitMethods();
  EXPECT_FALSE(list.ReadFromXML(path));
  ASSERT_EQ(script.shown.size(), 1u);
  EXPECT_EQ(script.shown[0].text, "Error reading config for classification Robertson 1990");
  // There is no rollback: the method read before the error keeps 11, while the faulty one and the
  // one after it stay at 17.5.
  EXPECT_DOUBLE_EQ(list.Get(0)->Soils().Get(1)->UnitWeight(), 11);
  EXPECT_DOUBLE_EQ(list.Get(1)->Soils().Get(1)->UnitWeight(), 17.5);
  EXPECT_DOUBLE_EQ(list.Get(2)->Soils().Get(1)->UnitWeight(), 17.5);
}

TEST(ClassificationConfig, ParameterCountBoundsTheParametersRead)
{
  const struct {
    const char *count;
    int lastRead; // highest position read, -1 none
  } cases[] = {{"2", 2}, {"9", 4}, {"-1", -1}, {nullptr, -1}};
  // The count is an inclusive upper index: "2" reads parameters 0, 1 and 2. "9" is cut to 4, the
  // last parameter a soil has, and a negative or absent count reads none.
  for (const auto &c : cases) {
    TClassificationRavelin method;
    xml::Element element("ravelin");
    element.setAttribute("SoilCount", "7");
    xml::Element *soil = element.addChild("Soil1");
    if (c.count)
      soil->setAttribute("ParameterCount", c.count);
    // Writes one element more than the soil has parameters. The values 100 to 105 mark which
    // position each was read from.
    for (int p = 0; p <= 5; ++p)
      soil->addChild(QStringLiteral("Parameter%1").arg(p))->setText(QString::number(100 + p));
    ASSERT_TRUE(method.ReadFromXML(&element));
    const TSoilParameters &params = method.Soils().Get(1)->Parameters();
    // Compares two truth values, so it catches a parameter read beyond the limit as well as one
    // missed below it.
    for (int p = 0; p < params.Count(); ++p)
      EXPECT_EQ(params.Get(p)->Value() == 100 + p, p <= c.lastRead)
          << (c.count ? c.count : "none") << " " << p;
  }
  TClassificationRavelin method;
  xml::Element other("MEIGH_1987");
  other.setAttribute("SoilCount", "1");
  // An element named after another method is refused even though it has a SoilCount.
  EXPECT_FALSE(method.ReadFromXML(&other));
}

TEST(ClassificationConfig, SavingAnEmptyListFails)
{
  ui::ScriptedInteraction script;
  ui::ScopedInteraction scope(&script);
  QTemporaryDir dir;
  TListaKlasyfikacji list;
  // A list without methods reports one message and leaves no file behind.
  EXPECT_FALSE(list.SaveToXML(dir.filePath("x.cfg")));
  EXPECT_EQ(script.shown.size(), 1u);
  EXPECT_FALSE(QFile::exists(dir.filePath("x.cfg")));
  // A filled list fails as well when the path is empty.
  EXPECT_FALSE(methods().SaveToXML(""));
}

TEST(ClassificationConfig, UsersSoilStylesSurviveARoundTrip)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("CPTClassification.cfg");
  {
    TDELayerTypes styles;
    // Must be set before InitMethods, which gives each soil its style in this global collection.
    // The styles are declared before the list, so they outlive it.
    GlobalLayerTypes = &styles;
    TListaKlasyfikacji list;
    list.InitMethods(path);
    // Styles are keyed by the soil's display code: 2003 is soil 3 of class 20.
    TDELayerType *clay = styles.GetItemID(2003);
    ASSERT_NE(clay, nullptr) << "every chart soil has a style";
    clay->Color = 0x00204060;
    clay->HatchID = 12;
    clay->Scale = 0.75;
    clay->BitmapPath = "clay.bmp";
  } // the list writes the file while the styles still exist
  // The styles went out of scope with the block, so the global pointer must not keep their
  // address.
  GlobalLayerTypes = nullptr;

  // This collection has none of the edits, so the values checked below can come only from the
  // file.
  TDELayerTypes fresh;
  GlobalLayerTypes = &fresh;
  {
    // The inner block destroys the list while the global pointer still leads to living styles,
    // since its destructor writes the file again.
    TListaKlasyfikacji read;
    read.InitMethods(path);
    const TDELayerType *clay = fresh.GetItemID(2003);
    ASSERT_NE(clay, nullptr);
    EXPECT_EQ(clay->Color, 0x00204060);
    EXPECT_EQ(clay->HatchID, 12);
    EXPECT_DOUBLE_EQ(clay->Scale, 0.75);
    EXPECT_EQ(clay->BitmapPath, "clay.bmp");
  }
  GlobalLayerTypes = nullptr;
}
