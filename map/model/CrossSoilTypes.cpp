#include "CrossSoilTypes.h"

#include "CadApi.h"
#include "ConfigFolder.h"
#include "HatchList.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QFileInfo>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

TCPTCross_SoilTypes *CrossSoilTypesFile = nullptr;
TCPTCross_SoilTypes *CrossSoilTypesDB = nullptr;
TCPTCross_SampleTypes *CrossSampleTypesDB = nullptr;

namespace
{
// Gives null for an empty name, a missing file or an unreadable picture, so the drawing code has a
// single test for "no bitmap" and can fall back to the plain colour.
std::unique_ptr<QImage> loadBitmap(const QString &fileName)
{
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return nullptr;
  auto image = std::make_unique<QImage>();
  if (!image->load(fileName) || image->isNull())
    return nullptr;
  return image;
}

// Only the last extension is replaced: "Images/a.b.png" becomes "Images/a.b.bmp". An empty name
// has to stay empty, or it would turn into a path ending in "/.bmp".
QString withBmpExtension(const QString &fileName)
{
  if (fileName.isEmpty())
    return fileName;
  const QFileInfo info(fileName);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bmp");
}

// Red is in the lowest byte here: 0x0000FF gives pure red.
QColor toQColor(std::uint32_t bgr)
{
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Swaps the outer bytes and keeps green: 0xFFDDBB becomes 0xBBDDFF. Applying it twice gives the
// first value back.
std::uint32_t rgbToBgr(std::uint32_t rgb)
{
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// CrossNoColor paints nothing, so whatever is already on the canvas stays visible.
void fillColor(QPainter &p, const QRect &r, std::uint32_t color)
{
  if (color != CrossNoColor)
    p.fillRect(r, toQColor(color));
}
} // namespace

// Items ----------------------------------------------------------------------------------------

TCPTCross_GraphicDictItem::TCPTCross_GraphicDictItem(std::int32_t id, const QString &name,
                                                     std::uint32_t color, std::unique_ptr<QImage> bitmap)
    : Name(name), Color(color), Bitmap(std::move(bitmap))
{
  ID = id;
}

TCPTCross_GraphicDictItem::TCPTCross_GraphicDictItem(std::int32_t id, std::uint32_t color,
                                                     const QString &bitmapFileName, const QString &name)
    : Name(name), Color(color)
{
  ID = id;
  SetBitmapFile(bitmapFileName);
}

// The old bitmap is replaced even when loading fails, so a bad file name leaves the item with its
// colour alone.
void TCPTCross_GraphicDictItem::SetBitmapFile(const QString &fileName)
{
  Bitmap = loadBitmap(withBmpExtension(fileName));
}

// pixelsPerWidth is how many bitmap pixels span the rectangle's width. For a 64 x 32 bitmap, a
// rectangle 200 wide and 400 pixels per width, a tile is 64 * 200 / 400 = 32 wide and 16 high,
// with 200 / 32 + 1 = 7 columns.
TSoilTiling SoilTiling(int rectWidth, int bitmapWidth, int bitmapHeight, double pixelsPerWidth)
{
  TSoilTiling t;
  // Written as a negated comparison so that NaN is refused too. The untouched result has a tile
  // width of 0, which Draw takes as "use the colour".
  if (bitmapWidth <= 0 || bitmapHeight <= 0 || !(pixelsPerWidth > 0))
    return t;
  // At least one pixel each way, since both sizes are divisors later on.
  t.TileWidth = std::max(1, int(bitmapWidth * double(rectWidth) / pixelsPerWidth));
  t.TileHeight = std::max(1, int(double(bitmapHeight) * t.TileWidth / bitmapWidth));
  // The extra column covers the remainder at the right; what runs past the edge, or a whole
  // surplus column when the width divides evenly, is left to the caller's clipping.
  t.Columns = rectWidth / t.TileWidth + 1;
  return t;
}

void TCPTCross_SoilType::Draw(QPainter &canvas, const QRect &rect, bool colorsOnly,
                              double pixelsPerWidth) const
{
  const TSoilTiling t =
      Bitmap ? SoilTiling(rect.width(), Bitmap->width(), Bitmap->height(), pixelsPerWidth) : TSoilTiling{};
  // The outline here takes the pen and brush the caller has set, unlike the one around a tiled
  // bitmap below.
  if (colorsOnly || !Bitmap || t.TileWidth == 0) {
    fillColor(canvas, rect, Color);
    canvas.drawRect(rect);
    return;
  }
  canvas.save();
  // Needed because the last column normally reaches beyond the right edge.
  canvas.setClipRect(rect);
  const int rows = rect.height() / t.TileHeight;
  const int rest = rect.height() % t.TileHeight;
  for (int c = 0; c < t.Columns; ++c) {
    const int x = rect.left() + c * t.TileWidth;
    for (int r = 0; r < rows; ++r)
      canvas.drawImage(QRect(x, rect.top() + r * t.TileHeight, t.TileWidth, t.TileHeight), *Bitmap);
    if (rest > 0) {
      // The last strip shows the top part of the bitmap at the same scale as the full tiles. With
      // a height of 50 and tiles 16 high there are 3 rows and 2 pixels left; from a bitmap 32 high
      // that takes 32 * 2 / 16 = 4 source rows. At least one row is taken, as the integer division
      // can give 0.
      const int sourceHeight = std::max(1, Bitmap->height() * rest / t.TileHeight);
      canvas.drawImage(QRect(x, rect.top() + rows * t.TileHeight, t.TileWidth, rest), *Bitmap,
                       QRect(0, 0, Bitmap->width(), sourceHeight));
    }
  }
  canvas.restore();
  canvas.save();
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom sides just outside the given rectangle, so it is
  // shrunk by one to keep the frame within the layer.
  canvas.drawRect(rect.adjusted(0, 0, -1, -1));
  canvas.restore();
}

// Takes the box by its bottom edge, with y growing downwards, so the top is bottom - height.
// Instead of clipping, it cuts each tile to the space left. A bitmap item whose box is at most 2
// high, or whose tile would come out at one pixel or less, gets the outline alone, without its
// colour.
void TCPTCross_SoilType::DrawCAD(QPainter &dc, int left, int bottom, int width, int height, bool colorsOnly,
                                 double pixelsPerWidth) const
{
  const QRect rect(left, bottom - height, width, height);
  if (colorsOnly || !Bitmap) {
    fillColor(dc, rect, Color);
  } else if (height > 2 && pixelsPerWidth > 0) {
    // Same scale as in SoilTiling, but kept as a fraction: the height is derived before rounding,
    // which holds the proportions better for small tiles.
    const double tileW = double(width) * Bitmap->width() / pixelsPerWidth;
    if (tileW > 1) {
      const double tileH = tileW * Bitmap->height() / Bitmap->width();
      if (tileH > 1) {
        // Scaled once and reused for all tiles. Both sizes are above 1 here, so the truncated ones
        // are at least 1 and the loops below, which step by them, come to an end.
        const QImage tile = Bitmap->scaled(int(tileW), int(tileH));
        // Whole tiles and the strips at the right and bottom, all cut from the tile's top-left.
        for (int y = rect.top(); y < rect.top() + height; y += tile.height())
          for (int x = left; x < left + width; x += tile.width()) {
            // With a box 100 wide and tiles of 48, the tiles start at 0, 48 and 96 from the left,
            // and the third is cut to 4.
            const int w = std::min(tile.width(), left + width - x);
            const int h = std::min(tile.height(), rect.top() + height - y);
            dc.drawImage(QPoint(x, y), tile, QRect(0, 0, w, h));
          }
      }
    }
  }
  dc.save();
  dc.setBrush(Qt::NoBrush);
  // A polygon made from a QRect has its far corners at left + width and top + height, hence the -1
  // to stay on the box's last pixels. The caller's pen is used.
  dc.drawPolygon(QPolygon(QRect(left, bottom - height, width - 1, height - 1)));
  dc.restore();
}

// Width and Height are in millimetres, and NaN asks for the bitmap's natural size at the given
// resolution: 48 pixels at 96 per inch give 12.7. Each is filled in on its own, so giving one does
// not scale the other. Without a bitmap both become NaN, even if the caller passed sizes.
TCPTCross_SampleType::TCPTCross_SampleType(std::int32_t id, const QString &name, std::uint32_t color,
                                           std::unique_ptr<QImage> bitmap, double width, double height,
                                           double screenPixelsPerInch)
    : TCPTCross_GraphicDictItem(id, name, color, std::move(bitmap)), Width(width), Height(height)
{
  if (Bitmap) {
    if (std::isnan(Width))
      Width = Bitmap->width() / screenPixelsPerInch * 25.4;
    if (std::isnan(Height))
      Height = Bitmap->height() / screenPixelsPerInch * 25.4;
  } else {
    Width = Height = std::nan("");
  }
}

void TCPTCross_SampleType::Draw(QPainter &canvas, const QRect &rect, bool colorsOnly,
                                double screenPixelsPerInch) const
{
  if (Bitmap && !colorsOnly) {
    // 0.0393700787 is inches per millimetre, undoing the constructor's conversion: 12.7 mm at 96
    // pixels per inch is 48 pixels again.
    const int w = int(std::lround(Width * 0.0393700787 * screenPixelsPerInch));
    const int h = int(std::lround(Height * 0.0393700787 * screenPixelsPerInch));
    // The picture keeps its own size, flush with the right edge and centred vertically. The + 1 is
    // there because QRect::right() is the last column inside the rectangle. A picture higher than
    // the sample overhangs it at top and bottom.
    canvas.drawImage(QRect(rect.right() + 1 - w, rect.top() + (rect.height() - h) / 2, w, h), *Bitmap);
  } else if (rect.height() == 0) {
    // A sample taken at a single depth has no height, and filling would paint nothing, so it is
    // shown as a line.
    canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  } else {
    fillColor(canvas, rect, Color);
  }
}

// Stretches the bitmap to the caller's box, so unlike Draw it ignores Width and Height. An item
// without a bitmap draws nothing here.
void TCPTCross_SampleType::DrawCAD(QPainter &dc, int left, int bottom, int width, int height) const
{
  if (Bitmap)
    dc.drawImage(QRect(left, bottom - height, width, height), *Bitmap);
}

// Dictionaries ---------------------------------------------------------------------------------

TCPTCross_GraphicDictionary::TCPTCross_GraphicDictionary(std::unique_ptr<TCPTCross_GraphicDictItem> unknown)
    : m_unknown(std::move(unknown))
{
}

TCPTCross_GraphicDictionary::~TCPTCross_GraphicDictionary() = default;

// Must run after the last change to Items or to a Color, since EntityColor is a derived copy. The
// unknown item is kept outside Items and has to be handled separately.
void TCPTCross_GraphicDictionary::PrepareEntityColors()
{
  m_unknown->EntityColor = CadSeekColor(m_unknown->Color);
  for (auto &item : Items)
    item->EntityColor = CadSeekColor(item->Color);
}

// Never null as long as the dictionary was built with an unknown item. That item's ID is tested
// first, so it wins over a listed item with the same ID. The dictionary keeps ownership of the
// result.
TCPTCross_GraphicDictItem *TCPTCross_GraphicDictionary::Resolve(std::int32_t id) const
{
  if (id == m_unknown->ID)
    return m_unknown.get();
  TCPTCross_GraphicDictItem *item = GetItemByID(id);
  return item ? item : m_unknown.get();
}

TCPTCross_SoilTypes::TCPTCross_SoilTypes()
    : TCPTCross_GraphicDictionary(
          std::make_unique<TCPTCross_SoilType>(0, QStringLiteral("Unknown"), CrossNoColor, nullptr))
{
  // Items is still empty here, so this prepares the unknown item; a derived dictionary has to call
  // it again after filling the list.
  PrepareEntityColors();
}

TCPTCross_SampleTypes::TCPTCross_SampleTypes()
    : TCPTCross_GraphicDictionary(std::make_unique<TCPTCross_SampleType>(
          0, QStringLiteral("Unknown"), CrossNoColor, nullptr, std::nan(""), std::nan("")))
{
  PrepareEntityColors();
}

// Soil types of the interpretation program -------------------------------------------------------

namespace
{
// The bitmap is a bare file name without folder or extension, empty for a soil shown by colour
// alone. The colour is written as 0xRRGGBB, the reverse of the order items use, and AddBuiltIn
// converts it.
struct BuiltInSoil {
  int id;
  const char *name;
  const char *bitmap;
  std::uint32_t rgb;
};

// clang-format off
const BuiltInSoil kZones[] = {
  {2000, "", "", 0xFFFFFF}, {2001, "", "Clay silty 2", 0xFFDDBB}, {2002, "", "gythia", 0x79985A},
  {2003, "", "s51", 0x6CBFC6}, {2004, "", "Clay silty", 0xA9BBD6}, {2005, "", "s326", 0xC1D0E1},
  {2006, "", "s323", 0xB8CDCF}, {2007, "", "s328", 0xC5DAC7}, {2008, "", "Sand silty", 0xE0F88F},
  {2009, "", "Sand", 0xFFFF00}, {2010, "", "Sand mixture", 0xEFE669}, {2011, "", "clay2", 0xC0C0C0},
  {2012, "", "Sand to clayey sand", 0xC9CB7A},
  {2100, "", "", 0xFFFFFF}, {2101, "", "Clay silty 2", 0xDEDDCB}, {2102, "", "gythia", 0x6FA88C},
  {2103, "", "s51", 0x7D9ABD}, {2104, "", "s326", 0x71BCD9}, {2105, "", "s328", 0xA6E1CA},
  {2106, "", "Sand", 0xFFFF00}, {2107, "", "Sand mixture", 0xDCCC5F}, {2108, "", "Sand to clayey sand", 0xCDD694},
  {2109, "", "clay2", 0xC0C0C0},
  {2200, "", "", 0xFFFFFF}, {2201, "", "Clay silty 2", 0xCDD69E}, {2202, "", "gythia", 0x99BE74},
  {2203, "", "s51", 0x7EC0D3}, {2204, "", "Clay silty", 0xA9D6E7}, {2205, "", "s326", 0x91DDD6},
  {2206, "", "s323", 0x86E3C8}, {2207, "", "s328", 0xB5D766}, {2208, "", "Sand silty", 0xD5D080},
  {2209, "", "Sand", 0xFFFF00}, {2210, "", "Sand mixture", 0xF7E409},
  {2300, "", "", 0xFFFFFF}, {2301, "", "Clay silty 2", 0xA3FCFC}, {2302, "", "gythia", 0x3EC936},
  {2303, "", "s51", 0x7BB1CC}, {2304, "", "s326", 0x9FD8E1}, {2305, "", "Sand silty", 0xB9D26A},
  {2306, "", "Sand", 0xFFFF00}, {2307, "", "Sand mixture", 0xEEE311},
  {2800, "", "", 0xFFFFFF}, {2801, "", "Clay silty 2", 0xB4F7FC}, {2802, "", "clay1", 0x9BF9EB},
  {2803, "", "s51", 0xC6DFF2}, {2804, "", "s327", 0x77EEDC}, {2805, "", "s328", 0xA8DE38},
  {2806, "", "Sand", 0xFFFF00}, {2807, "", "Sand mixture", 0xE7EC13},
  {2500, "", "", 0xFFFFFF}, {2501, "", "Clay silty 2", 0xBBF1FD}, {2502, "", "gythia", 0x2DCC61},
  {2503, "", "clay1", 0x28EEF9}, {2504, "", "Clay silty 2", 0x60F0E1}, {2505, "", "s326", 0x2EE9B0},
  {2506, "", "s327", 0x86F2C7}, {2507, "", "s328", 0xCDE236}, {2508, "", "Sand", 0xFFFF00},
  {2509, "", "Sand mixture", 0xFAE75F}, {2510, "", "Sand", 0xE2DA41}, {2511, "", "clay2", 0xC0C0C0},
  {2400, "", "", 0xFFFFFF}, {2401, "", "Sand mixture", 0xE4DD47}, {2402, "", "Sand", 0xFFFF00},
  {2403, "", "Sand silty", 0xDFE4A3}, {2404, "", "s328", 0xE1EFAB}, {2405, "", "Clay silty 2", 0x87D3BB},
  {2406, "", "clay1", 0x77F3FD},
  {2600, "", "", 0xFFFFFF}, {2601, "", "Sand mixture", 0xF4DD55}, {2602, "", "Sand", 0xFFFF00},
  {2603, "", "Sand silty", 0xF8FA92}, {2604, "", "s328", 0xD9F87C}, {2605, "", "Clay sandy", 0xD3E364},
  {2606, "", "s327", 0xB3C787}, {2607, "", "s51", 0x5AC7EB}, {2608, "", "s51", 0x9FE7EC},
  {2609, "", "s51", 0xC4EDF2}, {2610, "", "s51", 0xB8FAF7}, {2611, "", "clay1", 0xC0FEE7},
  {2612, "", "clay1", 0x7AFAC7}, {2613, "", "s51", 0x23E4C8}, {2614, "", "gythia", 0x6BB94A},
  {2700, "", "", 0xFFFFFF}, {2701, "", "sandstone", 0xFF8000}, {2702, "", "Sand", 0xFFFF00},
  {2703, "", "Sand", 0xFFFF00}, {2704, "", "clay2", 0xD2D3BE}, {2705, "", "Clay silty", 0xB9C787},
  {2706, "", "s51", 0xAEDDD8}, {2707, "", "s51", 0x8BA9BA},
};

// These IDs stay below 100 while those in kZones start at 2000, so the two tables cannot collide.
const BuiltInSoil kNamed[] = {
  {0, "Unknown", "", 0xFFFFFF},
  {1, "Organic material", "s01", 0x727052},
  {21, "Sandy silt to clayey silt", "s21", 0xC0B47E},
  {22, "Silty sand to silty clay", "s22", 0xC0B47E},
  {27, "Sand to silty sand", "s324", 0xC7C895},
  {28, "Sand (PN)", "s31", 0xFFFF00},
  {31, "Sand", "s31", 0xFFFF00},
  {33, "Sand mixtures", "s33", 0xEBCC1D},
  {35, "Gravelly sand to sand", "s35", 0xD8CF27},
  {37, "Gravel", "s37", 0xE9E383},
  {48, "Insensitive, inorganic HARD/VERY STIFF CLAY", "s51", 0x8FDEE4},
  {49, "Insensitive, inorganic FIRM/SOFT CLAY", "s51", 0x8FDEE4},
  {51, "Clay", "s51", 0x8FDEE4},
  {52, "Silty clay to clay (PN)", "s320", 0xCFCFCF},
  {53, "ORGANIC CLAY", "s51", 0x8FDEE4},
  {54, "Silt", "s321", 0x43C5D3},
  {55, "Silty clay to clay", "s320", 0xCFCFCF},
  {56, "Clayey silt to silty clay", "s326", 0xA0A0A0},
  {57, "Sandy silt to clayey silt", "s323", 0xACC9CC},
  {58, "Silty sand to sandy silt", "s328", 0xABE0E4},
  {59, "Sand to silty sand", "s329", 0xCACC84},
  {61, "Sand to clayey sand", "s305", 0xDFD875},
  {62, "Clay, Silt & Sand MIXTURES", "s23", 0xDFD875},
  {70, "Very stiff fine grained", "s330", 0xE3E2C6},
  {71, "Sensitive fine grained", "s331", 0xCACCA8},
};
// clang-format on

QString imageFile(const QString &images, const QString &base)
{
  // The folder is put in front as it is, so it must end with a slash. An empty base must give an
  // empty path, which loads no bitmap.
  return base.isEmpty() ? QString() : images + base + QStringLiteral(".bmp");
}

// Tests presence only; the values are not looked at.
bool hasAll(const xml::Element *e, std::initializer_list<const char16_t *> names)
{
  for (const char16_t *n : names)
    if (!e->findAttribute(QStringView(n)))
      return false;
  return true;
}

QString folderWithSlash(const QString &folder)
{
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

TCPTCross_SoilTypesFile::TCPTCross_SoilTypesFile()
{
  Build(DisplayStylesFilePath(), ClassificationFilePath(), ImagesFolderPath());
}

TCPTCross_SoilTypesFile::TCPTCross_SoilTypesFile(const QString &configFolder)
{
  const QString folder = folderWithSlash(configFolder);
  Build(folder + QStringLiteral("DisplayStyles.cfg"), folder + QStringLiteral("CPTClassification.cfg"),
        folder + QStringLiteral("Images/"));
}

// The order matters: the classification file looks up items by ID and changes them in place, so
// the built-in types and the display styles must be there first. Entity colours come last because
// that file can still change Color.
void TCPTCross_SoilTypesFile::Build(const QString &displayStyles, const QString &classification,
                                    const QString &images)
{
  AddBuiltIn(images);
  if (ReadDisplayStyles(displayStyles, images))
    ReadClassification(classification, images);
  PrepareEntityColors();
}

void TCPTCross_SoilTypesFile::AddBuiltIn(const QString &images)
{
  auto add = [&](const BuiltInSoil &s) {
    Add(std::make_unique<TCPTCross_SoilType>(
        s.id, rgbToBgr(s.rgb), imageFile(images, QLatin1String(s.bitmap)), QString::fromLatin1(s.name)));
  };
  for (const BuiltInSoil &s : kZones)
    add(s);
  for (const BuiltInSoil &s : kNamed)
    add(s);
}

// False when the file exists but is of another kind: the classification file is then left unread.
bool TCPTCross_SoilTypesFile::ReadDisplayStyles(const QString &fileName, const QString &images)
{
  // A missing file is no obstacle: the classification file is still read on top of the built-in
  // types.
  if (!QFileInfo::exists(fileName))
    return true;
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return false;
  const xml::Element *root = doc.root();
  // A missing Version reads as -1 and so counts as another kind of file.
  if (root->name().compare(QStringLiteral("Pentara_display_styles"), Qt::CaseInsensitive) != 0 ||
      GetPropInt(root, u"Version", -1) != 100)
    return false;
  for (const xml::Element *e : root->allChildren()) {
    if (e->name().compare(QStringLiteral("Display_style"), Qt::CaseInsensitive) != 0 ||
        !hasAll(e, {u"ID", u"Color", u"BMPName", u"Description"}))
      continue;
    // Any folder and extension in the attribute are dropped; the picture is looked for under the
    // same base name in the images folder. The colour goes in unconverted, so the file must hold
    // red in the lowest byte.
    const QString bmp = GetPropStr(e, u"BMPName", QString());
    Add(std::make_unique<TCPTCross_SoilType>(
        GetPropInt(e, u"ID", 0), std::uint32_t(GetPropInt(e, u"Color", 0)),
        imageFile(images, QFileInfo(bmp).completeBaseName()), GetPropStr(e, u"Description", QString())));
  }
  return true;
}

// Reads soils two levels down, whatever the elements are called, and recognises them by their
// attributes. When several methods use the same DisplayCode, they share one item and the last one
// read sets its name, colour and bitmap.
void TCPTCross_SoilTypesFile::ReadClassification(const QString &fileName, const QString &images)
{
  if (!QFileInfo::exists(fileName))
    return;
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return;
  const xml::Element *root = doc.root();
  if (root->name().compare(QStringLiteral("CPTClassificationsConfig"), Qt::CaseInsensitive) != 0)
    return;
  for (const xml::Element *method : root->allChildren())
    for (const xml::Element *soil : method->allChildren()) {
      if (!hasAll(soil, {u"DisplayCode", u"DisplayColor", u"DisplayBMP", u"SoilDescription"}))
        continue;
      const int code = GetPropInt(soil, u"DisplayCode", 0);
      const std::uint32_t color = std::uint32_t(GetPropInt(soil, u"DisplayColor", 0));
      const QString bitmap =
          imageFile(images, QFileInfo(GetPropStr(soil, u"DisplayBMP", QString())).completeBaseName());
      const QString name = GetPropStr(soil, u"SoilDescription", QString());
      TCPTCross_GraphicDictItem *type = GetItemByID(code);
      if (type) {
        type->Name = name;
        type->Color = color;
        type->SetBitmapFile(bitmap);
      } else {
        // Add hands back the stored item, so the hatch step below works alike for new and existing
        // types.
        type = Add(std::make_unique<TCPTCross_SoilType>(code, color, bitmap, name));
      }
      const int hatchID = GetPropInt(soil, u"HatchID", -1);
      // CPTHatchList has to be filled before this dictionary is built. Without it, or with an ID
      // it does not know, the item keeps the hatch fields it had.
      if (const TCPTHatch *hatch = CPTHatchList ? CPTHatchList->GetHatchByID(hatchID) : nullptr) {
        type->HatchID = hatchID;
        type->HatchName = hatch->Name;
        // The file's scale is ten times the one kept: 25 becomes 2.5, and a missing Scale gives
        // 0.1.
        type->HatchScale = GetPropFloat(soil, u"Scale", 1) / 10;
      }
    }
}
