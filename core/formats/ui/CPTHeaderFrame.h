#pragma once
// The grouped grid in which a test header is seen and edited: a heading row per field group, under
// it a row per favourite field with caption, value, unit and, for a field with an editable
// dictionary, a dictionary button. Values are written back only by SaveHeader.
#include "HeaderField.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TTestHeader;

class TframeCPTHeader : public QWidget
{
public:
  // Columns of the grid.
  enum { colCaption = 0, colValue = 1, colUnit = 2, colButton = 3 };

  explicit TframeCPTHeader(QWidget *parent = nullptr);

  // Stores the flag and fills the grid.
  bool SetHeader(TTestHeader *header, bool doubleClickToEdit);
  // Fills the grid; false for no header.
  bool UpdateHeader(TTestHeader *header);
  // Captions and dictionary texts again (after a language or dictionary change).
  void UpdateDictionaryLists();
  // Writes the grid back into the header and, when asked, checks the values; false after the first
  // check that failed (its message shown).
  bool SaveHeader(bool checkValues);

  TTestHeader *Header() const { return m_header; }
  bool DoubleClickToEdit() const { return m_doubleClickToEdit; }
  QTreeWidget *Grid() const { return m_grid; }
  // The row of a field, nullptr when the grid shows none.
  QTreeWidgetItem *RowOf(int fieldID) const;
  static THeaderField *FieldOf(const QTreeWidgetItem *row);
  // The dictionary item ID attached to a row's value cell (-1 none).
  static int DictionaryIDOf(const QTreeWidgetItem *row);
  static void SetDictionaryID(QTreeWidgetItem *row, int id);
  // The in-place editor while one is open, and ending the edit with its value taken over.
  QWidget *Editor() const;
  void FinishEditing();
  // Whether the value cell of a row may be edited.
  bool IsEditable(const QTreeWidgetItem *row) const;

  // The owner's editor of a field's dictionary, run by the field's dictionary button; the owner
  // refreshes the grid afterwards. Without one the button only marks the field.
  std::function<void(int aFieldID)> OnEditDictionary;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // A group with a favourite field and its favourite fields, in header order.
  struct TShownGroup {
    const THeaderFields *Group;
    std::vector<THeaderField *> Fields;
  };
  std::vector<TShownGroup> shownGroups(TTestHeader *header) const;
  // Whether the grid shows rows of exactly these fields, in this order, with these buttons.
  bool showsLayout(const std::vector<TShownGroup> &shown) const;
  void buildRows(const std::vector<TShownGroup> &shown);
  void refillRows(const std::vector<TShownGroup> &shown);
  // The dictionary button needs the row in the shown tree, so it is added after the row.
  static bool wantsDictionaryButton(const THeaderField *field);
  void showField(QTreeWidgetItem *row, THeaderField *field);
  std::vector<QTreeWidgetItem *> fieldRows() const;
  bool checkValues() const;

  QTreeWidget *m_grid = nullptr;
  TTestHeader *m_header = nullptr;
  bool m_doubleClickToEdit = false;
  bool m_relabelling = false; // the dictionary texts are being set anew, row by row
  bool m_refilling = false;   // the rows of the same fields take another header's values
};

// The value checks of a header as the header editor applies them; the message of the first failed
// check, empty when all pass. Fields the header lacks are not checked.
QString HeaderValuesRefusal(const TTestHeader &header);
