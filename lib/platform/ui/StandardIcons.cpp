#include "StandardIcons.h"

#include <QHash>

QIcon CachedStandardIcon(const QStyle *style, QStyle::StandardPixmap icon)
{
  // Kept for the life of the process: icons must not outlive the application at static destruction.
  static auto &icons = *new QHash<QStyle::StandardPixmap, QIcon>;
  auto found = icons.find(icon);
  if (found == icons.end())
    found = icons.insert(icon, style->standardIcon(icon));
  return *found;
}
