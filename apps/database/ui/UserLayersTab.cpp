/*
 * Keeps three editable grids in step with the user layers of the hole given to SetHole. A grid row
 * and a layer share one index, so adding, deleting and sorting change the layers first and the
 * grid after. User edits arrive through itemChanged in cellChanged, which writes them into the
 * layer; m_filling is raised while code fills cells, so that those changes are not taken for
 * edits. Type names and pick lists come from the hole's dictionary, where a group's ID equals its
 * level number, 1 to 3.
 */
#include "UserLayersTab.h"

#include "Dictionaries.h"
#include "EditorCells.h"
#include "Hole.h"
#include "HoleEditorWidgets.h"
#include "NumberText.h"
#include "PickListDelegate.h"
#include "UserInteraction.h"
#include "UserLayers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace
{

QString depthText(double aDepth)
{
  return numtext::formatFixed(aDepth, 2);
}

} // namespace

TUserLayersTab::TUserLayersTab(QWidget *parent) : QWidget(parent)
{
  auto *toolbar = new QHBoxLayout;
  m_add = TextToolButton("Add row", this);
  m_delete = TextToolButton("Delete row", this);
  m_sort = TextToolButton("Sort", this);
  m_validate = TextToolButton("Validate", this);
  m_editList = TextToolButton("Edit user layers list", this);
  m_showProfile = TextToolButton("Show current soil profile", this);
  m_showProfile->setCheckable(true);
  for (QToolButton *button : {m_add, m_delete, m_sort, m_validate, m_editList, m_showProfile})
    toolbar->addWidget(button);
  toolbar->addStretch();

  m_pages = new QTabWidget(this);
  m_pages->setObjectName("pcUserLayers");
  const QString captions[] = {"User's layers I", "User's layers II", "User's layers III"};
  for (int level = 1; level <= 3; ++level) {
    auto *grid = new QTableWidget(0, 3, m_pages);
    grid->setObjectName(QString("grUserLayers%1").arg(level));
    grid->setHorizontalHeaderLabels({"Roof", "Floor", "Type"});
    grid->setColumnWidth(colType, 256);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate asks for the list through the lambda instead of holding it, so lists rebuilt by
    // UpdateUserLayersList need no new delegate.
    grid->setItemDelegateForColumn(
        colType, new TPickListDelegate([this, level] { return m_pickLists[std::size_t(level - 1)]; }, grid));
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::itemChanged, this, [this, level](QTableWidgetItem *item) {
      if (!m_filling)
        cellChanged(level, item->row(), item->column());
    });
    m_grids[std::size_t(level - 1)] = grid;
    m_pages->addTab(grid, captions[level - 1]);
  }

  m_profilePanel = new QWidget(this);
  auto *profileLayout = new QVBoxLayout(m_profilePanel);
  profileLayout->setContentsMargins(0, 0, 0, 0);
  profileLayout->addWidget(new QLabel("Current soil profile:", m_profilePanel));
  m_profileList = new QListWidget(m_profilePanel);
  profileLayout->addWidget(m_profileList);
  m_profilePanel->setVisible(false);

  auto *splitter = new QSplitter(this);
  splitter->addWidget(m_pages);
  splitter->addWidget(m_profilePanel);
  splitter->setStretchFactor(0, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addWidget(splitter, 1);

  connect(m_add, &QToolButton::clicked, this, [this] { AddRow(); });
  connect(m_delete, &QToolButton::clicked, this, [this] { DeleteRow(); });
  connect(m_sort, &QToolButton::clicked, this, [this] { SortRows(); });
  connect(m_validate, &QToolButton::clicked, this, [this] { ValidateRows(); });
  connect(m_editList, &QToolButton::clicked, this, [this] { EditUserLayersList(); });
  connect(m_showProfile, &QToolButton::toggled, m_profilePanel, &QWidget::setVisible);
  connect(m_profileList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
    if (OnSoilLayerChosen)
      OnSoilLayerChosen(m_profileList->row(item));
  });
}

void TUserLayersTab::SetHole(THole *aHole)
{
  // The pointer is kept and used by later edits, so another hole or null must be set here before
  // this one is destroyed.
  m_hole = aHole;
  UpdateUserLayersList();
  UpdateUserLayerGrids();
}

