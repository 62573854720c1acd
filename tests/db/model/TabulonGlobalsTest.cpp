/*
 * Builds a TTabulonGlobals from a start-up description whose configuration path lies in a fresh
 * temporary directory and whose user and computer names come from lambdas. The tests then examine
 * the finished object: the language and soil standard its parts took from the configuration, how
 * the parts refer to one another, and the order in which they are freed. A test that wants a
 * configuration writes it before constructing the object, because the start-up carries just the
 * path. The last test needs no globals and checks a free function.
 */
#include "TabulonGlobals.h"
#include "Dictionaries.h"
#include "HeaderDictionaries.h"
#include "HoleExportSettings.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// The names carry stray blanks, a tab and a line end, and the tests expect them back as geologist
// and FIELD-PC, so trimming is covered as well.
TTabulonStartup startupIn(const QTemporaryDir &dir)
{
  return {dir.filePath("Brevand.cfg"), QString(), [] { return QString(" geologist\t"); },
          [] { return QString("FIELD-PC\r\n"); }};
}

// Every language-dependent object of the start-up, by the language it reports.
std::vector<std::pair<const char *, int>> languages(const TTabulonGlobals &g)
{
  // Header dictionaries are judged by the language of the last item in their first list. An empty
  // list gives -99, which matches none of the expected languages, so a test has to add an item
  // before it calls languages().
  auto headerItemLanguage = [](const THeaderDictionaries &d) {
    const THeaderFieldDictionaryItems *list = d.Get(0);
    return list->Count() ? list->Get(list->Count() - 1)->LanguageID : -99;
  };
  return {{"HoleHeaderDictionaries", headerItemLanguage(*g.HoleHeaderDictionaries)},
          {"HoleHeaderTranslations", g.HoleHeaderTranslations->LanguageID()},
          {"ProjectHeaderDictionaries", headerItemLanguage(*g.ProjectHeaderDictionaries)},
          {"ProjectHeaderTranslations", g.ProjectHeaderTranslations->LanguageID()},
          {"SampleHeaderDictionaries", headerItemLanguage(*g.SampleHeaderDictionaries)},
          {"SampleHeaderTranslations", g.SampleHeaderTranslations->LanguageID()},
          {"SoilStandards", g.SoilStandards->LanguageID()},
          {"CasingTypes", g.CasingTypes->LanguageID()},
          {"FilterTypes", g.FilterTypes->LanguageID()},
          {"TestTypes", g.TestTypes->LanguageID()},
          {"TableHeaderTranslations", g.TableHeaderTranslations->LanguageID()},
          {"LayerProperties", g.LayerProperties->LanguageID()},
          {"DBDictionaries", g.DBDictionaries->Get(0)->Dictionary()->LanguageID()},
          {"SoilStages", g.SoilStages->LanguageID()},
          {"UserLayers", g.UserLayers->LanguageID()},
          {"Chrono", g.Chrono->LanguageID()},
          {"Sedimentations", g.Sedimentations->LanguageID()},
          {"DPTParameters", g.DPTParameters->LanguageID()},
          {"CPTParameters", g.CPTParameters->LanguageID()}};
}

TEST(TabulonGlobals, WithoutConfigurationEveryLanguageIsDefaultAndTheExportStandardIsNone)
{
  // Nothing is written to the directory, so the configuration path names no file.
  QTemporaryDir dir;
  TTabulonGlobals globals(startupIn(dir));
  EXPECT_EQ(globals.CurrentUserName, QString("geologist"));
  EXPECT_EQ(globals.CurrentComputerName, QString("FIELD-PC"));
  // The items take the configuration's own language, so the language check that follows also
  // proves that this is -1 when there is no file.
  for (THeaderDictionaries *d :
       {globals.HoleHeaderDictionaries.get(), globals.ProjectHeaderDictionaries.get(),
        globals.SampleHeaderDictionaries.get()})
    d->Get(0)->AddItem(1, "value", "v", globals.Config->LanguageID);
  for (const auto &[name, language] : languages(globals))
    EXPECT_EQ(language, -1) << name;
  EXPECT_EQ(globals.HoleExportSettings->BaseSoilStandardID, -1);
  EXPECT_EQ(globals.HoleHeaderDictionaries->Count(), 34);
  EXPECT_EQ(globals.ProjectHeaderDictionaries->Count(), 10);
  EXPECT_EQ(globals.SampleHeaderDictionaries->Count(), 8);
  EXPECT_EQ(globals.UserLayers->Count(), 3);
  // The page-table fields -1 (logo) to -7 (signature), under the program's own names.
  ASSERT_EQ(globals.TableHeaderTranslations->Count(), 7);
  ASSERT_NE(globals.TableHeaderTranslations->GetItemByHeaderID(-4), nullptr);
  EXPECT_EQ(globals.TableHeaderTranslations->GetItemByHeaderID(-4)->Name(), QString("Page number"));
  ASSERT_NE(globals.DBDictionaries->GetByID(51), nullptr);
  EXPECT_EQ(globals.DBDictionaries->GetByID(51)->Dictionary()->SortMode, 3);
  // Addresses are compared, not contents: HoleDictionaries must refer to the very objects that the
  // globals and the configuration hold, so that a later change is seen through both.
  EXPECT_EQ(globals.HoleDictionaries.aDBDictionaries, globals.DBDictionaries.get());
  EXPECT_EQ(globals.HoleDictionaries.aHoleHeaderFavorities, &globals.Config->TestHeaderFavorities);

  const THeaderFieldDictionaryItems *types = globals.DPTTestTypesDictionary->GetByHeaderID(4001);
  ASSERT_NE(types, nullptr);
  EXPECT_EQ(types->Count(), globals.DPTTestTypes->Count());
  EXPECT_EQ(types->Count(), 10);

  // The configuration's map now knows the CPT parameter definitions.
  ASSERT_NE(globals.Config->CPTToBrevandDef.FindByCPTID(1), nullptr);
  EXPECT_EQ(globals.Config->CPTToBrevandDef.FindByCPTID(1)->BrevandID, 82);
}

