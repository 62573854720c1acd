/*
 * Edits the display settings of point parameters, one group at a time, in a table. The editor
 * object holds the working rows; the model keeps no data of its own and reads and writes those
 * rows directly, while the delegate supplies combo boxes for quantity, unit and style. A choice
 * travels from the combo box as a number under Qt::UserRole to setData(), which turns it into a
 * group, unit or style. The dialog switches groups, opens the colour picker and hands the edits to
 * the caller's settings on OK.
 */
#include "PointParametersDialog.h"

#include "CPT_CFG.h"
#include "EnumTexts.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "UnitsOfMeasure.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>

#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

using Model = TPointParametersModel;

// Red sits in the lowest byte and blue in the third; higher bits are ignored. 33023 (0x80FF) gives
// red 255, green 128, blue 0.
QColor ColorOf(TColor color)
{
  return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// The inverse of ColorOf, without alpha: red 255, green 128, blue 0 give 255 + 256 * 128 = 33023.
TColor BGROf(const QColor &color)
{
  return TColor(color.red() + 256 * color.green() + 65536 * color.blue());
}

// Relies on the order of the Column enum, where the alternate columns run from colAltColor to the
// end. Any smaller column gets the basic marker, so the call makes sense only for colour, size,
// style and join columns.
dataops::TPointMarkerCells &Marker(dataops::TPointParameterRow &row, int column)
{
  return column >= Model::colAltColor ? row.AltPoint : row.Point;
}

// Drop-down lists of the quantity, unit and style cells.
class TChoiceDelegate : public QStyledItemDelegate
{
public:
  TChoiceDelegate(dataops::TPointParametersEditor &editor, QObject *parent)
      : QStyledItemDelegate(parent), m_editor(editor)
  {
  }

  // Each combo box entry carries the number setData() expects: the group number from 1, the unit's
  // index within its quantity from 0, or the style's enum value. Other columns get the default
  // editor.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    const int column = index.column();
    if (column != Model::colQuantity && column != Model::colUnit && column != Model::colStyle &&
        column != Model::colAltStyle)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    if (column == Model::colQuantity) {
      for (int n = 1; n <= UnitGroupCount; ++n)
        box->addItem(UnitGroup(n)->Name, n);
    } else if (column == Model::colUnit) {
      // A row without a quantity gets an empty list, and setModelData() then writes nothing.
      if (const TUnitGroup *group = m_editor.Rows.at(std::size_t(index.row())).Quantity)
        for (int i = 0; i < group->Count(); ++i)
          box->addItem(group->Get(i)->Shortcut, i);
    } else {
      for (int s = psRectangle; s <= psArrow; ++s)
        box->addItem(PointStyleToString(TPointStyle(s)), s);
    }
    return box;
  }
  // Finds the entry by the text the cell shows. If none matches, the index is -1 and the box opens
  // with nothing chosen.
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      box->setCurrentIndex(box->findText(index.data().toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // Passes the entry's number and not its text, under the role setData() asks for. An index of -1
  // means no choice and leaves the cell alone.
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      if (box->currentIndex() >= 0)
        model->setData(index, box->currentData(), Qt::UserRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  dataops::TPointParametersEditor &m_editor;
};

} // namespace

TPointParametersModel::TPointParametersModel(dataops::TPointParametersEditor &editor, QObject *parent)
    : QAbstractTableModel(parent), m_editor(editor)
{
}

// A full reset makes the view ask for everything again, which is needed because another group can
// have a different number of rows.
void TPointParametersModel::Reload()
{
  beginResetModel();
  endResetModel();
}

// Cells have no children in a flat table, so a valid parent gives 0.
int TPointParametersModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(m_editor.Rows.size());
}

int TPointParametersModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : colCount;
}

QVariant TPointParametersModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return {};
  // Marker() takes a row it could change; here the row is only read.
  auto &row = const_cast<dataops::TPointParameterRow &>(m_editor.Rows.at(std::size_t(index.row())));
  const int column = index.column();
  // The colour is painted as the background, and under Qt::UserRole it gives the colour picker its
  // starting value.
  if (column == colColor || column == colAltColor)
    return role == Qt::BackgroundRole || role == Qt::UserRole ? QVariant(ColorOf(Marker(row, column).Color))
                                                              : QVariant();
  if (column == colJoin || column == colAltJoin)
    return role == Qt::CheckStateRole ? QVariant(Marker(row, column).Join ? Qt::Checked : Qt::Unchecked)
                                      : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  switch (column) {
  case colNo:
    return index.row() + 1;
  case colName:
    return row.Name;
  case colShortcut:
    return row.Shortcut;
  case colQuantity:
    return row.Quantity ? row.Quantity->Name : QString();
  case colUnit:
    return row.Unit ? row.Unit->Shortcut : QString();
  case colPrecision:
    return row.Precision;
  case colMinimum:
    return row.Minimum;
  case colMaximum:
    return row.Maximum;
  case colStep:
    return row.GridStep;
  case colSize:
  case colAltSize:
    return Marker(row, column).Size;
  case colStyle:
  case colAltStyle:
    return Marker(row, column).Style;
  default:
    return {};
  }
}

