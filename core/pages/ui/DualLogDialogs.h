#pragma once
// The dual log: its window (two tests side by side on pages, printed singly or pair after pair),
// the "Dual log options" dialog that picks the tests and what they show, and the two dialogs of
// the file pairs of serial printing. The options dialog works on a copy of the configuration and
// on tests of its own, so that only OK changes the log.
#include "DualLog.h"
#include "PagesWindow.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TCPT_CFG;
class TPaperList;

// Everything of the configuration but the slots' tests.
void CopyDualLogSettings(TDualConfig &target, const TDualConfig &source);

// The method number of a classification by its name in the program's list; -1 when absent.
int DualLogMethodByName(const QString &name);

class TfrmDualConfig : public QDialog
{
public:
  // readIni: the [DualLog] section of iniFile first (the main form's opening).
  TfrmDualConfig(TCPT_CFG &cfg, TDualConfig &config, const QString &iniFile, bool readIni,
                 QWidget *parent = nullptr);
  ~TfrmDualConfig() override;

  // OK: the checks in their order; on success the configuration takes the dialog's choices.
  void btnOkClick();
  // The options as the controls show them.
  TDualLogOptions Options() const;
  // A file chosen for a side (1 left, 2 right): loaded at once into the dialog's own slot.
  void SetFile(int slot, const QString &fileName);
  const TDualConfig &Work() const { return m_work; }

  QLineEdit *FileEdit(int slot) const { return m_files[slot - 1]; }
  QComboBox *ClassBox(int slot) const { return m_classes[slot - 1]; }
  QCheckBox *ShowClass(int slot) const { return m_showClass[slot - 1]; }
  QCheckBox *ShowChannels(int slot) const { return m_showChannels[slot - 1]; }
  QRadioButton *SingleTest() const { return m_singleTest; }
  QRadioButton *TwoTests() const { return m_twoTests; }
  QComboBox *ChannelBox(int graph) const { return m_channels[graph]; } // 0..4
  QCheckBox *LogBox(int graph) const { return m_log[graph]; }
  QCheckBox *InvBox(int graph) const { return m_inv[graph]; }
  QCheckBox *MinorGrid() const { return m_minorGrid; }
  QRadioButton *GraphsSingle() const { return m_graphsSingle; }
  QRadioButton *GraphsDouble() const { return m_graphsDouble; }
  QCheckBox *RightAxisDesc() const { return m_rightAxisDesc; }
  QRadioButton *Elevations() const { return m_elevations; }
  QRadioButton *Depths() const { return m_depths; }
  QRadioButton *SoilColors() const { return m_soilColors; }
  QRadioButton *SoilPatterns() const { return m_soilPatterns; }
  QLineEdit *FigureTitle() const { return m_figTitle; }

private:
  void fillControls();
  void updateEnabled();

  TCPT_CFG &m_cfg;
  TDualConfig &m_config;
  TDualConfig m_work; // the dialog's copy and its own tests
  std::array<QLineEdit *, 2> m_files{};
  std::array<QComboBox *, 2> m_classes{};
  std::array<QCheckBox *, 2> m_showClass{};
  std::array<QCheckBox *, 2> m_showChannels{};
  std::array<QPushButton *, 2> m_browse{};
  QRadioButton *m_singleTest = nullptr;
  QRadioButton *m_twoTests = nullptr;
  std::array<QComboBox *, 5> m_channels{};
  std::array<QCheckBox *, 5> m_log{};
  std::array<QCheckBox *, 5> m_inv{};
  QCheckBox *m_minorGrid = nullptr;
  QRadioButton *m_graphsSingle = nullptr;
  QRadioButton *m_graphsDouble = nullptr;
  QCheckBox *m_rightAxisDesc = nullptr;
  QRadioButton *m_depths = nullptr;
  QRadioButton *m_elevations = nullptr;
  QCheckBox *m_depthAxis = nullptr;
  QCheckBox *m_showWater = nullptr;
  std::array<QDoubleSpinBox *, 4> m_sizes{};
  QRadioButton *m_soilColors = nullptr;
  QRadioButton *m_soilPatterns = nullptr;
  QLineEdit *m_figTitle = nullptr;
};

