// The compare window through the running program over the generated folder: its lists, its pages,
// "New Analysis", the closing of other windows of a registered pair, the wheel and the menus.
#include "SeismicFixture.h"

#include "CompareForm.h"
#include "DataCompareFrame.h"
#include "FreqAnalysisFrame.h"
#include "PelorUnitControls.h"
#include "SCAnalyses.h"
#include "XYChartView.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace
{

// Every test starts with the generated folder already loaded, since the windows fill their lists
// and menus from the records the manager holds. at(depth, index) picks a record; the index tells
// apart records that share a depth.
class CompareForm : public SeismicFixture
{
protected:
  void SetUp() override
  {
    SeismicFixture::SetUp();
    LoadFolder();
  }
  // Gives one half of the expected window title; the tests join two of these with " | ", and an
  // unset record stands there as "*".
  QString id(const TSCData *r) { return r->GetIdentifier(1.0, QStringLiteral("m"), false); }
  // Searches the sub-windows by address and never touches the form itself, so the answer is only
  // whether the area still holds that widget.
  static bool windowOpen(QWidget *form)
  {
    for (QMdiSubWindow *w : frmMain->MdiArea()->subWindowList())
      if (w->widget() == form)
        return true;
    return false;
  }
};

TEST_F(CompareForm, TheSecondListLeavesOutTheFirstRecordsDepth)
{
  TfrmCompare *form = NewCompareWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Compare: * | *"));
  EXPECT_EQ(form->pgMain->currentWidget(), form->tabSettings);
  // The triaxial record gives two records at 2.5 m.
  TSCData *sx = at(2.5, 0);
  // The list items carry the record as a void pointer, so findData needs the same variant type to
  // match.
  form->cmbData1->setCurrentIndex(form->cmbData1->findData(QVariant::fromValue(static_cast<void *>(sx))));
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand to make the window take the record.
  emit form->cmbData1->activated(form->cmbData1->currentIndex());
  EXPECT_EQ(form->Data1(), sx);
  // Two entries go, not one: the chosen record and the other one at 2.5 m. Comparing two records
  // of one depth would give no path difference.
  EXPECT_EQ(form->cmbData2->count(), form->cmbData1->count() - 2);
  // Each item is dereferenced without a check, so the second list must hold records only, with no
  // empty placeholder row.
  for (int i = 0; i < form->cmbData2->count(); ++i)
    EXPECT_NE(static_cast<TSCData *>(form->cmbData2->itemData(i).value<void *>())->Depth(), 2.5);
  EXPECT_TRUE(form->pgMain->isTabVisible(form->pgMain->indexOf(form->tabData1)));
  EXPECT_FALSE(form->pgMain->isTabVisible(form->pgMain->indexOf(form->tabData2)));
}

// sx and sy are different records of the same depth. With Data 2 on sx at 2.5 m, setting Data 1 to
// sy leaves a pair without a depth difference, so the newer choice stays and Data 2 is emptied.
TEST_F(CompareForm, ARecordAtTheOthersDepthClearsTheOther)
{
  TfrmCompare *form = NewCompareWindow();
  TSCData *sx = at(2.5, 0), *sy = at(2.5, 1);
  form->SetData1(at(2.0));
  form->SetData2(sx);
  EXPECT_TRUE(form->pgMain->isTabVisible(form->pgMain->indexOf(form->tabData2)));
  form->SetData1(sy);
  EXPECT_EQ(form->Data1(), sy);
  EXPECT_EQ(form->Data2(), nullptr);
  // Clearing has to reach all three holders of the record: the window, the comparison frame and
  // the frame on the record's own page. One left behind would go on showing a record that is no
  // longer part of the pair.
  EXPECT_EQ(form->frmDataCompare->Data2(), nullptr);
  EXPECT_EQ(form->frmData2->Data(), nullptr);
  EXPECT_FALSE(form->pgMain->isTabVisible(form->pgMain->indexOf(form->tabData2)));
}

// With 2.0 m and 3.0 m compared, the button moves the 3.0 m record to the first place and empties
// the second, ready for the next depth down.
TEST_F(CompareForm, NewAnalysisGoesOnFromTheDeeperRecord)
{
  TSCData *a = at(2.0), *b = at(3.0);
  TfrmCompare *form = RunCompare(a, b);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Compare: ") + id(a) + QStringLiteral(" | ") + id(b));
  // The same window comes back for the swapped pair, and its title is not checked again before the
  // click; the test relies only on which record is deeper.
  EXPECT_EQ(RunCompare(b, a), form); // the same pair, either way round
  form->btnNewAnalysis->click();
  EXPECT_EQ(form->Data1(), b);
  EXPECT_EQ(form->Data2(), nullptr);
  EXPECT_FALSE(form->pgMain->isTabVisible(form->pgMain->indexOf(form->tabData2)));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Compare: ") + id(b) + QStringLiteral(" | *"));
}

// Three windows set the cases apart: first holds a and b, second the same pair reversed, other
// shares only a. Registering in first has to close second and leave other open.
TEST_F(CompareForm, RegisteringAPairClosesTheOtherWindowsOfIt)
{
  TSCData *a = at(2.0), *b = at(3.0);
  TfrmCompare *first = NewCompareWindow();
  first->SetData1(a);
  first->SetData2(b);
  TfrmCompare *second = NewCompareWindow();
  second->SetData1(b);
  second->SetData2(a);
  TfrmCompare *other = NewCompareWindow();
  other->SetData1(a);
  other->SetData2(at(6.0));
  // Registering needs a velocity, and the shift of 5 ms supplies it.
  first->frmDataCompare->SetTypedShift(0.005);
  first->frmDataCompare->btnRegister->click();
  ASSERT_EQ(Main().Manager().Analyses.Count(), 1);
  EXPECT_EQ(first->Analysis(), Main().Manager().Analyses.GetAnalysis(0));
  // The guard turns null when the window is destroyed. Closing finishes through the event loop, so
  // the wait below runs it, for 5 s at most, instead of testing at once.
  QPointer<QWidget> gone = second;
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000));
  EXPECT_TRUE(windowOpen(first));
  EXPECT_TRUE(windowOpen(other));

  // Opened for the comparison, a window shows its pair and its velocity.
  first->parentWidget()->close();
  TfrmCompare *shown = RunCompare(Main().Manager().Analyses.GetAnalysis(0));
  // A window run for a stored analysis opens on the result page, while a new one starts on the
  // settings page.
  EXPECT_EQ(shown->pgMain->currentWidget(), shown->tabResultPelor);
  // A path difference of about 0.98 m over the registered 0.005 s gives 196.0 m/s.
  EXPECT_EQ(shown->frmDataCompare->edResultSpeed->text(), QStringLiteral("196.0"));
}

