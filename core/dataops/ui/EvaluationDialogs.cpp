/*
 * Builds the modal dialogs in which the user edits the settings of evaluations 3, 4, 16, 32 and
 * 38. Each constructor fills its widgets from the evaluation or test it is given and hands the OK
 * button to a handler, which can keep the dialog open when the input is not usable. Most handlers
 * write straight into the evaluation through the stored reference, so that object must outlive the
 * dialog. The TDialogEvalSettings methods at the end run one dialog each and turn its outcome into
 * a return value. Button ids, item data and row numbers carry the meaning of a choice, so the
 * filling and the reading code must stay in step.
 */
#include "EvaluationDialogs.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "Eval.h"
#include "NumberText.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Gives nullptr when no configuration is loaded, so callers need a fallback caption for that case.
const TCPTChannelSettings *channelSettings(int channel)
{
  return GlobalCFG ? GlobalCFG->ChannelsSettings.GetByNumber(channel) : nullptr;
}

// Only Cancel is connected here. OK is returned unconnected, because its accept role alone does
// not close the dialog: the caller decides whether a click accepts, validates first or stays open.
QPushButton *addButtons(QDialog *dialog, QBoxLayout *layout, const QString &okName, const QString &cancelName)
{
  auto *buttons = new QDialogButtonBox(dialog);
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok->setObjectName(okName);
  cancel->setObjectName(cancelName);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return ok;
}

QString classificationCaption(const TClassification *method)
{
  return QStringLiteral("Classification by %1").arg(method ? method->ClassificationName() : QString());
}

} // namespace

// Evaluation 3 ------------------------------------------------------------------------------------

