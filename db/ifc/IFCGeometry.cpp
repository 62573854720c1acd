/*
 * Writes geometry, bodies and surface styles as numbered STEP entities. A Generate first runs
 * through the parts it owns, then builds its own line from their numbers and stores the number it
 * gets in LineNumber. Borrowed objects, such as shared corner points, a parent placement or a
 * style, are not written again; only their number is read, so they have to be generated earlier in
 * the same run. Bodies end by adding a styled item if they have a style, and shape representations
 * gather the finished bodies.
 */
#include "IFCGeometry.h"

#include "DisplaySettings.h"
#include "LayerTypes.h"

#include <algorithm>

namespace
{

void coordinates(TIFCText &aOut, double x, double y, double z)
{
  // NaN marks a missing coordinate: (1, 2, NaN) writes two numbers, and a NaN y ends the list
  // after x, whatever z holds.
  aOut.Real(x);
  if (std::isnan(y))
    return;
  aOut << ", ";
  aOut.Real(y);
  if (!std::isnan(z)) {
    aOut << ", ";
    aOut.Real(z);
  }
}

QString twoDecimals(int aByte)
{
  // The number has a decimal point in every locale, as STEP needs. 255 gives 1.00 and 128 gives
  // 0.50; neighbouring byte values can come out the same.
  return QString::number(aByte / 255.0, 'f', 2);
}

} // namespace

void TIFCCartesianPoint::Generate(int &aCounter, TIFCLines aLines)
{
  TIFCText text;
  text << "IFCCARTESIANPOINT((";
  coordinates(text, X, Y, Z);
  LineNumber = IFCAppendLine(aCounter, aLines, text << "));");
}

TIFCCartesianPoint *TIFCCartesianPoints::AddPoint(double x, double y, double z)
{
  // Each point has its own allocation, so the pointers in m_refs, in face loops and with callers
  // stay valid while the vector grows.
  m_points.push_back(std::make_unique<TIFCCartesianPoint>(x, y, z));
  m_refs.push_back(m_points.back().get());
  return m_refs.back();
}

void TIFCCartesianPoints::Generate(int &aCounter, TIFCLines aLines)
{
  // A list of references writes nothing: its points get their numbers from the list that owns
  // them.
  if (!m_owns)
    return;
  for (auto &point : m_points)
    point->Generate(aCounter, aLines);
}

std::vector<int> TIFCCartesianPoints::LineNumbers() const
{
  std::vector<int> numbers;
  numbers.reserve(m_refs.size());
  for (const auto *point : m_refs)
    numbers.push_back(point->LineNumber);
  return numbers;
}

void TIFCDirection::Generate(int &aCounter, TIFCLines aLines)
{
  TIFCText text;
  text << "IFCDIRECTION((";
  text.Real(XAxisRatio) << ", ";
  text.Real(YAxisRatio);
  if (!std::isnan(ZAxisRatio)) {
    text << ", ";
    text.Real(ZAxisRatio);
  }
  LineNumber = IFCAppendLine(aCounter, aLines, text << "));");
}

TIfcAxis2Placement::TIfcAxis2Placement(int aDimension)
    : Dimension(aDimension), Point(0, 0, aDimension == 3 ? 0 : IFCNaN),
      XAxisDirection(1, 0, aDimension == 3 ? 0 : IFCNaN)
{
  if (aDimension == 3)
    ZAxisDirection = std::make_unique<TIFCDirection>(0, 0, 1);
}

