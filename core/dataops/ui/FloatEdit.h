#pragma once
// A number field that shows two decimals but keeps what was typed, and holds the value within its
// limits when the user leaves it.
#include <QLineEdit>

class TFloatEdit : public QLineEdit
{
public:
  explicit TFloatEdit(QWidget *parent = nullptr);
  // NaN when the text is no number.
  double Value() const;
  void SetValue(double value);
  // Limits apply while both are set; NaN for none.
  void SetLimits(double minimum, double maximum);
  double Minimum() const { return m_min; }
  double Maximum() const { return m_max; }

private:
  void clamp();

  double m_min;
  double m_max;
  double m_value;
  QString m_shown;
};
