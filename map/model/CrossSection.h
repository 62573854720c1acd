#pragma once
// A cross-section: holes at their distances along a section line, with the curves shown at each;
// its XML form in the document; and the geometry that turns the section line drawn on the plan and
// the chosen holes into those distances, for every section style.
#include "CrossHole.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TPelorCompression;
namespace xml
{
class Element;
}

// Section styles: 0 none chosen, 1 hole by hole, 2 (not offered, as 3), 3 projection to a polyline,
// 4 by road coordinates.
using TCrossStyle = std::uint8_t;

// Warning bits of TCPTCross_Cross::LoadFromXML; a database mismatch makes the result negative.
constexpr int CrossWarnNoStyle = 1;
constexpr int CrossWarnUnknownHoleType = 2;
constexpr int CrossWarnBadReference = 4;
constexpr int CrossDatabaseMismatch = -22;

struct TCrossHoleEntry {
  double Position = std::nan("");
  TCPTCross_Hole *Hole = nullptr; // not owned: the document's holes list holds it
  std::unique_ptr<std::vector<TCPTCross_Data *>> SelectedParameters;
};

class TCPTCross_Cross
{
public:
  QString FileName;
  TCrossStyle CrossStyle = 0;
  std::vector<double> ProjectLinePoints;
  std::vector<TCrossHoleEntry> Holes;

  void Clear();
  void SaveToXML(xml::Element *node, TPelorCompression *archive) const;
  // Holes read from the element that are not in holes yet are appended to it (it owns them).
  int LoadFromXML(const xml::Element *node, const TPelorCompression *archive, TCPTCross_Holes &holes);

  void GetMinMaxX(double &minX, double &maxX) const;
  void GetMinMaxZ(double &minZ, double &maxZ) const;
  void GetParameterMinMax(std::int32_t id, double &minimum, double &maximum) const;
  int GetHoleIndex(const TCPTCross_Hole *hole) const;
  TCPTCross_Hole *GetHoleForLayer(const TCPTCross_TopBottomObject *layer) const;
  double MinimalHoleRange() const;
};

struct TCrossPoint {
  double X = 0;
  double Y = 0;
};

struct TEntities_CrossLine_Segments {
  TCrossPoint StartPoint;
  TCrossPoint EndPoint;
};

// A hole's choice on the section line, as the plan's hole markers keep it: mode -1 the
// perpendicular foot, -2 the nearest point, 0 to 2 a crossing with the line through a point the
// user gave.
struct TCrossSelectionMark {
  int Mode = -1;
  TCrossPoint Point;
  double Position = 0;
};

struct TCrossHoleMarker {
  TCPTCross_Hole *Hole = nullptr;
  std::vector<TCrossSelectionMark> Marks;
};

// The section line of the plan as segments, in plan (model) coordinates.
class TCrossLineGeometry
{
public:
  std::vector<TEntities_CrossLine_Segments> Segments;

  // From the polyline's vertices as the drawing holds them (in reverse, times coef); none for a
  // style other than 1, 3 or 4. Returns the number of segments.
  int ExtractSegments(const std::vector<TCrossPoint> &vertices, double coef, TCrossStyle style);
  // The same from a polyline entity of a drawing (0 as handle: no line).
  int ExtractSegments(int hPolyline, double coef, TCrossStyle style);

  bool GetPerpPoint(const TCPTCross_Hole &hole, TCrossPoint &result, double &position) const;
  bool GetNearestPoint(const TCPTCross_Hole &hole, TCrossPoint &result, double &position) const;
  bool GetCrossPoint(int crossMode, const TCPTCross_Hole &hole, TCrossPoint projectPointEnd,
                     TCrossPoint &result, double &position) const;

  double LineLength() const;
  double ProjectLineAngle() const;
  // Only a line of exactly one segment changes: its end moves.
  void SetLineLength(double length);
  void SetProjectLineAngle(double angle);

  // Builds the section: styles 1 and 4 from the broken line's holes in plan order, the others from
  // the markers' selection marks.
  void GenerateCross(std::unique_ptr<TCPTCross_Cross> &cross, TCrossStyle style,
                     const std::vector<TCPTCross_Hole *> &brokenLineHoles,
                     const std::vector<TCrossHoleMarker> &markers) const;
};

// The hole viewer's default curves of a hole (set from above); unset, a new section shows none.
extern std::function<std::vector<std::int32_t>(const TCPTCross_Hole &)> CrossDefaultCurveIDs;
