#pragma once
// The interpretation program's main window: menus, status bar and the page preview over the
// headless shell, which owns the rules of opening, closing and saving.
#include "InterpretationShell.h"
#include "PageDevice.h"

#include <QMainWindow>

#include <map>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class TLinkBridge;
class TPagePreview;
class TTestPages;

class TSondrelMainWindow : public QMainWindow
{
public:
  // arguments: the program's parameters without the program name; "-f" opens at the first show.
  explicit TSondrelMainWindow(const QStringList &arguments, QWidget *parent = nullptr);
  ~TSondrelMainWindow() override;

  TInterpretationShell &Shell() { return m_shell; }
  TLinkBridge *LinkBridge() const { return m_link; }
  TPagePreview *Preview() const { return m_preview; }
  QAction *Action(const QString &name) const;
  QString StatusPanelText(int panel) const;
  // The open dialog's file types.
  static QStringList OpenFilters();

  // Rebuilds the pages of the current test and shows them.
  void RedrawTestGraphs();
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

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void createStatusBar();
  void createMenus();
  QAction *addAction(QMenu *menu, const QString &name, const QString &caption,
                     const std::function<void()> &run = {});
  QAction *addLaterAction(QMenu *menu, const QString &name, const QString &caption);
  void applyActions(const TFileActionStates &states);
  void printWithDialog();
  void printToPdfWithDialog();

  TInterpretationShell m_shell;
  QStringList m_arguments;
  TPreviewDevice m_device;
  std::unique_ptr<TTestPages> m_pages;
  TPagePreview *m_preview = nullptr;
  QComboBox *m_scaleBox = nullptr;
  QLabel *m_panels[5] = {};
  std::map<QString, QAction *> m_actions;
  TLinkBridge *m_link = nullptr; // owned by the window
};
