#pragma once
// The small modal dialogs of the hole editor that choose what to add or how to delete. Each is
// shown by a plain function; the dialog classes are public so that windows and tests can reach
// their controls.
#include <QDialog>

#include <functional>
#include <set>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDictionaryValues;
class THole;
class TPropertyDefinition;
class TPropertyDefinitions;
class TSample;
class TSieveSet;
class TSieveSets;
class TTabulonConfig;
class QString;

// The editors these dialogs open, set by the program (each reloads what it edited). Unset, the
// buttons only refill their lists.
struct THoleEditorDialogHooks {
  std::function<void()> EditFieldTestTypes; // the field-test-type dictionary, then reloaded
  std::function<void()> EditSieveSets;      // the sieve set definitions, then reloaded
  std::function<bool()> EditParameters;     // the parameter editor; true on OK
};
THoleEditorDialogHooks &HoleEditorDialogHooks();

// What the dialogs read: the configuration (favourite layer properties, the latest sieve set) and
// the shared definitions. Not owned.
struct THoleEditorSources {
  TTabulonConfig *Config = nullptr;
  TPropertyDefinitions *Definitions = nullptr;
  TDictionaryValues *FieldTestTypes = nullptr;
  TSieveSets *SieveSets = nullptr;
};

class TfrmDeleteSample : public QDialog
{
public:
  explicit TfrmDeleteSample(QWidget *parent = nullptr);
  int Method() const;
  QRadioButton *KeepButton() const { return m_keep; }
  QRadioButton *RemoveButton() const { return m_remove; }

private:
  QRadioButton *m_keep, *m_remove;
};
// True on OK with the chosen method: 0 keeps the parameter values, 1 removes them.
bool ShowDeleteSampleDialog(int &aMethod, QWidget *parent = nullptr);

class TfrmSelectFieldTestTypes : public QDialog
{
public:
  TfrmSelectFieldTestTypes(TDictionaryValues *aTypes, QWidget *parent = nullptr);
  // Refills the list from the dictionary, keeping the ticks of values still present.
  void FillList();
  std::vector<int> TickedIDs() const;
  QListWidget *List() const { return m_list; }
  QPushButton *EditButton() const { return m_edit; }

private:
  TDictionaryValues *m_types;
  QListWidget *m_list;
  QPushButton *m_edit;
};
// The ticked type IDs into aIDs on OK; true on OK with at least one ticked.
bool SelectFieldTestTypes(std::vector<int> &aIDs, TDictionaryValues *aTypes, QWidget *parent = nullptr);

class TfrmAddSieveAnalysis : public QDialog
{
public:
  TfrmAddSieveAnalysis(TSieveSets *aSets, int aLatestSetID, QWidget *parent = nullptr);
  // Refills the drop-down keeping the chosen set; with none chosen the latest set is preselected.
  void FillSets();
  // Checks and closes with OK; stays open with a message when a set or the name is missing.
  void Confirm();
  int ChosenSetID() const;
  QComboBox *SetsBox() const { return m_box; }
  QLineEdit *NameEdit() const { return m_name; }
  QPushButton *EditButton() const { return m_edit; }

private:
  TSieveSets *m_sets;
  int m_latest;
  QComboBox *m_box;
  QLineEdit *m_name;
  QPushButton *m_edit;
};
// The chosen set on OK (the name set from the edit), null on Cancel.
TSieveSet *ShowAddSieveAnalysisDialog(QString &aName, TSieveSets *aSets, int aLatestSetID,
                                      QWidget *parent = nullptr);

class TfrmSelectParameterToAdd : public QDialog
{
public:
  TfrmSelectParameterToAdd(THole *aHole, const THoleEditorSources &aSources, QWidget *parent = nullptr);
  // Checks and closes with OK; stays open with a message when nothing or a present one is chosen.
  void Confirm();
  TPropertyDefinition *Chosen() const;
  QComboBox *ParametersBox() const { return m_box; }
  QPushButton *OkButton() const { return m_ok; }

private:
  THole *m_hole;
  QComboBox *m_box;
  QPushButton *m_ok;
};
// The chosen property ID on OK, -1 on Cancel.
int SelectParameterToAdd(THole *aHole, const THoleEditorSources &aSources, QWidget *parent = nullptr);

// "Add parameters": the candidates, narrowed by a filter, with ticks that survive the filtering.
class TfrmAddParameters : public QDialog
{
public:
  TfrmAddParameters(const THoleEditorSources &aSources, int aUsableFor,
                    const std::vector<const TPropertyDefinition *> &aExcluded, QWidget *parent = nullptr);
  // The candidates again from the definitions (after the parameter editor changed them).
  void RebuildCandidates();
  void ApplyFilter();
  const std::set<const TPropertyDefinition *> &Ticked() const { return m_ticked; }
  // The ticked definitions in candidate order.
  std::vector<TPropertyDefinition *> TickedInOrder() const;
  QLineEdit *FilterEdit() const { return m_filter; }
  QToolButton *ClearButton() const { return m_clear; }
  QListWidget *List() const { return m_list; }
  QPushButton *ParametersButton() const { return m_parameters; }

private:
  THoleEditorSources m_sources;
  int m_usableFor;
  std::vector<const TPropertyDefinition *> m_excluded;
  std::vector<std::pair<QString, TPropertyDefinition *>> m_candidates;
  std::set<const TPropertyDefinition *> m_ticked;
  bool m_filling = false;
  QLineEdit *m_filter;
  QToolButton *m_clear;
  QListWidget *m_list;
  QPushButton *m_parameters;
};
// The sample gets an empty value of the definition, linked to the hole's parameter of it (added when
// missing), and that parameter a reading at the sample's depth carrying the sample's GUID. Nothing
// when the sample has a value of the definition already.
void AddSampleParameter(THole *aHole, TSample *aSample, TPropertyDefinition *aDefinition);
// Adds the ticked definitions to the hole's selected sample (parameter, empty sample value and a
// reading at the sample's depth) where it lacks them. True on OK.
bool SelectParametersForSample(THole *aHole, const std::vector<const TPropertyDefinition *> &aExcluded,
                               const THoleEditorSources &aSources, QWidget *parent = nullptr);
// The ticked definitions into aResult on OK. True on OK.
bool SelectParametersForFieldTest(std::vector<TPropertyDefinition *> &aResult,
                                  const std::vector<const TPropertyDefinition *> &aExcluded,
                                  const THoleEditorSources &aSources, QWidget *parent = nullptr);
