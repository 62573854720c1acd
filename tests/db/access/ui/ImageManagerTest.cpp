// Image management over the stored bitmaps, and the soil image picker.
#include "ImageManager.h"
#include "EditorFixture.h"
#include "FavoritesAndDisplaySettings.h"
#include "ModalAnswer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One flat colour per picture lets a single pixel tell which picture a tile holds.
QImage filled(int width, int height, QColor colour)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class ImageManagerTest : public EditorTest
{
protected:
  // Stores pictures as the data module does; with reopen the database is opened again, and the
  // loader gives every stored picture the tile size.
  TdbModule &withImages(const std::vector<QImage> &images, bool reopen = true)
  {
    TdbModule &m = openModule();
    for (const QImage &image : images)
      EXPECT_TRUE(m.AppendImage(&image)) << m.LastError.toStdString();
    // Opening again destroys the module that m refers to and replaces the global objects. Callers
    // must use the returned reference and read the image list from globals only after this call.
    return reopen ? openModule() : m;
  }
};

TEST_P(ImageManagerTest, StoredBitmapsOpenCentredAndCut)
{
  // The picture is 60 wider and 30 higher than the 240 x 120 tile, so a centred cut starts at (60
  // / 2, 30 / 2) = (30, 15), exactly on the blue lines drawn below.
  QImage large = filled(300, 150, Qt::red);
  // A blue frame 30 pixels in from the left and 15 from the top marks where the cut must fall.
  for (int x = 30; x < 270; ++x)
    large.setPixelColor(x, 15, Qt::blue);
  for (int y = 15; y < 135; ++y)
    large.setPixelColor(30, y, Qt::blue);
  // Pictures of other sizes reach the dialog as the data module appended them in this session.
  TdbModule &m = withImages({large, filled(100, 50, Qt::green)}, false);
  TfrmImageManager dialog(m, *globals->DisplayStyleImages);
  ASSERT_EQ(dialog.lvImages->count(), 2);
  const QImage cut = dialog.TilePicture(0);
  ASSERT_EQ(cut.size(), QSize(240, 120));
  EXPECT_EQ(cut.pixelColor(0, 0), QColor(Qt::blue));
  // Column 239 of the cut is column 269 of the source, the last one the blue line reaches. Pixel
  // (1, 1) comes from (31, 16), just inside the lines, so a cut that is off by one pixel fails.
  EXPECT_EQ(cut.pixelColor(239, 0), QColor(Qt::blue));
  EXPECT_EQ(cut.pixelColor(1, 1), QColor(Qt::red));
  // A smaller picture is centred on white and not stretched: (240 - 100) / 2 = 70 and (120 - 50) /
  // 2 = 35. It covers columns 70 to 169 and rows 35 to 84, and the four checks sit on both sides
  // of two opposite corners.
  const QImage small = dialog.TilePicture(1);
  EXPECT_EQ(small.pixelColor(70, 35), QColor(Qt::green));
  EXPECT_EQ(small.pixelColor(169, 84), QColor(Qt::green));
  EXPECT_EQ(small.pixelColor(69, 35), QColor(Qt::white));
  EXPECT_EQ(small.pixelColor(170, 85), QColor(Qt::white));
  // Fitting a picture to the tile for display must not count as an edit, or OK would write back
  // pictures the user never touched.
  EXPECT_FALSE(dialog.TileChanged(0));
}

TEST_P(ImageManagerTest, PreviewRepeatsThePictureAtTheChosenScale)
{
  TdbModule &m = withImages({filled(240, 120, Qt::yellow)});
  TfrmImageManager dialog(m, *globals->DisplayStyleImages);
  EXPECT_TRUE(dialog.GetImageBitmap().isNull());
  dialog.lvImages->setCurrentRow(0);
  EXPECT_EQ(dialog.PreviewSource(), TfrmImageManager::psTiles);
  struct Case {
    double scale;
    QSize size;
  };
  // The scale applies to both sides of the 240 x 120 tile, so 0.05 gives 12 x 6 and 0.55 gives 132
  // x 66. As 0.55 has no exact binary form, the size must be right in spite of rounding. The steps
  // go up and down, so each pattern must be rebuilt from the tile and not from the previous
  // pattern.
  for (const Case &c :
       {Case{0.05, {12, 6}}, Case{10, {2400, 1200}}, Case{1, {240, 120}}, Case{0.55, {132, 66}}}) {
    dialog.edScale->setValue(c.scale);
    EXPECT_EQ(dialog.pPreview->Pattern().size(), c.size) << c.scale;
  }
  EXPECT_EQ(dialog.pPreview->Pattern().pixelColor(5, 5), QColor(Qt::yellow));
}

