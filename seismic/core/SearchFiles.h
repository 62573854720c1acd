#pragma once
// Finding record files and plug-ins in a folder, and below it. Names are matched without regard to
// case, as the record files come from machines that write ".ACI" as often as ".aci". Folders are
// given with or without their trailing separator.
#include <QString>
#include <QStringList>

// The folder with "/" appended unless it ends in one already.
QString AddBackslash(const QString &folder);
bool IsDotFolder(const QString &name);
// Adds folder + name of every entry matching mask that is not a folder (hidden ones too); folder
// ends in "/".
void AddFolderFiles(const QString &folder, const QString &mask, QStringList &list);
// The folder's own files first, then each subfolder's, depth first. Linked folders are not entered,
// so a link back up cannot make the search endless.
void AddFolderFilesRecursive(const QString &folder, const QString &mask, QStringList &list);
// The subfolders of folder matching mask, as folder + name.
void ListSubfolders(const QString &folder, const QString &mask, QStringList &list);
void FindFolderFiles(const QString &folder, const QString &mask, QStringList &list);
// Every file whose name ends in extension (".aci"), below the folder as well when recursive.
QStringList FindFiles(const QString &folder, const QString &extension, bool recursive);
