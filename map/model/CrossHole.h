#pragma once
// A hole of the map program: position and ground elevation, soil layers per interpretation method,
// samples, water levels and its parameter curves; the list that owns the holes of a document; the
// soil-bar file reader; and the XML form of a hole inside a cross-section document.
#include "CrossBase.h"
#include "CrossData.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCPTCross_GraphicDictionary;
class TCPTCross_GraphicDictItem;
class TCPTCross_Hole;
class TParametersDisplaySettings;
class TPelorCompression;
namespace xml
{
class Element;
}

class TCPTCross_TopBottomObject : public TCPTCross_IDItem
{
public:
  TCPTCross_TopBottomObject() = default;
  TCPTCross_TopBottomObject(double top, double bottom) : Top(top), Bottom(bottom) {}
  TCPTCross_TopBottomObject(std::int32_t id, double top, double bottom) : Top(top), Bottom(bottom)
  {
    ID = id;
  }

  std::int32_t ObjectTypeID = CrossNoID;
  TCPTCross_GraphicDictItem *ObjectType = nullptr; // not owned
  QStringList DisplayNames;
  QString Comments;
  double Top = std::nan("");
  double Bottom = std::nan("");

  enum { ipPosition = 0, ipSize = 1, ipCenter = 2, ipMinimum = 3, ipMaximum = 4 };
  double Value(int index) const;
  double Position() const { return Value(ipPosition); }
  bool Correct() const { return !std::isnan(Top) && !std::isnan(Bottom); }
  // The display name for CAD text: lines ended by "\P" and a line feed, characters from code 129 up
  // as "\U+XXXX".
  QString Name() const;
  void SetName(const QString &line) { DisplayNames.append(line); }
  void SetTypeID(std::int32_t id, const TCPTCross_GraphicDictionary *dictionary);
  // 0 none present (both NaN), 1 one present (both that value), 2 both.
  int GetTopBottom(double &top, double &bottom) const;

  virtual void SaveToXML(xml::Element *element) const;
  virtual bool LoadFromXML(const xml::Element *element, const TCPTCross_GraphicDictionary *dictionary);
};

class TCPTCross_Layer : public TCPTCross_TopBottomObject
{
public:
  explicit TCPTCross_Layer(TCPTCross_Hole *parent = nullptr);
  ~TCPTCross_Layer() override;
  TCPTCross_Hole *ParentHole;
  std::unique_ptr<TParametersDisplaySettings> SelectedProperties;
  void SaveToXML(xml::Element *element) const override;
  bool LoadFromXML(const xml::Element *element, const TCPTCross_GraphicDictionary *dictionary) override;
};

class TCPTCross_Sample : public TCPTCross_TopBottomObject
{
};

class TCPTCross_TopBottomObjects : public TCPTCross_IDItemsOf<TCPTCross_TopBottomObject>
{
public:
  explicit TCPTCross_TopBottomObjects(const QString &itemName) : ItemName(itemName) {}
  double Z = std::nan("");
  const TCPTCross_GraphicDictionary *Dictionary = nullptr; // not owned
  QString ItemName;

  bool Sorted() const { return m_sorted; }
  void SetSorted(bool sorted);
  void Sort();
  enum { ipMinimumZ = 0, ipMaximumZ = 1, ipMinimumDepth = 2, ipMaximumDepth = 3 };
  double Range(int index) const;
  double Minimum_Z() const { return Range(ipMinimumZ); }
  double Maximum_Z() const { return Range(ipMaximumZ); }

  virtual std::unique_ptr<TCPTCross_TopBottomObject> CreateItem() const = 0;
  virtual void SaveToXML(xml::Element *element) const;
  virtual void LoadFromXML(const xml::Element *element);

private:
  bool m_sorted = false;
};

class TCPTCross_Layers : public TCPTCross_TopBottomObjects
{
public:
  TCPTCross_Layers(int methodID, TCPTCross_Hole *parent);
  TCPTCross_Hole *ParentHole;
  int MethodID;
  QString MethodDescription;
  TCPTCross_Layer *GetLayer(int index) const { return static_cast<TCPTCross_Layer *>(Get(index)); }
  TCPTCross_Layer *GetLayerByLayerID(std::int32_t id) const
  {
    return static_cast<TCPTCross_Layer *>(GetItemByID(id));
  }
  std::unique_ptr<TCPTCross_TopBottomObject> CreateItem() const override;
  void SaveToXML(xml::Element *element) const override;
};

class TCPTCross_Samples : public TCPTCross_TopBottomObjects
{
public:
  TCPTCross_Samples();
  std::unique_ptr<TCPTCross_TopBottomObject> CreateItem() const override;
};

class TCPTCross_Hole_Layers
{
public:
  std::vector<std::unique_ptr<TCPTCross_Layers>> Items;
  TCPTCross_Layers *GetByMethodID(int methodID) const;
};

class TCrossWaterLevel
{
public:
  int Level = 0;
  double Initial() const { return m_initial; }
  double Stabilized() const { return m_stabilized; }
  // Each copies the value into the other when that one is missing.
  void SetInitial(double value);
  void SetStabilized(double value);

private:
  double m_initial = std::nan("");
  double m_stabilized = std::nan("");
};

class TCrossWaterLevels
{
public:
  std::vector<std::unique_ptr<TCrossWaterLevel>> Items;
  int Count() const { return int(Items.size()); }
  TCrossWaterLevel *Add(int level, double initial, double stabilized);
  TCrossWaterLevel *GetWaterByLevel(int level) const;
  TCrossWaterLevel *GetTopMostWater() const { return GetWaterByLevel(0); }
};

enum TCPTCross_HoleType { htUnknown = 0, htFile = 1, htDB = 2, htCPT_DB = 3 };

