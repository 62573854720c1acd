#pragma once
// Small pieces the hole editor's tabs and the new-hole wizard share.
#include <QString>

class QToolButton;
class QWidget;

// A number typed by the user, "." as decimal separator; NaN (a missing value) for a text that is
// not a number.
double NumberOfText(const QString &aText);
// A tool button that shows its caption as text.
QToolButton *TextToolButton(const QString &aCaption, QWidget *aParent);
