#pragma once
// Questions of core code as message boxes and input dialogs, captioned with the program's name.
#include "UserInteraction.h"

#include <QFont>
#include <QString>

// How wide a window must be for a title bar to show that title whole in that font.
int TitleNeedsWidth(const QString &title, const QFont &font);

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
