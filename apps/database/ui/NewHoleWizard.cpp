/*
 * Leads the user through filling one hole of the caller on three pages: project, header and
 * layers. Values stay in the controls until the user moves on; Next then puts the project and
 * header into m_hole, and StoreLayer does so for a layer. m_current is the layer the controls
 * show, shared by the layer list, the depth and soil editors and the property grid. m_showing is
 * raised while code changes these controls, so that their signals are not taken for user input. A
 * layer's CanDelete marks it as appended but untouched, which silences warnings and lets Back drop
 * it.
 */
#include "NewHoleWizard.h"

#include "BrevandSession.h"
#include "CPTHeaderFrame.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "DictionaryListEditors.h"
#include "Hole.h"
#include "HoleEditorWidgets.h"
#include "LayerPropertiesEditor.h"
#include "NumberText.h"
#include "OpenHoleForms.h"
#include "ProjectForms.h"
#include "Projects.h"
#include "SoilStandards.h"
#include "StandardIcons.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// The property ID whose dictionary supplies the admixture list; the same ID opens that
// dictionary's editor.
constexpr int AdmixturesProperty = 39;

QString fixed(double aValue)
{
  return numtext::formatFixed(aValue, 2);
}

// Depths compared as the database program compares them everywhere: equal within a hair.
bool differ(double a, double b)
{
  // NaN stands for a depth not given. Two missing depths count as equal and a missing one differs
  // from a given one, so a neighbour without a floor still receives the roof typed next to it.
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) != std::isnan(b);
  return !numtext::sameValue(a, b);
}

// Adding the body to the layout makes it a child of the page, which from then on owns it.
QWidget *titled(const QString &aTitle, const QString &aSubtitle, QWidget *aBody)
{
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *title = new QLabel(QString("<b>%1</b><br>%2").arg(aTitle, aSubtitle), page);
  layout->addWidget(title);
  layout->addWidget(aBody, 1);
  return page;
}

} // namespace

