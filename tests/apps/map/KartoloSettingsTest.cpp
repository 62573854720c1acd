// What the map program keeps between runs and the section page's own state: "cadcfg.cfg", its
// folder, the section drawing's defaults, the layer record of "Hide non-user layers", safe erasing
// and the images the drawing asks for.
#include "KartoloWorld.h"
#include "PermissionOverride.h"

#include "ConfigFolder.h"
#include "CrossPageState.h"
#include "EntitiesSettings.h"
#include "FavoritesAndDisplaySettings.h"
#include "KartoloConfig.h"
#include "KartoloProgram.h"
#include "XmlDom.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

// Checks state that has to survive a save, a restart or a temporary change of view. Every test
// runs on a KartoloWorld, which gives it a temporary folder, its own dictionaries and two empty
// drawings. Tests that need drawn holes call makeSection() first, since SetUp leaves the section
// ungenerated. The others work on files, environment variables and process-wide objects such as
// CrossHookDefaults and CrossFrameDefaults, and put the shared values back before they end.
class KartoloSettingsTest : public KartoloWorld
{
};

TEST_F(KartoloSettingsTest, CadCfgKeepsTheLastFolderAndProject)
{
  TCADCFG fresh;
  EXPECT_EQ(fresh.LastDirectory, "");
  EXPECT_EQ(fresh.LastProjectID, -1);
  // A path with no file behind it must leave the defaults, so -1 still stands for no project.
  fresh.LoadFromXML(path(QStringLiteral("none.cfg")));
  EXPECT_EQ(fresh.LastProjectID, -1);

  TCADCFG cfg;
  // The space and the non-ASCII letter make the round trip test the file's encoding too.
  cfg.LastDirectory = QStringLiteral("/data/holes \u00E9");
  cfg.LastProjectID = 42;
  const QString file = path(QStringLiteral("cadcfg.cfg"));
  ASSERT_TRUE(cfg.SaveToXML(file));
  // Read through the DOM rather than LoadFromXML, so the element and attribute names are pinned as
  // well. A name changed in both the writer and the reader would still pass the round trip below.
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromFile(file));
  EXPECT_EQ(doc.root()->name(), "KartoloConfig");
  ASSERT_NE(doc.root()->findChild(u"General"), nullptr);
  EXPECT_EQ(doc.root()->findChild(u"General")->attribute(u"LastProjectID"), "42");
  TCADCFG back;
  back.LoadFromXML(file);
  EXPECT_EQ(back.LastDirectory, cfg.LastDirectory);
  EXPECT_EQ(back.LastProjectID, 42);

  // A foreign root is ignored even with valid attributes inside, the root's name matches in any
  // case, an absent attribute keeps its default, and text that isn't XML changes nothing.
  const struct {
    const char *text;
    int project;
    const char *folder;
  } cases[] = {
      {"<OtherConfig><General LastDirectory=\"x\" LastProjectID=\"7\"/></OtherConfig>", -1, ""},
      {"<kartoloconfig><General LastProjectID=\"7\"/></kartoloconfig>", 7, ""},
      {"<KartoloConfig><General LastDirectory=\"d\"/></KartoloConfig>", -1, "d"},
      {"not xml at all", -1, ""},
  };
  for (const auto &c : cases) {
    TCADCFG read;
    read.LoadFromXML(write(QStringLiteral("c.cfg"), c.text));
    EXPECT_EQ(read.LastProjectID, c.project) << c.text;
    EXPECT_EQ(read.LastDirectory, QString::fromLatin1(c.folder)) << c.text;
  }
}

TEST_F(KartoloSettingsTest, DataFolderLiesBelowTheAllUsersFolderElseBesideTheProgram)
{
  const QByteArray previous = qgetenv("ALLUSERSPROFILE");
  const QString programFolder = path(QStringLiteral("bin"));
  qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
  EXPECT_EQ(KartoloDataFolder(programFolder),
            QDir(dir.path()).filePath(QStringLiteral("Kestrand/Pentara/Kartolo")));
  // The function creates the folder as well as naming it; nothing before this line made the
  // subfolders.
  EXPECT_TRUE(QFileInfo(KartoloDataFolder(programFolder)).isDir());
  qputenv("ALLUSERSPROFILE", path(QStringLiteral("missing")).toUtf8());
  // The fallback comes back unchanged and needn't exist: "bin" is never created here.
  EXPECT_EQ(KartoloDataFolder(programFolder), programFolder);
  // A read-only all-users folder without the subfolder.
  const QString readOnly = path(QStringLiteral("ro"));
  QDir().mkpath(readOnly);
  // Without the write bit the folder can be entered and listed, but no subfolder can be made in
  // it.
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
  qputenv("ALLUSERSPROFILE", readOnly.toUtf8());
  {
    // Permission bits don't stop a privileged account such as root from creating the subfolder, so
    // the fallback is checked only within this guard's scope.
    const WithoutPermissionOverride asAnyUser;
    ASSERT_TRUE(asAnyUser.ok());
    EXPECT_EQ(KartoloDataFolder(programFolder), programFolder);
  }
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ALLUSERSPROFILE", previous);
}

