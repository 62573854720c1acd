/*
 * Edits one layer of a test's soil column in a modal dialog. The constructor takes the starting
 * values from LayerEditValues, fills the widgets, bounds the depths by the neighbouring layers,
 * and only then connects the signals. From then on the handlers keep the thickness in step with
 * the two depths, and each parameter's value cell in step with its default box. On OK, Edit()
 * gathers the widgets back into a TLayerEdit and EditLayerOK accepts or refuses it; a refusal
 * keeps the dialog open. The parameter grid is filled and read back by one column order, which
 * m_parameterIDs holds.
 */
#include "EditLayerDialog.h"

#include "DefaultValueCell.h"
#include "FloatEdit.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "DictionaryValues.h"
#include "EnumTexts.h"
#include "GlobalObjects.h"
#include "SoilBar.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

QString depthText(double v)
{
  return QString::asprintf("%.2f[m]", v);
}

// Index 0 is reserved for "Not assigned", which Edit() turns back into an empty string. With a
// null list it is the sole entry.
void fillSymbols(QComboBox *box, const TLayerSymbols *list, const QString &current)
{
  box->addItem(QStringLiteral("Not assigned"));
  for (int i = 0; list && i < list->Count(); ++i)
    box->addItem(list->Get(i)->Symbol);
  box->setCurrentIndex(0);
  // The search starts past the reserved entry and ignores case, so a stored "iia" selects "IIa". A
  // symbol that the list lacks leaves "Not assigned" selected.
  for (int i = 1; !current.isEmpty() && i < box->count(); ++i)
    if (box->itemText(i).compare(current, Qt::CaseInsensitive) == 0)
      box->setCurrentIndex(i);
}

// A null layer still gets its box, with blank labels, so the first and last layers keep the same
// layout.
QGroupBox *neighbourBox(const QString &title, const TClassificationLayer *layer, QLabel **topLabel,
                        QWidget *parent)
{
  auto *box = new QGroupBox(title, parent);
  auto *form = new QFormLayout(box);
  auto *top = new QLabel(layer ? depthText(layer->Top) : QString(), box);
  form->addRow(QStringLiteral("Top:"), top);
  form->addRow(QStringLiteral("Bottom:"), new QLabel(layer ? depthText(layer->Bottom()) : QString(), box));
  form->addRow(QStringLiteral("Thickness:"), new QLabel(layer ? depthText(layer->Thickness) : QString(), box));
  form->addRow(QStringLiteral("Description:"), new QLabel(layer ? layer->Opis : QString(), box));
  *topLabel = top;
  return box;
}

} // namespace

