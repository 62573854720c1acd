#pragma once
// One hole of the cross-section model in a window of its own: its coordinates and water levels,
// layers, samples and parameters in a grouped list, and beside it a chart with the soil column,
// the samples and up to five parameter graphs against depth. The graphs the user leaves on
// become the hole's selection for the section.
#include "HoleViewerLayout.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TChartAxis;
class TChartSeries;
class TChartView;
class TCPTCross_Data;
class TCPTCross_Hole;
class TCPTCross_TopBottomObject;
class TCPTCross_TopBottomObjects;

class TfrmHole : public QWidget
{
public:
  explicit TfrmHole(QWidget *parent = nullptr);
  ~TfrmHole() override;

  TCPTCross_Hole *Hole() const { return FHole; }
  // Fills the window for the hole (none empties it).
  void SetHole(TCPTCross_Hole *hole);
  // Along the section when opened from there; NaN from the plan.
  double Position() const { return FPosition; }
  void SetPosition(double position) { FPosition = position; }

  // Graphs of exactly these IDs that the hole has, in this order.
  void ShowParameterGraphs(const std::vector<std::int32_t> &ids);
  void AddParameterGraph(TCPTCross_Data *parameter);
  void RemoveParameterGraph(TCPTCross_Data *parameter);
  int GraphCount() const { return int(m_graphs.size()); }
  TCPTCross_Data *Graph(int index) const;
  TChartAxis *GraphAxis(int index) const;
  TChartSeries *GraphSeries(int index) const;
  // The graph's per-cent span along the plot.
  std::pair<double, double> GraphSpan(int index) const;
  // A graph switched off in the legend stays drawn as an entry but is not stored.
  void SetGraphShown(TCPTCross_Data *parameter, bool shown);
  std::vector<std::int32_t> ShownGraphIDs() const;

  void SetColorsOnly(bool on);
  void SetSampleTypesColorsOnly(bool on);
  bool ColorsOnly() const { return FColorsOnly; }
  int PPW() const { return FPPW; }
  int VerticalUnit() const;
  void SetVerticalUnit(int unitID);

  void btnOKClick();
  void btnSetAsDefaultClick();
  // The repaint a selection change put off; switching header dragging and sorting on again after
  // a resize.
  void timerChartRepaintTimer();
  void timerResizeTimer();
  // Sorts the layer and sample rows, or the parameter rows, by a list column.
  void SortRows(int column);
  bool SortingEnabled() const { return m_sortingEnabled; }

  // The parameters the section draws for the hole.
  std::vector<TCPTCross_Data *> SelectedParameters;

  TChartView *chHole = nullptr;
  QTreeWidget *listMain = nullptr;
  QListWidget *legend = nullptr;
  QComboBox *cmbVertical = nullptr;
  QLineEdit *edPixelsPerWidth = nullptr;
  QCheckBox *cbxColorsOnly = nullptr, *cbxSamplesMarkers = nullptr;
  // Edits the unit of a parameter row over its "Unit / Size" cell.
  QComboBox *cmbUnits = nullptr;
  QTimer *timerChartRepaint = nullptr, *timerResize = nullptr;
  QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnSetAsDefault = nullptr;

  // List groups, in their order.
  enum { grData = 0, grSamples = 1, grHole = 2, grLayers = 3 };
  QTreeWidgetItem *Group(int group) const;
  // The row of a parameter, layer or sample.
  QTreeWidgetItem *RowOf(const void *object) const;
  // The image index a layer or sample row shows in its Type column (-1 none).
  static int RowImageIndex(const QTreeWidgetItem *row);

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct TGraph {
    TCPTCross_Data *Parameter;
    TChartAxis *Axis;
    TChartSeries *Series;
    QListWidgetItem *LegendEntry;
    bool Shown = true;
  };

  void fillHoleRows();
  void fillHoleLine();
  void setRowImage(QTreeWidgetItem *row, int base, const TCPTCross_TopBottomObjects &list);
  void refreshRowImages(int group);
  void writeDataRow(QTreeWidgetItem *row);
  void prepareGraph(TGraph &graph);
  void unitCellClicked(QTreeWidgetItem *item, int column);
  void unitChosen();
  bool spacePressed();
  void selectionChanged();
  void fillObjectRows(int group, const void *list, bool layers);
  void fillDataRows();
  void layoutGraphs();
  void rebuildAxes();
  void applyStoredSelection();
  void refreshRowsForUnit();
  void rowChanged(QTreeWidgetItem *item, int column);
  void pixelsPerWidthEdited();
  void drawBackground(QPainter &painter);
  double verticalCoefficient() const;
  QString verticalShortcut() const;
  void setCheck(QTreeWidgetItem *item, bool on);
  void selectionStored();

  TCPTCross_Hole *FHole = nullptr;
  double FPosition;
  std::vector<TGraph> m_graphs;
  std::vector<const TCPTCross_TopBottomObject *> SpecialLayers, SpecialSamples;
  bool FColorsOnly;
  bool FSampleTypesColorsOnly;
  int FPPW;
  bool m_filling = false;
  TChartSeries *sHole = nullptr;
  // The parameter whose unit cmbUnits edits.
  TCPTCross_Data *m_unitCurve = nullptr;
  bool m_sortingEnabled = true;
  QElapsedTimer m_clock;
  holeview::TRepaintThrottle m_repaints;
};

// From the plan: the hole's window without position, else the one nearest the section's start,
// or a new one.
TfrmHole *ShowHoleWindow(TCPTCross_Hole *hole, QMdiArea *area);
// From the section: the hole's window at that position, else one without position, or a new one;
// it then shows one graph per parameter of the list.
TfrmHole *ShowHoleWindowAtPosition(TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &parameters,
                                   double position, QMdiArea *area);
// The MDI area the cross-section window stands in (none without it).
QMdiArea *CrossWindowArea();
// The section's column of the layer or sample element, or none.
class TEntities_Cross;
class TEntities_Hole;
class TEntities_TopBottomObject;
TEntities_Hole *SectionHoleOf(TEntities_Cross &cross, const TEntities_TopBottomObject *element);
// "View Hole..." of the section page for an element of a hole column.
TfrmHole *ShowSectionHoleWindow(TEntities_Cross &cross, const TEntities_TopBottomObject *element);

// Every open hole window, oldest first.
const std::vector<TfrmHole *> &HoleWindows();
void CloseHoleWindows();

// Called when a window stored a hole's selection (position NaN: every occurrence of the hole), or
// made it the default of the hole's kind, so that the section page redraws its curves; set by the
// section page.
extern std::function<void(TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids, bool asDefault,
                          double position)>
    OnHoleParametersChanged;
