#include "LinguadProgram.h"

#include "ConfigFolder.h"
#include "GlobalObjects.h"
#include "LanguageEditor.h"
#include "MessageBoxInteraction.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>

TLinguadProgram::TLinguadProgram(const QString &programFileName)
{
  // A shared folder that cannot be made has been reported; the editor goes on in the folder the
  // configuration then falls back to, so a translator is never left without a program.
  StartCPTProgram(programFileName);
  m_configDirectory = GetConfigDirectory();
  static TCPTLanguageFileList noFiles;
  TCPTLanguageFileList &files = GlobalLanguageFiles ? *GlobalLanguageFiles : noFiles;
  m_window = std::make_unique<TfrmLangEdit>(m_configDirectory, files);
  m_window->OpenDirectoryButton()->show();
}

TLinguadProgram::~TLinguadProgram()
{
  m_window.reset();
  StopCPTProgram(false);
}

int LinguadMain(int argc, char **argv)
{
  std::unique_ptr<QApplication> ownApplication;
  if (!qApp)
    ownApplication = std::make_unique<QApplication>(argc, argv);
  // Every number the program shows or reads uses the point, whatever the regional settings.
  QLocale::setDefault(QLocale::c());
  TMessageBoxInteraction interaction(QApplication::applicationName());
  ui::ScopedInteraction scoped(&interaction);
  TLinguadProgram program(QApplication::applicationFilePath());
  TfrmLangEdit *window = program.Window();
  // The editor is a dialog: "Save and Close", Escape and the window's close button all end it.
  QObject::connect(window, &QDialog::finished, qApp, [] { QCoreApplication::quit(); });
  window->show();
  return QApplication::exec();
}
