#pragma once
// "Settings" of the BS 5930 second-level evaluation: class names, the soils counted as granular and
// as cohesive per classification, and the smoothing of qc. Each classification's soil lists are
// held while the dialog is open and written only on OK.
#include "SecondLevelEvaluations.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TFloatEdit;

class TfrmLancelmaEval : public QDialog
{
public:
  explicit TfrmLancelmaEval(QWidget *parent = nullptr);

  QComboBox *Classification() const { return m_cbSelectClass; }
  QListWidget *Granular() const { return m_edGranular; }
  QListWidget *Cohesive() const { return m_edCohisive; }
  QCheckBox *UseSmooth() const { return m_cbMean; }
  QSpinBox *Range() const { return m_ek; }
  QComboBox *SmoothChannel() const { return m_cbSmoothChannel; }
  QTableWidget *GranularNames() const { return m_grdGranular; }
  // Ticks the soil of that number in a list.
  static void Tick(QListWidget *list, int soilNumber, bool on);
  // Switches the classification shown (as choosing it in the box does); false when the lists shown
  // were refused and the box stayed.
  bool SelectClassification(int index);
  void btnOKClick();

private:
  struct Lists {
    std::vector<int> Granular;
    std::vector<int> Cohesive;
  };
  Lists shownLists() const;
  void showLists(const QString &className);
  TSecondLevelSettingsEdit edit(const QString &className, const Lists &lists) const;

  std::map<QString, Lists> m_held; // soil lists of the classifications switched away from
  int m_shown = -1;
  QComboBox *m_cbSelectClass = nullptr;
  QListWidget *m_edGranular = nullptr;
  QListWidget *m_edCohisive = nullptr;
  QTableWidget *m_grdGranular = nullptr;
  QTableWidget *m_grdCohisive = nullptr;
  QRadioButton *m_long = nullptr;
  QRadioButton *m_short = nullptr;
  QCheckBox *m_cbMean = nullptr;
  QSpinBox *m_ek = nullptr;
  QComboBox *m_cbSmoothChannel = nullptr;
  QSpinBox *m_widthLong = nullptr;
  QSpinBox *m_widthShort = nullptr;
  TFloatEdit *m_fedLayer = nullptr;
};

// True on OK.
bool ShowLancelmaSettings(QWidget *parent = nullptr);
