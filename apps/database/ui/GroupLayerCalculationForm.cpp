/*
 * Runs a dialog that gathers holes from several projects and calculates characteristic values of
 * parameters for one geotechnical layer. Control flows downwards: a change of the selected holes
 * updates m_calculation, collectGeotechnicalLayers rebuilds the layer box from it, and
 * fillParameters rebuilds the grid for the chosen layer. m_geoLayerValues matches the layer box
 * and m_parameters the grid rows index by index, so each pair must be rebuilt together. Only
 * CalculateValues enables showing and saving, as both work on what m_calculation holds. The
 * functions at the end turn that data into a tree in a second window.
 */
#include "GroupLayerCalculationForm.h"

#include "BrevandSession.h"
#include "CharacteristicValues.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "Layers.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "Samples.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace
{

// The order is that of the source box in the grid, and the first entry is also the fallback for a
// parameter whose default source is not listed.
const std::pair<TParameterCharacteristicSource, const char *> DataSources[] = {
    {csFromExternalAndSamples, "Soil samples and external parameters"},
    {csFromSamples, "Soil samples"},
    {csFromExternal, "External parameters"},
};

QString parameterName(const TPropertyDefinition *aDefinition)
{
  // A null definition gives an empty name, which FillStatisticalData relies on.
  return aDefinition ? aDefinition->GetPropertyDisplayName(cdName, false, udNone) : QString();
}

} // namespace

