/*
 * Models the entities as a tree of objects that write themselves. Filling the tree and writing it
 * are separate: a caller first adds points, faces, bodies and styles, and Generate then walks down
 * from the shape and numbers everything through one shared counter. Parts held by value or
 * unique_ptr belong to the object and are written by it; raw pointers are borrowed, so their
 * targets must outlive the object and be written before it.
 */
#pragma once
// Geometric and presentation entities of an IFC file: points, directions, placements, the three
// body kinds, shape representations and the surface styles that colour layer bodies.
#include "IFCText.h"
#include "LineSettings.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

class TDELayerType;

enum TIFCVersion { IFC_Version_4x3, IFC_Version_4, IFC_Version_2x3 };
enum TIFCRepresentationGraphics { ifcClosedShell, ifcExtrudedArea, ifcSweptDiskSolid };

// Stands for a coordinate left out, which makes points and directions two-dimensional. Test for it
// with std::isnan, since NaN compares unequal even to itself.
constexpr double IFCNaN = std::numeric_limits<double>::quiet_NaN();

class TIFCCartesianPoint
{
public:
  TIFCCartesianPoint(double x, double y, double z) : X(x), Y(y), Z(z) {}
  void Generate(int &aCounter, TIFCLines aLines);
  double X, Y, Z;
  // 0 until Generate has run; entities that refer to this point read it after that.
  int LineNumber = 0;
};

// Owns its points unless created as a list of references.
class TIFCCartesianPoints
{
public:
  explicit TIFCCartesianPoints(bool aOwnsPoints = true) : m_owns(aOwnsPoints) {}
  TIFCCartesianPoint *AddPoint(double x, double y, double z);
  void AddReference(TIFCCartesianPoint *aPoint) { m_refs.push_back(aPoint); }
  void Generate(int &aCounter, TIFCLines aLines);
  std::vector<int> LineNumbers() const;
  size_t Count() const { return m_refs.size(); }
  // The index is not checked and has to be below Count().
  TIFCCartesianPoint *Point(size_t i) const { return m_refs[i]; }

private:
  bool m_owns;
  std::vector<std::unique_ptr<TIFCCartesianPoint>> m_points;
  std::vector<TIFCCartesianPoint *> m_refs; // every point in list order
};

class TIFCDirection
{
public:
  TIFCDirection(double x, double y, double z) : XAxisRatio(x), YAxisRatio(y), ZAxisRatio(z) {}
  void Generate(int &aCounter, TIFCLines aLines);
  double XAxisRatio, YAxisRatio, ZAxisRatio;
  int LineNumber = 0;
};

class TIfcAxis2Placement
{
public:
  explicit TIfcAxis2Placement(int aDimension);
  void Generate(int &aCounter, TIFCLines aLines);
  int Dimension;
  TIFCCartesianPoint Point;
  TIFCDirection XAxisDirection;
  // Null unless the object was built with dimension 3. Generate relies on it for that dimension,
  // so Dimension must not be raised to 3 later.
  std::unique_ptr<TIFCDirection> ZAxisDirection;
  int LineNumber = 0;
};

class TIFCLocalPlacement
{
public:
  explicit TIFCLocalPlacement(TIFCLocalPlacement *aRelPlacement) : RelPlacement(aRelPlacement) {}
  void Generate(int &aCounter, TIFCLines aLines);
  // Borrowed; null for a placement without a parent.
  TIFCLocalPlacement *RelPlacement;
  TIfcAxis2Placement AxisPlacement{3};
  int LineNumber = 0;
};

// Lets a profile own a polyline, circle or loop alike and refer to it by LineNumber once it is
// written.
class TIFCCurve
{
public:
  virtual ~TIFCCurve() = default;
  virtual void Generate(int &aCounter, TIFCLines aLines) = 0;
  int LineNumber = 0;
};

class TIFCPolyline : public TIFCCurve
{
public:
  void AddPoint(double x, double y, double z) { Points.AddPoint(x, y, z); }
  void Generate(int &aCounter, TIFCLines aLines) override;
  TIFCCartesianPoints Points;
};

class TIFCCircle : public TIFCCurve
{
public:
  explicit TIFCCircle(double aRadius) : Radius(aRadius) {}
  void Generate(int &aCounter, TIFCLines aLines) override;
  double Radius;
  TIfcAxis2Placement Position{2};
};

class TIFCPolyLoop : public TIFCCurve
{
public:
  void AddPoint(double x, double y, double z);
  void AddReferencePoint(TIFCCartesianPoint *aPoint) { ReferencedPoints.AddReference(aPoint); }
  void Generate(int &aCounter, TIFCLines aLines) override;
  // Null until the first AddPoint; a loop built from references alone never needs it.
  std::unique_ptr<TIFCCartesianPoints> Points;
  TIFCCartesianPoints ReferencedPoints{false};
};

class TIFCFaceOuterBound
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  TIFCPolyLoop PolyLoop;
  bool Orientation = true;
  int LineNumber = 0;
};

class TIFCFace
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  std::vector<std::unique_ptr<TIFCFaceOuterBound>> Bounds;
  int LineNumber = 0;
};

