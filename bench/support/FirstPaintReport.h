#pragma once
// The end of a started program's wait, as the benchmarks that time a child process see it: the first
// paint of the watched widget after which ready() holds is handled, a line starting "painted" goes
// to standard output, and the process ends there (tearing the program down is no part of the wait).
// When tells whether the line goes out as soon as that paint is handled, or one turn of the event
// loop later, once the pixels of the same repaint have been flushed to the screen.
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace benchpaint
{

enum class When { PaintHandled, PixelsFlushed };

class FirstPaintReport : public QObject
{
public:
  // report: what follows "painted" on the line (a leading space included), read when it is written.
  FirstPaintReport(QWidget *watched, When when, std::function<bool()> ready,
                   std::function<QByteArray()> report = {})
      : m_when(when), m_ready(std::move(ready)), m_report(std::move(report))
  {
    watched->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() != QEvent::Paint || m_done)
      return QObject::eventFilter(watched, event);
    // The paint is handled first: a page may be recorded in it, and that is part of the wait.
    static_cast<QObject *>(watched)->event(event);
    if (m_ready()) {
      m_done = true;
      if (m_when == When::PaintHandled)
        finish();
      else
        QTimer::singleShot(0, this, [this] { finish(); });
    }
    return true;
  }

private:
  void finish()
  {
    const QByteArray line = "painted" + (m_report ? m_report() : QByteArray()) + '\n';
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    _exit(0);
  }

  When m_when;
  std::function<bool()> m_ready;
  std::function<QByteArray()> m_report;
  bool m_done = false;
};

} // namespace benchpaint
