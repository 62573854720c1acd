/*
 * Keeps one progress window for the whole program and repaints it directly, because long work
 * holds up the event loop. ShowProgressWindow replaces an earlier window, UpdateProgressWindow
 * passes the next item to it and CloseProgressWindow destroys it. The guarded pointer they share
 * clears itself when the window is destroyed, so updating or closing without a window does
 * nothing.
 */
#include "ProgressWindow.h"

#include "ShellCommands.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

namespace
{
// Parented to the main window, which may go first and take the window with it.
QPointer<TKomunikatForm> g_window;
} // namespace

TKomunikatForm::TKomunikatForm(const QString &baseText, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FBaseText(baseText)
{
  setObjectName(QStringLiteral("TKomunikatForm"));
  setModal(false);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->move(20, 10);
  Label1 = new QLabel(GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->move(0, 20);
  Label1->setText(ProgressLabelText(FBaseText, QString()));
  UpdateWindowSize();
}

void TKomunikatForm::SetItem(const QString &text)
{
  Label1->setText(ProgressLabelText(FBaseText, text));
  UpdateWindowSize();
  paintNow();
}

// For a label 100 wide and 15 high at y = 20, the box becomes 160 by 45, the label moves to x = 30
// and the window becomes 200 by 100. Without a parent the window is not centred.
void TKomunikatForm::UpdateWindowSize()
{
  Label1->adjustSize();
  const int boxWidth = Label1->width() + 60;
  GroupBox1->setGeometry(20, GroupBox1->y(), boxWidth, Label1->y() + Label1->height() + 10);
  Label1->move(boxWidth / 2 - Label1->width() / 2, Label1->y());
  resize(boxWidth + 40, GroupBox1->y() + GroupBox1->height() + 45);
  // Centred over the main window.
  if (QWidget *owner = parentWidget())
    move(owner->geometry().center() - rect().center());
}

void TKomunikatForm::paintNow()
{
  if (isVisible())
    repaint();
}

TKomunikatForm *ProgressWindow()
{
  return g_window.data();
}

void ShowProgressWindow(const QString &baseText)
{
  CloseProgressWindow();
  g_window = new TKomunikatForm(baseText, QApplication::activeWindow());
  g_window->show();
  g_window->UpdateWindowSize();
  g_window->repaint();
}

void UpdateProgressWindow(const QString &text)
{
  if (g_window)
    g_window->SetItem(text);
}

void CloseProgressWindow()
{
  delete g_window.data();
}
