#pragma once
// The choices the page windows (reports, dual log, legend, header print) ask the user for: a file,
// a printer, a page layout, the printer to print on without a dialog, and a font. Each is a
// replaceable function: the program routes them through its own dialogs, tests answer them.
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

class QFont;
class QPrinter;
class QWidget;
class TFont;

struct TPageFileRequest {
  QString DialogName; // the object name of the dialog it stands for ("dlgSave" ...)
  QString Caption;
  QString Proposed; // a file name, with or without folder
  QStringList Filters;
  int FilterIndex = 0; // preselected, from 0
  QString DefaultSuffix;
  bool Save = true;
};
struct TPageFileChoice {
  QString FileName; // empty: cancelled
  int FilterIndex = -1;
};

// Unset: Qt's file dialog (non-native, asking before it overwrites).
std::function<TPageFileChoice(const TPageFileRequest &)> &PageFileChooser();
// The print dialog on the printer; false when cancelled. Unset: Qt's print dialog.
std::function<bool(QPrinter &)> &PagePrintDialog();
// The page setup dialog on a layout (paper and margins); false when cancelled. Unset: Qt's.
std::function<bool(QPageLayout &)> &PageSetupChooser();
// Sets the printer to the selected printer for printing without a dialog; false when there is none.
// Unset: the platform's default printer.
std::function<bool(QPrinter &)> &SelectedPrinter();

TPageFileChoice ChoosePageFile(const TPageFileRequest &request, QWidget *parent);
bool ExecPagePrintDialog(QPrinter &printer, QWidget *parent);
// Qt's print dialog itself, whatever the hook.
bool ExecQtPrintDialog(QPrinter &printer, QWidget *parent);
bool ExecPageSetup(QPageLayout &layout, QWidget *parent);
bool UseSelectedPrinter(QPrinter &printer);

// Qt's non-native font dialog on the font; false when cancelled.
bool ChooseFont(QFont &font, QWidget *parent);
bool ChooseFont(TFont &font, QWidget *parent);
QFont ToQFont(const TFont &font);
void FromQFont(const QFont &qt, TFont &font); // name, size and style; the colour stays
