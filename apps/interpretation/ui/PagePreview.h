#pragma once
// The page preview of the interpretation program: the page engine's recorded pages side by side in
// one row, zoomed by a scale in percent of their real size. Repainting replays the recorded
// pictures; pages are never rebuilt to repaint.
#include <QPicture>
#include <QScrollArea>

#include <vector>

class TPageCanvas;

class TPagePreview : public QScrollArea
{
public:
  explicit TPagePreview(QWidget *parent = nullptr);

  // Pages of pageWidth x pageHeight device pixels at dpi.
  void SetPages(std::vector<QPicture> pages, int pageWidth, int pageHeight, int dpi);
  void ClearPages();
  int PageCount() const;
  const QPicture &Page(int index) const;

  int Scale() const { return m_scale; } // percent
  void SetScale(int percent);
  void ZoomIn();
  void ZoomOut();
  // The zoom step from a scale: a tenth, rounded half to even, at least 1.
  static int ZoomStep(int scale);

protected:
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TPageCanvas *m_canvas;
  int m_scale = 25;
};