// The widgets are filled before any handler is connected, so setting them triggers nothing. What a
// handler would have done must be done here directly, such as the first updateParameterCell calls.
TfrmEditLayerProperties::TfrmEditLayerProperties(TDaneSondowania &test, int layerIndex, QWidget *parent)
    : QDialog(parent), m_test(test), m_layerIndex(layerIndex)
{
  setObjectName(QStringLiteral("frmEditLayerProperties"));
  setWindowTitle(QStringLiteral("Edit layer"));
  const TSoilBar *bar = test.SoilBar();
  const TClassificationLayer *layer = bar ? bar->Get(layerIndex) : nullptr;
  // The first and last layers ask for an index outside the column here. A null result marks the
  // missing neighbour and locks the matching depth field below.
  const TClassificationLayer *above = bar ? bar->Get(layerIndex - 1) : nullptr;
  const TClassificationLayer *below = bar ? bar->Get(layerIndex + 1) : nullptr;
  const TClassification *method = SoilBarClassification(test);
  m_hole = method && method->Number() == 99;
  const TLayerEdit values = LayerEditValues(test, layerIndex);
  // The least thickness that the depth limits below leave to a layer next to the moved boundary.
  const double h = ReadingInterval(test);

  m_edTop = new TFloatEdit(this);
  m_edTop->setObjectName(QStringLiteral("edTop"));
  m_edBottom = new TFloatEdit(this);
  m_edBottom->setObjectName(QStringLiteral("edBottom"));
  m_edThickness = new TFloatEdit(this);
  m_edThickness->setObjectName(QStringLiteral("edThickness"));
  m_edDescription = new QLineEdit(this);
  m_edDescription->setObjectName(QStringLiteral("edDescription"));
  m_edTop->setEnabled(above != nullptr);
  m_edBottom->setEnabled(below != nullptr);
  // A boundary may move into the neighbours but must leave each of them at least h. With layers at
  // 1-2, 2-3 and 3-4 m and h = 0.02, the top may run from 1.02 to 3.98. Without a layer below,
  // this layer's own bottom is the upper limit.
  if (layer && above)
    m_edTop->SetLimits(above->Top + h, below ? below->Bottom() - h : layer->Bottom());
  if (layer && below)
    m_edBottom->SetLimits(above ? above->Top + h : layer->Top + h, below->Bottom() - h);
  m_edTop->SetValue(values.Top);
  m_edBottom->SetValue(values.Bottom);
  m_edThickness->SetValue(values.Bottom - values.Top);
  m_edDescription->setText(values.Description);

  auto *showBox = new QGroupBox(QStringLiteral("Show description:"), this);
  auto *showLayout = new QHBoxLayout(showBox);
  m_rgShowDescription = new QButtonGroup(this);
  // The button id stands for the TLayerDescriptionMode value: the stored mode is cast to an id
  // here and Edit() casts the checked id back, so the order of these names must follow the
  // enumerators.
  const char *modes[] = {"auto", "always", "never"};
  for (int i = 0; i < 3; ++i) {
    auto *button = new QRadioButton(QString::fromLatin1(modes[i]), showBox);
    button->setObjectName(QStringLiteral("rgShowDescription%1").arg(i));
    m_rgShowDescription->addButton(button, i);
    showLayout->addWidget(button);
  }
  if (QAbstractButton *b = m_rgShowDescription->button(int(values.ShowDescription)))
    b->setChecked(true);

  m_cbSoilType = new QComboBox(this);
  m_cbSoilType->setObjectName(QStringLiteral("cbSoilType"));
  if (method) {
    for (int i = 0; i < method->Soils().Count(); ++i)
      m_cbSoilType->addItem(method->Soils().Get(i)->Name, method->Soils().Get(i)->Number);
    // The items carry the soil number as data, since it need not match the position in the list. A
    // number that the classification lacks clears the selection, and Edit() then reports -1.
    m_cbSoilType->setCurrentIndex(m_cbSoilType->findData(values.SoilNumber));
  } else {
    m_cbSoilType->setEnabled(false);
  }

  m_cbGeoEngeenerLayer = new QComboBox(this);
  m_cbGeoEngeenerLayer->setObjectName(QStringLiteral("cbGeoEngeenerLayer"));
  m_cbGeotechnicalLayer = new QComboBox(this);
  m_cbGeotechnicalLayer->setObjectName(QStringLiteral("cbGeotechnicalLayer"));
  // These point into the program-wide configuration, not at copies. Without a configuration both
  // are null, which leaves only "Not assigned" to choose and disables the "+" buttons.
  TLayerSymbols *geoEng = GlobalCFG ? &GlobalCFG->GeologicalEngeeneeringLayers : nullptr;
  TLayerSymbols *geoTech = GlobalCFG ? &GlobalCFG->GeoTechnicalLayers : nullptr;
  fillSymbols(m_cbGeoEngeenerLayer, geoEng, values.GeoEngSymbol);
  fillSymbols(m_cbGeotechnicalLayer, geoTech, values.GeoTechSymbol);
  m_btnEditGeoEngLayers = new QPushButton(QStringLiteral("+"), this);
  m_btnEditGeoEngLayers->setObjectName(QStringLiteral("btnEditGeoEngLayers"));
  m_btnEditGeoTechLayers = new QPushButton(QStringLiteral("+"), this);
  m_btnEditGeoTechLayers->setObjectName(QStringLiteral("btnEditGeoTechLayers"));
  m_btnEditGeoEngLayers->setEnabled(geoEng != nullptr);
  m_btnEditGeoTechLayers->setEnabled(geoTech != nullptr);

  // Rows 0 and 1 are headings, row 2 the values: a "Def" box and a value per parameter, then the
  // soil type.
  const int parameters = int(values.Parameters.size());
  // Each parameter takes two columns and the soil type the last two: three parameters make 8
  // columns, with the soil type in 6 and 7.
  m_grParameters = new QTableWidget(3, 2 * parameters + 2, this);
  m_grParameters->setObjectName(QStringLiteral("grParameters"));
  m_grParameters->horizontalHeader()->setVisible(false);
  m_grParameters->verticalHeader()->setVisible(false);
  const auto heading = [this](int row, int column, const QString &text) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    m_grParameters->setItem(row, column, item);
  };
  const auto defBox = [this](int column, bool checked) {
    auto *item = new QTableWidgetItem;
    // Without ItemIsUserCheckable the box still shows its state and Edit() can still read it, but
    // a click no longer changes it.
    item->setFlags(m_hole ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_grParameters->setItem(2, column, item);
  };
  for (int p = 0; p < parameters; ++p) {
    const TLayerParameterEdit &e = values.Parameters[size_t(p)];
    // Entry p of this list owns columns 2p and 2p + 1, and Edit() reads the grid back by the same
    // rule, so both must change together.
    m_parameterIDs.push_back(e.ID);
    const TBasicDictionaryValue *definition =
        GlobalSoilParameterDefinitions ? GlobalSoilParameterDefinitions->GetByID(e.ID) : nullptr;
    heading(0, 2 * p, definition ? definition->Shortcut() : QString::number(e.ID));
    m_grParameters->setSpan(0, 2 * p, 1, 2);
    heading(1, 2 * p, QStringLiteral("Def"));
    heading(1, 2 * p + 1, QStringLiteral("Value"));
    defBox(2 * p, e.Default);
    m_grParameters->setItem(2, 2 * p + 1, new QTableWidgetItem(e.Value));
    updateParameterCell(2 * p + 1);
  }
  const int typeColumn = 2 * parameters;
  heading(0, typeColumn, QStringLiteral("Soil type"));
  m_grParameters->setSpan(0, typeColumn, 1, 2);
  heading(1, typeColumn, QStringLiteral("Def"));
  heading(1, typeColumn + 1, QStringLiteral("Value"));
  defBox(typeColumn, values.DefaultSoilType);
  if (!method || m_hole)
    m_grParameters->item(2, typeColumn)->setFlags(Qt::ItemIsEnabled);
  m_soilTypeValue = new QComboBox(m_grParameters);
  m_soilTypeValue->setObjectName(QStringLiteral("cbSoilTypeValue"));
  for (int t = stUnknown; t <= stGravel; ++t)
    m_soilTypeValue->addItem(SoilTypeValueToString(TSoilTypeValue(t), true), t);
  // Selecting by the enum value works because the items were added in enum order; it needs
  // stUnknown to be 0 and no gaps up to stGravel.
  m_soilTypeValue->setCurrentIndex(int(values.SoilType));
  // This cell holds the combo box and no table item, so Edit() has to read the box and not the
  // grid.
  m_grParameters->setCellWidget(2, typeColumn + 1, m_soilTypeValue);
  m_soilTypeValue->setEnabled(!values.DefaultSoilType);
  m_grParameters->setMaximumHeight(m_grParameters->rowHeight(0) * 3 + 8);

  auto *form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("Top:"), this), 0, 0);
  form->addWidget(m_edTop, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("Bottom:"), this), 1, 0);
  form->addWidget(m_edBottom, 1, 1);
  form->addWidget(new QLabel(QStringLiteral("Thickness:"), this), 2, 0);
  form->addWidget(m_edThickness, 2, 1);
  form->addWidget(new QLabel(QStringLiteral("Soil:"), this), 3, 0);
  form->addWidget(m_cbSoilType, 3, 1);
  form->addWidget(new QLabel(QStringLiteral("Description:"), this), 4, 0);
  form->addWidget(m_edDescription, 4, 1);
  form->addWidget(new QLabel(QStringLiteral("Geological-engeenering layer:"), this), 5, 0);
  form->addWidget(m_cbGeoEngeenerLayer, 5, 1);
  form->addWidget(m_btnEditGeoEngLayers, 5, 2);
  form->addWidget(new QLabel(QStringLiteral("Geotechnical layer:"), this), 6, 0);
  form->addWidget(m_cbGeotechnicalLayer, 6, 1);
  form->addWidget(m_btnEditGeoTechLayers, 6, 2);
  auto *neighbours = new QHBoxLayout;
  neighbours->addWidget(neighbourBox(QStringLiteral("Layer above information:"), above, &m_aboveTop, this));
  neighbours->addWidget(neighbourBox(QStringLiteral("Layer below information:"), below, &m_belowTop, this));
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(showBox);
  layout->addLayout(neighbours);
  layout->addWidget(m_grParameters);
  layout->addWidget(box);

  // textEdited comes from typing only, not from text set by code, so thickness and depths can
  // update each other without looping. Top 2.00 and bottom 3.50 show a thickness of 1.50.
  const auto depthsChanged = [this] { m_edThickness->SetValue(m_edBottom->Value() - m_edTop->Value()); };
  connect(m_edTop, &QLineEdit::textEdited, this, depthsChanged);
  connect(m_edBottom, &QLineEdit::textEdited, this, depthsChanged);
  // Clamping on leaving a field changes its text without an edit: follow it as well.
  connect(m_edTop, &QLineEdit::editingFinished, this, depthsChanged);
  connect(m_edBottom, &QLineEdit::editingFinished, this, depthsChanged);
  connect(m_edThickness, &QLineEdit::textEdited, this,
          [this] { m_edBottom->SetValue(m_edTop->Value() + m_edThickness->Value()); });
  // activated comes only when the user picks an entry, so opening the dialog keeps a description
  // written by hand, while picking a soil replaces it with the soil's name.
  connect(m_cbSoilType, &QComboBox::activated, this,
          [this] { m_edDescription->setText(m_cbSoilType->currentText()); });
  connect(m_btnEditGeoEngLayers, &QPushButton::clicked, this, [this, geoEng] { addSymbol(geoEng, m_cbGeoEngeenerLayer); });
  connect(m_btnEditGeoTechLayers, &QPushButton::clicked, this,
          [this, geoTech] { addSymbol(geoTech, m_cbGeotechnicalLayer); });
  // Only the default boxes matter here, and they sit in the even columns of row 2. A change to a
  // value cell lands in an odd column and stops here, so updating that cell does not start another
  // round.
  connect(m_grParameters, &QTableWidget::itemChanged, this, [this, typeColumn](QTableWidgetItem *item) {
    if (item->row() != 2 || item->column() % 2 != 0)
      return;
    if (item->column() == typeColumn)
      m_soilTypeValue->setEnabled(item->checkState() != Qt::Checked);
    else
      updateParameterCell(item->column() + 1);
  });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmEditLayerProperties::updateParameterCell(int column)
{
  ShowDefaultValueCell(m_grParameters->item(2, column), m_grParameters->item(2, column - 1));
}

