#pragma once
// Scripts a modal dialog of the interpretation forms from inside its own event loop.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Runs the answer on the dialog of that type once it is the active modal window.
template <class Dialog> void whenShown(std::function<void(Dialog &)> answer)
{
  // The pending timer holds the poll; the poll itself holds only a weak reference, so the chain
  // is freed once it ends.
  auto poll = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> weak = poll;
  *poll = [answer, weak](int tries) {
    auto self = weak.lock();
    if (!self)
      return;
    if (auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget())) {
      answer(*dialog);
      return;
    }
    if (tries > 0)
      QTimer::singleShot(10, [self, tries] { (*self)(tries - 1); });
  };
  QTimer::singleShot(0, [poll] { (*poll)(500); });
}
