#pragma once
// A chart on screen: value panes side by side over one depth axis pointing down, each with its
// own value axis and the width shared equally; horizontal cursors that snap to the depths the
// owner allows and can be dragged; hatched depth bands; clicks reported in pane values.
#include "Charts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TChartView : public QWidget
{
public:
  explicit TChartView(QWidget *parent = nullptr);
  ~TChartView() override;

  // Panes ---------------------------------------------------------------------------------------
  // A new pane at the right; its bottom axis carries the values, its left axis the depth.
  TChart &AddPane(const QString &title);
  void RemovePane(int index);
  void ClearPanes();
  int PaneCount() const { return int(m_panes.size()); }
  TChart &Pane(int index) const { return *m_panes.at(std::size_t(index)); }
  // The pixel rectangle pane index is drawn into: equal shares of the width, axes inside it.
  QRect PaneRect(int index) const;
  QRect PlotRect(int index) const;
  // Depth range of every pane, top to bottom; a top greater than the bottom shows levels.
  void SetDepthRange(double top, double bottom);
  double DepthTop() const { return m_top; }
  double DepthBottom() const { return m_bottom; }

  // Cursors --------------------------------------------------------------------------------------
  // Maps a wished depth to the depth a cursor may stand on (unset: anywhere).
  std::function<double(double)> Snap;
  int AddCursor(double depth, const QColor &color);
  int CursorCount() const { return int(m_cursors.size()); }
  double CursorDepth(int index) const { return m_cursors.at(std::size_t(index)).depth; }
  void SetCursorColor(int index, const QColor &color);
  // Snapped; reports the move.
  void SetCursorDepth(int index, double depth);
  std::function<void(int cursor, double depth)> OnCursorMoved;

  // Bands ------------------------------------------------------------------------------------
  void AddBand(double top, double bottom, const QBrush &brush);
  void ClearBands() { m_bands.clear(); }
  int BandCount() const { return int(m_bands.size()); }

  // A click on a plot, in the pane's values.
  std::function<void(int pane, double value, double depth)> OnClick;

  // Depth at a vertical pixel and back.
  double DepthAt(int y) const;
  int PixelOf(double depth) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  struct Cursor {
    double depth;
    QColor color;
  };
  struct Band {
    double top, bottom;
    QBrush brush;
  };
  QRect plotBand() const;
  void applyDepthAxis(TChartAxis &axis) const;

  std::vector<std::unique_ptr<TChart>> m_panes;
  std::vector<Cursor> m_cursors;
  std::vector<Band> m_bands;
  double m_top = 0.0;
  double m_bottom = 1.0;
  int m_dragged = -1;
};