TEST_F(CompareForm, TheWheelIsTakenOnlyOverTheComparisonChart)
{
  TfrmCompare *form = RunCompare(at(2.0), at(3.0));
  Main().show();
  QTest::qWaitForWindowExposed(&Main());
  TXYChartView *chart = form->frmDataCompare->chData;
  // A reference to the live axis, so the same expression read after each wheel event shows the
  // range as it is then; only "before" is a frozen copy.
  const TChartAxis &right = chart->Chart().RightAxis;
  // Sends one notch downwards (-120) straight to the target widget. An event the target ignores
  // travels on to its parents, as a real one would, so a handler higher up would be noticed too.
  auto wheelAt = [&](QWidget *target, QPoint local) {
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), {}, QPoint(0, -120), Qt::NoButton,
                      {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  };
  const double before = right.Maximum - right.Minimum;
  wheelAt(form->tabSettings, form->tabSettings->rect().center());
  EXPECT_DOUBLE_EQ(right.Maximum - right.Minimum, before);
  // The chart's page must be current and laid out before its panels are used as targets; the
  // pending events do the layout.
  form->pgMain->setCurrentWidget(form->tabResultPelor);
  QApplication::processEvents();
  // The bottom panel lies on the same page as the chart, which shows that it is the chart and not
  // the page that takes the wheel.
  wheelAt(form->frmDataCompare->panBottom, form->frmDataCompare->panBottom->rect().center());
  EXPECT_DOUBLE_EQ(right.Maximum - right.Minimum, before);
  wheelAt(chart, chart->rect().center());
  // One notch down widens the range by 5 percent: a range of 2 becomes 2.1.
  EXPECT_NEAR(right.Maximum - right.Minimum, before * 1.05, 1e-9);
}

