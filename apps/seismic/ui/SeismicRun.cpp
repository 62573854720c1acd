/*
 * Builds the program in order of need, from the data module through the settings and the main
 * window to the plug-ins, and takes it down with the window first, while dmGlobals and SeismicIni
 * are set as soon as their objects exist and nulled once these are freed.
 */
#include "SeismicRun.h"

#include "MDManager.h"
#include "MessageBoxInteraction.h"
#include "PelorUnitControls.h"
#include "ResourceLibrary.h"
#include "SCIni.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"
#include "VelocityWindows.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

TSeismicRun::TSeismicRun(const QStringList &arguments, const QString &userFolder, const QString &pluginFolder)
{
  m_globals = std::make_unique<TSeismicGlobals>();
  dmGlobals = m_globals.get();
  m_ini = std::make_unique<TSeismicIni>(arguments.value(0, QStringLiteral("seismic")), userFolder);
  SeismicIni = m_ini.get();
  m_ini->SetUnitSets(m_globals->UnitSets());
  m_ini->LoadGlobals();
  m_window = std::make_unique<TfrmSeismicMain>();
  InstallVelocityWindows(*m_window);
  // A library that does not load only leaves a line for the start message; the start itself goes
  // on.
  m_pluginErrors = m_globals->LoadPlugins(pluginFolder.isEmpty() ? reslib::libraryFolder() : pluginFolder);
  if (!m_pluginErrors.isEmpty())
    m_window->SetStartMessage(m_pluginErrors.join(QLatin1Char('\n')));
}

TSeismicRun::~TSeismicRun()
{
  // The selection window stores its choices, then the settings are written.
  m_window.reset();
  m_ini.reset();
  SeismicIni = nullptr;
  delete MDManagers();
  MDManagers() = nullptr;
  m_globals.reset();
  dmGlobals = nullptr;
}

int SeismicMain(int argc, char **argv)
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quakora"));
  // Every number the program shows or reads uses the point, whatever the regional settings.
  QLocale::setDefault(QLocale::c());
  InstallPelorUnitsUi();
  TMessageBoxInteraction interaction(QStringLiteral("Quakora"));
  ui::ScopedInteraction scoped(&interaction);
  // Declared last, so it is destroyed first: the window must go while the application object still
  // lives, since Qt widgets need one.
  TSeismicRun run(QApplication::arguments());
  run.Window()->showMaximized();
  return application.exec();
}
