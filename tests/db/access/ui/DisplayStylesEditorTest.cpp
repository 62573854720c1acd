// The display styles editor over the seed's styles, with the hatch patterns of the resource
// library, and the style picker.
#include "DisplayStylesEditor.h"
#include "EditorFixture.h"
#include "FavoritesAndDisplaySettings.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "ModalAnswer.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace
{

// The library is loaded on the first call and then shared by the tests, so its pictures may
// already be decoded when a later test asks for them.
const TCPTHatchList &hatches()
{
  static const TCPTHatchList list(QStringLiteral("BrevandCommon.dll"));
  return list;
}

// The check on the hatch count comes after the base set-up and is fatal, so a test body does not
// run without the library. The tests rely on this when they take a hatch by index.
class DisplayStylesTest : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    ASSERT_GT(hatches().Count(), 100) << "the hatch library beside the test was not loaded";
  }
  // Counts the rows of the table, not the list in memory. The list also holds the placeholder with
  // ID 0, so it is one longer.
  int storedStyles() { return count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles"); }
  QStringList errors() const { return shown(); }
};

TEST_P(DisplayStylesTest, EditorHidesThePlaceholderAndUnchangedOKStoresNothing)
{
  TdbModule &m = openModule();
  TDELayerTypes &styles = *globals->DisplayStyles;
  ASSERT_TRUE(styles.IsID(0));
  const int before = storedStyles();
  ASSERT_EQ(styles.Count(), before + 1);

  // Starts as false, so the test also fails if the dialog never opens and the handler does not
  // run.
  bool rowsWithoutPlaceholder = false;
  WhenModal([&](QDialog *dialog) {
    auto *editor = static_cast<TfrmDisplayStyles *>(dialog);
    rowsWithoutPlaceholder = editor->grDisplayStyles->rowCount() == before;
    for (int row = 0; row < editor->grDisplayStyles->rowCount(); ++row)
      rowsWithoutPlaceholder = rowsWithoutPlaceholder && editor->RowStyleID(row) != 0;
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  // The call blocks until the handler has closed the dialog, so the locals captured by reference
  // are still alive there. False means that no style was changed.
  EXPECT_FALSE(ShowDisplayStylesEditor(m, styles, *globals->DisplayStyleImages, &hatches(), 1, -1));
  EXPECT_TRUE(rowsWithoutPlaceholder);
  EXPECT_TRUE(errors().isEmpty()) << errors().join('|').toStdString();
  EXPECT_FALSE(styles.Changed);

  // The picker shows the placeholder too.
  TfrmSelectDisplayStyle picker;
  picker.SetStyles(styles);
  EXPECT_EQ(picker.lvDisplayStyles->count(), before + 1);
}

TEST_P(DisplayStylesTest, NewStyleNeedsAStoredImageAndACloneNeedsAScale)
{
  TdbModule &m = openModule();
  TDELayerTypes &styles = *globals->DisplayStyles;
  TfrmDisplayStyles editor(m, styles, *globals->DisplayStyleImages, &hatches());
  editor.SetValues(-1);
  const int rows = editor.grDisplayStyles->rowCount();
  QTest::mouseClick(editor.btnAddStyle, Qt::LeftButton);
  // The new style is appended, so its index is the old row count.
  ASSERT_EQ(editor.grDisplayStyles->rowCount(), rows + 1);
  editor.grDisplayStyles->item(rows, TfrmDisplayStyles::colName)->setText("Peat");
  editor.grDisplayStyles->item(rows, TfrmDisplayStyles::colScale)->setText("2");
  QTest::mouseClick(editor.btnOK, Qt::LeftButton);
  // A result of 0 equals QDialog::Rejected, so OK did not accept the dialog while the image was
  // missing.
  EXPECT_EQ(editor.result(), 0);
  EXPECT_EQ(errors(), QStringList{"Select proper image for style \"Peat\""});
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE Name = 'Peat'"), 0);

  // A stored image, then the clone of the first seeded style.
  QImage picture(240, 120, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(m.AppendImage(&picture));
  const int imageID = globals->DisplayStyleImages->Get(0)->ID;
  // This must come before the cloning. The clone is inserted at row 1 and moves "Peat" from index
  // rows to rows + 1.
  editor.SetImageID(rows, imageID);
  editor.grDisplayStyles->setCurrentCell(0, 0);
  ASSERT_TRUE(editor.btnCloneDisplayStyle->isEnabled());
  const QString firstName = editor.grDisplayStyles->item(0, 0)->text();
  QTest::mouseClick(editor.btnCloneDisplayStyle, Qt::LeftButton);
  // The clone lands directly below its source with an underscore added to the name. Its ID is -1
  // until it is stored.
  EXPECT_EQ(editor.grDisplayStyles->item(1, 0)->text(), firstName + "_");
  EXPECT_EQ(editor.RowStyleID(1), -1);
  // The new clone row is not stored yet, so it cannot be cloned itself.
  EXPECT_FALSE(editor.btnCloneDisplayStyle->isEnabled());
  editor.SetImageID(1, imageID);
  // Messages pile up in the interaction, so they are cleared before each OK to let the next check
  // see only the new ones.
  interaction.shown.clear();
  QTest::mouseClick(editor.btnOK, Qt::LeftButton);
  // The image check now passes and the scale check fails, since the clone does not take over a
  // usable scale. Exactly one message is expected, as checking stops at the first bad row.
  EXPECT_EQ(errors(), QStringList{QString("Scale for style \"%1_\" is invalid").arg(firstName)});
  // The new "Peat" row sits after the clone and was not reached.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE Name = 'Peat'"), 0);

  editor.grDisplayStyles->item(1, TfrmDisplayStyles::colScale)->setText("0.5");
  editor.SetHatchID(1, hatches().Get(5)->ID);
  editor.SetColor(1, RGBColor(1, 2, 3));
  interaction.shown.clear();
  QTest::mouseClick(editor.btnOK, Qt::LeftButton);
  // With the scale filled in, each row passes and one OK stores both new styles.
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_TRUE(errors().isEmpty()) << errors().join('|').toStdString();
  EXPECT_TRUE(editor.Changed());

  // The values are read back with plain SQL, so the test sees what was written and not what the
  // editor or the list holds in memory.
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(QString("SELECT BitmapID, Color, HatchID, Scale FROM SoilDefinitions_DisplayStyles "
                             "WHERE Name = '%1_'")
                         .arg(firstName)));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), imageID);
  EXPECT_EQ(q.value(1).toInt(), int(RGBColor(1, 2, 3)));
  EXPECT_EQ(q.value(2).toInt(), hatches().Get(5)->ID);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 0.5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE Name = 'Peat' AND Scale = 2"), 1);
  // Both new styles joined the global list with their stored IDs, and a second OK adds no rows.
  const int stored = storedStyles();
  EXPECT_EQ(styles.Count(), stored + 1);
  // The row takes over its stored ID in place of -1. That is how a later OK can tell it from a new
  // style and avoid inserting it twice.
  EXPECT_GT(editor.RowStyleID(1), 0);
  QTest::mouseClick(editor.btnOK, Qt::LeftButton);
  EXPECT_EQ(storedStyles(), stored);
}

