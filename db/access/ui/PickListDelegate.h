#pragma once
// A grid column edited by a drop-down list without an edit field: the cell shows the chosen text
// and carries the chosen entry's ID (IDRole; no ID for an entry whose ID is invalid).
#include <QStyledItemDelegate>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class TPickListDelegate : public QStyledItemDelegate
{
public:
  static constexpr int IDRole = Qt::UserRole + 1;
  using TEntry = std::pair<QString, QVariant>; // text and ID

  TPickListDelegate(std::function<std::vector<TEntry>()> aEntries, QObject *parent)
      : QStyledItemDelegate(parent), m_entries(std::move(aEntries))
  {
  }

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
  std::function<std::vector<TEntry>()> m_entries;
};
