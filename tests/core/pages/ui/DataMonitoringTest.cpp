/*
 * Checks the data monitoring window, which shows the channel values at the depth clicked in the
 * preview. Use() assigns channels to the series of the graph windows, Start() opens a TSledzForm
 * that reflects them, and ShowClick() fills its labels. Series, units and view have to be set
 * before Start(), as the tests read the layout right after it. The expected texts are built from
 * the test data itself through ValueAt() and Caption(), so they follow the configured names and
 * units.
 */
#include "DataMonitoring.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "ClassifiedTest.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageTestSettings.h"
#include "TestFileLoader.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <cmath>
#include "TestData.h"

namespace
{

// Supplies a main window with a preview widget as the surroundings the monitoring needs. preview
// is a plain pointer because the main window owns it as its central widget.
class DataMonitoring : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
    // Starts from no used series, so that a box or value seen in a test comes from its own calls
    // of Use().
    NoGraphSeries(*cfg);
    mainForm = std::make_unique<QMainWindow>();
    preview = new QWidget(mainForm.get());
    mainForm->setCentralWidget(preview);
    mainForm->resize(1200, 800);
    mainForm->show();
  }
  void TearDown() override
  {
    // The monitoring window is a child of the main window, so the monitoring goes first; otherwise
    // the main window would delete the form while the monitoring still refers to it.
    monitoring.reset();
    mainForm.reset();
    ProgramObjects::TearDown();
  }

  // Windows and series are counted from 1. For ttDMTTest the channel is the ID of a DMT parameter
  // and not of a CPT channel.
  void Use(int window, int series, int channel, TTestType type = ttCPT, TChannelStatistic mode = csNormal)
  {
    TGraphSeriesSettings *s = cfg->Graphs.Get(window)->GetSeries(series);
    s->ParameterID = channel;
    s->TestType = type;
    s->DisplayMode = mode;
  }

  // Opens a new monitoring and releases the one before, so a form returned by an earlier call must
  // not be used after the next. Pending events are processed so that visibility and sizes are
  // settled when the test reads them.
  TSledzForm &Start(TMonitoringView view = TMonitoringView::Normal)
  {
    monitoring = std::make_unique<TDataMonitoring>(*cfg);
    monitoring->Start(mainForm.get(), preview, view);
    QCoreApplication::processEvents();
    return *monitoring->Form();
  }

  // The value text of a channel at the row nearest a depth, as the window writes it.
  QString ValueAt(const TDaneSondowania &test, int channel, double depth) const
  {
    QString text;
    test.GetValueAsString(channel, text, test.FindValueForDepth(channel, depth, true));
    return text;
  }

  QString Caption(int channel) const
  {
    const TCPTChannelSettings *d = cfg->ChannelsSettings.GetByNumber(channel);
    // Keeps %1 open for the value. The tests fill it with the expected text, or with an empty one
    // for a label without a value.
    return d->Shortcut + QStringLiteral(" = %1 [") + d->GetUnitName(udShort) + QStringLiteral("]");
  }

  TCPT_CFG *cfg = nullptr;
  std::unique_ptr<QMainWindow> mainForm; // after the application
  QWidget *preview = nullptr;
  std::unique_ptr<TDataMonitoring> monitoring;
};

} // namespace

