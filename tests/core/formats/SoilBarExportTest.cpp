/*
 * Checks the export of a classified sounding as a hole of soil layers, from the prefilled form to
 * the written file. SetSoilBarExportSettings turns the two-layer test into form texts and density
 * choices, and BuildSoilBarHole turns the edited form into a hole, or into a message with the
 * field to correct. ExportSoilBarToFile ends in a file as well and asks for its name, so a test
 * queues the answer beforehand.
 */
#include "SoilBarExport.h"
#include "Eval.h"
#include "FormatsFixture.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "MarventoHole.h"
#include "SoilBar.h"

namespace
{
class SoilBarExport : public FormatsFixture
{
protected:
  // Depths 0.0 .. 2.0 m every 0.5 m; two layers 0-1 m (zone 1) and 1-2.5 m (zone 12), the
  // second reaching below the last sample.
  void fillTest(int method)
  {
    test.SetCount(5);
    for (int i = 0; i < 5; ++i)
      test.Glebokosc()->SetValue(i, i * 0.5);
    // Field 204 is the ground level from which the layer elevations are measured and 208 the X
    // position. Y stays unset, which the prefill shows as 0.00.
    test.GetHeaderField(204)->SetNativeValue(10.0);
    test.GetHeaderField(208)->SetNativeValue(5432.106);
    test.SetMethodID(method);
    TSoilBar *bar = test.SoilBar();
    bar->ClearLayers();
    TClassificationLayer *a = bar->AppendLayer(1);
    a->Top = 0;
    a->Thickness = 1;
    a->NrKlasy = 1;
    TClassificationLayer *b = bar->AppendLayer(12);
    b->Top = 1;
    b->Thickness = 1.5;
    b->NrKlasy = 12;
  }
  TSoilBarExportForm form;
  TDaneSondowania test;
};
} // namespace

