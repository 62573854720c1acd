// The format dialogs (layers, colour, line weight) and the properties of the selected entities.
#include "CadApi.h"
#include "CadCommands.h"
#include "CadEdit.h"
#include "CadTools.h"
#include "CadWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace cad
{

// Wires Ok and Cancel to the dialog's accept and reject, so that exec() answers Accepted only
// after Ok. The dialogs here rely on that: they read their widgets after exec() has returned and
// leave the stored values alone otherwise. The button box is a child of the dialog and goes with
// it.
QDialogButtonBox *okCancel(QDialog &dialog)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}


namespace
{

// Builds a box whose items show a name and carry the palette index as data, so callers read
// currentData() and never the text. With byChoices false the by-layer and by-block entries are
// left out, as a layer's own colour has to be a definite one.
QComboBox *colourBox(QWidget *parent, int current, bool byChoices = true)
{
  auto *box = new QComboBox(parent);
  for (const auto &[name, index] : colourChoices()) {
    if (!byChoices && (index == ColourByLayer || index == ColourByBlock))
      continue;
    box->addItem(name, index);
  }
  // A palette index outside the named ones is listed by its number.
  if (box->findData(current) < 0)
    box->addItem(QStringLiteral("Color %1").arg(current), current);
  // The lookup cannot fail here: an index that was not among the choices has just been added. An
  // index of 137 without a name, say, is now the last item, "Color 137".
  box->setCurrentIndex(box->findData(current));
  return box;
}

// Works as colourBox does, for line weights: the item's data is the weight, its text comes from
// weightChoiceName, and byChoices false leaves out the two entries that refer to a layer or block.
QComboBox *weightBox(QWidget *parent, int current, bool byChoices = true)
{
  auto *box = new QComboBox(parent);
  for (int w : weightChoices()) {
    if (!byChoices && (w == WeightByLayer || w == WeightByBlock))
      continue;
    box->addItem(weightChoiceName(w), w);
  }
  // A weight outside the offered choices gets an item of its own. Without it the box would have no
  // current item, and accepting the dialog unchanged would read 0 from the empty data.
  if (box->findData(current) < 0)
    box->addItem(weightChoiceName(current), current);
  box->setCurrentIndex(box->findData(current));
  return box;
}

// The layer table's columns.
enum { ColName, ColOn, ColLocked, ColColour, ColWeight, ColCount };

} // namespace