// A refusal or a null symbol leaves the box as it was. A new entry goes to the end, which keeps
// "Not assigned" at index 0, and is selected at once.
void TfrmEditLayerProperties::addSymbol(TLayerSymbols *list, QComboBox *box)
{
  TLayerSymbol *symbol = nullptr;
  if (!list || !list->AddNewSymbol(symbol) || !symbol)
    return;
  box->addItem(symbol->Symbol);
  box->setCurrentIndex(box->count() - 1);
}

TLayerEdit TfrmEditLayerProperties::Edit() const
{
  TLayerEdit edit;
  edit.Top = m_edTop->Value();
  edit.Bottom = m_edBottom->Value();
  edit.SoilNumber = m_cbSoilType->currentIndex() >= 0 ? m_cbSoilType->currentData().toInt() : -1;
  edit.Description = m_edDescription->text();
  // checkedId() is -1 when no button is checked; that becomes mode 0.
  edit.ShowDescription = TLayerDescriptionMode(std::max(0, m_rgShowDescription->checkedId()));
  edit.GeoEngSymbol = m_cbGeoEngeenerLayer->currentIndex() > 0 ? m_cbGeoEngeenerLayer->currentText() : QString();
  edit.GeoTechSymbol =
      m_cbGeotechnicalLayer->currentIndex() > 0 ? m_cbGeotechnicalLayer->currentText() : QString();
  for (size_t p = 0; p < m_parameterIDs.size(); ++p) {
    const int column = 2 * int(p);
    edit.Parameters.push_back({m_parameterIDs[p], m_grParameters->item(2, column)->checkState() == Qt::Checked,
                               m_grParameters->item(2, column + 1)->text()});
  }
  const int typeColumn = 2 * int(m_parameterIDs.size());
  edit.DefaultSoilType = m_grParameters->item(2, typeColumn)->checkState() == Qt::Checked;
  edit.SoilType = TSoilTypeValue(m_soilTypeValue->currentData().toInt());
  return edit;
}