TfrmGroupLayerParameterValuesStatistic::TfrmGroupLayerParameterValuesStatistic(TBrevandSession &aSession,
                                                                               QWidget *parent)
    : QDialog(parent), m_session(aSession)
{
  setObjectName("TfrmGroupLayerParameterValuesStatistic");
  setWindowTitle("Calculation of characteristic values of parameters for geotechnical layers");
  TTabulonGlobals &model = m_session.Model();
  // The store comes first because the calculation is built on it. It gets a function for making
  // holes, so that new ones come from the session.
  m_store = std::make_unique<TdbCharacteristicHoleStore>(m_session.Module(),
                                                         [this] { return m_session.NewHole(-1); });
  m_calculation = std::make_unique<TGroupLayerCalculation>(*m_store, *model.DBDictionaries);

  auto *holes = new QGroupBox("Holes", this);
  auto *available = new QGroupBox("Available", holes);
  m_projects = new QComboBox(available);
  m_projects->setObjectName("cbProjects");
  m_available = new QListWidget(available);
  m_available->setObjectName("lbAvailable");
  m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto *availableLayout = new QVBoxLayout(available);
  availableLayout->addWidget(new QLabel("Select project:", available));
  availableLayout->addWidget(m_projects);
  availableLayout->addWidget(m_available);
  auto *buttons = new QVBoxLayout;
  // Each call adds its button below the previous one, so the order of the four calls is the order
  // on screen.
  auto button = [this, buttons](const char *aName, const char *aText,
                                void (TfrmGroupLayerParameterValuesStatistic::*aSlot)()) {
    auto *b = new QPushButton(aText, this);
    b->setObjectName(aName);
    connect(b, &QPushButton::clicked, this, aSlot);
    buttons->addWidget(b);
    return b;
  };
  button("btnAdd", ">", &TfrmGroupLayerParameterValuesStatistic::AddSelected);
  button("btnAddAll", ">>", &TfrmGroupLayerParameterValuesStatistic::AddAll);
  button("btnRemoveAll", "<<", &TfrmGroupLayerParameterValuesStatistic::RemoveAll);
  button("btnRemove", "<", &TfrmGroupLayerParameterValuesStatistic::RemoveSelected);
  auto *selected = new QGroupBox("Selected", holes);
  m_selected = new QListWidget(selected);
  m_selected->setObjectName("lbSelected");
  m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
  (new QVBoxLayout(selected))->addWidget(m_selected);
  auto *holesLayout = new QHBoxLayout(holes);
  holesLayout->addWidget(available);
  holesLayout->addLayout(buttons);
  holesLayout->addWidget(selected);

  auto *calculations = new QGroupBox("Calculations", this);
  m_geoLayers = new QComboBox(calculations);
  m_geoLayers->setObjectName("cbGeotechnicalLayer");
  m_grid = new QTableWidget(0, 5, calculations);
  m_grid->setObjectName("sgParameters");
  // The labels have to stay in step with the column constants that fillParameters and
  // CalculateValues use to reach the cells.
  m_grid->setHorizontalHeaderLabels({"Select", "Parameter", "Calculation method", "Data source", "Value"});
  m_grid->horizontalHeader()->setStretchLastSection(true);
  m_calculate = new QPushButton("Calculate values", calculations);
  m_calculate->setObjectName("btnCalculate");
  m_showData = new QPushButton("Show calculation data", calculations);
  m_showData->setObjectName("btnShowData");
  m_save = new QPushButton("Save calculated value", calculations);
  m_save->setObjectName("btnSave");
  auto *calcLayout = new QVBoxLayout(calculations);
  calcLayout->addWidget(new QLabel("Select geotechnical layer:", calculations));
  calcLayout->addWidget(m_geoLayers);
  calcLayout->addWidget(new QLabel("Select parameters to calculate", calculations));
  calcLayout->addWidget(m_grid);
  auto *calcButtons = new QHBoxLayout;
  calcButtons->addWidget(m_calculate);
  calcButtons->addWidget(m_showData);
  calcButtons->addWidget(m_save);
  calcLayout->addLayout(calcButtons);

  auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // A Close button has the reject role, so its click arrives as rejected, not as accepted.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(holes);
  layout->addWidget(calculations);
  layout->addWidget(close);

  connect(m_projects, &QComboBox::currentIndexChanged, this,
          &TfrmGroupLayerParameterValuesStatistic::ChooseProject);
  connect(m_geoLayers, &QComboBox::currentIndexChanged, this,
          &TfrmGroupLayerParameterValuesStatistic::ChooseGeotechnicalLayer);
  connect(m_calculate, &QPushButton::clicked, this, &TfrmGroupLayerParameterValuesStatistic::CalculateValues);
  connect(m_showData, &QPushButton::clicked, this,
          &TfrmGroupLayerParameterValuesStatistic::ShowCalculationData);
  connect(m_save, &QPushButton::clicked, this, &TfrmGroupLayerParameterValuesStatistic::SaveCalculatedValues);
  // There is no result yet, so showing and saving start out disabled.
  calculationChanged();

  {
    // The first item added to an empty combo box becomes current and emits the change; blocked,
    // the hole list is filled just once, by the direct call below.
    const QSignalBlocker block(m_projects);
    TDatabaseProjectGroup *group = model.Projects->DefaultGroup();
    // Without a default group the loop does not start and the box stays empty.
    for (int i = 0; group && i < group->Count(); ++i) {
      const TDatabaseProject *project = group->Get(i);
      // Archived projects are left out, so an index in the box is not an index in the group; the
      // ID stored with the item is the link back.
      if (!project->IsArchive)
        m_projects->addItem(project->ProjectName() ? project->ProjectName()->AsString() : QString(),
                            project->ID);
    }
    // If the last project is not listed, findData gives -1, nothing is selected and the list of
    // available holes stays empty.
    m_projects->setCurrentIndex(m_projects->findData(model.Config->LastProjectID));
  }
  ChooseProject(m_projects->currentIndex());
  resize(760, 640);
}

TfrmGroupLayerParameterValuesStatistic::~TfrmGroupLayerParameterValuesStatistic() = default;

