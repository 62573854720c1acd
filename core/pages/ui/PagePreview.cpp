/*
 * Shows pages recorded as QPicture on a grey canvas in a scroll area, with zoom, fit modes, a
 * selected page and a red cursor line. Pages arrive ready made or come from a recorder that draws
 * them one at a time: in a paint, on a mouse press, on request or from a timer. The canvas holds
 * the pages, their geometry and the recording state; the preview holds the zoom mode, selection
 * and cursor line. Changes of page size, scale or arrangement must end in Relayout, because the
 * canvas size depends on them.
 */
#include "PagePreview.h"

#include "PageDevice.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kGap = 12; // pixels between and around pages
} // namespace

class TPageCanvas : public QWidget
{
public:
  TPageCanvas(TPagePreview *preview, QWidget *parent) : QWidget(parent), m_preview(preview)
  {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
  }

  std::vector<QPicture> Pages;
  // With a recorder: which pages are recorded. Both are dropped once every page is.
  std::vector<char> Recorded;
  // Null means nothing is left to record; IsRecorded then answers true without looking into
  // Recorded, which is empty by that time.
  TPageRecorder Recorder;
  int RecordedCount = 0;
  // Pages below this index are all recorded. It only moves forward until a new source is set, so
  // the search doesn't start over for each page.
  int NextToRecord = 0;
  // Pages shown blank, recorded before the others.
  std::vector<int> Wanted;
  int PageWidth = 2480;
  int PageHeight = 3507;
  int Dpi = 300;
  int Scale = 25;
  bool OnePerRow = false;

  // Device pixels to screen pixels.
  double Factor() const { return Scale / 100.0 * logicalDpiX() / double(Dpi); }
  // With the defaults on a 96 dpi screen the factor is 0.25 * 96 / 300 = 0.08, so 2480 x 3507
  // becomes 198 x 281 pixels.
  QSize PageSize() const
  {
    return QSize(int(std::lround(PageWidth * Factor())), int(std::lround(PageHeight * Factor())));
  }
  // Pages stand in one column or one row. In a row of 198 pixel wide pages, page 2 starts at 12 +
  // 2 * (198 + 12) = 432.
  QRect PageBox(int index) const
  {
    const QSize page = PageSize();
    if (OnePerRow)
      return QRect(kGap, kGap + index * (page.height() + kGap), page.width(), page.height());
    return QRect(kGap + index * (page.width() + kGap), kGap, page.width(), page.height());
  }
  void SetSource(int count, TPageRecorder recorder)
  {
    Pages.assign(std::size_t(std::max(0, count)), QPicture());
    Recorded.assign(Pages.size(), 0);
    Recorder = std::move(recorder);
    RecordedCount = 0;
    NextToRecord = 0;
    Wanted.clear();
    // With no pages Record would never run and release the recorder, so it is dropped here.
    if (Pages.empty())
      DropSource();
  }
  void SetRecorded(std::vector<QPicture> pages)
  {
    DropSource();
    Pages = std::move(pages);
    // DropSource has counted the old pages, so the count is taken again after the move.
    RecordedCount = int(Pages.size());
  }
  void DropSource()
  {
    Recorder = nullptr;
    Recorded.clear();
    Wanted.clear();
    RecordedCount = int(Pages.size());
  }
  bool IsRecorded(int index) const { return !Recorder || Recorded[std::size_t(index)]; }
  const QPicture &Picture(int index)
  {
    // at() throws on a bad index before the unchecked accesses below. The reference stays good
    // across Record, which assigns to the same element without resizing the vector.
    const QPicture &page = Pages.at(std::size_t(index));
    if (!IsRecorded(index))
      Record(index);
    return page;
  }
  // Call it only with a recorder set and for a page not recorded yet, since each call raises
  // RecordedCount.
  void Record(int index)
  {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, PageWidth, PageHeight));
    {
      // The painter must be finished before the picture is moved; the end of this block destroys
      // it.
      QPainter painter(&picture);
      Recorder(painter, index);
    }
    Pages[std::size_t(index)] = std::move(picture);
    Recorded[std::size_t(index)] = 1;
    // After the last page DropSource clears the recorder and the flags, so neither may be used
    // after this point.
    if (++RecordedCount == int(Pages.size()))
      DropSource();
  }
  // The next page not recorded yet, -1 when none is.
  int NextUnrecorded()
  {
    if (!Recorder)
      return -1;
    // Pages that were seen blank go first. Entries recorded in the meantime, by a press or a
    // request, are removed from the front here.
    while (!Wanted.empty()) {
      const int wanted = Wanted.front();
      if (!Recorded[std::size_t(wanted)])
        return wanted;
      Wanted.erase(Wanted.begin());
    }
    while (NextToRecord < int(Pages.size()) && Recorded[std::size_t(NextToRecord)])
      ++NextToRecord;
    return NextToRecord < int(Pages.size()) ? NextToRecord : -1;
  }
  // A dialog of another window may be changing what the pages are drawn from; the pages are only
  // recorded once it is gone, and the caller redraws after an edit.
  bool MayRecordNow() const
  {
    // A modal window that contains this preview doesn't hold up its own recording.
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == window();
  }

  void Relayout()
  {
    const QSize page = PageSize();
    // An empty preview keeps the room of one page.
    const int n = std::max<int>(1, int(Pages.size()));
    if (OnePerRow)
      resize(page.width() + 2 * kGap, kGap + n * (page.height() + kGap));
    else
      resize(kGap + n * (page.width() + kGap), page.height() + 2 * kGap);
    update();
  }

