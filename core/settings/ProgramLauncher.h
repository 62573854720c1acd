#pragma once
// How a program's main window starts other programs, opens files and folders with the desktop's own
// viewer and ends itself: the program's calls go through these, and tests put recorders in
// their place.
#include <QString>
#include <QStringList>

#include <functional>

struct TProgramLauncher {
  // Starts a program without waiting for it; false when it could not be started.
  std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)>
      Start;
  // Opens a file, a folder or an address ("mailto:", "https://") as the desktop does; false when
  // nothing could open it.
  std::function<bool(const QString &path)> Open;
  // Asks a running suite program of that window class to bring its window to the front; false when
  // none runs.
  std::function<bool(const QString &windowClass)> Activate;
  // Ends the running program at once, without its close sequence.
  std::function<void()> Quit;
};

// The launcher of the running program, the desktop's by default.
TProgramLauncher &ProgramLauncher();
TProgramLauncher DesktopProgramLauncher();
