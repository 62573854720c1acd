// The Tools dialogs of the editor: the drafting aids shown and set together, a picture of the
// drawing written and read back, a point converted between the drawing and the view, a raster image
// calibrated by two points as one undo step, and the fonts texts can use.
#include "CadCommands.h"
#include "CadEdit.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadTools.h"
#include "CadUiFixture.h"
#include "ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace
{

using ToolDialogs = CadUi;

// Searches by object name and widget class together, so a renamed widget or another class gives
// null. The failed expectation prints the name but does not stop the test, and the null goes back
// to the caller, so a name used here must match the dialog's object name exactly.
template <class W> W *child(QDialog *d, const char *name)
{
  W *w = d->findChild<W *>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Fills the dialog, presses its Ok button as a user would and answers what its error label then
// says; a dialog that stayed open (refusing the values) is cancelled.
QString pressOk(QDialog *dialog, const char *errorLabel)
{
  // Found without a name, so the dialog needs a button box that has an Ok button. click() runs the
  // connected slots before it returns, which is why the error label can be read on the next line.
  auto *buttons = dialog->findChild<QDialogButtonBox *>();
  buttons->button(QDialogButtonBox::Ok)->click();
  const QString error = dialog->findChild<QLabel *>(QString::fromLatin1(errorLabel))->text();
  // An accepted dialog is hidden by the click. One that refused is still visible and has to be
  // closed here, or its modal loop would go on waiting.
  if (dialog->isVisible())
    dialog->reject();
  return error;
}

// Writes the model's entities in their order as text, so that two states can be compared as
// strings: type, id, the x and y of the points, width, height and angle. Twelve significant digits
// hide the last-bit noise of a calculation or a file round trip. Layer, colour and z are left out,
// so a change in those does not show.
QString entities(const cad::Drawing &d)
{
  QString out;
  for (const cad::Entity *e : d.model()->entities) {
    out += QStringLiteral("%1 #%2").arg(e->type).arg(e->id);
    for (const cad::Vertex &v : e->points)
      out += QStringLiteral(" (%1,%2)").arg(v.x, 0, 'g', 12).arg(v.y, 0, 'g', 12);
    out += QStringLiteral(" w%1 h%2 a%3\n")
               .arg(e->width, 0, 'g', 12)
               .arg(e->height, 0, 'g', 12)
               .arg(e->angle, 0, 'g', 12);
  }
  return out;
}

TEST_F(ToolDialogs, DraftingAidsShowAndSetTheGridPolarTrackingAndObjectSnapTogether)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  // A reference to the editor's own settings, so the expectations after each dialog read what the
  // dialog stored and not a copy taken earlier.
  cad::DraftingAids &aids = cad::draftingAids(h);
  // Starting from default values fixes the fields not set below; the unchecked grid box expected
  // in the dialog relies on the grid being off by default.
  aids = cad::DraftingAids{};
  aids.gridX = 2.5;
  aids.polar = true;
  aids.polarAngle = 30;
  // The mode is a set of bits and each snap check box carries the number of its bit: 8 shows as
  // snap8 checked and snap2 clear, and swapping the two in the dialog must give mode 2.
  CadSnapPutMode(h, 8);
  CadSnapPutOn(h, 1);

  // What the dialog shows is what the editor has; the values it takes are what it then has.
  QString error = QStringLiteral("not shown");
  // The handler is set up before the action is triggered, because trigger() does not return until
  // the modal dialog is closed.
  WhenModal([&](QDialog *d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("dlgDraftingAids"));
    EXPECT_FALSE(child<QCheckBox>(d, "chkGrid")->isChecked());
    EXPECT_EQ(child<QLineEdit>(d, "editGridX")->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(child<QCheckBox>(d, "chkPolar")->isChecked());
    EXPECT_EQ(child<QLineEdit>(d, "editPolarAngle")->text(), QStringLiteral("30"));
    EXPECT_TRUE(child<QCheckBox>(d, "snapOn")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "snap8")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "snap2")->isChecked());
    child<QCheckBox>(d, "chkGrid")->setChecked(true);
    child<QLineEdit>(d, "editGridY")->setText(QStringLiteral("4"));
    child<QCheckBox>(d, "chkPolar")->setChecked(false);
    child<QLineEdit>(d, "editPolarAngle")->setText(QStringLiteral("45"));
    child<QCheckBox>(d, "snap8")->setChecked(false);
    child<QCheckBox>(d, "snap2")->setChecked(true);
    error = pressOk(d, "lblDraftingAidsError");
  });
  act(f, "actToolsDraftingAids")->trigger();
  // An empty text tells two things: the handler ran, since the variable began as "not shown", and
  // the dialog took the values.
  EXPECT_EQ(error, QString());
  EXPECT_TRUE(aids.grid);
  // The grid's x spacing was not touched in the dialog, so this checks that the shown text "2.5"
  // is read back as the same number.
  EXPECT_EQ(aids.gridX, 2.5);
  EXPECT_EQ(aids.gridY, 4);
  EXPECT_FALSE(aids.polar);
  EXPECT_EQ(aids.polarAngle, 45);
  EXPECT_EQ(CadSnapGetMode(h), 2);
  EXPECT_EQ(CadSnapGetOn(h), 1);
  // The snap tool bar's check marks follow.
  EXPECT_TRUE(act(f, "actToolsObjSnapEndPoint")->isChecked());
  EXPECT_FALSE(act(f, "actToolsObjSnapCenter")->isChecked());

  // A value that cannot be taken is named and nothing at all is set.
  const struct {
    const char *field;
    const char *text;
    const char *message;
  } bad[] = {
      {"editGridX", "0", "The grid spacing must be a number above zero."},
      {"editGridY", "wide", "The grid spacing must be a number above zero."},
      {"editPolarAngle", "200", "The increment angle must be a number above 0 and at most 180 degrees."},
      {"editPolarAngle", "-5", "The increment angle must be a number above 0 and at most 180 degrees."},
  };
  for (const auto &b : bad) {
    SCOPED_TRACE(b.field);
    WhenModal([&](QDialog *d) {
      // Two valid changes go in beside the bad one. A dialog that stored its fields one by one
      // before checking them would switch the grid off or clear mode 2, and the expectations below
      // would catch it.
      child<QCheckBox>(d, "chkGrid")->setChecked(false);
      child<QCheckBox>(d, "snap2")->setChecked(false);
      // The dialog must open with the editor's values again. Were the "0" of the first row kept,
      // the polar rows would report the grid spacing instead of the angle.
      child<QLineEdit>(d, b.field)->setText(QString::fromLatin1(b.text));
      error = pressOk(d, "lblDraftingAidsError");
    });
    act(f, "actToolsDraftingAids")->trigger();
    EXPECT_EQ(error, QString::fromLatin1(b.message));
    EXPECT_TRUE(aids.grid);
    EXPECT_EQ(aids.gridY, 4);
    EXPECT_EQ(aids.polarAngle, 45);
    EXPECT_EQ(CadSnapGetMode(h), 2);
  }
}