protected:
  void paintEvent(QPaintEvent *event) override
  {
    QPainter painter(this);
    const double factor = Factor();
    // One page is recorded in a paint, so the first page of a test comes on screen as soon as it
    // is drawn; the others in view follow on the next turns of the event loop.
    bool mayRecord = MayRecordNow();
    for (std::size_t i = 0; i < Pages.size(); ++i) {
      const QRect box = PageBox(int(i));
      if (!box.intersects(event->rect()))
        continue;
      painter.fillRect(box, Qt::white);
      if (!IsRecorded(int(i))) {
        if (!mayRecord) {
          // Repeated paints can meet the same blank page, so it is queued only once. It stays
          // white until the timer has recorded it.
          if (std::find(Wanted.begin(), Wanted.end(), int(i)) == Wanted.end())
            Wanted.push_back(int(i));
          continue;
        }
        mayRecord = false;
      }
      // Clip and scale apply to this page only; without the restore they would add up over the
      // pages and distort the cursor line.
      painter.save();
      painter.setClipRect(box);
      painter.translate(box.topLeft());
      painter.scale(factor, factor);
      painter.drawPicture(0, 0, Picture(int(i)));
      painter.restore();
    }
    // Drawn after the pages so that it lies on top of them.
    drawCursorLine(painter);
    if (Recorder)
      m_preview->recordInBackground();
  }
  void mousePressEvent(QMouseEvent *event) override
  {
    QPointF mm;
    // Outside the pages this is -1 and mm stays (0, 0). The selection is then kept, but OnPress is
    // still told.
    const int page = m_preview->PageAt(event->position().toPoint(), &mm);
    if (page >= 0)
      m_preview->m_selected = page;
    // What lies under a press is known once its page is drawn.
    if (page >= 0 && !IsRecorded(page) && MayRecordNow())
      Record(page);
    if (m_preview->OnPress)
      m_preview->OnPress(page, mm, event->button());
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent *event) override
  {
    // Releasing the button outside the canvas gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_preview->OnClick)
      m_preview->OnClick(event->globalPosition().toPoint());
    event->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent *event) override
  {
    // The press of a double click is a press like any other: it updates what lies under the mouse.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_preview->OnDoubleClick)
      m_preview->OnDoubleClick();
  }
  void contextMenuEvent(QContextMenuEvent *event) override
  {
    if (m_preview->OnContextMenu)
      m_preview->OnContextMenu(event->globalPos());
    event->accept();
  }

private:
  void drawCursorLine(QPainter &painter) const
  {
    const int page = m_preview->m_cursorPage;
    if (page < 0 || page >= int(Pages.size()))
      return;
    const QRect box = PageBox(page);
    // Millimetres to screen pixels: at 50 percent and 96 dpi, 100 mm is 0.5 * 96 * 100 / 25.4,
    // rounded to 189 pixels below the page's top.
    const int y = int(std::lround(Scale / 100.0 * logicalDpiY() * m_preview->m_cursorMM / 25.4));
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    painter.drawLine(box.left(), box.top() + y, box.right(), box.top() + y);
  }

  TPagePreview *m_preview;
};

