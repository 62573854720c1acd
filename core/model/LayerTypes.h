#pragma once
// The drawing style of each soil, keyed by the soil's style ID: a fill colour or a hatch bitmap.
// One program-wide list is created at start and filled from the display styles and soil columns.
#include "DisplaySettings.h" // TColor, clNone, TBrushStyle

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDELayerType
{
public:
  TDELayerType(int id, TColor color, TBrushStyle brushStyle, const QImage *bitmap, const QString &bitmapPath,
               const QString &description, int imageID);
  TDELayerType(int id, TColor color) : TDELayerType(id, color, bsSolid, nullptr, QString(), QString(), -1) {}
  TDELayerType(int id, const QImage *bitmap)
      : TDELayerType(id, clNone, bsSolid, bitmap, QString(), QString(), -1)
  {
  }

  // Nothing for null; copies everything but Scale.
  void Assign(const TDELayerType *source);

  // Takes a copy; a null or empty image leaves the type without a bitmap.
  void SetBitmap(const QImage *bitmap);
  // The bitmap is made by `source` when it is first asked for: a start gives every soil of every
  // chart its picture, and a session draws few of them. A null image leaves the type without one.
  void SetBitmapSource(std::function<QImage()> source);
  // Takes the other type's bitmap, or its source while that has not been asked for.
  void CopyBitmap(const TDELayerType &source);
  const QImage *Bitmap() const;

  int HatchID = 0;
  bool Default = false;
  int ImageID = -1;
  int ID = -1;
  TColor Color = clNone;
  TBrushStyle BrushStyle = bsSolid;
  QString BitmapPath;
  QString Description;
  double Scale = 1.0;

private:
  mutable QImage m_bitmap;
  mutable std::function<QImage()> m_bitmapSource;
};

class TDELayerTypes
{
public:
  int Count() const { return int(m_items.size()); }
  TDELayerType *Get(int index) const;
  int IndexOf(int id) const;
  bool IsID(int id) const { return IndexOf(id) >= 0; }
  TDELayerType *GetItemID(int id) const;

  // Replaces colour, bitmap, bitmap path, description and image ID of a listed ID, otherwise
  // appends a new type with a solid brush; returns the index.
  int AddExt(int id, TColor color, const QImage *bitmap, const QString &bitmapPath,
             const QString &description, int imageID);
  // The listed type's index when the ID is listed (the given type is then dropped), else the index
  // of the appended type; a null type appends a blank one.
  int Add(std::unique_ptr<TDELayerType> type);
  // A blank type with ID -1 (reused when one is listed) that the caller gives its ID.
  TDELayerType *Append();
  // The former index of the removed type, -1 when absent.
  int RemoveID(int id);
  TColor GetColor(int id) const;
  const QImage *GetBitmap(int id) const;
  int GetBitmapID(int id) const;
  // The first type marked Default, null when none.
  TDELayerType *DefaultStyle() const;
  // 0 by colour, 1 by description ignoring case.
  void Sort(int kind);

  // Keeps the listed types: no built-in set of default styles is defined.
  void ResetPentaraTypes(const QString &imageFolder);

  bool Changed = false;
  double Scale = 0.5; // scale of the bitmaps when filling

private:
  std::vector<std::unique_ptr<TDELayerType>> m_items;
};

// The program-wide layer types (not owned; set by the start-up while they live).
extern TDELayerTypes *GlobalLayerTypes;
