// The evaluation list: registry order and defaults, the validity test, and "CPTEvaluations.cfg".
#include "EvalTestSupport.h"

#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace evaltest;

namespace
{

// Checks the list of evaluations as a whole: its order and defaults, which soils let a reading be
// evaluated, and how the settings for each classification are saved and loaded. EvalList fills a
// TListaOcen and makes it the global ListaOcen for as long as the object lives. Each evaluation
// holds a default and a current configuration per classification; the tests change the current one
// and then run, reset, save or load it. The file tests write small XML files to a temporary
// folder, so ConfigFile must be set before LoadFromXML or SaveToXML.
struct EvalList {
  TListaOcen list;
  EvalList()
  {
    methods();
    list.SetEvalList();
    // The global is set only once the list is filled. With two EvalList objects alive, it points
    // to the one built last.
    ListaOcen = &list;
  }
  // The list dies with this object, so the global is cleared to keep it from dangling into the
  // next test.
  ~EvalList() { ListaOcen = nullptr; }
};

// Both ends are included: range(5, 8) gives 5, 6, 7, 8. A first above last gives an empty list.
std::vector<int> range(int first, int last)
{
  std::vector<int> r;
  for (int n = first; n <= last; ++n)
    r.push_back(n);
  return r;
}

// Appends without sorting or dropping duplicates, so the order of the arguments matters when whole
// lists are compared. The first list is taken by value and the caller's copy stays unchanged.
std::vector<int> join(std::vector<int> a, const std::vector<int> &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Opened without text mode, so the bytes come back as stored and files can be compared exactly.
QByteArray readAll(const QString &path)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Opening for writing alone empties an existing file first. The data is flushed when the QFile
// goes out of scope, so a load that follows sees the whole text.
void writeAll(const QString &path, const QByteArray &data)
{
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(data);
}

} // namespace

TEST(EvalRegistry, FortyThreeEvaluationsInDisplayOrder)
{
  EvalList e;
  // Display order is not numeric order: 36 and 37 follow 21, which moves 22 to position 24. Code
  // that needs a certain evaluation has to look it up by number, not by position.
  const int order[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 36,
                       37, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 38, 39, 40, 41, 42, 43};
  ASSERT_EQ(e.list.Count(), 43);
  for (int i = 0; i < 43; ++i)
    EXPECT_EQ(e.list.Get(i)->Number, order[i]) << "position " << i + 1;

  // The stale entry shows that FillNameList replaces what the list held: 43 names are expected,
  // not 44.
  QStringList names{"stale"};
  std::vector<TEval *> objects;
  e.list.FillNameList(&names, &objects);
  ASSERT_EQ(names.size(), 43);
  EXPECT_EQ(names[0], "ID - Relative density, Lancelotta (1993)");
  EXPECT_TRUE(names[21].startsWith("Mo - Oedometric constrained modulus M0")) << names[21].toStdString();
  // Names and objects run in parallel, so index 21 gives evaluation 36 in both.
  EXPECT_EQ(objects[21]->Number, 36);
  EXPECT_EQ(e.list.GetByEvalNumber(20)->EvalName, QString::fromUtf8("Young’s  modulus"));

  // Identities that the run loop and the channel table rely on.
  const struct {
    int number, channel, parameter;
    bool need;
    int required;
    const char *symbol;
  } identity[] = {{4, 34, 0, true, -1, "Su(qc)"},     {10, 40, 1, true, -1, "Su(qt, WL)"},
                  {20, 51, 3, true, -1, "Eo"},        {21, 52, -1, false, -1, "Go"},
                  {23, 101, -1, false, 22, "Qtn,cs"}, {25, 103, 4, false, 24, "Φ"},
                  {37, 115, -1, false, -1, "ν"},      {43, 121, -1, false, -1, "Φ'"}};
  for (const auto &id : identity) {
    const TEval *eval = e.list.GetByEvalNumber(id.number);
    ASSERT_NE(eval, nullptr);
    EXPECT_EQ(eval->Channel, id.channel) << id.number;
    EXPECT_EQ(eval->Parameter, id.parameter) << id.number;
    EXPECT_EQ(eval->RequiredEvalNumber(), id.required) << id.number;
    // The symbols include Greek letters, so the literal has to be decoded as UTF-8 before the
    // comparison.
    EXPECT_EQ(eval->Symbol, QString::fromUtf8(id.symbol)) << id.number;
    EXPECT_EQ(eval->ParameterMode, epSoil);
  }
  // An unknown number gives null, not an exception or a fallback evaluation.
  EXPECT_EQ(e.list.GetByEvalNumber(44), nullptr);
}

TEST(EvalRegistry, DefaultSoilListsPerClassification)
{
  EvalList e;
  // Expected lists are compared element by element, so their order counts: the list for evaluation
  // 4 under classification 6 is 1, 3, 4, 5, 6, 11. An empty list is a real expectation too,
  // meaning that no soil number is admitted by default.
  const struct {
    int eval, classNr;
    std::vector<int> soils;
  } cases[] = {
      {1, 1, {7, 8, 9, 10, 12}},
      {1, 2, range(5, 8)},
      {1, 4, range(5, 9)},
      {1, 5, {2, 3}},
      {1, 6, range(7, 10)},
      {1, 7, range(1, 4)},
      {1, 9, {6, 7}},
      {1, 10, range(5, 8)},
      {4, 6, join({1}, join(range(3, 6), {11}))},
      {7, 4, {1, 3, 4}},
      {8, 4, {}},
      {8, 5, {}},
      {8, 6, range(0, 11)},
      {13, 6, join({1}, range(3, 6))},
      {16, 7, range(0, 14)},
      {18, 7, {}},
      {20, 2, range(1, 9)},
      {23, 6, range(0, 14)},
      {26, 9, {}},
      {27, 10, {}},
      {29, 5, {5, 6}},
      {29, 7, range(7, 13)},
      {36, 1, {}},
      {37, 10, {}},
      {38, 2, join({1}, range(3, 5))},
      {43, 8, {2, 3}},
  };
  for (const auto &c : cases) {
    TEval *eval = e.list.GetByEvalNumber(c.eval);
    // The false asks for an existing entry only. A missing default then shows up as null and is
    // not hidden by a new, empty one.
    const TEvalConfigurationForClassification *defaults =
        eval->DefaultConfiguration().GetByClassNumber(c.classNr, false);
    ASSERT_NE(defaults, nullptr) << c.eval << "/" << c.classNr;
    EXPECT_EQ(defaults->ValidSoilNumbers, c.soils) << c.eval << "/" << c.classNr;
    EXPECT_EQ(defaults->CalculationMode, evcmUseSoilTypesIfNumbersIsEmpty);
    // The configuration in force starts as a copy of the default.
    const TEvalConfigurationForClassification *current =
        eval->ClassificationSettings().GetByClassNumber(c.classNr, false);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->ValidSoilNumbers, c.soils);
    EXPECT_EQ(current->ValidSoilTypes, defaults->ValidSoilTypes);
  }

