/*
 * Checks the defaults a fresh configuration carries and the rules for changing them. Much of it
 * concerns the variable name each channel gets for formulas: it follows the shortcut, must be
 * valid and must be unique, with the channel number as the means to make it so. The rest covers
 * point parameters, favourites, unit conversion and the XML round trip. Channels and parameters
 * are changed through pointers into the configuration, so a change takes effect at once.
 */
#include "CPT_CFG.h"

#include "VariableName.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <set>

TEST(CPT_CFG, FormulaVariablesFollowTheShortcuts)
{
  TCPT_CFG cfg;
  // A name already in use gets the channel number appended: "u2" belongs to channel 3, so channel
  // 67 becomes "u267".
  const std::pair<int, const char *> cases[] = {
      {0, "d"},     {1, "qc"},    {3, "u2"},    {19, "Vo"}, {20, "Vo20"},   {67, "u267"}, {39, "ch39"},
      {69, "ch69"}, {64, "ch64"}, {65, "ch65"}, {56, "Vs"}, {106, "Vs106"}, {21, "qtVo"}, {250, "Ch250"}};
  for (auto [nr, name] : cases)
    EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(nr)->Variable, QString::fromLatin1(name)) << nr;
  EXPECT_EQ(cfg.ChannelsSettings.GetByNumber(0)->Shortcut, "d");

  std::set<QString> names;
  for (int nr = 0; nr <= 500; ++nr) {
    const QString &variable = cfg.ChannelsSettings.GetByNumber(nr)->Variable;
    // insert reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(variable).second) << "duplicate " << variable.toStdString();
    EXPECT_TRUE(IsValidVariableName(variable)) << variable.toStdString();
  }
}

TEST(CPT_CFG, NamingEveryChannelAtOnceGivesTheNamesOfNamingThemOneByOne)
{
  // Clashing, reserved, empty and unreadable shortcuts, early and late in the list.
  const std::pair<int, const char *> shortcuts[] = {{7, "qc"},   {40, "qc"},  {41, "qc1"},    {300, "qc"},
                                                    {301, "2x"}, {302, ""},   {303, "ch303"}, {304, "sin"},
                                                    {2, "u2"},   {450, "u2"}, {451, "u2450"}};
  // Two equal configurations receive the same shortcuts. One is then named in a single pass and
  // the other channel by channel, in ascending order.
  TCPT_CFG all, single;
  for (TCPT_CFG *cfg : {&all, &single})
    for (auto [nr, shortcut] : shortcuts)
      cfg->ChannelsSettings.GetByNumber(nr)->Shortcut = QString::fromLatin1(shortcut);
  all.CreateFunctionVariables();
  for (int nr = 0; nr < single.ChannelsSettings.Count(); ++nr)
    single.ResetChannelVariable(single.ChannelsSettings.GetByNumber(nr));
  for (int nr = 0; nr < all.ChannelsSettings.Count(); ++nr)
    EXPECT_EQ(all.ChannelsSettings.GetByNumber(nr)->Variable,
              single.ChannelsSettings.GetByNumber(nr)->Variable)
        << nr;
  // Channel 1 already holds "qc", so channel 40 gets its number appended.
  EXPECT_EQ(all.ChannelsSettings.GetByNumber(40)->Variable, "qc40");
}

TEST(CPT_CFG, ShortcutStartingWithADigitStillGetsAValidUniqueName)
{
  TCPT_CFG cfg;
  TCPTChannelSettings *channel = cfg.ChannelsSettings.GetByNumber(300);
  channel->Shortcut = "2abc";
  cfg.ResetChannelVariable(channel);
  // A name cannot start with a digit, so the shortcut is dropped in favour of "ch" and the channel
  // number.
  EXPECT_EQ(channel->Variable, "ch300");

  // The fallback itself taken by an earlier channel: it is made unique like any other name.
  cfg.ChannelsSettings.GetByNumber(5)->Variable = "ch300";
  channel->Shortcut = "7°";
  cfg.ResetChannelVariable(channel);
  // "ch300" is now taken by channel 5, so the number 300 is appended once more.
  EXPECT_EQ(channel->Variable, "ch300300");
  EXPECT_TRUE(IsValidVariableName(channel->Variable));
}

