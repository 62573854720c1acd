#include "LayerTypes.h"

TDELayerTypes *GlobalLayerTypes = nullptr;

TDELayerType::TDELayerType(int id, TColor color, TBrushStyle brushStyle, const QImage *bitmap,
                           const QString &bitmapPath, const QString &description, int imageID)
    : ImageID(imageID), ID(id), Color(color), BrushStyle(brushStyle), BitmapPath(bitmapPath),
      Description(description)
{
  SetBitmap(bitmap);
}

void TDELayerType::SetBitmap(const QImage *bitmap)
{
  m_bitmap = bitmap ? *bitmap : QImage();
}

TDELayerType *TDELayerTypes::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

int TDELayerTypes::IndexOf(int id) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID == id)
      return i;
  return -1;
}

TDELayerType *TDELayerTypes::GetItemID(int id) const
{
  return Get(IndexOf(id));
}

int TDELayerTypes::AddExt(int id, TColor color, const QImage *bitmap, const QString &bitmapPath,
                          const QString &description, int imageID)
{
  const int index = IndexOf(id);
  if (index >= 0) {
    TDELayerType *type = m_items[std::size_t(index)].get();
    type->Color = color;
    type->SetBitmap(bitmap);
    type->BitmapPath = bitmapPath;
    type->Description = description;
    type->ImageID = imageID;
    return index;
  }
  m_items.push_back(
      std::make_unique<TDELayerType>(id, color, bsSolid, bitmap, bitmapPath, description, imageID));
  return Count() - 1;
}

void TDELayerTypes::ResetPentaraTypes(const QString &) {}
