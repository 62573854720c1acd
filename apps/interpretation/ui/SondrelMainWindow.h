#pragma once
// The interpretation program's main window: menus, status bar and the page preview over the
// headless shell, which owns the rules of opening, closing and saving.
#include "InterpretationShell.h"
#include "PageDevice.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;
class TBrevandHoleImport;
class TChartPopup;
class TClassification;
class TDialogEvalSettings;
class TDataMonitoring;
class TLinkBridge;
class TPagePreview;
class TPreviewInteraction;
class TTestPages;

using TDrawnTestShape = std::vector<quintptr>;

// A file the window asks the user for. Tests answer it in place of the file dialog.
struct TFileRequest {
  QString DialogName; // the dialog's object name ("dlgOpenFIle", "SaveDialogExport" ...)
  QString Caption;
  QString Folder;
  QString Proposed; // file name proposed, without folder
  QStringList Filters;
  int FilterIndex = 0; // preselected, from 0
  bool Save = false;
  bool ConfirmOverwrite = true; // false where the caller asks before replacing
};
struct TFileChoice {
  QString FileName; // empty: cancelled
  int FilterIndex = -1;
};

class TSondrelMainWindow : public QMainWindow
{
public:
  // arguments: the program's parameters without the program name; "-f" opens at the first show.
  explicit TSondrelMainWindow(const QStringList &arguments, QWidget *parent = nullptr);
  ~TSondrelMainWindow() override;

  TInterpretationShell &Shell() { return m_shell; }
  TLinkBridge *LinkBridge() const { return m_link; }
  TPagePreview *Preview() const { return m_preview; }
  TPreviewInteraction &Interaction() { return *m_interaction; }
  TChartPopup *ChartPopup() const { return m_chartPopup; }
  // The page engine of the pages shown; null while no test is open.
  TTestPages *Pages() const;
  QAction *Action(const QString &name) const;
  QString StatusPanelText(int panel) const;
  // The open dialog's file types.
  static QStringList OpenFilters();

  // Rebuilds the pages of the current test and shows them.
  void RedrawTestGraphs();
  // The formula editor; runs only on a test with a file, and the pages follow what a run wrote.
  void ShowConditionalFormulas();
  // The preview's pages onto the printer, one sheet each; the number printed (0: no job started).
  int PrintPages(QPrinter &printer);
  // The pages into a PDF file through the printer; the number of pages written.
  int PrintToPdf(const QString &fileName);

  // Fills the scale box with the standard scales and selects the settings' scale, added when missing.
  void SetScaleComboIndex();
  QComboBox *ScaleBox() const { return m_scaleBox; }

  void OpenFile();
  void SaveFile();
  void SaveFileAs();
  void Exit();

  // The file dialogs of the window; a QFileDialog unless replaced.
  std::function<TFileChoice(const TFileRequest &)> FileChooser;
  // The print dialog of batch printing; the platform's unless replaced. False: cancelled.
  std::function<bool(QPrinter &)> PrintDialog;

  // The data monitoring window's owner; null without settings.
  TDataMonitoring *Monitoring() const;
  // "Batch printing": offers to save the open test, then the batch dialog over the current test.
  void BatchPrinting();
  // Edit > Header: the header editor over the current test; after OK the pages follow the header.
  void EditHeader();
  // The header print window, opened after "OK and print"; nothing is printed while it is unset.
  std::function<void(TDaneSondowania &)> ShowHeaderPrint;

  // Commands the window carries out itself.
  void OpenWithBrowser();
  void ExportFile();
  void ImportFromBrevand();
  void AddVaneTest();
  void RemoveVaneTest();
  void SaveAsTemplate();
  void OpenManual(bool polish);
  void RestartApplication();
  void OpenConfigDirectory();

  // The menus built at run time.
  QMenu *ClassificationsMenu() const { return m_mnClassifications; }
  QMenu *TemplateMenu() const { return m_mnTemplate; }
  QMenu *TableListMenu() const { return m_mnTableList; }
  QMenu *PageSizeMenu() const { return m_mnPageSize; }
  QMenu *LanguageMenu() const { return m_mnLanguage; }
  QMenu *RunModuleMenu() const { return m_mnRunModule; }
  void BuildClassificationMenu();
  void DoClassification(TClassification *method);
  void LoadClassification(TClassification *method);
  void CreateTemplateMenu();
  void LoadTemplate(const QString &fileName);
  void BuildTableListMenu();
  void SelectTable(int tableID);
  void BuildLanguageMenu();
  void SetPaperSize(int paperID);
  void SetPaperOrientation(int orientation);
  void SelectPaperMenu();
  void SetRunApplication();
  void RunCPTModule(int number);
  // After a test was read: the view, the scale box and the pages.
  void UstawKanalyWykresu();
  // "Pentara standard": the graph layout dialog; on OK the standard view of the new layout.
  void EditStandardGraphLayout();
  // "Page Setup": the page-size dialog over the settings' page; on OK the new paper.
  void EditPageSetup();
  // The paper popup's "Other": the page-size dialog; Cancel keeps the paper checked before.
  void EditOtherPaper();
  // "Scale": the scale dialog, checked against the last page layout.
  void EditScale();

