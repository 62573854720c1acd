// The previews of the local-values and transition-zone forms after a change of k, and one edit of
// the channel editor with its repaint, on 100,000 readings, each beside a yardstick of bare
// std::vector loops doing the same window arithmetic and a QPainter polyline of the same points.
#include "ChannelEditorDialogs.h"
#include "ChartView.h"
#include "DaneSondowania.h"
#include "SmoothingDialogs.h"
#include "StatisticSettings.h"
#include "TransitionZonesDialog.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include "../PairedTiming.h"
#include "OffscreenApplication.h"
#include "WindowPass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Drives three real forms as a user would, by changing a spin box or clicking a button, and
// renders their charts into an image. Beside each stands a bare version of the calculation and a
// polyline of the same points. The two preview benchmarks share one routine that takes the form's
// spin box and chart, while the editor benchmark has its own undo step. The forms work on one
// static test, created together with the application object they need.
constexpr int kReadings = 100000;
constexpr int kPasses = 3;
const QSize kChart(600, 800);

struct Fixture {
  Fixture()
  {
    StartOffscreenApplication<QApplication>("Sondrel");
    ::ui::setCurrent(&answers);
    TTestRecordContext *none = nullptr;
    test = std::make_unique<TDaneSondowania>(none);
    test->SetCount(kReadings);
    TKanal *qc = test->NewChannel(1);
    for (int i = 0; i < kReadings; ++i) {
      test->Glebokosc()->SetValue(i, 0.02 * i);
      // A sine between 4 and 6 with a drop of 4.5 at each 97th reading, so the window statistics
      // have sharp changes to deal with.
      qc->SetValue(i, 5 + std::sin(i * 0.01) + (i % 97 == 0 ? -4.5 : 0.0));
    }
    // Matches the 0.02 step of the depths set above.
    test->Distance()->SetNativeValue(0.02);
  }
  ::ui::ScriptedInteraction answers;
  std::unique_ptr<TDaneSondowania> test;
};

Fixture &fixture()
{
  static Fixture f;
  return f;
}

// The window mean of `passes` passes and the variation of the last, as the forms compute them.
void windowStatistics(const std::vector<double> &source, int k, int passes, std::vector<double> &mean,
                      std::vector<double> &variation)
{
  std::vector<double> in = source, dev(source.size());
  mean.assign(source.size(), NAN);
  variation.assign(source.size(), NAN);
  for (int pass = 0; pass < passes; ++pass) {
    // From the second pass on, the previous mean becomes the input. Swapping avoids a copy and
    // leaves the old input as the buffer for the next result.
    if (pass > 0)
      in.swap(mean);
    windowPass(in, k, mean, dev, variation);
  }
}

// The points as a polyline over the chart's size.
void drawPolyline(const std::vector<double> &values, const std::vector<double> &depths, QImage &image)
{
  QPolygonF line;
  line.reserve(int(values.size()));
  // The last depth maps to the lower edge, so depths must not be empty or end in zero.
  // Horizontally 10 fills the width, so a value of 5 lands at 300 of 600 pixels.
  const double bottom = depths.back();
  for (size_t i = 0; i < values.size(); ++i)
    line << QPointF(values[i] * image.width() / 10, depths[i] / bottom * image.height());
  QPainter painter(&image);
  painter.drawPolyline(line);
}

void Yardstick(const std::vector<double> &values, const std::vector<double> &depths, QImage &image, int k)
{
  std::vector<double> mean, variation;
  // Uses the same pass count that both forms are given. The source and its mean are drawn, and the
  // variation is only kept from being optimised away.
  windowStatistics(values, k, kPasses, mean, variation);
  drawPolyline(values, depths, image);
  drawPolyline(mean, depths, image);
  benchmark::DoNotOptimize(variation.data());
}

// k from 4 to 5 on the form's spin box, then the chart drawn, against the yardstick.
void PreviewAfterK(benchmark::State &state, QSpinBox *k, QWidget *chart)
{
  Fixture &f = fixture();
  chart->resize(kChart);
  const std::vector<double> values = f.test->GetChannel(1)->Values();
  const std::vector<double> depths = f.test->Glebokosc()->Values();
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  benchpair::run(
      state,
      [&] {
        // Goes back to 4 without signals, so the form does not recalculate during preparation. The
        // timed step to 5 is then a real change; a spin box already at 5 would emit nothing.
        QSignalBlocker block(k);
        k->setValue(4);
      },
      [&] {
        k->setValue(5);
        // Paints the chart at once, so drawing is included in the measured step.
        chart->render(&ours);
      },
      [&] { Yardstick(values, depths, theirs, 5); });
}

void BM_LocalValuesPreview(benchmark::State &state)
{
  TLocalValuesCalculationSettings settings;
  // Must equal the pass count used by the yardstick, as must the repeat number set in the
  // transition-zone form.
  settings.PassCount = kPasses;
  TSmoothDlg dialog(*fixture().test, settings);
  // Ticks channel 1, whose readings the yardstick also uses.
  dialog.SetChecked(1, true);
  PreviewAfterK(state, dialog.Ek(), dialog.Preview());
}
BENCHMARK(BM_LocalValuesPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TransitionZonesPreview(benchmark::State &state)
{
  TfrmCalcCVqc dialog(*fixture().test, nullptr);
  {
    // The signals are blocked so that setting the repeat number does not make the form react
    // before the measurement.
    QSignalBlocker block(dialog.RepeatNumber());
    dialog.RepeatNumber()->setValue(kPasses);
  }
  PreviewAfterK(state, dialog.Range(), dialog.Chart());
}
BENCHMARK(BM_TransitionZonesPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChannelEditorEdit(benchmark::State &state)
{
  Fixture &f = fixture();
  TDrawChannelFrm editor(*f.test, 1, 1);
  editor.Chart()->resize(kChart);
  // MoveEnd takes a difference: from an end at reading 200 it would get 800. The edited part then
  // ends at reading 1000, like the loops of the yardstick.
  editor.MoveEnd(1000 - editor.EndReading());
  std::vector<double> values = f.test->GetChannel(1)->Values();
  const std::vector<double> depths = f.test->Glebokosc()->Values();
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  std::vector<std::vector<double>> undo;
  benchpair::run(
      state,
      [&] {
        // Takes back the previous edit so that each pass averages the original readings. On the
        // first pass there is nothing to undo.
        if (editor.Model().CanUndo())
          editor.btnUndoClick();
        undo.clear();
      },
      [&] {
        editor.btnMeanClick();
        editor.Chart()->render(&ours);
      },
      [&] {
        // Copies the whole channel as the price of an undo step, and the last line of this
        // callback restores the values from it.
        undo.push_back(values);
        double sum = 0;
        int m = 0;
        // Missing readings are left out of both the sum and the count, but the loop after this one
        // writes the mean to them as well.
        for (int i = 0; i <= 1000; ++i)
          if (!std::isnan(values[size_t(i)])) {
            sum += values[size_t(i)];
            ++m;
          }
        for (int i = 0; i <= 1000; ++i)
          values[size_t(i)] = sum / m;
        drawPolyline(values, depths, theirs);
        values = undo.back();
      });
}
BENCHMARK(BM_ChannelEditorEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
