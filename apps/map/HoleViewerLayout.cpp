/*
 * Turns a hole's layers, samples and curves into row texts, depth bands, sort order and small type
 * images. Levels come in as elevations, and depths are Z minus the elevation; NaN stands for a
 * missing number and ends as empty text or a last place in the position order. The images of three
 * dictionaries lie in one vector, and ImageIndex relies on the order in which addImages appended
 * them. The shared list is built on first use and kept until FreeHoleImages, so changed
 * dictionaries show up only after that call.
 */
#include "HoleViewerLayout.h"

#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "MapGlobals.h"

#include <QPainter>
#include <cmath>
#include <optional>

namespace holeview
{

QString Fixed(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

QString HoleRowText(const QString &name, double value, double coefficient, const QString &shortcut)
{
  if (std::isnan(value))
    return name + " =";
  // The arg call with three texts replaces the markers in one pass, so a name that itself contains
  // "%2" stays intact.
  return QString("%1 = %2 [%3]").arg(name, Fixed(value * coefficient), shortcut);
}

QString ObjectRowText(double z, const TCPTCross_TopBottomObject &object, double coefficient,
                      const QString &unit)
{
  // A missing level stays NaN through the subtraction and the scaling, so just its own place in
  // the text is left empty.
  auto scaled = [coefficient](double v) { return Fixed(v * coefficient); };
  return QString("D: %1 => %2; Z: %3 => %4 [%5]")
      .arg(scaled(z - object.Top), scaled(z - object.Bottom), scaled(object.Top), scaled(object.Bottom),
           unit);
}

QString ThicknessText(const TCPTCross_TopBottomObject &object, double coefficient, const QString &unit)
{
  // One missing level is enough to make the difference NaN, so a single test covers both.
  const double thickness = object.Top - object.Bottom;
  return std::isnan(thickness) ? QString() : QString("%1 [%2]").arg(Fixed(thickness * coefficient), unit);
}

QString RangeText(const TCPTCross_DataInfo &info, int unitID, double minimum, double maximum)
{
  auto convert = [&](double v) {
    // Temperature scales can differ by an offset as well as a factor, so they have a conversion of
    // their own.
    return info.IsTemperature() ? ConvertTemperature(unitID, v) : info.BaseToUnit(v, unitID);
  };
  const QString low = std::isnan(minimum) ? QString() : Fixed(convert(minimum));
  const QString high = std::isnan(maximum) ? QString() : Fixed(convert(maximum));
  if (low.isEmpty() && high.isEmpty())
    return {};
  return low + "=>" + high;
}

std::vector<std::pair<double, double>> GraphSpans(int count)
{
  std::vector<std::pair<double, double>> spans;
  if (count <= 0)
    return spans;
  // The gaps come off first and the rest is shared equally: for two graphs (90 - 2.5) / 2 = 43.75,
  // giving the spans 10 to 53.75 and 56.25 to 100.
  const double width = (GraphEnd - GraphStart - (count - 1) * GraphGap) / count;
  for (int k = 0; k < count; ++k) {
    const double start = GraphStart + k * (width + GraphGap);
    // The last span takes GraphEnd itself, so rounding in the sums cannot leave it short of the
    // edge.
    spans.emplace_back(start, k == count - 1 ? GraphEnd : start + width);
  }
  return spans;
}

std::vector<TColumnBand> LayerBands(double z, const TCPTCross_TopBottomObjects &layers)
{
  std::vector<TColumnBand> bands;
  for (const auto &layer : layers.Items)
    if (layer->Correct())
      bands.push_back({z - layer->Top, z - layer->Bottom, layer.get()});
  return bands;
}

std::vector<TColumnBand> SampleBands(double z, const TCPTCross_TopBottomObjects &samples)
{
  std::vector<TColumnBand> bands;
  for (const auto &sample : samples.Items) {
    double top = 0, bottom = 0;
    if (sample->GetTopBottom(top, bottom) > 0)
      bands.push_back({z - top, z - bottom, sample.get()});
  }
  return bands;
}

// Sorting ---------------------------------------------------------------------------------------------

namespace
{
int compareText(const QString &a, const QString &b)
{
  return QString::compare(a, b, Qt::CaseInsensitive);
}

// Positions are elevations: the highest comes first, an object without one last.
bool positionBefore(const TCPTCross_TopBottomObject *a, const TCPTCross_TopBottomObject *b)
{
  const double pa = a ? a->Position() : std::nan(""), pb = b ? b->Position() : std::nan("");
  // NaN compares false both ways and would seem equal to every elevation, which breaks the
  // consistent order a sort needs. Two objects without a position count as equal.
  if (std::isnan(pa) || std::isnan(pb))
    return !std::isnan(pa) && std::isnan(pb);
  return pa > pb;
}
} // namespace

bool ObjectRowBefore(int column, const TObjectSortKey &a, const TObjectSortKey &b)
{
  int order = 0;
  switch (column) {
  case colCheck:
    order = compareText(a.Check, b.Check);
    break;
  case colUnit: {
    // The size is compared only when both objects are correct; when neither is, order stays 0 and
    // the position decides.
    const bool ha = a.Object && a.Object->Correct(), hb = b.Object && b.Object->Correct();
    if (ha != hb)
      order = ha ? 1 : -1;
    else if (ha) {
      const double ta = a.Object->Value(TCPTCross_TopBottomObject::ipSize);
      const double tb = b.Object->Value(TCPTCross_TopBottomObject::ipSize);
      order = ta < tb ? -1 : ta > tb ? 1 : 0;
    }
    break;
  }
  case colType:
    order = compareText(a.TypeName, b.TypeName);
    break;
  case colName:
    order = compareText(a.Name, b.Name);
    break;
  default:
    break;
  }
  if (order != 0)
    return order < 0;
  return positionBefore(a.Object, b.Object);
}

bool ParameterColumnSorts(int column)
{
  return column == colCheck || column == colType || column == colName;
}

bool ParameterRowBefore(const QString &a, const QString &b)
{
  return compareText(a, b) < 0;
}

bool TRepaintThrottle::RepaintNow(std::int64_t tick)
{
  // The test is for equality, not for a later tick, so a clock that jumps back still repaints. A
  // refused call leaves m_last alone.
  if (tick == m_last)
    return false;
  m_last = tick;
  return true;
}

// Images ----------------------------------------------------------------------------------------------

QImage HoleTypeImage(const TCPTCross_GraphicDictItem *type, bool colorOnly)
{
  QImage image(HoleImageWidth, HoleImageHeight, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, and the drawing below need not cover them all.
  image.fill(Qt::white);
  QPainter painter(&image);
  const QImage *bitmap = type && type->Bitmap && !type->Bitmap->isNull() ? type->Bitmap.get() : nullptr;
  if (!colorOnly && bitmap) {
    // Narrow bitmaps fill the height, wide ones (twice as wide as high or more) the width.
    const double w = bitmap->width(), h = bitmap->height();
    // The aspect ratio is kept: a 16 by 16 bitmap becomes 19 by 19 and starts at x = 4.5, a 64 by
    // 16 one becomes 28 by 7 and starts at y = 6.
    QSizeF size = w < 2 * h ? QSizeF(w * HoleImageHeight / h, HoleImageHeight)
                            : QSizeF(HoleImageWidth, h * HoleImageWidth / w);
    const QRectF target((HoleImageWidth - size.width()) / 2, (HoleImageHeight - size.height()) / 2,
                        size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *bitmap);
    return image;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. A type without a
  // colour, or no type, leaves just the outline on white.
  if (type && type->Color != CrossNoColor)
    painter.setBrush(
        QColor(int(type->Color & 0xFF), int((type->Color >> 8) & 0xFF), int((type->Color >> 16) & 0xFF)));
  else
    painter.setBrush(Qt::NoBrush);
  // A corner of 7 is the width of the rounding ellipse.
  painter.drawRoundedRect(QRectF(0.5, 0.5, HoleImageWidth - 1, HoleImageHeight - 1), 3.5, 3.5);
  return image;
}

namespace
{
THoleImageSet addImages(std::vector<QImage> &images, const TCPTCross_GraphicDictionary *dictionary)
{
  THoleImageSet set;
  if (!dictionary)
    return set;
  set.Types = dictionary->Count();
  // With three types and an empty vector, Hatches is 0 with the unknown type at 3, and Colors is 4
  // with the unknown type at 7; the next dictionary starts at 8.
  for (bool colorOnly : {false, true}) {
    (colorOnly ? set.Colors : set.Hatches) = int(images.size());
    for (const auto &type : dictionary->Items)
      images.push_back(HoleTypeImage(type.get(), colorOnly));
    images.push_back(HoleTypeImage(dictionary->Unknown(), colorOnly));
  }
  return set;
}

std::optional<THoleImages> &sharedImages()
{
  static std::optional<THoleImages> images;
  return images;
}
} // namespace

THoleImages BuildHoleImages(const TCPTCross_GraphicDictionary *fileSoils,
                            const TCPTCross_GraphicDictionary *dbSoils,
                            const TCPTCross_GraphicDictionary *sampleTypes)
{
  THoleImages images;
  images.FileSoils = addImages(images.Images, fileSoils);
  images.DBSoils = addImages(images.Images, dbSoils);
  images.SampleTypes = addImages(images.Images, sampleTypes);
  return images;
}

int THoleImages::LayerBase(TCPTCross_HoleType holeType, bool colorsOnly) const
{
  switch (holeType) {
  case htFile:
    return FileSoils.Base(colorsOnly);
  case htDB:
    return DBSoils.Base(colorsOnly);
  default:
    return NoImageBase;
  }
}

int THoleImages::ImageIndex(int base, const TCPTCross_TopBottomObjects &list,
                            const TCPTCross_TopBottomObject &object) const
{
  const THoleImageSet *set = nullptr;
  // A dictionary that was missing leaves its bases at NoImageBase, so without the test for base >=
  // 0 a row that shows no image would match that set.
  for (const THoleImageSet *s : {&FileSoils, &DBSoils, &SampleTypes})
    if (base >= 0 && (base == s->Hatches || base == s->Colors))
      set = s;
  if (!set)
    return -1;
  int index = -1;
  if (const TCPTCross_GraphicDictionary *dictionary = list.Dictionary) {
    // A resolved type is found by its address in the dictionary, otherwise the ID is looked up. A
    // type that belongs to another dictionary keeps index -1 and gets the unknown image.
    if (object.ObjectType) {
      for (int i = 0; i < dictionary->Count(); ++i)
        if (dictionary->Items[std::size_t(i)].get() == object.ObjectType)
          index = i;
    } else {
      index = dictionary->GetItemIndex(object.ObjectTypeID);
    }
  }
  // A dictionary that grew since the images were made has no image for its new types.
  if (index < 0 || index >= set->Types)
    index = set->Types;
  // For base 4 and three types, the second type gives 5 and an unknown one 7.
  return base + index;
}

const THoleImages &SharedHoleImages()
{
  std::optional<THoleImages> &images = sharedImages();
  if (!images)
    images = BuildHoleImages(CrossSoilTypesFile, CrossSoilTypesDB, CrossSampleTypesDB);
  return *images;
}

void FreeHoleImages()
{
  // References handed out by SharedHoleImages are invalid from here on; the next call to it builds
  // a new list from the dictionaries as they are then.
  sharedImages().reset();
}

} // namespace holeview
