#pragma once
// The start of the database program as main runs it: the program-wide objects, the data module
// that opens the database (with the connection settings when that fails), then the main window.
#include <QStringList>

#include <memory>

class TBrevandSession;
class TfrmBrevandMain;

class TBrevandRun
{
public:
  // arguments as the application got them, the program's own file first.
  explicit TBrevandRun(const QStringList &arguments);
  ~TBrevandRun();
  TBrevandRun(const TBrevandRun &) = delete;
  TBrevandRun &operator=(const TBrevandRun &) = delete;

  // False when the database could not be opened: the program ends without a main window.
  bool Started() const { return m_window != nullptr; }
  TBrevandSession &Session() { return *m_session; }
  TfrmBrevandMain *Window() const { return m_window.get(); }

private:
  std::unique_ptr<TBrevandSession> m_session;
  std::unique_ptr<TfrmBrevandMain> m_window;
};

// The whole program: application, start, message loop, end.
int BrevandMain(int argc, char **argv);