TEST_F(CompareForm, TheMenusHideRecordsWithoutDepthAndSetEitherRecord)
{
  auto extra = std::make_unique<TestRecord>();
  // A depth that is not a number marks a record without depth, which cannot take part in a
  // comparison.
  extra->SetDepth(std::nan(""));
  extra->SetKind(scwtP, scpNo);
  // The plain pointer is taken before ownership moves to the manager; it serves to recognise the
  // record's menu items later.
  TSCData *noDepth = extra.get();
  // The record goes in before the window is made, so that the window's menus and item list are
  // built with it present.
  Main().Manager().Records().insert(Main().Manager().Records().begin(), std::move(extra));
  TfrmCompare *form = NewCompareWindow();
  int seen = 0;
  // A std::function, because the lambda calls itself for submenus and so needs a name with a known
  // type.
  std::function<void(QMenu *)> walk = [&](QMenu *menu) {
    for (QAction *a : menu->actions()) {
      if (a->menu())
        walk(a->menu());
      else if (a->data().isValid() && static_cast<TSCData *>(a->data().value<void *>()) == noDepth) {
        ++seen;
        EXPECT_FALSE(a->isVisible());
      }
    }
  };
  walk(form->miData1);
  walk(form->miData2);
  // Without this the walk could pass by finding no item at all. The record must have an item, and
  // that item must be hidden.
  EXPECT_GT(seen, 0);
  // The menus keep the record as a hidden item, but the window's own item list leaves it out
  // altogether.
  for (const TfrmCompare::TItem &item : form->SCItems)
    EXPECT_NE(item.Data, noDepth);

  // A record item of "Data 2" sets Data 2.
  TSCData *three = at(3.0);
  // Searches depth first and returns the first item carrying the record, or null. Only the "Data
  // 2" menu is searched, so the item triggered is the one that sets the second record.
  std::function<QAction *(QMenu *)> find = [&](QMenu *menu) -> QAction * {
    for (QAction *a : menu->actions()) {
      if (a->menu()) {
        if (QAction *f = find(a->menu()))
          return f;
      } else if (a->data().isValid() && static_cast<TSCData *>(a->data().value<void *>()) == three) {
        return a;
      }
    }
    return nullptr;
  };
  QAction *item = find(form->miData2);
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(form->Data2(), three);
  form->close();
  QApplication::processEvents();
}

TEST_F(CompareForm, ItsMenusStandInTheMenuBarWhileItIsActive)
{
  Main().show();
  QApplication::setActiveWindow(&Main());
  QTest::qWaitForWindowActive(&Main());
  TfrmCompare *form = RunCompare(at(2.0), at(3.0));
  auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
  ASSERT_NE(sub, nullptr);
  Main().MdiArea()->setActiveSubWindow(sub);
  auto barHas = [&](QMenu *menu) { return Main().menuBar()->actions().contains(menu->menuAction()); };
  // The menus are not expected at once: the wait lets the activation events run before the bar is
  // examined.
  ASSERT_TRUE(QTest::qWaitFor([&] { return barHas(form->miData1); }, 5000));
  const QList<QAction *> bar = Main().menuBar()->actions();
  // The two checks together fix the order Data 1, Data 2, Window, with nothing between them.
  EXPECT_EQ(bar.indexOf(form->miData2->menuAction()) + 1, bar.indexOf(Main().menuWindow->menuAction()));
  EXPECT_EQ(bar.indexOf(form->miData1->menuAction()) + 1, bar.indexOf(form->miData2->menuAction()));
  // Another window active: the menus go.
  TfrmCompare *other = NewCompareWindow();
  Main().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !barHas(form->miData1); }, 5000));
  // Each compare window has menus of its own, so the bar must hold those of the newly active
  // window and not merely lose the old ones.
  EXPECT_TRUE(barHas(other->miData1));
}

TEST_F(CompareForm, OpenedBesideADataWindowItLiesInTheAreaWithItsTimeLineButtonsWhole)
{
  // A usual desktop: the area holds either window, not both side by side.
  Main().resize(1280, 1000);
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  Main().RunData(at(2.0));
  QMdiArea *area = Main().MdiArea();
  // A precondition: in a lower area the window could fail to fit for want of room, and the checks
  // below would say nothing about its placing.
  ASSERT_GE(area->viewport()->height(), 700);
  Main().miCompareData->trigger();
  // The cast gives null if the active window is still the data window, so the assertion also shows
  // that the compare window came to the front.
  auto *form = dynamic_cast<TfrmCompare *>(area->activeSubWindow()->widget());
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  const QRect room = area->viewport()->rect();
  // A sub-window is a child of the viewport, so its frame geometry is already in the same
  // coordinates as the viewport's rectangle. The frame geometry is used so that title bar and
  // borders have to fit too.
  const QRect frame = area->activeSubWindow()->frameGeometry();
  EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                    << frame.height() << " in " << room.width() << "x" << room.height();
  // The buttons belong to the result page and get their final geometry only once it is shown and
  // its layout has run.
  form->pgMain->setCurrentWidget(form->tabResultPelor);
  QApplication::processEvents();
  for (const char *name : {"btnTimeLinesSynchronize", "btnTimeLinesReset"}) {
    SCOPED_TRACE(name);
    auto *button = form->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // A layout short of room squeezes a button below its size hint and cuts its text, although the
    // button still counts as visible.
    EXPECT_GE(button->height(), button->sizeHint().height());
    EXPECT_GE(button->width(), button->sizeHint().width());
    // The button's place is mapped into the viewport, because its own geometry is relative to the
    // box around it.
    const QRect seen(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(room.contains(seen));
    // Nothing of the button is cut by the box around it.
    EXPECT_TRUE(button->parentWidget()->contentsRect().contains(button->geometry()));
  }
}

} // namespace
