#pragma once
// "Macro 5": the batch macro's dialog. It opens with the choices kept in the program settings,
// checks them on "Execute" and, once confirmed, the run goes over the selected files.
#include "Macro5Run.h"
#include "Macro5Settings.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class TDaneSondowania;

// What the program plugs in from forms of its other parts. Unset, the button that opens the form
// stays disabled, and the error list falls back to a plain list of the log.
struct TMacro5Forms {
  std::function<bool(QWidget *parent)> ShowFormulaEditor; // its Run buttons off; true when confirmed
  std::function<void(const QStringList &log, QWidget *parent)> ShowErrorList;
};
TMacro5Forms &Macro5Forms();

class TMacro5Dlg : public QDialog
{
public:
  explicit TMacro5Dlg(TDaneSondowania &test, QWidget *parent = nullptr);

  // The values shown, as "Execute" reads them.
  TMacro5Form ReadForm() const;
  // Runs the checks; closes the dialog with confirmation when they pass.
  void btnExecuteClick();
  // The run over the confirmed form, the log kept in ListaKom.
  void Execute();
  void ReadFunctions();
  // The folder-change steps.
  void SetDirectory(const QString &folder);
  // The classification and evaluation forms over no test, the thickness field stored before and
  // shown again after.
  void btnSelectClassificationClick();
  void btnSelectEvaluationsClick();

  TMacro5Form Form; // the confirmed values
  QStringList ListaKom;

private:
  QWidget *createFileListPage();
  QWidget *createGeneralPage();
  QWidget *createDissipationPage();
  QWidget *createFormulasPage();
  QWidget *createDescriptionPage();
  QWidget *createChannelPage();
  QWidget *createCharacteristicPage();
  QWidget *createOutputPage();
  void fillFiles();
  void moveFiles(QListWidget *from, QListWidget *to, bool all);
  void updateButtons();
  void updateEnabled();
  void showThickness();
  void storeThickness();
  void checkCopyDestination(QLineEdit *edit);

  TDaneSondowania &m_test;
  bool m_depthInFeet = false;
  QString m_directory;
  QTabWidget *m_pages = nullptr;
  QLineEdit *m_folder = nullptr;
  QComboBox *m_fileType = nullptr;
  QListWidget *m_available = nullptr, *m_selected = nullptr;
  QPushButton *m_add = nullptr, *m_addAll = nullptr, *m_remove = nullptr, *m_removeAll = nullptr;
  QLineEdit *m_destination = nullptr;
  QCheckBox *m_lock = nullptr;
  QCheckBox *m_dontClassify = nullptr;
  QPushButton *m_selectClassification = nullptr, *m_selectEvaluations = nullptr;
  QLineEdit *m_classification = nullptr;
  QLineEdit *m_thickness = nullptr;
  QLabel *m_thicknessLabel = nullptr, *m_thicknessUnit = nullptr;
  QCheckBox *m_thinFirst = nullptr;
  QCheckBox *m_macro1 = nullptr, *m_macro2 = nullptr, *m_macro4 = nullptr;
  QButtonGroup *m_u2 = nullptr, *m_firstLayer = nullptr, *m_verticalAxis = nullptr, *m_water = nullptr;
  QLineEdit *m_firstLayerValue = nullptr, *m_waterValue = nullptr;
  QLineEdit *m_areaA = nullptr, *m_areaB = nullptr;
  QCheckBox *m_zeroSpikes = nullptr;
  QCheckBox *m_coefVar = nullptr, *m_skipIfExists = nullptr;
  QCheckBox *m_removeDiss = nullptr, *m_byDepth = nullptr, *m_byDuration = nullptr;
  QComboBox *m_depthMode = nullptr;
  QLineEdit *m_depthValue = nullptr, *m_duration = nullptr;
  QTreeWidget *m_formulas = nullptr;
  std::vector<TConditionalFormula *> m_formulaObjects;
  std::array<QCheckBox *, 5> m_overwrite{};
  std::array<QLineEdit *, 5> m_description{};
  std::array<QLineEdit *, 5> m_copySource{}, m_copyDestination{};
  QTableWidget *m_coefficients = nullptr;
  QCheckBox *m_characteristic = nullptr;
  QListWidget *m_channels = nullptr;
  QButtonGroup *m_output = nullptr, *m_saving = nullptr;
};

// Shows the dialog for the current test and, when confirmed, runs it under the progress window
// "Wait for macro". True when the user confirmed.
bool RunMacroM5(TDaneSondowania &test, QWidget *parent = nullptr);

// The run's questions answered by forms: the vertical axis, the save dialog and the error list.
void UseMacro5Forms(TMacro5Run &run, TDaneSondowania &test, QWidget *parent);