// Edits the layers in a table and touches the drawing only after Ok: first the deletions, then the
// rows from top to bottom, then the current layer. Answers false when the handle has no drawing,
// on Cancel, or when the drawing went away while the dialog was open. The changes are written
// straight to the layers, and no undo step is pushed here.
bool runLayerDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgLayers"));
  dialog.setWindowTitle(QStringLiteral("Layers"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(0, ColCount, &dialog);
  table->setObjectName(QStringLiteral("tblLayers"));
  table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("On"), QStringLiteral("Locked"),
                                    QStringLiteral("Color"), QStringLiteral("Lineweight")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  auto *note = new QLabel(&dialog);
  note->setObjectName(QStringLiteral("lblLayerNote"));

  // Each row carries its layer's ID (0 for a new one); the current layer's name is bold.
  int current = d->currentLayer;
  // IDs whose rows were removed. The layers themselves stay until Ok, so Cancel needs nothing put
  // back.
  std::set<int> deleted;
  // Looks through the drawing's entities for one on the layer. It is asked when Delete is clicked
  // and again before the layer is erased, since an entity left with the ID of an erased layer
  // would refer to nothing.
  const auto used = [d](int layerId) {
    for (const auto &[id, e] : d->entities)
      if (e->layerId == layerId)
        return true;
    return false;
  };
  const auto markCurrent = [&] {
    for (int r = 0; r < table->rowCount(); ++r) {
      QFont f = table->item(r, ColName)->font();
      // New rows all carry ID 0, so the test against 0 keeps them from all turning bold when a new
      // layer is chosen as current.
      f.setBold(table->item(r, ColName)->data(Qt::UserRole).toInt() == current && current != 0);
      table->item(r, ColName)->setFont(f);
    }
  };
  // Appends one row, used both for the drawing's layers and for new ones with ID 0. The layer's ID
  // lives in the name item's UserRole, so it stays with the row when rows above are removed or the
  // name is edited.
  const auto addRow = [&](int id, const QString &name, bool on, bool locked, int colour, int weight) {
    const int r = table->rowCount();
    table->insertRow(r);
    auto *item = new QTableWidgetItem(name);
    item->setData(Qt::UserRole, id);
    table->setItem(r, ColName, item);
    for (int col : {ColOn, ColLocked}) {
      auto *check = new QTableWidgetItem;
      // The editable flag is left out, so these two cells can be ticked but not typed into.
      check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      check->setCheckState((col == ColOn ? on : locked) ? Qt::Checked : Qt::Unchecked);
      table->setItem(r, col, check);
    }
    // The combo boxes are cell widgets, not items: the table owns them, and the accept step gets
    // them back with cellWidget().
    table->setCellWidget(r, ColColour, colourBox(table, colour, false));
    table->setCellWidget(r, ColWeight, weightBox(table, weight, false));
  };
  for (const auto &l : d->layers)
    addRow(l->id, l->name, l->visible, l->locked, l->colour, l->weight);
  markCurrent();

  auto *row = new QHBoxLayout;
  auto *make = new QPushButton(QStringLiteral("New"), &dialog);
  make->setObjectName(QStringLiteral("btnLayerNew"));
  auto *remove = new QPushButton(QStringLiteral("Delete"), &dialog);
  remove->setObjectName(QStringLiteral("btnLayerDelete"));
  auto *setCurrent = new QPushButton(QStringLiteral("Current"), &dialog);
  setCurrent->setObjectName(QStringLiteral("btnLayerCurrent"));
  row->addWidget(make);
  row->addWidget(remove);
  row->addWidget(setCurrent);
  row->addStretch();
  // Picks the lowest free number for the new name, comparing in lower case so that "LAYER1" also
  // counts as taken. With Layer1 and Layer3 in the table, n stops at 2 and the row is called
  // Layer2. The names come from the table, not the drawing, so rows added or renamed in this
  // session count too.
  QObject::connect(make, &QPushButton::clicked, &dialog, [&] {
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
      names << table->item(r, ColName)->text().toLower();
    int n = 1;
    while (names.contains(QStringLiteral("layer%1").arg(n)))
      ++n;
    addRow(0, QStringLiteral("Layer%1").arg(n), true, false, ColourForeground, WeightDefault);
    table->setCurrentCell(table->rowCount() - 1, ColName);
    // Opens the name for editing at once, so the suggested one can be typed over.
    table->editItem(table->item(table->rowCount() - 1, ColName));
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    const int id = table->item(r, ColName)->data(Qt::UserRole).toInt();
    const Layer *l = d->layerById(id);
    // A row with ID 0 exists only in the table and can go without these checks. For a layer of the
    // drawing, the current one, the one named 0 and any that holds entities are refused, with the
    // reason shown in the note.
    if (id && (id == current || (l && l->name == QLatin1String("0")) || used(id))) {
      note->setText(
          QStringLiteral("Layer \"%1\" is current, layer 0 or holds entities: it cannot be deleted.")
              .arg(table->item(r, ColName)->text()));
      return;
    }
    // Only layers the drawing already has need remembering; a new row just disappears from the
    // table.
    if (id)
      deleted.insert(id);
    table->removeRow(r);
    note->clear();
  });
  QObject::connect(setCurrent, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    // A new layer becomes current once it is made.
    current = table->item(r, ColName)->data(Qt::UserRole).toInt();
    if (!current)
      table->item(r, ColName)->setData(Qt::UserRole + 1, true);
    // When a new row was chosen, current is 0 and this takes the bold off every row, as the layer
    // has no ID to match yet.
    markCurrent();
  });
  layout->addWidget(table);
  layout->addLayout(row);
  layout->addWidget(note);
  layout->addWidget(okCancel(dialog));
  dialog.resize(560, 320);
  // exec() runs an event loop of its own, in which the drawing may be closed. The handle is
  // therefore looked up again before d is used; if it no longer answers, d points to nothing
  // valid.
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;

  // Deletions come before the rows are applied, so that a name freed by a deleted layer can be
  // taken by a new or renamed one in the same session.
  for (int id : deleted)
    for (auto it = d->layers.begin(); it != d->layers.end(); ++it)
      if ((*it)->id == id && !used(id) && id != d->currentLayer) {
        // Erasing invalidates the iterator, so the search has to stop here. IDs are looked up one
        // at a time for the same reason.
        d->layers.erase(it);
        break;
      }
  // Applies the rows one by one. A row with an empty name is skipped whole, so its ticks, colour
  // and weight are not taken either. A layer renamed to a name held by another keeps its old name
  // but still takes the other columns.
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString name = table->item(r, ColName)->text().trimmed();
    const int id = table->item(r, ColName)->data(Qt::UserRole).toInt();
    Layer *l = d->layerById(id);
    if (name.isEmpty())
      continue;
    // A name another layer holds stays with that layer.
    const Layer *same = d->layerByName(name);
    // No layer has the row's ID, as with a new row's 0, so one is made. If the name is already
    // taken the row is dropped, so that the existing layer is not overwritten with the new row's
    // settings.
    if (!l) {
      if (same)
        continue;
      l = d->addLayer(name);
      if (table->item(r, ColName)->data(Qt::UserRole + 1).toBool())
        current = l->id;
    } else if (!same || same == l) {
      l->name = name;
    }
    l->visible = table->item(r, ColOn)->checkState() == Qt::Checked;
    l->locked = table->item(r, ColLocked)->checkState() == Qt::Checked;
    // The cast needs no check: addRow puts a QComboBox from colourBox or weightBox into these two
    // columns of every row.
    l->colour = static_cast<QComboBox *>(table->cellWidget(r, ColColour))->currentData().toInt();
    l->weight = static_cast<QComboBox *>(table->cellWidget(r, ColWeight))->currentData().toInt();
  }
  if (d->layerById(current))
    d->currentLayer = current;
  // The layers' fields were set directly, which tells nobody; this one notice covers all the rows.
  d->notify(Change::Tables);
  return true;
}

