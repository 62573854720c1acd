#pragma once
// The start of the map program as main runs it: the program-wide objects, then the main window.
#include <QStringList>

#include <memory>

class QSettings;
class TKartoloProgram;
class TfrmMain;

class TKartoloRun
{
public:
  // arguments as the application got them, the program's own file first.
  explicit TKartoloRun(const QStringList &arguments, QSettings *settings = nullptr);
  ~TKartoloRun();
  TKartoloRun(const TKartoloRun &) = delete;
  TKartoloRun &operator=(const TKartoloRun &) = delete;

  TKartoloProgram &Program() { return *m_program; }
  TfrmMain *Window() const { return m_window.get(); }

private:
  std::unique_ptr<TKartoloProgram> m_program;
  std::unique_ptr<TfrmMain> m_window;
};

// The whole program: application, start, message loop, end.
int KartoloMain(int argc, char **argv);
