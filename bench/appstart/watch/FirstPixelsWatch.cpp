// Preloaded into a program the start-up benchmark starts, so that the program runs its own main
// unchanged: as the program makes its application, an event filter is installed that reports the
// first paint of a shown main window once the event loop turns again (its pixels are flushed in
// the same repaint) and ends the process there.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace
{
class MainWindowPixels : public QObject
{
protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Paint && !m_done && watched->isWidgetType()) {
      QWidget *window = static_cast<QWidget *>(watched)->window();
      if (qobject_cast<QMainWindow *>(window) && window->isVisible()) {
        m_done = true;
        QTimer::singleShot(0, [] {
          std::fputs("painted\n", stdout);
          std::fflush(stdout);
          _exit(0);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  bool m_done = false;
};

void watchMainWindow()
{
  static MainWindowPixels watch;
  QCoreApplication::instance()->installEventFilter(&watch);
}

struct Register {
  Register() { qAddPreRoutine(watchMainWindow); }
} registered;
} // namespace
