#pragma once
// Every modal dialog that a main window's menu commands open, looked at the moment it is shown, at
// the size it opens with, and closed again: the controls cut there (CutControls.h) and the grids
// whose columns do not fit their view (ColumnsShown.h). Each problem is a line
// "Menu > Item: dialog title: what".
#include "ColumnsShown.h"
#include "CutControls.h"
#include "ProgramLauncher.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace openeddialogs
{

inline QStringList Problems(QWidget *dialog)
{
  QStringList found = CutControls(dialog);
  for (const QTableView *grid : dialog->findChildren<QTableView *>())
    if (grid->isVisibleTo(dialog) && grid->model() && grid->model()->columnCount() > 0)
      if (const ::testing::AssertionResult shown = AllColumnsShown(grid); !shown)
        found << QString::fromStdString(shown.message());
  return found;
}

inline QString Caption(const QAction *action)
{
  return QString(action->text()).remove(u'&');
}

inline void Walk(const QString &place, const QList<QAction *> &actions,
                 const std::function<void(const QString &, QAction *)> &press)
{
  for (QAction *action : actions) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
      continue;
    const QString here = place.isEmpty() ? Caption(action) : place + QStringLiteral(" > ") + Caption(action);
    if (QMenu *menu = action->menu())
      Walk(here, menu->actions(), press);
    else
      press(here, action);
  }
}

} // namespace openeddialogs

// Presses every enabled command of the menus but those whose place `skip` names (a place
// ending in " > " names a whole menu); `pressed` receives the places pressed. Programs, files and
// folders the commands would start or open are not: the launcher only answers that they were.
// `seen` receives "place: title" of each dialog looked at.
inline QStringList CutDialogsOfCommands(const QMenuBar &menus, const QStringList &skip,
                                        QStringList *pressed = nullptr, QStringList *seen = nullptr)
{
  using namespace openeddialogs;
  const TProgramLauncher desktop = ProgramLauncher();
  ProgramLauncher() = {[](const QString &, const QStringList &, const QString &) { return true; },
                       [](const QString &) { return true; }, [](const QString &) { return false; }, [] {}};
  QStringList problems;
  QString current;
  QWidget *last = nullptr;
  int sameTurns = 0;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
      return;
    // A dialog that refuses to be cancelled is hidden after a few turns.
    sameTurns = modal == last ? sameTurns + 1 : 0;
    last = modal;
    if (sameTurns == 0 && seen)
      *seen << current + QStringLiteral(": ") + modal->windowTitle();
    if (sameTurns == 0)
      for (const QString &problem : Problems(modal))
        problems << current + QStringLiteral(": ") + modal->windowTitle() + QStringLiteral(": ") + problem;
    if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && sameTurns < 3)
      dialog->reject();
    else
      modal->hide();
  });
  watch.start();
  Walk(QString(), menus.actions(), [&](const QString &place, QAction *action) {
    for (const QString &skipped : skip)
      if (place == skipped || (skipped.endsWith(QLatin1String(" > ")) && place.startsWith(skipped)))
        return;
    current = place;
    if (pressed)
      *pressed << place;
    last = nullptr;
    action->trigger();
    QApplication::processEvents();
  });
  ProgramLauncher() = desktop;
  return problems;
}

// The same for a main window's menu bar.
inline QStringList CutDialogsOfCommands(QMainWindow &window, const QStringList &skip,
                                        QStringList *pressed = nullptr, QStringList *seen = nullptr)
{
  return CutDialogsOfCommands(*window.menuBar(), skip, pressed, seen);
}