int TUserLayersTab::activeLevel() const
{
  return m_pages->currentIndex() + 1;
}

TUserLayers *TUserLayersTab::layersOf(int aLevel) const
{
  return m_hole ? m_hole->UserLayers.GetUserLayersByLevel(aLevel) : nullptr;
}

bool TUserLayersTab::groupExists(int aLevel) const
{
  const TDictionaryValues *dictionary = m_hole ? m_hole->Dictionaries().aUserLayersDictionary : nullptr;
  return dictionary && dictionary->GetByID(aLevel, false);
}

QString TUserLayersTab::typeName(int aLevel, int aID) const
{
  // The ID is looked up inside the level's own group; without a hole, dictionary, group or match
  // the name is empty and the type cell shows blank.
  const TDictionaryValues *dictionary = m_hole ? m_hole->Dictionaries().aUserLayersDictionary : nullptr;
  const TDictionaryValue *group = dictionary ? dictionary->GetByID(aLevel, false) : nullptr;
  const TDictionaryValue *type = group ? group->Childrens().GetByID(aID, false) : nullptr;
  return type ? type->Name() : QString();
}

void TUserLayersTab::UpdateUserLayersList()
{
  for (int level = 1; level <= 3; ++level) {
    auto &list = m_pickLists[std::size_t(level - 1)];
    // Cleared before the group is looked up, so a level without a group offers no leftovers from
    // the previous hole.
    list.clear();
    const TDictionaryValues *dictionary = m_hole ? m_hole->Dictionaries().aUserLayersDictionary : nullptr;
    const TDictionaryValue *group = dictionary ? dictionary->GetByID(level, false) : nullptr;
    if (!group)
      continue;
    for (int i = 0; i < group->Childrens().Count(); ++i) {
      const TDictionaryValue *type = group->Childrens().Get(i);
      list.emplace_back(type->Name(), type->ID());
    }
  }
}

// Callers raise m_filling first. Otherwise setText would reach cellChanged and write the
// two-decimal text back, turning a depth of 1.234 into 1.23. The level's layers and the index must
// exist, as neither is checked here.
void TUserLayersTab::fillRow(QTableWidget *aGrid, int aRow, int aLevel, int aLayerIndex)
{
  const TUserLayer *layer = layersOf(aLevel)->Get(aLayerIndex);
  EnsureCell(aGrid, aRow, colRoof)->setText(depthText(layer->DepthFrom()));
  EnsureCell(aGrid, aRow, colFloor)->setText(depthText(layer->DepthTo()));
  QTableWidgetItem *type = EnsureCell(aGrid, aRow, colType);
  type->setText(typeName(aLevel, layer->ID));
  type->setData(TPickListDelegate::IDRole, layer->ID);
}

// fillRow fetches the layers again by level, so aLayers has to be the current hole's own set for
// aLayers->Level, not a copy or another hole's.
void TUserLayersTab::UpdateUserLayerGrid(QTableWidget *aGrid, TUserLayers *aLayers)
{
  m_filling = true;
  aGrid->clearContents();
  aGrid->setRowCount(aLayers ? aLayers->Count() : 0);
  if (aLayers)
    for (int i = 0; i < aLayers->Count(); ++i)
      fillRow(aGrid, i, aLayers->Level, i);
  m_filling = false;
}

void TUserLayersTab::UpdateUserLayerGrids()
{
  for (int level = 1; level <= 3; ++level)
    UpdateUserLayerGrid(Grid(level), layersOf(level));
}

void TUserLayersTab::SetSoilProfileTexts(const QStringList &aTexts)
{
  // A double-clicked line's row number is handed to OnSoilLayerChosen as a layer index, so the
  // texts must come in layer order without gaps.
  m_profileList->clear();
  m_profileList->addItems(aTexts);
}

