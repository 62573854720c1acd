// The yardstick of the start-up benchmark: a bare Qt program, linking Qt Widgets alone, that shows
// a maximised main window; its first paint is reported as the programs' are.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
  QApplication application(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.showMaximized();
  return application.exec();
}