void TfrmEditLayerProperties::btnOKClick()
{
  TLayerEdit edit = Edit();
  // The thickness field decides the bottom of the last layer, whose bottom field is off.
  if (!m_edBottom->isEnabled())
    edit.Bottom = edit.Top + m_edThickness->Value();
  // Ordering comparisons with NaN are false, so a range check could let it through; it is stopped
  // before EditLayerOK gets the values.
  if (std::isnan(edit.Top) || std::isnan(edit.Bottom)) {
    ui::showMessage(QStringLiteral("Top value cannot be greater than bottom value"));
    (m_edTop->isEnabled() ? m_edTop : m_edBottom)->setFocus();
    return;
  }
  const QString refusal = EditLayerOK(m_test, m_layerIndex, edit);
  if (refusal.isEmpty()) {
    accept();
    return;
  }
  ui::showMessage(refusal);
  // The refusal is recognised by how its text begins, so these beginnings must stay in step with
  // the messages of EditLayerOK. A disabled field cannot take the focus, hence the choice between
  // top and bottom. A text that matches none of them leads to the soil box.
  if (refusal.startsWith(QLatin1String("Top value")))
    (m_edTop->isEnabled() ? m_edTop : m_edBottom)->setFocus();
  else if (refusal.startsWith(QLatin1String("Thickness")))
    m_edThickness->setFocus();
  else if (refusal.startsWith(QLatin1String("Top layer")))
    m_edTop->setFocus();
  else if (refusal.startsWith(QLatin1String("Bottom layer")))
    m_edBottom->setFocus();
  else
    m_cbSoilType->setFocus();
}

// The constructor takes the test by reference, so a missing test, column or layer has to be turned
// away first.
bool EditLayerProperties(TDaneSondowania *test, int layerIndex, QWidget *parent)
{
  if (!test || !test->SoilBar() || !test->SoilBar()->Get(layerIndex))
    return false;
  TfrmEditLayerProperties dialog(*test, layerIndex, parent);
  return dialog.exec() == QDialog::Accepted;
}
