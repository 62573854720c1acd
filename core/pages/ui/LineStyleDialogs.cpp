/*
 * Three modal dialogs edit settings held in a TCPT_CFG: the line attributes of the listed
 * channels, the default horizontal line and the flag filter. Each constructor copies the current
 * settings into a model or into widgets, and the configuration is written only in btnOKClick, so
 * Cancel leaves it as it was. The OK button is connected by each dialog to its own btnOKClick,
 * which stores first and accepts afterwards. The Show functions run the dialogs on GlobalCFG and
 * return false without opening anything when it is null.
 */
#include "LineStyleDialogs.h"

#include "GridColumns.h"

#include <algorithm>

#include "LineCells.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "TestSideRecords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Metres in a foot. The line's depth is stored in metres, so 10 ft is kept as 3.048.
constexpr double kFoot = 0.3048;

// Wires Cancel only. The accept role closes nothing by itself here, so the caller must connect the
// returned button or OK has no effect.
QPushButton *OkCancel(QDialog *dialog, QBoxLayout *layout)
{
  auto *buttons = new QDialogButtonBox(dialog);
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return ok;
}

// A copy by value: edits in the grid reach the channel only when StoreLine writes them back.
TLineStylesModel::TLine LineOf(const TLineSettings &line)
{
  return {line.Color(), line.Style(), line.Width()};
}

// The counterpart of LineOf. It assigns colour, style and width and no other attribute of the
// target.
void StoreLine(const TLineStylesModel::TLine &from, TLineSettings &to)
{
  to.SetColor(from.Color);
  to.SetStyle(from.Style);
  to.SetWidth(from.Width);
}

} // namespace

// Graph colors and styles -------------------------------------------------------------------------

TLineStylesModel::TLineStylesModel(TCPT_CFG &cfg, QObject *parent) : QAbstractTableModel(parent)
{
  // Rows keep the raw channel pointers from the configuration, so those channels must stay valid
  // as long as the model is in use. Undefined channels and number 0, whose precision the
  // horizontal line dialog uses for its depth, get no row.
  for (int i = 0; i < cfg.ChannelsSettings.Count(); ++i) {
    TCPTChannelSettings *channel = cfg.ChannelsSettings.Get(i);
    if (channel && channel->Defined && channel->Number > 0)
      m_rows.push_back({channel, channel->GetDisplayString(cdShortcutName, udNone, true),
                        LineOf(channel->Line), LineOf(channel->AltLine)});
  }
}

int TLineStylesModel::rowCount(const QModelIndex &parent) const
{
  // A table has no child rows, so Qt's model contract wants 0 under a valid parent.
  return parent.isValid() ? 0 : int(m_rows.size());
}

int TLineStylesModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : colCount;
}

QVariant TLineStylesModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return {};
  const TRow &row = m_rows[std::size_t(index.row())];
  if (index.column() == colName)
    return role == Qt::DisplayRole ? QVariant(row.Name) : QVariant();
  // Columns 1 to 3 describe the main line and 4 to 6 the alternative one, so the remainder picks
  // the same attribute in both. Column 5, for example, is not below colAltColor (4) and takes
  // AltLine; (5 - 1) % 3 = 1 then selects the style.
  const TLine &line = index.column() < colAltColor ? row.Line : row.AltLine;
  switch ((index.column() - colColor) % 3) {
  case 0:
    return role == Qt::UserRole ? QVariant(ColorFromBGR(line.Color)) : QVariant();
  case 1:
    return role == Qt::UserRole ? QVariant(int(line.Style)) : QVariant();
  default:
    if (role == Qt::UserRole)
      return line.Width;
    // The text is rounded to two decimals, while Qt::UserRole above gives the full value: 0.125
    // stays 0.125 for an editor.
    return role == Qt::DisplayRole ? QVariant(QString::number(line.Width, 'f', 2)) : QVariant();
  }
}

