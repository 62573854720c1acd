#pragma once
// A drop-down list that shows its items as a tree: a group opens to its items, and only an item
// that carries an ID (not -1) can be chosen.
#include <QComboBox>

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTreeView;

class TTreeCombo : public QComboBox
{
public:
  explicit TTreeCombo(QWidget *parent = nullptr);

  // A top-level entry (parentID -1) or a child of the entry with that ID; groups take ID -1 and a
  // key of their own through AddGroup.
  QStandardItem *AddGroup(const QString &text);
  QStandardItem *AddItem(QStandardItem *group, const QString &text, int id);
  void Clear();
  // The ID of the chosen item, -1 when none.
  int SelectedID() const { return m_selectedID; }
  // Chooses the item of that ID; false (and no change) when there is none.
  bool SelectID(int id);
  QTreeView *Tree() const { return m_tree; }

  std::function<void(int id)> OnSelectedIDChanged;

protected:
  void showPopup() override;

private:
  QStandardItem *find(QStandardItem *parent, int id) const;
  void choose(QStandardItem *item);

  QStandardItemModel *m_model;
  QTreeView *m_tree;
  int m_selectedID = -1;
};
