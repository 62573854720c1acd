// The drawing's scene and window: following the model, painting, picking, snapping, zoom limits,
// the second call set's window and events, and printing.
#include "CadEngine.h"
#include "CadScene.h"
#include "CadTools.h"
#include "CadUiFixture.h"
#include "LcApi.h"
#include "PdfInfo.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace
{

// A window of its own over a new drawing, 400 x 400 pixels showing (0, 0) .. (100, 100).
class View : public ::testing::Test
{
protected:
  // The order matters: a QWidget needs the application, and the window needs both its host widget
  // and the drawing it shows. The final showRect sets the scale of 4 pixels a unit that the pixel
  // distances in the tests rely on.
  void SetUp() override
  {
    CadTestApp();
    host = std::make_unique<QWidget>();
    host->resize(400, 400);
    host->show();
    hDwg = CadCreate();
    hWin = CadWndCreate(hDwg, host.get(), 7, 0, 0, 400, 400);
    view = cad::viewOf(hWin);
    view->showRect(QRectF(0, 0, 100, 100));
  }
  // The window goes before the drawing it shows, and pending events are handled before the next
  // test starts. The host widget is still alive here; it is freed with the fixture.
  void TearDown() override
  {
    CadWndDelete(hWin);
    CadDelete(hDwg);
    QCoreApplication::processEvents();
  }
  cad::DrawingScene &scene() { return *view->drawingScene(); }
  // Syncs the scene with the model first, so the item shows the latest changes. The answer is null
  // when the entity has no item in the scene, as for one moved into a block.
  cad::EntityItem *item(int hEnt)
  {
    scene().sync();
    return scene().itemOf(CadEntityGetID(hEnt));
  }
  QPoint pixel(double x, double y) { return view->mapFromScene(QPointF(x, y)); }
  // Sends the event straight to the viewport, so its effects are complete on return. As in Qt's
  // own events, a release names its button but no longer lists it as held; a move carries no
  // button, so a drag rests on the press sent before it.
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
  {
    QWidget *port = view->viewport();
    QMouseEvent e(type, QPointF(at), port->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(port, &e);
  }
  // The drawing's rectangle rendered into an image, y up, white paper.
  QImage render(const QRectF &source, int size = 400)
  {
    // With y upward, drawing point (x, y) lands at pixel ((x - left) * size / width, (bottom - y)
    // * size / height), where bottom is the rectangle's larger y. For 0 .. 100 at 400 pixels, (25,
    // 20) is at (100, 320).
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    scene().renderDrawing(p, QRectF(0, 0, size, size), source);
    return image;
  }
  // The limit lies above middle grey, so a thin line that antialiasing spreads over two pixel rows
  // can still count as dark.
  static bool dark(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 160; }

  // Made in SetUp, once the application exists.
  std::unique_ptr<QWidget> host;
  int hDwg = 0, hWin = 0;
  cad::CadView *view = nullptr;
};

TEST_F(View, TheSceneFollowsAddsChangesLayersAndErasures)
{
  const int line = CadAddLine(hDwg, 10, 10, 0, 20, 10, 0);
  ASSERT_NE(item(line), nullptr);
  // The rectangle is that of the geometry alone: a level line has height 0, with nothing added for
  // the pen.
  EXPECT_EQ(item(line)->boundingRect(), QRectF(10, 10, 10, 0));
  CadLinePutPoint2(line, 20, 30, 0);
  EXPECT_EQ(item(line)->boundingRect(), QRectF(10, 10, 10, 20));

  const int layer = CadAddLayer(hDwg, QStringLiteral("Top"), 1, 0, 0);
  CadEntityPutLayerID(line, hDwg, CadLayerGetID(layer));
  CadLayerPutLevel(layer, 5);
  // The item's z value is the level of the entity's layer, which is what puts raised layers on
  // top.
  EXPECT_EQ(item(line)->zValue(), 5);
  CadLayerPutVisible(layer, 0);
  EXPECT_FALSE(item(line)->isVisible());
  CadLayerPutVisible(layer, 1);
  EXPECT_TRUE(item(line)->isVisible());

  CadEntityErase(line, 1);
  scene().sync();
  EXPECT_EQ(scene().itemCount(), 0u);
  CadAddCircle(hDwg, 0, 0, 0, 1);
  CadAddCircle(hDwg, 5, 0, 0, 1);
  scene().sync();
  EXPECT_EQ(scene().itemCount(), 2u);
  CadPurge(hDwg, 0);
  scene().sync();
  EXPECT_EQ(scene().itemCount(), 0u);

  // An entity moved into a block leaves the model, and a refused block cycle never shows.
  const int block = CadAddBlock(hDwg, QStringLiteral("B"), 0, 0, 0);
  const int inBlock = CadAddLine(hDwg, 0, 0, 0, 1, 0, 0);
  CadBlockAddEntity(block, inBlock);
  const int ins = CadAddInsBlock(hDwg, CadBlockGetID(block), 50, 50, 0, 1, 0);
  // The insert draws block B, so taking it into B would make the block contain itself. The call
  // answers 0 and the insert stays in the model as the one item counted below.
  EXPECT_EQ(CadBlockAddEntity(block, ins), 0);
  scene().sync();
  EXPECT_EQ(scene().itemCount(), 1u);
  EXPECT_EQ(item(inBlock), nullptr);
}

TEST_F(View, AWindowHoldingTheWholeDrawingPaintsWhatTheIndexPaints)
{
  // A red line on a raised layer, made before the blue line that crosses it; a hidden layer's line;
  // a circle and a text on the standard layer.
  const int top = CadAddLayer(hDwg, QStringLiteral("Top"), 1, 0, 0);
  CadLayerPutLevel(top, 5);
  const int red = CadAddLine(hDwg, 10, 50, 0, 90, 50, 0);
  CadEntityPutLayerID(red, hDwg, CadLayerGetID(top));
  CadEntityPutColor(red, 1);
  CadEntityPutLineWeight(red, 100);
  const int blue = CadAddLine(hDwg, 50, 10, 0, 50, 90, 0);
  CadEntityPutColor(blue, 5);
  CadEntityPutLineWeight(blue, 100);
  const int hidden = CadAddLayer(hDwg, QStringLiteral("Hidden"), 1, 0, 0);
  CadLayerPutVisible(hidden, 0);
  CadEntityPutLayerID(CadAddLine(hDwg, 10, 20, 0, 90, 20, 0), hDwg, CadLayerGetID(hidden));
  CadAddCircle(hDwg, 30, 70, 0, 8);
  CadAddText2(hDwg, QStringLiteral("Label"), 60, 70, 0, 0, 5, 1, 0, 0);
  const QRectF window(0, 0, 100, 100);

  // While something lies outside the window, its paint goes through the index.
  const int far = CadAddLine(hDwg, 1000, 1000, 0, 1010, 1000, 0);
  const QImage indexed = render(window);
  // With the far line gone the window holds the whole drawing, and the two pictures must agree
  // pixel for pixel, including the order of the crossing lines and the hidden layer.
  CadEntityErase(far, 1);
  const QImage whole = render(window);
  EXPECT_TRUE(indexed == whole);

  // Pixel (200, 200) is the crossing at (50, 50). The red line was made first, so it can lie on
  // top here just through its layer's level.
  const QColor crossing = whole.pixelColor(200, 200);
  EXPECT_GT(crossing.red(), 200) << "the raised layer's line lies on top";
  EXPECT_LT(crossing.blue(), 100);
  EXPECT_FALSE(dark(whole, 100, 320)) << "the hidden layer's line is not drawn";
  // 4 pixels a unit, y up: the circle's top (30, 78) is at (120, 88).
  EXPECT_TRUE(dark(whole, 120, 87) || dark(whole, 120, 88) || dark(whole, 120, 89)) << "the circle's top";
}

TEST_F(View, InsertsPaintTheirBlockThroughTheirTransform)
{
  const int block = CadAddBlock(hDwg, QStringLiteral("Marker"), 0, 0, 0);
  const int line = CadAddLine(hDwg, 0, 0, 0, 10, 0, 0);
  CadEntityPutLineWeight(line, 50);
  CadBlockAddEntity(block, line);
  // Scale 2 and a turn of 90 degrees take the block's line (0, 0) .. (10, 0) to (100, 100) ..
  // (100, 120).
  CadAddInsBlock(hDwg, CadBlockGetID(block), 100, 100, 0, 2, 90);
  // 10 pixels a unit: (100, 110) is at (100, 200), (110, 100) at (200, 300).
  const QImage image = render(QRectF(90, 90, 40, 40));
  EXPECT_TRUE(dark(image, 100, 200));
  EXPECT_TRUE(dark(image, 100, 110));
  // The point (110, 100) is where the line would run if the turn were not applied.
  EXPECT_FALSE(dark(image, 200, 300));
  EXPECT_FALSE(dark(image, 100, 50)) << "the line ends at twice the block's length";
}

TEST_F(View, BlocksThatExpandBeyondWhatAViewCanShowAreRefusedWithAMessage)
{
  // Each block inserts the next twice: 64 levels would draw 2^63 lines.
  std::vector<int> blocks;
  for (int k = 0; k < 64; ++k)
    blocks.push_back(CadAddBlock(hDwg, QStringLiteral("B%1").arg(k), 0, 0, 0));
  CadBlockAddEntity(blocks.back(), CadAddLine(hDwg, 0, 0, 0, 1, 0, 0));
  // Filled from the innermost pair outward. Two inserts in each of 63 blocks make 126, and yet the
  // first block stands for 2^63 lines, so the limit must be found without walking the expansion.
  for (int k = 62; k >= 0; --k)
    for (int y : {0, 1})
      CadBlockAddEntity(blocks[size_t(k)], CadAddInsBlock(hDwg, CadBlockGetID(blocks[size_t(k) + 1]), 0, y, 0, 1, 0));
  CadAddInsBlock(hDwg, CadBlockGetID(blocks.front()), 0, 0, 0, 1, 0);
  const QImage image = render(QRectF(-10, -10, 100, 100));
  // Pixel (40, 360) is the drawing's origin, where the innermost line would start: 40 / 4 - 10 = 0
  // and 90 - 360 / 4 = 0.
  EXPECT_FALSE(dark(image, 40, 360)) << "nothing of it is drawn";
  cad::DrawingScene *scene = cad::DrawingScene::of(std::uint32_t(hDwg));
  ASSERT_TRUE(scene);
  EXPECT_TRUE(scene->paintRefusal().contains("expand to more than")) << scene->paintRefusal().toStdString();

  // A drawing of a few nested blocks is drawn as before.
  CadEntityErase(CadBlockGetFirstEntity(blocks[0]), 1);
  CadEntityErase(CadBlockGetFirstEntity(blocks[0]), 1);
  // There is no render in between, so the refusal has to follow the change of the drawing and not
  // wait for the next paint.
  EXPECT_TRUE(scene->paintRefusal().isEmpty());
}

TEST_F(View, WeightZeroStaysOnePixelAtAnyZoom)
{
  const int line = CadAddLine(hDwg, 0, 50, 0, 100, 50, 0);
  CadEntityPutLineWeight(line, 0);
  // Widths 100 and 1 give 4 and 400 pixels a unit. A weight scaled with the drawing would grow a
  // hundredfold between them.
  for (double width : {100.0, 1.0}) {
    const QImage image = render(QRectF(50 - width / 2, 50 - width / 2, width, width));
    int darkRows = 0;
    for (int y = 0; y < image.height(); ++y)
      darkRows += dark(image, 200, y) ? 1 : 0;
    // Two rows are allowed because y = 50 falls on the border between pixel rows 199 and 200,
    // where one pixel's width can darken both.
    EXPECT_GE(darkRows, 1) << width;
    EXPECT_LE(darkRows, 2) << width;
  }
}

TEST_F(View, PicksWithinThreePixelsUsingTheSceneIndex)
{
  const int line = CadAddLine(hDwg, 10, 50, 0, 90, 50, 0);
  CadAddCircle(hDwg, 50, 80, 0, 5);
  const QPoint on = pixel(50, 50);
  // Two pixels off the line is within reach of the pick and six is beyond it; both are counted in
  // pixels, not in drawing units.
  EXPECT_EQ(CadGetEntityByPoint(hDwg, on.x(), on.y() + 2), line);
  EXPECT_EQ(CadGetEntityByPoint(hDwg, on.x(), on.y() + 6), 0);
  const QPoint rim = pixel(55, 80);
  EXPECT_NE(CadGetEntityByPoint(hDwg, rim.x() + 1, rim.y()), 0);
  const QPoint inside = pixel(50, 80);
  EXPECT_EQ(CadGetEntityByPoint(hDwg, inside.x(), inside.y()), 0) << "an open circle is picked on its rim";
}

TEST_F(View, EverythingUnderAPixelComesTopmostFirst)
{
  // A filled rectangle, then a line across it, and a line made earlier on a layer sorted above.
  const int rect = CadAddRect(hDwg, 50, 50, 0, 40, 20, 0);
  CadEntityPutFilled(rect, 1);
  const int across = CadAddLine(hDwg, 20, 50, 0, 80, 50, 0);
  const int top = CadAddLayer(hDwg, QStringLiteral("Top"), 7, 0, 0);
  CadLayerPutLevel(top, 5);
  const int above = CadAddLine(hDwg, 50, 20, 0, 50, 80, 0);
  CadEntityPutLayerID(above, hDwg, CadLayerGetID(top));
  CadAddLine(hDwg, 0, 90, 0, 100, 90, 0); // elsewhere
  const QPoint centre = pixel(50, 50);
  // The line on the layer of level 5 comes first; the other two share a layer, and there the one
  // made later lies above the one made earlier.
  EXPECT_EQ(CadGetEntitiesByPoint(hDwg, centre.x(), centre.y()), (std::vector<int>{above, across, rect}));
  EXPECT_EQ(CadGetEntityByPoint(hDwg, centre.x(), centre.y()), above);
  // Inside the rectangle but 20 pixels from one line and 40 from the other, so the rectangle
  // answers alone, and does so away from its outline because it is filled.
  const QPoint inside = pixel(40, 55);
  EXPECT_EQ(CadGetEntitiesByPoint(hDwg, inside.x(), inside.y()), (std::vector<int>{rect}));
  const QPoint outside = pixel(10, 10);
  EXPECT_TRUE(CadGetEntitiesByPoint(hDwg, outside.x(), outside.y()).empty());
}

TEST_F(View, AManyEntityIndexAnswersAsTheModelAfterMovesAndErasures)
{
  // Enough short lines for the index to lay them in cells of their spacing, with a long one and a
  // ray among them.
  std::vector<int> lines;
  // Sixty columns and fifty rows at a spacing of 10; line i starts at column i % 60 and row i /
  // 60. Together with the long line and the ray that makes the 3002 items expected below.
  for (int i = 0; i < 3000; ++i) {
    const double x = (i % 60) * 10.0, y = (i / 60) * 10.0;
    lines.push_back(CadAddLine(hDwg, x, y, 0, x + 2, y + 1, 0));
  }
  // Runs at y = 255, between the rows at 250 and 260, so a pick on it cannot meet a short line.
  const int longLine = CadAddLine(hDwg, -5, 255, 0, 605, 255, 0);
  CadAddRay(hDwg, 0, 0, 0, 1, 1, 0);
  ASSERT_EQ(scene().itemCount(), 3002u);

  const auto inside = [&](const QRectF &r) {
    std::set<int> ids;
    for (const cad::Entity *e : scene().entitiesInside(r))
      ids.insert(e->id);
    return ids;
  };
  // The same question answered without the index, by testing the bounds of every entity in the
  // model block. It has to keep the rule of entitiesInside: the whole of the bounds must lie in
  // the rectangle, edges included.
  const auto expectedInside = [&](const QRectF &r) {
    std::set<int> ids;
    for (const auto &[id, e] : scene().drawing()->entities)
      if (const QRectF b = cad::entityBounds(*scene().drawing(), *e);
          e->blockId == scene().drawing()->modelBlock && b.left() >= r.left() && b.right() <= r.right() &&
          b.top() >= r.top() && b.bottom() <= r.bottom())
        ids.insert(id);
    return ids;
  };
  // Picks with a box 0.4 units wide around the point and answers the entity's id, or 0 when
  // nothing is hit.
  const auto pickAt = [&](double x, double y) {
    const cad::Entity *e = scene().entityAt(QRectF(x - 0.2, y - 0.2, 0.4, 0.4));
    return e ? e->id : 0;
  };
  const auto idOf = [](int hEnt) { return CadEntityGetID(hEnt); };

  for (const QRectF &r : {QRectF(-1, -1, 30, 30), QRectF(95, 95, 103, 57), QRectF(-10, 250, 620, 10)})
    EXPECT_EQ(inside(r), expectedInside(r));
  // Index 630 is column 30 of row 10, the line (300, 100) .. (302, 101), and the pick is at its
  // middle.
  EXPECT_EQ(pickAt(301, 100.5), idOf(lines[10 * 60 + 30]));
  EXPECT_EQ(pickAt(400, 255), idOf(longLine));

  // A line moved far from its cell, and one erased.
  CadLinePutPoint2(lines[0], 505, 405, 0);
  CadEntityErase(lines[61], 1);
  EXPECT_EQ(pickAt(505, 405), idOf(lines[0]));
  EXPECT_EQ(pickAt(252.5, 202.5), idOf(lines[0])) << "halfway along the moved line";
  EXPECT_EQ(pickAt(11, 10.5), 0) << "the erased line";
  // The moved line has left the small rectangle and fits wholly into the large one, which reaches
  // to (509, 409).
  for (const QRectF &r : {QRectF(-1, -1, 30, 30), QRectF(-1, -1, 510, 410)})
    EXPECT_EQ(inside(r), expectedInside(r));
}

TEST_F(View, SnapKindsFindTheirPoints)
{
  CadAddLine(hDwg, 10, 10, 0, 50, 10, 0);
  CadAddLine(hDwg, 30, 0, 0, 30, 40, 0);
  CadAddCircle(hDwg, 70, 70, 0, 10);
  CadAddPoint(hDwg, 80, 20, 0);
  CadSnapPutOn(hDwg, 1);
  struct Case {
    int mode;
    QPointF near, expected;
  };
  for (const Case &c :
       {Case{1, {80.5, 20.5}, {80, 20}}, Case{2, {49.5, 10.6}, {50, 10}}, Case{4, {30.5, 19.6}, {30, 20}},
        Case{8, {70.5, 70.5}, {70, 70}}, Case{16, {45, 10.8}, {45, 10}}, Case{32, {30.6, 10.7}, {30, 10}},
        Case{16, {70, 80.6}, {70, 80}}}) {
    // One bit is set at a time, so no other kind of snap can supply the point. In turn they give
    // the point entity, a line's end, its middle, the circle's centre, the nearest place on a
    // curve, and the crossing of two lines.
    CadSnapPutMode(hDwg, c.mode);
    double x = 0, y = 0;
    ASSERT_TRUE(CadSnapPoint(hWin, c.near.x(), c.near.y(), &x, &y)) << c.mode;
    EXPECT_NEAR(x, c.expected.x(), 1e-9) << c.mode;
    EXPECT_NEAR(y, c.expected.y(), 1e-9) << c.mode;
  }
  // Perpendicular: the foot from the command's last point.
  CadSnapPutMode(hDwg, 64);
  const QPointF from(20, 30);
  QPointF out;
  // This call is used because it takes the point the perpendicular is dropped from. From (20, 30)
  // onto the line y = 10 the foot is (20, 10).
  ASSERT_TRUE(cad::snapPoint(*view, QPointF(20.5, 10.5), &from, out));
  EXPECT_NEAR(out.x(), 20, 1e-9);
  EXPECT_NEAR(out.y(), 10, 1e-9);
  // With snapping switched off the mode stays set, but the call must find nothing and say so by
  // its result.
  CadSnapPutOn(hDwg, 0);
  double x = 0, y = 0;
  EXPECT_FALSE(CadSnapPoint(hWin, 49.5, 10.5, &x, &y));
}

TEST_F(View, AClickInALineCommandTakesTheSnappedEnd)
{
  CadAddLine(hDwg, 10, 10, 0, 50, 10, 0);
  CadSnapPutOn(hDwg, 1);
  CadSnapPutMode(hDwg, 2);
  ASSERT_EQ(CadExecute(hDwg, hWin, 205), 1);
  // Off the end by 0.4 and 0.6 units, which is about 2 pixels each way and so within reach of the
  // snap.
  const QPoint near = pixel(50.4, 10.6);
  mouse(QEvent::MouseButtonPress, near);
  mouse(QEvent::MouseButtonRelease, near);
  view->commandText(QStringLiteral("50,40"));
  // The empty text ends the command, so the line from the click to (50, 40) is the last entity
  // made.
  view->commandText(QString());
  const int drawn = GetLastEntityOfCurrentLayer(hDwg);
  double x, y, z;
  CadLineGetPoint1(drawn, &x, &y, &z);
  // Compared exactly: the snapped point has to be the stored end of the other line, while a point
  // worked out from the pixel would be a fraction of a unit off.
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 10);
}

TEST_F(View, ZoomIsClampedSoNothingOverflows)
{
  // Far smaller than the view may show; the width must stop at about 1e-9 units. The huge
  // rectangle below must likewise stop at 2e12 and keep a finite centre.
  view->showRect(QRectF(1, 1, 1e-15, 1e-15));
  EXPECT_GE(view->visibleRect().width(), 0.5e-9);
  view->showRect(QRectF(-1e20, -1e20, 2e20, 2e20));
  EXPECT_LE(view->visibleRect().width(), 2e12);
  EXPECT_TRUE(std::isfinite(view->visibleRect().center().x()));
  view->showRect(QRectF(0, 0, 100, 100));
  EXPECT_NEAR(view->visibleRect().center().x(), 50, 1e-6);
  // Command 103 halves the width shown and 105 doubles it again: 100, 50, 100.
  CadExecute(hDwg, hWin, 103);
  EXPECT_NEAR(view->visibleRect().width(), 50, 1e-6);
  CadExecute(hDwg, hWin, 105);
  EXPECT_NEAR(view->visibleRect().width(), 100, 1e-6);
}

// The second call set: its window, its events and their properties.
class LcWindow : public View
{
protected:
  // The base fixture comes first because it makes the application and the host widget. Then view
  // is pointed at the second window, so the inherited pixel() and mouse() act on that one, while
  // the first window lives on until the base's TearDown.
  void SetUp() override
  {
    View::SetUp();
    lcWin = lcCreateWindow(host.get(), 783);
    lcWndResize(lcWin, 0, 0, 400, 400);
    lcDrw = lcCreateDrawing();
    lcDrwNew(lcDrw, QStringLiteral("map"), lcWin);
    view = cad::viewOf(lcWin);
    model = lcPropGetHandle(lcWin, 323);
    for (int kind : {106, 108, 109, 119, 132, 151, 163})
      lcEventSetProc(
          kind,
          [this](int ev) {
            // The properties are copied while the event is being handled, so a test can look at
            // them afterwards without the event's handle.
            Seen s;
            for (int id : {12001, 12004, 12005, 12006, 12022, 12023})
              s.props[id] = lcPropGetInt(ev, id);
            s.x = lcPropGetFloat(ev, 12021);
            s.y = lcPropGetFloat(ev, 12022);
            seen.push_back(s);
          },
          0, 0);
  }
  // The handlers hold this fixture's address, so they are taken off before anything is deleted; an
  // event raised by the deletions would otherwise still write into it.
  void TearDown() override
  {
    for (int kind : {106, 108, 109, 119, 132, 151, 163})
      lcEventSetProc(kind, nullptr, 0, 0);
    lcDeleteWindow(lcWin);
    lcDeleteDrawing(lcDrw);
    View::TearDown();
  }
  struct Seen {
    std::map<int, int> props;
    double x = 0, y = 0;
  };
  // Searches from the newest event back and answers null if none of that kind has come. Property
  // 12001 holds the kind. The pointer leads into the vector and may go stale with the next event,
  // so call this anew instead of keeping it.
  const Seen *last(int kind) const
  {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->props.at(12001) == kind)
        return &*it;
    return nullptr;
  }
  int lcWin = 0, lcDrw = 0, model = 0;
  std::vector<Seen> seen;
};