TEST(CPT_CFG, DilatometerGroupHoldsItsParametersOnce)
{
  TCPT_CFG cfg;
  ASSERT_EQ(cfg.PointParametersDefinitions.Count(), 1);
  TPointParameterGroup *dmt = cfg.PointParametersDefinitions.GetByID(1);
  // Two ways to the same object, so a change through one is seen through the other.
  ASSERT_EQ(dmt, cfg.DMTDefinitions);
  EXPECT_EQ(dmt->GroupName, "DMT parameters");
  ASSERT_EQ(dmt->Count(), 22);
  // IDs have gaps and are not positions: the entry at index 21 has ID 22.
  EXPECT_EQ(dmt->GetByID(19), nullptr);
  int ud = 0;
  for (int i = 0; i < dmt->Count(); ++i) {
    const TPointParameterSettings *p = dmt->Get(i);
    // Adds 1 for a match, to prove that this shortcut occurs once.
    ud += p->Shortcut == "Ud";
    EXPECT_TRUE(p->SystemChannel);
    EXPECT_EQ(p->Point.Color(), clBlack);
    EXPECT_DOUBLE_EQ(p->Minimum, 0.0);
  }
  EXPECT_EQ(ud, 1);
  // Ranges are taken as given, without unit conversion.
  EXPECT_DOUBLE_EQ(dmt->GetByID(10)->Maximum, 70);
  EXPECT_EQ(dmt->GetByID(2)->Point.Symbol, psRectangle);
  EXPECT_EQ(dmt->GetByID(3)->Point.Symbol, psTriangle);
  EXPECT_EQ(dmt->GetByID(16)->Shortcut, "Φ(DMT)");
  EXPECT_EQ(dmt->GetByID(16)->UnitGroup(), 11);
  EXPECT_EQ(dmt->Get(dmt->Count() - 1)->ID, 22);

  // The reset restores the texts inside the existing group: the count stays at 22, and dmt is
  // still used afterwards.
  dmt->GetByID(12)->Name = "changed";
  cfg.ResetDefaultDefinitions();
  EXPECT_EQ(dmt->Count(), 22);
  EXPECT_EQ(dmt->GetByID(12)->Name, "Index Ud");
}

TEST(CPT_CFG, DefaultFavouritesAreAppendedByEveryObject)
{
  TFavoriteList favourites;
  // The list belongs to the caller and is filled by the constructor.
  TCPT_CFG first(&favourites);
  ASSERT_EQ(favourites.Count(), 33);
  EXPECT_EQ(favourites.Items(), DefaultFavoriteHeaderFields());
  EXPECT_EQ(favourites.Get(0), 1);
  EXPECT_EQ(favourites.Get(6), 100);
  EXPECT_EQ(favourites.Get(32), 330);
  EXPECT_EQ(first.StatisticSettings.SelectedHeaderItems.Items(), favourites.Items());

  TCPT_CFG second(&favourites);
  // The defaults are appended without looking for existing ones, so 33 becomes 66 and the second
  // object takes over the doubled list.
  EXPECT_EQ(favourites.Count(), 66);
  EXPECT_EQ(second.StatisticSettings.SelectedHeaderItems.Count(), 66);
}

TEST(CPT_CFG, DefaultsThatOtherObjectsCarry)
{
  TCPT_CFG cfg;
  EXPECT_EQ(cfg.TemplateDescription, "Default template");
  for (int window = 1; window <= 5; ++window) {
    TGraphWindow *graph = cfg.Graphs.Get(window);
    // The first three windows show the CPT parameter with their own number, for example 2 in
    // window 2. Windows 4 and 5 start without a selection, marked by -1.
    const bool preset = window <= 3;
    EXPECT_EQ(graph->GetSeries(1)->TestType, preset ? ttCPT : ttNotSelected) << window;
    EXPECT_EQ(graph->GetSeries(1)->ParameterID, preset ? window : -1) << window;
    EXPECT_EQ(graph->TopAxis().TestType, preset ? ttCPT : ttNotSelected) << window;
    EXPECT_EQ(graph->GetSeries(2)->TestType, ttNotSelected);
  }
  EXPECT_EQ(cfg.PiezometerDisplay.WaterFillColor, 0xFFFF80);
  EXPECT_EQ(cfg.PiezometerDisplay.FilterFillStyle, bsDiagCross);
  EXPECT_EQ(cfg.ZeroValuesSettings.EndZero.Symbol, 1);
  EXPECT_EQ(cfg.ZeroValuesSettings.BeginZero.Symbol, 0);
  EXPECT_FALSE(cfg.DefaultHorizontalDrawLine.Line.Visible());
  EXPECT_DOUBLE_EQ(cfg.DefaultHorizontalDrawLine.Line.Width(), 0.2);
  EXPECT_EQ(cfg.GeologicalEngeeneeringLayers.Count(), 9);
  EXPECT_EQ(cfg.GeoTechnicalLayers.Get(0)->Symbol, "1a");
  EXPECT_EQ(cfg.DistinguishFields, (std::vector<int>{1, 100}));
  EXPECT_EQ(cfg.VaneDisplayOptions.size(), 3u);
  EXPECT_EQ(cfg.LineDissValue.Color(), 0x0066FF);
  EXPECT_TRUE(cfg.DissDrawOptions[12]);
  EXPECT_EQ(cfg.StatisticSettings.VaneMeanChannelsFavoriteList.Items(),
            (std::vector<int>{1, 17, 2, 50, 19, 20}));
  EXPECT_EQ(cfg.WaterLevelFont, TFont("Tahoma", 6, clBlue, true));
}

