#include "ProgramLauncher.h"

#include "ProgramMessages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

TProgramLauncher DesktopProgramLauncher()
{
  TProgramLauncher launcher;
  launcher.Start = [](const QString &program, const QStringList &arguments, const QString &workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
  };
  launcher.Open = [](const QString &path) {
    const bool address = path.startsWith(QStringLiteral("mailto:")) || path.contains(QStringLiteral("://"));
    return QDesktopServices::openUrl(address ? QUrl(path) : QUrl::fromLocalFile(path));
  };
  // A program cannot raise another's window on every desktop; it asks the running one to raise its
  // own. False when none of that class listens, so the caller starts one.
  launcher.Activate = [](const QString &windowClass) {
    return progmsg::postMessage(windowClass, progmsg::RaiseWindowMessage, progmsg::RaiseWindowActive, 0);
  };
  launcher.Quit = [] { QCoreApplication::exit(0); };
  return launcher;
}

TProgramLauncher &ProgramLauncher()
{
  static TProgramLauncher launcher = DesktopProgramLauncher();
  return launcher;
}