TEST_F(KartoloSettingsTest, SectionDefaultsAreCheckedOnReading)
{
  // Layers Hook 7 names no hook point and ends as Left, while the valid 1 gives Center. Data has
  // no key and stays at hpRight. A hatch scale of 0.001 is raised to 0.01.
  QSettings settings(path(QStringLiteral("defaults.ini")), QSettings::IniFormat);
  settings.beginGroup(CrossFrameSettingsGroup());
  settings.setValue(QStringLiteral("Layers Hook"), 7);
  settings.setValue(QStringLiteral("Samples Hook"), 1);
  settings.setValue(QStringLiteral("Hatch Scale"), 0.001);
  settings.setValue(QStringLiteral("Use Colors"), 0);
  settings.endGroup();
  LoadCrossFrameDefaults(settings);
  EXPECT_EQ(HookPointToStr(CrossHookDefaults.Layers), "Left");
  EXPECT_EQ(HookPointToStr(CrossHookDefaults.Samples), "Center");
  EXPECT_EQ(CrossHookDefaults.Data, hpRight);
  EXPECT_DOUBLE_EQ(CrossFrameDefaults.HatchScale, 0.01);
  EXPECT_FALSE(CrossFrameDefaults.UseColors);

  CrossHookDefaults.Data = hpLeft;
  CrossFrameDefaults.HatchScale = 2.5;
  SaveCrossFrameDefaults(settings);
  // Reset between saving and loading, so that the values checked next can only have come from the
  // settings.
  CrossHookDefaults = TCrossHookDefaults();
  CrossFrameDefaults = TCrossFrameDefaults();
  LoadCrossFrameDefaults(settings);
  EXPECT_EQ(CrossHookDefaults.Data, hpLeft);
  EXPECT_DOUBLE_EQ(CrossFrameDefaults.HatchScale, 2.5);
  EXPECT_EQ(settings.value(CrossFrameSettingsGroup() + QStringLiteral("/Hatch Scale")).toDouble(), 2.5);
  CrossHookDefaults = TCrossHookDefaults();
  CrossFrameDefaults = TCrossFrameDefaults();
}

TEST_F(KartoloSettingsTest, ImageIdsNameTheirDictionary)
{
  // Ids with the top bit set belong to the database soils, and the item is the bitwise complement:
  // 0xFFFFFFFE is -2 and gives 1, and 0x80000000 gives 0x7FFFFFFF, where plain negation would
  // overflow. Of the positive ids, 0x41000005 is a sample type with item 5 in its low bits, and
  // 0x33 is a file soil as it stands.
  const struct {
    std::uint32_t id;
    TCrossImageKind kind;
    std::int32_t item;
  } cases[] = {{0x00000033u, ikFileSoil, 0x33},
               {0x41000005u, ikSampleType, 5},
               {0xFFFFFFFEu, ikDatabaseSoil, 1},
               {0x80000000u, ikDatabaseSoil, 0x7FFFFFFF}};
  for (const auto &c : cases) {
    std::int32_t item = 0;
    EXPECT_EQ(CrossImageKind(std::int32_t(c.id), item), c.kind) << c.id;
    EXPECT_EQ(item, c.item) << c.id;
  }
}

TEST_F(KartoloSettingsTest, HidingNonUserLayersIsUndoneExactly)
{
  makeSection();
  TEntities_Cross &builder = *section->Entities;
  // The handle is 0 as long as the layer hasn't been created in the drawing; hiding needs a real
  // one to keep visible and make current.
  int user = builder.Layers[clUserLayers].Handle;
  if (!user) {
    builder.Layers[clUserLayers].CreateHandle(sectionDwg);
    user = builder.Layers[clUserLayers].Handle;
  }
  ASSERT_NE(user, 0);
  // One layer hidden by the user beforehand, another current.
  int hiddenBefore = 0;
  for (int layer = CadGetFirstLayer(sectionDwg); layer; layer = CadGetNextLayer(sectionDwg, layer))
    if (layer != user) {
      hiddenBefore = layer;
      break;
    }
  ASSERT_NE(hiddenBefore, 0);
  CadLayerPutVisible(hiddenBefore, 0);
  // Taken after one layer was hidden, so a restore that simply showed every layer would fail.
  std::map<int, int> before;
  for (int layer = CadGetFirstLayer(sectionDwg); layer; layer = CadGetNextLayer(sectionDwg, layer))
    before[layer] = CadLayerGetVisible(layer);
  CadSetCurLayer(sectionDwg, hiddenBefore);

  section->HideNonUserLayers();
  EXPECT_TRUE(section->LayersHidden());
  EXPECT_EQ(CadGetCurLayer(sectionDwg), user);
  for (int layer = CadGetFirstLayer(sectionDwg); layer; layer = CadGetNextLayer(sectionDwg, layer))
    EXPECT_EQ(CadLayerGetVisible(layer) != 0, layer == user) << CadLayerGetName(layer).toStdString();
  // Added while the others are hidden, so it isn't in the record; restoring must leave its
  // visibility alone.
  const int created = CadAddLayer(sectionDwg, QStringLiteral("made meanwhile"), 1, 0, 0);
  CadLayerPutVisible(created, 1);

  section->RestoreLayers();
  EXPECT_FALSE(section->LayersHidden());
  for (const auto &[layer, visible] : before)
    EXPECT_EQ(CadLayerGetVisible(layer), visible) << CadLayerGetName(layer).toStdString();
  EXPECT_EQ(CadLayerGetVisible(created), 1);
  EXPECT_EQ(CadGetCurLayer(sectionDwg), hiddenBefore);
}

