/*
 * Provides three modal forms: one joins a lower test onto the open one, one changes the
 * predrilling depth and one asks for a single number. The first two collect text, pass it to a
 * worker function and stay open with a message while that worker returns a refusal; an empty
 * refusal closes them as accepted. The append form works in metres inside and converts to feet
 * only at its edit fields. The number form checks itself while the user types and can be left only
 * through OK.
 */
#include "AppendPredrillingDialogs.h"

#include "AppendTest.h"
#include "CPT_CFG.h"
#include "DataOpsSupport.h"
#include "DialogSupport.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "Predrilling.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
constexpr double kFoot = 0.3048;

// Accepts a comma or a dot, so "1,5" and "1.5" both give 1.5. Blank or unreadable text sets ok to
// false and returns 0, so callers must look at ok before using the number.
double ParseNumber(const QString &text, bool &ok)
{
  return QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
}
} // namespace

std::function<QString(const QString &, const QStringList &)> &TestFileChooser()
{
  // A function-local static returned by reference: assigning to it replaces the chooser for all
  // later calls.
  static std::function<QString(const QString &, const QStringList &)> chooser =
      [](const QString &caption, const QStringList &filters) {
        // Two semicolons are the separator Qt expects between file filters.
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, QString(),
                                            filters.join(QStringLiteral(";;")));
      };
  return chooser;
}

// Append ------------------------------------------------------------------------------------------

TAppendDlg::TAppendDlg(TDaneSondowania *upper, QWidget *parent)
    : QDialog(parent), m_upper(upper), m_lower(std::make_unique<TDaneSondowania>(GlobalTestRecordContext()))
{
  setObjectName(QStringLiteral("AppendDlg"));
  setWindowTitle(QStringLiteral("Append CPT File"));
  // Must be set before the labels and fields are built, since Shown reads it to pick the unit.
  m_feet = GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
  const QString unit = m_feet ? QStringLiteral("[ft]") : QStringLiteral("[m]");
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  const auto edit = [this](const char *name) {
    auto *field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    return field;
  };
  m_upperTo = edit("edUpperTo");
  m_lowerFrom = edit("edLowerFrom");
  m_lowerTo = edit("edLowerTo");
  grid->addWidget(new QLabel(QStringLiteral("Upper file"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("From %1    %2").arg(unit, Shown(0)), this), 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("To %1").arg(unit), this), 2, 0);
  grid->addWidget(m_upperTo, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Lower file"), this), 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("From %1").arg(unit), this), 4, 0);
  grid->addWidget(m_lowerFrom, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("To %1").arg(unit), this), 5, 0);
  grid->addWidget(m_lowerTo, 5, 1);
  layout->addLayout(grid);
  auto *buttons = new QHBoxLayout;
  m_loadUpper = new QPushButton(QStringLiteral("Load upper file"), this);
  m_loadUpper->setObjectName(QStringLiteral("btnLoadUpper"));
  // Appending needs an open test; the button is kept, without a test to load into.
  m_loadUpper->setEnabled(false);
  auto *loadLower = new QPushButton(QStringLiteral("Load lower file"), this);
  loadLower->setObjectName(QStringLiteral("btnLoadLower"));
  connect(loadLower, &QPushButton::clicked, this, [this] { btnLoadLowerClick(); });
  buttons->addWidget(m_loadUpper);
  buttons->addWidget(loadLower);
  layout->addLayout(buttons);
  m_ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("IDOK"));
  m_ok->setEnabled(upper != nullptr);
  connect(m_ok, &QPushButton::clicked, this, [this] { IDOKClick(); });
  // The upper part is proposed in full, down to the depth of its last reading. A test without
  // readings, or with a depth that is not finite there, gives 0.
  const double upperTo = upper && upper->Count() > 0 ? upper->Glebokosc()->Get(upper->Count() - 1) : 0.0;
  m_upperTo->setText(Shown(std::isfinite(upperTo) ? upperTo : 0.0));
  m_lowerFrom->setText(Shown(0));
  m_lowerTo->setText(Shown(0));
}

// In feet mode 3.048 m is shown as "10.00".
QString TAppendDlg::Shown(double metres) const
{
  return QString::number(m_feet ? metres / kFoot : metres, 'f', 2);
}

// Inverse of Shown, except that the text carries two decimals: a depth that went through a field
// comes back rounded to 0.01 of the displayed unit, which is about 3 mm in feet mode.
double TAppendDlg::Metres(const QLineEdit *edit, bool &ok) const
{
  const double shown = ParseNumber(edit->text(), ok);
  return m_feet ? shown * kFoot : shown;
}

