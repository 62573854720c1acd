#pragma once
// A modal window over the pages of one producer (a report, the dual log, the legend, the header
// print): one page at a time in the page preview, the page buttons, the zoom, "Print" through the
// print dialog and "Page setup". The pages are recorded once per build; turning a page replays
// its picture.
#include "PageDevice.h"
#include "PageOutput.h"

#include <QDialog>
#include <QPageLayout>
#include <QPicture>

#include <memory>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class TPagePreview;

class TPagesWindow : public QDialog
{
public:
  explicit TPagesWindow(QWidget *parent = nullptr);
  ~TPagesWindow() override;

  // Records every page of the producer on the device and shows the first.
  void Regenerate();
  void ClearPages();
  int PageCount() const { return int(m_pages.size()); }
  int CurrentPage() const { return m_current; }
  void ShowPage(int index);
  const QPicture &Page(int index) const { return m_pages.at(std::size_t(index)); }
  const TPreviewDevice &Device() const { return m_device; }

  // The pages onto the printer, one sheet each, every page stretched over the whole sheet; the
  // number printed (0: nothing, or the printer could not be opened).
  int PrintPages(QPrinter &printer);
  // "Print": the print dialog on the window's printer (offering the pages' paper), then the pages;
  // false when cancelled or nothing printed.
  bool PrintWithDialog();
  // The printer the window prints on; the print dialog's choices stay with it.
  QPrinter &Printer() { return *m_printer; }

  TPagePreview *Preview() const { return m_preview; }
  QLabel *PageLabel() const { return m_pageLabel; }
  QComboBox *ZoomBox() const { return m_zoom; }
  QPushButton *PrintButton() const { return m_print; }
  QPushButton *PageSetupButton() const { return m_pageSetup; }
  QPushButton *FirstButton() const { return m_first; }
  QPushButton *PrevButton() const { return m_prev; }
  QPushButton *NextButton() const { return m_next; }
  QPushButton *LastButton() const { return m_last; }

protected:
  // A button on the tool bar, after the print and page setup buttons.
  QPushButton *addToolButton(const QString &caption, const QString &objectName);
  // The page setup of the window; nothing by default.
  virtual void pageSetup() {}

  TPreviewDevice m_device;
  TPageProducer m_producer; // page 0 restarts it
  std::unique_ptr<QPrinter> m_printer;
  QString m_title; // print job title

private:
  void updatePageControls();

  std::vector<QPicture> m_pages;
  int m_current = 0;
  TPagePreview *m_preview = nullptr;
  QHBoxLayout *m_tools = nullptr;
  QLabel *m_pageLabel = nullptr;
  QComboBox *m_zoom = nullptr;
  QPushButton *m_print = nullptr;
  QPushButton *m_pageSetup = nullptr;
  QPushButton *m_first = nullptr;
  QPushButton *m_prev = nullptr;
  QPushButton *m_next = nullptr;
  QPushButton *m_last = nullptr;
  int m_toolInsert = 2;
};

// The device of a layout's full paper at dpi, the margins as its offsets.
TPreviewDevice DeviceForLayout(const QPageLayout &layout, int dpi = 300);
