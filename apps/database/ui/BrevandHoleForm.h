#pragma once
// The hole editor: one window per hole, owning its hole until it closes. The left panel shows the
// hole's header, water levels, leaks, structure and piezometer; the page control on the right
// holds the soil profile, samples, parameters, user layers and tests. Every edit is made on the
// hole in memory; only the save chain writes it to the database.
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class TBrevandSession;
class TDPTTestTab;
class TExternalParametersTab;
class THole;
struct THoleEditorSources;
class TUserLayersTab;
class TframeCPTHeader;
class TframeSoilProfile;
class TframeCPTTestsTab;
class TframeFieldTestsTab;
class TframeSamplesTab;

// What the left panel does for the window. The window fills it with the hole and asks it, in the
// save chain, to write its parts back; each step may refuse with its own message.
class THoleEditorPanel
{
public:
  virtual ~THoleEditorPanel() = default;
  virtual QWidget *Widget() = 0;
  // Header, diameters, water leaks, water levels and piezometer of the hole.
  virtual void FillHole(THole *aHole) = 0;
  virtual bool SaveHeader() = 0;        // first step of the chain, with checking
  virtual bool SaveHoleDiameters() = 0; // after the samples
  virtual bool SaveWaterLevels() = 0;   // then the leaks and the piezometer
  virtual bool SaveWaterLeaks() = 0;
  virtual bool SavePiezometers() = 0;
  virtual void SetProjectLabel(const QString &aText) = 0;
  // Dictionary texts again after a language or dictionary change.
  virtual void UpdateLanguage() = 0;
};

// Makes the left panel of a new editor; by default the header, water levels and structure frame.
using THoleEditorPanelFactory =
    std::function<std::unique_ptr<THoleEditorPanel>(TBrevandSession &, QWidget *)>;
void SetHoleEditorPanelFactory(THoleEditorPanelFactory aFactory);

class TfrmBrevandHoleForm : public QWidget
{
public:
  TfrmBrevandHoleForm(TBrevandSession &aSession, QWidget *parent = nullptr);
  ~TfrmBrevandHoleForm() override;

  // Takes the hole over (a new empty one when null) and shows it.
  void SetHole(std::unique_ptr<THole> aHole);
  THole *Hole() const { return m_hole.get(); }
  void FillHole();
  // The save chain; with aSaveToDatabase the hole is stored at the end.
  bool SaveHole(bool aSaveToDatabase);
  void UpdateProjectLabel();
  void UpdateLanguage();
  // After the sieve set definitions changed: the open analyses and the samples' analyses follow.
  void UpdateSieveAnalysis();
  // Enables or disables every control inside the container; group boxes keep their own state.
  static void EnableControls(QWidget *aContainer, bool aEnabled);

  THoleEditorPanel *LeftPanel() const { return m_panel.get(); }
  QWidget *LeftPanelContainer() const { return m_left; }
  QTabWidget *PageControl() const { return m_pages; }
  TframeSoilProfile *SoilProfile() const { return m_soilProfile; }
  // The pages after the soil profile are built when first shown or asked for, filled with the hole.
  TDPTTestTab *DPTTab() { return built(DPTPage, m_dptTab); }
  TframeSamplesTab *SamplesTab() { return built(SamplesPage, m_samples); }
  TframeFieldTestsTab *FieldTestsTab() { return built(FieldTestsPage, m_fieldTests); }
  TframeCPTTestsTab *CPTTestsTab() { return built(CPTTestsPage, m_cptTests); }
  TExternalParametersTab *ExternalParametersTab() { return built(ParametersPage, m_parameters); }
  TUserLayersTab *UserLayersTab() { return built(UserLayersPage, m_userLayers); }

  // Around an edit of the parameter definitions: the readings and sample values of the pages
  // built so far written back (false when the shown sample refuses), then shown again in the new
  // definitions. A page not built yet holds no edits and shows the definitions when it is built.
  bool SaveParameterPages();
  void ReloadParameterPages();

  // Asked when a closing window is writable; tests answer it.
  bool ConfirmClose();

  // The main window refreshes its buttons: activation, deactivation, a new hole.
  std::function<void()> OnButtonsChanged;

protected:
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;

private:
  TBrevandSession &m_session;
  std::unique_ptr<THole> m_hole;
  std::unique_ptr<THoleEditorPanel> m_panel;
  QSplitter *m_splitter;
  QWidget *m_left;
  QTabWidget *m_pages;
  // Null until built: a page never built has nothing to write back.
  TframeSoilProfile *m_soilProfile = nullptr;
  TDPTTestTab *m_dptTab = nullptr;
  TframeSamplesTab *m_samples = nullptr;
  TframeFieldTestsTab *m_fieldTests = nullptr;
  TframeCPTTestsTab *m_cptTests = nullptr;
  TExternalParametersTab *m_parameters = nullptr;
  TUserLayersTab *m_userLayers = nullptr;
  int m_page = 0;        // the tab shown before a change, which writes its edits back first
  bool m_filled = false; // the built pages show the hole
  enum
  {
    SoilProfilePage,
    SamplesPage,
    ParametersPage,
    UserLayersPage,
    FieldTestsPage,
    DPTPage,
    CPTTestsPage,
    PageCount
  };
  bool builtPage(int aIndex) const;
  // True when the page was built now (and so filled already).
  bool ensurePage(int aIndex);
  template <typename T> T *built(int aIndex, T *const &aPage)
  {
    ensurePage(aIndex);
    return aPage;
  }
  void buildPage(int aIndex);
  void fillPage(int aIndex);
  void updatePageLanguage(int aIndex);
  void pageChanged(int aIndex);
  void releaseLock();
  bool m_closing = false;
  bool m_lockReleased = false;
};
