#pragma once
// Boreholes for the geological profile program: a hole with its header data and an ordered, owning
// list of soil layers whose coded properties refer to named dictionaries, written and read as an
// ini-like hole file (".khf", Windows-1252, CR LF). Heights (Z) are in metres, positive upwards; a
// depth is the hole's actual Z minus the height. Missing numbers are NaN.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class IniFile;

// Raised for a layer of an unknown data version and for a dictionary text that is not there.
class TMarventoException : public std::runtime_error
{
public:
  explicit TMarventoException(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

using TMarventoListDictData = std::vector<std::pair<int, QString>>;

// One dictionary of coded values: "<Not Assigned>" with ID 0 first, then the pairs given (up to the
// first ID -1, at most 15).
class TMarventoListDict
{
public:
  TMarventoListDict(const QString &name, const TMarventoListDictData &data);
  QString DictionaryName;
  QString GetItem(int id) const; // an unknown ID gives the text of ID 0
  void AddID(int id, const QString &text);
  bool RemoveID(int id);
  bool IsIndex(int id) const { return IndexOfID(id) >= 0; }
  int IndexOfID(int id) const;
  int IndexOfText(const QString &text) const;
  int IDAt(int index) const { return m_items[size_t(index)].first; }
  int Count() const { return int(m_items.size()); }

private:
  std::vector<std::pair<int, QString>> m_items;
};

// The program's dictionaries, created on first use and alive until exit.
namespace marvento
{
constexpr int LayerDictCount = 13;
enum HoleDict {
  hdRoad,
  hdHoleType,
  hdDrillType,
  hdDrillFirm,
  hdDrillEquipment,
  hdDrillMethod,
  hdRealization,
  hdLiquidation,
  hdDrillEnd,
  hdSupervisor,
  HoleDictCount
};
const TMarventoListDict &LayerDict(int slot);
const TMarventoListDict &HoleDictionary(HoleDict which);
const TMarventoListDict &SoilTypeDict();
// The ID of text in dict, or TMarventoException "Database Dictionary Error...".
int IdOfName(const TMarventoListDict &dict, const QString &text);
} // namespace marvento

class TMarventoHole;
class TMarventoLayers;

class TMarventoLayer
{
public:
  explicit TMarventoLayer(TMarventoLayers *parent = nullptr);

  void Clear();
  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate();

  float RoofZ() const { return m_roofZ; }
  float FloorZ() const { return m_floorZ; }
  void SetRoofZ(double z);
  void SetFloorZ(double z);
  void SetRoofFloorZ(double floor, double roof);
  void SetRoofFloorDepth(double floorDepth, double roofDepth);
  double Thickness() const { return double(m_roofZ) - double(m_floorZ); }
  void SetThickness(double thickness); // keeps the roof
  double RoofDepth() const;
  double FloorDepth() const;
  void SetRoofDepth(double depth);
  void SetFloorDepth(double depth);
  double PositionZ() const { return std::isnan(m_roofZ) ? double(m_floorZ) : double(m_roofZ); }
  double PositionDepth() const;
  int LayerIndex() const;
  bool IrregularLayer() const { return std::isnan(Thickness()) || Thickness() < 0; }
  bool ZeroLayer() const { return std::isnan(Thickness()) || Thickness() <= 0; }
  bool IsZeroLayer(double limit) const { return std::isnan(Thickness()) || Thickness() < limit; }
  bool CorrectValues() const { return !std::isnan(m_roofZ) && !std::isnan(m_floorZ) && m_roofZ > m_floorZ; }
  bool IsCorrect() const;

  int SoilType() const { return m_soilType; }
  void SetSoilType(int id);
  QString SoilTypeName() const;
  void SetSoilTypeName(const QString &name);
  QString Comments() const { return m_comments; }
  void SetComments(const QString &text);
  // Coded slots 0..12 (Color, Chronostratigraphy, ..., Mineralogy).
  int DictValue(int slot) const { return m_dictValues[size_t(slot)]; }
  void SetDictValue(int slot, int id);
  QString DictName(int slot) const;
  void SetDictName(int slot, const QString &name);
  QString Text0() const { return m_text0; }
  void SetText0(const QString &text);

  // Working values packed into the value slots on writing.
  float Azimuth() const { return m_azimuth; }
  float InclinationAngle() const { return m_inclination; }
  float CohesiveSoilState() const { return m_cohesive; }
  float SandySoilDensity() const { return m_sandy; }
  float SizeGravel() const { return m_gravel; }
  float SizeSand() const { return m_sand; }
  float SizeFines() const { return m_fines; }
  float Boulders() const { return m_boulders; }
  float Cobbles() const { return m_cobbles; }
  void SetAzimuth(double v);
  void SetInclinationAngle(double v);
  void SetCohesiveSoilState(double v); // a number clears the sandy density
  void SetSandySoilDensity(double v);  // a number clears the cohesive state
  void SetSizeGravel(double v);
  void SetSizeSand(double v);
  void SetSizeFines(double v);
  void SetBoulders(double v);
  void SetCobbles(double v);
  float NaturalHumidity() const;
  float ParticleSize() const;
  void SetNaturalHumidity(double v);
  void SetParticleSize(double v);

  bool ValueAssigned(int slot) const { return m_values[size_t(slot)].first; }
  uint32_t ValueWord(int slot) const { return m_values[size_t(slot)].second; }
  void PackValues();
  void UnpackValues();

  void SaveToFile(QStringList &lines, int version);
  // False with message naming the key when a "Soil Type" or "Value" entry is not a number.
  bool LoadFromFile(const IniFile &ini, const QString &section, int version, QString *message);

  TMarventoLayers *Parent() const { return m_parent; }
  void SetParent(TMarventoLayers *parent) { m_parent = parent; }
  TMarventoHole *ParentHole() const;

private:
  void changed(bool size);
  void setSlotFloat(int slot, double v);

  TMarventoLayers *m_parent = nullptr;
  int m_updateCount = 0;
  float m_roofZ = NAN, m_floorZ = NAN;
  int m_soilType = 0;
  QString m_comments;
  std::array<int, marvento::LayerDictCount> m_dictValues{};
  std::array<uint8_t, 12> m_listDictValues{};
  QString m_text0;
  std::array<std::pair<bool, uint32_t>, 6> m_values{};
  float m_azimuth = NAN, m_inclination = NAN, m_cohesive = NAN, m_sandy = NAN, m_gravel = NAN, m_sand = NAN,
        m_fines = NAN, m_boulders = NAN, m_cobbles = NAN;
};

class TMarventoLayers
{
public:
  explicit TMarventoLayers(TMarventoHole *hole = nullptr) : m_parentHole(hole) {}
  int Count() const { return int(m_items.size()); }
  TMarventoLayer *GetItem(int index) const { return m_items[size_t(index)].get(); }
  TMarventoLayer *operator[](int index) const { return GetItem(index); }
  TMarventoLayer *First() const { return m_items.empty() ? nullptr : m_items.front().get(); }
  TMarventoLayer *Last() const { return m_items.empty() ? nullptr : m_items.back().get(); }
  int IndexOf(const TMarventoLayer *layer) const;
  TMarventoLayer *AddLayer();
  void Add(std::unique_ptr<TMarventoLayer> layer);
  void Insert(int index, std::unique_ptr<TMarventoLayer> layer);
  void Delete(int index);
  int DeleteLayer(TMarventoLayer *layer);
  std::unique_ptr<TMarventoLayer> Extract(TMarventoLayer *layer);
  void Exchange(int a, int b);
  void Move(int from, int to);
  void MoveCount(TMarventoLayer *layer, int count);
  void Clear();
  void Sort();
  // Moves a layer whose height changed in front of the first other layer placed higher.
  void Reposition(TMarventoLayer *layer);

  TMarventoLayer *GetItemZ(double z) const;
  TMarventoLayer *GetItemDepth(double depth) const;
  TMarventoLayer *GetLayerUp(const TMarventoLayer *layer) const;
  TMarventoLayer *GetLayerDown(const TMarventoLayer *layer) const;
  TMarventoLayer *GetLayerUpZ(double z) const;
  TMarventoLayer *GetLayerDownZ(double z) const;
  TMarventoLayer *GetLayerUpDepth(double depth) const;
  TMarventoLayer *GetLayerDownDepth(double depth) const;
  TMarventoLayer *MatchLayer(int soilType, double floorZ, double roofZ) const;
  double TopZ() const;
  double BottomZ() const;
  double MinDepth() const;
  double MaxDepth() const;
  bool IsCorrect() const;

  void SaveToFile(QStringList &lines, int holeNumber);
  bool LoadFromFile(const IniFile &ini, int holeNumber, QString *message);

  void BeginUpdate() { ++m_updateCount; }
  void EndUpdate();
  void Invalidate(bool sizeChange);
  bool Changed = false;
  uint8_t Version = 1;
  TMarventoHole *ParentHole() const { return m_parentHole; }

private:
  TMarventoHole *m_parentHole;
  int m_updateCount = 0;
  std::vector<std::unique_ptr<TMarventoLayer>> m_items;
};

struct TDMS {
  int Degrees = 0;
  int Minutes = 0;
  float Seconds = NAN;
};

class TMarventoHole
{
public:
  TMarventoHole();
  void Clear();
  TMarventoLayers &Layers() { return *m_layers; }
  const TMarventoLayers &Layers() const { return *m_layers; }
  void RefreshDepth() { Depth = float(m_layers->MaxDepth()); }
  double GetTempActualZ() const;
  bool IsCorrect() const;
  bool IsCorrectXY() const;
  QString Caption() const;
  double WaterLevelInitialDepth() const { return GetTempActualZ() - WaterLevelInitialZ; }
  double WaterLevelStabilizedDepth() const { return GetTempActualZ() - WaterLevelStabilizedZ; }
  TDMS LongitudeDMS() const;
  TDMS LatitudeDMS() const;
  void SetLongitudeDMS(const TDMS &v);
  void SetLatitudeDMS(const TDMS &v);
  QString HoleTypeName() const;

  void SaveToFile(QStringList &lines, int holeNumber) const;
  bool LoadFromFile(const IniFile &ini, int holeNumber, QString *message);

  int ID = 0;
  QString HoleName, HoleShortcut;
  QDateTime StartDate, EndDate; // invalid = missing
  double Longitude = NAN, Latitude = NAN, X = NAN, Y = NAN;
  float Z = NAN, ZActual = NAN, Depth = NAN;
  int Road = 0;
  double RoadLength = NAN, RoadDistance = NAN;
  float WaterLevelInitialZ = NAN, WaterLevelStabilizedZ = NAN;
  QString Comments;
  int HoleType = 0, DrillType = 0, DrillFirm = 0, DrillOrderFirm = 0, Supervisor = 0, Equipment = 0,
      DrillMethod = 0, Realization = 0, Liquidation = 0, DrillEnd = 0;
  bool Changed = false;

private:
  std::unique_ptr<TMarventoLayers> m_layers;
};

// The whole file text of one hole numbered 1 (lines joined by CR LF, each line ended).
QStringList HoleFileLines(const TMarventoHole &hole);
// Writes the file atomically in Windows-1252; false with the reason in error.
bool WriteHoleFile(const QString &fileName, const TMarventoHole &hole, QString *error = nullptr);
// Reads hole 1 of a hole file; false with a message naming the file or the key.
bool ReadHoleFile(const QString &fileName, TMarventoHole &hole, QString *message = nullptr);
bool ReadHoleFileData(const QByteArray &data, TMarventoHole &hole, QString *message = nullptr);
