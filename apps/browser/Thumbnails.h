#pragma once
// A test drawn as a thumbnail: its channel graphs side by side over the depth range, two title
// lines, and corner marks for water levels, dissipation and vane tests; and the coordinate filter
// that decides which tests get one. A renderer holds a copy of everything it draws from, so a scan
// draws on its own thread while the user changes the settings.
#include "BrowserSettings.h"
#include "Charts.h"

#include <QColor>
#include <QImage>

#include <array>
#include <memory>

class TCPTChannelList;
class TDaneSondowania;

// The channel of one graph as the settings define it when a scan starts.
struct TThumbnailSlot {
  int Channel = -1; // outside 1..500: an empty column
  double Minimum = 0.0;
  double Maximum = 1.0;
  QColor LineColor = Qt::black;
};
struct TThumbnailSetup {
  TViewSettings View;
  std::array<TThumbnailSlot, 4> Slots;
};
// Copies the view settings and, for each graph, its channel's range and colour.
TThumbnailSetup MakeThumbnailSetup(const TViewSettings &view, const TCPTChannelList *channels);

// Title line kinds 0..8 ("Depth" .. "None"); fileWidth and metrics shorten the file name.
QString GetTitleLine(int kind, const TDaneSondowania &test, const QFontMetrics &metrics, int width);

class TThumbnailRenderer
{
public:
  explicit TThumbnailRenderer(const TThumbnailSetup &setup);
  TThumbnailRenderer(const TThumbnailRenderer &) = delete;
  TThumbnailRenderer &operator=(const TThumbnailRenderer &) = delete;

  QImage Draw(const TDaneSondowania &test);
  int Width() const { return m_size.Width; }
  int Height() const { return m_size.Height; }
  // The colour behind the graphs: the format's, kept from the tile before for a test that failed
  // to load.
  QColor Background = Qt::white;
  // The plot rectangle of the last drawing.
  QRect PlotRect() const { return m_chart.PlotRect(); }
  const TChart &Chart() const { return m_chart; }

private:
  void drawMarks(QPainter &painter, const TDaneSondowania &test);

  TThumbnailSetup m_setup;
  TThumbnailSize m_size;
  TChart m_chart;
  std::array<TChartSeries *, 4> m_series{};
  QFont m_titleFont;
};

// Whether a test with this header passes the filter: always when the filter is off; otherwise only
// with X, Y and Z all numbers strictly inside their ranges (an empty bound sets no limit).
bool CheckInFilterRange(const TCoordinateFilter &filter, const TDaneSondowania *test);
