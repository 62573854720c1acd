#pragma once
// A user formula that computes one channel of a test from its other channels: per classification
// method a list of soil groups, per soil group a list of ranges of a reference channel, per range
// one expression. Execute picks the group by the soil of each reading and the range by the value
// of the reference channel, and writes the result into a user channel (201 to 500).
#include "ChannelSettings.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace xml
{
class Element;
}

class TConditionalFormula;
class TDaneSondowania;

// A formula file that cannot be read on (an unreadable colour in the older destination form):
// ends the load of the whole list.
class TFormulaFileError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};
class TMathInterpreter;

// The editor frame that shows one soil group; the formula editor implements it. The group owns
// its frame so that clearing the group closes it.
class TSoilsGroupEditor
{
public:
  virtual ~TSoilsGroupEditor() = default;
  // The reference parameter of the formula changed: the frame shows its bounds anew.
  virtual void SetFormulaParameter(int parameter) = 0;
};

// One range of the reference parameter with its expression. The bounds are held in the base unit
// of the reference channel; ValueFrom and ValueTo read and write them in the display unit of
// channel FParameter.
class TFormulaRange
{
public:
  TFormulaRange() = default;
  void Assign(const TFormulaRange *source);

  double ValueFrom() const;
  void SetValueFrom(double displayValue);
  double ValueTo() const;
  void SetValueTo(double displayValue);

  // Element "Range" with "From", "To" and "Formula"; reading needs all three.
  bool LoadFromXML(const xml::Element *item);
  bool SaveToXML(xml::Element *item) const;

  QString Formula;
  double FValueFrom = std::numeric_limits<double>::quiet_NaN(); // exclusive
  double FValueTo = std::numeric_limits<double>::quiet_NaN();   // inclusive
  int FParameter = -1; // channel whose display unit the bounds are shown in; -1 none
};

class TFormulaRanges
{
public:
  int Count() const { return int(m_items.size()); }
  TFormulaRange *Get(int index) const;
  TFormulaRange *Add(std::unique_ptr<TFormulaRange> range);
  void Delete(int index);
  void Clear() { m_items.clear(); }
  // By stored lower bound, then upper bound; ranges with a NaN bound compare equal to any other.
  void Sort();

private:
  std::vector<std::unique_ptr<TFormulaRange>> m_items;
};

// Soils that share one list of ranges. A soil number -1 stands for all soils.
class TSoilsGroup
{
public:
  explicit TSoilsGroup(TConditionalFormula *aParent);

  TConditionalFormula *ParentFormula() const { return m_parent; }
  // A new range converted through the parent formula's reference parameter, appended.
  TFormulaRange *AddRange();
  // Appends the source's soils and copies of its ranges; the group is not cleared first.
  void Assign(const TSoilsGroup *source);
  // Unless onlyRanges, also empties the soil list and closes the edit frame.
  bool Clear(bool OnlyRanges);
  void SortRanges() { Ranges.Sort(); }

  // Element "Soil_group": "Soil_count", "Soil_0" ... and one "Range" child per range.
  bool LoadFromXML(const xml::Element *item);
  bool SaveToXML(xml::Element *item) const;

  std::vector<int> SoilList;
  TFormulaRanges Ranges;
  std::unique_ptr<TSoilsGroupEditor> EditForm;

private:
  TConditionalFormula *m_parent;
};

// The soil groups of one classification method within a formula; Nr 0 is the entry used when
// the formula ignores the classification.
class TClassificationSettings
{
public:
  explicit TClassificationSettings(TConditionalFormula *aParent);

  TConditionalFormula *ParentFormula() const { return m_parent; }
  TSoilsGroup *AddSoilGroup();
  // Takes the source's number and copies of its groups, dropping its own groups first. The name
  // stays.
  void Assign(const TClassificationSettings *source);
  void Clear();
  // How the editor names a soil group: "[3] A;  [5] B", "All soils", "Not grouped soils".
  QString GetSoilsDescription(int GroupNr) const;

  // Element "Classification": "ClassID" and one "Soil_group" child per group.
  bool LoadFromXML(const xml::Element *item);
  bool SaveToXML(xml::Element *item) const;

  QString Name;
  int Nr = -1;
  std::vector<std::unique_ptr<TSoilsGroup>> SoilGroups;

private:
  TConditionalFormula *m_parent;
};

class TConditionalFormula
{
public:
  // Entry 0 ignores the classification; one entry follows for every method of the program's
  // classification list (ListaKlasyfikacji), and entry 0 gets the default soil group.
  TConditionalFormula();
  TConditionalFormula(const TConditionalFormula &) = delete;
  TConditionalFormula &operator=(const TConditionalFormula &) = delete;

  int SelectedParameter() const { return m_selectedParameter; }
  // A new reference parameter is passed on to every open soil-group frame.
  void SetSelectedParameter(int value);
  int OutputUnitGroup() const { return m_outputUnitGroup; }
  // A unit index that the new group does not have becomes the group's base unit.
  void SetOutputUnitGroup(int value);
  int OutputUnit() const { return m_outputUnit; }
  void SetOutputUnit(int value);

  // Adds to entry 0 a group of all soils with one empty range.
  void AddDefaultSoilGroup();
  // Drops every soil group and resets the name, reference parameter, classification choice, link,
  // output group and destination number; StopOnCritical, CriticalErrorValue and the rest of the
  // destination stay.
  void Clear();
  // Copies everything but StopOnCritical and CriticalErrorValue, entries by position.
  void Assign(const TConditionalFormula *Source);
  TClassificationSettings *GetClassSettings(int ClassNr) const;

  // Runs the formula over the readings of aDane and writes the destination channel; false when
  // nothing was written. Messages go to ErrorLog (may be null); those starting with "!" are
  // critical and always added, the others only without LogOnlyCritical. Interpreter may be null.
  // An error while declaring the channel variables is not caught.
  bool Execute(TDaneSondowania *aDane, TMathInterpreter *Interpreter, QStringList *ErrorLog,
               bool LogOnlyCritical);

  // Element "Function". Reading needs "Name", "Parameter" and "ClassIgnore"; the version text of
  // the file decides the form of the destination element. An unreadable colour in the older
  // destination form throws TFormulaFileError.
  bool LoadFromXML(const xml::Element *Item, const QString &version);
  bool SaveToXML(xml::Element *Item) const;

  QString Name;
  bool IgnoreClass = true;
  std::vector<std::unique_ptr<TClassificationSettings>> Classification;
  TCPTChannelSettings Destination{-1};
  bool StopOnCritical = true;
  double CriticalErrorValue = std::numeric_limits<double>::quiet_NaN();
  TConditionalFormula *LinkedFormula = nullptr; // the editor's working copy only; not owned

private:
  int m_selectedParameter = -1;
  int m_outputUnitGroup = 1;
  int m_outputUnit = 0;
};

// Runs a formula of the batch run on a test, logging only the critical messages; false for no
// formula.
bool RunConditionalFormula(QStringList *ErrorLog, TConditionalFormula *Formula, TDaneSondowania *test);
