#pragma once
// A soil classification method: a published chart of two test quantities divided into numbered
// zones, each zone a soil with its name, soil type and default soil parameters (of which the unit
// weight drives the stress calculation). Each method is a subclass whose constructor sets every
// constant; the soils' settings may afterwards be changed from "CPTClassification.cfg".
#include "AreaNumber.h"
#include "DictionaryValues.h"
#include "EnumTexts.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace xml
{
class Element;
}

class TClassificationSoil
{
public:
  explicit TClassificationSoil(int number = 0);

  TSoilTypeValue SoilType = stUnknown;
  QString Shortcut;
  QString Name;
  QString DefaultName; // the first name given
  QString Symbol;
  int ID = 0; // display code = class ID x 100 + number; the ID of the soil's drawing style
  int Number = 0;

  int Code() const { return ID; }

  // Created with the standard parameter set (IDs 5, 0, 1, 2, 3, 4).
  TSoilParameters &Parameters() { return m_parameters; }
  const TSoilParameters &Parameters() const { return m_parameters; }

  // Parameter 5; NaN when the soil has none.
  double UnitWeight() const;
  void SetUnitWeight(double value);

private:
  TSoilParameters m_parameters{true, nullptr};
};

using TSoilTypeSet = std::set<TSoilTypeValue>;

class TClassificationSoils
{
public:
  int Count() const { return int(m_items.size()); }
  TClassificationSoil *Get(int index) const;
  void Clear()
  {
    m_items.clear();
    m_byNumber.clear();
  }

  // The soil with that number, created and appended when absent.
  TClassificationSoil *AppendNew(int number);
  // Found through an index of the numbers as the soils were added.
  TClassificationSoil *GetSoilByNumber(int number) const;
  // Fills target (cleared first) with the soils whose type is in the set, in list order.
  bool GetSoilsForTypes(const TSoilTypeSet &types, std::vector<TClassificationSoil *> *target) const;

private:
  std::vector<std::unique_ptr<TClassificationSoil>> m_items;
  QHash<int, TClassificationSoil *> m_byNumber;
};

// Unit weights of the soils in soil order; a method has at most 26 soils.
using TCiezaryGruntu = std::array<float, 26>;

class TDaneSondowania;

// The program option "VerifyRange" (section "Classification"): every chart's lookup follows its
// current value. False: readings outside a chart are moved to its nearest edge.
extern bool ClassificationVerifyRange;

class TClassification
{
public:
  TClassification();
  virtual ~TClassification();
  TClassification(const TClassification &) = delete;
  TClassification &operator=(const TClassification &) = delete;

  int Number() const { return FNumber; }
  const QString &ClassificationName() const { return FClassName; }
  // The database-hole method takes the name of the soil standards its column came from.
  void SetClassificationName(const QString &name) { FClassName = name; }
  const QString &ResourceName() const { return FResourceName; }
  int ClassID() const { return FClassID; }
  int HorizCh() const { return FHorizCh; }
  int VertCh() const { return FVertCh; }
  double HorizRangeMin() const { return FHorizRangeMin; }
  double HorizRangeMax() const { return FHorizRangeMax; }
  double VertRangeMin() const { return FVertRangeMin; }
  double VertRangeMax() const { return FVertRangeMax; }
  TAxisScale HorizAxis() const { return FHorizAxis; }
  TAxisScale VertAxis() const { return FVertAxis; }
  QPoint OrgPoint() const { return FOrgPoint; }
  QPoint EndPoint() const { return FEndPoint; }
  QPoint Offset() const { return FOffset; }
  void SetOrgPoint(QPoint value) { FOrgPoint = value; }
  void SetEndPoint(QPoint value) { FEndPoint = value; }
  void SetOffset(QPoint value) { FOffset = value; }

  TClassificationSoils &Soils() { return FSoils; }
  const TClassificationSoils &Soils() const { return FSoils; }
  int SoilCount() const { return FSoils.Count(); }
  // ".b" and the method number in at least two digits: the classic soil-bar file of this method.
  QString FileExtension() const;

