/*
 * Joins a live link to the main window by filling the link's hooks with window operations and
 * forwarding the end of modal blocking to it. The constructor sets the hooks and the window handle
 * before it calls Listen, so that they are in place for the first message. The window is the
 * bridge's parent and owns the two shortcut actions.
 */
#include "LinkBridge.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace
{

// A form besides the main window: dialogs, tool windows and other windows, shown or hidden;
// menus, popups and tooltips are no forms.
bool otherFormExists(const QWidget *mainWindow)
{
  for (const QWidget *widget : QApplication::topLevelWidgets()) {
    if (widget == mainWindow)
      continue;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
      return true;
    default:
      break;
    }
  }
  return false;
}

} // namespace

TLinkBridge::TLinkBridge(QMainWindow &window, TInterpretationShell &shell)
    : QObject(&window), m_window(window), m_link(shell)
{
  m_link.Hooks.ModalOpen = [] { return QApplication::activeModalWidget() != nullptr; };
  m_link.Hooks.OtherFormExists = [this] { return otherFormExists(&m_window); };
  m_link.Hooks.EnableOnlineMacro = [this] {
    // Looked up by name on each call; if the action does not exist, nothing happens.
    if (QAction *macro = m_window.findChild<QAction *>(QStringLiteral("macroM8")))
      macro->setEnabled(true);
  };
  m_link.Hooks.RaiseWindow = [this] {
    // show() alone would leave a minimized window minimized.
    if (m_window.isMinimized())
      m_window.showNormal();
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
  };
  m_link.MainWindowHandle = qint64(m_window.winId());
  m_listening = m_link.Listen(m_window.objectName());

  auto *raise = new QAction(QStringLiteral("Raise Strakon"), &m_window);
  raise->setObjectName(QStringLiteral("linkRaise"));
  raise->setShortcut(QKeySequence(Qt::Key_Space));
  connect(raise, &QAction::triggered, this, [this] { m_link.RaisePeerWindow(); });
  // A shortcut works only when its action belongs to a widget, and this one is in no menu.
  m_window.addAction(raise);

  auto *pause = new QAction(QStringLiteral("Pause"), &m_window);
  pause->setObjectName(QStringLiteral("linkPause"));
  pause->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  connect(pause, &QAction::triggered, this, [this] { m_link.TogglePause(); });
  m_window.addAction(pause);

  m_window.installEventFilter(this);
}

TLinkBridge::~TLinkBridge() = default;

bool TLinkBridge::eventFilter(QObject *watched, QEvent *event)
{
  // Qt sends this event when the modal dialog blocking the window is gone. The event is only
  // observed and still reaches the window.
  if (watched == &m_window && event->type() == QEvent::WindowUnblocked)
    m_link.ModalClosed();
  return QObject::eventFilter(watched, event);
}
