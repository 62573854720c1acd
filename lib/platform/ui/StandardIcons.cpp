#include "StandardIcons.h"

#include <QApplication>
#include <QHash>

QIcon CachedStandardIcon(QStyle::StandardPixmap icon)
{
  // Kept for the life of the process: icons must not outlive the application at static destruction.
  static auto &icons = *new QHash<QStyle::StandardPixmap, QIcon>;
  auto found = icons.find(icon);
  if (found == icons.end())
    found = icons.insert(icon, QApplication::style()->standardIcon(icon));
  return *found;
}
