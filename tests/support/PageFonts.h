#pragma once
// Tests that draw text: the offscreen platform and the project's own fontconfig file (Liberation
// and DejaVu only), so text sizes and PDF texts are the same on every machine.
#include <QCoreApplication>
#include <QGuiApplication>
#include "TestData.h"

// Set before the application is made.
inline void UsePageTestPlatform()
{
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("FONTCONFIG_FILE", testData(u"/fonts/fonts.conf").toUtf8());
}

inline QGuiApplication &PageTestApp()
{
  static int argc = 1;
  static char name[] = "test";
  static char *argv[] = {name, nullptr};
  UsePageTestPlatform();
  static QGuiApplication *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    ? qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    : new QGuiApplication(argc, argv);
  return *app;
}
