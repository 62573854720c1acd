#pragma once
// Scripts a modal dialog of the interpretation forms from inside its own event loop.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// Runs the answer on the dialog of that type once it is the active modal window.
template <class Dialog> void whenShown(std::function<void(Dialog &)> answer)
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
