/*
 * Runs the map program from start to message loop, creating the program object and the CAD frame
 * unit before the main window and taking them down in the reverse order.
 */
#include "KartoloRun.h"

#include "CadFrame.h"
#include "KartoloProgram.h"
#include "MainForm.h"
#include "MessageBoxInteraction.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

TKartoloRun::TKartoloRun(const QStringList &arguments, QSettings *settings)
{
  m_program = std::make_unique<TKartoloProgram>(arguments.value(0, QStringLiteral("Kartolo")), settings);
  StartCADFrameUnit(QFileInfo(arguments.value(0)).absolutePath());
  m_window = std::make_unique<TfrmMain>(m_program.get(), arguments.mid(1));
}

TKartoloRun::~TKartoloRun()
{
  // Reset by hand because the members would otherwise go only after this body, and so after
  // StopCADFrameUnit.
  m_window.reset();
  StopCADFrameUnit();
  m_program.reset();
}

int KartoloMain(int argc, char **argv)
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kartolo"));
  QApplication::setOrganizationName(QStringLiteral("Kestrand"));
  // Every number the program shows or reads uses the point, whatever the regional settings.
  QLocale::setDefault(QLocale::c());
  TMessageBoxInteraction interaction(QStringLiteral("Kartolo"));
  ui::ScopedInteraction scoped(&interaction);
  // Being declared last, run is destroyed first, while the application that its widgets need still
  // exists.
  TKartoloRun run(QApplication::arguments());
  run.Window()->showMaximized();
  return application.exec();
}
