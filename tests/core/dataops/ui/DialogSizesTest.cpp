// The channel-operation forms with grids open at a size that shows every column whole.
#include "GroundwaterDialogs.h"
#include "RangeDialogs.h"
#include "SmoothingDialogs.h"

#include "ColumnsShown.h"
#include "DialogFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTableView>

#include <functional>
#include <memory>

namespace
{

class DialogSizes : public DialogFixture
{
};

TEST_F(DialogSizes, GridsShowEveryColumnAtTheOpeningSize)
{
  auto test = loadedTest();
  // Long captions: the destinations and the Uo readings are what cut the columns off.
  for (int nr : {201, 202, 203})
    cfg.ChannelsSettings.GetByNumber(nr)->Name =
        QStringLiteral("Derivative of the cone resistance %1").arg(nr);
  const struct {
    const char *grid;
    std::function<std::unique_ptr<QDialog>()> open;
  } forms[] = {
      {"grChannels", [&] { return std::make_unique<TfrmDrivativeCalculation>(*test); }},
      {"grZeroSpikes", [&] { return std::make_unique<TRedNullDlg>(*test, cfg.ZeroSpikesReductionSettings); }},
      {"XStrGrid1", [&] { return std::make_unique<TEditDissipDlg>(*test); }},
      {"grWaterLevels", [&] { return std::make_unique<TfrmWaterLevels>(*test); }},
  };
  for (const auto &form : forms) {
    std::unique_ptr<QDialog> dialog = form.open();
    dialog->show();
    QCoreApplication::processEvents();
    const auto *grid = dialog->findChild<QTableView *>(QString::fromLatin1(form.grid));
    EXPECT_TRUE(AllColumnsShown(grid))
        << dialog->objectName().toStdString() << " " << dialog->width() << "x" << dialog->height();
    dialog->close();
  }
}

} // namespace