// The hole is held by pointer and filled in place, so it has to outlive the dialog.
TfrmHoleWizard::TfrmHoleWizard(TBrevandSession &aSession, THole *aHole, QWidget *parent)
    : QDialog(parent), m_session(aSession), m_hole(aHole)
{
  setWindowTitle("Create new hole wizard");
  TTabulonGlobals &model = m_session.Model();

  // Left: the layer list while the layer page is active, "Skip wizard" below.
  auto *left = new QWidget(this);
  auto *leftLayout = new QVBoxLayout(left);
  // This hint and the layer panel take turns in the same place; setPage shows one and hides the
  // other.
  m_layersHidden = new QLabel("Go to layers page to enable layers view", left);
  m_layersHidden->setWordWrap(true);
  m_layerPanel = new QWidget(left);
  auto *layerPanelLayout = new QVBoxLayout(m_layerPanel);
  layerPanelLayout->setContentsMargins(0, 0, 0, 0);
  layerPanelLayout->addWidget(new QLabel("Layer list", m_layerPanel));
  m_layers = new QListWidget(m_layerPanel);
  layerPanelLayout->addWidget(m_layers, 1);
  m_deleteLayer = new QPushButton("Delete selected layer", m_layerPanel);
  layerPanelLayout->addWidget(m_deleteLayer);
  leftLayout->addWidget(m_layersHidden);
  leftLayout->addWidget(m_layerPanel, 1);
  m_skip = new QPushButton("Skip wizard", left);
  m_dontShow = new QCheckBox("Don't show again", left);
  leftLayout->addWidget(m_skip);
  leftLayout->addWidget(m_dontShow);

  // Page "Project".
  auto *projectBody = new QWidget;
  auto *projectLayout = new QVBoxLayout(projectBody);
  m_projects = new QListWidget(projectBody);
  m_info = new QListWidget(projectBody);
  auto *quick = new QPushButton("Quick create project", projectBody);
  auto *manager = new QPushButton("Project manager", projectBody);
  projectLayout->addWidget(m_projects, 1);
  projectLayout->addWidget(new QLabel("Selected project informations", projectBody));
  projectLayout->addWidget(m_info, 1);
  auto *projectButtons = new QHBoxLayout;
  projectButtons->addWidget(quick);
  projectButtons->addWidget(manager);
  projectLayout->addLayout(projectButtons);

  // Page "Hole header".
  m_header = new TframeCPTHeader;

  // Page "Layers".
  auto *layerBody = new QWidget;
  auto *layerLayout = new QVBoxLayout(layerBody);
  auto *position = new QGroupBox("Layer position", layerBody);
  auto *positionLayout = new QHBoxLayout(position);
  m_roof = new QLineEdit(position);
  m_floor = new QLineEdit(position);
  m_thickness = new QLineEdit(position);
  // The thickness is a result, worked out by floorEdited from roof and floor.
  m_thickness->setReadOnly(true);
  for (auto [caption, edit] : {std::pair{"Roof", m_roof}, {"Floor", m_floor}, {"Thickness", m_thickness}}) {
    positionLayout->addWidget(new QLabel(caption, position));
    positionLayout->addWidget(edit);
  }
  layerLayout->addWidget(position);
  auto *soil = new QGroupBox("Soil:", layerBody);
  auto *soilLayout = new QVBoxLayout(soil);
  m_standardLabel = new QLabel(soil);
  // Starts without rows; buildSoilGrid adds one for each soil standard of the hole.
  m_soils = new QTableWidget(0, 1, soil);
  m_soils->setHorizontalHeaderLabels({"Soil type:"});
  m_soils->horizontalHeader()->setStretchLastSection(true);
  auto *standards = new QPushButton("Standards", soil);
  soilLayout->addWidget(m_standardLabel);
  soilLayout->addWidget(m_soils);
  soilLayout->addWidget(standards);
  auto *admixturesCaption = new QHBoxLayout;
  admixturesCaption->addWidget(new QLabel("Layer admixtures:", soil), 1);
  m_editAdmixtures = new QToolButton(soil);
  m_editAdmixtures->setText("...");
  m_editAdmixtures->setToolTip("Edit admixtures list");
  admixturesCaption->addWidget(m_editAdmixtures);
  soilLayout->addLayout(admixturesCaption);
  m_admixtures = new QListWidget(soil);
  soilLayout->addWidget(m_admixtures);
  auto *tickButtons = new QHBoxLayout;
  // One handler serves three buttons: mode 0 ticks, mode 1 clears and mode 2 turns each tick
  // round. In mode 2 a ticked entry meets neither condition and is cleared.
  for (int mode = 0; mode < 3; ++mode) {
    auto *button = new QPushButton(QStringList{"&Select all", "&Deselect all", "&Invert all"}.at(mode), soil);
    tickButtons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, mode] {
      for (int i = 0; i < m_admixtures->count(); ++i) {
        QListWidgetItem *item = m_admixtures->item(i);
        const bool ticked = item->checkState() == Qt::Checked;
        item->setCheckState((mode == 0 || (mode == 2 && !ticked)) ? Qt::Checked : Qt::Unchecked);
      }
    });
  }
  soilLayout->addLayout(tickButtons);
  layerLayout->addWidget(soil, 1);
  m_properties = new TframeLayerProperties(layerBody);
  layerLayout->addWidget(m_properties, 1);

  m_pages = new QStackedWidget(this);
  // The order of the pages must match the pg constants, because setPage uses them as stack indexes
  // and Page returns the index.
  m_pages->addWidget(titled("Project", "Select project", projectBody));
  m_pages->addWidget(titled("Hole header", "Fill hole header values", m_header));
  m_pages->addWidget(titled("Layers", "Add or edit hole layer", layerBody));

  auto *buttons = new QHBoxLayout;
  m_back = new QPushButton("< &Back", this);
  m_next = new QPushButton("&Next >", this);
  m_finish = new QPushButton("&Finish", this);
  m_cancel = new QPushButton("Cancel", this);
  buttons->addStretch();
  for (QPushButton *button : {m_back, m_next, m_finish, m_cancel})
    buttons->addWidget(button);
  auto *right = new QWidget(this);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->addWidget(m_pages, 1);
  rightLayout->addLayout(buttons);
  auto *splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(splitter);

  connect(m_back, &QPushButton::clicked, this, [this] { Back(); });
  connect(m_next, &QPushButton::clicked, this, [this] { Next(); });
  connect(m_finish, &QPushButton::clicked, this, [this] { Finish(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_skip, &QPushButton::clicked, this, [this] { Skip(); });
  connect(quick, &QPushButton::clicked, this, [this] { QuickCreateProject(); });
  // The selected project's ID goes along, or -1 when none is selected. The list is refilled only
  // when the manager returns true.
  connect(manager, &QPushButton::clicked, this, [this] {
    const TDatabaseProject *project = selectedProject();
    if (ShowProjectManager(m_session, project ? project->ID : -1, this))
      fillProjects();
  });
  connect(m_projects, &QListWidget::currentRowChanged, this, [this] { showProjectInfo(); });
  connect(m_projects, &QListWidget::itemDoubleClicked, this, [this] { Next(); });
  // Changed, not only edited: the property grid's roof and floor rows type into these fields too.
  for (QLineEdit *edit : {m_floor, m_roof})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!m_showing)
        floorEdited();
    });
  connect(m_editAdmixtures, &QToolButton::clicked, this, [this] { EditAdmixtures(); });
  connect(m_layers, &QListWidget::currentRowChanged, this, [this](int row) {
    // Appending, removing and showing a layer also move the current row; without the guard each
    // would run layerClicked and try to store a layer.
    if (!m_showing)
      layerClicked(row);
  });
  connect(m_deleteLayer, &QPushButton::clicked, this, [this] { DeleteSelectedLayer(); });
  connect(standards, &QPushButton::clicked, this, [this] { editStandards(); });

  m_header->SetHeader(&m_hole->Header, model.Config->DoubleClickToEditDictionaries);
  // The dictionary handler goes first: the rows enable their buttons by it when they are built.
  m_properties->OnEditDictionary = [this](int aPropertyID) { return editDictionary(aPropertyID); };
  m_properties->SetSources(&model.Config->LayerPropertiesFavoritiesList, model.LayerProperties.get(),
                           model.DBDictionaries.get());
  const QPixmap dictionaryPicture = CachedStandardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16);
  const QPixmap characteristicPicture = CachedStandardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16);
  m_properties->Initialize(&dictionaryPicture, m_roof, m_floor, &characteristicPicture);
  buildSoilGrid();
  fillAdmixtures();
  fillProjects();
  setPage(pgProject);
}