TfrmEval3::TfrmEval3(TEval3 &eval, QWidget *parent) : QDialog(parent), m_eval(eval)
{
  setObjectName(QStringLiteral("frmEval3"));
  setWindowTitle(QStringLiteral("OCR Table"));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(TEval3::MaxRows, 3, this);
  m_grid->setObjectName(QStringLiteral("grOCR"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Depth [m]"), QStringLiteral("OCR")});
  m_grid->verticalHeader()->hide();
  for (int row = 0; row < TEval3::MaxRows; ++row) {
    auto *number = new QTableWidgetItem(QString::number(row + 1));
    // Enabled without the editable flag, so the row number can't be overwritten.
    number->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, 0, number);
    // Depth and OCR cells get empty items up front: QTableWidget returns a null item for a cell
    // that was never set, and Rows() reads the text of each cell without a check.
    m_grid->setItem(row, 1, new QTableWidgetItem());
    m_grid->setItem(row, 2, new QTableWidgetItem());
  }
  layout->addWidget(m_grid);
  QPushButton *ok = addButtons(this, layout, QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  resize(320, 480);
}

// Returns the raw texts of all MaxRows rows in grid order, blank ones included. Nothing is parsed
// or dropped here; ApplyTable() decides whether the texts are acceptable.
std::vector<std::pair<QString, QString>> TfrmEval3::Rows() const
{
  std::vector<std::pair<QString, QString>> rows;
  for (int row = 0; row < TEval3::MaxRows; ++row)
    rows.emplace_back(m_grid->item(row, 1)->text(), m_grid->item(row, 2)->text());
  return rows;
}

void TfrmEval3::OKBtnClick()
{
  // The profile is written here so that a bad cell keeps the table open for correction.
  if (m_eval.ApplyTable(Rows()))
    accept();
}

// Evaluation 4 ------------------------------------------------------------------------------------

TfrmEval4Settings::TfrmEval4Settings(TEval4 &eval, QWidget *parent) : QDialog(parent), m_eval(eval)
{
  setObjectName(QStringLiteral("frmEval4Settings"));
  setWindowTitle(QStringLiteral("Settings"));
  auto *layout = new QVBoxLayout(this);
  auto *box = new QGroupBox(QStringLiteral("Select source of cone factor parameter"), this);
  box->setObjectName(QStringLiteral("rgConeFactorSource"));
  auto *boxLayout = new QVBoxLayout(box);
  m_group = new QButtonGroup(this);
  // The caption names the channel as the configuration does; without settings for it the quotes
  // stay empty.
  const auto channelItem = [](int channel) {
    const TCPTChannelSettings *settings = channelSettings(channel);
    return QStringLiteral("Get from channel \"%1\"").arg(settings ? settings->Name : QString());
  };
  const QString captions[3] = {QStringLiteral("Get from soil parameter"), channelItem(119), channelItem(120)};
  // The index serves as array position, button id and source value at once: 0 is the soil
  // parameter, 1 channel 119, 2 channel 120. btnOKClick() casts the id back to TConeFactorSource,
  // so the captions must keep the order of that enumeration.
  for (int i = 0; i < 3; ++i) {
    m_items[size_t(i)] = new QRadioButton(captions[i], box);
    m_group->addButton(m_items[size_t(i)], i);
    boxLayout->addWidget(m_items[size_t(i)]);
  }
  // The current source is used directly as an index, so it has to lie between 0 and 2.
  m_items[size_t(eval.NkSource())]->setChecked(true);
  layout->addWidget(box);
  m_ok = addButtons(this, layout, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
  // The source can be confirmed only while the evaluation list exists and holds evaluation 4;
  // otherwise the dialog can just be cancelled.
  m_ok->setEnabled(ListaOcen && ListaOcen->GetByEvalNumber(4) != nullptr);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmEval4Settings::btnOKClick()
{
  // checkedId() is -1 when no button is checked; max() turns that into 0, the soil parameter.
  m_eval.SetNkSource(TConeFactorSource(std::max(0, m_group->checkedId())));
  accept();
}

// Evaluation 32 -----------------------------------------------------------------------------------

TfrmEval32SelectVs::TfrmEval32SelectVs(const TDaneSondowania &test, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmEval32SelectVs"));
  setWindowTitle(QStringLiteral("Select channel"));
  auto *layout = new QVBoxLayout(this);
  auto *box = new QGroupBox(QStringLiteral("Select Vs source channel:"), this);
  box->setObjectName(QStringLiteral("rgChannelList"));
  auto *boxLayout = new QVBoxLayout(box);
  m_group = new QButtonGroup(this);
  // Here the button id is the channel number itself, not the position in the list, so Chosen() can
  // return it without a lookup.
  for (size_t i = 0; i < Eval32VsChannels.size(); ++i) {
    const int channel = Eval32VsChannels[i];
    const TCPTChannelSettings *settings = channelSettings(channel);
    m_items[i] = new QRadioButton(
        settings ? settings->GetDisplayString(cdName, udShort, false) : QStringLiteral("Channel %1").arg(channel), box);
    // Channels the test doesn't have stay visible but can't be picked.
    m_items[i]->setEnabled(test.ParamExists(channel));
    m_group->addButton(m_items[i], channel);
    boxLayout->addWidget(m_items[i]);
  }
  layout->addWidget(box);
  m_ok = addButtons(this, layout, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
  // No channel is preselected, so OK stays disabled until one is clicked. An accepted dialog
  // therefore has a channel to return.
  m_ok->setEnabled(false);
  connect(m_group, &QButtonGroup::idClicked, this, [this] { m_ok->setEnabled(Chosen() >= 0); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Gives the channel number of the checked button, or -1 while none is checked.
int TfrmEval32SelectVs::Chosen() const
{
  return m_group->checkedId();
}

// Evaluation 16 -----------------------------------------------------------------------------------

TfrmEval16::TfrmEval16(TEval16 &eval, const QString &configFile, QWidget *parent)
    : QDialog(parent), m_eval(eval), m_configFile(configFile)
{
  setObjectName(QStringLiteral("frmEval16"));
  setWindowTitle(QStringLiteral("Deformation modulus Es"));
  auto *layout = new QVBoxLayout(this);
  auto *classRow = new QHBoxLayout;
  classRow->addWidget(new QLabel(QStringLiteral("Classification method:"), this));
  auto *current = new QLabel(classificationCaption(eval.Classification()), this);
  current->setObjectName(QStringLiteral("lCurrentClass"));
  classRow->addWidget(current, 1);
  layout->addLayout(classRow);

  auto *groups = new QGridLayout;
  for (int g = 0; g < TEval16::GroupCount; ++g) {
    auto *box = new QGroupBox(TEval16::GroupCaption(g), this);
    auto *grid = new QGridLayout(box);
    for (int c = 0; c < TEval16::CoefficientCount(g); ++c) {
      // Groups 2 and 5 have one coefficient per qc range, so their captions name the range. The
      // list for group 2 has three entries, so its CoefficientCount() must not exceed 3.
      QString caption = QStringLiteral("N = ");
      if (g == 2)
        caption = QStringList{QStringLiteral("qc < 0.7 MPa"), QStringLiteral("0.7 MPa < qc < 2 MPa"),
                              QStringLiteral("qc > 2 MPa")}[c] +
                  QStringLiteral("  N = ");
      else if (g == 5)
        caption = (c == 0 ? QStringLiteral("qc < 2 MPa") : QStringLiteral("qc > 2 MPa")) + QStringLiteral("  N = ");
      grid->addWidget(new QLabel(caption, box), c, 0);
      auto *edit = new QDoubleSpinBox(box);
      // Coefficient() finds the edit again by this name, so the pattern must be the same in both
      // places.
      edit->setObjectName(QStringLiteral("edCoeff_%1_%2").arg(g).arg(c));
      // The spin box rounds to two decimals: a stored 0.004 shows as 0.00 and is then read back as
      // zero by OkBClick().
      edit->setDecimals(2);
      // Without a wider range the default of 0 to 99.99 would clamp negative and large
      // coefficients.
      edit->setRange(-1e6, 1e6);
      grid->addWidget(edit, c, 1);
    }
    const int row = TEval16::CoefficientCount(g);
    grid->addWidget(new QLabel(QStringLiteral("Selected:"), box), row, 0);
    m_selected[size_t(g)] = new QLabel(box);
    m_selected[size_t(g)]->setObjectName(QStringLiteral("lSel%1").arg(g));
    grid->addWidget(m_selected[size_t(g)], row, 1);
    m_setSoils[size_t(g)] = new QPushButton(QStringLiteral("Set soil types"), box);
    m_setSoils[size_t(g)]->setProperty("tag", g);
    grid->addWidget(m_setSoils[size_t(g)], row + 1, 0, 1, 2);
    connect(m_setSoils[size_t(g)], &QPushButton::clicked, this, [this, g] { SetSoils(g); });
    // Two boxes per row: group 3 lands in row 1, column 1.
    groups->addWidget(box, g / 2, g % 2);
  }
  layout->addLayout(groups);
  QPushButton *ok = addButtons(this, layout, QStringLiteral("OkB"), QStringLiteral("CancelB"));
  connect(ok, &QPushButton::clicked, this, [this] { OkBClick(); });
  // Has to come after the loop, since it writes to the edits and labels created there.
  FillSettings();
}

// Searches the group boxes too, as findChild() is recursive. The result is null when the group has
// no coefficient with that index.
QDoubleSpinBox *TfrmEval16::Coefficient(int group, int index) const
{
  return findChild<QDoubleSpinBox *>(QStringLiteral("edCoeff_%1_%2").arg(group).arg(index));
}

// Lists the soil indexes as stored, counted from 0: a set of 0 and 3 reads "0, 3".
void TfrmEval16::UpdateSelectedCaption(int group)
{
  QStringList numbers;
  for (int soil : m_eval.Parameters[size_t(group)].Soils)
    numbers << QString::number(soil);
  m_selected[size_t(group)]->setText(numbers.join(QStringLiteral(", ")));
}

void TfrmEval16::FillSettings()
{
  // Loading comes first, because the captions and edits below are filled from the evaluation's
  // parameters.
  m_eval.LoadFromXML(m_configFile);
  for (int g = 0; g < TEval16::GroupCount; ++g) {
    UpdateSelectedCaption(g);
    const std::vector<double> &stored = m_eval.Parameters[size_t(g)].Coefficients;
    // The edits follow the group's rule; a file that stored another count fills what it holds.
    for (int c = 0; c < TEval16::CoefficientCount(g); ++c)
      if (QDoubleSpinBox *edit = Coefficient(g, c))
        edit->setValue(size_t(c) < stored.size() ? stored[size_t(c)] : 0.0);
  }
}

void TfrmEval16::SetSoils(int group)
{
  // The group indexes Parameters and the label array, so an out-of-range value is turned away.
  if (group < 0 || group >= TEval16::GroupCount)
    return;
  // The soil dialog puts the new set into the evaluation itself on its OK, so only the caption has
  // to follow here. The next soil dialog then already sees these soils as taken.
  TSoilSelF dialog(m_eval, group, this);
  if (dialog.exec() == QDialog::Accepted)
    UpdateSelectedCaption(group);
}

void TfrmEval16::OkBClick()
{
  std::vector<std::vector<double>> coefficients(TEval16::GroupCount);
  QDoubleSpinBox *refused = nullptr;
  for (int g = 0; g < TEval16::GroupCount; ++g)
    for (int c = 0; c < TEval16::CoefficientCount(g); ++c) {
      QDoubleSpinBox *edit = Coefficient(g, c);
      const double value = edit ? edit->value() : 0.0;
      // Remembers the first zero coefficient of a group that has soils, to put the focus there
      // later. A zero in a group without soils doesn't count: if group 0 is empty and group 1
      // holds soil 2, a zero in both marks the edit of group 1.
      if (!refused && value == 0 && !m_eval.Parameters[size_t(g)].Soils.empty())
        refused = edit;
      coefficients[size_t(g)].push_back(value);
    }
  // The evaluation gives the one warning and keeps what came before the refused edit.
  if (!m_eval.AcceptCoefficients(coefficients)) {
    if (refused)
      refused->setFocus();
    return;
  }
  // Reached only once the coefficients are accepted, so a refused entry doesn't get to the file.
  m_eval.SaveToXML(m_configFile);
  accept();
}

TSoilSelF::TSoilSelF(TEval16 &eval, int group, QWidget *parent) : QDialog(parent), m_eval(eval), m_group(group)
{
  setObjectName(QStringLiteral("SoilSelF"));
  setWindowTitle(QStringLiteral("Soil types"));
  auto *layout = new QVBoxLayout(this);
  auto *classRow = new QHBoxLayout;
  classRow->addWidget(new QLabel(QStringLiteral("Classification method:"), this));
  auto *name = new QLabel(classificationCaption(eval.Classification()), this);
  name->setObjectName(QStringLiteral("MNT"));
  classRow->addWidget(name, 1);
  layout->addLayout(classRow);
  layout->addWidget(new QLabel(QStringLiteral("Select soils:"), this));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("SoilTCh"));
  const TClassification *method = eval.Classification();
  // Finds the first group whose set contains the soil, or -1 when it is free.
  const auto heldBy = [&](int soil) {
    for (int g = 0; g < TEval16::GroupCount; ++g) {
      const std::vector<int> &soils = eval.Parameters[size_t(g)].Soils;
      if (std::find(soils.begin(), soils.end(), soil) != soils.end())
        return g;
    }
    return -1;
  };
  // One item per soil of the classification, in its order, so the list row equals the soil index;
  // OKClick() depends on that. Without a method the list stays empty.
  for (int soil = 0; method && soil < method->SoilCount(); ++soil) {
    const TClassificationSoil *s = method->Soils().Get(soil);
    auto *item = new QListWidgetItem(s ? s->Name : QString(), m_list);
    const int owner = heldBy(soil);
    // Keeps a soil from being picked for two groups. If group 1 holds soil 4, the dialog for group
    // 0 shows it greyed and unchecked, the one for group 1 shows it checked, and a free soil is
    // open to both.
    const bool enabled = owner < 0 || owner == group;
    item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsUserCheckable);
    item->setCheckState(enabled && owner == group ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(m_list);
  QPushButton *ok = addButtons(this, layout, QStringLiteral("OKBtn"), QStringLiteral("CancelBtn"));
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
}

void TSoilSelF::OKClick()
{
  std::vector<int> soils;
  for (int soil = 0; soil < m_list->count(); ++soil) {
    const QListWidgetItem *item = m_list->item(soil);
    // Greyed soils belong to another group and are left out whatever their check state.
    if ((item->flags() & Qt::ItemIsEnabled) && item->checkState() == Qt::Checked)
      soils.push_back(soil);
  }
  // Replaces the group's whole set, in ascending order; unchecked soils thereby become free for
  // other groups.
  m_eval.Parameters[size_t(m_group)].Soils = soils;
  accept();
}

// Evaluation 38 -----------------------------------------------------------------------------------

namespace
{
constexpr int kMethodColumn = 3;

// Each item carries its enumeration value as data. With the "not set" entry in front, list
// positions differ between the two kinds of box, so selections go through findData() and
// currentData() instead of the index. The loop counts through the values, so ilNotSet must come
// before the others and ilGlinyPiaszczyste must stay last.
void fillMethods(QComboBox *box, bool withNotSet)
{
  for (int m = withNotSet ? ilNotSet : ilGlinySoliflukcyjne; m <= ilGlinyPiaszczyste; ++m)
    box->addItem(LiquidityIndexMethodName(TLiquidityIdexCalculationMethod(m)), m);
}
} // namespace

TfrmEval38Settings::TfrmEval38Settings(TEval38 &eval, QWidget *parent) : QDialog(parent), m_eval(eval)
{
  setObjectName(QStringLiteral("frmEval38Settings"));
  setWindowTitle(QStringLiteral("Settings"));
  auto *layout = new QVBoxLayout(this);
  auto *modeBox = new QGroupBox(QStringLiteral("Calculation mode:"), this);
  modeBox->setObjectName(QStringLiteral("rgCalculationMode"));
  auto *modeLayout = new QHBoxLayout(modeBox);
  m_modes = new QButtonGroup(this);
  m_simple = new QRadioButton(QStringLiteral("simple"), modeBox);
  m_advanced = new QRadioButton(QStringLiteral("advanced"), modeBox);
  // The ids are the mode values, which lets the stored mode select its button and checkedId() give
  // the mode back.
  m_modes->addButton(m_simple, ilCalcMethodSiple);
  m_modes->addButton(m_advanced, ilCalcMethodAdv);
  modeLayout->addWidget(m_simple);
  modeLayout->addWidget(m_advanced);
  layout->addWidget(modeBox);

  auto *methodRow = new QHBoxLayout;
  m_methodLabel = new QLabel(QStringLiteral("Select calculation method:"), this);
  m_method = new QComboBox(this);
  m_method->setObjectName(QStringLiteral("cbSelectSimpleCalcMethod"));
  fillMethods(m_method, false);
  methodRow->addWidget(m_methodLabel);
  methodRow->addWidget(m_method, 1);
  layout->addLayout(methodRow);

  // Without a test or a soil bar the table simply has no rows.
  const TSoilBar *bar = eval.Dane() ? eval.Dane()->SoilBar() : nullptr;
  const int layers = bar ? bar->Count() : 0;
  m_grid = new QTableWidget(layers, 4, this);
  m_grid->setObjectName(QStringLiteral("grSoilBar"));
  m_grid->setHorizontalHeaderLabels({QStringLiteral("Top [m]"), QStringLiteral("Bottom [m]"), QStringLiteral("Layer"),
                                     QStringLiteral("Calculation method")});
  m_grid->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < layers; ++row) {
    const TClassificationLayer *layer = bar->Get(row);
    const QString cells[3] = {numtext::formatFixed(layer->Top, 2), numtext::formatFixed(layer->Bottom(), 2),
                              layer->Opis};
    for (int column = 0; column < 3; ++column) {
      auto *item = new QTableWidgetItem(cells[column]);
      item->setFlags(Qt::ItemIsEnabled);
      m_grid->setItem(row, column, item);
    }
    auto *methods = new QComboBox(m_grid);
    fillMethods(methods, true);
    // Settings belong to layers by position: entry n goes with layer n of the soil bar. A layer
    // without an entry shows "not set".
    const TEval38LayerSettings *entry = eval.SoilBarSettings ? eval.SoilBarSettings->Get(row) : nullptr;
    methods->setCurrentIndex(methods->findData(int(entry ? entry->FCalcMethod : ilNotSet)));
    m_grid->setCellWidget(row, kMethodColumn, methods);
  }
  layout->addWidget(m_grid);

  // button() returns null for a stored mode that has no button; no mode is then checked, and
  // btnOKClick() asks for one.
  if (QAbstractButton *mode = m_modes->button(eval.CalculationMode))
    mode->setChecked(true);
  const int method = m_method->findData(int(eval.CalculationMethod));
  // A stored method that is not in the list, such as "not set", falls back to ilGlinyPiaszczyste.
  m_method->setCurrentIndex(method >= 0 ? method : m_method->findData(int(ilGlinyPiaszczyste)));
  connect(m_modes, &QButtonGroup::idClicked, this, [this] { rgCalculationModeClick(); });
  // idClicked comes only from user clicks, not from setChecked() above, so the initial enabled
  // state has to be set by a direct call.
  rgCalculationModeClick();

  QPushButton *ok = addButtons(this, layout, QStringLiteral("btnOK"), QStringLiteral("btnCancel"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  resize(560, 420);
}

// Null when the row has no combo box, which btnOKClick() checks for.
QComboBox *TfrmEval38Settings::LayerMethod(int layer) const
{
  return qobject_cast<QComboBox *>(m_grid->cellWidget(layer, kMethodColumn));
}

// Advanced mode opens the per-layer table, simple mode the single method box; the other one is
// greyed but keeps its selection.
void TfrmEval38Settings::rgCalculationModeClick()
{
  const int mode = m_modes->checkedId();
  m_grid->setEnabled(mode == ilCalcMethodAdv);
  m_method->setEnabled(mode == ilCalcMethodSiple);
  m_methodLabel->setEnabled(mode == ilCalcMethodSiple);
}

void TfrmEval38Settings::btnOKClick()
{
  // Both checks run before anything is written, so a refused OK leaves the evaluation as it was.
  const int mode = m_modes->checkedId();
  if (mode < 0) {
    ui::showWarning(QStringLiteral("Select calculation mode"));
    m_simple->setFocus();
    return;
  }
  if (mode == ilCalcMethodSiple && m_method->currentIndex() < 0) {
    ui::showWarning(QStringLiteral("Select calculation method"));
    m_method->setFocus();
    return;
  }
  m_eval.CalculationMode = TLiquidityIdexCalculationMode(mode);
  // The single method and the layer methods are both stored whatever the mode, so choices made for
  // one mode survive working in the other.
  if (m_method->currentIndex() >= 0)
    m_eval.CalculationMethod = TLiquidityIdexCalculationMethod(m_method->currentData().toInt());
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    // Rows without a matching settings entry are skipped; no entry is created for them.
    TEval38LayerSettings *entry = m_eval.SoilBarSettings ? m_eval.SoilBarSettings->Get(row) : nullptr;
    if (QComboBox *methods = LayerMethod(row); entry && methods)
      entry->FCalcMethod = TLiquidityIdexCalculationMethod(methods->currentData().toInt());
  }
  accept();
}

// The settings object ------------------------------------------------------------------------------

bool TDialogEvalSettings::OCRTable(TEval3 &eval, std::vector<std::pair<QString, QString>> &rows)
{
  TfrmEval3 dialog(eval, m_parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The closed dialog still holds its grid, so the texts can be read after exec(). On cancel the
  // caller's rows stay untouched.
  rows = dialog.Rows();
  return true;
}

// The chosen source is already in the evaluation when this returns; the result only tells whether
// OK was pressed.
bool TDialogEvalSettings::Eval4Settings(TEval4 &eval)
{
  TfrmEval4Settings dialog(eval, m_parent);
  return dialog.exec() == QDialog::Accepted;
}

bool TDialogEvalSettings::Eval16Settings(TEval16 &eval, const QString &configFile)
{
  TfrmEval16 dialog(eval, configFile, m_parent);
  return dialog.exec() == QDialog::Accepted;
}

// Returns the channel number, or -1 on cancel. The test is only read, to see which channels it
// has.
int TDialogEvalSettings::SelectVsChannel(const TDaneSondowania &test)
{
  TfrmEval32SelectVs dialog(test, m_parent);
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

bool TDialogEvalSettings::Eval38Settings(TEval38 &eval)
{
  TfrmEval38Settings dialog(eval, m_parent);
  return dialog.exec() == QDialog::Accepted;
}
