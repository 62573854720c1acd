#pragma once
// The start and end of the interpretation program, as main runs them: the global objects, the
// message boxes for core code's questions and the main window.
#include <QStringList>

#include <memory>

class TSondrelMainWindow;
namespace ui
{
class UserInteraction;
}

class TSondrelProgram
{
public:
  // arguments as the application got them, the program's own file first.
  explicit TSondrelProgram(const QStringList &arguments);
  ~TSondrelProgram();
  TSondrelProgram(const TSondrelProgram &) = delete;
  TSondrelProgram &operator=(const TSondrelProgram &) = delete;

  TSondrelMainWindow *Window() const { return m_window.get(); }

private:
  std::unique_ptr<TSondrelMainWindow> m_window;
};

// Questions of core code as message boxes and input dialogs; installed by SondrelMain.
std::unique_ptr<ui::UserInteraction> MakeMessageBoxInteraction();

// The whole program: application, start, message loop, end.
int SondrelMain(int argc, char **argv);
