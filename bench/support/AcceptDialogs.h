#pragma once
// For a started program timed as a user waits for it: the questions it asks on the way (forms a
// file raises, layout dialogs) are answered with their defaults as soon as they show, since the
// user's think time is no part of the machine's; the forms are still built and shown.
#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

namespace benchdialogs
{

// Clicks what the user clicks to go on: the default button, else OK.
inline void answer(QDialog *dialog)
{
  for (QPushButton *button : dialog->findChildren<QPushButton *>())
    if (button->isDefault() || button->text().remove('&') == QStringLiteral("OK")) {
      button->click();
      return;
    }
  dialog->accept();
}

// Installed on the application: every dialog shown is answered once the event loop turns.
class AcceptDialogs : public QObject
{
public:
  int Answered() const { return m_answered; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Show)
      if (auto *dialog = qobject_cast<QDialog *>(watched)) {
        ++m_answered;
        QTimer::singleShot(0, dialog, [dialog] { answer(dialog); });
      }
    return QObject::eventFilter(watched, event);
  }

private:
  int m_answered = 0;
};

} // namespace benchdialogs
