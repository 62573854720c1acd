#pragma once
// The calculation framework's data: descriptions of computable objects, the objects themselves (one
// value per row of a block), the block's variables, and blocks, groups and group templates. A block is
// also the resolver that binds a formula's identifiers to its variables and objects.
#include "MDClasses.h"
#include "PelorRPN.h"
#include "PelorUnits.h"
#include "PelorUnitsList.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TPelorUnits;
class TMDManager;
class TMDObjectsBlock;
class TMDObject;
class TMDVariables;
class TMDFile_InfoSections;
class TPelorMemoStyler;

enum TMDObjectType { mdoNative, mdoCalc, mdoFormula };
QString MDObjectTypeName(TMDObjectType aType);
// False (aType unchanged) for a name that is none of "Native", "Calc", "Formula" in any letter case.
bool MDObjectTypeFromName(const QString &aName, TMDObjectType &aType);

using TMDData = std::vector<double>;
using PMDCalcMethodData = double *;
using TMDDataList = std::vector<double *>;
using PMDDataList = double **;

// A plug-in's method: a code address and the data word it was exported with. The code takes the data
// word first, then (Index, Count, DataIn, Variables, DataOut); Index -1 asks for every row.
using TMDCalcMethodCode = bool (*)(void *aData, int32_t aIndex, int32_t aCount, PMDDataList aDataIn,
                                   PMDCalcMethodData aVariables, PMDCalcMethodData aDataOut);
struct TMDCalcMethod {
  TMDCalcMethodCode Code = nullptr;
  void *Data = nullptr;
  // Addresses below 64 KiB are never code.
  bool Assigned() const { return reinterpret_cast<uintptr_t>(Code) >= 65536; }
  bool operator()(int32_t aIndex, int32_t aCount, PMDDataList aDataIn, PMDCalcMethodData aVariables,
                  PMDCalcMethodData aDataOut) const
  {
    return Code(Data, aIndex, aCount, aDataIn, aVariables, aDataOut);
  }
};

// The text form of numbers in the framework's files and texts: the shortest exact general form.
QString MDFloatToStr(double aValue);
// The values one a line, each followed by CR LF; plain ASCII, so that a document keeps it as bytes.
QByteArray MDFloatLines(const double *aValues, size_t aCount);
// NaN for a text that is no number.
double MDStrToFloat(const QString &aText);
double MDStrToFloat(QByteArrayView aText);
// The list separator of the framework's joined texts.
QChar MDListSeparator();

// The unit a unit set offers for an ID: the ID itself when the set has it, else the set's main unit.
int32_t MDSafeUnitID(const TPelorUnits *aUnits, int32_t aUnitID);
// Whether aUnitID is a unit of the set (false without a set).
bool MDIsUnit(const TPelorUnits *aUnits, int32_t aUnitID);

class TMDObjectInfo : public TMDCustomObject
{
public:
  explicit TMDObjectInfo(TMDManager *aParent, const xml::Element *aNode = nullptr);
  ~TMDObjectInfo() override;

  const char *ClassName() const override { return "TMDObjectInfo"; }
  TGlobalIDTable &IDTable() const override { return MDObjectsIDTable(); }
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;
  virtual void SaveUserDataToXML(xml::Element *aNode) const;
  virtual void LoadUserDataFromXML(const xml::Element *aNode);

  TMDManager *Parent() const { return m_parent; }
  void SetParent(TMDManager *aParent) { m_parent = aParent; }
  // Makes aObject's current settings those of this description; the other objects made from it reset.
  void RegisterChanges(TMDObject *aObject);
  void SetIdentity(int32_t aID, const QUuid &aGUID) { TMDCustomObject::SetIdentity(aID, aGUID); }

  int32_t ObjectID = 0;
  TMDObjectType ObjectType = mdoFormula;
  QString Shortcut = QStringLiteral("Shortcut");
  QString Variable = QStringLiteral("Variable");
  TPelorUnits *Units = nullptr;
  TMDCalcMethod CalcMethod;
  QString Formula;
  int32_t FormulaUnitID = 0;
  QStringList VariablesList;
  std::vector<int32_t> ParentsList;
  TMDCustomObjects ImplementedObjects{ownNone, true};

private:
  void readUnits(const xml::Element *aNode, bool userData);
  TMDManager *m_parent;
};

