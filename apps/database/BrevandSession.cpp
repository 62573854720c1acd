/*
 * Turns the first command-line word into mode flags and ties the program-wide model, the data
 * module and the edit-lock settings of holes into one session. Start has to succeed before
 * OpenHole can load a stored hole, while NewHole needs only the model. ApplyCommandLine works
 * before or after Start: it sets the globals that Start copies and, when a module exists, the
 * module itself. The two mode globals and the HoleLogReferences callback are shared state outside
 * the session, so the destructor resets them.
 */
#include "BrevandSession.h"

#include "BrevandStartup.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "Hole.h"
#include "HoleExportSettings.h"
#include "LogColumnSettings.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"

#include <QFileInfo>

bool AdministratorMode = false;
bool DiagnosticMode = false;

TBrevandCommandLine ParseBrevandCommandLine(const QStringList &aParameters)
{
  TBrevandCommandLine result;
  // A start without parameters shows the maintenance items as "admin" does, but leaves
  // Administrator false; "diag" or an unknown word leaves them hidden.
  if (aParameters.isEmpty()) {
    result.ShowMaintenanceItems = true;
    return result;
  }
  const QString first = aParameters.first();
  if (first.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0) {
    result.Administrator = true;
    result.ShowMaintenanceItems = true;
  } else if (first.compare(QLatin1String("diag"), Qt::CaseInsensitive) == 0) {
    result.Diagnostic = true;
  }
  return result;
}

TBrevandSession::TBrevandSession(const QString &programFileName,
                                 TdbModule::TShowConnectionSettings aShowSettings)
    : m_program(std::make_unique<TBrevandProgram>(programFileName)), m_showSettings(std::move(aShowSettings))
{
}

TBrevandSession::~TBrevandSession()
{
  // The callback captures this session, so it is dropped before the module it loads through.
  HoleLogReferences.LoadCPTTest = nullptr;
  // The module holds raw pointers into the model that m_program provides, so it has to go first.
  m_module.reset();
  m_program.reset();
  AdministratorMode = false;
  DiagnosticMode = false;
}

TTabulonGlobals &TBrevandSession::Model()
{
  return m_program->Model();
}

bool TBrevandSession::Start()
{
  TTabulonGlobals &model = Model();
  m_module = std::make_unique<TdbModule>(model.Config->ConnectionSettings, model.LayerProperties.get(),
                                         m_showSettings);
  TdbModule &module = *m_module;
  module.Globals = &model;
  module.ConfigFile = BrevandConfigFile();
  module.DefaultDatabaseFile = DefaultDatabasePath(QFileInfo(BrevandConfigFile()).absolutePath());
  module.AdminMode = AdministratorMode;
  THoleAccessContext &access = module.HoleAccess;
  // A lock without a user name counts as no lock at all, so a machine that names no user still
  // writes one.
  const QString user =
      model.CurrentUserName.isEmpty() ? QStringLiteral("unknown user") : model.CurrentUserName;
  const QString computer = model.CurrentComputerName;
  // Captured by value: the lock keeps the names read here, even if the model's change later.
  access.UserName = [user] { return user; };
  access.ComputerName = [computer] { return computer; };
  access.DiagnosticMode = DiagnosticMode;
  // Borrowed pointers: the model stays the owner and must outlive the module.
  access.TestTypes = model.TestTypes.get();
  access.CPTParameters = model.CPTParameters.get();
  access.Projects = model.Projects.get();
  access.Config = model.Config.get();
  access.ProjectHeaderDictionaries = model.ProjectHeaderDictionaries.get();
  access.ProjectHeaderTranslations = model.ProjectHeaderTranslations.get();
  access.ProjectHeaderFavorities = &model.Config->ProjectHeaderFavorities;
  if (!module.DataModuleCreate()) {
    // Started() turns false again, and Module() must not be called from here on.
    m_module.reset();
    return false;
  }
  model.HoleExportSettings->DatabaseID = module.DatabaseID();
  // A fresh configuration learns its default standard only from the database.
  if (model.HoleExportSettings->BaseSoilStandardID == -1 && !model.Config->DefaultSoilStandards.empty())
    model.HoleExportSettings->BaseSoilStandardID = model.Config->DefaultSoilStandards.front();
  // The test is loaded through whichever module the session holds at the time of the call; without
  // one the answer is false.
  HoleLogReferences.LoadCPTTest = [this](THole &, TDaneSondowania &test) {
    return m_module && m_module->LoadCPTTest(&test);
  };
  return true;
}

void TBrevandSession::ApplyCommandLine(const TBrevandCommandLine &aCommandLine)
{
  // Modes are only switched on here; a command line without the word leaves a mode that is already
  // true alone.
  if (aCommandLine.Administrator)
    AdministratorMode = true;
  if (aCommandLine.Diagnostic)
    DiagnosticMode = true;
  Model().AdminMode = AdministratorMode;
  if (m_module) {
    m_module->AdminMode = AdministratorMode;
    m_module->HoleAccess.DiagnosticMode = DiagnosticMode;
  }
}

std::unique_ptr<THole> TBrevandSession::NewHole(int aProjectID)
{
  TTabulonGlobals &model = Model();
  auto hole = std::make_unique<THole>(&model.Config->DefaultSoilStandards, model.HoleDictionaries);
  hole->ProjectID = aProjectID;
  return hole;
}

std::unique_ptr<THole> TBrevandSession::OpenHole(int aHoleID, int aProjectID)
{
  std::unique_ptr<THole> hole = NewHole(aProjectID);
  // -1 stands for a hole not stored yet: the empty one is returned without using the module.
  if (aHoleID == -1)
    return hole;
  if (!m_module || !m_module->LoadHoleFromDatabase(hole.get(), aHoleID, true, false))
    return nullptr;
  return hole;
}

QString HoleExportFileName(const QString &aChosenName)
{
  // Only the part after the last dot is replaced: "site.a.xml" has 10 characters, minus 3 and 1
  // leaves "site.a", giving "site.a.bvd"; "site" becomes "site.bvd".
  const QFileInfo info(aChosenName);
  const QString suffix = info.suffix();
  const QString base =
      suffix.isEmpty() ? aChosenName : aChosenName.left(aChosenName.size() - suffix.size() - 1);
  return base + QStringLiteral(".bvd");
}

bool ExportHoleFile(const THole &aHole, const QString &aChosenName, const THoleExportSettings &aSettings,
                    QString &aWrittenName, QString &aError)
{
  // Set before saving, so the caller can name the file in its message after a failure too.
  aWrittenName = HoleExportFileName(aChosenName);
  return aHole.SaveToXML(aWrittenName, aSettings, &aError);
}
