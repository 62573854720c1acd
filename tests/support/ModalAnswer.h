#pragma once
// Answers a nested modal dialog from the event loop of its exec(), as a user would.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs action on the next modal dialog that opens (other than `outer`). The timer stops once it
// has answered.
inline void WhenModal(std::function<void(QDialog *)> action, QWidget *outer = nullptr)
{
  auto *timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action, outer] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || dialog == outer || !dialog->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}
