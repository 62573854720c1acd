#pragma once
#include <QIcon>
#include <QStyle>

// The application style's standard icon, made once per process: the style decodes its icon files
// on every call, and the editors ask for the same few icons on every bar and page they build.
QIcon CachedStandardIcon(QStyle::StandardPixmap icon);
