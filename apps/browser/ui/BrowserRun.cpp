#include "BrowserRun.h"

#include "BrowserMainWindow.h"
#include "FormatForms.h"
#include "GlobalObjects.h"
#include "MessageBoxInteraction.h"
#include "OpeningWindow.h"
#include "UserInteraction.h"

#include <QLocale>
#include <QMetaObject>
#include <QScreen>
#include <QToolTip>
#include <QWidget>

#include <exception>

TBrowserApplication::TBrowserApplication(int &argc, char **argv) : QApplication(argc, argv) {}

QString TBrowserApplication::ExceptionText(const QString &message, const QObject *receiver)
{
  const char *name = receiver ? receiver->metaObject()->className() : "";
  return QStringLiteral("Exception %1 in object %2").arg(message, QString::fromLatin1(name));
}

bool TBrowserApplication::notify(QObject *receiver, QEvent *event)
{
  // Hints stay up ten seconds unless a widget asks for its own time.
  if (event->type() == QEvent::ToolTip && receiver->isWidgetType())
    if (auto *widget = static_cast<QWidget *>(receiver); widget->toolTipDuration() < 0)
      widget->setToolTipDuration(HintHidePauseMs);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &e) {
    ui::showError(ExceptionText(QString::fromLocal8Bit(e.what()), receiver));
  } catch (...) {
    ui::showError(ExceptionText(QStringLiteral("unknown"), receiver));
  }
  return false;
}

TBrowserRun::TBrowserRun(const QStringList &arguments)
{
  StartCPTProgram(arguments.value(0, QStringLiteral("Vistrel")));
  m_window = std::make_unique<TVistr>(arguments.mid(1));
}

TBrowserRun::~TBrowserRun()
{
  m_window.reset();
  // The browser reads the interpretation program's settings and never writes them.
  StopCPTProgram(false);
}

int VistrelMain(int argc, char **argv)
{
  TBrowserApplication application(argc, argv);
  // Every number the program shows or reads uses the point, whatever the regional settings.
  QLocale::setDefault(QLocale::c());
  auto splash = std::make_unique<TOpenFo>(QStringLiteral("Opening Vistrel"), QStringLiteral("progressOpen"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  splash->show();
  splash->SetProgress(0);
  QApplication::setApplicationName(QStringLiteral("Vistrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vistrel"));
  TMessageBoxInteraction interaction(QStringLiteral("Vistrel"));
  ui::ScopedInteraction scoped(&interaction);
  InstallFormatForms();
  TBrowserRun run(QApplication::arguments());
  splash->SetProgress(15);
  splash.reset();
  QApplication::restoreOverrideCursor();
  // Where no window manager maximises it, the window still takes the screen.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    run.Window()->resize(screen->availableGeometry().size());
  run.Window()->showMaximized();
  return application.exec();
}
