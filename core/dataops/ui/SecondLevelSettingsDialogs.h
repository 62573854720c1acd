#pragma once
// The settings of the BS 5930 and the New Zealand second-level evaluations: class names, the soils
// counted as granular and as cohesive per classification, and the smoothing. Each classification's
// soil lists are held while the dialog is open and written only on OK.
#include "SecondLevelEvaluations.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TFloatEdit;

class TSecondLevelSettingsForm : public QDialog
{
public:
  QComboBox *Classification() const { return m_cbSelectClass; }
  QListWidget *Granular() const { return m_edGranular; }
  QListWidget *Cohesive() const { return m_edCohisive; }
  QCheckBox *UseSmooth() const { return m_cbMean; }
  QSpinBox *Range() const { return m_ek; }
  // Ticks the soil of that number in a list.
  static void Tick(QListWidget *list, int soilNumber, bool on);
  // Switches the classification shown (as choosing it in the box does); false when the lists shown
  // were refused and the box stayed.
  bool SelectClassification(int index);
  void btnOKClick();

  using Names = std::vector<std::pair<QString, QString>>; // long and short

protected:
  TSecondLevelSettingsForm(const QString &title, const Names &granular, const Names &cohesive, bool drawShort,
                           QWidget *parent);
  // Called by the derived constructor once its controls exist.
  void start(bool useSmooth, int smoothValues);
  // The stored lists of a classification, the saving of an edit, the destinations and sources.
  virtual void storedLists(const QString &className, std::vector<int> &granular, std::vector<int> &cohesive) = 0;
  virtual QString save(const TSecondLevelSettingsEdit &edit) = 0;
  virtual void reload(const QString &className) = 0;
  virtual void completeEdit(TSecondLevelSettingsEdit &edit) const = 0;
  virtual void focusRefusal(const QString &refusal) = 0;
  // Smoothing destinations: the user channels that no mean and no formula writes.
  static void fillDestinations(QComboBox *box);

  QGroupBox *m_smoothing = nullptr;
  QGridLayout *m_smoothLayout = nullptr;
  QGridLayout *m_extra = nullptr; // room for the derived form's controls
  QSpinBox *m_ek = nullptr;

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
  QSpinBox *m_widthLong = nullptr;
  QSpinBox *m_widthShort = nullptr;
  TFloatEdit *m_fedLayer = nullptr;
};

// BS 5930.
class TfrmLancelmaEval : public TSecondLevelSettingsForm
{
public:
  explicit TfrmLancelmaEval(QWidget *parent = nullptr);
  QComboBox *SmoothChannel() const { return m_cbSmoothChannel; }

protected:
  void storedLists(const QString &className, std::vector<int> &granular, std::vector<int> &cohesive) override;
  QString save(const TSecondLevelSettingsEdit &edit) override;
  void reload(const QString &className) override;
  void completeEdit(TSecondLevelSettingsEdit &edit) const override;
  void focusRefusal(const QString &refusal) override;

private:
  QComboBox *m_cbSmoothChannel = nullptr;
};

// New Zealand and Australian practice.
class TfrmNewZelandInternalEval : public TSecondLevelSettingsForm
{
public:
  explicit TfrmNewZelandInternalEval(QWidget *parent = nullptr);
  QComboBox *SuDestination() const { return m_cbDest_Su; }
  QComboBox *IDDestination() const { return m_cbDest_ID; }
  // The radio items ("None", the fixed channels, "Custom") and the custom channel edits.
  QRadioButton *IDItem(int index) const;
  QRadioButton *SuItem(int index) const;
  QLineEdit *IDChannel() const { return m_edIDChannel; }
  QLineEdit *SuChannel() const { return m_edSuChannel; }

protected:
  void storedLists(const QString &className, std::vector<int> &granular, std::vector<int> &cohesive) override;
  QString save(const TSecondLevelSettingsEdit &edit) override;
  void reload(const QString &className) override;
  void completeEdit(TSecondLevelSettingsEdit &edit) const override;
  void focusRefusal(const QString &refusal) override;

private:
  QComboBox *m_cbDest_Su = nullptr;
  QComboBox *m_cbDest_ID = nullptr;
  std::vector<QRadioButton *> m_idItems;
  std::vector<QRadioButton *> m_suItems;
  QLineEdit *m_edIDChannel = nullptr;
  QLineEdit *m_edSuChannel = nullptr;
};

// True on OK.
bool ShowLancelmaSettings(QWidget *parent = nullptr);
bool ShowNewZealandSettings(QWidget *parent = nullptr);
