/*
 * Carries the launcher and the setup from their main functions to an exit code. Both windowed runs
 * create a QApplication unless one exists, register a message box interaction for their lifetime
 * and then enter an event loop. A setup given arguments creates only a QCoreApplication and
 * reports through the standard streams.
 */
#include "InstallPrograms.h"

#include "DatabaseConnection.h"
#include "InstallWindow.h"
#include "MessageBoxInteraction.h"
#include "SetupDatabase.h"
#include "SetupDialog.h"
#include "SetupFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

void say(FILE *stream, const QString &text)
{
  std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

// SetupMain has already checked the option, so whatever is not "--prefix" is treated as the server
// connection.
int setupFromCommandLine(const QString &setupFolder, const QString &option, const QString &value)
{
  QString message;
  if (option == QLatin1String("--prefix")) {
    if (!InstallSuite(setupFolder, value, message)) {
      say(stderr, message);
      return 1;
    }
    say(stdout, QStringLiteral("Pentara was installed into %1/bin.").arg(value));
    return 0;
  }
  TConnectionSettings settings;
  if (!ParseServerConnection(value, settings, message)) {
    say(stderr, message);
    return 1;
  }
  const TServerSetupResult result = CreateServerDatabase(settings, DefaultPasswordFile(), message);
  say(result == TServerSetupResult::Created ? stdout : stderr, message);
  return result == TServerSetupResult::Created ? 0 : 1;
}

} // namespace

int InstallMain(int argc, char **argv)
{
  std::unique_ptr<QApplication> ownApplication;
  // Widgets need an application object, and being declared first it is also destroyed last, after
  // the window and the interaction.
  if (!qApp)
    ownApplication = std::make_unique<QApplication>(argc, argv);
  TMessageBoxInteraction interaction(QStringLiteral("Pentara install"));
  ui::ScopedInteraction scoped(&interaction);
  TfrmInstall window(QCoreApplication::applicationDirPath());
  window.showMaximized();
  return QApplication::exec();
}

int SetupMain(int argc, char **argv)
{
  QLocale::setDefault(QLocale::c());
  if (argc > 1) {
    const QString option = QString::fromLocal8Bit(argv[1]);
    // An option without its value, or with anything after it, ends with 2, which keeps 1 for a run
    // that was started and failed.
    if (argc != 3 || (option != QLatin1String("--prefix") && option != QLatin1String("--postgres"))) {
      say(stderr,
          QStringLiteral("usage: setup [--prefix DIR | --postgres \"host=... dbname=... user=...\"]"));
      return 2;
    }
    // applicationDirPath needs an application object; this kind needs no display.
    QCoreApplication application(argc, argv);
    return setupFromCommandLine(QCoreApplication::applicationDirPath(), option,
                                QString::fromLocal8Bit(argv[2]));
  }
  std::unique_ptr<QApplication> ownApplication;
  if (!qApp)
    ownApplication = std::make_unique<QApplication>(argc, argv);
  TMessageBoxInteraction interaction(QStringLiteral("Pentara setup"));
  ui::ScopedInteraction scoped(&interaction);
  TfrmSetup dialog(QCoreApplication::applicationDirPath());
  dialog.show();
  dialog.exec();
  return 0;
}
