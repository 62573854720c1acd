#pragma once
// The window's helpers that are not the view itself: the commands it adds to the engine, the
// properties the drawing commands give new entities, and the engine's own dialogs.
#include <QList>
#include <QPointF>
#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace cad
{

struct Entity;
class Drawing;
class CadView;

// The properties pane of a window shows the entity last selected (null: none).
void selectionShown(int hWin, const Entity *entity);
// The snapped point near p; `from` is the running command's last point (for perpendiculars).
bool snapPoint(CadView &view, const QPointF &p, const QPointF *from, QPointF &out);

// Registers the window commands with the engine; done by the first window.
void registerWindowCommands();
// Gives a new entity the colour and weight chosen in the tool-bar boxes.
void applyCurrentProperties(int hDwg, int hEnt);
// The colour and weight new entities take, as the tool-bar boxes and the format dialogs set them.
void setCurrentColour(int hDwg, int colour);
void setCurrentWeight(int hDwg, int weight);
// The choices of the colour and weight boxes, and a weight's name in them.
const std::vector<std::pair<QString, int>> &colourChoices();
const QList<int> &weightChoices();
QString weightChoiceName(int weight);

// The engine's dialogs (ours): object snap settings (411), dimension style (807), options (951).
// Each answers whether it was accepted.
bool runSnapDialog(int hDwg, QWidget *parent);
bool runDimStyleDialog(int hDwg, QWidget *parent);
bool runOptionsDialog(int hDwg, QWidget *parent);
// What the dimension-style dialog's size field keeps: "1" for an empty, unreadable or zero size.
QString guardedDimSize(const QString &text);

// The grid and polar tracking that points picked with the mouse follow, when no object snap applies.
struct DraftingAids {
  bool grid = false;
  double gridX = 10, gridY = 10;
  bool polar = false;
  double polarAngle = 15; // degrees between the tracked directions
};
DraftingAids &draftingAids(int hDwg);
// A picked point moved onto the polar direction from `from` nearest it, or onto the grid.
QPointF followAids(const DraftingAids &aids, const QPointF &p, const QPointF *from);
bool runGridDialog(int hDwg, QWidget *parent);
bool runPolarDialog(int hDwg, QWidget *parent);

// What Drawing information shows: the file, the entities by kind, the tables and the extents.
QString drawingInformation(const Drawing &drawing);

// Refreshes the navigator and the boxes after a change of drawing or window.
void refreshTools();

} // namespace cad
