#pragma once
// "Edit language": the suite's translation files, listed, created, renamed, deleted and edited
// group by group and section by section. The interpretation program shows it modally; the
// translation program uses it as its main window.
#include "CPT_Language.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QTableWidget;

class TfrmLangEdit : public QDialog
{
public:
  // configDirectory: the folder whose "Language" folder holds the files; files: the list of
  // available translation files, kept in step with what the form creates and deletes.
  TfrmLangEdit(const QString &configDirectory, TCPTLanguageFileList &files, QWidget *parent = nullptr);
  ~TfrmLangEdit() override;

  QListWidget *Languages() const { return m_languages; }
  QListWidget *Groups() const { return m_groups; }
  QListWidget *Sections() const { return m_sections; }
  QTableWidget *Grid() const { return m_grid; }
  QPushButton *OpenDirectoryButton() const { return m_openDirectory; }
  const TCPT_Language *Language() const { return m_language.get(); }
  // True once "Save and Close" closed the form.
  bool SavedAndClosed() const { return m_savedAndClosed; }

  void AddLanguage();
  void RenameLanguage();
  void DeleteLanguage();
  void Save();
  void SaveAndClose();

private:
  void selectLanguage(int row);
  void showGroup(int row);
  void showSection(int row);
  void storeSection();
  void offerToSave();
  void createLanguage();
  TCPT_Language_Section *shownSection() const;
  int fileIndex(const QString &fileName) const;

  QString m_folder;
  TCPTLanguageFileList &m_files;
  std::unique_ptr<TCPT_Language> m_language;
  int m_group = -1;
  int m_section = -1;
  int m_shownLanguage = -1;
  bool m_savedAndClosed = false;
  QListWidget *m_languages = nullptr;
  QListWidget *m_groups = nullptr;
  QListWidget *m_sections = nullptr;
  QTableWidget *m_grid = nullptr;
  QPushButton *m_openDirectory = nullptr;
};

// The language editor over the configuration in force, with "Open language files directory"
// hidden; true when it was closed with "Save and Close".
bool ShowLanguageEditor(QWidget *parent = nullptr);
// Why a typed language name cannot name a file of the language folder; empty when it can.
QString LanguageNameRefusal(const QString &name);
