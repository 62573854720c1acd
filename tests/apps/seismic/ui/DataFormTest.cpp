// The data window and its frequency-analysis frame on records of the fixture folder.
#include "SeismicFixture.h"

#include "DataForm.h"
#include "FreqAnalysisFrame.h"
#include "SCIni.h"
#include "PelorUnitControls.h"
#include "SoundOutput.h"
#include "ThumbnailColumn.h"
#include "XYChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <sys/stat.h>

namespace
{

// Loads the folder before each test; Record(i) counts in the manager's order, and the record stays
// the manager's.
class DataWindow : public SeismicFixture
{
protected:
  void SetUp() override
  {
    SeismicFixture::SetUp();
    LoadFolder();
  }
  TSCData *Record(int i) { return Main().Manager().GetData(i); }
};

TEST_F(DataWindow, NewFiltersStartAtTheWholeBandThenAtTwoToTwentyHertz)
{
  TfrmData *form = Main().RunData(Record(0));
  TframeFreqAnalysis *frame = form->Frame();
  ASSERT_EQ(frame->InternalFilters().Count(), 0);
  frame->btnAddFilter->click();
  frame->btnAddFilter->click();
  ASSERT_EQ(frame->InternalFilters().Count(), 2);
  // Filter limits are held in Hz, while the list below shows them in kHz: 100 becomes 0.100.
  EXPECT_DOUBLE_EQ(frame->InternalFilters().GetItem(0).Maximum, 100);
  EXPECT_DOUBLE_EQ(frame->InternalFilters().GetItem(1).Minimum, 2);
  EXPECT_DOUBLE_EQ(frame->InternalFilters().GetItem(1).Maximum, 20);
  EXPECT_EQ(frame->listFilters->item(0)->text(), "0.000 kHz - 0.100 kHz");
  EXPECT_EQ(frame->chSpectrum->BandCount(), 2);
  // The filter just added is the selected one, here index 1.
  EXPECT_EQ(frame->Filter(), 1);
  // Working filters reach the record only on Apply; then its tile is drawn again.
  EXPECT_EQ(Record(0)->Filters().Count(), 0);
  // Tiles are cached when they are drawn, so the column is rendered into an image to fill the
  // cache without a visible window.
  Main().ThumbnailColumn()->resize(166, 800);
  QImage shot(Main().ThumbnailColumn()->size(), QImage::Format_RGB32);
  Main().ThumbnailColumn()->render(&shot);
  const int tilesBefore = Main().ThumbnailColumn()->CachedTiles();
  ASSERT_GT(tilesBefore, 0);
  frame->btnApply->click();
  EXPECT_EQ(Record(0)->Filters().Count(), 2);
  EXPECT_FALSE(Record(0)->Filtered.isEmpty());
  // Exactly one tile is dropped: the changed record's. The others need no new drawing.
  EXPECT_EQ(Main().ThumbnailColumn()->CachedTiles(), tilesBefore - 1);
}

TEST_F(DataWindow, SetAsDefaultRunsFiltersOverEveryRecord)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  frame->AddFilter();
  frame->btnSetAsDefault->click();
  // The click only starts the run; the text of the operation shows that it is under way, and the
  // counts are read after WaitDone.
  EXPECT_TRUE(Main().OperationText().startsWith("Filters (")) << Main().OperationText().toStdString();
  WaitDone();
  for (int i = 0; i < Main().Manager().Count(); ++i)
    EXPECT_EQ(Record(i)->Filters().Count(), 1) << i;
}

