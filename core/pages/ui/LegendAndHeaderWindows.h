#pragma once
// Two page windows over the settings: the soil legend sheets of chosen classifications, and the
// printout of a test's favourite header fields.
#include "PagesWindow.h"

#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TCPT_CFG;
class TDaneSondowania;
class THeaderPrint;
class TSoilLegend;

class TfrmLegend : public TPagesWindow
{
public:
  explicit TfrmLegend(const TCPT_CFG &cfg, QWidget *parent = nullptr);
  ~TfrmLegend() override;

  // "Generate": the checked classifications in list order, then the sheets.
  void Generate();
  // "Copy selected page to clipboard": false without pages.
  bool CopyPage();

  QListWidget *ClassList() const { return m_classes; }
  QSpinBox *FontSize() const { return m_fontSize; }
  QDoubleSpinBox *BoxWidth() const { return m_boxWidth; }
  QDoubleSpinBox *TextWidth() const { return m_textWidth; }
  QDoubleSpinBox *BoxHeight() const { return m_boxHeight; }
  QLineEdit *FontName() const { return m_fontName; }
  QCheckBox *DrawImages() const { return m_images; }
  QCheckBox *DrawColors() const { return m_colors; }

protected:
  // "Printer setup": the print dialog; the sheets follow the printer's paper.
  void pageSetup() override;

private:
  const TCPT_CFG &m_cfg;
  std::unique_ptr<TSoilLegend> m_legend;
  QListWidget *m_classes = nullptr;
  QSpinBox *m_fontSize = nullptr;
  QDoubleSpinBox *m_boxWidth = nullptr;
  QDoubleSpinBox *m_textWidth = nullptr;
  QDoubleSpinBox *m_boxHeight = nullptr;
  QLineEdit *m_fontName = nullptr;
  QCheckBox *m_images = nullptr;
  QCheckBox *m_colors = nullptr;
};

void ShowLegend(const TCPT_CFG &cfg, QWidget *parent = nullptr);

class TfrmHeaderPrint : public TPagesWindow
{
public:
  TfrmHeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent = nullptr);
  ~TfrmHeaderPrint() override;
  // Prints at once on the printer without a dialog; the number of pages printed.
  int PrintNow(QPrinter &printer);

protected:
  void pageSetup() override;

private:
  const TCPT_CFG &m_cfg;
  const TDaneSondowania &m_test;
  std::unique_ptr<THeaderPrint> m_print;
};

// printAtOnce: printed on the selected printer without being shown (no message when there is no
// printer: nothing is printed); otherwise shown modally. Freed afterwards.
void ShowHeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, bool printAtOnce,
                     QWidget *parent = nullptr);
