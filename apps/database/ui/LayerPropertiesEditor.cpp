/*
 * Shows the favourite properties of one layer as grid rows and writes edited rows back to the
 * layer. The host calls SetSources, then Initialize to build the rows, SetLayerProperties to bind
 * a layer and SaveLayer to store it. Cells carry the links under ObjectRole: the name cell its
 * definition, the value cell the layer's property or null, the Dict cell the dictionary entry ID
 * or -1. Typed values stay in the grid until SaveProperty moves them to the property. m_filling
 * marks writes made by the code, which valueTyped must not pass on to the roof and floor edits.
 */
#include "LayerPropertiesEditor.h"

#include "BrevandSession.h"
#include "CharacteristicParameters.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "LayerCharacteristicValue.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace
{

constexpr int kRoofPropertyID = 2;
constexpr int kFloorPropertyID = 3;

// The value column's editor follows the row's property type; a dictionary value chosen in it is
// kept as the dictionary column's object.
class TValueDelegate : public QStyledItemDelegate
{
public:
  // Takes a reference to the frame's pointer, not its value: the frame creates the delegate before
  // SetSources supplies the list.
  TValueDelegate(TframeLayerProperties *aFrame, const TDBDictionaryList *const &aDictionaries)
      : QStyledItemDelegate(aFrame), m_frame(aFrame), m_dictionaries(aDictionaries)
  {
  }

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    const TPropertyDefinition *definition = m_frame->Definition(index.row());
    if (!definition || definition->PropertyType() != lptDictionary)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    // The first entry lets the user clear the value; -1 is the mark for no entry, which
    // SaveProperty passes on as the ID.
    combo->addItem(QString(), -1);
    if (const TDBDictionary *dictionary =
            m_dictionaries ? m_dictionaries->GetByID(definition->PropertyID()) : nullptr) {
      std::vector<TDictionaryListEntry> entries;
      dictionary->FillList(&entries, false);
      for (const TDictionaryListEntry &entry : entries)
        combo->addItem(entry.Text, entry.ID);
    }
    return combo;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      const int id = m_frame->Grid()
                         ->item(index.row(), TframeLayerProperties::colDict)
                         ->data(TframeLayerProperties::ObjectRole)
                         .toInt();
      combo->setCurrentIndex(std::max(0, combo->findData(id)));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    // For a dictionary row the ID is what gets saved and the text is only for show. Both must
    // change together, or the row would show one entry and save another.
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
      m_frame->Grid()
          ->item(index.row(), TframeLayerProperties::colDict)
          ->setData(TframeLayerProperties::ObjectRole, combo->currentData().toInt());
      model->setData(index, combo->currentText());
      return;
    }
    // Only a real change of the number raises the question about the value's source. The text is
    // read again after the base class has written it, and ValidateNumber may put the old one back.
    const QString before = index.data().toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    const TPropertyDefinition *definition = m_frame->Definition(index.row());
    if (definition && definition->PropertyType() == lptNumber && index.data().toString() != before)
      m_frame->ValidateNumber(index.row());
  }

private:
  TframeLayerProperties *m_frame;
  const TDBDictionaryList *const &m_dictionaries; // follows the frame's sources
};

// Pointers travel through the cell as integers without their type, so object must be asked for the
// type that was stored: definitions in colName, layer properties in colValue. Null survives the
// round trip.
template <class T> QVariant pointer(T *p)
{
  return QVariant::fromValue(reinterpret_cast<quintptr>(p));
}

template <class T> T *object(const QTableWidgetItem *item)
{
  return item ? reinterpret_cast<T *>(item->data(TframeLayerProperties::ObjectRole).value<quintptr>())
              : nullptr;
}

// Numbers are typed with "." whatever the locale; anything else is missing.
double typedNumber(const QString &text)
{
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok ? value : std::nan("");
}

} // namespace