TEST_F(DataWindow, AFilterTypedInKilohertzIsListedAppliedAndSavedAsTyped)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  frame->AddFilter();
  // The maximum first: while it is typed its first key "0" would fall below the minimum and swap them.
  for (auto [edit, text] : {std::pair{frame->edFilterMax, "0.2"}, std::pair{frame->edFilterMin, "0.05"}}) {
    // Setting focus and selecting the old text makes the keys replace it. Each key is taken as it
    // comes, without Enter or Tab.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  EXPECT_EQ(frame->listFilters->item(0)->text(), "0.050 kHz - 0.200 kHz");
  // Typed as 0.05 and 0.2 kHz, held as 50 and 200 Hz; a mix-up of the units would be off by a
  // factor of 1000.
  EXPECT_DOUBLE_EQ(frame->InternalFilters().GetItem(0).Minimum, 50);
  EXPECT_DOUBLE_EQ(frame->InternalFilters().GetItem(0).Maximum, 200);
  frame->btnApply->click();
  ASSERT_EQ(Record(0)->Filters().Count(), 1);
  EXPECT_DOUBLE_EQ(Record(0)->Filters().GetItem(0).Maximum, 200);
  const QList<double> &filtered = Record(0)->Filtered;
  ASSERT_FALSE(filtered.isEmpty());
  // An empty band or one wrongly scaled would leave only zeros, so some signal must remain after
  // the filter.
  EXPECT_GT(*std::max_element(filtered.begin(), filtered.end()), 0.0);

  frame->SaveFilters(folder.filePath("typed.scfs"));
  TSCFilters saved;
  // 0 means success; a bad file gives a positive code, as the test on load failures shows.
  ASSERT_EQ(saved.LoadFromFile(folder.filePath("typed.scfs")), 0);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_DOUBLE_EQ(saved.GetItem(0).Minimum, 50);
  EXPECT_DOUBLE_EQ(saved.GetItem(0).Maximum, 200);
}

TEST_F(DataWindow, FilterDialogsFollowTheFolderOfTheLastFileChosen)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  frame->AddFilter();
  QDir elsewhere(folder.filePath("sets"));
  elsewhere.mkpath(".");
  const QString saved = elsewhere.filePath("mine.scfs");
  // Stands in for the file dialog, which would otherwise wait for a user. The later load does the
  // same with its own hook.
  frame->ChooseSaveFile = [&] { return saved; };
  frame->btnSaveFilters->click();
  ASSERT_TRUE(QFile::exists(saved));
  // Saving moves both the folder the dialogs open in and the one kept in the settings.
  EXPECT_EQ(TframeFreqAnalysis::FilterDialogFolder(), elsewhere.absolutePath());
  EXPECT_EQ(SeismicIni->GlobalsDM.FiltersFolder, elsewhere.absolutePath());
  // Opening one from a third folder moves the dialogs there; the saved folder stays the one kept.
  QDir third(folder.filePath("third"));
  third.mkpath(".");
  ASSERT_TRUE(QFile::copy(saved, third.filePath("copy.scfs")));
  frame->ChooseLoadFile = [&] { return third.filePath("copy.scfs"); };
  frame->btnLoadFilters->click();
  EXPECT_EQ(TframeFreqAnalysis::FilterDialogFolder(), third.absolutePath());
  EXPECT_EQ(SeismicIni->GlobalsDM.FiltersFolder, elsewhere.absolutePath());
}

TEST_F(DataWindow, FilterFilesGetTheirExtensionAndLoadFailuresAreShown)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  frame->AddFilter();
  // Three cases of a name: without an extension it gets .scfs, with a bare final dot it gets
  // "scfs" after that dot and not a second one, and with an extension of its own it is left alone.
  for (const QString name : {"plain", "dotted.", "own.flt"}) {
    frame->SaveFilters(folder.filePath(name));
  }
  EXPECT_TRUE(QFile::exists(folder.filePath("plain.scfs")));
  EXPECT_TRUE(QFile::exists(folder.filePath("dotted.scfs")));
  EXPECT_TRUE(QFile::exists(folder.filePath("own.flt")));
  interaction.shown.clear();
  frame->LoadFilters(folder.filePath("missing.scfs"));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Unable to load Filter File: " + folder.filePath("missing.scfs"));
  const QString garbage = recordfiles::write(QDir(folder.path()), "garbage.scfs", "no filters here");
  TSCFilters probe;
  // The expected code is taken from the loader itself, so the test checks how the code is shown,
  // in hexadecimal, and not its value.
  const int result = probe.LoadFromFile(garbage);
  ASSERT_GT(result, 0);
  frame->LoadFilters(garbage);
  ASSERT_EQ(interaction.shown.size(), 2u);
  EXPECT_EQ(interaction.shown[1].text,
            QString("Error $%1 whilst loading Filter File: %2").arg(result, 0, 16).arg(garbage));
  EXPECT_EQ(interaction.shown[1].kind, ui::MessageKind::Warning);
}

