#pragma once
// "Graph layout": what each of the five graph windows of a page shows. The dialog edits a copy of
// the settings' graph windows and hands it back only on OK.
#include "GraphWindows.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class TCPT_CFG;
class TCPTChannelSettings;
class TDaneSondowania;
class TPointParameterSettings;

class TfrmGraphLayout : public QDialog
{
public:
  static constexpr int RowCount = 3;

  TfrmGraphLayout(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent = nullptr);

  // The controls of window 1..5, row 1..3; the axis buttons exist for rows 1 (top) and 2 (bottom).
  QComboBox *TypeBox(int window, int row) const { return cell(window, row).type; }
  QComboBox *ParameterBox(int window, int row) const { return cell(window, row).parameter; }
  QComboBox *DisplayBox(int window, int row) const { return cell(window, row).display; }
  QToolButton *LogButton(int window, int row) const { return cell(window, row).log; }
  QToolButton *InvButton(int window, int row) const { return cell(window, row).inv; }
  QCheckBox *ShowOnLoad() const { return m_showOnLoad; }
  QPushButton *OkButton() const { return m_ok; }
  QPushButton *AdvancedButton() const { return m_advanced; }

  // The edited copy, as saved by the last OK.
  const TGraphWindowsList &Graphs() const { return m_graphs; }
  void btnOKClick();

  // "Advanced log settings"; its dialog applies what it changes at once. Unset: the button is off.
  std::function<void(TDaneSondowania &, QWidget *)> AdvancedLogSettings;

private:
  // A parameter item: a channel definition or a point parameter, or neither for "None".
  struct TParameter {
    TCPTChannelSettings *channel = nullptr;
    TPointParameterSettings *point = nullptr;
  };
  struct TRow {
    QComboBox *type = nullptr;
    QComboBox *parameter = nullptr;
    QComboBox *display = nullptr;
    QToolButton *log = nullptr;
    QToolButton *inv = nullptr;
    std::vector<TParameter> items;
  };

  const TRow &cell(int window, int row) const
  {
    return m_rows[std::size_t((window - 1) * RowCount + row - 1)];
  }
  TRow &cell(int window, int row) { return m_rows[std::size_t((window - 1) * RowCount + row - 1)]; }
  QWidget *createWindowBox(int window);
  void loadSettings();
  void saveSettings();
  void typeChanged(TRow &row);
  void parameterChanged(TRow &row);
  void setAxisButtonsEnabled(TRow &row, bool enabled);
  TParameter selectedParameter(const TRow &row) const;
  void updateOk();

  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
  TGraphWindowsList m_graphs{trNormal};
  std::array<TRow, TGraphWindowsList::WindowCount * RowCount> m_rows;
  QCheckBox *m_showOnLoad = nullptr;
  QPushButton *m_ok = nullptr;
  QPushButton *m_advanced = nullptr;
};

// Opens the dialog over the global settings for the test; on OK the settings take its layout.
// advanced: what "Advanced log settings" opens (the button is off without it). True on OK.
bool EditGraphLayout(TDaneSondowania &test, QWidget *parent = nullptr,
                     const std::function<void(TDaneSondowania &, QWidget *)> &advanced = {});
