#pragma once
// The setup's window: one page lays the suite out below a chosen folder, another lays the database
// program's tables on an empty PostgreSQL database.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;

class TfrmSetup : public QDialog
{
public:
  // setupFolder: the folder of the setup's own program file.
  explicit TfrmSetup(const QString &setupFolder, QWidget *parent = nullptr);

  QTabWidget *Pages() const { return m_pages; }
  QLineEdit *PrefixEdit() const { return m_prefix; }
  QLineEdit *ConnectionEdit() const { return m_connection; }
  QPushButton *InstallButton() const { return m_install; }
  QPushButton *CreateDatabaseButton() const { return m_createDatabase; }

  // Lays the suite out; the window closes once it is there.
  void Install();
  void CreateDatabase();

private:
  QString m_setupFolder;
  QTabWidget *m_pages = nullptr;
  QLineEdit *m_prefix = nullptr;
  QLineEdit *m_connection = nullptr;
  QPushButton *m_install = nullptr;
  QPushButton *m_createDatabase = nullptr;
};
