/*
 * Implements a line edit whose text is the only store of its number, and a calculator dialog that
 * can fill it. Setters turn a number into text through FormatValue and ShowValueText; Value parses
 * that text again on demand and gives NaN when it is no number. A change of text runs Changed,
 * which recolours, beeps and calls OnChange, while CheckData rechecks after a setting changes or
 * focus leaves and also cuts surplus decimals. The calculator evaluates its text with a recursive
 * descent parser and passes a value back only when it is finite and confirmed.
 */
#include "PelorValueEdit.h"

#include "ComponentErrors.h"
#include "NumberText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr QChar Separator = u'.';

// Recursive descent over + - * / and brackets; any other text fails.
class ExpressionParser
{
public:
  explicit ExpressionParser(const QString &text) : m_text(text) {}
  // Succeeds only when the whole text is used up, so "2 3" fails although its start parses. The
  // finite check catches overflow in sums and products, which the operators do not test
  // themselves.
  bool Parse(double &result)
  {
    if (!Sum(result))
      return false;
    Blanks();
    return m_pos == m_text.size() && std::isfinite(result);
  }

private:
  void Blanks()
  {
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
      ++m_pos;
  }
  bool Take(QChar c)
  {
    Blanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // Works from left to right, so 8 - 3 - 2 gives 3. Operands come from Product, which makes * and
  // / bind tighter: 2 + 3 * 4 gives 14.
  bool Sum(double &v)
  {
    if (!Product(v))
      return false;
    for (;;) {
      double r = 0;
      if (Take(u'+')) {
        if (!Product(r))
          return false;
        v += r;
      } else if (Take(u'-')) {
        if (!Product(r))
          return false;
        v -= r;
      } else
        return true;
    }
  }
  bool Product(double &v)
  {
    if (!Factor(v))
      return false;
    for (;;) {
      double r = 0;
      if (Take(u'*') || Take(u'\u00D7')) {
        if (!Factor(r))
          return false;
        v *= r;
      } else if (Take(u'/') || Take(u'\u00F7')) {
        // A zero divisor fails the whole expression instead of producing an infinity or NaN.
        if (!Factor(r) || r == 0)
          return false;
        v /= r;
      } else
        return true;
    }
  }
  bool Factor(double &v)
  {
    // The sign recurses into Factor, so it may follow an operator or another sign: 2 * -3 gives
    // -6.
    if (Take(u'-')) {
      if (!Factor(v))
        return false;
      v = -v;
      return true;
    }
    if (Take(u'+'))
      return Factor(v);
    if (Take(u'(')) {
      // Bounds the recursion through brackets: the 101st one open at once fails. The count is not
      // restored on failure, because that ends the whole parse.
      if (++m_depth > 100 || !Sum(v) || !Take(u')'))
        return false;
      --m_depth;
      return true;
    }
    Blanks();
    const qsizetype start = m_pos;
    // Collects digits and separators without judging them; 1.2.3 goes to tryParseFloat as one
    // piece. A letter ends the run, so 1E5 leaves text over and fails in Parse.
    while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == Separator))
      ++m_pos;
    return m_pos > start && numtext::tryParseFloat(QStringView(m_text).mid(start, m_pos - start), v) &&
           std::isfinite(v);
  }

  // A reference, so the string must outlive the parser.
  const QString &m_text;
  qsizetype m_pos = 0;
  int m_depth = 0;
};

// A text the edit takes: a finite number. Infinities, NaN and numbers too long for a double are none.
bool isNumber(const QString &text)
{
  double v = 0;
  return numtext::tryParseFloat(text, v) && std::isfinite(v);
}

} // namespace

// Calculator -----------------------------------------------------------------

