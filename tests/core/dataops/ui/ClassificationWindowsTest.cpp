// The classification cloud and trace windows over synthetic tests, and the chart pictures they draw
// behind their points.
#include "ClassificationCloud.h"
#include "ClassificationTrace.h"
#include "DialogAnswers.h"

#include "Classification.h"
#include "CloudGroups.h"
#include "EvalTestSupport.h"
#include "GlobalObjects.h"
#include "IniFile.h"
#include "Kanal.h"
#include "SharedTypes.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace evaltest;

namespace
{

// Robertson 1986 plots qt (17) against Rf (15); PN-B-04452 uses the same two channels.
std::unique_ptr<TDaneSondowania> chartTest()
{
  auto test = makeTest({0.5, 1.0, 1.5, 2.0, 2.5});
  setChannel(*test, 17, {1.0, 2.0, 9999, 5.0, 10.0});
  setChannel(*test, 15, {1.0, 2.0, 3.0, 9999, 4.0});
  return test;
}

class ClassificationWindows : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    methods();
    ASSERT_TRUE(dir.isValid());
    savedIni = sharedpaths::ProgramIniFile();
    sharedpaths::ProgramIniFile() = dir.filePath(QStringLiteral("sondrel.ini"));
    savedGroups = GlobalCloudGroups;
    GlobalCloudGroups = &groups;
  }
  void TearDown() override
  {
    sharedpaths::ProgramIniFile() = savedIni;
    GlobalCloudGroups = savedGroups;
  }
  std::function<TDaneSondowania *()> current()
  {
    return [this] { return test.get(); };
  }

  QTemporaryDir dir;
  QString savedIni;
  TCloudGroups groups;
  TCloudGroups *savedGroups = nullptr;
  std::unique_ptr<TDaneSondowania> test = chartTest();
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scope{&answers};
};

TEST_F(ClassificationWindows, ChartPicturesHaveTheSizesTheirFramesReferTo)
{
  const std::map<int, QSize> sizes = {{1, {504, 478}}, {2, {505, 479}}, {3, {499, 477}}, {4, {502, 478}},
                                      {5, {636, 471}}, {6, {702, 478}}, {7, {492, 427}}, {8, {489, 452}},
                                      {9, {554, 478}}, {10, {621, 578}}};
  for (const auto &[number, size] : sizes) {
    const QImage picture = ClassificationChartPicture(number);
    EXPECT_EQ(picture.size(), size) << number;
    // The plotting area is painted (zones are pastel, never the page's white everywhere).
    const TClassification *m = method(number);
    ASSERT_NE(m, nullptr);
    const QPoint middle = (m->Offset() + m->EndPoint()) / 2;
    EXPECT_NE(picture.pixelColor(middle), QColor(Qt::white)) << number;
  }
  EXPECT_TRUE(ClassificationChartPicture(99).isNull());
}

TEST_F(ClassificationWindows, PointTableSkipsMissingValuesAndColoursByTheFirstBand)
{
  const QColor start(255, 255, 0), end(0, 0, 255);
  // Without bands: every reading in order, 9999 missing, the gradient per reading.
  std::vector<TCloudPoint> points = CloudPoints(*test, method(1), {}, false, start, end, false);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_TRUE(std::isnan(points[2].Y));
  EXPECT_TRUE(std::isnan(points[3].X));
  EXPECT_EQ(points[4].Y, 10.0);
  EXPECT_EQ(points[0].Color, start);
  EXPECT_EQ(points[1].Color, QColor(204, 204, 51)); // start + 1 x (end - start) / 5
  EXPECT_EQ(CloudGradientColor(start, end, 5, 5), end);

  // Two bands over 1.5 m: the first defined wins; a band without depths holds nothing.
  std::vector<TColorBand> bands(3);
  bands[0] = {1.4, 2.1, QColor(Qt::red)};
  bands[1] = {1.0, 1.6, QColor(Qt::green)};
  bands[2].Color = QColor(Qt::black);
  points = CloudPoints(*test, method(1), bands, true, start, end, false);
  ASSERT_EQ(points.size(), 5u);
  // Readings outside the bands come first, then the banded ones in reading order.
  std::vector<int> order;
  for (const TCloudPoint &p : points)
    order.push_back(p.Index);
  EXPECT_EQ(order, (std::vector<int>{0, 4, 1, 2, 3}));
  EXPECT_EQ(points[2].Color, QColor(Qt::green)); // 1.0 m: only the second band
  EXPECT_EQ(points[3].Color, QColor(Qt::red));   // 1.5 m: both, the first wins
  EXPECT_EQ(points[4].Color, QColor(Qt::red));

  // Feet: depths of the table and the column in feet.
  points = CloudPoints(*test, method(1), {}, false, start, end, true);
  EXPECT_NEAR(points[0].Depth, 0.5 / 0.3048, 1e-9);
  const std::vector<TCloudBar> bars = CloudDepthColumn(*test, start, end, false);
  ASSERT_EQ(bars.size(), 5u);
  EXPECT_DOUBLE_EQ(bars[0].Height, 0.5);
  EXPECT_DOUBLE_EQ(bars[3].Height, 0.5);

  EXPECT_EQ(NearestCloudPoint(points, 2.0 / 0.3048), 3);
  EXPECT_EQ(NearestCloudPoint({}, 1), -1);
}

