/*
 * Two dialogs edit settings through grids. The parameter grid is filled from a definition list by
 * SetRow, keeps a typed value behind its cells' text, and is written back by SaveParameters when
 * OK is pressed; ShowParametersSettings then stores the list in the database. The map dialog works
 * on its own list loaded from a file: Choose writes each pick into that list at once, and OK
 * writes the list to the file. In both grids a row carries a raw pointer to the object it shows,
 * so that object has to outlive the row.
 */
#include "ParameterSettings.h"

#include "GridColumns.h"
#include "CPTToBrevand.h"
#include "CPTToBrevandFile.h"
#include "ChannelSettings.h"
#include "DatabaseModule.h"
#include "DictionaryListEditors.h"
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Cells keep their machine value under this role, apart from the text the user sees: a pointer in
// the name cell, a group number, a unit index or a colour. The map grid uses it for its entry
// pointers.
constexpr int ValueRole = Qt::UserRole;
using S = TfrmParametersSettings;

// Numbers as users type them: a decimal point or a decimal comma.
bool readNumber(const QString &text, double &value)
{
  // A comma counts as the decimal mark, never as a thousands separator: "1,5" gives 1.5 and
  // "1,234" gives 1.234, while "1.000,5" becomes "1.000.5" and fails. The C locale keeps the
  // result independent of the user's system, and the finite test turns away "inf" and "nan". The
  // output is written even on failure, so callers must look at the result first.
  bool ok = false;
  value = QLocale::c().toDouble(text.trimmed().replace(',', '.'), &ok);
  return ok && std::isfinite(value);
}

// NaN stands for a value that is not set and shows as an empty cell; SaveParameters turns an empty
// grid step back into NaN.
QString shown(double value)
{
  return std::isnan(value) ? QString() : QString::number(value);
}

// Draws the colour cells and supplies the unit list for the display unit cells; the other columns
// keep the standard text editor. It is a child of the form, so its pointer to the form stays
// valid.
class SettingsDelegate : public QStyledItemDelegate
{
public:
  explicit SettingsDelegate(S *form) : QStyledItemDelegate(form), m_form(form) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // The base call paints background and selection first; drawn after the line, they would cover
    // it.
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != S::colLineColor)
      return;
    const QRect r = option.rect;
    // The view uses one painter for many cells, so the pen must be put back. The sample line is 5
    // wide whatever the line width cell says, and stops 10 short of each side.
    painter->save();
    painter->setPen(QPen(ColorToQColor(TColor(index.data(ValueRole).toUInt())), 5));
    painter->drawLine(r.left() + 10, r.center().y(), r.right() - 10, r.center().y());
    painter->restore();
  }
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    if (index.column() != S::colDisplayUnit)
      return QStyledItemDelegate::createEditor(parent, option, index);
    // The box offers the units of the row's own group, each with its index in the group as data. A
    // row without a group gets an empty box, which setModelData then ignores.
    auto *box = new QComboBox(parent);
    if (const TPropertyDefinition *d = m_form->RowDefinition(index.row()))
      if (const TUnitGroup *group = d->UnitGroup())
        for (int i = 0; i < group->Count(); ++i)
          box->addItem(group->Get(i)->Shortcut, i);
    return box;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    // A stored index of -1 matches no entry, so the first unit is preselected.
    if (auto *box = qobject_cast<QComboBox *>(editor))
      box->setCurrentIndex(std::max(0, box->findData(index.data(ValueRole))));
    else
      QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // Going through the form keeps the stored index and the visible shortcut in step; the base
      // version would write to the cell without updating the index.
      if (box->currentIndex() >= 0)
        m_form->SetDisplayUnit(index.row(), box->currentData().toInt());
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }

private:
  S *m_form;
};

} // namespace