// The options from the main form: reads [DualLog] first. True on OK.
bool ShowDualLogOptions(TCPT_CFG &cfg, TDualConfig &config, const QString &iniFile,
                        QWidget *parent = nullptr);
// The same without reading the section: the window's "Settings".
bool ShowDualLogSettings(TCPT_CFG &cfg, TDualConfig &config, QWidget *parent = nullptr);

class TfrmEditFilePair : public QDialog
{
public:
  TfrmEditFilePair(const QString &left, const QString &right, const QString &title, bool rightEnabled,
                   const QStringList &leftHistory, const QStringList &rightHistory,
                   QWidget *parent = nullptr);
  QComboBox *LeftFile() const { return m_left; }
  QComboBox *RightFile() const { return m_right; }
  QLineEdit *Title() const { return m_title; }
  void OKBtnClick();

private:
  QComboBox *m_left = nullptr;
  QComboBox *m_right = nullptr;
  QLineEdit *m_title = nullptr;
};
bool ShowEditFilePair(QString &left, QString &right, QString &title, bool rightEnabled,
                      const QStringList &leftHistory, const QStringList &rightHistory,
                      QWidget *parent = nullptr);

class TfrmSelectFilePairs : public QDialog
{
public:
  TfrmSelectFilePairs(const TDualConfig &config, QWidget *parent = nullptr);
  void SetFolder(int side, const QString &folder); // 1 left, 2 right
  void AddClick();
  void EditClick();
  void DeleteClick();
  // OK: the pair list replaces pairs.
  void StorePairs(TFilePairs &pairs) const;

  QLineEdit *FolderEdit(int side) const { return m_folders[side - 1]; }
  QListWidget *FileList(int side) const { return m_lists[side - 1]; }
  QLineEdit *TitleEdit() const { return m_title; }
  QTreeWidget *Pairs() const { return m_pairs; }
  QPushButton *EditButton() const { return m_edit; }
  QPushButton *DeleteButton() const { return m_delete; }

private:
  bool m_twoTests;
  std::array<QLineEdit *, 2> m_folders{};
  std::array<QListWidget *, 2> m_lists{};
  QLabel *m_rightLabel = nullptr;
  QLineEdit *m_title = nullptr;
  QTreeWidget *m_pairs = nullptr;
  QPushButton *m_edit = nullptr;
  QPushButton *m_delete = nullptr;
};
// True on OK, when FilePairs() took the dialog's rows.
bool ShowSelectFilePairs(const TDualConfig &config, TFilePairs &pairs, QWidget *parent = nullptr);

// The window.
class TfrmDualCh : public TPagesWindow
{
public:
  // printSetupFile: "sondrel.print", written at closing and read at opening; jobTitle: the print
  // job's title (the main window's test file name without folder and extension).
  TfrmDualCh(TCPT_CFG &cfg, TDualConfig &config, TPaperList &papers, const QString &printSetupFile,
             const QString &jobTitle, QWidget *parent = nullptr);
  ~TfrmDualCh() override;

  // Builds the log from the slots and shows its pages; false (message shown) when it cannot.
  bool BuildLog();
  // "Serial printing" over the pairs, without the print dialog; the number of jobs printed.
  int PrintPairs(const TFilePairs &pairs);
  TDualLog &Log() { return *m_log; }
  QPushButton *SettingsButton() const { return m_settings; }
  QPushButton *SerialButton() const { return m_serial; }

protected:
  void pageSetup() override;
  void done(int result) override;

private:
  int printJob();

  TCPT_CFG &m_cfg;
  TDualConfig &m_config;
  std::unique_ptr<TDualLog> m_log;
  QString m_printSetupFile;
  QString m_jobOutput; // the output file the print dialog chose, when the printer writes one
  int m_jobNumber = 0;
  QPushButton *m_settings = nullptr;
  QPushButton *m_serial = nullptr;
};

// Creates the window, builds the log, shows it modally and frees it.
void ShowDualLog(TCPT_CFG &cfg, TDualConfig &config, TPaperList &papers, const QString &printSetupFile,
                 const QString &jobTitle, QWidget *parent = nullptr);
