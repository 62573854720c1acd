#pragma once
// "Point parameter settings": the display definitions of the point parameters, group by group, in
// one table over the editor's copy; the settings change only on OK.
#include "PointParameterSettings.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QPushButton;
class QTableView;

class TPointParametersModel : public QAbstractTableModel
{
public:
  enum Column {
    colNo,
    colName,
    colShortcut,
    colQuantity,
    colUnit,
    colPrecision,
    colMinimum,
    colMaximum,
    colStep,
    colColor,
    colSize,
    colStyle,
    colJoin,
    colAltColor,
    colAltSize,
    colAltStyle,
    colAltJoin,
    colCount
  };
  explicit TPointParametersModel(dataops::TPointParametersEditor &editor, QObject *parent = nullptr);
  // After the editor showed another group.
  void Reload();

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  // Quantity, unit and style cells take their choice (group number, unit index, style) under
  // Qt::UserRole; colours a QColor; the rest their text.
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  dataops::TPointParametersEditor &m_editor;
};

class TfrmPointParametersSettings : public QDialog
{
public:
  TfrmPointParametersSettings(TPointParameters &settings, const TPointParameterGroup *initial,
                              QWidget *parent = nullptr);

  QComboBox *Groups() const { return m_groups; }
  QTableView *Grid() const { return m_grid; }
  TPointParametersModel &Model() { return *m_model; }
  dataops::TPointParametersEditor &Editor() { return m_editor; }
  QPushButton *OkButton() const { return m_ok; }
  void btnOKClick();

private:
  TPointParameters &m_settings;
  dataops::TPointParametersEditor m_editor;
  TPointParametersModel *m_model = nullptr;
  QComboBox *m_groups = nullptr;
  QTableView *m_grid = nullptr;
  QPushButton *m_ok = nullptr;
};

// Over the global settings, showing that group (or the first); true on OK.
bool EditPointParameterSettings(const TPointParameterGroup *group, QWidget *parent = nullptr);