TEST_F(LcWindow, ZoomAllShowsTheExtentsAndTheCursorPicks)
{
  ASSERT_NE(model, 0);
  const int line = lcBlockAddLine(model, 1000, 2000, 1400, 2300);
  ASSERT_NE(last(132), nullptr);
  EXPECT_EQ(last(132)->props.at(12006), model);
  EXPECT_EQ(last(132)->props.at(12005), lcDrw);
  // An empty rectangle asks for the drawing's extents. They must be shown whole, with the width
  // below 1000 for a drawing 400 wide.
  ASSERT_EQ(lcWndZoomRect(lcWin, 0, 0, 0, 0), 1);
  const QRectF shown = view->visibleRect();
  EXPECT_TRUE(shown.contains(QRectF(1000, 2000, 400, 300))) << shown.width();
  EXPECT_LT(shown.width(), 1000);

  // The middle of the line. The pick then takes -1, -1 for its place, which stands for where the
  // cursor was last seen, so the move has to come first.
  mouse(QEvent::MouseMove, pixel(1200, 2150));
  EXPECT_EQ(lcWndGetEntByPoint(lcWin, -1, -1), line);
  // A corner of the line's bounding rectangle, but far from the line itself, so a pick by bounds
  // alone would wrongly answer it.
  mouse(QEvent::MouseMove, pixel(1000, 2300));
  EXPECT_EQ(lcWndGetEntByPoint(lcWin, -1, -1), 0);
}