namespace
{

// A dialog of one box whose choice, once accepted, is handed on.
bool chooseOne(QWidget *parent, const char *name, const QString &title, const QString &label, QComboBox *box,
               const char *boxName, const std::function<void(int)> &take)
{
  // The dialog lives on the stack and becomes the box's parent, so a box made with no parent is
  // owned from here on and is destroyed when this returns, accepted or not.
  QDialog dialog(parent);
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowTitle(title);
  auto *form = new QFormLayout(&dialog);
  box->setParent(&dialog);
  box->setObjectName(QString::fromLatin1(boxName));
  form->addRow(label, box);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Reads the choice while the dialog, and with it the box, still exists. On Cancel take is not
  // called at all.
  take(box->currentData().toInt());
  return true;
}

} // namespace

// Starts from the drawing's current colour and hands the choice to setCurrentColour. Unlike in the
// layer table, by layer and by block are offered, since byChoices keeps its default.
bool runColourDialog(int hDwg, QWidget *parent)
{
  return chooseOne(parent, "dlgColour", QStringLiteral("Select Color"), QStringLiteral("Color:"),
                   colourBox(nullptr, CadGetCurColor(hDwg)), "cmbColour",
                   [hDwg](int colour) { setCurrentColour(hDwg, colour); });
}

// The same as runColourDialog for the current line weight, with the handle captured by value for
// the call after Ok.
bool runLineWeightDialog(int hDwg, QWidget *parent)
{
  return chooseOne(parent, "dlgLineWeight", QStringLiteral("Lineweight Settings"),
                   QStringLiteral("Lineweight:"), weightBox(nullptr, CadGetCurLineWeight(hDwg)),
                   "cmbLineWeight", [hDwg](int weight) { setCurrentWeight(hDwg, weight); });
}

// Shows the first selected entity's values and applies the accepted ones to the whole selection
// through changeEntities, as one undo step. Fields that belong to a kind appear only when the
// selection is all of that kind. Answers false for an empty selection, and true after Ok even when
// no entity ended up different.
bool runPropertiesDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  const std::vector<Entity *> chosen = selectedEntities(*d);
  if (chosen.empty())
    return false;
  const Entity &first = *chosen.front();
  // Compares the exact type, so a selection of TypeText and TypeMText together is not one kind and
  // gets neither the height and rotation fields nor the text.
  const bool oneKind =
      std::all_of(chosen.begin(), chosen.end(), [&](const Entity *e) { return e->type == first.type; });
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgProperties"));
  dialog.setWindowTitle(QStringLiteral("Properties"));
  auto *form = new QFormLayout(&dialog);
  auto *layer = new QComboBox(&dialog);
  layer->setObjectName(QStringLiteral("cmbPropLayer"));
  for (const auto &l : d->layers)
    layer->addItem(l->name, l->id);
  layer->setCurrentIndex(layer->findData(first.layerId));
  QComboBox *colour = colourBox(&dialog, first.colour);
  colour->setObjectName(QStringLiteral("cmbPropColour"));
  QComboBox *weight = weightBox(&dialog, first.weight);
  weight->setObjectName(QStringLiteral("cmbPropWeight"));
  form->addRow(QStringLiteral("Layer:"), layer);
  form->addRow(QStringLiteral("Color:"), colour);
  form->addRow(QStringLiteral("Lineweight:"), weight);
  // The kind's own values, when every selected entity is of one kind.
  // A value of the entity itself or of what only its kind has.
  struct Field {
    // Exactly one of the two member pointers is set: own for a member of Entity, more for one of
    // Entity::More. of() and set() choose by own, so the rest of the dialog can treat a
    // rectangle's width and a circle's radius alike.
    double Entity::*own = nullptr;
    double Entity::More::*more = nullptr;
    double of(const Entity &e) const { return own ? e.*own : e.more().*more; }
    // Writing to a member of More goes through editMore(), reading through more().
    void set(Entity &e, double v) const { (own ? e.*own : e.editMore().*more) = v; }
    bool operator==(const Field &o) const { return own == o.own && more == o.more; }
  };
  // A row of the form: the label, from which the edit's object name is also made, and the member
  // it shows.
  struct Value {
    const char *name;
    Field field;
  };
  std::vector<Value> values;
  if (oneKind) {
    // Kinds not listed here leave values empty and get only layer, colour and line weight.
    switch (first.type) {
    case TypeCircle:
      values = {{"Radius", {nullptr, &Entity::More::radius}}};
      break;
    case TypeArc:
      values = {{"Radius", {nullptr, &Entity::More::radius}},
                {"Start angle", {nullptr, &Entity::More::startAngle}},
                {"End angle", {nullptr, &Entity::More::endAngle}}};
      break;
    case TypeText:
    case TypeMText:
      values = {{"Height", {&Entity::height}}, {"Rotation", {&Entity::angle}}};
      break;
    case TypeRect:
      values = {{"Width", {&Entity::width}}, {"Height", {&Entity::height}}, {"Rotation", {&Entity::angle}}};
      break;
    case TypeInsert:
      values = {{"Scale", {&Entity::scale}}, {"Rotation", {&Entity::angle}}};
      break;
    case TypeEllipse:
      values = {{"Axis ratio", {nullptr, &Entity::More::ratio}}};
      break;
    }
  }
  // Runs parallel to values: edits[i] belongs to values[i], which is how the fields are matched up
  // again after Ok.
  std::vector<QLineEdit *> edits;
  for (const Value &v : values) {
    auto *edit = new QLineEdit(QString::number(v.field.of(first), 'g', 15), &dialog);
    // The object name is the label without its spaces: "Start angle" gives editPropStartangle.
    // Changing a label changes the name the widget can be found by.
    edit->setObjectName(QStringLiteral("editProp") + QString::fromLatin1(v.name).remove(u' '));
    form->addRow(QString::fromLatin1(v.name) + u':', edit);
    edits.push_back(edit);
  }
  QLineEdit *text = nullptr;
  if (oneKind && (first.type == TypeText || first.type == TypeMText)) {
    text = new QLineEdit(first.text, &dialog);
    text->setObjectName(QStringLiteral("editPropText"));
    form->addRow(QStringLiteral("Text:"), text);
  }
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // The accepted values are gathered once, before any entity changes, so each entity gets the same
  // set.
  std::vector<std::pair<Field, double>> taken;
  for (size_t i = 0; i < values.size(); ++i) {
    bool ok = false;
    const double v = edits[i]->text().trimmed().toDouble(&ok);
    // Sizes stay above zero; an unreadable value leaves the entities' own.
    const Field &f = values[i].field;
    // Angles may be zero or negative; everything else counts as a size. A rotation of -30 is
    // taken, while a radius of 0 or -5 is not.
    const bool size =
        f.more != &Entity::More::startAngle && f.more != &Entity::More::endAngle && f.own != &Entity::angle;
    if (ok && std::isfinite(v) && (!size || v > 0) && v != f.of(first))
      taken.emplace_back(values[i].field, v);
  }
  const int layerId = layer->currentData().toInt(), colourIndex = colour->currentData().toInt(),
            weightValue = weight->currentData().toInt();
  // The function gets a detached copy of each entity, not the entity itself. Answering true puts
  // the copy in the original's place with its ID and selection, while the original goes to the
  // undo step; answering false drops the copy.
  changeEntities(*d, chosen, [&](Entity &e) {
    const int oldLayer = e.layerId, oldColour = e.colour, oldWeight = e.weight;
    const QString oldText = e.text;
    e.layerId = layerId;
    e.colour = colourIndex;
    e.weight = weightValue;
    for (const auto &[field, v] : taken)
      field.set(e, v);
    // An emptied text field leaves the texts as they are, so an entity cannot be left with no text
    // from here.
    if (text && !text->text().isEmpty())
      e.text = text->text();
    // Without this comparison an entity that already has all the values would still be replaced
    // and counted in the undo step. Any entry in taken counts as a change, even for an entity that
    // had that value before.
    return e.layerId != oldLayer || e.colour != oldColour || e.weight != oldWeight || !taken.empty() ||
           e.text != oldText;
  });
  return true;
}