TPelorCalculatorDialog::TPelorCalculatorDialog(double startValue, QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Calculator"));
  auto *layout = new QVBoxLayout(this);
  m_expression = new QLineEdit(numtext::formatFloat(std::isnan(startValue) ? 0.0 : startValue), this);
  m_expression->setObjectName(QStringLiteral("expression"));
  m_result = new QLabel(this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(m_expression);
  layout->addWidget(m_result);
  layout->addWidget(buttons);
  // An invalid expression gives NaN, which clears the preview and locks Ok until the text is valid
  // again.
  auto update = [this, buttons] {
    const double r = Result();
    m_result->setText(std::isnan(r) ? QString() : QStringLiteral("= ") + numtext::formatFloat(r));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!std::isnan(r));
  };
  connect(m_expression, &QLineEdit::textChanged, this, update);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The start text was set before the signal was connected, so the first preview needs this call.
  update();
}

// Leaves result untouched when it returns false.
bool TPelorCalculatorDialog::Evaluate(const QString &expression, double &result)
{
  double v = 0;
  if (!ExpressionParser(expression).Parse(v))
    return false;
  result = v;
  return true;
}

double TPelorCalculatorDialog::Result() const
{
  double v = NaN;
  return Evaluate(m_expression->text(), v) ? v : NaN;
}

bool RunPelorCalculator(QWidget *parent, double &value)
{
  TPelorCalculatorDialog dialog(value, parent);
  // On cancel, or without a valid result, the caller's value stays as it was.
  if (dialog.exec() != QDialog::Accepted || std::isnan(dialog.Result()))
    return false;
  value = dialog.Result();
  return true;
}

// Value edit -------------------------------------------------------------------

TPelorCustomValueEdit::TPelorCustomValueEdit(QWidget *parent) : QLineEdit(parent)
{
  m_correctColor = palette().color(QPalette::Text);
  // Set before textChanged is connected, so construction runs neither Changed nor its virtual call
  // to TextTaken.
  setText(QStringLiteral("0"));
  setAcceptDrops(false);
  connect(this, &QLineEdit::textChanged, this, [this] { Changed(); });
}

TPelorCustomValueEdit::~TPelorCustomValueEdit() = default;

void TPelorCustomValueEdit::Beep() const
{
  if (m_beepOnError && BeepHook)
    BeepHook();
}

double TPelorCustomValueEdit::Value() const
{
  double v = NaN;
  return numtext::tryParseFloat(text(), v) ? v : NaN;
}

// Chooses between three forms: fixed decimals when KeepDecimals is on, where the precision plays
// no part; formatFloat at 15 digits or more; otherwise rounding to significant digits, so that
// 12345678 at precision 7 becomes 1.234568E+07. NaN gives an empty text.
QString TPelorCustomValueEdit::FormatValue(double value) const
{
  if (std::isnan(value))
    return QString();
  if (!std::isfinite(value))
    throw EConvertError(QStringLiteral("Value: %1; Decimals: %2; Precision: %3; KeepDecimals: %4")
                            .arg(numtext::formatFloat(value))
                            .arg(m_decimals)
                            .arg(m_precision)
                            .arg(m_keepDecimals ? QStringLiteral("True") : QStringLiteral("False")));
  if (m_keepDecimals)
    return numtext::formatFixed(value, std::max(m_decimals, 0));
  // A double holds 15 reliable digits; more would show conversion noise.
  const int digits = std::clamp(m_precision, 1, 15);
  if (digits == 15)
    return numtext::formatFloat(value);
  return QString::number(value, 'g', digits).toUpper();
}

void TPelorCustomValueEdit::ShowValueText(double value)
{
  QString shown;
  try {
    shown = FormatValue(value);
  } catch (const EConvertError &error) {
    if (!FormatErrorHandler)
      throw;
    // The failed call left shown empty, so setText below clears the edit.
    FormatErrorHandler(error.Message());
  }
  setText(shown);
}

void TPelorCustomValueEdit::SetValue(double value)
{
  ShowValueText(value);
  // Needed besides the textChanged signal: setting an identical text emits none, yet the colour
  // must still be brought up to date.
  CheckData();
}

// Sets a value without calling OnChange by taking the handler away meanwhile. It is put back on
// the exception path too, since FormatValue may throw. TextTaken, the colour and the beep still
// run.
void TPelorCustomValueEdit::SetSafeValue(double value)
{
  auto handler = std::move(OnChange);
  OnChange = nullptr;
  try {
    SetValue(value);
  } catch (...) {
    OnChange = std::move(handler);
    throw;
  }
  OnChange = std::move(handler);
}

