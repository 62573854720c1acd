#pragma once
// Three small dialogs of the formula editor and the batch run: the coloured list of run messages,
// the editor of a channel's formula variable and the choice of an arithmetic operator.
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;

// The error list: a line starting with "!" is an error, "#" and "@" two further kinds.
void ShowErrorListDialog(const QStringList &lines);

// How one line is drawn: unselected error lines lose their "!" on a pale yellow ground.
struct TErrorLineLook {
  QString text;
  QColor background; // invalid: the list's own background
};
TErrorLineLook ErrorLineLook(const QString &line, bool selected);

// Edits the formula variable of a channel; on OK the name takes the text entered.
bool ShowEditVariable(QString &varName, int channelNr);

class TfrmEditVar : public QDialog
{
public:
  TfrmEditVar(QWidget *parent, int channelNr);
  QLineEdit *edValue;
  int ChannelNr;
  void accept() override;

private:
  bool ValidateVar();
};

// One of "+", "-", "*", "/", "^"; false when the dialog was closed without OK.
bool ShowBasicOperand(QChar &op);
