// Block attributes: a definition placed in the drawing (a text with a tag, which a block made
// afterwards takes in), the values of a picked insert edited, and a block's definitions listed,
// changed and removed.
#include "CadCommands.h"
#include "CadEdit.h"
#include "CadView.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace cad
{

// Gives one pair for each tag in the block, in the order of its entities, with the definition's
// text as the default value. An unknown block gives an empty list, which callers take the same way
// as a block without definitions.
std::vector<std::pair<QString, QString>> defaultAttributes(const Drawing &d, int blockId)
{
  std::vector<std::pair<QString, QString>> out;
  const Block *b = d.blockById(blockId);
  if (!b)
    return out;
  for (const Entity *e : b->entities) {
    if (e->tag.isEmpty())
      continue;
    // Tags are compared without case and the first definition wins: with "No" = 1 followed by "NO"
    // = 2, the list holds only "No" with 1.
    const bool known = std::any_of(out.begin(), out.end(), [&](const auto &pair) {
      return pair.first.compare(e->tag, Qt::CaseInsensitive) == 0;
    });
    if (!known)
      out.emplace_back(e->tag, e->text);
  }
  return out;
}

// The taken-away side is kept in the order of the
// entities' places before the step and the made side in their places after it, as undo and redo
// put them back one by one.
void applyEntityEdits(Drawing &d, std::vector<EntityEdit> edits)
{
  // Block id and index of each entity, taken before anything is detached, since each removal
  // shifts the entities behind it. The entity's block must exist, and an entity may come in one
  // edit only, because that edit already takes it out of the drawing.
  std::vector<std::pair<int, size_t>> places;
  for (const EntityEdit &edit : edits) {
    const Block *b = d.blockById(edit.entity->blockId);
    const auto at = std::find(b->entities.begin(), b->entities.end(), edit.entity);
    places.emplace_back(b->id, size_t(at - b->entities.begin()));
  }
  std::vector<size_t> order(edits.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  // Pairs sort by block id first and index second, so the edits of one block lie together in
  // drawing order.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
  UndoStep step;
  std::vector<std::unique_ptr<Entity>> made(edits.size());
  for (size_t i : order)
    if (!edits[i].remove) {
      // The change is made on a copy with the same id. The original stays as it was and becomes
      // the undo side, and references by id still hold.
      made[i] = std::make_unique<Entity>();
      copyContent(*edits[i].entity, *made[i]);
      made[i]->id = edits[i].entity->id;
      edits[i].change(*made[i]);
    }
  // From the last place back, so that the places before stay as they were.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    UndoStep::Slot old;
    // The detached original is owned by the undo slot from here on. The call also fills in the
    // block and index, where the changed copy is then attached.
    old.held = d.detach(edits[*it].entity, &old.blockId, &old.index);
    old.held->selected = false;
    if (made[*it]) {
      registerObject(made[*it].get());
      d.attach(std::move(made[*it]), old.blockId, old.index);
    }
    step.removed.push_back(std::move(old));
  }
  // The slots were gathered from the last place to the first; reversing puts them in ascending
  // order.
  std::reverse(step.removed.begin(), step.removed.end());
  int gone = 0, block = 0;
  // Finds where the changed copies ended up, by counting the removals before them in the same
  // block. With 1 and 4 removed and 3 and 6 changed, the copies are now at 3 - 1 = 2 and 6 - 2 =
  // 4.
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    if (places[i].first != block)
      gone = 0;
    block = places[i].first;
    if (edits[i].remove) {
      ++gone;
      continue;
    }
    const size_t index = places[i].second - size_t(gone);
    Entity *live = d.blockById(block)->entities[index];
    // The made side only points at the live entity and holds nothing, since the drawing owns it
    // while the step is done.
    step.added.push_back(UndoStep::Slot{nullptr, live, block, index});
  }
  if (!step.removed.empty()) {
    d.undo.push_back(std::move(step));
    d.redo.clear();
  }
  d.notify(Change::Tables);
}