void TfrmGroupLayerParameterValuesStatistic::ChooseProject(int aIndex)
{
  m_available->clear();
  // Looked up by the stored ID: with the second of three projects archived, index 1 of the box is
  // the third project.
  const TDatabaseProject *project =
      aIndex >= 0 ? m_session.Model().Projects->GetProjectByID(m_projects->itemData(aIndex).toInt())
                  : nullptr;
  if (!project)
    return;
  // Only the available holes are replaced. Those already selected stay, which is how one
  // calculation can cover several projects.
  for (int i = 0; i < project->Tests.Count(); ++i) {
    auto *item = new QListWidgetItem(project->Tests.Get(i)->HoleName, m_available);
    item->setData(HoleIDRole, project->Tests.Get(i)->ID);
  }
}

void TfrmGroupLayerParameterValuesStatistic::AddSelected()
{
  std::vector<std::pair<int, QString>> holes;
  for (int i = 0; i < m_available->count(); ++i)
    if (m_available->item(i)->isSelected())
      holes.emplace_back(m_available->item(i)->data(HoleIDRole).toInt(), m_available->item(i)->text());
  m_calculation->AddHoles(holes);
  // Rebuilt from the calculation and not from the holes just passed in, so the list shows what
  // AddHoles really took, in the calculation's own order.
  m_selected->clear();
  for (int i = 0; i < m_calculation->Count(); ++i) {
    auto *item = new QListWidgetItem(m_calculation->Entry(i).Name, m_selected);
    item->setData(HoleIDRole, m_calculation->Entry(i).HoleID);
  }
  collectGeotechnicalLayers();
  // Earlier results belong to the earlier set of holes, so they can be neither shown nor saved
  // until the next calculation.
  m_showData->setEnabled(false);
  m_save->setEnabled(false);
}

void TfrmGroupLayerParameterValuesStatistic::AddAll()
{
  // Works through the selection, so whatever the user had marked in the list is replaced and then
  // cleared.
  m_available->selectAll();
  AddSelected();
  m_available->clearSelection();
}

void TfrmGroupLayerParameterValuesStatistic::RemoveSelected()
{
  std::vector<int> ids;
  // Runs from the end because taking out a row moves only the rows after it; those still to be
  // visited keep their numbers.
  for (int i = m_selected->count() - 1; i >= 0; --i)
    if (m_selected->item(i)->isSelected()) {
      ids.push_back(m_selected->item(i)->data(HoleIDRole).toInt());
      delete m_selected->takeItem(i);
    }
  // Must come before the layers are collected, or layers found only in the removed holes would
  // still be offered.
  m_calculation->RemoveHoles(ids);
  collectGeotechnicalLayers();
}

void TfrmGroupLayerParameterValuesStatistic::RemoveAll()
{
  m_selected->selectAll();
  RemoveSelected();
}

void TfrmGroupLayerParameterValuesStatistic::collectGeotechnicalLayers()
{
  // Read before the box and m_geoLayerValues are replaced, since the choice is worked out from
  // both.
  const TDictionaryValue *chosen = chosenGeoLayer();
  // Clearing and refilling would otherwise run ChooseGeotechnicalLayer for passing selections.
  // With the signal blocked, the grid is filled once at the end.
  const QSignalBlocker block(m_geoLayers);
  m_geoLayers->clear();
  m_geoLayerValues = m_calculation->CollectGeotechnicalLayers();
  for (const TDictionaryValue *value : m_geoLayerValues)
    m_geoLayers->addItem(value->Name());
  const auto kept = std::find(m_geoLayerValues.begin(), m_geoLayerValues.end(), chosen);
  // The choice follows its value, not its position: with A, B and C listed and C chosen, losing B
  // moves the index from 2 to 1. If the chosen layer itself is gone the index is -1 and
  // fillParameters empties the grid.
  m_geoLayers->setCurrentIndex(kept == m_geoLayerValues.end() ? -1 : int(kept - m_geoLayerValues.begin()));
  fillParameters();
}

