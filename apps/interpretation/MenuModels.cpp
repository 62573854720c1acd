/*
 * Builds run-time menu entries as plain lists, in which an item's position is the index handed
 * back to the caller.
 */
#include "MenuModels.h"

#include "CPT_Language.h"

std::vector<TScaleItem> StandardScaleItems()
{
  std::vector<TScaleItem> items;
  for (int scale : {10, 25, 50, 100, 200})
    AddScale(items, scale);
  return items;
}

int AddScale(std::vector<TScaleItem> &items, int scale)
{
  // A known scale keeps its place: 50 in the standard list gives 2, while 75 is appended behind
  // 200 and gives 5, so the list is not sorted.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Scale == scale)
      return int(i);
  items.push_back({QStringLiteral("1:%1").arg(scale), scale});
  return int(items.size()) - 1;
}

std::vector<const TCPTLanguageFile *>
LanguageMenuOrder(const std::vector<std::unique_ptr<TCPTLanguageFile>> &files)
{
  std::vector<const TCPTLanguageFile *> items;
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    items.push_back(it->get());
  return items;
}

int CheckedLanguageItem(const std::vector<const TCPTLanguageFile *> &items, const QString &selectedFile)
{
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->FName.compare(selectedFile, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}
