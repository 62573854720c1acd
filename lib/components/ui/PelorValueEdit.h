#pragma once
// A single-line edit that takes nothing but a number: "." as the decimal separator, optional limits
// shown by the text colour, optional fixed decimals, spin and calculator buttons at its right edge.
#include <QColor>
#include <QDialog>
#include <QLineEdit>

#include <functional>

class QToolButton;
class QLabel;

enum TFloatValueFormat { fvfSingle, fvfDouble, fvfExtended, fvfReal48, fvfOther };

// The calculator the edits open: + - * / and brackets, starting from a value.
class TPelorCalculatorDialog : public QDialog
{
public:
  explicit TPelorCalculatorDialog(double startValue, QWidget *parent = nullptr);
  QLineEdit *Expression() const { return m_expression; }
  // NaN while the expression is none.
  double Result() const;
  // Evaluates an expression of numbers, + - * / and brackets; false when it is not one.
  static bool Evaluate(const QString &expression, double &result);

private:
  QLineEdit *m_expression;
  QLabel *m_result;
};

// Shown modally; true with the result when the user confirmed.
bool RunPelorCalculator(QWidget *parent, double &value);

class TPelorCustomValueEdit : public QLineEdit
{
public:
  // The programs make the system beep; tests count.
  static inline std::function<void()> BeepHook;
  // Set by the program that shows a value it cannot format as a message and empties the text;
  // without it the error goes on to the caller.
  static inline std::function<void(const QString &)> FormatErrorHandler;

  explicit TPelorCustomValueEdit(QWidget *parent = nullptr);
  ~TPelorCustomValueEdit() override;

  std::function<void()> OnChange;

  double Value() const;
  void SetValue(double value);
  void SetSafeValue(double value);
  double MinValue() const { return m_min; }
  double MaxValue() const { return m_max; }
  double Increment() const { return m_increment; }
  void SetMinValue(double value);
  void SetMaxValue(double value);
  void SetIncrement(double value) { m_increment = value; }

  int Precision() const { return m_precision; }
  void SetPrecision(int precision);
  TFloatValueFormat ValueFormat() const;
  void SetValueFormat(TFloatValueFormat format);
  int Decimals() const { return m_decimals; }
  void SetDecimals(int decimals);
  bool KeepDecimals() const { return m_keepDecimals; }
  void SetKeepDecimals(bool keep);
  bool CheckMinValue() const { return m_checkMin; }
  bool CheckMaxValue() const { return m_checkMax; }
  void SetCheckMinValue(bool check);
  void SetCheckMaxValue(bool check);
  bool BeepOnError() const { return m_beepOnError; }
  void SetBeepOnError(bool beep) { m_beepOnError = beep; }
  bool AutoSwitches() const { return m_autoSwitches; }
  void SetAutoSwitches(bool on) { m_autoSwitches = on; }
  QColor CorrectColor() const { return m_correctColor; }
  QColor ErrorColor() const { return m_errorColor; }
  void SetErrorColor(const QColor &color);
  // The colour the text is drawn in now.
  QColor TextColor() const;

  bool SpinVisible() const { return m_spinUp != nullptr; }
  bool CalcVisible() const { return m_calc != nullptr; }
  void SetSpinVisible(bool visible);
  void SetCalcVisible(bool visible);
  QToolButton *SpinUpButton() const { return m_spinUp; }
  QToolButton *SpinDownButton() const { return m_spinDown; }
  QToolButton *CalcButton() const { return m_calc; }

  void StepUp();
  void StepDown();
  void RunCalculator();
  // Replaces the selection with the clipboard's text when the result is a number.
  void Paste();
  void AssignTo(TPelorCustomValueEdit &other) const;

  void SetLoading(bool loading);
  bool Loading() const { return m_loading; }
  // The text a value gets; raises EConvertError for a value that has none.
  QString FormatValue(double value) const;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void Beep() const;
  void CheckData();
  virtual void ShowValueText(double value);
  // Runs on every text change before the colour, the beep and OnChange: a derived edit that keeps
  // state of its own brings it up to the new text here, so the handlers read the typed value.
  virtual void TextTaken() {}

private:
  bool OutOfRange(double value) const;
  void Changed();
  void LayoutButtons();
  void ApplyColor(const QColor &color);

  QToolButton *m_spinUp = nullptr;
  QToolButton *m_spinDown = nullptr;
  QToolButton *m_calc = nullptr;
  int m_precision = 19;
  int m_decimals = 2;
  bool m_keepDecimals = false;
  bool m_checkMin = false;
  bool m_checkMax = false;
  bool m_beepOnError = true;
  bool m_autoSwitches = true;
  bool m_loading = false;
  bool m_quiet = false;
  QColor m_correctColor;
  QColor m_errorColor = QColor(255, 0, 0);
  double m_min = 0.0;
  double m_max = 0.0;
  double m_increment = 1.0;
};

class TPelorValueEdit : public TPelorCustomValueEdit
{
public:
  using TPelorCustomValueEdit::TPelorCustomValueEdit;
};
