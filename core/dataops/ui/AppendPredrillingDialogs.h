#pragma once
// "Append CPT File", "Predrilling" and the value form that asks the first-layer unit weight.
#include "DaneSondowania.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

// Picks a file to read; empty when the user cancels. A file dialog unless replaced (tests script
// it); the filters are file-dialog filters.
std::function<QString(const QString &caption, const QStringList &filters)> &TestFileChooser();

class TAppendDlg : public QDialog
{
public:
  // upper: the open test; nullptr when none is open (nothing can be appended then).
  explicit TAppendDlg(TDaneSondowania *upper, QWidget *parent = nullptr);
  QLineEdit *UpperTo() const { return m_upperTo; }
  QLineEdit *LowerFrom() const { return m_lowerFrom; }
  QLineEdit *LowerTo() const { return m_lowerTo; }
  QPushButton *LoadUpper() const { return m_loadUpper; }
  QPushButton *OKButton() const { return m_ok; }
  const TDaneSondowania &Lower() const { return *m_lower; }
  void btnLoadLowerClick();
  void IDOKClick();

private:
  double Metres(const QLineEdit *edit, bool &ok) const;
  QString Shown(double metres) const;

  TDaneSondowania *m_upper;
  std::unique_ptr<TDaneSondowania> m_lower;
  bool m_feet = false;
  QLineEdit *m_upperTo = nullptr;
  QLineEdit *m_lowerFrom = nullptr;
  QLineEdit *m_lowerTo = nullptr;
  QPushButton *m_loadUpper = nullptr;
  QPushButton *m_ok = nullptr;
};

class TfrmPredrilling : public QDialog
{
public:
  explicit TfrmPredrilling(TDaneSondowania &test, QWidget *parent = nullptr);
  QLineEdit *Predrilling() const { return m_edit; }
  QLabel *Current() const { return m_current; }
  bool Changed() const { return m_changed; }
  void btnOKClick();

private:
  TDaneSondowania &m_test;
  QLineEdit *m_edit = nullptr;
  QLabel *m_current = nullptr;
  bool m_changed = false;
};

// "First layer density": a value form with OK only, no close box; OK is enabled for a value above
// 0 or an empty field.
class TfrmGetValue : public QDialog
{
public:
  TfrmGetValue(const QString &caption, const QString &prompt, const QString &value, QWidget *parent = nullptr);
  QLineEdit *Value() const { return m_value; }
  QPushButton *OKButton() const { return m_ok; }
  void reject() override {} // no way out but OK

private:
  void Validate();

  QLineEdit *m_value = nullptr;
  QPushButton *m_ok = nullptr;
};

// True when confirmed (the test then changed).
bool ShowAppendTest(TDaneSondowania *upper, QWidget *parent = nullptr);
// Macro M6: true when the depths moved.
bool EditPredrilling(TDaneSondowania *test, QWidget *parent = nullptr);
// Asks through TfrmGetValue: what start-up plugs into FirstLayerDensityInput.
bool AskValueWithForm(const QString &caption, const QString &prompt, QString &text);
