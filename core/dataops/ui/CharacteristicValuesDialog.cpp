/*
 * Runs a modal window that collects test files into its own statistical project, lets the user
 * tick layers and parameters, and starts the calculation. File rows hold raw pointers to the
 * project's tests, while layer rows are matched to its groups by text or carry soil and method
 * numbers in item data. After files are added or the grouping changes, UpdateLayersList() brings
 * the layer list in step with the project. The ticks reach the project in btnCalculateClick(),
 * which hands a successful run to ShowResults. Parameter sets live in the shared configuration, so
 * changes to them outlast the window.
 */
#include "CharacteristicValuesDialog.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "CharacteristicValuesResultsDialog.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "DialogFileChooser.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using dataops::TStatisticalProject;

namespace
{

// What a layer-list item stands for.
enum ItemKind { ikGroup = 0, ikClassification = 1, ikSoil = 2 };
// Holds an ItemKind on rows of the layer list. Rows of the parameter list leave it unset and work
// with NumberRole alone.
constexpr int KindRole = Qt::UserRole;
// In the parameter list the same role carries the channel's Number.
constexpr int NumberRole = Qt::UserRole + 1;  // classification method number, or soil number
constexpr int ClassIDRole = Qt::UserRole + 2; // the classification's identifier

// A row without KindRole data reads as ikGroup, because an invalid QVariant converts to 0.
int kindOf(const QListWidgetItem *item)
{
  return item->data(KindRole).toInt();
}

// The parent owns the button. The object name is what findChild() and style sheets can address it
// by.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// Giving the list to the constructor appends the row and passes ownership to the list, so callers
// only add their data roles to the returned pointer.
QListWidgetItem *checkItem(QListWidget *list, const QString &text, bool checked)
{
  auto *item = new QListWidgetItem(text, list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

// The pointer is stored as void* and must be read back as void*, since QVariant gives null for a
// type it cannot convert. The row does not own the test, so the result is usable only while the
// project still holds that test.
TDaneSondowania *testOf(const QTreeWidgetItem *row)
{
  return static_cast<TDaneSondowania *>(row->data(0, Qt::UserRole).value<void *>());
}

} // namespace

// Keeps references to the configuration and the classifications, so both must outlive the window.
// The project starts as ltGeoEng, which matches the first entry of the layer type box, so no type
// change is needed at start. Signals whose slots touch later widgets are connected or first fired
// only when those widgets exist.
TfrmCharacteristicValues::TfrmCharacteristicValues(TCPT_CFG &cfg, const TListaKlasyfikacji &classes,
                                                   QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_classes(classes),
      m_project(std::make_unique<TStatisticalProject>(ltGeoEng))
{
  setObjectName(QStringLiteral("frmCharacteristicValues"));
  setWindowTitle(QStringLiteral("Characteristic values"));
  // The default opens the results window with this dialog as parent. Being a plain std::function,
  // it can be replaced or emptied, and btnCalculateClick() tests it before the call.
  ShowResults = [this](TStatisticalProject &project) { ShowCharacteristicValuesResults(project, this); };
  // The extra lambda drops the bool that clicked() sends, because the slots take no arguments.
  // Returning the button lets creation, connection and placing share one expression.
  const auto connectButton = [this](QPushButton *b, void (TfrmCharacteristicValues::*slot)()) {
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    return b;
  };
  auto *layout = new QGridLayout(this);

  // Files.
  auto *filesBox = new QVBoxLayout;
  layout->addLayout(filesBox, 0, 0, 2, 1);
  m_files = new QTreeWidget(this);
  m_files->setObjectName(QStringLiteral("lvFiles"));
  m_files->setHeaderLabels({QStringLiteral("File name"), QStringLiteral("Classification")});
  m_files->setRootIsDecorated(false);
  m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Both signals are needed for the same slot: the selection can change from the keyboard or by
  // the removal of rows without a click.
  connect(m_files, &QTreeWidget::itemClicked, this, [this] { lvFilesClick(); });
  connect(m_files, &QTreeWidget::itemSelectionChanged, this, [this] { lvFilesClick(); });
  filesBox->addWidget(m_files);
  auto *fileButtons = new QHBoxLayout;
  filesBox->addLayout(fileButtons);
  fileButtons->addWidget(connectButton(button(this, "btnAddFiles", QStringLiteral("Add files")),
                                       &TfrmCharacteristicValues::btnAddFilesClick));
  m_deleteFiles = connectButton(button(this, "btnDeleteFIles", QStringLiteral("Remove files")),
                                &TfrmCharacteristicValues::btnDeleteFIlesClick);
  m_deleteFiles->setEnabled(false);
  fileButtons->addWidget(m_deleteFiles);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("pgLoadData"));
  filesBox->addWidget(m_progress);

  // Grouping and layers.
  auto *layersBox = new QVBoxLayout;
  layout->addLayout(layersBox, 0, 1, 2, 1);
  auto *classification = new QComboBox(this);
  classification->setObjectName(QStringLiteral("cbClassification"));
  classification->addItem(QStringLiteral("Specified in CPD file"));
  classification->setEnabled(false);
  layersBox->addWidget(new QLabel(QStringLiteral("Classification"), this));
  layersBox->addWidget(classification);
  m_layerType = new QComboBox(this);
  m_layerType->setObjectName(QStringLiteral("cbLayerType"));
  // The enum value travels as item data, so cbLayerTypeChange() does not depend on the order of
  // the entries.
  m_layerType->addItem(QStringLiteral("Geological-engeenering"), int(ltGeoEng));
  m_layerType->addItem(QStringLiteral("Geotechnical"), int(ltGeoTech));
  m_layerType->addItem(QStringLiteral("Litological (processed individually)"), int(ltLitological));
  m_layerType->setCurrentIndex(0);
  // Connected after the first index is set, so filling the box does not run the slot while the
  // layer list is still a null pointer.
  connect(m_layerType, &QComboBox::currentIndexChanged, this, [this] { cbLayerTypeChange(); });
  layersBox->addWidget(new QLabel(QStringLiteral("Layers"), this));
  layersBox->addWidget(m_layerType);
  m_layers = new QListWidget(this);
  m_layers->setObjectName(QStringLiteral("lbLayers"));
  layersBox->addWidget(m_layers);
  m_skip = new QCheckBox(QStringLiteral("Skip calculation"), this);
  m_skip->setObjectName(QStringLiteral("cbSkipCalculation"));
  connect(m_skip, &QCheckBox::clicked, this, [this] { cbSkipCalculationClick(); });
  m_transition = new QCheckBox(QStringLiteral("Exclude transition zones"), this);
  m_transition->setObjectName(QStringLiteral("cbIncludeTransitionZones"));
  layersBox->addWidget(m_skip);
  layersBox->addWidget(m_transition);

  // Parameters and their sets.
  auto *paramsBox = new QVBoxLayout;
  layout->addLayout(paramsBox, 0, 2, 2, 1);
  m_favorites = new QComboBox(this);
  m_favorites->setObjectName(QStringLiteral("cbFavoriteParams"));
  paramsBox->addWidget(new QLabel(QStringLiteral("Parameter sets"), this));
  auto *setsRow = new QHBoxLayout;
  paramsBox->addLayout(setsRow);
  setsRow->addWidget(m_favorites, 1);
  setsRow->addWidget(connectButton(button(this, "btnSaveSelectedSet", QStringLiteral("Save set")),
                                   &TfrmCharacteristicValues::btnSaveSelectedSetClick));
  m_deleteSet = connectButton(button(this, "btnDeleteSet", QStringLiteral("Delete set")),
                              &TfrmCharacteristicValues::btnDeleteSetClick);
  setsRow->addWidget(m_deleteSet);
  m_params = new QListWidget(this);
  m_params->setObjectName(QStringLiteral("lbParameters"));
  paramsBox->addWidget(new QLabel(QStringLiteral("Parameters"), this));
  paramsBox->addWidget(m_params);
  // The excluded parameters are those of the project, so the list needs the project to exist. It
  // is filled once, and later only the check marks change.
  TItemList<TCPTChannelSettings> channels;
  cfg.ChannelsSettings.FillList(channels, &m_project->ExcludedParams, true, udShort, cdNameShortcut);
  // Rows start unchecked; cbFavoriteParamsChange() below sets the ticks from the current set. The
  // channel number, not its text, is the key that parameter sets and checkedParameters() use.
  for (const auto &entry : channels)
    checkItem(m_params, entry.text, false)->setData(NumberRole, entry.object->Number);

  auto *actions = new QHBoxLayout;
  layout->addLayout(actions, 2, 0, 1, 3);
  actions->addStretch();
  actions->addWidget(connectButton(button(this, "btnCalculate", QStringLiteral("Calculate")),
                                   &TfrmCharacteristicValues::btnCalculateClick));
  auto *close = button(this, "btnClose", QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  actions->addWidget(close);

  // The rows hold pointers to sets owned by the configuration. A set may therefore leave the
  // configuration only together with its row, as btnDeleteSetClick() does.
  for (int i = 0; i < cfg.StatisticParamFavList.Count(); ++i) {
    TFavoriteParams *set = cfg.StatisticParamFavList.Get(i);
    m_favorites->addItem(set->ListName, QVariant::fromValue<void *>(set));
  }
  // An index of -1 stands for no set at all, which currentSet() turns into a null pointer.
  m_favorites->setCurrentIndex(m_favorites->count() > 0 ? 0 : -1);
  // Called by hand because the signal is connected only on the next line. Adding the first item to
  // an empty combo box already changes its index, and an earlier connection would run the slot
  // during the filling.
  cbFavoriteParamsChange();
  connect(m_favorites, &QComboBox::currentIndexChanged, this, [this] { cbFavoriteParamsChange(); });
  updateEnabling();
  resize(1000, 560);
}

// The tree is a child widget, which the base class deletes only after the members, and so
// m_project, are gone. Clearing it here, while the whole object is alive, also means that a
// selection signal sent by the clearing still finds valid members.
TfrmCharacteristicValues::~TfrmCharacteristicValues()
{
  // The list rows point at the project's tests.
  m_files->clear();
}

// Files ---------------------------------------------------------------------------------------------

void TfrmCharacteristicValues::btnAddFilesClick()
{
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("dlgOpenFiles");
  request.Caption = QStringLiteral("Add files");
  request.Filter = QStringLiteral("Kestrand CPD files (*.cpd *.xcpd *.xcpdx)");
  // An empty choice leaves the project, the lists and the progress bar untouched.
  const QStringList chosen = ChooseDialogFiles(request, this);
  if (!chosen.isEmpty())
    AddFiles(chosen);
}

// Loads the paths one at a time, so that the progress bar can move between them, and refreshes the
// layer list once at the end.
void TfrmCharacteristicValues::AddFiles(const QStringList &paths)
{
  // The maximum is the path count less one, held at 0 because an empty list would give -1.
  m_progress->setRange(0, std::max(0, int(paths.size()) - 1));
  m_progress->setValue(0);
  for (const QString &path : paths) {
    // The count before loading marks where new tests begin. With 4 tests in the project and one
    // more loaded, the inner loop handles index 4 alone; a path that adds nothing gives no row.
    const int before = m_project->Files.Count();
    dataops::AddTestFiles(*m_project, {path});
    for (int i = before; i < m_project->Files.Count(); ++i) {
      TDaneSondowania *test = m_project->Files.Get(i);
      // The method number may have no match among the known classifications. The test is still
      // listed, with a text in place of the name.
      const TClassification *c = m_classes.GetClassificationByNumber(test->MethodID());
      auto *row = new QTreeWidgetItem(
          m_files, {test->FileName, c ? c->ClassificationName() : QStringLiteral("Not exist")});
      row->setData(0, Qt::UserRole, QVariant::fromValue<void *>(test));
    }
    m_progress->setValue(m_progress->value() + 1);
  }
  UpdateLayersList();
}

void TfrmCharacteristicValues::btnDeleteFIlesClick()
{
  // Runs from the bottom up, because taking row i shifts the rows below it and would make an
  // ascending loop skip some.
  for (int i = m_files->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem *row = m_files->topLevelItem(i);
    if (!row->isSelected())
      continue;
    // The pointer is read before the row is deleted, and the row goes before the test, so that no
    // row is left pointing at a removed test.
    TDaneSondowania *test = testOf(row);
    delete m_files->takeTopLevelItem(i);
    m_project->RemoveFile(test);
  }
  // Soil rows depend on which methods the remaining tests use, so that list is worked out by
  // UpdateLayersList(). For groups it is enough to drop the names the project no longer knows,
  // which keeps the ticks of the others.
  if (m_project->LayersType() == ltLitological) {
    UpdateLayersList();
  } else {
    for (int i = m_layers->count() - 1; i >= 0; --i)
      if (m_project->StatisicLayers.IndexOfLayer(m_layers->item(i)->text()) < 0)
        delete m_layers->takeItem(i);
  }
  m_deleteFiles->setEnabled(false);
}

void TfrmCharacteristicValues::lvFilesClick()
{
  m_deleteFiles->setEnabled(!m_files->selectedItems().isEmpty());
}

// Grouping and layers --------------------------------------------------------------------------------

void TfrmCharacteristicValues::cbLayerTypeChange()
{
  // The index is -1 when nothing is selected, and there is then no type to read.
  if (m_layerType->currentIndex() < 0)
    return;
  const auto type = TLayersType(m_layerType->currentData().toInt());
  if (type == m_project->LayersType())
    return;
  // Group rows and soil rows are read differently, so none may survive a change of type. The list
  // is emptied first, the project regroups its layers, and only then is the list filled again.
  m_layers->clear();
  m_project->SetLayersType(type);
  UpdateLayersList();
  updateEnabling();
}

void TfrmCharacteristicValues::cbSkipCalculationClick()
{
  updateEnabling();
}

// Skipping the calculation and the transition zones apply to the lithological grouping alone. A
// disabled check box keeps its tick, so the parameter list is disabled only when both the grouping
// and the tick call for it.
void TfrmCharacteristicValues::updateEnabling()
{
  const bool lithological = m_project->LayersType() == ltLitological;
  m_skip->setEnabled(lithological);
  m_transition->setEnabled(lithological);
  m_params->setEnabled(!(lithological && m_skip->isChecked()));
}

// Adds what is missing and leaves existing rows alone, so the user's ticks survive when more files
// are added. New rows start ticked. Group rows that have vanished are not removed here but in
// btnDeleteFIlesClick().
void TfrmCharacteristicValues::UpdateLayersList()
{
  // Repainting is held back while rows come and go. Both ways out of the method must switch it on
  // again.
  m_layers->setUpdatesEnabled(false);
  if (m_project->LayersType() != ltLitological) {
    for (int i = 0; i < m_project->StatisicLayers.Count(); ++i) {
      // The symbol is the row's text and also its key, since btnCalculateClick() finds the group
      // by it. A symbol already listed is not added twice.
      const QString symbol = m_project->StatisicLayers.Get(i)->Symbol;
      bool listed = false;
      for (int row = 0; row < m_layers->count() && !listed; ++row)
        listed = m_layers->item(row)->text() == symbol;
      if (!listed)
        checkItem(m_layers, symbol, true)->setData(KindRole, ikGroup);
    }
    m_layers->setUpdatesEnabled(true);
    return;
  }
  // Classifications no test uses any more go with their soils.
  for (int i = m_layers->count() - 1; i >= 0; --i) {
    const QListWidgetItem *item = m_layers->item(i);
    if (kindOf(item) != ikClassification || m_project->Files.ClassExists(item->data(NumberRole).toInt()))
      continue;
    // A heading is followed by its soils up to the next heading or the end. For a heading at row 3
    // with soils at 4 to 6, end becomes 7 and rows 6 down to 3 are deleted. The outer loop goes on
    // at row 2, which has not moved.
    int end = i + 1;
    while (end < m_layers->count() && kindOf(m_layers->item(end)) == ikSoil)
      ++end;
    for (int row = end - 1; row >= i; --row)
      delete m_layers->takeItem(row);
  }
  for (int t = 0; t < m_project->Files.Count(); ++t) {
    const int method = m_project->Files.Get(t)->MethodID();
    // Tests with method -1, or with a number that is not found, contribute no soils.
    const TClassification *c = method == -1 ? nullptr : m_classes.GetClassificationByNumber(method);
    if (!c)
      continue;
    // Several tests may share a method, but its heading and soils are listed once.
    bool listed = false;
    for (int row = 0; row < m_layers->count() && !listed; ++row)
      listed = kindOf(m_layers->item(row)) == ikClassification &&
               m_layers->item(row)->data(NumberRole).toInt() == method;
    if (listed)
      continue;
    auto *heading = new QListWidgetItem(c->ClassificationName(), m_layers);
    // Without flags the heading can be neither selected nor ticked, so it serves only to start a
    // block of soils.
    heading->setFlags(Qt::NoItemFlags);
    heading->setData(KindRole, ikClassification);
    heading->setData(NumberRole, method);
    // The method number identifies the heading during updates, while the class identifier is what
    // the project's soil selection is built with. The two are kept apart in separate roles.
    heading->setData(ClassIDRole, c->ClassID());
    for (int s = 0; s < c->SoilCount(); ++s) {
      const TClassificationSoil *soil = c->Soils().Get(s);
      QListWidgetItem *item = checkItem(m_layers, soil->Name, true);
      item->setData(KindRole, ikSoil);
      item->setData(NumberRole, soil->Number);
      item->setData(ClassIDRole, c->ClassID());
    }
  }
  m_layers->setUpdatesEnabled(true);
}

// Parameter sets -----------------------------------------------------------------------------------

TFavoriteParams *TfrmCharacteristicValues::currentSet() const
{
  // Null means that no set is chosen. The pointer belongs to the configuration's list and is valid
  // until the set is removed there.
  return m_favorites->currentIndex() < 0
             ? nullptr
             : static_cast<TFavoriteParams *>(m_favorites->currentData().value<void *>());
}

// Makes the ticks equal to the chosen set, so ticks made by hand are lost. Without a set
// everything is unticked.
void TfrmCharacteristicValues::cbFavoriteParamsChange()
{
  const TFavoriteParams *set = currentSet();
  m_deleteSet->setEnabled(set != nullptr);
  m_params->setUpdatesEnabled(false);
  for (int i = 0; i < m_params->count(); ++i) {
    QListWidgetItem *item = m_params->item(i);
    const int number = item->data(NumberRole).toInt();
    const bool checked = set && std::find(set->Parameters().begin(), set->Parameters().end(), number) !=
                                    set->Parameters().end();
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  m_params->setUpdatesEnabled(true);
}

// Turns ticked rows into channel settings in list order. A number the configuration does not know
// is left out, so the result can be shorter than the number of ticks. The pointers belong to the
// configuration.
std::vector<TCPTChannelSettings *> TfrmCharacteristicValues::checkedParameters() const
{
  std::vector<TCPTChannelSettings *> params;
  for (int i = 0; i < m_params->count(); ++i)
    if (m_params->item(i)->checkState() == Qt::Checked)
      if (TCPTChannelSettings *p =
              m_cfg.ChannelsSettings.GetByNumber(m_params->item(i)->data(NumberRole).toInt()))
        params.push_back(p);
  return params;
}

void TfrmCharacteristicValues::btnSaveSelectedSetClick()
{
  // The ticks are read before anything else, so later changes to the combo box cannot alter what
  // is saved.
  const std::vector<TCPTChannelSettings *> params = checkedParameters();
  if (params.empty()) {
    ui::showMessage(QStringLiteral("Selection set is empty"));
    return;
  }
  QString name = m_favorites->currentIndex() >= 0 ? m_favorites->currentText() : QString();
  if (name.isEmpty())
    name = QStringLiteral("Default set");
  QString caption = QStringLiteral("Set name");
  const QString prompt = QStringLiteral("Enter set name:");
  // Cancelling the input ends the loop with nothing saved. An empty name shows a message and asks
  // again.
  while (ui::current().inputText(caption, prompt, name)) {
    if (name.isEmpty()) {
      ui::showMessage(QStringLiteral("Set name cannot be empty"));
      caption = QStringLiteral("List name");
      continue;
    }
    // Saving under the name of the current set overwrites it without a question, while another
    // set's name needs a confirmation. Any answer but Yes leaves the method and does not return to
    // the name input.
    TFavoriteParams *current = currentSet();
    TFavoriteParams *set = m_cfg.StatisticParamFavList.GetByName(name);
    if (set && set != current &&
        ui::ask(QStringLiteral("Set named \"%1\" already exists. Woud you like to override it?").arg(name),
                ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      return;
    if (!set) {
      set = m_cfg.StatisticParamFavList.AppendNew(name);
      // The first item added to an empty combo box becomes current by itself. With signals on,
      // that would load the new, still empty set and clear the ticks.
      m_favorites->blockSignals(true);
      m_favorites->addItem(set->ListName, QVariant::fromValue<void *>(set));
      m_favorites->blockSignals(false);
    }
    // The old content is replaced, not extended, and a number that occurs twice is stored once.
    set->Parameters().clear();
    for (const TCPTChannelSettings *p : params)
      if (std::find(set->Parameters().begin(), set->Parameters().end(), p->Number) == set->Parameters().end())
        set->Parameters().push_back(p->Number);
    // Selects the saved set with signals blocked, since the ticks already show its content.
    if (set != current) {
      m_favorites->blockSignals(true);
      m_favorites->setCurrentIndex(m_favorites->findData(QVariant::fromValue<void *>(set)));
      m_favorites->blockSignals(false);
    }
    // The slot that normally updates this button was kept from running, so it is done here.
    m_deleteSet->setEnabled(m_favorites->currentIndex() >= 0);
    return;
  }
}

void TfrmCharacteristicValues::btnDeleteSetClick()
{
  TFavoriteParams *set = currentSet();
  if (!set) {
    m_deleteSet->setEnabled(false);
    return;
  }
  if (ui::ask(
          QStringLiteral("You are going to delete set \"%1\". Are you sure to continue?").arg(set->ListName),
          ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) != ui::Yes)
    return;
  const int index = m_favorites->currentIndex();
  // The row goes before the set, so no row keeps a pointer to a removed set. Signals stay blocked
  // until the index is settled, and the ticks are then loaded once.
  m_favorites->blockSignals(true);
  m_favorites->removeItem(index);
  m_cfg.StatisticParamFavList.Remove(set);
  // The row that moves up becomes current. Deleting row 0 of 3 selects row 0 again, deleting row 2
  // of 3 selects row 1, and deleting the last remaining row gives -1.
  m_favorites->setCurrentIndex(index < m_favorites->count() ? index : m_favorites->count() - 1);
  m_favorites->blockSignals(false);
  cbFavoriteParamsChange();
}

// Calculation ---------------------------------------------------------------------------------------

void TfrmCharacteristicValues::btnCalculateClick()
{
  TStatisticalProject &project = *m_project;
  // The groups take the list's checks; a refusal puts back what they had.
  std::vector<bool> before;
  // Copies the flags by position, so that a failed run can put them back.
  for (int i = 0; i < project.StatisicLayers.Count(); ++i)
    before.push_back(project.StatisicLayers.Get(i)->Selected);
  if (project.LayersType() != ltLitological)
    for (int row = 0; row < m_layers->count(); ++row) {
      // Rows are matched by name because their order can differ from the project's. A name the
      // project does not have is skipped.
      const int index = project.StatisicLayers.IndexOfLayer(m_layers->item(row)->text());
      if (index >= 0)
        project.StatisicLayers.Get(index)->Selected = m_layers->item(row)->checkState() == Qt::Checked;
    }
  if (!dataops::RunCalculation(project, checkedParameters(), m_classes, m_skip->isChecked(),
                               m_transition->isChecked())) {
    // The size check covers the case that the number of groups is no longer the one that was
    // saved.
    for (int i = 0; i < project.StatisicLayers.Count() && i < int(before.size()); ++i)
      project.StatisicLayers.Get(i)->Selected = before[size_t(i)];
    return;
  }
  if (project.LayersType() == ltLitological) {
    // Rebuilt from nothing after a successful run, so earlier choices do not pile up.
    project.SelectedLithologicalLayers.Clear();
    dataops::TSelectedClassificationSoils *entry = nullptr;
    for (int row = 0; row < m_layers->count(); ++row) {
      const QListWidgetItem *item = m_layers->item(row);
      if (kindOf(item) == ikClassification) {
        // A heading opens a new entry and the soils after it go there until the next heading. With
        // soils 1 and 3 ticked and 2 not, the entry ends as 1, 3. A heading whose soils are all
        // unticked leaves an empty entry.
        entry = project.SelectedLithologicalLayers.AppendClass(item->data(ClassIDRole).toInt());
      } else if (entry && kindOf(item) == ikSoil && item->checkState() == Qt::Checked) {
        const int soil = item->data(NumberRole).toInt();
        if (std::find(entry->begin(), entry->end(), soil) == entry->end())
          entry->push_back(soil);
      }
    }
  }
  if (ShowResults)
    ShowResults(project);
}

// Does nothing until both the configuration and the classifications are loaded. The dialog lives
// on the stack, so its project and loaded tests go when it closes.
void ShowCharacteristicValues(QWidget *parent)
{
  if (!GlobalCFG || !ListaKlasyfikacji)
    return;
  TfrmCharacteristicValues form(*GlobalCFG, *ListaKlasyfikacji, parent);
  form.exec();
}
