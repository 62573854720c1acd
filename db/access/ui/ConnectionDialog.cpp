/*
 * Lets the user choose between a file database and an SQL server, tries the connection, and hands
 * the result back through the caller's settings object. ShowConnectionSettings drives it:
 * SetSettings copies the settings into the widgets, and SaveSettings copies the widgets back only
 * after acceptance. In between, the edits live in the widgets alone, and currentValues() gathers
 * them when a test or a save needs them. OK goes through accept(), which closes the dialog only if
 * TestConnection() succeeds.
 */
#include "ConnectionDialog.h"

#include "DatabaseConnection.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmConnectionSettings::TfrmConnectionSettings(QWidget *parent) : QDialog(parent)
{
  setObjectName("TfrmConnectionSettings");
  setWindowTitle("Connection settings");
  PasswordFile = DefaultPasswordFile();
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox("Connection settings", this);
  auto *groupLayout = new QVBoxLayout(group);
  rbFileDataSource = new QRadioButton("File database", group);
  rbFileDataSource->setObjectName("rbFileDataSource");
  groupLayout->addWidget(rbFileDataSource);
  auto *fileRow = new QHBoxLayout;
  edFileName = new QLineEdit(group);
  edFileName->setObjectName("edFileName");
  btnBrowse = new QPushButton("...", group);
  btnBrowse->setObjectName("btnBrowse");
  fileRow->addWidget(edFileName);
  fileRow->addWidget(btnBrowse);
  groupLayout->addLayout(fileRow);
  rbServerDataSource = new QRadioButton("SQL server", group);
  rbServerDataSource->setObjectName("rbServerDataSource");
  groupLayout->addWidget(rbServerDataSource);
  gbServer = new QGroupBox("Server connection settings", group);
  auto *form = new QFormLayout(gbServer);
  // Builds one row of the server form and returns its field; gbServer is read through this, so it
  // must exist before the first call.
  auto edit = [this, form](const char *name, const QString &label) {
    auto *e = new QLineEdit(gbServer);
    e->setObjectName(name);
    form->addRow(label, e);
    return e;
  };
  edServerName = edit("edServerName", "Server name or address");
  edUserName = edit("edUserName", "User name");
  edPassword = edit("edPassword", "Password");
  // The password is never shown, and never offered to the clipboard.
  edPassword->setEchoMode(QLineEdit::Password);
  edDatabaseName = edit("edDatabaseName", "Database name");
  groupLayout->addWidget(gbServer);
  layout->addWidget(group);

  auto *buttons = new QHBoxLayout;
  btnTestConnection = new QPushButton("Test connection", this);
  btnTestConnection->setObjectName("btnTestConnection");
  btnCloseApplication = new QPushButton("&Close application", this);
  btnCloseApplication->setObjectName("btnCloseApplication");
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnTestConnection);
  buttons->addWidget(btnCloseApplication);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // The layout must be complete here, since its hint fixes the size, at least 460 wide: a hint of
  // 400 by 300 gives 460 by 300.
  setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

  connect(rbFileDataSource, &QRadioButton::clicked, this, [this] { updateEnabled(); });
  connect(rbServerDataSource, &QRadioButton::clicked, this, [this] { updateEnabled(); });
  connect(btnTestConnection, &QPushButton::clicked, this, [this] { TestConnection(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnCloseApplication, &QPushButton::clicked, this, [this] {
    // Cancel ends in reject() as well, so this flag is what tells the two apart after the dialog
    // has closed.
    m_closeApplication = true;
    reject();
  });
  connect(btnBrowse, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, "Database file", edFileName->text());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter("Database files (*.db);;All files (*)");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      edFileName->setText(dialog.selectedFiles().first());
  });
  // Neither choice is checked yet, so the fields and the browse button start disabled.
  updateEnabled();
}

// Keeps the pointer, not a copy, so the settings must still exist when SaveSettings writes to
// them. Null leaves the widgets as they are and makes SaveSettings do nothing.
void TfrmConnectionSettings::SetSettings(TConnectionSettings *aSettings)
{
  m_settings = aSettings;
  if (!aSettings)
    return;
  // A button group would refuse to show neither choice, so exclusivity is lifted while setting.
  rbFileDataSource->setAutoExclusive(false);
  rbServerDataSource->setAutoExclusive(false);
  // A type that is neither of these two leaves both buttons clear, and the user must then choose
  // before a test can run.
  rbFileDataSource->setChecked(aSettings->ConnectionType == dcFileDB);
  rbServerDataSource->setChecked(aSettings->ConnectionType == dcServerDB);
  rbFileDataSource->setAutoExclusive(true);
  rbServerDataSource->setAutoExclusive(true);
  // setChecked() does not emit clicked, so the handlers connected in the constructor do not run
  // here.
  updateEnabled();
  edFileName->setText(aSettings->FileDBPath);
  edServerName->setText(aSettings->ServerName);
  edUserName->setText(aSettings->ServerUserName);
  edPassword->setText(aSettings->ServerPassword);
  edDatabaseName->setText(aSettings->ServerDatabase);
}