void TUserLayersTab::cellChanged(int aLevel, int aRow, int aColumn)
{
  TUserLayers *layers = layersOf(aLevel);
  TUserLayer *layer = layers ? layers->Get(aRow) : nullptr;
  if (!layer)
    return;
  const QTableWidgetItem *item = Grid(aLevel)->item(aRow, aColumn);
  if (aColumn == colRoof)
    layer->SetDepthFrom(NumberOfText(item->text()));
  else if (aColumn == colFloor)
    layer->SetDepthTo(NumberOfText(item->text()));
  else if (aColumn == colType) {
    const QVariant id = item->data(TPickListDelegate::IDRole);
    // A cell without an ID leaves the layer's type as it was instead of setting it to 0.
    if (id.isValid())
      layer->ID = id.toInt();
  }
}

void TUserLayersTab::AddRow()
{
  // Without its dictionary group a level has no types to give its layers.
  if (groupExists(activeLevel()))
    appendRow();
}

void TUserLayersTab::appendRow()
{
  const int level = activeLevel();
  TUserLayers *layers = layersOf(level);
  if (!layers)
    return;
  QTableWidget *grid = Grid(level);
  const int row = grid->rowCount();
  // The layer has to exist before the row is filled, because fillRow reads the depths and type
  // back from it.
  layers->AddLayer();
  m_filling = true;
  grid->insertRow(row);
  fillRow(grid, row, level, layers->Count() - 1);
  m_filling = false;
  // The new layer starts where the row above ends, as the user sees that floor.
  if (row > 0) {
    // m_filling is false again here, so the setText below reaches cellChanged, which stores the
    // roof in the layer. If the floor above is 2.504 and shows as 2.50, the new layer starts at
    // 2.50. A first row keeps the depths AddLayer gave it.
    const QTableWidgetItem *above = grid->item(row - 1, colFloor);
    EnsureCell(grid, row, colRoof)->setText(above ? above->text() : QString());
  }
  grid->setCurrentCell(row, colRoof);
}

void TUserLayersTab::DeleteRow()
{
  deleteRow(Grid(activeLevel())->currentRow());
}

void TUserLayersTab::deleteRow(int aRow)
{
  TUserLayers *layers = layersOf(activeLevel());
  // With no current row aRow is -1 and is refused here. Deleting index 1 of three moves the last
  // layer from 2 to 1, and removing the same grid row keeps both sides aligned.
  if (!layers || layers->Count() == 0 || aRow < 0 || aRow >= layers->Count())
    return;
  layers->Delete(aRow);
  m_filling = true;
  Grid(activeLevel())->removeRow(aRow);
  m_filling = false;
}

void TUserLayersTab::SortRows()
{
  TUserLayers *layers = layersOf(activeLevel());
  if (!layers)
    return;
  layers->SortLayers(true);
  // Sorting moves layers to other indexes, so the whole grid is filled again; stale rows would
  // send edits to the wrong layer.
  UpdateUserLayerGrid(Grid(activeLevel()), layers);
}

bool TUserLayersTab::ValidateRows()
{
  TUserLayers *layers = layersOf(activeLevel());
  if (!layers)
    return false;
  // The sorted order stays even when the check fails. Without a hole the method has already
  // returned false, with no message.
  SortRows();
  if (layers->CheckLayers()) {
    ui::showMessage("Validation passed.");
    return true;
  }
  ui::showError("Validation failed.");
  return false;
}

void TUserLayersTab::EditUserLayersList()
{
  // This callback takes the tab index 0 to 2, not the level 1 to 3. The order matters: edit,
  // reload the dictionary, then copy its names into the pick lists; copied earlier, they would
  // hold the old names.
  if (OnEditUserLayersDictionary)
    OnEditUserLayersDictionary(m_pages->currentIndex());
  if (OnReloadUserLayersDictionary)
    OnReloadUserLayersDictionary();
  UpdateUserLayersList();
}

bool TUserLayersTab::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress && watched == Grid(activeLevel())) {
    const auto *key = static_cast<QKeyEvent *>(event);
    QTableWidget *grid = Grid(activeLevel());
    // Moving below the last row adds one, as in any spreadsheet; Ctrl+Delete removes the row.
    if (key->key() == Qt::Key_Down && grid->currentRow() == grid->rowCount() - 1 && m_hole) {
      appendRow();
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers().testFlag(Qt::ControlModifier)) {
      deleteRow(grid->currentRow());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