// Lists the drawing's linetypes read-only and makes the selected one current. Only currentLineType
// changes; no entity is touched. Answers false when no row is selected.
bool runLineTypeDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgLineTypes"));
  dialog.setWindowTitle(QStringLiteral("Linetypes"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(0, 2, &dialog);
  table->setObjectName(QStringLiteral("tblLineTypes"));
  table->setHorizontalHeaderLabels({QStringLiteral("Linetype"), QStringLiteral("Description")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (const auto &t : d->lineTypes) {
    const int r = table->rowCount();
    table->insertRow(r);
    auto *item = new QTableWidgetItem(t->name);
    item->setData(Qt::UserRole, t->id);
    table->setItem(r, 0, item);
    table->setItem(r, 1, new QTableWidgetItem(t->description));
    // Starts on the current linetype, so that Ok without another choice keeps it.
    if (t->id == d->currentLineType)
      table->setCurrentCell(r, 0);
  }
  layout->addWidget(new QLabel(QStringLiteral("The chosen linetype is the current one."), &dialog));
  layout->addWidget(table);
  layout->addWidget(okCancel(dialog));
  dialog.resize(480, 300);
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)) || table->currentRow() < 0)
    return false;
  const int id = table->item(table->currentRow(), 0)->data(Qt::UserRole).toInt();
  // The ID is looked up again, as the linetype may have gone while the dialog was open.
  if (!d->lineTypeById(id))
    return false;
  d->currentLineType = id;
  d->notify(Change::Tables);
  return true;
}

