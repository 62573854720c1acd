#pragma once
// The hand editor of one channel ("Drawing - channel graph") and the form that picks its channel
// ("Reduction of false measurements").
#include "ChannelEditModel.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TChartView;
class TDaneSondowania;

// Picks a colour starting from the one given; an invalid colour when the user cancels. The
// program's default is Qt's own (non-native) colour dialog; tests script it.
std::function<QColor(const QColor &)> &ColorChooser();

class TDrawChannelFrm : public QDialog
{
public:
  // Mode 1 reduces false readings, any other zeroes readings; the mode only names the window.
  TDrawChannelFrm(TDaneSondowania &test, int mode, int channel, QWidget *parent = nullptr);

  const TChannelEditModel &Model() const { return m_model; }
  TChartView *Chart() const { return m_chart; }
  QLineEdit *StartSelection() const { return m_startEdit; }
  QLineEdit *EndSelection() const { return m_endEdit; }
  QLabel *StartValue() const { return m_startValue; }
  QLabel *EndValue() const { return m_endValue; }
  QPushButton *Button(const char *name) const;
  // Readings the cursors stand on; -1 when a typed depth matches none.
  int StartReading() const { return m_start; }
  int EndReading() const { return m_end; }
  // The depth of a reading as the graph shows it (metres, feet or level).
  double ShownDepth(int reading) const;

  void MoveStart(int step); // +1 one reading down
  void MoveEnd(int step);
  void btnMeanClick();
  void btnInterpolateClick();
  void btnZeroClick();
  void btnUndoClick();
  void btnSaveClick();
  void btnExitClick();
  void ChooseCursorColor(bool start);

private:
  void FieldEdited(bool start);
  void PlaceCursor(bool start, int reading);
  void Refresh();
  void RedrawSeries();

  TDaneSondowania &m_test;
  TChannelEditModel m_model;
  std::vector<double> m_depths; // shown depth of every reading
  int m_start = -1;
  int m_end = -1;
  TChartView *m_chart = nullptr;
  QLineEdit *m_startEdit = nullptr;
  QLineEdit *m_endEdit = nullptr;
  QLabel *m_startValue = nullptr;
  QLabel *m_endValue = nullptr;
  bool m_placing = false;
};

// "Reduction of false measurements": the channel to edit by hand.
class TRedukMesDlg : public QDialog
{
public:
  explicit TRedukMesDlg(TDaneSondowania &test, QWidget *parent = nullptr);
  QListWidget *Channels() const { return m_channels; }
  QPushButton *StartButton() const { return m_start; }
  bool SelectChannel(int channel);
  void btnOKClick();

private:
  TDaneSondowania &m_test;
  QListWidget *m_channels = nullptr;
  QPushButton *m_start = nullptr;
};

// Opens the editor maximized and modal; the caller marks the test for recalculation.
void EditChannelByHand(TDaneSondowania &test, int mode, int channel, QWidget *parent = nullptr);
void ShowFalseMeasurementsReduction(TDaneSondowania &test, QWidget *parent = nullptr);
