#pragma once
// The main window of the database program: an MDI frame whose children are hole editors, with the
// toolbar and the main menu from which every other window of the program opens.
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QMdiArea;
class QMenu;
class TCPT_CFG;
class TBrevandSession;
class TfrmBrevandHoleForm;
class THole;

class TfrmBrevandMain : public QMainWindow
{
public:
  // aParameters: the command line without the program's own name.
  TfrmBrevandMain(TBrevandSession &aSession, const QStringList &aParameters, QWidget *parent = nullptr);
  ~TfrmBrevandMain() override;

  // Opens an editor for the hole, which it owns from then on; false for no hole.
  bool CreateHoleForm(std::unique_ptr<THole> aHole);
  // Brings the editor of that hole forward, or loads the hole (-1: a new one) into a new editor.
  bool CreateHoleForm(int aHoleID, int aProjectID);
  TfrmBrevandHoleForm *GetActiveHoleForm() const;
  QList<TfrmBrevandHoleForm *> HoleForms() const;
  void UpdateButtons();

  // The commands, as the toolbar and the menu run them.
  void NewHole();
  void OpenHoles();
  void SaveActiveHole();
  // The chosen name of the hole file; the export settings are asked first.
  void ExportToPentara(const QString &aChosenName);
  void ShowDatabaseConnection();
  void ShowProjects();
  void EditHeaderForMultipleHoles();
  void ConvertWaters();
  void RecreateLanguageRecords();
  void UpdateLanguages();
  // "Log": the active editor's hole in the print window.
  void ShowActiveHoleLog();
  void SerialPrinting();
  // The IFC export of a project chosen first.
  void ExportProjectToIFC();
  void ShowSoilsDictionary();

  QAction *Action(const QString &aName) const;
  QMdiArea *MdiArea() const { return m_mdi; }
  QMenu *LanguageMenu() const { return m_languageMenu; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QAction *addAction(QMenu *menu, const QString &name, const QString &text, std::function<void()> run = {});
  void createToolbar();
  void createMenus();
  void prepareRunModule();
  void applyCommandLine(const QStringList &aParameters);

  TBrevandSession &m_session;
  QMdiArea *m_mdi;
  QMenu *m_languageMenu = nullptr;
  QMenu *m_runModule = nullptr;
  std::map<QString, QAction *> m_actions;
  std::unique_ptr<TCPT_CFG> m_cptSettings;
};
