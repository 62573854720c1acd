// The "Graph" window over a data window's time chart: what the copy leaves out, its title, the
// size it reports, and the picture saved as PNG, SVG and PDF.
#include "SeismicFixture.h"

#include "DataForm.h"
#include "ExportChartForm.h"
#include "FreqAnalysisFrame.h"
#include "XYChartView.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace
{

// Each test starts from a form built over the time chart of the first record's data window. The
// chart behind source belongs to that window's frame and is only borrowed, while form is owned
// here.
class ExportChart : public SeismicFixture
{
protected:
  // The order matters: the data window fills its chart while events run, so the series can be
  // counted only after Filled() turns true, and the last one must be off before the form is
  // constructed, as the tests compare the copy with the active series.
  void SetUp() override
  {
    SeismicFixture::SetUp();
    LoadFolder();
    TfrmData *data = Main().RunData(Main().Manager().GetData(0));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return data->Filled(); }, 10000));
    source = data->Frame()->chData;
    // With fewer than two series, switching the last one off would leave nothing to copy, and
    // front() on the colour list would have no element.
    ASSERT_GE(source->SeriesCount(), 2);
    // One series switched off in the legend must not come along.
    source->SetSeriesActive(source->SeriesCount() - 1, false);
    form = std::make_unique<TfrmExportChart>(*source);
    form->resize(820, 600);
    form->show();
    QTest::qWaitForWindowExposed(form.get());
  }
  // The form goes first because it was built from a chart that the base fixture's program holds.
  void TearDown() override
  {
    form.reset();
    SeismicFixture::TearDown();
  }
  // Pens are read from the copy, which holds no inactive series, so no filter is needed here.
  QList<QColor> activeColours() const
  {
    QList<QColor> colours;
    for (int i = 0; i < form->chExport->SeriesCount(); ++i)
      colours << form->chExport->Series(i)->Pen.color();
    return colours;
  }

  TXYChartView *source = nullptr;
  std::unique_ptr<TfrmExportChart> form;
};

// A velocity profile as the Speed View draws it: steps down the depth, calculation marks beside.
TEST(ExportChartOfAProfile, StepsAndMarksComeOutAsTheWindowDrawsThem)
{
  WidgetTestApp();
  TXYChartView chart;
  chart.resize(820, 600);
  chart.Chart().LeftAxis.Inverted = true;
  TChartSeries *marks = chart.AddSeries(QStringLiteral("Calculations"), QColor(0x00, 0x80, 0xFF),
                                        TChartAxisSide::Bottom, TChartAxisSide::Left);
  // With the line hidden, blue can come only from the point marks.
  marks->LineVisible = false;
  marks->PointStyle = TChartPointStyle::Rectangle;
  marks->PointSize = 3;
  marks->PointColor = QColor(0x00, 0x80, 0xFF);
  // Two marks in one velocity column: both are shown.
  marks->Add(150, 2);
  marks->Add(150, 3.5);
  TChartSeries *profile =
      chart.AddSeries(QStringLiteral("Analyses' Result"), Qt::red, TChartAxisSide::Bottom, TChartAxisSide::Left);
  profile->Pen.setWidth(3);
  // Each step gives two points of equal velocity, at its top and its bottom: (150, 1), (150, 5),
  // (250, 5), (250, 12), (100, 12), (100, 20). Velocity is the horizontal value and goes up and
  // down again, so points must be joined in the order added, never sorted or merged by X.
  const double steps[][3] = {{150, 1, 5}, {250, 5, 12}, {100, 12, 20}}; // velocity, from, to
  for (const auto &step : steps) {
    profile->Add(step[0], step[1]);
    profile->Add(step[0], step[2]);
  }
  chart.SetAxisRange(TChartAxisSide::Bottom, 0, 300);
  chart.SetAxisRange(TChartAxisSide::Left, 0, 20);

  TfrmExportChart form(chart);
  form.resize(820, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("profile.png"));
  QString error;
  ASSERT_TRUE(form.SaveTo(name, &error)) << error.toStdString();
  // In RGB32 pixel() reports full alpha, as QColor::rgb() does, so the two can be compared
  // directly.
  const QImage image = QImage(name).convertToFormat(QImage::Format_RGB32);
  // Equal sizes let PixelOfX and PixelOfY of the chart address pixels of the saved file.
  ASSERT_EQ(image.size(), form.chExport->size());
  // Looks for the exact colour in the 5 by 5 pixels around a chart point, which absorbs rounding
  // of the position and softened line edges. Places outside the image are skipped.
  const auto near = [&](double velocity, double depth, QRgb colour) {
    const int x = form.chExport->PixelOfX(velocity), y = form.chExport->PixelOfY(depth);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
          return true;
    return false;
  };
  const QRgb red = QColor(Qt::red).rgb();
  // Three depths, each on its step and away from the velocities of the steps beside it.
  struct Case {
    double depth, velocity, elsewhere;
  };
  // The third number lies halfway to a neighbouring step: 200 between 150 and 250, 175 between 250
  // and 100. A slanted line instead of upright steps could leave red there.
  for (const Case c : {Case{3, 150, 200}, Case{8, 250, 200}, Case{16, 100, 175}}) {
    EXPECT_TRUE(near(c.velocity, c.depth, red)) << c.depth;
    EXPECT_FALSE(near(c.elsewhere, c.depth, red)) << c.depth;
  }
  const QRgb blue = QColor(0x00, 0x80, 0xFF).rgb();
  // Both marks lie on the first red step, which stands at 150 from depth 1 to 5, so this also
  // checks that the profile's line does not hide them.
  EXPECT_TRUE(near(150, 2, blue));
  EXPECT_TRUE(near(150, 3.5, blue));
}

