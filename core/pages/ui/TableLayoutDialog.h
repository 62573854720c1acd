#pragma once
// "Select table layout": which header table the pages show and whether it sits at the top or the
// bottom of the page, with an A4 preview drawn by the table itself.
#include "PageDevice.h"

#include <QDialog>
#include <QPicture>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TCPT_CFG;
class TTable;
class TTableList;

class TfrmSelectTable : public QDialog
{
public:
  TfrmSelectTable(TCPT_CFG &cfg, TTableList &tables, const TTable *current, QWidget *parent = nullptr);

  QListWidget *Tables() const { return m_tables; }
  QRadioButton *Top() const { return m_top; }
  QRadioButton *Bottom() const { return m_bottom; }
  QPushButton *OkButton() const { return m_ok; }
  // The last preview page as recorded, and where the table stood on it (mm).
  const QPicture &PreviewPage() const { return m_page; }
  double PreviewTableTop() const { return m_tableTop; }
  double PreviewTableBottom() const { return m_tableBottom; }
  // The chosen table, null without a selected row.
  TTable *SelectedTable() const;
  void btnOKClick();

private:
  void redrawPreview();

  TCPT_CFG &m_cfg;
  TTableList &m_tableList;
  TPreviewDevice m_device;
  QPicture m_page;
  double m_tableTop = 0, m_tableBottom = 0;
  bool m_fitWidth = false;
  QListWidget *m_tables = nullptr;
  QRadioButton *m_top = nullptr;
  QRadioButton *m_bottom = nullptr;
  QLabel *m_preview = nullptr;
  QPushButton *m_ok = nullptr;
};

// table: the current table in, the chosen one out (null without a selected row). True on OK.
bool SelectTableLayout(TTable *&table, QWidget *parent = nullptr);