// Looks for a pixel darker than middle grey, so the faint noise that JPEG leaves around lines on
// white does not count. An image without pixels has no ink.
bool hasInk(const QImage &image)
{
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        return true;
  return false;
}

TEST_F(ToolDialogs, MakeRasterWritesThePictureInTheFormatOfItsNameAndRefusesWhatItCannotWrite)
{
  TframeCAD *f = open()->frmCAD;
  const int h = f->hDwg;
  CadAddLine(h, 1, 0, 0, 100, 50, 0);
  CadAddLine(h, 1, 0, 50, 100, 0, 0);
  cad::CadView *view = viewOf(f);
  QTemporaryDir dir;
  // Runs the dialog once and answers its error text, empty when the picture was written. If no
  // dialog appears the answer stays "not shown", which fits neither an empty result nor any
  // message expected below.
  const auto make = [&](const QString &file, const char *w, const char *ht, bool currentView) {
    QString error = QStringLiteral("not shown");
    WhenModal([&](QDialog *d) {
      EXPECT_EQ(d->objectName(), QStringLiteral("dlgMakeRaster"));
      child<QLineEdit>(d, "editRasterFile")->setText(file);
      child<QLineEdit>(d, "editRasterWidth")->setText(QString::fromLatin1(w));
      child<QLineEdit>(d, "editRasterHeight")->setText(QString::fromLatin1(ht));
      child<QRadioButton>(d, currentView ? "rbRasterView" : "rbRasterExtents")->setChecked(true);
      error = pressOk(d, "lblRasterError");
    });
    act(f, "actToolsMakeRaster")->trigger();
    return error;
  };
  // The upper-case .BMP checks that the extension is compared without regard to case, and .jpg
  // that the file then reads as the format named "jpeg".
  const struct {
    const char *name;
    const char *format;
  } good[] = {{"plan.png", "png"}, {"plan.BMP", "bmp"}, {"plan.jpg", "jpeg"}};
  for (const auto &g : good) {
    SCOPED_TRACE(g.name);
    const QString file = dir.filePath(QString::fromLatin1(g.name));
    EXPECT_EQ(make(file, "200", "120", false), QString());
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray(g.format));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    // The size asked for is kept although its shape differs from the drawing's: 200 x 120 against
    // extents of 100 x 50.
    EXPECT_EQ(image.size(), QSize(200, 120));
    EXPECT_TRUE(hasInk(image)) << "the drawing's extents are drawn";
  }
  // The current view, moved off the drawing, is what is written: a white picture.
  view->showRect(QRectF(1000, 1000, 50, 50));
  const QString away = dir.filePath(QStringLiteral("away.png"));
  EXPECT_EQ(make(away, "80", "80", true), QString());
  const QImage blank(away);
  ASSERT_EQ(blank.size(), QSize(80, 80));
  EXPECT_FALSE(hasInk(blank));

  // What cannot be written says why and leaves the file there before as it was.
  const QString kept = dir.filePath(QStringLiteral("kept.png"));
  {
    // The old content is not a picture, so even a truncated or partly written file would differ
    // from it. The enclosing block closes the file before the dialog runs.
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const struct {
    QString file;
    const char *w, *h;
    // Part of the text to expect, matched with contains(). The last row gives just the path, so
    // the reason around it may vary.
    const char *message;
  } bad[] = {
      {dir.filePath(QStringLiteral("plan.gif")), "10", "10",
       "give the file the extension .png, .bmp or .jpg."},
      {kept, "wide", "10", "The width and height must be whole numbers of pixels."},
      {kept, "0", "10", "The picture must be 1 to 20000 pixels wide and high."},
      {kept, "10", "90000", "The picture must be 1 to 20000 pixels wide and high."},
      {QString(), "10", "10", "Name the file the picture is written to."},
      {dir.filePath(QStringLiteral("no/such/folder/plan.png")), "10", "10", "no/such/folder/plan.png"},
  };
  for (const auto &b : bad) {
    SCOPED_TRACE(b.message);
    EXPECT_TRUE(make(b.file, b.w, b.h, false).contains(QString::fromLatin1(b.message)));
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("plan.gif"))));
  QFile old(kept);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old"));
  // Writing a picture leaves no undo step, and neither do the CadAddLine calls above, so the list
  // must still be empty.
  EXPECT_TRUE(drawingOf(f).undo.empty());
}