void TIfcAxis2Placement::Generate(int &aCounter, TIFCLines aLines)
{
  Point.Generate(aCounter, aLines);
  if (Dimension == 3)
    ZAxisDirection->Generate(aCounter, aLines);
  XAxisDirection.Generate(aCounter, aLines);
  TIFCText text;
  // The 3D entity names the z direction before the x direction; the 2D one has no z. With the
  // counter at 10, the point becomes 11, z 12 and x 13, and the placement itself gets 14.
  if (Dimension == 3) {
    text << "IFCAXIS2PLACEMENT3D(";
    text.Ref(Point.LineNumber) << ", ";
    text.Ref(ZAxisDirection->LineNumber) << ", ";
  } else {
    text << "IFCAXIS2PLACEMENT2D(";
    text.Ref(Point.LineNumber) << ", ";
  }
  text.Ref(XAxisDirection.LineNumber) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

void TIFCLocalPlacement::Generate(int &aCounter, TIFCLines aLines)
{
  AxisPlacement.Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCLOCALPLACEMENT(";
  // The parent has to be generated before this placement, as only its number is read. Without a
  // parent, $ makes the placement absolute.
  if (RelPlacement)
    text.Ref(RelPlacement->LineNumber);
  else
    text << '$';
  text << ", ";
  text.Ref(AxisPlacement.LineNumber) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

void TIFCPolyline::Generate(int &aCounter, TIFCLines aLines)
{
  Points.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCPOLYLINE(%1);").arg(IFCRefList(Points.LineNumbers())));
}

void TIFCCircle::Generate(int &aCounter, TIFCLines aLines)
{
  Position.Generate(aCounter, aLines);
  LineNumber =
      IFCAppendLine(aCounter, aLines,
                    QStringLiteral("IFCCIRCLE(#%1, %2);").arg(Position.LineNumber).arg(IFCRealToStr(Radius)));
}

void TIFCPolyLoop::AddPoint(double x, double y, double z)
{
  if (!Points)
    Points = std::make_unique<TIFCCartesianPoints>();
  Points->AddPoint(x, y, z);
}

void TIFCPolyLoop::Generate(int &aCounter, TIFCLines aLines)
{
  if (Points)
    Points->Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCPOLYLOOP((";
  bool first = true;
  // The loop's own points come first, then the borrowed ones. Points is null for a loop made of
  // references only, which the inner condition catches. A borrowed point without a number yet
  // would be referred to as 0.
  for (const TIFCCartesianPoints *points : {Points.get(), &ReferencedPoints})
    for (size_t i = 0; points && i < points->Count(); ++i) {
      if (!first)
        text << ", ";
      text.Ref(points->Point(i)->LineNumber);
      first = false;
    }
  LineNumber = IFCAppendLine(aCounter, aLines, text << "));");
}

void TIFCFaceOuterBound::Generate(int &aCounter, TIFCLines aLines)
{
  PolyLoop.Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCFACEOUTERBOUND(";
  text.Ref(PolyLoop.LineNumber) << (Orientation ? ", .T.);" : ", .F.);");
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

void TIFCFace::Generate(int &aCounter, TIFCLines aLines)
{
  for (auto &bound : Bounds)
    bound->Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCFACE(";
  text.RefList(Bounds) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

void TIFCRepresentationItem::GenerateStyledItem(int &aCounter, TIFCLines aLines)
{
  // Without a style there is no line and StyleLineNumber stays as it was. Callers set LineNumber
  // first, since the styled item refers back to the body.
  if (!Style)
    return;
  TIFCText text;
  text << "IFCSTYLEDITEM(";
  text.Ref(LineNumber) << ", (";
  text.Ref(Style->LineNumber) << "), $);";
  StyleLineNumber = IFCAppendLine(aCounter, aLines, text);
}

void TIFCClosedShell::CreateCuboid(double x, double y, double aBottom, double aTop, double aSize)
{
  const float h = static_cast<float>(aSize / 2);
  // Corners run counterclockwise seen from above, four at the bottom, then four at the top. Around
  // 0, 0 with size 2 they are 0 (1, -1), 1 (1, 1), 2 (-1, 1) and 3 (-1, -1); corner 4 lies above
  // 0.
  const float xs[] = {float(x + h), float(x + h), float(x - h), float(x - h)};
  const float ys[] = {float(y - h), float(y + h), float(y + h), float(y - h)};
  for (const float z : {float(aBottom), float(aTop)})
    for (int i = 0; i < 4; ++i)
      Points.AddPoint(xs[i], ys[i], z);
  // Each row runs counterclockwise seen from outside, so the normals point out of the body as long
  // as aTop is above aBottom. Row 0, 1, 5, 4 is the side at x + h. The indices count from the
  // first point of the list, so Points has to be empty when CreateCuboid is called.
  static const int loops[6][4] = {{0, 1, 5, 4}, {5, 1, 2, 6}, {6, 2, 3, 7},
                                  {7, 3, 0, 4}, {0, 3, 2, 1}, {5, 6, 7, 4}};
  for (const auto &loop : loops) {
    auto face = std::make_unique<TIFCFace>();
    auto bound = std::make_unique<TIFCFaceOuterBound>();
    for (const int index : loop)
      bound->PolyLoop.AddReferencePoint(Points.Point(index));
    face->Bounds.push_back(std::move(bound));
    Items.push_back(std::move(face));
  }
}

void TIFCClosedShell::Generate(int &aCounter, TIFCLines aLines)
{
  // Faces only refer to the shared corners, so these are numbered first. A cuboid takes 8 points,
  // 18 lines for loops, bounds and faces, then shell and brep: 28 entities before a style.
  Points.Generate(aCounter, aLines);
  for (auto &face : Items)
    face->Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCCLOSEDSHELL(";
  text.RefList(Items) << ");";
  const int shell = IFCAppendLine(aCounter, aLines, text);
  TIFCText brep;
  brep << "IFCFACETEDBREP(";
  brep.Ref(shell) << ");";
  // LineNumber is that of the brep, not the shell, because the shape representation and the styled
  // item refer to the solid.
  LineNumber = IFCAppendLine(aCounter, aLines, brep);
  GenerateStyledItem(aCounter, aLines);
}

void TIFCSweptDiskSolid::Generate(int &aCounter, TIFCLines aLines)
{
  Polyline.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCSWEPTDISKSOLID(#%1, %2, %3, %4, %5);")
                                 .arg(Polyline.LineNumber)
                                 .arg(IFCRealToStr(OuterDiameter), IFCRealToStr(InnerDiameter),
                                      IFCRealToStr(StartX), IFCRealToStr(EndX)));
  GenerateStyledItem(aCounter, aLines);
}

void TIFCArbitraryClosedProfileDef::Generate(int &aCounter, TIFCLines aLines)
{
  Curve->Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(
      aCounter, aLines,
      QStringLiteral("IFCARBITRARYCLOSEDPROFILEDEF(.%1., %2, #%3);")
          .arg(ProfileType == AREA ? QStringLiteral("AREA") : QStringLiteral("CURVE"), EncodeIFCString(Name))
          .arg(Curve->LineNumber));
}

void TIFCExtrudedAreaSolid::Generate(int &aCounter, TIFCLines aLines)
{
  Profile->Generate(aCounter, aLines);
  QString position = QStringLiteral("$");
  if (Position) {
    Position->Generate(aCounter, aLines);
    position = IFCRef(Position->LineNumber);
  }
  Direcion.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCEXTRUDEDAREASOLID(#%1, %2, #%3, %4);")
                                 .arg(Profile->LineNumber)
                                 .arg(position)
                                 .arg(Direcion.LineNumber)
                                 .arg(IFCRealToStr(Depth)));
  GenerateStyledItem(aCounter, aLines);
}

void TIFCShapeRepresentation::Generate(int aContextLine, int &aCounter, TIFCLines aLines)
{
  for (auto &item : Items) {
    item->Generate(aCounter, aLines);
    // The type follows the items, so it has to be settled before the line below is built. With
    // mixed kinds the last item decides.
    if (const QLatin1String type(item->RepresentationType()); RepresentationType != type)
      RepresentationType = type;
  }
  TIFCText text;
  text << "IFCSHAPEREPRESENTATION(";
  text.Ref(aContextLine) << ", ";
  text.String(RepresentationIdentifier) << ", ";
  text.String(RepresentationType) << ", ";
  text.RefList(Items) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

TIFCProductDefinitionShape::TIFCProductDefinitionShape()
{
  Representation.push_back(std::make_unique<TIFCShapeRepresentation>());
}

void TIFCProductDefinitionShape::Generate(int aContextLine, int &aCounter, TIFCLines aLines)
{
  for (auto &representation : Representation)
    representation->Generate(aContextLine, aCounter, aLines);
  TIFCText text;
  text << "IFCPRODUCTDEFINITIONSHAPE(";
  text.String(Name) << ", ";
  text.String(Description) << ", ";
  text.RefList(Representation) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

TIFCDisplayStyle::TIFCDisplayStyle(TColor aColor, TIFCVersion aVersion, int aFirstID)
    : Version(aVersion), IDList{aFirstID}, Color(aColor)
{
}

void TIFCDisplayStyle::Generate(int &aCounter, TIFCLines aLines)
{
  // A colour outside 0x00BBGGRR (none, default, a platform constant) has no RGB of its own here:
  // only its low bytes count.
  const quint32 rgb = static_cast<quint32>(Color) & 0x00FFFFFFu;
  // Red sits in the lowest byte: 0x000080FF splits into 255, 128 and 0, is named 33023 and is
  // written as 1.00, 0.50, 0.00.
  const int red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
  const int colour = IFCAppendLine(aCounter, aLines,
                                   QStringLiteral("IFCCOLOURRGB(%1, %2, %3, %4);")
                                       .arg(EncodeIFCString(QString::number(rgb)), twoDecimals(red),
                                            twoDecimals(green), twoDecimals(blue)));
  const int rendering = IFCAppendLine(
      aCounter, aLines,
      QStringLiteral("IFCSURFACESTYLERENDERING(#%1, $, $, $, $, $, $, $, .MATT.);").arg(colour));
  // The name of the style lists the display styles that share it, such as 3, 7 for two of one
  // colour.
  QStringList ids;
  for (const int id : IDList)
    ids << QString::number(id);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCSURFACESTYLE(%1, .BOTH., (#%2));")
                                 .arg(EncodeIFCString(ids.join(QStringLiteral(", "))))
                                 .arg(rendering));
  // In IFC 2x3 a styled item refers to a style assignment, not to the style itself. LineNumber
  // therefore moves on to the wrapper, and bodies need not know the version.
  if (Version == IFC_Version_2x3)
    LineNumber = IFCAppendLine(aCounter, aLines,
                               QStringLiteral("IFCPRESENTATIONSTYLEASSIGNMENT((#%1));").arg(LineNumber));
}

TIFCDisplayStyle *TIFCDisplayStyles::Append(const TDELayerType &aStyle)
{
  // The ID is looked up first, so a second call for the same display style adds nothing, and an ID
  // already listed keeps its style even if its colour has changed since.
  if (auto *style = GetByStyleID(aStyle))
    return style;
  if (auto *style = GetByStyleColor(aStyle)) {
    style->IDList.push_back(aStyle.ID);
    return style;
  }
  m_styles.push_back(std::make_unique<TIFCDisplayStyle>(aStyle.Color, Version, aStyle.ID));
  return m_styles.back().get();
}

TIFCDisplayStyle *TIFCDisplayStyles::GetByStyleID(const TDELayerType &aStyle) const
{
  for (const auto &style : m_styles)
    if (std::find(style->IDList.begin(), style->IDList.end(), aStyle.ID) != style->IDList.end())
      return style.get();
  return nullptr;
}

TIFCDisplayStyle *TIFCDisplayStyles::GetByStyleColor(const TDELayerType &aStyle) const
{
  // Compares the whole colour value, while Generate keeps only the low three bytes, so two styles
  // can be written with the same RGB.
  for (const auto &style : m_styles)
    if (style->Color == aStyle.Color)
      return style.get();
  return nullptr;
}

void TIFCDisplayStyles::SetVersion(TIFCVersion aVersion)
{
  Version = aVersion;
  // Each style holds its own copy of the version, so those already made have to be told too.
  for (auto &style : m_styles)
    style->Version = aVersion;
}

void TIFCDisplayStyles::Generate(int &aCounter, TIFCLines aLines)
{
  for (auto &style : m_styles)
    style->Generate(aCounter, aLines);
}