const TDictionaryValue *TfrmGroupLayerParameterValuesStatistic::chosenGeoLayer() const
{
  const int index = m_geoLayers->currentIndex();
  // No choice, or an index outside the list, gives null, which callers take as nothing to do.
  return index >= 0 && index < int(m_geoLayerValues.size()) ? m_geoLayerValues[std::size_t(index)] : nullptr;
}

void TfrmGroupLayerParameterValuesStatistic::ChooseGeotechnicalLayer(int)
{
  fillParameters();
  // The last results were calculated for another layer.
  m_showData->setEnabled(false);
  m_save->setEnabled(false);
}

void TfrmGroupLayerParameterValuesStatistic::fillParameters()
{
  // Ticks are carried over by property ID, because the same parameter may sit in another row for
  // the new layer. They must be read before m_parameters is cleared. A pass without a layer
  // empties the grid, so the ticks are then forgotten. Method and source are not carried over but
  // start again from the parameter's defaults.
  std::set<int> ticked;
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (m_grid->item(row, colSelect)->checkState() == Qt::Checked)
      ticked.insert(m_parameters[std::size_t(row)]->PropertyID());
  m_grid->setRowCount(0);
  m_parameters.clear();
  const TDictionaryValue *geoLayer = chosenGeoLayer();
  if (!geoLayer)
    return;
  m_parameters = m_calculation->CollectParameters(geoLayer);
  m_grid->setRowCount(int(m_parameters.size()));
  for (int row = 0; row < int(m_parameters.size()); ++row) {
    TPropertyDefinition *parameter = m_parameters[std::size_t(row)];
    auto *select = new QTableWidgetItem;
    // Without the editable flag the box can be ticked but no text typed into the cell.
    select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    select->setCheckState(ticked.count(parameter->PropertyID()) ? Qt::Checked : Qt::Unchecked);
    m_grid->setItem(row, colSelect, select);
    auto *name = new QTableWidgetItem(parameterName(parameter));
    name->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, colParameter, name);
    auto *method = new QComboBox(m_grid);
    for (const TOfferedMethod &offered : OfferedMeanMethods())
      method->addItem(offered.Text, int(offered.Method));
    method->setCurrentIndex(method->findData(int(parameter->MeanCalculationMethod())));
    // The table takes ownership of the box and deletes it when its row is removed, so no pointer
    // to it is kept.
    m_grid->setCellWidget(row, colMethod, method);
    auto *source = new QComboBox(m_grid);
    for (const auto &[value, text] : DataSources)
      source->addItem(text, int(value));
    // An unlisted source gives -1 from findData, which is raised to 0 and so selects the first
    // entry.
    source->setCurrentIndex(std::max(0, source->findData(int(parameter->DefaultMeanDataSource()))));
    m_grid->setCellWidget(row, colSource, source);
    // Made empty in advance, so that CalculateValues can set the text without checking whether the
    // cell has an item.
    auto *value = new QTableWidgetItem;
    value->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, colValue, value);
  }
}

void TfrmGroupLayerParameterValuesStatistic::CalculateValues()
{
  const TDictionaryValue *geoLayer = chosenGeoLayer();
  if (!geoLayer)
    return;
  std::vector<TParameterRequest> requests;
  // Remembers the grid row of each request: with rows 0 and 3 ticked it holds {0, 3}, and the
  // second result goes to row 3.
  std::vector<int> rows;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    if (m_grid->item(row, colSelect)->checkState() != Qt::Checked)
      continue;
    TParameterRequest request;
    request.Parameter = m_parameters[std::size_t(row)];
    const int method = static_cast<QComboBox *>(m_grid->cellWidget(row, colMethod))->currentData().toInt();
    // A negative number stored with the method stands for no method and is mapped to mvNotSet
    // instead of being cast to the enumeration.
    request.Method = method < 0 ? mvNotSet : TMeanCalculationMethod(method);
    request.Source = TParameterCharacteristicSource(
        static_cast<QComboBox *>(m_grid->cellWidget(row, colSource))->currentData().toInt());
    requests.push_back(request);
    rows.push_back(row);
  }
  const std::vector<double> values = m_calculation->Calculate(geoLayer, requests);
  // Results are matched to requests by position, and the second bound covers a shorter result
  // list. NaN leaves the cell empty, while 12.3 is shown as 12.30. Rows that were not ticked keep
  // their text.
  for (std::size_t i = 0; i < rows.size() && i < values.size(); ++i)
    m_grid->item(rows[i], colValue)
        ->setText(std::isnan(values[i]) ? QString() : QString::number(values[i], 'f', 2));
  m_showData->setEnabled(true);
  m_save->setEnabled(true);
}

