#pragma once
// Answers a modal form from inside its event loop: the answer runs on the form of that type once
// it is the active modal window.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

template <class Dialog> void WhenShown(std::function<void(Dialog &)> answer)
{
  auto poll = std::make_shared<std::function<void(int)>>();
  *poll = [answer, poll](int tries) {
    if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
      answer(*dialog);
      return;
    }
    if (tries > 0)
      QTimer::singleShot(10, [poll, tries] { (*poll)(tries - 1); });
  };
  QTimer::singleShot(0, [poll] { (*poll)(500); });
}
