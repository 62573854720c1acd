// The channel-operation forms with grids open at a size that shows every column whole.
#include "DMTTest.h"
#include "DMTTestDialog.h"
#include "GroundwaterDialogs.h"
#include "PointParametersDialog.h"
#include "RangeDialogs.h"
#include "SmoothingDialogs.h"

#include "ColumnsShown.h"
#include "CutControls.h"
#include "DialogFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTableView>

#include <functional>
#include <memory>

namespace
{

// Adds nothing to DialogFixture but a suite name of its own. The base SetUp marks channels 201 to
// 203, which the tests rename, as defined.
class DialogSizes : public DialogFixture
{
};

TEST_F(DialogSizes, GridsShowEveryColumnAtTheOpeningSize)
{
  // The channels are renamed before any form is built, so that the forms open with the long
  // captions already in place.
  auto test = loadedTest();
  // Long captions: the destinations and the Uo readings are what cut the columns off.
  for (int nr : {201, 202, 203})
    cfg.ChannelsSettings.GetByNumber(nr)->Name =
        QStringLiteral("Derivative of the cone resistance %1").arg(nr);
  // Each entry pairs the object name of a grid with a function that builds its dialog. The
  // functions hold the test by reference and run inside the loop, so each dialog lives for its own
  // round and the test outlives them all. Two dialogs name their grid grChannels, which is why
  // that name occurs twice.
  const struct {
    const char *grid;
    std::function<std::unique_ptr<QDialog>()> open;
  } forms[] = {
      {"grChannels", [&] { return std::make_unique<TfrmDrivativeCalculation>(*test); }},
      {"grZeroSpikes", [&] { return std::make_unique<TRedNullDlg>(*test, cfg.ZeroSpikesReductionSettings); }},
      {"XStrGrid1", [&] { return std::make_unique<TEditDissipDlg>(*test); }},
      {"grWaterLevels", [&] { return std::make_unique<TfrmWaterLevels>(*test); }},
      {"grChannels", [&] { return std::make_unique<TSmoothDlg>(*test, cfg.LocalValuesCalculationSettings); }},
      {"grMeanChannels", [&] { return std::make_unique<TMeanDlg>(*test); }},
  };
  for (const auto &form : forms) {
    std::unique_ptr<QDialog> dialog = form.open();
    dialog->show();
    // Showing a dialog leaves layout and resize events waiting; they are handled here so that the
    // columns are measured at their final widths.
    QCoreApplication::processEvents();
    const auto *grid = dialog->findChild<QTableView *>(QString::fromLatin1(form.grid));
    EXPECT_TRUE(AllColumnsShown(grid))
        << dialog->objectName().toStdString() << " " << dialog->width() << "x" << dialog->height();
    dialog->close();
  }
}

// At the size a dialog opens with, no control lies outside it or its group, no caption is cut and
// no grid column is narrower than its title.
TEST_F(DialogSizes, EveryControlIsWholeAtTheOpeningSize)
{
  auto test = loadedTest();
  for (int nr : {201, 202, 203})
    cfg.ChannelsSettings.GetByNumber(nr)->Name =
        QStringLiteral("Derivative of the cone resistance %1").arg(nr);
  // The dilatometer form gets three readings, all within the 3.5 m of the loaded test, so that it
  // is measured with rows in its grid.
  test->DMTTest = std::make_unique<TDMTTest>(cfg.DMTDefinitions);
  for (double z : {1.0, 2.0, 3.0})
    test->DMTTest->Append(0.3, 0.8, 0.1, z);
  const struct {
    const char *name;
    std::function<std::unique_ptr<QDialog>()> open;
  } forms[] = {
      {"local values",
       [&] { return std::make_unique<TSmoothDlg>(*test, cfg.LocalValuesCalculationSettings); }},
      {"mean values", [&] { return std::make_unique<TMeanDlg>(*test); }},
      {"dilatometer test", [&] { return std::make_unique<TfrmDMTTest>(*test); }},
      {"point parameters",
       [&] {
         // This form works on the shared definitions and not on the test; it opens with the first
         // of them selected.
         return std::make_unique<TfrmPointParametersSettings>(cfg.PointParametersDefinitions,
                                                              cfg.PointParametersDefinitions.Get(0));
       }},
  };
  for (const auto &form : forms) {
    // Names the form in the message of each failure below, including those of the grid check,
    // which print nothing of their own.
    SCOPED_TRACE(form.name);
    std::unique_ptr<QDialog> dialog = form.open();
    dialog->show();
    QCoreApplication::processEvents();
    // An empty text means that nothing is cut. Comparing the text, not a flag, makes a failure
    // print what was found.
    EXPECT_EQ(CutControlsText(dialog.get()), "") << dialog->width() << "x" << dialog->height();
    // Grids that stay hidden while the dialog is shown, and those without a model or columns, are
    // passed over, as they have no columns on view to measure.
    for (const QTableView *grid : dialog->findChildren<QTableView *>())
      if (grid->isVisibleTo(dialog.get()) && grid->model() && grid->model()->columnCount() > 0) {
        EXPECT_TRUE(AllColumnsShown(grid));
      }
    dialog->close();
  }
}

} // namespace
