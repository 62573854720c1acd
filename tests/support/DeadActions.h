#pragma once
// The enabled commands of a main window's menus and toolbars that nothing would carry out when
// pressed, named by their place ("File > Save", "Toolbar > Open"), and the list of those a program
// leaves without action on purpose, read from a text file of "place | reason" lines.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace deadactions
{

// receivers() is protected; a pointer to it taken through a derived class may be called on any
// object.
struct ReceiverCount : QObject {
  static int of(const QObject *object, const char *signal)
  {
    return (object->*&ReceiverCount::receivers)(signal);
  }
};

inline QString Caption(const QString &text)
{
  QString caption = text;
  caption.remove(QLatin1Char('&'));
  return caption.trimmed();
}

// What the menus, toolbars, buttons and groups that carry an action connect to its signal
// themselves, measured on a probe action in a container of our own of each kind.
struct TBaseline {
  int Menu = 0, MenuBar = 0, ToolBar = 0, Button = 0, Group = 0, Widget = 0;
};

inline TBaseline MeasureBaseline(const char *signal)
{
  TBaseline b;
  {
    QAction probe;
    QMenu menu;
    menu.addAction(&probe);
    b.Menu = ReceiverCount::of(&probe, signal);
  }
  {
    QAction probe;
    QMenuBar bar;
    bar.addAction(&probe);
    b.MenuBar = ReceiverCount::of(&probe, signal);
  }
  {
    QAction probe;
    QToolBar bar;
    bar.addAction(&probe);
    b.ToolBar = ReceiverCount::of(&probe, signal); // the bar's button included
  }
  {
    QAction probe;
    QToolButton button;
    button.setDefaultAction(&probe);
    b.Button = ReceiverCount::of(&probe, signal);
  }
  {
    QAction probe;
    QActionGroup group(nullptr);
    group.addAction(&probe);
    b.Group = ReceiverCount::of(&probe, signal);
  }
  {
    QAction probe;
    QWidget widget;
    widget.addAction(&probe);
    b.Widget = ReceiverCount::of(&probe, signal);
  }
  return b;
}

// The connections to the action's signal that its containers made themselves.
inline int ContainerConnections(const QAction *action, const TBaseline &b)
{
  int count = action->actionGroup() ? b.Group : 0;
  for (const QObject *object : action->associatedObjects()) {
    if (qobject_cast<const QMenu *>(object))
      count += b.Menu;
    else if (qobject_cast<const QMenuBar *>(object))
      count += b.MenuBar;
    else if (qobject_cast<const QToolBar *>(object))
      count += b.ToolBar;
    else if (const auto *button = qobject_cast<const QToolButton *>(object))
      count += qobject_cast<const QToolBar *>(button->parentWidget()) ? 0 : b.Button;
    else if (qobject_cast<const QWidget *>(object))
      count += b.Widget;
  }
  return count;
}

// Something runs when the action is triggered or toggled: a connection beyond those its menus,
// toolbars and group made, or a group whose own signal is taken.
inline bool Connected(const QAction *action)
{
  static const TBaseline triggered = MeasureBaseline(SIGNAL(triggered(bool)));
  static const TBaseline toggled = MeasureBaseline(SIGNAL(toggled(bool)));
  if (ReceiverCount::of(action, SIGNAL(triggered(bool))) > ContainerConnections(action, triggered))
    return true;
  if (action->isCheckable() &&
      ReceiverCount::of(action, SIGNAL(toggled(bool))) > ContainerConnections(action, toggled))
    return true;
  const QActionGroup *group = action->actionGroup();
  return group && (ReceiverCount::of(group, SIGNAL(triggered(QAction *))) > 0 ||
                   ReceiverCount::of(group, SIGNAL(toggled(QAction *))) > 0);
}

inline void WalkMenu(const QString &place, const QList<QAction *> &actions, QStringList &dead,
                     std::set<const QAction *> &seen)
{
  for (const QAction *action : actions) {
    if (action->isSeparator() || !action->isEnabled())
      continue;
    const QString path = place.isEmpty() ? Caption(action->text()) : place + " > " + Caption(action->text());
    if (QMenu *menu = action->menu()) {
      WalkMenu(path, menu->actions(), dead, seen);
      continue;
    }
    if (!seen.insert(action).second)
      continue;
    if (qobject_cast<const QWidgetAction *>(action) || Connected(action))
      continue;
    dead << path;
  }
}

// A button the toolbar carries as a widget is live when it drops down a menu or its click is
// taken; widgets that are not buttons (boxes, spacers) are not commands.
inline bool ButtonLive(const QAbstractButton *button)
{
  if (const auto *tool = qobject_cast<const QToolButton *>(button))
    if (tool->menu() || (tool->defaultAction() && Connected(tool->defaultAction())))
      return true;
  return ReceiverCount::of(button, SIGNAL(clicked(bool))) > 0 ||
         ReceiverCount::of(button, SIGNAL(pressed())) > 0 ||
         ReceiverCount::of(button, SIGNAL(released())) > 0;
}

inline void WalkToolBar(const QToolBar &bar, QStringList &dead, std::set<const QAction *> &seen)
{
  const QString place = QStringLiteral("Toolbar");
  for (QAction *action : bar.actions()) {
    if (action->isSeparator() || !action->isVisible())
      continue;
    if (auto *widgetAction = qobject_cast<QWidgetAction *>(action)) {
      const auto *button = qobject_cast<const QAbstractButton *>(bar.widgetForAction(widgetAction));
      if (!button || !button->isEnabled())
        continue;
      if (!ButtonLive(button))
        dead << place + " > " + Caption(button->text());
      // The drop-down's own items are commands too.
      if (const auto *tool = qobject_cast<const QToolButton *>(button); tool && tool->menu())
        WalkMenu(place + " > " + Caption(button->text()), tool->menu()->actions(), dead, seen);
      continue;
    }
    if (!action->isEnabled())
      continue;
    if (action->menu()) {
      WalkMenu(place + " > " + Caption(action->text()), action->menu()->actions(), dead, seen);
      continue;
    }
    if (!Connected(action))
      dead << place + " > " + Caption(action->text());
  }
}

inline QStringList Find(const QMainWindow &window)
{
  QStringList dead;
  std::set<const QAction *> seen;
  WalkMenu({}, window.menuBar()->actions(), dead, seen);
  for (const QToolBar *bar : window.findChildren<QToolBar *>())
    WalkToolBar(*bar, dead, seen);
  dead.removeDuplicates();
  return dead;
}

// Every menu bar and toolbar below the widget: a frame's own, or those of a window and of the
// frames it holds. Hidden ones count too: a frame's bar is shown once its page is.
inline QStringList FindIn(const QWidget &owner)
{
  QStringList dead;
  std::set<const QAction *> seen;
  QList<const QMenuBar *> bars;
  if (const auto *self = qobject_cast<const QMenuBar *>(&owner))
    bars << self;
  for (const QMenuBar *bar : owner.findChildren<QMenuBar *>())
    bars << bar;
  for (const QMenuBar *bar : bars)
    WalkMenu({}, bar->actions(), dead, seen);
  for (const QToolBar *bar : owner.findChildren<QToolBar *>())
    WalkToolBar(*bar, dead, seen);
  dead.removeDuplicates();
  return dead;
}

// "place | reason" lines; '#' starts a comment line. A line without a reason is an error of the
// list, reported in errors.
inline std::map<QString, QString> ReadList(const QString &fileName, QStringList &errors)
{
  std::map<QString, QString> list;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    errors << QStringLiteral("cannot read ") + fileName;
    return list;
  }
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    const QString reason = bar < 0 ? QString() : line.mid(bar + 1).trimmed();
    if (reason.isEmpty()) {
      errors << QStringLiteral("no reason: ") + line;
      continue;
    }
    list[line.left(bar).trimmed()] = reason;
  }
  return list;
}

// The list a test checks against; a list that does not read, or a line of it without a reason,
// fails the test.
inline std::map<QString, QString> ExcusedOrFail(const QString &fileName)
{
  QStringList errors;
  auto list = ReadList(fileName, errors);
  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  return list;
}

// Whether the walk over the owner finds a command without action that is put into the menu bar for
// the look: that a walk finds nothing is then worth something.
inline bool FindsAProbe(QMenuBar &bar, const QWidget &owner)
{
  QAction *probe = bar.addAction(QStringLiteral("Probe"));
  const bool found = FindIn(owner).contains(QStringLiteral("Probe"));
  bar.removeAction(probe);
  delete probe;
  return found;
}

// The dead commands that the list does not excuse.
inline QStringList Unexcused(const QStringList &dead, const std::map<QString, QString> &list)
{
  QStringList unexcused;
  for (const QString &path : dead)
    if (!list.count(path))
      unexcused << path;
  return unexcused;
}

} // namespace deadactions