// A refused value returns false before any dataChanged is sent, so the view hears only of values
// that were taken.
bool TPointParametersModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid())
    return false;
  const int r = index.row();
  dataops::TPointParameterRow &row = m_editor.Rows.at(std::size_t(r));
  const int column = index.column();
  switch (column) {
  case colQuantity:
    if (role != Qt::UserRole || !m_editor.SetQuantity(r, UnitGroup(value.toInt())))
      return false;
    break;
  case colUnit: {
    if (role != Qt::UserRole || !row.Quantity)
      return false;
    const TUnitDefinition *unit = row.Quantity->Get(value.toInt());
    if (!unit)
      return false;
    m_editor.SetDisplayUnit(r, unit);
    // SetDisplayUnit is given the whole row, so the cells from minimum to grid step are announced
    // along with the unit; otherwise the view could go on showing old texts there.
    emit dataChanged(this->index(r, colMinimum), this->index(r, colStep));
    break;
  }
  case colStyle:
  case colAltStyle:
    if (role != Qt::UserRole)
      return false;
    // The style is stored as text, the same text data() returns and the delegate looks up with
    // findText().
    Marker(row, column).Style = PointStyleToString(TPointStyle(value.toInt()));
    break;
  case colColor:
  case colAltColor:
    Marker(row, column).Color = BGROf(value.value<QColor>());
    break;
  case colJoin:
  case colAltJoin:
    if (role != Qt::CheckStateRole)
      return false;
    Marker(row, column).Join = value.toInt() == Qt::Checked;
    break;
  default: {
    if (role != Qt::EditRole)
      return false;
    // Indexed by Column, so the entries must keep the enum's order: colMinimum is 6 and entry 6 is
    // &row.Minimum. A null entry marks a column that takes no free text here; the two size columns
    // are picked through Marker() instead.
    QString *texts[colCount] = {nullptr,      &row.Name,    &row.Shortcut, nullptr, nullptr, &row.Precision,
                                &row.Minimum, &row.Maximum, &row.GridStep, nullptr, nullptr, nullptr,
                                nullptr,      nullptr,      nullptr,       nullptr, nullptr};
    QString *cell = column == colSize || column == colAltSize ? &Marker(row, column).Size : texts[column];
    if (!cell)
      return false;
    *cell = value.toString();
    break;
  }
  }
  emit dataChanged(index, index);
  return true;
}

// Colour cells are not editable, so a double click opens no cell editor and the dialog's own
// handler shows the colour picker. Join cells are toggled by their check box.
Qt::ItemFlags TPointParametersModel::flags(const QModelIndex &index) const
{
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (index.column()) {
  case colNo:
  case colColor:
  case colAltColor:
    return flags;
  case colJoin:
  case colAltJoin:
    return flags | Qt::ItemIsUserCheckable;
  case colQuantity:
    return m_editor.CanEditQuantity(index.row()) ? flags | Qt::ItemIsEditable : flags;
  default:
    return flags | Qt::ItemIsEditable;
  }
}

QVariant TPointParametersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // In the order of Column; a new column needs its caption here and its slot in the table in
  // setData().
  static const char *captions[colCount] = {"No.",
                                           "Basic settings\nName",
                                           "Basic settings\nShortcut",
                                           "Physical quantity settings\nQuantities",
                                           "Physical quantity settings\nDisplay unit",
                                           "Physical quantity settings\nPrecision",
                                           "Ranges settings\nMinimum",
                                           "Ranges settings\nMaximum",
                                           "Ranges settings\nGrid step",
                                           "Point settings\nColor",
                                           "Point settings\nSize [mm]",
                                           "Point settings\nStyle",
                                           "Point settings\nJoin",
                                           "Alternate point settings\nColor",
                                           "Alternate point settings\nSize [mm]",
                                           "Alternate point settings\nStyle",
                                           "Alternate point settings\nJoin"};
  return QString::fromLatin1(captions[section]);
}

TfrmPointParametersSettings::TfrmPointParametersSettings(TPointParameters &settings,
                                                         const TPointParameterGroup *initial, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_editor(settings, initial)
{
  setObjectName(QStringLiteral("frmPointParametersSettings"));
  setWindowTitle(QStringLiteral("Point parameter settings"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Select parameters to edit:"), this));
  m_groups = new QComboBox(this);
  m_groups->setObjectName(QStringLiteral("cbParametersGroups"));
  m_groups->addItems(m_editor.GroupNames());
  // Set before the signal is connected, so this does not call ShowGroup again for the group
  // already shown.
  m_groups->setCurrentIndex(m_editor.ShownGroup());
  top->addWidget(m_groups);
  top->addStretch();
  layout->addLayout(top);
  m_model = new TPointParametersModel(m_editor, this);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("grPointParameters"));
  m_grid->setModel(m_model);
  // The view does not take ownership of its delegate, so the grid is made its parent to delete it.
  m_grid->setItemDelegate(new TChoiceDelegate(m_editor, m_grid));
  m_grid->verticalHeader()->hide();
  // Each header names its group above the column: every column is as wide as both lines.
  ShowAllColumns(m_grid);
  layout->addWidget(m_grid);
  auto *buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  // The editor has to switch first, since Reload() makes the view read the editor's rows.
  connect(m_groups, &QComboBox::currentIndexChanged, this, [this](int index) {
    m_editor.ShowGroup(index);
    m_model->Reload();
  });
  connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.column() != Model::colColor && index.column() != Model::colAltColor)
      return;
    const QColor chosen = QColorDialog::getColor(index.data(Qt::UserRole).value<QColor>(), this,
                                                 QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    // Cancelling the picker returns an invalid colour, and the cell then keeps its own.
    if (chosen.isValid())
      m_model->setData(index, chosen, Qt::EditRole);
  });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 450);
}

void TfrmPointParametersSettings::btnOKClick()
{
  m_editor.ApplyTo(m_settings);
  accept();
}

// Without a global configuration no dialog opens and the result is the same as for Cancel.
bool EditPointParameterSettings(const TPointParameterGroup *group, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmPointParametersSettings dialog(GlobalCFG->PointParametersDefinitions, group, parent);
  return dialog.exec() == QDialog::Accepted;
}