// One colour written as a surface style, shared by the display styles whose IDs it lists. The
// number kept is the one a styled item has to refer to, which depends on the version.
class TIFCDisplayStyle
{
public:
  TIFCDisplayStyle(TColor aColor, TIFCVersion aVersion, int aFirstID);
  void Generate(int &aCounter, TIFCLines aLines);
  TIFCVersion Version;
  std::vector<int> IDList;
  TColor Color;
  int LineNumber = -1;
};

class TIFCDisplayStyles
{
public:
  // The style that already lists the display style, else the first of its colour (which then
  // lists it), else a new one.
  TIFCDisplayStyle *Append(const TDELayerType &aStyle);
  TIFCDisplayStyle *GetByStyleID(const TDELayerType &aStyle) const;
  TIFCDisplayStyle *GetByStyleColor(const TDELayerType &aStyle) const;
  void SetVersion(TIFCVersion aVersion);
  void Generate(int &aCounter, TIFCLines aLines);
  size_t Count() const { return m_styles.size(); }
  TIFCDisplayStyle *Style(size_t i) const { return m_styles[i].get(); }
  // Given to the styles that Append makes. Change it through SetVersion so that styles already
  // there follow.
  TIFCVersion Version = IFC_Version_4x3;

private:
  // Held by pointer, so a style returned by Append stays where it is while more are added.
  std::vector<std::unique_ptr<TIFCDisplayStyle>> m_styles;
};

// A body that can be coloured. A derived Generate writes its geometry, stores its number in
// LineNumber and only then calls GenerateStyledItem; RepresentationType names the kind for the
// shape representation that holds the body.
class TIFCRepresentationItem
{
public:
  virtual ~TIFCRepresentationItem() = default;
  virtual void Generate(int &aCounter, TIFCLines aLines) = 0;
  virtual const char *RepresentationType() const = 0;
  // Borrowed, not deleted here; null leaves the body without a styled item.
  TIFCDisplayStyle *Style = nullptr;
  int LineNumber = 0;
  int StyleLineNumber = 0;

protected:
  void GenerateStyledItem(int &aCounter, TIFCLines aLines);
};

class TIFCClosedShell : public TIFCRepresentationItem
{
public:
  void CreateCuboid(double x, double y, double aBottom, double aTop, double aSize);
  void Generate(int &aCounter, TIFCLines aLines) override;
  const char *RepresentationType() const override { return "Brep"; }
  // In a cuboid the loops of these faces point into Points, so the two must not be replaced
  // separately.
  std::vector<std::unique_ptr<TIFCFace>> Items;
  TIFCCartesianPoints Points;
};

class TIFCSweptDiskSolid : public TIFCRepresentationItem
{
public:
  void AddPoint(double x, double y, double z) { Polyline.AddPoint(x, y, z); }
  void Generate(int &aCounter, TIFCLines aLines) override;
  const char *RepresentationType() const override { return "AdvancedSweptSolid"; }
  TIFCPolyline Polyline;
  double OuterDiameter = 0.2;
  double InnerDiameter = IFCNaN;
  double StartX = 0;
  double EndX = 1.0;
};

enum TIFCProfileTypeEnum { AREA, CURVE };

class TIFCProfileDef
{
public:
  virtual ~TIFCProfileDef() = default;
  virtual void Generate(int &aCounter, TIFCLines aLines) = 0;
  int LineNumber = 0;
  // Any value but AREA is written as CURVE.
  TIFCProfileTypeEnum ProfileType = AREA;
  QString Name;
};

class TIFCArbitraryClosedProfileDef : public TIFCProfileDef
{
public:
  // Takes over the curve, which must not be null, since Generate uses it unchecked.
  explicit TIFCArbitraryClosedProfileDef(std::unique_ptr<TIFCCurve> aCurve) : Curve(std::move(aCurve)) {}
  void Generate(int &aCounter, TIFCLines aLines) override;
  std::unique_ptr<TIFCCurve> Curve;
};

class TIFCExtrudedAreaSolid : public TIFCRepresentationItem
{
public:
  void Generate(int &aCounter, TIFCLines aLines) override;
  const char *RepresentationType() const override { return "SweptSolid"; }
  // Has to be set before Generate, which uses it unchecked.
  std::unique_ptr<TIFCProfileDef> Profile;
  // May be reset to null; $ is then written in its place.
  std::unique_ptr<TIfcAxis2Placement> Position = std::make_unique<TIfcAxis2Placement>(3);
  // Points down the z axis, so a positive Depth extends the body towards lower z unless this is
  // changed.
  TIFCDirection Direcion{0, 0, -1};
  double Depth = 0;
};

class TIFCShapeRepresentation
{
public:
  void Generate(int aContextLine, int &aCounter, TIFCLines aLines);
  std::vector<std::unique_ptr<TIFCRepresentationItem>> Items;
  int LineNumber = 0;
  QString RepresentationIdentifier = QStringLiteral("Body");
  // Replaced in Generate by the type the items report; it is written as set here only when there
  // are no items.
  QString RepresentationType = QStringLiteral("AdvancedSweptSolid");
};

class TIFCProductDefinitionShape
{
public:
  // Adds one empty representation, so a body can be put into the first one straight away.
  TIFCProductDefinitionShape();
  void Generate(int aContextLine, int &aCounter, TIFCLines aLines);
  QString Name, Description;
  int LineNumber = 0;
  std::vector<std::unique_ptr<TIFCShapeRepresentation>> Representation;
};
