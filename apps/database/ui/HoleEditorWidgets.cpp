/*
 * Turns typed text into a finite number or NaN, and builds tool buttons that show only a caption.
 */
#include "HoleEditorWidgets.h"

#include "NumberText.h"

#include <QToolButton>

#include <cmath>

double NumberOfText(const QString &aText)
{
  double value = std::nan("");
  // Infinity becomes NaN as well, so callers need a single test.
  if (!numtext::tryParseFloat(aText, value) || !std::isfinite(value))
    return std::nan("");
  return value;
}

QToolButton *TextToolButton(const QString &aCaption, QWidget *aParent)
{
  auto *button = new QToolButton(aParent);
  button->setText(aCaption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}
