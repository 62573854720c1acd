// Every page dialog opens, shows and takes OK on a test without readings or classification.
#include "GraphLayoutDialog.h"
#include "GraphWindowDialogs.h"
#include "LineStyleDialogs.h"
#include "PageSetupDialogs.h"
#include "ParameterAttributesDialog.h"
#include "TableLayoutDialog.h"
#include "TemplatesDialog.h"
#include "VaneDisplayDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "PageLayout.h"
#include "PaperList.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace
{

// Adds nothing to the base fixture but a suite name of its own.
class EmptyTest : public ProgramObjects
{
};

TEST_F(EmptyTest, EveryDialogOpensAndClosesWithoutReadings)
{
  TCPT_CFG &cfg = *GlobalCFG;
  TDaneSondowania test;
  // Guards the premise: with readings in a new test object, the checks below would prove nothing
  // about empty ones.
  ASSERT_EQ(test.Count(), 0);
  TPageLayout layout;
  using Make = std::function<std::unique_ptr<QDialog>()>;
  // Holds functions instead of finished dialogs, so that they are built one at a time, each after
  // the last has been destroyed. The lambdas capture the locals above by reference, which
  // therefore have to outlive the table.
  const std::vector<std::pair<const char *, Make>> dialogs = {
      {"graph layout", [&] { return std::make_unique<TfrmGraphLayout>(cfg, test); }},
      {"graph 1", [&] { return std::make_unique<TfrmChannelWindowSettings>(cfg, test, 1); }},
      {"advanced", [&] { return std::make_unique<TfrmAdditionalGraphSettings>(cfg, test, layout); }},
      {"ranges", [&] { return std::make_unique<TfrmRanges>(cfg, test); }},
      {"lines", [&] { return std::make_unique<TfrmLineSettings>(cfg); }},
      {"horizontal line", [&] { return std::make_unique<TfrmHorizontalLine>(cfg, test); }},
      {"flags", [&] { return std::make_unique<TfrmFlagsOptions>(cfg, test); }},
      {"vane", [&] { return std::make_unique<TfrmVaneDisplaySettings>(cfg); }},
      {"table", [&] { return std::make_unique<TfrmSelectTable>(cfg, *GlobalTableList, nullptr); }},
      {"templates", [&] { return std::make_unique<TfrmLoadTemplate>(cfg); }},
      {"page size", [&] { return std::make_unique<TfrmPageSettings>(cfg.PageSettings, *GlobalPaperList); }},
      {"scale", [&] { return std::make_unique<TScaleDlg>(cfg, jMetr, true, layout); }},
  };
  for (const auto &[name, make] : dialogs) {
    std::unique_ptr<QDialog> dialog = make();
    dialog->show();
    // Lets pending show and paint events run, so that trouble in drawing without readings comes up
    // here and not just in the constructor.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible()) << name;
    dialog->reject();
  }
  // OK where the dialog allows it on such a test.
  TfrmAdditionalGraphSettings advanced(cfg, test, layout);
  // The dialog need not be visible for click() to work, but a disabled button ignores it. The
  // result would then stay at Rejected, so this also proves that OK is enabled.
  advanced.OkButton()->click();
  EXPECT_EQ(advanced.result(), QDialog::Accepted);
  TfrmRanges ranges(cfg, test);
  ranges.OkButton()->click();
  EXPECT_EQ(ranges.result(), QDialog::Accepted) << shownTexts().join('|').toStdString();
}

} // namespace
