/*
 * Checks the settings of a section drawing: how defaults are computed, which tables are created in
 * a drawing, and how settings travel through XML and the settings file. CalcDefaults derives sizes
 * from the vertical unit and ratio, so tests set those first and change single values only
 * afterwards. The file functions handle two parts at once, the plan's and the section's, and
 * PlanPart supplies the plan's with just the two XML methods they call. A load either fills both
 * parts or leaves both null.
 */
#include "EntitiesSettings.h"
#include "CadApi.h"
#include "CrossSettingsFile.h"
#include "MapModelWorld.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QFile>

namespace
{
// The plan's part of the file, as the plan settings keep it: one value of their own.
struct PlanPart {
  // The default differs from the name saved in the round trip, so a value that was not read back
  // is noticed.
  QString MapFile = QStringLiteral("none");
  bool loadedWithoutNode = false;
  // Writes the mode out as an attribute, so the round trip can see which mode the file function
  // asked for.
  void SaveToXML(xml::Element *node, bool settingsFileMode) const
  {
    node->addChild(QStringLiteral("MapFile"))->setText(MapFile);
    node->setAttribute(QStringLiteral("FileMode"),
                       settingsFileMode ? QStringLiteral("1") : QStringLiteral("0"));
  }
  // The node is null when the file has no plan part. The flag records that for the version test,
  // whose files have none.
  void LoadFromXML(const xml::Element *node)
  {
    loadedWithoutNode = node == nullptr;
    MapFile = GetChildStr(node, u"MapFile", MapFile);
  }
};

class EntitiesSettingsTest : public MapModelWorld
{
protected:
  // The hook defaults are shared by the whole program. Left as one test sets them, with samples at
  // hpLeft, they would upset another that expects hpRight.
  void TearDown() override
  {
    CrossHookDefaults = {};
    MapModelWorld::TearDown();
  }
  // A failed open is reported but does not stop the test; the result is then empty.
  QByteArray read(const QString &file)
  {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // Takes the whole Version element rather than its text, so a caller can also leave it out. The
  // body has a section part only, and its style, Poly Line, reads as 3.
  QByteArray fileWithVersion(const QByteArray &version)
  {
    return "<Cross_Settings>" + version +
           "<Cross><Cross><Main><Style>Poly Line</Style></Main></Cross></Cross>"
           "</Cross_Settings>";
  }
};
} // namespace

TEST(HookPoints, NamesReadIgnoringCaseAndUnknownValuesFallBack)
{
  EXPECT_EQ(HookPointToStr(hpLeft), "Left");
  EXPECT_EQ(HookPointToStr(hpCenter), "Center");
  EXPECT_EQ(HookPointToStr(hpRight), "Right");
  EXPECT_EQ(HookPointToStr(hpNone), "");
  // The fallback differs from the expected result here, so the result can only have come from the
  // name.
  EXPECT_EQ(StrToHookPoint(u"center", hpLeft), hpCenter);
  EXPECT_EQ(StrToHookPoint(u"RIGHT", hpLeft), hpRight);
  EXPECT_EQ(StrToHookPoint(u"Middle", hpRight), hpRight);
  EXPECT_EQ(CheckHookPoint(THookPoint(7), hpCenter), hpCenter);
  EXPECT_EQ(CheckHookPoint(hpRight, hpCenter), hpRight);
}

TEST_F(EntitiesSettingsTest, SectionDefaultsFollowTheHoleSpacingAndTheProgramsHooks)
{
  // In the order layers, samples, data, as the checks below show. Must be set before CalcDefaults,
  // which copies them.
  CrossHookDefaults = {hpCenter, hpLeft, hpLeft};
  TEntities_Settings_Cross s;
  s.VUnitID = 5; // centimetres: coefficient 100
  s.HVRatio = 10;
  s.CalcDefaults(5);
  const TEntities_HoleSettings &h = s.HoleSettings;
  EXPECT_DOUBLE_EQ(h.Samples.NameWidth, 35); // 0.7 * 5 * 100 / 10
  EXPECT_EQ(h.Layers.HookPoint, hpCenter);
  EXPECT_EQ(h.Samples.HookPoint, hpLeft);
  EXPECT_EQ(h.Data.HookPoint, hpLeft);
  EXPECT_DOUBLE_EQ(h.Layers.NameOffset, 0.5);
  EXPECT_DOUBLE_EQ(h.Layers.DimOffset, 0.25);
  EXPECT_DOUBLE_EQ(h.Samples.Width, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(h.Samples.NameOffset, 0.167);
  EXPECT_DOUBLE_EQ(h.Data.Width, 4);
  EXPECT_DOUBLE_EQ(s.CrossSettings.CrossDimensionsOffset, 6);
  EXPECT_DOUBLE_EQ(s.CrossSettings.GridFontHeight, 0.6);

  // The 100 replaces the whole of spacing * coefficient / ratio, not just the spacing: the width
  // is 0.7 * 100 = 70, whereas a spacing of 100 would give 0.7 * 100 * 100 / 10 = 700.
  s.CalcDefaults(0); // no spacing known: a = 100
  EXPECT_DOUBLE_EQ(s.HoleSettings.Samples.NameWidth, 70);
}

TEST_F(EntitiesSettingsTest, TableObjectsTakeTheirNamesAndSizesFromTheVerticalUnit)
{
  TEntities_Settings s;
  // Unit and ratio come before CalcDefaults because the dimension scale is computed from them: 4 /
  // 100 = 0.04.
  s.Settings.VUnitID = 5;
  s.Settings.HVRatio = 4;
  s.CalcDefaults(0, false);
  EXPECT_EQ(s.Layers[clHolesDimensions].Name, "Section dimensionsion");
  EXPECT_EQ(s.Layers[clHolesDimensions].SortLevel, 18);
  EXPECT_EQ(s.Layers[clGrid].SortLevel, 99);
  EXPECT_EQ(s.Layers[clData].Name, "Data");
  EXPECT_EQ(s.Layers[clWaters].Color, CadSeekColor(0x00FF0000));
  EXPECT_EQ(s.TextStyles[ctHoles].Font, "times.vcf");
  EXPECT_DOUBLE_EQ(s.TextStyles[ctHoles].Height, 100);
  EXPECT_DOUBLE_EQ(s.TextStyles[ctLayersDimensions].Height, 15);
  EXPECT_DOUBLE_EQ(s.TextStyles[ctGrid].Height, 60);
  const TCADObject_DimensionStyle &section = s.DimensionStyles[cdHoles];
  EXPECT_EQ(section.TextPlace, 6);
  EXPECT_DOUBLE_EQ(section.Size(), 50);
  EXPECT_DOUBLE_EQ(section.Scale, 0.04); // ratio / u
  EXPECT_EQ(section.TextStyle().Name, "Section dimensionsion");
  const TCADObject_DimensionStyle &sampleSize = s.DimensionStyles[cdSampleSize];
  EXPECT_EQ(sampleSize.Name, "Sample Sizes");
  EXPECT_EQ(sampleSize.TextPlace, 5);
  EXPECT_EQ(sampleSize.Precisions[0], 2);
  EXPECT_DOUBLE_EQ(sampleSize.Size(), 30);
  EXPECT_EQ(sampleSize.TextStyle().Name, "Sample dimensions");
}

TEST_F(EntitiesSettingsTest, HandlesAreMadeForTheDrawnTablesOnly)
{
  TEntities_Settings s;
  s.CalcDefaults(0, true);
  const int dwg = CadCreate();
  // Having an entry in the settings is not enough to be created: the grid has a layer entry and a
  // text style, yet neither appears in the drawing.
  s.CreateHandles(dwg);
  EXPECT_NE(CadGetLayerByName(dwg, QStringLiteral("Water levels")), 0);
  EXPECT_NE(CadGetLayerByName(dwg, QStringLiteral("Data")), 0);
  EXPECT_EQ(CadGetLayerByName(dwg, QStringLiteral("Section grid")), 0);
  EXPECT_EQ(CadGetLayerByName(dwg, QStringLiteral("User layers")), 0);
  EXPECT_NE(CadGetTStyleByName(dwg, QStringLiteral("Water levels")), 0);
  EXPECT_EQ(CadGetTStyleByName(dwg, QStringLiteral("Section grid")), 0);
  EXPECT_NE(CadGetDimStyleByName(dwg, QStringLiteral("Sample Sizes")), 0);
  // An ID of -1 means that the entry has no counterpart in a drawing; CreateHandles writes the new
  // ID back into the settings.
  EXPECT_NE(s.Layers[clHoles].ID, -1);
  CadDelete(dwg);
}

TEST_F(EntitiesSettingsTest, SettingsFileRoundTripKeepsStyleColumnsAndTables)
{
  TEntities_Settings s;
  s.Settings.VUnitID = 5;
  s.Settings.HVRatio = 2.5;
  // Called before the single values are changed, since it would overwrite them with defaults.
  s.CalcDefaults(12, true);
  s.Settings.CrossStyle = 4;
  s.Settings.CrossSettings.AllHolesDimensionsOffset = 7.25;
  s.Settings.HoleSettings.Hole.NameOffset = 3;
  s.Settings.HoleSettings.Layers.HookPoint = hpCenter;
  s.Settings.HoleSettings.Layers.MinimumThickness = 0.8;
  s.Settings.HoleSettings.Samples.MinimumThickness = 0;
  s.Settings.HoleSettings.Samples.TextHeight = 0.35;
  s.Settings.HoleSettings.Data.HookPoint = hpLeft;
  s.Layers[clLayers].Color = 42;
  s.TextStyles[ctSamples].Height = 9;
  s.DimensionStyles[cdLayerSize].Suffix = QStringLiteral(" m");
  // An ID belongs to one drawing. The settings file must leave it out, and the entry must come
  // back with -1, not 77.
  s.Layers[clLayers].ID = 77;
  PlanPart plan;
  plan.MapFile = QStringLiteral("plan.dxf");
  const QString file = path(QStringLiteral("a.kartolosettings"));
  ASSERT_TRUE(SaveCrossSettingsFile(file, &plan, &s));

  const QByteArray bytes = read(file);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(bytes));
  EXPECT_EQ(doc.root()->name(), "Cross_Settings");
  EXPECT_EQ(GetChildStr(doc.root(), u"Version", {}), "1.0");
  EXPECT_EQ(GetChildStr(doc.root()->findChild(u"CrossLine"), u"MapFile", {}), "plan.dxf");
  EXPECT_EQ(doc.root()->findChild(u"CrossLine")->attribute(u"FileMode"), "1");
  const xml::Element *cross = doc.root()->findChild(u"Cross");
  // The names repeat on two levels: the outer Cross is the whole section part, and the inner one
  // holds its measures and the hole's columns. Likewise the outer Layers is the table and the
  // inner one an entry in it.
  const xml::Element *samples = cross->findChild(u"Cross")->findChild(u"Hole")->findChild(u"Samples");
  ASSERT_NE(samples, nullptr);
  // The samples' minimum thickness is not written, but must still read back as 0 below.
  EXPECT_EQ(samples->findChild(u"MinimumThickness"), nullptr);
  EXPECT_NE(samples->findChild(u"HookPoint"), nullptr);
  EXPECT_NE(samples->findChild(u"NameTextHeight"), nullptr);
  EXPECT_FALSE(cross->findChild(u"Layers")->findChild(u"Layers")->hasAttribute(u"ID"));
  for (const char16_t *unstored : {u"Waters", u"Grid", u"UserLayers", u"SectionBorders"})
    EXPECT_EQ(cross->findChild(u"Layers")->findChild(unstored), nullptr);

  std::unique_ptr<PlanPart> planBack;
  std::unique_ptr<TEntities_Settings> back;
  ASSERT_TRUE(LoadCrossSettingsFile(file, planBack, back));
  ASSERT_TRUE(planBack && back);
  EXPECT_EQ(planBack->MapFile, "plan.dxf");
  const TEntities_Settings_Cross &b = back->Settings;
  EXPECT_EQ(b.CrossStyle, 4);
  EXPECT_EQ(b.VUnitID, 5);
  EXPECT_DOUBLE_EQ(b.HVRatio, 2.5);
  EXPECT_DOUBLE_EQ(b.CrossSettings.AllHolesDimensionsOffset, 7.25);
  EXPECT_DOUBLE_EQ(b.HoleSettings.Hole.NameOffset, 3);
  EXPECT_EQ(b.HoleSettings.Layers.HookPoint, hpCenter);
  EXPECT_DOUBLE_EQ(b.HoleSettings.Layers.MinimumThickness, 0.8);
  EXPECT_DOUBLE_EQ(b.HoleSettings.Samples.MinimumThickness, 0);
  EXPECT_DOUBLE_EQ(b.HoleSettings.Samples.TextHeight, 0.35);
  // The spacing of 12 gives 0.7 * 12 * 100 / 2.5 = 336, and the file does not pass the spacing on.
  // Had the width been recomputed without it, 70 would come back.
  EXPECT_DOUBLE_EQ(b.HoleSettings.Samples.NameWidth, s.Settings.HoleSettings.Samples.NameWidth);
  EXPECT_EQ(b.HoleSettings.Data.HookPoint, hpLeft);
  EXPECT_EQ(back->Layers[clLayers].Color, 42);
  EXPECT_EQ(back->Layers[clLayers].ID, -1);
  EXPECT_DOUBLE_EQ(back->TextStyles[ctSamples].Height, 9);
  EXPECT_EQ(back->DimensionStyles[cdLayerSize].Suffix, " m");
  EXPECT_DOUBLE_EQ(back->DimensionStyles[cdHoles].Scale, 2.5 / 100);
}

TEST_F(EntitiesSettingsTest, DocumentModeKeepsDrawingIDs)
{
  TEntities_Settings s;
  s.CalcDefaults(0, true);
  s.Layers[clHoleNames].ID = 31;
  s.DimensionStyles[cdHoles].ID = 12;
  xml::Element node(QStringLiteral("Cross_Settings"));
  // False selects document mode. Settings saved with a document keep the IDs, as they go on
  // referring to its drawing.
  s.SaveToXML(&node, false);
  TEntities_Settings back;
  back.LoadFromXML(&node);
  EXPECT_EQ(back.Layers[clHoleNames].ID, 31);
  EXPECT_EQ(back.DimensionStyles[cdHoles].ID, 12);
}

TEST_F(EntitiesSettingsTest, VersionMustReadAsOne)
{
  // The version is compared as a number, so trailing zeros and surrounding blanks do not matter,
  // while a missing or unreadable one is refused.
  const struct {
    QByteArray version;
    bool loads;
  } cases[] = {
      {"<Version>1</Version>", true},
      {"<Version>1.000</Version>", true},
      {"<Version> 1.0 </Version>", true},
      {"<Version>2</Version>", false},
      {"", false},
      {"<Version>one</Version>", false},
      {"<Version>1.5</Version>", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version.toStdString());
    const QString file = write(QStringLiteral("v.kartolosettings"), fileWithVersion(c.version));
    // The plan starts out set and the section null, so a refused file must clear the one and a
    // good file must fill the other.
    std::unique_ptr<PlanPart> plan = std::make_unique<PlanPart>();
    std::unique_ptr<TEntities_Settings> section;
    EXPECT_EQ(LoadCrossSettingsFile(file, plan, section), c.loads);
    EXPECT_EQ(plan != nullptr, c.loads);
    EXPECT_EQ(section != nullptr, c.loads);
    if (c.loads) {
      EXPECT_EQ(section->Settings.CrossStyle, 3);
      EXPECT_TRUE(plan->loadedWithoutNode);
    }
  }
  QString error;
  TEntities_Settings s;
  // The lower-level load also gives the reason for a refusal, which LoadCrossSettingsFile reports
  // only as false.
  EXPECT_FALSE(crosssettingsfile::load(write(QStringLiteral("v2"), fileWithVersion("<Version>2</Version>")),
                                       {}, s, &error));
  EXPECT_EQ(error, "Incorrect File Version");
}

TEST_F(EntitiesSettingsTest, UnreadableFilesLeaveNoSettings)
{
  // Well-formed and of the right version, with 5 << 20 = 5,242,880 bytes of padding, so only its
  // size can get it refused.
  const QByteArray huge =
      "<Cross_Settings><Version>1</Version><Pad>" + QByteArray(5 << 20, 'x') + "</Pad></Cross_Settings>";
  const struct {
    const char *what;
    QString file;
  } cases[] = {
      {"missing", path(QStringLiteral("none.kartolosettings"))},
      {"not xml", write(QStringLiteral("n.kartolosettings"), "Version=1\n[Cross]\n")},
      {"cut short",
       write(QStringLiteral("c.kartolosettings"), "<Cross_Settings><Version>1</Version><Cross>")},
      {"huge", write(QStringLiteral("h.kartolosettings"), huge)},
      {"directory", dir.path()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<PlanPart> plan;
    // Here the section starts out set, the reverse of the version test: between them, both
    // pointers are shown to be cleared on failure.
    std::unique_ptr<TEntities_Settings> section = std::make_unique<TEntities_Settings>();
    EXPECT_FALSE(LoadCrossSettingsFile(c.file, plan, section));
    EXPECT_EQ(plan, nullptr);
    EXPECT_EQ(section, nullptr);
  }
}

TEST_F(EntitiesSettingsTest, FilesWithoutDeclarationAreReadInTheEightBitCodePage)
{
  // The bytes E9 and 80 are é and € in windows-1252 but not valid UTF-8. Without a declaration the
  // file must be read in the code page; the UTF-8 variant spells the same name in five bytes, and
  // all three files must give the same text.
  const QByteArray body =
      "<Cross_Settings><Version>1.0</Version><Cross><Layers><Layers Name=\"Schicht \xE9\x80\"/>"
      "</Layers></Cross></Cross_Settings>";
  const QByteArray utf8 =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cross_Settings><Version>1.0</Version><Cross>"
      "<Layers><Layers Name=\"Schicht \xC3\xA9\xE2\x82\xAC\"/></Layers></Cross></Cross_Settings>";
  const QByteArray declared1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body;
  for (const QByteArray &bytes : {body, utf8, declared1252}) {
    std::unique_ptr<PlanPart> plan;
    std::unique_ptr<TEntities_Settings> section;
    ASSERT_TRUE(LoadCrossSettingsFile(write(QStringLiteral("e.kartolosettings"), bytes), plan, section));
    EXPECT_EQ(section->Layers[clLayers].Name, QString::fromUtf8("Schicht \xC3\xA9\xE2\x82\xAC"));
  }
}

TEST_F(EntitiesSettingsTest, MissingOrBadValuesFallBackToTheirDefaults)
{
  xml::Document doc;
  ASSERT_TRUE(
      doc.loadFromData("<Cross><Main><Style>broken line</Style><Vertical_Unit ID=\"99\">Miles</Vertical_Unit>"
                       "<HV_Ratio>-3</HV_Ratio></Main><Cross><CrossDimensionsOffset>x</CrossDimensionsOffset>"
                       "</Cross></Cross>"));
  TEntities_Settings_Cross s;
  // The second argument is the hole spacing; 0 means unknown, which leads to the width of 70
  // below.
  s.LoadFromXML(doc.root(), 0);
  EXPECT_EQ(s.CrossStyle, 1);
  EXPECT_EQ(s.VUnitID, units->unitsDistance.MainUnitID());
  EXPECT_DOUBLE_EQ(s.HVRatio, 1);
  EXPECT_DOUBLE_EQ(s.CrossSettings.CrossDimensionsOffset, 6);
  // No "Hole": every column default, the sample names as wide as a spacing of 100 allows.
  EXPECT_DOUBLE_EQ(s.HoleSettings.Samples.NameWidth, 70);
  EXPECT_DOUBLE_EQ(s.HoleSettings.Layers.Width, 2);
  EXPECT_EQ(s.HoleSettings.Samples.HookPoint, hpRight);

  ASSERT_TRUE(doc.loadFromData(
      "<Cross><Hole><Layers><HookPoint>Top</HookPoint><Width>3</Width></Layers></Hole></Cross>"));
  // Reuses the settings just loaded. The unknown hook name falls back on its own without
  // discarding the Width beside it, and values the node lacks get their defaults.
  s.LoadFromXML(doc.root(), 0);
  EXPECT_EQ(s.HoleSettings.Layers.HookPoint, hpLeft);
  EXPECT_DOUBLE_EQ(s.HoleSettings.Layers.Width, 3);
  EXPECT_DOUBLE_EQ(s.HoleSettings.Layers.NameWidth, 7.5);
}