TEST_F(DataWindow, PasteIsOfferedOnlyWhileTheClipboardHoldsFilters)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  // The clipboard is shared by the whole program, so the test first puts in plain text, or filters
  // copied earlier could still be there.
  QApplication::clipboard()->setText("just text");
  EXPECT_FALSE(frame->PasteEnabled());
  frame->AddFilter();
  frame->CopyFilters();
  EXPECT_TRUE(frame->PasteEnabled());
  // Pasting in the window of a second record shows that the filters travel through the clipboard
  // and not through the first frame.
  TframeFreqAnalysis *other = Main().RunData(Record(1))->Frame();
  other->PasteFilters();
  EXPECT_EQ(other->InternalFilters().Count(), 1);
}

TEST_F(DataWindow, AWindowOnARecordStillAtWorkFillsWhenItsJobEnds)
{
  TSCData *record = Record(0);
  TSCFilters filters;
  filters.Add(true, 10, 200, {});
  // The jobs' ends reach the main thread only through its event loop, so the record is still at
  // work when its window opens.
  Main().SetDefaultFilter(nullptr, filters);
  ASSERT_TRUE(Main().RecordBusy(record));
  TfrmData *form = Main().RunData(record);
  // Until the job ends the window shows nothing of the record, neither rows nor curves, because
  // the job may still be changing it.
  EXPECT_FALSE(form->Filled());
  EXPECT_EQ(form->DataInfo()->rowCount(), 0);
  EXPECT_EQ(form->Frame()->Data(), nullptr);
  WaitDone();
  EXPECT_TRUE(form->Filled());
  EXPECT_EQ(form->Frame()->Data(), record);
  EXPECT_EQ(form->InfoValue("Hole Name"), "HOLE1");
  // The frame has the filter the job gave the record, so it was filled after the job and not
  // before.
  EXPECT_EQ(form->Frame()->InternalFilters().Count(), 1);

  // Closed early, the window leaves the job alone.
  Main().SetDefaultFilter(nullptr, TSCFilters());
  Main().RunData(Record(1));
  Main().CloseChildWindows();
  WaitDone();
  // The empty set arrived although the window waiting for the job was gone.
  EXPECT_EQ(Record(1)->Filters().Count(), 0);
}

TEST_F(DataWindow, MillisecondsToSecondsDividesTheTimeLineAndTheAxis)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  // The time line is switched on first, as its position and the text of its box have to change
  // with the unit as well.
  frame->cbxToolLine->setChecked(true);
  const double line = frame->chData->TimeLine();
  const double maximum = frame->chData->Chart().BottomAxis.Maximum;
  ASSERT_GT(line, 0);
  EXPECT_EQ(frame->chData->Chart().BottomAxis.Title, "Time [ms]");
  // The unit with this id is the second: a line at 30 ms must then stand at 0.03 s, the same
  // moment.
  frame->cmbTime->SetUnitID(-2);
  EXPECT_NEAR(frame->chData->TimeLine(), line / 1000, 1e-12);
  EXPECT_NEAR(frame->chData->Chart().BottomAxis.Maximum, maximum / 1000, 1e-12);
  EXPECT_EQ(frame->chData->Chart().BottomAxis.Title, "Time [s]");
  EXPECT_TRUE(frame->cbxToolLine->text().endsWith(" s")) << frame->cbxToolLine->text().toStdString();
}