TEST_F(ClassificationWindows, CloudWithoutChartChannelsShowsOnlyTheDepthColumn)
{
  auto bare = makeTest({1, 2, 3});
  setChannel(*bare, 1, {1, 2, 3});
  test = std::move(bare);
  QPointer<TfrmClassCloud> cloud = ShowClassificationCloud(current());
  EXPECT_EQ(Child<QComboBox>(*cloud, "cbClassification")->count(), 0);
  EXPECT_EQ(cloud->Classification(), nullptr);
  EXPECT_TRUE(cloud->Points().empty());
  EXPECT_EQ(cloud->Bars().size(), 3u);
  EXPECT_EQ(Child<QLabel>(*cloud, "lbXValue")->text(), "unknown");
  EXPECT_EQ(Child<QLabel>(*cloud, "lbDepth")->text(), "Depth m");
  cloud->close();
}

TEST_F(ClassificationWindows, CloudCursorFollowsDepthAndEscapeWritesItsSettings)
{
  QPointer<TfrmClassCloud> cloud = ShowClassificationCloud(current());
  auto *box = Child<QComboBox>(*cloud, "cbClassification");
  ASSERT_GT(box->count(), 0);
  EXPECT_NE(box->findData(1), -1);
  EXPECT_EQ(box->findData(2), -1); // Robertson 1990 needs Qt and Fr
  box->setCurrentIndex(box->findData(1));
  ASSERT_EQ(cloud->Classification(), method(1));
  EXPECT_EQ(cloud->Points().size(), 5u);
  EXPECT_EQ(Child<QListWidget>(*cloud, "lbSoilList")->count(), method(1)->SoilCount());

  cloud->SetCursorDepth(2.4);
  EXPECT_EQ(cloud->CursorPoint(), 4);
  EXPECT_EQ(Child<QLabel>(*cloud, "lbDepth")->text(), "Depth = 2.40 m");
  EXPECT_TRUE(Child<QLabel>(*cloud, "lbYValue")->text().contains("= 10.00"))
      << Child<QLabel>(*cloud, "lbYValue")->text().toStdString();

  // A replaced test is plotted again; the window held nothing of the old one.
  test = chartTest();
  test->Glebokosc()->SetValue(0, 0.1);
  cloud->Replot();
  EXPECT_EQ(cloud->Classification(), method(1));
  EXPECT_DOUBLE_EQ(cloud->Points().front().Depth, 0.1);

  // The copy holds both charts and a text column beside them.
  const QImage copy = cloud->CopyImage();
  EXPECT_GT(copy.width(),
            Child<QWidget>(*cloud, "chDepth")->width() + Child<QWidget>(*cloud, "chClass")->width());

  Child<QSpinBox>(*cloud, "edPointSize")->setValue(7);
  QTest::keyClick(cloud.data(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(cloud.isNull());
  const IniFile ini(sharedpaths::ProgramIniFile());
  EXPECT_EQ(ini.readInteger(u"ClassificationCloud", u"PointSize", 0), 7);
  EXPECT_EQ(ini.readInteger(u"ClassificationCloud", u"StartColor", 0), 65535);
  EXPECT_EQ(ini.readInteger(u"ClassificationCloud", u"EndColor", 0), 16711680);
  EXPECT_TRUE(ini.readBool(u"ClassificationCloud", u"ShowPointBorder", false));
}

// A mouse event on the widget at the depth's height of the depth column (x from its left).
void sendMouse(QWidget *chart, QEvent::Type type, int x, double depth, double total)
{
  const double y = 10 + depth / total * (chart->height() - 20);
  QMouseEvent event(type, QPointF(x, y), chart->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &event);
}

TEST_F(ClassificationWindows, DraggingABandOnTheDepthAxisMovesItAndReplots)
{
  QPointer<TfrmClassCloud> cloud = ShowClassificationCloud(current());
  Child<QCheckBox>(*cloud, "cbColorBands")->setChecked(true);
  cloud->AddBand({0.9, 1.1, QColor(Qt::red)});
  ASSERT_EQ(cloud->Points().back().Index, 1); // 1.0 m is banded
  QWidget *chart = Child<QWidget>(*cloud, "chDepth");
  // The column shows 2.5 m in all; the band is dragged by its middle 1 m down.
  sendMouse(chart, QEvent::MouseButtonPress, 20, 1.0, 2.5);
  sendMouse(chart, QEvent::MouseMove, 20, 2.0, 2.5);
  sendMouse(chart, QEvent::MouseButtonRelease, 20, 2.0, 2.5);
  ASSERT_EQ(cloud->Bands().size(), 1u);
  EXPECT_NEAR(cloud->Bands()[0].DepthFrom, 1.9, 0.02);
  EXPECT_NEAR(cloud->Bands()[0].DepthTo, 2.1, 0.02);
  EXPECT_EQ(cloud->Points().back().Index, 3); // now 2.0 m is
  EXPECT_EQ(cloud->Points().back().Color, QColor(Qt::red));
  // A press on the column itself moves the cursor.
  sendMouse(chart, QEvent::MouseButtonPress, chart->width() - 20, 0.5, 2.5);
  sendMouse(chart, QEvent::MouseButtonRelease, chart->width() - 20, 0.5, 2.5);
  EXPECT_EQ(cloud->Points()[size_t(cloud->CursorPoint())].Index, 0);
  cloud->close();
}

TEST_F(ClassificationWindows, NewGroupRefusesEmptyAndKnownNamesAndTakesTheTest)
{
  auto existing = std::make_unique<TCloudTests>();
  existing->TestsGroupName = QStringLiteral("Site A");
  groups.Add(std::move(existing));
  test->FileName = dir.filePath(QStringLiteral("t1.cpd"));
  test->FileFormat = ffCPD;
  QPointer<TfrmClassCloud> cloud = ShowClassificationCloud(current());
  auto *groupBox = Child<QComboBox>(*cloud, "cbCloudGroups");
  auto *add = Child<QPushButton>(*cloud, "btnAddToGroup");
  ASSERT_EQ(groupBox->count(), 2);
  EXPECT_EQ(groupBox->itemText(1), "Define new group ...");

  for (const char *name : {"", "site a", "Site B"})
    answers.queueText(QString::fromLatin1(name));
  groupBox->setCurrentIndex(1);
  groupBox->activated(1);
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, "Group name cannot be empty");
  EXPECT_EQ(answers.shown[1].text, "Group name \"site a\" already exists");
  ASSERT_EQ(groups.Count(), 2);
  EXPECT_EQ(groups.Get(1)->TestsGroupName, "Site B");
  EXPECT_EQ(groupBox->currentText(), "Site B");
  ASSERT_TRUE(add->isEnabled());
  add->click();
  EXPECT_EQ(groups.Get(1)->IndexOfFile(test->FileName), 0);
  EXPECT_FALSE(add->isEnabled());
  groupBox->activated(1); // the test is in the group now
  EXPECT_FALSE(add->isEnabled());

  // A test read from a foreign format is not offered.
  test->FileFormat = ffGEF1_0_0;
  groupBox->setCurrentIndex(0);
  groupBox->activated(0);
  EXPECT_FALSE(add->isEnabled());
  cloud->close();
}

TEST_F(ClassificationWindows, TraceMarksReadingsAndForgetsThemOnAnotherClassification)
{
  methods().SetWybranaMetoda(method(1));
  QPointer<TfrmTraceClass> trace = ShowClassificationTrace(current());
  ASSERT_EQ(trace->CurrMetoda(), method(1));
  ASSERT_FALSE(trace->ClassImage().isNull());
  EXPECT_EQ(Child<QListWidget>(*trace, "lbSoils")->item(1)->text(), "1: " + method(1)->Soils().Get(1)->Name);

  trace->RysujPunkt(1);
  const QPoint mark = trace->Punkt();
  EXPECT_EQ(mark, method(1)->GetGraphPoint(test.get(), 1));
  EXPECT_TRUE(QRect(method(1)->Offset(), method(1)->EndPoint()).contains(mark));
  // The mark's circle is painted over the picture.
  const QImage shown = Child<QWidget>(*trace, "Box")->grab().toImage();
  EXPECT_NE(shown.pixelColor(mark + QPoint(5, 0)), trace->ClassImage().pixelColor(mark + QPoint(5, 0)));

  // A reading with a missing chart value removes the mark; an index outside is ignored.
  test->GetChannel(17)->SetValue(2, std::nan(""));
  trace->RysujPunkt(2);
  EXPECT_EQ(trace->Punkt(), QPoint(-1, -1));
  trace->RysujPunkt(1);
  trace->RysujPunkt(99);
  EXPECT_EQ(trace->Punkt(), mark);

  const QImage plain = trace->CopyImage(false);
  const QImage withSoils = trace->CopyImage(true);
  EXPECT_EQ(plain.height(), trace->ClassImage().height() + 40);
  int widest = 0;
  QFont small(QStringLiteral("Arial"));
  small.setPixelSize(11);
  for (int n = 1; n < method(1)->SoilCount(); ++n)
    widest = std::max(widest, QFontMetrics(small).horizontalAdvance(
                                  QStringLiteral("%1. %2").arg(n).arg(method(1)->Soils().Get(n)->Name)));
  EXPECT_EQ(withSoils.width() - plain.width(), widest + 20);

  auto *box = Child<QComboBox>(*trace, "cbClass");
  box->setCurrentIndex(box->findData(6));
  EXPECT_EQ(trace->CurrMetoda(), method(6));
  EXPECT_EQ(trace->Punkt(), QPoint(-1, -1));
  EXPECT_EQ(trace->ClassImage().size(), QSize(702, 478));
  trace->close();
}

} // namespace
