// The yardstick of the start-up benchmark: a bare Qt program, linking Qt Widgets alone, that shows
// a maximised main window and reports its first paint as the programs' starts do.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace
{
class FirstPaint : public QObject
{
protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Paint && !m_done) {
      m_done = true;
      QTimer::singleShot(0, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        _exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  bool m_done = false;
};
} // namespace

int main(int argc, char **argv)
{
  QApplication application(argc, argv);
  QMainWindow window;
  auto *central = new QWidget;
  window.setCentralWidget(central);
  FirstPaint watch;
  central->installEventFilter(&watch);
  window.showMaximized();
  return application.exec();
}