TEST_F(LcWindow, MouseSnapSelectionAndGripEventsArriveWithTheirProperties)
{
  const int line = lcBlockAddLine(model, 10, 50, 90, 50);
  view->showRect(QRectF(0, 0, 100, 100));
  const QPoint at = pixel(50, 50);
  mouse(QEvent::MouseButtonPress, at, Qt::RightButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::RightButton);
  ASSERT_NE(last(109), nullptr);
  EXPECT_EQ(last(109)->props.at(12004), lcWin);
  // One pixel is a quarter of a unit in this view, so half a unit leaves room for the rounding to
  // whole pixels.
  EXPECT_NEAR(last(109)->x, 50, 0.5);
  EXPECT_NEAR(last(109)->y, 50, 0.5);

  // A left click on the line selects it.
  mouse(QEvent::MouseButtonPress, at);
  mouse(QEvent::MouseButtonRelease, at);
  ASSERT_NE(last(106), nullptr);
  ASSERT_NE(last(151), nullptr);
  EXPECT_EQ(last(151)->props.at(12023), 1);
  EXPECT_EQ(lcBlockGetFirstSel(model), line);

  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &dbl);
  ASSERT_NE(last(108), nullptr);

  // Setting the property must raise event 119 with the new value in the low 16 bits of property
  // 12022. It goes back to 0 afterwards so that it has no part in the drag below.
  lcPropPutInt(lcWin, 360, 0x0205);
  ASSERT_NE(last(119), nullptr);
  EXPECT_EQ(last(119)->props.at(12022) & 0xFFFF, 0x0205);
  lcPropPutInt(lcWin, 360, 0);

  // Dragging the selected line's end is a grip drag.
  const QPoint end = pixel(90, 50), to = pixel(90, 70);
  mouse(QEvent::MouseButtonPress, end);
  mouse(QEvent::MouseMove, to);
  mouse(QEvent::MouseButtonRelease, to);
  ASSERT_NE(last(163), nullptr);
  EXPECT_NEAR(last(163)->y, 70, 0.5);
  double x, y, z;
  CadLineGetPoint2(line, &x, &y, &z);
  EXPECT_NEAR(y, 70, 0.5);
}

