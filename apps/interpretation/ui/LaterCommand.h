#pragma once
// What a command whose dialog comes with a later version says: its tooltip, and the message when a
// hook that would open the dialog is not set.
#include <QString>

inline QString LaterCommandText()
{
  return QStringLiteral("This command comes with a later version of the program.");
}
