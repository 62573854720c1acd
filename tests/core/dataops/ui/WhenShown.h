#pragma once
// Answers a modal form from inside its event loop: the answer runs on the form of that type once
// it is the active modal window.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

template <class Dialog> void WhenShown(std::function<void(Dialog &)> answer)
{
  // The pending timer holds the poll; the poll only sees itself weakly, so nothing outlives the
  // last try.
  auto poll = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> self = poll;
  *poll = [answer, self](int tries) {
    if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
      answer(*dialog);
      return;
    }
    if (auto again = self.lock(); again && tries > 0)
      QTimer::singleShot(10, [again, tries] { (*again)(tries - 1); });
  };
  QTimer::singleShot(0, [poll] { (*poll)(500); });
}
