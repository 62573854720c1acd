#pragma once
// "Graph settings" of one graph window, opened from a chart of the page, and "Advanced log
// settings" of the vertical axis, table, water level, soil column and trimming. Both write into the
// settings and the test on OK.
#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TCPT_CFG;
class TCPTChannelSettings;
class TDaneSondowania;
struct TPageLayout;

// The channel properties editor a double click on a channel opens; true when it changed the channel.
using TChannelPropertiesEditor = std::function<bool(TCPTChannelSettings &, QWidget *)>;

class TfrmChannelWindowSettings : public QDialog
{
public:
  TfrmChannelWindowSettings(TCPT_CFG &cfg, TDaneSondowania &test, int window, QWidget *parent = nullptr);

  // Rows 1..3.
  QListWidget *ChannelList(int row) const { return m_rows[std::size_t(row - 1)].list; }
  QRadioButton *AxisRadio(int row, int axis) const { return m_rows[std::size_t(row - 1)].axis[axis]; }
  QRadioButton *DisplayRadio(int row, int mode) const { return m_rows[std::size_t(row - 1)].display[mode]; }
  // 0 top, 1 bottom.
  QComboBox *AxisSource(int axis) const { return m_sources[std::size_t(axis)].list; }
  QCheckBox *Inverted(int axis) const { return m_sources[std::size_t(axis)].inverted; }
  QCheckBox *Logarithmic(int axis) const { return m_sources[std::size_t(axis)].log; }
  QPushButton *OkButton() const { return m_ok; }

  TChannelPropertiesEditor EditChannelProperties;
  // A double click on a row's channel.
  void EditChannel(int row);
  void btnOKClick();

private:
  struct TRow {
    QListWidget *list = nullptr;
    std::vector<TCPTChannelSettings *> items; // 0: "None"
    QGroupBox *axisGroup = nullptr;
    QRadioButton *axis[2] = {};
    QRadioButton *display[3] = {};
    int number = 0;
    bool enabled = true;
  };
  struct TSource {
    QComboBox *list = nullptr;
    QCheckBox *inverted = nullptr;
    QCheckBox *log = nullptr;
    int wanted = 0; // the stored source, until the list is first built
  };

  void rowRule(int row);
  void rebuildSources();
  void rebuildSource(int axis);
  QString caption(const TCPTChannelSettings &channel) const;

  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
  int m_window;
  std::array<TRow, 3> m_rows;
  std::array<TSource, 2> m_sources;
  QPushButton *m_ok = nullptr;
};

class TfrmAdditionalGraphSettings : public QDialog
{
public:
  TfrmAdditionalGraphSettings(TCPT_CFG &cfg, TDaneSondowania &test, const TPageLayout &lastLayout,
                              QWidget *parent = nullptr);

  // 0 "Length in m below ground level", 1 "Length in m to Reference", 2 "Depth in m below ground
  // level", 3 "Depth in m to Reference".
  QRadioButton *VerticalAxis(int choice) const { return m_vertical[choice]; }
  QCheckBox *ChangeTopLevel() const { return m_changeTop; }
  QDoubleSpinBox *TopLevel() const { return m_topLevel; }
  QLabel *RangeCaption() const { return m_rangeCaption; }
  QLabel *RangeValue() const { return m_range; }
  QLabel *ScaleValue() const { return m_scale; }
  QPushButton *ChangeSettings() const { return m_changeSettings; }
  QCheckBox *ShowTable() const { return m_showTable; }
  QCheckBox *EnlargeGraph() const { return m_enlarge; }
  QCheckBox *ShowWaterLevel() const { return m_showWater; }
  QRadioButton *WaterPosition(int position) const { return m_waterPosition[position]; }
  QCheckBox *ConnectToU2() const { return m_connectU2; }
  QCheckBox *ShowSoilType() const { return m_showSoil; }
  QCheckBox *TrimCharts() const { return m_trim; }
  QPushButton *OkButton() const { return m_ok; }

  // "Change settings": the scale dialog; the platform's unless replaced. True on OK.
  std::function<bool()> EditScale;
  void btnOKClick();

private:
  void loadScaleLabels();
  void updateEnabling();
  int verticalChoice() const;
  void applyVerticalAxis(int choice);

  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
  const TPageLayout &m_layout;
  QRadioButton *m_vertical[4] = {};
  QCheckBox *m_changeTop = nullptr;
  QDoubleSpinBox *m_topLevel = nullptr;
  QLabel *m_rangeCaption = nullptr;
  QLabel *m_range = nullptr;
  QLabel *m_scale = nullptr;
  QPushButton *m_changeSettings = nullptr;
  QCheckBox *m_showTable = nullptr;
  QCheckBox *m_enlarge = nullptr;
  QCheckBox *m_showWater = nullptr;
  QRadioButton *m_waterPosition[4] = {};
  QCheckBox *m_connectU2 = nullptr;
  QCheckBox *m_showSoil = nullptr;
  QCheckBox *m_trim = nullptr;
  QPushButton *m_ok = nullptr;
};

// "Graph settings" of graph window 1..3 of the global settings; false without doing anything for
// another window. True on OK.
bool EditGraphWindowSettings(int window, TDaneSondowania &test, QWidget *parent = nullptr,
                             const TChannelPropertiesEditor &editChannel = {});
// "Advanced log settings" over the global settings; the modal result.
int ShowAdvancedGraphSettings(TDaneSondowania &test, const TPageLayout &lastLayout,
                              QWidget *parent = nullptr);
