#pragma once
// The channel value report of the loaded test: the "Report" dialog (channels 85 to 99 beside depth,
// margins, border), its preview window, "Select separator", "Edit column header" and
// "Insert symbol". Titles and fonts are kept in "raport.f", margins and choices in the [Raport]
// section of the program's INI file.
#include "ChannelReport.h"
#include "PagesWindow.h"

#include <QDialog>
#include <QPageLayout>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCPT_CFG;
class TDaneSondowania;

// The character of code 33..255 of the Symbol font's encoding as Unicode; 0 where it has none.
char16_t SymbolCharacter(int code);

// "Print preview": one page at a time, "Page %d of %d".
class TPrnPrevFrm : public TPagesWindow
{
public:
  TPrnPrevFrm(const TRepSet &set, const TPreviewDevice &device, const TChannelReportOptions &options,
              QWidget *parent = nullptr);

private:
  const TRepSet &m_set;
  TChannelReportOptions m_options;
};

class TRaportFrm : public QDialog
{
public:
  TRaportFrm(TDaneSondowania &test, const TCPT_CFG &cfg, double step, const QString &configDirectory,
             const QString &iniFile, QWidget *parent = nullptr);

  // "Print preview", "Print" and "Save" (text file).
  void PreviewClick();
  bool PrintClick();
  bool SaveClick();

  TRepSet &Set() { return m_set; }
  // The printer's page the report is laid out on (A4 portrait until "Printer settings").
  TPreviewDevice Device() const;
  TChannelReportOptions Options() const;

  QListWidget *ChannelList() const { return m_channels; }
  QSpinBox *Margin(int index) const { return m_margins[index]; } // left, right, bottom, top
  QCheckBox *Border() const { return m_border; }

private:
  void buildPages();
  QStringList tickedItems() const;

  TDaneSondowania &m_test;
  const TCPT_CFG &m_cfg;
  QString m_formFile;
  QString m_iniFile;
  TRepSet m_set;
  TChannelReportOptions m_options;
  QPageLayout m_layout;
  QListWidget *m_channels = nullptr;
  QSpinBox *m_margins[4] = {};
  QCheckBox *m_border = nullptr;
};

// The dialog for the test with the step (metres); shown modally and freed.
void ShowChannelReport(TDaneSondowania &test, const TCPT_CFG &cfg, double step,
                       const QString &configDirectory, const QString &iniFile, QWidget *parent = nullptr);

// "Select separator": true with the separator; OK writes the choice to [Raport] FileSeparator.
class TRaportSepF : public QDialog
{
public:
  TRaportSepF(int preselected, QWidget *parent = nullptr);
  QListWidget *List() const { return m_list; }
  void OKBtnClick();

private:
  QListWidget *m_list = nullptr;
};
bool SelectSeparator(const QString &iniFile, QChar &separator, QWidget *parent = nullptr);

// "Edit column header": the titles and title fonts of the 16 slots.
class TNaglFrm : public QDialog
{
public:
  TNaglFrm(TRepSet &set, const TDaneSondowania &test, QWidget *parent = nullptr);
  QLineEdit *Edit(int slot) const { return m_edits[slot]; }
  QPushButton *FontButton(int slot) const { return m_fontButtons[slot]; }
  // "Symbol": the chosen character onto the edit that last had the focus.
  void SymbolClick();

  void accept() override;

private:
  bool eventFilter(QObject *watched, QEvent *event) override;

  TRepSet &m_set;
  QLineEdit *m_edits[ChannelReportSlots] = {};
  QPushButton *m_fontButtons[ChannelReportSlots] = {};
  QComboBox *m_names[ChannelReportSlots] = {};
  QSpinBox *m_sizes[ChannelReportSlots] = {};
  int m_lastFocused = -1;
};
bool EditColumnHeaders(TRepSet &set, const TDaneSondowania &test, QWidget *parent = nullptr);

// "Insert symbol": the character chosen, 0 when none or cancelled.
class TSymbolFrm : public QDialog
{
public:
  explicit TSymbolFrm(QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  char16_t Chosen() const;

private:
  QTableWidget *m_grid = nullptr;
};
char16_t SelectSymbol(QWidget *parent = nullptr);

extern const QString NoPrinterMessage;        // "No pirinter selected"
extern const QString InvalidSeparatorMessage; // "Please select valid separator."