int TfrmHoleWizard::Page() const
{
  return m_pages->currentIndex();
}

bool TfrmHoleWizard::DontShowAgain() const
{
  return m_dontShow->isChecked();
}

// ---- Project page --------------------------------------------------------------------------------

TDatabaseProject *TfrmHoleWizard::selectedProject() const
{
  const QListWidgetItem *item = m_projects->currentItem();
  // The cast must mirror the one in fillProjects, which stores the project as a void pointer in
  // the row. Without a current row the result is null.
  return item ? static_cast<TDatabaseProject *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Keeps the selection over the refill by project ID, falling back to the last used project.
// Archived projects get no row, so a wanted project that is archived is not selected.
void TfrmHoleWizard::fillProjects()
{
  const TDatabaseProject *keep = selectedProject();
  const int wanted = keep ? keep->ID : m_session.Model().Config->LastProjectID;
  m_projects->clear();
  TDatabaseProjectGroup *group = m_session.Model().Projects->DefaultGroup();
  for (int i = 0; group && i < group->Count(); ++i) {
    TDatabaseProject *project = group->Get(i);
    if (project->IsArchive)
      continue;
    auto *item = new QListWidgetItem(project->ProjectName() ? project->ProjectName()->AsString() : QString(),
                                     m_projects);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(project)));
    if (project->ID == wanted)
      m_projects->setCurrentItem(item);
  }
  // Called directly as well, because no row change is signalled when the list had no current row
  // and still has none.
  showProjectInfo();
}

// Lists the first group of the project header; further groups are not shown.
void TfrmHoleWizard::showProjectInfo()
{
  m_info->clear();
  const TDatabaseProject *project = selectedProject();
  if (!project || project->Header.Count() == 0)
    return;
  const auto *fields = project->Header.Get(0);
  for (int f = 0; f < fields->Count(); ++f)
    m_info->addItem(fields->Get(f)->DisplayName() + ": " + fields->Get(f)->AsString());
}

