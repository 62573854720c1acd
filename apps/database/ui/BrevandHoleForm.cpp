/*
 * Runs the editor window of one hole: a left panel beside seven tabs, of which only the soil
 * profile is built at once. SetHole takes the hole over and FillHole shows it in the panel and the
 * built pages; the other pages are built by ensurePage when first needed. Edits stay in the
 * controls until the page is left or SaveHole runs its chain, which writes them into the hole,
 * checks it and, if asked, stores it. m_filled tells whether the pages show the current hole, and
 * m_page remembers the tab being left. The edit lock is released once, on closing or destruction.
 */
#include "BrevandHoleForm.h"

#include "BrevandSession.h"
#include "CPTHeaderFrame.h"
#include "DatabaseModule.h"
#include "DictionaryListEditors.h"
#include "DptTab.h"
#include "ExternalParametersTab.h"
#include "FieldTestsTab.h"
#include "Hole.h"
#include "HoleHeaderPanel.h"
#include "ParameterEditor.h"
#include "ProjectForms.h"
#include "Projects.h"
#include "SamplesTab.h"
#include "SieveAnalysisFrame.h"
#include "SoilProfileTab.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"
#include "UserLayersDictionary.h"
#include "UserLayersTab.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A header grid's dictionary button opens the header editor at its field; the grid's lists follow.
void connectHeaderDictionaries(TframeCPTHeader *aHeader, TBrevandSession &aSession, THeaderKind aKind,
                               QWidget *aParent)
{
  // The session is captured by reference, so it has to outlive the header frame that keeps this
  // callback.
  aHeader->OnEditDictionary = [aHeader, &aSession, aKind, aParent](int aFieldID) {
    if (!aSession.Started())
      return;
    TTabulonGlobals &model = aSession.Model();
    const bool sample = aKind == THeaderKind::Sample;
    // The lists are read again only when the editor returns true.
    if (ShowHeaderDictionaryEditor(
            aSession.Module(),
            sample ? model.SampleHeaderDictionaries.get() : model.HoleHeaderDictionaries.get(),
            sample ? model.SampleHeaderTranslations.get() : model.HoleHeaderTranslations.get(), aKind,
            aFieldID, aParent))
      aHeader->UpdateDictionaryLists();
  };
}

// The hole's header, water levels, leaks, structure and piezometer frame in the editor's left panel.
class THeaderPanelSlot : public THoleEditorPanel
{
public:
  THeaderPanelSlot(TBrevandSession &aSession, QWidget *parent)
  {
    // The frame belongs to its Qt parent; the slot only points to it and does not delete it.
    m_frame = new TframeHoleHeaderPanel(aSession.Model().Config.get(), parent);
    m_frame->setObjectName("frameHoleHeaderPanel");
    m_frame->OnProjectHeader = [&aSession](int aProjectID) {
      return ShowProjectManager(aSession, aProjectID);
    };
    m_frame->OnSelectProject = [&aSession](TDatabaseProject *aCurrent) {
      return SelectProject(aSession, aCurrent);
    };
    connectHeaderDictionaries(m_frame->HeaderFrame(), aSession, THeaderKind::Hole, m_frame);
  }
  QWidget *Widget() override { return m_frame; }
  void FillHole(THole *aHole) override { m_frame->Fill(aHole); }
  // The frame writes its parts back in one go, in the chain's order.
  bool SaveHeader() override { return m_frame->WriteBack(); }
  bool SaveHoleDiameters() override { return true; }
  bool SaveWaterLevels() override { return true; }
  bool SaveWaterLeaks() override { return true; }
  bool SavePiezometers() override { return true; }
  // The text passed in is not used: the frame makes its own label.
  void SetProjectLabel(const QString &) override { m_frame->FillProjectLabel(); }
  void UpdateLanguage() override
  {
    if (m_frame->HeaderFrame())
      m_frame->HeaderFrame()->UpdateDictionaryLists();
    m_frame->UpdateCasingDictionaryValues();
    m_frame->UpdateFilterDictionary();
  }

private:
  TframeHoleHeaderPanel *m_frame;
};

// Created at the first call, so a factory can be set at any time during start-up. Until one is set
// it is empty, and the constructor falls back to THeaderPanelSlot.
THoleEditorPanelFactory &panelFactory()
{
  static THoleEditorPanelFactory factory;
  return factory;
}

