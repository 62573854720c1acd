#include "ProgramLauncher.h"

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
  // No program of the suite takes a request to raise its window yet, so a second one is started.
  launcher.Activate = [](const QString &) { return false; };
  launcher.Quit = [] { QCoreApplication::exit(0); };
  return launcher;
}

TProgramLauncher &ProgramLauncher()
{
  static TProgramLauncher launcher = DesktopProgramLauncher();
  return launcher;
}