TEST_F(View, PrintedPdfHoldsTheTextsAndTheLinesWhereTheModelHasThem)
{
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("drawing.pdf"));
  // A cross through (50, 50) in a square drawing, and a label.
  CadEntityPutLineWeight(CadAddLine(hDwg, 0, 50, 0, 100, 50, 0), 50);
  CadEntityPutLineWeight(CadAddLine(hDwg, 50, 0, 0, 50, 100, 0), 50);
  CadAddRect(hDwg, 50, 50, 0, 100, 100, 0);
  CadAddText2(hDwg, QStringLiteral("Borehole B7"), 10, 80, 0, 0, 5, 1, 0, 0);
  {
    // The writer lives in a block of its own because the file is complete once it is destroyed;
    // the text and the picture are read after that.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QString error;
    ASSERT_TRUE(CadPrintTo(hWin, &writer, true, &error)) << error.toStdString();
  }
  EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Borehole B7")));

  QProcess ppm;
  // Turns the page into a picture at 50 dots an inch. With -singlefile no page number is added to
  // the name, so the result is page.png.
  ppm.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(ppm.waitForFinished(60000));
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  // The drawing (with its 2 % margin) fills the page's width and sits in the middle of its height.
  const double k = page.width() / 104.0;
  const double top = (page.height() - 104.0 * k) / 2;
  // Follows the same layout for one point: the left margin is added to x, and y is counted down
  // from 102, the drawing's top edge with its margin.
  auto at = [&](double x, double y) {
    return QPoint(int(std::lround((x + 2) * k)), int(std::lround(top + (102 - y) * k)));
  };
  // Looks at the 3 x 3 pixels around the place, which absorbs the rounding of the page size and of
  // the point.
  auto darkNear = [&](QPoint p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (qGray(page.pixel(p.x() + dx, p.y() + dy)) < 160)
          return true;
    return false;
  };
  EXPECT_TRUE(darkNear(at(25, 50)));
  EXPECT_TRUE(darkNear(at(50, 25)));
  // The empty spots are taken from the two lower quarters, since the label stands in the upper
  // left one.
  EXPECT_FALSE(darkNear(at(25, 25)));
  EXPECT_FALSE(darkNear(at(75, 25)));
}

