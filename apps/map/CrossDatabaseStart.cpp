/*
 * Connects the map program to an opened database module and publishes the resulting objects
 * through program-wide pointers. The constructor fills the module's access context, loads its
 * projects, then creates soil types, parameter descriptions, data module and holes in that order,
 * since later steps may use earlier pointers. The destructor withdraws pointers and hooks.
 */
#include "CrossDatabaseStart.h"

#include "CrossDatabase.h"
#include "DatabaseModule.h"
#include "MapGlobals.h"
#include "TabulonGlobals.h"

TCrossDatabaseStart::TCrossDatabaseStart(TdbModule &module, TTabulonGlobals &globals)
{
  THoleAccessContext &access = module.HoleAccess;
  access.UserName = [user = globals.CurrentUserName] { return user; };
  access.ComputerName = [computer = globals.CurrentComputerName] { return computer; };
  // Only borrowed: globals keeps ownership and has to outlive the module's use of these pointers.
  access.TestTypes = globals.TestTypes.get();
  access.CPTParameters = globals.CPTParameters.get();
  access.Projects = globals.Projects.get();
  access.Config = globals.Config.get();
  access.ProjectHeaderDictionaries = globals.ProjectHeaderDictionaries.get();
  access.ProjectHeaderTranslations = globals.ProjectHeaderTranslations.get();
  module.LoadProjects();

  m_soilTypes = std::make_unique<TCPTCross_SoilTypesTBN>();
  CrossSoilTypesDB = m_soilTypes.get();
  m_infos = std::make_unique<TCPTCross_DataInfosTBN>(*globals.CPTParameters, dmGlobals);
  CrossDataInfosDB = m_infos.get();
  m_dataModule = std::make_unique<TdmDataModule>([&module] { return &module; }, &globals);
  dmDataModule = m_dataModule.get();
  InstallCrossDatabaseHooks();
  m_dataModule->ConnectDB();
  m_holes = std::make_unique<TCPTCross_HolesTBN>();
  m_holes->LoadDB(false);
  CrossHolesDB = m_holes.get();
}

TCrossDatabaseStart::~TCrossDatabaseStart()
{
  // The body runs before the members are destroyed, so no global pointer is left on a deleted
  // object.
  CrossHolesDB = nullptr;
  dmDataModule = nullptr;
  CrossDataInfosDB = nullptr;
  CrossSoilTypesDB = nullptr;
  TCrossDatabaseHooks &hooks = CrossDatabaseHooks();
  hooks.NewHole = nullptr;
  hooks.NewSamples = nullptr;
  hooks.NewParameters = nullptr;
  hooks.DatabaseID = nullptr;
}

bool TCrossDatabaseStart::Connected() const
{
  return m_dataModule->Connected();
}
