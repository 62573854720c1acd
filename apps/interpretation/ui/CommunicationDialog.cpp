/*
 * Builds a form from the stored online settings, keeps its classification controls in step with
 * "Don't classify", and checks the entries on OK. The constructor copies OnlineSettings() into the
 * widgets before it connects their signals, so filling the form triggers none of the handlers. On
 * OK, btnExecuteClick gathers the widgets into a fresh TOnlineSettings and lets OnlineSettingsOK
 * judge it; the dialog is accepted only when that returns an empty text. The layer thickness also
 * lives in Macro5IniSettings(), and the two selection buttons refresh the field from there.
 */
#include "CommunicationDialog.h"

#include "ChannelShiftDialogs.h"
#include "EvaluationsDialog.h"
#include "FloatEdit.h"
#include "SondrelMainWindow.h"

#include "Classification.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "Macro5IniSettings.h"
#include "OnlineSettings.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmCommunication::TfrmCommunication(TSondrelMainWindow &window) : QDialog(&window), m_window(window)
{
  setObjectName(QStringLiteral("frmCommunication"));
  setWindowTitle(QStringLiteral("Interpretation online settings"));
  const TOnlineSettings &s = OnlineSettings();
  // The dialog is the parent of each box and frees it; the object name lets a box be found with
  // findChild.
  const auto check = [this](const char *name, const QString &text, bool on) {
    auto *box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
  };
  m_cbClass = check("cbClass", QStringLiteral("Don't classify"), s.DontClassify);
  m_cbOrder = check("cbOrder", QStringLiteral("Eliminate thin layers first"), s.ThinLayersFirst);
  m_cbMacro1 = check("cbMacro1", QStringLiteral("M1 - copy channels 1,2,3"), s.RunMacro1);
  m_cbMacro2 = check("cbMacro2", QStringLiteral("M2 - smooth qc and fs"), s.RunMacro2);
  m_cbMacro4 = check("cbMacro4", QStringLiteral("M4 - depth correction"), s.RunMacro4);
  m_cbMacro6 = check("cbMacro6", QStringLiteral("M6"), false);
  m_edClass = new QLineEdit(this);
  m_edClass->setObjectName(QStringLiteral("edClass"));
  m_edClass->setReadOnly(true);
  m_edFL = new TFloatEdit(this);
  m_edFL->setObjectName(QStringLiteral("edFL"));
  // A density is never negative: the minus key is not taken.
  m_edFL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_edFL));
  m_edFL->SetValue(s.FirstLayerDensity);
  m_fedLayer = new TFloatEdit(this);
  m_fedLayer->setObjectName(QStringLiteral("fedLayer"));
  m_fedLayer->SetValue(s.MinLayerThickness);
  auto *u2 = new QGroupBox(QStringLiteral("Channel u2 missing:"), this);
  auto *u2Layout = new QVBoxLayout(u2);
  auto *u2Group = new QButtonGroup(this);
  const char *u2Items[] = {"Skip", "u2 = 0", "u2 = Uh"};
  // The index of a button is its U2Mode value, so "u2 = Uh" stands for mode 2. btnExecuteClick
  // relies on the same order when it reads the choice back.
  for (int i = 0; i < 3; ++i) {
    m_rgU2[i] = new QRadioButton(QString::fromLatin1(u2Items[i]), u2);
    m_rgU2[i]->setObjectName(QStringLiteral("rgU2%1").arg(i));
    u2Group->addButton(m_rgU2[i], i);
    u2Layout->addWidget(m_rgU2[i]);
  }
  // The clamp keeps a stored mode outside the array from being used as an index: 5 checks button
  // 2, -1 checks button 0.
  m_rgU2[std::clamp(s.U2Mode, 0, 2)]->setChecked(true);
  m_btnClass = new QPushButton(QStringLiteral("Select classification"), this);
  m_btnClass->setObjectName(QStringLiteral("btnClass"));
  m_btnEval = new QPushButton(QStringLiteral("Select evaluations"), this);
  m_btnEval->setObjectName(QStringLiteral("btnEval"));
  auto *layerLabel = new QLabel(QStringLiteral("Minimum layer thickness:"), this);
  auto *layerUnit = new QLabel(QStringLiteral("[m]"), this);
  m_layerLabel = layerLabel;
  m_layerUnit = layerUnit;

  auto *grid = new QGridLayout;
  grid->addWidget(m_cbClass, 0, 0);
  grid->addWidget(m_btnClass, 1, 0);
  grid->addWidget(m_edClass, 1, 1, 1, 2);
  grid->addWidget(m_btnEval, 2, 0);
  grid->addWidget(layerLabel, 3, 0);
  grid->addWidget(m_fedLayer, 3, 1);
  grid->addWidget(layerUnit, 3, 2);
  grid->addWidget(m_cbOrder, 4, 0, 1, 3);
  grid->addWidget(m_cbMacro1, 5, 0, 1, 3);
  grid->addWidget(m_cbMacro2, 6, 0, 1, 3);
  grid->addWidget(m_cbMacro4, 7, 0, 1, 3);
  grid->addWidget(m_cbMacro6, 8, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Predrilled soil density:"), this), 9, 0);
  grid->addWidget(m_edFL, 9, 1);
  grid->addWidget(new QLabel(QStringLiteral("[kN/m³]"), this), 9, 2);
  grid->addWidget(u2, 10, 0, 1, 3);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnExecute"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(box);
  // Called by hand because the box got its state before toggled was connected. Without this, a
  // dialog opened with "Don't classify" ticked would show its classification controls enabled.
  classChanged();

  connect(m_cbClass, &QCheckBox::toggled, this, [this] { classChanged(); });
  // Ticking M4 opens its settings, which stand whatever this dialog ends with.
  connect(m_cbMacro4, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      ShowDepthCorrection(this);
  });
  connect(m_btnEval, &QPushButton::clicked, this, [this] {
    ShowEvaluations(nullptr, this);
    m_fedLayer->SetValue(Macro5IniSettings().MinimumLayer);
  });
  connect(m_btnClass, &QPushButton::clicked, this, [this] {
    // The typed thickness is stored first, so the refill below brings it back unless
    // UstawMetodeKlass() has changed it.
    Macro5IniSettings().MinimumLayer = m_fedLayer->Value();
    m_window.UstawMetodeKlass();
    // Without a list or a chosen method the name field keeps its text.
    if (const TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr)
      m_edClass->setText(method->ClassificationName());
    m_fedLayer->SetValue(Macro5IniSettings().MinimumLayer);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnExecuteClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Disabled widgets keep their values, so btnExecuteClick still reads the thickness and the
// thin-layer option when classification is off.
void TfrmCommunication::classChanged()
{
  const bool classify = !m_cbClass->isChecked();
  // The casts give the braced list a single element type; it could not be deduced from the mixed
  // pointer types.
  for (QWidget *w : {static_cast<QWidget *>(m_btnClass), static_cast<QWidget *>(m_btnEval), m_layerLabel,
                     static_cast<QWidget *>(m_fedLayer), m_layerUnit, static_cast<QWidget *>(m_cbOrder)})
    w->setEnabled(classify);
}

// A refusal is shown and the dialog stays open with its entries, so the user can correct them and
// press OK again.
void TfrmCommunication::btnExecuteClick()
{
  TOnlineSettings proposed;
  proposed.DontClassify = m_cbClass->isChecked();
  proposed.ThinLayersFirst = m_cbOrder->isChecked();
  proposed.RunMacro1 = m_cbMacro1->isChecked();
  proposed.RunMacro2 = m_cbMacro2->isChecked();
  proposed.RunMacro4 = m_cbMacro4->isChecked();
  proposed.FirstLayerDensity = m_edFL->Value();
  for (int i = 0; i < 3; ++i)
    if (m_rgU2[i]->isChecked())
      proposed.U2Mode = i;
  proposed.MinLayerThickness = m_fedLayer->Value();
  // The check gets null when no test is open, so that it is not handed the shell's test object in
  // that state.
  TDaneSondowania *test = m_window.Shell().TestOpen() ? &m_window.Shell().Test() : nullptr;
  if (const QString refusal = OnlineSettingsOK(proposed, test); !refusal.isEmpty()) {
    ui::showMessage(refusal);
    return;
  }
  accept();
}
