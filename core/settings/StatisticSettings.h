#pragma once
// Settings of the features that work over many tests or on derived channels: the statistics over
// tests, the named parameter sets of characteristic values and the local-values calculation.
#include "SharedTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TStatisticSettings
{
public:
  // The header items start as a copy of the given favourites.
  explicit TStatisticSettings(const TFavoriteList *defaultFavList = nullptr);

  // "LastClassificationNumber" and the child "SelectedHeaderElements" with one repeated
  // "HeaderID" attribute per item.
  void SaveToXML(xml::Element *item) const;
  // An absent "SelectedHeaderElements" keeps the header items; a present one replaces them,
  // dropping repeated IDs.
  void LoadFromXML(const xml::Element *item);

  int LastClassificationNumber = 1;
  TFavoriteList SelectedHeaderItems;
  TFavoriteList VaneMeanChannelsFavoriteList; // not stored
  bool HideCPTWithoutVane = false;            // not stored
};

// A named set of parameter numbers for characteristic values.
class TFavoriteParams
{
public:
  explicit TFavoriteParams(const QString &name = {}) : ListName(name) {}

  const std::vector<int> &Parameters() const { return m_parameters; }
  std::vector<int> &Parameters() { return m_parameters; }

  // One child "paramID" per parameter; false for no element.
  bool SaveToXML(xml::Element *item) const;
  // Replaces the parameters by the "paramID" children (exact name), dropping repeated numbers.
  void LoadFromXML(const xml::Element *item);

  QString ListName;

private:
  std::vector<int> m_parameters;
};

class TFavoritesParams
{
public:
  int Count() const { return int(m_items.size()); }
  TFavoriteParams *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }
  // Frees the set; false when it is not in the list.
  bool Remove(const TFavoriteParams *set);

  // First set of that name ignoring case; nullptr when none.
  TFavoriteParams *GetByName(const QString &name) const;
  // The set of that name, created empty and appended when absent.
  TFavoriteParams *AppendNew(const QString &name);

  // One child "ParameterSet" (attribute "SetName") per set.
  void SaveToXML(xml::Element *item) const;
  // Replaces the sets; sets of the same name merge into one holding the last one's parameters.
  void LoadFromXML(const xml::Element *item);

private:
  std::vector<std::unique_ptr<TFavoriteParams>> m_items;
};

class TCalculationValues
{
public:
  // Attribute "LocalValuesCount".
  void SaveToXML(xml::Element *item) const;
  void LoadFromXML(const xml::Element *item);

  int LocalValuesCount = 2;
};

// One source channel of the local-values calculation and the channels receiving its results.
class TLocalValuesChannelSettings
{
public:
  TLocalValuesChannelSettings() = default;
  TLocalValuesChannelSettings(int source, int meanDest, int devDest, int varDest)
      : SourceChannel(source), MeanDestintion(meanDest), DevDestintion(devDest), VarDestination(varDest)
  {
  }

  void SaveToXML(xml::Element *item) const;
  void LoadFromXML(const xml::Element *item);

  int SourceChannel = 0;
  int MeanDestintion = 0;
  int DevDestintion = 0;
  int VarDestination = 0;
  bool Checked = false;
};

class TLocalValuesCalculationSettings
{
public:
  int Count() const { return int(m_items.size()); }
  TLocalValuesChannelSettings *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  void Clear() { m_items.clear(); }

  // First entry of that source channel; nullptr when none.
  TLocalValuesChannelSettings *GetBySourceNumber(int source) const;
  // The existing entry of the source unchanged, or a new one appended.
  TLocalValuesChannelSettings *AppendNew(int source, int meanDest = 0, int devDest = 0, int varDest = 0);

  void SaveToXML(xml::Element *item) const;
  // Always empties the list first; entries of the same source are kept apart.
  void LoadFromXML(const xml::Element *item);

  int Range = 1;
  int PassCount = 3;
  bool OverrideChannelSettings = true;
  bool AddCalculationInfoToChannel = true;

private:
  std::vector<std::unique_ptr<TLocalValuesChannelSettings>> m_items;
};
