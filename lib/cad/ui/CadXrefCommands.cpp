// External references: another .vec drawing placed as an insert of a block whose content is read
// from that file and kept linked to it by name, and the manager that lists, reloads and detaches them.
#include "CadCommands.h"

#include "CadEdit.h"
#include "CadEngine.h"
#include "CadView.h"
#include "RegularFile.h"
#include "UserInteraction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace cad
{

namespace
{

// The size no drawing reaches, as the engine's own open takes it.
constexpr qint64 MaxReferenceBytes = qint64(1) << 30;

// Two spellings of one file must compare equal wherever links are matched, so every path goes
// through here first. With /work as the current directory, "a/../plan.vec" becomes
// "/work/plan.vec". The work is on the text of the path, so the file need not exist.
QString samePath(const QString &path)
{
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The drawing a reference names, read through the regular-file routine; false with the reason.
bool readReference(const QString &file, Drawing &into, QString &error)
{
  // The size limit is passed to the read itself, and the failures are told apart below only to
  // word the reason. The drawing is not parsed until the bytes have come back whole.
  const regularfile::Contents contents = regularfile::read(file, MaxReferenceBytes);
  if (contents.status == regularfile::Status::Missing) {
    error = QStringLiteral("%1: the file is not there.").arg(QDir::toNativeSeparators(file));
    return false;
  }
  if (contents.status == regularfile::Status::TooLarge) {
    error = QStringLiteral("%1: the file is larger than any drawing.").arg(QDir::toNativeSeparators(file));
    return false;
  }
  if (!contents.ok()) {
    error = QStringLiteral("%1: %2.").arg(QDir::toNativeSeparators(file),
                                          regularfile::reasonText(contents.status));
    return false;
  }
  QString why;
  if (!loadVec(contents.bytes, into, why)) {
    error = QStringLiteral("%1 is no drawing that can be read: %2").arg(QDir::toNativeSeparators(file), why);
    return false;
  }
  return true;
}

// Matches by name because layer IDs of one drawing mean nothing in another. A layer the host
// already has wins and keeps its own colour and weight; those of the reference are taken over only
// for a layer made here.
Layer *layerNamed(Drawing &into, const Drawing &from, int layerId)
{
  // An ID the referenced drawing does not know falls back to layer "0", so the result is never
  // null for want of a source layer.
  const Layer *l = from.layerById(layerId);
  const QString name = l ? l->name : QStringLiteral("0");
  if (Layer *same = into.layerByName(name))
    return same;
  Layer *made = into.addLayer(name);
  if (l) {
    made->colour = l->colour;
    made->weight = l->weight;
  }
  return made;
}

// The blocks a reference brought along that a reload empties and fills again from the file.
using Refill = std::set<int>;
// Declared ahead because copyBlock and copyEntity call each other for nested inserts.
Block *copyBlock(Drawing &into, const Drawing &from, const Block &b, const QString &prefix, int depth,
                 Refill *refill);

// Copies an entity of the referenced drawing into a block of the host, its tables matched by name;
// the blocks it inserts come along, named after the reference so they meet none of the host's.
void copyEntity(Drawing &into, Block &target, const Drawing &from, const Entity &e, const QString &prefix,
                int depth, Refill *refill = nullptr)
{
  // An insert's block is settled before any entity is added: when the block is missing, is the
  // model itself or lies too deep, the return leaves nothing half-made in the host.
  Block *ref = nullptr;
  if (e.type == TypeInsert) {
    const Block *inner = from.blockById(e.refBlockId);
    if (!inner || inner->model || depth > 32)
      return;
    ref = copyBlock(into, from, *inner, prefix, depth + 1, refill);
  }
  Entity *copy = into.addEntity(e.type);
  copyContent(e, *copy);
  copy->layerId = layerNamed(into, from, e.layerId)->id;
  // Styles are looked up by name but, unlike layers, are not brought along: text or a dimension
  // whose style the host lacks takes the host's current one.
  if (e.type == TypeText || e.type == TypeMText) {
    const TextStyle *s = from.textStyleById(e.styleId);
    const TextStyle *mine = s ? into.textStyleByName(s->name) : nullptr;
    copy->styleId = mine ? mine->id : into.currentTextStyle;
  } else if (e.type == TypeDimension) {
    const DimStyle *s = from.dimStyleById(e.styleId);
    const DimStyle *mine = s ? into.dimStyleByName(s->name) : nullptr;
    copy->styleId = mine ? mine->id : into.currentDimStyle;
  }
  if (ref)
    copy->refBlockId = ref->id;
  into.moveToBlock(copy, &target);
}

// The same prefix is used at every depth: a block "Door" met under the reference "Plan" becomes
// "Plan|Door", however deeply it is nested. Several inserts of it therefore share one copy.
Block *copyBlock(Drawing &into, const Drawing &from, const Block &b, const QString &prefix, int depth,
                 Refill *refill)
{
  const QString name = prefix + QLatin1Char('|') + b.name;
  Block *made = into.blockByName(name);
  // On a reload, erase gives 1 the first time a listed block is met, so it is emptied and refilled
  // once; later inserts find it gone from the set and take the block as it is. Since the block is
  // found by name before its entities are copied, one that inserts itself ends the recursion here
  // too.
  if (made && !(refill && refill->erase(made->id)))
    return made;
  if (made)
    for (Entity *e : std::vector<Entity *>(made->entities))
      into.detach(e);
  else
    made = into.addBlock(name);
  made->x = b.x;
  made->y = b.y;
  made->z = b.z;
  for (const Entity *e : b.entities)
    copyEntity(into, *made, from, *e, prefix, depth, refill);
  return made;
}

// Whether the referenced drawing, or one it references in turn, is the host or the reference
// itself: a drawing may not show itself. Each file on the way is read once.
bool refersBack(const Drawing &host, const QString &file, const Drawing &referenced)
{
  // Walks the files outwards from the references of the drawing just read. If host A attaches B, B
  // refers to C and C to A, then C is read, A is queued and found among the targets. The file
  // itself is not tested against the host here; attachXref does that separately.
  std::set<QString> targets{samePath(file)};
  if (!host.fileName.isEmpty())
    targets.insert(samePath(host.fileName));
  // Without this set, two files that refer to each other but not to the host would keep the loop
  // going for ever.
  std::set<QString> seen;
  std::vector<QString> next;
  for (const auto &[block, path] : referenced.xrefFiles)
    next.push_back(samePath(path));
  while (!next.empty()) {
    const QString path = next.back();
    next.pop_back();
    if (targets.count(path))
      return true;
    if (!seen.insert(path).second)
      continue;
    // A further file that cannot be read simply adds nothing to the walk; its reason is dropped,
    // and the attach or reload is not refused for it.
    Drawing inner;
    QString ignored;
    if (readReference(path, inner, ignored))
      for (const auto &[block, further] : inner.xrefFiles)
        next.push_back(samePath(further));
  }
  return false;
}

QString uniqueBlockName(const Drawing &d, const QString &base)
{
  QString name = base.isEmpty() ? QStringLiteral("XRef") : base;
  // Counts from 2 until a name is free: with "Plan" and "Plan (2)" taken, the result is "Plan
  // (3)".
  for (int i = 2; d.blockByName(name); ++i)
    name = QStringLiteral("%1 (%2)").arg(base).arg(i);
  return name;
}

// Goes through the drawing's whole entity map, not just the model, so inserts standing inside
// other blocks are found as well.
std::vector<Entity *> insertsOf(const Drawing &d, int blockId)
{
  std::vector<Entity *> out;
  for (const auto &[id, e] : d.entities)
    if (e->type == TypeInsert && e->refBlockId == blockId)
      out.push_back(e.get());
  return out;
}

// Runs once the recipe has its insertion point, so the file is asked for last. An empty result
// means success; any other text is the message to show.
QString attachReference(const CommandContext &c)
{
  QFileDialog dialog(c.view ? c.view->window() : nullptr, QStringLiteral("External reference"));
  dialog.setObjectName(QStringLiteral("dlgXrefFile"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Drawings (*.vec)"));
  // The dialog runs its own event loop, during which the drawing may be closed. The handle is
  // looked up again before c.drawing is touched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
      !drawingByHandle(std::uint32_t(c.hDwg)))
    return QStringLiteral("External reference cancelled.");
  const QString file = samePath(dialog.selectedFiles().front());
  Block *block = nullptr;
  const QString error = attachXref(c.drawing, file, block);
  if (!error.isEmpty())
    return error;
  const QPointF at = c.inputs[0].p;
  c.make(TypeInsert, [&](Entity &e) {
    e.points = {Vertex{at.x(), at.y(), 0}};
    e.refBlockId = block->id;
  });
  return {};
}

} // namespace

// On success block is the one to insert and the result is empty. On an error the drawing is
// unchanged and block is not set, as all checks come before the first addBlock.
QString attachXref(Drawing &d, const QString &fileName, Block *&block)
{
  const QString file = samePath(fileName);
  // A file already linked is not read again: its existing block is handed back, so a second attach
  // only adds another place. A link whose block is gone does not count, and the file is then read
  // anew.
  for (const auto &[id, path] : d.xrefFiles)
    if (samePath(path) == file)
      if (Block *b = d.blockById(id)) {
        block = b;
        return {};
      }
  // Needed besides refersBack, which looks only at what the file refers to and not at the file
  // itself.
  if (!d.fileName.isEmpty() && samePath(d.fileName) == file)
    return QStringLiteral("%1 is this drawing: a drawing cannot refer to itself.")
        .arg(QDir::toNativeSeparators(file));
  Drawing read;
  QString error;
  if (!readReference(file, read, error))
    return error;
  if (refersBack(d, file, read))
    return QStringLiteral("%1 refers back to this drawing: the reference would show itself.")
        .arg(QDir::toNativeSeparators(file));
  // The name also becomes the prefix of every block brought along, so its being unique keeps those
  // apart from the blocks of another reference. "plan.v2.vec" gives "plan.v2".
  const QString name = uniqueBlockName(d, QFileInfo(file).completeBaseName());
  block = d.addBlock(name);
  // Only what stands in the model of the file is copied directly; its other blocks come along when
  // an insert reaches them.
  if (const Block *m = read.model())
    for (const Entity *e : m->entities)
      copyEntity(d, *block, read, *e, name, 0);
  d.xrefFiles[block->id] = file;
  d.notify(Change::Tables);
  return {};
}

// Tells how the file stands on disk at this moment, not whether the block's content is up to date
// with it. Empty for a block that is no reference.
QString xrefStatus(const Drawing &d, int blockId)
{
  const auto it = d.xrefFiles.find(blockId);
  if (it == d.xrefFiles.end())
    return {};
  switch (regularfile::check(it->second, MaxReferenceBytes)) {
  case regularfile::Status::Opened:
    return QStringLiteral("Loaded");
  case regularfile::Status::Missing:
    return QStringLiteral("Not found");
  default:
    return QStringLiteral("Unreadable");
  }
}

// Refills the same block object instead of making a new one, so the inserts that point to its ID
// show the new content without being touched. Everything that can fail comes before the first
// detach, which is what lets the messages promise that the old content stays.
QString reloadXref(Drawing &d, int blockId)
{
  const auto it = d.xrefFiles.find(blockId);
  Block *block = d.blockById(blockId);
  if (it == d.xrefFiles.end() || !block)
    return QStringLiteral("That block is no external reference.");
  const QString file = it->second;
  Drawing read;
  QString error;
  if (!readReference(file, read, error))
    return error + QStringLiteral(" The reference keeps what it showed.");
  // The file may have come to refer to this drawing since it was attached.
  if (refersBack(d, file, read))
    return QStringLiteral("%1 refers back to this drawing: the reference keeps what it showed.")
        .arg(QDir::toNativeSeparators(file));
  // Loops over a copy of the list, so that it does not matter what detach does to block->entities
  // meanwhile.
  std::vector<Entity *> old = block->entities;
  for (Entity *e : old)
    d.detach(e);
  // The blocks the reference brought along are read again too, each once.
  Refill refill;
  // The bar keeps similar names apart: "Plan|" matches "Plan|Door" but not "Plan (2)|Door".
  const QString inner = block->name + QLatin1Char('|');
  for (const auto &b : d.blocks)
    if (b->name.startsWith(inner))
      refill.insert(b->id);
  if (const Block *m = read.model())
    for (const Entity *e : m->entities)
      copyEntity(d, *block, read, *e, block->name, 0, &refill);
  d.notify(Change::Tables);
  d.notify(Change::Everything);
  return {};
}

// Hands all the inserts to applyEntityEdits in one call and then forgets the link; the block
// definition itself is not removed here. The result is the number of inserts, so 0 can mean either
// no such reference or one that was placed nowhere.
int detachXref(Drawing &d, int blockId)
{
  if (!d.xrefFiles.count(blockId))
    return 0;
  std::vector<EntityEdit> edits;
  for (Entity *e : insertsOf(d, blockId))
    edits.push_back(EntityEdit{e, true, {}});
  const int count = int(edits.size());
  if (count)
    applyEntityEdits(d, std::move(edits));
  d.xrefFiles.erase(blockId);
  d.notify(Change::Tables);
  return count;
}

// True when a reload succeeded or a reference was detached while the dialog was open, which tells
// the caller that the drawing changed. False also for an unknown handle.
bool runXrefManager(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgXrefManager"));
  dialog.setWindowTitle(QStringLiteral("Xref manager"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(0, 4, &dialog);
  table->setObjectName(QStringLiteral("tblXrefs"));
  table->setHorizontalHeaderLabels({QStringLiteral("Reference"), QStringLiteral("File"),
                                    QStringLiteral("Status"), QStringLiteral("Places")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bool changed = false;
  // Rebuilds the table from the drawing each time, so the rows never have to be kept in step by
  // hand. The block ID travels in the first column's user data, as names are only for display.
  const auto fill = [&] {
    table->setRowCount(0);
    for (const auto &[id, file] : d->xrefFiles) {
      const Block *b = d->blockById(id);
      if (!b)
        continue;
      const int r = table->rowCount();
      table->insertRow(r);
      auto *name = new QTableWidgetItem(b->name);
      name->setData(Qt::UserRole, id);
      table->setItem(r, 0, name);
      table->setItem(r, 1, new QTableWidgetItem(QDir::toNativeSeparators(file)));
      table->setItem(r, 2, new QTableWidgetItem(xrefStatus(*d, id)));
      table->setItem(r, 3, new QTableWidgetItem(QString::number(insertsOf(*d, id).size())));
    }
  };
  fill();
  // Gives 0 when no row is current, which both buttons take as nothing to do.
  const auto chosen = [&] {
    const int r = table->currentRow();
    return r >= 0 && table->item(r, 0) ? table->item(r, 0)->data(Qt::UserRole).toInt() : 0;
  };
  auto *row = new QHBoxLayout;
  auto *reload = new QPushButton(QStringLiteral("Reload"), &dialog);
  reload->setObjectName(QStringLiteral("btnXrefReload"));
  auto *detach = new QPushButton(QStringLiteral("Detach"), &dialog);
  detach->setObjectName(QStringLiteral("btnXrefDetach"));
  row->addWidget(reload);
  row->addWidget(detach);
  row->addStretch();
  QObject::connect(reload, &QPushButton::clicked, &dialog, [&] {
    if (const int id = chosen()) {
      const QString error = reloadXref(*d, id);
      if (!error.isEmpty())
        ui::showError(error);
      else
        changed = true;
      // Runs after a failed reload too, since the file's status may be what changed.
      fill();
    }
  });
  QObject::connect(detach, &QPushButton::clicked, &dialog, [&] {
    if (const int id = chosen()) {
      detachXref(*d, id);
      changed = true;
      fill();
    }
  });
  auto *close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(table);
  layout->addLayout(row);
  layout->addWidget(close);
  dialog.exec();
  return changed;
}

// The recipe has a single step, a point, which is why attachReference can take inputs[0] without
// asking for the count.
void addXrefRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({254,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify insertion point:"), 0, {}}},
               attachReference});
}

} // namespace cad
