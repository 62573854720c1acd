#pragma once
// The database side of the map program while the database is open: its data module over the
// database program's read-only module, the database soil types and parameter descriptions, the
// holes of every project, and the makers the section model uses for database holes.
#include <memory>

class TCPTCross_DataInfosTBN;
class TCPTCross_HolesTBN;
class TCPTCross_SoilTypesTBN;
class TdbModule;
class TdmDataModule;
class TTabulonGlobals;

class TCrossDatabaseStart
{
public:
  // module: opened by the program (not owned); its projects are loaded here.
  TCrossDatabaseStart(TdbModule &module, TTabulonGlobals &globals);
  // Takes the program-wide references down again.
  ~TCrossDatabaseStart();
  TCrossDatabaseStart(const TCrossDatabaseStart &) = delete;
  TCrossDatabaseStart &operator=(const TCrossDatabaseStart &) = delete;

  bool Connected() const;

private:
  std::unique_ptr<TdmDataModule> m_dataModule;
  std::unique_ptr<TCPTCross_SoilTypesTBN> m_soilTypes;
  std::unique_ptr<TCPTCross_DataInfosTBN> m_infos;
  std::unique_ptr<TCPTCross_HolesTBN> m_holes;
};
