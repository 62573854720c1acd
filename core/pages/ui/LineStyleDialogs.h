/*
 * Declares three settings dialogs, the table model behind the channel line grid, and one function
 * per dialog that runs it modally. The model holds editable copies of the lines, which
 * TfrmLineSettings carries back to the channels on OK. The other two dialogs keep a reference to
 * the configuration and write to it in btnOKClick. The accessors expose the widgets, so a dialog
 * can also be filled and confirmed from code.
 */
#pragma once
// "Graph colors and styles" of every channel's main and alternative line, the default
// "Horizontal line", and "Flags view" with the flag filter of the pages.
#include "LineSettings.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QGroupBox;
class TCPT_CFG;
class TCPTChannelSettings;
class TDaneSondowania;

// One row per listed channel, one column per attribute. The model itself never writes to a
// channel; the dialog reads the edited copies through Row and stores them.
class TLineStylesModel : public QAbstractTableModel
{
public:
  // data and setData rely on this order: the three main line columns, then the same three for the
  // alternative line. colCount must stay last.
  enum Column { colName, colColor, colStyle, colWidth, colAltColor, colAltStyle, colAltWidth, colCount };
  struct TLine {
    // Kept as the settings' BGR integer and converted to QColor only at the model's interface.
    TColor Color = 0;
    TPenStyle Style = psSolid;
    double Width = 0.1;
  };
  struct TRow {
    // Not owned; it must stay valid until OK has stored the row.
    TCPTChannelSettings *Channel = nullptr;
    QString Name;
    TLine Line, AltLine;
  };

  explicit TLineStylesModel(TCPT_CFG &cfg, QObject *parent = nullptr);
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The index is not checked and must lie between 0 and rowCount() - 1.
  const TRow &Row(int row) const { return m_rows[std::size_t(row)]; }

private:
  std::vector<TRow> m_rows;
};

class TfrmLineSettings : public QDialog
{
public:
  explicit TfrmLineSettings(TCPT_CFG &cfg, QWidget *parent = nullptr);
  QTableView *Grid() const { return m_grid; }
  TLineStylesModel &Model() { return *m_model; }
  QPushButton *OkButton() const { return m_ok; }
  void btnOKClick();

private:
  TLineStylesModel *m_model = nullptr;
  QTableView *m_grid = nullptr;
  QPushButton *m_ok = nullptr;
};

// Shows the depth in feet or metres but stores metres. The configuration must outlive the dialog,
// while the test is read in the constructor only.
class TfrmHorizontalLine : public QDialog
{
public:
  TfrmHorizontalLine(TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent = nullptr);
  QCheckBox *AddLine() const { return m_add; }
  QLabel *DepthLabel() const { return m_depthLabel; }
  QLabel *UnitLabel() const { return m_unit; }
  QDoubleSpinBox *Value() const { return m_value; }
  QGroupBox *LineProperties() const { return m_properties; }
  QPushButton *ColorButton() const { return m_color; }
  QDoubleSpinBox *Width() const { return m_width; }
  QCheckBox *LineVisible() const { return m_visible; }
  QComboBox *Style() const { return m_style; }
  QPushButton *OkButton() const { return m_ok; }
  void SetColor(const QColor &color);
  void btnOKClick();

private:
  void updateEnabling();

  TCPT_CFG &m_cfg;
  bool m_feet = false;
  double m_shownValue = 0; // the value as first shown: kept exactly when left unchanged
  QColor m_chosen;
  QCheckBox *m_add = nullptr;
  QLabel *m_depthLabel = nullptr;
  QLabel *m_unit = nullptr;
  QDoubleSpinBox *m_value = nullptr;
  QGroupBox *m_properties = nullptr;
  QPushButton *m_color = nullptr;
  QDoubleSpinBox *m_width = nullptr;
  QCheckBox *m_visible = nullptr;
  QComboBox *m_style = nullptr;
  QPushButton *m_ok = nullptr;
};

// The list of flags is filled once and can't be edited; OK stores only the filter.
class TfrmFlagsOptions : public QDialog
{
public:
  TfrmFlagsOptions(TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_grid; }
  // "All", "System", "User", "None".
  QRadioButton *View(int index) const { return m_view[index]; }
  QPushButton *OkButton() const { return m_ok; }
  void btnOKClick();

private:
  TCPT_CFG &m_cfg;
  QTableWidget *m_grid = nullptr;
  // The index, 0 to 3, is also the TFlagVisible value stored on OK.
  QRadioButton *m_view[4] = {};
  QPushButton *m_ok = nullptr;
};

// Each over the global settings (and the current test); true on OK.
bool ShowLineSettings(QWidget *parent = nullptr);
bool ShowHorizontalLine(const TDaneSondowania &test, QWidget *parent = nullptr);
bool ShowFlagsView(const TDaneSondowania &test, QWidget *parent = nullptr);