TEST_F(View, APrintoutThatCannotBeWrittenSaysWhy)
{
  QTemporaryDir dir;
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The folder in this path is an ordinary file, so the printout cannot be created there whatever
  // rights the user running the test has.
  printer.setOutputFileName(dir.filePath(QStringLiteral("plain/out.pdf")));
  QString error;
  EXPECT_FALSE(CadPrintTo(hWin, &printer, true, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("out.pdf"))) << error.toStdString();
}

TEST_F(View, NavigatorAndMagnifierShowTheActiveDrawing)
{
  CadAddCircle(hDwg, 50, 50, 0, 20);
  // The navigator takes the drawing of the window with the focus, so the focus is set before it is
  // created.
  CadWndSetFocus(hWin);
  CadNavCreate(host.get(), 0, 0, 200, 200, 1536);
  EXPECT_EQ(CadNavGetParam(4), 1);
  auto *nav = qobject_cast<QGraphicsView *>(CadNavWidget());
  ASSERT_NE(nav, nullptr);
  // It is another view on the same scene and not a copy, so it needs no updating of its own.
  EXPECT_EQ(nav->scene(), view->scene());
  CadNavWidget()->hide();
  EXPECT_EQ(CadNavGetParam(4), 0);

  CadMagPutShow(1);
  CadMagPutPos(3);
  CadMagPutSize(100);
  // The loupe magnifies what is under the cursor, and (70, 50) lies on the rim of the circle of
  // radius 20 around (50, 50).
  mouse(QEvent::MouseMove, pixel(70, 50));
  const QImage shot = view->viewport()->grab().toImage();
  // These settings take no window handle, so they would outlast the test; they are put back for
  // the tests that follow.
  CadMagPutShow(0);
  CadMagPutSize(200);
  CadMagPutPos(0);
  // The loupe's frame in the right top corner, magnifying the circle's rim under the cursor.
  EXPECT_LT(qGray(shot.pixel(shot.width() - 100, 50)), 200);
  int darkInLoupe = 0;
  // Two pixels are left out at either side so that the loupe's own frame is not counted as the
  // magnified rim.
  for (int x = shot.width() - 98; x < shot.width() - 2; ++x)
    darkInLoupe += qGray(shot.pixel(x, 50)) < 160 ? 1 : 0;
  EXPECT_GE(darkInLoupe, 1);
}

} // namespace

