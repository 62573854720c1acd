// Ellipses and splines: their course, and a DXF written with them that a strict reader audits clean
// and that holds each as a polyline of its course.
#include "CadApi.h"
#include "CadCurves.h"
#include "CadEngine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

cad::Entity *curve(cad::Drawing &d, int type, std::vector<cad::Vertex> points, double ratio = 1)
{
  cad::Entity *e = d.addEntity(type);
  e->points = std::move(points);
  e->ratio = ratio;
  e->endAngle = type == cad::TypeEllipse ? 360 : 0;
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

TEST(Curves, ADxfWithEllipsesAndSplinesPassesTheAuditAndKeepsThemAsPolylines)
{
  QTemporaryDir dir;
  const int h = CadCreate();
  cad::Drawing &d = *cad::drawingByHandle(std::uint32_t(h));
  curve(d, cad::TypeEllipse, {{0, 0, 0}, {4, 0, 0}}, 0.25);
  curve(d, cad::TypeSpline, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  CadAddArc(h, 0, 0, 0, 2, 0, 90);
  const QString path = dir.filePath(QStringLiteral("curves.dxf"));
  ASSERT_EQ(CadFileSaveAs(h, 0, path), 1) << CadGetLastError(h).toStdString();
  CadDelete(h);

  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                               QStringLiteral("import sys\n"
                                                              "from ezdxf import recover\n"
                                                              "doc, auditor = recover.readfile(sys.argv[1])\n"
                                                              "for e in doc.modelspace():\n"
                                                              "    print(e.dxftype())\n"
                                                              "sys.exit(1 if auditor.has_errors else 0)\n"),
                                               path});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAll());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
  // One entity of the file for each of the drawing, the curves among the polylines.
  const QStringList kinds = out.split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(kinds.size(), 3) << out.toStdString();
  EXPECT_GE(kinds.count(QStringLiteral("LWPOLYLINE")) + kinds.count(QStringLiteral("POLYLINE")), 2)
      << out.toStdString();
}

} // namespace