class TMDObject : public TMDCustomObject
{
public:
  TMDObject(TMDObjectsBlock *aParent, TMDObjectInfo *aInfo);
  TMDObject(TMDObjectsBlock *aParent, TMDObjectType aObjectType);
  TMDObject(TMDObjectsBlock *aParent, int32_t aID, const QUuid &aGUID, TMDObjectType aObjectType);
  ~TMDObject() override;

  const char *ClassName() const override { return "TMDObject"; }
  // The table new objects take their IDs from: a GUID read from a file must not meet another's ID.
  TGlobalIDTable &IDTable() const override { return MDObjectsIDTable(); }
  int Compare(const TMDCustomObject *aObject) const override;
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;
  virtual void LoadValuesFromFile(const xml::Element *aParentNode);

  TMDObjectInfo *Info() const { return m_info; }
  void SetInfo(TMDObjectInfo *aInfo) { m_info = aInfo; }
  TMDObjectsBlock *ParentBlock() const { return m_block; }
  void SetParentBlock(TMDObjectsBlock *aBlock) { m_block = aBlock; }
  TMDManager *Manager() const;
  TMDCustomObjects &ParentObjects() { return m_parents; }
  TMDCustomObjects &ChildObjects() { return m_children; }
  TMDCustomObjects &Variables() { return m_variables; }
  TRPNEquation *Equation() const { return m_equation.get(); }

  TMDObjectType ObjectType() const { return m_objectType; }
  void SetObjectType(TMDObjectType aType);
  bool NeedRefresh() const { return m_needRefresh; }
  void SetNeedRefresh(bool value);

  double GetData(int aIndex) const { return Data.at(size_t(aIndex)); }
  void SetData(int aIndex, double aValue);
  int ValuesCount() const { return int(Data.size()); }
  void SetValuesCount(int aCount);
  double *DataPointer() { return Data.empty() ? nullptr : Data.data(); }
  double FirstValue() const;
  double LastValue() const;
  // CalcStyle 0 extrapolates beyond the valued rows, 1 holds the end values, 2 answers NaN there.
  double GetDataExt(double aIndex, int aCalcStyle) const;
  double ValueExt(double aIndex) const { return GetDataExt(aIndex, 0); }
  double ValueExtConst(double aIndex) const { return GetDataExt(aIndex, 1); }
  double ValueExtNaN(double aIndex) const { return GetDataExt(aIndex, 2); }

  bool Correct();
  bool Active();
  void SetActive(bool value);
  bool Empty() const { return Data.empty(); }
  void SetEmpty(bool value);
  bool Cleared() const;
  void SetCleared(bool value);
  bool Registered() const { return m_info != nullptr; }

  void Clear();
  void LoadValues(const TMDData &aValues, int32_t aUnitID);
  void Reset();
  void SetFormula(const QString &aFormula, TPelorUnits *aUnits, int32_t aUnitID);
  // The manager's error text; on an error the four old values stay.
  QString SetInfoData(const QString &aName, const QString &aShortcut, const QString &aVariable,
                      TPelorUnits *aUnits, QString &aWarnings);
  QString GetSafeUnitFormulaString(int32_t aUnitID) const;

  bool PrepareFullParentObjectsList(TMDCustomObjects &aList) const;
  bool PrepareFullChildObjectsList(TMDCustomObjects &aList) const;
  bool PrepareFullVariablesObjectsList(TMDCustomObjects &aList) const;
  bool IsInParentPathID(int32_t aID) const;
  bool IsInChildPathID(int32_t aID) const;
  int PrepareGroupsList(TMDCustomObjects *aList) const;
  // Depth first over the parents (or children); true when aID was met.
  bool CollectPath(bool aParents, TMDCustomObjects &aList, int32_t aID) const;

