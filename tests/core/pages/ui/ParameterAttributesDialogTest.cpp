/*
 * Checks the parameter grid: range checks, conversion between shown and base units, the line end
 * list and the reset to defaults. Cells are written through the model with setData, and the result
 * is read from the channel settings after OK or cancel. Edits wait in the model until OK, whereas
 * a reset changes the settings at once and survives a cancel. Several tests compare the bytes of
 * the whole settings, so a change in a row they did not touch is noticed as well.
 */
#include "ParameterAttributesDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "SettingsFile.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableView>

#include <cmath>

namespace
{

class ParameterAttributes : public ProgramObjects
{
protected:
  void SetUp() override
  {
    ProgramObjects::SetUp();
    if (HasFatalFailure())
      return;
    cfg = GlobalCFG;
  }

  // The grid row of a channel number.
  static int RowOf(TfrmRanges &dialog, int channel)
  {
    for (int r = 0; r < dialog.Model().rowCount(); ++r)
      if (dialog.Model().Row(r).Channel->Number == channel)
        return r;
    return -1;
  }

  // Typed text uses the default role; colours, styles and numeric widths go in under UserRole and
  // ticks under CheckStateRole. A value the model corrects still counts as accepted, so tests read
  // the cell or the settings afterwards.
  static void Set(TfrmRanges &dialog, int row, int column, const QVariant &value, int role = Qt::EditRole)
  {
    ASSERT_TRUE(dialog.Model().setData(dialog.Model().index(row, column), value, role));
  }

  // Reads the text as displayed, in the shown unit and already rounded, not the stored number.
  static QString Text(TfrmRanges &dialog, int row, int column)
  {
    return dialog.Model().index(row, column).data().toString();
  }