TEST_F(DataMonitoring, BoxesFollowTheUsedSeriesOfEachGraphWindow)
{
  // Window 1: two series (the first unused), 2: none, 3: three, 4: one DMT parameter, 5: one.
  Use(1, 2, 1);
  Use(1, 3, 2);
  Use(3, 1, 1);
  Use(3, 2, 2);
  Use(3, 3, 3);
  Use(4, 1, 1, ttDMTTest);
  Use(5, 2, 4);
  TSledzForm &form = Start();

  struct Box {
    int window;
    bool visible;
    int height;
    bool rows[3];
  };
  // The height follows the number of used series, 40 for one and 16 more for each further one, so
  // two give 56 and three give 72. rows tells which labels show: unused series are hidden wherever
  // they stand.
  const Box boxes[] = {
      {1, true, 56, {false, true, true}},  {2, false, 0, {}},
      {3, true, 72, {true, true, true}},   {4, true, 40, {true, false, false}},
      {5, true, 40, {false, true, false}},
  };
  for (const Box &b : boxes) {
    SCOPED_TRACE(b.window);
    QGroupBox *box = form.GraphBox(b.window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("G%1").arg(b.window));
    EXPECT_EQ(box->title(), QStringLiteral("Graph %1").arg(b.window));
    EXPECT_EQ(box->isVisible(), b.visible);
    if (!b.visible)
      continue;
    EXPECT_EQ(box->height(), b.height);
    // Asked relative to the form, so the answer concerns the label and its box and does not depend
    // on the form itself being shown.
    for (int s = 1; s <= 3; ++s)
      EXPECT_EQ(form.ValueLabel(b.window, s)->isVisibleTo(&form), b.rows[s - 1]) << "series " << s;
  }
  EXPECT_FALSE(form.DissipationBox()->isVisible());
  EXPECT_FALSE(form.DutchBox()->isVisible());
  // Every used box fits in the window.
  EXPECT_LE(form.GraphBox(5)->mapTo(&form, QPoint(0, form.GraphBox(5)->height())).y(), form.height());
  // Before a click the captions stand without values.
  EXPECT_EQ(form.ValueLabel(1, 2)->text(), Caption(1).arg(QString()));
  // The unit has to come from the DMT definitions, since the same number 1 also names a CPT
  // channel. The two blanks after the equals sign are what the caption leaves when its value is
  // empty.
  EXPECT_TRUE(form.ValueLabel(4, 1)->text().endsWith(
      QStringLiteral(" =  [") + cfg->DMTDefinitions->GetByID(1)->GetUnitName(udShort) + QStringLiteral("]")))
      << form.ValueLabel(4, 1)->text().toStdString();
}

