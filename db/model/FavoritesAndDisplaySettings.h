#pragma once
// Small value classes kept in configuration and layout files: favourite soils per soil standard,
// named favourite lists, how a parameter and a set of parameters are captioned, and the images of
// the display styles.
#include "ChannelSettings.h" // TParameterDisplayStyle
#include "SharedTypes.h"     // TFavoriteList
#include "UnitsOfMeasure.h"  // TUnitDisplayStyle

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

// The favourite soil IDs of one standard, in the order added.
class TStandardFavorities
{
public:
  explicit TStandardFavorities(int aStandardID) : StandardID(aStandardID) {}

  int Count() const { return int(m_ids.size()); }
  int Get(int index) const { return m_ids.at(std::size_t(index)); }
  void Add(int aSoilID) { m_ids.push_back(aSoilID); }
  void Clear() { m_ids.clear(); }
  bool IsFavorite(int aSoilID) const;
  // The source's IDs in order; the own standard ID stays.
  void Assign(const TStandardFavorities *aSource);

  // Reading adds the "Soil" children's IDs that are not held yet.
  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

  int StandardID;

private:
  std::vector<int> m_ids;
};

// At most one favourites list per standard ID.
class TStandardsFavorities
{
public:
  int Count() const { return int(m_items.size()); }
  TStandardFavorities *Get(int index) const { return m_items.at(std::size_t(index)).get(); }

  TStandardFavorities *GetByStandardID(int aStandardID) const;
  // That standard's favourites, created empty and appended when there are none.
  TStandardFavorities *AppendStandard(int aStandardID);
  bool IsFavorite(int aSoilID) const;
  // Drops the standards the source lacks, keeps the place of the others, appends the new ones.
  void Assign(const TStandardsFavorities *aSource);

  // One "StandardFavorites" child per standard, each with one "Soil" child per favourite. Reading
  // adds to what is held.
  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::vector<std::unique_ptr<TStandardFavorities>> m_items;
};

// Named favourite lists; names compared without regard to case.
class TFavoriteLists
{
public:
  int Count() const { return int(m_items.size()); }
  TFavoriteList *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TFavoriteList *GetByName(const QString &aName) const;
  // That list, or a new empty one of that name appended.
  TFavoriteList *AppendNew(const QString &aName);
  void Delete(int index) { m_items.erase(m_items.begin() + index); }

private:
  std::vector<std::unique_ptr<TFavoriteList>> m_items;
};

// How one parameter is written in captions and texts.
class TParameterDisplaySettings
{
public:
  TParameterDisplaySettings() = default;
  TParameterDisplaySettings(int aParameterID, TParameterDisplayStyle aDisplayMode, bool aDisplayPrefix,
                            bool aDisplayUnit, bool aJoinSameProperties, TUnitDisplayStyle aDisplayUnitMode);

  void Assign(const TParameterDisplaySettings *aSource);
  // Only the layout of version 200 is read; false and nothing changed for any other.
  bool LoadFromXML(const xml::Element *aItem, int aVersion);
  void SaveToXML(xml::Element *aItem) const;

  int ParameterID = -1;
  TParameterDisplayStyle DispalyMode = cdShortcut;
  bool JoinSameProperties = false;
  bool DisplayPrefix = false;
  bool DisplayUnit = false;
  TUnitDisplayStyle DisplayUnitMode = udShort;

private:
  // Attributes without the version test, as the entries of a set are read.
  void readAttributes(const xml::Element *aItem);
  friend class TParametersDisplaySettings;
};

// How a set of parameters is written.
class TParametersDisplaySettings
{
public:
  int Count() const { return int(m_items.size()); }
  TParameterDisplaySettings *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TParameterDisplaySettings *Append(std::unique_ptr<TParameterDisplaySettings> item);
  void Clear() { m_items.clear(); }
  // Frees the entry at index; nothing for an index out of range.
  void Delete(int index)
  {
    if (index >= 0 && index < Count())
      m_items.erase(m_items.begin() + index);
  }

  int IndexOfParameterID(int aParameterID) const;
  // Appends a new entry for every ID not held yet, in order.
  void AddRange(const std::vector<int> &aRange);
  void SetDisplayMethod(TParameterDisplayStyle aDisplayMethod);
  void Assign(const TParametersDisplaySettings *aSource);
  // Versions 200 and 0 are read; false for any other.
  bool LoadFromXML(const xml::Element *aItem, int aVersion);
  void SaveToXML(xml::Element *aItem) const;

  bool UseParentProperties = false; // not stored
  QString Separator = QStringLiteral(",");
  int SoilStandardID = 0;

private:
  std::vector<std::unique_ptr<TParameterDisplaySettings>> m_items;
};

// The stored bitmaps of display styles, by bitmap ID.
class TDisplayStylesImageList
{
public:
  struct Image {
    int ID = -1;
    QImage Bitmap;
  };

  int Count() const { return int(m_items.size()); }
  Image *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  Image *Append(int aBitmapID, const QImage &aBitmap);
  void Clear() { m_items.clear(); }
  int IndexOfID(int aBitmapID) const;
  // Null when there is no image of that ID.
  const QImage *GetBitmap(int aBitmapID) const;

  bool Changed = false;

private:
  std::vector<std::unique_ptr<Image>> m_items;
};