  // "Classification methods" over the current test, then the classification it asks for.
  void UstawMetodeKlass();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void createStatusBar();
  // The command line, once the window is on screen.
  void handleParametersOnScreen();
  // A redraw once no command is running, unless one came first.
  void redrawWhenIdle();
  void createMenus();
  void createToolBar();
  void createDynamicMenus();
  QAction *addAction(QMenu *menu, const QString &name, const QString &caption,
                     const std::function<void()> &run = {});
  QAction *addLaterAction(QMenu *menu, const QString &name, const QString &caption);
  void addToolButton(QToolBar *bar, const QString &actionName, QMenu *dropDown = nullptr);
  void applyActions(const TFileActionStates &states);
  // The preview's device takes the paper of that ID.
  void applyPaper(int paperID);
  // After the settings' paper or orientation changed: the device, the paper menu and the pages.
  void paperChanged();
  void testOpened();
  void showClassificationStatus(const TClassification *method);
  TFileChoice chooseFile(const TFileRequest &request);
  void printWithDialog();
  void printToPdfWithDialog();
  void createPreviewCommands();
  void createPagesFormCommands();
  // The evaluation inputs asked through their forms, and the thin-layer elimination.
  void createInterpretationForms();
  void createHeaderFormCommands();
  // The export forms and the batch macro.
  void createBatchForms();
  // The page, scale and graph layout dialogs.
  void createLayoutForms();
  // The graph layout dialog when the settings ask for it on loading; false when it was cancelled.
  bool showGraphLayoutOnLoad();
  // The interpretation dialogs of the Interpretation menu: classification methods, unit weight.
  void createInterpretationDialogs();
  // The program's option dialogs.
  void createOptionsForms();
  // The classification cloud and trace windows of the Graph commands.
  void createClassificationWindows();
  // The Data, Edit and Macros menu forms over the channel operations.
  void createDataForms();
  // The piezometers and the database hole import, forms of the file formats library.
  void createFormatForms();
  // The reports (File > Report, the mean values' report), the dual log and the legend.
  void createReportForms();
  // The file-set statistics, the characteristic values and the dissipation forms.
  void createStatisticsForms();
  // The "Import hole from Brevand" dialog that runs the database hole import.
  std::function<bool(TBrevandHoleImport &)> brevandImportForm();
  // "Save current file?" for an open test; false when cancelled or the save failed.
  bool offerToSaveCurrentTest();
  void bindAction(const QString &name, const std::function<void()> &run);

  TInterpretationShell m_shell;
  QStringList m_arguments;
  bool m_parametersQueued = false;
  int m_pageGeneration = 0; // counts the page sources given to the preview
  bool m_redrawQueued = false;
  TPreviewDevice m_device;
  std::unique_ptr<TTestPages> m_pages;
  TPagePreview *m_preview = nullptr;
  std::unique_ptr<TPreviewInteraction> m_interaction;
  TChartPopup *m_chartPopup = nullptr;
  std::unique_ptr<TDataMonitoring> m_monitoring;
  QComboBox *m_scaleBox = nullptr;
  QLabel *m_panels[5] = {};
  std::map<QString, QAction *> m_actions;
  QMenu *m_mnClassifications = nullptr;
  QMenu *m_mnTemplate = nullptr;
  QMenu *m_mnTableList = nullptr;
  QMenu *m_mnPageSize = nullptr;
  QMenu *m_mnLanguage = nullptr;
  QMenu *m_mnRunModule = nullptr;
  QActionGroup *m_paperGroup = nullptr;
  QActionGroup *m_orientationGroup = nullptr;
  QToolBar *m_toolBar = nullptr;
  TLinkBridge *m_link = nullptr; // owned by the window
  std::unique_ptr<TDialogEvalSettings> m_evalSettings;
};
