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
#include <QXmlStreamReader>

namespace
{

class ExportChart : public SeismicFixture
{
protected:
  void SetUp() override
  {
    SeismicFixture::SetUp();
    LoadFolder();
    TfrmData *data = Main().RunData(Main().Manager().GetData(0));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return data->Filled(); }, 10000));
    source = data->Frame()->chData;
    ASSERT_GE(source->SeriesCount(), 2);
    // One series switched off in the legend must not come along.
    source->SetSeriesActive(source->SeriesCount() - 1, false);
    form = std::make_unique<TfrmExportChart>(*source);
    form->resize(820, 600);
    form->show();
    QTest::qWaitForWindowExposed(form.get());
  }
  void TearDown() override
  {
    form.reset();
    SeismicFixture::TearDown();
  }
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
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      // The series' lines are drawn in groups that carry the pen.
      const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString().toLower();
      if (!stroke.isEmpty())
        strokes.insert(stroke);
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const QColor &c : activeColours())
    EXPECT_TRUE(strokes.contains(c.name())) << c.name().toStdString();
}

TEST_F(ExportChart, APdfCarriesTheHoleName)
{
  const QString name = folder.filePath(QStringLiteral("graph.pdf"));
  QString error;
  ASSERT_TRUE(form->SaveTo(name, &error)) << error.toStdString();
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {name, QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  EXPECT_TRUE(
      QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Hole name: HOLE1")));
}

TEST_F(ExportChart, ASaveIntoAFolderThatCannotBeWrittenSaysWhyOnce)
{
  const QString blocker = folder.filePath(QStringLiteral("blocked"));
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a folder");
  }
  for (const char *ext : {"png", "svg", "pdf"}) {
    interaction.shown.clear();
    form->ChooseSaveFile = [&] { return blocker + QStringLiteral("/graph.") + QLatin1String(ext); };
    form->Save();
    ASSERT_EQ(interaction.shown.size(), 1u) << ext;
    EXPECT_FALSE(interaction.shown[0].text.isEmpty());
  }
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a folder"));
}

} // namespace