TframeLayerProperties::TframeLayerProperties(QWidget *parent) : QWidget(parent)
{
  setObjectName("frameLayerProperties");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_grid = new QTableWidget(0, 4, this);
  m_grid->setObjectName("sgLayerProperties");
  m_grid->setHorizontalHeaderLabels({"Property name:", "Property / characteristic value:", "Dict", "CPV"});
  m_grid->horizontalHeaderItem(colCPV)->setToolTip("Characteristic layer property value");
  m_grid->horizontalHeader()->setSectionResizeMode(colValue, QHeaderView::Stretch);
  m_grid->setColumnWidth(colDict, 30);
  m_grid->setColumnWidth(colCPV, 30);
  m_grid->verticalHeader()->hide();
  m_grid->setItemDelegateForColumn(colValue, new TValueDelegate(this, m_dictionaries));
  layout->addWidget(m_grid);
  OnCharacteristicValue = [this](TLayer *aLayer, TLayerProperty *aProperty) {
    return ShowLayerCharacteristicValue(aLayer, aProperty, this);
  };
  connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { valueTyped(item); });
  connect(m_grid, &QTableWidget::currentCellChanged, this,
          [this](int row) { m_selectedDefinition = Definition(row); });
}

// Only keeps the pointers, so the sources must outlive the frame's use of them. The rows follow at
// the next UpdatePropertyList.
void TframeLayerProperties::SetSources(const TFavoriteList *aFavorites, TPropertyDefinitions *aDefinitions,
                                       const TDBDictionaryList *aDictionaries)
{
  m_favorites = aFavorites;
  m_definitions = aDefinitions;
  m_dictionaries = aDictionaries;
}

// The pictures are scaled into copies, while the two line edits are kept as pointers and must live
// as long as rows can be typed in. A missing picture makes rowButton show "...".
void TframeLayerProperties::Initialize(const QPixmap *aButtonBMP, QLineEdit *aRoofEdit, QLineEdit *aFloorEdit,
                                       const QPixmap *aLCVButtonBMP)
{
  auto picture = [](const QPixmap *source) {
    return source && !source->isNull() ? source->scaled(16, 16) : QPixmap();
  };
  m_buttonBMP = picture(aButtonBMP);
  m_lcvButtonBMP = picture(aLCVButtonBMP);
  m_roofEdit = aRoofEdit;
  m_floorEdit = aFloorEdit;
  m_selectedDefinition = nullptr;
  m_selectedMeanMethod = mvMean;
  UpdatePropertyList();
}

// The row number is fixed in the connection. That holds because rows are not moved or inserted:
// UpdatePropertyList drops them all, buttons included, and builds new ones.
QToolButton *TframeLayerProperties::rowButton(int aRow, const QPixmap &aPicture,
                                              void (TframeLayerProperties::*aAction)(int))
{
  auto *button = new QToolButton(m_grid);
  button->setFixedSize(18, 18);
  if (!aPicture.isNull())
    button->setIcon(aPicture);
  else
    button->setText("...");
  connect(button, &QToolButton::clicked, this, [this, aRow, aAction] { (this->*aAction)(aRow); });
  return button;
}