TEST_F(DataWindow, TheFilePageShowsFilesUpTo64KiB)
{
  // Writes a readable record of exactly the size asked for: head, samples, spaces as padding and a
  // line end. The 2 subtracted is that final "\r\n".
  auto sized = [&](const QString &name, qint64 size) {
    QByteArray samples = seismicSamples(300, true);
    const QByteArray head = "0.2 10 2 0.5 0\r\nASCII\r\n";
    samples += QByteArray(size - head.size() - samples.size() - 2, ' ');
    return recordfiles::write(records, name, head + samples + "\r\n");
  };
  // 64 × 1024 = 65536 bytes is the last size shown; one byte more hides the page.
  const QString fits = sized("HOLE1_P8N.aci", 65536);
  const QString over = sized("HOLE1_P9N.aci", 65537);
  ASSERT_EQ(QFileInfo(fits).size(), 65536);
  ASSERT_EQ(QFileInfo(over).size(), 65537);
  for (auto [file, shown] : {std::pair{fits, true}, std::pair{over, false}}) {
    // The record is declared before the form, so it is destroyed after it and the form never
    // points to a record that is gone.
    TSCData record;
    ASSERT_GE(record.LoadFile(file, nullptr), 0);
    TfrmData form;
    form.SetData(&record);
    EXPECT_EQ(form.FilePageShown(), shown) << file.toStdString();
    if (shown)
      EXPECT_TRUE(form.FileText()->toPlainText().startsWith("0.2 10 2"));
  }
}

TEST_F(DataWindow, TheFilePageReadsOnlyARegularFile)
{
  // The record's file name comes from the project: it may be swapped for a FIFO (the window would
  // wait on it for ever) or a link to a device of size 0 that never ends.
  const QString fifo = folder.filePath("HOLE1_P7N.aci");
  // Opening a FIFO for reading waits until someone writes to it, and here nobody does; a window
  // that opened it would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString zero = folder.filePath("HOLE1_P6N.aci");
  // The device reports size 0, so a limit on the size alone would let it through, and reading to
  // its end would never finish.
  ASSERT_TRUE(QFile::link("/dev/zero", zero));
  for (const QString &name : {fifo, zero}) {
    TSCData record;
    // Only the name is set. Loading the file would itself read it, and the page needs no more than
    // the name.
    record.SetFileName(name);
    TfrmData form;
    form.SetData(&record);
    EXPECT_FALSE(form.FilePageShown()) << name.toStdString();
    EXPECT_TRUE(form.FileText()->toPlainText().isEmpty());
  }
}

TEST_F(DataWindow, DataInfoOfTheWorkedExampleGivesItsFrequencyRange)
{
  TestRecord record;
  MakeWorkedExample(record);
  record.PelorBessel(0, 1e6);
  const auto rows = DataInfoRows(record);
  // A row that is not found leaves its text empty, and the comparison below then fails.
  QString range, samples, time;
  for (const auto &[name, value] : rows) {
    if (name == "Frequency Range")
      range = value;
    if (name == "Number Of Measurements")
      samples = value;
    if (name == "Measurement's Time [ms]")
      time = value;
  }
  // Eight measurements in 8.0 ms are 1 ms apart. The lowest frequency is one period over the whole
  // time, 1 / 0.008 s = 125 Hz; the highest is half the sampling rate, 1000 / 2 = 500 Hz, shown as
  // 0.500 kHz.
  EXPECT_EQ(range, "125.000 Hz - 0.500 kHz");
  EXPECT_EQ(samples, "8");
  EXPECT_EQ(time, "8.0");
}