TEST(SoilBarExportCodes, KeyedByTheColumnsMethodNumber)
{
  struct Case {
    int method, classNumber, code;
  };
  // The code depends on the pair of method and class: class 1 gives -11 under method 1 but -31
  // under method 4. Pairs without an entry, such as class 10 of method 2, give 0.
  const Case cases[] = {{1, 1, -11}, {1, 12, -22}, {3, 0, -10}, {2, 9, -39}, {4, 1, -31},
                        {5, 6, -46}, {5, 7, 0},    {2, 10, 0},  {6, 1, 0},   {99, 1, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(SoilBarSoilTypeCode(c.method, c.classNumber), c.code) << c.method << "/" << c.classNumber;
}

TEST_F(SoilBarExport, PrefillOffersOnlyDontExportWithoutDensityChannels)
{
  fillTest(1);
  SetSoilBarExportSettings(form, test);
  EXPECT_EQ(form.DensityItems, QStringList{QStringLiteral("Don't export")});
  EXPECT_EQ(form.X, QStringLiteral("5432.11"));
  EXPECT_EQ(form.Y, QStringLiteral("0.00"));
  EXPECT_EQ(form.Z, QStringLiteral("10.00"));

  form.HoleName = QStringLiteral("  S1 ");
  TMarventoHole hole;
  QString message, focus;
  ASSERT_TRUE(BuildSoilBarHole(form, test, 0, hole, message, focus));
  EXPECT_EQ(hole.HoleName, QStringLiteral("S1"));
  EXPECT_EQ(hole.HoleType, -1);
  ASSERT_EQ(hole.Layers().Count(), 2);
  EXPECT_EQ(hole.Layers()[0]->SoilType(), -11); // Robertson 1986 zone 1
  EXPECT_EQ(hole.Layers()[1]->SoilType(), -22);
  EXPECT_FLOAT_EQ(hole.Layers()[0]->RoofZ(), 10.0f);
  // Elevation is ground level minus depth: the second layer ends at 1 + 1.5 = 2.5 m, so its floor
  // is 10.0 - 2.5 = 7.5.
  EXPECT_FLOAT_EQ(hole.Layers()[1]->FloorZ(), 7.5f);
  EXPECT_FLOAT_EQ(hole.Depth, 2.5f);
  for (int i = 0; i < 2; ++i) {
    // The layer is packed before it is asked which values it carries; with no density chosen,
    // value 2 must be absent.
    hole.Layers()[i]->PackValues();
    EXPECT_FALSE(hole.Layers()[i]->ValueAssigned(2));
  }
}

TEST_F(SoilBarExport, DensityIsTheMeanOverTheLayersSamples)
{
  fillTest(2);
  TKanal *dr = test.NewChannel(36);
  // The first layer covers the samples at 0, 0.5 and 1 m. NaN is left out of both sum and count,
  // and the sample on the lower boundary is included: (0.2 + 0.4) / 2 = 0.3.
  const double values[] = {0.2, NAN, 0.4, 0.8, 0.9};
  for (int i = 0; i < 5; ++i)
    dr->SetValue(i, values[i]);
  SetSoilBarExportSettings(form, test, [](int channel) { return QStringLiteral("Dr %1").arg(channel); });
  ASSERT_EQ(form.DensityItems.size(), 2);
  EXPECT_EQ(form.DensityItems[1], QStringLiteral("Dr 36"));
  form.DensityIndex = 1;
  form.HoleName = QStringLiteral("S1");
  TMarventoHole hole;
  QString message, focus;
  ASSERT_TRUE(BuildSoilBarHole(form, test, 1, hole, message, focus));
  EXPECT_EQ(hole.HoleType, -2);
  EXPECT_FLOAT_EQ(hole.Layers()[0]->SandySoilDensity(), 0.3f);   // samples 0 m .. 1 m
  EXPECT_TRUE(std::isnan(hole.Layers()[1]->SandySoilDensity())); // bottom 2.5 m has no sample
  EXPECT_EQ(hole.Layers()[0]->SoilType(), -31);
}

TEST_F(SoilBarExport, OkChecksAndTheSaveStep)
{
  fillTest(1);
  SetSoilBarExportSettings(form, test);
  struct Case {
    QString name, x, y, z;
    const char *message, *focus;
  };
  // Each case spoils one field and keeps the others valid, so the message and the focused control
  // must come from that field's check. A name made of blanks counts as empty.
  const Case cases[] = {
      {QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
       "Enter hole name", "edHoleN"},
      {QStringLiteral("S"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), "Enter X position",
       "edX"},
      {QStringLiteral("S"), QStringLiteral("1"), QString(), QStringLiteral("1"), "Enter Y position", "edY"},
      {QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("z"), "Enter Z position",
       "edZ"},
  };
  for (const Case &c : cases) {
    TSoilBarExportForm f = form;
    f.HoleName = c.name;
    f.X = c.x;
    f.Y = c.y;
    f.Z = c.z;
    TMarventoHole hole;
    QString message, focus;
    EXPECT_FALSE(BuildSoilBarHole(f, test, 0, hole, message, focus));
    EXPECT_EQ(message, QLatin1String(c.message));
    EXPECT_EQ(focus, QLatin1String(c.focus));
    EXPECT_EQ(hole.Layers().Count(), 0);
  }

  form.HoleName = QStringLiteral("S1");
  // Water is entered as a depth and stored as an elevation: 10.0 - 1.5 = 8.5.
  form.Water = QStringLiteral("1.5");
  user.queueText(path(QStringLiteral("hole")));
  QString written;
  ASSERT_TRUE(ExportSoilBarToFile(form, test, 0, &written));
  EXPECT_EQ(written, path(QStringLiteral("hole.khf")));
  TMarventoHole back;
  ASSERT_TRUE(ReadHoleFile(written, back));
  EXPECT_FLOAT_EQ(back.WaterLevelInitialZ, 8.5f);
  EXPECT_EQ(back.Layers()[0]->SoilType(), -11);
  // A cancelled file name writes nothing and keeps the dialog open.
  EXPECT_FALSE(ExportSoilBarToFile(form, test, 0));
}

TEST_F(SoilBarExport, DensityItemsAreNamedAfterTheLastEvaluationOfTheirChannel)
{
  TListaOcen list;
  list.SetEvalList();
  ListaOcen = &list;
  QString expected;
  // There is no break, so the last evaluation on channel 31 gives the name.
  for (int i = 0; i < list.Count(); ++i)
    if (list.Get(i)->Channel == 31)
      expected = list.Get(i)->EvalName;
  fillTest(1);
  test.NewChannel(31);
  test.NewChannel(47);
  SetSoilBarExportSettings(form, test);
  // The global points at a local list, so it is cleared before the first ASSERT can leave the
  // test.
  ListaOcen = nullptr;
  // Entry 0 means no export, which keeps DensityChannels and DensityItems aligned by index.
  ASSERT_EQ(form.DensityChannels, (std::vector<int>{DontExportChannel, 31, 47}));
  EXPECT_FALSE(expected.isEmpty());
  EXPECT_EQ(form.DensityItems[1], expected);
}