void TPelorCustomValueEdit::SetMinValue(double value)
{
  m_min = value;
  // With AutoSwitches on, giving a limit also turns its check on; otherwise the check keeps its
  // state.
  if (m_autoSwitches)
    m_checkMin = true;
  CheckData();
}

void TPelorCustomValueEdit::SetMaxValue(double value)
{
  m_max = value;
  if (m_autoSwitches)
    m_checkMax = true;
  CheckData();
}

void TPelorCustomValueEdit::SetPrecision(int precision)
{
  m_precision = precision;
  // The number is read back from the text, so digits dropped by a lower precision do not return
  // when it is raised again.
  const double v = Value();
  if (!std::isnan(v))
    ShowValueText(v);
}

TFloatValueFormat TPelorCustomValueEdit::ValueFormat() const
{
  switch (m_precision) {
  case 7:
    return fvfSingle;
  case 15:
    return fvfDouble;
  case 19:
    return fvfExtended;
  case 11:
    return fvfReal48;
  default:
    return fvfOther;
  }
}

void TPelorCustomValueEdit::SetValueFormat(TFloatValueFormat format)
{
  // Indexed by the enum value, so the order must follow TFloatValueFormat. ValueFormat holds the
  // same pairs the other way round and must change with it.
  static constexpr int digits[] = {7, 15, 19, 11};
  if (format != fvfOther)
    SetPrecision(digits[format]);
}

void TPelorCustomValueEdit::SetDecimals(int decimals)
{
  // A negative count is no count of decimals; it is refused so that any later one is still taken.
  if (decimals < 0)
    return;
  m_decimals = decimals;
  if (m_autoSwitches)
    m_keepDecimals = true;
  double v = Value();
  // A text without a number becomes zero here, whereas SetPrecision and SetKeepDecimals leave it
  // alone.
  if (std::isnan(v))
    v = 0;
  ShowValueText(v);
  CheckData();
}

void TPelorCustomValueEdit::SetKeepDecimals(bool keep)
{
  m_keepDecimals = keep;
  CheckData();
  const double v = Value();
  if (!std::isnan(v))
    ShowValueText(v);
}

void TPelorCustomValueEdit::SetCheckMinValue(bool check)
{
  m_checkMin = check;
  CheckData();
}

void TPelorCustomValueEdit::SetCheckMaxValue(bool check)
{
  m_checkMax = check;
  CheckData();
}

void TPelorCustomValueEdit::SetErrorColor(const QColor &color)
{
  m_errorColor = color;
  CheckData();
}

QColor TPelorCustomValueEdit::TextColor() const
{
  return palette().color(QPalette::Text);
}

void TPelorCustomValueEdit::ApplyColor(const QColor &color)
{
  if (TextColor() == color)
    return;
  QPalette p = palette();
  p.setColor(QPalette::Text, color);
  setPalette(p);
}

// The limits themselves are allowed values, each counts only while its check is on, and NaN is
// never out of range.
bool TPelorCustomValueEdit::OutOfRange(double value) const
{
  return !std::isnan(value) && ((m_checkMin && value < m_min) || (m_checkMax && value > m_max));
}

void TPelorCustomValueEdit::CheckData()
{
  if (m_loading)
    return;
  const double v = Value();
  ApplyColor(OutOfRange(v) ? m_errorColor : m_correctColor);
  if (m_keepDecimals && !std::isnan(v)) {
    const qsizetype dot = text().indexOf(Separator);
    // With two decimals, 1.234 has 5 - 1 - 1 = 3 digits after the point and is reformatted; 1.5
    // has fewer and is not padded. The new text runs Changed, which does not call CheckData, so
    // there is no loop.
    if (dot >= 0 && text().size() - dot - 1 > std::max(m_decimals, 0))
      ShowValueText(v);
  }
}