// The page's only content, filling it.
void placeIntoPage(QTabWidget *aPages, int aIndex, QWidget *aContent)
{
  // The content arrives without a parent; adding it to the page's layout makes the page its owner.
  auto *layout = new QVBoxLayout(aPages->widget(aIndex));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(aContent);
}

QString holeName(const THole *hole)
{
  const THeaderField *name = hole ? hole->HoleName() : nullptr;
  return name ? name->AsString() : QString();
}

} // namespace

// Affects only windows made afterwards, since the constructor is where the factory is read.
void SetHoleEditorPanelFactory(THoleEditorPanelFactory aFactory)
{
  panelFactory() = std::move(aFactory);
}

TfrmBrevandHoleForm::TfrmBrevandHoleForm(TBrevandSession &aSession, QWidget *parent)
    : QWidget(parent), m_session(aSession)
{
  setObjectName("TfrmBrevandHoleForm");
  setMinimumSize(1300, 700);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(m_splitter);
  // The left panel's container: the frame of the hole's header, waters and structure goes here.
  m_left = new QWidget(m_splitter);
  m_left->setObjectName("pnlLeft");
  auto *leftLayout = new QVBoxLayout(m_left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  // A factory may also return null to ask for the default panel.
  m_panel = panelFactory() ? panelFactory()(aSession, m_left) : nullptr;
  if (!m_panel)
    m_panel = std::make_unique<THeaderPanelSlot>(aSession, m_left);
  leftLayout->addWidget(m_panel->Widget());
  m_pages = new QTabWidget(m_splitter);
  m_pages->setObjectName("pcHole");
  const char *names[] = {"tsSoilProfile", "tsSamples", "tsExternalParameters", "tsUserLayers", "tsFieldTests",
                         "tsDPTTest",     "tsCPTTests"};
  const QString captions[] = {"Soil profile",  "Samples",     "External parameters",
                              "User's layers", "Field tests", "DPT test",
                              "CPT tests"};
  // The names and captions follow the order of the page enum, because page numbers are used
  // directly as tab indexes: DPTPage is 5, and so is the place of "tsDPTTest". A new page needs
  // its entry at the same place in all three.
  for (int i = 0; i < PageCount; ++i) {
    auto *page = new QWidget(m_pages);
    page->setObjectName(names[i]);
    m_pages->addTab(page, captions[i]);
  }
  // The sieve frames read the running program's sieve sets and grain-size standards.
  TTabulonGlobals &model = aSession.Model();
  // The context is reached through a global function and holds plain pointers into the model, so
  // it is set before a page with sieve frames can be built.
  TSieveAnalysisContext &sieves = SieveAnalysisContext();
  sieves.SieveSets = model.SieveSets.get();
  sieves.Standards = model.GrainSizeStandards.get();
  // Built right away because SaveHole, pageChanged and the DPT page's callbacks use m_soilProfile
  // without testing it for null.
  buildPage(SoilProfilePage);
  // Connected after the tabs are added, since Qt already reports a change of tab when the first
  // one goes in.
  connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setCollapsible(0, false);
  // A wide page (the DPT test's) would otherwise take its room from the header panel and cut its
  // captions; the pages scroll or shrink instead.
  m_left->setMinimumWidth(m_left->sizeHint().width());
}

// Covers a window deleted without a close event. After a normal close the lock is already released
// and this does nothing. The hole still exists here, as members are destroyed after this body.
TfrmBrevandHoleForm::~TfrmBrevandHoleForm()
{
  releaseLock();
}

void TfrmBrevandHoleForm::UpdateSieveAnalysis()
{
  if (m_samples)
    m_samples->UpdateSieveAnalysis();
}

// The page pointers double as the built marks.
bool TfrmBrevandHoleForm::builtPage(int aIndex) const
{
  switch (aIndex) {
  case SoilProfilePage:
    return m_soilProfile;
  case SamplesPage:
    return m_samples;
  case ParametersPage:
    return m_parameters;
  case UserLayersPage:
    return m_userLayers;
  case FieldTestsPage:
    return m_fieldTests;
  case DPTPage:
    return m_dptTab;
  case CPTTestsPage:
    return m_cptTests;
  }
  // An index outside the known pages counts as built, so ensurePage does not try to build it.
  return true;
}

bool TfrmBrevandHoleForm::ensurePage(int aIndex)
{
  if (builtPage(aIndex))
    return false;
  buildPage(aIndex);
  // Before the first FillHole there is nothing to show yet; FillHole fills the pages built by
  // then.
  if (m_filled) {
    fillPage(aIndex);
    // The user layers page reads its language texts while it takes the hole.
    if (aIndex != UserLayersPage)
      updatePageLanguage(aIndex);
  }
  return true;
}

// Creates the page's frame, connects its callbacks and puts it into the tab, but does not fill it.
// It must run once per page, which ensurePage sees to: a second run would replace the pointer and
// leave the first frame behind.
void TfrmBrevandHoleForm::buildPage(int aIndex)
{
  TTabulonGlobals &model = m_session.Model();
  const THoleEditorSources sources{model.Config.get(), model.LayerProperties.get(), model.TestTypes.get(),
                                   model.SieveSets.get()};
  QWidget *content = nullptr;
  switch (aIndex) {
  case SoilProfilePage:
    m_soilProfile = new TframeSoilProfile;
    m_soilProfile->ConnectSession(m_session);
    content = m_soilProfile;
    break;
  case SamplesPage:
    m_samples = new TframeSamplesTab(sources);
    connectHeaderDictionaries(m_samples->SampleHeader(), m_session, THeaderKind::Sample, this);
    // A sample takes readings from the parameter shown on its tab and gives them back.
    m_samples->SaveParameter = [this] {
      // Tested at the time of the call, because the parameters page may be built after this one or
      // not at all.
      if (m_parameters)
        m_parameters->SaveParameter();
    };
    m_samples->LoadParameter = [this] {
      if (m_hole && m_parameters)
        m_parameters->LoadParameter(m_hole->SelectedParameter);
    };
    content = m_samples;
    break;
  case ParametersPage:
    m_parameters = new TExternalParametersTab(sources);
    m_parameters->OnEditParameters = [this] {
      return ShowParameterEditor(m_session.Module(), *m_session.Model().LayerProperties, this);
    };
    // A deleted parameter may have held readings of the shown sample; a deleted sample may have
    // taken readings of the shown parameter with it.
    m_parameters->OnReloadSample = [this] {
      if (m_samples)
        m_samples->LoadSample();
    };
    content = m_parameters;
    break;
  case UserLayersPage:
    m_userLayers = new TUserLayersTab;
    m_userLayers->OnEditUserLayersDictionary = [this](int aLevel) {
      if (m_session.Started())
        ShowUserLayersDictionary(m_session.Module(), aLevel, this);
    };
    m_userLayers->OnReloadUserLayersDictionary = [this] { m_session.Module().LoadUserLayers(); };
    // The layer number is not used here. Switching the tab runs pageChanged, whose FillLayer shows
    // the hole's selected layer; a disabled tab is left alone.
    m_userLayers->OnSoilLayerChosen = [this](int) {
      if (m_pages->isTabEnabled(SoilProfilePage))
        m_pages->setCurrentIndex(SoilProfilePage);
    };
    content = m_userLayers;
    break;
  case FieldTestsPage:
    m_fieldTests = new TframeFieldTestsTab(sources);
    // The same dictionary window as the small dialogs' button, which the main window provides.
    m_fieldTests->EditFieldTestTypes = [] {
      // The hook is looked up at each click, so it may be set after the page was built.
      if (HoleEditorDialogHooks().EditFieldTestTypes)
        HoleEditorDialogHooks().EditFieldTestTypes();
    };
    // Goes to the whole window, so the panel and the other built pages refresh their texts too.
    m_fieldTests->OnLanguageRefresh = [this] { UpdateLanguage(); };
    content = m_fieldTests;
    break;
  case DPTPage:
    m_dptTab = new TDPTTestTab(model.DPTTestTypes.get(), model.CalculationMethods.get());
    m_dptTab->setObjectName("DPTTestTab");
    // Runs the whole save chain in memory, without the database, so the caller gets true only when
    // every part of the hole was accepted.
    m_dptTab->SaveHole = [this] { return SaveHole(false); };
    m_dptTab->SaveLayer = [this] { return m_soilProfile->SaveLayer(); };
    // The shown layer may have taken a density index: show it again from the hole.
    m_dptTab->OnLayerPropertyChanged = [this](TLayerProperties *, int) {
      // A selected layer of -1 means none is shown, so there is nothing to refresh.
      if (m_hole && m_hole->SelectedLayer >= 0)
        m_soilProfile->FillLayer();
    };
    content = m_dptTab;
    break;
  case CPTTestsPage:
    // Without a started session the page gets no module.
    m_cptTests = new TframeCPTTestsTab(m_session.Started() ? &m_session.Module() : nullptr, *model.Config,
                                       model.CPTParameters.get());
    content = m_cptTests;
    break;
  }
  if (content)
    placeIntoPage(m_pages, aIndex, content);
}

// The page must be built already: its pointer is used without a test, so callers ask builtPage
// first or have just built it.
void TfrmBrevandHoleForm::fillPage(int aIndex)
{
  THole *hole = m_hole.get();
  switch (aIndex) {
  case SoilProfilePage:
    m_soilProfile->Fill(hole);
    break;
  case SamplesPage:
    m_samples->FillHole(hole);
    break;
  case ParametersPage:
    m_parameters->SetHole(hole);
    break;
  case UserLayersPage:
    m_userLayers->SetHole(hole);
    break;
  case FieldTestsPage:
    m_fieldTests->FillHole(hole);
    break;
  case DPTPage:
    m_dptTab->SetHole(hole);
    break;
  case CPTTestsPage:
    m_cptTests->FillHole(hole);
    break;
  }
}

// Needs a built page, like fillPage. The soil profile and DPT pages have no case here and are left
// as they are.
void TfrmBrevandHoleForm::updatePageLanguage(int aIndex)
{
  switch (aIndex) {
  case SamplesPage:
    m_samples->UpdateLanguage();
    break;
  case ParametersPage:
    m_parameters->UpdateLanguage();
    break;
  case UserLayersPage:
    m_userLayers->UpdateUserLayersList();
    break;
  case FieldTestsPage:
    m_fieldTests->UpdateLanguage();
    break;
  case CPTTestsPage:
    m_cptTests->UpdateLanguage();
    break;
  }
}

void TfrmBrevandHoleForm::pageChanged(int aIndex)
{
  // Qt reports the change after the new tab is current, so the tab being left is known only from
  // m_page.
  const int left = m_page;
  if (left == aIndex)
    return;
  if (m_filled) {
    // Leaving a page writes its edits back; a refusal shows the page again with what was typed.
    bool kept = true;
    // The leaks are written only if the layer was accepted. A sample can refuse as well, while the
    // parameters page has no way to hold the user back.
    if (left == SoilProfilePage)
      kept = m_soilProfile->SaveLayer() && m_panel->SaveWaterLeaks();
    else if (left == SamplesPage && m_samples && m_hole->SelectedSample >= 0)
      kept = m_samples->SaveSample();
    else if (left == ParametersPage && m_parameters)
      m_parameters->SaveParameter();
    if (!kept) {
      // Without the blocker, going back would call pageChanged again. m_page still names the old
      // tab, so nothing else has to be undone.
      QSignalBlocker block(m_pages);
      m_pages->setCurrentIndex(left);
      return;
    }
  }
  m_page = aIndex;
  // A page built now shows the hole already.
  const bool fresh = ensurePage(aIndex);
  if (!m_filled)
    return;
  // The layer is shown again on every return, since other pages can change it; the DPT page, for
  // one, may give it a density index.
  if (aIndex == SoilProfilePage) {
    m_soilProfile->FillLayer();
  } else if (aIndex == SamplesPage && !fresh) {
    m_samples->LoadSample();
  } else if (aIndex == ParametersPage && !fresh) {
    m_parameters->ReloadParams();
  } else if (aIndex == UserLayersPage) {
    // Done for a fresh page as well, because filling it does not pass these texts. They are made
    // anew on each visit, so layers edited meanwhile show their current descriptions.
    QStringList texts;
    for (int i = 0; i < m_hole->Layers.Count(); ++i)
      texts << m_hole->Layers.Layer(i)->Description(true, true, false, m_hole->ActiveSoilStandardID);
    m_userLayers->SetSoilProfileTexts(texts);
  }
}

void TfrmBrevandHoleForm::releaseLock()
{
  if (m_lockReleased)
    return;
  // Set before the tests below, so a second call from the destructor does nothing even if the
  // first had no lock to clear.
  m_lockReleased = true;
  // There is no flag to clear for a read-only hole or for one with ID -1, the ID that SetHole
  // gives a new empty hole.
  if (!m_hole || m_hole->ReadOnly || m_hole->HoleID == -1 || !m_session.Started())
    return;
  TdbModule &module = m_session.Module();
  // The connection may have dropped while the window stood open, and clearing the flag needs it.
  module.ReopenLostServerConnection();
  module.ClearHoleEditFlag(m_hole.get());
}

void TfrmBrevandHoleForm::SetHole(std::unique_ptr<THole> aHole)
{
  if (!aHole)
    aHole = m_session.NewHole(-1);
  m_hole = std::move(aHole);
  // Must come before the tab is switched. The old hole is already gone, and with m_filled still
  // true pageChanged would write the left page's edits into the new one.
  m_filled = false;
  setWindowTitle(QString("Hole: %1").arg(holeName(m_hole.get())));
  m_pages->setCurrentIndex(SoilProfilePage);
  m_page = SoilProfilePage;
  // Selections are indexes into the hole's own lists, so those of a new hole start at -1, none.
  m_hole->SelectedParameter = -1;
  m_hole->SelectedLayer = -1;
  FillHole();
  UpdateLanguage();
  if (OnButtonsChanged)
    OnButtonsChanged();
}

void TfrmBrevandHoleForm::FillHole()
{
  UpdateProjectLabel();
  m_hole->SelectedSample = -1;
  // Not in tab order: the parameters come before the samples, whose callbacks save and load the
  // shown parameter. The DPT and CPT pages follow only after the left panel has the hole.
  for (int page : {SoilProfilePage, ParametersPage, SamplesPage, UserLayersPage, FieldTestsPage})
    if (builtPage(page))
      fillPage(page);
  m_panel->FillHole(m_hole.get());
  for (int page : {DPTPage, CPTTestsPage})
    if (builtPage(page))
      fillPage(page);
  // From now on leaving a tab writes its edits back, and pages built later are filled at once.
  m_filled = true;
}

void TfrmBrevandHoleForm::UpdateProjectLabel()
{
  QString project;
  // A hole without a project, or a project without a name field, leaves this text empty: "Project:
  // , Hole name: B1".
  if (const TDatabaseProject *owner = m_hole ? m_hole->Project() : nullptr)
    if (const THeaderField *name = owner->ProjectName())
      project = name->AsString();
  // Both texts go into one arg call, so a "%2" inside a project name is not taken for a
  // placeholder.
  m_panel->SetProjectLabel(QString("Project: %1, Hole name: %2").arg(project, holeName(m_hole.get())));
  setWindowTitle(QString("Hole: %1").arg(holeName(m_hole.get())));
  // The parent can be a frame around this form with a title of its own, so it gets the same text.
  if (parentWidget())
    parentWidget()->setWindowTitle(windowTitle());
}

void TfrmBrevandHoleForm::UpdateLanguage()
{
  m_panel->UpdateLanguage();
  for (int page = 0; page < PageCount; ++page)
    if (builtPage(page))
      updatePageLanguage(page);
}

bool TfrmBrevandHoleForm::SaveParameterPages()
{
  if (m_parameters)
    m_parameters->SaveParameter();
  // False only when a shown sample refuses. A page not built, or no selected sample, counts as
  // success.
  return !(m_samples && m_hole && m_hole->SelectedSample >= 0 && !m_samples->SaveSample());
}

void TfrmBrevandHoleForm::ReloadParameterPages()
{
  if (!m_hole)
    return;
  if (m_parameters) {
    // Parameter first, then sample, the same order in which SaveParameterPages wrote them.
    m_parameters->LoadParameter(m_hole->SelectedParameter);
    m_parameters->UpdateLanguage();
  }
  if (m_samples)
    m_samples->LoadSample();
}

// Each step writes one part from the controls into the hole, and the first refusal ends the chain.
// Parts written before it stay in the hole in memory, but nothing reaches the database, because
// storing comes after every check.
bool TfrmBrevandHoleForm::SaveHole(bool aSaveToDatabase)
{
  if (!m_hole)
    return false;
  if (!m_panel->SaveHeader())
    return false;
  if (!m_soilProfile->SaveLayer())
    return false;
  // Checked after SaveLayer, so the layer still being edited is part of the check.
  if (!m_hole->Layers.CheckLayers())
    return false;
  // A page never built holds no edits: the hole keeps what it has.
  if (m_parameters && m_hole->SelectedParameter >= 0)
    m_parameters->SaveParameter();
  if (m_samples && m_hole->SelectedSample >= 0 && !m_samples->SaveSample())
    return false;
  if (!m_panel->SaveHoleDiameters())
    return false;
  if (m_fieldTests && !m_fieldTests->SavePerformedTests())
    return false;
  if (!m_panel->SaveWaterLevels() || !m_panel->SaveWaterLeaks() || !m_panel->SavePiezometers())
    return false;
  if (m_dptTab && !m_dptTab->SaveDPTData(true))
    return false;
  // The check of the whole hole comes last, when all built pages have written their parts.
  if (!m_hole->Check()) {
    // The check sorted the user layers and dropped the empty ones.
    if (m_userLayers)
      m_userLayers->UpdateUserLayerGrids();
    return false;
  }
  // Callers that only need the hole brought up to date, such as the DPT page, stop here.
  if (!aSaveToDatabase)
    return true;
  TdbModule &module = m_session.Module();
  module.ReopenLostServerConnection();
  if (!module.SaveHoleToDatabase(m_hole.get())) {
    // The hole stays in memory as it is, so a later save stores it once the database is back.
    ui::showError(module.LastSaveError.isEmpty() ? QString("Error saving hole into database")
                                                 : module.LastSaveError);
    return false;
  }
  // Only a stored hole is entered in its project's list.
  if (TDatabaseProject *owner = m_hole->Project())
    owner->AddTest(m_hole.get());
  // The header just saved may carry a new name, which the label and titles have to follow.
  UpdateProjectLabel();
  return true;
}

bool TfrmBrevandHoleForm::ConfirmClose()
{
  if (!m_hole || m_hole->ReadOnly)
    return true;
  const ui::Button answer = ui::ask(QString("Do you want to save hole \"%1\"?").arg(holeName(m_hole.get())),
                                    ui::Yes | ui::No | ui::Cancel);
  // The result says whether the window may close: after Yes only if the save succeeded, so a
  // refused or failed save keeps the window and its edits. No closes without saving, and Cancel
  // keeps the window open.
  if (answer == ui::Yes)
    return SaveHole(true);
  return answer == ui::No;
}

void TfrmBrevandHoleForm::closeEvent(QCloseEvent *event)
{
  // Once closing was agreed, a further close event passes without asking again.
  if (m_closing) {
    event->accept();
    return;
  }
  if (!ConfirmClose()) {
    event->ignore();
    return;
  }
  m_closing = true;
  // Released only after the question and a possible save, so the hole stays locked while it is
  // being written and when the user cancels.
  releaseLock();
  event->accept();
}

bool TfrmBrevandHoleForm::event(QEvent *event)
{
  // The base class handles the event first, so the main window's refresh sees the state after it.
  const bool result = QWidget::event(event);
  if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
      OnButtonsChanged)
    OnButtonsChanged();
  return result;
}

void TfrmBrevandHoleForm::EnableControls(QWidget *aContainer, bool aEnabled)
{
  if (!aContainer)
    return;
  for (QObject *child : aContainer->children()) {
    auto *widget = qobject_cast<QWidget *>(child);
    // Layouts and other children that are not widgets are passed over. Tool buttons are skipped
    // too, but one inside a disabled plain widget is still inactive, because Qt disables children
    // along with their parent.
    if (!widget || qobject_cast<QToolButton *>(widget))
      continue;
    if (!qobject_cast<QGroupBox *>(widget))
      widget->setEnabled(aEnabled);
    // A group box keeps its own state, yet the controls inside it are still reached through this
    // call.
    EnableControls(widget, aEnabled);
  }
}
