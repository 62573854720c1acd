/*
 * Builds the database session from the command line and creates the main window only if that
 * session starts, so the presence of a window is the sign of success. BrevandMain tests that sign,
 * then shows the window and enters the event loop, or returns 1.
 */
#include "BrevandRun.h"

#include "BrevandMainForm.h"
#include "BrevandSession.h"
#include "ConnectionDialog.h"
#include "MessageBoxInteraction.h"

#include <QApplication>
#include <QLocale>

TBrevandRun::TBrevandRun(const QStringList &arguments)
{
  m_session = std::make_unique<TBrevandSession>(arguments.value(0, QStringLiteral("Brevand")),
                                                [](TConnectionSettings &settings, bool showClose) {
                                                  return ShowConnectionSettings(&settings, showClose);
                                                });
  if (m_session->Start())
    m_window = std::make_unique<TfrmBrevandMain>(*m_session, arguments.mid(1));
}

TBrevandRun::~TBrevandRun()
{
  // The window was built on a reference to the session, so it has to go first.
  m_window.reset();
  m_session.reset();
}

int BrevandMain(int argc, char **argv)
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevand"));
  // Every number the program shows or reads uses the point, whatever the regional settings.
  QLocale::setDefault(QLocale::c());
  // Declared before the run, so both objects outlive it: locals are destroyed in reverse order.
  TMessageBoxInteraction interaction(QStringLiteral("Brevand"));
  ui::ScopedInteraction scoped(&interaction);
  TBrevandRun run(QApplication::arguments());
  if (!run.Started())
    return 1;
  run.Window()->showMaximized();
  return application.exec();
}
