#include "WindowFixture.h"

#include "FormulaEditor.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace
{

class FormulaMenu : public SondrelWindowFixture
{
protected:
  // Opens Interpretation > "Conditional formulas" and reports whether its Run buttons were enabled.
  bool RunEnabled(TSondrelMainWindow &window)
  {
    QAction *item = window.Action(QStringLiteral("interpFormulas"));
    EXPECT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    bool seen = false, enabled = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *editor = dynamic_cast<TfrmFormulyWarunkowe *>(QApplication::activeModalWidget());
      if (!editor)
        return;
      seen = true;
      enabled = editor->btnRun->isEnabled() && editor->btnRunExit->isEnabled();
      editor->btnClose->click();
    });
    timer.start(10);
    item->trigger();
    EXPECT_TRUE(seen);
    return enabled;
  }
};

TEST_F(FormulaMenu, ConditionalFormulasOpensTheEditorRunnableOnlyOnAnOpenTest)
{
  EXPECT_FALSE(RunEnabled(Start()));
  program.reset();
  const QString gef = CopyReal(QStringLiteral("gef/cpt.gef"), QStringLiteral("cpt.gef"));
  TSondrelMainWindow &window = Start({"-f", gef});
  ASSERT_TRUE(window.Shell().TestOpen());
  EXPECT_TRUE(RunEnabled(window));
}

} // namespace
