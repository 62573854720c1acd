#pragma once
// What the setup lays out and how: the list of installed files CMake writes beside the setup, and
// the copy of those files from the launcher's folder into <prefix>/bin. Every file is copied under
// a temporary name first and renamed into place only once all of them were copied; a replaced file
// waits under that name until every new one is in place, so a failure (a full disk, a folder where
// a file goes, a rename refused) leaves the target as it was. A killed run's copies are removed by
// the next run.
#include <QString>
#include <QStringList>

// The setup's own folder holds the list; the folder above it is the launcher's, with the suite.
QString SetupListFile(const QString &setupFolder);
QString SetupSourceFolder(const QString &setupFolder);
// The prefix the dialog offers: "Pentara" in the user's home folder.
QString DefaultInstallPrefix();

// The entries of the list: paths below bin/, a folder laid out whole ending with "/". False with
// the reason when the list cannot be read or holds a path that leaves the folder.
bool ReadSetupList(const QString &listFile, QStringList &entries, QString &error);

// The files the entries stand for, relative to sourceFolder, folders expanded to every file below
// them. False when any is missing, naming all that are.
bool CollectSetupFiles(const QString &sourceFolder, const QStringList &entries, QStringList &files,
                       QString &error);

// Lays the listed files out in prefix/bin. False with a message naming the path and the system's
// reason; nothing of the copy is left behind then.
bool InstallSuite(const QString &setupFolder, const QString &prefix, QString &error);
