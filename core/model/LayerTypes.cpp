/*
 * Keeps a list of layer styles looked up by ID, with bitmaps that can be made on first use.
 * Lookups by ID go through a linear search in IndexOf and end in null, -1 or clNone for an unknown
 * ID. Adding goes through the same search, so an ID already listed is updated or kept rather than
 * doubled. One mutex shared by all styles guards the bitmaps, but not the list or the other
 * fields.
 */
#include "LayerTypes.h"

#include <algorithm>
#include <mutex>

TDELayerTypes *GlobalLayerTypes = nullptr;

TDELayerType::TDELayerType(int id, TColor color, TBrushStyle brushStyle, const QImage *bitmap,
                           const QString &bitmapPath, const QString &description, int imageID)
    : ImageID(imageID), ID(id), Color(color), BrushStyle(brushStyle), BitmapPath(bitmapPath),
      Description(description)
{
  SetBitmap(bitmap);
}

namespace
{
// Guards the bitmaps still to be made: a style may be drawn from more than one thread.
std::mutex &bitmapMutex()
{
  static std::mutex m;
  return m;
}
} // namespace

void TDELayerType::SetBitmap(const QImage *bitmap)
{
  std::lock_guard lock(bitmapMutex());
  m_bitmap = bitmap ? *bitmap : QImage();
  m_bitmapSource = nullptr;
}

void TDELayerType::SetBitmapSource(std::function<QImage()> source)
{
  std::lock_guard lock(bitmapMutex());
  m_bitmap = QImage();
  m_bitmapSource = std::move(source);
}

void TDELayerType::CopyBitmap(const TDELayerType &source)
{
  // Copying onto itself would change nothing. One lock covers both styles because they share the
  // mutex; locking it twice here would deadlock.
  if (&source == this)
    return;
  std::lock_guard lock(bitmapMutex());
  m_bitmap = source.m_bitmap;
  // A bitmap not yet made stays unmade: the copy gets the source function and runs it itself when
  // first asked.
  m_bitmapSource = source.m_bitmapSource;
}

const QImage *TDELayerType::Bitmap() const
{
  std::lock_guard lock(bitmapMutex());
  // The source runs once, with the mutex held, so it must not call a bitmap method of any style.
  // It is then dropped, even if it gave a null image. The returned pointer refers to the member
  // and sees later bitmap changes.
  if (m_bitmapSource) {
    m_bitmap = m_bitmapSource();
    m_bitmapSource = nullptr;
  }
  return m_bitmap.isNull() ? nullptr : &m_bitmap;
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
    // An existing style keeps its position, BrushStyle, HatchID and Default; a new one starts with
    // bsSolid.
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

void TDELayerType::Assign(const TDELayerType *source)
{
  if (!source)
    return;
  Default = source->Default;
  ImageID = source->ImageID;
  ID = source->ID;
  Color = source->Color;
  BrushStyle = source->BrushStyle;
  BitmapPath = source->BitmapPath;
  CopyBitmap(*source);
  Description = source->Description;
  HatchID = source->HatchID;
}

int TDELayerTypes::Add(std::unique_ptr<TDELayerType> type)
{
  if (!type) {
    Append();
    return IndexOf(-1);
  }
  const int index = IndexOf(type->ID);
  // For a duplicate ID the listed style stays unchanged and the one passed in is destroyed.
  if (index >= 0)
    return index;
  m_items.push_back(std::move(type));
  return Count() - 1;
}

TDELayerType *TDELayerTypes::Append()
{
  if (TDELayerType *blank = GetItemID(-1)) {
    // The blank entry is reset in place, so earlier pointers to it stay valid but its edits are
    // lost.
    blank->Assign(std::make_unique<TDELayerType>(-1, clNone).get());
    return blank;
  }
  m_items.push_back(std::make_unique<TDELayerType>(-1, clNone));
  return m_items.back().get();
}

int TDELayerTypes::RemoveID(int id)
{
  const int index = IndexOf(id);
  if (index >= 0)
    m_items.erase(m_items.begin() + index);
  // Later styles move down one index; -1 means nothing was removed.
  return index;
}

TColor TDELayerTypes::GetColor(int id) const
{
  const TDELayerType *type = GetItemID(id);
  return type ? type->Color : clNone;
}

const QImage *TDELayerTypes::GetBitmap(int id) const
{
  const TDELayerType *type = GetItemID(id);
  return type ? type->Bitmap() : nullptr;
}

int TDELayerTypes::GetBitmapID(int id) const
{
  const TDELayerType *type = GetItemID(id);
  return type ? type->ImageID : -1;
}

TDELayerType *TDELayerTypes::DefaultStyle() const
{
  for (const auto &type : m_items)
    if (type->Default)
      return type.get();
  return nullptr;
}

void TDELayerTypes::Sort(int kind)
{
  // Sorting moves the owning pointers, so style pointers stay valid while indexes change. Equal
  // entries keep their order, and another kind leaves the list as it is.
  if (kind == 0)
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto &a, const auto &b) { return a->Color < b->Color; });
  else if (kind == 1)
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
      return a->Description.compare(b->Description, Qt::CaseInsensitive) < 0;
    });
}
