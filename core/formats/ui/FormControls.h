#pragma once
// Controls every form here builds the same way; their object names are what the tests find them by.
#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

QLineEdit *NamedLineEdit(QWidget *parent, const char *name, const QString &text = QString());

// The confirming button (object name okName) runs ok, which decides whether the dialog closes;
// Cancel ("btnCancel") rejects.
QDialogButtonBox *OkCancelButtons(QDialog *dialog, const std::function<void()> &ok,
                                  const QString &okCaption = QStringLiteral("OK"),
                                  const char *okName = "btnOK");
