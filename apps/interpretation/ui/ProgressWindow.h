#pragma once
// The window that long-running work keeps beside it to name the item it is processing. Core code
// reaches it through the user-interaction layer; one window at a time.
#include <QDialog>

class QGroupBox;
class QLabel;

class TKomunikatForm : public QDialog
{
public:
  TKomunikatForm(const QString &baseText, QWidget *parent);

  // The item now being processed; the window is resized and painted at once.
  void SetItem(const QString &text);
  // Fits the window to the label, the label centred in its box.
  void UpdateWindowSize();

  QGroupBox *GroupBox1 = nullptr;
  QLabel *Label1 = nullptr;
  QString FBaseText;

private:
  void paintNow();
};

// The program-wide window, nullptr while none is shown.
TKomunikatForm *ProgressWindow();
void ShowProgressWindow(const QString &baseText);
void UpdateProgressWindow(const QString &text);
void CloseProgressWindow();