// Runs for typed and programmed changes alike and never reformats, so typing is not disturbed.
// While loading, the colour still follows the text, but the beep and OnChange are held back.
void TPelorCustomValueEdit::Changed()
{
  TextTaken();
  const bool error = OutOfRange(Value());
  ApplyColor(error ? m_errorColor : m_correctColor);
  if (error && !m_loading)
    Beep();
  if (OnChange && !m_loading)
    OnChange();
}

void TPelorCustomValueEdit::SetLoading(bool loading)
{
  m_loading = loading;
  if (!loading) {
    m_correctColor = palette().color(QPalette::Text);
    CheckData();
  }
}

// A text without a number jumps to the maximum, checked or not. With the check on, the result is
// capped: 9 with increment 3 and maximum 10 beeps and shows 10. The minimum is not consulted.
void TPelorCustomValueEdit::StepUp()
{
  if (isReadOnly())
    return;
  const double v = Value();
  if (std::isnan(v))
    SetValue(m_max);
  else if (m_checkMax) {
    if (v + m_increment > m_max)
      Beep();
    SetValue(std::min(v + m_increment, m_max));
  } else
    SetValue(v + m_increment);
}

// Mirrors StepUp towards the minimum: 1 with increment 3 and a checked minimum of 0 beeps and
// shows 0.
void TPelorCustomValueEdit::StepDown()
{
  if (isReadOnly())
    return;
  const double v = Value();
  if (std::isnan(v))
    SetValue(m_min);
  else if (m_checkMin) {
    if (v - m_increment < m_min)
      Beep();
    SetValue(std::max(v - m_increment, m_min));
  } else
    SetValue(v - m_increment);
}

void TPelorCustomValueEdit::RunCalculator()
{
  double v = Value();
  if (std::isnan(v))
    v = 0;
  // A read-only edit can still open the calculator, but the result is dropped.
  if (RunPelorCalculator(this, v) && !isReadOnly())
    SetValue(v);
  else
    update();
}

void TPelorCustomValueEdit::Paste()
{
  if (isReadOnly())
    return;
  const QString pasted = QGuiApplication::clipboard()->text();
  if (pasted.isEmpty())
    return;
  QString t = text();
  qsizetype start = cursorPosition(), length = 0;
  if (hasSelectedText()) {
    start = selectionStart();
    length = selectedText().size();
  }
  // The new text is built on a copy and checked as a whole before it replaces the old one. Pasting
  // 30 over the selected 2 of 12.5 gives 130.5, with the caret at 1 + 2 = 3.
  t.replace(start, length, pasted);
  if (!isNumber(t))
    return;
  setText(t);
  setCursorPosition(int(start + pasted.size()));
}