TEST_P(ImageManagerTest, ReplaceThenClearStoresOneWhitePictureUnderTheTileID)
{
  TdbModule &m = withImages({filled(240, 120, Qt::red), filled(240, 120, Qt::blue)});
  // The ID is noted now, because after the database is opened again it is the proof that the
  // replaced picture kept its identity.
  const int secondID = globals->DisplayStyleImages->Get(1)->ID;
  QTemporaryDir dir;
  const QString file = dir.filePath("green.bmp");
  ASSERT_TRUE(filled(240, 120, Qt::green).save(file));

  TfrmImageManager dialog(m, *globals->DisplayStyleImages);
  EXPECT_FALSE(dialog.btnAdd->isEnabled());
  ASSERT_TRUE(dialog.LoadFile(file));
  EXPECT_TRUE(dialog.btnAdd->isEnabled());
  dialog.lvImages->setCurrentRow(1);
  EXPECT_TRUE(dialog.btnReplace->isEnabled());
  // No answer is queued for the questions of Replace and Clear, and both still go ahead: the
  // scripted interaction agrees by default.
  QTest::mouseClick(dialog.btnReplace, Qt::LeftButton);
  EXPECT_EQ(dialog.TilePicture(1).pixelColor(10, 10), QColor(Qt::green));
  QTest::mouseClick(dialog.btnClear, Qt::LeftButton);
  EXPECT_TRUE(dialog.TileChanged(1));
  EXPECT_FALSE(dialog.TileChanged(0));
  // The loaded file is still at hand after Replace, so Add puts the same green picture into a
  // third tile. Its ID is -1 until it is stored.
  QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
  ASSERT_EQ(dialog.lvImages->count(), 3);
  EXPECT_EQ(dialog.TileID(2), -1);
  EXPECT_EQ(shown(), QStringList({"Are you sure to replace selected image with new one?",
                                  "Are you sure to set selected image to \"blank\""}));

  // The flag is lowered first, so that finding it raised after OK can only be the work of the
  // save.
  globals->DisplayStyleImages->Changed = false;
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(globals->DisplayStyleImages->Changed);
  // Two pictures were stored and one was added. A count of 3 shows that the edited tile overwrote
  // its row instead of adding a second one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM SoilDefinitions_Images"), 3);

  // What the tables hold, read back through a fresh start.
  openModule();
  // The list is fetched anew because openModule has just replaced the global objects. The dialog
  // still refers to the old ones and must not be used from here on.
  const TDisplayStylesImageList &images = *globals->DisplayStyleImages;
  ASSERT_EQ(images.Count(), 3);
  const QImage *second = images.GetBitmap(secondID);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pixelColor(120, 60), QColor(Qt::white));
  EXPECT_EQ(images.Get(0)->Bitmap.pixelColor(120, 60), QColor(Qt::red));
  EXPECT_EQ(images.Get(2)->Bitmap.pixelColor(120, 60), QColor(Qt::green));
}

TEST_P(ImageManagerTest, CancelStoresNothingAndBadFilesKeepTheTiles)
{
  TdbModule &m = withImages({filled(240, 120, Qt::red)});
  QTemporaryDir dir;
  const QString junk = dir.filePath("junk.bmp");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text starts with the two letters of a bitmap file, so neither the extension nor the
    // signature gives it away; the decoding itself has to fail.
    f.write("BM this is no picture at all");
  }
  // A header claiming 60000 x 60000 pixels asks for far more than a tile needs.
  const QString huge = dir.filePath("huge.bmp");
  {
    QImage small = filled(4, 4, Qt::blue);
    ASSERT_TRUE(small.save(huge));
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qint32 side = 60000;
    // In a bitmap file the width is stored at byte 18 and the height at byte 22, four bytes each.
    // Only these are overwritten, so the file stays tiny while its header claims 3.6 thousand
    // million pixels. The block then ends to close the file before the dialog reads it.
    memcpy(bytes.data() + 18, &side, 4);
    memcpy(bytes.data() + 22, &side, 4);
    f.seek(0);
    f.write(bytes);
  }
  TfrmImageManager dialog(m, *globals->DisplayStyleImages);
  EXPECT_FALSE(dialog.LoadFile(junk));
  EXPECT_FALSE(dialog.LoadFile(huge));
  EXPECT_FALSE(dialog.LoadFile(dir.filePath("missing.bmp")));
  // Each of the three refused files gives the user exactly one message.
  EXPECT_EQ(interaction.shown.size(), 3u);
  EXPECT_FALSE(dialog.btnAdd->isEnabled());
  // "Add" without a loaded picture only disables itself.
  dialog.btnAdd->setEnabled(true);
  QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
  EXPECT_FALSE(dialog.btnAdd->isEnabled());
  EXPECT_EQ(dialog.lvImages->count(), 1);

  dialog.lvImages->setCurrentRow(0);
  // Clear changes only the tile held by the dialog. After Cancel the picture read back from the
  // database must still be red.
  QTest::mouseClick(dialog.btnClear, Qt::LeftButton);
  QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  openModule();
  EXPECT_EQ(globals->DisplayStyleImages->Get(0)->Bitmap.pixelColor(1, 1), QColor(Qt::red));
}

INSTANTIATE_ON_BOTH_BACKENDS(ImageManagerTest);

// One way of leaving the picker, with the expected outcome in the last three fields. startChecked
// is also the value passed in for the override flag. The expected index counts only when result is
// true; after a cancel the caller's index must be unchanged.
struct PickCase {
  const char *name;
  bool overrideMode;
  bool startChecked;
  bool check;        // the user's final state of the box
  const char *leave; // "ok", "remove", "cancel"
  bool result;
  int index;
  bool override;
};