TEST_F(View, APrintoutOfTheExtentsHoldsTextsThatReachBeyondTheirInsertionPoints)
{
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
  CadAddLine(hDwg, 0, 0, 0, 100, 0, 0);
  // Right-aligned at the drawing's left edge and left-aligned at its right edge, as grid labels are.
  CadAddText2(hDwg, QStringLiteral("Left 12.00"), 0, 0, 0, 2, 5, 1, 0, 0);
  CadAddText2(hDwg, QStringLiteral("Right 14.00"), 100, 0, 0, 0, 5, 1, 0, 0);
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QString error;
    ASSERT_TRUE(CadPrintTo(hWin, &writer, true, &error)) << error.toStdString();
  }
  const QString text = PdfText(pdf);
  // Both texts run outwards from the line's ends. Extents made of the insertion points alone would
  // leave them partly or wholly beyond the page.
  EXPECT_TRUE(text.contains(QStringLiteral("Left 12.00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Right 14.00"))) << text.toStdString();
}

// Points of a shapefile take the drawing's point style, and its areas are outlines over a light
// fill: a map read from shapefiles once showed one-pixel dots and opaque black areas.
TEST_F(View, ShapefilePointsTakeThePointStyleAndAreasALightFillUnderTheirOutline)
{
  QTemporaryDir dir;
  {
    const int source = CadCreate();
    CadAddPoint(source, 50, 50, 0);
    // The vertices are gathered in a list that belongs to no drawing, so it is emptied before the
    // square is put into it; the polyline made from them then becomes the hatch's path.
    CadClearVertices();
    for (const auto &[x, y] : {std::pair{10.0, 10.0}, {30.0, 10.0}, {30.0, 30.0}, {10.0, 30.0}})
      CadAddVertex(x, y, 0);
    CadAddHatchPath(source, CadAddPolyline(source, 0, 1));
    CadAddHatch(source, QString(), QString(), 1, 0);
    // One save gives a file for each kind of geometry, map_points.shp and map_polygons.shp, which
    // are opened one after the other below.
    ASSERT_EQ(CadFileSaveAs(source, 0, dir.filePath("map.shp")), 1) << CadGetLastError(source).toStdString();
    CadDelete(source);
  }
  ASSERT_EQ(CadFileOpen(hDwg, 0, dir.filePath("map_points.shp")), 1) << CadGetLastError(hDwg).toStdString();
  scene().sync();
  // 400 pixels over 100 units: the point stands at pixel (200, 200).
  auto darkAround = [](const QImage &image, int radius) {
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        n += dark(image, 200 + dx, 200 + dy);
    return n;
  };
  const QImage dot = render(QRectF(0, 0, 100, 100));
  EXPECT_GE(darkAround(dot, 2), 4) << "the default point is a dot wider than a pixel";
  cad::Drawing *drawing = cad::drawingByHandle(std::uint32_t(hDwg));
  drawing->pointMode = 3 | 32; // a cross in a circle
  drawing->pointSize = 4;      // 16 pixels
  scene().sync();
  const QImage symbol = render(QRectF(0, 0, 100, 100));
  // The 19 x 19 square less the 9 x 9 one leaves a ring from 5 to 9 pixels out, and a circle of
  // radius 8 runs wholly within it.
  EXPECT_GT(darkAround(symbol, 9) - darkAround(symbol, 4), 20) << "the circle of the style, 8 pixels out";

  ASSERT_EQ(CadFileOpen(hDwg, 0, dir.filePath("map_polygons.shp")), 1) << CadGetLastError(hDwg).toStdString();
  scene().sync();
  const QImage area = render(QRectF(0, 0, 100, 100));
  // The square (10, 10) .. (30, 30) covers pixels 40 .. 120 across and 280 .. 360 down.
  const int inside = qGray(area.pixel(80, 320));
  EXPECT_GT(inside, 160) << "the fill is light";
  EXPECT_LT(inside, 255) << "the fill is there";
  EXPECT_TRUE(dark(area, 40, 320) || dark(area, 41, 320) || dark(area, 39, 320)) << "the outline is drawn";
}

