#pragma once
// The genesis and chronostratigraphy dictionaries edited as trees laid out in a grid: each level a
// name and a symbol column, a value's cells merged over the rows of its subtree. The editors work
// on a copy; OK hands it back to the shared dictionary.
#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;
class TDictionaryValue;
class TDictionaryValues;
class TSoilLanguages;

struct TTreeEditorLevels {
  QStringList Titles, Prompts, DefaultNames, NoParentMessages; // prompts and the rest from level 2 on
  bool CanCopyLanguages = false;
};

class TfrmDictionaryTreeEditor : public QDialog
{
public:
  static constexpr int HeaderRows = 2;
  TfrmDictionaryTreeEditor(const TTreeEditorLevels &aLevels, const TSoilLanguages *aLanguages,
                           int aLanguageID, QWidget *parent = nullptr);
  ~TfrmDictionaryTreeEditor() override;

  void SetDictionary(const TDictionaryValues &aValue);
  TDictionaryValues &Dictionary() const { return *m_copy; }
  void FillGrid();
  // Selects the value's name cell; false for a cell without a value.
  bool SelectCell(int aRow, int aColumn);
  // aLevel from 1 (the second level); the new value, or nil with the level's message shown.
  TDictionaryValue *AddEntry(int aLevel);
  void DeleteSelected();
  void SaveCurrentLanguage();
  void SelectLanguage(int aLanguageID);
  // Copies the shown language's texts of every value into aLanguageID (-1 the default texts).
  void CopyLanguageTexts(int aLanguageID);
  int RowOf(const TDictionaryValue *aValue) const;
  TDictionaryValue *ValueAt(int aRow, int aColumn) const;

  QTableWidget *grValues;
  QListWidget *lbLanguages;
  std::vector<QPushButton *> btnAdd; // index = level, none for the first
  QPushButton *btnDelete, *btnOK, *btnCancel;

private:
  int fillLevel(TDictionaryValues &aList, int aLevel, int aRow);
  void updateButtons();

  TTreeEditorLevels m_levels;
  const TSoilLanguages *m_languages;
  std::unique_ptr<TDictionaryValues> m_copy;
  std::vector<TDictionaryValue *> m_parents; // per level, the value to add to
  TDictionaryValue *m_selected = nullptr;
  bool m_filling = false;
};

TTreeEditorLevels GenesisLevels();
TTreeEditorLevels ChronoLevels();
// True after OK; the shared dictionary then holds the edited tree.
bool ShowGenesisEditor(TDictionaryValues &aSedimentation, const TSoilLanguages *aLanguages, int aLanguageID,
                       QWidget *parent = nullptr);
bool ShowChronoEditor(TDictionaryValues &aChrono, const TSoilLanguages *aLanguages, int aLanguageID,
                      QWidget *parent = nullptr);