TPagePreview::TPagePreview(QWidget *parent)
    : QScrollArea(parent), m_canvas(new TPageCanvas(this, this)), m_recordTimer(new QTimer(this))
{
  // Each timeout records one page and recordInBackground starts the timer again, so input and
  // paints get their turn between pages.
  m_recordTimer->setSingleShot(true);
  connect(m_recordTimer, &QTimer::timeout, this, [this] {
    if (!m_canvas->MayRecordNow()) {
      // Looked at again later rather than on every turn of the dialog's event loop.
      m_recordTimer->start(50);
      return;
    }
    const int next = m_canvas->NextUnrecorded();
    if (next < 0)
      return;
    m_canvas->Record(next);
    m_canvas->update(m_canvas->PageBox(next));
    recordInBackground();
  });
  setObjectName(QStringLiteral("pCPT"));
  setWidget(m_canvas);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  m_canvas->Scale = m_scale;
  m_canvas->Relayout();
}

void TPagePreview::SetPages(std::vector<QPicture> pages, int pageWidth, int pageHeight, int dpi)
{
  m_recordTimer->stop();
  m_canvas->SetRecorded(std::move(pages));
  pagesChanged(pageWidth, pageHeight, dpi);
}

// Nothing is recorded yet. The recorder, and whatever it draws from, must stay usable until the
// last page is recorded or the pages are replaced or cleared.
void TPagePreview::SetPageSource(int count, int pageWidth, int pageHeight, int dpi, TPageRecorder recorder)
{
  m_recordTimer->stop();
  m_canvas->SetSource(count, std::move(recorder));
  pagesChanged(pageWidth, pageHeight, dpi);
}

void TPagePreview::pagesChanged(int pageWidth, int pageHeight, int dpi)
{
  m_canvas->PageWidth = pageWidth;
  m_canvas->PageHeight = pageHeight;
  // The scale calculations divide by the dpi, so 0 or less is replaced by 300.
  m_canvas->Dpi = dpi > 0 ? dpi : 300;
  if (m_selected >= PageCount())
    m_selected = -1;
  if (m_cursorPage >= PageCount())
    m_cursorPage = -1;
  if (m_mode != TPreviewScaleMode::Fixed)
    applyScale(fittedScale());
  // Needed in Fixed mode, where applyScale, which also lays out, is not called.
  m_canvas->Relayout();
}

int TPagePreview::RecordedPageCount() const
{
  return m_canvas->RecordedCount;
}

bool TPagePreview::RecordingPending() const
{
  return m_canvas->Recorder != nullptr && m_recordTimer->isActive();
}

// Records at once, without asking MayRecordNow. The loop ends because each Record marks its page,
// and the last one drops the source, after which NextUnrecorded returns -1.
void TPagePreview::RecordAllPages()
{
  for (int next = m_canvas->NextUnrecorded(); next >= 0; next = m_canvas->NextUnrecorded())
    m_canvas->Record(next);
  m_recordTimer->stop();
}

void TPagePreview::recordInBackground()
{
  if (m_canvas->NextUnrecorded() >= 0) {
    // A running timer is left alone; otherwise a paint would cut the 50 ms wait behind a dialog to
    // 0.
    if (!m_recordTimer->isActive())
      m_recordTimer->start(0);
  } else {
    m_recordTimer->stop();
  }
}

void TPagePreview::SetOnePagePerRow(bool value)
{
  m_canvas->OnePerRow = value;
  m_canvas->Relayout();
}

bool TPagePreview::OnePagePerRow() const
{
  return m_canvas->OnePerRow;
}

void TPagePreview::ClearPages()
{
  m_recordTimer->stop();
  m_canvas->SetRecorded({});
  m_selected = -1;
  m_cursorPage = -1;
  m_canvas->Relayout();
}

int TPagePreview::PageCount() const
{
  return int(m_canvas->Pages.size());
}

const QPicture &TPagePreview::Page(int index) const
{
  // May record the page first, even though this method is const, because the canvas is reached
  // through a pointer.
  return m_canvas->Picture(index);
}

int TPagePreview::PageWidth() const
{
  return m_canvas->PageWidth;
}

int TPagePreview::PageHeight() const
{
  return m_canvas->PageHeight;
}

int TPagePreview::PageDpi() const
{
  return m_canvas->Dpi;
}

void TPagePreview::applyScale(int percent)
{
  // The lower limit keeps a zoom of 0 or less from collapsing the pages.
  m_scale = std::clamp(percent, 1, 1000);
  m_canvas->Scale = m_scale;
  m_canvas->Relayout();
}

void TPagePreview::SetScale(int percent)
{
  // Leaves the fit modes; otherwise the next resize would replace the chosen scale.
  m_mode = TPreviewScaleMode::Fixed;
  applyScale(percent);
}