namespace
{

// Returns an empty string on success and otherwise the message to show. Nothing is added to the
// drawing until all three texts have been entered, so cancelling at any of them leaves it
// untouched.
QString createDefinition(const CommandContext &c)
{
  const QString caption = QStringLiteral("Attribute definition");
  QString tag, prompt, value;
  if (!ui::current().inputText(caption, QStringLiteral("Tag:"), tag))
    return QStringLiteral("Attribute definition cancelled.");
  // Blanks around the tag are dropped before the test, so " NO " is taken as "NO" while "ROOM NO"
  // is refused.
  tag = tag.trimmed();
  if (tag.isEmpty() || tag.contains(u' '))
    return QStringLiteral("An attribute tag needs a name without spaces.");
  if (!ui::current().inputText(caption, QStringLiteral("Prompt:"), prompt) ||
      !ui::current().inputText(caption, QStringLiteral("Default value:"), value))
    return QStringLiteral("Attribute definition cancelled.");
  const TextStyle *style = c.drawing.textStyleById(c.drawing.currentTextStyle);
  const QPointF at = c.inputs[0].p;
  // The text is filled in inside the callback, because make announces the entity and applies the
  // current properties right after it.
  c.make(TypeText, [&](Entity &e) {
    e.points = {Vertex{at.x(), at.y(), 0}};
    e.tag = tag;
    e.prompt = prompt;
    e.text = value;
    e.height = style ? style->height : 2.5;
    e.styleId = style ? style->id : 0;
  });
  return {};
}

// Refuses the pick at the prompt by returning a message; an empty string accepts it. The type is
// tested before the referenced block is looked up.
QString checkAttributedInsert(const CommandContext &c, const CommandInput &in)
{
  const Entity *e = c.pickedAt(in.p);
  if (!e || e->type != TypeInsert || defaultAttributes(c.drawing, e->refBlockId).empty())
    return QStringLiteral("Pick an insert of a block with attributes.");
  return {};
}

// The insert's values in its block's order; a tag it gives no value takes the default.
QString editValues(const CommandContext &c)
{
  Entity *insert = c.pickedAt(c.inputs[0].p);
  if (!insert || insert->type != TypeInsert)
    return QStringLiteral("Pick an insert of a block with attributes.");
  // The block's definitions decide which rows there are, so a value of the insert whose tag the
  // block no longer defines is not listed and is dropped when the new list is stored.
  auto values = defaultAttributes(c.drawing, insert->refBlockId);
  for (auto &[tag, value] : values)
    if (const QString *given = insert->attributeValue(tag))
      value = *given;
  QDialog dialog(c.view ? c.view->window() : nullptr);
  dialog.setObjectName(QStringLiteral("dlgAttributeEdit"));
  dialog.setWindowTitle(QStringLiteral("Edit attributes"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(int(values.size()), 2, &dialog);
  table->setObjectName(QStringLiteral("tblAttributes"));
  table->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Value")});
  table->horizontalHeader()->setStretchLastSection(true);
  for (size_t i = 0; i < values.size(); ++i) {
    auto *tag = new QTableWidgetItem(values[i].first);
    // Without the editable flag the tag can be selected but not retyped; only the value column
    // takes input.
    tag->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table->setItem(int(i), 0, tag);
    table->setItem(int(i), 1, new QTableWidgetItem(values[i].second));
  }
  layout->addWidget(table);
  layout->addWidget(okCancel(dialog));
  // Other events run while the dialog is open, so the drawing is looked up again by its handle
  // before the insert is touched.
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(c.hDwg)))
    return QStringLiteral("Edit attributes cancelled.");
  for (size_t i = 0; i < values.size(); ++i)
    values[i].second = table->item(int(i), 1)->text();
  // The whole list is compared, not just the typed cells. If the block defines NO and OWNER and
  // the insert has only NO = 7, accepting the dialog untouched still stores both, OWNER with its
  // default.
  const int changed = changeEntities(c.drawing, {insert}, [&](Entity &e) {
    if (e.attributes == values)
      return false;
    e.attributes = values;
    return true;
  });
  return changed ? QString() : QStringLiteral("No attribute value changed.");
}

// One table row of the manager. The entity id ties it to its definition, as the tag itself may be
// retyped.
struct DefinitionRow {
  int entityId = 0;
  QString tag, prompt, value;
};

} // namespace