TEST(CPT_CFG, GetDepthConvertsToFeetOnlyForFeet)
{
  TCPT_CFG cfg;
  EXPECT_DOUBLE_EQ(cfg.GetDepth(0.3048), 0.3048);
  cfg.JednostkaGlebokosci = jStopa;
  // 0.3048 m is one foot. For metres the value passes through unchanged.
  EXPECT_DOUBLE_EQ(cfg.GetDepth(0.3048), 1.0);
}

TEST(CPT_CFG, SetChannelPropertiesStoresTheRangeInBaseUnits)
{
  // The overload taking a pointer has to accept null; getting past this line is the test.
  TCPT_CFG::SetChannelProperties(nullptr, "x", "x", 8, 2, 1, 10, 30, clRed, true); // nothing to change

  TCPT_CFG cfg;
  TCPTChannelSettings *c = cfg.ChannelsSettings.GetByNumber(321);
  cfg.SetChannelProperties(321, "Speed", "v2", 8, 2, 1, 10, 30, clRed, false);
  EXPECT_TRUE(c->Defined);
  EXPECT_FALSE(c->SystemChannel);
  EXPECT_EQ(c->Name, "Speed");
  EXPECT_EQ(c->Precision, 1);
  // The range is given in the display unit and stored divided by 1000: 10 becomes 0.01 and 30
  // becomes 0.03.
  EXPECT_DOUBLE_EQ(c->Minimum, 0.01);
  EXPECT_DOUBLE_EQ(c->Maximum, 0.03);
  EXPECT_EQ(c->Line.Color(), clRed);
  cfg.SetChannelProperties(9999, "none", "n", 1, 0, 0, 0, 1, clRed, true); // no such channel
}

TEST(CPT_CFG, PointParameterDefinitionsRoundTripThroughTheListElement)
{
  TCPT_CFG saved;
  TPointParameterSettings *kd = saved.DMTDefinitions->GetByID(10);
  kd->Maximum = 35;
  kd->Point.Symbol = psStar;
  kd->AltPoint.SetColor(clTeal);
  // A name with a Greek letter and an apostrophe, so encoding and escaping are covered as well.
  saved.DMTDefinitions->GetByID(8)->Name = "σ'v0";
  xml::Document doc;
  saved.PointParametersDefinitions.SaveToXML(doc.createRoot("Point_Parameters_Definitions"));
  xml::Document back;
  // Parsed again from the saved bytes, so the text form is tested and not just the tree in memory.
  ASSERT_TRUE(back.loadFromData(doc.saveToData()));

  TCPT_CFG loaded;
  // Loads over the defaults of a new object. The count of 22 at the end shows that the entries are
  // replaced and not added.
  loaded.PointParametersDefinitions.LoadFromXML(back.root());
  const TPointParameterSettings *q = loaded.DMTDefinitions->GetByID(10);
  EXPECT_DOUBLE_EQ(q->Maximum, 35);
  EXPECT_EQ(q->Point.Symbol, psStar);
  EXPECT_EQ(q->AltPoint.Color(), clTeal);
  // Setting the colour of the point also sets that of its line, and both survive the round trip.
  EXPECT_EQ(q->AltPoint.Line.Color(), clTeal);
  EXPECT_EQ(loaded.DMTDefinitions->GetByID(8)->Name, "σ'v0");
  EXPECT_EQ(loaded.DMTDefinitions->Count(), 22);
}
