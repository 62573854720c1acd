// Raster images: a picture file placed by two corners, and the manager of the drawing's images.
#include "CadCommands.h"
#include "CadScene.h"
#include "CadView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace cad
{

namespace
{

// Places picture files in a drawing and manages the ones already placed. Placing asks for a file,
// decodes it, finds or makes its id in the drawing's imageFiles table, and makes an image entity
// that holds only that id; the recipe at the end supplies the two corners it spans. The manager
// lists the files by the same ids and collects the user's removals, applying them once its dialog
// is accepted. Both paths run a modal dialog and look the drawing up by handle afterwards, before
// using it again.
QString placeImage(const CommandContext &c)
{
  QFileDialog dialog(c.view ? c.view->window() : nullptr, QStringLiteral("Raster image"));
  dialog.setObjectName(QStringLiteral("dlgImageFile"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.gif)"));
  // exec() runs an event loop in which the drawing can be closed. The handle is tested here
  // because c.drawing is a reference and would dangle.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
      !drawingByHandle(std::uint32_t(c.hDwg)))
    return QStringLiteral("Raster image cancelled.");
  const QString file = QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
  // The forced read replaces a cached picture, so a file edited since its last use is shown as it
  // is now.
  if (pictureOfFile(file, true).isNull())
    return QStringLiteral("%1 cannot be read as an image.").arg(file);
  Drawing &d = c.drawing;
  int id = 0;
  for (const auto &[known, name] : d.imageFiles)
    if (name == file)
      id = known;
  // Id 0 means that no entry has this path. New ids follow the highest key: with 1 and 4 in use
  // the next is 5.
  if (!id) {
    id = d.imageFiles.empty() ? 1 : d.imageFiles.rbegin()->first + 1;
    d.imageFiles[id] = file;
  }
  const QPointF a = c.inputs[0].p, b = c.inputs[1].p;
  c.make(TypeImage, [&](Entity &e) {
    // The entity is stored by its centre, so the corners may come in either order: (10,20) and
    // (2,4) give centre (6,12), width 8 and height 16.
    e.points = {Vertex{(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0}};
    e.width = std::abs(b.x() - a.x());
    e.height = std::abs(b.y() - a.y());
    e.imageId = id;
  });
  return {};
}

// Runs while the second corner is being entered, when inputs already holds the first. Sharing one
// coordinate would leave a side of zero length.
QString checkCorner(const CommandContext &c, const CommandInput &in)
{
  const QPointF a = c.inputs.front().p;
  return a.x() == in.p.x() || a.y() == in.p.y()
             ? QStringLiteral("The image needs a width and a height: pick a corner off both axes.")
             : QString();
}

// The pointers are borrowed from the drawing, which owns the entities.
std::vector<Entity *> imageEntities(const Drawing &d, int imageId)
{
  std::vector<Entity *> out;
  for (const auto &[id, e] : d.entities)
    if (e->type == TypeImage && e->imageId == imageId)
      out.push_back(e.get());
  return out;
}

} // namespace

// Returns true when a picture was reloaded or a removal applied, so a cancelled dialog can still
// return true.
bool runImageManager(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgImageManager"));
  dialog.setWindowTitle(QStringLiteral("Image manager"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(0, 3, &dialog);
  table->setObjectName(QStringLiteral("tblImages"));
  table->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Shown"), QStringLiteral("Status")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Asks the picture cache, which keeps failed reads too: a file that turns up later stays "Not
  // found" until Reload.
  const auto status = [](const QString &file) {
    return pictureOfFile(file).isNull() ? QStringLiteral("Not found") : QStringLiteral("Loaded");
  };
  for (const auto &[id, file] : d->imageFiles) {
    // Remove leaves the file's table entry behind, so entries that no entity uses are passed over.
    const size_t uses = imageEntities(*d, id).size();
    if (!uses)
      continue;
    const int r = table->rowCount();
    table->insertRow(r);
    auto *name = new QTableWidgetItem(file);
    // Rows shift as others are removed, so each carries its image id.
    name->setData(Qt::UserRole, id);
    table->setItem(r, 0, name);
    table->setItem(r, 1, new QTableWidgetItem(QString::number(uses)));
    table->setItem(r, 2, new QTableWidgetItem(status(file)));
  }
  auto *reload = new QPushButton(QStringLiteral("Reload"), &dialog);
  reload->setObjectName(QStringLiteral("btnImageReload"));
  auto *remove = new QPushButton(QStringLiteral("Remove"), &dialog);
  remove->setObjectName(QStringLiteral("btnImageRemove"));
  std::vector<int> removed;
  bool changed = false;
  QObject::connect(reload, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    const QString file = table->item(r, 0)->text();
    pictureOfFile(file, true);
    table->item(r, 2)->setText(status(file));
    changed = true;
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    // Only noted here; the entities stay untouched until the dialog is accepted.
    removed.push_back(table->item(r, 0)->data(Qt::UserRole).toInt());
    table->removeRow(r);
  });
  layout->addWidget(table);
  layout->addWidget(reload);
  layout->addWidget(remove);
  layout->addWidget(okCancel(dialog));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // d may have been freed while the dialog was open.
  if (!drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // A picture read again shows at once, whether or not the rest is kept.
  if (changed)
    d->notify(Change::Tables);
  if (!accepted || removed.empty())
    return changed;
  // The file stays known to the drawing, so that undo shows the picture again.
  std::vector<EntityEdit> edits;
  for (int id : removed)
    for (Entity *e : imageEntities(*d, id))
      edits.push_back({e, true, {}});
  applyEntityEdits(*d, std::move(edits));
  return true;
}

void addImageRecipes(std::vector<CommandRecipe> &r)
{
  r.push_back({253,
               false,
               {CommandStep{Ask::Point, QStringLiteral("Specify first corner of image:"), 0, {}},
                CommandStep{Ask::Point, QStringLiteral("Specify opposite corner:"), 0, checkCorner}},
               placeImage});
}

} // namespace cad
