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

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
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
      qc->SetValue(i, 5 + std::sin(i * 0.01) + (i % 97 == 0 ? -4.5 : 0.0));
    }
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
  const int n = int(source.size());
  std::vector<double> in = source;
  mean.assign(source.size(), NAN);
  variation.assign(source.size(), NAN);
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0)
      in.swap(mean);
    for (int i = 0; i < n; ++i) {
      double sum = 0, squares = 0;
      int m = 0;
      for (int j = std::max(0, i - k); j <= std::min(n - 1, i + k); ++j)
        if (!std::isnan(in[size_t(j)])) {
          sum += in[size_t(j)];
          ++m;
        }
      const double mu = m ? sum / m : NAN;
      for (int j = std::max(0, i - k); j <= std::min(n - 1, i + k); ++j)
        if (!std::isnan(in[size_t(j)]))
          squares += (in[size_t(j)] - mu) * (in[size_t(j)] - mu);
      mean[size_t(i)] = mu;
      variation[size_t(i)] = m > 1 && mu != 0 ? std::sqrt(squares / (m - 1)) / mu : (m == 1 ? 0 : NAN);
    }
  }
}

// The points as a polyline over the chart's size.
void drawPolyline(const std::vector<double> &values, const std::vector<double> &depths, QImage &image)
{
  QPolygonF line;
  line.reserve(int(values.size()));
  const double bottom = depths.back();
  for (size_t i = 0; i < values.size(); ++i)
    line << QPointF(values[i] * image.width() / 10, depths[i] / bottom * image.height());
  QPainter painter(&image);
  painter.drawPolyline(line);
}

void Yardstick(const std::vector<double> &values, const std::vector<double> &depths, QImage &image, int k)
{
  std::vector<double> mean, variation;
  windowStatistics(values, k, kPasses, mean, variation);
  drawPolyline(values, depths, image);
  drawPolyline(mean, depths, image);
  benchmark::DoNotOptimize(variation.data());
}

void BM_LocalValuesPreview(benchmark::State &state)
{
  Fixture &f = fixture();
  TLocalValuesCalculationSettings settings;
  settings.PassCount = kPasses;
  TSmoothDlg dialog(*f.test, settings);
  dialog.Preview()->resize(kChart);
  dialog.SetChecked(1, true);
  const std::vector<double> values = f.test->GetChannel(1)->Values();
  const std::vector<double> depths = f.test->Glebokosc()->Values();
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  benchpair::run(
      state,
      [&] {
        QSignalBlocker block(dialog.Ek());
        dialog.Ek()->setValue(4);
      },
      [&] {
        dialog.Ek()->setValue(5);
        dialog.Preview()->render(&ours);
      },
      [&] { Yardstick(values, depths, theirs, 5); });
}
BENCHMARK(BM_LocalValuesPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TransitionZonesPreview(benchmark::State &state)
{
  Fixture &f = fixture();
  TfrmCalcCVqc dialog(*f.test, nullptr);
  dialog.Chart()->resize(kChart);
  {
    QSignalBlocker block(dialog.RepeatNumber());
    dialog.RepeatNumber()->setValue(kPasses);
  }
  const std::vector<double> values = f.test->GetChannel(1)->Values();
  const std::vector<double> depths = f.test->Glebokosc()->Values();
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  benchpair::run(
      state,
      [&] {
        QSignalBlocker block(dialog.Range());
        dialog.Range()->setValue(4);
      },
      [&] {
        dialog.Range()->setValue(5);
        dialog.Chart()->render(&ours);
      },
      [&] { Yardstick(values, depths, theirs, 5); });
}
BENCHMARK(BM_TransitionZonesPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChannelEditorEdit(benchmark::State &state)
{
  Fixture &f = fixture();
  TDrawChannelFrm editor(*f.test, 1, 1);
  editor.Chart()->resize(kChart);
  editor.MoveEnd(1000 - editor.EndReading());
  std::vector<double> values = f.test->GetChannel(1)->Values();
  const std::vector<double> depths = f.test->Glebokosc()->Values();
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  std::vector<std::vector<double>> undo;
  benchpair::run(
      state,
      [&] {
        if (editor.Model().CanUndo())
          editor.btnUndoClick();
        undo.clear();
      },
      [&] {
        editor.btnMeanClick();
        editor.Chart()->render(&ours);
      },
      [&] {
        undo.push_back(values);
        double sum = 0;
        int m = 0;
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
