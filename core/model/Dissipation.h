#pragma once
// Dissipation tests (decay of pore pressure over time at one depth) and the depth-dependent inputs
// of evaluations.
#include "Kanal.h"

#include <QString>

#include <cmath>
#include <vector>

namespace xml
{
class Element;
}

class TDissRec
{
public:
  TDissRec();

  double Gleb = std::nan(""); // depth, m
  TKanal Czas{12};            // time of each reading, s
  TKanal Kanal{3};            // pore pressure of each reading
  TKanal qc{1};               // cone resistance of each reading (optional)
  double Wynik = 0;
  double Max = 0;
  double T10 = 0, T20 = 0, T30 = 0, T40 = 0, T50 = 0, T60 = 0, T70 = 0, T80 = 0, T90 = 0;
  int iMax = 0;
  bool FromFile = false;
  bool Printed = false;
  bool UseForCalculations = false;

  TKanal &u() { return Kanal; }
  // Last row index (-1 without readings); writing sets every column to value + 1 rows.
  int lpom() const { return Czas.Count() - 1; }
  void setLpom(int value);

  // Appends one reading; ignored when either number is missing.
  void Append(double aValue, double aTime);
  void Assign(const TDissRec *aSource);
  // Selector 4..12 picks T10..T90; the pressure of the first reading from row 1 on at that time.
  double GetValueForTime(int sTime) const;

  void SaveToXML(xml::Element *aItem) const;
  void LoadFromXML(const xml::Element *aItem);

private:
  double *timeField(int selector);
  const double *timeField(int selector) const;
};

// The time at which the fraction 0.1 x (level - 3) of the difference between the maximum and the
// end value has dissipated (level 4 T10 ... level 12 T90): the time of the last reading not yet
// below that pressure, scanning from the maximum on; no interpolation. NaN and false when the
// level is never reached, the maximum lies outside the readings or no reading precedes the first
// one below the threshold.
bool CalculateDissipationTime(int level, TDissRec &diss);
// T10 ... T90 in that order; the result of the T90 calculation.
bool CalculateDissipationTimes(TDissRec &diss);

// The dissipation tests of a test. The list owns its records, so reloading it can never leave
// records behind that nobody frees.
class TTabDiss
{
public:
  int Count() const { return int(m_items.size()); }
  // nullptr outside the list.
  TDissRec *Get(int index) const;
  TDissRec *Add(std::unique_ptr<TDissRec> record);
  // A new empty record appended.
  TDissRec *NewDissipation();
  void Delete(int index);
  void Clear() { m_items.clear(); }
  // Ascending by depth.
  void SortByDepth();

  // Replaces the records with one per "Dissipation" child.
  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::vector<std::unique_ptr<TDissRec>> m_items;
};

struct TDoublePoint {
  double Gleb = 0; // depth
  double Wal = 0;  // value
};

class TEvalParameterDepth
{
public:
  TEvalParameterDepth() = default;
  explicit TEvalParameterDepth(const QString &name) : ParameterName(name) {}

  int Version = 1000;
  TKanal Wartosci{-1};
  bool Interpolate = false;
  bool GetFromChannel = false;
  int ChannelNo = -1;
  QString ParameterName;

  int DataCount() const { return int(m_points.size()); }
  void SetDataCount(int count);
  TDoublePoint GetArrayValue(int index) const;
  void SetArrayValue(int index, const TDoublePoint &value);

  void Assign(const TEvalParameterDepth *source);
  void Clear();
  bool CheckSettings() const;
  // From the depth table (the caller reads the channel itself when GetFromChannel is set).
  double GetValue(double depth) const;

  bool SaveToFile(const QString &fileName) const;
  // Shows "Incorrect file" for another version or kind and leaves the parameter as it was.
  bool LoadFromFile(const QString &fileName);

private:
  std::vector<TDoublePoint> m_points;
};