void TAppendDlg::btnLoadLowerClick()
{
  m_lowerFrom->setText(Shown(0));
  m_lowerTo->setText(Shown(0));
  // An empty chooser function is treated like a cancelled choice.
  const QString file = TestFileChooser()
                           ? TestFileChooser()(QStringLiteral("Load lower file"),
                                               {QStringLiteral("CPT files (*.CPD *.XCPD *.XCPDX *.cpd *.xcpd *.xcpdx)"),
                                                QStringLiteral("Geotech (*.CPT *.cpt)")})
                           : QString();
  if (file.isEmpty())
    return;
  // The file is read into a fresh record that replaces m_lower only after a successful load, so a
  // failed one cannot leave a half-read test behind.
  auto lower = std::make_unique<TDaneSondowania>(GlobalTestRecordContext());
  if (!LoadLowerTest(*lower, file))
    return;
  m_lower = std::move(lower);
  m_lower->FileName = file;
  bool ok = false;
  // The proposed start depends on where the upper part ends, so it is worked out only with an open
  // upper test and a readable "To" field; otherwise it stays at 0.
  const double upperTo = Metres(m_upperTo, ok);
  if (m_upper && ok)
    m_lowerFrom->setText(Shown(DefaultLowerFrom(*m_upper, upperTo)));
  if (m_lower->Count() > 0)
    m_lowerTo->setText(Shown(m_lower->Glebokosc()->Get(m_lower->Count() - 1)));
}

void TAppendDlg::IDOKClick()
{
  if (!m_upper)
    return;
  // An unreadable field is passed on as NAN instead of the 0 that parsing returns, so AppendTestOK
  // can tell it from a typed 0.
  bool okT = false, okF = false, okL = false;
  const double t = Metres(m_upperTo, okT);
  const double f = Metres(m_lowerFrom, okF);
  const double l = Metres(m_lowerTo, okL);
  const QString refusal = AppendTestOK(*m_upper, *m_lower, okT ? t : NAN, okF ? f : NAN, okL ? l : NAN);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  accept();
}

// Predrilling -----------------------------------------------------------------------------------

TfrmPredrilling::TfrmPredrilling(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("frmPredrilling"));
  setWindowTitle(QStringLiteral("Predrilling"));
  auto *layout = new QVBoxLayout(this);
  // Header field 104 supplies both the unit and the current value; without a display unit the
  // labels fall back to m.
  const THeaderField *field = test.GetHeaderField(104);
  const QString unit = field && field->DisplayUnit ? field->DisplayUnit->Shortcut : QStringLiteral("m");
  const double shown = test.HeaderDisplay(104);
  // A zero or non-finite value is shown as blank, in the label as well as in the edit field.
  const QString current = std::isfinite(shown) && shown != 0 ? QString::number(shown, 'f', 2) : QString();
  m_current = new QLabel(QStringLiteral("Current predrilling value: %1 [%2]").arg(current, unit), this);
  m_current->setObjectName(QStringLiteral("lbCurrent"));
  layout->addWidget(m_current);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Enter new predrilling value:"), this));
  m_edit = new QLineEdit(current, this);
  m_edit->setObjectName(QStringLiteral("edPredrilling"));
  row->addWidget(m_edit);
  auto *unitLabel = new QLabel(QStringLiteral("[%1]").arg(unit), this);
  unitLabel->setObjectName(QStringLiteral("lbUnit"));
  row->addWidget(unitLabel);
  layout->addLayout(row);
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmPredrilling::btnOKClick()
{
  // m_changed is handed over here because accepting the dialog does not by itself mean that
  // anything moved; EditPredrilling checks both.
  const QString refusal = PredrillingDialogOK(m_test, m_edit->text(), m_changed);
  if (!refusal.isEmpty()) {
    ::ui::showMessage(refusal);
    return;
  }
  accept();
}

// Value form --------------------------------------------------------------------------------------

TfrmGetValue::TfrmGetValue(const QString &caption, const QString &prompt, const QString &value, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmGetValue"));
  setWindowTitle(caption);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(prompt, this));
  m_value = new QLineEdit(value, this);
  m_value->setObjectName(QStringLiteral("edValue"));
  layout->addWidget(m_value);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  m_ok->setDefault(true);
  layout->addWidget(m_ok);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  // The signal reports only later edits, so Validate is also called once by hand for the initial
  // text. That call needs m_ok and m_value to exist already.
  connect(m_value, &QLineEdit::textChanged, this, [this] { Validate(); });
  Validate();
}

void TfrmGetValue::Validate()
{
  // Blank text fails to parse, so it is tested separately. "0", "-2" and "abc" disable the button,
  // while "18,5" enables it.
  bool ok = false;
  const double value = ParseNumber(m_value->text(), ok);
  m_ok->setEnabled(m_value->text().trimmed().isEmpty() || (ok && value > 0));
}

bool AskValueWithForm(const QString &caption, const QString &prompt, QString &text)
{
  TfrmGetValue form(caption, prompt, text, QApplication::activeWindow());
  // The result of exec is not needed: reject does nothing, so the form ends through accept. The
  // text handed back may still be blank, and the caller has to deal with that.
  form.exec();
  text = form.Value()->text();
  return true;
}

// Show routines ---------------------------------------------------------------------------------

bool ShowAppendTest(TDaneSondowania *upper, QWidget *parent)
{
  TAppendDlg dialog(upper, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditPredrilling(TDaneSondowania *test, QWidget *parent)
{
  if (!test)
    return false;
  TfrmPredrilling dialog(*test, parent);
  // Pressing OK without a change gives false, just like cancelling.
  return dialog.exec() == QDialog::Accepted && dialog.Changed();
}