// Edits a text style or makes one, depending on whether the name in the editable box exists at Ok,
// and makes it the current style either way. An empty name is refused before anything changes.
bool runTextStyleDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgTextStyles"));
  dialog.setWindowTitle(QStringLiteral("Text Style"));
  auto *form = new QFormLayout(&dialog);
  auto *styles = new QComboBox(&dialog);
  styles->setObjectName(QStringLiteral("cmbTextStyle"));
  styles->setEditable(true);
  for (const auto &t : d->textStyles)
    styles->addItem(t->name, t->id);
  styles->setCurrentIndex(styles->findData(d->currentTextStyle));
  auto *font = new QLineEdit(&dialog);
  font->setObjectName(QStringLiteral("editTextStyleFont"));
  auto *height = new QLineEdit(&dialog);
  height->setObjectName(QStringLiteral("editTextStyleHeight"));
  auto *width = new QLineEdit(&dialog);
  width->setObjectName(QStringLiteral("editTextStyleWidth"));
  // Fills the fields from the style named in the box. For a name that is no style it leaves them
  // alone, so a new style takes the font and sizes that were showing.
  const auto show = [&] {
    if (const TextStyle *t = d->textStyleByName(styles->currentText())) {
      font->setText(t->font);
      height->setText(QString::number(t->height, 'g', 15));
      width->setText(QString::number(t->width, 'g', 15));
    }
  };
  // Called once by hand, because the current index was set before the signal was connected.
  show();
  QObject::connect(styles, &QComboBox::currentIndexChanged, &dialog, show);
  form->addRow(QStringLiteral("Style name (a new name makes a style):"), styles);
  form->addRow(QStringLiteral("Font:"), font);
  form->addRow(QStringLiteral("Height:"), height);
  form->addRow(QStringLiteral("Width factor:"), width);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  const QString name = styles->currentText().trimmed();
  if (name.isEmpty())
    return false;
  TextStyle *t = d->textStyleByName(name);
  if (!t)
    t = d->addTextStyle(name);
  // An empty font field keeps the font the style has, which for a new style is the one
  // addTextStyle gave it.
  if (!font->text().trimmed().isEmpty())
    t->font = font->text().trimmed();
  bool ok = false;
  // Sizes stay above zero; what cannot be read keeps the style's own.
  if (const double v = height->text().trimmed().toDouble(&ok); ok && std::isfinite(v) && v > 0)
    t->height = v;
  if (const double v = width->text().trimmed().toDouble(&ok); ok && std::isfinite(v) && v > 0)
    t->width = v;
  d->currentTextStyle = t->id;
  d->notify(Change::Tables);
  return true;
}

// The aids of one drawing handle, made with their defaults at the first call and kept in memory
// only. A std::map does not move its entries, so the reference stays good while other handles are
// added; the dialogs hold it across exec().
DraftingAids &draftingAids(int hDwg)
{
  static std::map<int, DraftingAids> aids;
  return aids[hDwg];
}

// Adjusts a picked point to the aids. Polar tracking wins over the grid when both are on, but it
// needs an earlier point; for a first point, or one equal to from, which gives no direction, the
// grid applies. With neither in force the point comes back unchanged.
QPointF followAids(const DraftingAids &aids, const QPointF &p, const QPointF *from)
{
  if (aids.polar && from && aids.polarAngle > 0 && p != *from) {
    const double a = angleOf(*from, p);
    // Rounds to the nearest multiple of the increment: at 45, an angle of 50 gives round(1.11) = 1
    // and so 45, while 70 gives round(1.56) = 2 and so 90. The test above for an increment over
    // zero keeps this from dividing by zero.
    const double tracked = std::round(a / aids.polarAngle) * aids.polarAngle;
    const QPointF dir = polar(QPointF(), 1, tracked);
    // The direction has length 1, so the dot product is how far the point reaches along it. The
    // result is the foot of the perpendicular on the tracked line, not a point at the original
    // distance.
    const double along = QPointF::dotProduct(p - *from, dir);
    return *from + dir * along;
  }
  // Each axis goes to its nearest multiple of its own spacing, counted from the origin: with a
  // spacing of 5, (12.4, 7.6) becomes (10, 10). Both spacings must be above zero, or the grid is
  // passed over.
  if (aids.grid && aids.gridX > 0 && aids.gridY > 0)
    return QPointF(std::round(p.x() / aids.gridX) * aids.gridX, std::round(p.y() / aids.gridY) * aids.gridY);
  return p;
}

namespace
{

// A size field that keeps the old value unless it reads as a number above zero.
double positiveOr(const QLineEdit *edit, double old)
{
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) && v > 0 ? v : old;
}

} // namespace

// Edits the grid aids of the handle. They are kept apart from the drawing, so no drawing is looked
// up and nobody is notified. A spacing that cannot be used keeps the old one, while the check box
// is still taken.
bool runGridDialog(int hDwg, QWidget *parent)
{
  DraftingAids &aids = draftingAids(hDwg);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgGrid"));
  dialog.setWindowTitle(QStringLiteral("Grid"));
  auto *form = new QFormLayout(&dialog);
  auto *on = new QCheckBox(QStringLiteral("Snap picked points to the grid"), &dialog);
  on->setObjectName(QStringLiteral("chkGrid"));
  on->setChecked(aids.grid);
  auto *x = new QLineEdit(QString::number(aids.gridX, 'g', 15), &dialog);
  x->setObjectName(QStringLiteral("editGridX"));
  auto *y = new QLineEdit(QString::number(aids.gridY, 'g', 15), &dialog);
  y->setObjectName(QStringLiteral("editGridY"));
  form->addRow(on);
  form->addRow(QStringLiteral("Spacing X:"), x);
  form->addRow(QStringLiteral("Spacing Y:"), y);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aids.grid = on->isChecked();
  aids.gridX = positiveOr(x, aids.gridX);
  aids.gridY = positiveOr(y, aids.gridY);
  return true;
}

