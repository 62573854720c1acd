#pragma once
// The cross-section model over the geotechnical database: a read-only data module that borrows the
// database program's connection, the holes and project lists read from it, a section hole loaded
// through the database program's hole model, and the soil types, sample types and parameter
// descriptions the database defines.
#include "CrossData.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "PelorUnits.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TdbModule;
class TdmGlobals;
class THole;
class TParametersDisplaySettings;
class TPropertyDefinitions;
class TTabulonGlobals;
class TCPTCross_HolesTBN;

class TdmDataModule
{
public:
  // databaseModule gives the database program's data module, creating (and so opening) it when
  // the program has none yet; globals are the database model's objects that module fills.
  TdmDataModule(std::function<TdbModule *()> databaseModule, TTabulonGlobals *globals);
  ~TdmDataModule();
  TdmDataModule(const TdmDataModule &) = delete;
  TdmDataModule &operator=(const TdmDataModule &) = delete;

  // Loads the database soil types and takes over the module's connection when the module is
  // connected; false (and nothing loaded) otherwise.
  bool ConnectDB();
  void ConnectToCPTServer() {}
  // Forgets the borrowed connection; the module's own stays open.
  void Disconnect() { m_connected = false; }
  bool Connected() const;
  // The module's connection (conBrevand): no second connection is opened, so every statement here
  // runs on the connection the database program's module opened read-only.
  QSqlDatabase Connection() const;
  TdbModule *DatabaseModule() const { return m_module; }
  TTabulonGlobals *Globals() const { return m_globals; }

  // One holes list per active project, in query order, its Name the project's name and its holes
  // those of the global database holes list in that project; empty when not connected.
  std::vector<std::unique_ptr<TCPTCross_HolesTBN>> CreateProjectsList() const;

  TPelorUnits unitsNoName;
  TPelorUnits unitsVelocityDB;
  TPelorUnits unitsAngleDB;

private:
  std::function<TdbModule *()> m_databaseModule;
  TTabulonGlobals *m_globals;    // not owned
  TdbModule *m_module = nullptr; // not owned
  bool m_connected = false;
};

// The program's data module of the database side (set by start-up or a test; not owned here).
extern TdmDataModule *dmDataModule;
// The holes of every project of the database (set by start-up or a test; not owned here).
extern TCPTCross_HolesTBN *CrossHolesDB;

class TCPTCross_HoleTBN : public TCPTCross_HoleDB
{
public:
  explicit TCPTCross_HoleTBN(std::int32_t holeID = -1);
  ~TCPTCross_HoleTBN() override;
  std::int32_t ProjectID = -1;
  // The database hole of the last load (a new one each time).
  std::unique_ptr<THole> DBHole;

  // 0 loaded; 1 when the database module could not load the hole (no layers then).
  int LoadHole();
  int Reload() override;
  void SetupLayerDescriptions();
};

class TCPTCross_HolesTBN : public TCPTCross_Holes
{
public:
  std::int32_t ProjectID = -1;
  // What LoadDBProject lists: holes of the global database list, not owned.
  std::vector<TCPTCross_HoleTBN *> ProjectHoles;

  // One entry per hole and soil standard; with checkCoordinates holes lacking X, Y or Z are left
  // out. Returns 0.
  int LoadDB(bool checkCoordinates);
  int LoadDBProject();
};

class TCPTCross_SoilTypeTBN : public TCPTCross_SoilType
{
public:
  // The bitmap is shared with the display style, not copied.
  TCPTCross_SoilTypeTBN(std::int32_t soilID, const QString &name, std::uint32_t color, const QImage *bitmap);
};

class TCPTCross_SoilTypesTBN : public TCPTCross_SoilTypes
{
public:
  int LanguageID = -1;
  // Every soil of every standard of the database model, in order.
  void LoadData(const TTabulonGlobals &globals);
};

class TCPTCross_SampleTypesTBN : public TCPTCross_SampleTypes
{
};

// A database hole has samples only from a document: the database gives none.
class TCPTCross_SamplesTBN : public TCPTCross_Samples
{
public:
  void LoadData() {}
};

class TCPTCross_ParametersTBN : public TCPTCross_ParametersDB
{
public:
  void LoadData() { Clear(); }
};

class TCPTCross_DataInfosTBN : public TCPTCross_DataInfos
{
public:
  // One description per CPT parameter definition, in their order; units from the map program's
  // data module when there is one.
  TCPTCross_DataInfosTBN(const TPropertyDefinitions &cptParameters, TdmGlobals *globals);
};

inline int BoolToInt(bool value)
{
  return value ? 1 : 0;
}

// The program-wide layer description list of database holes: the program's own when it gave one
// through CrossDatabaseHooks, else one of this library (the soil's name, then its symbol).
TParametersDisplaySettings &ProgramLayerDescriptions();

// The database side's makers for the model's class references and its program-wide layer
// description settings; start-up calls it once the globals above exist.
void InstallCrossDatabaseHooks();
