#pragma once
// What the hole viewer shows, without its widgets: the texts of its rows, where its graphs stand
// side by side, and the depth bands of its soil column.
#include "CrossHole.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class TCPTCross_DataInfo;
class TCPTCross_GraphicDictionary;
class TCPTCross_GraphicDictItem;

namespace holeview
{
// Where graphs begin: the soil column takes the plot's first tenth.
constexpr double GraphStart = 10.0;
constexpr double GraphEnd = 100.0;
constexpr double GraphGap = 2.5;
constexpr int MaxGraphs = 5;

// A number as the viewer writes it: fixed, two decimals; empty for a missing value.
QString Fixed(double value);
// "X = 1250.00 [m]"; "X =" without a value.
QString HoleRowText(const QString &name, double value, double coefficient, const QString &shortcut);
// "D: 1.50 => 4.00; Z: 98.50 => 96.00 [m]" for an object between two elevations under Z.
QString ObjectRowText(double z, const TCPTCross_TopBottomObject &object, double coefficient,
                      const QString &unit);
// The thickness with its unit, empty without both levels.
QString ThicknessText(const TCPTCross_TopBottomObject &object, double coefficient, const QString &unit);
// "min=>max", "=>max", "min=>" or empty, in the row's unit of the description.
QString RangeText(const TCPTCross_DataInfo &info, int unitID, double minimum, double maximum);

// The per-cent spans along the plot of count graphs side by side, left to right.
std::vector<std::pair<double, double>> GraphSpans(int count);

// A depth band of the soil column: depths below Z of an object's top and bottom.
struct TColumnBand {
  double Top;
  double Bottom;
  const TCPTCross_TopBottomObject *Object;
};
// Layers need both levels to be drawn; samples need one (a band of no height then).
std::vector<TColumnBand> LayerBands(double z, const TCPTCross_TopBottomObjects &layers);
std::vector<TColumnBand> SampleBands(double z, const TCPTCross_TopBottomObjects &samples);

// The list's columns after the hidden group column.
enum { colCheck = 0, colPosition = 1, colUnit = 2, colType = 3, colName = 4 };

// What a layer or sample row sorts by.
struct TObjectSortKey {
  QString Check;
  QString TypeName;
  QString Name;
  const TCPTCross_TopBottomObject *Object;
};
// Check text, thickness (rows without one first), type name or name; ties and every other column
// fall back to the position, highest first, rows without one last.
bool ObjectRowBefore(int column, const TObjectSortKey &a, const TObjectSortKey &b);
// Parameter rows sort by their text in the check, type and name columns only.
bool ParameterColumnSorts(int column);
bool ParameterRowBefore(const QString &a, const QString &b);

// Chart repaints asked for by selection changes: at most one per tick of the clock, a later one
// of the same tick goes to the repaint timer.
class TRepaintThrottle
{
public:
  // Whether to repaint now (the tick is kept then).
  bool RepaintNow(std::int64_t tick);

private:
  std::int64_t m_last = -1;
};

// The image list shared by every viewer: per dictionary one hatch or marker image per type and
// one for its unknown type, then one colour image per type and one for the unknown type.
constexpr int HoleImageWidth = 28;
constexpr int HoleImageHeight = 19;
// The base of rows that show no image.
constexpr int NoImageBase = -2;

// The type's bitmap fitted into the image, or its colour as a rounded rectangle.
QImage HoleTypeImage(const TCPTCross_GraphicDictItem *type, bool colorOnly);

struct THoleImageSet {
  int Hatches = NoImageBase;
  int Colors = NoImageBase;
  int Types = 0; // images per base, the unknown type's not counted
  int Base(bool colorsOnly) const { return colorsOnly ? Colors : Hatches; }
};

struct THoleImages {
  std::vector<QImage> Images;
  THoleImageSet FileSoils, DBSoils, SampleTypes;

  int LayerBase(TCPTCross_HoleType holeType, bool colorsOnly) const;
  int SampleBase(bool colorsOnly) const { return SampleTypes.Base(colorsOnly); }
  // Base plus the type's index in the list's dictionary, or plus the dictionary's size for an
  // unknown type; -1 (no image) for a base that shows none.
  int ImageIndex(int base, const TCPTCross_TopBottomObjects &list,
                 const TCPTCross_TopBottomObject &object) const;
};

// From the soil types of file holes, those of database holes and the sample types; a missing
// dictionary gets no images and its rows none.
THoleImages BuildHoleImages(const TCPTCross_GraphicDictionary *fileSoils,
                            const TCPTCross_GraphicDictionary *dbSoils,
                            const TCPTCross_GraphicDictionary *sampleTypes);

// The program's list, built from the program's dictionaries by the first viewer.
const THoleImages &SharedHoleImages();
void FreeHoleImages();
} // namespace holeview