  // Evaluation 1's soils 7 to 10 and 12 under Robertson 1986 are coarse and transitive; the
  // database hole takes those types with no numbers.
  TEval *eval1 = e.list.GetByEvalNumber(1);
  // Each type appears once although several of the soils share it, and coarse comes before
  // transitive.
  const std::vector<TSoilTypeValue> types{stCoarse, stTransitive};
  EXPECT_EQ(eval1->DefaultConfiguration().GetByClassNumber(1, false)->ValidSoilTypes, types);
  const TEvalConfigurationForClassification *hole =
      eval1->ClassificationSettings().GetByClassNumber(99, false);
  ASSERT_NE(hole, nullptr);
  EXPECT_TRUE(hole->ValidSoilNumbers.empty());
  EXPECT_EQ(hole->ValidSoilTypes, types);
  // Every evaluation has 11 configurations in force.
  for (int i = 0; i < e.list.Count(); ++i)
    EXPECT_EQ(e.list.Get(i)->ClassificationSettings().Count(), 11) << e.list.Get(i)->Number;
}

TEST(EvalRegistry, ResetSoilsToDefault)
{
  EvalList e;
  TEval *eval = e.list.GetByEvalNumber(7);
  // Resetting writes into this same object, so the pointer stays good and shows the result of
  // every call below.
  TEvalConfigurationForClassification *config = eval->ClassificationSettings().GetByClassNumber(2, false);
  config->ValidSoilNumbers = {9};
  config->ValidSoilTypes = {stGravel};
  config->CalculationMode = evcmUnknown;
  // The arguments are classification, evaluation and the part to reset. All three parts were
  // spoiled above, so each call can be seen to restore its own part and leave the rest.
  e.list.ResetSoilsToDefault(2, 7, reSoilNumbers);
  EXPECT_EQ(config->ValidSoilNumbers, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(config->ValidSoilTypes, std::vector<TSoilTypeValue>{stGravel});
  e.list.ResetSoilsToDefault(2, 7, reCalculationMode);
  EXPECT_EQ(config->CalculationMode, evcmUseSoilTypesIfNumbersIsEmpty);
  e.list.ResetSoilsToDefault(2, 7, reAll);
  EXPECT_EQ(config->ValidSoilTypes, eval->DefaultConfiguration().GetByClassNumber(2, false)->ValidSoilTypes);
  e.list.ResetSoilsToDefault(2, 99999, reAll); // no such evaluation: nothing
}

TEST(EvalValidity, ModesAndDepths)
{
  methods();
  auto test = makeTest({1, 2, 3, 4});
  // The column ends at 3 m, so the reading at 4 m has no layer. The reading at 2 m lies on the
  // boundary and belongs to the lower layer, while the one at 3 m still counts as inside the last
  // layer.
  TSoilBar *bar = classify(*test, 1, {{0, 2, 4}, {2, 3, 9}});
  // The type set by hand differs from the one soil 9 would bring, so the cases by type depend on
  // the layer's own type.
  bar->Get(1)->UseDefaultSoilType = false;
  bar->Get(1)->SetSoilType(stGravel);
  TEval1 eval;
  eval.DoCalculate(test.get(), method(1)); // binds the test and classification
  // Points to the configuration in force, so the changes in the loop below act on CheckValidSoil
  // at once, without another run.
  TEvalConfigurationForClassification *config = eval.GetClassificationSettings();

  // The third mode looks at the types only when the number list is empty: with numbers {9} and no
  // types the lower layer still passes. The pure modes ignore the other list altogether, and the
  // unknown mode admits nothing.
  const struct {
    TEvalCalculationMode mode;
    std::vector<int> numbers;
    std::vector<TSoilTypeValue> types;
    std::vector<bool> valid; // readings at 1, 2, 3 and 4 m
  } cases[] = {
      {evcmUseSoilNumbers, {4, 4}, {}, {true, false, false, false}},
      {evcmUseSoilNumbers, {}, {stGravel}, {false, false, false, false}},
      {evcmUseSoilTypes, {4}, {stGravel}, {false, true, true, false}},
      {evcmUseSoilTypesIfNumbersIsEmpty, {}, {stGravel}, {false, true, true, false}},
      {evcmUseSoilTypesIfNumbersIsEmpty, {9}, {}, {false, true, true, false}},
      {evcmUnknown, {4, 9}, {stGravel}, {false, false, false, false}},
  };
  for (const auto &c : cases) {
    config->CalculationMode = c.mode;
    config->ValidSoilNumbers = c.numbers;
    config->ValidSoilTypes = c.types;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(eval.CheckValidSoil(i), c.valid[size_t(i)]) << "mode " << c.mode << " reading " << i;
  }
  // An index before the first or after the last reading is answered with false.
  EXPECT_FALSE(eval.CheckValidSoil(-1));
  EXPECT_FALSE(eval.CheckValidSoil(4));
  // A classification never configured is created empty and admits nothing.
  EXPECT_FALSE(eval.CheckValidSoil(7, 1.0));
  EXPECT_NE(eval.ClassificationSettings().GetByClassNumber(7, false), nullptr);

  // Without a soil column nothing is valid.
  auto bare = makeTest({1, 2});
  fillChannel(*bare, 17, 10);
  fillChannel(*bare, 19, 0);
  fillChannel(*bare, 20, 0.1);
  eval.DoCalculate(bare.get(), method(1));
  EXPECT_TRUE(std::isnan(valueAt(*bare, 31, 0)));
  EXPECT_TRUE(std::isnan(valueAt(*bare, 31, 1)));

  // An evaluation that has never run is bound to no classification.
  TEval1 fresh;
  EXPECT_EQ(fresh.GetClassificationSettings(nullptr), nullptr);
}

TEST(EvalConfigFile, ListTexts)
{
  EXPECT_EQ(EvalListToText({7, 8, 9, 10, 12}), "[7,8,9,10,12]");
  EXPECT_EQ(EvalListToText({}), "[]");
  EXPECT_EQ(EvalTextToList("[1,2]"), (std::vector<int>{1, 2}));
  // Extra brackets are skipped and entries that are not numbers are dropped, while duplicates and
  // order are kept.
  EXPECT_EQ(EvalTextToList("[[3,x,,4,4]]"), (std::vector<int>{3, 4, 4}));
  EXPECT_TRUE(EvalTextToList("[]").empty());
  EXPECT_TRUE(EvalTextToList("").empty());
}

TEST(EvalConfigFile, Version110WrittenAndReadBack)
{
  QTemporaryDir dir;
  EvalList e;
  e.list.ConfigFile = dir.filePath("CPTEvaluations.cfg");
  TClassification *robertson = method(1);
  // Another classification's element and evaluation 16's coefficients must survive a save.
  writeAll(e.list.ConfigFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<CPTEvaluationsConfig Version=\"110\">"
                              "<MEIGH_1987><Eval Number=\"2\" CalculationMode=\"1\"/></MEIGH_1987>"
                              "<ROBERTSON_1986><Eval16><Parameters ParametersCount=\"10\">"
                              "<Group0 SelectedSoilCount=\"1\" CoefficientCount=\"1\"><Soil0>5</Soil0>"
                              "<Coeff0>2.5</Coeff0></Group0></Parameters></Eval16></ROBERTSON_1986>"
                              "</CPTEvaluationsConfig>");
  TEvalConfigurationForClassification *config =
      e.list.GetByEvalNumber(7)->GetClassificationSettings(robertson);
  // Neither sorted nor free of duplicates, to show that the list comes back exactly as it was
  // given.
  config->ValidSoilNumbers = {4, 3, 3};
  config->ValidSoilTypes = {stFine, stCoarse};
  config->CalculationMode = evcmUseSoilTypes;
  ASSERT_TRUE(e.list.SaveToXML(robertson));

  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(e.list.ConfigFile));
  EXPECT_EQ(doc.root()->attribute(u"Version"), "110");
  // The saved classification replaces its old element and is not added as a third one.
  ASSERT_EQ(doc.root()->childCount(), 2);
  EXPECT_EQ(doc.root()->child(0)->name(), "MEIGH_1987");
  EXPECT_EQ(doc.root()->child(0)->child(0)->attribute(u"CalculationMode"), "1");
  const xml::Element *classElement = doc.root()->child(1);
  ASSERT_EQ(classElement->name(), "ROBERTSON_1986");
  // The kept Eval16 element with the coefficients, plus one Eval element for each of the 43
  // evaluations.
  ASSERT_EQ(classElement->childCount(), 44);
  EXPECT_EQ(classElement->child(0)->name(), "Eval16");
  const std::vector<xml::Element *> evals = classElement->children(u"Eval");
  ASSERT_EQ(evals.size(), 43u);
  EXPECT_EQ(evals[0]->attributes()[0].name(), "Number");
  EXPECT_EQ(evals[0]->attributes()[1].name(), "CalculationMode");
  EXPECT_EQ(evals[0]->findChild(u"ValidSoils")->attribute(u"SoilList"), "[7,8,9,10,12]");
  EXPECT_EQ(evals[6]->attribute(u"Number"), "7");
  EXPECT_EQ(evals[6]->attribute(u"CalculationMode"), "2");
  EXPECT_EQ(evals[6]->findChild(u"ValidSoils")->attribute(u"SoilList"), "[4,3,3]");
  // The attribute name is spelled this way in the file format, so correcting it here or in the
  // writer would break the reading of existing files. The types are stored as their enum values,
  // fine as 1 and coarse as 2.
  EXPECT_EQ(evals[6]->findChild(u"ValidSoilTypes")->attribute(u"SoilTpes"), "[1,2]");
  // The elements follow display order, so index 21 holds evaluation 36.
  EXPECT_EQ(evals[21]->attribute(u"Number"), "36");

  // Evaluation 16 still reads its coefficients.
  TEval16 *eval16 = static_cast<TEval16 *>(e.list.GetByEvalNumber(16));
  TStoredEvalSettings settings;
  // Leaving out the soils keeps those read from the file, here soil 5 in group 0. The result is
  // then 0.5 * 2.5 = 1.25.
  settings.Eval16Groups = std::vector<TStoredEvalSettings::Eval16Group>{{std::nullopt, {2.5}}};
  ScopedEvalSettings scope(&settings);
  auto test = makeTest({1});
  fillChannel(*test, 1, 0.5);
  classify(*test, 1, {{0, 2, 5}});
  eval16->DoCalculate(test.get(), robertson);
  EXPECT_EQ(eval16->Parameters[0].Soils, std::vector<int>{5});
  EXPECT_DOUBLE_EQ(valueAt(*test, 46, 0), 1.25);
  // ... and saving them keeps the evaluation configuration.
  ASSERT_TRUE(eval16->SaveToXML(e.list.ConfigFile));
  ASSERT_TRUE(doc.loadFromFile(e.list.ConfigFile));
  EXPECT_EQ(doc.root()->child(1)->children(u"Eval").size(), 43u);

  // Reading back into a fresh list.
  EvalList other;
  other.list.ConfigFile = e.list.ConfigFile;
  ASSERT_TRUE(other.list.LoadFromXML(robertson));
  const TEvalConfigurationForClassification *read =
      other.list.GetByEvalNumber(7)->GetClassificationSettings(robertson);
  EXPECT_EQ(read->ValidSoilNumbers, (std::vector<int>{4, 3, 3}));
  EXPECT_EQ(read->ValidSoilTypes, (std::vector<TSoilTypeValue>{stFine, stCoarse}));
  EXPECT_EQ(read->CalculationMode, evcmUseSoilTypes);
}

