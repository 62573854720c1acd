#pragma once
// Benchmarks that draw run on the offscreen platform, as the tests do, whatever display the machine
// has: one application object for the whole process, made by the first fixture that needs it.
#include <QCoreApplication>
#include <QtGlobal>

// App is QGuiApplication, or QApplication where widgets are shown. programName must outlive the
// process (a literal), since the application keeps the argument vector.
template <class App> void StartOffscreenApplication(const char *programName = "bench")
{
  if (QCoreApplication::instance())
    return;
  static int argc = 1;
  static char *argv[] = {const_cast<char *>(programName), nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new App(argc, argv);
}