// The share of a picture's pixels darker than mid grey.
double inkShare(const QImage &picture)
{
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      dark += qGray(picture.pixel(x, y)) < 128;
  return double(dark) / (picture.width() * picture.height());
}

TEST_P(DisplayStylesTest, HatchPreviewsShowTheLibrarysPatterns)
{
  TdbModule &m = openModule();
  // Loaded here so that no picture of it has been decoded before the editor asks.
  const TCPTHatchList fresh(QStringLiteral("BrevandCommon.dll"));
  TfrmDisplayStyles editor(m, *globals->DisplayStyles, *globals->DisplayStyleImages, &fresh);
  editor.SetValues(-1);
  const auto &pictures = editor.Pictures();
  // Every hatch has a large and a small preview, and the loop below relies on both lists having
  // the same length and order.
  ASSERT_EQ(int(pictures.hatches.size()), fresh.Count());
  ASSERT_EQ(pictures.smallHatches.size(), pictures.hatches.size());
  // Shrunk line patterns keep some of their lines, so a pattern's preview has ink exactly when the
  // library's picture has.
  int inked = 0;
  for (std::size_t i = 0; i < pictures.hatches.size(); ++i) {
    const int id = pictures.hatches[i].first;
    SCOPED_TRACE(id);
    // The reference picture comes from the shared list and not from fresh, so the test itself does
    // not decode anything in the list the editor works on.
    const bool library = inkShare(*hatches().GetBitmap(id)) > 0;
    EXPECT_EQ(inkShare(pictures.hatches[i].second) > 0, library);
    EXPECT_EQ(inkShare(pictures.smallHatches[i].second) > 0, library);
    // A share of 1 would mean a solid dark picture, which has ink but shows no pattern.
    EXPECT_LT(inkShare(pictures.hatches[i].second), 1);
    inked += library;
  }
  // Without this count the comparisons would also hold if every picture on both sides were blank.
  EXPECT_GT(inked, 100);
}

