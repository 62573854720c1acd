#pragma once
// Where formula and batch runs show their message lines: the error list dialog, which start-up of a
// windowed program plugs in. Unset, the lines go to the user-interaction layer as one message.
#include <QStringList>
#include <functional>

using TErrorListDialog = std::function<void(const QStringList &lines)>;

TErrorListDialog &ErrorListDialog();
void ShowErrorList(const QStringList &lines);