TEST(EvalConfigFile, ReadingIsLenientAndPartial)
{
  QTemporaryDir dir;
  EvalList e;
  e.list.ConfigFile = dir.filePath("CPTEvaluations.cfg");
  TClassification *robertson = method(1);
  // Element names are matched in any letter case. Evaluation 7 gives only its soil numbers,
  // evaluation 9 appears twice, and two entries have a number that fits no evaluation.
  writeAll(e.list.ConfigFile,
           "<CPTEvaluationsConfig Version=\"110\"><ROBERTSON_1986>"
           "<eval Number=\"7\"><ValidSoils SoilList=\"[]\"/></eval>"
           "<EVAL Number=\"8\" CalculationMode=\"0\"/>"
           "<Eval Number=\"9\" CalculationMode=\"1\"/><Eval Number=\"9\" CalculationMode=\"2\"/>"
           "<Eval Number=\"x\" CalculationMode=\"0\"/><Eval Number=\"77\"/>"
           "</ROBERTSON_1986></CPTEvaluationsConfig>");
  // Copied by value before loading, since the load works on the configuration these types come
  // from.
  const std::vector<TSoilTypeValue> defaultTypes =
      e.list.GetByEvalNumber(7)->GetClassificationSettings(robertson)->ValidSoilTypes;
  ASSERT_TRUE(e.list.LoadFromXML(robertson));
  const TEvalConfigurationForClassification *seven =
      e.list.GetByEvalNumber(7)->GetClassificationSettings(robertson);
  // An empty list in the file replaces the default numbers; only what is absent, such as the types
  // here, keeps its old value.
  EXPECT_TRUE(seven->ValidSoilNumbers.empty());
  EXPECT_EQ(seven->ValidSoilTypes, defaultTypes);
  EXPECT_EQ(e.list.GetByEvalNumber(8)->GetClassificationSettings(robertson)->CalculationMode, evcmUnknown);
  // Of two entries for the same evaluation the later one wins, so mode 2 applies and not mode 1.
  EXPECT_EQ(e.list.GetByEvalNumber(9)->GetClassificationSettings(robertson)->CalculationMode,
            evcmUseSoilTypes);
  // Evaluation 2 is not in the file and keeps its default numbers.
  EXPECT_EQ(e.list.GetByEvalNumber(2)->GetClassificationSettings(robertson)->ValidSoilNumbers, range(0, 12));

  // A file that is not XML is reported and changes nothing.
  writeAll(e.list.ConfigFile, "<CPTEvaluationsConfig Version=\"110\"><ROBERTSON_1986>");
  EXPECT_FALSE(e.list.LoadFromXML(robertson));
  // Saving refuses as well, because it has to merge with the other classifications in the file and
  // cannot read them.
  EXPECT_FALSE(e.list.SaveToXML(robertson));
  // Other versions change nothing.
  writeAll(e.list.ConfigFile,
           "<CPTEvaluationsConfig Version=\"120\"><ROBERTSON_1986>"
           "<Eval Number=\"2\" CalculationMode=\"0\"/></ROBERTSON_1986></CPTEvaluationsConfig>");
  // An unsupported version is not an error: loading succeeds, but the mode 0 in the file is not
  // taken over.
  EXPECT_TRUE(e.list.LoadFromXML(robertson));
  EXPECT_EQ(e.list.GetByEvalNumber(2)->GetClassificationSettings(robertson)->CalculationMode,
            evcmUseSoilTypesIfNumbersIsEmpty);
}

