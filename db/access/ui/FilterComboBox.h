#pragma once
// A drop-down box that narrows its items to those containing the typed text. It keeps the full
// list beside the shown one; every change of either rebuilds what is shown.
#include <QComboBox>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class TFilterComboBox : public QComboBox
{
public:
  using TItem = std::pair<QString, QVariant>; // text and the object it carries

  explicit TFilterComboBox(QWidget *parent = nullptr);

  const std::vector<TItem> &FullItems() const { return m_full; }
  // Copies the list and shows it filtered by the current text.
  void SetFullItems(const std::vector<TItem> &aItems);
  void AddFullItem(const QString &aText, const QVariant &aObject = {});
  void ClearFullItems();

  // Rebuilds the shown items from the full list by the typed text.
  void ApplyFilter(const QString &aTyped);

private:
  std::vector<TItem> m_full;
  bool m_filtering = false;
};
