/*
 * Checks the line style grid, the horizontal line dialog and the flags view against the settings
 * they edit. Values go in through the grid's model or the widgets, OK is called directly, and the
 * result is read from the settings or the line they hold. One test instead draws the grid into a
 * recording device and examines what was drawn in which column. Dialogs take their starting state
 * when built, so a test changes the settings or GlobalTest first and then opens a new dialog.
 */
#include "LineStyleDialogs.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "RecordingDevice.h"
#include "TestSideRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>

namespace
{

class LineStyles : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
  }
  // Borrowed from GlobalCFG once the base SetUp has succeeded; null before that and not deleted
  // here.
  TCPT_CFG *cfg = nullptr;
};

TEST_F(LineStyles, GridStoresBothLinesAndWidthsAtLeastTheMinimum)
{
  TfrmLineSettings dialog(*cfg);
  TLineStylesModel &model = dialog.Model();
  // The row is looked up by channel number, so the test does not depend on the order of the grid;
  // -1 means not found and stops it.
  int row = -1;
  for (int r = 0; r < model.rowCount(); ++r)
    if (model.Row(r).Channel->Number == 2)
      row = r;
  ASSERT_GE(row, 0);
  using M = TLineStylesModel;
  // A width under the minimum is accepted but raised: 0.02 becomes 0.05, both in the cell and
  // later in the settings.
  ASSERT_TRUE(model.setData(model.index(row, M::colWidth), 0.02, Qt::UserRole));
  EXPECT_EQ(model.index(row, M::colWidth).data().toString(), "0.05");
  ASSERT_TRUE(model.setData(model.index(row, M::colAltWidth), 1.25, Qt::UserRole));
  ASSERT_TRUE(model.setData(model.index(row, M::colAltColor), QColor(0, 0, 255), Qt::UserRole));
  ASSERT_TRUE(model.setData(model.index(row, M::colStyle), int(psDashDot), Qt::UserRole));
  const TCPTChannelSettings *channel = cfg->ChannelsSettings.GetByNumber(2);
  // Kept before OK, to show that a new second colour leaves the main line's colour alone.
  const TColor mainColor = channel->Line.Color();
  dialog.btnOKClick();
  EXPECT_DOUBLE_EQ(channel->Line.Width(), 0.05);
  EXPECT_EQ(channel->Line.Style(), psDashDot);
  EXPECT_EQ(channel->Line.Color(), mainColor);
  EXPECT_DOUBLE_EQ(channel->AltLine.Width(), 1.25);
  EXPECT_EQ(channel->AltLine.Color(), 0xff0000) << "blue in BGR";
}

// The colour and style cells show their pictures only: nothing written by the cells drawn before
// them may come through.
TEST_F(LineStyles, ColourAndStyleCellsHoldNoText)
{
  TfrmLineSettings dialog(*cfg);
  // Shown first so that the grid is laid out and its viewport has the size and column positions
  // used below.
  dialog.show();
  QTableView *grid = dialog.Grid();
  using M = TLineStylesModel;
  // As large as the viewport, so recorded positions can be compared directly with the grid's
  // column positions.
  TRecordingDevice device(grid->viewport()->width(), grid->viewport()->height(), 96, 96);
  grid->viewport()->render(&device);
  // Gives the column under a viewport x, or -1 outside the grid. The left edge belongs to the
  // column and the right edge to the next one, so no x matches two.
  const auto columnAt = [&](double x) {
    for (int c = 0; c < M::colCount; ++c) {
      const int left = grid->columnViewportPosition(c);
      if (x >= left && x < left + grid->columnWidth(c))
        return c;
    }
    return -1;
  };
  int widths = 0, names = 0;
  for (const TRecordedItem *text : device.Texts()) {
    const int column = columnAt(text->rect.center().x());
    EXPECT_TRUE(column == M::colName || column == M::colWidth || column == M::colAltWidth)
        << "\"" << text->text.toStdString() << "\" in column " << column;
    if (column == M::colWidth || column == M::colAltWidth) {
      ++widths;
      // Exactly two decimals: 0.05 passes, 0.5 does not.
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(text->text).hasMatch())
          << text->text.toStdString();
    }
    names += column == M::colName;
  }
  // Without these two counts a grid that drew no text would pass the loop above.
  EXPECT_GT(names, 0);
  EXPECT_GT(widths, 0);
  // The pictures are there: a thick line of the row's colour in each colour cell.
  const int row = 0;
  const QColor colour = dialog.Model().index(row, M::colColor).data(Qt::UserRole).value<QColor>();
  bool colourLine = false;
  // Three conditions must meet in one item: the row's colour, a centre within the colour column
  // and a height of at least 3, which leaves out thin strokes.
  for (const TRecordedItem &item : device.Items)
    colourLine = colourLine || (item.brush.color() == colour &&
                                columnAt(item.rect.center().x()) == M::colColor && item.rect.height() >= 3);
  EXPECT_TRUE(colourLine);
}

