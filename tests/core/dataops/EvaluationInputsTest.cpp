// The evaluations' inputs as their dialogs store them: the soils an evaluation applies to, the
// soils' attributes and the parameter profiles over depth.
#include "DataopsTestSupport.h"

#include "DisplaySettings.h"
#include "Dissipation.h"
#include "EvaluationInputs.h"
#include "LayerTypes.h"
#include "SharedTypes.h"

#include <QColor>
#include <QImage>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dataopstest;

// Cells are read leniently: an entry that is not a whole number is dropped rather than refusing
// the whole cell, and a missing pair of brackets or an empty cell is accepted.
TEST(EvaluationOptionCells, Parsing)
{
  // A repeated number keeps its first place, so "[ 7 , 2,7]" gives 7 then 2 and the result is not
  // sorted. "[1.5,2]" keeps just the 2, because 1.5 is not truncated to 1.
  const struct {
    const char *text;
    std::vector<int> numbers;
  } numberCases[] = {
      {"[3,3,5]", {3, 5}}, {"3,x,5", {3, 5}}, {"[]", {}}, {"", {}}, {"[ 7 , 2,7]", {7, 2}}, {"[1.5,2]", {2}},
  };
  for (const auto &c : numberCases)
    EXPECT_EQ(ParseSoilNumbersCell(c.text), c.numbers) << c.text;

  // Letters count in either case. Unlike a bad number, an unknown letter is not dropped: the q in
  // "[F,q]" comes back as stUnknown.
  const struct {
    const char *text;
    TSoilTypeValues types;
  } typeCases[] = {
      {"[f,c]", {stFine, stCoarse}},
      {"", {}},
      {"[T,o,G]", {stTransitive, stOrganic, stGravel}},
      {"[F,q]", {stFine, stUnknown}},
  };
  for (const auto &c : typeCases)
    EXPECT_EQ(ParseSoilTypesCell(c.text), c.types) << c.text;

  EXPECT_EQ(SoilNumbersCell({3, 5}), "[3,5]");
  // The text follows a fixed order of types and not the order given here: coarse is passed first,
  // yet F is written before C.
  EXPECT_EQ(SoilTypesCell({stCoarse, stFine}), "[F,C]");
}

TEST(EvaluationOptionCells, RowsGoIntoTheClassificationsConfiguration)
{
  QTemporaryDir dir;
  TListaOcen list;
  // The configuration path points into the temporary folder, so the file that storing writes
  // disappears with the test.
  list.ConfigFile = dir.filePath("CPTEvaluations.cfg");
  auto *eval = list.Add(std::make_unique<TEval>());
  eval->Number = 1;
  // The single row belongs to the single evaluation in the list. Its cells go through the same
  // parsing as above, so the repeated 3 is stored once.
  ASSERT_TRUE(ApplyEvaluationOptions(list, method(2), {{"[3,3,5]", "[f,c]", evcmUseSoilTypes}}));
  const TEvalConfigurationForClassification *config = eval->GetClassificationSettings(method(2));
  EXPECT_EQ(config->ValidSoilNumbers, (std::vector<int>{3, 5}));
  EXPECT_EQ(config->ValidSoilTypesSet(), (TSoilTypeValues{stFine, stCoarse}));
  EXPECT_EQ(config->CalculationMode, evcmUseSoilTypes);
  EXPECT_TRUE(QFileInfo::exists(list.ConfigFile));
}

TEST(SoilAttributes, RowsStopAtTheFirstInvalidOne)
{
  TClassification &m = *method(7);
  ASSERT_GE(m.Soils().Count(), 2);
  // Rows match the soils by position. They start from the soils' present values with a scale of 1,
  // so that a refusal can come only from the cells changed further down.
  std::vector<TSoilAttributeRow> rows(size_t(m.Soils().Count()));
  for (int i = 0; i < m.Soils().Count(); ++i) {
    rows[size_t(i)].Name = m.Soils().Get(i)->Name;
    rows[size_t(i)].UnitWeight = QString::number(m.Soils().Get(i)->UnitWeight());
    rows[size_t(i)].Scale = "1";
    rows[size_t(i)].SoilType = m.Soils().Get(i)->SoilType;
  }
  const double oldWeight = m.Soils().Get(1)->UnitWeight();
  rows[0].UnitWeight = "18.5";
  // Parameters are stored by position, here IDs 0 to 4. Text that is not a number leaves its
  // parameter empty and does not refuse the row, as "abc" shows for ID 1.
  rows[0].Parameters = {"12", "abc", "", "0.25", "31"};
  rows[1].UnitWeight = "";
  // Storing goes row by row without undoing: the valid row 0 is already written when row 1 is
  // refused. A caller that gets a message back must expect the soils before the named one to have
  // changed.
  EXPECT_EQ(StoreSoilAttributes(m, rows),
            QStringLiteral("Unit weight for soil \"%1\" must be set").arg(rows[1].Name));
  EXPECT_DOUBLE_EQ(m.Soils().Get(0)->UnitWeight(), 18.5);
  EXPECT_DOUBLE_EQ(m.Soils().Get(0)->Parameters().GetByID(0)->Value(), 12);
  EXPECT_TRUE(m.Soils().Get(0)->Parameters().GetByID(1)->Empty());
  EXPECT_DOUBLE_EQ(m.Soils().Get(1)->UnitWeight(), oldWeight);

  // With the weight filled in, the check gets as far as the scale, where zero is refused.
  rows[1].UnitWeight = "19";
  rows[1].Scale = "0";
  EXPECT_EQ(StoreSoilAttributes(m, rows),
            QStringLiteral("Scale for soil \"%1\" is invalid").arg(rows[1].Name));
}

