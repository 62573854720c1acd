#pragma once
// The file dialogs of the interpretation forms. The program routes them through its own chooser;
// tests answer them in place of a file dialog.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct TDialogFileRequest {
  QString DialogName; // the object name of the dialog it stands for ("dlgLoadBrevandClass" ...)
  QString Caption;
  QString Filter; // "Brevand hole (*.bvd)"
  QString Proposed;
  bool Save = false;
  // False where the caller asks its own question before replacing a file.
  bool ConfirmOverwrite = true;
};

using TDialogFileChooser = std::function<QString(const TDialogFileRequest &)>;

// Replaces the chooser (empty: Qt's file dialog again).
void SetDialogFileChooser(TDialogFileChooser chooser);
// The file chosen; empty when cancelled.
QString ChooseDialogFile(const TDialogFileRequest &request, QWidget *parent = nullptr);

// The open dialogs that take several files at once.
using TDialogFilesChooser = std::function<QStringList(const TDialogFileRequest &)>;
void SetDialogFilesChooser(TDialogFilesChooser chooser);
// The files chosen; empty when cancelled.
QStringList ChooseDialogFiles(const TDialogFileRequest &request, QWidget *parent = nullptr);
