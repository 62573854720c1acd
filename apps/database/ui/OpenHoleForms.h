#pragma once
// Picking holes of a project to open (and deleting one), and the soil standards of a hole.
#include <QDialog>

#include <vector>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TBrevandSession;
class THole;

class TfrmOpenDB : public QDialog
{
public:
  TfrmOpenDB(TBrevandSession &aSession, bool aShowDelete, bool aMultiSelect, QWidget *parent = nullptr);

  void ChooseProject(int index);
  // The IDs of the selected entries that carry a hole, in list order.
  std::vector<int> SelectedIDs() const;
  void DeleteSelected();

  QComboBox *cbProjects;
  QPushButton *btnPM;
  QListWidget *lbHoles;
  QPlainTextEdit *mmInfo;
  QPushButton *btnOK, *btnCancel, *btnDelete;

private:
  void fillProjects(bool aUseLastProject);
  void updateButtons();
  void accept() override;
  TBrevandSession &m_session;
};

class TfrmHoleStandards : public QDialog
{
public:
  TfrmHoleStandards(TBrevandSession &aSession, THole &aHole, QWidget *parent = nullptr);
  std::vector<int> Listed() const;
  void AddStandards(const std::vector<int> &aIDs);
  void RemoveSelected();
  void Move(int aDelta);

  QListWidget *lbStandards;
  QPushButton *btnUp, *btnDown, *btnAdd, *btnRemove, *btnOK, *btnCancel;

private:
  void updateButtons();
  void accept() override;
  TBrevandSession &m_session;
};

class TfrmSelectSoilStandards : public QDialog
{
public:
  TfrmSelectSoilStandards(TBrevandSession &aSession, const std::vector<int> &aExcluded,
                          QWidget *parent = nullptr);
  std::vector<int> Ticked() const;

  QListWidget *clbStandards;
  QPushButton *btnOK, *btnCancel;
};

// Appends the chosen hole IDs; true on OK.
bool SelectHolesFromDatabase(TBrevandSession &aSession, std::vector<int> &aIDs, bool aShowDelete,
                             bool aMultiSelect, QWidget *parent = nullptr);
bool ShowHoleStandards(TBrevandSession &aSession, THole *aHole, QWidget *parent = nullptr);
// Replaces the list by the ticked standards; true on OK.
bool SelectSoilStandards(TBrevandSession &aSession, std::vector<int> &aIDs, QWidget *parent = nullptr);
