#pragma once
// The real program as a user's fresh profile starts it, for the started-program tests.
#include "OwnDisplay.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The program's environment on the test's display, with a home and an all-users folder below
// folder and the driver (which only looks, or plays the script's steps) preloaded.
inline void prepareStartedKartolo(QProcess &program, const QString &folder, const OwnDisplay &display,
                                  const DriverLog &log, const QString &script)
{
  const QString home = QDir(folder).filePath(QStringLiteral("home")),
                allUsers = QDir(folder).filePath(QStringLiteral("fresh"));
  QDir().mkpath(home);
  QDir().mkpath(allUsers);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display.name());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("ALLUSERSPROFILE"), allUsers);
  env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(SUITE_FONTCONFIG_FILE));
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SUITE_PROGRAM_DRIVER));
  env.insert(QStringLiteral("SUITE_DRIVE_LOG"), log.file());
  env.insert(QStringLiteral("SUITE_DRIVE_Kartolo"), script);
  env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                 QStringLiteral(":detect_leaks=0:verify_asan_link_order=0"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
}
