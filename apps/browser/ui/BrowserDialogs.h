#pragma once
// The browser's dialogs over its settings: the options, the file associations and the folder
// choice. Each is made by its show routine, shown modally and freed.
#include "BrowserSettings.h"

#include <QDialog>

#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTreeWidget;
class TDaneSondowania;

class TOpcjeF : public QDialog
{
public:
  explicit TOpcjeF(QWidget *parent = nullptr);
  ~TOpcjeF() override;

  // From the settings into the controls, and back (the latter on OK).
  void FillFrom(const TBrowserState &state);
  void StoreInto(TBrowserState &state) const;

  QTabWidget *Pages = nullptr;
  QButtonGroup *rgImageSize = nullptr;
  QListWidget *lbFileMask = nullptr;
  std::array<QPushButton *, BrowserFormatCount> FileColors{};
  QButtonGroup *rgViewType = nullptr;
  QComboBox *cbTitle1 = nullptr, *cbTitle2 = nullptr;
  QCheckBox *cbAutoExpand = nullptr;
  QSlider *tbGraphs = nullptr;
  std::array<QLabel *, 4> lbParameter{};
  std::array<QComboBox *, 4> cbParameter{};
  QLineEdit *edMin = nullptr, *edMax = nullptr;
  QCheckBox *cbErrorMenu = nullptr, *cbAssociatedFiles = nullptr;
  QPushButton *btnAssociations = nullptr, *btnImportExport = nullptr;
  // The work test the import and export options are shown with.
  std::unique_ptr<TDaneSondowania> FDane;

  void accept() override;

private:
  void graphsChanged(int count);
  void viewTypeChanged(int type);
  std::array<QColor, BrowserFormatCount> m_colors;
};

// Shows the options; true when confirmed, the settings then changed and ReloadNeeded set when the
// scanned formats changed.
bool ShowOptions(QWidget *parent = nullptr);

class TAssForm : public QDialog
{
public:
  // Works on a copy of the lists: only OK hands them back and writes them.
  TAssForm(const std::array<TRozszerzenia, BrowserFormatCount + 1> &associations, QWidget *parent = nullptr);

  QComboBox *cbFileType = nullptr;
  QTreeWidget *FileAss = nullptr;
  QLineEdit *ExtE = nullptr, *DescE = nullptr;
  QPushButton *btnAdd = nullptr, *btnRemove = nullptr, *btnReplace = nullptr;

  const std::array<TRozszerzenia, BrowserFormatCount + 1> &Associations() const { return m_lists; }
  void AddNew();
  void RemoveChosen();
  void ReplaceChosen();

private:
  int chosenFormat() const;
  void listType();
  void updateButtons();
  void rebuildFromItems();
  std::array<TRozszerzenia, BrowserFormatCount + 1> m_lists;
};

// The association dialog over the program's lists and "Assig.ini": OK writes the file and keeps
// the changes, Cancel leaves lists and file as they were.
bool ShowFileAssociations(const QString &fileName, QWidget *parent = nullptr);

class TDirSelF : public QDialog
{
public:
  explicit TDirSelF(QWidget *parent = nullptr);
  QLineEdit *edFolder = nullptr;
};

// The folder dialog, starting at folder when one is given; true and the chosen folder on OK.
bool SelectDirectory(QString &folder, QWidget *parent = nullptr);
