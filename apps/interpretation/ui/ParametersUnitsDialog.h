#pragma once
// "Parameters": the channel definitions of the settings object - name, shortcut, quantity, display
// unit and decimals - edited on a working copy that OK assigns back and saves at once.
#include "ChannelSettings.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;
class TCPT_CFG;
class TDaneSondowania;

// The listed channels of the working copy, one row each.
class TChannelUnitsModel : public QAbstractTableModel
{
public:
  enum Column { colNr, colName, colShort, colQuantity, colDisplayUnit, colPrecision, ColumnCount };

  void SetRows(std::vector<TCPTChannelSettings *> rows);
  TCPTChannelSettings *Row(int row) const;
  int RowOf(int channelNr) const;
  void RowChanged(int row);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
  std::vector<TCPTChannelSettings *> m_rows;
};

class TJednFizDlg : public QDialog
{
public:
  // test: the current test, whose channels cannot be removed; may be null.
  TJednFizDlg(TCPT_CFG &cfg, const TDaneSondowania *test, QWidget *parent = nullptr);
  ~TJednFizDlg() override;

  QTableView *Grid() const { return m_grid; }
  TChannelUnitsModel *Model() const { return m_model; }
  QComboBox *SortList() const { return m_sortList; }
  QCheckBox *HideSystem() const { return m_hideSystem; }
  QPushButton *RemoveButton() const { return m_remove; }
  TCPTChannelList &Working() { return m_working; }

  void SelectRow(int row);
  void DefineNewParameter();
  void RemoveParameter();
  // The settings' definition of the selected system channel back to its built-in default, at once.
  void ResetToDefault();
  // Stores the working copy into the settings and saves the settings file; false keeps the dialog open.
  bool Store();

private:
  void fillRows();
  void setSortMethod(int method);
  void selectionChanged();

  TCPT_CFG &m_cfg;
  const TDaneSondowania *m_test;
  TCPTChannelList m_working;
  TChannelUnitsModel *m_model;
  QTableView *m_grid;
  QComboBox *m_sortList;
  QCheckBox *m_hideSystem;
  QPushButton *m_remove;
};

// The dialog over the global settings; OK saves the settings file of the configuration folder.
void ShowParametersAndUnits(const TDaneSondowania *test, QWidget *parent = nullptr);
