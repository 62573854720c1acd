#pragma once
// The drafting commands of the window as recipes: the inputs each asks in turn at the command line
// (points, distances, angles, numbers), and what it does with them once all are given. The window
// runs a recipe step by step; a recipe's families live one to a file (draw, modify, dimension).
#include "CadModel.h"

#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>

class QDialog;
class QDialogButtonBox;
class QWidget;

#include <functional>
#include <vector>

namespace cad
{

class CadView;

enum class Ask {
  Point,    // a point
  Points,   // points until Enter (at least the step's `least`)
  Distance, // a number, or a point whose distance from the last point is taken
  Angle,    // degrees, or a point whose direction from the last point is taken
  Number,   // a number only
  Pick,     // a point that picks an entity
};

struct CommandInput {
  QPointF p;
  double value = 0;
  bool point = false;
};

struct CommandContext {
  Drawing &drawing;
  int hDwg = 0;
  CadView *view = nullptr;
  const std::vector<CommandInput> &inputs;
  // What a command that only reads the drawing reports; the command line shows it when it ends.
  QString *result = nullptr;
  // The entity picked at an input's point, null when none.
  Entity *pickedAt(const QPointF &p) const;
  // A new entity on the current layer with the tool bar's colour and weight; `fill` gives its content.
  Entity *make(int type, const std::function<void(Entity &)> &fill) const;
};

struct CommandStep {
  Ask ask = Ask::Point;
  QString prompt;
  // For Points: how many inputs the command has at least (those of earlier steps too) before Enter
  // ends them.
  int least = 0;
  // A message when the input cannot be taken (the step is asked again), empty when it can.
  std::function<QString(const CommandContext &, const CommandInput &)> check;
  // Whether the step is asked after the inputs before it; unset, it always is.
  std::function<bool(const CommandContext &)> asked;
  // For a distance or an angle given as a point: the input it is measured from; -1, the one before.
  int from = -1;
};

struct CommandRecipe {
  int code = 0;
  // Works on the selected entities, asking to select some first when there are none.
  bool selection = false;
  std::vector<CommandStep> steps;
  // Does the command with every input given; answers a message when it could not, having changed
  // nothing. Commands that make entities leave them to the window, which keeps them as one undo
  // step; those that change entities make their step themselves.
  std::function<QString(const CommandContext &)> finish;
  // Changes entities and makes its undo step itself, rather than leaving what it made to the window.
  bool ownStep = false;
};

// The recipe of a command code, null when it has none.
const CommandRecipe *commandRecipe(int code);
// Every code that has a recipe, and the other new codes the window runs (its dialogs).
QList<int> recipeCodes();
QList<int> draftingCodes();

// The families, each in its own file.
void addDrawRecipes(std::vector<CommandRecipe> &into);
void addModifyRecipes(std::vector<CommandRecipe> &into);
void addDimensionRecipes(std::vector<CommandRecipe> &into);
void addSelectRecipes(std::vector<CommandRecipe> &into);
void addBlockRecipes(std::vector<CommandRecipe> &into);
void addToolRecipes(std::vector<CommandRecipe> &into);
void addAttributeRecipes(std::vector<CommandRecipe> &into);
void addImageRecipes(std::vector<CommandRecipe> &into);
void addXrefRecipes(std::vector<CommandRecipe> &into);

// Geometry the families share.
double angleOf(const QPointF &from, const QPointF &to); // degrees
QPointF polar(const QPointF &centre, double radius, double degrees);
// The circle through three points; false when they lie on one line.
bool circleThrough(const QPointF &a, const QPointF &b, const QPointF &c, QPointF &centre, double &radius);
// Maps an entity's geometry by a similarity (rotation, uniform scale, reflection, translation).
void transformEntity(Entity &entity, const QTransform &map);
// Messages of the checks.
QString checkPositive(const CommandInput &input, const QString &what);
QString checkNonZero(const CommandInput &input, const QString &what);

// The Ok and Cancel buttons of a dialog, which accept and reject it.
QDialogButtonBox *okCancel(QDialog &dialog);
// The window's dialogs for the new codes; each answers whether it changed anything.
bool runLayerDialog(int hDwg, QWidget *parent);
bool runColourDialog(int hDwg, QWidget *parent);
bool runLineWeightDialog(int hDwg, QWidget *parent);
bool runPropertiesDialog(int hDwg, QWidget *parent);
bool runLineTypeDialog(int hDwg, QWidget *parent);
bool runTextStyleDialog(int hDwg, QWidget *parent);
// The layers in the order they are drawn (first at the bottom), moved up and down.
bool runLayersOrderDialog(int hDwg, QWidget *parent);
// The blocks: renamed, or deleted while nothing refers to them.
bool runBlocksDialog(int hDwg, QWidget *parent);
bool runPointStyleDialog(int hDwg, QWidget *parent);
// The paper a drawing is printed on as Page chose it; null until then (the printer's own).
const QPageLayout *chosenPage(int hDwg);
bool runPageDialog(int hDwg, QWidget *parent);
// The drawing's pages listed and the one chosen shown; answers whether another page is shown.
bool runSelectPageDialog(int hDwg, QWidget *parent);
// The multiline style: the distance between a multiline's two lines (1 until set).
double &multilineWidth(int hDwg);
bool runMultilineStyleDialog(int hDwg, QWidget *parent);
// The attribute definitions of a block, tag and default value, in drawing order (the first of a tag).
std::vector<std::pair<QString, QString>> defaultAttributes(const Drawing &drawing, int blockId);
// Entities removed or changed (into copies that keep their IDs and places) as one undo step.
struct EntityEdit {
  Entity *entity = nullptr;
  bool remove = false;
  std::function<void(Entity &)> change;
};
void applyEntityEdits(Drawing &drawing, std::vector<EntityEdit> edits);
// The images the drawing shows from files: listed with how many places show each, read again
// from their files, or taken out of the drawing (one undo step).
bool runImageManager(int hDwg, QWidget *parent);
// The blocks' attribute definitions listed, changed and removed; one undo step.
bool runAttributeManager(int hDwg, QWidget *parent);
// Grid, polar tracking and object snap in one dialog.
bool runDraftingAidsDialog(int hDwg, QWidget *parent);
// Writes the drawing's extents (or the view's rectangle) as a picture of width x height pixels to a
// PNG, BMP or JPG file chosen by the name's extension; answers why it could not, writing nothing.
QString writeRaster(CadView &view, const QString &fileName, int width, int height, bool extents);
bool runMakeRasterDialog(CadView &view, QWidget *parent);
// A drawing point and the view's pixel it is shown at (from the view's top left corner, y down).
QPointF drawingToView(const CadView &view, const QPointF &p);
QPointF viewToDrawing(const CadView &view, const QPointF &p);
bool runConvertCoordinatesDialog(CadView &view, QWidget *parent);
// The font families texts can be given, sorted.
QStringList textFonts();
void runInstalledFontsDialog(QWidget *parent);
// External references. Attaching reads the .vec file into a new block linked to it by name (the
// block of a file attached before is used again); it answers why not, changing nothing, for a file
// missing, unreadable or referring back to this drawing.
QString attachXref(Drawing &drawing, const QString &fileName, Block *&block);
// "Loaded", "Not found" or "Unreadable" for a reference's file; empty for a block that is none.
QString xrefStatus(const Drawing &drawing, int blockId);
// Reads the file again into the block; the block keeps what it showed when that fails.
QString reloadXref(Drawing &drawing, int blockId);
// Takes the reference's inserts away (one undo step) and the link with them; answers how many.
int detachXref(Drawing &drawing, int blockId);
bool runXrefManager(int hDwg, QWidget *parent);

} // namespace cad
