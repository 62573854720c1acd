#pragma once
// "User's layer": the dictionary of the user layers of one level, edited straight in its table,
// with the translations of the current entry. Each level's root entry, whose ID is the level's
// group number, is what the level hangs on and cannot be deleted.
#include <QDialog>

class QComboBox;
class QPushButton;
class TDbGrid;
class TdbModule;

class TfrmUserLayers : public QDialog
{
public:
  TfrmUserLayers(TdbModule &aModule, QWidget *parent = nullptr);

  // Levels 0 to 2 show their own entries; any other level shows them all.
  void SetLevel(int aLevel);
  // The group number the table is filtered to; -1 when it is not.
  int Group() const { return m_group; }
  // Refused with "This record cannot be deleted" for the level's root entry.
  bool DeleteCurrent();
  bool IsProtected(int aRow) const;

  QComboBox *LevelBox() const { return m_level; }
  TDbGrid *Entries() const { return m_entries; }
  TDbGrid *Translations() const { return m_translations; }

private:
  TdbModule &m_module;
  QComboBox *m_level;
  TDbGrid *m_entries, *m_translations;
  int m_group = -1;
};

void ShowUserLayersDictionary(TdbModule &aModule, int aLevel, QWidget *parent = nullptr);