// Edits the polar aids in the same way as the grid dialog does the grid's.
bool runPolarDialog(int hDwg, QWidget *parent)
{
  DraftingAids &aids = draftingAids(hDwg);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgPolar"));
  dialog.setWindowTitle(QStringLiteral("Polar tracking"));
  auto *form = new QFormLayout(&dialog);
  auto *on = new QCheckBox(QStringLiteral("Track the next point along polar angles"), &dialog);
  on->setObjectName(QStringLiteral("chkPolar"));
  on->setChecked(aids.polar);
  auto *angle = new QLineEdit(QString::number(aids.polarAngle, 'g', 15), &dialog);
  angle->setObjectName(QStringLiteral("editPolarAngle"));
  form->addRow(on);
  form->addRow(QStringLiteral("Increment angle:"), angle);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aids.polar = on->isChecked();
  // Larger increments are cut to 180, so 270 is stored as 180; an entry that is not a number above
  // zero keeps the old increment.
  aids.polarAngle = std::min(positiveOr(angle, aids.polarAngle), 180.0);
  return true;
}

// Lets the user arrange the layers by drawing order and, after Ok, renumbers their sortLevel by
// list position. The order of d->layers itself does not change.
bool runLayersOrderDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgLayersOrder"));
  dialog.setWindowTitle(QStringLiteral("Layers order"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstLayersOrder"));
  std::vector<const Layer *> order;
  for (const auto &l : d->layers)
    order.push_back(l.get());
  // The sort is stable, so layers with equal levels are listed in the order the drawing holds
  // them, and Ok then fixes that order in distinct levels.
  std::stable_sort(order.begin(), order.end(),
                   [](const Layer *a, const Layer *b) { return a->sortLevel < b->sortLevel; });
  for (const Layer *l : order) {
    auto *item = new QListWidgetItem(l->name, list);
    item->setData(Qt::UserRole, l->id);
  }
  auto *row = new QHBoxLayout;
  auto *up = new QPushButton(QStringLiteral("Up"), &dialog);
  up->setObjectName(QStringLiteral("btnLayerUp"));
  auto *down = new QPushButton(QStringLiteral("Down"), &dialog);
  down->setObjectName(QStringLiteral("btnLayerDown"));
  const auto move = [list](int by) {
    // With no current row r is -1, and Down would give a target of 0, so r has to be tested as
    // well as the target.
    const int r = list->currentRow(), to = r + by;
    if (r < 0 || to < 0 || to >= list->count())
      return;
    // The item is taken out before it is inserted, so the target counts in the shortened list.
    // Moving A down in A, B, C leaves B, C and inserts at 1, giving B, A, C.
    list->insertItem(to, list->takeItem(r));
    list->setCurrentRow(to);
  };
  QObject::connect(up, &QPushButton::clicked, &dialog, [move] { move(-1); });
  QObject::connect(down, &QPushButton::clicked, &dialog, [move] { move(1); });
  row->addWidget(up);
  row->addWidget(down);
  row->addStretch();
  layout->addWidget(
      new QLabel(QStringLiteral("Layers lower in the list are drawn over those above."), &dialog));
  layout->addWidget(list);
  layout->addLayout(row);
  layout->addWidget(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // Levels become 0, 1, 2 and so on from the top, whatever gaps or equal values there were before.
  // A layer that has gone meanwhile is passed over.
  for (int i = 0; i < list->count(); ++i)
    if (Layer *l = d->layerById(list->item(i)->data(Qt::UserRole).toInt()))
      l->sortLevel = i;
  d->notify(Change::Tables);
  return true;
}

namespace
{

// Whether anything refers to a block: an insert in the drawing, or one held by an undo or redo step,
// or an entity of it held there.
bool blockInUse(const Drawing &d, int blockId)
{
  // The map covers entities inside other blocks too, so a block inserted only within another block
  // counts as used.
  for (const auto &[id, e] : d.entities)
    if (e->type == TypeInsert && e->refBlockId == blockId)
      return true;
  for (const auto *steps : {&d.undo, &d.redo})
    for (const UndoStep &step : *steps)
      for (const auto *side : {&step.added, &step.removed})
        for (const UndoStep::Slot &slot : *side) {
          // A step either owns an entity taken out of the drawing (held) or points to one that is
          // in it (live). Both are looked at, because undo or redo can bring an insert back. The
          // slot's own blockId counts too: its entity would be put back into that block.
          const Entity *e = slot.held ? slot.held.get() : slot.live;
          if (slot.blockId == blockId || (e && e->type == TypeInsert && e->refBlockId == blockId))
            return true;
        }
  return false;
}

} // namespace

// Lists the blocks for renaming and deleting, and applies both only after Ok. Model blocks are
// left out, as they are the drawing's pages and not blocks to insert.
bool runBlocksDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgBlocks"));
  dialog.setWindowTitle(QStringLiteral("Blocks"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *table = new QTableWidget(0, 2, &dialog);
  table->setObjectName(QStringLiteral("tblBlocks"));
  table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Entities")});
  table->horizontalHeader()->setStretchLastSection(true);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const auto &b : d->blocks) {
    if (b->model)
      continue;
    const int r = table->rowCount();
    table->insertRow(r);
    auto *name = new QTableWidgetItem(b->name);
    name->setData(Qt::UserRole, b->id);
    table->setItem(r, 0, name);
    auto *count = new QTableWidgetItem(QString::number(b->entities.size()));
    // Takes away editing for the count; the name item keeps its default flags and can be renamed
    // in place.
    count->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table->setItem(r, 1, count);
  }
  auto *note = new QLabel(&dialog);
  note->setObjectName(QStringLiteral("lblBlockNote"));
  auto *remove = new QPushButton(QStringLiteral("Delete"), &dialog);
  remove->setObjectName(QStringLiteral("btnBlockDelete"));
  std::set<int> deleted;
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    const int r = table->currentRow();
    if (r < 0)
      return;
    const int id = table->item(r, 0)->data(Qt::UserRole).toInt();
    // Asks about the drawing as it still is, since removed rows are only noted down. A block
    // inserted in another one therefore stays in use here, even when the row of that other block
    // has already been removed.
    if (blockInUse(*d, id)) {
      note->setText(QStringLiteral("Block \"%1\" is inserted or kept for undo: it cannot be deleted.")
                        .arg(table->item(r, 0)->text()));
      return;
    }
    deleted.insert(id);
    table->removeRow(r);
    note->clear();
  });
  layout->addWidget(table);
  layout->addWidget(remove);
  layout->addWidget(note);
  layout->addWidget(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // Checked again for each block just before it is deleted, as the drawing and its undo steps may
  // have changed since the click.
  for (int id : deleted)
    if (const Block *b = d->blockById(id); b && !blockInUse(*d, id))
      CadDeleteBlock(hDwg, int(b->handle));
  for (int r = 0; r < table->rowCount(); ++r) {
    // A name left unchanged finds the block itself through blockByName, so nothing is written.
    // Inserts refer to a block by ID and keep working after a rename.
    Block *b = d->blockById(table->item(r, 0)->data(Qt::UserRole).toInt());
    const QString name = table->item(r, 0)->text().trimmed();
    // A name another block holds, or one of the reserved "*" names, is not taken.
    if (b && !name.isEmpty() && !name.startsWith(u'*') && !d->blockByName(name))
      b->name = name;
  }
  d->notify(Change::Tables);
  return true;
}

// Edits how the drawing shows points. pointMode packs the shape into its low three bits and adds
// 32 for a circle and 64 for a square: 35 is 3 + 32, a cross in a circle.
bool runPointStyleDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgPointStyle"));
  dialog.setWindowTitle(QStringLiteral("Point Style"));
  auto *form = new QFormLayout(&dialog);
  auto *shape = new QComboBox(&dialog);
  shape->setObjectName(QStringLiteral("cmbPointShape"));
  const std::vector<std::pair<const char *, int>> shapes{
      {"Dot", 0}, {"None", 1}, {"Plus", 2}, {"Cross", 3}, {"Tick", 4}};
  for (const auto &[name, mode] : shapes)
    shape->addItem(QString::fromLatin1(name), mode);
  // The mask removes the circle and square bits, so that the rest can match an item's data.
  shape->setCurrentIndex(shape->findData(d->pointMode & 7));
  auto *circle = new QCheckBox(QStringLiteral("Circle"), &dialog);
  circle->setObjectName(QStringLiteral("chkPointCircle"));
  circle->setChecked(d->pointMode & 32);
  auto *square = new QCheckBox(QStringLiteral("Square"), &dialog);
  square->setObjectName(QStringLiteral("chkPointSquare"));
  square->setChecked(d->pointMode & 64);
  auto *size = new QLineEdit(QString::number(d->pointSize, 'g', 15), &dialog);
  size->setObjectName(QStringLiteral("editPointSize"));
  form->addRow(QStringLiteral("Shape:"), shape);
  form->addRow(circle);
  form->addRow(square);
  form->addRow(QStringLiteral("Size in drawing units (0: a few pixels):"), size);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !drawingByHandle(std::uint32_t(hDwg)))
    return false;
  // Puts the mode together anew from the three widgets: a cross with circle and square gives 3 +
  // 32 + 64 = 99. Bits other than these are not carried over.
  d->pointMode = std::max(0, shape->currentData().toInt()) | (circle->isChecked() ? 32 : 0) |
                 (square->isChecked() ? 64 : 0);
  bool ok = false;
  // Zero is allowed here, unlike in the other size fields, since it has a meaning of its own, as
  // the label says. A negative or unreadable size keeps the old one.
  if (const double v = size->text().trimmed().toDouble(&ok); ok && std::isfinite(v) && v >= 0)
    d->pointSize = v;
  d->notify(Change::Tables);
  return true;
}

