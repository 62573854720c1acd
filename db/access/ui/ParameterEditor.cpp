/*
 * Edits parameter definitions in a grid, one row per definition, on a working copy owned by the
 * dialog. Cells show text and keep the typed value behind it in ValueRole; the delegate builds the
 * editors and hands most choices to the form's setters, which keep both in step. OK checks the
 * rows and writes them into the working copy, and ShowParameterEditor then copies that back,
 * deletes removed definitions and saves changed ones. Rows and definitions must stay in the same
 * order throughout. A second, smaller dialog ticks the layer properties that count as favourites.
 */
#include "ParameterEditor.h"

#include "GridColumns.h"
#include "DatabaseModule.h"
#include "DisplaySettings.h"
#include "EditorCells.h"
#include "FontElement.h"
#include "PropertyDefinitions.h"
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

using Col = TfrmLayerPropertiesEditor::TColumn;
// Holds the value behind a cell's text: the definition pointer in the name column, and numbers
// such as the type, unit group, unit index, colour or usage mask in others. The favourites list
// uses it for property IDs.
constexpr int ValueRole = Qt::UserRole;
constexpr int FirstRow = TfrmLayerPropertiesEditor::FirstRow;

// The position in this list is the numeric value of the property type. The type combo box relies
// on it, since its row number is stored as the type.
const QStringList &typeCaptions()
{
  static const QStringList captions{"Text", "Number", "List", "List array"};
  return captions;
}

// Bits of the usage mask kept in the last column; layers together with externals, for instance, is
// 1 + 4 = 5.
constexpr int MaskLayers = 1, MaskSamples = 2, MaskExternals = 4;

// Counterpart of cellNumber: NaN stands for "not set" and is shown as an empty cell.
QString numberText(double value)
{
  return std::isnan(value) ? QString() : QString::number(value);
}

// An empty cell is NaN; ok is false for text that is no number.
double cellNumber(const QTableWidgetItem *item, bool *ok = nullptr)
{
  const QString text = item ? item->text().trimmed() : QString();
  if (ok)
    *ok = true;
  // Empty counts as valid, so ok stays true, and a caller that needs a value has to test for NaN
  // itself.
  if (text.isEmpty())
    return std::nan("");
  bool isNumber = false;
  // Both decimal signs are accepted whatever the system locale: "1,5" and "1.5" give 1.5. A
  // thousands comma is not supported, as "1,234.5" turns into "1.234.5" and is refused.
  const double value = QLocale::c().toDouble(QString(text).replace(',', '.'), &isNumber);
  if (ok)
    *ok = isNumber;
  return isNumber ? value : std::nan("");
}

// The eight 99 x 9 pen-style pictures, drawn in code; white is the transparent colour.
QImage penStylePicture(int index)
{
  // The order belongs to PenStyleImageIndex, which returns positions in this array. It uses 0, 1,
  // 3, 4 and 7.
  static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DotLine, Qt::DashLine,    Qt::DashLine,
                                        Qt::DashDotLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  QImage picture(99, 9, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  // An index outside the array gives a fully transparent picture instead of reading past its end.
  if (index < 0 || index > 7)
    return picture;
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::black, 2, styles[index]));
  painter.drawLine(0, 4, 98, 4);
  return picture;
}

// Draws a symbol picture (0 circle … 5 diamond, 6 "none") in a square of the rectangle.
void drawSymbol(QPainter &painter, const QRect &cell, int symbol, TColor colour, double lineWidth)
{
  // The square leaves two pixels above and below: a 24 pixel high cell gives a side of 20. The
  // lower limit keeps very flat rows drawable.
  const int side = std::max(2, cell.height() - 4);
  const QRect r(cell.center().x() - side / 2, cell.top() + 2, side, side);
  const QColor c = ColorToQColor(colour);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  // The width is converted from millimetres to device pixels and is at least 1. At 96 dpi, 0.5 mm
  // is 1.89 and becomes 2 pixels, while 0.1 mm is 0.38 and is raised to 1.
  painter.setPen(QPen(c, std::max(1L, std::lround(lineWidth * painter.device()->logicalDpiX() / 25.4))));
  switch (symbol) {
  case 0:
    painter.drawEllipse(r);
    break;
  case 1:
    painter.drawRect(r);
    break;
  case 2:
    painter.drawPolygon(QPolygon({r.topLeft(), r.topRight(), QPoint(r.center().x(), r.bottom())}));
    break;
  case 3:
    painter.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
    painter.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
    break;
  case 4:
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
    break;
  case 5:
    painter.drawPolygon(QPolygon({QPoint(r.left(), r.center().y()), QPoint(r.center().x(), r.top()),
                                  QPoint(r.right(), r.center().y()), QPoint(r.center().x(), r.bottom())}));
    break;
  // Values outside 0 to 5 end here, so 6 and unknown symbols both read "none".
  default:
    painter.drawText(cell, Qt::AlignCenter, QStringLiteral("none"));
  }
  painter.restore();
}