void TfrmGroupLayerParameterValuesStatistic::calculationChanged()
{
  m_showData->setEnabled(false);
  m_save->setEnabled(false);
}

void TfrmGroupLayerParameterValuesStatistic::ShowCalculationData()
{
  ShowStatisticalData(m_calculation->Data(), this);
}

void TfrmGroupLayerParameterValuesStatistic::SaveCalculatedValues()
{
  // Nothing is read from the grid, so the rounding to two decimals there does not affect what is
  // saved.
  m_calculation->Save();
}

// Builds the levels parameter, hole, layer, then one group for samples and one for external
// values. Items are created with their parent, which places them in the tree and gives it
// ownership.
void FillStatisticalData(QTreeWidget *aTree, const TParametersCalculation &aData)
{
  aTree->clear();
  aTree->setHeaderHidden(true);
  for (const auto &calculation : aData.Items) {
    auto *parameter = new QTreeWidgetItem(aTree, {parameterName(calculation->Parameter)});
    // The ID selects which value is read from each sample; -1 takes its place when the calculation
    // has no parameter.
    const int id = calculation->Parameter ? calculation->Parameter->PropertyID() : -1;
    for (const auto &calcHole : calculation->Holes) {
      auto *hole = new QTreeWidgetItem(parameter, {TGroupLayerCalculation::HoleName(calcHole->Hole)});
      for (const auto &calcLayer : calcHole->Layers) {
        auto *layer = new QTreeWidgetItem(hole, {calcLayer->Layer->GetSoilName(0)});
        // Both groups are created even when they have no readings, so a layer without data shows
        // up as such.
        auto *samples = new QTreeWidgetItem(layer, {"Samples"});
        for (const TSample *sample : calcLayer->Samples)
          new QTreeWidgetItem(samples, {QString::asprintf("Sample at %.2f[m]; Value: %f", sample->Depth(),
                                                          sample->Values.ParamValue(id, false))});
        auto *externals = new QTreeWidgetItem(layer, {"ExternalValues"});
        for (const TParamValue *reading : calcLayer->ExternalValues)
          new QTreeWidgetItem(externals, {QString::asprintf("Depth: %.2f[m]; Value: %f", reading->Depth(),
                                                            reading->Value())});
      }
    }
  }
  // Comes last, because it opens the items that exist at the time of the call.
  aTree->expandAll();
}

void ShowStatisticalData(const TParametersCalculation &aData, QWidget *parent)
{
  // Lives on the stack and runs modally, so the tree and its items go when the function returns.
  // The tree holds only finished texts, and aData is not needed after the filling.
  QDialog dialog(parent);
  dialog.setObjectName("TfrmStatisticalData");
  dialog.setWindowTitle("Statistic data");
  auto *tree = new QTreeWidget(&dialog);
  tree->setObjectName("tvData");
  FillStatisticalData(tree, aData);
  (new QVBoxLayout(&dialog))->addWidget(tree);
  dialog.resize(480, 560);
  dialog.exec();
}

bool ShowGroupLayerParameterStatistics(TBrevandSession &aSession, QWidget *parent)
{
  TfrmGroupLayerParameterValuesStatistic window(aSession, parent);
  window.exec();
  // The result is false however the window is closed; saving happens inside it, on the button.
  return false;
}