TEST_P(DisplayStylesTest, ShowRoutineSortsOnlyAfterAChange)
{
  TdbModule &m = openModule();
  TDELayerTypes &styles = *globals->DisplayStyles;
  WhenModal([&](QDialog *dialog) {
    auto *editor = static_cast<TfrmDisplayStyles *>(dialog);
    // The style asked for is the current row.
    EXPECT_EQ(editor->RowStyleID(editor->grDisplayStyles->currentRow()), styles.Get(2)->ID);
    editor->grDisplayStyles->item(editor->grDisplayStyles->currentRow(), 0)->setText("AAA first");
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  // True reports a change, and only then is the list put in order again.
  EXPECT_TRUE(
      ShowDisplayStylesEditor(m, styles, *globals->DisplayStyleImages, &hatches(), 1, styles.Get(2)->ID));
  // Sorted by description: the placeholder without one, then the renamed style.
  EXPECT_EQ(styles.Get(0)->ID, 0);
  EXPECT_EQ(styles.Get(1)->Description, "AAA first");
  // The style was renamed in its own row, so the new name is found exactly once.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_DisplayStyles WHERE Name = 'AAA first'"), 1);
}

// Needs no database: the styles are built by hand, with the placeholder at row 0, red with ID 7 at
// row 1 and blue with ID 9 at row 2.
TEST(DisplayStylePicker, ReturnsTheChosenIDAndKeepsItOnCancel)
{
  WidgetTestApp();
  TDELayerTypes styles;
  styles.AddExt(0, clNone, nullptr, QString(), QString(), -1);
  styles.AddExt(7, RGBColor(255, 0, 0), nullptr, QString(), "Red", -1);
  styles.AddExt(9, RGBColor(0, 0, 255), nullptr, QString(), "Blue", -1);
  TfrmSelectDisplayStyle picker;
  picker.SetStyles(styles);
  const QImage picture = DisplayStylePicture(*styles.Get(1));
  EXPECT_EQ(picture.size(), QSize(176, 44));
  // At x = 10 the picture is still white and at x = 100 it has the style's colour, so the sample
  // does not start at the left edge.
  EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(100, 10), QColor(Qt::red));
  EXPECT_EQ(DisplayStyleHint(styles.Get(2)), "Name: Blue\n\rColor: R: 0; G: 0; B: 255");

  // The variable is both input and output. ID 7 preselects row 1, and pressing OK on row 2 turns
  // it into 9.
  int id = 7;
  WhenModal([](QDialog *dialog) {
    auto *p = static_cast<TfrmSelectDisplayStyle *>(dialog);
    EXPECT_EQ(p->lvDisplayStyles->currentRow(), 1);
    p->lvDisplayStyles->setCurrentRow(2);
    p->btnOK->click();
  });
  EXPECT_TRUE(picker.SelectDisplayStyle(id));
  EXPECT_EQ(id, 9);
  // The current row is moved to the placeholder before cancelling, so a picker that wrote its
  // selection back anyway would return 0 instead of 9.
  WhenModal([](QDialog *dialog) {
    static_cast<TfrmSelectDisplayStyle *>(dialog)->lvDisplayStyles->setCurrentRow(0);
    dialog->reject();
  });
  EXPECT_FALSE(picker.SelectDisplayStyle(id));
  EXPECT_EQ(id, 9);
}

// Runs the TEST_P cases once per backend. The picker test above is a plain TEST and runs once.
INSTANTIATE_ON_BOTH_BACKENDS(DisplayStylesTest);

} // namespace
