/*
 * Builds a dialog with a page for laying out the programs and a page for creating the database
 * tables, and passes what was typed to the functions that do the work. Each action runs to its end
 * inside the button's click handler and reports through the user interaction. A successful install
 * closes the dialog, while a failed one, or either outcome of the database page, leaves it open
 * for another try.
 */
#include "SetupDialog.h"

#include "DatabaseConnection.h"
#include "SetupDatabase.h"
#include "SetupFiles.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmSetup::TfrmSetup(const QString &setupFolder, QWidget *parent)
    : QDialog(parent), m_setupFolder(setupFolder)
{
  setObjectName(QStringLiteral("frmSetup"));
  setWindowTitle(QStringLiteral("Pentara setup"));
  m_pages = new QTabWidget(this);

  // This page has to be added first: the currentChanged handler below takes index 0 to be the
  // programs page.
  auto *programs = new QWidget(m_pages);
  m_prefix = new QLineEdit(QDir::toNativeSeparators(DefaultInstallPrefix()), programs);
  m_prefix->setObjectName(QStringLiteral("edPrefix"));
  m_install = new QPushButton(QStringLiteral("Install"), programs);
  m_install->setObjectName(QStringLiteral("btnInstall"));
  auto *programsLayout = new QFormLayout(programs);
  programsLayout->addRow(QStringLiteral("Install into:"), m_prefix);
  programsLayout->addRow(new QLabel(QStringLiteral("The programs go to the folder's bin folder."), programs));
  programsLayout->addRow(m_install);
  m_pages->addTab(programs, QStringLiteral("Programs"));

  auto *database = new QWidget(m_pages);
  m_connection = new QLineEdit(database);
  m_connection->setObjectName(QStringLiteral("edConnection"));
  m_connection->setPlaceholderText(QStringLiteral("host=... dbname=... user=..."));
  m_createDatabase = new QPushButton(QStringLiteral("Create database"), database);
  m_createDatabase->setObjectName(QStringLiteral("btnCreateDatabase"));
  auto *databaseLayout = new QFormLayout(database);
  databaseLayout->addRow(QStringLiteral("PostgreSQL connection:"), m_connection);
  // The label names the same file that CreateDatabase passes on, so the user knows where the
  // password must be before pressing the button.
  databaseLayout->addRow(new QLabel(
      QStringLiteral("The password is read from %1.").arg(QDir::toNativeSeparators(DefaultPasswordFile())),
      database));
  databaseLayout->addRow(m_createDatabase);
  m_pages->addTab(database, QStringLiteral("Database"));

  auto *close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  // Push buttons in a dialog are auto-default, so without this Enter could close the window when
  // the focus is on this button.
  close->setAutoDefault(false);
  auto *foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addLayout(foot);
  m_install->setDefault(true);
  m_prefix->setFocus();

  connect(m_install, &QPushButton::clicked, this, [this] { Install(); });
  connect(m_createDatabase, &QPushButton::clicked, this, [this] { CreateDatabase(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Enter follows the visible page: Install on the first, Create database on the other.
  connect(m_pages, &QTabWidget::currentChanged, this,
          [this](int page) { (page == 0 ? m_install : m_createDatabase)->setDefault(true); });
}

// The text is trimmed and turned to Qt's forward slashes before use. An empty field is not checked
// here, since InstallSuite refuses it with a message of its own.
void TfrmSetup::Install()
{
  const QString prefix = QDir::fromNativeSeparators(m_prefix->text().trimmed());
  QString error;
  if (!InstallSuite(m_setupFolder, prefix, error)) {
    ui::showError(error);
    return;
  }
  // Builds the path as InstallSuite does, so the message names the bin folder the files really
  // went to, not just the prefix.
  ui::showMessage(QStringLiteral("Pentara was installed into %1.")
                      .arg(QDir::toNativeSeparators(QDir(prefix).filePath(QStringLiteral("bin")))));
  accept();
}

// One string carries the message of either step. Parsing comes first, so a malformed connection
// never reaches the server call, and any result other than Created is shown as an error.
void TfrmSetup::CreateDatabase()
{
  TConnectionSettings settings;
  QString message;
  if (!ParseServerConnection(m_connection->text(), settings, message)) {
    ui::showError(message);
    return;
  }
  const TServerSetupResult result = CreateServerDatabase(settings, DefaultPasswordFile(), message);
  if (result == TServerSetupResult::Created)
    ui::showMessage(message);
  else
    ui::showError(message);
}
