// The classification cloud of 100,000 readings plotted again and drawn after a colour change,
// beside a yardstick of 100,000 bare filled squares drawn with QPainter.
#include "ClassificationCloud.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "../PairedTiming.h"
#include "OffscreenApplication.h"

#include <cmath>
#include <memory>

namespace
{
// Times a colour change in the cloud window, including the repaint into an image, against painting
// the same number of plain squares into a second image of equal size. One static fixture supplies
// the application object, the classification list and the generated readings. The window is
// created after it and reads the test through a callback.
constexpr int kReadings = 100000;
const QSize kChart(600, 600);

struct CloudFixture {
  CloudFixture()
  {
    // Qt needs the application object before a widget is created, so this comes first and the
    // window is made only after the fixture.
    StartOffscreenApplication<QApplication>("Sondrel");
    ::ui::setCurrent(&answers);
    methods.InitMethods();
    ListaKlasyfikacji = &methods;
    TTestRecordContext *none = nullptr;
    test = std::make_unique<TDaneSondowania>(none);
    test->SetCount(kReadings);
    TKanal *qt = test->NewChannel(17);
    TKanal *rf = test->NewChannel(15);
    for (int i = 0; i < kReadings; ++i) {
      test->Glebokosc()->SetValue(i, 0.02 * i);
      // Channel 17 swings between 0.2 and 80.2 and channel 15 between 0.5 and 7.5, at different
      // rates, so the points spread over the chart.
      qt->SetValue(i, 0.2 + 40 * (1 + std::sin(i * 0.001)));
      rf->SetValue(i, 4 + 3.5 * std::cos(i * 0.0007));
    }
  }
  ::ui::ScriptedInteraction answers;
  TListaKlasyfikacji methods;
  std::unique_ptr<TDaneSondowania> test;
};

void BM_ClassificationCloudAfterColorChange(benchmark::State &state)
{
  static CloudFixture f;
  TfrmClassCloud cloud([] { return f.test.get(); });
  auto *box = cloud.findChild<QComboBox *>(QStringLiteral("cbClassification"));
  // Selects the entry by its stored data value, so its position in the list does not matter.
  box->setCurrentIndex(box->findData(1));
  QWidget *chart = cloud.findChild<QWidget *>(QStringLiteral("chClass"));
  chart->resize(kChart);
  QImage ours(kChart, QImage::Format_RGB32), theirs(kChart, QImage::Format_RGB32);
  bool flip = false;
  benchpair::run(
      state,
      [&] {
        // Switching between yellow and red makes each pass a real change of colour.
        flip = !flip;
        cloud.SetColors(flip ? QColor(Qt::yellow) : QColor(Qt::red), QColor(Qt::blue));
        // Rendering to an image paints at once, without waiting for a paint event from the event
        // loop.
        chart->render(&ours);
      },
      [&] {
        QPainter painter(&theirs);
        painter.setPen(Qt::black);
        for (int i = 0; i < kReadings; ++i) {
          // The brush changes with each square, so its cost is included. The modulo 590 keeps the
          // 4-wide squares inside the 600-pixel image.
          painter.setBrush(QColor(i % 256, 128, 255 - i % 256));
          painter.drawRect(QRectF((i * 7) % 590, (i * 13) % 590, 4, 4));
        }
      });
}
BENCHMARK(BM_ClassificationCloudAfterColorChange)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
