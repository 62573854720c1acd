#include "UserInteraction.h"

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

UserInteraction &current()
{
  return g_current ? *g_current : fallbackInteraction();
}

void setCurrent(UserInteraction *interaction)
{
  g_current = interaction;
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

ScopedInteraction::ScopedInteraction(UserInteraction *interaction) : m_previous(g_current)
{
  g_current = interaction;
}

ScopedInteraction::~ScopedInteraction()
{
  g_current = m_previous;
}

} // namespace ui
