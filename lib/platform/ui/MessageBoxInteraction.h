#pragma once
// Questions of core code as message boxes and input dialogs, captioned with the program's name.
#include "UserInteraction.h"

#include <QString>

class TMessageBoxInteraction : public ui::UserInteraction
{
public:
  explicit TMessageBoxInteraction(const QString &caption) : m_caption(caption) {}
  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override;
  ui::Button question(ui::MessageKind kind, const QString &text, ui::Buttons buttons,
                      ui::Button defaultButton) override;
  bool inputText(const QString &caption, const QString &prompt, QString &value) override;
  int chooseItem(const QString &caption, const QStringList &items, int current) override;

private:
  QString m_caption;
};
