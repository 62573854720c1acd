#pragma once
// The dialog "Connection settings": which database the program uses (a file or a server) and how
// to reach it, with a test connection of its own. It works on the settings object it is given and
// copies the edited values back only on OK.
#include "ConnectionSettings.h"
#include "DatabaseModule.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TfrmConnectionSettings : public QDialog
{
public:
  explicit TfrmConnectionSettings(QWidget *parent = nullptr);

  void SetSettings(TConnectionSettings *aSettings);
  void SaveSettings();
  // Tries the connection the dialog's values describe; shows the outcome.
  bool TestConnection();
  // The pgpass file a server test connection names; the user's own unless set.
  QString PasswordFile;
  // The user chose "&Close application".
  bool CloseApplicationChosen() const { return m_closeApplication; }

  QRadioButton *rbFileDataSource;
  QLineEdit *edFileName;
  QPushButton *btnBrowse;
  QRadioButton *rbServerDataSource;
  QGroupBox *gbServer;
  QLineEdit *edServerName;
  QLineEdit *edUserName;
  QLineEdit *edPassword;
  QLineEdit *edDatabaseName;
  QPushButton *btnTestConnection;
  QPushButton *btnOK;
  QPushButton *btnCancel;
  QPushButton *btnCloseApplication;

private:
  void updateEnabled();
  void accept() override;
  TConnectionSettings currentValues() const;

  TConnectionSettings *m_settings = nullptr;
  bool m_closeApplication = false;
};

// Shows the dialog for the settings, with the "&Close application" button when asked; confirmed
// values are copied into the settings, and a server password into the password file (the user's
// own unless one is named). No settings: cancelled at once, no dialog.
TConnectionDialogResult ShowConnectionSettings(TConnectionSettings *aSettings, bool aShowCloseButton,
                                               QWidget *parent = nullptr,
                                               const QString &aPasswordFile = QString());
