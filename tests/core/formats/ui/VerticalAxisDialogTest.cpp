/*
 * Tests the choice between length and depth for the vertical axis. ShowVerticalAxisChoice returns
 * 0 for length and 1 for depth, and a callback registered before each call clicks through the
 * dialog. The first run uses a sounding without channel 6, the second adds that channel.
 */
#include "VerticalAxisDialog.h"

#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "Kanal.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
class VerticalAxisDialog : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    ProgramLikeFixture::SetUp();
  }
};
} // namespace

TEST_F(VerticalAxisDialog, DepthNeedsTheInclinationAndOnlyOkLeaves)
{
  TDaneSondowania test;
  bool lengthOnly = false;
  WhenShown<TfrmSelectDepth>([&](TfrmSelectDepth &d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Veritcal axis settings"));
    EXPECT_EQ(d.FN()->text(), QStringLiteral("/data/a.gef"));
    EXPECT_TRUE(d.UseLength()->isChecked());
    // Only recorded here and checked after the call, once the dialog has closed.
    lengthOnly = !d.UseDepth()->isEnabled();
    // A disabled button ignores the click, so length stays chosen and the call returns 0.
    QTest::mouseClick(d.UseDepth(), Qt::LeftButton);
    // Esc does not cancel: the dialog stays up until OK.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowVerticalAxisChoice(QStringLiteral("/data/a.gef"), &test), 0);
  EXPECT_TRUE(lengthOnly);

  test.SetCount(2);
  // Channel 6 is what makes the depth choice available.
  ASSERT_NE(test.NewChannel(6), nullptr);
  WhenShown<TfrmSelectDepth>([](TfrmSelectDepth &d) {
    EXPECT_TRUE(d.UseDepth()->isEnabled());
    QTest::mouseClick(d.UseDepth(), Qt::LeftButton);
    QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowVerticalAxisChoice(QStringLiteral("/data/a.gef"), &test), 1);
}
