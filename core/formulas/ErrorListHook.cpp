/*
 * Routes message lines to the callback held in a shared static, otherwise to ui::showError.
 */
#include "ErrorListHook.h"

#include "UserInteraction.h"

TErrorListDialog &ErrorListDialog()
{
  static TErrorListDialog dialog;
  return dialog;
}

void ShowErrorList(const QStringList &lines)
{
  if (ErrorListDialog())
    ErrorListDialog()(lines);
  else
    ui::showError(lines.join(u'\n'));
}
