// The automatic-calculation test window over two records the manager holds: the shift by the
// scroll bar and by typed values, the pages, the peak search, repeated buttons, two windows, and
// records the manager frees while the window is open.
#include "SeismicFixture.h"

#include "AutoForm.h"
#include "FreqAnalysisFrame.h"
#include "PelorUnitControls.h"
#include "XYChartView.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace
{

// Puts records straight into the manager's list, without files, and opens windows on them. Message
// texts are read back from interaction.shown.
class AutoForm : public SeismicFixture
{
protected:
  // The manager takes ownership, and the returned pointer is good only until the manager drops the
  // record. The depth also enters the sine's phase, so two records differ in their samples.
  // PelorBessel runs here because the tests read Spectrum later.
  TSCData *held(double depth, double interval, int count)
  {
    auto r = std::make_unique<TestRecord>();
    r->SetDepth(depth);
    r->SetKind(scwtP, scpNo);
    r->SetOffsets(0.0, 0.0);
    r->SetInterval(interval);
    QList<double> s;
    for (int i = 0; i < count; ++i)
      s.append(std::sin(i * 0.21 + depth) + 0.2 * std::cos(i * 0.05));
    r->SetSamples(s);
    r->Filtered = s;
    r->PelorBessel(0.0, 1000000.0);
    // Taken before the move, which leaves r empty.
    TSCData *raw = r.get();
    Main().Manager().Records().push_back(std::move(r));
    return raw;
  }
  // Hold the records before calling this, as they are looked up among the entries of the new
  // window by their address. The window is left with both records chosen in the boxes but not yet
  // taken over, which needs a click on btnSelect.
  TfrmAuto *opened(TSCData *a, TSCData *b)
  {
    TfrmAuto *form = NewAutoWindow();
    form->cmbData1->setCurrentIndex(form->cmbData1->findData(QVariant::fromValue(static_cast<void *>(a))));
    form->cmbData2->setCurrentIndex(form->cmbData2->findData(QVariant::fromValue(static_cast<void *>(b))));
    return form;
  }
};

TEST_F(AutoForm, TypedTimeOffsetsMoveTheScrollBarWithinItsRange)
{
  TSCData *a = held(2.0, 0.0001, 2048), *b = held(3.0, 0.0001, 2048);
  TfrmAuto *form = opened(a, b);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Testy obliczeń automatycznych"));
  EXPECT_EQ(form->Calculator().NodeCount(), 3);
  // Nothing moves before both records are chosen.
  form->edTimeOffset->SetBaseValue(0.001);
  EXPECT_EQ(form->scrollMain->value(), 0);
  form->btnSelect->click();
  EXPECT_EQ(form->Data1(), a);
  // At position 0 there is no time offset and so no velocity to show.
  EXPECT_TRUE(form->edSpeed->text().isEmpty());

  form->edTimeOffset->SetBaseValue(0.001);
  EXPECT_EQ(form->scrollMain->value(), -10);
  EXPECT_NEAR(form->edSpeed->BaseValue(), 1.0 / 0.001, 1e-6);
  form->edTimeOffset->SetBaseValue(-0.001);
  EXPECT_EQ(form->scrollMain->value(), 0);
  // 0.5 s would be 5000 intervals, but the bar ends at -1000.
  form->edTimeOffset->SetBaseValue(0.5);
  EXPECT_EQ(form->scrollMain->value(), -1000);
  // 1 m at 500 m/s takes 0.002 s, or 20 intervals, and the time field follows the velocity.
  form->edSpeed->SetBaseValue(500.0);
  EXPECT_EQ(form->scrollMain->value(), -20);
  EXPECT_NEAR(form->edTimeOffset->BaseValue(), 0.002, 1e-12);
}

TEST_F(AutoForm, TypedKeysAreTakenAsTypedAndLabelsShowTheirKeys)
{
  TSCData *a = held(2.0, 0.0001, 2048), *b = held(3.0, 0.0001, 2048);
  TfrmAuto *form = opened(a, b);
  form->btnSelect->click();
  form->edSpeed->setFocus();
  form->edSpeed->selectAll();
  // The field passes through 5 and 50 before it reads 500. 5 m/s would need 0.2 s, or 2000
  // intervals, beyond the end of the bar; if the velocity for the clamped position were written
  // back into the field, the next keys would be added to a wrong text.
  QTest::keyClicks(form->edSpeed, QStringLiteral("500"));
  EXPECT_NEAR(form->edTimeOffset->BaseValue(), 0.002, 1e-12);
  EXPECT_EQ(form->scrollMain->value(), -20);
  // A label with a key letter has the control it leads to; otherwise the "&" is drawn.
  int keyed = 0;
  for (QLabel *label : form->findChildren<QLabel *>()) {
    if (!label->text().contains(u'&'))
      continue;
    ++keyed;
    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
  }
  // Without a minimum the loop would also pass when no label has a key letter.
  EXPECT_GE(keyed, 6);
}

TEST_F(AutoForm, PagesFollowTheShiftAndThePeakSearchReports)
{
  TSCData *a = held(2.0, 0.0001, 512), *b = held(3.0, 0.0001, 512);
  TfrmAuto *form = opened(a, b);
  form->btnSelect->click();
  form->pgMain->setCurrentWidget(form->tabAddSub);
  form->scrollMain->setValue(-12);
  // A shift of 12 leaves 512 - 12 = 500 pairs. The pages opened afterwards must use the same
  // shift, although the bar does not move again.
  EXPECT_EQ(form->sAdd->Count(), 500);
  EXPECT_FALSE(form->edAddSubAdd->text().isEmpty());
  form->pgMain->setCurrentWidget(form->tabOriginal);
  EXPECT_EQ(form->sData2->Count(), 500);
  form->pgMain->setCurrentWidget(form->tabFFT);
  EXPECT_EQ(form->sFFTAdd->Count(), 127); // 500 common samples: N = 256

  form->btnFFTCalcLeft->click();
  // The search reads the start position and the next two to the left, -12, -13 and -14, and leaves
  // the bar at the last of them.
  EXPECT_EQ(form->scrollMain->value(), -14);
  ASSERT_EQ(interaction.shown.size(), 1u);
  const QStringList lines = interaction.shown[0].text.split(u'\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Time = ")) && lines[0].endsWith(QStringLiteral("[ ms]")));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Velocity = ")) &&
              lines[1].endsWith(QStringLiteral(" [m/s]")));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Value = ")));
  EXPECT_EQ(lines[4], QStringLiteral("Nielinowość obliczeń prędkości może powodować problemy"));
}

TEST_F(AutoForm, AnEmptySpectrumIsNotSearched)
{
  TSCData *a = held(2.0, 0.0001, 8), *b = held(3.0, 0.0001, 8);
  TfrmAuto *form = opened(a, b);
  form->btnSelect->click();
  form->pgMain->setCurrentWidget(form->tabFFT);
  // Eight common samples are one too few for a spectrum, so there is nothing to fit: no message
  // appears and the bar stays where it was.
  EXPECT_EQ(form->sFFTAdd->Count(), 0);
  form->btnFFTCalcRight->click();
  EXPECT_TRUE(interaction.shown.empty());
  EXPECT_EQ(form->scrollMain->value(), 0);
}

TEST_F(AutoForm, RepeatedButtonsGiveTheSameResult)
{
  TSCData *a = held(2.0, 0.0001, 256), *b = held(3.0, 0.0001, 256);
  // Filter shapes weight the bands of a record's filters, and without a filter the samples would
  // stay as they are whichever shape is chosen.
  a->Filters().Add(true, 500.0, 2500.0, {});
  b->Filters().Add(true, 500.0, 2500.0, {});
  TfrmAuto *form = opened(a, b);
  form->btnSelect->click();
  form->btnVelocityCalc->click();
  const int points = form->sVelocity->Count();
  EXPECT_EQ(points, int(a->Spectrum.size()) - 1);
  form->btnVelocityCalc->click();
  EXPECT_EQ(form->sVelocity->Count(), points);

  const QList<TSCSpectrumElement> spectrum = a->Spectrum;
  form->cmbFilter->setCurrentIndex(1);
  const QList<double> first = a->Filtered;
  EXPECT_EQ(a->Spectrum.size(), spectrum.size());
  // A combo box signals only a changed index, so shape 1 can be applied again only by way of
  // another one. Equal samples and an unchanged spectrum show that the weights do not pile up.
  form->cmbFilter->setCurrentIndex(0);
  form->cmbFilter->setCurrentIndex(1);
  EXPECT_EQ(a->Filtered, first);
  for (qsizetype k = 0; k < spectrum.size(); ++k)
    ASSERT_EQ(a->Spectrum[k].a, spectrum[k].a) << k;
}

TEST_F(AutoForm, TwoWindowsKeepTheirOwnCalculators)
{
  TSCData *a = held(2.0, 0.0001, 512), *b = held(3.0, 0.0001, 512);
  TfrmAuto *one = opened(a, b);
  TfrmAuto *two = opened(a, b);
  EXPECT_NE(&one->Calculator(), &two->Calculator());
  // The parent is the subwindow around the form. Its pending events are handled before the second
  // window is used.
  one->parentWidget()->close();
  QApplication::processEvents();
  two->btnSelect->click();
  two->pgMain->setCurrentWidget(two->tabFFT);
  two->btnFFTCalcRight->click();
  // Three coefficients show that the fit ran in this window's own calculator after the other
  // window had closed.
  EXPECT_EQ(two->Calculator().Polynomial.size(), 3);
  EXPECT_EQ(interaction.shown.size(), 1u);
}

TEST_F(AutoForm, RecordsTheManagerFreesAreLetGo)
{
  TSCData *a = held(2.0, 0.0001, 512), *b = held(3.0, 0.0001, 512);
  TfrmAuto *form = opened(a, b);
  form->btnSelect->click();
  ASSERT_EQ(form->Data1(), a);
  // The records are freed here, so a and b must not be followed any more. The broadcast tells the
  // open windows of the change.
  Main().Manager().Clear();
  Main().Broadcast(&Main().Manager(), scoNone, &Main().Manager());
  EXPECT_EQ(form->Data1(), nullptr);
  EXPECT_EQ(form->Data2(), nullptr);
  EXPECT_EQ(form->cmbData1->count(), 0);
  EXPECT_EQ(form->frmData->Data(), nullptr);
  // Every button is harmless now.
  form->scrollMain->setValue(-5);
  for (QPushButton *b : {form->btnSelect, form->btnPower, form->btnAdvPower, form->btnPartTransform,
                         form->btnVelocityCalc, form->btnFFTCalcLeft})
    b->click();
  // btnSelect was among the clicks, and with empty boxes it finds no record to take.
  EXPECT_EQ(form->Data1(), nullptr);
}

} // namespace
