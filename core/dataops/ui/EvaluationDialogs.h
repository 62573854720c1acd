#pragma once
// The forms through which evaluations 3, 4, 16, 32 and 38 ask for their inputs, and the settings
// object that shows them. The program installs TDialogEvalSettings at start-up; headless runs keep
// the stored answers.
#include "EvalSettings.h"
#include "Evaluations.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TClassification;
class TDaneSondowania;

// Evaluation 3: the OCR table, 20 rows of depth and OCR. OK builds the profile into the output
// channel and stays open on a cell that is no number.
class TfrmEval3 : public QDialog
{
public:
  explicit TfrmEval3(TEval3 &eval, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  std::vector<std::pair<QString, QString>> Rows() const;
  void OKBtnClick();

private:
  TEval3 &m_eval;
  QTableWidget *m_grid = nullptr;
};

// Evaluation 4: where the cone factor comes from.
class TfrmEval4Settings : public QDialog
{
public:
  explicit TfrmEval4Settings(TEval4 &eval, QWidget *parent = nullptr);
  QRadioButton *Item(int source) const { return m_items.at(size_t(source)); }
  QPushButton *OKButton() const { return m_ok; }
  void btnOKClick();

private:
  TEval4 &m_eval;
  std::array<QRadioButton *, 3> m_items{};
  QButtonGroup *m_group = nullptr;
  QPushButton *m_ok = nullptr;
};

// Evaluation 32: which of the channels 106..109 holds the shear-wave velocity.
class TfrmEval32SelectVs : public QDialog
{
public:
  explicit TfrmEval32SelectVs(const TDaneSondowania &test, QWidget *parent = nullptr);
  QRadioButton *Item(int index) const { return m_items.at(size_t(index)); }
  QPushButton *OKButton() const { return m_ok; }
  // The chosen channel; -1 when none.
  int Chosen() const;

private:
  std::array<QRadioButton *, 4> m_items{};
  QButtonGroup *m_group = nullptr;
  QPushButton *m_ok = nullptr;
};

// Evaluation 16: soils of the ten soil groups and their coefficients.
class TfrmEval16 : public QDialog
{
public:
  TfrmEval16(TEval16 &eval, const QString &configFile, QWidget *parent = nullptr);
  QDoubleSpinBox *Coefficient(int group, int index) const;
  QLabel *SelectedLabel(int group) const { return m_selected.at(size_t(group)); }
  QPushButton *SetSoilsButton(int group) const { return m_setSoils.at(size_t(group)); }
  void FillSettings();
  void SetSoils(int group);
  void OkBClick();

private:
  void UpdateSelectedCaption(int group);

  TEval16 &m_eval;
  QString m_configFile;
  std::array<QLabel *, TEval16::GroupCount> m_selected{};
  std::array<QPushButton *, TEval16::GroupCount> m_setSoils{};
};

// The soils of one group of evaluation 16; soils held by another group are disabled.
class TSoilSelF : public QDialog
{
public:
  TSoilSelF(TEval16 &eval, int group, QWidget *parent = nullptr);
  QListWidget *SoilList() const { return m_list; }
  void OKClick();

private:
  TEval16 &m_eval;
  int m_group;
  QListWidget *m_list = nullptr;
};

// Evaluation 38: the simple method or a method per layer of the soil column.
class TfrmEval38Settings : public QDialog
{
public:
  explicit TfrmEval38Settings(TEval38 &eval, QWidget *parent = nullptr);
  QRadioButton *SimpleMode() const { return m_simple; }
  QRadioButton *AdvancedMode() const { return m_advanced; }
  QComboBox *SimpleMethod() const { return m_method; }
  QTableWidget *Grid() const { return m_grid; }
  // The method chooser of a layer row (row 0 is the first layer).
  QComboBox *LayerMethod(int layer) const;
  void btnOKClick();

private:
  void rgCalculationModeClick();

  TEval38 &m_eval;
  QButtonGroup *m_modes = nullptr;
  QRadioButton *m_simple = nullptr;
  QRadioButton *m_advanced = nullptr;
  QComboBox *m_method = nullptr;
  QLabel *m_methodLabel = nullptr;
  QTableWidget *m_grid = nullptr;
};

// The evaluation inputs asked through the forms above (modal, on the GUI thread).
class TDialogEvalSettings : public TEvalSettings
{
public:
  explicit TDialogEvalSettings(QWidget *parent = nullptr) : m_parent(parent) {}
  bool OCRTable(TEval3 &eval, std::vector<std::pair<QString, QString>> &rows) override;
  bool Eval4Settings(TEval4 &eval) override;
  bool Eval16Settings(TEval16 &eval, const QString &configFile) override;
  int SelectVsChannel(const TDaneSondowania &test) override;
  bool Eval38Settings(TEval38 &eval) override;

private:
  QWidget *m_parent;
};
