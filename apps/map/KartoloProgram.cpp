/*
 * Builds the state the map program runs on and takes it down again. The constructor sets up folder
 * and configuration first, then the drawing defaults, the shared objects, the units and the
 * dictionaries, and opens the database last, as it relies on the shared model. Many of these
 * objects are owned by the class but published through global pointers, so the destructor clears
 * such a pointer before it frees the object behind it. A failed start or a missing database leaves
 * some members null, which the destructor accepts.
 */
#include "KartoloProgram.h"

#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "CrossData.h"
#include "CrossDatabaseStart.h"
#include "CrossHole.h"
#include "CrossPageState.h"
#include "CrossSection.h"
#include "CrossSoilTypes.h"
#include "DatabaseModule.h"
#include "FavoritesAndDisplaySettings.h"
#include "GlobalObjects.h"
#include "HatchList.h"
#include "HoleParameterSelections.h"
#include "HoleViewerLayout.h"
#include "KartoloConfig.h"
#include "KartoloDocument.h"
#include "MapGlobals.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

TKartoloProgram::TKartoloProgram(const QString &programFileName, QSettings *settings) : m_settings(settings)
{
  const QString programFolder = QFileInfo(programFileName).absolutePath();
  ProgramDataFolder = KartoloDataFolder(programFolder);
  CadCfgFileName = QDir(ProgramDataFolder).filePath(QStringLiteral("cadcfg.cfg"));
  m_cfg = std::make_unique<TCADCFG>();
  m_cfg->LoadFromXML(CadCfgFileName);
  CadCfg = m_cfg.get();

  // m_settings is only a borrowed pointer. Settings passed in by the caller must therefore outlive
  // this object, because the destructor still writes to them.
  if (!m_settings) {
    m_ownSettings = std::make_unique<QSettings>(QStringLiteral("Kestrand"), QStringLiteral("Kartolo"));
    m_settings = m_ownSettings.get();
  }
  LoadCrossFrameDefaults(*m_settings);
  HoleParameterSelections().LoadSettings(*m_settings);
  // A new section draws for each hole what the hole viewer chose for it or for its kind.
  CrossDefaultCurveIDs = [](const TCPTCross_Hole &hole) {
    std::vector<std::int32_t> ids;
    HoleParameterSelections().IDsFor(hole, ids);
    return ids;
  };

  // The shared objects of the CPT programs and the database model's globals, as the database
  // program makes them.
  m_databaseProgram = std::make_unique<TBrevandProgram>(programFileName);
  // Success is judged by the global configuration being there after the shared program was made.
  // When it is not, the constructor stops after the units, and neither the dictionaries nor the
  // database exist, so callers have to look at Started() first.
  m_started = GlobalCFG != nullptr;
  m_units = std::make_unique<TdmGlobals>();
  dmGlobals = m_units.get();
  // Starts with this program's main distance unit; opening a document later replaces it with the
  // unit stored there.
  CurrentDistanceUnitID = m_units->unitsDistance.MainUnitID();
  if (!m_started)
    return;

  // Section drawings name the suite's pattern file; a first start writes it from the library.
  if (!QFileInfo::exists(HatchPatternFile()))
    TCPTHatchList(QStringLiteral("BrevandCommon.dll"), HatchPatternFile(), true);

  m_layerNames = std::make_unique<TParametersDisplaySettings>();
  for (TParameterDisplayStyle style : {cdName, cdSymbol})
    m_layerNames->Append(std::make_unique<TParameterDisplaySettings>(1, style, false, false, false, udShort));
  // The hook holds a plain pointer to m_layerNames, so it has to be removed before that list is
  // freed.
  CrossDatabaseHooks().GlobalLayerNameSettings = [names = m_layerNames.get()] { return names; };

  m_dbSoils = std::make_unique<TCPTCross_SoilTypes>();
  CrossSoilTypesDB = m_dbSoils.get();
  m_dbSamples = std::make_unique<TCPTCross_SampleTypes>();
  CrossSampleTypesDB = m_dbSamples.get();
  m_fileSoils = std::make_unique<TCPTCross_SoilTypesFile>();
  CrossSoilTypesFile = m_fileSoils.get();
  m_fileInfos = std::make_unique<TCPTCross_DataInfosFile>();
  CrossDataInfosFile = m_fileInfos.get();
  openDatabase();
}

// Leaves either an open database or a sentence in m_databaseProblem. Neither outcome stops the
// program.
void TKartoloProgram::openDatabase()
{
  TTabulonGlobals &model = m_databaseProgram->Model();
  TConnectionSettings &connection = model.Config->ConnectionSettings;
  // The map program only reads: it never makes a database, and it asks nothing when none is set up.
  if (connection.ConnectionType == dcUnknown ||
      (connection.ConnectionType == dcFileDB && !QFileInfo(connection.FileDBPath).isFile())) {
    m_databaseProblem = QStringLiteral("No database is set up: only test files can be chosen.");
    return;
  }
  m_database = std::make_unique<TdbModule>(
      connection, model.LayerProperties.get(), [](TConnectionSettings &, bool) { return cdrCancelled; },
      true);
  m_database->Globals = &model;
  m_database->ConfigFile = BrevandConfigFile();
  if (!m_database->OpenDatabase()) {
    m_databaseProblem = m_database->LastError.isEmpty()
                            ? QStringLiteral("The database cannot be opened.")
                            : QStringLiteral("The database cannot be opened: ") + m_database->LastError;
    // A module that failed to open is dropped, so a null Database() reliably means that there is
    // none. Its LastError has to be copied out before this.
    m_database.reset();
    return;
  }
  m_crossDatabase = std::make_unique<TCrossDatabaseStart>(*m_database, model);
}

TKartoloProgram::~TKartoloProgram()
{
  // The plan's holes go first, while the database and the dictionaries still exist.
  // m_crossDatabase follows before m_database, because it was built on a reference to it.
  PlanHoles.Holes.clear();
  m_crossDatabase.reset();
  m_database.reset();
  CrossDataInfosFile = nullptr;
  m_fileInfos.reset();
  // The viewer's images are of the dictionaries that go now.
  holeview::FreeHoleImages();
  CrossSoilTypesFile = nullptr;
  m_fileSoils.reset();
  CrossSampleTypesDB = nullptr;
  m_dbSamples.reset();
  CrossSoilTypesDB = nullptr;
  m_dbSoils.reset();
  CrossDatabaseHooks().GlobalLayerNameSettings = nullptr;
  m_layerNames.reset();
  m_databaseProgram.reset();
  dmGlobals = nullptr;
  m_units.reset();
  CrossDefaultCurveIDs = nullptr;
  // The defaults and "cadcfg.cfg" are written last, but while m_settings and m_cfg still exist;
  // the members themselves are freed after this body. A failed write of "cadcfg.cfg" is not
  // reported.
  SaveCrossFrameDefaults(*m_settings);
  HoleParameterSelections().SaveSettings(*m_settings);
  m_settings->sync();
  m_cfg->SaveToXML(CadCfgFileName);
  CadCfg = nullptr;
}
