#pragma once
// Batch printing: the log pages of many test files, each with the display settings in force or
// with every one of the chosen templates, loaded one after the other into the program's current
// test and printed as one job each. The main window lends its current test, its preview and its
// printing through TBatchPrintContext.
#include "PageOutput.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCPT_CFG;
class TDaneSondowania;

struct TBatchPrintContext {
  TCPT_CFG *Cfg = nullptr;              // the program's settings: templates are loaded into them
  TDaneSondowania *Test = nullptr;      // the program's current test: every file is loaded into it
  QString *FileListDirectory = nullptr; // the dialog's folder, kept by the program (trailing separator)
  QString *DataDirectory = nullptr;     // the program's data folder, which follows the files printed
  QString ProgramDirectory;             // "Demodata" beside the program is the fallback folder
  // The preview takes the paper of that ID.
  std::function<void(int paperID)> SetPreviewPaperSize;
  // Rebuilds the pages of the current test.
  std::function<void()> RedrawTestGraphs;
  // Prints the rebuilt pages as one job; the number of pages printed.
  std::function<int(QPrinter &printer)> PrintFile;
  // The print dialog; false when cancelled. Unset: the platform's print dialog.
  std::function<bool(QPrinter &printer)> ExecPrintDialog;
  // A file failed to load: the current test is closed. Unset: the test is emptied here.
  std::function<void()> CloseTest;
};

// Every page of a producer onto the printer as one job, at the device's resolution scaled to the
// printer's; the number of pages printed (0: no job, or the printer could not be opened).
int PrintProducedPages(QPrinter &printer, const TPreviewDevice &device, const TPageProducer &producer,
                       const QString &documentName = {});
// The extended header of the test (its favourite header fields) as one job.
int PrintHeaderPages(QPrinter &printer, const TCPT_CFG &cfg, const TDaneSondowania &test);

class TPrintFilesDlg : public QDialog
{
public:
  enum TFileKind { fkOwnFile = 0, fkAgs = 1 };

  explicit TPrintFilesDlg(const TBatchPrintContext &context, QWidget *parent = nullptr);

  // Lists the folder's test files of the chosen kind and remembers the folder.
  void SetDirectory(const QString &directory);
  QString Directory() const;

  // The list buttons: ">" "<" ">>" "<<" of the files page (templates false) or the templates page.
  void MoveSelected(bool templates, bool toSelected);
  void MoveAll(bool templates, bool toSelected);

  // "Print": "Select template" when there is nothing to print with, else the batch and the dialog
  // closes.
  void OKBtnClick();
  // The batch onto a printer already chosen; the number of print jobs run.
  int PrintFileList(QPrinter &printer);
  // The current test once: its pages, then its extended header when asked.
  void PrintCurrentFile(QPrinter &printer);

  QComboBox *FileType() const { return m_fileType; }
  QListWidget *DirectoryList() const { return m_folderList; }
  QListWidget *SrcListFile() const { return m_filePair.Source; }
  QListWidget *DstListFile() const { return m_filePair.Destination; }
  QListWidget *SrcList() const { return m_templatePair.Source; }
  QListWidget *DstList() const { return m_templatePair.Destination; }
  QCheckBox *CurrentTemplate() const { return m_currentTemplate; }
  QSpinBox *PagesCount() const { return m_pagesCount; }
  QCheckBox *PrintHeader() const { return m_printHeader; }

private:
  struct TListPair {
    QListWidget *Source = nullptr;
    QListWidget *Destination = nullptr;
    QPushButton *Buttons[4] = {}; // > >> < <<
  };

  QWidget *createListPage(TListPair &pair, const QString &sourceCaption, const QString &destinationCaption,
                          QWidget *extra, const QString &prefix);
  void fillFileList();
  void fillTemplateList();
  void updateButtons(const TListPair &pair);
  void afterMove(QListWidget *source, const TListPair &pair, int selectIndex);
  QString jobOutputFile();
  // The loaded file with the current settings or with every selected template; the jobs run.
  int printLoadedFile(QPrinter &printer, bool ownFile);
  void closeTest();

  TBatchPrintContext m_context;
  QTabWidget *m_pages = nullptr;
  QLabel *m_folderLabel = nullptr;
  QListWidget *m_folderList = nullptr;
  QComboBox *m_fileType = nullptr;
  QCheckBox *m_currentTemplate = nullptr;
  QSpinBox *m_pagesCount = nullptr;
  QCheckBox *m_printHeader = nullptr;
  TListPair m_filePair;
  TListPair m_templatePair;
  QWidget *m_templateWidgets = nullptr;
  QString m_directory;
  // Output file of a printer that writes a file, and the number of jobs written in this batch:
  // each job writes a file of its own, so no job overwrites the one before.
  QString m_batchOutput;
  int m_jobNumber = 0;
};

// Creates the dialog, shows it modally and frees it.
void ShowBatchPrinting(const TBatchPrintContext &context, QWidget *parent = nullptr);
