/*
 * Builds the soil editor dialog and carries edits from its panels into a private copy of the soil
 * standards, then into the database. FillData makes the copy, SelectStandard and SelectBaseSoil
 * choose what is shown, and the fill methods load the panels. Before the dialog moves to another
 * standard or base soil, SaveSoil checks the panels and takes their values into the copy, and a
 * refusal keeps the user where they are. Deletions are just collected until Apply carries them
 * out, stores changed soils and reloads the program's soils. The flag m_filling silences the
 * selection handlers while code fills or moves a list.
 */
#include "SoilDictionary.h"

#include "ColumnsWhole.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "DictionaryPickers.h"
#include "DisplayStylesEditor.h"
#include "ImageManager.h"
#include "LayerTypes.h"
#include "SoilEditor.h"
#include "SoilStandards.h"
#include "SoilStandardsDialogs.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The value kept behind a cell or list line: a soil pointer in the first column of the soil and
// variant grids, otherwise a language, dictionary, component or display style ID. SaveSoil reads
// these values and not the names shown for them.
constexpr int ObjectRole = Qt::UserRole;

// A variant's chronostratigraphy or genesis cell: the entry's name with the "E" button at its right.
QWidget *editCell(const std::function<void()> &onEdit)
{
  auto *cell = new QWidget;
  auto *layout = new QHBoxLayout(cell);
  layout->setContentsMargins(2, 0, 0, 0);
  layout->setSpacing(0);
  auto *label = new QLabel(cell);
  // refreshVariantCell finds the label by this object name, so the two must stay the same.
  label->setObjectName("text");
  layout->addWidget(label, 1);
  auto *button = new QToolButton(cell);
  button->setText("E");
  button->setFixedWidth(25);
  // With the cell as context the connection ends when the cell widget is destroyed, so a removed
  // row leaves no handler behind.
  QObject::connect(button, &QToolButton::clicked, cell, onEdit);
  layout->addWidget(button);
  return cell;
}

// Widths go to the columns by position; columns beyond the end of the list keep the default width.
// The table starts without rows.
QTableWidget *grid(const QStringList &headers, const std::vector<int> &widths)
{
  auto *table = new QTableWidget(0, int(headers.size()));
  table->setHorizontalHeaderLabels(headers);
  for (std::size_t i = 0; i < widths.size(); ++i)
    table->setColumnWidth(int(i), widths[i]);
  table->verticalHeader()->hide();
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  return table;
}

} // namespace

