/*
 * Lets the user tick the evaluations to run and pick one internal evaluation, then hands the
 * choice to EvaluationsOK, which either accepts it or returns the text of a refusal. List row i
 * stands for evaluation i of ListaOcen throughout, so the rows must not be sorted or filtered.
 * Ticking a row also ticks what TickWithRequired adds, and verify removes the ticks of evaluations
 * that VerifySelectedEvaluations deselects. The code changes ticks itself in several places and
 * raises m_filling meanwhile, because each change signals back into rowChanged. The info and
 * settings buttons open further dialogs on top of this one.
 */
#include "EvaluationsDialog.h"
#include "SoilAttributesDialog.h"

#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "Eval.h"
#include "EvalParametersDialog.h"
#include "EvaluationOptionsDialog.h"
#include "SecondLevelSettingsDialogs.h"
#include "Robertson2016SettingsDialog.h"
#include "InterpretationRun.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

TOceniajDlg::TOceniajDlg(TDaneSondowania *test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("OceniajDlg"));
  setWindowTitle(QStringLiteral("Evaluations"));
  // Style 2 is per depth and 1 per soil; without a test the dialog falls back to 1.
  m_style = test && test->EvalParameterType == epDepth ? 2 : 1;

  m_lbxOceny = new QListWidget(this);
  m_lbxOceny->setObjectName(QStringLiteral("lbxOceny"));
  m_lbxOceny->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_btnInfo = new QPushButton(QStringLiteral("Method info"), this);
  m_btnInfo->setObjectName(QStringLiteral("btnInfo"));
  // Stays disabled until a row is clicked, since btnInfoClick works on the highlighted rows.
  m_btnInfo->setEnabled(false);
  m_btnSettings = new QPushButton(QStringLiteral("Settings"), this);
  m_btnSettings->setObjectName(QStringLiteral("btnSettings"));

  auto *internal = new QGroupBox(QStringLiteral("Internal evaluations:"), this);
  m_rbInternalNone = new QRadioButton(QStringLiteral("None"), internal);
  m_rbInternalNone->setObjectName(QStringLiteral("rbInternalNone"));
  m_rbInternal1 = new QRadioButton(QStringLiteral("Soil strength and relative density"), internal);
  m_rbInternal1->setObjectName(QStringLiteral("rbInternal1"));
  m_rbInternal11 = new QRadioButton(QStringLiteral("British Standard BS 5930:1999."), internal);
  m_rbInternal11->setObjectName(QStringLiteral("rbInternal11"));
  m_rbInternal12 = new QRadioButton(
      QStringLiteral("Field Description of Soil and Rock by NZ Geotechnical Society Inc, 2005\n"
                     "(equivalent to Australian Standard AS1726:1993)."),
      internal);
  m_rbInternal12->setObjectName(QStringLiteral("rbInternal12"));
  m_rbInternal2 = new QRadioButton(QStringLiteral("Soil Behaviour Type by Robertson (2016)"), internal);
  m_rbInternal2->setObjectName(QStringLiteral("rbInternal2"));
  // The five radio buttons share one parent, and Qt would treat them as a single exclusive set.
  // Two groups keep the main choice apart from the standard chosen beneath rbInternal1; without
  // them, picking a standard would clear rbInternal1.
  auto *outer = new QButtonGroup(this);
  outer->addButton(m_rbInternalNone);
  outer->addButton(m_rbInternal1);
  outer->addButton(m_rbInternal2);
  auto *inner = new QButtonGroup(this);
  inner->addButton(m_rbInternal11);
  inner->addButton(m_rbInternal12);
  m_btnInternalSettings = new QPushButton(QStringLiteral("Settings"), internal);
  m_btnInternalSettings->setObjectName(QStringLiteral("btnInternalSettings"));
  m_btnInternalEvalInfo = new QPushButton(QStringLiteral("Method info"), internal);
  m_btnInternalEvalInfo->setObjectName(QStringLiteral("btnInternalEvalInfo"));
  auto *internalLayout = new QGridLayout(internal);
  internalLayout->addWidget(m_rbInternalNone, 0, 0, 1, 2);
  internalLayout->addWidget(m_rbInternal1, 1, 0, 1, 2);
  internalLayout->addWidget(m_rbInternal11, 2, 1);
  internalLayout->addWidget(m_rbInternal12, 3, 1);
  internalLayout->addWidget(m_rbInternal2, 4, 0, 1, 2);
  internalLayout->addWidget(m_btnInternalSettings, 0, 2);
  internalLayout->addWidget(m_btnInternalEvalInfo, 1, 2);
  // An otherwise empty column 0 indents the two standards, which start in column 1, under the main
  // choices.
  internalLayout->setColumnMinimumWidth(0, 20);

  // Parameters per soil or per depth: kept hidden, as the parameters are set elsewhere.
  m_external = new QGroupBox(QStringLiteral("External parameters:"), this);
  m_external->setObjectName(QStringLiteral("gbExternal"));
  m_rbVSS = new QRadioButton(QStringLiteral("vs. Soil"), m_external);
  m_rbVSS->setObjectName(QStringLiteral("rbVSS"));
  m_rbVSD = new QRadioButton(
      test && test->DepthStyle == dsLength ? QStringLiteral("vs. Length") : QStringLiteral("vs. Depth"), m_external);
  m_rbVSD->setObjectName(QStringLiteral("rbVSD"));
  m_btnSetSoil = new QPushButton(QStringLiteral("Set"), m_external);
  m_btnSetSoil->setObjectName(QStringLiteral("btnSetSoil"));
  m_btnSetDepth = new QPushButton(QStringLiteral("Set"), m_external);
  m_btnSetDepth->setObjectName(QStringLiteral("btnSetDepth"));
  auto *externalLayout = new QGridLayout(m_external);
  externalLayout->addWidget(m_rbVSS, 0, 0);
  externalLayout->addWidget(m_btnSetSoil, 0, 1);
  externalLayout->addWidget(m_rbVSD, 1, 0);
  externalLayout->addWidget(m_btnSetDepth, 1, 1);
  m_external->setVisible(false);
  (m_style == 2 ? m_rbVSD : m_rbVSS)->setChecked(true);
  // Only the Set button of the style in force is usable; styleChosen keeps this so when the style
  // changes.
  m_btnSetSoil->setEnabled(m_style == 1);
  m_btnSetDepth->setEnabled(m_style == 2);

  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("OKBtn"));
  m_ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));

  auto *side = new QVBoxLayout;
  side->addWidget(m_btnInfo);
  side->addWidget(m_btnSettings);
  side->addStretch();
  auto *top = new QHBoxLayout;
  top->addWidget(m_lbxOceny, 1);
  top->addLayout(side);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(internal);
  layout->addWidget(m_external);
  layout->addLayout(buttons);
  resize(640, 560);

  // Restores the internal evaluation chosen earlier. The two standards need both their own button
  // and rbInternal1, as InternalChoice reads the pair.
  switch (InterpretationSwitches().SelectedInternalMethod) {
  case ieBS5930:
    m_rbInternal1->setChecked(true);
    m_rbInternal11->setChecked(true);
    break;
  case ieNewZealand:
    m_rbInternal1->setChecked(true);
    m_rbInternal12->setChecked(true);
    break;
  case ieRobertson2016:
    m_rbInternal2->setChecked(true);
    break;
  default:
    m_rbInternalNone->setChecked(true);
  }
  // One standard is ticked even when another main choice is in force. Otherwise a user who then
  // picks rbInternal1 would have neither standard set, and InternalChoice would return ieNone.
  if (!m_rbInternal11->isChecked() && !m_rbInternal12->isChecked())
    m_rbInternal11->setChecked(true);
  // Called by hand because setChecked does not raise the buttonClicked signal that normally leads
  // here.
  internalChanged();

  m_filling = true;
  if (ListaOcen) {
    QStringList names;
    ListaOcen->FillNameList(&names);
    // Stops at the shorter of the two lists, so that each row has both a name and an evaluation.
    for (int i = 0; i < ListaOcen->Count() && i < names.size(); ++i) {
      auto *item = new QListWidgetItem(names.at(i), m_lbxOceny);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(ListaOcen->Get(i)->Selected ? Qt::Checked : Qt::Unchecked);
    }
  }
  m_filling = false;

  // Connected only after the list is filled, so the stored selection appears as it is and
  // TickWithRequired adds nothing while the dialog opens.
  connect(m_lbxOceny, &QListWidget::itemChanged, this,
          [this](QListWidgetItem *item) { rowChanged(m_lbxOceny->row(item)); });
  connect(m_lbxOceny, &QListWidget::itemClicked, this, [this] { m_btnInfo->setEnabled(true); });
  connect(m_lbxOceny, &QListWidget::itemDoubleClicked, this, [this] { btnInfoClick(); });
  connect(m_btnInfo, &QPushButton::clicked, this, [this] { btnInfoClick(); });
  connect(m_btnSettings, &QPushButton::clicked, this, [this] { ShowEvaluationOptions(this); });
  // Only the main group is watched: switching between the two standards does not alter which
  // buttons are enabled.
  connect(outer, &QButtonGroup::buttonClicked, this, [this] { internalChanged(); });
  connect(m_btnInternalSettings, &QPushButton::clicked, this, [this] { btnInternalSettingsClick(); });
  connect(m_btnInternalEvalInfo, &QPushButton::clicked, this, [this] {
    if (m_rbInternal1->isChecked())
      ShowEvaluationInfo(1, true, this);
  });
  // Changing the style calls verify at once, because the check of the selected evaluations takes
  // the style as an input.
  const auto styleChosen = [this](int style) {
    m_style = style;
    m_btnSetSoil->setEnabled(style == 1);
    m_btnSetDepth->setEnabled(style == 2);
    verify();
  };
  // The handler is captured by value, since it is a local of the constructor and must outlive it.
  connect(m_rbVSS, &QRadioButton::clicked, this, [styleChosen] { styleChosen(1); });
  connect(m_rbVSD, &QRadioButton::clicked, this, [styleChosen] { styleChosen(2); });
  // The parameters may have changed in the window just closed, so the selection is checked again.
  connect(m_btnSetSoil, &QPushButton::clicked, this, [this] {
    ShowSoilAttributes(this);
    verify();
  });
  connect(m_btnSetDepth, &QPushButton::clicked, this, [this] {
    if (m_test)
      ShowEvalParametersByDepth(*m_test, this);
    verify();
  });
  connect(m_ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The main choice decides first, and the standards count only under rbInternal1. With rbInternal2
// and rbInternal11 both ticked, the usual state for that choice, the result is ieRobertson2016.
int TOceniajDlg::InternalChoice() const
{
  if (m_rbInternal1->isChecked())
    return m_rbInternal11->isChecked() ? ieBS5930 : m_rbInternal12->isChecked() ? ieNewZealand : ieNone;
  return m_rbInternal2->isChecked() ? ieRobertson2016 : ieNone;
}

// Brings the enabled state in line with the main choice: settings and info need some internal
// evaluation, the two standards need rbInternal1. The standards keep their tick while disabled, so
// the earlier pick returns with rbInternal1.
void TOceniajDlg::internalChanged()
{
  const bool none = m_rbInternalNone->isChecked();
  m_btnInternalSettings->setEnabled(!none);
  m_btnInternalEvalInfo->setEnabled(!none);
  m_rbInternal11->setEnabled(m_rbInternal1->isChecked());
  m_rbInternal12->setEnabled(m_rbInternal1->isChecked());
}

// Reacts to a row being ticked by ticking the rows it requires as well. If row 3 is ticked and
// TickWithRequired also marks row 0, both end up ticked. Clearing a tick returns early, so the
// rows added for it stay as they are.
void TOceniajDlg::rowChanged(int row)
{
  if (m_filling || row < 0 || m_lbxOceny->item(row)->checkState() != Qt::Checked)
    return;
  std::vector<bool> checked;
  for (int i = 0; i < m_lbxOceny->count(); ++i)
    checked.push_back(m_lbxOceny->item(i)->checkState() == Qt::Checked);
  TickWithRequired(checked, row);
  // Each setCheckState that changes a row raises itemChanged and would enter this method again;
  // the flag makes those nested calls return at once.
  m_filling = true;
  for (int i = 0; i < m_lbxOceny->count(); ++i)
    if (checked[size_t(i)])
      m_lbxOceny->item(i)->setCheckState(Qt::Checked);
  m_filling = false;
}

// Works in three steps whose order matters: the ticks are copied into Selected,
// VerifySelectedEvaluations checks them for the current style, and rows whose evaluation is no
// longer selected lose their tick. Without the first step, the check would run on an old selection
// and the last step could clear ticks just made.
void TOceniajDlg::verify()
{
  // The hidden parameter group works on the evaluations themselves, as its Set buttons do.
  if (!ListaOcen)
    return;
  for (int i = 0; i < ListaOcen->Count() && i < m_lbxOceny->count(); ++i)
    ListaOcen->Get(i)->Selected = m_lbxOceny->item(i)->checkState() == Qt::Checked;
  VerifySelectedEvaluations(m_style, m_test);
  m_filling = true;
  for (int i = 0; i < ListaOcen->Count() && i < m_lbxOceny->count(); ++i)
    if (!ListaOcen->Get(i)->Selected)
      m_lbxOceny->item(i)->setCheckState(Qt::Unchecked);
  m_filling = false;
}

// Goes by the highlighted rows, not the ticked ones. With several highlighted, their pictures open
// one after another, each when the previous window is closed. The picture is looked up by the
// evaluation's Number, which need not equal its row.
void TOceniajDlg::btnInfoClick()
{
  if (!ListaOcen)
    return;
  for (int i = 0; i < m_lbxOceny->count() && i < ListaOcen->Count(); ++i)
    if (m_lbxOceny->item(i)->isSelected())
      ShowEvaluationInfo(ListaOcen->Get(i)->Number, false, this);
}

// Opens the settings of the internal evaluation the buttons show now, before OK has confirmed it.
// With ieNone there is nothing to open.
void TOceniajDlg::btnInternalSettingsClick()
{
  switch (InternalChoice()) {
  case ieBS5930:
    ShowLancelmaSettings(this);
    break;
  case ieNewZealand:
    ShowNewZealandSettings(this);
    break;
  case ieRobertson2016:
    ShowRobertson2016Level2Settings(m_test, this);
    break;
  default:
    break;
  }
}

// Collects ticks, internal evaluation and parameter style into one choice and lets EvaluationsOK
// judge it. An empty answer closes the dialog as accepted; any other text is shown to the user.
void TOceniajDlg::OKBtnClick()
{
  TEvaluationChoice choice;
  for (int i = 0; i < m_lbxOceny->count(); ++i)
    choice.Checked.push_back(m_lbxOceny->item(i)->checkState() == Qt::Checked);
  choice.InternalMethod = InternalChoice();
  choice.ParameterStyle = m_style;
  int row = -1;
  const QString refusal = EvaluationsOK(choice, m_test, &row);
  // The ticks are read back from the choice after the call, so a row marked there shows its tick
  // even when the dialog stays open. Ticks are only added here, none are removed.
  m_filling = true;
  for (int i = 0; i < m_lbxOceny->count() && i < int(choice.Checked.size()); ++i)
    if (choice.Checked[size_t(i)])
      m_lbxOceny->item(i)->setCheckState(Qt::Checked);
  m_filling = false;
  if (refusal.isEmpty()) {
    accept();
    return;
  }
  // With no evaluations to choose from the user could not correct anything, so the dialog closes
  // as rejected after the warning.
  if (!ListaOcen || ListaOcen->Count() == 0) {
    ui::showWarning(refusal);
    reject();
    return;
  }
  ui::showMessage(refusal);
  // A refusal tied to one evaluation gives its row, which becomes current so the user sees where
  // to act; row stays -1 when none is named.
  if (row >= 0) {
    m_lbxOceny->setCurrentRow(row);
    m_lbxOceny->setFocus();
  }
}

// The test may be null: the constructor checks for it before reading its style and depth settings.
bool ShowEvaluations(TDaneSondowania *test, QWidget *parent)
{
  TOceniajDlg dialog(test, parent);
  return dialog.exec() == QDialog::Accepted;
}

TOcenaInfoDlg::TOcenaInfoDlg(const QString &pictureFile, QWidget *parent)
    : TPictureInfoDlg(pictureFile, QStringLiteral("Info"), false, parent)
{
  setObjectName(QStringLiteral("OcenaInfoDlg"));
}

// An evaluation is identified by number and internal flag together, so internal evaluation 1 and
// ordinary evaluation 1 are looked up separately. The second check has to wait until the window
// exists, because the window itself reports whether it holds a picture; without one it is
// destroyed unshown.
void ShowEvaluationInfo(int number, bool internal, QWidget *parent)
{
  const QString file = EvaluationInfoFile(number, internal, ProgramFolder());
  if (file.isEmpty())
    return;
  TOcenaInfoDlg dialog(file, parent);
  if (dialog.HasPicture())
    dialog.exec();
}
