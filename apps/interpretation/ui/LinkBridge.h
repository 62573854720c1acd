#pragma once
// Ties the live link to the main window: the window's messages are taken under its class, Space
// asks the acquisition program to raise its window, Ctrl+P pauses the live updates, and the
// commands held back while a modal dialog was open run when the window is free again.
#include "LiveLink.h"

#include <QObject>

class QMainWindow;
class TInterpretationShell;

class TLinkBridge : public QObject
{
public:
  TLinkBridge(QMainWindow &window, TInterpretationShell &shell);
  ~TLinkBridge() override;

  TLiveLink &Link() { return m_link; }
  // Whether the window takes the messages of its class (another instance may have them).
  bool Listening() const { return m_listening; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QMainWindow &m_window;
  TLiveLink m_link;
  bool m_listening = false;
};