void TfrmHoleWizard::QuickCreateProject()
{
  QString name;
  // A blank name brings the question up again, while cancelling leaves without creating anything.
  do {
    if (!ui::current().inputText("Create project", "Enter project name", name))
      return;
  } while (name.trimmed().isEmpty());
  TTabulonGlobals &model = m_session.Model();
  auto project = std::make_unique<TDatabaseProject>(-1, &model.Config->ProjectHeaderFavorities,
                                                    model.ProjectHeaderTranslations.get(),
                                                    model.ProjectHeaderDictionaries.get());
  project->ProjectName()->SetValue(name);
  project->IsArchive = false;
  // On failure the unique_ptr discards the project before it reaches the list or the
  // configuration.
  if (!m_session.Module().SaveProject(project.get()))
    return;
  // The plain pointer is taken before the move, which empties the unique_ptr; the ID is then read
  // from the project in its new owner.
  TDatabaseProject *added = project.get();
  model.Projects->AddToDefault(std::move(project));
  // With a row still selected, fillProjects would keep that project. Clearing the selection makes
  // it use LastProjectID, which is the new project.
  m_projects->setCurrentRow(-1);
  model.Config->LastProjectID = added->ID;
  fillProjects();
}

// ---- Navigation ----------------------------------------------------------------------------------

void TfrmHoleWizard::setPage(int aPage)
{
  m_pages->setCurrentIndex(aPage);
  m_layerPanel->setVisible(aPage == pgLayers);
  m_layersHidden->setVisible(aPage != pgLayers);
  updateCaptions();
  if (aPage == pgLayers)
    m_floor->setFocus();
}

// The captions follow the position of the current layer. With three layers, the second one gives
// "Previous layer" and "Next layer", while the third gives "Add layer" because Next would append.
// Call this after m_current or the page changes.
void TfrmHoleWizard::updateCaptions()
{
  const int page = Page();
  if ((page == pgLayers || page == pgHeader) && m_current) {
    m_back->setText(m_hole->Layers.Previous(m_current) ? "Previous layer" : "< Back");
    m_next->setText(m_hole->Layers.Next(m_current) ? "Next layer" : "Add layer");
  } else {
    m_back->setText("< Back");
    m_next->setText("Next >");
  }
  m_back->setEnabled(page != pgProject);
}

// On the first two pages this validates and turns the page; on the layer page it stays there and
// walks through the layers, appending one after the last.
void TfrmHoleWizard::Next()
{
  switch (Page()) {
  case pgProject: {
    const TDatabaseProject *project = selectedProject();
    if (!project) {
      ui::showWarning("You must select project to continue");
      return;
    }
    m_hole->ProjectID = project->ID;
    setPage(pgHeader);
    return;
  }
  case pgHeader: {
    if (!m_header->SaveHeader(true))
      return;
    // A header without a name field is let through; a name field that is present must not be
    // blank.
    THeaderField *name = m_hole->HoleName();
    if (name && name->AsString().trimmed().isEmpty()) {
      ui::showWarning(QString("\"%1\" must be provided").arg(name->DisplayName()));
      return;
    }
    // After a return from the header page m_current may still be set, and the controls then still
    // hold that layer, so nothing is reloaded. If it was removed, the first remaining layer is
    // shown, or a new one is appended when none is left.
    if (m_hole->Layers.Count() == 0)
      appendLayer();
    else if (!m_current)
      showLayer(m_hole->Layers.Layer(0));
    setPage(pgLayers);
    return;
  }
  default:
    // A layer untouched since it was appended refuses silently, so the user is not scolded for
    // a floor never typed.
    if (!StoreLayer())
      return;
    if (TLayer *next = m_hole->Layers.Next(m_current))
      showLayer(next);
    else
      appendLayer();
    m_floor->setFocus();
  }
}