// Builds the widgets first and connects them afterwards, so no handler runs on a half-built
// dialog. The dialog holds no soils yet: FillData has to follow before it is used.
TfrmSoilDictionary::TfrmSoilDictionary(TdbModule &aModule, QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(tr("Soils"));
  auto *layout = new QHBoxLayout(this);

  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(tr("Standards")));
  lbStandards = new QListWidget;
  left->addWidget(lbStandards);
  btnStandards = new QPushButton(tr("Standards"));
  left->addWidget(btnStandards);
  layout->addLayout(left);

  auto *middle = new QGroupBox(tr("Main soils"));
  auto *middleLayout = new QVBoxLayout(middle);
  grSoils = grid({QString(), QString(), QString()}, {256, 100, 98});
  grSoils->setSelectionBehavior(QAbstractItemView::SelectRows);
  grSoils->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grSoils->setIconSize(QSize(80, 20));
  middleLayout->addWidget(grSoils);
  auto *soilButtons = new QHBoxLayout;
  btnAddBaseSoil = new QPushButton(tr("Add"));
  btnDelBaseSoil = new QPushButton(tr("Delete"));
  soilButtons->addWidget(btnAddBaseSoil);
  soilButtons->addWidget(btnDelBaseSoil);
  middleLayout->addLayout(soilButtons);
  layout->addWidget(middle);

  auto *right = new QVBoxLayout;
  auto *properties = new QGroupBox(tr("Basic soil properties"));
  auto *propertiesLayout = new QVBoxLayout(properties);
  edSoilName = new QLineEdit;
  edSoilShortcut = new QLineEdit;
  propertiesLayout->addWidget(edSoilName);
  propertiesLayout->addWidget(edSoilShortcut);
  auto *components = new QHBoxLayout;
  lvComponents = new QListWidget;
  components->addWidget(lvComponents);
  auto *componentButtons = new QVBoxLayout;
  btnComponentAdd = new QPushButton("+");
  btnComponentDel = new QPushButton("-");
  btnComponentUp = new QPushButton(QString::fromUtf8("\u2191"));
  btnComponentDown = new QPushButton(QString::fromUtf8("\u2193"));
  for (QPushButton *b : {btnComponentAdd, btnComponentDel, btnComponentUp, btnComponentDown})
    componentButtons->addWidget(b);
  components->addLayout(componentButtons);
  propertiesLayout->addLayout(components);
  imDisplayStyle = new TImageBox;
  imDisplayStyle->setFixedSize(176 + 4, 44 + 4);
  propertiesLayout->addWidget(imDisplayStyle);
  right->addWidget(properties);
  right->addWidget(new QLabel(tr("Translations:")));
  grTranslations = grid({tr("Language"), tr("Name"), tr("Shortcut")}, {100, 200, 64});
  right->addWidget(grTranslations);
  auto *variants = new QGroupBox(tr("Soil varietes"));
  auto *variantsLayout = new QVBoxLayout(variants);
  grSoilVariants =
      grid({QString(), tr("Chronostratygraphy"), tr("Genesis"), tr("Display style")}, {16, 160, 160, 100});
  grSoilVariants->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (QTableWidget *shown : {grSoils, grTranslations, grSoilVariants})
    KeepColumnsWhole(shown);
  grSoilVariants->setIconSize(QSize(80, 20));
  variantsLayout->addWidget(grSoilVariants);
  auto *variantButtons = new QHBoxLayout;
  btnAddSoilVariant = new QPushButton(tr("Add"));
  btnDelSoilVariant = new QPushButton(tr("Delete"));
  variantButtons->addWidget(btnAddSoilVariant);
  variantButtons->addWidget(btnDelSoilVariant);
  variantsLayout->addLayout(variantButtons);
  right->addWidget(variants);
  auto *okCancel = new QHBoxLayout;
  okCancel->addStretch();
  btnOK = new QPushButton(tr("OK"));
  btnCancel = new QPushButton(tr("Cancel"));
  okCancel->addWidget(btnOK);
  okCancel->addWidget(btnCancel);
  right->addLayout(okCancel);
  layout->addLayout(right);

  // The comparison with m_standardLine ignores a signal for the line already shown; m_filling
  // covers the moves made by the code itself.
  connect(lbStandards, &QListWidget::currentRowChanged, this, [this](int line) {
    if (!m_filling && line != m_standardLine)
      SelectStandard(line);
  });
  // A change of column within the same row is not a change of soil, and row -1 comes when the grid
  // is emptied.
  connect(grSoils, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (m_filling || row == previous || row < 0)
      return;
    if (!SelectBaseSoil(row)) {
      // The grid has already moved its highlight when SelectBaseSoil refuses, so it is put back.
      // Without the flag this move would enter the handler again and repeat the failed check and
      // its message.
      m_filling = true;
      grSoils->setCurrentCell(previous, 0);
      m_filling = false;
    }
  });
  connect(lvComponents, &QListWidget::currentRowChanged, this, [this] { setComponentsButtons(); });
  // Columns 1 and 2 have their own buttons, so a click on the cell itself matters just for the
  // style column.
  connect(grSoilVariants, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == 3)
      ChooseVariantStyle(row);
  });
  imDisplayStyle->OnClick = [this] { ChooseBaseSoilStyle(); };
  connect(btnStandards, &QPushButton::clicked, this, [this] {
    if (m_module.Globals)
      ShowSoilStandards(m_module, *m_module.Globals->SoilStandards, this);
  });
  connect(btnAddBaseSoil, &QPushButton::clicked, this, [this] { AddBaseSoil(); });
  connect(btnDelBaseSoil, &QPushButton::clicked, this, [this] { DeleteBaseSoil(); });
  connect(btnComponentAdd, &QPushButton::clicked, this, [this] { AddComponent(); });
  connect(btnComponentDel, &QPushButton::clicked, this, [this] { DeleteComponent(); });
  connect(btnComponentUp, &QPushButton::clicked, this, [this] { MoveComponent(-1); });
  connect(btnComponentDown, &QPushButton::clicked, this, [this] { MoveComponent(1); });
  connect(btnAddSoilVariant, &QPushButton::clicked, this, [this] { AddVariant(); });
  connect(btnDelSoilVariant, &QPushButton::clicked, this, [this] { DeleteVariant(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Apply())
      accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The pictures must exist before FillData runs, because the style cells and the style box take
  // theirs from these lists.
  updateDisplayStyles();
  setComponentsButtons();
}

// Defined here and not in the header because m_standards points to a type the header just
// declares; destroying it needs the full type.
TfrmSoilDictionary::~TfrmSoilDictionary() = default;

// Fills both picture lists in the order of DisplayStyles, so one index, as given by IndexOf,
// serves the style, its large picture and its small one. Without Globals both lists stay empty,
// which is why users of an index also check it against the size.
void TfrmSoilDictionary::updateDisplayStyles()
{
  m_largeImages.clear();
  m_smallImages.clear();
  if (!m_module.Globals)
    return;
  const TDELayerTypes &styles = *m_module.Globals->DisplayStyles;
  for (int i = 0; i < styles.Count(); ++i) {
    const QImage large = DisplayStylePicture(*styles.Get(i));
    m_largeImages.push_back(large);
    // 80 by 20 is the icon size set for the soil and variant grids.
    m_smallImages.push_back(large.scaled(80, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
}

// Starts editing afresh on a new copy. The standard with the given ID is shown first, or the first
// one when none is given or the ID is not found.
void TfrmSoilDictionary::FillData(const TSoilStandard *aDefaultStandard)
{
  m_standards = std::make_unique<TSoilStandards>();
  if (m_module.Globals)
    m_standards->Assign(m_module.Globals->SoilStandards.get());
  // Apply picks the soils to store by their change flags, so copying must not count as a change.
  m_standards->ResetChanged(false);
  m_deleted.clear();
  m_filling = true;
  lbStandards->clear();
  int line = 0;
  for (int i = 0; i < m_standards->Count(); ++i) {
    lbStandards->addItem(m_standards->Get(i)->StandardName());
    if (aDefaultStandard && m_standards->Get(i)->ID == aDefaultStandard->ID)
      line = i;
  }
  m_filling = false;
  // These pointers belong to the previous copy. They are cleared before SelectStandard, which
  // would otherwise call SaveSoil on a soil that no longer exists.
  m_standard = nullptr;
  m_baseSoil = nullptr;
  m_standardLine = -1;
  if (m_standards->Count() > 0)
    SelectStandard(line);
  else
    fillStandardSoils(nullptr);
}

// Takes the panels into the current base soil before leaving it. On the first call after FillData
// m_standard is null, so there is nothing to check. A line outside the list gives a null standard
// and empty panels.
bool TfrmSoilDictionary::SelectStandard(int aLine)
{
  if (m_standard && !SaveSoil()) {
    ui::showError(tr("Error saving standard"));
    m_filling = true;
    lbStandards->setCurrentRow(m_standardLine);
    m_filling = false;
    return false;
  }
  // Set before the list is moved, so the line and the highlight agree by the time a handler could
  // compare them.
  m_standardLine = aLine;
  m_filling = true;
  lbStandards->setCurrentRow(aLine);
  m_filling = false;
  m_standard = aLine >= 0 && aLine < m_standards->Count() ? m_standards->Get(aLine) : nullptr;
  m_baseSoil = nullptr;
  fillStandardSoils(m_standard);
  return true;
}

// Lists the base soils that are not marked as deleted and selects the first one. Variants stand in
// the same list of the standard and are skipped, so a grid row is not an index into the standard;
// the pointer in column 0 links them.
void TfrmSoilDictionary::fillStandardSoils(TSoilStandard *aStandard)
{
  m_filling = true;
  grSoils->setRowCount(0);
  if (aStandard)
    for (int i = 0; i < aStandard->Count(); ++i) {
      TSoilType *soil = aStandard->Get(i);
      if (soil->BaseSoil() || isDeleted(soil))
        continue;
      const int row = grSoils->rowCount();
      grSoils->insertRow(row);
      auto *name = new QTableWidgetItem(soil->DefaultName());
      name->setData(ObjectRole, QVariant::fromValue<void *>(soil));
      grSoils->setItem(row, 0, name);
      grSoils->setItem(row, 1, new QTableWidgetItem(soil->DefaultShortcut()));
      setStyleCell(grSoils, row, 2, soil->DisplayStyleID());
    }
  if (grSoils->rowCount() > 0)
    grSoils->setCurrentCell(0, 0);
  m_filling = false;
  // The handler was silenced during the filling, so the selected soil is set by hand and its
  // panels are filled from here. An empty grid gives null, which clears the panels.
  m_baseSoil = grSoils->rowCount() > 0
                   ? static_cast<TSoilType *>(grSoils->item(0, 0)->data(ObjectRole).value<void *>())
                   : nullptr;
  btnDelBaseSoil->setEnabled(m_baseSoil != nullptr);
  fillSoilVariants(m_baseSoil);
}

// The ID is kept even when no picture is found for it, so SaveSoil can write a variant's style
// back unchanged.
void TfrmSoilDictionary::setStyleCell(QTableWidget *aGrid, int aRow, int aColumn, int aStyleID)
{
  auto *item = new QTableWidgetItem;
  item->setData(ObjectRole, aStyleID);
  const int index = m_module.Globals ? m_module.Globals->DisplayStyles->IndexOf(aStyleID) : -1;
  if (index >= 0 && index < int(m_smallImages.size()))
    item->setIcon(QIcon(QPixmap::fromImage(m_smallImages[std::size_t(index)])));
  aGrid->setItem(aRow, aColumn, item);
}

// Gives -1 for a soil that is not listed, such as a variant or a deleted base soil.
int TfrmSoilDictionary::GetRowForSoil(const TSoilType *aSoil) const
{
  for (int row = 0; row < grSoils->rowCount(); ++row)
    if (grSoils->item(row, 0)->data(ObjectRole).value<void *>() == aSoil)
      return row;
  return -1;
}

bool TfrmSoilDictionary::SelectBaseSoil(int aRow)
{
  if (aRow < 0 || aRow >= grSoils->rowCount())
    return false;
  auto *soil = static_cast<TSoilType *>(grSoils->item(aRow, 0)->data(ObjectRole).value<void *>());
  // Selecting the shown soil again must not refill the panels, as that would throw away edits not
  // yet taken by SaveSoil.
  if (soil == m_baseSoil)
    return true;
  if (!SaveSoil())
    return false;
  m_baseSoil = soil;
  // When another method calls this, the grid still has to follow; when the grid's own handler
  // calls it, the row is already current.
  m_filling = true;
  grSoils->setCurrentCell(aRow, 0);
  m_filling = false;
  fillSoilVariants(soil);
  return true;
}

// Empties the panels and loads them from the soil; null leaves them empty and the variant buttons
// disabled. Whatever the panels held is lost, so callers that want to keep it run SaveSoil first.
void TfrmSoilDictionary::fillSoilVariants(TSoilType *aSoil)
{
  lvComponents->clear();
  grTranslations->setRowCount(0);
  grSoilVariants->setRowCount(0);
  edSoilName->clear();
  edSoilShortcut->clear();
  imDisplayStyle->SetPicture(QImage());
  m_styleIndex = -1;
  btnAddSoilVariant->setEnabled(aSoil != nullptr);
  btnDelSoilVariant->setEnabled(aSoil != nullptr);
  if (aSoil) {
    edSoilName->setText(aSoil->DefaultName());
    edSoilShortcut->setText(aSoil->DefaultShortcut());
    const TDictionaryValues *components = m_module.Globals ? m_module.Globals->SoilStages.get() : nullptr;
    for (int id : aSoil->SoilCategories()) {
      const TDictionaryValue *component = components ? components->GetByID(id, false) : nullptr;
      auto *item = new QListWidgetItem(component ? component->Name() : tr("Unknown"));
      item->setData(ObjectRole, component ? id : 0);
      lvComponents->addItem(item);
    }
    // The panel works with an index into DisplayStyles, and SaveSoil turns it back into an ID. A
    // soil whose style is not found gets -1 and an empty picture.
    m_styleIndex = m_module.Globals ? m_module.Globals->DisplayStyles->IndexOf(aSoil->DisplayStyleID()) : -1;
    if (m_styleIndex >= 0 && m_styleIndex < int(m_largeImages.size()))
      imDisplayStyle->SetPicture(m_largeImages[std::size_t(m_styleIndex)]);
    for (int i = 0; i < aSoil->Languages().Count(); ++i) {
      const TLanguageValue *translation = aSoil->Languages().Get(i);
      const int row = grTranslations->rowCount();
      grTranslations->insertRow(row);
      auto *language = new QTableWidgetItem(
          m_module.Globals ? m_module.Globals->SoilLanguages->GetNameByID(translation->LanguageID)
                           : QString());
      language->setData(ObjectRole, translation->LanguageID);
      // The language name is a fixed label for the row; the name and shortcut beside it can be
      // edited.
      language->setFlags(language->flags() & ~Qt::ItemIsEditable);
      grTranslations->setItem(row, 0, language);
      grTranslations->setItem(row, 1, new QTableWidgetItem(translation->Name()));
      grTranslations->setItem(row, 2, new QTableWidgetItem(translation->Shortcut()));
    }
    for (TSoilType *variant : aSoil->ChildSoils())
      if (!isDeleted(variant))
        addVariantRow(variant);
  }
  setComponentsButtons();
}

// Appends one row: the variant's pointer in column 0, the chronostratigraphy and genesis IDs in
// columns 1 and 2, and the style ID in column 3. The edits change these cell values, and the
// variant itself follows in SaveSoil.
void TfrmSoilDictionary::addVariantRow(TSoilType *aVariant)
{
  const int row = grSoilVariants->rowCount();
  grSoilVariants->insertRow(row);
  auto *object = new QTableWidgetItem;
  object->setData(ObjectRole, QVariant::fromValue<void *>(aVariant));
  grSoilVariants->setItem(row, 0, object);
  for (int column : {1, 2}) {
    auto *item = new QTableWidgetItem;
    item->setData(ObjectRole, column == 1 ? aVariant->ChronoID() : aVariant->SedimentationID());
    grSoilVariants->setItem(row, column, item);
    // The row is asked from the item at the moment of the click, since removing a row shifts those
    // below it. With rows 0, 1 and 2, deleting row 0 turns row 2 into row 1, and its button then
    // edits row 1.
    grSoilVariants->setCellWidget(row, column,
                                  editCell([this, item, column] { EditVariantCell(item->row(), column); }));
    // Needs both the item and the cell widget in place, as it writes the name into each.
    refreshVariantCell(row, column);
  }
  // A variant without a style of its own (-1) shows no picture of its own.
  setStyleCell(grSoilVariants, row, 3, aVariant->DisplayStyleID());
}

// Derives the shown text from the ID in the cell. An ID of 0 or less, or one not found, gives a
// blank. A genesis with a parent shows both, so an entry B under A reads "A -> B".
void TfrmSoilDictionary::refreshVariantCell(int aRow, int aColumn)
{
  const int id = grSoilVariants->item(aRow, aColumn)->data(ObjectRole).toInt();
  QString text;
  if (m_module.Globals) {
    const TDictionaryValues *dictionary =
        aColumn == 1 ? m_module.Globals->Chrono.get() : m_module.Globals->Sedimentations.get();
    if (const TDictionaryValue *value = id > 0 ? dictionary->GetByID(id, true) : nullptr) {
      text = value->Name();
      if (aColumn == 2 && value->Parent)
        text = QString("%1 -> %2").arg(value->Parent->Name(), value->Name());
    }
  }
  grSoilVariants->item(aRow, aColumn)->setText(text);
  if (auto *label = grSoilVariants->cellWidget(aRow, aColumn)->findChild<QLabel *>("text"))
    label->setText(text);
}

TSoilType *TfrmSoilDictionary::VariantOfRow(int aRow) const
{
  // Covers the -1 that currentRow gives when nothing is selected, so callers need to test just for
  // null.
  if (aRow < 0 || aRow >= grSoilVariants->rowCount())
    return nullptr;
  return static_cast<TSoilType *>(grSoilVariants->item(aRow, 0)->data(ObjectRole).value<void *>());
}

void TfrmSoilDictionary::setComponentsButtons()
{
  const int current = lvComponents->currentRow();
  btnComponentAdd->setEnabled(m_baseSoil && !m_baseSoil->Unknown);
  btnComponentDel->setEnabled(m_baseSoil && current >= 0);
  btnComponentUp->setEnabled(current > 0);
  btnComponentDown->setEnabled(current >= 0 && current < lvComponents->count() - 1);
}

void TfrmSoilDictionary::AddComponent()
{
  if (!m_baseSoil || m_baseSoil->Unknown || !m_module.Globals)
    return;
  const TDictionaryValue *chosen = SelectSoilComponent(*m_module.Globals->SoilStages, nullptr, this);
  if (!chosen)
    return;
  // A component already in the list is not added twice; the choice is then dropped without a
  // message.
  for (int i = 0; i < lvComponents->count(); ++i)
    if (lvComponents->item(i)->data(ObjectRole).toInt() == chosen->ID())
      return;
  auto *item = new QListWidgetItem(chosen->Name());
  item->setData(ObjectRole, chosen->ID());
  lvComponents->addItem(item);
  setComponentsButtons();
}

void TfrmSoilDictionary::DeleteComponent()
{
  const int current = lvComponents->currentRow();
  if (!m_baseSoil || current < 0)
    return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete lvComponents->takeItem(current);
  setComponentsButtons();
}

void TfrmSoilDictionary::MoveComponent(int aStep)
{
  const int current = lvComponents->currentRow();
  const int target = current + aStep;
  if (current < 0 || target < 0 || target >= lvComponents->count())
    return;
  QListWidgetItem *item = lvComponents->takeItem(current);
  lvComponents->insertItem(target, item);
  // The moved component stays selected, so pressing the button again moves the same one further.
  lvComponents->setCurrentRow(target);
  setComponentsButtons();
}

// Changes the panel and the pictures but not the soil; the choice reaches the soil through
// m_styleIndex in SaveSoil.
void TfrmSoilDictionary::ChooseBaseSoilStyle()
{
  if (!m_baseSoil)
    return;
  int index = m_styleIndex;
  bool override = false;
  if (!SelectSoilImage(m_largeImages, index, override, false, this))
    return;
  m_styleIndex = index >= 0 && index < int(m_largeImages.size()) ? index : -1;
  imDisplayStyle->SetPicture(m_styleIndex >= 0 ? m_largeImages[std::size_t(m_styleIndex)] : QImage());
  const QIcon icon =
      m_styleIndex >= 0 ? QIcon(QPixmap::fromImage(m_smallImages[std::size_t(m_styleIndex)])) : QIcon();
  const int row = GetRowForSoil(m_baseSoil);
  if (row >= 0)
    grSoils->item(row, 2)->setIcon(icon);
  // A variant with -1 has no style of its own, so its picture follows the base soil's new one
  // while its stored value stays -1.
  for (int r = 0; r < grSoilVariants->rowCount(); ++r)
    if (grSoilVariants->item(r, 3)->data(ObjectRole).toInt() == -1)
      grSoilVariants->item(r, 3)->setIcon(icon);
}

void TfrmSoilDictionary::ChooseVariantStyle(int aRow)
{
  if (!VariantOfRow(aRow) || !m_module.Globals)
    return;
  const TDELayerTypes &styles = *m_module.Globals->DisplayStyles;
  QTableWidgetItem *cell = grSoilVariants->item(aRow, 3);
  const int own = cell->data(ObjectRole).toInt();
  // An own style ID that DisplayStyles no longer holds counts as no override, and the picker then
  // starts from the base soil's style.
  bool override = own >= 0 && styles.IndexOf(own) >= 0;
  int index = override ? styles.IndexOf(own) : m_styleIndex;
  if (!SelectSoilImage(m_largeImages, index, override, true, this))
    return;
  if (index >= 0 && index < styles.Count()) {
    cell->setData(ObjectRole, styles.Get(index)->ID);
    cell->setIcon(QIcon(QPixmap::fromImage(m_smallImages[std::size_t(index)])));
    return;
  }
  cell->setData(ObjectRole, -1);
  const bool hadOwn = own >= 0;
  cell->setIcon(!hadOwn && m_styleIndex >= 0
                    ? QIcon(QPixmap::fromImage(m_smallImages[std::size_t(m_styleIndex)]))
                    : QIcon());
}

// Lets the user pick the entry for a variant's chronostratigraphy or genesis. The same entry
// changes nothing; a null result stores 0, which is shown as a blank. Clashes with other variants
// are looked for later, in SaveSoil.
void TfrmSoilDictionary::EditVariantCell(int aRow, int aColumn)
{
  if (!VariantOfRow(aRow) || !m_module.Globals || (aColumn != 1 && aColumn != 2))
    return;
  const TDictionaryValues *dictionary =
      aColumn == 1 ? m_module.Globals->Chrono.get() : m_module.Globals->Sedimentations.get();
  QTableWidgetItem *cell = grSoilVariants->item(aRow, aColumn);
  TDictionaryValue *current = dictionary->GetByID(cell->data(ObjectRole).toInt(), true);
  TDictionaryValue *chosen = SelectDictionaryValueInTree(
      dictionary, aColumn == 1 ? tr("Select chronostratygraphy") : tr("Select sedimentation"), current, this);
  if (chosen == current)
    return;
  cell->setData(ObjectRole, chosen ? chosen->ID() : 0);
  refreshVariantCell(aRow, aColumn);
}

// All checks come before the first write, so a refused soil keeps its former values and the panels
// keep the user's input. With no base soil selected there is nothing to take over and the result
// is true.
bool TfrmSoilDictionary::SaveSoil()
{
  if (!m_baseSoil)
    return true;
  TSoilType *soil = m_baseSoil;
  // The row is needed further down to bring the grid's texts and style in line with the soil.
  if (GetRowForSoil(soil) < 0) {
    ui::showError(
        tr("Cannot find selected soil %1").arg(QString("%1 - %2").arg(soil->DefaultName(), soil->Name())));
    return false;
  }
  const QString name = edSoilName->text().trimmed();
  const QString shortcut = edSoilShortcut->text().trimmed();
  if (!soil->Unknown && name.isEmpty()) {
    ui::showError(tr("Soil name is empty"));
    return false;
  }
  if (!soil->Unknown && shortcut.isEmpty()) {
    ui::showError(tr("Soil shortcut is empty"));
    return false;
  }
  // The Unknown soil of a standard is the reverse of the others: it may lack a name and shortcut
  // and must have no components, while other soils need all three.
  if (soil->Unknown && lvComponents->count() > 0) {
    ui::showError(tr("This is unknown soil for selected standard - can't have any components"));
    return false;
  }
  if (!soil->Unknown && lvComponents->count() == 0) {
    ui::showError(tr("Soil must have at least one base component"));
    return false;
  }
  // Compares each pair of rows once by the IDs in columns 1 and 2. If rows 0 and 2 both hold 5 and
  // 7, the message names rows 1 and 3, counted from 1. Two rows that both hold 0 and 0 clash as
  // well.
  for (int a = 0; a < grSoilVariants->rowCount(); ++a)
    for (int b = a + 1; b < grSoilVariants->rowCount(); ++b)
      if (grSoilVariants->item(a, 1)->data(ObjectRole).toInt() ==
              grSoilVariants->item(b, 1)->data(ObjectRole).toInt() &&
          grSoilVariants->item(a, 2)->data(ObjectRole).toInt() ==
              grSoilVariants->item(b, 2)->data(ObjectRole).toInt()) {
        ui::showError(
            tr("There are two soil variants with the same genesis and chronostratygraphy. Rows: %1 and %2")
                .arg(a + 1)
                .arg(b + 1));
        return false;
      }

  if (soil->DefaultName() != edSoilName->text())
    soil->SetDefaultName(edSoilName->text());
  if (soil->DefaultShortcut() != edSoilShortcut->text())
    soil->SetDefaultShortcut(edSoilShortcut->text());
  const int row = GetRowForSoil(soil);
  grSoils->item(row, 0)->setText(soil->DefaultName());
  grSoils->item(row, 1)->setText(soil->DefaultShortcut());
  const TDELayerTypes *styles = m_module.Globals ? m_module.Globals->DisplayStyles.get() : nullptr;
  // Turns the index back into a style ID; -1 stands for no style.
  const int styleID =
      styles && m_styleIndex >= 0 && m_styleIndex < styles->Count() ? styles->Get(m_styleIndex)->ID : -1;
  soil->SetDisplayStyleID(styleID);
  grSoils->item(row, 2)->setData(ObjectRole, styleID);
  std::vector<int> components;
  for (int i = 0; i < lvComponents->count(); ++i)
    components.push_back(lvComponents->item(i)->data(ObjectRole).toInt());
  soil->SetSoilCategories(components);
  for (int r = 0; r < grTranslations->rowCount(); ++r) {
    const int language = grTranslations->item(r, 0)->data(ObjectRole).toInt();
    if (language < 0)
      continue;
    const TLanguageValue *present = soil->Languages().GetByLanguageID(language);
    const QString translated = grTranslations->item(r, 1)->text();
    const QString translatedShortcut = grTranslations->item(r, 2)->text();
    // Apply also looks at the change flags of the languages, so just the rows that are new or
    // differ are passed on.
    if (!present || present->Name() != translated || present->Shortcut() != translatedShortcut)
      soil->Languages().AddItem(language, translated, translatedShortcut);
  }
  // Deleted variants have no row any more and are left as they were.
  for (int r = 0; r < grSoilVariants->rowCount(); ++r) {
    TSoilType *variant = VariantOfRow(r);
    variant->SetChronoID(grSoilVariants->item(r, 1)->data(ObjectRole).toInt());
    variant->SetSedimentationID(grSoilVariants->item(r, 2)->data(ObjectRole).toInt());
    variant->SetDisplayStyleID(grSoilVariants->item(r, 3)->data(ObjectRole).toInt());
  }
  return true;
}

// The current soil is saved first, because the panels are about to be emptied for the new one. The
// new soil starts blank, so unless it is Unknown it needs a name, a shortcut and a component
// before SaveSoil lets the user leave it; it can still be deleted.
void TfrmSoilDictionary::AddBaseSoil()
{
  if (!m_standard || !SaveSoil())
    return;
  // ID -1 marks a soil that is not in the database yet: Apply stores it whatever its flags say,
  // and deleting it touches no row.
  TSoilType *soil = m_standard->AddSoil(-1);
  soil->SetChanged(true);
  const int row = grSoils->rowCount();
  // Without the flag, making the new row current would run SelectBaseSoil; the soil and its panels
  // are set by hand below instead.
  m_filling = true;
  grSoils->insertRow(row);
  auto *name = new QTableWidgetItem;
  name->setData(ObjectRole, QVariant::fromValue<void *>(soil));
  grSoils->setItem(row, 0, name);
  grSoils->setItem(row, 1, new QTableWidgetItem);
  auto *style = new QTableWidgetItem;
  style->setData(ObjectRole, -1);
  grSoils->setItem(row, 2, style);
  grSoils->setCurrentCell(row, 0);
  m_filling = false;
  m_baseSoil = soil;
  btnDelBaseSoil->setEnabled(true);
  fillSoilVariants(soil);
}

void TfrmSoilDictionary::AddVariant()
{
  if (!m_baseSoil || !m_standard)
    return;
  TSoilType *variant = m_standard->AddSoil(-1, nullptr, m_baseSoil);
  variant->SetChanged(true);
  // The variant has to stand in both lists: the panels and DeleteBaseSoil go through the base
  // soil's children, while Apply goes through the standard.
  m_baseSoil->ChildSoils().push_back(variant);
  addVariantRow(variant);
}

// Names a variant in messages: "A - B" when both entries are found, the one that is found
// otherwise, and an empty text for neither.
QString TfrmSoilDictionary::variantLabel(int aChronoID, int aGenesisID) const
{
  auto nameOf = [](const TDictionaryValues *dictionary, int id) {
    const TDictionaryValue *value = dictionary && id > 0 ? dictionary->GetByID(id, true) : nullptr;
    return value ? value->Name() : QString();
  };
  const QString chrono = m_module.Globals ? nameOf(m_module.Globals->Chrono.get(), aChronoID) : QString();
  const QString genesis =
      m_module.Globals ? nameOf(m_module.Globals->Sedimentations.get(), aGenesisID) : QString();
  if (!chrono.isEmpty() && !genesis.isEmpty())
    return QString("%1 - %2").arg(chrono, genesis);
  return chrono.isEmpty() ? genesis : chrono;
}

// True means the deletion must stop, and the reason and the holes have then been shown. A soil
// with ID -1 was never stored, so no stored hole is looked for.
bool TfrmSoilDictionary::refusedInUse(const TSoilType *aSoil, const QString &aMessage)
{
  if (aSoil->ID() == -1)
    return false;
  QStringList holes;
  // Despite its name, the call's true result is the one that blocks the deletion here.
  if (!m_module.CheckSoilDeletePossibility(aSoil, &holes))
    return false;
  ui::showError(aMessage);
  ui::showMessage(tr("List of holes: %1%2").arg("\n\r", HoleListText(holes)));
  return true;
}

// Asks the database about the soil and its remaining variants before asking the user. SaveSoil is
// not called, so a soil with incomplete input can be deleted too.
void TfrmSoilDictionary::DeleteBaseSoil()
{
  if (!m_baseSoil || !m_standard)
    return;
  if (refusedInUse(m_baseSoil, tr("Cannot delete selected soil because it is in use")))
    return;
  for (const TSoilType *variant : m_baseSoil->ChildSoils())
    if (!isDeleted(variant) &&
        refusedInUse(variant,
                     tr("Cannot delete selected soil because one of its variant - \"%1\" - is in use")
                         .arg(variantLabel(variant->ChronoID(), variant->SedimentationID()))))
      return;
  if (ui::ask(tr("Do you want to delete the selected soil and all its variants?"), ui::Yes | ui::No,
              ui::MessageKind::Warning) != ui::Yes)
    return;
  // The soils are just marked here and stay in the copy, so Cancel leaves the database untouched
  // and Apply can still read their IDs.
  m_deleted.insert(m_baseSoil);
  for (const TSoilType *variant : m_baseSoil->ChildSoils())
    m_deleted.insert(variant);
  m_baseSoil = nullptr;
  fillStandardSoils(m_standard);
}

void TfrmSoilDictionary::DeleteVariant()
{
  const int row = grSoilVariants->currentRow();
  TSoilType *variant = VariantOfRow(row);
  if (!variant)
    return;
  if (ui::ask(tr("Do you want to delete the selected soil variant?"), ui::Yes | ui::No,
              ui::MessageKind::Warning) != ui::Yes)
    return;
  m_deleted.insert(variant);
  // With the row gone, SaveSoil no longer compares this variant with the others, so its pair of
  // chronostratigraphy and genesis is free again.
  grSoilVariants->removeRow(row);
}

bool TfrmSoilDictionary::deleteSoil(const TSoilType *aSoil)
{
  // Cleared first, so an error left from an earlier call is not taken for a failure of this one.
  m_module.LastError.clear();
  // A row that is gone already is no failure.
  return m_module.DeleteSoil(aSoil) || m_module.LastError.isEmpty();
}

// Saves the panels, deletes, stores, then reloads the program's soils. The deletion marks stay
// until all of it has succeeded, so after a failure OK can be pressed again: rows already deleted
// pass through deleteSoil, and soils already stored have their flags cleared and are skipped.
bool TfrmSoilDictionary::Apply()
{
  if (!SaveSoil())
    return false;
  // Variants go before their base soil, which they refer to.
  for (bool variants : {true, false})
    for (const TSoilType *soil : m_deleted)
      if (bool(soil->BaseSoil()) == variants && soil->ID() != -1 && !deleteSoil(soil)) {
        ui::showError(tr("Error deleting soil %1").arg(soil->DefaultName()) + "\n" + m_module.LastError);
        return false;
      }
  // Base soils first, so a new variant refers to its base soil's stored ID.
  for (bool variants : {false, true})
    for (int s = 0; s < m_standards->Count(); ++s) {
      TSoilStandard *standard = m_standards->Get(s);
      for (int i = 0; i < standard->Count(); ++i) {
        TSoilType *soil = standard->Get(i);
        // A variant is passed over when its base soil is deleted, even if it is not marked itself,
        // as it would refer to a row that is gone.
        if (bool(soil->BaseSoil()) != variants || isDeleted(soil) ||
            (soil->BaseSoil() && isDeleted(soil->BaseSoil())))
          continue;
        // New soils are stored in any case; a stored one just when its own values or its
        // translations have changed.
        if (soil->ID() != -1 && !soil->Changed() && !soil->Languages().AnyChanged())
          continue;
        // A variant's row carries its base soil's texts, so the stored row reads like the soil.
        if (TSoilType *base = soil->BaseSoil()) {
          soil->SetDefaultName(base->DefaultName());
          soil->SetDefaultShortcut(base->DefaultShortcut());
        }
        if (m_module.SaveSoil(soil) != TdbModule::ssOK) {
          ui::showError(tr("Error saving soil %1").arg(soil->Name()) + "\n" + m_module.LastError);
          return false;
        }
        // Cleared per soil right after it is stored, so a later failure in the loop does not make
        // the next attempt store it again.
        soil->SetChanged(false);
        soil->Languages().SetAllChanged(false);
      }
    }
  m_deleted.clear();
  if (m_module.Globals) {
    // The program's soils are read again, so they hold exactly what is stored.
    TSoilStandards &global = *m_module.Globals->SoilStandards;
    for (int s = 0; s < global.Count(); ++s)
      global.Get(s)->Clear();
    m_module.LoadAllSoils();
    global.SetChanged(true);
  }
  return true;
}

// FillData must run before exec, because it creates the copy that SelectStandard and Apply work
// on.
bool ShowSoilDictionary(TdbModule &aModule, const TSoilStandard *aDefaultStandard, QWidget *parent)
{
  TfrmSoilDictionary dialog(aModule, parent);
  dialog.FillData(aDefaultStandard);
  return dialog.exec() == QDialog::Accepted;
}
