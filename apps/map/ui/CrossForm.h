#pragma once
// The cross-section window: the plan page ("Settings"), where holes and the section line are
// chosen, and the section page ("Cross-section"), where the generated section is drawn; the whole
// is kept as one .kartolo document.
#include "CrossSection.h"

#include <QWidget>

#include <memory>

class QAction;
class QFileDialog;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabWidget;
class TEntities_Settings;
class TEntities_Settings_CrossLine;
class TframeCross;
class TframeCrossLine;

class TfrmCross : public QWidget
{
public:
  explicit TfrmCross(QWidget *parent = nullptr);
  ~TfrmCross() override;

  QTabWidget *pages = nullptr;
  QWidget *tabSettings = nullptr, *tabCross = nullptr;
  TframeCrossLine *frmCrossLine = nullptr;
  TframeCross *frmCross = nullptr;
  QMenuBar *menuBar = nullptr;
  QMenu *mmSettings = nullptr;
  QAction *miCrossOpen = nullptr, *miCrossSave = nullptr, *miCrossSaveAs = nullptr;
  QFileDialog *dlgOpen = nullptr, *dlgSave = nullptr;

  std::unique_ptr<TCPTCross_Cross> Cross;
  std::unique_ptr<TEntities_Settings> Settings;
  TEntities_Settings_CrossLine *SettingsCL = nullptr;
  // Set by the main window at exit, once the question was answered.
  bool SkipCloseQuery = false;

  TCrossStyle CrossStyle() const { return m_crossStyle; }
  void SetCrossStyle(TCrossStyle style);
  void Generate();
  bool SaveCross(bool askName);
  // False with the reason shown; the section keeps its file name.
  bool SaveToFile(const QString &fileName);
  int LoadFromFile(const QString &fileName);
  // The menu's "&Open file" on a chosen name: loads it and reports the code as the menu does.
  int OpenDocument(const QString &fileName);
  // The plan's holes list changed (the hole selection window or the file dialog filled it).
  void PlanHolesChanged();
  // The close question; false when the user cancelled.
  bool CloseQuery();
  bool SectionShown() const;
  // Closes both editors and lets the plan's holes go; the window is no longer the program's.
  void CloseFrames();
  void ShowSectionPage(bool show);

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void pageChanged();
  void updateCrossButton();
  void openClicked();

  TCrossStyle m_crossStyle = 0;
  bool m_locked = false;
  bool m_framesClosed = false;
  QStackedWidget *m_menus = nullptr;
};

// The one cross-section window, null while there is none.
extern TfrmCross *CrossForm;
// Brings the window to the front, or makes it; null (with the error shown) while the hole selection
// window is open.
TfrmCross *ShowCrossForm(QMdiArea *area);
// Shows what the builders just changed in the drawing in the cross-section window's view of it.
void RedrawCrossDrawing(int hDwg);
// Set by the hole selection window while it is open.
extern bool SelectHolesWindowOpen;