TEST_F(DataWindow, MarkZeroDrawsNothingWhenZeroIsOutOfRange)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  TXYChartView *chart = frame->chData;
  chart->resize(600, 300);
  // Draws the chart into an image and looks for a row that is dark over more than 90 percent of
  // the plot's width, which is how the zero line shows itself.
  auto axisRow = [&] {
    QImage image(chart->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The curves are switched off so that a flat one cannot be taken for the zero line.
    for (int s = 0; s < chart->SeriesCount(); ++s)
      chart->SetSeriesActive(s, false);
    QPainter p(&image);
    chart->Render(p);
    p.end();
    const QRect plot = chart->PlotRect();
    int best = 0;
    // Starts one pixel inside and stops before the last row, so the plot's own frame does not
    // count.
    for (int y = plot.top() + 1; y < plot.bottom(); ++y) {
      int black = 0;
      for (int x = plot.left() + 1; x < plot.right(); ++x)
        black += image.pixelColor(x, y).lightness() < 60;
      best = std::max(best, black);
    }
    return best > plot.width() * 0.9;
  };
  chart->SetAxisRange(TChartAxisSide::Left, -1, 1);
  EXPECT_TRUE(axisRow());
  // Zero lies below this range; a line drawn all the same would mark a wrong value at the edge.
  chart->SetAxisRange(TChartAxisSide::Left, 1, 2);
  EXPECT_FALSE(axisRow());
  frame->cbxMark0->setChecked(false);
  chart->SetAxisRange(TChartAxisSide::Left, -1, 1);
  // Zero is in range again, but the mark is off. This shows that the row found in the first case
  // came from the mark and not from the grid.
  EXPECT_FALSE(axisRow());
}

// Takes the place of the sound output: it notes what it was asked to play and can be told to fail.
class RecordingDevice : public TSCSoundDevice
{
public:
  // Follows the device's contract: true for success, and on failure false with the reason in
  // error. The sizes are noted in both cases.
  bool Play(const TSCSound &sound, QString &error) override
  {
    samples = int(sound.Samples.size());
    rate = sound.SampleRate;
    if (fail)
      error = QStringLiteral("błąd waveOutOpen");
    return !fail;
  }
  int samples = 0, rate = 0;
  bool fail = false;
};

TEST_F(DataWindow, PlayingSendsAtMost500001SamplesAndADeviceFailureIsShown)
{
  TestRecord record;
  // 0.0002 s between samples is a rate of 1 / 0.0002 = 5000 per second. The 600000 samples last
  // 120 s, and the 500001 that are sent cover 100 s and one sample more.
  record.SetInterval(0.0002);
  QList<double> samples(600000);
  for (int i = 0; i < samples.size(); ++i)
    samples[i] = std::sin(i * 0.01);
  record.SetSamples(samples);
  auto device = std::make_unique<RecordingDevice>();
  // Kept for the checks, since ownership moves away in the next line. It is valid only until the
  // device is replaced at the end of the test.
  RecordingDevice *recording = device.get();
  SetSoundDevice(std::move(device));
  TframeFreqAnalysis frame;
  frame.SetData(&record);
  ASSERT_TRUE(frame.btnPlayOriginal->isEnabled());
  frame.btnPlayOriginal->click();
  EXPECT_EQ(recording->samples, 500001);
  EXPECT_EQ(recording->rate, 5000);
  recording->fail = true;
  frame.btnPlayOriginal->click();
  // One message in all: the first, successful play showed none.
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, QString::fromUtf8("błąd waveOutOpen"));
  SetSoundDevice(nullptr);
}

} // namespace

#include "ZoomWheelFrame.h"

