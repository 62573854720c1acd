#pragma once
// "Page size", "User defined pages" with its paper form, and "Scale": thin forms over the page
// setup rules of the page library.
#include "PageSetup.h"

#include <QDialog>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class TPageLayout;

// The printer as the page setup rules see it: portrait metrics and whether it prints landscape.
TPrinterDescription DescribePrinter(const QPrinter &printer);

class TfrmPageSettings : public QDialog
{
public:
  TfrmPageSettings(TPageSettings &settings, TPaperList &papers, QWidget *parent = nullptr);

  QRadioButton *Portrait() const { return m_portrait; }
  QRadioButton *Landscape() const { return m_landscape; }
  QComboBox *PaperList() const { return m_paper; }
  QDoubleSpinBox *Margin(int index) const { return m_margins[index]; }
  QLineEdit *ShownWidth() const { return m_width; }
  QLineEdit *ShownHeight() const { return m_height; }
  QPushButton *FromPrinterButton() const { return m_fromPrinter; }
  QPushButton *CustomPapersButton() const { return m_custom; }
  QPushButton *OkButton() const { return m_ok; }

  // The printer "Get from printer" reads; the platform's default printer unless replaced.
  std::function<TPrinterDescription()> CurrentPrinter;
  // "Custom user papers"; true when the list may have changed.
  std::function<bool()> EditPapers;

private:
  void fillPapers(int paperID);
  void showPaperSize();
  TPageSizeDialogValues values() const;
  void btnOKClick();
  void done(int result) override;

  TPageSettings &m_settings;
  TPaperList &m_papers;
  // The orientation each paper had: the form turns the entry it shows, Cancel turns it back.
  std::map<const TPrinterPaper *, TPrinterOrientation> m_orientations;
  QRadioButton *m_portrait = nullptr;
  QRadioButton *m_landscape = nullptr;
  QComboBox *m_paper = nullptr;
  QDoubleSpinBox *m_margins[4] = {};
  QLineEdit *m_width = nullptr;
  QLineEdit *m_height = nullptr;
  QPushButton *m_fromPrinter = nullptr;
  QPushButton *m_custom = nullptr;
  QPushButton *m_ok = nullptr;
};

class TfrmCustomPages : public QDialog
{
public:
  explicit TfrmCustomPages(TPaperList &papers, QWidget *parent = nullptr);

  QTreeWidget *List() const { return m_list; }
  QPushButton *AddButton() const { return m_add; }
  QPushButton *EditButton() const { return m_edit; }
  QPushButton *DeleteButton() const { return m_delete; }

  // The paper form; EditPaper unless replaced.
  std::function<bool(TPrinterPaper &, QWidget *)> EditOnePaper;

  void btnAddClick();
  void btnEditClick();
  void btnDeleteClick();

private:
  void fillList();
  void updateButtons();
  TPrinterPaper *selectedPaper() const;

  TPaperList &m_papers;
  QTreeWidget *m_list = nullptr;
  QPushButton *m_add = nullptr;
  QPushButton *m_edit = nullptr;
  QPushButton *m_delete = nullptr;
};

class TfrmAddEditPaper : public QDialog
{
public:
  explicit TfrmAddEditPaper(TPrinterPaper &paper, QWidget *parent = nullptr);

  QLineEdit *NameEdit() const { return m_name; }
  QDoubleSpinBox *WidthEdit() const { return m_width; }
  QDoubleSpinBox *HeightEdit() const { return m_height; }
  QPushButton *OkButton() const { return m_ok; }

private:
  void updateOk();
  void btnOKClick();

  TPrinterPaper &m_paper;
  QLineEdit *m_name = nullptr;
  QDoubleSpinBox *m_width = nullptr;
  QDoubleSpinBox *m_height = nullptr;
  QPushButton *m_ok = nullptr;
};

class TScaleDlg : public QDialog
{
public:
  TScaleDlg(TCPT_CFG &cfg, TJednostka depthUnit, bool verify, const TPageLayout &lastLayout,
            QWidget *parent = nullptr);

  QSpinBox *ScaleEdit() const { return m_scale; }
  QRadioButton *Autoscale() const { return m_autoscale; }
  QRadioButton *KeepScale() const { return m_keepScale; }
  QRadioButton *AutoDepth() const { return m_autoDepth; }
  QRadioButton *SelectedDepth() const { return m_selectedDepth; }
  QDoubleSpinBox *DepthRange() const { return m_depthRange; }
  QLabel *DepthUnitLabel() const { return m_unit; }
  QPushButton *OkButton() const { return m_ok; }
  void btnOKClick();

private:
  TScaleDialogValues values() const;
  void updateEnabling();

  TCPT_CFG &m_cfg;
  TJednostka m_depthUnit;
  bool m_verify;
  const TPageLayout &m_lastLayout;
  QSpinBox *m_scale = nullptr;
  QLabel *m_scaleLabel = nullptr;
  QWidget *m_scaleGroup = nullptr;
  QRadioButton *m_autoscale = nullptr;
  QRadioButton *m_keepScale = nullptr;
  QRadioButton *m_autoDepth = nullptr;
  QRadioButton *m_selectedDepth = nullptr;
  QDoubleSpinBox *m_depthRange = nullptr;
  QLabel *m_unit = nullptr;
  QPushButton *m_ok = nullptr;
};

// "Page size" over the global paper list; true on OK, when the settings were updated.
bool EditPageSettings(TPageSettings &settings, QWidget *parent = nullptr);
// "User defined pages" over the global paper list, which it edits in place; true when closed with OK.
bool EditCustomPapers(QWidget *parent = nullptr);
// The add/edit form of one paper; true on OK.
bool EditPaper(TPrinterPaper &paper, QWidget *parent = nullptr);
// "Scale" over the global settings; verify checks the range against the last page layout.
bool ShowScaleDialog(TJednostka depthUnit, bool verify, const TPageLayout &lastLayout,
                     QWidget *parent = nullptr);
