/*
 * Checks the dialog that picks a header table and its vertical position. Positions are tested
 * twice: as millimetres reported by the dialog, and as ink found in a small rendering of its
 * preview page. Accepting writes the position to the settings, while the chosen table is read from
 * the dialog.
 */
#include "TableLayoutDialog.h"
#include "WidgetsApp.h"

#include "CPT_CFG.h"
#include "HeaderTables.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>

namespace
{

class TableLayout : public ProgramObjects
{
protected:
  // The rows of a quarter-size rendering of the preview page that hold ink: first and last.
  static std::pair<int, int> InkRows(const QPicture &page)
  {
    // A quarter of the page: 3507 / 4 rounds up to 877 rows, so a 40 pixel margin becomes 10 rows
    // here.
    QImage image(620, 877, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.scale(0.25, 0.25);
      painter.drawPicture(0, 0, page);
    }
    // Both stay -1 when the page is blank.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          if (first < 0)
            first = y;
          last = y;
          // Leaves just the column loop: one dark pixel settles the row.
          break;
        }
    return {first, last};
  }
};

TEST_F(TableLayout, PositionFollowsTheSettingAndThePreviewPlacesTheTable)
{
  ASSERT_NE(GlobalTableList, nullptr);
  ASSERT_GT(GlobalTableList->Count(), 1);
  TCPT_CFG &cfg = *GlobalCFG;
  cfg.TableVAlign = 8;
  TTable *current = GlobalTableList->Get(1);
  // A copy, because the table is shared and the preview might move it.
  const TRectD rect = current->Rect;
  TfrmSelectTable dialog(cfg, *GlobalTableList, current);
  EXPECT_EQ(dialog.Tables()->currentRow(), 1);
  EXPECT_TRUE(dialog.Bottom()->isChecked());
  ASSERT_GT(current->Height(), 0);
  // 3507 pixels at 300 per inch are about 296.93 mm. The margin of 40 pixels is about 3.39 mm.
  const double pageHeight = 3507 * 25.4 / 300;
  EXPECT_NEAR(dialog.PreviewTableBottom(), pageHeight - 40 * 25.4 / 300, 1e-9);
  const auto bottomInk = InkRows(dialog.PreviewPage());
  EXPECT_GT(bottomInk.first, 877 / 2) << "drawn in the lower half";
  EXPECT_LE(bottomInk.second, 877 - 40 / 4 + 1);

  dialog.Top()->setChecked(true);
  EXPECT_NEAR(dialog.PreviewTableTop(), 40 * 25.4 / 300, 1e-9);
  const auto topInk = InkRows(dialog.PreviewPage());
  EXPECT_GE(topInk.first, 40 / 4 - 1);
  EXPECT_LT(topInk.second, 877 / 2) << "drawn in the upper half";
  EXPECT_EQ(current->Rect.Top, rect.Top) << "the shared table is handed back as found";

  dialog.Tables()->setCurrentRow(0);
  dialog.btnOKClick();
  EXPECT_EQ(cfg.TableVAlign, 0);
  EXPECT_EQ(dialog.SelectedTable(), GlobalTableList->Get(0));
}

TEST_F(TableLayout, UnknownPositionAndNoRowChangeNothing)
{
  TCPT_CFG &cfg = *GlobalCFG;
  // Neither of the two known values 0 and 8, so no button is checked and OK keeps the 3.
  cfg.TableVAlign = 3;
  TfrmSelectTable dialog(cfg, *GlobalTableList, nullptr);
  EXPECT_FALSE(dialog.Top()->isChecked());
  EXPECT_FALSE(dialog.Bottom()->isChecked());
  EXPECT_EQ(dialog.SelectedTable(), nullptr);
  dialog.btnOKClick();
  EXPECT_EQ(cfg.TableVAlign, 3);
}

} // namespace
