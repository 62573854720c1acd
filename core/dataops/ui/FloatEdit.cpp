/*
 * Holds a number behind a line edit: SetValue stores the value and its text together, Value
 * compares against that text, and clamp, run when editing ends, writes through SetValue so both
 * stay in step.
 */
#include "FloatEdit.h"

#include <cmath>
#include <limits>

TFloatEdit::TFloatEdit(QWidget *parent)
    : QLineEdit(parent), m_min(std::numeric_limits<double>::quiet_NaN()), m_max(m_min), m_value(m_min)
{
  connect(this, &QLineEdit::editingFinished, this, [this] { clamp(); });
}

double TFloatEdit::Value() const
{
  // The text shows two decimals of the value set: the value itself counts until the user types.
  if (text() == m_shown)
    return m_value;
  bool ok = false;
  const double v = text().trimmed().toDouble(&ok);
  return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

void TFloatEdit::SetValue(double value)
{
  m_value = value;
  // A value of 2.346 shows as 2.35, and Value() still returns 2.346. NaN empties the field.
  m_shown = std::isnan(value) ? QString() : QString::number(value, 'f', 2);
  setText(m_shown);
}

void TFloatEdit::SetLimits(double minimum, double maximum)
{
  m_min = minimum;
  m_max = maximum;
}

void TFloatEdit::clamp()
{
  const double v = Value();
  if (std::isnan(v) || std::isnan(m_min) || std::isnan(m_max) || m_min > m_max)
    return;
  if (v < m_min)
    SetValue(m_min);
  else if (v > m_max)
    SetValue(m_max);
}
