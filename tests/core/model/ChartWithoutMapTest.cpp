// The model's tests run without the resource libraries beside them, as a program whose "Zonaril"
// is missing: every chart still exists and answers zone 0, and nothing is said.
#include "Classification.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <gtest/gtest.h>

TEST(ChartWithoutMap, EveryChartAnswersZoneZeroSilently)
{
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  TListaKlasyfikacji list;
  list.InitMethods();
  for (int i = 0; i < list.Count(); ++i) {
    const TClassification *method = list.Get(i);
    if (method->Number() == 99) {
      EXPECT_EQ(method->Graph(), nullptr);
      continue;
    }
    ASSERT_NE(method->Graph(), nullptr) << method->ClassificationName().toStdString();
    EXPECT_FALSE(method->Graph()->HasBitmap());
    EXPECT_EQ(method->GetSoilForValues(1.0, 10.0), 0);
    // Without axes a point is the pixel (0, 0), the corner of the chart picture.
    EXPECT_EQ(method->GetGraphPoint(1.0, 10.0), method->Offset());
  }
  EXPECT_TRUE(interaction.shown.empty());
}
