/*
 * Each hooked choice first looks for a replaceable function and calls it when one is set;
 * otherwise it falls through to a Qt dialog or the default printer. The hook accessors return
 * references to function-local statics, so one assignment holds for the whole program until it is
 * replaced or emptied. A hook doesn't receive the parent widget. The font choice has no hook and
 * goes straight to Qt's dialog.
 */
#include "PageChoosers.h"

#include "FontElement.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

std::function<TPageFileChoice(const TPageFileRequest &)> &PageFileChooser()
{
  // Created on first use, so a hook may be set even while other static objects are still being
  // initialised.
  static std::function<TPageFileChoice(const TPageFileRequest &)> chooser;
  return chooser;
}

std::function<bool(QPrinter &)> &PagePrintDialog()
{
  static std::function<bool(QPrinter &)> chooser;
  return chooser;
}

std::function<bool(QPageLayout &)> &PageSetupChooser()
{
  static std::function<bool(QPageLayout &)> chooser;
  return chooser;
}

std::function<bool(QPrinter &)> &SelectedPrinter()
{
  static std::function<bool(QPrinter &)> chooser;
  return chooser;
}

TPageFileChoice ChoosePageFile(const TPageFileRequest &request, QWidget *parent)
{
  if (PageFileChooser())
    return PageFileChooser()(request);
  QFileDialog dialog(parent, request.Caption);
  dialog.setObjectName(request.DialogName);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(request.Filters);
  // An index outside the list leaves the dialog's own preselection.
  if (request.FilterIndex >= 0 && request.FilterIndex < request.Filters.size())
    dialog.selectNameFilter(request.Filters.at(request.FilterIndex));
  dialog.setDefaultSuffix(request.DefaultSuffix);
  if (!request.Proposed.isEmpty())
    dialog.selectFile(request.Proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  // The index refers to the request's list and is -1 when the selected filter isn't found there.
  return {dialog.selectedFiles().constFirst(), int(request.Filters.indexOf(dialog.selectedNameFilter()))};
}

bool ExecPagePrintDialog(QPrinter &printer, QWidget *parent)
{
  if (PagePrintDialog())
    return PagePrintDialog()(printer);
  return ExecQtPrintDialog(printer, parent);
}

bool ExecQtPrintDialog(QPrinter &printer, QWidget *parent)
{
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(0, 0);
  return dialog.exec() == QDialog::Accepted;
}

bool ExecPageSetup(QPageLayout &layout, QWidget *parent)
{
  if (PageSetupChooser())
    return PageSetupChooser()(layout);
  QPrinter printer;
  // A temporary printer carries the layout through the dialog; the caller's layout is replaced
  // only after OK.
  printer.setPageLayout(layout);
  QPageSetupDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  layout = printer.pageLayout();
  return true;
}

bool UseSelectedPrinter(QPrinter &printer)
{
  if (SelectedPrinter())
    return SelectedPrinter()(printer);
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull())
    return false;
  printer.setPrinterName(info.printerName());
  return printer.isValid();
}

QFont ToQFont(const TFont &font)
{
  QFont qt(font.Name);
  // QFont doesn't accept a point size of 0 or less, so 1 is the smallest passed on.
  qt.setPointSize(std::max(1, font.Size));
  qt.setBold(font.Bold);
  qt.setItalic(font.Italic);
  qt.setUnderline(font.Underline);
  return qt;
}

void FromQFont(const QFont &qt, TFont &font)
{
  font.Name = qt.family();
  // A font sized in pixels reports -1 points; the previous size is then kept.
  if (qt.pointSize() > 0)
    font.Size = qt.pointSize();
  font.Bold = qt.bold();
  font.Italic = qt.italic();
  font.Underline = qt.underline();
}

bool ChooseFont(QFont &font, QWidget *parent)
{
  bool ok = false;
  const QFont chosen =
      QFontDialog::getFont(&ok, font, parent, QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
  if (ok)
    font = chosen;
  return ok;
}

bool ChooseFont(TFont &font, QWidget *parent)
{
  QFont qt = ToQFont(font);
  if (!ChooseFont(qt, parent))
    return false;
  FromQFont(qt, font);
  return true;
}