void TfrmHoleWizard::Back()
{
  if (Page() == pgHeader) {
    setPage(pgProject);
    return;
  }
  if (Page() != pgLayers)
    return;
  TLayer *shown = m_current;
  // Looked up before anything is stored or removed, because a removed layer has no neighbours to
  // ask for.
  TLayer *previous = shown ? m_hole->Layers.Previous(shown) : nullptr;
  if (shown && !StoreLayer()) {
    // Just a last layer that is still untouched may be dropped. For example, Back on a newly
    // appended third layer without a floor removes it and shows the second, while a layer the user
    // has typed into keeps him here until it can be stored.
    const bool newLast = shown->CanDelete && m_hole->Layers.Next(shown) == nullptr;
    if (!newLast)
      return;
    removeLayer(shown);
  }
  if (previous)
    showLayer(previous);
  else
    setPage(pgHeader);
}

void TfrmHoleWizard::Finish()
{
  if (Page() == pgLayers && m_current)
    StoreLayer();
  accept();
}

// Leaves without storing the current layer and ends with Ignored, which RunHoleWizard passes on to
// its caller.
void TfrmHoleWizard::Skip()
{
  done(Ignored);
}

// ---- Layers --------------------------------------------------------------------------------------

void TfrmHoleWizard::buildSoilGrid()
{
  // Row n belongs to the n-th soil system of the hole, and showLayer and StoreLayer use the row
  // number as the index for GetSoilID and SetSoilID.
  const std::vector<int> &standards = m_hole->SoilSystems();
  m_soils->setRowCount(int(standards.size()));
  for (int row = 0; row < int(standards.size()); ++row) {
    auto *box = new QComboBox(m_soils);
    box->setMaxVisibleItems(100);
    const TSoilStandard *standard =
        m_hole->SoilStandards() ? m_hole->SoilStandards()->GetSoilStandardByID(standards[std::size_t(row)])
                                : nullptr;
    for (int i = 0; standard && i < standard->Count(); ++i)
      box->addItem(standard->Get(i)->Name(), standard->Get(i)->ID());
    // A combo box selects its first entry by itself when filled. Resetting it makes a missing
    // choice visible, so StoreLayer can ask for one.
    box->setCurrentIndex(-1);
    // When the grid is rebuilt, the box formerly in this cell is replaced and deleted by the
    // table.
    m_soils->setCellWidget(row, 0, box);
    // Connected after the filling, so building the box raises no text refresh.
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (!m_showing && m_current)
        refreshLayerText(m_current);
    });
  }
  const TSoilStandard *first = standards.empty() || !m_hole->SoilStandards()
                                   ? nullptr
                                   : m_hole->SoilStandards()->GetSoilStandardByID(standards.front());
  m_standardLabel->setText(first ? first->StandardName() : QString());
  m_standardLabel->setVisible(first != nullptr);
}

void TfrmHoleWizard::fillAdmixtures()
{
  // The ticks are remembered by entry ID, because an edited dictionary may come back with other
  // entries or another order. They are read from the list and not from the layer, which keeps
  // ticks not yet stored; a removed entry loses its tick.
  std::vector<int> ticked;
  for (int i = 0; i < m_admixtures->count(); ++i)
    if (m_admixtures->item(i)->checkState() == Qt::Checked)
      ticked.push_back(m_admixtures->item(i)->data(Qt::UserRole).toInt());
  m_admixtures->clear();
  std::vector<TDictionaryListEntry> entries;
  if (m_hole->DBDictionaries())
    if (const TDBDictionary *dictionary = m_hole->DBDictionaries()->GetByID(AdmixturesProperty))
      dictionary->FillList(&entries, false);
  for (const TDictionaryListEntry &entry : entries) {
    auto *item = new QListWidgetItem(entry.Text, m_admixtures);
    item->setData(Qt::UserRole, entry.ID);
    item->setCheckState(std::find(ticked.begin(), ticked.end(), entry.ID) != ticked.end() ? Qt::Checked
                                                                                          : Qt::Unchecked);
  }
}

// Serves the property grid and the admixture button alike. The reload comes before the true
// result, since both callers then read the dictionary again.
bool TfrmHoleWizard::editDictionary(int aPropertyID)
{
  if (!ShowLayerPropertyDictionariesEditor(m_session.Module(), aPropertyID, this))
    return false;
  m_session.Module().LoadLayerPropertyDictionary(aPropertyID, false);
  return true;
}