TEST_F(ToolDialogs, ConvertCoordinatesGivesTheViewsPixelOfADrawingPointAndBack)
{
  TframeCAD *f = open()->frmCAD;
  cad::CadView *view = viewOf(f);
  view->showRect(QRectF(0, 0, 100, 100));
  // The pixel a drawing point is shown at is the one a click there gives back.
  const QPointF p(25, 75);
  const QPointF pixel = cad::drawingToView(*view, p);
  // drawingToView keeps the fraction of a pixel while mapFromScene rounds to whole ones, so the
  // two agree after rounding. The way back starts from the unrounded pixel, which is why it can be
  // held to 1e-9.
  EXPECT_EQ(view->mapFromScene(p), pixel.toPoint());
  const QPointF back = cad::viewToDrawing(*view, pixel);
  EXPECT_NEAR(back.x(), p.x(), 1e-9);
  EXPECT_NEAR(back.y(), p.y(), 1e-9);
  // y grows upward in the drawing and downward in the view.
  EXPECT_LT(cad::drawingToView(*view, QPointF(25, 80)).y(), pixel.y());

  // Direction 0 goes from the drawing to the view and 1 from the view to the drawing. The result
  // is read from its label before the dialog is dismissed.
  const auto convert = [&](int direction, const char *x, const char *y) {
    QString shown;
    WhenModal([&](QDialog *d) {
      EXPECT_EQ(d->objectName(), QStringLiteral("dlgConvertCoordinates"));
      child<QComboBox>(d, "cmbConvertDirection")->setCurrentIndex(direction);
      child<QLineEdit>(d, "editConvertX")->setText(QString::fromLatin1(x));
      child<QLineEdit>(d, "editConvertY")->setText(QString::fromLatin1(y));
      child<QPushButton>(d, "btnConvert")->click();
      shown = child<QLabel>(d, "lblConvertResult")->text();
      d->reject();
    });
    act(f, "actToolsConvertCoordinates")->trigger();
    return shown;
  };
  EXPECT_EQ(convert(0, "25", "75"),
            QStringLiteral("View: %1, %2 pixels").arg(pixel.x(), 0, 'f', 2).arg(pixel.y(), 0, 'f', 2));
  // Six decimals keep the rounding of the typed pixel well below the four decimals expected of the
  // drawing point; the two decimals the dialog shows could disturb them.
  const QString px = QString::number(pixel.x(), 'f', 6), py = QString::number(pixel.y(), 'f', 6);
  EXPECT_EQ(convert(1, px.toLatin1().constData(), py.toLatin1().constData()),
            QStringLiteral("Drawing: 25.0000, 75.0000"));
  EXPECT_EQ(convert(0, "25", "north"), QStringLiteral("X and Y must be numbers."));
  EXPECT_TRUE(drawingOf(f).undo.empty());
}

