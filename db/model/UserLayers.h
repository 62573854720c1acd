#pragma once
// The smaller collections of a hole: user layers on three independent levels, borehole diameters,
// performed field tests and water leaks.
#include "FieldTests.h"

#include <QString>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

class THole;
class TPropertyDefinition;

class TUserLayer
{
public:
  explicit TUserLayer(const THole *aHole) : Hole(aHole) {}

  // Roof read unrounded and written to hundredths; floor read to hundredths and written unrounded.
  double DepthFrom() const;
  double DepthTo() const;
  void SetDepthFrom(double value);
  void SetDepthTo(double value);
  double StoredRoof() const { return m_roof; }
  double StoredFloor() const { return m_floor; }
  // By stored roof, then floor; an unset value first.
  int Compare(const TUserLayer *aOther) const;

  int Level = 0;
  const THole *Hole; // not owned
  QString Comment;
  int ID = -1; // the user-layers dictionary entry

private:
  double m_roof = std::nan("");
  double m_floor = std::nan("");
};

class TUserLayers
{
public:
  TUserLayers(int aLevel, const THole *aHole) : Level(aLevel), Hole(aHole) {}

  int Count() const { return int(m_items.size()); }
  TUserLayer *Get(int index) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }
  int DatabaseIndex() const { return Level; }

  // Appended, starting where the layer before it ends.
  TUserLayer *AddLayer();
  TUserLayer *PreviousLayer(const TUserLayer *aLayer) const;
  double MaxDepth() const;
  // Drops empty layers at the head of the list only.
  void RemoveEmptyLayers();
  // Roof, floor, then entry description ignoring case; unset depths last; stable.
  void SortLayers(bool aRemoveEmpty);
  bool CheckLayers();

  int Level;
  const THole *Hole; // not owned

private:
  std::vector<std::unique_ptr<TUserLayer>> m_items;
};

// Exactly the three levels 1, 2 and 3.
class TUserLayersList
{
public:
  explicit TUserLayersList(const THole *aHole);

  int Count() const { return 3; }
  TUserLayers *Get(int index) const { return m_levels.at(std::size_t(index)).get(); }
  void ClearData();
  TUserLayers *GetUserLayersByLevel(int aLevel) const;
  double GetMaxDepth() const;

private:
  std::array<std::unique_ptr<TUserLayers>, 3> m_levels;
};

class THoleDiameter
{
public:
  THoleDiameter() = default;
  // With aNativeDepth the depth is stored metres, otherwise it is written as shown.
  THoleDiameter(const QString &aDescription, int aCasingID, bool aNativeDepth, const THole *aHole,
                double aDiameter, double aDepth);

  // Shown by the hole's depth display rule, unrounded; stored as given without a hole.
  double Depth() const;
  void SetDepth(double value);
  QString CasingName() const;

  const THole *Hole = nullptr; // not owned
  double NativeDepth = std::nan("");
  double Diameter = std::nan("");
  QString Description;
  int CasingID = -1;
};

class THoleDiameters
{
public:
  int Count() const { return int(m_items.size()); }
  THoleDiameter *Get(int index) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }
  THoleDiameter *AddItem(const QString &aDescription, const THole *aHole, int aCasingID, bool aNativeDepth,
                         double aDiameter, double aDepth);

private:
  std::vector<std::unique_ptr<THoleDiameter>> m_items;
};

// A field test carried out in the hole, with its parameters.
class TPerformedTest
{
public:
  TPerformedTest() = default;
  TPerformedTest(int aID, const QString &aDescription, int aTestTypeID)
      : ID(aID), TestTypeID(aTestTypeID), Description(aDescription)
  {
  }

  int Count() const { return int(m_items.size()); }
  TFieldTestParameter *Get(int index) const;
  // The parameter of that definition with the new database ID, or a new one.
  TFieldTestParameter *AddParameter(TPropertyDefinition *aDefinition, int aDB_ID);
  TFieldTestParameter *GetParameterByID(int aID) const;
  TFieldTestParameter *GetParameterByParamDef(const TPropertyDefinition *aDefinition) const;
  TFieldTestParameter *GetParameterByParameterID(int aPropertyID) const;
  // Removes and frees the parameter with its readings; nothing for a parameter of another test.
  void DeleteParameter(const TFieldTestParameter *aParameter);

  int ID = -1;
  int TestTypeID = -1;
  QString Description;

private:
  std::vector<std::unique_ptr<TFieldTestParameter>> m_items;
};

class TPerformedTests
{
public:
  int Count() const { return int(m_items.size()); }
  TPerformedTest *Get(int index) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }
  TPerformedTest *AddTest(int aID, int aTestTypeID, const QString &aDescription);
  TPerformedTest *GetTestByID(int aID) const;
  TPerformedTest *GetTestByTestTypeID(int aTestTypeID) const;

private:
  std::vector<std::unique_ptr<TPerformedTest>> m_items;
};

class TWaterLeak
{
public:
  TWaterLeak() = default;
  TWaterLeak(const QString &aComment, double aDepth) : Depth(aDepth), Comment(aComment) {}

  double Depth = std::nan(""); // as entered: neither the depth unit nor levels apply
  QString Comment;
};

class TWaterLeaks
{
public:
  int Count() const { return int(m_items.size()); }
  TWaterLeak *Get(int index) const;
  TWaterLeak *Append(const QString &aComment, double aDepth);
  void Delete(int index);
  void Clear() { m_items.clear(); }
  void Sort() {}

private:
  std::vector<std::unique_ptr<TWaterLeak>> m_items;
};
