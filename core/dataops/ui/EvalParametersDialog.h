#pragma once
// "Eval parameters": the five depth parameters of the test as (depth, value) profiles, with their
// chart and parameter files; on OK copied into the test and, when asked, into channels 61 to 65.
#include "DepthChartView.h"
#include "Dissipation.h"

#include <QDialog>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TChart;
class TDaneSondowania;
class TFloatEdit;

// The profile of the parameter shown.
class TProfileChart : public TDepthChartView
{
public:
  explicit TProfileChart(QWidget *parent = nullptr);
};

class TfrmEvalParDepth : public QDialog
{
public:
  static constexpr int Count = 5;
  explicit TfrmEvalParDepth(TDaneSondowania &test, QWidget *parent = nullptr);
  ~TfrmEvalParDepth() override;

  QComboBox *ParameterType() const { return m_cbParType; }
  QTableWidget *Grid() const { return m_lbParam; }
  QCheckBox *Interpolate() const { return m_cbInter; }
  QCheckBox *SaveToChannels() const { return m_cbSave; }
  QCheckBox *GetFromChannel() const { return m_cbGet; }
  QComboBox *Channel() const { return m_cbChannel; }
  QLineEdit *InsertChannel() const { return m_edCh; }
  TProfileChart *ProfileChart() const { return m_chart; }
  QCheckBox *ValueAuto() const { return m_valueAuto; }
  TFloatEdit *ValueMinimum() const { return m_valueMin; }
  TFloatEdit *ValueMaximum() const { return m_valueMax; }
  // The working copy of parameter i (the shown one as last stored from the grid).
  const TEvalParameterDepth &Parameter(int i) const { return m_copies[size_t(i)]; }
  const std::array<TEvalParameterDepth, Count> &Parameters() const { return m_copies; }

  void AddRow(double depth, double value);
  void DeleteSelectedRows();
  void SetValueAxis();
  void SetDepthAxis();
  // Parameter files of the shown parameter; false when cancelled or failed.
  bool SaveParameterFile(const QString &fileName);
  bool LoadParameterFile(const QString &fileName);
  // Takes the shown profile for the channel typed in the channel edit; the test gets it on OK.
  bool InsertToChannel();
  void btnOKClick();
  // The profiles taken by "Insert to channel", in the order taken, into the test.
  void WriteInsertedChannels() const;

private:
  void showParameter(int index);
  void storeGrid();
  void getChanged();
  void redraw();
  void sortRows();
  std::vector<TDoublePoint> gridPoints() const;
  bool setAxis(bool depthAxis);

  TDaneSondowania &m_test;
  std::array<TEvalParameterDepth, Count> m_copies;
  std::vector<std::pair<int, std::vector<double>>> m_inserted; // channel, one value per reading
  int m_shown = -1;
  bool m_filling = false;
  QComboBox *m_cbParType = nullptr;
  QTableWidget *m_lbParam = nullptr;
  QCheckBox *m_cbInter = nullptr;
  QCheckBox *m_cbSave = nullptr;
  QCheckBox *m_cbGet = nullptr;
  QComboBox *m_cbChannel = nullptr;
  QPushButton *m_btnAdd = nullptr;
  QPushButton *m_btnEdit = nullptr;
  QPushButton *m_btnDel = nullptr;
  QLineEdit *m_edCh = nullptr;
  TProfileChart *m_chart = nullptr;
  QCheckBox *m_depthAuto = nullptr;
  TFloatEdit *m_depthMin = nullptr;
  TFloatEdit *m_depthMax = nullptr;
  QCheckBox *m_valueAuto = nullptr;
  TFloatEdit *m_valueMin = nullptr;
  TFloatEdit *m_valueMax = nullptr;
};

// True on OK.
bool ShowEvalParametersByDepth(TDaneSondowania &test, QWidget *parent = nullptr);