// Rebuilds the rows blank and unbound, so SetLayerProperties has to follow before a layer is shown
// or saved.
void TframeLayerProperties::UpdatePropertyList()
{
  m_filling = true;
  m_grid->setRowCount(0);
  std::vector<TPropertyDefinition *> rows;
  // An ID without a definition gets no row: favourites 5, 9 and 12 with none for 9 become rows 0
  // and 1. RowOf finds a property's row; its place among the favourites doesn't.
  if (m_favorites && m_definitions)
    for (int id : m_favorites->Items())
      if (TPropertyDefinition *definition = m_definitions->GetPropertyByID(id))
        rows.push_back(definition);
  m_grid->setRowCount(int(rows.size()));
  for (int row = 0; row < int(rows.size()); ++row) {
    TPropertyDefinition *definition = rows[std::size_t(row)];
    auto *name = new QTableWidgetItem(definition->Name());
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setData(ObjectRole, pointer(definition));
    m_grid->setItem(row, colName, name);
    auto *value = new QTableWidgetItem;
    value->setData(ObjectRole, pointer<TLayerProperty>(nullptr));
    m_grid->setItem(row, colValue, value);
    auto *dict = new QTableWidgetItem;
    dict->setFlags(dict->flags() & ~Qt::ItemIsEditable);
    dict->setData(ObjectRole, -1);
    m_grid->setItem(row, colDict, dict);
    auto *cpv = new QTableWidgetItem;
    cpv->setFlags(cpv->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, colCPV, cpv);
    const bool numeric = definition->PropertyType() == lptNumber;
    // Only numeric rows have a characteristic value; the others show it greyed.
    cpv->setBackground(numeric ? QColor(Qt::white) : QColor(Qt::lightGray));
    if (numeric)
      m_grid->setCellWidget(row, colCPV,
                            rowButton(row, m_lcvButtonBMP, &TframeLayerProperties::EditCharacteristicValue));
    else if (definition->PropertyType() == lptDictionary) {
      // Whether the button works is settled here, so OnEditDictionary must be set before the rows
      // are built.
      QToolButton *edit = rowButton(row, m_buttonBMP, &TframeLayerProperties::EditDictionary);
      edit->setEnabled(OnEditDictionary != nullptr); // no value editor given: nothing to open
      m_grid->setCellWidget(row, colDict, edit);
    }
  }
  m_filling = false;
}

// Null for a row out of range, such as the -1 of an empty selection. Definition and Property pass
// that on as null; setProperty and setDictionaryID need an existing row.
QTableWidgetItem *TframeLayerProperties::cell(int aRow, int aColumn) const
{
  return aRow >= 0 && aRow < m_grid->rowCount() ? m_grid->item(aRow, aColumn) : nullptr;
}

TPropertyDefinition *TframeLayerProperties::Definition(int aRow) const
{
  return object<TPropertyDefinition>(cell(aRow, colName));
}

TLayerProperty *TframeLayerProperties::Property(int aRow) const
{
  return object<TLayerProperty>(cell(aRow, colValue));
}

int TframeLayerProperties::RowOf(int aPropertyID) const
{
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (const TPropertyDefinition *definition = Definition(row);
        definition && definition->PropertyID() == aPropertyID)
      return row;
  return -1;
}

void TframeLayerProperties::setProperty(int aRow, TLayerProperty *aProperty)
{
  // Not typing: the roof and floor edits must not hear of it.
  const bool filling = std::exchange(m_filling, true);
  cell(aRow, colValue)->setData(ObjectRole, pointer(aProperty));
  // Back to the former state, not to false: UpdateLayerPropertyValue calls this while filling and
  // writes the text right after, which would otherwise count as typing.
  m_filling = filling;
}

void TframeLayerProperties::setDictionaryID(int aRow, int aID)
{
  cell(aRow, colDict)->setData(ObjectRole, aID);
}

// Replaces the shown layer and drops text that hasn't been saved, so SaveLayer has to come first.
// All rows are blanked because a property the new layer lacks gets no update below. Null leaves
// the grid blank and makes saving fail.
void TframeLayerProperties::SetLayerProperties(TLayerProperties *aLayerProperties)
{
  m_filling = true;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    cell(row, colValue)->setText(QString());
    setProperty(row, nullptr);
    setDictionaryID(row, -1);
  }
  m_filling = false;
  m_layerProperties = aLayerProperties;
  if (!m_layerProperties)
    return;
  for (int i = 0; i < m_layerProperties->Count(); ++i)
    UpdateLayerPropertyValue(m_layerProperties->Get(i));
  m_selectedDefinition = Definition(m_grid->currentRow());
}