// Changes the row's copy, never the channel. Only Qt::UserRole is accepted, so a write under
// Qt::EditRole, the usual role of Qt's stock delegates, is refused with false.
bool TLineStylesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid() || index.column() == colName || role != Qt::UserRole)
    return false;
  TRow &row = m_rows[std::size_t(index.row())];
  TLine &line = index.column() < colAltColor ? row.Line : row.AltLine;
  switch ((index.column() - colColor) % 3) {
  case 0:
    line.Color = BGRFromColor(value.value<QColor>());
    break;
  case 1:
    // The integer is cast unchecked, so the caller must pass a valid TPenStyle value.
    line.Style = TPenStyle(value.toInt());
    break;
  default:
    // The floor keeps a zero or negative width from being stored: 0.02 becomes 0.05. A value that
    // doesn't convert to a number reads as 0 and also ends at 0.05.
    line.Width = std::max(0.05, value.toDouble());
    break;
  }
  // Attached views learn of the change through this signal; without it the cell would keep its old
  // look until some other repaint.
  emit dataChanged(index, index);
  return true;
}

// Colour cells are not editable, so a double click opens no editor in them and is left to the
// dialog's doubleClicked handler, which shows the colour dialog.
Qt::ItemFlags TLineStylesModel::flags(const QModelIndex &index) const
{
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == colName || index.column() == colColor || index.column() == colAltColor)
    return flags;
  return flags | Qt::ItemIsEditable;
}

QVariant TLineStylesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // The order must follow enum Column, since the section number is the index. A column added to
  // the enum without a caption here would leave a null last entry.
  static const char *captions[colCount] = {"Parameter",
                                           "Line\nColor",
                                           "Line\nStyle",
                                           "Line\nWidth",
                                           "Alternative line\nColor",
                                           "Alternative line\nStyle",
                                           "Alternative line\nWidth"};
  return QString::fromLatin1(captions[section]);
}

TfrmLineSettings::TfrmLineSettings(TCPT_CFG &cfg, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmLineSettings"));
  setWindowTitle(QStringLiteral("Graph colors and styles"));
  auto *layout = new QVBoxLayout(this);
  m_model = new TLineStylesModel(cfg, this);
  m_grid = new QTableView(this);
  m_grid->setObjectName(QStringLiteral("sgLines"));
  m_grid->setModel(m_model);
  using M = TLineStylesModel;
  // The delegate knows what a cell holds only from these column lists. A view doesn't take
  // ownership of its delegate, so the grid is also passed as its parent.
  m_grid->setItemDelegate(new TLineCellDelegate({M::colColor, M::colAltColor}, {M::colStyle, M::colAltStyle},
                                                {M::colWidth, M::colAltWidth}, m_grid));
  m_grid->verticalHeader()->hide();
  // Every column whole at the opening size, the pen styles wide enough to show their patterns.
  ShowAllColumns(m_grid);
  // 105 pixels hold the 99 pixel picture with a small margin; a column that is already wider keeps
  // its width.
  for (const int column : {int(M::colStyle), int(M::colAltStyle)})
    m_grid->setColumnWidth(column, std::max(105, m_grid->columnWidth(column)));
  m_grid->setMinimumWidth(AllColumnsWidth(m_grid));
  layout->addWidget(m_grid);
  connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.column() != M::colColor && index.column() != M::colAltColor)
      return;
    const QColor chosen = QColorDialog::getColor(index.data(Qt::UserRole).value<QColor>(), this,
                                                 QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    // Cancelling the colour dialog returns an invalid colour, and the cell then keeps the one it
    // has.
    if (chosen.isValid())
      m_model->setData(index, chosen, Qt::UserRole);
  });
  m_ok = OkCancel(this, layout);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  resize(760, 500);
}

// Stores each row, edited or not. An untouched width goes back exactly as it was read, even below
// 0.05, because the floor is applied in setData only.
void TfrmLineSettings::btnOKClick()
{
  for (int r = 0; r < m_model->rowCount(); ++r) {
    const TLineStylesModel::TRow &row = m_model->Row(r);
    StoreLine(row.Line, row.Channel->Line);
    StoreLine(row.AltLine, row.Channel->AltLine);
  }
  accept();
}

// Horizontal line ---------------------------------------------------------------------------------

