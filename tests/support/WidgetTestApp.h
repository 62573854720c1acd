#pragma once
// One QApplication for a widget test suite, made at the first call.
#include <QApplication>

inline QApplication &WidgetTestApp()
{
  static int argc = 1;
  static char name[] = "Sondrel";
  static char *argv[] = {name, nullptr};
  static QApplication *app = qApp ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *static_cast<QApplication *>(QCoreApplication::instance());
}
