// The hole file the interpretation program imports: a golden file of the full hole, the rules of its
// content, the landed import reading it back, and a failed write.
#include "BrevandHoleImport.h"
#include "FullDisk.h"
#include "HoleExportSettings.h"
#include "HoleFixture.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "ProgramLikeFixture.h"
#include "SoilBar.h"
#include "Text8Bit.h"
#include "XmlDom.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{

const QString golden = testData(u"/dbmodel/full-hole.xml");

// An export goes to a file in a temporary folder and is then checked as decoded text or as a
// parsed document. The hole and the settings are rebuilt before each test, so a test may change
// them freely.
class HoleFileTest : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    ProgramLikeFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    // A fixed ID keeps the output the same from run to run, which the comparison with the golden
    // file depends on.
    settings.DatabaseID = QUuid("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");
    hole = world.FullHole();
    TLayer *sand = hole->Layers.Layer(0);
    // Numbers are exported as Parameter elements, while text 79 appears as the GeoTechLayer
    // attribute of the layer.
    sand->SetNumber(10, 30);
    sand->SetNumber(43, 40);
    sand->SetText(79, "IIa");
  }

  // Writes the file that exported() reads under the default name. Call it again after each change
  // to the hole or the settings, or exported() will return the earlier state.
  QString exportText(const QString &name = QStringLiteral("hole.bvd"))
  {
    const QString file = dir.filePath(name);
    EXPECT_TRUE(hole->SaveToXML(file, settings));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << "UTF-16 with a byte-order mark";
    return text8::decodeTextFile(bytes);
  }

  // The elements belong to the returned document. Keep it in a variable while pointers into it are
  // in use; a temporary is enough only within a single expression.
  std::unique_ptr<xml::Document> exported()
  {
    auto document = std::make_unique<xml::Document>();
    EXPECT_TRUE(document->loadFromFile(dir.filePath(QStringLiteral("hole.bvd"))));
    return document;
  }

  HoleWorld world;
  THoleExportSettings settings{1};
  std::unique_ptr<THole> hole;
  QTemporaryDir dir;
};

TEST_F(HoleFileTest, MatchesTheGoldenFile)
{
  const QString text = exportText();
  QFile f(golden);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The golden file is stored as UTF-8 and the export is UTF-16, so decoded text is compared and
  // not bytes. The XML declaration still has to name UTF-16.
  EXPECT_EQ(text, QString::fromUtf8(f.readAll()));
  EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")));
}

