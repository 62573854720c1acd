// The formula file as the program's start-up reads it: with the real channel table and the real
// classification methods.
#include "GlobalObjects.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "FormulaList.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Runs a test against an empty temporary profile, so that the start finds only the formula file
// the test itself wrote.
class FormulaStart : public ::testing::Test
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
    // A null GlobalCFG means that no program is running, as after an earlier stop. The stop comes
    // before the variable is restored, so it still works with the temporary profile.
    if (GlobalCFG)
      StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  void WriteFormulaFile(const QByteArray &content)
  {
    // QFile creates files but no folders, so the folder of the formula file has to be made first.
    QDir().mkpath(QFileInfo(FormulaFilePath()).path());
    QFile out(FormulaFilePath());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  // Declared before scoped, which is given its address: members are destroyed in reverse order, so
  // the registration ends while the object still exists.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(FormulaStart, FormulaOfTheFileRunsOverAClassifiedTest)
{
  // Robertson 2016 is method 9: soils 3 and 4 share the depth ranges (0, 5] and (5, 10].
  WriteFormulaFile(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Functions Version=\"CPTFormula_100\">"
      "<Function Name=\"Cone by soil\" Parameter=\"0\" ClassIgnore=\"0\" OutputUnitGroup=\"6\" "
      "OutputUnit=\"0\" StopOnCritical=\"-1\" CriticalErrorValue=\"\">"
      "<Destination Number=\"250\" Name=\"Cone by soil\" Shortcut=\"qcs\" UnitGroup=\"6\" "
      "Defined=\"-1\"/><Classification ClassID=\"0\"/>"
      "<Classification ClassID=\"9\"><Soil_group Soil_count=\"2\" Soil_0=\"3\" Soil_1=\"4\">"
      "<Range From=\"0\" To=\"5\" Formula=\"qc*2\"/><Range From=\"5\" To=\"10\" Formula=\"qc*3\"/>"
      "</Soil_group></Classification></Function></Functions>");
  // The formula file has to be in place by now: the list is checked right after the start, with no
  // further load.
  ASSERT_TRUE(StartCPTProgram(QStringLiteral("/opt/suite/sondrel.exe")));
  ASSERT_EQ(GlobalFormulaList->Count(), 1);
  TConditionalFormula *formula = GlobalFormulaList->Get(0);
  // One entry comes before those of the methods, so method i of the list sits at i + 1.
  ASSERT_EQ(int(formula->Classification.size()), 1 + ListaKlasyfikacji->Count());
  for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
    EXPECT_EQ(formula->Classification[size_t(i + 1)]->Nr, ListaKlasyfikacji->Get(i)->Number());
    EXPECT_EQ(formula->Classification[size_t(i + 1)]->Name, ListaKlasyfikacji->Get(i)->ClassificationName());
  }
  const TClassification *robertson = ListaKlasyfikacji->GetClassificationByNumber(9);
  EXPECT_EQ(formula->GetClassSettings(9)->GetSoilsDescription(0),
            QStringLiteral("[3] ") + robertson->SoilName(3) + QStringLiteral(";  [4] ") +
                robertson->SoilName(4));
  // The undefined user channel took the formula's definition.
  const TCPTChannelSettings *destination = GlobalCFG->ChannelsSettings.GetByNumber(250);
  EXPECT_TRUE(destination->Defined);
  EXPECT_EQ(destination->Shortcut, QStringLiteral("qcs"));
  EXPECT_TRUE(interaction.shown.empty());

  TDaneSondowania &test = *GlobalTest;
  test.SetCount(4);
  TKanal *qc = test.NewChannel(1);
  const double depths[] = {2, 5, 7, 8};
  for (int i = 0; i < 4; ++i) {
    test.Glebokosc()->SetValue(i, depths[i]);
    qc->SetValue(i, i + 1);
  }
  test.SetMethodID(9);
  const double soils[] = {3, 4, 4, 5};
  for (int i = 0; i < 4; ++i)
    test.GetChannel(30)->SetValue(i, soils[i]);

  QStringList log;
  ASSERT_TRUE(RunConditionalFormula(&log, formula, &test));
  EXPECT_TRUE(log.isEmpty());
  const std::vector<double> &values = test.GetChannel(250)->Values();
  // Row 0: depth 2 and soil 3 give 1*2. Row 1: depth 5 still belongs to (0, 5], so it is 2*2 and
  // not 2*3. Row 2: depth 7 gives 3*3. Row 3: soil 5 is in no group, so the value is NaN.
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[1], 4);
  EXPECT_EQ(values[2], 9);
  EXPECT_TRUE(std::isnan(values[3]));
}

} // namespace