void TfrmHoleWizard::EditAdmixtures()
{
  if (editDictionary(AdmixturesProperty))
    fillAdmixtures();
}

// The empty list row is added before showLayer, which selects the row and fills in its text.
void TfrmHoleWizard::appendLayer()
{
  TLayer *layer = m_hole->Layers.AddLayer();
  m_showing = true;
  m_layers->addItem(QString());
  m_showing = false;
  showLayer(layer);
  // Set after showLayer, so that filling the controls cannot leave a fresh layer marked as edited.
  layer->CanDelete = true;
  refreshLayerText(layer);
}

// Loads a layer into all controls, or empties them for null. It stores nothing from the layer
// shown before, so callers run StoreLayer first when those values count.
void TfrmHoleWizard::showLayer(TLayer *aLayer)
{
  m_current = aLayer;
  m_showing = true;
  // Rebinding the shown layer would drop what was typed into its rows (after "Standards").
  TLayerProperties *properties = aLayer ? &aLayer->LayerProperites() : nullptr;
  if (m_properties->LayerProperties() != properties)
    m_properties->SetLayerProperties(properties);
  m_roof->setText(aLayer ? fixed(aLayer->DepthFrom()) : QString());
  m_floor->setText(aLayer ? fixed(aLayer->DepthTo()) : QString());
  // The first layer of a new hole has no roof yet: the user types it.
  m_roof->setReadOnly(!aLayer || m_hole->Layers.IndexOf(aLayer) != 0);
  for (int row = 0; row < m_soils->rowCount(); ++row) {
    auto *box = static_cast<QComboBox *>(m_soils->cellWidget(row, 0));
    // The lookup is by soil ID. An ID the standard does not contain gives -1, and the box shows no
    // choice.
    box->setCurrentIndex(aLayer ? box->findData(aLayer->GetSoilID(row)) : -1);
  }
  for (int i = 0; i < m_admixtures->count(); ++i) {
    QListWidgetItem *item = m_admixtures->item(i);
    const bool ticked =
        aLayer && std::find(aLayer->LayerAdmixtures().begin(), aLayer->LayerAdmixtures().end(),
                            item->data(Qt::UserRole).toInt()) != aLayer->LayerAdmixtures().end();
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  m_layers->setCurrentRow(aLayer ? m_hole->Layers.IndexOf(aLayer) : -1);
  m_showing = false;
  // floorEdited clears CanDelete as it does for typing. The flag is saved around the call, because
  // showing an untouched layer must not turn it into an edited one.
  const bool keep = aLayer && aLayer->CanDelete;
  // The text changes above were ignored while m_showing was raised, so thickness and list text are
  // brought up to date here.
  floorEdited();
  if (aLayer)
    aLayer->CanDelete = keep;
  updateCaptions();
}

void TfrmHoleWizard::floorEdited()
{
  const double roof = NumberOfText(m_roof->text()), floor = NumberOfText(m_floor->text());
  const double thickness = floor - roof;
  m_thickness->setText(std::isnan(thickness) ? QString() : fixed(thickness));
  // NaN is tested separately because comparing it with 0 is false and would give the normal
  // colour.
  m_thickness->setStyleSheet(std::isnan(thickness) || thickness < 0 ? "color: red" : "color: grey");
  if (!std::isnan(floor) && m_current)
    m_current->CanDelete = false;
  // Typing into a field shows that the user works on this layer, also when he empties it.
  if (!m_showing && m_current)
    m_current->CanDelete = false;
  if (m_current && !m_showing)
    refreshLayerText(m_current);
}

// Moves the controls into the current layer. The checks come before the first write, so a refusal
// by one of them leaves the hole unchanged. The property grid saves last, and its refusal comes
// after depths, soils and admixtures are already in the layer. With no current layer there is
// nothing to store and the result is true.
bool TfrmHoleWizard::StoreLayer()
{
  TLayer *layer = m_current;
  if (!layer)
    return true;
  // Read now because CanDelete is cleared further down. It decides whether a refusal is shown or
  // merely returned.
  const bool silent = layer->CanDelete;
  auto refuse = [silent](const QString &message) {
    if (!silent)
      ui::showWarning(message);
    return false;
  };
  const double roof = NumberOfText(m_roof->text()), floor = NumberOfText(m_floor->text());
  if (std::isnan(roof))
    return refuse("Roof position must be filled.");
  if (std::isnan(floor))
    return refuse("Floor position must be filled.");
  // A thickness of zero is accepted.
  if (floor - roof < 0)
    return refuse("Layer thickness is negative. Please check roof and floor values.");
  for (int row = 0; row < m_soils->rowCount(); ++row)
    if (static_cast<QComboBox *>(m_soils->cellWidget(row, 0))->currentIndex() < 0) {
      const TSoilStandard *standard =
          m_hole->SoilStandards()->GetSoilStandardByID(m_hole->SoilSystems()[std::size_t(row)]);
      return refuse(
          QString("Select soil type for soil standard %1").arg(standard ? standard->StandardName() : ""));
    }
  TLayer *previous = m_hole->Layers.Previous(layer);
  TLayer *next = m_hole->Layers.Next(layer);
  // The roof may move within the previous layer but not above its start. If that layer begins at
  // 1.00, a roof of 0.80 is refused, while 1.50 is accepted and becomes its new floor below.
  if (previous && previous->DepthFrom() > roof)
    return refuse(
        QString::asprintf("Roof position - %.2f - cannot be lower than roof position of previous layer - "
                          "%.2f.",
                          roof, previous->DepthFrom()));
  // The same limit at the other end: with the next layer ending at 5.00, a floor of 5.50 is
  // refused, while 4.00 is accepted and becomes that layer's roof.
  if (next && next->DepthTo() < floor)
    return refuse(
        QString::asprintf("Floor position - %.2f - cannot be lower than floor position of next layer - "
                          "%.2f.",
                          floor, next->DepthTo()));
  layer->SetDepthFrom(roof);
  layer->SetDepthTo(floor);
  // The neighbours are drawn along so that the layers keep touching without gap or overlap. A
  // depth that already agrees is left alone.
  if (previous && differ(previous->DepthTo(), roof)) {
    previous->SetDepthTo(roof);
    refreshLayerText(previous);
  }
  if (next && differ(next->DepthFrom(), floor)) {
    next->SetDepthFrom(floor);
    refreshLayerText(next);
  }
  for (int row = 0; row < m_soils->rowCount(); ++row)
    layer->SetSoilID(row, static_cast<QComboBox *>(m_soils->cellWidget(row, 0))->currentData().toInt());
  // The list is rebuilt from the ticks; without clearing it, a second save would add the same IDs
  // again.
  layer->LayerAdmixtures().clear();
  for (int i = 0; i < m_admixtures->count(); ++i)
    if (m_admixtures->item(i)->checkState() == Qt::Checked)
      layer->LayerAdmixtures().push_back(m_admixtures->item(i)->data(Qt::UserRole).toInt());
  // A stored layer counts as the user's own: later refusals are shown, and Back no longer drops
  // it.
  layer->CanDelete = false;
  // The roof and floor rows must show what was just stored, or a stale row would overwrite it.
  for (int id : {2, 3})
    m_properties->UpdateLayerPropertyValue(layer->LayerProperites().GetByPropertyID(id));
  if (!m_properties->SaveLayer())
    return false;
  refreshLayerText(layer);
  return true;
}

QString TfrmHoleWizard::layerText(const TLayer *aLayer) const
{
  // Other layers are described from their stored data. The current one is read from the controls,
  // so the list follows the typing: roof 1.20, floor 3.00 and soil "Sand" give "1.20 - 3.00:
  // Sand". Just the first soil standard appears here.
  if (aLayer != m_current)
    return aLayer->Description(true, true, false, m_hole->ActiveSoilStandardID);
  auto orBlank = [](const QString &text) { return text.isEmpty() ? QString(" ") : text; };
  const auto *box = m_soils->rowCount() > 0 ? static_cast<QComboBox *>(m_soils->cellWidget(0, 0)) : nullptr;
  return orBlank(fixed(NumberOfText(m_roof->text()))) + " - " +
         orBlank(fixed(NumberOfText(m_floor->text()))) + ": " + (box ? box->currentText() : QString());
}

void TfrmHoleWizard::refreshLayerText(const TLayer *aLayer)
{
  const int row = m_hole->Layers.IndexOf(aLayer);
  // The layer's index is used as the list row; an unknown layer or one without a row is passed
  // over.
  if (row >= 0 && row < m_layers->count())
    m_layers->item(row)->setText(layerText(aLayer));
}

// Leaving a layer stores it first. Clicking the layer already shown does nothing, so its typed
// values stay.
void TfrmHoleWizard::layerClicked(int aRow)
{
  TLayer *clicked = m_hole->Layers.Layer(aRow);
  if (!clicked || clicked == m_current)
    return;
  if (!StoreLayer()) {
    // The list has already moved its selection, so it is put back on the layer that could not be
    // stored. The guard keeps this from calling layerClicked again.
    m_showing = true;
    m_layers->setCurrentRow(m_hole->Layers.IndexOf(m_current));
    m_showing = false;
    return;
  }
  showLayer(clicked);
}

void TfrmHoleWizard::DeleteSelectedLayer()
{
  TLayer *layer = m_current;
  if (!layer)
    return;
  if (ui::ask(QString("Are you sure to delete layer: %1?").arg(layerText(layer)), ui::Yes | ui::No,
              ui::MessageKind::Warning) != ui::Yes)
    return;
  TLayer *previous = m_hole->Layers.Previous(layer);
  TLayer *next = m_hole->Layers.Next(layer);
  // The gap is closed by a neighbour. Deleting 2-3 from 0-2, 2-3, 3-5 leaves 0-3 and 3-5; deleting
  // the first of them leaves 0-3 and 3-5 as well, through the next layer's roof. Deleting the last
  // layer shortens the hole. A missing depth is not handed on.
  if (previous && next && !std::isnan(layer->DepthTo()))
    previous->SetDepthTo(layer->DepthTo());
  else if (!previous && next && !std::isnan(layer->DepthFrom()))
    next->SetDepthFrom(layer->DepthFrom());
  removeLayer(layer);
  // removeLayer has cleared m_current, so these texts come from the stored depths just changed and
  // not from the controls, which still show the deleted layer.
  for (TLayer *neighbour : {previous, next})
    if (neighbour)
      refreshLayerText(neighbour);
  // Null when the only layer was deleted, which empties the controls.
  showLayer(previous ? previous : next);
}

// Detaches everything that refers to the layer before deleting it, with the index read first.
// Callers must then show another layer or leave the page, since m_current is null afterwards.
void TfrmHoleWizard::removeLayer(TLayer *aLayer)
{
  const int index = m_hole->Layers.IndexOf(aLayer);
  m_current = nullptr;
  m_properties->SetLayerProperties(nullptr); // the grid must not outlive the layer's properties
  m_showing = true;
  // takeItem hands the row over to the caller, who has to delete it. It can also move the current
  // row, hence the guard.
  delete m_layers->takeItem(index);
  m_showing = false;
  m_hole->Layers.Delete(index);
}

void TfrmHoleWizard::editStandards()
{
  if (!ShowHoleStandards(m_session, m_hole, this))
    return;
  // The number and the contents of the rows depend on the hole's standards, so the boxes are made
  // anew and showLayer then selects the layer's soils in them.
  buildSoilGrid();
  showLayer(m_current);
}

// ---- Running -------------------------------------------------------------------------------------

int RunHoleWizard(TBrevandSession &aSession, THole *aHole, QWidget *parent)
{
  // A missing hole counts as cancelled, and the stored wizard setting is left untouched.
  if (!aHole)
    return QDialog::Rejected;
  TfrmHoleWizard wizard(aSession, aHole, parent);
  const int result = wizard.exec();
  // Taken over whichever way the dialog was closed, Cancel included. The wizard lives on the
  // stack, so its check box can still be read after exec.
  aSession.Model().Config->UseHoleWizard = !wizard.DontShowAgain();
  return result;
}
