#pragma once
// Small modal input boxes built at run time: a title, a wrapped prompt, one edit, OK and Cancel.
// OK stays disabled while the entry is not acceptable, so the caller only ever gets a valid value.
#include <QString>
#include <functional>
#include <set>

class QWidget;

// The character classes a text box may be limited to. aoAZ implies both cases of A to Z, and
// aoLetters implies aoAZ.
enum TAllowOnlyOption {
  aoCapitalAZ,
  aoSmallAZ,
  aoAZ,
  aoLetters,
  aoDigits,
  aoSpace,
  aoPeriod,
  aoComma,
  aoSemicolon,
  aoHyphenMinus,
  aoPlus,
  aoUnderscore,
  aoAsterisk
};
using TAllowOnlyOptions = std::set<TAllowOnlyOption>;
using TInputVerifierFunc = std::function<bool(const QString &text)>;
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TMultiInputBox
{
public:
  // Each returns true, and writes the value back, only when the box is closed with OK.
  static bool TextInputBox(QWidget *owner, const QString &title, const QString &prompt, QString &value,
                           TEditCharCase charCase, bool allowEmptyString, const TAllowOnlyOptions &allowOnly);
  static bool TextInputBoxEx(QWidget *owner, const QString &title, const QString &prompt, QString &value,
                             TEditCharCase charCase, const TInputVerifierFunc &verifier);
  static bool CharInputBox(QWidget *owner, const QString &title, const QString &prompt, QChar &value,
                           TEditCharCase charCase, const TAllowOnlyOptions &allowOnly);
  static bool NumInputBox(QWidget *owner, const QString &title, const QString &prompt, int &value, int min,
                          int max);
  static bool FloatInputBox(QWidget *owner, const QString &title, const QString &prompt, double &value,
                            double min, double max);

  // Whether one character belongs to one of the allowed classes.
  static bool CharAllowed(QChar c, const TAllowOnlyOptions &allowOnly);
  static bool TextAllowed(const QString &text, const TAllowOnlyOptions &allowOnly);
};