TEST_F(HoleFileTest, ContentRules)
{
  hole->Layers.Layer(1)->SetDictionaryID(51, 0); // no soil type
  hole->Layers.Layer(1)->SetNumber(64, 0.3);
  exportText();
  auto document = exported();
  const xml::Element *root = document->root();
  EXPECT_EQ(root->name(), "BrevandHole");
  // The ID was given in lower case in SetUp, but the file must have it in upper case and in
  // braces.
  EXPECT_TRUE(QRegularExpression(
                  QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                  .match(root->attribute(u"DbID"))
                  .hasMatch());
  const auto layers = root->findChild(u"Layers")->children(u"Layer");
  ASSERT_EQ(layers.size(), 2u);
  std::vector<QString> ids;
  for (const xml::Element *p : layers[0]->findChild(u"Parameters")->children(u"Parameter"))
    ids.push_back(p->attribute(u"ID"));
  // The order of the parameters is part of the format and does not follow their numbers, so the
  // list is compared as a sequence.
  EXPECT_EQ(ids, (std::vector<QString>{"81", "43", "10"}));
  // A missing soil type is written as "0", whereas an unset GeoEngLayer has no attribute at all.
  EXPECT_EQ(layers[1]->attribute(u"SoilType"), "0");
  EXPECT_EQ(layers[1]->findChild(u"Parameters")->childCount(), 1);
  EXPECT_EQ(layers[0]->attribute(u"GeoTechLayer"), "IIa");
  EXPECT_FALSE(layers[0]->hasAttribute(u"GeoEngLayer"));
  // No project: an empty "Project" element.
  EXPECT_EQ(root->findChild(u"Header")->findChild(u"Project")->childCount(), 0);
}

TEST_F(HoleFileTest, SoilOfTheBaseStandardOrTheFallback)
{
  settings.BaseSoilStandardID = 2; // the layers hold EN's unknown soil there
  exportText();
  auto withUnknown = exported();
  const auto layers = withUnknown->root()->findChild(u"Layers")->children(u"Layer");
  EXPECT_EQ(layers[0]->attribute(u"SoilID"), "200");

  // A layer without an entry for the base standard: no SoilID unless the fallback finds one.
  hole->SetSoilSystems({1});
  // The base standard is still 2 from above, but the layers now have entries for standard 1 alone.
  settings.TryFindSoilIfBaseIsUnknown = false;
  exportText();
  EXPECT_FALSE(exported()->root()->findChild(u"Layers")->child(0)->hasAttribute(u"SoilID"));
  settings.TryFindSoilIfBaseIsUnknown = true;
  exportText();
  auto fallback = exported();
  EXPECT_EQ(fallback->root()->findChild(u"Layers")->child(0)->attribute(u"SoilID"), "101");
  // The soil found by the fallback also has to be listed under Soils, and its standard under
  // SoilStandards, so that SoilID 101 can be resolved within the file.
  const xml::Element *sand = fallback->root()->findChild(u"Soils")->child(0);
  EXPECT_EQ(sand->attribute(u"Name"), "Sand");
  EXPECT_EQ(sand->attribute(u"DisplayStyleID"), "5");
  EXPECT_EQ(sand->attribute(u"HatchID"), "3");
  EXPECT_EQ(fallback->root()->findChild(u"SoilStandards")->child(0)->text(), "PN");
}

TEST_F(HoleFileTest, TheLandedImportReadsItBack)
{
  TListaKlasyfikacji methods;
  methods.InitMethods();
  TDELayerTypes layerTypes;
  // The import works with these two globals. They point to locals of this test until they are put
  // back.
  TListaKlasyfikacji *previousMethods = ListaKlasyfikacji;
  TDELayerTypes *previousTypes = GlobalLayerTypes;
  ListaKlasyfikacji = &methods;
  GlobalLayerTypes = &layerTypes;
  exportText();
  TBrevandHoleImport import(nullptr);
  QString message;
  const bool read = import.SetFileName(dir.filePath(QStringLiteral("hole.bvd")), &message);
  // Restored before the assertion, because a failing ASSERT_TRUE leaves the test at once and the
  // globals would then point to destroyed objects.
  ListaKlasyfikacji = previousMethods;
  GlobalLayerTypes = previousTypes;
  ASSERT_TRUE(read) << message.toStdString();
  const TSoilBar &bar = import.Hole().SoilBar;
  ASSERT_EQ(bar.Count(), 2);
  EXPECT_EQ(bar.Get(0)->Top, 0);
  EXPECT_EQ(bar.Get(1)->Top, 2);
  // The two layers come back without a gap, 0 to 2 and 2 to 5, with the bottom derived from the
  // layer.
  EXPECT_EQ(bar.Get(1)->Bottom(), 5);
  EXPECT_EQ(import.Hole().HoleHeader.GetField(100)->Value(), "B-1");
  EXPECT_EQ(import.Hole().HoleHeader.GetField(204)->NativeValue(), 100);
}

TEST_F(HoleFileTest, AFailedWriteKeepsTheEarlierFile)
{
  // The lambda returns a text for a failure and an empty string for success. It has a return
  // value, so the ASSERT macros cannot be used inside it.
  RUN_ON_FULL_DISK(64 * 1024, [this](const QString &folder) -> QString {
    const QString file = QDir(folder).filePath(QStringLiteral("hole.bvd"));
    if (!hole->SaveToXML(file, settings))
      return QStringLiteral("the first export failed on an empty disk");
    QFile first(file);
    first.open(QIODevice::ReadOnly);
    // The bytes are read before the disk is filled, as the reference for the comparison at the
    // end.
    const QByteArray before = first.readAll();
    first.close();
    fulldisk::fill(folder);
    // Fifty more layers make the second export differ from the first and need more room than it
    // did.
    for (int i = 0; i < 50; ++i)
      hole->Layers.AddLayer()->SetFloor(10 + i);
    // Cleared so that the last message must come from the export below.
    user.shown.clear();
    if (hole->SaveToXML(file, settings))
      return QStringLiteral("the export reported success on a full disk");
    if (user.shown.empty() || user.shown.back().text != QStringLiteral("Error exporting hole"))
      return QStringLiteral("no \"Error exporting hole\"");
    QFile after(file);
    after.open(QIODevice::ReadOnly);
    // An export that wrote straight into the target would already have truncated it when the disk
    // ran out of space.
    if (after.readAll() != before)
      return QStringLiteral("the earlier file changed");
    return {};
  });
}

} // namespace
