#pragma once
// The modal window that chooses the records to load: a folder's .aci and .geo files, or the
// records of one file; a filter by hole, wave type and polarization marks the rows to load. It
// lives while the program runs, so its list survives between showings.
#include "SCManager.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class TSelectListModel;
class TPelorUnitEdit;

class TfrmSelect : public QDialog
{
public:
  explicit TfrmSelect(QWidget *parent = nullptr);
  // Stores the window's choices into the settings.
  ~TfrmSelect() override;

  bool CorrectFilesOnly() const { return m_correctFilesOnly; }
  void SetCorrectFilesOnly(bool value);
  QString Directory() const { return m_directory; }
  // Lists the folder; nothing for an empty folder or the one listed.
  void SetDirectory(const QString &value);
  QString FileName() const { return m_fileName; }
  // Lists the file's records; nothing for the file listed, and a missing file lists nothing. The
  // items of a .gru file are read on a worker: the window answers while they are, and the rows
  // come when all are read.
  void SetFileName(const QString &value);
  // True while a .gru file's items are being read.
  bool Listing() const { return m_listing != nullptr; }
  // Waits for the items being read and lists them; "&OK" does so before it checks the selection.
  void FinishListing();
  bool DirectoryMode() const { return m_directoryMode; }
  // scaFilter when no type is chosen.
  TSCAnalysisType AnalysisType() const;
  void SetAnalysisType(TSCAnalysisType value);
  // The chosen type, -1 with none chosen.
  int ChosenAnalysisType() const;
  double TimeValue() const;      // seconds, NaN when empty
  double FrequencyValue() const; // Hz, NaN when empty

  // After a confirmed selection: a load string with its header per chosen record.
  const QList<TSCLoadItem> &ResultList() const { return m_result; }
  // The check of "&OK": true when the window may close.
  bool CheckSelection();
  void RefreshDirectory();
  void RefreshFileName();
  // "&Add File": only .aci and .geo files are taken.
  void AddFiles(const QStringList &files);
  void RunRowTest();

  // The texts of a row of a group, as the list shows them.
  QStringList RowTexts(int group, int row) const;
  int GroupCount() const;
  int RowCount(int group) const;

  // Dialogs ask through these, so tests can answer them.
  std::function<QStringList()> ChooseAddFiles;
  std::function<void(double &x, double &y)> ShowHitOffsets;

  QLineEdit *edDirectory, *edFile;
  QPushButton *btnAddFile, *btnRefreshDirectory, *btnRefreshFileName, *btnOK, *btnCancel;
  QCheckBox *cbxSubDirectories, *cbxCorrect;
  QComboBox *cmbFileType, *cmbDirectory, *cmbHoles, *cmbWaveType, *cmbPolarization, *cmbAnalysisType;
  TPelorUnitEdit *edTime, *edFrequency;
  QRadioButton *rbUniaxial, *rbTriaxial;
  QTreeView *listFiles;
  QGroupBox *grpDirectory, *grpSingleFile;

private:
  struct RowFilter;
  struct GruListing;
  void AddFile(const QString &fileName);
  RowFilter CurrentFilter() const;
  int GroupFor(const QString &folder);
  int AddGroup(const QString &name);
  void ClearList();
  void CancelListing();
  void ListingDone(int id);
  void AnalysisTypeChanged();
  void AddUnique(QComboBox *combo, const QString &text);

  bool m_locked = false;
  bool m_correctFilesOnly = false;
  QString m_directory;
  QString m_fileName;
  bool m_directoryMode = false;
  TSelectListModel *m_model = nullptr;
  std::vector<std::unique_ptr<TSCDataHeader>> m_headers;
  std::unique_ptr<GruListing> m_listing;
  int m_listingId = 0;
  QList<TSCLoadItem> m_result;
};

// The small dialog for the source offsets of .geo records; edits both in place.
void ShowHitOffsetsDialog(QWidget *parent, double &x, double &y);

// The depth as the list writes it: two decimals, right-aligned in six characters.
QString SelectDepthText(double depth);
// The text of the row test's warning for the chosen headers; empty when nothing is to ask.
QString SelectionWarning(const QList<const TSCDataHeader *> &chosen, TSCAnalysisType analysisType,
                         int cpuCount);