void TPelorCustomValueEdit::keyPressEvent(QKeyEvent *event)
{
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    return;
  }
  const QString typed = event->text();
  // Keys that yield no single printable character, such as the arrows and Backspace, go to
  // QLineEdit unfiltered.
  if (typed.size() != 1 || typed[0].unicode() < 32 || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QChar key = typed[0];
  const QString t = text();
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  if (key == Separator) {
    // A second separator is refused unless the selection it replaces holds the first one.
    if (t.contains(Separator) && !selectedText().contains(Separator)) {
      Beep();
      return;
    }
    if (caret == 0) {
      QString rest = t;
      if (hasSelectedText())
        rest.remove(0, selectedText().size());
      // A separator typed in front gets a leading zero: 25 becomes 0.25 with the caret behind the
      // point. The key is not passed on, as the text already contains it.
      setText(QStringLiteral("0") + Separator + rest);
      setCursorPosition(2);
      Beep();
      return;
    }
  } else if (key == u'+' || key == u'-') {
    // A sign is taken only at the front and only while the text has none, selected or not.
    if (caret != 0 || t.contains(u'-') || t.contains(u'+')) {
      Beep();
      return;
    }
  } else if (key.isDigit() && key.unicode() < 128) {
    const qsizetype dot = t.indexOf(Separator);
    // With fixed decimals, a digit typed inside the decimal part overwrites the next one:
    // selecting it makes QLineEdit replace it. Typing 7 after the point of 1.50 gives 1.70.
    if (m_keepDecimals && m_decimals > 0 && dot >= 0 && caret > dot && caret < t.size() && !hasSelectedText())
      setSelection(caret, 1);
  } else {
    Beep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TPelorCustomValueEdit::contextMenuEvent(QContextMenuEvent *event)
{
  // The caller owns the standard menu; exec blocks until it closes, so the pointer lives long
  // enough.
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The standard paste would bypass the number check.
  for (QAction *action : menu->actions())
    if (action->objectName() == QLatin1String("edit-paste")) {
      disconnect(action, nullptr, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { Paste(); });
    }
  menu->exec(event->globalPos());
}

void TPelorCustomValueEdit::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  CheckData();
}

void TPelorCustomValueEdit::resizeEvent(QResizeEvent *event)
{
  QLineEdit::resizeEvent(event);
  LayoutButtons();
}

void TPelorCustomValueEdit::SetSpinVisible(bool visible)
{
  // Without this test a repeated call would create a second pair and lose the first. SpinVisible
  // looks at m_spinUp alone, so both pointers must be set and cleared together.
  if (visible == SpinVisible())
    return;
  if (visible) {
    m_spinUp = new QToolButton(this);
    m_spinDown = new QToolButton(this);
    m_spinUp->setArrowType(Qt::UpArrow);
    m_spinDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_spinUp, m_spinDown}) {
      b->setCursor(Qt::ArrowCursor);
      // The buttons take no focus, so a click leaves it in the edit and does not trigger
      // focusOutEvent.
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoRepeat(true);
      // A child added to a parent that is already visible stays hidden until shown.
      b->show();
    }
    connect(m_spinUp, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { StepDown(); });
  } else {
    delete m_spinUp;
    delete m_spinDown;
    m_spinUp = m_spinDown = nullptr;
  }
  LayoutButtons();
}

void TPelorCustomValueEdit::SetCalcVisible(bool visible)
{
  if (visible == CalcVisible())
    return;
  if (visible) {
    m_calc = new QToolButton(this);
    m_calc->setText(QStringLiteral("="));
    m_calc->setCursor(Qt::ArrowCursor);
    m_calc->setFocusPolicy(Qt::NoFocus);
    m_calc->show();
    connect(m_calc, &QToolButton::clicked, this, [this] { RunCalculator(); });
  } else {
    delete m_calc;
    m_calc = nullptr;
  }
  LayoutButtons();
}

// Packs square areas of the edit's height from the right edge, the calculator outermost, and keeps
// the text clear of them. At 200 by 21 pixels with all buttons, the calculator starts at 179, the
// spin pair at 158 and the margin is 42.
void TPelorCustomValueEdit::LayoutButtons()
{
  const int h = height();
  int right = width();
  if (m_calc) {
    right -= h;
    m_calc->setGeometry(right, 0, h, h);
  }
  if (m_spinUp) {
    right -= h;
    m_spinUp->setGeometry(right, 0, h, h / 2);
    m_spinDown->setGeometry(right, h / 2, h, h - h / 2);
  }
  setTextMargins(0, 0, width() - right, 0);
}

// Writes most fields directly, because the setters would check and switch on a half-copied state.
// SetValue comes last, so it formats and colours with the copied settings; OnChange is already
// copied by then and can be called by it.
void TPelorCustomValueEdit::AssignTo(TPelorCustomValueEdit &other) const
{
  other.OnChange = OnChange;
  other.m_min = m_min;
  other.m_max = m_max;
  other.m_increment = m_increment;
  other.SetSpinVisible(SpinVisible());
  other.SetCalcVisible(CalcVisible());
  other.m_autoSwitches = m_autoSwitches;
  other.m_decimals = m_decimals;
  other.m_keepDecimals = m_keepDecimals;
  other.m_checkMin = m_checkMin;
  other.m_checkMax = m_checkMax;
  other.m_beepOnError = m_beepOnError;
  other.m_errorColor = m_errorColor;
  other.SetValue(Value());
}
