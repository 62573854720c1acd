#pragma once
// "Parameter attributes": axis range, grid step and additional vertical lines of every defined
// channel, in the channels' display units, and how far those lines are drawn.
#include "LineCells.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPixmap>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTableView;
class TCPT_CFG;
class TCPTChannelSettings;
class TDaneSondowania;

// One row per defined channel numbered above 0; the cells hold the texts shown until OK.
class TRangesModel : public QAbstractTableModel
{
public:
  enum Column {
    colName,
    colUnit,
    colMin,
    colMax,
    colStep,
    colValues,
    colColor,
    colStyle,
    colWidth,
    colVisible,
    colCount
  };
  struct TRow {
    TCPTChannelSettings *Channel = nullptr;
    QString Name, Unit, Min, Max, Step, Values;
    TColor Color = 0;
    TPenStyle Style = psSolid;
    double Width = 0.1;
    bool Visible = true;
  };

  explicit TRangesModel(TCPT_CFG &cfg, QObject *parent = nullptr);
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  TRow &Row(int row) { return m_rows[std::size_t(row)]; }
  // Fills a row again from its channel definition.
  void LoadRow(int row);

private:
  std::vector<TRow> m_rows;
};

class TfrmRanges : public QDialog
{
public:
  TfrmRanges(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent = nullptr);

  QTableView *Grid() const { return m_grid; }
  TRangesModel &Model() { return *m_model; }
  QComboBox *LineEnd() const { return m_end; }
  QPushButton *ResetButton() const { return m_reset; }
  QPushButton *HorizontalLineButton() const { return m_horizontal; }
  QPushButton *OkButton() const { return m_ok; }

  // The horizontal line dialog; true on OK. Unset: the button is off.
  std::function<bool(QWidget *)> EditHorizontalLine;
  void SetHorizontalLineEditor(std::function<bool(QWidget *)> editor);
  void btnResetClick();
  void btnHorizontalLineClick();
  void btnOKClick();

private:
  void fillLineEnd(int selected);
  void updateReset();
  void editColor(const QModelIndex &index);

  TCPT_CFG &m_cfg;
  TDaneSondowania &m_test;
  TRangesModel *m_model = nullptr;
  QTableView *m_grid = nullptr;
  QComboBox *m_end = nullptr;
  QPushButton *m_reset = nullptr;
  QPushButton *m_horizontal = nullptr;
  QPushButton *m_ok = nullptr;
};

// The dialog over the global settings for the test; true on OK.
bool ShowParameterAttributes(TDaneSondowania &test, QWidget *parent = nullptr,
                             const std::function<bool(QWidget *)> &horizontalLine = {});
