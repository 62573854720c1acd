#pragma once
// The run of the map program without its windows: the shared objects of the CPT programs, the map
// program's unit sets, settings folder and "cadcfg.cfg", the section drawing's defaults, the
// dictionaries of soils, samples and data descriptions, and the database opened read-only when
// one is configured and reachable (without one, only file holes are offered).
#include <QString>

#include <memory>

class QSettings;
class TBrevandProgram;
class TCADCFG;
class TCrossDatabaseStart;
class TCPTCross_DataInfosFile;
class TCPTCross_SampleTypes;
class TCPTCross_SoilTypes;
class TCPTCross_SoilTypesFile;
class TdbModule;
class TdmGlobals;
class TParametersDisplaySettings;

class TKartoloProgram
{
public:
  // settings: where the section drawing's defaults are kept (the user's, unless a test gives one).
  explicit TKartoloProgram(const QString &programFileName, QSettings *settings = nullptr);
  // Writes "cadcfg.cfg" and the defaults, then frees everything in reverse order.
  ~TKartoloProgram();
  TKartoloProgram(const TKartoloProgram &) = delete;
  TKartoloProgram &operator=(const TKartoloProgram &) = delete;

  bool Started() const { return m_started; }
  // Null when the program runs without a database.
  TdbModule *Database() const { return m_database.get(); }
  TBrevandProgram *DatabaseProgram() const { return m_databaseProgram.get(); }
  // Why the program runs without a database; empty while one is open.
  const QString &DatabaseProblem() const { return m_databaseProblem; }
  // How database layers are named on the section: the soil's name, then its symbol.
  const TParametersDisplaySettings *LayerNameSettings() const { return m_layerNames.get(); }

private:
  void openDatabase();

  bool m_started = false;
  QSettings *m_settings;
  std::unique_ptr<QSettings> m_ownSettings;
  std::unique_ptr<TCADCFG> m_cfg;
  std::unique_ptr<TdmGlobals> m_units;
  std::unique_ptr<TBrevandProgram> m_databaseProgram;
  std::unique_ptr<TdbModule> m_database;
  std::unique_ptr<TCrossDatabaseStart> m_crossDatabase;
  QString m_databaseProblem;
  std::unique_ptr<TCPTCross_SoilTypesFile> m_fileSoils;
  std::unique_ptr<TCPTCross_SoilTypes> m_dbSoils;
  std::unique_ptr<TCPTCross_SampleTypes> m_dbSamples;
  std::unique_ptr<TCPTCross_DataInfosFile> m_fileInfos;
  std::unique_ptr<TParametersDisplaySettings> m_layerNames;
};
