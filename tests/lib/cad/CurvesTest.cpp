// Ellipses and splines: their course, and a DXF written with them that a strict reader audits clean,
// that holds each as its kind and that is read back with the same kinds.
#include "CadApi.h"
#include "CadCurves.h"
#include "CadEngine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

cad::Entity *curve(cad::Drawing &d, int type, std::vector<cad::Vertex> points, double ratio = 1)
{
  cad::Entity *e = d.addEntity(type);
  e->points = std::move(points);
  e->editMore().ratio = ratio;
  e->editMore().endAngle = type == cad::TypeEllipse ? 360 : 0;
  return e;
}

TEST(Curves, AnEllipseRunsRoundItsAxesAndASplineThroughItsPoints)
{
  cad::Drawing d;
  const cad::Entity *ellipse = curve(d, cad::TypeEllipse, {{1, 1, 0}, {5, 1, 0}}, 0.5);
  const QPolygonF e = cad::curveOf(*ellipse);
  ASSERT_GT(e.size(), 8);
  EXPECT_NEAR(e.front().x(), 5, 1e-9);
  EXPECT_NEAR(e.boundingRect().top(), -1, 1e-2);
  EXPECT_NEAR(e.boundingRect().bottom(), 3, 1e-2);
  const cad::Entity *spline = curve(d, cad::TypeSpline, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  const QPolygonF s = cad::curveOf(*spline);
  for (const cad::Vertex &v : spline->points)
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [&](const QPointF &p) { return p == QPointF(v.x, v.y); }))
        << v.x << "," << v.y;
}

// Runs a script of the strict reader over a file; its output, and whether it exited with 0.
QString ezdxf(const QString &script, const QString &path, bool &ok)
{
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
  ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromUtf8(p.readAll());
}

TEST(Curves, ADxfWithEllipsesAndSplinesPassesTheAuditAndIsReadBackWithTheSameKinds)
{
  QTemporaryDir dir;
  const int h = CadCreate();
  cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(h));
  cad::Entity *whole = curve(d, cad::TypeEllipse, {{0, 0, 0}, {4, 0, 0}}, 0.25);
  // An arc of an ellipse whose minor axis is the longer: the file turns it round.
  cad::Entity *part = curve(d, cad::TypeEllipse, {{10, 0, 0}, {12, 0, 0}}, 1.5);
  part->editMore().startAngle = 30;
  part->editMore().endAngle = 200;
  cad::Entity *spline = curve(d, cad::TypeSpline, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {4, 3, 0}});
  spline->colour = 1;
  CadAddArc(h, 0, 0, 0, 2, 0, 90);
  const QString path = dir.filePath(QStringLiteral("curves.dxf"));
  ASSERT_EQ(CadFileSaveAs(h, 0, path), 1) << CadGetLastError(h).toStdString();

  // The reader's audit finds nothing wrong, and it reads each curve as its kind, passing where
  // the drawing draws it.
  bool ok = false;
  const QString out = ezdxf(QStringLiteral("import sys\n"
                                           "from ezdxf import recover\n"
                                           "doc, auditor = recover.readfile(sys.argv[1])\n"
                                           "for e in doc.modelspace():\n"
                                           "    if e.dxftype() == 'SPLINE':\n"
                                           "        p = list(e.construction_tool().points(e.construction_tool().max_t * i / 6 for i in range(7)))\n"
                                           "        print('SPLINE', ' '.join('%.6f,%.6f' % (v.x, v.y) for v in p))\n"
                                           "    elif e.dxftype() == 'ELLIPSE':\n"
                                           "        v = e.construction_tool().vertices([e.dxf.start_param])\n"
                                           "        print('ELLIPSE', ' '.join('%.6f,%.6f' % (q.x, q.y) for q in v))\n"
                                           "    else:\n"
                                           "        print(e.dxftype())\n"
                                           "sys.exit(1 if auditor.has_errors else 0)\n"),
                            path, ok);
  EXPECT_TRUE(ok) << out.toStdString();
  const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
  QStringList kinds;
  for (const QString &l : lines)
    kinds << l.section(u' ', 0, 0);
  kinds.sort();
  EXPECT_EQ(kinds, (QStringList{"ELLIPSE", "ELLIPSE", "LWPOLYLINE", "SPLINE"})) << out.toStdString();
  // The spline's course runs through the drawing's points (at the ends of its spans), and the
  // ellipses start where the drawing's start.
  const QPolygonF course = cad::curveOf(*spline);
  for (const QString &l : lines) {
    const QStringList parts = l.split(u' ', Qt::SkipEmptyParts);
    if (parts.value(0) == QLatin1String("SPLINE")) {
      const QPointF first(parts[1].section(u',', 0, 0).toDouble(), parts[1].section(u',', 1, 1).toDouble());
      const QPointF middle(parts[4].section(u',', 0, 0).toDouble(), parts[4].section(u',', 1, 1).toDouble());
      EXPECT_NEAR(first.x(), 0, 1e-6);
      EXPECT_NEAR(first.y(), 0, 1e-6);
      // Half way through the knots: the end of the middle span of three, half way along it.
      const QPointF drawn = course[int(course.size() / 2)];
      EXPECT_NEAR(middle.x(), drawn.x(), 1e-6);
      EXPECT_NEAR(middle.y(), drawn.y(), 1e-6);
    } else if (parts.value(0) == QLatin1String("ELLIPSE")) {
      const QPointF start(parts[1].section(u',', 0, 0).toDouble(), parts[1].section(u',', 1, 1).toDouble());
      const QPointF drawn = start.x() < 7 ? cad::curveOf(*whole).front() : cad::curveOf(*part).front();
      EXPECT_NEAR(start.x(), drawn.x(), 1e-6);
      EXPECT_NEAR(start.y(), drawn.y(), 1e-6);
    }
  }

  // Read again, each is of its kind and draws where it did.
  cad::Drawing read;
  ASSERT_TRUE(cad::openFile(read, path)) << read.lastError.toStdString();
  std::map<int, std::vector<const cad::Entity *>> byType;
  for (const cad::Entity *e : read.model()->entities)
    byType[e->type].push_back(e);
  ASSERT_EQ(byType[cad::TypeEllipse].size(), 2u);
  ASSERT_EQ(byType[cad::TypeSpline].size(), 1u);
  EXPECT_EQ(byType[cad::TypePolyline].size(), 1u) << "the arc";
  EXPECT_EQ(byType[cad::TypeSpline][0]->colour, 1);
  const auto same = [](const QPolygonF &a, const QPolygonF &b) {
    if (a.size() != b.size())
      return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (QLineF(a[i], b[i]).length() > 1e-9)
        return false;
    return true;
  };
  EXPECT_TRUE(same(cad::curveOf(*byType[cad::TypeSpline][0]), course));
  for (const cad::Entity *e : byType[cad::TypeEllipse]) {
    const cad::Entity *was = e->points[0].x < 7 ? whole : part;
    const QPolygonF a = cad::curveOf(*e), b = cad::curveOf(*was);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_LT(QLineF(a.front(), b.front()).length(), 1e-9);
    EXPECT_LT(QLineF(a.back(), b.back()).length(), 1e-9);
    EXPECT_NEAR(a.boundingRect().width(), b.boundingRect().width(), 1e-2);
    EXPECT_NEAR(a.boundingRect().height(), b.boundingRect().height(), 1e-2);
  }
  CadDelete(h);
}