namespace
{

// The chosen page layouts by drawing handle, kept in memory only. An entry exists only once
// runPageDialog was accepted for that handle.
std::map<int, QPageLayout> &pages()
{
  static std::map<int, QPageLayout> p;
  return p;
}

} // namespace

// Answers nullptr until a page was chosen, and uses find so that asking makes no entry. The
// pointer leads into the map and shows the new layout after a later choice.
const QPageLayout *chosenPage(int hDwg)
{
  const auto it = pages().find(hDwg);
  return it == pages().end() ? nullptr : &it->second;
}

// Chooses paper and orientation for a handle. It works on a copy of the layout, so Cancel leaves
// the stored one as it was. The drawing is not looked up or notified.
bool runPageDialog(int hDwg, QWidget *parent)
{
  // Until a paper is chosen the printer's own is used.
  QPageLayout page = chosenPage(hDwg) ? *chosenPage(hDwg) : QPrinter().pageLayout();
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgPage"));
  dialog.setWindowTitle(QStringLiteral("Page"));
  auto *form = new QFormLayout(&dialog);
  auto *size = new QComboBox(&dialog);
  size->setObjectName(QStringLiteral("cmbPageSize"));
  for (const QPageSize::PageSizeId id :
       {QPageSize::A4, QPageSize::A3, QPageSize::A2, QPageSize::A1, QPageSize::A0, QPageSize::Letter})
    size->addItem(QPageSize::name(id), int(id));
  // A paper that is not on the list gives -1, which max turns into 0, the first entry, A4.
  size->setCurrentIndex(std::max(0, size->findData(int(page.pageSize().id()))));
  auto *orientation = new QComboBox(&dialog);
  orientation->setObjectName(QStringLiteral("cmbPageOrientation"));
  orientation->addItem(QStringLiteral("Portrait"), int(QPageLayout::Portrait));
  orientation->addItem(QStringLiteral("Landscape"), int(QPageLayout::Landscape));
  orientation->setCurrentIndex(orientation->findData(int(page.orientation())));
  form->addRow(QStringLiteral("Paper:"), size);
  form->addRow(QStringLiteral("Orientation:"), orientation);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Only size and orientation are set on the copy; it starts from the earlier choice or the
  // printer's layout, not from an empty one.
  page.setPageSize(QPageSize(QPageSize::PageSizeId(size->currentData().toInt())));
  page.setOrientation(QPageLayout::Orientation(orientation->currentData().toInt()));
  pages()[hDwg] = page;
  return true;
}

