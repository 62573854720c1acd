// Refreshing a unit combo box bound to a set of 1,000 units, against filling a plain combo box with
// the same 1,000 captions in the same run.
#include "OffscreenApplication.h"
#include "PelorUnitControls.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kUnits = 1000;

// The widget is held by pointer because a QWidget needs a running QApplication, and a direct
// member would be built before the constructor body starts one.
struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QApplication>("bench");
    InstallPelorUnitsUi();
    units = std::make_unique<TPelorUnits>();
    for (int i = 0; i < kUnits; ++i)
      units->Add(QStringLiteral("Unit %1").arg(i), QStringLiteral("u%1").arg(i), 1.0 + i, false);
    // A unit named "Unit 7" with shortcut "u7" gives the caption "Unit 7 [u7]".
    for (const TUnitInfo &u : units->Units())
      captions << QStringLiteral("%1 [%2]").arg(u.UnitName, u.UnitShortcut);
    box = std::make_unique<TPelorUnitComboBox>();
    box->SetUnits(units.get());
  }
  // Declared before the box, which holds a raw pointer to it, so the box is destroyed first.
  std::unique_ptr<TPelorUnits> units;
  std::unique_ptr<TPelorUnitComboBox> box;
  QStringList captions;
};

Fixture &fixture()
{
  // Built on the first call, ahead of the timed loops, and shared by both benchmarks.
  static Fixture f;
  return f;
}

void BM_UnitComboBoxRefresh(benchmark::State &state)
{
  Fixture &f = fixture();
  for (auto _ : state) {
    f.box->UnitsRefresh(true);
    benchmark::DoNotOptimize(f.box->count());
  }
}
BENCHMARK(BM_UnitComboBoxRefresh)->Unit(benchmark::kMicrosecond);

void BM_PlainComboBoxFill(benchmark::State &state)
{
  Fixture &f = fixture();
  QComboBox plain;
  for (auto _ : state) {
    // addItems appends, so without this the second iteration would end with 2,000 entries.
    plain.clear();
    plain.addItems(f.captions);
    plain.setCurrentIndex(0);
    benchmark::DoNotOptimize(plain.count());
  }
}
BENCHMARK(BM_PlainComboBoxFill)->Unit(benchmark::kMicrosecond);

} // namespace