namespace
{

TEST(ZoomWheel, ButtonsSendTheirWheelStepsAndShareTheHeight)
{
  // A plain TEST has no fixture to start the application, and Qt needs one before the first
  // widget.
  WidgetTestApp();
  QWidget owner;
  // The wheel lives on the stack but has a parent. Declared after the owner, it is destroyed first
  // and leaves the owner's list of children, so the owner does not delete it a second time.
  TframeZoomWheel wheel(&owner);
  std::vector<int> steps;
  QWidget *sentBy = nullptr;
  QPoint at;
  wheel.Initialize(
      [&](QWidget *sender, Qt::KeyboardModifiers, int delta, QPoint pos, bool &) {
        steps.push_back(delta);
        sentBy = sender;
        at = pos;
      },
      &owner, Qt::ShiftModifier);
  for (QToolButton *b : {wheel.btnUpUp, wheel.btnUp, wheel.btnDown, wheel.btnDownDown})
    b->click();
  // One notch is 120, so the outer buttons send three notches at once and the inner ones a single
  // notch; upwards is positive.
  EXPECT_EQ(steps, (std::vector<int>{360, 120, -120, -360}));
  EXPECT_EQ(sentBy, &owner);
  // A button has no place on the chart to zoom around, and (-1, -1) says so to the receiver.
  EXPECT_EQ(at, QPoint(-1, -1));
  owner.show();
  // 101 pixels do not divide by four: each button gets 25 and one pixel is left over. The last
  // button starts at 76 and ends with the frame, and the one above it must reach right down to it,
  // without a gap.
  wheel.resize(22, 101);
  EXPECT_EQ(wheel.btnUp->geometry(), QRect(0, 25, 22, 25));
  EXPECT_EQ(wheel.btnDownDown->geometry(), QRect(0, 76, 22, 25));
  EXPECT_EQ(wheel.btnDown->geometry().bottom() + 1, wheel.btnDownDown->y());
}

} // namespace

TEST_F(DataWindow, FilterBandsAreLime)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  frame->AddFilter();
  TXYChartView *chart = frame->chSpectrum;
  ASSERT_EQ(chart->BandCount(), 1);
  chart->resize(600, 300);
  chart->SetAxisRange(TChartAxisSide::Bottom, 0.001, 1);
  // The spectrum's curves would cover part of the band and distort the count of colours.
  for (int s = 0; s < chart->SeriesCount(); ++s)
    chart->SetSeriesActive(s, false);
  QImage image(chart->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  chart->Render(p);
  p.end();
  const QRect plot = chart->PlotRect();
  // The middle of the band in pixels, held 2 pixels inside the plot in case the band reaches
  // beyond the axis range.
  const int x = std::clamp((chart->PixelOfX(chart->BandStart(0)) + chart->PixelOfX(chart->BandEnd(0))) / 2,
                           plot.left() + 2, plot.right() - 2);
  // The colour most of the band's middle column has (grid lines cross it).
  QMap<QRgb, int> counts;
  for (int y = plot.top() + 1; y < plot.bottom(); ++y)
    ++counts[image.pixel(x, y)];
  // The colour found most often is the band's fill; a single pixel could have hit a grid line.
  const QColor fill(std::max_element(counts.begin(), counts.end()).key());
  // Green has to lead red and blue by more than 40, which leaves room for a pale or blended lime
  // but not for grey or white.
  EXPECT_GT(fill.green(), fill.red() + 40) << fill.name().toStdString();
  EXPECT_GT(fill.green(), fill.blue() + 40) << fill.name().toStdString();
}

TEST_F(DataWindow, AnAddedRecordTakesAHueNoLineOfTheTimeChartHas)
{
  TframeFreqAnalysis *frame = Main().RunData(Record(0))->Frame();
  for (int r = 1; r <= 3; ++r) {
    const int count = frame->chData->SeriesCount();
    ASSERT_GE(frame->AddData(Record(r)), 0);
    ASSERT_EQ(frame->chData->SeriesCount(), count + 1);
    const QColor added = frame->chData->Series(count)->Pen.color();
    // Compares with every line already there, including those added in earlier rounds, so the
    // choice has to take its own former hues into account.
    for (int s = 0; s < count; ++s) {
      const int a = added.hslHue(), b = frame->chData->Series(s)->Pen.color().hslHue();
      // Hues form a circle of 360 degrees, so the shorter way round counts: 350 and 10 are 20
      // apart, not 340.
      const int apart = std::min(std::abs(a - b), 360 - std::abs(a - b));
      // The hues tried lie at least a few degrees apart; a shared one differs by a rounding only.
      EXPECT_GT(apart, 2) << "record " << r << " beside series " << s << ": "
                           << added.name().toStdString() << " and "
                           << frame->chData->Series(s)->Pen.color().name().toStdString();
    }
  }
}
