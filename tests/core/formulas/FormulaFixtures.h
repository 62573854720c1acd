#pragma once
// What the formula tests share: a program context with channel definitions (formula variables,
// units, user channels) and the classification list, and tests built reading by reading.
#include "ConditionalFormula.h"
#include "DaneSondowania.h"
#include "FormulaList.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace formulatest
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The program's channel list as the settings layer registers it: channels 0 to 500, the ones the
// tests use with a formula variable and a unit.
class FormulaEnvironment : public ::testing::Test
{
protected:
  void SetUp() override
  {
    context.ChannelsSettings = &channels;
    context.JednostkaGlebokosci = &depthUnit;
    SetGlobalTestRecordContext(&context);
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    Define(0, QStringLiteral("depth"), 2);
    Define(1, QStringLiteral("qc"), 6); // pressure
    Define(2, QStringLiteral("fs"), 6);
    Define(30, QStringLiteral("soil"), 1);
    for (int nr : {250, 251, 260})
      Define(nr, QStringLiteral("user%1").arg(nr), 6);
  }
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    SetGlobalTestRecordContext(nullptr);
    FormulaConversionDialog() = nullptr;
  }

  TCPTChannelSettings *Define(int nr, const QString &variable, int unitGroup)
  {
    TCPTChannelSettings *d = channels.GetByNumber(nr);
    d->Variable = variable;
    d->SetUnitGroup(unitGroup);
    d->Defined = true;
    return d;
  }

  // A test of the depths given, with channels filled column by column.
  std::unique_ptr<TDaneSondowania> MakeTest(std::initializer_list<double> depths)
  {
    auto test = std::make_unique<TDaneSondowania>(&context);
    test->SetCount(int(depths.size()));
    int i = 0;
    for (double d : depths)
      test->Glebokosc()->SetValue(i++, d);
    return test;
  }
  static void Fill(TDaneSondowania &test, int nr, std::initializer_list<double> values)
  {
    TKanal *channel = test.NewChannel(nr);
    int i = 0;
    for (double v : values)
      channel->SetValue(i++, v);
  }
  // A classified test: the method is set and channel 30 written directly.
  static void Classify(TDaneSondowania &test, int method, std::initializer_list<double> soils)
  {
    test.SetMethodID(method);
    Fill(test, 30, soils);
  }

  // A formula writing channel 250.
  static std::unique_ptr<TConditionalFormula> NewFormula(const QString &name = QStringLiteral("F"))
  {
    auto f = std::make_unique<TConditionalFormula>();
    f->Name = name;
    f->Destination.Number = 250;
    f->Destination.Name = QStringLiteral("Result");
    f->Destination.Shortcut = QStringLiteral("res");
    f->Destination.SetUnitGroup(6);
    f->Destination.Defined = true;
    f->SetOutputUnitGroup(6);
    return f;
  }
  static TFormulaRange *AddRange(TSoilsGroup *group, double from, double to, const QString &formula)
  {
    TFormulaRange *r = group->AddRange();
    r->FValueFrom = from;
    r->FValueTo = to;
    r->Formula = formula;
    return r;
  }
  static TSoilsGroup *AddGroup(TClassificationSettings *entry, std::initializer_list<int> soils)
  {
    TSoilsGroup *g = entry->AddSoilGroup();
    g->SoilList.assign(soils);
    return g;
  }

  static void WriteFile(const QString &path, const QByteArray &content)
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }
  static QByteArray ReadFile(const QString &path)
  {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  TCPTChannelList channels{500};
  TJednostka depthUnit = jMetr;
  TTestRecordContext context;
  TListaKlasyfikacji methods; // the program's classification list, without its file
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  QTemporaryDir dir;
};

inline std::vector<double> valuesOf(const TDaneSondowania &test, int nr)
{
  const TKanal *c = test.GetChannel(nr);
  return c ? c->Values() : std::vector<double>{};
}

// Equal element by element, NaN matching NaN.
inline void ExpectValues(const std::vector<double> &actual, const std::vector<double> &expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(actual[i])) << "reading " << i << ": " << actual[i];
    else
      EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "reading " << i;
  }
}

} // namespace formulatest
