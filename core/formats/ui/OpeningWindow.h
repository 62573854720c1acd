#pragma once
// The window a program of the suite shows while it starts: a title and one progress bar.
#include <QDialog>
#include <QString>

class QProgressBar;

class TOpenFo : public QDialog
{
public:
  // barName keeps each program's own name of the bar, which its tests look for.
  TOpenFo(const QString &title, const QString &barName);
  void SetProgress(int value);
  QProgressBar *Progress = nullptr;
};