TEST(SoilAttributes, DrawingStyleTakesTheImageOrWhite)
{
  QTemporaryDir images;
  QImage red(240, 120, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(images.filePath("red.bmp")));
  const QString savedFolder = sharedpaths::ImagesFolder();
  sharedpaths::ImagesFolder() = images.path();
  // The global pointer refers to this local object until the end of the test, so it has to be put
  // back before the object goes out of scope.
  TDELayerTypes types;
  TDELayerTypes *savedTypes = GlobalLayerTypes;
  GlobalLayerTypes = &types;

  TClassification &m = *method(8);
  std::vector<TSoilAttributeRow> rows(size_t(m.Soils().Count()));
  for (int i = 0; i < m.Soils().Count(); ++i) {
    // Each soil gets a layer type under its own ID first, because the drawing style is kept there
    // and not in the soil.
    types.AddExt(m.Soils().Get(i)->ID, clNone, nullptr, QString(), QString(), -1);
    rows[size_t(i)] = {m.Soils().Get(i)->Name,         stCoarse, "18", "2", {}, 255, 3,
                       i == 0 ? "red.bmp" : "gone.bmp"};
  }
  EXPECT_EQ(StoreSoilAttributes(m, rows), "");
  const TDELayerType *first = types.GetItemID(m.Soils().Get(0)->ID);
  ASSERT_NE(first->Bitmap(), nullptr);
  EXPECT_EQ(first->Bitmap()->pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(first->HatchID, 3);
  EXPECT_DOUBLE_EQ(first->Scale, 2);
  EXPECT_EQ(m.Soils().Get(0)->SoilType, stCoarse);
  // An image file that does not exist is no error: the layer gets a white bitmap, and the path is
  // kept as entered.
  const TDELayerType *second = types.GetItemID(m.Soils().Get(1)->ID);
  ASSERT_NE(second->Bitmap(), nullptr);
  EXPECT_EQ(second->Bitmap()->pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(second->BitmapPath, "gone.bmp");

  GlobalLayerTypes = savedTypes;
  sharedpaths::ImagesFolder() = savedFolder;
}

TEST(EvalParametersByDepth, OnePointFillsEveryReading)
{
  auto test = makeTest(0.0, 10.0, 0.5);
  std::array<TEvalParameterDepth, 5> copies;
  for (int i = 0; i < 5; ++i)
    copies[size_t(i)].ParameterName = QStringLiteral("P%1").arg(i);
  // Parameter 0 gets one point, value 14 at depth 2. The other four have none and so are
  // incomplete.
  copies[0].SetDataCount(1);
  copies[0].SetArrayValue(0, {2.0, 14.0});
  // An unusable parameter removes a channel the test had.
  test->NewChannel(62)->SetValue(0, 1);

  ui::ScriptedInteraction ui;
  ui::ScopedInteraction scoped(&ui);
  // The questions skip the complete P0. P1 is declined and P2 accepted, so the result is the index
  // of the parameter to correct, 2, and P3 is not asked about.
  ui.queueAnswer(ui::No);
  ui.queueAnswer(ui::Yes);
  EXPECT_EQ(EvalParametersToCorrect(copies), 2);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, "Parameter \"P1\" is incomplete. Do you want to correct it?");

  // With false the points are copied into the test but the channels stay as they are. Parameter 0
  // belongs to channel 61 and parameter 1 to channel 62.
  ApplyEvalParametersByDepth(*test, copies, false);
  EXPECT_EQ(test->GetChannel(61), nullptr);
  EXPECT_NE(test->GetChannel(62), nullptr);
  EXPECT_EQ(test->GetEvalDeptParameter(0)->DataCount(), 1);

  // With true the channels are rebuilt: one point is enough to fill each reading with 14, above
  // and below its depth, while parameter 1, having no points, loses channel 62.
  ApplyEvalParametersByDepth(*test, copies, true);
  const TKanal *c61 = test->GetChannel(61);
  ASSERT_NE(c61, nullptr);
  for (int r = 0; r < test->Count(); ++r)
    EXPECT_DOUBLE_EQ(c61->Get(r), 14.0) << r;
  EXPECT_EQ(test->GetChannel(62), nullptr);
}