// The extents know a text by what it covers on paper; texts plainly inside the drawing need not be
// measured for that, and those near its edges, in every alignment and turn, must still count.
TEST_F(View, TheExtentsHoldWhatEveryTextCovers)
{
  CadAddLine(hDwg, 0, 0, 0, 100, 60, 0);
  struct Case {
    const char *text;
    double x, y;
    int alignment;
    double height, widthFactor, angle;
  };
  const Case cases[] = {
      {"Left 12.00", 0, 0, 2, 5, 1, 0},            // right-aligned at the left edge
      {"Right 14.00", 100, 30, 0, 5, 1, 0},        // from the right edge outwards
      {"Top", 50, 60, 6, 4, 1, 0},                 // hanging from the top edge
      {"Turned", 99, 1, 0, 3, 1, 90},              // up along the right edge
      {"Backwards", 1, 59, 0, 2, 1, 200},          // out past the left edge and the top
      {"Wide", 98, 50, 4, 2, 3, 0},                // stretched out of the right edge
      {"In the middle", 50, 30, 4, 0.5, 1, 0},     // well inside
      {"Tab\tstop", 95, 10, 0, 2, 1, 0},           // measured whatever its place
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", 96, 20, 0, 3, 1, 0}, // beyond Latin-1: measured
  };
  for (const Case &c : cases)
    CadAddText2(hDwg, QString::fromUtf8(c.text), c.x, c.y, 0, c.alignment, c.height, c.widthFactor, c.angle, 0);
  const cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(hDwg));
  // Uniting with a null rectangle gives the other one, so the first entity sets the start. The
  // expected extents come from the bounds of every text, without the shortcut being tested.
  QRectF expected;
  for (const cad::Entity *e : d.model()->entities)
    expected = expected.united(e->type == cad::TypeLine ? QRectF(0, 0, 100, 60) : cad::entityBounds(d, *e));
  QRectF extents;
  ASSERT_TRUE(scene().extents(extents));
  EXPECT_NEAR(extents.left(), expected.left(), 1e-9);
  EXPECT_NEAR(extents.right(), expected.right(), 1e-9);
  EXPECT_NEAR(extents.top(), expected.top(), 1e-9);
  EXPECT_NEAR(extents.bottom(), expected.bottom(), 1e-9);
  // Guards the test itself: if no text reached beyond the line, extents that ignored texts would
  // pass too.
  EXPECT_LT(expected.left(), 0) << "a text reaches out of the lines";
  EXPECT_GT(expected.right(), 100) << "a text reaches out of the lines";
}