  bool UpdateParentsList();
  void Activate();
  bool Calculate();
  bool Calculate(int aIndex);
  bool CalculatePath(TMDCustomObjects &aCalculatedObjects);
  bool CalculatePath(int aIndex, TMDCustomObjects &aCalculatedObjects);
  // Previews a recalculation: the rows that would change, with values and flags kept as they were.
  int CalculationChanges(std::vector<bool> &aChanges);
  // Cuts the object out of its block's dependencies before it is deleted.
  void Release();

  bool ReadOnly = false;
  TMDData Data;
  QString Shortcut;
  QString Variable;
  TPelorUnits *Units = nullptr;
  TMDCalcMethod CalcMethod;
  QString Formula;
  int32_t FormulaUnitID = 0;
  std::vector<int32_t> ParentsList;
  QStringList VariablesList;

protected:
  void DoRefresh() override;
  void DoChange() override;
  virtual void InitializeObject();

private:
  bool ownTest(bool active) const;
  bool correctOrActive(bool active);
  bool calculateByMethod(int aIndex);
  double unitCoefficient() const;
  void newEquation();
  void leaveParentsAndVariables();

  TMDObjectInfo *m_info = nullptr;
  TMDObjectType m_objectType = mdoNative;
  TMDObjectsBlock *m_block = nullptr;
  TMDCustomObjects m_parents{ownNone, false};
  TMDCustomObjects m_children{ownNone, false};
  TMDCustomObjects m_variables{ownNone, false};
  bool m_needRefresh = false;
  bool m_enabled = false;
  std::unique_ptr<TRPNEquation> m_equation;
};

class TMDVariable : public TMDCustomObject
{
public:
  TMDVariable(TMDVariables *aVariables, int32_t aID, const QString &aName, const QString &aVariable,
              TPelorUnits *aUnits, double aValue, int32_t aDefaultUnitID);
  TMDVariable(TMDVariables *aVariables, const QString &aName, const QString &aVariable, TPelorUnits *aUnits,
              double aValue, int32_t aDefaultUnitID);
  TMDVariable(TMDVariables *aVariables, const xml::Element *aNode);

  const char *ClassName() const override { return "TMDVariable"; }
  TGlobalIDTable &IDTable() const override { return MDVariablesIDTable(); }
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;

  void SetVariableData(TMDVariables *aVariables, const QString &aName, int32_t aDefaultUnitID, double aValue,
                       TPelorUnits *aUnits, const QString &aVariable);
  void RegisterChanges(const QString &aName, const QString &aVariable, TPelorUnits *aUnits, double aValue,
                       int32_t aDefaultUnitID);

  TMDVariables *ParentVariables() const { return m_list; }
  void SetParentVariables(TMDVariables *aList) { m_list = aList; }
  TMDObjectsBlock *ParentBlock() const;
  TMDManager *ParentManger() const;
  const QString &Variable() const { return m_variable; }
  void SetVariable(const QString &aVariable);
  TPelorUnits *Units() const { return m_units; }
  int32_t DefaultUnitID() const;
  void SetDefaultUnitID(int32_t aID) { m_defaultUnitID = aID; }
  TMDCustomObjects &RelativeObjects() { return m_objects; }
  double Value() const { return m_value; }
  void SetValue(double aValue);
  void SetSafeValue(double aValue) { m_value = aValue; }

  void UpdateObjects();
  double GetSafeUnitValue(int32_t aUnitID) const;
  QString GetSafeUnitValueString(int32_t aUnitID) const;
  QString GetSafeUnitValueString() const { return GetSafeUnitValueString(m_defaultUnitID); }
  QString GetSafeUnitFormulaString(int32_t aUnitID) const;
  bool PrepareFullObjectsList(TMDCustomObjects &aList);

protected:
  void DoChange() override;

private:
  TMDVariables *m_list = nullptr;
  QString m_variable;
  TPelorUnits *m_units = nullptr;
  int32_t m_defaultUnitID = NoUnitID;
  TMDCustomObjects m_objects{ownNone, false};
  double m_value = 0;
};