TEST_F(KartoloSettingsTest, SafeEraseKeepsTheSectionsOwnEntities)
{
  makeSection();
  ASSERT_FALSE(section->Entities->Holes.empty());
  TEntities_Hole &column = *section->Entities->Holes.front();
  ASSERT_FALSE(column.Layers.Items.empty());
  TEntities_TopBottomObject &layer = *column.Layers.Items.front();
  // A reference to whichever handle the layer uses, so later reads of slot see the section's own
  // field change; fill keeps the number after that field is cleared.
  int &slot = layer.hItemImage ? layer.hItemImage : layer.hItem;
  const int fill = slot;
  ASSERT_NE(fill, 0);
  section->SetSafeErase(true);
  EXPECT_TRUE(section->ErasingEntity(fill));
  EXPECT_EQ(slot, fill);
  section->SetSafeErase(false);
  EXPECT_FALSE(section->ErasingEntity(fill));
  EXPECT_EQ(slot, 0) << "the section forgets the fill";
}

TEST_F(KartoloSettingsTest, PositionPanelText)
{
  // L is X times the ratio, 10 * 5 = 50; Z isn't scaled.
  section->HVRatio = 5;
  EXPECT_EQ(section->PositionText(10, -3.5), "X: 10.000 (L: 50.000); Z: -3.500");
}

TEST_F(KartoloSettingsTest, StartWritesThePatternFileAndEndWritesCadCfg)
{
  const QByteArray previous = qgetenv("ALLUSERSPROFILE");
  qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
  QSettings settings(path(QStringLiteral("user.ini")), QSettings::IniFormat);
  // Drops the fixture's unit set, so the non-null dmGlobals checked below must be the program's
  // own. The pointer is cleared too, or it would dangle.
  units.reset();
  dmGlobals = nullptr;
  {
    TKartoloProgram program(QStringLiteral("/opt/suite/Kartolo"), &settings);
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Database(), nullptr);
    ASSERT_NE(program.LayerNameSettings(), nullptr);
    ASSERT_EQ(program.LayerNameSettings()->Count(), 2);
    EXPECT_EQ(program.LayerNameSettings()->Get(0)->DispalyMode, cdName);
    EXPECT_EQ(program.LayerNameSettings()->Get(1)->DispalyMode, cdSymbol);
    EXPECT_EQ(program.LayerNameSettings()->Get(1)->ParameterID, 1);
    ASSERT_NE(dmGlobals, nullptr);
    EXPECT_EQ(CurrentDistanceUnitID, 1);
    // In a pattern file each pattern's header starts with an asterisk; the multiline option lets ^
    // match at every line, so the count is the number of patterns.
    QFile pat(HatchPatternFile());
    ASSERT_TRUE(pat.open(QIODevice::ReadOnly)) << HatchPatternFile().toStdString();
    EXPECT_EQ(QString::fromLatin1(pat.readAll())
                  .count(QRegularExpression(QStringLiteral("^\\*"), QRegularExpression::MultilineOption)),
              128);
    // Changed in memory only. The program's end at the closing brace writes it, which is why the
    // file is read after the block.
    CadCfg->LastProjectID = 9;
  }
  TCADCFG back;
  back.LoadFromXML(QDir(dir.path()).filePath(QStringLiteral("Kestrand/Pentara/Kartolo/cadcfg.cfg")));
  EXPECT_EQ(back.LastProjectID, 9);
  EXPECT_TRUE(settings.contains(CrossFrameSettingsGroup() + QStringLiteral("/Hatch Scale")));
  qputenv("ALLUSERSPROFILE", previous);
}