// Lines of many pens, with texts and other entities among them, paint exactly as each painted on
// its own in the model's order would.
TEST_F(View, LinesPaintAsEachOnItsOwnWould)
{
  cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(hDwg));
  cad::LineType *dashes = d.addLineType(QStringLiteral("DASHED"));
  dashes->pattern = {4, -2};
  cad::Layer *redLayer = d.addLayer(QStringLiteral("Red"));
  redLayer->colour = 1;
  redLayer->weight = 50;
  cad::Layer *dashedLayer = d.addLayer(QStringLiteral("Dashed"));
  dashedLayer->colour = 3;
  dashedLayer->lineTypeId = dashes->id;
  for (int i = 0; i < 60; ++i) {
    const double y = 2 + i * 1.5;
    // The lines run from (2, y) to (98, 100 - y), so they all cross at (50, 50), where a wrong
    // painting order would show.
    cad::Entity *e = cad::entityByHandle(std::uint32_t(CadAddLine(hDwg, 2, y, 0, 98, 100 - y, 0)));
    ASSERT_NE(e, nullptr);
    // Seven kinds of pen in turn: plain, own colour, layer colour and weight, dashed layer, direct
    // RGB, own weight, and selected for the even numbers. Neighbouring lines thus differ and
    // cannot simply share one pen.
    switch (i % 7) {
    case 1:
      e->colour = 5;
      break;
    case 2:
      e->layerId = redLayer->id;
      break;
    case 3:
      e->layerId = dashedLayer->id;
      break;
    case 4:
      e->hasRgb = true;
      e->rgb = 0x00A000;
      break;
    case 5:
      e->weight = 70;
      break;
    case 6:
      e->selected = i % 2 == 0;
      break;
    default:
      break;
    }
    // Texts after every eleventh line and circles after every thirteenth break up the runs of
    // lines, so their place in the order is checked as well.
    if (i % 11 == 0)
      CadAddText2(hDwg, QStringLiteral("T%1").arg(i), 10, y, 0, 0, 3, 1, 0, 0);
    if (i % 13 == 0)
      CadAddCircle(hDwg, 50, y, 0, 4);
  }
  scene().sync();
  const QRectF source(0, 0, 100, 100);
  const QImage shown = render(source);

  QImage alone(400, 400, QImage::Format_RGB32);
  alone.fill(Qt::white);
  {
    QPainter p(&alone);
    p.setClipRect(QRectF(0, 0, 400, 400), Qt::IntersectClip);
    // The same mapping as render() uses: 4 pixels a unit with y upward, (x, y) at (4x, 400 - 4y).
    p.translate(0, 400);
    p.scale(4, -4);
    cad::PaintContext c;
    // The size of one pixel in drawing units, 100 / 400. It has to agree with the scale above, or
    // widths counted in pixels would come out different from the scene's.
    c.pixel = 0.25;
    c.dpi = alone.logicalDpiX();
    for (const cad::Entity *e : d.model()->entities)
      cad::paintEntity(p, d, *e, c);
  }
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      differ += shown.pixel(x, y) != alone.pixel(x, y) ? 1 : 0;
  // Not one pixel may differ, antialiased edges included. The count, unlike a plain comparison of
  // the images, shows how far apart they are.
  EXPECT_EQ(differ, 0);
}