// Edits are gathered in the rows and reach the drawing only after OK. Returns true only when
// something was changed; a missing drawing, a cancelled dialog and an untouched table all give
// false.
bool runAttributeManager(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgAttributeManager"));
  dialog.setWindowTitle(QStringLiteral("Block attribute manager"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *blocks = new QComboBox(&dialog);
  blocks->setObjectName(QStringLiteral("cmbAttributeBlock"));
  for (const auto &b : d->blocks)
    if (!b->model && !defaultAttributes(*d, b->id).empty())
      blocks->addItem(b->name, b->id);
  auto *table = new QTableWidget(0, 3, &dialog);
  table->setObjectName(QStringLiteral("tblAttributeDefinitions"));
  table->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Prompt"), QStringLiteral("Default")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  auto *remove = new QPushButton(QStringLiteral("Remove"), &dialog);
  remove->setObjectName(QStringLiteral("btnAttributeRemove"));
  auto *note = new QLabel(&dialog);
  note->setObjectName(QStringLiteral("lblAttributeNote"));
  if (!blocks->count())
    note->setText(QStringLiteral("No block of the drawing has attributes."));

  // Each block's rows as last shown, so that moving between blocks keeps what was typed.
  std::map<int, std::vector<DefinitionRow>> rows;
  // Id of the block whose rows the table holds; 0 before the first one is shown, which makes keep
  // do nothing.
  int shown = 0;
  const auto keep = [&] {
    if (!shown)
      return;
    std::vector<DefinitionRow> &kept = rows[shown];
    // Writes by index, so the table and the kept rows must have the same length; show and the
    // Remove button keep them so.
    for (int r = 0; r < table->rowCount(); ++r)
      kept[size_t(r)] = {table->item(r, 0)->data(Qt::UserRole).toInt(), table->item(r, 0)->text(),
                         table->item(r, 1)->text(), table->item(r, 2)->text()};
  };
  const auto show = [&] {
    // Must come before shown changes and the table is emptied, or the typed text would be lost or
    // filed under the wrong block.
    keep();
    shown = blocks->currentData().toInt();
    table->setRowCount(0);
    const Block *b = d->blockById(shown);
    if (!b)
      return;
    // Read from the drawing on the first visit only. A block whose rows were all removed keeps its
    // empty list, so they do not come back when it is shown again.
    if (!rows.count(shown))
      for (const Entity *e : b->entities)
        if (!e->tag.isEmpty())
          rows[shown].push_back({e->id, e->tag, e->prompt, e->text});
    for (const DefinitionRow &row : rows[shown]) {
      const int r = table->rowCount();
      table->insertRow(r);
      auto *tag = new QTableWidgetItem(row.tag);
      tag->setData(Qt::UserRole, row.entityId);
      table->setItem(r, 0, tag);
      table->setItem(r, 1, new QTableWidgetItem(row.prompt));
      table->setItem(r, 2, new QTableWidgetItem(row.value));
    }
  };
  QObject::connect(blocks, &QComboBox::currentIndexChanged, &dialog, [&] { show(); });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    // Typed text is saved while both sides still have the same rows; then the row goes from both.
    keep();
    rows[shown].erase(rows[shown].begin() + r);
    table->removeRow(r);
  });
  show();
  layout->addWidget(blocks);
  layout->addWidget(table);
  layout->addWidget(remove);
  layout->addWidget(note);
  layout->addWidget(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // The block on show has not been left, so its last typing is still only in the table.
  keep();

  std::vector<EntityEdit> edits;
  // Only blocks that were shown have rows, so the definitions of the others are left alone.
  for (const auto &[blockId, kept] : rows) {
    const Block *b = d->blockById(blockId);
    if (!b)
      continue;
    std::map<QString, QString> renamed; // old tag, in upper case, to new
    for (Entity *e : b->entities) {
      if (e->tag.isEmpty())
        continue;
      const auto row = std::find_if(kept.begin(), kept.end(), [&](const auto &r) { return r.entityId == e->id; });
      QString tag = row == kept.end() ? QString() : row->tag.trimmed();
      // A definition goes when its row was removed, and also when its tag was emptied or given a
      // space.
      if (row == kept.end() || tag.isEmpty() || tag.contains(u' ')) {
        edits.push_back({e, true, {}});
        continue;
      }
      if (tag == e->tag && row->prompt == e->prompt && row->value == e->text)
        continue;
      if (tag != e->tag)
        renamed[e->tag.toUpper()] = tag;
      // The new texts are captured by value, as the change runs later, when this pass's tag is
      // gone.
      edits.push_back({e, false, [tag, prompt = row->prompt, value = row->value](Entity &to) {
                         to.tag = tag;
                         to.prompt = prompt;
                         to.text = value;
                       }});
    }
    // The inserts' values follow their definitions' new tags.
    if (renamed.empty())
      continue;
    // Goes through the drawing's whole entity table, so inserts placed inside other blocks are
    // found too.
    for (const auto &[id, e] : d->entities)
      if (e->type == TypeInsert && e->refBlockId == blockId && !e->attributes.empty())
        edits.push_back({e.get(), false, [renamed](Entity &to) {
                           for (auto &[tag, value] : to.attributes) {
                             // Each value is looked up once by its old tag, so a swap works: with
                             // A renamed to B and B to A, the two values trade tags instead of
                             // ending up under one.
                             const auto it = renamed.find(tag.toUpper());
                             if (it != renamed.end())
                               tag = it->second;
                           }
                         }});
  }
  if (edits.empty())
    return false;
  // One call for all blocks makes a single undo step, which takes back definitions and insert
  // values together.
  applyEntityEdits(*d, std::move(edits));
  return true;
}

void addAttributeRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({258,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify start point of attribute:"), 0, {}}},
               createDefinition});
  // The pick is checked at its step, and editValues then reads it back as the first input.
  r.push_back({321,
               false,
               {CommandStep{Ask::Pick, QStringLiteral("Select a block insert:"), 0, checkAttributedInsert}},
               editValues,
               true});
}

} // namespace cad
