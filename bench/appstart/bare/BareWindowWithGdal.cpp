// The floor of the start-up benchmark for programs that draw with the CAD engine: the bare Qt
// program of BareWindow.cpp, linking GDAL as the engine's exchange does, so that the same libraries
// load at the start; GDAL itself is not called before the first paint.
#include <QApplication>
#include <QMainWindow>

#include <gdal.h>

int main(int argc, char **argv)
{
  QApplication application(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QWidget);
  window.showMaximized();
  // Referenced, never reached: the link keeps GDAL among the libraries loaded at the start.
  if (argc < 0)
    GDALAllRegister();
  return application.exec();
}