// Switches the drawing to another of its model blocks. Answers true only when the page really
// changed; choosing the page already shown counts as no change and sends no notice.
bool runSelectPageDialog(int hDwg, QWidget *parent)
{
  Drawing *d = drawingByHandle(std::uint32_t(hDwg));
  if (!d)
    return false;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgSelectPage"));
  dialog.setWindowTitle(QStringLiteral("Select Page"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstPages"));
  // The drawing's pages are its model blocks, the drawing's own one first of them.
  for (const auto &b : d->blocks)
    if (b->model) {
      auto *item = new QListWidgetItem(b->id == d->modelBlock ? QStringLiteral("Model") : b->name, list);
      item->setData(Qt::UserRole, b->id);
      if (b->id == d->modelBlock)
        list->setCurrentItem(item);
    }
  // A double click on a page is the same as selecting it and pressing Ok.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(list);
  layout->addWidget(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted || !list->currentItem())
    return false;
  const int chosen = list->currentItem()->data(Qt::UserRole).toInt();
  // Looked up anew, as the drawing may have been closed during exec(). The block is checked as
  // well: it must still exist and still be a model block before it becomes the shown page.
  d = drawingByHandle(std::uint32_t(hDwg));
  const Block *page = d ? d->blockById(chosen) : nullptr;
  if (!page || !page->model || chosen == d->modelBlock)
    return false;
  d->modelBlock = chosen;
  // Another block is now the model, so everything taken from the old one is out of date, not just
  // the tables.
  d->notify(Change::Everything);
  return true;
}

// The distance between a multiline's lines for one handle, 1.0 until it is set. try_emplace adds
// the default only when there is no entry, so a width set earlier survives, and the reference lets
// callers write the new one.
double &multilineWidth(int hDwg)
{
  static std::map<int, double> widths;
  return widths.try_emplace(hDwg, 1.0).first->second;
}

bool runMultilineStyleDialog(int hDwg, QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgMultilineStyle"));
  dialog.setWindowTitle(QStringLiteral("Multiline Style"));
  auto *form = new QFormLayout(&dialog);
  auto *width = new QLineEdit(QString::number(multilineWidth(hDwg), 'g', 15), &dialog);
  width->setObjectName(QStringLiteral("editMultilineWidth"));
  form->addRow(QStringLiteral("Distance between the lines:"), width);
  form->addRow(okCancel(dialog));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The present width serves as the fallback, so an entry that is not a number above zero changes
  // nothing.
  multilineWidth(hDwg) = positiveOr(width, multilineWidth(hDwg));
  return true;
}

} // namespace cad
