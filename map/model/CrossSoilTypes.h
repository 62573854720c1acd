#pragma once
// The graphic dictionaries that turn the type ID of a layer or a sample into what a drawing needs:
// a name, a colour and its CAD colour index, a hatch pattern and a pattern bitmap.
#include "CrossBase.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

class QPainter;

// Colours are 0x00BBGGRR; this one means "no colour".
constexpr std::uint32_t CrossNoColor = 0x1FFFFFFF;

class TCPTCross_GraphicDictItem : public TCPTCross_IDItem
{
public:
  TCPTCross_GraphicDictItem(std::int32_t id, const QString &name, std::uint32_t color,
                            std::unique_ptr<QImage> bitmap);
  // The bitmap file gets the extension ".bmp" and is loaded when it exists and reads.
  TCPTCross_GraphicDictItem(std::int32_t id, std::uint32_t color, const QString &bitmapFileName,
                            const QString &name);

  QString Name;
  std::uint32_t Color = CrossNoColor;
  int EntityColor = 0;
  int HatchID = 0;
  QString HatchName;
  double HatchScale = 1.0;
  std::unique_ptr<QImage> Bitmap;

  void SetBitmapFile(const QString &fileName);
};

// Where the tiles of a pattern bitmap go in a rectangle.
struct TSoilTiling {
  int TileWidth = 0;
  int TileHeight = 0;
  int Columns = 0; // whole columns plus one for the cut column at the right
};
TSoilTiling SoilTiling(int rectWidth, int bitmapWidth, int bitmapHeight, double pixelsPerWidth);

class TCPTCross_SoilType : public TCPTCross_GraphicDictItem
{
public:
  using TCPTCross_GraphicDictItem::TCPTCross_GraphicDictItem;
  void Draw(QPainter &canvas, const QRect &rect, bool colorsOnly, double pixelsPerWidth) const;
  void DrawCAD(QPainter &dc, int left, int bottom, int width, int height, bool colorsOnly,
               double pixelsPerWidth) const;
};

class TCPTCross_SampleType : public TCPTCross_GraphicDictItem
{
public:
  // A missing size with a bitmap is the bitmap's size at the screen's pixels per inch.
  TCPTCross_SampleType(std::int32_t id, const QString &name, std::uint32_t color,
                       std::unique_ptr<QImage> bitmap, double width, double height,
                       double screenPixelsPerInch = 96);
  double Width;
  double Height;
  void Draw(QPainter &canvas, const QRect &rect, bool colorsOnly, double screenPixelsPerInch = 96) const;
  void DrawCAD(QPainter &dc, int left, int bottom, int width, int height) const;
};

class TCPTCross_GraphicDictionary : public TCPTCross_IDItemsOf<TCPTCross_GraphicDictItem>
{
public:
  explicit TCPTCross_GraphicDictionary(std::unique_ptr<TCPTCross_GraphicDictItem> unknown);
  ~TCPTCross_GraphicDictionary() override;
  TCPTCross_GraphicDictItem *Unknown() const { return m_unknown.get(); }
  void PrepareEntityColors();
  void Clear() { Items.clear(); }
  // The item of that ID; the Unknown item for its own ID or one that is not listed.
  TCPTCross_GraphicDictItem *Resolve(std::int32_t id) const;

private:
  std::unique_ptr<TCPTCross_GraphicDictItem> m_unknown;
};

class TCPTCross_SoilTypes : public TCPTCross_GraphicDictionary
{
public:
  TCPTCross_SoilTypes();
  TCPTCross_SoilType *GetItem(std::int32_t id) const
  {
    return static_cast<TCPTCross_SoilType *>(GetItemByID(id));
  }
};

class TCPTCross_SampleTypes : public TCPTCross_GraphicDictionary
{
public:
  TCPTCross_SampleTypes();
  TCPTCross_SampleType *GetSampleType(std::int32_t id) const
  {
    return static_cast<TCPTCross_SampleType *>(GetItemByID(id));
  }
};

// The soil types of the interpretation program: the built-in types, then its display styles and
// its classification file.
class TCPTCross_SoilTypesFile : public TCPTCross_SoilTypes
{
public:
  // From the configuration folder of the interpretation program.
  TCPTCross_SoilTypesFile();
  // From the given folder (its "DisplayStyles.cfg", "CPTClassification.cfg" and "Images/").
  explicit TCPTCross_SoilTypesFile(const QString &configFolder);

private:
  void Build(const QString &displayStyles, const QString &classification, const QString &images);
  void AddBuiltIn(const QString &images);
  bool ReadDisplayStyles(const QString &fileName, const QString &images);
  void ReadClassification(const QString &fileName, const QString &images);
};

// The program-wide dictionaries (set by start-up or a test; not owned here).
extern TCPTCross_SoilTypes *CrossSoilTypesFile;
extern TCPTCross_SoilTypes *CrossSoilTypesDB;
extern TCPTCross_SampleTypes *CrossSampleTypesDB;
