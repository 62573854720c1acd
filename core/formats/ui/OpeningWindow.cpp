/*
 * Shows start-up progress in a small dialog centred on the primary screen, with a title but no
 * close button, its bar running from 0 to 100.
 */
#include "OpeningWindow.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TOpenFo::TOpenFo(const QString &title, const QString &barName)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("TOpenFo"));
  setWindowTitle(title);
  auto *layout = new QVBoxLayout(this);
  Progress = new QProgressBar(this);
  Progress->setObjectName(barName);
  Progress->setRange(0, 100);
  layout->addWidget(Progress);
  resize(360, 60);
  // Without a primary screen the window keeps its default position.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TOpenFo::SetProgress(int value)
{
  Progress->setValue(value);
  // Start-up keeps the event loop busy, so the bar is drawn now.
  Progress->repaint();
}