int TPagePreview::fittedScale() const
{
  const double dpi = m_canvas->Dpi;
  const double width100 = m_canvas->PageWidth / dpi * m_canvas->logicalDpiX();
  const double height100 = m_canvas->PageHeight / dpi * m_canvas->logicalDpiY();
  const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
  if (width100 <= 0 || height100 <= 0)
    return m_scale;
  double fit = room.width() / width100;
  if (m_mode == TPreviewScaleMode::FullPage)
    fit = std::min(fit, room.height() / height100);
  // Rounded down so the page doesn't outgrow the room. A 2480 pixel page at 300 dpi is 793.6
  // pixels wide on a 96 dpi screen; in a 624 pixel viewport 600 remain after the gaps, which gives
  // 0.756 and so 75 percent.
  return std::max(1, int(std::floor(fit * 100)));
}

void TPagePreview::SetScaleMode(TPreviewScaleMode mode)
{
  m_mode = mode;
  if (mode != TPreviewScaleMode::Fixed)
    applyScale(fittedScale());
}

int TPagePreview::ZoomStep(int scale)
{
  // A tenth of the scale, at least 1 so that small scales still move. In the default rounding mode
  // halves go to the even number: 25 gives 2.5, so 2. In and out are not exact inverses: 100 goes
  // to 110, then back to 99.
  return std::max(1, int(std::nearbyint(scale * 0.1)));
}

void TPagePreview::ZoomIn()
{
  SetScale(m_scale + ZoomStep(m_scale));
}

void TPagePreview::ZoomOut()
{
  SetScale(m_scale - ZoomStep(m_scale));
}

// Falls back to the first page when none is selected; -1 means there are no pages.
int TPagePreview::SelectedPage() const
{
  if (PageCount() == 0)
    return -1;
  return m_selected >= 0 ? m_selected : 0;
}

QRect TPagePreview::PageRect(int index) const
{
  return m_canvas->PageBox(index);
}

QWidget *TPagePreview::Canvas() const
{
  return m_canvas;
}

int TPagePreview::PageAt(QPoint canvasPoint, QPointF *pointMM) const
{
  for (int i = 0; i < PageCount(); ++i) {
    const QRect box = m_canvas->PageBox(i);
    if (!box.contains(canvasPoint))
      continue;
    // Written only on a hit, measured from the page's top left corner. Points in the gaps belong
    // to no page.
    if (pointMM)
      *pointMM = QPointF(PagePointToPageMM(canvasPoint.x() - box.left(), m_scale, m_canvas->logicalDpiX()),
                         PagePointToPageMM(canvasPoint.y() - box.top(), m_scale, m_canvas->logicalDpiY()));
    return i;
  }
  return -1;
}

void TPagePreview::SetCursorLine(int page, double yMM)
{
  // The page is not checked here; drawCursorLine draws nothing for an index outside the pages, so
  // -1 hides the line.
  m_cursorPage = page;
  m_cursorMM = yMM;
  m_canvas->update();
}

void TPagePreview::wheelEvent(QWheelEvent *event)
{
  if (event->modifiers() & Qt::ControlModifier) {
    if (event->angleDelta().y() > 0)
      ZoomIn();
    else if (event->angleDelta().y() < 0)
      ZoomOut();
    // Not passed on to the scroll area, so zooming doesn't scroll as well.
    event->accept();
    return;
  }
  QScrollArea::wheelEvent(event);
}

void TPagePreview::keyPressEvent(QKeyEvent *event)
{
  if (event->modifiers() & Qt::ControlModifier) {
    // "+" and "-" by their characters, wherever the keyboard puts them.
    if (event->key() == Qt::Key_Plus) {
      ZoomIn();
      return;
    }
    if (event->key() == Qt::Key_Minus) {
      ZoomOut();
      return;
    }
  }
  QScrollArea::keyPressEvent(event);
}

void TPagePreview::keyReleaseEvent(QKeyEvent *event)
{
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods & Qt::ControlModifier) {
    const bool shift = mods & Qt::ShiftModifier;
    if (shift && event->key() == Qt::Key_W) {
      SetScaleMode(TPreviewScaleMode::PageWidth);
      return;
    }
    if (shift && event->key() == Qt::Key_P) {
      SetScaleMode(TPreviewScaleMode::FullPage);
      return;
    }
    if (event->key() == Qt::Key_0) {
      SetScale(100);
      return;
    }
  }
  QScrollArea::keyReleaseEvent(event);
}

void TPagePreview::resizeEvent(QResizeEvent *event)
{
  QScrollArea::resizeEvent(event);
  // The fit modes follow the window's size; a fixed scale stays as it is.
  if (m_mode != TPreviewScaleMode::Fixed)
    applyScale(fittedScale());
}