TEST_F(ToolDialogs, CalibrateMovesTurnsAndScalesTheImageOntoTheTruePointsAsOneUndoStep)
{
  TfrmCAD *form = open();
  TframeCAD *f = form->frmCAD;
  const int h = f->hDwg;
  cad::Drawing &d = drawingOf(f);
  // A picture red on its left half and blue on its right, over (1,1) to (5,3).
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("plan.png"));
  {
    QImage halves(4, 2, QImage::Format_RGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
      for (int x = 2; x < 4; ++x)
        halves.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(halves.save(picture));
  }
  d.imageFiles[1] = picture;
  cad::Entity *image = d.addEntity(cad::TypeImage);
  // The one point is the image's centre: 3 ± 4/2 and 2 ± 2/2 give the corners (1,1) and (5,3).
  image->points = {cad::Vertex{3, 2, 0}};
  image->width = 4;
  image->height = 2;
  image->imageId = 1;
  // The fields were filled in after addEntity, so the change is announced by hand.
  d.notify(cad::Change::Changed, image);
  const int line = CadAddLine(h, 1, 20, 20, 30, 20, 0);
  const QString before = entities(d);
  // Selects exactly one entity, starts the command and types the points in the order it takes
  // them: a point on the image, its true place, a second point, its true place. The status bar's
  // text is the answer.
  const auto calibrate = [&](int selected, std::vector<const char *> points) {
    CadSelClear(h);
    CadSelectEntity(h, selected, 1);
    act(f, "actToolsCalibrate")->trigger();
    for (const char *p : points)
      type(f, QString::fromLatin1(p));
    return form->StatusBar->panelText(1);
  };

  // Bad input says why and leaves the image and the undo list as they were.
  const struct {
    bool image;
    // In the second row the image points coincide, so there is no length to scale from; in the
    // third the true places do, which would shrink the image to nothing.
    std::vector<const char *> points;
    const char *message;
  } bad[] = {
      {false, {"1,1", "10,10", "5,1", "10,18"}, "Select one raster image to calibrate."},
      {true, {"1,1", "10,10", "1,1", "10,18"}, "The two points and their true places must each lie apart"},
      {true, {"1,1", "10,10", "5,1", "10,10"}, "The two points and their true places must each lie apart"},
  };
  for (const auto &b : bad) {
    SCOPED_TRACE(b.message);
    EXPECT_TRUE(
        calibrate(b.image ? int(image->handle) : line, b.points).startsWith(QString::fromLatin1(b.message)));
    // Ends whatever the command may still be waiting for, so the next row starts afresh.
    CadExecute(h, f->hWin, CadCmdCancel);
    EXPECT_EQ(entities(d), before);
    EXPECT_TRUE(d.undo.empty());
  }

  // The image's bottom corners go to (10,10) and (10,18): twice the size, turned a quarter.
  calibrate(int(image->handle), {"1,1", "10,10", "5,1", "10,18"});
  // Looked up again by id, so the checks hold whether the command changes the entity in place or
  // puts another in its stead.
  const cad::Entity *moved = d.entityById(image->id);
  ASSERT_NE(moved, nullptr);
  // The side from (1,1) to (5,1) is (4,0) and becomes (0,8): scale 2, turn 90. The centre lies
  // (2,1) from the first corner; turned that is (-1,2), doubled (-2,4), and added to (10,10) it
  // gives (8,14).
  EXPECT_NEAR(moved->points[0].x, 8, 1e-9);
  EXPECT_NEAR(moved->points[0].y, 14, 1e-9);
  EXPECT_NEAR(moved->width, 8, 1e-9);
  EXPECT_NEAR(moved->height, 4, 1e-9);
  EXPECT_NEAR(moved->angle, 90, 1e-9);
  ASSERT_EQ(d.undo.size(), 1u);
  // It is drawn turned: the red half below the blue one, over x 6 to 10.
  const auto colourAt = [&](const QPointF &p) {
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setWorldTransform(QTransform(5, 0, 0, -5, 0, 100)); // x 0..20, y 20..0
    cad::paintEntity(painter, d, *moved, cad::PaintContext{});
    painter.end();
    return canvas.pixelColor((QTransform(5, 0, 0, -5, 0, 100).map(p)).toPoint());
  };
  EXPECT_EQ(colourAt(QPointF(7, 11)), QColor(Qt::red));
  EXPECT_EQ(colourAt(QPointF(7, 17)), QColor(Qt::blue));
  // The turned image covers x 6 to 10 and y 10 to 18, so (11,15) lies outside. Grown but not
  // turned it would cover x 4 to 12 and y 12 to 16 and colour this point.
  EXPECT_EQ(colourAt(QPointF(11, 15)), QColor(Qt::white));
  {
    cad::Drawing read;
    QString error;
    // The calibrated image, its turn included, must survive being saved and loaded into another
    // drawing.
    ASSERT_TRUE(cad::loadVec(cad::saveVec(d), read, error)) << error.toStdString();
    EXPECT_EQ(entities(read), entities(d));
  }
  CadExecute(h, f->hWin, CadCmdUndo);
  EXPECT_EQ(entities(d), before);
}

TEST_F(ToolDialogs, InstalledFontsListsTheFontsTextsCanUse)
{
  TframeCAD *f = open()->frmCAD;
  EXPECT_TRUE(act(f, "actToolsInstalledFonts")->isEnabled());
  QStringList listed;
  WhenModal([&](QDialog *d) {
    auto *list = child<QListWidget>(d, "lstInstalledFonts");
    for (int i = 0; i < list->count(); ++i)
      listed << list->item(i)->text();
    list->setCurrentRow(0);
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    EXPECT_EQ(child<QLabel>(d, "lblFontSample")->font().family(), listed.value(0));
    d->reject();
  });
  act(f, "actToolsInstalledFonts")->trigger();
  // The project's test fonts are what the system has.
  EXPECT_TRUE(listed.contains(QStringLiteral("DejaVu Sans"))) << listed.join(u',').toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("Liberation Sans"))) << listed.join(u',').toStdString();
  QStringList sorted = listed;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(listed, sorted);
  // With the order checked above, the equal count shows that no family was dropped or listed
  // twice.
  EXPECT_EQ(listed.size(), QFontDatabase::families().size());
}

} // namespace