TEST_F(LineStyles, HorizontalLineInFeetKeepsAnUnchangedValueExactly)
{
  TDaneSondowania &test = *GlobalTest;
  test.DepthStyle = dsDepth;
  cfg->JednostkaGlebokosci = jStopa;
  TLiniaPozioma &line = cfg->DefaultHorizontalDrawLine;
  line.Added = false;
  line.Value = 3.14159;
  {
    TfrmHorizontalLine dialog(*cfg, test);
    EXPECT_EQ(dialog.DepthLabel()->text(), "On depth:");
    EXPECT_EQ(dialog.UnitLabel()->text(), "ft");
    EXPECT_FALSE(dialog.Value()->isEnabled());
    EXPECT_FALSE(dialog.LineProperties()->isEnabled());
    dialog.AddLine()->setChecked(true);
    EXPECT_TRUE(dialog.Value()->isEnabled());
    // 3.14159 m is about 10.307 ft; the tolerance allows for the rounding of the field.
    EXPECT_NEAR(dialog.Value()->value(), 3.14159 / 0.3048, 0.01);
    dialog.btnOKClick();
  }
  EXPECT_TRUE(line.Added);
  // Compared exactly on purpose. A field rounded to 10.31 ft would convert back to 3.142488 m, so
  // the old value must be kept when the user has not changed it.
  EXPECT_EQ(line.Value, 3.14159);
  {
    TfrmHorizontalLine dialog(*cfg, test);
    dialog.Value()->setValue(10);
    dialog.Width()->setValue(0.5);
    dialog.SetColor(QColor(0, 255, 0));
    dialog.btnOKClick();
  }
  // A changed value is converted: 10 ft is stored as 3.048 m.
  EXPECT_DOUBLE_EQ(line.Value, 10 * 0.3048);
  EXPECT_DOUBLE_EQ(line.Line.Width(), 0.5);
  EXPECT_EQ(line.Line.Color(), 0x00ff00);
  test.DepthStyle = dsLength;
  cfg->JednostkaGlebokosci = jMetr;
  TfrmHorizontalLine metres(*cfg, test);
  EXPECT_EQ(metres.DepthLabel()->text(), "On length:");
  EXPECT_EQ(metres.UnitLabel()->text(), "m");
}

TEST_F(LineStyles, FlagsViewListsEveryFlagAndStoresTheFilter)
{
  TDaneSondowania &test = *GlobalTest;
  {
    // With no flags in the test the grid is empty, but the filter can still be chosen and stored.
    TfrmFlagsOptions dialog(*cfg, test);
    EXPECT_EQ(dialog.Grid()->rowCount(), 0);
    EXPECT_TRUE(dialog.View(0)->isChecked());
    dialog.View(2)->setChecked(true);
    dialog.btnOKClick();
  }
  EXPECT_EQ(cfg->ShowFlags, fvUser);

  // Two flags at the first depth and one at the second make three rows, one for each flag and not
  // for each depth.
  TFlagsOnDepth *first = test.Flagi.Append(1.5);
  first->Append(7, 1.5);
  first->Get(0)->Description = QStringLiteral("rod added");
  first->Get(0)->FlagType = ftUser;
  first->Append(8, 1.5);
  first->Get(1)->FlagType = ftSystem;
  TFlagsOnDepth *second = test.Flagi.Append(2.25);
  second->Append(9, 2.25);
  second->Get(0)->FlagType = ftUnknown;
  TfrmFlagsOptions dialog(*cfg, test);
  // The filter stored above is fvUser, yet the system and unknown flags are listed too: the choice
  // does not shorten this grid.
  ASSERT_EQ(dialog.Grid()->rowCount(), 3);
  const auto cell = [&](int r, int c) { return dialog.Grid()->item(r, c)->text(); };
  EXPECT_EQ((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4)}),
            (QStringList{"1", "1.500", "7", "rod added", "User"}));
  EXPECT_EQ(cell(1, 4), "System");
  // The first column counts on across depths, so the only flag of the second depth is number 3.
  EXPECT_EQ(cell(2, 0), "3");
  EXPECT_EQ(cell(2, 1), "2.250");
  EXPECT_EQ(cell(2, 4), "Unknown");
  EXPECT_TRUE(dialog.View(2)->isChecked());
  dialog.reject();
  EXPECT_EQ(cfg->ShowFlags, fvUser);
}

} // namespace