TEST(EvalConfigFile, Version100Converted)
{
  QTemporaryDir dir;
  EvalList e;
  e.list.ConfigFile = dir.filePath("CPTEvaluations.cfg");
  TClassification *robertson = method(1);
  // The old format has one element per evaluation, with the evaluation's number in the element
  // name and each soil in a child element. It holds neither soil types nor a calculation mode.
  writeAll(e.list.ConfigFile,
           "<CPTEvaluationsConfig Version=\"100\">"
           "<UNKNOWN_CHART><Eval1 ValidSoils=\"1\"><Soil0>3</Soil0></Eval1></UNKNOWN_CHART>"
           "<ROBERTSON_1986><Eval7 ValidSoils=\"3\"><Soil0>3</Soil0><Soil1>4</Soil1>"
           "<Soil2>4</Soil2></Eval7></ROBERTSON_1986>"
           "<ROBERTSON_1990><Eval2 ValidSoils=\"1\"><Soil0>6</Soil0></Eval2></ROBERTSON_1990>"
           "</CPTEvaluationsConfig>");
  // A copy, not a pointer, so it still holds the state before the load for the comparisons below.
  const TEvalConfigurationForClassification before =
      *e.list.GetByEvalNumber(7)->GetClassificationSettings(robertson);
  ASSERT_TRUE(e.list.LoadFromXML(robertson));
  const TEvalConfigurationForClassification *seven =
      e.list.GetByEvalNumber(7)->GetClassificationSettings(robertson);
  // Soil 4 appears twice in the old file but once after conversion, whereas lists in the newer
  // format keep their duplicates.
  EXPECT_EQ(seven->ValidSoilNumbers, (std::vector<int>{3, 4}));
  EXPECT_EQ(seven->ValidSoilTypes, before.ValidSoilTypes);
  EXPECT_EQ(seven->CalculationMode, before.CalculationMode);
  // Conversion covers every known classification in the file, not just the one passed to
  // LoadFromXML.
  EXPECT_EQ(e.list.GetByEvalNumber(2)->GetClassificationSettings(method(2))->ValidSoilNumbers,
            std::vector<int>{6});

  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(e.list.ConfigFile));
  EXPECT_EQ(doc.root()->attribute(u"Version"), "110");
  EXPECT_NE(doc.root()->findChild(u"UNKNOWN_CHART")->findChild(u"Eval1"), nullptr);
  const xml::Element *converted = doc.root()->findChild(u"ROBERTSON_1986");
  EXPECT_EQ(converted->findChild(u"Eval7"), nullptr);
  // The old element held evaluation 7 alone; the converted one lists all 43, the others with their
  // current settings.
  EXPECT_EQ(converted->children(u"Eval").size(), 43u);
  EXPECT_EQ(converted->children(u"Eval")[6]->findChild(u"ValidSoils")->attribute(u"SoilList"), "[3,4]");
  // The old text began without an XML declaration, so finding one shows that the file was
  // rewritten.
  EXPECT_TRUE(readAll(e.list.ConfigFile).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

  // An old file with no classification element stays as it is.
  const QByteArray orphan =
      "<CPTEvaluationsConfig Version=\"100\"><X><Eval1 ValidSoils=\"0\"/></X></CPTEvaluationsConfig>";
  writeAll(e.list.ConfigFile, orphan);
  ASSERT_TRUE(e.list.LoadFromXML(robertson));
  // Compared byte for byte, so even the version attribute has to stay at 100.
  EXPECT_EQ(readAll(e.list.ConfigFile), orphan);
}

