#pragma once
// The About box of a program of the suite, and the window shown when the user manual is not
// beside the program. Each program names itself and passes its version text ("Ver. 6.20").
#include <QDialog>
#include <QString>

class QLabel;

class TAboutForm : public QDialog
{
public:
  TAboutForm(const QString &programName, const QString &versionText, QWidget *parent = nullptr);
  QLabel *VerLab = nullptr;
};

class TManualF : public QDialog
{
public:
  explicit TManualF(QWidget *parent = nullptr);
};

// Both modal; they free themselves when closed.
void ShowAboutBox(QWidget *parent, const QString &programName, const QString &versionText);
void ShowManualNotFound(QWidget *parent);
