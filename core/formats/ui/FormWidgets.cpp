/*
 * Makes number fields, buttons and an OK/Cancel row for dialogs, and reads numbers back from text,
 * with NaN standing for text that gives no finite number.
 */
#include "FormWidgets.h"

#include "NumberText.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cmath>

namespace formui
{

QLineEdit *NumberEdit(QWidget *parent, const QString &name, double value, int decimals)
{
  auto *edit = new QLineEdit(numtext::formatFixed(value, decimals), parent);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Exponents and decimal commas can't be typed, but an empty text or a lone "-" still matches, so
  // callers must be ready for NaN from NumberIn.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*")), edit));
  return edit;
}

double ReadNumber(const QString &text)
{
  double value = std::numeric_limits<double>::quiet_NaN();
  if (!numtext::tryParseFloat(text.trimmed(), value, u'.') || !std::isfinite(value))
    return std::numeric_limits<double>::quiet_NaN();
  return value;
}

double NumberIn(const QLineEdit *edit)
{
  return ReadNumber(edit->text());
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // Buttons in a dialog are auto-default otherwise, and Enter could press whichever has the focus;
  // OkCancelRow makes OK the default explicitly.
  button->setAutoDefault(false);
  return button;
}

QHBoxLayout *OkCancelRow(QDialog *dialog, const std::function<void()> &confirm, const TButtonNames &names)
{
  QPushButton *ok = Button(dialog, names.Ok, names.OkCaption);
  QPushButton *cancel = Button(dialog, names.Cancel, QStringLiteral("Cancel"));
  ok->setDefault(true);
  // Closing the dialog is left to confirm, which can keep it open.
  QObject::connect(ok, &QPushButton::clicked, dialog, [confirm] { confirm(); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

} // namespace formui