// Binds a property to the first row with its ID and shows it. A property outside the favourites
// finds no row and is skipped, so saving leaves it alone.
void TframeLayerProperties::UpdateLayerPropertyValue(TLayerProperty *aLayerProperty)
{
  if (!aLayerProperty)
    return;
  for (int row = 0; row < m_grid->rowCount(); ++row) {
    const TPropertyDefinition *definition = Definition(row);
    if (!definition) {
      ui::showError(QString("Layer property definition is empty. Row number: %1").arg(row));
      continue;
    }
    if (definition->PropertyID() != aLayerProperty->PropertyID())
      continue;
    m_filling = true;
    setProperty(row, aLayerProperty);
    cell(row, colValue)->setText(aLayerProperty->GetAsText(cdName));
    if (definition->PropertyType() == lptDictionary)
      setDictionaryID(row, aLayerProperty->DbID());
    m_filling = false;
    return;
  }
}

void TframeLayerProperties::UpdateDescriptions()
{
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (const TPropertyDefinition *definition = Definition(row))
      cell(row, colName)->setText(definition->GetPropertyDisplayName(cdNameShortcut, true, udShort));
}

// Stops at the first row that can't be saved; the rows above it have been stored by then.
bool TframeLayerProperties::SaveLayer()
{
  if (!m_layerProperties)
    return false;
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (!SaveProperty(row, false))
      return false;
  return true;
}

// Moves one row's cell into its property and keeps empty properties out of the layer. A held
// property with a value stays, a held one now empty is removed, a new one with a value is added,
// and a new one without is dropped. aShowMessages only makes the steps visible.
bool TframeLayerProperties::SaveProperty(int aRow, bool aShowMessages)
{
  auto step = [aShowMessages](const QString &text) {
    if (aShowMessages)
      ui::showMessage(text);
  };
  TPropertyDefinition *definition = Definition(aRow);
  if (!definition || !m_layerProperties) {
    step(QString("Property definitions is missing. Row number: %1").arg(aRow));
    return false;
  }
  TLayerProperty *held = Property(aRow);
  // A row without a property works on a stand-alone one that joins the layer only when it has a
  // value.
  std::unique_ptr<TLayerProperty> created;
  if (!held) {
    step(QString("Property is empty - creating PropID=%1").arg(definition->PropertyID()));
    created = std::make_unique<TLayerProperty>(
        definition, m_dictionaries,
        m_layerProperties->Parent ? m_layerProperties->Parent->SoilStandards : nullptr);
  } else
    step(QString("Property exists - value %1").arg(held->GetAsText(cdName)));
  TLayerProperty *property = held ? held : created.get();
  const QString text = cell(aRow, colValue)->text();
  switch (definition->PropertyType()) {
  case lptText:
    property->TextValue = text;
    break;
  case lptNumber:
    // The cell shows the value rounded to the definition's precision; an untouched cell must
    // not round the stored value.
    if (!held || text != held->GetAsText(cdName))
      property->SetFloatValue(typedNumber(text));
    break;
  case lptDictionary:
    property->SetDbID(cell(aRow, colDict)->data(ObjectRole).toInt());
    break;
  case lptDictionaryArray:
    break; // several entries are not edited in this grid
  }
  // For roof and floor a missing number is a failure, not an empty property to remove; returning
  // early keeps the removal below from taking it off the list.
  const int id = definition->PropertyID();
  if ((id == kRoofPropertyID || id == kFloorPropertyID) && std::isnan(property->NativeValue))
    return false;
  const bool empty = property->GetAsText(cdName).isEmpty();
  if (created) {
    if (!empty) {
      step("Property not exists on list but not empty - add to list");
      TLayerProperty *added = m_layerProperties->AddProperty(id);
      added->Assign(created.get());
      setProperty(aRow, added);
    } else
      step("Property not exists on list but empty - free");
  } else if (empty) {
    step("Property on list but empty - removing from list");
    // The row must forget the removed property, or the next save would write to it.
    m_layerProperties->Remove(held);
    setProperty(aRow, nullptr);
  }
  return true;
}

