#pragma once
// The preview's pages leave the program here: on paper (or a PDF) through the printer, as a picture
// on the clipboard, or one page as a vector file. Every route replays the recorded page; none
// rebuilds it.
#include <QImage>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;
class TPagePreview;

// Every page of the preview stretched over a whole sheet, in order, under the given job title; the
// number of sheets (0: nothing to print, no job was started; -1: the printer refused the job).
int PrintPreviewPages(QPrinter &printer, const TPagePreview &preview, const QString &title);
// Pages first to last (from 0, clipped to the pages there are) as one job; as above.
int PrintPreviewPageRange(QPrinter &printer, const TPagePreview &preview, const QString &title, int first,
                          int last);

// The page as an image of its own size in device pixels, on white.
QImage PageImage(const TPagePreview &preview, int page);
// The selected page onto the clipboard as an image; false without pages.
bool CopySelectedPageToClipboard(const TPagePreview &preview);

// The file types a page is exported to, in the order of the save dialog's filters.
enum class TPageExportFormat { Svg = 0, Pdf = 1 };
QStringList PageExportFilters();
// The chosen name with the extension of the chosen type, whatever the user typed.
QString PageExportFileName(const QString &chosen, TPageExportFormat format);
// Writes the page to the file (through a temporary file beside it); false with the reason.
bool ExportPage(const TPagePreview &preview, int page, const QString &fileName, TPageExportFormat format,
                QString *error = nullptr);
// The save dialog for the selected page, starting in folder; the file written, empty when none.
QString ExportSelectedPageWithDialog(QWidget *parent, const TPagePreview &preview, const QString &folder);
