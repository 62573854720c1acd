// A program start with the two resource libraries beside the program: the charts have their maps,
// the hatch list its patterns, and the Images folder the soil pictures the charts name.
#include "GlobalObjects.h"

#include "Classification.h"
#include "ConfigFolder.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class ResourceLibrariesStart : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
  }
  void TearDown() override
  {
    if (GlobalCFG)
      StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};
} // namespace

TEST_F(ResourceLibrariesStart, ChartsHatchesAndSoilPicturesAreThere)
{
  ASSERT_TRUE(StartCPTProgram(QStringLiteral("/opt/suite/sondrel.exe")));
  EXPECT_TRUE(interaction.shown.empty());
  ASSERT_NE(CPTHatchList, nullptr);
  EXPECT_EQ(CPTHatchList->Count(), 129);
  const TClassification *r86 = ListaKlasyfikacji->GetClassificationByNumber(1);
  ASSERT_TRUE(r86->Graph() && r86->Graph()->HasBitmap());
  EXPECT_EQ(r86->GetSoilForValues(6.0, 1.2), 3);

  const QDir images(ImagesFolderPath());
  for (const char *name : {"Clay3.bmp", "Peat5.bmp", "SandPG.bmp", "Cross1.bmp", "SandStoneInterbedded.bmp"})
    EXPECT_TRUE(images.exists(QString::fromLatin1(name))) << name;
  // A chart's picture name in another letter case finds the pattern's picture.
  const TDELayerType *interbedded = GlobalLayerTypes->GetItemID(2012); // "SandstoneInterbedded.bmp"
  ASSERT_NE(interbedded, nullptr);
  ASSERT_NE(interbedded->Bitmap(), nullptr);
  EXPECT_EQ(interbedded->Bitmap()->size(), QSize(240, 120));
  // "ClaySilty.bmp" names no pattern: the soil falls back to the cross.
  const TDELayerType *claySilty = GlobalLayerTypes->GetItemID(2903);
  ASSERT_NE(claySilty, nullptr);
  EXPECT_EQ(claySilty->BitmapPath, "Cross1.bmp");
}
