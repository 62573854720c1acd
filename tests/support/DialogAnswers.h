#pragma once
// Answering modal dialogs from widget tests: the answer runs once the dialog is the active modal
// window, from the event loop its exec() runs.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Runs the answer on the dialog of that type once it is the active modal window (for 5 s at most).
template <class Dialog> void WhenShown(std::function<void(Dialog &)> answer)
{
  // The pending timer holds the only strong reference, so the poll is freed once it stops.
  auto poll = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> weak = poll;
  *poll = [answer, weak](int tries) {
    if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
      answer(*dialog);
      return;
    }
    if (auto self = weak.lock(); self && tries > 0)
      QTimer::singleShot(10, [self, tries] { (*self)(tries - 1); });
  };
  QTimer::singleShot(0, [poll] { (*poll)(500); });
}

// Answers every modal window that comes up while it lives, by the first handler taking its type;
// for runs that open several dialogs in turn.
class ModalAnswers
{
public:
  ModalAnswers()
  {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
  }
  template <class Window> void on(std::function<void(Window &)> answer)
  {
    m_handlers.push_back([answer](QWidget *w) {
      auto *window = dynamic_cast<Window *>(w);
      if (window)
        answer(*window);
      return window != nullptr;
    });
  }

private:
  void poll()
  {
    QWidget *w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w->property("answered").toBool())
      return;
    w->setProperty("answered", true);
    for (const auto &handler : m_handlers)
      if (handler(w))
        return;
  }
  QTimer m_timer;
  std::vector<std::function<bool(QWidget *)>> m_handlers;
};

// The named child, failing the test when it is missing.
template <class T> T *Child(QWidget &parent, const char *name)
{
  T *found = parent.findChild<T *>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

inline QByteArray FileBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
