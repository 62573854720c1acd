#pragma once
// "Evaluation options": for the selected classification, which soils each evaluation applies to.
// OK writes that classification's configuration to the evaluation configuration file.

#include <QDialog>
#include <QStyledItemDelegate>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class TClassification;

// The in-place editor of the soil-number and soil-type columns: a check list whose ticks become
// the bracketed cell text and which ticks the items the text names.
class TCheckListDelegate : public QStyledItemDelegate
{
public:
  // items: the caption of each entry and the text it puts in the cell.
  TCheckListDelegate(std::vector<std::pair<QString, QString>> items, QObject *parent);
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

private:
  std::vector<std::pair<QString, QString>> m_items;
};

class TOcenaOpcjeDlg : public QDialog
{
public:
  enum Column { colName, colSymbol, colAuthor, colSoils, colTypes, colMode, colChannel, colCount };
  explicit TOcenaOpcjeDlg(QWidget *parent = nullptr);
  QTableWidget *Grid() const { return m_gridOpcje; }
  QLabel *ClassName() const { return m_lbClassName; }
  QPushButton *SoilsButton() const { return m_btnSoils; }
  QPushButton *ListingButton() const { return m_btnListing; }
  void BtnOkClick();

private:
  TClassification *m_method = nullptr;
  QTableWidget *m_gridOpcje = nullptr;
  QLabel *m_lbClassName = nullptr;
  QListWidget *m_lbSoils = nullptr;
  QPushButton *m_btnSoils = nullptr;
  QPushButton *m_btnListing = nullptr;
};

// True on OK.
bool ShowEvaluationOptions(QWidget *parent = nullptr);
