#include "MessageBoxInteraction.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <utility>

ui::Button TMessageBoxInteraction::message(ui::MessageKind kind, const QString &text, ui::Buttons buttons)
{
  return question(kind, text, buttons, ui::NoButton);
}

ui::Button TMessageBoxInteraction::question(ui::MessageKind kind, const QString &text, ui::Buttons buttons,
                                            ui::Button defaultButton)
{
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(m_caption);
  box.setText(text);
  switch (kind) {
  case ui::MessageKind::Information:
    box.setIcon(QMessageBox::Information);
    break;
  case ui::MessageKind::Warning:
    box.setIcon(QMessageBox::Warning);
    break;
  case ui::MessageKind::Error:
    box.setIcon(QMessageBox::Critical);
    break;
  case ui::MessageKind::Confirmation:
    box.setIcon(QMessageBox::Question);
    break;
  }
  const std::pair<ui::Button, QMessageBox::StandardButton> map[] = {
      {ui::Ok, QMessageBox::Ok},           {ui::Cancel, QMessageBox::Cancel},
      {ui::Yes, QMessageBox::Yes},         {ui::No, QMessageBox::No},
      {ui::Abort, QMessageBox::Abort},     {ui::Retry, QMessageBox::Retry},
      {ui::Ignore, QMessageBox::Ignore},   {ui::All, QMessageBox::YesToAll},
      {ui::NoToAll, QMessageBox::NoToAll}, {ui::YesToAll, QMessageBox::YesToAll}};
  QMessageBox::StandardButtons standard;
  for (const auto &[own, qt] : map)
    if (buttons & own)
      standard |= qt;
  box.setStandardButtons(standard ? standard : QMessageBox::Ok);
  // Without a default of its own the box lets Qt choose one (the accepting button).
  for (const auto &[own, qt] : map)
    if (own == defaultButton && (buttons & own)) {
      box.setDefaultButton(qt);
      break;
    }
  const int chosen = box.exec();
  for (const auto &[own, qt] : map)
    if ((buttons & own) && chosen == qt)
      return own;
  return (buttons & ui::Cancel) ? ui::Cancel : ui::Ok;
}

int TitleNeedsWidth(const QString &title, const QFont &font)
{
  // The window manager draws the title in a bold face of about this size, beside the window's
  // icon and its three buttons, each about as wide as the bar is high.
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  return metrics.horizontalAdvance(title) + 4 * (metrics.height() + 8) + 2 * metrics.averageCharWidth();
}

namespace
{
// An input box is sized by its prompt and field, which may leave its title cut. Its layout sets
// the box's own least size, so the prompt, as wide as the box, is given the width.
void fitTitle(QInputDialog &dialog)
{
  if (auto *prompt = dialog.findChild<QLabel *>())
    prompt->setMinimumWidth(TitleNeedsWidth(dialog.windowTitle(), dialog.font()));
}
} // namespace

bool TMessageBoxInteraction::inputText(const QString &caption, const QString &prompt, QString &value)
{
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextEchoMode(QLineEdit::Normal);
  dialog.setTextValue(value);
  fitTitle(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  value = dialog.textValue();
  return true;
}

int TMessageBoxInteraction::chooseItem(const QString &caption, const QStringList &items, int current)
{
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(caption);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  if (!items.isEmpty())
    dialog.setTextValue(items.value(current < 0 ? 0 : current, items.front()));
  fitTitle(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return -1;
  return int(items.indexOf(dialog.textValue()));
}
