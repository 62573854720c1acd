#pragma once
// Editing the window's commands do on the model: moving and copying entities with an undo step, and
// the clipboard, which carries entities as a small drawing of their own.
#include "CadModel.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace cad
{

// The clipboard's type: a .vec drawing holding the copied entities and the layers and blocks they use.
inline const char *ClipboardMime = "application/x-kartolo-cad-entities";

// Copies an entity's drawn content (not its handle, ID or place) onto another.
void copyContent(const Entity &from, Entity &to);
void translateEntity(Entity &entity, double dx, double dy);
// The selected entities of the model block.
std::vector<Entity *> selectedEntities(const Drawing &drawing);
// Moves the selected entities by (dx, dy), keeping their IDs; one undo step. Answers how many moved.
int moveSelected(Drawing &drawing, double dx, double dy);
// Copies the selected entities, moved by (dx, dy); one undo step. The copies are not selected.
int copySelected(Drawing &drawing, double dx, double dy);

// The commands' undo steps. A drawing command notes the drawing's next ID when it starts; what it
// made since is one step when it ends, and is taken away again when it is cancelled.
int recordingStart(const Drawing &drawing);
// The entities made since `firstId` as one undo step; false when there were none.
bool commitAdded(Drawing &drawing, int firstId);
// Takes away the entities made since `firstId`, leaving no step.
void discardAdded(Drawing &drawing, int firstId);
// Replaces entities by changed copies that keep their IDs and places; one undo step. `change`
// answers false to leave an entity as it is. Answers how many changed.
int changeEntities(Drawing &drawing, const std::vector<Entity *> &entities,
                   const std::function<bool(Entity &)> &change);
// Changes an entity where it stands, so that it keeps its handle, as one undo step that gives its
// content from before back. `change` answers false to leave it as it is.
bool changeInPlace(Drawing &drawing, Entity &entity, const std::function<bool(Entity &)> &change);
// Replaces entities by others, which take the place of the first and the first's ID; one undo step.
void replaceEntities(Drawing &drawing, const std::vector<Entity *> &old,
                     std::vector<std::unique_ptr<Entity>> pieces);

// The selected entities as clipboard bytes; empty when nothing is selected.
QByteArray clipboardBytes(const Drawing &drawing);
// Adds the entities of clipboard bytes to the model, with the layers and blocks they need; one undo
// step. Answers how many were added, -1 when the bytes are no drawing.
int pasteBytes(Drawing &drawing, const QByteArray &bytes);
// Adds what a Shapefile holds to the model, with its layers; one undo step. Answers how many
// entities came, -1 with the error when the file could not be read.
int importShapeFile(Drawing &drawing, const QString &fileName, QString &error);

} // namespace cad