void TframeLayerProperties::valueTyped(QTableWidgetItem *aItem)
{
  if (m_filling || !aItem || aItem->column() != colValue)
    return;
  const TPropertyDefinition *definition = Definition(aItem->row());
  if (!definition)
    return;
  // The roof and floor rows stand for the host's edits; setting the text runs their change handlers.
  QLineEdit *edit = definition->PropertyID() == kRoofPropertyID    ? m_roofEdit
                    : definition->PropertyID() == kFloorPropertyID ? m_floorEdit
                                                                   : nullptr;
  if (edit)
    edit->setText(aItem->text());
}

// True lets the typed number stand. The mode changes at once, but the number itself waits for
// SaveProperty, which is why a refusal can take the old text back from the property.
bool TframeLayerProperties::ValidateNumber(int aRow)
{
  TLayerProperty *property = Property(aRow);
  if (!property || property->CharacteristicValueMode == csUserValue)
    return true;
  if (ui::confirm("Current value source will be set to \"user value\". Would you like to continue?")) {
    property->CharacteristicValueMode = csUserValue;
    return true;
  }
  m_filling = true;
  cell(aRow, colValue)->setText(property->GetAsText(cdName));
  m_filling = false;
  return false;
}

void TframeLayerProperties::EditDictionary(int aRow)
{
  const TPropertyDefinition *definition = Definition(aRow);
  if (!definition || !OnEditDictionary || !OnEditDictionary(definition->PropertyID()))
    return;
  // Moving off the cell closes an open editor before the cell is refilled.
  m_grid->setCurrentCell(aRow, colName);
  // The cell keeps the value it held when the edited dictionary still has it.
  const TDBDictionary *dictionary =
      m_dictionaries ? m_dictionaries->GetByID(definition->PropertyID()) : nullptr;
  // An entry that was renamed shows its new name; one that was deleted leaves the cell blank with
  // ID -1. The property isn't touched until the row is saved.
  const int id = cell(aRow, colDict)->data(ObjectRole).toInt();
  const TDictionaryValue *entry = dictionary && id >= 0 ? dictionary->GetByID(id) : nullptr;
  m_filling = true;
  cell(aRow, colValue)->setText(entry ? entry->Name() : QString());
  setDictionaryID(aRow, entry ? id : -1);
  m_filling = false;
}

// Saves the row first, so the dialog starts from what is in the cell; a row that can't be saved
// opens nothing.
void TframeLayerProperties::EditCharacteristicValue(int aRow)
{
  const TPropertyDefinition *definition = Definition(aRow);
  if (!definition || !m_layerProperties || !SaveProperty(aRow, DiagnosticMode))
    return;
  // Asked after the save, which may have just added or removed the property.
  const bool wasHeld = Property(aRow) != nullptr;
  TLayerProperty *property =
      wasHeld ? Property(aRow) : m_layerProperties->AddProperty(definition->PropertyID());
  const bool accepted = OnCharacteristicValue && OnCharacteristicValue(m_layerProperties->Parent, property);
  if (!accepted) {
    // A property added only for the dialog would otherwise stay in the layer without a value.
    if (!wasHeld && property->GetAsText(cdName).isEmpty())
      m_layerProperties->Remove(property);
    return;
  }
  // Bound only now, so a cancelled dialog leaves no pointer to a property that was removed again.
  setProperty(aRow, property);
  // For a user value the number is taken as the callback left it. For other sources it is computed
  // from the mode, ID and method just set; if that fails or gives NaN, the former number stays.
  if (property->CharacteristicValueMode != csUserValue) {
    double value = std::nan("");
    if (m_layerProperties->CalculatePropertyValue(
            value, definition->PropertyID(), property->CharacteristicValueSourceID,
            property->CharacteristicValueMode, property->CharacteristicValueCalculationMethod) &&
        !std::isnan(value))
      property->NativeValue = value;
  }
  // The fresh text equals GetAsText, so a later save finds the cell untouched and keeps the
  // number's full precision.
  m_filling = true;
  cell(aRow, colValue)->setText(property->GetAsText(cdName));
  m_filling = false;
}
