#pragma once
// Two small pickers over the dictionaries: one soil component from a flat list, and one value of
// any tree-shaped dictionary. Neither changes the dictionary; both hand back the value objects
// themselves.
#include <QDialog>

class QDialogButtonBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDictionaryValue;
class TDictionaryValues;

class TfrmSelectDictionaryValue : public QDialog
{
public:
  explicit TfrmSelectDictionaryValue(QWidget *parent = nullptr);

  // One line per top-level value, the preselected one selected, else the first line.
  void FillSoilStages(const TDictionaryValues &aValues, const TDictionaryValue *aSelected);
  TDictionaryValue *SelectedValue() const;

  QTreeWidget *lvValues;
  QPushButton *btnOK;

private:
  void updateOK();
};

class TfrmSelectDictValueTree : public QDialog
{
public:
  explicit TfrmSelectDictValueTree(QWidget *parent = nullptr);

  void SetDictionary(const TDictionaryValues *aValues, const TDictionaryValue *aSelected);
  TDictionaryValue *SelectedValue() const;

  QTreeWidget *tvValues;
  QPushButton *btnOK;

private:
  void addNodes(const TDictionaryValues &aValues, QTreeWidgetItem *aParent,
                const TDictionaryValue *aSelected);
  void updateOK();
};

// The chosen component of aComponents (the shared component dictionary), nil after Cancel.
TDictionaryValue *SelectSoilComponent(const TDictionaryValues &aComponents, const TDictionaryValue *aSelected,
                                      QWidget *parent = nullptr);
// The chosen value; aSelected after Cancel, or at once when there is no dictionary.
TDictionaryValue *SelectDictionaryValueInTree(const TDictionaryValues *aDictionary, const QString &aCaption,
                                              TDictionaryValue *aSelected, QWidget *parent = nullptr);
