#include "MessageBoxInteraction.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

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

bool TMessageBoxInteraction::inputText(const QString &caption, const QString &prompt, QString &value)
{
  bool ok = false;
  const QString text =
      QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (ok)
    value = text;
  return ok;
}

int TMessageBoxInteraction::chooseItem(const QString &caption, const QStringList &items, int current)
{
  bool ok = false;
  const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, caption, items,
                                             current < 0 ? 0 : current, false, &ok);
  return ok ? int(items.indexOf(item)) : -1;
}
