#pragma once
// The one way core code talks to the user: messages, questions and small inputs. Programs plug in
// message boxes; tests and batch runs plug in scripted answers and read back what was shown.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace ui
{

enum class MessageKind { Information, Warning, Error, Confirmation };

// Button sets and answers use the same flags, so an answer is one of the buttons offered.
enum Button : unsigned {
  NoButton = 0,
  Ok = 1u << 0,
  Cancel = 1u << 1,
  Yes = 1u << 2,
  No = 1u << 3,
  Abort = 1u << 4,
  Retry = 1u << 5,
  Ignore = 1u << 6,
  All = 1u << 7,
  NoToAll = 1u << 8,
  YesToAll = 1u << 9,
};
using Buttons = unsigned;

class UserInteraction
{
public:
  virtual ~UserInteraction() = default;
  // Shows a message with the given buttons and returns the button chosen.
  virtual Button message(MessageKind kind, const QString &text, Buttons buttons) = 0;
  // The same with the button that Enter chooses (NoButton: the interaction's own choice). An
  // interaction that answers without a user may ignore it.
  virtual Button question(MessageKind kind, const QString &text, Buttons buttons, Button defaultButton)
  {
    (void)defaultButton;
    return message(kind, text, buttons);
  }
  // Asks for one line of text; false when the user cancels.
  virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;
  // Lets the user pick one of items (index returned), -1 when cancelled.
  virtual int chooseItem(const QString &caption, const QStringList &items, int current) = 0;

  // A window beside long-running work that names the item being processed. The work runs on the
  // main thread without returning to the event loop, so each call shows its text at once. Nothing
  // is shown by default (batch runs).
  virtual void showProgress(const QString &baseText) { (void)baseText; }
  virtual void updateProgress(const QString &text) { (void)text; }
  virtual void closeProgress() {}
};

// The interaction in force on the calling thread: the thread's own when it set one, else on the
// main thread the program's (scripted, with no answers queued, until a program sets its own), and on
// any other thread a recording interaction of that thread that shows nothing. Not owned.
UserInteraction &current();
// The program's interaction, used on the main thread and by threads that set none of their own.
void setCurrent(UserInteraction *interaction);
// The calling thread's own interaction (nullptr: none).
void setThreadCurrent(UserInteraction *interaction);
UserInteraction *threadCurrent();

// Shortcuts that go through current().
void showMessage(const QString &text); // information, Ok
void showWarning(const QString &text); // warning, Ok
void showError(const QString &text);   // error, Ok
bool confirm(const QString &text);     // Yes/No, true for Yes
// defaultButton: the button Enter chooses (NoButton leaves the choice to the interaction).
Button ask(const QString &text, Buttons buttons, MessageKind kind = MessageKind::Confirmation,
           Button defaultButton = NoButton);
void ShowProgressMessage(const QString &baseText);
void UpdateProgressMessage(const QString &text);
void CloseProgressMessage();

// Answers from a queue and records everything shown: for tests and batch runs. With an empty
// queue a message gets its default answer (Ok, else Yes, else the first button offered, whatever
// default button the question names: batch runs rely on it), an input is cancelled and a choice
// keeps the current item.
class ScriptedInteraction : public UserInteraction
{
public:
  struct Shown {
    MessageKind kind;
    QString text;
    Buttons buttons;
    Button defaultButton = NoButton;
  };

  Button message(MessageKind kind, const QString &text, Buttons buttons) override;
  Button question(MessageKind kind, const QString &text, Buttons buttons, Button defaultButton) override;
  bool inputText(const QString &caption, const QString &prompt, QString &value) override;
  int chooseItem(const QString &caption, const QStringList &items, int current) override;
  void showProgress(const QString &baseText) override { progress << baseText; }
  void updateProgress(const QString &text) override { progress << text; }
  void closeProgress() override { progress << QString(); }

  void queueAnswer(Button answer) { answers.push_back(answer); }
  void queueText(const QString &text) { texts.push_back(text); }
  void queueChoice(int index) { choices.push_back(index); }

  std::vector<Shown> shown; // every message, in order
  QStringList prompts;      // every input and choice caption, in order
  QStringList progress;     // every progress text, in order; an empty entry for each close
  std::deque<Button> answers;
  std::deque<QString> texts;
  std::deque<int> choices;
};

// Installs a scripted interaction for the life of the object and restores the previous one.
class ScopedInteraction
{
public:
  explicit ScopedInteraction(UserInteraction *interaction);
  ~ScopedInteraction();
  ScopedInteraction(const ScopedInteraction &) = delete;
  ScopedInteraction &operator=(const ScopedInteraction &) = delete;

private:
  UserInteraction *m_previous;
};

// Installs an interaction for the calling thread alone for the life of the object.
class ScopedThreadInteraction
{
public:
  explicit ScopedThreadInteraction(UserInteraction *interaction);
  ~ScopedThreadInteraction();
  ScopedThreadInteraction(const ScopedThreadInteraction &) = delete;
  ScopedThreadInteraction &operator=(const ScopedThreadInteraction &) = delete;

private:
  UserInteraction *m_previous;
};

} // namespace ui