TEST_F(DataMonitoring, ClickLooksUpTheDepthInMetresWhateverTheDisplayUnit)
{
  QString folder;
  TDaneSondowania &test = *GlobalTest;
  ASSERT_TRUE(
      LoadTestFile(test, ffNone, testData(u"/real/gef/cpt.gef"), false, folder));
  Use(1, 1, 1);
  Use(2, 1, 2);

  struct Case {
    TJednostka unit;
    TDepthStyle style;
    double click;
    double lookup; // metres
    const char *depthLine;
  };
  // A foot is 0.3048 m, so 10 ft are looked up at 3.048 m and 32.5 ft at 9.906 m, while metres
  // pass unchanged. The line of text keeps the unit of the click and rounds to two decimals, so
  // 3.048 reads 3.05.
  const Case cases[] = {
      {jStopa, dsDepth, 10.0, 3.048, "Depth = 10.00 [ft]"},
      {jStopa, dsLength, 32.5, 9.906, "Length = 32.50 [ft]"},
      {jMetr, dsLength, 10.0, 10.0, "Length = 10.00 [m]"},
      {jMetr, dsDepth, 3.048, 3.048, "Depth = 3.05 [m]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.depthLine);
    cfg->JednostkaGlebokosci = c.unit;
    test.DepthStyle = c.style;
    TSledzForm &form = Start();
    monitoring->ShowClick(test, c.click);
    EXPECT_EQ(form.DepthLabel()->text(), QString::fromLatin1(c.depthLine));
    // The channel number serves as the window number as well, because Use() above put channel 1 in
    // window 1 and channel 2 in window 2.
    for (int channel : {1, 2}) {
      const QString expected = ValueAt(test, channel, c.lookup);
      // An empty text would also match a label without a value, so the expected value must exist.
      ASSERT_FALSE(expected.isEmpty());
      EXPECT_EQ(form.ValueLabel(channel, 1)->text(), Caption(channel).arg(expected));
    }
  }
  // The feet lookup is not the click taken as metres.
  EXPECT_NE(ValueAt(test, 1, 3.048), ValueAt(test, 1, 10.0));
}

TEST_F(DataMonitoring, MeanInLayersNeedsAClassification)
{
  TDaneSondowania &test = *GlobalTest;
  test.SetCount(6);
  test.NewChannel(1);
  // Uneven on purpose: the row at depth 4 holds 20, while 10, 20 and 60 together average 30, so a
  // mean cannot pass for the plain value.
  const double values[] = {1, 2, 3, 10, 20, 60};
  for (int i = 0; i < 6; ++i) {
    test.Glebokosc()->SetValue(i, i * 1.0);
    test.GetChannel(1)->SetValue(i, values[i]);
  }
  Use(1, 1, 1, ttCPT, csMeanInLayers);
  TSledzForm &form = Start();
  QLabel *label = form.ValueLabel(1, 1);

  // Without a classification the plain value at the depth.
  monitoring->ShowClick(test, 4.0);
  EXPECT_EQ(label->text(), Caption(1).arg(ValueAt(test, 1, 4.0)));

  // With one, the mean of the layer that holds the depth: rows 3 to 5 of the last layer, 3..5.
  classifiedtest::classify(test, 1, {{0, 3, 1}, {3, 5, 2}});
  // Makes sure a classification is in force; without one the label would show the plain value and
  // the next check would test the wrong path.
  ASSERT_GT(test.MethodID(), 0);
  monitoring->ShowClick(test, 4.0);
  QString mean;
  // Layers are counted from 0, so 1 is the second one, from 3 to 5, which holds the clicked depth
  // 4.
  test.GetValueAsString(1, mean, test.GetMeanForLayer(1, 1));
  EXPECT_EQ(label->text(), Caption(1).arg(mean));
  EXPECT_NE(mean, ValueAt(test, 1, 4.0));

  // Below the last reading nothing is shown rather than the last reading's value.
  test.SetMethodID(-1);
  // The deepest reading is at 5, and a search for the nearest row would still find that one for
  // 50.
  monitoring->ShowClick(test, 50.0);
  EXPECT_EQ(label->text(), Caption(1).arg(QString()));
}

TEST_F(DataMonitoring, SpecialViewsShowTheirBoxOnly)
{
  TDaneSondowania &test = *GlobalTest;
  test.SetCount(3);
  test.NewChannel(1);
  for (int i = 0; i < 3; ++i) {
    test.Glebokosc()->SetValue(i, i * 1.0);
    test.GetChannel(1)->SetValue(i, 5.0 + i);
  }
  Use(1, 1, 1);
  test.DepthStyle = dsDepth;

  // Dissipation view: a click changes no text.
  TSledzForm &diss = Start(TMonitoringView::Dissipation);
  EXPECT_TRUE(diss.DissipationBox()->isVisible());
  EXPECT_FALSE(diss.DutchBox()->isVisible());
  for (int g = 1; g <= 5; ++g)
    EXPECT_FALSE(diss.GraphBox(g)->isVisible());
  // Read after the window has opened, so that the comparison covers only what the click does.
  const QString before = diss.DepthLabel()->text();
  monitoring->ShowClick(test, 1.0);
  EXPECT_EQ(diss.DepthLabel()->text(), before);

  // Dutch view: the press gives a depth also while the pages show levels, and the values are
  // looked up at that depth, not at the level it would be.
  TSledzForm &dutch = Start(TMonitoringView::Dutch);
  EXPECT_TRUE(dutch.DutchBox()->isVisible());
  EXPECT_FALSE(dutch.DissipationBox()->isVisible());
  // Makes depth and level differ by 2. The readings at 0 and 2 are 5 and 7, so a lookup at the
  // level would show another value, which the last check of this part confirms.
  test.GetHeaderField(204)->SetNativeValue(2.0);
  test.SetDepthAsLevel(true);
  ASSERT_TRUE(test.DepthAsLevel());
  monitoring->ShowClick(test, 0.0);
  EXPECT_EQ(dutch.DepthLabel()->text(), QStringLiteral("Depth = 0.00 [m]"));
  EXPECT_EQ(dutch.ValueLabel(1, 1)->text(), Caption(1).arg(ValueAt(test, 1, 0.0)));
  EXPECT_NE(ValueAt(test, 1, 0.0), ValueAt(test, 1, 2.0));

  // ViewFor is static and needs no open window. With true it gives the dissipation view; with
  // false the graph view style decides, as the next two cases show.
  EXPECT_EQ(TDataMonitoring::ViewFor(true, *cfg), TMonitoringView::Dissipation);
  cfg->GraphViewStyle = trDutchStd;
  EXPECT_EQ(TDataMonitoring::ViewFor(false, *cfg), TMonitoringView::Dutch);
  cfg->GraphViewStyle = trNormal;
  EXPECT_EQ(TDataMonitoring::ViewFor(false, *cfg), TMonitoringView::Normal);
}

TEST_F(DataMonitoring, LineSampleHasTheChannelsColourAndWidth)
{
  TCPTChannelSettings *qc = cfg->ChannelsSettings.GetByNumber(1);
  qc->Line.SetColor(clRed);
  qc->Line.SetWidth(1.0); // millimetres
  qc->Line.SetStyle(psSolid);
  Use(1, 1, 1);
  TSledzForm &form = Start();
  const QImage image = form.LineImage(1, 1)->pixmap().toImage();
  ASSERT_FALSE(image.isNull());
  int redRows = 0;
  // Counts down the middle column, so the number of red rows is the thickness of the line whatever
  // the length of the sample.
  for (int y = 0; y < image.height(); ++y)
    redRows += image.pixelColor(image.width() / 2, y) == QColor(Qt::red) ? 1 : 0;
  // A line of 1 mm is dpi / 25.4 pixels thick: at 96 dpi that is 3.78, rounded to 4.
  EXPECT_EQ(redRows, int(std::lround(form.logicalDpiX() / 25.4)));
  // The top pixel must show the background of the window; an image filled with red would otherwise
  // only differ in its row count.
  EXPECT_EQ(image.pixelColor(image.width() / 2, 0), form.palette().color(QPalette::Window));
}

TEST_F(DataMonitoring, EscapeClosesTheWindowAndEndsMonitoring)
{
  Use(1, 1, 1);
  int stopped = 0;
  TSledzForm &form = Start();
  // Set after Start(), because each Start() creates a new TDataMonitoring without this callback.
  monitoring->OnStopped = [&] { ++stopped; };
  // A QPointer becomes null when its object is deleted, so it can be asked after the window is
  // gone, which the reference form cannot.
  QPointer<TSledzForm> window(&form);
  EXPECT_TRUE(monitoring->IsOpen());
  EXPECT_EQ(window->parent(), mainForm.get());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Data monitoring"));
  EXPECT_EQ(preview->cursor().shape(), Qt::CrossCursor);

  QTest::keyClick(window.data(), Qt::Key_Escape);
  EXPECT_FALSE(monitoring->IsOpen());
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(preview->cursor().shape(), Qt::ArrowCursor);
  // The closed window is deleted later through the event queue. Sending the DeferredDelete events
  // here carries that out at once, so the next check need not wait for the main event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  // A click after the end reaches no window.
  monitoring->ShowClick(*GlobalTest, 1.0);

  // Switched off by the main window: the window goes at once, without the stop report.
  Start();
  // Set again on the new object, so the unchanged count of 1 below shows that Stop() does not
  // report and not that nobody was listening.
  monitoring->OnStopped = [&] { ++stopped; };
  window = monitoring->Form();
  monitoring->Stop();
  // No events are processed in between, so Stop() itself has to delete the window, unlike closing
  // with Escape.
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(stopped, 1);
}
