#pragma once
// Which database property receives the value of which CPT parameter (a channel number of the test
// record), for taking values of CPT tests over as layer parameters.
#include <QString>
#include <memory>
#include <vector>

class TPropertyDefinition;
class TPropertyDefinitions;

// The CPT parameter definitions the map looks its entries up in; set by the start-up of the
// database program once they exist (not owned). Null before.
extern TPropertyDefinitions *GlobalCPTParameters;

class TCPTToBrevand
{
public:
  TCPTToBrevand(int aCPTID, int aBrevandID);

  int CPTID() const { return m_cptID; }
  // Also looks up the CPT parameter of that number.
  void SetCPTID(int value);
  TPropertyDefinition *CPTPar() const { return m_cptPar; }
  // "[number] shortcut, name [unit]" for a defined parameter, "[number], Channel" otherwise.
  QString CPTName() const;

  int BrevandID = -1; // -1: not mapped

private:
  TPropertyDefinition *m_cptPar = nullptr; // not owned
  int m_cptID = -1;
};

class TCPTToBrevandList
{
public:
  // Filled with the built-in map.
  TCPTToBrevandList();

  int Count() const { return int(m_items.size()); }
  TCPTToBrevand *Get(int index) const { return m_items.at(std::size_t(index)).get(); }

  // Every CPT parameter reset to no mapping, then the built-in pairs; nothing at all before the
  // CPT parameter definitions exist.
  void CreateDefaults();
  TCPTToBrevand *FindByCPTID(int aCPTID) const;
  // The entry of that CPT number with the new database parameter, or a new entry appended.
  TCPTToBrevand *AddNew(int aCPTID, int aBrevandID);

private:
  std::vector<std::unique_ptr<TCPTToBrevand>> m_items;
};
