#include "WindowFixture.h"

#include "CPTHeaderDialogs.h"

#include "DaneSondowania.h"
#include "Kanal.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace
{

class HeaderForms : public SondrelWindowFixture
{
protected:
  // Runs Edit > Header and presses a button of the editor.
  void EditHeader(TSondrelMainWindow &window, const char *button)
  {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto *dialog = dynamic_cast<TfrmCPTHeader *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      shown = true;
      dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    window.Action("editHeader")->trigger();
    EXPECT_TRUE(shown);
  }
};

TEST_F(HeaderForms, EditHeaderRecomputesTheHydrostaticLineAndPrintsOnYes)
{
  TSondrelMainWindow &window = Start();
  EXPECT_FALSE(window.Action("editHeader")->isEnabled());
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  ASSERT_TRUE(window.Action("editHeader")->isEnabled());
  TDaneSondowania &test = window.Shell().Test();
  int printed = 0;
  window.ShowHeaderPrint = [&](TDaneSondowania &) { ++printed; };
  test.SetHeaderNative(319, 0.8);
  test.SetHeaderNative(107, NAN);
  test.SetHeaderNative(106, 2.0);
  const int last = test.Count() - 1;
  const double depth = test.Glebokosc()->Get(last);
  ASSERT_GT(depth, 2.0);

  EditHeader(window, "btnCancel");
  EXPECT_EQ(printed, 0);

  EditHeader(window, "btnOkPrint");
  EXPECT_EQ(printed, 1);
  ASSERT_NE(test.GetChannel(26), nullptr);
  EXPECT_NEAR(test.GetChannel(26)->Get(last), (depth - 2.0) / 100, 1e-12);

  test.SetHeaderNative(106, 1.0);
  EditHeader(window, "btnOK");
  EXPECT_EQ(printed, 1);
  EXPECT_NEAR(test.GetChannel(26)->Get(last), (depth - 1.0) / 100, 1e-12);
}

} // namespace