void TfrmConnectionSettings::updateEnabled()
{
  const bool server = rbServerDataSource->isChecked();
  const bool file = rbFileDataSource->isChecked();
  for (QLineEdit *e : {edServerName, edUserName, edPassword, edDatabaseName})
    e->setEnabled(server);
  edFileName->setEnabled(file);
  btnBrowse->setEnabled(file);
}

// Starts from a copy of the caller's settings, so anything the dialog has no widget for is carried
// over. With neither button checked, the connection type also stays as it was.
TConnectionSettings TfrmConnectionSettings::currentValues() const
{
  TConnectionSettings s = m_settings ? *m_settings : TConnectionSettings();
  if (rbFileDataSource->isChecked())
    s.ConnectionType = dcFileDB;
  else if (rbServerDataSource->isChecked())
    s.ConnectionType = dcServerDB;
  s.FileDBPath = edFileName->text();
  s.ServerName = edServerName->text();
  s.ServerUserName = edUserName->text();
  s.ServerPassword = edPassword->text();
  s.ServerDatabase = edDatabaseName->text();
  return s;
}

void TfrmConnectionSettings::SaveSettings()
{
  if (m_settings)
    *m_settings = currentValues();
}

bool TfrmConnectionSettings::TestConnection()
{
  // Asks the buttons rather than the type, because currentValues() would carry over the previous
  // type when nothing is chosen.
  if (!rbFileDataSource->isChecked() && !rbServerDataSource->isChecked()) {
    ui::showMessage("Select connection type");
    return false;
  }
  const TConnectionSettings values = currentValues();
  if (values.ConnectionType == dcServerDB) {
    if (const QString problem = ServerFieldProblem(values); !problem.isEmpty()) {
      ui::showMessage(problem);
      return false;
    }
    // A refused password file matters only when no password was typed; the refusal is shown, and
    // the connection is still tried.
    if (const QString refusal = PasswordFileRefusal(PasswordFile);
        !refusal.isEmpty() && values.ServerPassword.isEmpty())
      ui::showMessage(refusal);
  }
  QString reason;
  // The driver's reason stays out of the message: it may quote the connection's options.
  const bool ok = ::TestConnection(values, PasswordFile, reason);
  ui::showMessage(ok ? "Data source connected OK" : "Connection failed");
  return ok;
}

void TfrmConnectionSettings::accept()
{
  // TestConnection() has already shown its own message, so a failure gives two and leaves the
  // dialog open with the entries intact.
  if (!TestConnection()) {
    ui::showMessage("Cannot connect to selected database. Please check your settings");
    return;
  }
  // The configuration file never holds the password, so the next start finds it only in the
  // user's password file.
  const TConnectionSettings values = currentValues();
  // An empty password field skips the store, so it does not replace a password kept earlier.
  if (values.ConnectionType == dcServerDB && !values.ServerPassword.isEmpty() && !PasswordFile.isEmpty()) {
    // The password was just tested, so it opens this session even where it cannot be kept: a
    // password file others can read is neither read nor written.
    QString error;
    if (!StoreServerPassword(PasswordFile, values, error))
      ui::showMessage(error + " The password is used for this session only.");
  }
  QDialog::accept();
}

// Runs the dialog modally and writes to aSettings only when it returns cdrConfirmed; a null
// pointer returns cdrCancelled without showing anything.
TConnectionDialogResult ShowConnectionSettings(TConnectionSettings *aSettings, bool aShowCloseButton,
                                               QWidget *parent, const QString &aPasswordFile)
{
  if (!aSettings)
    return cdrCancelled;
  TfrmConnectionSettings dialog(parent ? parent : QApplication::activeWindow());
  // An empty path keeps the default set by the constructor.
  if (!aPasswordFile.isEmpty())
    dialog.PasswordFile = aPasswordFile;
  dialog.SetSettings(aSettings);
  dialog.btnCloseApplication->setVisible(aShowCloseButton);
  if (dialog.exec() == QDialog::Accepted) {
    dialog.SaveSettings();
    return cdrConfirmed;
  }
  return dialog.CloseApplicationChosen() ? cdrCloseApplication : cdrCancelled;
}