class TMDVariables : public TMDCustomObjects
{
public:
  explicit TMDVariables(TMDObjectsBlock *aParentBlock);

  const char *ClassName() const override { return "TMDVariables"; }
  TMDCustomObject *CopyObject() const override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;

  TMDObjectsBlock *ParentBlock() const { return m_block; }
  void SetParentBlock(TMDObjectsBlock *aBlock) { m_block = aBlock; }
  TMDManager *ParentManager() const;
  TMDVariable *Variable(int aIndex) const { return static_cast<TMDVariable *>(GetItem(aIndex)); }
  double GetValue(int aIndex) const { return Variable(aIndex)->Value(); }
  TMDVariable *GetVariable(const QString &aVariable, bool aCaseSensitive) const;
  TMDVariable *Register(const QString &aName, const QString &aVariable, TPelorUnits *aUnits, double aValue,
                        int32_t aDefaultUnitID);
  TMDVariable *CheckRegister(const QString &aVariable, TPelorUnits *aUnits, double aValue,
                             int32_t aDefaultUnitID);
  int RemoveObject(TMDCustomObject *aObject);

protected:
  bool DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent) override;
  TMDCustomObjects *NewList() const override { return new TMDVariables(nullptr); }

private:
  TMDObjectsBlock *m_block;
  const TMDVariable *m_leaving = nullptr;
};

class TMDObjectsContainer : public TMDCustomObjects
{
public:
  using TMDCustomObjects::TMDCustomObjects;
  using Checker = std::function<bool(TMDObject *aObject)>;

  const char *ClassName() const override { return "TMDObjectsContainer"; }
  TMDObject *Item(int aIndex) const { return static_cast<TMDObject *>(GetItem(aIndex)); }
  TMDObject *ItemID(int32_t aID) const { return static_cast<TMDObject *>(GetItemID(aID)); }
  TMDObject *ItemGUID(const QUuid &aGUID) const { return static_cast<TMDObject *>(GetItemGUID(aGUID)); }

  void Calculate();
  void Calculate(int aIndex);
  bool OVarIsVariable(const QString &aVariable, bool aCaseSensitive) const
  {
    return OVarIndexOf(aVariable, aCaseSensitive) >= 0;
  }
  int OVarIndexOf(const QString &aVariable, bool aCaseSensitive) const;
  int OVarCountOf(const QString &aVariable, bool aCaseSensitive) const;
  void PrepareList(TMDCustomObjects &aObjects, const Checker &aChecker) const;
  void PrepareFormulas();
};

enum TMDBlockStyle { mdbsUnknown, mdbsVertical, mdbsHorizontal, mdbsDontCare };

class TMDObjectsGroup;

// Creates a block's objects: with a description, or else of a type. Blocks of a derived object class
// set their own.
using TMDObjectClass =
    std::function<TMDObject *(TMDObjectsBlock *aParent, TMDObjectInfo *aInfo, TMDObjectType aType)>;

class TMDObjectsBlock : public TMDObjectsContainer
{
public:
  explicit TMDObjectsBlock(TMDManager *aManager = nullptr);
  ~TMDObjectsBlock() override;

  const char *ClassName() const override { return "TMDObjectsBlock"; }
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;
  // Takes the file description out of a plug-in's file-data document (its root element).
  void LoadFileData(const xml::Element *aNode);

  TMDManager *Manager() const { return m_manager; }
  void SetManager(TMDManager *aManager);
  int ValuesCount() const { return m_valuesCount; }
  void SetValuesCount(int aCount);
  TMDVariables &Variables() { return *m_variables; }
  // The block owns its groups, though the list does not.
  TMDCustomObjects &Groups() { return m_groups; }
  void ClearGroups();
  TMDObjectsGroup *GetGroup(int aIndex) const;
  TMDBlockStyle BlockStyle = mdbsUnknown;
  bool Vertical() const { return BlockStyle != mdbsHorizontal; }
  bool Horizontal() const { return BlockStyle != mdbsVertical; }
  QString MainFileName;
  std::unique_ptr<QStringList> Lines;
  std::unique_ptr<TMDFile_InfoSections> Sections;
  std::unique_ptr<TPelorMemoStyler> Styler;
  TMDObjectClass ObjectClass;
  // The class name written as "Objects_Class".
  QString ObjectClassName = QStringLiteral("TMDObject");

