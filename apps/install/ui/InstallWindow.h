#pragma once
// The install launcher's window: the product's version in its title line and a button that runs the
// suite's setup from the launcher's own folder, disabled while that setup runs.
#include <QString>
#include <QWidget>

class QLabel;
class QProcess;
class QPushButton;

// The title line: the version of [General] in "File.info" of the folder, the built-in one when the
// file, the key or its value is missing or the file cannot be read.
QString InstallTitle(const QString &launcherFolder);

class TfrmInstall : public QWidget
{
public:
  // launcherFolder: the folder of the launcher's program file.
  explicit TfrmInstall(const QString &launcherFolder, QWidget *parent = nullptr);
  ~TfrmInstall() override;

  const QString &LauncherFolder() const { return m_folder; }
  QString SetupProgram() const;
  QWidget *UpperPanel() const { return m_upperPanel; }
  QWidget *ButtonPanel() const { return m_buttonPanel; }
  QLabel *Title() const { return m_title; }
  QPushButton *InstallButton() const { return m_install; }
  QPushButton *CloseButton() const { return m_close; }
  QProcess *SetupProcess() const { return m_setup; }

  // Starts the setup unless it runs already; a missing or unstartable one is reported.
  void Install();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void placePanels();
  void setupEnded();

  QString m_folder;
  QWidget *m_upperPanel = nullptr;
  QWidget *m_buttonPanel = nullptr;
  QLabel *m_title = nullptr;
  QPushButton *m_install = nullptr;
  QPushButton *m_close = nullptr;
  QProcess *m_setup = nullptr;
};
