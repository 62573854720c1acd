#pragma once
// The tests on the map stay in sight at any zoom. Their symbols and labels are drawn in drawing
// units, so a map of tests kilometres apart shows them as dots too small to see. Where a symbol or
// a label line comes out smaller than a few pixels, a mark of that least size is painted over the
// map window, in the symbol's colours, after the window drew the map; the drawing keeps its own
// sizes.
#include <QObject>

class TCPTFiles;
namespace cad
{
class CadView;
}

class TMapLeastMarks : public QObject
{
public:
  static constexpr double LeastSymbolPixels = 7.0;
  static constexpr double LeastTextPixels = 9.0;

  // Paints onto the view's viewport each time the view painted it.
  TMapLeastMarks(cad::CadView *view, const TCPTFiles &files);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void paint();
  bool m_painting = false;
  cad::CadView *m_view;
  // Kept apart from the view: the viewport's last events come while the view is being destroyed,
  // when the view can no longer be asked for it.
  QObject *m_viewport;
  const TCPTFiles &m_files;
};
