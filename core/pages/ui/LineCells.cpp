/*
 * Shows and edits line colour, pen style and width in item views, and gives dialogs the matching
 * combo box, button swatch and colour conversions. The delegate is told which columns hold what,
 * and other columns fall through to the standard Qt delegate. Cell values travel through
 * Qt::UserRole: paint and setEditorData read them there and setModelData writes them back. One
 * function draws the pen style sample for both the cells and the combo box, so they look alike.
 */
#include "LineCells.h"

#include "PixelFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QStyle>

namespace
{

// The row order of the pen style box. Rows are found by the style stored with them, so the order
// can change without affecting saved values.
constexpr TPenStyle kPickerStyles[] = {psSolid,      psDash,  psDot,        psDashDot,
                                       psDashDotDot, psClear, psInsideFrame};

} // namespace

QPixmap PenStylePicture(TPenStyle style)
{
  // A clear pen gives a null pixmap, which paint tests for and which leaves a blank icon in the
  // box.
  if (style == psClear)
    return {};
  QPixmap picture(99, 9);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  QPen pen(Qt::black);
  pen.setWidth(1);
  pen.setStyle(QtPenStyle(style));
  painter.setPen(pen);
  // Row 4 is the middle of the 9 rows, and 0 to 98 covers the full width.
  painter.drawLine(0, 4, 98, 4);
  return picture;
}

void FillPenStyleBox(QComboBox *box)
{
  // Matches the size of the sample picture; a smaller icon size would shrink the dash pattern.
  box->setIconSize(QSize(99, 9));
  for (TPenStyle style : kPickerStyles)
    box->addItem(QIcon(PenStylePicture(style)), QString(), int(style));
}

void ShowColorOnButton(QAbstractButton *button, const QColor &color)
{
  QPixmap swatch(60, 12);
  swatch.fill(color);
  button->setIcon(QIcon(swatch));
  button->setIconSize(swatch.size());
}

QColor ColorFromBGR(TColor color)
{
  return ColorToQColor(color);
}

TColor BGRFromColor(const QColor &color)
{
  // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 32768 = 33023. Alpha is
  // dropped.
  return TColor(color.red() + 256 * color.green() + 65536 * color.blue());
}

TLineCellDelegate::TLineCellDelegate(QList<int> colorColumns, QList<int> styleColumns,
                                     QList<int> widthColumns, QObject *parent)
    : QStyledItemDelegate(parent), m_color(std::move(colorColumns)), m_style(std::move(styleColumns)),
      m_width(std::move(widthColumns))
{
}

// Colour, pen style and width cells: drawn as lines, edited with a picker or a spin.

void TLineCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
  const bool colour = m_color.contains(index.column());
  const bool style = m_style.contains(index.column());
  // Width cells also go this way and show the text the model supplies.
  if (!colour && !style) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell's background, selection and focus as the view draws them, without any text or icon:
  // the view hands the same option from cell to cell, and what another cell left in it must not
  // show here.
  QStyleOptionViewItem base = option;
  // Fills the option from the index, so text and icon have to be cleared after this call, not
  // before.
  initStyleOption(&base, index);
  base.text.clear();
  base.icon = QIcon();
  base.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
  const QWidget *widget = option.widget;
  QStyle *qtStyle = widget ? widget->style() : QApplication::style();
  qtStyle->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
  if (colour) {
    const QColor color = index.data(Qt::UserRole).value<QColor>();
    // A bar inset by 4 pixels left and right and centred vertically: a 20 pixel high cell gets a
    // bar of 4 pixels, a 21 pixel high one a bar of 5.
    painter->fillRect(
        option.rect.adjusted(4, option.rect.height() / 2 - 2, -4, -(option.rect.height() / 2 - 2)), color);
    return;
  }
  const QPixmap picture = PenStylePicture(TPenStyle(index.data(Qt::UserRole).toInt()));
  if (!picture.isNull())
    painter->drawPixmap(option.rect.left() + 2, option.rect.center().y() - 4, picture);
}

QWidget *TLineCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
  if (m_style.contains(index.column())) {
    auto *box = new QComboBox(parent);
    FillPenStyleBox(box);
    return box;
  }
  if (m_width.contains(index.column())) {
    auto *spin = new QDoubleSpinBox(parent);
    spin->setLocale(QLocale::c());
    spin->setDecimals(2);
    spin->setSingleStep(0.05);
    // The lower limit keeps a width of zero from being entered.
    spin->setRange(0.05, 100);
    return spin;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TLineCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
  if (auto *box = qobject_cast<QComboBox *>(editor); box && m_style.contains(index.column())) {
    // findData returns -1 for a style not in the box; the first row, solid, is selected instead,
    // and committing the editor then stores solid.
    box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::UserRole).toInt())));
    return;
  }
  if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
    // The spin box limits the value to its range, so a stored 0 appears as 0.05 and is written
    // back as that on commit.
    spin->setValue(index.data(Qt::UserRole).toDouble());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TLineCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
  if (auto *box = qobject_cast<QComboBox *>(editor); box && m_style.contains(index.column())) {
    // Stores the style number under the role paint reads, not the row index.
    model->setData(index, box->currentData(), Qt::UserRole);
    return;
  }
  if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
    model->setData(index, spin->value(), Qt::UserRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}
