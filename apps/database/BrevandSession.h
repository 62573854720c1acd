#pragma once
// The run of the database program without its windows: the command line, the program-wide
// objects, the data module that opens the database, holes opened under their edit lock, and the
// hole file for the interpretation program.
#include "DatabaseModule.h"

#include <QString>
#include <QStringList>
#include <memory>

class TBrevandProgram;
class THole;
class THoleExportSettings;
class TTabulonGlobals;

// Program-wide modes, false at start; set once from the command line.
extern bool AdministratorMode;
extern bool DiagnosticMode;

struct TBrevandCommandLine {
  bool ShowMaintenanceItems = false; // "Check and recreate language records", "Convert waters"
  bool Administrator = false;
  bool Diagnostic = false; // "Diagnostic mode" is shown once
};
// Only the first parameter counts, compared without regard to letter case.
TBrevandCommandLine ParseBrevandCommandLine(const QStringList &aParameters);

class TBrevandSession
{
public:
  // The program-wide objects with the configuration of the shared folder; no database yet.
  TBrevandSession(const QString &programFileName, TdbModule::TShowConnectionSettings aShowSettings);
  ~TBrevandSession();
  TBrevandSession(const TBrevandSession &) = delete;
  TBrevandSession &operator=(const TBrevandSession &) = delete;

  // Creates the data module, which opens the database (offering the settings once when it
  // cannot); false when the program must end, with its messages shown.
  bool Start();
  // Applies the command line to the program-wide modes and the data module.
  void ApplyCommandLine(const TBrevandCommandLine &aCommandLine);

  TBrevandProgram &Program() { return *m_program; }
  TTabulonGlobals &Model();
  TdbModule &Module() { return *m_module; }
  bool Started() const { return m_module != nullptr; }

  // A new, empty hole of the project over the shared dictionaries and the default standards.
  std::unique_ptr<THole> NewHole(int aProjectID);
  // The stored hole, taking its edit lock (or read-only when the user accepts that); null when it
  // could not be loaded.
  std::unique_ptr<THole> OpenHole(int aHoleID, int aProjectID);

private:
  std::unique_ptr<TBrevandProgram> m_program;
  TdbModule::TShowConnectionSettings m_showSettings;
  std::unique_ptr<TdbModule> m_module;
};

// The name the hole file gets: the chosen one with its extension replaced by ".bvd".
QString HoleExportFileName(const QString &aChosenName);
// Writes the hole file; false with the system's reason (no file is left behind).
bool ExportHoleFile(const THole &aHole, const QString &aChosenName, const THoleExportSettings &aSettings,
                    QString &aWrittenName, QString &aError);
