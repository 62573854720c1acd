/*
 * Lists the files and subfolders of a folder by name mask, sorted by name within each folder and
 * appended to the caller's list. FindFiles turns an extension into a mask and hands over to a flat
 * or a recursive walk. Paths are built by plainly joining folder and name, so the folder must end
 * in "/" first.
 */
#include "SearchFiles.h"

#include <QDir>

namespace
{

QStringList entries(const QString &folder, const QString &mask, QDir::Filters kind)
{
  QDir dir(folder);
  dir.setNameFilters({mask});
  // Without QDir::CaseSensitive the masks match in any letter case.
  dir.setFilter(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

} // namespace

QString AddBackslash(const QString &folder)
{
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool IsDotFolder(const QString &name)
{
  return name == u"." || name == u"..";
}

void AddFolderFiles(const QString &folder, const QString &mask, QStringList &list)
{
  for (const QString &name : entries(folder, mask, QDir::Files))
    list.append(folder + name);
}

void AddFolderFilesRecursive(const QString &folder, const QString &mask, QStringList &list)
{
  AddFolderFiles(folder, mask, list);
  QStringList subfolders;
  // The mask picks files alone; subfolders are searched whatever their names.
  ListSubfolders(folder, QStringLiteral("*"), subfolders);
  // ListSubfolders gives paths without a closing "/", which the next level needs for joining
  // names.
  for (const QString &sub : subfolders)
    AddFolderFilesRecursive(AddBackslash(sub), mask, list);
}

void ListSubfolders(const QString &folder, const QString &mask, QStringList &list)
{
  const QString base = AddBackslash(folder);
  for (const QString &name : entries(base, mask, QDir::Dirs | QDir::NoSymLinks))
    if (!IsDotFolder(name))
      list.append(base + name);
}

void FindFolderFiles(const QString &folder, const QString &mask, QStringList &list)
{
  AddFolderFiles(AddBackslash(folder), mask, list);
}

QStringList FindFiles(const QString &folder, const QString &extension, bool recursive)
{
  QStringList list;
  const QString mask = u'*' + extension;
  if (recursive)
    AddFolderFilesRecursive(AddBackslash(folder), mask, list);
  else
    AddFolderFiles(AddBackslash(folder), mask, list);
  return list;
}
