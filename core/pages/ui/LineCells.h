#pragma once
// Line attributes in grids: colours drawn as a thick line, pen styles as 99 x 9 pictures, widths
// as numbers; edited with a pen style picker and a width spin (the colour picker opens on a double
// click, from the dialog). Cells give the colour (QColor), style (int) and width (double) under
// Qt::UserRole.
#include "LineSettings.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

class QAbstractButton;
class QComboBox;

// The picture of a pen style, 99 x 9 pixels; empty for a clear pen.
QPixmap PenStylePicture(TPenStyle style);
// Settings colours are Windows BGR integers.
QColor ColorFromBGR(TColor color);
TColor BGRFromColor(const QColor &color);

// The pen style picker's items: each style's picture, its TPenStyle as the item data.
void FillPenStyleBox(QComboBox *box);
// A colour button's face.
void ShowColorOnButton(QAbstractButton *button, const QColor &color);

class TLineCellDelegate : public QStyledItemDelegate
{
public:
  TLineCellDelegate(QList<int> colorColumns, QList<int> styleColumns, QList<int> widthColumns,
                    QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
  QList<int> m_color, m_style, m_width;
};
