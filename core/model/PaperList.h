#pragma once
// The paper sizes a page can be printed on (built-in sizes plus the user's own, whose IDs start at
// 501) and the known chart layout templates of the template menu.
#include "PaperSize.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TPaperList
{
public:
  static constexpr int FirstUserPaperID = 501;
  static constexpr int DefaultPaperID = 9; // A4 in the built-in list

  int Count() const { return int(m_items.size()); }
  // Takes ownership; returns the index.
  int Add(std::unique_ptr<TPrinterPaper> paper);
  int AddDef(int paperID, int listPosition, const QString &name, double height, double width);
  TPrinterPaper *Get(int index) const;
  TPrinterPaper *GetPaperByID(int paperID) const;
  TPrinterPaper *GetDefaultPage() const { return GetPaperByID(DefaultPaperID); }
  int GetNewUserID() const;
  // Frees the paper; false when it is not in the list.
  bool Remove(const TPrinterPaper *paper);
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TPrinterPaper>> m_items;
};

struct TPentaraTemplate {
  QString FileName; // full path of the template file
  QString Description;
};

// File names are unique ignoring case.
class TPentaraTemplateList
{
public:
  int Count() const { return int(m_items.size()); }
  int Add(std::unique_ptr<TPentaraTemplate> item);
  TPentaraTemplate *Get(int index) const;
  // Replaces the description of a listed file (ignoring case) or appends a new template.
  int AddDef(const QString &fileName, const QString &description);
  int CheckExists(const QString &fileName) const;
  // Frees the entry; false when it is not in the list.
  bool Remove(const TPentaraTemplate *item);
  void Clear() { m_items.clear(); }

  // Empties the list and fills it with the templates whose file exists, in list order: mode 0 the
  // file name without folder and extension, mode 1 the description. Nothing for a null list.
  void FillList(std::vector<std::pair<QString, TPentaraTemplate *>> *list, int mode) const;

private:
  std::vector<std::unique_ptr<TPentaraTemplate>> m_items;
};
