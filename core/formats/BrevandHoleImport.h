#pragma once
// Import of a hole that the database program exported (.bvd, root "BrevandHole") into the current
// test: the hole's layers become the test's soil column of method 99, placed by comparing the
// ground levels (Z), and ticked header values of the hole are copied into the test's header.
// Every question is asked before the test is touched, so a refusal leaves the test as it was.
#include "SoilBar.h"
#include "TestHeader.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDaneSondowania;
class THeaderField;

class TBrevandHole
{
public:
  TBrevandHole();
  TBrevandProjectHeader ProjectHeader;
  TBrevandTestHeader HoleHeader;
  TSoilBar SoilBar; // method 99
};

// One row of the header grid: a field the hole has a value of and the test also has.
struct TBrevandHeaderRow {
  THeaderField *HoleField = nullptr;
  THeaderField *TestField = nullptr;
  bool Import = false; // the check box, unchecked at start
  QString Description() const;
  QString Unit() const;
  QString HoleValue() const;
  QString TestValue() const;
};

class TBrevandHoleImport
{
public:
  explicit TBrevandHoleImport(TDaneSondowania *test);
  ~TBrevandHoleImport();

  // Reads the soil column and then the headers; false with a message naming the file when the file
  // is missing or damaged (no rows then).
  bool SetFileName(const QString &fileName, QString *message = nullptr);
  const QString &FileName() const { return m_fileName; }
  const TBrevandHole &Hole() const { return *m_hole; }

  std::vector<TBrevandHeaderRow> &Rows() { return m_rows; }
  int FindHeader(int headerID) const;
  void SearchEmptyValues(); // "Search for CPT empty values"
  void SelectCoordinates(); // "Select coordinates": Z, X and Y

  // OK of the dialog: true when the hole was imported (the dialog closes), false when it stays open.
  bool Execute();

  // The channel-operation services the program plugs in. AskFirstLayerDensity gets and returns the
  // value in kN/m³ (false when refused); SetPredrilling sets the test's predrilling depth (m).
  // Without them the density is asked through the user-interaction layer and the predrilling is
  // stored in header field 104 with the depths shifted by its change.
  std::function<bool(double &value)> AskFirstLayerDensity;
  std::function<void(TDaneSondowania &test, double value)> SetPredrilling;

private:
  bool askFirstLayerDensity(double &value);
  void setPredrilling(double value);
  void fillRows();

  TDaneSondowania *m_test;
  std::unique_ptr<TBrevandHole> m_hole;
  QString m_fileName;
  std::vector<TBrevandHeaderRow> m_rows;
};

// The main-form command: asks before a hole column of the test is replaced, imports the file and
// selects method 99. False when the test is missing, the user refused or the import failed.
bool ImportHoleFromBrevand(const QString &fileName, TDaneSondowania *test);
