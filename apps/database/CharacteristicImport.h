#pragma once
// Characteristic values that the interpretation program computed per layer of a database hole,
// taken back from its test file into the hole's layer properties. The hole and the questions come
// through interfaces, so the import runs without windows.
#include "EnumTexts.h"

#include <QString>
#include <QUuid>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class TClassificationLayer;
class TCPTToBrevandList;
class TDaneSondowania;
class TdbModule;
class THole;
class TPropertyDefinition;
class TPropertyDefinitions;
class TSoilBar;

// Where the import finds, locks and stores the hole.
class ICharacteristicImportHoles
{
public:
  virtual ~ICharacteristicImportHoles() = default;
  virtual bool Exists(int aHoleID) = 0;
  // Loads for editing with the edit lock; a hole held elsewhere is offered read-only.
  virtual bool LoadForEdit(THole *aHole, int aHoleID) = 0;
  virtual bool Save(THole *aHole) = 0;
  virtual void Release(THole *aHole) = 0;
};

class TdbCharacteristicImportHoles : public ICharacteristicImportHoles
{
public:
  explicit TdbCharacteristicImportHoles(TdbModule &aModule) : m_module(aModule) {}
  bool Exists(int aHoleID) override;
  bool LoadForEdit(THole *aHole, int aHoleID) override;
  bool Save(THole *aHole) override;
  void Release(THole *aHole) override;

private:
  TdbModule &m_module;
};

struct TImportedCPTParameter {
  int CPTParameterID = -1;
  int BrevandParameterID = -1;        // -1 when the map has none
  int GridColumn = -1;                // the value column; the check box is the next one
  TPropertyDefinition *CPT = nullptr; // not owned
  TMeanCalculationMethod SelectedMethod = mvMean;
};

// Depths equal within 1E-12 of the smaller magnitude, and at least within 1E-12.
bool SameLayerDepth(double a, double b);

class TCharacteristicImport
{
public:
  TCharacteristicImport(ICharacteristicImportHoles &aHoles, TDaneSondowania &aTest,
                        std::function<std::unique_ptr<THole>()> aNewHole, const TCPTToBrevandList &aMap,
                        const TPropertyDefinitions *aCPTDefinitions, const QUuid &aDatabaseID);
  // Releases the hole's lock.
  ~TCharacteristicImport();

  // Loads the test file and its hole; false after the reason was shown (or, for a file that does
  // not load, left to the reader).
  bool LoadFile(const QString &aFileName);

  const TSoilBar *Column() const { return m_column; }
  THole *Hole() const { return m_hole.get(); }
  int RowCount() const;
  TClassificationLayer *RowLayer(int aRow) const;
  std::vector<TImportedCPTParameter> &Parameters() { return m_parameters; }
  TImportedCPTParameter *GetByCPTParameterID(int aID);

  // The row's characteristic value of the parameter by its selected method, in the CPT parameter's
  // base unit; NaN when there is none.
  double Value(int aRow, const TImportedCPTParameter &aParameter) const;
  // A row that may be ticked: it has a value and the parameter a database property.
  bool Importable(int aRow, const TImportedCPTParameter &aParameter) const;
  bool Ticked(int aRow, int aParameterIndex) const;
  void SetTicked(int aRow, int aParameterIndex, bool aTicked);

  // Writes the ticked values into the hole and stores it. False when nothing could be written
  // because the hole is read-only or the store failed.
  bool Import();
  // Releases the hole's lock (the hole stays loaded).
  void Close();

private:
  void clear();
  TPropertyDefinition *databaseDefinition(const TImportedCPTParameter &aParameter) const;

  ICharacteristicImportHoles &m_holes;
  TDaneSondowania &m_test;
  std::function<std::unique_ptr<THole>()> m_newHole;
  const TCPTToBrevandList &m_map;
  const TPropertyDefinitions *m_cptDefinitions;
  QUuid m_databaseID;
  std::unique_ptr<THole> m_hole;
  bool m_locked = false;
  TSoilBar *m_column = nullptr;
  std::vector<TImportedCPTParameter> m_parameters;
  std::vector<std::vector<bool>> m_ticked; // [row][parameter]
};