TfrmHorizontalLine::TfrmHorizontalLine(TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg)
{
  setObjectName(QStringLiteral("frmHorizontalLine"));
  setWindowTitle(QStringLiteral("Horizontal line"));
  const TLiniaPozioma &line = cfg.DefaultHorizontalDrawLine;
  // Read once, so the unit on the label and the conversion back in btnOKClick agree for the life
  // of the dialog.
  m_feet = cfg.JednostkaGlebokosci == jStopa;
  auto *layout = new QVBoxLayout(this);
  m_add = new QCheckBox(QStringLiteral("Add horizontal line"), this);
  m_add->setObjectName(QStringLiteral("chkAddLine"));
  layout->addWidget(m_add);
  auto *depthRow = new QHBoxLayout;
  m_depthLabel = new QLabel(
      test.DepthStyle == dsDepth ? QStringLiteral("On depth:") : QStringLiteral("On length:"), this);
  m_value = new QDoubleSpinBox(this);
  m_value->setObjectName(QStringLiteral("edDepth"));
  m_value->setLocale(QLocale::c());
  // Channel number 0 sets the decimals of the depth. Without that channel 2 are used, and a
  // negative precision counts as 0.
  const TCPTChannelSettings *depth = cfg.ChannelsSettings.GetByNumber(0);
  m_value->setDecimals(depth ? std::max(0, depth->Precision) : 2);
  // Decimals and range must be set before the value, because the spin box rounds and clamps what
  // it is given at that moment. With Qt's default upper limit of 99.99 a depth of 120 would be
  // cut.
  m_value->setRange(-1e6, 1e6);
  m_value->setValue(m_feet ? line.Value / kFoot : line.Value);
  // Read back after rounding, for the comparison in btnOKClick. A stored 3 m is 9.8425 ft and
  // shows as 9.84 with two decimals; converting that back would give 2.999232, so an untouched
  // field must be recognised by its rounded value.
  m_shownValue = m_value->value();
  m_unit = new QLabel(m_feet ? QStringLiteral("ft") : QStringLiteral("m"), this);
  depthRow->addWidget(m_depthLabel);
  depthRow->addWidget(m_value);
  depthRow->addWidget(m_unit);
  layout->addLayout(depthRow);

  m_properties = new QGroupBox(QStringLiteral("Line properties:"), this);
  auto *form = new QFormLayout(m_properties);
  m_color = new QPushButton(m_properties);
  m_color->setObjectName(QStringLiteral("btnColor"));
  m_width = new QDoubleSpinBox(m_properties);
  m_width->setObjectName(QStringLiteral("edWidth"));
  m_width->setLocale(QLocale::c());
  m_width->setDecimals(2);
  // A stored width outside 0.01 to 2 is brought into this range when it is set below, and OK
  // stores the shown width.
  m_width->setRange(0.01, 2);
  m_width->setSingleStep(0.05);
  m_width->setValue(line.Line.Width());
  m_visible = new QCheckBox(QStringLiteral("Line visible"), m_properties);
  m_visible->setChecked(line.Line.Visible());
  m_style = new QComboBox(m_properties);
  m_style->setObjectName(QStringLiteral("cbStyle"));
  FillPenStyleBox(m_style);
  // findData returns -1 for a style the box doesn't list. The first item is then selected, and OK
  // stores that one.
  m_style->setCurrentIndex(std::max(0, m_style->findData(int(line.Line.Style()))));
  form->addRow(QStringLiteral("Color:"), m_color);
  form->addRow(QStringLiteral("Width[mm]:"), m_width);
  form->addRow(m_visible);
  form->addRow(QStringLiteral("Style:"), m_style);
  layout->addWidget(m_properties);
  // Needs m_color to exist already, since the colour is also shown on the button.
  SetColor(ColorFromBGR(line.Line.Color()));
  m_add->setChecked(line.Added);

  m_ok = OkCancel(this, layout);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(m_add, &QCheckBox::toggled, this, [this] { updateEnabling(); });
  connect(m_color, &QPushButton::clicked, this, [this] {
    const QColor chosen =
        QColorDialog::getColor(m_chosen, this, QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    if (chosen.isValid())
      SetColor(chosen);
  });
  // The check box got its state before its signal was connected, so the first enabling is done by
  // hand.
  updateEnabling();
}

// Keeps the pending colour and the button's face in step. OK reads m_chosen, not the button.
void TfrmHorizontalLine::SetColor(const QColor &color)
{
  m_chosen = color;
  ShowColorOnButton(m_color, color);
}

// Disabled fields keep their contents, and btnOKClick stores them whether or not the box is
// ticked, so the line's properties survive being switched off.
void TfrmHorizontalLine::updateEnabling()
{
  const bool on = m_add->isChecked();
  m_depthLabel->setEnabled(on);
  m_value->setEnabled(on);
  m_unit->setEnabled(on);
  m_properties->setEnabled(on);
}

void TfrmHorizontalLine::btnOKClick()
{
  TLiniaPozioma &line = m_cfg.DefaultHorizontalDrawLine;
  line.Added = m_add->isChecked();
  // The shown value is rounded: only a value the user changed replaces the stored depth.
  if (m_value->value() != m_shownValue)
    line.Value = m_feet ? m_value->value() * kFoot : m_value->value();
  line.Line.SetColor(BGRFromColor(m_chosen));
  line.Line.SetWidth(m_width->value());
  line.Line.SetVisible(m_visible->isChecked());
  // The item data holds the TPenStyle, so the order of the items in the box doesn't matter.
  line.Line.SetStyle(TPenStyle(m_style->currentData().toInt()));
  accept();
}

// Flags view --------------------------------------------------------------------------------------

TfrmFlagsOptions::TfrmFlagsOptions(TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg)
{
  setObjectName(QStringLiteral("frmFlagsOptions"));
  setWindowTitle(QStringLiteral("Flags view"));
  auto *layout = new QVBoxLayout(this);
  m_grid = new QTableWidget(0, 5, this);
  m_grid->setObjectName(QStringLiteral("sgFlags"));
  m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Depth:"), QStringLiteral("No."),
                                     QStringLiteral("Description:"), QStringLiteral("Type:")});
  m_grid->verticalHeader()->hide();
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Indexed by the integer value of FlagType; a value outside 0 to 2 is shown as "Unknown".
  static const char *types[] = {"Unknown", "User", "System"};
  int running = 0;
  for (int g = 0; g < test.Flagi.Count(); ++g) {
    const TFlagsOnDepth *group = test.Flagi.Get(g);
    for (int f = 0; f < group->Count(); ++f) {
      const TSimpleFlag *flag = group->Get(f);
      const int row = m_grid->rowCount();
      m_grid->insertRow(row);
      const int type = int(flag->FlagType);
      // The running number goes on across the depth groups, while each row repeats its group's
      // depth: groups of 2 and 3 flags give rows 1 to 5.
      const QString cells[5] = {QString::number(++running), QString::number(group->Depth, 'f', 3),
                                QString::number(flag->Number), flag->Description,
                                QString::fromLatin1(type >= 0 && type < 3 ? types[type] : types[0])};
      for (int c = 0; c < 5; ++c)
        m_grid->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
  }
  layout->addWidget(m_grid);
  auto *view = new QGroupBox(QStringLiteral("Flag view"), this);
  auto *viewLayout = new QHBoxLayout(view);
  auto *group = new QButtonGroup(this);
  // The position of each button is cast to TFlagVisible and back, so this order must match the
  // values of that enum.
  const char *captions[4] = {"All", "System", "User", "None"};
  for (int i = 0; i < 4; ++i) {
    m_view[i] = new QRadioButton(QString::fromLatin1(captions[i]), view);
    group->addButton(m_view[i]);
    viewLayout->addWidget(m_view[i]);
  }
  const int shown = int(cfg.ShowFlags);
  // An unknown stored value falls back to "All". One button is thus checked from the start, and
  // btnOKClick finds a choice even when the user touches nothing.
  m_view[shown >= 0 && shown < 4 ? shown : 0]->setChecked(true);
  layout->addWidget(view);
  m_ok = OkCancel(this, layout);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  resize(600, 400);
}

void TfrmFlagsOptions::btnOKClick()
{
  for (int i = 0; i < 4; ++i)
    if (m_view[i]->isChecked())
      m_cfg.ShowFlags = TFlagVisible(i);
  accept();
}

// Show routines -----------------------------------------------------------------------------------

bool ShowLineSettings(QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmLineSettings dialog(*GlobalCFG, parent);
  // exec returns after the dialog is closed. On Accepted, btnOKClick has already written the
  // settings, so the caller can redraw at once.
  return dialog.exec() == QDialog::Accepted;
}

bool ShowHorizontalLine(const TDaneSondowania &test, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmHorizontalLine dialog(*GlobalCFG, test, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool ShowFlagsView(const TDaneSondowania &test, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmFlagsOptions dialog(*GlobalCFG, test, parent);
  return dialog.exec() == QDialog::Accepted;
}
