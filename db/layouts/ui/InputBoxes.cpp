/*
 * Each box function builds one shared modal dialog around a single edit and passes it an
 * acceptance test that decides after every change whether OK is enabled. The function then limits
 * typing where it can, fills the edit through Start and runs the dialog. The caller's value is
 * written only after OK, so cancelling leaves it as it was. Since OK cannot be pressed on a
 * refused entry, the final conversions do not check for errors again.
 */
#include "InputBoxes.h"

#include <QDialog>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// Keeps the edit in one letter case as the user types.
void ApplyCharCase(QLineEdit *edit, TEditCharCase charCase)
{
  if (charCase == ecNormal)
    return;
  // textEdited reports only what the user types, so the setText below does not call this handler
  // again, and a starting value set by the program keeps its own case.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, charCase](const QString &text) {
    const QString cased = charCase == ecUpperCase ? text.toUpper() : text.toLower();
    if (cased != text) {
      // setText moves the cursor to the end, so its position is put back to let the user type in
      // the middle of the text.
      const int cursor = edit->cursorPosition();
      edit->setText(cased);
      edit->setCursorPosition(cursor);
    }
  });
}

// Up and down arrows step the number in the edit within its bounds.
class TUpDownFilter : public QObject
{
public:
  // The edit is the parent, so the filter lives exactly as long as the edit it points to.
  TUpDownFilter(QLineEdit *edit, int min, int max) : QObject(edit), m_edit(edit), m_min(min), m_max(max) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() != QEvent::KeyPress)
      return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
      return false;
    bool ok = false;
    const int current = m_edit->text().toInt(&ok);
    // Text that is not a number restarts at the minimum. With bounds 1 to 50, Up on 7 gives 8, Up
    // on 50 stays at 50, and either arrow on an empty edit gives 1.
    const int next = std::clamp(ok ? current + (key == Qt::Key_Up ? 1 : -1) : m_min, m_min, m_max);
    m_edit->setText(QString::number(next));
    return true;
  }

private:
  QLineEdit *m_edit;
  int m_min;
  int m_max;
};

// The dialog every box shares; OK follows the acceptance test after every change.
class TInputBox : public QDialog
{
public:
  // The accept function must be callable, because check calls it without testing it.
  TInputBox(QWidget *owner, const QString &title, const QString &prompt,
            std::function<bool(const QString &)> accept)
      : QDialog(owner), m_accept(std::move(accept))
  {
    setObjectName(QStringLiteral("MultiInputBox"));
    setWindowTitle(title);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setFixedWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *label = new QLabel(prompt, this);
    label->setWordWrap(true);
    // A prompt containing angle brackets is shown literally instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont big = label->font();
    big.setPointSize(12);
    label->setFont(big);
    label->setStyleSheet(QStringLiteral("color: rgb(0, 51, 153);"));
    layout->addWidget(label);
    Edit = new QLineEdit(this);
    layout->addWidget(Edit);
    auto *buttons = new QHBoxLayout;
    Ok = new QPushButton(QStringLiteral("OK"), this);
    // Enter presses the default button, but does nothing while the button is disabled.
    Ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit, &QLineEdit::textChanged, this, [this] { check(); });
  }
  void Start(const QString &text)
  {
    Edit->setText(text);
    // An explicit check is needed because setting an empty text on the new, empty edit changes
    // nothing and sends no textChanged, which would leave OK enabled.
    check();
  }

  QLineEdit *Edit;
  QPushButton *Ok;

private:
  void check() { Ok->setEnabled(m_accept(Edit->text())); }
  std::function<bool(const QString &)> m_accept;
};
} // namespace

// An empty set allows no character here. TextAllowed and the character box treat an empty set as
// "no limit" before they call this.
bool TMultiInputBox::CharAllowed(QChar c, const TAllowOnlyOptions &allowOnly)
{
  const auto has = [&allowOnly](TAllowOnlyOption o) { return allowOnly.count(o) > 0; };
  const bool az = has(aoAZ) || has(aoLetters);
  if (c >= u'A' && c <= u'Z')
    return has(aoCapitalAZ) || az;
  if (c >= u'a' && c <= u'z')
    return has(aoSmallAZ) || az;
  if (c >= u'0' && c <= u'9')
    return has(aoDigits);
  switch (c.unicode()) {
  case u' ':
    return has(aoSpace);
  case u'.':
    return has(aoPeriod);
  case u',':
    return has(aoComma);
  case u';':
    return has(aoSemicolon);
  case u'-':
    return has(aoHyphenMinus);
  case u'+':
    return has(aoPlus);
  case u'_':
    return has(aoUnderscore);
  case u'*':
    return has(aoAsterisk);
  default:
    // Letters outside A to Z, such as é, pass only with aoLetters, and whatever else is not listed
    // above is refused.
    return c.isLetter() && has(aoLetters);
  }
}

