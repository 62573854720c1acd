// The channel-operation forms reached from the main window's Data and Macros menus.
#include "SondrelMainWindow.h"
#include "WindowFixture.h"

#include "ChannelShiftDialogs.h"
#include "DaneSondowania.h"
#include "SmoothingDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

bool sameValues(const std::vector<double> &a, const std::vector<double> &b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
      return false;
  return true;
}

class DataForms : public SondrelWindowFixture
{
protected:
  template <class Dialog> bool answer(const QString &action, std::function<void(Dialog &)> run)
  {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
        shown = true;
        run(*dialog);
      }
    });
    program->Window()->Action(action)->trigger();
    return shown;
  }
};

TEST_F(DataForms, ShiftFromTheDataMenuChangesTheTestAndCancelDoesNot)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(window.Shell().OpenTestFile(CopyReal("gef/cpt.gef", "cpt.gef")));
  TDaneSondowania &test = window.Shell().Test();
  ASSERT_TRUE(window.Action("dataShift")->isEnabled());
  const std::vector<double> qc = test.GetChannel(1)->Values();

  EXPECT_TRUE(answer<TMacro2Dlg>("macroM2", [](TMacro2Dlg &dialog) { dialog.reject(); }));
  EXPECT_TRUE(sameValues(test.GetChannel(1)->Values(), qc));

  const double interval = test.HeaderNative(359);
  ASSERT_GT(interval, 0);
  EXPECT_TRUE(answer<TShiftDlg>("dataShift", [&](TShiftDlg &dialog) {
    dialog.CheckChannel(1);
    dialog.SpinEdit()->setValue(interval * 100);
    dialog.OKBtnClick();
  }));
  const std::vector<double> shifted = test.GetChannel(1)->Values();
  ASSERT_GT(shifted.size(), 3u);
  EXPECT_EQ(shifted[1], qc[2]);
  EXPECT_EQ(shifted[2], qc[3]);
}

} // namespace
