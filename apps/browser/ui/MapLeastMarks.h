#pragma once
// The tests on the map stay in sight at any zoom. Their symbols and labels are drawn in drawing
// units, so a map of tests kilometres apart shows them as dots too small to see. Where a symbol or
// a label line comes out smaller than a few pixels, a mark of that least size is painted over the
// map window, in the symbol's colours, after the window drew the map; the drawing keeps its own
// sizes.
#include <QObject>

class QPainter;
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

  // Paints with the view's own painter each time the view drew its drawing, through the engine's
  // paint event. Owned by the view.
  TMapLeastMarks(cad::CadView *view, const TCPTFiles &files);
  ~TMapLeastMarks() override;

private:
  // The engine has one paint event for the process: it goes to the marks of the view painting.
  static void painted(QPainter *painter);
  void paint(QPainter &painter) const;
  cad::CadView *m_view;
  const TCPTFiles &m_files;
};