class TCPTCross_Hole
{
public:
  explicit TCPTCross_Hole(const TCPTCross_GraphicDictionary *dictionary = nullptr);
  virtual ~TCPTCross_Hole();
  TCPTCross_Hole(const TCPTCross_Hole &) = delete;
  TCPTCross_Hole &operator=(const TCPTCross_Hole &) = delete;

  const TCPTCross_GraphicDictionary *GraphicsDictionary; // not owned
  QString Name;
  double X = std::nan("");
  double Y = std::nan("");
  double Z = std::nan("");
  double RoadCoordinate = std::nan("");
  QString Description;
  QString RoadPosition;
  TCrossWaterLevels WaterLevels;
  int SelectedMethod = 0;
  TCPTCross_Hole_Layers LayersByMethod;
  TCPTCross_Layers GeoEngLayers;
  TCPTCross_Layers GeoTechLayers;
  int HoleNameIndex = 0;
  std::unique_ptr<TCPTCross_Samples> Samples;
  std::unique_ptr<TCPTCross_Parameters> Parameters;

  TCPTCross_HoleType HoleType() const { return GetHoleType(); }
  virtual TCPTCross_HoleType GetHoleType() const { return htUnknown; }
  // Reads the hole again from where it came from; a hole with no source of its own keeps what it has.
  virtual int Reload() { return 0; }
  TCPTCross_Layers *Layers() const { return LayersByMethod.GetByMethodID(SelectedMethod); }
  double Range(int index) const;
  double Minimum_Z() const { return Range(0); }
  double Maximum_Z() const { return Range(1); }

  void Clear();
  TCPTCross_Layers *AddLayers(int methodID);

  // The archive item that receives the hole's curve values (a new name when one is taken).
  QString CurveItemName(const TPelorCompression *archive) const;
  virtual void SaveToXML(xml::Element *element, TPelorCompression *archive) const;
  // Warning bits of the curve stream (CrossWarnCurveStreamDamaged).
  virtual int LoadFromXML(const xml::Element *element, const TPelorCompression *archive);

protected:
  void SaveCommonXML(xml::Element *element, TPelorCompression *archive) const;
  int LoadCommonXML(const xml::Element *element, const TPelorCompression *archive);
  const TCPTCross_GraphicDictionary *LayerDictionary() const;
};

class TCPTCross_HoleFile : public TCPTCross_Hole
{
public:
  explicit TCPTCross_HoleFile(const TCPTCross_GraphicDictionary *dictionary = nullptr);
  // Loads the file and reports a non-zero result as "Error loading file ..." to the user.
  TCPTCross_HoleFile(const QString &fileName, const TCPTCross_GraphicDictionary *dictionary);
  QString FileName;
  TCPTCross_HoleType GetHoleType() const override { return htFile; }
  // 0 read; -1 missing file; 1 extension not ".b01" to ".b10"; -2 file version not "SONDREL-001";
  // -3 more than MaxLayers layers or a file too large for a soil column.
  static constexpr int MaxLayers = 100000;
  int LoadFile(const QString &fileName, const TCPTCross_GraphicDictionary *dictionary);
  int Reload() override;
  void SaveToXML(xml::Element *element, TPelorCompression *archive) const override;
  int LoadFromXML(const xml::Element *element, const TPelorCompression *archive) override;
};

class TCPTCross_HoleDB : public TCPTCross_Hole
{
public:
  explicit TCPTCross_HoleDB(const TCPTCross_GraphicDictionary *dictionary = nullptr);
  ~TCPTCross_HoleDB() override;
  std::int32_t DBID = -1;
  std::unique_ptr<TParametersDisplaySettings> SelectedProperties;
  TCPTCross_HoleType GetHoleType() const override { return htDB; }
  void SaveToXML(xml::Element *element, TPelorCompression *archive) const override;
  int LoadFromXML(const xml::Element *element, const TPelorCompression *archive) override;
};

class TCPTCross_Holes
{
public:
  virtual ~TCPTCross_Holes() = default;
  std::vector<std::unique_ptr<TCPTCross_Hole>> Holes;
  QString Name;
  int Count() const { return int(Holes.size()); }
  TCPTCross_Hole *GetHole(int index) const { return Holes.at(std::size_t(index)).get(); }
  TCPTCross_Hole *Add(std::unique_ptr<TCPTCross_Hole> hole);
  bool Contains(const TCPTCross_Hole *hole) const;
  TCPTCross_HoleFile *GetCPTHoleByFileName(const QString &fileName) const;
  TCPTCross_HoleDB *GetDBHoleByID(std::int32_t id) const;
  // Bit 0: no hole has an X; bit 1: none has a Y.
  int GetMinMax(double &minX, double &minY, double &maxX, double &maxY) const;
};

// What the database source supplies from above (set at start; a test may set them).
struct TCrossDatabaseHooks {
  std::function<std::unique_ptr<TCPTCross_HoleDB>()> NewHole;                  // GetHoleTBNClass
  std::function<std::unique_ptr<TCPTCross_Samples>()> NewSamples;              // GetSamplesTBNClass
  std::function<std::unique_ptr<TCPTCross_ParametersDB>()> NewParameters;      // GetParametersTBNClass
  std::function<QString()> ServerName;                                         // current connection
  std::function<QString()> DatabaseID;                                         // GUID text, empty when none
  std::function<const TParametersDisplaySettings *()> GlobalLayerNameSettings; // program-wide
};
TCrossDatabaseHooks &CrossDatabaseHooks();

// A new hole of a stored "Type": "File" or "DB" (the database source's class when it set one);
// none for any other.
std::unique_ptr<TCPTCross_Hole> NewCrossHoleOfType(const QString &type);

// Shows a message to the user (through the user-interaction layer).
void CrossShowMessage(const QString &text);
