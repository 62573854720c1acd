/*
 * Holds the paper sizes and the layout templates in two owning lists searched from the front.
 * Pointers handed out stay valid while their entry is listed, even when others are added, but
 * Remove moves the later entries down one index.
 */
#include "PaperList.h"

#include <QFileInfo>

#include <algorithm>

int TPaperList::Add(std::unique_ptr<TPrinterPaper> paper)
{
  m_items.push_back(std::move(paper));
  return Count() - 1;
}

int TPaperList::AddDef(int paperID, int listPosition, const QString &name, double height, double width)
{
  return Add(std::make_unique<TPrinterPaper>(paperID, name, listPosition, height, width));
}

TPrinterPaper *TPaperList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

TPrinterPaper *TPaperList::GetPaperByID(int paperID) const
{
  for (const auto &paper : m_items)
    if (paper && paper->PaperID == paperID)
      return paper.get();
  return nullptr;
}

int TPaperList::GetNewUserID() const
{
  // Starting one below the user range makes the first ID 501 when only smaller IDs are listed.
  // With 501 and 504 present the result is 505, so gaps are not filled.
  int highest = FirstUserPaperID - 1;
  for (const auto &paper : m_items)
    if (paper)
      highest = std::max(highest, paper->PaperID);
  return highest + 1;
}

bool TPaperList::Remove(const TPrinterPaper *paper)
{
  // Finds the very object by address; an equal copy does not count.
  const auto found = std::ranges::find_if(m_items, [paper](const auto &item) { return item.get() == paper; });
  if (found == m_items.end())
    return false;
  m_items.erase(found);
  return true;
}

int TPentaraTemplateList::Add(std::unique_ptr<TPentaraTemplate> item)
{
  // The item must not be null, since the searches use each entry unchecked. Duplicate file names
  // are caught in AddDef, not here.
  m_items.push_back(std::move(item));
  return Count() - 1;
}

bool TPentaraTemplateList::Remove(const TPentaraTemplate *item)
{
  const auto found = std::ranges::find_if(m_items, [item](const auto &entry) { return entry.get() == item; });
  if (found == m_items.end())
    return false;
  m_items.erase(found);
  return true;
}

TPentaraTemplate *TPentaraTemplateList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

int TPentaraTemplateList::AddDef(const QString &fileName, const QString &description)
{
  const int index = CheckExists(fileName);
  if (index >= 0) {
    // The entry keeps its position and the spelling of the file name stored first.
    m_items[std::size_t(index)]->Description = description;
    return index;
  }
  return Add(std::make_unique<TPentaraTemplate>(TPentaraTemplate{fileName, description}));
}

int TPentaraTemplateList::CheckExists(const QString &fileName) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

void TPentaraTemplateList::FillList(std::vector<std::pair<QString, TPentaraTemplate *>> *list, int mode) const
{
  if (!list)
    return;
  list->clear();
  // Files are looked up on each call. A template whose file is missing is left out but stays
  // listed, so positions in the result can differ from the indexes Get takes.
  for (const auto &item : m_items) {
    const QFileInfo info(item->FileName);
    if (!info.exists())
      continue;
    // The base name ends at the last dot only, so "Layout 1.v2.xtem" shows as "Layout 1.v2".
    list->emplace_back(mode == 0 ? info.completeBaseName() : item->Description, item.get());
  }
}
