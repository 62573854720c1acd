/*
 * Answers file requests through an installed chooser if there is one, otherwise through Qt's
 * dialogs. Single-file and multi-file requests have separate choosers, so installing one leaves
 * the other as it was.
 */
#include "DialogFileChooser.h"

#include <QFileDialog>

namespace
{

// A function-local static is built on first use, so a chooser can be set even during static
// initialisation elsewhere.
TDialogFileChooser &chooser()
{
  static TDialogFileChooser installed;
  return installed;
}

TDialogFilesChooser &filesChooser()
{
  static TDialogFilesChooser installed;
  return installed;
}

} // namespace

void SetDialogFileChooser(TDialogFileChooser value)
{
  chooser() = std::move(value);
}

QString ChooseDialogFile(const TDialogFileRequest &request, QWidget *parent)
{
  // An installed chooser receives the request only; the parent widget matters just for Qt's
  // dialog.
  if (chooser())
    return chooser()(request);
  if (request.Save)
    return QFileDialog::getSaveFileName(parent, request.Caption, request.Proposed, request.Filter, nullptr,
                                        request.ConfirmOverwrite ? QFileDialog::Options()
                                                                 : QFileDialog::DontConfirmOverwrite);
  return QFileDialog::getOpenFileName(parent, request.Caption, request.Proposed, request.Filter);
}

void SetDialogFilesChooser(TDialogFilesChooser value)
{
  filesChooser() = std::move(value);
}

QStringList ChooseDialogFiles(const TDialogFileRequest &request, QWidget *parent)
{
  if (filesChooser())
    return filesChooser()(request);
  return QFileDialog::getOpenFileNames(parent, request.Caption, request.Proposed, request.Filter);
}
