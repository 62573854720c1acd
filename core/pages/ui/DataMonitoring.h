#pragma once
// The data monitoring window: a small companion of the page preview that shows, for the depth of
// the last click on a page, the value of every series of the graph windows with a sample of the
// series' line. TDataMonitoring is what the main window drives: switching it on and off, and
// handing it the clicks.
#include <QPointer>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class TCPT_CFG;
class TDaneSondowania;

class TSledzForm : public QWidget
{
public:
  static constexpr int GraphBoxCount = 5;
  static constexpr int RowsPerBox = 3;
  static constexpr int RowHeight = 16;
  static constexpr int BoxFrameHeight = 24; // caption and frame of a graph box
  static constexpr int EmptyHeight = 100;

  explicit TSledzForm(const TCPT_CFG &cfg, QWidget *parent = nullptr);

  // Hides every box.
  void SetEmpty();
  // The graph boxes, sized to the used series, with line samples and captions but no values yet.
  void SetNormalView();
  void SetDissView();
  void SetDutchView();

  // The values of the series at the clicked depth of the test: a depth (never a level) in the
  // display unit of depth.
  void UpdateNormalValues(const TDaneSondowania &test, double clickedDepth);
  // The Dutch view writes the same labels and depth line.
  void UpdateDutchValues(const TDaneSondowania &test, double clickedDepth);
  // The dissipation box has nothing to show yet.
  void UpdateDissValues() {}

  // One value line: "<shortcut> = <value> [<unit>]" of a channel (testType 1) or a dilatometer
  // parameter (testType 2) at depth (metres); the value part is empty for a NaN depth or value.
  void SetLabelInfo(QLabel *label, int parameterID, int displayMode, int testType, double depth,
                    const TDaneSondowania *test) const;

  QLabel *DepthLabel() const { return m_depthLabel; }
  // Box g (1..5) of graph window g, and its row s (1..3); nullptr outside.
  QGroupBox *GraphBox(int g) const;
  QLabel *ValueLabel(int g, int s) const;
  QLabel *LineImage(int g, int s) const;
  QGroupBox *DissipationBox() const { return m_dissBox; }
  QGroupBox *DutchBox() const { return m_dutchBox; }

  // The window asked to close itself (Esc or its close button).
  std::function<void()> OnClosed;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void createBoxes();
  void updateNormalView();
  void drawLineSample(QLabel *image, int channel) const;
  void showSpecialBox(QGroupBox *shown, QGroupBox *hidden);
  QWidget *row(int g, int s) const;

  const TCPT_CFG &m_cfg;
  QLabel *m_depthLabel = nullptr;
  QWidget *m_boxPanel = nullptr;
  QGroupBox *m_dissBox = nullptr;
  QGroupBox *m_dutchBox = nullptr;
};

// The view the window follows, as the main preview shows the test.
enum class TMonitoringView { Normal, Dissipation, Dutch };

// "Trace graph" of the main window. The window exists only while monitoring is on.
class TDataMonitoring
{
public:
  explicit TDataMonitoring(const TCPT_CFG &cfg);
  ~TDataMonitoring();
  TDataMonitoring(const TDataMonitoring &) = delete;
  TDataMonitoring &operator=(const TDataMonitoring &) = delete;

  bool IsOpen() const { return m_form != nullptr; }
  TSledzForm *Form() const { return m_form; }
  TMonitoringView View() const { return m_view; }

  // The dissipation view when the preview shows dissipations, else the settings' graph style.
  static TMonitoringView ViewFor(bool dissipationView, const TCPT_CFG &cfg);

  // Creates the window (owned by mainForm), puts it at the preview's top near the main form's right
  // edge, shows it, gives the focus back to the preview and gives the preview a cross cursor.
  void Start(QWidget *mainForm, QWidget *preview, TMonitoringView view);
  // Frees the window and restores the preview's cursor; OnStopped is not called.
  void Stop();
  // A press on a page of the preview at clickedDepth (display unit of depth).
  void ShowClick(const TDaneSondowania &test, double clickedDepth);

  // The window was closed by the user (Esc): monitoring is off, the main window unchecks its command.
  std::function<void()> OnStopped;

private:
  // Ends monitoring without freeing the window, which is returned.
  TSledzForm *release();

  const TCPT_CFG &m_cfg;
  QPointer<TSledzForm> m_form;
  QPointer<QWidget> m_preview;
  TMonitoringView m_view = TMonitoringView::Normal;
};