// Draws the graphic cells and supplies the editors of the grid. It holds no values of its own: it
// reads them from the cells and the row's definition, and writes choices through the form so that
// dependent cells are updated too.
class PropertyDelegate : public QStyledItemDelegate
{
public:
  explicit PropertyDelegate(TfrmLayerPropertiesEditor *form) : QStyledItemDelegate(form), m_form(form) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // The base class paints background, selection and text first; the symbol, colour or line is
    // then drawn on top.
    QStyledItemDelegate::paint(painter, option, index);
    const int row = index.row();
    const TPropertyDefinition *d = m_form->RowDefinition(row);
    // Heading rows have no definition, and rows that are not numeric keep their graphic cells
    // empty. The type is read from the definition, which SetType updates at once, so the pictures
    // follow a change of type.
    if (row < FirstRow || !d || d->PropertyType() != lptNumber)
      return;
    const QRect r = option.rect;
    const QVariant value = index.data(ValueRole);
    const double width = m_form->grProperties->item(row, Col::colLineWidth)->text().toDouble();
    switch (index.column()) {
    case Col::colSymbol:
      drawSymbol(*painter, r, value.toInt(),
                 TColor(m_form->grProperties->item(row, Col::colColor)->data(ValueRole).toUInt()), width);
      break;
    case Col::colColor:
      // The swatch takes the middle half of the cell: in one 100 pixels wide, 25 stay free on
      // either side.
      painter->fillRect(r.adjusted(r.width() / 4, 2, -r.width() / 4, -2),
                        ColorToQColor(TColor(value.toUInt())));
      break;
    case Col::colLineColor:
      painter->save();
      painter->setPen(QPen(ColorToQColor(TColor(value.toUInt())), 5));
      painter->drawLine(r.left() + 10, r.center().y(), r.right() - 10, r.center().y());
      painter->restore();
      break;
    case Col::colLineStyle: {
      const int picture = PenStyleImageIndex(value.toInt());
      // The picture is stretched to the cell width less 10 pixels at either end. A style without a
      // picture leaves the cell blank.
      if (picture >= 0)
        painter->drawImage(QRect(r.left() + 10, r.center().y() - 4, r.width() - 20, 9),
                           penStylePicture(picture));
      break;
    }
    default:
      break;
    }
  }

  // The view asks for an editor where paintRow has set the editable flag. Apart from the type box,
  // the combo boxes carry their value as item data, so the row in the box need not equal the
  // stored value.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    const int row = index.row();
    switch (index.column()) {
    case Col::colType: {
      auto *box = new QComboBox(parent);
      box->addItems(typeCaptions());
      return box;
    }
    case Col::colUnitGroup: {
      auto *box = new QComboBox(parent);
      // Entry 0 stands for "no group"; the real groups are numbered from 1.
      box->addItem(QString(), 0);
      for (int n = 1; n <= UnitGroupCount; ++n)
        box->addItem(UnitGroup(n)->Name, n);
      return box;
    }
    case Col::colDisplayUnit: {
      auto *box = new QComboBox(parent);
      // The choice depends on the unit group now in the row's cell, not on the one in the
      // definition. Without a group the box stays empty.
      if (const TUnitGroup *group =
              UnitGroup(m_form->grProperties->item(row, Col::colUnitGroup)->data(ValueRole).toInt()))
        for (int i = 0; i < group->Count(); ++i)
          box->addItem(group->Get(i)->Shortcut, i);
      return box;
    }
    case Col::colSymbol: {
      auto *box = new QComboBox(parent);
      for (int s = 0; s <= 6; ++s) {
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        drawSymbol(painter, picture.rect(), s,
                   TColor(m_form->grProperties->item(row, Col::colColor)->data(ValueRole).toUInt()), 0.1);
        // The painter has to let go of the image before it is converted to an icon.
        painter.end();
        box->addItem(QIcon(QPixmap::fromImage(picture)), QString(), s);
      }
      return box;
    }
    case Col::colLineStyle: {
      auto *box = new QComboBox(parent);
      box->setIconSize(QSize(99, 9));
      // The item data is the pen style itself; the picture index serves just to find the icon.
      for (int style : {int(psSolid), int(psDot), int(psDash), int(psDashDot), int(psDashDotDot)})
        box->addItem(QIcon(QPixmap::fromImage(penStylePicture(PenStyleImageIndex(style)))), QString(), style);
      return box;
    }
    case Col::colLineWidth: {
      auto *spin = new QDoubleSpinBox(parent);
      spin->setDecimals(2);
      spin->setSingleStep(0.05);
      spin->setMinimum(0.01);
      return spin;
    }
    case Col::colUsableFor: {
      auto *list = new QListWidget(parent);
      // Each entry carries its mask bit, so reading the list back is a plain OR over the ticked
      // entries.
      for (int bit : {MaskLayers, MaskSamples, MaskExternals}) {
        auto *entry = new QListWidgetItem(UsableForText(bit), list);
        entry->setData(ValueRole, bit);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
      }
      list->setMinimumHeight(64);
      return list;
    }
    // Name, shortcut and the numeric text cells use the standard editor, so their content is not
    // checked until OK.
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
  }
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override
  {
    QRect r = option.rect;
    // The checklist needs more height than a grid row offers, so it extends over the rows below
    // while open.
    if (index.column() == Col::colUsableFor)
      r.setHeight(std::max(r.height(), 64));
    editor->setGeometry(r);
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    const QVariant value = index.data(ValueRole);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // The type box has no item data, so its row is set directly. For the others a value that is
      // not found gives -1, which is raised to the first entry.
      if (index.column() == Col::colType)
        box->setCurrentIndex(value.toInt());
      else
        box->setCurrentIndex(std::max(0, box->findData(value)));
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
      const QString text = index.data().toString();
      // An empty line width starts the editor at 0.1, for example after a text parameter was
      // turned into a number.
      spin->setValue(text.isEmpty() ? 0.1 : text.toDouble());
    } else if (auto *list = qobject_cast<QListWidget *>(editor)) {
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(
            (value.toInt() & list->item(i)->data(ValueRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    const int row = index.row();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // The type box has no item data and falls back to its row number. An empty unit box gives -1
      // in the same way, which SetDisplayUnit turns into "no unit".
      const int chosen = box->currentData().isValid() ? box->currentData().toInt() : box->currentIndex();
      switch (index.column()) {
      case Col::colType:
        m_form->SetType(row, box->currentIndex());
        break;
      case Col::colUnitGroup:
        m_form->SetUnitGroup(row, chosen);
        break;
      case Col::colDisplayUnit:
        m_form->SetDisplayUnit(row, chosen);
        break;
      case Col::colSymbol:
        m_form->SetSymbol(row, chosen);
        break;
      case Col::colLineStyle:
        m_form->SetLineStyle(row, chosen);
        break;
      default:
        break;
      }
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
      // Line width is kept as text with two decimals, the format FillRow uses too.
      model->setData(index, QString::number(spin->value(), 'f', 2));
    } else if (auto *list = qobject_cast<QListWidget *>(editor)) {
      // Combines the ticked bits: layers and samples give 1 | 2 = 3. With nothing ticked the mask
      // is 0, which is accepted here and refused on OK.
      int mask = 0;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
          mask |= list->item(i)->data(ValueRole).toInt();
      m_form->SetUsableFor(row, mask);
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }

private:
  TfrmLayerPropertiesEditor *m_form;
};

} // namespace

// Joins the captions of the set bits with commas in the fixed order layers, samples, externals; a
// mask of 0 gives an empty text.
QString UsableForText(int aMask)
{
  QStringList captions;
  if (aMask & MaskLayers)
    captions << DBDataTypeCaption(dtLayers);
  if (aMask & MaskSamples)
    captions << DBDataTypeCaption(dtSamples);
  if (aMask & MaskExternals)
    captions << DBDataTypeCaption(dtExternals);
  return captions.join(',');
}

// Maps a pen style to its position in penStylePicture. Inside-frame shares the solid picture, and
// -1 tells the caller to draw nothing.
int PenStyleImageIndex(int aPenStyle)
{
  switch (aPenStyle) {
  case psSolid:
  case psInsideFrame:
    return 0;
  case psDot:
    return 1;
  case psDash:
    return 3;
  case psDashDot:
    return 4;
  case psDashDotDot:
    return 7;
  default:
    return -1;
  }
}

TfrmLayerPropertiesEditor::TfrmLayerPropertiesEditor(TdbModule &aModule, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(tr("Parameter editor"));
  grProperties = new QTableWidget(FirstRow, ColumnCount, this);
  grProperties->horizontalHeader()->hide();
  grProperties->verticalHeader()->hide();
  // The view does not take ownership of a delegate; the form does, as its parent.
  grProperties->setItemDelegate(new PropertyDelegate(this));
  grProperties->setSelectionMode(QAbstractItemView::SingleSelection);
  grProperties->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  // The captions are placed by position, so this list has to follow the order of the TColumn
  // values.
  const QStringList headings{"Name",         "Shortcut",   "Type",         "Unit group",
                             "Display unit", "Precision",  "Minimum",      "Maximum",
                             "Grid step",    "Symbol",     "Color",        "Line width",
                             "Line color",   "Line style", "Line visible", "Usable for"};
  for (int c = 0; c < ColumnCount; ++c) {
    auto *heading = new QTableWidgetItem(tr(headings[c].toUtf8().constData()));
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setTextAlignment(Qt::AlignCenter);
    // Both heading rows get an item in every column, because the background loop below uses the
    // items without a null test.
    grProperties->setItem(1, c, heading);
    auto *group = new QTableWidgetItem;
    group->setFlags(Qt::ItemIsEnabled);
    group->setTextAlignment(Qt::AlignCenter);
    grProperties->setItem(0, c, group);
  }
  grProperties->item(0, colName)->setText(tr("General settings"));
  // The group headings in row 0 are spans: three columns for the general settings and eleven for
  // the display settings. The two headings spanning both rows cover the caption beneath them in
  // row 1. A new column means adjusting these counts.
  grProperties->setSpan(0, colName, 1, 3);
  grProperties->item(0, colUnitGroup)->setText(tr("Physical quantity"));
  grProperties->setSpan(0, colUnitGroup, 2, 1);
  grProperties->item(0, colDisplayUnit)->setText(tr("Display settings"));
  grProperties->setSpan(0, colDisplayUnit, 1, 11);
  grProperties->item(0, colUsableFor)->setText(tr("Usable for"));
  grProperties->setSpan(0, colUsableFor, 2, 1);
  for (int r = 0; r < FirstRow; ++r)
    for (int c = 0; c < ColumnCount; ++c)
      grProperties->item(r, c)->setBackground(palette().color(QPalette::Button));

  btnAdd = new QPushButton(tr("Define new parameter"), this);
  btnDelete = new QPushButton(tr("Delete selected parameter"), this);
  btnDelete->setEnabled(false);
  btnReset = new QPushButton(tr("Reset system properties"), this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *row = new QHBoxLayout;
  row->addWidget(btnAdd);
  row->addWidget(btnDelete);
  row->addWidget(btnReset);
  row->addStretch();
  row->addWidget(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(grProperties, 1);
  layout->addLayout(row);
  resize(1100, 600);

  connect(btnAdd, &QPushButton::clicked, this, &TfrmLayerPropertiesEditor::AddParameter);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmLayerPropertiesEditor::DeleteSelectedParameter);
  // The data module reports a completed reset itself.
  connect(btnReset, &QPushButton::clicked, this, [this] {
    if (!m_module.ResetSystemProperties(true))
      ui::showError(m_module.LastError);
  });
  connect(grProperties, &QTableWidget::currentCellChanged, this, [this](int r) {
    // Row -1 and the heading rows give no definition, so Delete is also off when no parameter is
    // current.
    const TPropertyDefinition *d = RowDefinition(r);
    btnDelete->setEnabled(d && !d->SystemProperty());
  });
  connect(grProperties, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    // The colour cells carry no editable flag, so the view opens no editor and this handler does
    // the work. CellEditable keeps the dialog away from headings and from parameters that are not
    // numeric.
    if ((c != colColor && c != colLineColor) || !CellEditable(r, c))
      return;
    const QColor chosen =
        QColorDialog::getColor(ColorToQColor(TColor(item(r, c)->data(ValueRole).toUInt())), this);
    if (chosen.isValid())
      SetColorCell(r, c, RGBColor(chosen.red(), chosen.green(), chosen.blue()));
  });
  connect(grProperties, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *changed) {
    if (changed->column() == colLineVisible && changed->row() >= FirstRow)
      grProperties->viewport()->update();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The dialog closes only if every row passed its checks; otherwise it stays on the refused
    // cell.
    if (SaveProperties())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmLayerPropertiesEditor::~TfrmLayerPropertiesEditor() = default;

// Callers use the result without a null test, including on rows that have just been added, so
// EnsureCell has to deliver a cell for every valid position.
QTableWidgetItem *TfrmLayerPropertiesEditor::item(int aRow, int aColumn) const
{
  return EnsureCell(grProperties, aRow, aColumn);
}

void TfrmLayerPropertiesEditor::SetPropertyDefinitions(const TPropertyDefinitions &aDefinitions)
{
  if (!m_definitions)
    m_definitions = std::make_unique<TPropertyDefinitions>(false);
  m_definitions->Assign(&aDefinitions);
  // The mark is cleared after the copy, so that from here on it reflects what happens to the
  // working copy in the dialog.
  m_definitions->SetChanged(false);
  grProperties->setRowCount(FirstRow + m_definitions->Count());
  for (int i = 0; i < m_definitions->Count(); ++i)
    FillRow(FirstRow + i);
  ShowAllColumns(grProperties);
}

// The pointer is not owned and is good only while the definition remains in m_definitions. The
// result is null for headings, for row -1 and for rows not yet filled.
TPropertyDefinition *TfrmLayerPropertiesEditor::RowDefinition(int aRow) const
{
  if (aRow < FirstRow)
    return nullptr;
  const QTableWidgetItem *cell = grProperties->item(aRow, colName);
  return cell ? static_cast<TPropertyDefinition *>(cell->data(ValueRole).value<void *>()) : nullptr;
}

void TfrmLayerPropertiesEditor::FillRow(int aRow)
{
  // Row and position in m_definitions correspond directly, so a definition must be in the list
  // before its row is filled.
  TPropertyDefinition *d = m_definitions->Get(aRow - FirstRow);
  // Filling touches many cells; blocking the signals keeps itemChanged from firing for each of
  // them.
  const QSignalBlocker block(grProperties);
  for (int c = 0; c < ColumnCount; ++c) {
    item(aRow, c)->setText(QString());
    // Old values are dropped first, because the numeric columns are not written below for other
    // types and would otherwise show what the row held before.
    item(aRow, c)->setData(ValueRole, QVariant());
  }
  item(aRow, colName)->setData(ValueRole, QVariant::fromValue<void *>(d));
  item(aRow, colName)->setText(d->Name());
  item(aRow, colShortcut)->setText(d->Shortcut());
  item(aRow, colType)->setText(typeCaptions().value(int(d->PropertyType())));
  item(aRow, colType)->setData(ValueRole, int(d->PropertyType()));
  item(aRow, colUnitGroup)->setData(ValueRole, GetUnitGroupNumber(d->UnitGroup()));
  int unitIndex = -1;
  if (d->UnitGroup() && d->DisplayUnit())
    for (int i = 0; i < d->UnitGroup()->Count(); ++i)
      if (d->UnitGroup()->Get(i) == d->DisplayUnit())
        unitIndex = i;
  item(aRow, colDisplayUnit)->setData(ValueRole, unitIndex);
  item(aRow, colLineVisible)->setFlags(item(aRow, colLineVisible)->flags() | Qt::ItemIsUserCheckable);
  if (d->PropertyType() == lptNumber) {
    item(aRow, colUnitGroup)->setText(d->UnitGroup() ? d->UnitGroup()->Name : QString());
    item(aRow, colDisplayUnit)->setText(d->DisplayUnit() ? d->DisplayUnit()->Shortcut : QString());
    item(aRow, colPrecision)->setText(QString::number(d->Precision()));
    item(aRow, colMinimum)->setText(numberText(d->Minimum()));
    item(aRow, colMaximum)->setText(numberText(d->Maximum()));
    item(aRow, colGridStep)->setText(numberText(d->GridStep()));
    item(aRow, colSymbol)->setData(ValueRole, d->DisplaySymbol());
    item(aRow, colColor)->setData(ValueRole, unsigned(d->SymbolColor()));
    const TLineSettings &line = d->LineSettings();
    item(aRow, colLineWidth)->setText(QString::number(line.Width(), 'f', 2));
    item(aRow, colLineColor)->setData(ValueRole, unsigned(line.Color()));
    item(aRow, colLineStyle)->setData(ValueRole, int(line.Style()));
    item(aRow, colLineVisible)->setCheckState(line.Visible() ? Qt::Checked : Qt::Unchecked);
  } else {
    // An invalid check state makes the view draw no box, unlike an unticked one.
    item(aRow, colLineVisible)->setData(Qt::CheckStateRole, QVariant());
  }
  int mask = 0;
  if (d->ValidFor().Contains(dtLayers))
    mask |= MaskLayers;
  if (d->ValidFor().Contains(dtSamples))
    mask |= MaskSamples;
  if (d->ValidFor().Contains(dtExternals))
    mask |= MaskExternals;
  item(aRow, colUsableFor)->setData(ValueRole, mask);
  item(aRow, colUsableFor)->setText(UsableForText(mask));
  // Comes last, since it reads the type value and the definition pointer stored above to decide
  // which cells can be edited.
  paintRow(aRow);
}

// Name and shortcut are open for each parameter. Type, usage and unit group are fixed for system
// properties, and the unit group and display columns also require the type Number. A built-in
// number can thus get another display unit but not another physical quantity.
bool TfrmLayerPropertiesEditor::CellEditable(int aRow, int aColumn) const
{
  const TPropertyDefinition *d = RowDefinition(aRow);
  if (!d)
    return false;
  const bool number = grProperties->item(aRow, colType)->data(ValueRole).toInt() == lptNumber;
  switch (aColumn) {
  case colName:
  case colShortcut:
    return true;
  case colType:
  case colUsableFor:
    return !d->SystemProperty();
  case colUnitGroup:
    return !d->SystemProperty() && number;
  default:
    return number;
  }
}

void TfrmLayerPropertiesEditor::paintRow(int aRow)
{
  const QSignalBlocker block(grProperties);
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Window);
  for (int c = 0; c < ColumnCount; ++c) {
    QTableWidgetItem *cell = item(aRow, c);
    const bool editable = CellEditable(aRow, c);
    // The flags are built from nothing, so rights from an earlier type of the row do not survive.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The colour cells open a colour dialog on double click instead of an editor.
    if (editable && c != colColor && c != colLineColor)
      flags |= Qt::ItemIsEditable;
    // The box is toggled directly in the cell; with the editable flag a text editor could open
    // there as well.
    if (c == colLineVisible && editable)
      flags = (flags & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
    cell->setFlags(flags);
    cell->setBackground(editable ? QBrush(Qt::white) : QBrush(grey));
  }
}

void TfrmLayerPropertiesEditor::SetType(int aRow, int aType)
{
  TPropertyDefinition *d = RowDefinition(aRow);
  // The range test protects the cast to TPropertyType below.
  if (!d || aType < 0 || aType > lptDictionaryArray)
    return;
  item(aRow, colType)->setData(ValueRole, aType);
  item(aRow, colType)->setText(typeCaptions().value(aType));
  // The working definition changes at once rather than on OK, because the delegate asks it whether
  // to draw the graphic cells. The other cells keep their contents, and paintRow just opens or
  // locks them.
  d->SetPropertyType(TPropertyType(aType));
  paintRow(aRow);
}

void TfrmLayerPropertiesEditor::SetUnitGroup(int aRow, int aGroupNumber)
{
  const TUnitGroup *group = UnitGroup(aGroupNumber);
  // An unknown number is stored as 0, the same as choosing the empty entry.
  item(aRow, colUnitGroup)->setData(ValueRole, group ? aGroupNumber : 0);
  item(aRow, colUnitGroup)->setText(group ? group->Name : QString());
  // Another group shows its base unit, since the old unit does not belong to it.
  const int base = group ? group->BaseUnitIndex() : -1;
  item(aRow, colDisplayUnit)->setData(ValueRole, base);
  item(aRow, colDisplayUnit)->setText(group && base >= 0 ? group->Get(base)->Shortcut : QString());
}

// The index counts within the group now in the row, so the group has to be set first. If no unit
// is found, the cell holds -1 and an empty text.
void TfrmLayerPropertiesEditor::SetDisplayUnit(int aRow, int aUnitIndex)
{
  const TUnitGroup *group = UnitGroup(item(aRow, colUnitGroup)->data(ValueRole).toInt());
  const TUnitDefinition *unit = group ? group->Get(aUnitIndex) : nullptr;
  item(aRow, colDisplayUnit)->setData(ValueRole, unit ? aUnitIndex : -1);
  item(aRow, colDisplayUnit)->setText(unit ? unit->Shortcut : QString());
}

void TfrmLayerPropertiesEditor::SetUsableFor(int aRow, int aMask)
{
  item(aRow, colUsableFor)->setData(ValueRole, aMask);
  item(aRow, colUsableFor)->setText(UsableForText(aMask));
}

int TfrmLayerPropertiesEditor::UsableFor(int aRow) const
{
  // A cell without a value reads as 0, which means usable for nothing.
  return item(aRow, colUsableFor)->data(ValueRole).toInt();
}

void TfrmLayerPropertiesEditor::SetColorCell(int aRow, int aColumn, unsigned aColor)
{
  // The cell gets no text; the delegate draws the colour from this value.
  item(aRow, aColumn)->setData(ValueRole, aColor);
}

void TfrmLayerPropertiesEditor::SetSymbol(int aRow, int aSymbol)
{
  // A symbol outside 0 to 6 is replaced by 0, the circle.
  item(aRow, colSymbol)->setData(ValueRole, aSymbol >= 0 && aSymbol <= 6 ? aSymbol : 0);
}

void TfrmLayerPropertiesEditor::SetLineStyle(int aRow, int aStyle)
{
  item(aRow, colLineStyle)->setData(ValueRole, aStyle);
}

// Runs the checks on one row and then writes it to its definition. No setter is called until the
// last check has passed, so a refused row is not half applied. The order of the checks decides
// which message the user sees first.
bool TfrmLayerPropertiesEditor::CheckAndApplyRow(int aRow)
{
  const auto refuse = [&](const QString &message, int column) {
    // The cell is made current before the message appears, so the user sees which one is meant.
    grProperties->setCurrentCell(aRow, column);
    ui::showError(message);
    return false;
  };
  TPropertyDefinition *d = RowDefinition(aRow);
  if (!d)
    return refuse(tr("Property does not exists. Row %1").arg(aRow), colName);
  const QString name = item(aRow, colName)->text();
  if (name.isEmpty())
    return refuse(tr("Property name is empty. Row %1").arg(aRow), colName);
  const int type = item(aRow, colType)->data(ValueRole).toInt();
  const TUnitGroup *group = UnitGroup(item(aRow, colUnitGroup)->data(ValueRole).toInt());
  const int unitIndex = item(aRow, colDisplayUnit)->data(ValueRole).toInt();
  // toInt() gives 0 for a cell without a value, which would pass for the first unit of the group;
  // isValid() tells the two apart.
  const TUnitDefinition *unit =
      group && item(aRow, colDisplayUnit)->data(ValueRole).isValid() ? group->Get(unitIndex) : nullptr;
  double minimum = NAN, maximum = NAN, gridStep = NAN, lineWidth = 0;
  int precision = 0;
  if (type == lptNumber) {
    if (!group)
      return refuse(tr("Property %1: please select physical quantity").arg(name), colUnitGroup);
    if (!unit)
      return refuse(tr("Property %1: please select display unit").arg(name), colDisplayUnit);
    bool ok = true;
    const double p = cellNumber(item(aRow, colPrecision), &ok);
    // Negative and fractional precisions are refused, so "-1" and "2.5" both fail, while an empty
    // cell passes and counts as 0.
    if (!ok || (!std::isnan(p) && (p < 0 || p != std::floor(p))))
      return refuse(tr("Property %1: precision cannot be negative").arg(name), colPrecision);
    precision = std::isnan(p) ? 0 : int(p);
    // A cell holding text that is no number is refused like a value out of range, on its own
    // cell, before the next rule looks at it.
    minimum = cellNumber(item(aRow, colMinimum), &ok);
    if (!ok)
      return refuse(tr("Property %1: maximum must be greater tham minimum").arg(name), colMinimum);
    maximum = cellNumber(item(aRow, colMaximum), &ok);
    // The limits are compared only when both are set, so either side may stay open. Equal values
    // are refused: with a minimum of 5 the maximum has to be above 5.
    if (!ok || (!std::isnan(minimum) && !std::isnan(maximum) && maximum <= minimum))
      return refuse(tr("Property %1: maximum must be greater tham minimum").arg(name), colMinimum);
    gridStep = cellNumber(item(aRow, colGridStep), &ok);
    if (!ok || (!std::isnan(gridStep) && gridStep <= 0))
      return refuse(tr("Property %1: grid step must be greater than 0").arg(name), colGridStep);
    lineWidth = cellNumber(item(aRow, colLineWidth), &ok);
    // An empty width becomes 0. Text that is no number also arrives as NaN, but ok is still false
    // then and the next test refuses it.
    if (std::isnan(lineWidth))
      lineWidth = 0;
    if (!ok || lineWidth < 0)
      return refuse(tr("Property %1: line cannot be negative").arg(name), colLineWidth);
  }
  const int mask = UsableFor(aRow);
  if (mask == 0)
    return refuse(tr("Property %1: please select the data types for which the property applies").arg(name),
                  colUsableFor);
  // A text parameter for layers and externals has the mask 5; 5 & 4 is not 0, so it is refused.
  if (type != lptNumber && (mask & MaskExternals))
    return refuse(tr("Property %1: Only numerical type is allowed for external parameters").arg(name),
                  colUsableFor);

  d->SetName(name);
  d->SetShortcut(item(aRow, colShortcut)->text());
  // For system properties these values are left alone, whatever the cells hold; name, shortcut and
  // the display settings are still taken over.
  if (!d->SystemProperty()) {
    d->SetPropertyType(TPropertyType(type));
    d->SetUnitGroup(group);
    TDBDataTypes validFor;
    if (mask & MaskLayers)
      validFor.Include(dtLayers);
    if (mask & MaskSamples)
      validFor.Include(dtSamples);
    if (mask & MaskExternals)
      validFor.Include(dtExternals);
    d->SetValidFor(validFor);
  }
  // Asks the definition instead of the cell, after the type has been written above, so a parameter
  // just turned into a number gets its numeric settings in the same pass.
  if (d->PropertyType() == lptNumber) {
    d->SetDisplayUnit(unit);
    d->SetPrecision(precision);
    d->SetMinimum(minimum);
    d->SetMaximum(maximum);
    d->SetGridStep(gridStep);
    d->SetDisplaySymbol(item(aRow, colSymbol)->data(ValueRole).toInt());
    d->SetSymbolColor(TColor(item(aRow, colColor)->data(ValueRole).toUInt()));
    TLineSettings &line = d->LineSettings();
    line.SetWidth(lineWidth);
    line.SetColor(TColor(item(aRow, colLineColor)->data(ValueRole).toUInt()));
    line.SetStyle(TPenStyle(item(aRow, colLineStyle)->data(ValueRole).toInt()));
    line.SetVisible(item(aRow, colLineVisible)->checkState() == Qt::Checked);
  }
  return true;
}

// Stops at the first refused row. Rows above it are already applied, but to the working copy
// alone, so Cancel can still discard them.
bool TfrmLayerPropertiesEditor::SaveProperties()
{
  for (int row = FirstRow; row < grProperties->rowCount(); ++row)
    if (!CheckAndApplyRow(row))
      return false;
  return true;
}

void TfrmLayerPropertiesEditor::AddParameter()
{
  // A new parameter starts as a text without a name and usable for nothing, so OK refuses it until
  // both are filled in.
  auto d =
      std::make_unique<TPropertyDefinition>(m_definitions->GetNextPropertyID(), QString(), QString(), lptText,
                                            nullptr, nullptr, NAN, NAN, NAN, 0, false, TDBDataTypes{dtNone});
  // The list owns the definition from here on and d is empty. Appending at the end matches the new
  // last row, which FillRow relies on.
  m_definitions->Append(std::move(d));
  const int row = grProperties->rowCount();
  grProperties->setRowCount(row + 1);
  FillRow(row);
  grProperties->setCurrentCell(row, colName);
}

void TfrmLayerPropertiesEditor::DeleteSelectedParameter()
{
  const int row = grProperties->currentRow();
  TPropertyDefinition *d = RowDefinition(row);
  if (!d)
    return;
  // Repeats the rule behind the disabled button, in case the method is reached another way.
  if (d->SystemProperty()) {
    ui::showMessage(tr("Selected parameter is build-in and cannot be deleted"));
    return;
  }
  QStringList holes;
  // The module decides whether the parameter is still needed and lists the holes that use it; the
  // user can look at that list, but the deletion ends here.
  if (!m_module.CanDeleteParameter(d, &holes)) {
    if (ui::ask(
            tr("Parameter \"%1\" cannot be deleted because is in use %2Would you like to see list of holes "
               "where this parameter is in use?")
                .arg(d->Name(), "\n"),
            ui::Yes | ui::No, ui::MessageKind::Error) == ui::Yes)
      ui::showMessage(holes.join('\n'));
    return;
  }
  if (!ui::confirm(tr("Are you sure to delete parameter \"%1\"?").arg(d->Name())))
    return;
  // The ID is noted before the definition is destroyed, because d is no longer usable after
  // Delete. The database is not touched until the dialog has been accepted.
  m_deleted.push_back(d->PropertyID());
  for (int i = 0; i < m_definitions->Count(); ++i)
    if (m_definitions->Get(i) == d) {
      m_definitions->Delete(i);
      break;
    }
  // Row and definition go together; otherwise the rows below would no longer match their positions
  // in m_definitions.
  grProperties->removeRow(row);
}

bool ShowParameterEditor(TdbModule &aModule, TPropertyDefinitions &aDefinitions, QWidget *parent)
{
  TfrmLayerPropertiesEditor dialog(aModule, parent);
  dialog.SetPropertyDefinitions(aDefinitions);
  // Cancel drops the working copy and the list of deleted IDs, so aDefinitions keeps its contents.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Cleared before Assign, so that the mark read afterwards tells whether the dialog's copy
  // brought a change.
  aDefinitions.SetChanged(false);
  aDefinitions.Assign(&dialog.WorkingCopy());
  bool changed = aDefinitions.Changed();
  // A definition removed in the dialog also leaves the database, else it would come back at the
  // next start.
  for (int id : dialog.DeletedIDs()) {
    // If a new parameter has received the ID of a deleted one, that ID is in use again and must
    // not be removed from the database; the loop below takes care of its content.
    if (aDefinitions.GetPropertyByID(id))
      continue;
    changed = true;
    if (!aModule.DeleteParameterDefinition(id))
      ui::showError(aModule.LastError);
  }
  // With nothing to save, the result can still be true because of a deletion.
  if (!aDefinitions.Changed())
    return changed;
  for (int i = 0; i < aDefinitions.Count(); ++i) {
    TPropertyDefinition *d = aDefinitions.Get(i);
    if (!d->Changed())
      continue;
    // The mark is cleared only after a successful save. A failure is reported, the remaining
    // definitions are still tried, and the result stays true because the list in memory has
    // changed.
    if (aModule.SaveParameterDefinition(d, true))
      d->SetChanged(false);
    else
      ui::showError(QObject::tr("Parameter: \"%1\". An errorr occuring during saving into database.")
                        .arg(d->DefaultName()));
  }
  return true;
}

// Favourite layer properties ----------------------------------------------------------------------------

TfrmLayerPropertiesFavorities::TfrmLayerPropertiesFavorities(const TPropertyDefinitions &aDefinitions,
                                                             const TFavoriteList &aFavorites, QWidget *parent)
    : QDialog(parent)
{
  setWindowTitle(tr("Set favorite layer properties"));
  clbProperties = new QListWidget(this);
  for (int i = 0; i < aDefinitions.Count(); ++i) {
    const TPropertyDefinition *d = aDefinitions.Get(i);
    // The roof and floor of a layer are always shown.
    if (!d->ValidFor().Contains(dtLayers) || d->PropertyType() == lptDictionaryArray ||
        d->PropertyID() == 2 || d->PropertyID() == 3)
      continue;
    auto *entry = new QListWidgetItem(d->Name(), clbProperties);
    // Skipped definitions make the row numbers differ from the positions in aDefinitions, so the
    // property ID is kept with the entry.
    entry->setData(ValueRole, d->PropertyID());
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(aFavorites.IsFavorite(d->PropertyID()) ? Qt::Checked : Qt::Unchecked);
  }
  clbProperties->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(clbProperties, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu(this);
    // Shared by both menu actions; each one holds its own copy of this small function.
    const auto setAll = [this](Qt::CheckState state) {
      for (int i = 0; i < clbProperties->count(); ++i)
        clbProperties->item(i)->setCheckState(state);
    };
    menu.addAction(tr("Check all"), this, [setAll] { setAll(Qt::Checked); });
    menu.addAction(tr("Uncheck all"), this, [setAll] { setAll(Qt::Unchecked); });
    menu.exec(clbProperties->mapToGlobal(at));
  });
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(clbProperties, 1);
  layout->addWidget(buttons);
}

void TfrmLayerPropertiesFavorities::SaveSettings(TFavoriteList &aFavorites) const
{
  // The list is rebuilt from the ticks alone, so a favourite whose property is not offered in this
  // dialog is not carried over.
  aFavorites.Clear();
  for (int i = 0; i < clbProperties->count(); ++i)
    if (clbProperties->item(i)->checkState() == Qt::Checked)
      aFavorites.Add(clbProperties->item(i)->data(ValueRole).toInt());
}

bool SelectLayerPropertiesFavorites(const TPropertyDefinitions &aDefinitions, TFavoriteList &aFavorites,
                                    QWidget *parent)
{
  TfrmLayerPropertiesFavorities dialog(aDefinitions, aFavorites, parent);
  // The ticks live in the dialog until OK, so Cancel leaves aFavorites unchanged.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.SaveSettings(aFavorites);
  return true;
}
