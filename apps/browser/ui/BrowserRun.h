#pragma once
// The start of the test browser as main runs it: the splash window, the program-wide objects of
// the suite, the report of exceptions that reach the event loop, then the main window.
#include <QApplication>
#include <QStringList>

#include <memory>

class TVistr;

// The application of the browser: an exception that reaches the event loop is shown as
// "Exception %s in object %s" (its message and the receiver's class) and the program goes on.
class TBrowserApplication : public QApplication
{
public:
  TBrowserApplication(int &argc, char **argv);
  static constexpr int HintHidePauseMs = 10000;
  bool notify(QObject *receiver, QEvent *event) override;
  // The text shown for an exception reaching a receiver.
  static QString ExceptionText(const QString &message, const QObject *receiver);
};

class TBrowserRun
{
public:
  // arguments as the application got them, the program's own file first.
  explicit TBrowserRun(const QStringList &arguments);
  ~TBrowserRun();
  TBrowserRun(const TBrowserRun &) = delete;
  TBrowserRun &operator=(const TBrowserRun &) = delete;

  TVistr *Window() const { return m_window.get(); }

private:
  std::unique_ptr<TVistr> m_window;
};

// The whole program: application, start, message loop, end.
int VistrelMain(int argc, char **argv);
