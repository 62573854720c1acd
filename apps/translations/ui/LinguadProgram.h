#pragma once
// The start and end of the translators' program: the shared configuration start of every CPT
// program, then the language editor as the main window over the configuration folder's "Language"
// folder. Closing the editor ends the program.
#include <QString>

#include <memory>

class TfrmLangEdit;

class TLinguadProgram
{
public:
  // programFileName: the program's own file; its folder stands in for the configuration folder when
  // the shared one cannot be made.
  explicit TLinguadProgram(const QString &programFileName);
  ~TLinguadProgram();
  TLinguadProgram(const TLinguadProgram &) = delete;
  TLinguadProgram &operator=(const TLinguadProgram &) = delete;

  TfrmLangEdit *Window() const { return m_window.get(); }
  // The configuration folder the editor works in, ending with "/".
  const QString &ConfigDirectory() const { return m_configDirectory; }

private:
  QString m_configDirectory;
  std::unique_ptr<TfrmLangEdit> m_window;
};

// The whole program: application (the one already made, when there is one), start, message loop,
// end. Returns 0 once the editor is closed.
int LinguadMain(int argc, char **argv);
