/*
 * Builds a named line edit and a confirm/cancel button box, each owned by the parent passed in.
 */
#include "FormControls.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

QLineEdit *NamedLineEdit(QWidget *parent, const char *name, const QString &text)
{
  auto *edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog, const std::function<void()> &ok, const QString &okCaption,
                                  const char *okName)
{
  auto *buttons = new QDialogButtonBox(dialog);
  QPushButton *okButton = buttons->addButton(okCaption, QDialogButtonBox::AcceptRole);
  okButton->setObjectName(QString::fromLatin1(okName));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // The click goes straight to ok and not through the box's accepted signal, so the dialog stays
  // open unless ok itself closes it; Cancel needs no such check.
  QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}
