#pragma once
// Small pieces the forms of this library share: number edits read with "." whatever the locale,
// push buttons that never become the default by accident, and the OK and Cancel row.
#include <QString>

#include <functional>
#include <limits>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace formui
{

// A right-aligned edit that takes digits, a sign and "."; shows value with that many decimals
// (empty for NaN).
QLineEdit *NumberEdit(QWidget *parent, const QString &name,
                      double value = std::numeric_limits<double>::quiet_NaN(), int decimals = 2);
// The number of a text or an edit, "." as decimal separator; NaN for anything else.
double ReadNumber(const QString &text);
double NumberIn(const QLineEdit *edit);
QPushButton *Button(QWidget *parent, const QString &name, const QString &caption);

struct TButtonNames {
  QString Ok = QStringLiteral("btnOK");
  QString OkCaption = QStringLiteral("OK");
  QString Cancel = QStringLiteral("btnCancel");
};
// OK (the default button, running confirm) and Cancel (rejecting the dialog) at the right.
QHBoxLayout *OkCancelRow(QDialog *dialog, const std::function<void()> &confirm,
                         const TButtonNames &names = {});

} // namespace formui