TEST(SelectSoilImage, ResultsByWayOfLeaving)
{
  // This test has no fixture, so it sets up the application itself; it needs no database.
  WidgetTestApp();
  const std::vector<QImage> images{filled(80, 20, Qt::red), filled(80, 20, Qt::green),
                                   filled(80, 20, Qt::blue)};
  const PickCase cases[] = {
      {"plain ok", false, false, false, "ok", true, 2, false},
      {"override checked", true, true, true, "ok", true, 2, true},
      {"override unchecked", true, true, false, "ok", true, -1, false},
      {"remove", true, true, true, "remove", true, -1, true},
      {"cancel", true, false, true, "cancel", false, 1, false},
  };
  for (const PickCase &c : cases) {
    int index = 1;
    bool override = c.startChecked;
    bool listEnabledAtStart = false;
    // The callback must be set before the call below, which blocks until the picker closes. Each
    // branch of it has to close the dialog, or the call would not return; no watchdog runs in this
    // test.
    WhenModal([&](QDialog *dialog) {
      auto *picker = static_cast<TfrmSelectImage *>(dialog);
      listEnabledAtStart = picker->lvImages->isEnabled();
      EXPECT_EQ(picker->SelectedIndex(), 1) << c.name;
      picker->lvImages->setCurrentRow(2);
      if (c.overrideMode)
        picker->cbOverrideDisplayStyle->setChecked(c.check);
      // The conversion to QString makes this a comparison of text; two plain char pointers would
      // be compared by address.
      if (QString(c.leave) == "ok")
        picker->btnOK->click();
      else if (QString(c.leave) == "remove")
        picker->btnRemove->click();
      else
        picker->reject();
    });
    EXPECT_EQ(SelectSoilImage(images, index, override, c.overrideMode), c.result) << c.name;
    // All cases start at index 1 and select row 2. Cancel must leave 1 in place, while Remove and
    // an unchecked override box both give -1.
    EXPECT_EQ(index, c.result ? c.index : 1) << c.name;
    EXPECT_EQ(override, c.override) << c.name;
    // The list is locked only in override mode with the box unchecked at the start, which here is
    // the "cancel" case alone.
    EXPECT_EQ(listEnabledAtStart, !c.overrideMode || c.startChecked) << c.name;
  }
}

} // namespace

namespace
{

// A server role that may read but not write: the refusal reaches the user and the dialog stays.
class ReadOnlyRoleTest : public EditorTest
{
};

TEST_P(ReadOnlyRoleTest, RefusedWriteShowsTheServersReasonAndKeepsTheDialogOpen)
{
  TdbModule &writer = openModule();
  QImage red(240, 120, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(writer.AppendImage(&red));
  // Roles belong to the whole server and not to one database, so a random part keeps runs from
  // colliding. The leading letters make the name valid in SQL without quotes.
  const QString role = "ro" + QUuid::createUuid().toString(QUuid::Id128).left(12);
  ASSERT_TRUE(testdb::serverAdmin({"CREATE ROLE " + role + " LOGIN"}));
  // The grant covers only tables that exist now, so it has to follow the creation of the schema in
  // SetUp. It runs on the test's own connection because table rights belong to one database.
  fixture({"GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + role});
  TConnectionSettings settings = fresh.Settings;
  settings.ServerUserName = role;
  module.reset();
  // These are the steps of openModule, repeated by hand because that method opens with the
  // fixture's own settings and not with those of the restricted role.
  globals = std::make_unique<TTabulonGlobals>(TTabulonStartup{});
  module = std::make_unique<TdbModule>(settings, globals->LayerProperties.get(), nullptr);
  module->Globals = globals.get();
  ASSERT_TRUE(module->OpenDatabase()) << module->LastError.toStdString();
  ASSERT_EQ(globals->DisplayStyleImages->Count(), 1);

  TfrmImageManager dialog(*module, *globals->DisplayStyleImages);
  dialog.lvImages->setCurrentRow(0);
  QTest::mouseClick(dialog.btnClear, Qt::LeftButton);
  // The question asked by Clear is dropped from the record, so the single message counted below is
  // the server's refusal.
  interaction.shown.clear();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_TRUE(interaction.shown[0].text.contains("permission denied", Qt::CaseInsensitive))
      << interaction.shown[0].text.toStdString();
  // The tile still counts as changed, so the user's edit is not lost with the failed write.
  EXPECT_TRUE(dialog.TileChanged(0));
  module.reset();
  // PostgreSQL refuses to drop a role that still holds rights, so they are revoked first, on the
  // connection that granted them.
  fixture({"REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role});
  testdb::serverAdmin({"DROP ROLE " + role});
}

// Only the server backend runs this test, because it depends on CREATE ROLE and GRANT.
INSTANTIATE_TEST_SUITE_P(Server, ReadOnlyRoleTest, testing::Values(TDatabaseBackend::PostgreSQL),
                         testdb::backendName);

} // namespace