  virtual TMDObjectsGroup *DoCreateNewGroup(const QString &aGroupName, int32_t aGroupID,
                                            const QUuid &aGroupGUID);
  TMDObjectsGroup *CreateNewGroup(const QString &aGroupName)
  {
    return DoCreateNewGroup(aGroupName, 0, QUuid());
  }
  TMDObjectsGroup *CreateNewGroup(int32_t aGroupID, const QString &aGroupName)
  {
    return DoCreateNewGroup(aGroupName, aGroupID, QUuid());
  }
  TMDObjectsGroup *CreateNewGroup(const QUuid &aGroupGUID, const QString &aGroupName)
  {
    return DoCreateNewGroup(aGroupName, 0, aGroupGUID);
  }
  TMDObjectsGroup *CreateNewGroup(TMDObjectsGroup *aGroup);
  virtual void GetCalcMethod(TMDObject *aObject, std::vector<int32_t> &aParentsList, TMDCalcMethod &aMethod,
                             QStringList &aVariablesList);
  virtual int GetFunction(const QString &aFunctionName, TRPNFunctionInfo &aFunction);
  int GetConstant(const QString &aConstantName, double &aConstant);
  virtual TMDObject *CreateNewObject(TMDObjectType aObjectType);
  int CreateObjectFromInfo(TMDObjectInfo *aInfo);
  void SetFormObject(TMDObject *aObject);
  int CheckFormula(int32_t aID, const QString &aFormula);

  TMDObject *FormObject = nullptr;
  TMDCustomObjects *FormParents = nullptr;
  TMDCustomObjects *FormVariables = nullptr;
  int FormIndex = 0;

protected:
  bool DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent) override;

private:
  void recordUse(TMDVariable *aVariable);
  TMDManager *m_manager = nullptr;
  int m_valuesCount = 0;
  std::unique_ptr<TMDVariables> m_variables;
  TMDCustomObjects m_groups{ownNone, false};
};

class TMDObjectsGroup : public TMDObjectsContainer
{
public:
  explicit TMDObjectsGroup(TMDObjectsBlock *aParentBlock);

  const char *ClassName() const override { return "TMDObjectsGroup"; }
  TGlobalIDTable &IDTable() const override { return MDBlocksIDTable(); }
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;

  TMDObjectsBlock *ParentBlock() const { return m_block; }
  TMDObject *CreateNewObject(TMDObjectType aObjectType);
  TMDObject *TryAdd(int32_t aID);
  TMDObject *TryAdd(const QUuid &aGUID);
  void SetIdentity(int32_t aID, const QUuid &aGUID) { TMDCustomObject::SetIdentity(aID, aGUID); }

private:
  TMDObjectsBlock *m_block;
};

class TMDObjectsGroupTemplate : public TMDCustomObject
{
public:
  explicit TMDObjectsGroupTemplate(TMDManager *aParentManager) : m_manager(aParentManager) {}

  const char *ClassName() const override { return "TMDObjectsGroupTemplate"; }
  TGlobalIDTable &IDTable() const override { return MDBlocksIDTable(); }
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;

  TMDManager *Manager() const { return m_manager; }
  TLocalIDTable &Table() { return m_table; }
  const TLocalIDTable &Table() const { return m_table; }
  void PrepareBlock(TMDObjectsBlock *aBlock, bool aRemoveObjects);

private:
  TMDManager *m_manager;
  TLocalIDTable m_table;
};

// Splits "name[unit]..." at the first "[" that has a "]" after it; false when there is no such pair.
bool SplitUnitSuffix(const QString &aText, QString &aName, QString &aUnit);

// Reads an element's identity: flag 2 a non-zero hexadecimal ID, 1 a GUID, 4 a "Name".
int ReadIDAttributes(const xml::Element *aElem, QUuid &aGUID, int32_t &aID, QString &aName);
