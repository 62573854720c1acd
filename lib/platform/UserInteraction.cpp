/*
 * Sends messages, questions and progress texts to the interaction that current() picks afresh on
 * each call. The free functions are thin wrappers over it; confirm() and ask() hand back the
 * button it returns. The choice rests on one program-wide pointer and on pointers private to each
 * thread, which the two scoped classes swap and restore. ScriptedInteraction also serves as the
 * fallback, so current() has something to return even before a program installs its own.
 */
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QThread>

namespace ui
{

namespace
{

ScriptedInteraction &fallbackInteraction()
{
  static ScriptedInteraction instance;
  return instance;
}

UserInteraction *g_current = nullptr;
// A worker's own interaction, set by the worker for itself; it overrides the program's.
thread_local UserInteraction *t_current = nullptr;
// A worker that set none records what it was told: a message box belongs to the GUI thread, and a
// worker must never block on one.
thread_local ScriptedInteraction *t_recording = nullptr;

// Without a QCoreApplication there is no main thread to compare with, so any caller counts as
// being on it.
bool onMainThread()
{
  const QCoreApplication *app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

ScriptedInteraction &workerRecording()
{
  // One per thread, for the thread's life.
  thread_local ScriptedInteraction instance;
  t_recording = &instance;
  return instance;
}

// Ok and Yes win over the order of the bits; otherwise the lowest flag offered is taken. Abort |
// Retry | Ignore gives Abort, and an empty set gives Ok.
Button defaultAnswer(Buttons buttons)
{
  for (Button b : {Ok, Yes})
    if (buttons & b)
      return b;
  for (unsigned bit = 1; bit && bit <= YesToAll; bit <<= 1)
    if (buttons & bit)
      return Button(bit);
  return Ok;
}

} // namespace

// A thread's own interaction comes first, even on the main thread. Other threads never reach
// g_current.
UserInteraction &current()
{
  if (t_current)
    return *t_current;
  if (!onMainThread())
    return t_recording ? *t_recording : workerRecording();
  return g_current ? *g_current : fallbackInteraction();
}

void setCurrent(UserInteraction *interaction)
{
  g_current = interaction;
}

void setThreadCurrent(UserInteraction *interaction)
{
  t_current = interaction;
}

UserInteraction *threadCurrent()
{
  return t_current;
}

void showMessage(const QString &text)
{
  current().message(MessageKind::Information, text, Ok);
}
void showWarning(const QString &text)
{
  current().message(MessageKind::Warning, text, Ok);
}
void showError(const QString &text)
{
  current().message(MessageKind::Error, text, Ok);
}
bool confirm(const QString &text)
{
  return current().message(MessageKind::Confirmation, text, Yes | No) == Yes;
}
Button ask(const QString &text, Buttons buttons, MessageKind kind, Button defaultButton)
{
  if (defaultButton == NoButton)
    return current().message(kind, text, buttons);
  return current().question(kind, text, buttons, defaultButton);
}

void ShowProgressMessage(const QString &baseText)
{
  current().showProgress(baseText);
}
void UpdateProgressMessage(const QString &text)
{
  current().updateProgress(text);
}
void CloseProgressMessage()
{
  current().closeProgress();
}

Button ScriptedInteraction::message(MessageKind kind, const QString &text, Buttons buttons)
{
  return question(kind, text, buttons, NoButton);
}

// The default button is recorded but does not influence the answer. A queued answer is returned as
// it is, without checking that it was among the buttons offered.
Button ScriptedInteraction::question(MessageKind kind, const QString &text, Buttons buttons,
                                     Button defaultButton)
{
  shown.push_back({kind, text, buttons, defaultButton});
  if (answers.empty())
    return defaultAnswer(buttons);
  Button answer = answers.front();
  answers.pop_front();
  return answer;
}

// On a cancelled input, value keeps what the caller put there.
bool ScriptedInteraction::inputText(const QString &caption, const QString &prompt, QString &value)
{
  prompts << (caption.isEmpty() ? prompt : caption);
  if (texts.empty())
    return false;
  value = texts.front();
  texts.pop_front();
  return true;
}

int ScriptedInteraction::chooseItem(const QString &caption, const QStringList &items, int currentIndex)
{
  prompts << caption;
  if (choices.empty())
    return currentIndex;
  int c = choices.front();
  choices.pop_front();
  return c;
}

// Nested scopes must end in reverse order, as each one puts back the pointer it found.
ScopedInteraction::ScopedInteraction(UserInteraction *interaction) : m_previous(g_current)
{
  g_current = interaction;
}

ScopedInteraction::~ScopedInteraction()
{
  g_current = m_previous;
}

ScopedThreadInteraction::ScopedThreadInteraction(UserInteraction *interaction) : m_previous(t_current)
{
  t_current = interaction;
}

ScopedThreadInteraction::~ScopedThreadInteraction()
{
  t_current = m_previous;
}

} // namespace ui