  TCPT_CFG *cfg = nullptr;
};

TEST_F(ParameterAttributes, RangeChecksNameTheParameterAndKeepTheDialogOpen)
{
  TfrmRanges dialog(*cfg, *GlobalTest);
  // The dialog must be visible at the start, or the check that a refused OK leaves it open would
  // mean nothing.
  dialog.show();
  const int qc = RowOf(dialog, 1);
  ASSERT_GE(qc, 0);
  const QString name = dialog.Model().Row(qc).Name;
  const QByteArray before = SettingsBytes();
  // The column is the cell the dialog must make current after the message, so the user lands on
  // the value to correct.
  struct Case {
    const char *min, *max, *step, *message;
    int column;
  };
  // Both cases sit on the limit: a maximum equal to the minimum is refused, and so is a step of 10
  // in a range from 0 to 10. The empty step in the first case means automatic.
  const Case cases[] = {
      {"0", "0", "", "Maximum value must be greater than minimum", TRangesModel::colMax},
      {"0", "10", "10", "Grid step is to big", TRangesModel::colStep},
  };
  for (const Case &c : cases) {
    // Messages gather in this list, so it is emptied for each case to compare one message alone.
    answers.shown.clear();
    Set(dialog, qc, TRangesModel::colMin, c.min);
    Set(dialog, qc, TRangesModel::colMax, c.max);
    Set(dialog, qc, TRangesModel::colStep, c.step);
    dialog.btnOKClick();
    EXPECT_TRUE(dialog.isVisible()) << c.message;
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Parameter: %1\n%2").arg(name, c.message)});
    EXPECT_EQ(dialog.Grid()->currentIndex(), dialog.Model().index(qc, c.column));
  }
  EXPECT_EQ(SettingsBytes(), before);
  dialog.reject();
}

TEST_F(ParameterAttributes, CellsAreReadWithAPointAndStoredInTheBaseUnit)
{
  TfrmRanges dialog(*cfg, *GlobalTest);
  const int qc = RowOf(dialog, 1);
  TCPTChannelSettings *channel = cfg->ChannelsSettings.GetByNumber(1);
  // Rounded on entry and not only for display: 0.004 becomes 0.00, and the minimum stored below is
  // exactly 0.
  Set(dialog, qc, TRangesModel::colMin, "0.004");
  EXPECT_EQ(Text(dialog, qc, TRangesModel::colMin), "0.00");
  Set(dialog, qc, TRangesModel::colMax, "40");
  // A step that is not a number above 0 empties the cell: automatic.
  Set(dialog, qc, TRangesModel::colStep, "-2");
  EXPECT_EQ(Text(dialog, qc, TRangesModel::colStep), "");
  Set(dialog, qc, TRangesModel::colValues, "1, x, 2.5");
  Set(dialog, qc, TRangesModel::colWidth, 0.02, Qt::UserRole);
  EXPECT_EQ(Text(dialog, qc, TRangesModel::colWidth), "0.05");
  Set(dialog, qc, TRangesModel::colColor, QColor(255, 0, 0), Qt::UserRole);
  Set(dialog, qc, TRangesModel::colStyle, int(psDot), Qt::UserRole);
  Set(dialog, qc, TRangesModel::colVisible, Qt::Unchecked, Qt::CheckStateRole);
  dialog.btnOKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(channel->Minimum, 0.0);
  EXPECT_DOUBLE_EQ(channel->Maximum, channel->DisplayToBase(40));
  // Not-a-number is the stored form of an automatic step, so it has to be tested with isnan; it
  // compares unequal even to itself.
  EXPECT_TRUE(std::isnan(channel->Step));
  ASSERT_EQ(channel->VericalLines.Values.size(), 2u);
  EXPECT_DOUBLE_EQ(channel->VericalLines.Values[0], channel->DisplayToBase(1));
  EXPECT_DOUBLE_EQ(channel->VericalLines.Values[1], channel->DisplayToBase(2.5));
  EXPECT_DOUBLE_EQ(channel->VericalLines.Line.Width(), 0.05);
  EXPECT_EQ(channel->VericalLines.Line.Color(), 255) << "red in BGR";
  EXPECT_EQ(channel->VericalLines.Line.Style(), psDot);
  EXPECT_FALSE(channel->VericalLines.Line.Visible());
}

TEST_F(ParameterAttributes, LineEndOffersTheHorizontalLineOnlyWhenTheTestHasOne)
{
  // The settings ask for the horizontal line while the test has none, so the dialog falls back to
  // the end of the graph.
  cfg->VerticalLineEndDraw = stHorizontalLine;
  GlobalTest->Pozioma.Added = false;
  {
    TfrmRanges dialog(*cfg, *GlobalTest);
    EXPECT_EQ(dialog.LineEnd()->count(), 2);
    EXPECT_EQ(dialog.LineEnd()->currentText(), "End of graph");
    EXPECT_FALSE(dialog.HorizontalLineButton()->isEnabled()) << "no horizontal line dialog given";
    // The horizontal line dialog's OK gives the test the settings' line and the list its third item.
    dialog.LineEnd()->setCurrentIndex(1);
    // The editor given here changes only the settings' default line and returns true for OK. The
    // values found in Pozioma must therefore have been copied by the dialog.
    dialog.SetHorizontalLineEditor([&](QWidget *) {
      cfg->DefaultHorizontalDrawLine.Added = true;
      cfg->DefaultHorizontalDrawLine.Value = 4.5;
      return true;
    });
    dialog.HorizontalLineButton()->click();
    EXPECT_TRUE(GlobalTest->Pozioma.Added);
    EXPECT_DOUBLE_EQ(GlobalTest->Pozioma.Value, 4.5);
    EXPECT_EQ(dialog.LineEnd()->count(), 3);
    // The list grows from two to three items, and the item chosen before must stay selected.
    EXPECT_EQ(dialog.LineEnd()->currentIndex(), 1);
  }
  // The first dialog was never confirmed, so the settings still ask for the horizontal line; now
  // that the test has one, it is selected.
  TfrmRanges dialog(*cfg, *GlobalTest);
  EXPECT_EQ(dialog.LineEnd()->currentText(), "Horizontal line");
}

TEST_F(ParameterAttributes, ResetShowsTheDefaultsWhichStayAfterCancel)
{
  TCPTChannelSettings *channel = cfg->ChannelsSettings.GetByNumber(2);
  const double defaultMaximum = channel->Maximum;
  channel->Maximum = defaultMaximum * 3;
  TfrmRanges dialog(*cfg, *GlobalTest);
  const int fs = RowOf(dialog, 2);
  // Reset works on the row of the current cell, so a cell has to be chosen first.
  dialog.Grid()->setCurrentIndex(dialog.Model().index(fs, TRangesModel::colMin));
  EXPECT_TRUE(dialog.ResetButton()->isEnabled());
  dialog.ResetButton()->click();
  // The cell holds display units with two decimals, so the default is converted and formatted the
  // same way before comparing.
  EXPECT_EQ(Text(dialog, fs, TRangesModel::colMax),
            QString::number(channel->BaseToDisplay(defaultMaximum), 'f', 2));
  dialog.reject();
  // Had the reset waited for OK, the cancel would have left the tripled maximum here.
  EXPECT_DOUBLE_EQ(channel->Maximum, defaultMaximum);

  // A user channel has no default to go back to.
  TCPTChannelSettings *user = cfg->ChannelsSettings.GetByNumber(201);
  ASSERT_NE(user, nullptr);
  user->Defined = true;
  TfrmRanges again(*cfg, *GlobalTest);
  again.Grid()->setCurrentIndex(again.Model().index(RowOf(again, 201), TRangesModel::colMin));
  EXPECT_FALSE(again.ResetButton()->isEnabled());
}

TEST_F(ParameterAttributes, ResetThenOkKeepsTheDefaultsAndEveryOtherRow)
{
  // Taken before the channel is altered. Equality at the end shows that range and name are
  // restored, and that OK did not write rounded cell values over the other rows.
  const QByteArray defaults = SettingsBytes();
  TCPTChannelSettings *channel = cfg->ChannelsSettings.GetByNumber(2);
  channel->Maximum *= 3;
  channel->Minimum -= 1;
  channel->Name = QStringLiteral("Renamed");
  TfrmRanges dialog(*cfg, *GlobalTest);
  dialog.show();
  const int fs = RowOf(dialog, 2);
  dialog.Grid()->setCurrentIndex(dialog.Model().index(fs, TRangesModel::colMax));
  dialog.ResetButton()->click();
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(SettingsBytes(), defaults);
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(ParameterAttributes, PenStylePictures)
{
  const QImage solid = PenStylePicture(psSolid).toImage();
  ASSERT_EQ(solid.size(), QSize(99, 9));
  const QImage dot = PenStylePicture(psDot).toImage();
  int solidInk = 0, dotInk = 0;
  // Counts dark pixels along the middle row of the 9-pixel-high picture. A solid line fills all
  // 99; a dotted one must have both ink and gaps, with wide bounds because the exact pattern is
  // not fixed.
  for (int x = 0; x < 99; ++x) {
    solidInk += qGray(solid.pixel(x, 4)) < 128;
    dotInk += qGray(dot.pixel(x, 4)) < 128;
  }
  EXPECT_EQ(solidInk, 99);
  EXPECT_GT(dotInk, 10);
  EXPECT_LT(dotInk, 90);
  EXPECT_TRUE(PenStylePicture(psClear).isNull());
  // The three bytes differ, so red and blue swapped in just one of the two conversions would
  // return 0x563412.
  EXPECT_EQ(BGRFromColor(ColorFromBGR(0x123456)), 0x123456);
}

} // namespace
