#pragma once
// The map program's main window: an MDI frame with the one menu "&Main", the command line's
// document and the end of the program.
#include <QMainWindow>
#include <QStringList>

#include <functional>

class QAction;
class QMdiArea;
class QMenu;
class TKartoloProgram;

class TfrmMain : public QMainWindow
{
public:
  TfrmMain(TKartoloProgram *program, const QStringList &parameters, QWidget *parent = nullptr);
  ~TfrmMain() override;

  QMdiArea *mdiArea = nullptr;
  QMenu *mnuMain = nullptr;
  QAction *miMainHolesList = nullptr, *miMainCross = nullptr, *miMainCAD = nullptr;
  // What "&Holes List..." does: the hole selection window.
  std::function<void()> OnHolesList;

  TKartoloProgram *Program() const { return m_program; }
  // The first parameter naming a document (".kartolo", any case), empty when none.
  static QString CommandLineDocument(const QStringList &parameters);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  // The hole selection window over the database and folders of test files (MainFormHoles.cpp).
  void holesFromSelection();
  void openCommandLineDocument();

  TKartoloProgram *m_program;
  QStringList m_parameters;
  bool m_activated = false;
};