// One refused character refuses the whole text: with digits and period allowed, "1.5" passes and
// "1,5" fails at the comma.
bool TMultiInputBox::TextAllowed(const QString &text, const TAllowOnlyOptions &allowOnly)
{
  if (allowOnly.empty())
    return true;
  for (QChar c : text)
    if (!CharAllowed(c, allowOnly))
      return false;
  return true;
}

bool TMultiInputBox::TextInputBox(QWidget *owner, const QString &title, const QString &prompt, QString &value,
                                  TEditCharCase charCase, bool allowEmptyString,
                                  const TAllowOnlyOptions &allowOnly)
{
  // The two rules become one verifier; emptiness is tested separately because TextAllowed accepts
  // an empty text.
  return TextInputBoxEx(owner, title, prompt, value, charCase,
                        [allowEmptyString, allowOnly](const QString &text) {
                          return (allowEmptyString || !text.isEmpty()) && TextAllowed(text, allowOnly);
                        });
}

bool TMultiInputBox::TextInputBoxEx(QWidget *owner, const QString &title, const QString &prompt,
                                    QString &value, TEditCharCase charCase,
                                    const TInputVerifierFunc &verifier)
{
  // An unset verifier accepts every text, including an empty one.
  TInputBox box(owner, title, prompt,
                [verifier](const QString &text) { return !verifier || verifier(text); });
  ApplyCharCase(box.Edit, charCase);
  box.Start(value);
  if (box.exec() != QDialog::Accepted)
    return false;
  value = box.Edit->text();
  return true;
}

bool TMultiInputBox::CharInputBox(QWidget *owner, const QString &title, const QString &prompt, QChar &value,
                                  TEditCharCase charCase, const TAllowOnlyOptions &allowOnly)
{
  TInputBox box(owner, title, prompt, [allowOnly](const QString &text) {
    // Exactly one character is required, which is what lets at(0) below read the result without a
    // test.
    return text.size() == 1 && (allowOnly.empty() || CharAllowed(text[0], allowOnly));
  });
  box.Edit->setMaxLength(1);
  ApplyCharCase(box.Edit, charCase);
  // A null character starts as an empty edit, with OK disabled until something is typed.
  box.Start(value.isNull() ? QString() : QString(value));
  if (box.exec() != QDialog::Accepted)
    return false;
  value = box.Edit->text().at(0);
  return true;
}

bool TMultiInputBox::NumInputBox(QWidget *owner, const QString &title, const QString &prompt, int &value,
                                 int min, int max)
{
  TInputBox box(owner, title, prompt, [min, max](const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    // A number too large for int makes toInt fail, so it is refused like any other text that is
    // not a number.
    return ok && number >= min && number <= max;
  });
  // The pattern only limits what can be typed, with a minus sign just where the minimum is
  // negative. The range is left to the acceptance test, since a partly typed number may still be
  // outside it.
  const QString pattern = min >= 0 ? QStringLiteral("[0-9]*") : QStringLiteral("-?[0-9]*");
  box.Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box.Edit));
  box.Edit->installEventFilter(new TUpDownFilter(box.Edit, min, max));
  box.Start(QString::number(value));
  if (box.exec() != QDialog::Accepted)
    return false;
  value = box.Edit->text().toInt();
  return true;
}

bool TMultiInputBox::FloatInputBox(QWidget *owner, const QString &title, const QString &prompt, double &value,
                                   double min, double max)
{
  // One locale both formats and parses, so the decimal separator shown is the one understood on
  // reading: with a decimal comma, 0.5 appears as "0,5".
  const QLocale locale;
  TInputBox box(owner, title, prompt, [min, max, locale](const QString &text) {
    bool ok = false;
    const double number = locale.toDouble(text, &ok);
    return ok && number >= min && number <= max;
  });
  // Fifteen significant digits show 0.1 as 0.1 and not as the longer expansion of its binary
  // value.
  box.Start(locale.toString(value, 'g', 15));
  if (box.exec() != QDialog::Accepted)
    return false;
  value = locale.toDouble(box.Edit->text());
  return true;
}