// Curves as other programs write them: a spline of control points and knots, weighted, and an
// ellipse seen from below, which runs the other way round.
TEST(Curves, ADxfsControlPointSplinesAndMirroredEllipsesAreReadAsTheirKinds)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("foreign.dxf"));
  bool ok = false;
  const QString out = ezdxf(
      QStringLiteral("import sys, ezdxf\n"
                     "doc = ezdxf.new('R2010')\n"
                     "msp = doc.modelspace()\n"
                     "s = msp.add_rational_spline([(0, 0), (2, 4), (6, 4), (8, 0), (10, 2)], [1, 2, 1, 1, 1], degree=3)\n"
                     "e = msp.add_ellipse((20, 0), major_axis=(4, 0), ratio=0.5, start_param=0, end_param=1.5707963267948966)\n"
                     "e.dxf.extrusion = (0, 0, -1)\n"
                     "doc.saveas(sys.argv[1])\n"
                     "t = s.construction_tool()\n"
                     "for v in t.points([t.max_t * i / 10 for i in range(11)]):\n"
                     "    print('%.9f %.9f' % (v.x, v.y))\n"
                     "for v in e.construction_tool().vertices([0, 1.5707963267948966]):\n"
                     "    print('%.9f %.9f' % (v.x, v.y))\n"),
      path, ok);
  ASSERT_TRUE(ok) << out.toStdString();
  std::vector<QPointF> expected;
  for (const QString &l : out.split(u'\n', Qt::SkipEmptyParts))
    expected.emplace_back(l.section(u' ', 0, 0).toDouble(), l.section(u' ', 1, 1).toDouble());
  ASSERT_EQ(expected.size(), 13u);

  cad::Drawing d;
  ASSERT_TRUE(cad::openFile(d, path)) << d.lastError.toStdString();
  ASSERT_EQ(d.model()->entities.size(), 2u);
  const cad::Entity *spline = nullptr, *ellipse = nullptr;
  for (const cad::Entity *e : d.model()->entities)
    (e->type == cad::TypeSpline ? spline : ellipse) = e;
  ASSERT_TRUE(spline && ellipse && ellipse->type == cad::TypeEllipse);
  // The spline passes close to the curve of its control points, from its first to its last.
  const QPolygonF course = cad::curveOf(*spline);
  EXPECT_LT(QLineF(course.front(), expected.front()).length(), 1e-9);
  EXPECT_LT(QLineF(course.back(), expected[10]).length(), 1e-6);
  for (size_t i = 0; i <= 10; ++i) {
    double nearest = 1e9;
    for (const QPointF &p : course)
      nearest = std::min(nearest, QLineF(p, expected[i]).length());
    EXPECT_LT(nearest, 0.05) << i;
  }
  // The quarter of the mirrored ellipse runs from (24, 0) down to (20, -2).
  const QPolygonF quarter = cad::curveOf(*ellipse);
  const QPointF from = quarter.front(), to = quarter.back();
  EXPECT_TRUE(QLineF(from, expected[11]).length() < 1e-9 || QLineF(to, expected[11]).length() < 1e-9);
  EXPECT_TRUE(QLineF(from, expected[12]).length() < 1e-9 || QLineF(to, expected[12]).length() < 1e-9);
  EXPECT_LT(quarter.boundingRect().top(), -1.9);
  EXPECT_GT(quarter.boundingRect().bottom(), -1e-9);
}

} // namespace
