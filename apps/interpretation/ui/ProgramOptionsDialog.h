#pragma once
// "Options": the program's general display and file options. Nearly all of them live in the settings
// object; the rest are program switches of the program INI file. OK writes the controls back;
// Cancel writes nothing, except what the logo, the bottom-description font and the two
// sub-dialogs apply at once.
#include "DisplaySettings.h"

#include <QDialog>
#include <QPushButton>

#include <functional>

class QTabWidget;
class TCPT_CFG;
class TDaneSondowania;

// A colour selector: shows its colour and offers Qt's own colour dialog when clicked.
class TColorButton : public QPushButton
{
public:
  explicit TColorButton(QWidget *parent = nullptr);
  TColor Color() const { return m_color; }
  void SetColor(TColor color);

private:
  TColor m_color = 0;
};

class TOpcjeProgDlg : public QDialog
{
public:
  // test: the current test, or null; iniFileName: the program INI file ("sondrel.ini").
  TOpcjeProgDlg(TCPT_CFG &cfg, TDaneSondowania *test, const QString &iniFileName, QWidget *parent = nullptr);

  // Page 0 "General", 1 "Graph", 2 "File"; the sub-page counts for pages 1 and 2.
  void SelectPage(int page, int subPage);
  QTabWidget *Pages() const { return m_pages; }
  QTabWidget *GraphPages() const { return m_graphPages; }
  QTabWidget *FilePages() const { return m_filePages; }

  // The logo file; a QFileDialog unless replaced. Empty: cancelled.
  std::function<QString(const QString &filter)> ChooseLogo;
  // "Set colors" and "Vane test display settings"; their buttons stay disabled while unset.
  std::function<void()> ShowSoilAttributes;
  std::function<void()> ShowVaneDisplaySettings;
  // The window class told about an offshore change.
  QString BrowserClass;

  // Every control back into the settings and switches (the OK path).
  void Store();

private:
  void build();
  void load();
  void depthUnitClicked();
  void updateEnabled();
  void chooseLogo();
  void showLogo();
  void chooseDepthFont();
  double datemCoefficient() const; // metres per unit of the reading-interval field

  TCPT_CFG &m_cfg;
  TDaneSondowania *m_test;
  QString m_iniFileName;
  QTabWidget *m_pages = nullptr;
  QTabWidget *m_graphPages = nullptr;
  QTabWidget *m_filePages = nullptr;
};

// Creates the dialog on that page and sub-page, shows it modally and frees it; true after OK.
// The main window's hooks (sub-dialogs, file choice) are applied by setUp when given.
bool ShowOptions(int page, int subPage, QWidget *parent = nullptr,
                 const std::function<void(TOpcjeProgDlg &)> &setUp = {});