TEST(TabulonGlobals, ConfiguredLanguageAndStandardsReachTheObjectsAndALanguageChangeReachesEveryOne)
{
  QTemporaryDir dir;
  QFile file(dir.filePath("Brevand.cfg"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Standard 3 is listed before standard 1, so the expected base standard of 3 is the first in the
  // file and not the lowest number.
  file.write(
      R"(<Brevand Version="1"><HoleEditor><SoilSystems><SoilSystem SoilSystemID="3"/>)"
      R"(<SoilSystem SoilSystemID="1"/></SoilSystems></HoleEditor><Languages LanguageID="5"/></Brevand>)");
  file.close();
  TTabulonGlobals globals(startupIn(dir));
  EXPECT_EQ(globals.HoleExportSettings->BaseSoilStandardID, 3);
  EXPECT_EQ(globals.SoilStages->LanguageID(), 5);
  EXPECT_EQ(globals.HoleHeaderTranslations->LanguageID(), 5);

  // The items start with 5, so the 2 expected at the end shows that the language change reached
  // them.
  for (THeaderDictionaries *d :
       {globals.HoleHeaderDictionaries.get(), globals.ProjectHeaderDictionaries.get(),
        globals.SampleHeaderDictionaries.get()})
    d->Get(0)->AddItem(1, "value", "v", 5);
  // SetDictionariesLanguage takes no argument, so the new language has to be in Config first.
  globals.Config->LanguageID = 2;
  globals.SetDictionariesLanguage();
  for (const auto &[name, language] : languages(globals))
    EXPECT_EQ(language, 2) << name;
}

TEST(TabulonGlobals, ObjectsAreFreedInReverseOrderOfCreation)
{
  QTemporaryDir dir;
  // The list stands outside the inner scope because OnFree writes to it by reference while the
  // globals are being destroyed.
  QStringList freed;
  {
    TTabulonGlobals globals(startupIn(dir));
    globals.OnFree = [&](const char *name) { freed << name; };
  }
  ASSERT_FALSE(freed.isEmpty());
  // In reverse order the first name freed is the last one created, and Projects, freed last, was
  // created first.
  EXPECT_EQ(freed.first(), QString("CalculationMethods"));
  EXPECT_EQ(freed.indexOf("HoleExportSettings"), 1);
  EXPECT_LT(freed.indexOf("DBDictionaries"), freed.indexOf("LayerProperties"));
  EXPECT_LT(freed.indexOf("Config"), freed.indexOf("SoilLanguages"));
  EXPECT_EQ(freed.last(), QString("Projects"));
  EXPECT_EQ(freed.size(), 32);
}

TEST(TabulonGlobals, CharacteristicValueMethodsCarryTheirNumbers)
{
  // The old entry must be gone afterwards: five entries instead of four would mean the list was
  // appended to.
  QStringList list{"old"};
  std::vector<int> numbers;
  FillCharacteristicValueMethods(&list, &numbers);
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0], QString::fromUtf8("μ  - mean Nx value for the layer"));
  EXPECT_EQ(list[3], QString::fromUtf8("μ-1.645*σ  - (EC7 PN-EN 1990:2004)"));
  EXPECT_EQ(numbers, std::vector<int>({1, 2, 3, 4}));
  // Without a list nothing is filled, the numbers included.
  numbers = {7};
  FillCharacteristicValueMethods(nullptr, &numbers);
  EXPECT_EQ(numbers, std::vector<int>{7});
}

} // namespace
