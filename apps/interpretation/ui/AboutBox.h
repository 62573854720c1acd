#pragma once
// The About box, and the window shown when the user manual is not beside the program.
#include <QDialog>

class QLabel;

class TAboutForm : public QDialog
{
public:
  explicit TAboutForm(QWidget *parent = nullptr);
  QLabel *VerLab = nullptr;
};

class TManualF : public QDialog
{
public:
  explicit TManualF(QWidget *parent = nullptr);
};

// Both modal; they free themselves when closed.
void ShowAboutBox(QWidget *parent);
void ShowManualNotFound(QWidget *parent);
