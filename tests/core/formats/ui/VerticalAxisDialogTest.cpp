#include "VerticalAxisDialog.h"

#include "DaneSondowania.h"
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

// Answers the dialog once it is the active modal window.
void whenShown(std::function<void(TfrmSelectDepth &)> answer)
{
  auto poll = std::make_shared<std::function<void(int)>>();
  *poll = [answer, poll](int tries) {
    if (auto *dialog = dynamic_cast<TfrmSelectDepth *>(QApplication::activeModalWidget())) {
      answer(*dialog);
      return;
    }
    if (tries > 0)
      QTimer::singleShot(10, [poll, tries] { (*poll)(tries - 1); });
  };
  QTimer::singleShot(0, [poll] { (*poll)(500); });
}
} // namespace

TEST_F(VerticalAxisDialog, DepthNeedsTheInclinationAndOnlyOkLeaves)
{
  TDaneSondowania test;
  bool lengthOnly = false;
  whenShown([&](TfrmSelectDepth &d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Veritcal axis settings"));
    EXPECT_EQ(d.FN()->text(), QStringLiteral("/data/a.gef"));
    EXPECT_TRUE(d.UseLength()->isChecked());
    lengthOnly = !d.UseDepth()->isEnabled();
    QTest::mouseClick(d.UseDepth(), Qt::LeftButton);
    // Esc does not cancel: the dialog stays up until OK.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowVerticalAxisChoice(QStringLiteral("/data/a.gef"), &test), 0);
  EXPECT_TRUE(lengthOnly);

  test.SetCount(2);
  ASSERT_NE(test.NewChannel(6), nullptr);
  whenShown([](TfrmSelectDepth &d) {
    EXPECT_TRUE(d.UseDepth()->isEnabled());
    QTest::mouseClick(d.UseDepth(), Qt::LeftButton);
    QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowVerticalAxisChoice(QStringLiteral("/data/a.gef"), &test), 1);
}