TEST(EvalValidity, ParameterFromTheSoilLayerOrADepthProfile)
{
  auto test = makeTest({1, 2, 3});
  fillChannel(*test, 17, 1.1);
  fillChannel(*test, 20, 0.1);
  TSoilBar *bar = classify(*test, 1, {{0, 2, 4}});
  // Parameter 1 is the one evaluation 10 reads. It belongs to the layer, so every reading in that
  // layer gets the same value.
  TSoilParameter *wl = bar->Get(0)->SoilParameters().GetByID(1, true);
  wl->OverrideDefault = true;
  wl->SetValue(0.5);
  TEval10 eval;
  admitAllSoils(eval, method(1));
  eval.DoCalculate(test.get(), method(1));
  // The numerator is 1.1 - 0.1 = 1, so the result is 1 / 16.725, about 0.0598.
  EXPECT_NEAR(valueAt(*test, 40, 0), 1.0 / (13.4 + 6.65 * 0.5), 1e-12);
  EXPECT_TRUE(std::isnan(valueAt(*test, 40, 2))); // below the column
  // The layer was given no parameter 7, so asking for it gives a missing value.
  EXPECT_TRUE(std::isnan(eval.GetParameter(7, 1.0)));

  // A depth profile copied from a channel at every run.
  TEvalParameterDepth profile;
  profile.GetFromChannel = true;
  profile.ChannelNo = 99;
  setChannel(*test, 99, {0, 1, 2});
  // The evaluation holds only a pointer here, so the profile has to outlive the runs that use it.
  eval.DepthParameter = &profile;
  eval.ParameterMode = epDepth;
  eval.DoCalculate(test.get(), method(1));
  // The second reading takes 1 from channel 99, giving 1 / 20.05. The layer's 0.5 is still set but
  // no longer counts in this mode.
  EXPECT_NEAR(valueAt(*test, 40, 1), 1.0 / (13.4 + 6.65 * 1), 1e-12);
  // Without an attached profile the parameter is missing.
  eval.DepthParameter = nullptr;
  EXPECT_TRUE(std::isnan(eval.GetParameterForDepth(0)));
}