  // Gives the method the chart lookup on its bitmap in "Zonaril.dll", which decodes the first
  // zoneCount indices of ZoneIndexSequence to zones 1..zoneCount (every other index to 0). A loaded
  // library without that bitmap raises reslib::EResNotFound here; the bitmap itself is decoded when
  // the chart is first used, since every program start makes every method and most sessions
  // classify with one.
  void AttachChart(int zoneCount);
  // The chart lookup; nil for a method without a chart, and for one whose bitmap proved unusable
  // on first use (which is then said once).
  TAreaNumber *Graph() const;
  // True when the test exists and has both chart channels.
  bool CheckParameters(const TDaneSondowania *test) const;
  // The zone of a value pair: 0 when either is missing, else the chart lookup.
  int GetSoilForValues(double horizontal, double vertical) const;
  // The pixel of a value pair in the method's chart picture; (-1, -1) when either is missing.
  QPoint GetGraphPoint(double horizontal, double vertical) const;
  QPoint GetGraphPoint(const TDaneSondowania *test, int reading) const;

  QString SoilName(int number) const;
  int GetDisplayCode(int number) const;
  TCiezaryGruntu CiezaryGruntu() const;
  TCiezaryGruntu UnitWeight() const { return CiezaryGruntu(); }
  // Soil names are not translated.
  void LoadLanguage(int /*language*/) {}

  // A chart pixel scaled into the method's chart picture; (-1, -1) stays.
  QPoint Recalculate(QPoint pixel) const;

  // Sets (or appends) soil `number` of the method. The colour, picture file and old display code
  // describe the soil's drawing style; params are copied into the soil's parameters by position.
  void SetSoilParameters(int number, const QString &name, double unitWeight, int oldDisplayCode,
                         const QColor &color, const QString &pictureFile, const std::vector<double> &params,
                         TSoilTypeValue soilType);

  // The method's element of "CPTClassification.cfg" (named after ResourceName).
  bool ReadFromXML(const xml::Element *element);
  bool SaveToXML(xml::Element *element) const;

protected:
  // The constants every chart method sets before its soils.
  void SetupChart(int classID, int number, const QString &name, const QString &resourceName, int vertCh,
                  int horizCh, QPoint orgPoint, QPoint offset, QPoint endPoint, double vertMin,
                  double vertMax, TAxisScale vertScale, double horizMin, double horizMax,
                  TAxisScale horizScale);

  int FNumber = 0;
  QString FClassName;
  QString FResourceName;
  int FHorizCh = -1;
  int FVertCh = -1;
  double FHorizRangeMin = 0;
  double FHorizRangeMax = 0;
  double FVertRangeMin = 0;
  double FVertRangeMax = 0;
  TAxisScale FHorizAxis = axLin;
  TAxisScale FVertAxis = axLin;
  QPoint FOrgPoint;
  QPoint FEndPoint;
  QPoint FOffset;
  int FClassID = 0;
  TClassificationSoils FSoils;

private:
  void buildChart() const;

  mutable std::unique_ptr<TAreaNumber> FGraph;
  int m_chartZones = 0;
  // Set by AttachChart until the first use has built FGraph.
  mutable std::atomic<bool> m_chartPending{false};
  mutable std::mutex m_chartMutex;
};

// The eleven methods; their constants live in ClassificationCharts.cpp.
class TClassificationRobertson86 : public TClassification
{
public:
  TClassificationRobertson86();
};
class TClassificationRobertson90 : public TClassification
{
public:
  TClassificationRobertson90();
};
class TClassificationRobertson86b : public TClassification
{
public:
  TClassificationRobertson86b();
};
class TClassificationRobertson90b : public TClassification
{
public:
  TClassificationRobertson90b();
};
class TClassificationRavelin : public TClassification
{
public:
  TClassificationRavelin();
};
class TClassificationPNB04452 : public TClassification
{
public:
  TClassificationPNB04452();
};
class TClassificationMeigh1987 : public TClassification
{
public:
  TClassificationMeigh1987();
};
class TClassificationSenneset1989 : public TClassification
{
public:
  TClassificationSenneset1989();
};
class TClassificationRobertson2016 : public TClassification
{
public:
  TClassificationRobertson2016();
};
class TClassificationRobertson2010 : public TClassification
{
public:
  TClassificationRobertson2010();
};
// Layers of a borehole of the database program; no chart and no soils of its own.
class TClassificationBrevand : public TClassification
{
public:
  TClassificationBrevand();
};