TEST_F(ExportChart, TheCopyLeavesTheChartsControlsAndInactiveSeriesBehind)
{
  EXPECT_TRUE(form->chExport->findChildren<QCheckBox *>().isEmpty());
  EXPECT_TRUE(form->chExport->findChildren<QPushButton *>().isEmpty());
  int active = 0;
  for (int i = 0; i < source->SeriesCount(); ++i)
    active += source->SeriesActive(i) ? 1 : 0;
  EXPECT_EQ(form->chExport->SeriesCount(), active);
  EXPECT_FALSE(form->chExport->LegendCheckBoxes);
  EXPECT_TRUE(form->chExport->Chart().Title.startsWith(QStringLiteral("Hole name: HOLE1")));

  // The size must really change, otherwise a label left over from the first layout would pass the
  // check below.
  const QSize before = form->chExport->size();
  form->resize(640, 480);
  QApplication::processEvents();
  ASSERT_NE(form->chExport->size(), before);
  EXPECT_EQ(
      form->lblSize->text(),
      QStringLiteral("Copy picture size: %1x%2").arg(form->chExport->width()).arg(form->chExport->height()));
}

TEST_F(ExportChart, APngKeepsTheSeriesColours)
{
  const QString name = folder.filePath(QStringLiteral("graph.png"));
  QString error;
  ASSERT_TRUE(form->SaveTo(name, &error)) << error.toStdString();
  QImage image(name);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), form->chExport->size());
  // Only exact matches count, not pixels blended at a line's edge; asking for more than 50 keeps a
  // few stray pixels from passing as a drawn series.
  const QRgb first = activeColours().front().rgb();
  int hits = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      hits += image.pixel(x, y) == first ? 1 : 0;
  EXPECT_GT(hits, 50);
}

TEST_F(ExportChart, AnSvgDrawsEachActiveSeriesInItsColour)
{
  const QString name = folder.filePath(QStringLiteral("graph.svg"));
  QString error;
  ASSERT_TRUE(form->SaveTo(name, &error)) << error.toStdString();
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QSet<QString> strokes;
  while (!xml.atEnd()) {
    // Strokes are lowered because QColor::name() gives its hex digits in lower case.
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      // The series' lines are drawn in groups that carry the pen.
      const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString().toLower();
      if (!stroke.isEmpty())
        strokes.insert(stroke);
    }
  }
  // atEnd() also turns true on a parse error, so this check tells a complete file from a broken
  // one.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const QColor &c : activeColours())
    EXPECT_TRUE(strokes.contains(c.name())) << c.name().toStdString();
}

TEST_F(ExportChart, APdfCarriesTheHoleName)
{
  const QString name = folder.filePath(QStringLiteral("graph.pdf"));
  QString error;
  ASSERT_TRUE(form->SaveTo(name, &error)) << error.toStdString();
  // The tool pdftotext has to be installed and on the path; "-" sends its text to standard output.
  // The title is found only if the PDF holds it as text and not as a picture.
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {name, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  EXPECT_TRUE(
      QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Hole name: HOLE1")));
}

TEST_F(ExportChart, ASaveIntoAFolderThatCannotBeWrittenSaysWhyOnce)
{
  // A plain file takes the place of the folder, so creating anything below it fails whatever
  // rights the user running the tests has.
  const QString blocker = folder.filePath(QStringLiteral("blocked"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a folder");
  }
  for (const char *ext : {"png", "svg", "pdf"}) {
    // Cleared for each format, so that the count below stands for one save alone.
    interaction.shown.clear();
    // Answers in place of the file dialog, so Save() runs through without a user.
    form->ChooseSaveFile = [&] { return blocker + QStringLiteral("/graph.") + QLatin1String(ext); };
    form->Save();
    ASSERT_EQ(interaction.shown.size(), 1u) << ext;
    EXPECT_FALSE(interaction.shown[0].text.isEmpty());
  }
  // The failed saves must not have replaced or emptied the file that was in their way.
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a folder"));
}

} // namespace