TfrmParametersSettings::TfrmParametersSettings(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Parameter settings"));
  grParameters = new QTableWidget(0, ColumnCount, this);
  grParameters->setHorizontalHeaderLabels({"Parameter name", "Shortcut", "Quantity", "Display unit",
                                           "Minimum", "Maximum", "Grid step", "Precision", "Line color",
                                           "Line width"});
  grParameters->setItemDelegate(new SettingsDelegate(this));
  grParameters->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnCPTToBrevand = new QPushButton(QStringLiteral("Pentara -> Marvento"), this);
  btnEditTranslations = new QPushButton(QStringLiteral("Edit traslations"), this);
  btnUpdateFromCPTConfig = new QPushButton(QStringLiteral("Update from Pentara config file"), this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *row = new QHBoxLayout;
  row->addWidget(btnCPTToBrevand);
  row->addWidget(btnEditTranslations);
  row->addWidget(btnUpdateFromCPTConfig);
  row->addStretch();
  row->addWidget(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(grParameters, 1);
  layout->addLayout(row);
  resize(900, 500);
  // The three handlers are optional and are set by the caller after construction. Calling an empty
  // std::function throws, hence the test before each call.
  connect(btnCPTToBrevand, &QPushButton::clicked, this, [this] {
    if (OnShowMap)
      OnShowMap();
  });
  connect(btnEditTranslations, &QPushButton::clicked, this, [this] {
    if (OnEditTranslations)
      OnEditTranslations();
  });
  connect(btnUpdateFromCPTConfig, &QPushButton::clicked, this, [this] {
    if (OnUpdateFromCPTConfig)
      OnUpdateFromCPTConfig();
  });
  // Colour cells are not editable as text, so a double click opens the colour dialog instead. A
  // cancelled dialog returns an invalid colour and leaves the cell alone.
  connect(grParameters, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
    if (c != colLineColor)
      return;
    const QColor chosen = QColorDialog::getColor(
        ColorToQColor(TColor(EnsureCell(grParameters, r, c)->data(ValueRole).toUInt())), this);
    if (chosen.isValid())
      SetLineColor(r, RGBColor(chosen.red(), chosen.green(), chosen.blue()));
  });
  // The dialog closes only when the whole grid was accepted; after a refusal it stays open with
  // the offending cells selected.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (SaveParameters())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Keeps the list without owning it and rebuilds the grid from it. Null empties the grid: the row
// count is then 0, so the loop never touches the pointer.
void TfrmParametersSettings::SetParameters(TPropertyDefinitions *aParameters)
{
  m_parameters = aParameters;
  // Updating from channels makes sense only for a list that serves CPT data, since
  // UpdateFromChannels adds its definitions with that data type.
  btnUpdateFromCPTConfig->setVisible(aParameters && aParameters->PropertiesFor().Contains(dtCPT));
  grParameters->setRowCount(aParameters ? aParameters->Count() : 0);
  for (int row = 0; row < grParameters->rowCount(); ++row)
    SetRow(row, aParameters->Get(row));
  ShowAllColumns(grParameters);
}

// Null for a row that has no name item yet, so callers have to test the result.
TPropertyDefinition *TfrmParametersSettings::RowDefinition(int aRow) const
{
  const QTableWidgetItem *item = grParameters->item(aRow, colName);
  return item ? static_cast<TPropertyDefinition *>(item->data(ValueRole).value<void *>()) : nullptr;
}

// Compares pointers, not IDs or names; -1 when the definition has no row.
int TfrmParametersSettings::FindRow(const TPropertyDefinition *aDefinition) const
{
  for (int row = 0; row < grParameters->rowCount(); ++row)
    if (RowDefinition(row) == aDefinition)
      return row;
  return -1;
}

// Fills a row from its definition, creating cells as needed. SaveParameters reads these cells
// without null checks, so a column it uses must be filled here too.
void TfrmParametersSettings::SetRow(int aRow, TPropertyDefinition *d)
{
  EnsureCell(grParameters, aRow, colName)->setData(ValueRole, QVariant::fromValue<void *>(d));
  EnsureCell(grParameters, aRow, colName)->setText(d->DefaultName());
  EnsureCell(grParameters, aRow, colShortcut)->setText(d->DefaultShortcut());
  QTableWidgetItem *quantity = EnsureCell(grParameters, aRow, colQuantity);
  quantity->setText(d->UnitGroup() ? d->UnitGroup()->Name : QString());
  // The group travels as its number, which SaveParameters turns back into a group. The cell is
  // locked because typed text would not change that number.
  quantity->setData(ValueRole, GetUnitGroupNumber(d->UnitGroup()));
  quantity->setFlags(quantity->flags() & ~Qt::ItemIsEditable);
  // Finds the unit's position by pointer within its group. It stays -1 without a group or when the
  // unit is not in it, and SaveParameters refuses such a row.
  int unitIndex = -1;
  if (d->UnitGroup())
    for (int i = 0; i < d->UnitGroup()->Count(); ++i)
      if (d->UnitGroup()->Get(i) == d->DisplayUnit())
        unitIndex = i;
  EnsureCell(grParameters, aRow, colDisplayUnit)->setData(ValueRole, unitIndex);
  EnsureCell(grParameters, aRow, colDisplayUnit)
      ->setText(d->DisplayUnit() ? d->DisplayUnit()->Shortcut : QString());
  // Definitions hold limits and grid step in base units, while the grid shows them in the display
  // unit; SaveParameters converts them back.
  EnsureCell(grParameters, aRow, colMinimum)->setText(shown(d->BaseValueToDisplayValue(d->Minimum())));
  EnsureCell(grParameters, aRow, colMaximum)->setText(shown(d->BaseValueToDisplayValue(d->Maximum())));
  EnsureCell(grParameters, aRow, colGridStep)->setText(shown(d->BaseValueToDisplayValue(d->GridStep())));
  EnsureCell(grParameters, aRow, colPrecision)->setText(QString::number(d->Precision()));
  SetLineColor(aRow, unsigned(d->LineSettings().Color()));
  EnsureCell(grParameters, aRow, colLineWidth)->setText(QString::number(d->LineSettings().Width()));
}

// Only the unit cell changes. The texts for minimum, maximum and grid step stay as they are, and
// SaveParameters reads them in the unit chosen here. Without a matching unit the index becomes -1
// and the text empty.
void TfrmParametersSettings::SetDisplayUnit(int aRow, int aUnitIndex)
{
  const TPropertyDefinition *d = RowDefinition(aRow);
  const TUnitDefinition *unit = d && d->UnitGroup() ? d->UnitGroup()->Get(aUnitIndex) : nullptr;
  EnsureCell(grParameters, aRow, colDisplayUnit)->setData(ValueRole, unit ? aUnitIndex : -1);
  EnsureCell(grParameters, aRow, colDisplayUnit)->setText(unit ? unit->Shortcut : QString());
}

// The colour lives only under the value role and the delegate draws it. Clearing the editable flag
// keeps a double click from opening a text editor beside the colour dialog.
void TfrmParametersSettings::SetLineColor(int aRow, unsigned aColor)
{
  QTableWidgetItem *item = EnsureCell(grParameters, aRow, colLineColor);
  item->setData(ValueRole, aColor);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

// Works in two passes: the first checks the rows and the second writes them. A mistake in the last
// row therefore leaves the definitions of the earlier rows unchanged.
bool TfrmParametersSettings::SaveParameters()
{
  // Selects the columns at fault, with the first one current, and puts the parameter name into the
  // message. It returns false so that a check can refuse and leave in one statement.
  const auto refuse = [this](int row, std::initializer_list<int> columns, const QString &message) {
    grParameters->clearSelection();
    grParameters->setCurrentCell(row, *columns.begin());
    for (int c : columns)
      grParameters->item(row, c)->setSelected(true);
    grParameters->setFocus();
    ui::showMessage(message.arg(grParameters->item(row, colName)->text()));
    return false;
  };
  const auto text = [this](int row, int column) { return grParameters->item(row, column)->text(); };
  for (int row = 0; row < grParameters->rowCount(); ++row) {
    const TPropertyDefinition *d = RowDefinition(row);
    const TUnitGroup *group = UnitGroup(grParameters->item(row, colQuantity)->data(ValueRole).toInt());
    if (!d || !group)
      return refuse(row, {colQuantity}, QStringLiteral("Quantity for parameter \"%1\" is incorrect"));
    if (!group->Get(grParameters->item(row, colDisplayUnit)->data(ValueRole).toInt()) ||
        grParameters->item(row, colDisplayUnit)->data(ValueRole).toInt() < 0)
      return refuse(row, {colDisplayUnit}, QStringLiteral("Display unit for parameter \"%1\" is incorrect"));
    double minimum = 0, maximum = 0, width = 0;
    if (!readNumber(text(row, colMinimum), minimum))
      return refuse(row, {colMinimum}, QStringLiteral("Minimum for parameter \"%1\" is incorrect"));
    if (!readNumber(text(row, colMaximum), maximum))
      return refuse(row, {colMaximum}, QStringLiteral("Maximum for parameter \"%1\" is incorrect"));
    // Equal limits are refused as well: 5 and 5 fail, 5 and 5.1 pass. Both numbers are in the same
    // display unit, so they can be compared before conversion.
    if (!(maximum > minimum))
      return refuse(row, {colMinimum, colMaximum},
                    QStringLiteral("Minimum and maximum settings for parameter \"%1\" are incorrect"));
    // Whole numbers from 0 up: "2" passes, while "2.5", "-1" and an empty cell are refused.
    bool precisionOK = false;
    const int precision = text(row, colPrecision).trimmed().toInt(&precisionOK);
    if (!precisionOK || precision < 0)
      return refuse(row, {colPrecision}, QStringLiteral("Precision for parameter \"%1\" is incorrect"));
    // Fractions such as "0,5" are fine, but a width of 0 is refused.
    if (!readNumber(text(row, colLineWidth), width) || !(width > 0))
      return refuse(row, {colLineWidth}, QStringLiteral("Line width for parameter \"%1\" is incorrect"));
  }
  // Rows reach this pass only after the checks above, so the definition, group and unit are known
  // to exist and the results of most number reads need no test.
  for (int row = 0; row < grParameters->rowCount(); ++row) {
    TPropertyDefinition *d = RowDefinition(row);
    const TUnitGroup *group = UnitGroup(grParameters->item(row, colQuantity)->data(ValueRole).toInt());
    d->SetDefaultName(text(row, colName));
    d->SetDefaultShortcut(text(row, colShortcut));
    // Group and display unit go in before the numbers, because the conversions below are made by
    // the definition itself and must use the unit chosen in the grid.
    d->SetUnitGroup(group);
    d->SetDisplayUnit(group->Get(grParameters->item(row, colDisplayUnit)->data(ValueRole).toInt()));
    double value = 0;
    readNumber(text(row, colMinimum), value);
    d->SetMinimum(d->DisplayValueToBaseValue(value));
    readNumber(text(row, colMaximum), value);
    d->SetMaximum(d->DisplayValueToBaseValue(value));
    // The grid step is optional and is not checked in the first pass: an empty or unreadable text
    // is stored as NaN.
    d->SetGridStep(readNumber(text(row, colGridStep), value) ? d->DisplayValueToBaseValue(value) : NAN);
    d->SetPrecision(text(row, colPrecision).trimmed().toInt());
    d->LineSettings().SetColor(TColor(grParameters->item(row, colLineColor)->data(ValueRole).toUInt()));
    readNumber(text(row, colLineWidth), value);
    d->LineSettings().SetWidth(value);
  }
  return true;
}

// Brings the list in line with the channels in two steps: report definitions without a channel,
// then add or refresh one definition for each defined channel. A channel's number serves as the
// property ID. The list changes at once, while the database waits for the caller to save.
void TfrmParametersSettings::UpdateFromChannels(const TCPTChannelList &aChannels, TdbModule &aModule)
{
  if (!m_parameters)
    return;
  // Stored tests may still hold values of a definition the channels lack, so none is removed here.
  for (int i = m_parameters->Count() - 1; i >= 0; --i) {
    const TPropertyDefinition *d = m_parameters->Get(i);
    if (aChannels.GetByNumber(d->PropertyID()))
      continue;
    ui::showMessage(
        QStringLiteral(
            "Definition of parameter \"%1\" should be removed because is not defined in Pentara config file")
            .arg(d->DefaultName()));
    QStringList tests;
    // The database is asked only to decide whether the user also hears that the definition is in
    // use.
    if (!aModule.CanDeleteCPTParameterDefinition(d, &tests))
      ui::showMessage(QStringLiteral("Definition of parameter \"%1\" cannot be removed because is in use")
                          .arg(d->DefaultName()));
  }
  for (int i = 0; i < aChannels.Count(); ++i) {
    const TCPTChannelSettings *channel = aChannels.Get(i);
    if (!channel->Defined)
      continue;
    // A channel may name no known group; the definition then gets neither group nor display unit,
    // and SaveParameters will refuse the row until it has both.
    const TUnitGroup *group = UnitGroup(channel->UnitGroup());
    TPropertyDefinition *d = m_parameters->AddItem(
        channel->Number, channel->Name, channel->Shortcut, lptNumber, true, TDBDataTypes{dtCPT}, group,
        group ? group->Get(channel->DisplayUnit()) : nullptr, channel->Minimum, channel->Maximum,
        channel->Step, channel->Precision);
    // The symbol's shape, size and fill are the same for each channel; its colour follows the
    // channel's line.
    d->SetDisplaySymbol(6);
    d->SetSymbolColor(channel->Line.Color());
    d->SetSymbolSize(1);
    d->SetSymbolFilled(false);
    d->LineSettings().SetColor(channel->Line.Color());
    d->LineSettings().SetWidth(channel->Line.Width());
    d->LineSettings().SetVisible(channel->Line.Visible());
    // A definition already in the grid is refreshed in place, replacing unsaved edits in that row;
    // a new one gets a row at the end.
    int row = FindRow(d);
    if (row < 0) {
      row = grParameters->rowCount();
      grParameters->setRowCount(row + 1);
    }
    SetRow(row, d);
  }
}

// True only when the user pressed OK and the database accepted the list. A null list, Cancel and a
// failed store all give false. The handlers capture references to locals, which is sound because
// they run only inside exec().
bool ShowParametersSettings(TdbModule &aModule, TPropertyDefinitions *aParameters,
                            std::function<void()> aShowMap, const TCPTChannelList *aChannels, QWidget *parent)
{
  if (!aParameters)
    return false;
  TfrmParametersSettings dialog(parent);
  dialog.OnShowMap = std::move(aShowMap);
  // Tests the dialog's member, since the parameter was moved from on the line above.
  dialog.btnCPTToBrevand->setVisible(bool(dialog.OnShowMap));
  // The translations dialog works on the stored rows, so the edits are stored first; a store that
  // fails stops here silently, and the reload brings the translations back into the list.
  dialog.OnEditTranslations = [&aModule, aParameters, &dialog] {
    if (ui::ask(QStringLiteral("To continue parameters must be saved into database"), ui::Ok | ui::Cancel,
                ui::MessageKind::Information) != ui::Ok)
      return;
    // The grid is checked and applied first; if a row is refused, nothing is sent to the database
    // and the translations dialog does not open.
    if (!dialog.SaveParameters() || !aModule.SaveParameters(aParameters, dbSaveBasicOnly))
      return;
    ShowParameterTranslations(aModule, aParameters, &dialog);
    aModule.LoadParameters(aParameters);
  };
  if (aChannels)
    dialog.OnUpdateFromCPTConfig = [&aModule, aChannels, &dialog] {
      dialog.UpdateFromChannels(*aChannels, aModule);
    };
  dialog.SetParameters(aParameters);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (!aModule.SaveParameters(aParameters, dbSaveBasicOnly)) {
    ui::showError(QStringLiteral("An error occured during saving parameters into database"));
    return false;
  }
  return true;
}

// The CPT map --------------------------------------------------------------------------------------------

namespace
{
// Null is the "no mapping" choice and gets an empty caption.
QString offeredCaption(const TPropertyDefinition *d)
{
  return d ? d->GetPropertyDisplayName(cdShortcutName, true, udShort) : QString();
}
} // namespace

// Loads the map from the file and works out once which layer parameters can be chosen. FillGrid
// comes last because it needs the map, the offered list and the widgets.
TfrmCPTToBrevand::TfrmCPTToBrevand(const TPropertyDefinitions &aLayerProperties,
                                   const TFavoriteList &aFavorites, const QString &aMapFile, QWidget *parent)
    : QDialog(parent), m_layerProperties(aLayerProperties), m_map(std::make_unique<TCPTToBrevandList>()),
      m_mapFile(aMapFile)
{
  setWindowTitle(QStringLiteral("Pentara -> Marvento"));
  LoadCPTToBrevandMap(*m_map, m_mapFile);
  // The null entry goes first, so that index 0 of each box means "not mapped"; Choose falls back
  // on that index.
  m_offered.push_back(nullptr);
  for (int i = 0; i < aLayerProperties.Count(); ++i) {
    const TPropertyDefinition *d = aLayerProperties.Get(i);
    // Offered are numeric layer parameters that are favourites and have an ID above 3: a favourite
    // with ID 4 is listed, one with ID 3 is not.
    if (d->PropertyType() == lptNumber && d->ValidFor().Contains(dtLayers) &&
        aFavorites.IsFavorite(d->PropertyID()) && d->PropertyID() > 3)
      m_offered.push_back(d);
  }
  edFilter = new QLineEdit(this);
  edFilter->setPlaceholderText(QStringLiteral("Filter CPT parameters"));
  grMap = new QTableWidget(0, 2, this);
  grMap->setHorizontalHeaderLabels({"Pentara parameter", "Marvento parameter"});
  grMap->setColumnWidth(0, 300);
  grMap->setColumnWidth(1, 300);
  grMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(edFilter);
  layout->addWidget(grMap, 1);
  layout->addWidget(buttons);
  resize(680, 600);
  connect(edFilter, &QLineEdit::textChanged, this, &TfrmCPTToBrevand::FillGrid);
  // After a failed write the dialog stays open with the choices kept, so the user can try again or
  // cancel.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (SaveMap())
      accept();
    else
      ui::showError(QStringLiteral("Cannot write \"%1\"").arg(m_mapFile));
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  FillGrid();
}

// Defined where the map's type is complete, as deleting it through the smart pointer requires.
TfrmCPTToBrevand::~TfrmCPTToBrevand() = default;

// Rebuilds the rows on each change of the filter. Nothing chosen is lost, because Choose has
// already put it in the map, and filtered-out entries remain there and are saved too.
void TfrmCPTToBrevand::FillGrid()
{
  // Removing the rows also deletes their items and combo boxes, and with the boxes the connections
  // that hold old row numbers.
  grMap->setRowCount(0);
  const QString filter = edFilter->text();
  for (int i = 0; i < m_map->Count(); ++i) {
    TCPTToBrevand *entry = m_map->Get(i);
    if (!entry->CPTPar())
      continue;
    const QString label = entry->CPTName();
    if (!filter.isEmpty() && !label.contains(filter, Qt::CaseInsensitive))
      continue;
    const int row = grMap->rowCount();
    grMap->insertRow(row);
    auto *cpt = new QTableWidgetItem(label);
    cpt->setData(ValueRole, QVariant::fromValue<void *>(entry));
    grMap->setItem(row, 0, cpt);
    // An ID of -1 means not mapped. An ID without a definition also shows as the empty choice, but
    // the entry keeps it until the user picks something.
    const TPropertyDefinition *mapped =
        entry->BrevandID == -1 ? nullptr : m_layerProperties.GetPropertyByID(entry->BrevandID);
    auto *box = new QComboBox(grMap);
    for (const TPropertyDefinition *d : m_offered)
      box->addItem(offeredCaption(d), d ? d->PropertyID() : -1);
    const int at = box->findData(mapped ? mapped->PropertyID() : -1);
    if (at >= 0) {
      box->setCurrentIndex(at);
    } else if (mapped) {
      // A mapping to a parameter that is not offered stays as it is and is shown.
      box->addItem(offeredCaption(mapped), mapped->PropertyID());
      box->setCurrentIndex(box->count() - 1);
    }
    grMap->setCellWidget(row, 1, box);
    // The activated signal comes only from a user's pick, so setting the index in code does not
    // call Choose again. The captured row number stays right because rows are only appended until
    // the next rebuild.
    connect(box, &QComboBox::activated, this, [this, box, row] { Choose(row, box->currentData().toInt()); });
  }
}

// Serves both a pick in the box and the Delete key, so it sets the box as well as the entry. With
// -1 the box returns to its empty first choice.
void TfrmCPTToBrevand::Choose(int aRow, int aPropertyID)
{
  auto *entry = static_cast<TCPTToBrevand *>(grMap->item(aRow, 0)->data(ValueRole).value<void *>());
  entry->BrevandID = aPropertyID;
  if (auto *box = qobject_cast<QComboBox *>(grMap->cellWidget(aRow, 1)))
    box->setCurrentIndex(std::max(0, box->findData(aPropertyID)));
}

// Delete in the second column clears the mapping of the current row. Other keys go to the base
// class, which keeps Escape and Enter working.
void TfrmCPTToBrevand::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Delete && grMap->currentColumn() == 1 && grMap->currentRow() >= 0) {
    Choose(grMap->currentRow(), -1);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfrmCPTToBrevand::SaveMap()
{
  return SaveCPTToBrevandMap(*m_map, m_mapFile);
}

// The dialog edits a separate list, so the one in use is touched only after OK, and only if the
// caller passed one. It is then rebuilt: defaults first, the saved file after them.
void ShowCPTToBrevandMap(const TPropertyDefinitions &aLayerProperties, const TFavoriteList &aFavorites,
                         const QString &aMapFile, TCPTToBrevandList *aInUse, QWidget *parent)
{
  TfrmCPTToBrevand dialog(aLayerProperties, aFavorites, aMapFile, parent);
  if (dialog.exec() != QDialog::Accepted || !aInUse)
    return;
  aInUse->CreateDefaults();
  LoadCPTToBrevandMap(*aInUse, aMapFile);
}
