/*
 * Moves soil data round a loop: soils become text rows, rows fill the grid, and the grid is read
 * back into rows kept in m_edits under the classification's number. Choosing another tree node or
 * pressing OK first sends the shown rows through CheckSoilAttributes, and a refusal leaves the
 * user where he was. The reset swaps the source of the drawing styles by filling m_defaults, which
 * later rows and OK then use. OK writes the defaults first and the edited rows over them. Grid
 * cells carry their file name, hatch ID or colour in item data roles, and the thumbnails beside
 * them are display only.
 */
#include "SoilAttributesDialog.h"

#include "EvaluationsDialog.h"
#include "RegularFile.h"

#include "Classification.h"
#include "DictionaryValues.h"
#include "Eval.h"
#include "Evaluations.h"
#include "FontElement.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// The order is that of the header labels in the constructor. The parameter columns come last so
// that a parameter's ID is its column less colParameters: colParameters is 8, so column 10 holds
// parameter 2, and kColumns is 8 + 5 = 13. A column inserted before them shifts all of this
// together, but the label list must be changed by hand.
enum Column { colNo, colName, colType, colImage, colColor, colHatch, colScale, colUnitWeight, colParameters };
constexpr int kColumns = colParameters + 5;
const char *kTypeLetters[] = {"U", "F", "T", "C", "O"};
// Runs parallel to kTypeLetters: entry t of one belongs to entry t of the other. The combo box
// stores the value as its data, so rowsFromGrid reads back the value and the letter is for
// display.
const TSoilTypeValue kTypes[] = {stUnknown, stFine, stTransitive, stCoarse, stOrganic};
constexpr int kFileRole = Qt::UserRole;
constexpr int kHatchRole = Qt::UserRole + 1;
constexpr int kColorRole = Qt::UserRole + 2;

// NaN stands for "no value" and becomes an empty cell. With fixed2, 18.5 gives "18.50"; without it
// the default six significant digits apply, so 12.3456789 gives "12.3457".
QString numberCell(double value, bool fixed2 = false)
{
  if (std::isnan(value))
    return {};
  return fixed2 ? QString::number(value, 'f', 2) : QString::number(value);
}

QColor fromTColor(int color)
{
  // Red sits in the lowest byte: 33023 gives red 255, green 128, blue 0. A negative colour means
  // "none" in this dialog and must be caught by the caller, since the masks would turn -1 into
  // white.
  return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

int toTColor(const QColor &color)
{
  // The inverse of fromTColor: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023. Alpha is
  // dropped.
  return color.red() + 256 * color.green() + 65536 * color.blue();
}

// The aspect ratio is ignored so that the result has exactly the size asked for; a null image
// stays null.
QImage scaled(const QImage &image, int width, int height)
{
  return image.isNull() ? QImage()
                        : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Whether the evaluation takes that soil parameter: its catalogue's word, since some evaluations ask
// for it only in some of their modes.
bool takesParameter(const TEval &eval, int id)
{
  const TEvalCatalogueEntry *entry = EvalCatalogueEntry(eval.Number);
  return entry && entry->NeedParameter && entry->Parameter == id;
}

// The soils' built-in drawing styles: the methods built afresh over an empty style list.
std::unique_ptr<TDELayerTypes> builtInStyles()
{
  auto styles = std::make_unique<TDELayerTypes>();
  // InitMethods is run while the global pointer names the new list, so that the program's own
  // styles are left alone. The inner block destroys the fresh methods and ends the quiet
  // interaction before the old pointer is put back.
  TDELayerTypes *global = GlobalLayerTypes;
  GlobalLayerTypes = styles.get();
  {
    // A built-in picture missing from the images folder was reported at start-up already.
    ui::ScriptedInteraction quiet;
    const ui::ScopedInteraction scope(&quiet);
    TListaKlasyfikacji fresh;
    fresh.InitMethods();
  }
  GlobalLayerTypes = global;
  return styles;
}

} // namespace

std::vector<TSoilPicture> ListSoilImages(const QString &folder)
{
  std::vector<TSoilPicture> images;
  const QDir dir(folder);
  for (const QString &name : dir.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.BMP")}, QDir::Files)) {
    QByteArray bytes = regularfile::read(dir.filePath(name), regularfile::kPictureLimit).bytes;
    // The buffer refers to the byte array without copying it, so the bytes have to outlive the
    // reader.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    // The size comes from the header, which spares decoding a picture of another size. Data that
    // is no readable BMP gives an invalid size and is passed over here too; a file with a good
    // header but broken pixels falls out at the null test below.
    if (reader.size() != QSize(240, 120))
      continue;
    const QImage image = reader.read();
    if (image.isNull())
      continue;
    images.push_back({name, -1, scaled(image, 50, 25), scaled(image, 120, 60)});
  }
  return images;
}

std::vector<TSoilPicture> ListSoilHatches()
{
  std::vector<TSoilPicture> hatches;
  // The list pointer is tested in the loop condition, so a program without a hatch list gives an
  // empty result.
  for (int i = 0; CPTHatchList && i < CPTHatchList->Count(); ++i) {
    const TCPTHatch *hatch = CPTHatchList->Get(i);
    hatches.push_back({hatch->DisplayName, hatch->ID, CPTHatchList->GetBitmap(hatch->ID, 50, 25),
                       CPTHatchList->GetBitmap(hatch->ID, 120, 60)});
  }
  return hatches;
}

// The dialog -----------------------------------------------------------------------------------

TfrmSoilParameters::TfrmSoilParameters(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSoilParameters"));
  setWindowTitle(QStringLiteral("Soil attributes"));
  // Both lists are taken once and kept for the dialog's life: the cells look up their thumbnails
  // in them and the pickers return indexes into them.
  m_images = ListSoilImages(sharedpaths::ImagesFolder());
  m_hatches = ListSoilHatches();

  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("treeClass"));
  m_tree->setHeaderHidden(true);
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    // Number 99 gets no node, so its soils are not shown and its rows do not enter m_edits.
    if (method->Number() == 99)
      continue;
    auto *node = new QTreeWidgetItem(m_tree, {method->ClassificationName()});
    // The node keeps the number, not the pointer; the selection handler looks the classification
    // up again and reports an error when it is gone.
    node->setData(0, Qt::UserRole, method->Number());
  }
  m_grid = new QTableWidget(0, kColumns, this);
  m_grid->setObjectName(QStringLiteral("Grid"));
  m_grid->setHorizontalHeaderLabels(
      {QStringLiteral("No."), QStringLiteral("Soil sdescription:"), QStringLiteral("Soil type"),
       QStringLiteral("Image"), QStringLiteral("Color"), QStringLiteral("Hatch"), QStringLiteral("Scale"),
       QString::fromUtf8("Unit weight [kN/m³]"), QStringLiteral("Nk"), QStringLiteral("WL [%]"),
       QStringLiteral("k"), QStringLiteral("Poisson's ratio"), QString::fromUtf8("Φcv")});
  m_grid->verticalHeader()->hide();
  m_grid->setIconSize(QSize(50, 25));
  m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_grid->horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { headerMenu(pos); });
  connect(m_grid, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { EditCell(row, column); });

  auto *reset = new QPushButton(QStringLiteral("Reset display settings for all soils"), this);
  reset->setObjectName(QStringLiteral("btnReset"));
  connect(reset, &QPushButton::clicked, this, [this] { ResetDisplaySettings(); });
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *split = new QSplitter(this);
  split->addWidget(m_tree);
  split->addWidget(m_grid);
  split->setStretchFactor(1, 1);
  auto *foot = new QHBoxLayout;
  foot->addWidget(reset);
  foot->addStretch();
  foot->addWidget(box);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(foot);
  resize(1100, 520);

  // Switching is refused (the former node selected again) while the shown rows cannot be kept.
  connect(m_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *item, QTreeWidgetItem *previous) {
            const TClassification *method =
                item && ListaKlasyfikacji
                    ? ListaKlasyfikacji->GetClassificationByNumber(item->data(0, Qt::UserRole).toInt())
                    : nullptr;
            if (!method) {
              ui::showError(QStringLiteral("Error finding classification."));
              return;
            }
            // Choosing the node already shown must not refill the grid.
            if (method == m_shown)
              return;
            if (!keepShownRows()) {
              ui::showError(QStringLiteral("Error seting parameters."));
              // Going back to the former node is itself a change of the current item; with the
              // signals blocked the handler is not entered a second time from within.
              const QSignalBlocker block(m_tree);
              m_tree->setCurrentItem(previous);
              return;
            }
            showClassification(method);
          });
  // This selection comes after the connect above because the handler is what fills the grid for
  // the first time.
  if (m_tree->topLevelItemCount() > 0)
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

TfrmSoilParameters::~TfrmSoilParameters() = default;

std::vector<TSoilAttributeRow> TfrmSoilParameters::rowsFromSoils(const TClassification &method) const
{
  // After a confirmed reset the colour, hatch and image come from the built-in styles, before it
  // from the program's current ones. This one choice makes classifications opened after the reset
  // show defaults as well.
  const TDELayerTypes *styles = m_defaults ? m_defaults.get() : GlobalLayerTypes;
  std::vector<TSoilAttributeRow> rows;
  // Row i is soil i of the classification. fillGrid and ResetDisplaySettings pair rows and soils
  // by that index, so no soil may be skipped here.
  for (int i = 0; i < method.Soils().Count(); ++i) {
    const TClassificationSoil *soil = method.Soils().Get(i);
    TSoilAttributeRow row;
    row.Name = soil->Name;
    row.SoilType = soil->SoilType;
    row.UnitWeight = numberCell(soil->UnitWeight(), true);
    // A parameter the soil does not have leaves its text empty, the same as one whose value is
    // NaN.
    for (int id = 0; id < 5; ++id)
      if (const TSoilParameter *p = soil->Parameters().GetByID(id))
        row.Parameters[size_t(id)] = numberCell(p->Value());
    const TDELayerType *style = styles ? styles->GetItemID(soil->ID) : nullptr;
    const TDELayerType *current = GlobalLayerTypes ? GlobalLayerTypes->GetItemID(soil->ID) : nullptr;
    if (style) {
      row.Color = int(style->Color);
      row.HatchID = style->HatchID;
      row.BitmapPath = style->BitmapPath;
    }
    // The scale is not part of a built-in style: the current one stays.
    row.Scale = numberCell(current ? current->Scale : 1.0);
    rows.push_back(row);
  }
  return rows;
}

void TfrmSoilParameters::showClassification(const TClassification *method)
{
  // m_shown is set before fillGrid, which reads it to find each soil's style. The caller must have
  // kept the former rows already, as the grid is overwritten. Rows in m_edits win over the soils,
  // so values typed earlier return when the user comes back to a classification.
  m_shown = method;
  const auto edited = m_edits.find(method->Number());
  fillGrid(edited != m_edits.end() ? edited->second : rowsFromSoils(*method));
}

void TfrmSoilParameters::fillGrid(const std::vector<TSoilAttributeRow> &rows)
{
  m_grid->clearContents();
  m_grid->setRowCount(int(rows.size()));
  const bool styled = m_shown && GlobalLayerTypes;
  for (int r = 0; r < int(rows.size()); ++r) {
    const TSoilAttributeRow &row = rows[size_t(r)];
    // Puts a text cell in row r. Text that parses as a number is aligned right, except in the name
    // column, where a soil name made of digits stays at the left.
    const auto text = [&](int column, const QString &value, bool editable) {
      auto *item = new QTableWidgetItem(value);
      if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      bool number = false;
      value.toDouble(&number);
      if (number && column != colName)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      m_grid->setItem(r, column, item);
    };
    text(colNo, QString::number(r), false);
    text(colName, row.Name, false);
    text(colScale, row.Scale, true);
    text(colUnitWeight, row.UnitWeight, true);
    for (int id = 0; id < 5; ++id)
      text(colParameters + id, row.Parameters[size_t(id)], true);
    auto *type = new QComboBox(m_grid);
    for (int t = 0; t < 5; ++t)
      type->addItem(QString::fromLatin1(kTypeLetters[t]), int(kTypes[t]));
    // findData gives -1 for a soil type outside kTypes; the entry then shown is the first, "U".
    type->setCurrentIndex(std::max(0, type->findData(int(row.SoilType))));
    m_grid->setCellWidget(r, colType, type);
    // A soil without an entry in GlobalLayerTypes gets empty image, colour and hatch cells
    // whatever its row says. The test asks the program's list even after a reset, because that is
    // the list accept writes the built-in styles to.
    const bool hasStyle = styled && m_shown->Soils().Get(r) &&
                          GlobalLayerTypes->GetItemID(m_shown->Soils().Get(r)->ID) != nullptr;
    setImageCell(r, hasStyle ? row.BitmapPath : QString());
    setColorCell(r, hasStyle ? row.Color : -1);
    setHatchCell(r, hasStyle ? row.HatchID : -1);
  }
  m_grid->resizeColumnsToContents();
  m_grid->resizeRowsToContents();
}

// The name is matched without regard to case, and the cell then holds the spelling found in the
// folder, which is what EditCell compares exactly. An empty or unlisted name leaves a cell with no
// file name and no thumbnail.
void TfrmSoilParameters::setImageCell(int row, const QString &fileName)
{
  auto *item = new QTableWidgetItem;
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  for (const TSoilPicture &image : m_images)
    if (!fileName.isEmpty() && image.Name.compare(fileName, Qt::CaseInsensitive) == 0) {
      item->setData(kFileRole, image.Name);
      item->setData(Qt::DecorationRole, QPixmap::fromImage(image.Thumbnail));
      break;
    }
  m_grid->setItem(row, colImage, item);
}

void TfrmSoilParameters::setHatchCell(int row, int hatchID)
{
  auto *item = new QTableWidgetItem;
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  // The ID is stored even when no thumbnail is found for it, so a hatch missing from m_hatches
  // survives the way through the grid. Zero and negative IDs show no picture.
  item->setData(kHatchRole, hatchID);
  if (hatchID > 0)
    for (const TSoilPicture &hatch : m_hatches)
      if (hatch.HatchID == hatchID) {
        item->setData(Qt::DecorationRole, QPixmap::fromImage(hatch.Thumbnail));
        break;
      }
  m_grid->setItem(row, colHatch, item);
}

void TfrmSoilParameters::setColorCell(int row, int color)
{
  auto *item = new QTableWidgetItem;
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  item->setData(kColorRole, color);
  // Zero is black and a real colour, so the test is for negative values: -1 leaves the background
  // unpainted.
  if (color >= 0)
    item->setBackground(fromTColor(color));
  m_grid->setItem(row, colColor, item);
}

std::vector<TSoilAttributeRow> TfrmSoilParameters::rowsFromGrid() const
{
  // The reverse of fillGrid. Numbers are taken as the text typed and left unparsed, so that
  // keepShownRows can have them checked and a reset can carry half-finished input along.
  std::vector<TSoilAttributeRow> rows;
  const auto cell = [this](int r, int c) {
    const QTableWidgetItem *item = m_grid->item(r, c);
    return item ? item->text() : QString();
  };
  for (int r = 0; r < m_grid->rowCount(); ++r) {
    TSoilAttributeRow row;
    row.Name = cell(r, colName);
    // The combo box is a cell widget and not an item, so the soil type has to be fetched apart
    // from the other cells.
    if (const auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, colType)))
      row.SoilType = TSoilTypeValue(type->currentData().toInt());
    row.UnitWeight = cell(r, colUnitWeight);
    row.Scale = cell(r, colScale);
    for (int id = 0; id < 5; ++id)
      row.Parameters[size_t(id)] = cell(r, colParameters + id);
    row.Color = m_grid->item(r, colColor) ? m_grid->item(r, colColor)->data(kColorRole).toInt() : -1;
    const int hatch = m_grid->item(r, colHatch) ? m_grid->item(r, colHatch)->data(kHatchRole).toInt() : -1;
    // A removed hatch leaves the plain fill, pattern 0.
    row.HatchID = hatch < 0 ? 0 : hatch;
    row.BitmapPath =
        m_grid->item(r, colImage) ? m_grid->item(r, colImage)->data(kFileRole).toString() : QString();
    rows.push_back(row);
  }
  return rows;
}

// Checks the grid and files its rows in m_edits; false means the reason was shown and nothing was
// filed. Rows that were merely looked at are filed too, so OK stores the classifications visited
// along with those altered. With nothing shown there is nothing to lose, and the answer is true.
bool TfrmSoilParameters::keepShownRows()
{
  if (!m_shown)
    return true;
  std::vector<TSoilAttributeRow> rows = rowsFromGrid();
  const QString refusal = CheckSoilAttributes(rows);
  if (!refusal.isEmpty()) {
    ui::showError(refusal);
    return false;
  }
  m_edits[m_shown->Number()] = std::move(rows);
  return true;
}

// Handles the three columns that have no text editor; a double-click elsewhere does nothing here
// and is left to the grid's own editing. What is chosen goes into the cell alone and reaches
// m_edits through keepShownRows.
void TfrmSoilParameters::EditCell(int row, int column)
{
  if (row < 0 || row >= m_grid->rowCount())
    return;
  if (column == colImage) {
    const QString current = m_grid->item(row, colImage)->data(kFileRole).toString();
    int index = -1;
    for (int i = 0; i < int(m_images.size()); ++i)
      if (m_images[size_t(i)].Name == current)
        index = i;
    // False means Cancel and leaves the cell as it was. True with index -1 means the image was
    // removed, and the empty name clears the cell.
    if (SelectSoilImage(m_images, index, QStringLiteral("Select soil image"), this))
      setImageCell(row, index >= 0 ? m_images[size_t(index)].Name : QString());
  } else if (column == colColor) {
    const int color = m_grid->item(row, colColor)->data(kColorRole).toInt();
    const QColor start = color >= 0 ? fromTColor(color) : QColor(Qt::white);
    // The starting colour, white when the cell has none, is also put in the first custom slot, so
    // it can be picked again after trying others.
    QColorDialog::setCustomColor(0, start);
    const QColor chosen = QColorDialog::getColor(start, this, {}, QColorDialog::DontUseNativeDialog);
    // An invalid colour is the dialog's way of reporting Cancel.
    if (chosen.isValid())
      setColorCell(row, toTColor(chosen));
  } else if (column == colHatch) {
    const int hatchID = m_grid->item(row, colHatch)->data(kHatchRole).toInt();
    int index = -1;
    for (int i = 0; i < int(m_hatches.size()); ++i)
      if (m_hatches[size_t(i)].HatchID == hatchID)
        index = i;
    if (SelectSoilImage(m_hatches, index, QStringLiteral("Select hatch"), this))
      setHatchCell(row, index >= 0 ? m_hatches[size_t(index)].HatchID : -1);
  }
}

void TfrmSoilParameters::ResetDisplaySettings()
{
  if (ui::ask(
          QStringLiteral("Images and colors for all soils and all classifications will be set to default. Do "
                         "you want to continue?"),
          ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // Has to precede the rowsFromSoils calls below, which take their styles from m_defaults as soon
  // as it is set. The program's layer types stay untouched until accept.
  m_defaults = builtInStyles();
  // Every classification's styles start again from the defaults; the other values edited stay.
  for (auto &[number, rows] : m_edits) {
    const TClassification *method =
        ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(number) : nullptr;
    if (!method)
      continue;
    const std::vector<TSoilAttributeRow> defaults = rowsFromSoils(*method);
    for (size_t i = 0; i < rows.size() && i < defaults.size(); ++i) {
      rows[i].Color = defaults[i].Color;
      rows[i].HatchID = defaults[i].HatchID;
      rows[i].BitmapPath = defaults[i].BitmapPath;
    }
  }
  if (m_shown) {
    // The shown rows are read from the grid and not from m_edits, which may lack them or hold an
    // older state. They are not checked here, so a wrong number still being worked on stays in its
    // cell until the user leaves the classification or presses OK.
    std::vector<TSoilAttributeRow> rows = rowsFromGrid();
    const std::vector<TSoilAttributeRow> defaults = rowsFromSoils(*m_shown);
    for (size_t i = 0; i < rows.size() && i < defaults.size(); ++i) {
      rows[i].Color = defaults[i].Color;
      rows[i].HatchID = defaults[i].HatchID;
      rows[i].BitmapPath = defaults[i].BitmapPath;
    }
    fillGrid(rows);
  }
}

QStringList TfrmSoilParameters::HeaderMenuItems(int column) const
{
  QStringList items;
  const int id = column - colParameters;
  // IDs 0 to 3 have a menu, which is columns 8 to 11. Column 12, the last parameter, has none, and
  // columns before 8 give a negative ID.
  if (id < 0 || id > 3 || !ListaOcen)
    return items;
  for (int i = 0; i < ListaOcen->Count(); ++i) {
    const TEval *eval = ListaOcen->Get(i);
    if (takesParameter(*eval, id))
      items << eval->GetFullName();
  }
  return items;
}

void TfrmSoilParameters::headerMenu(const QPoint &pos)
{
  // A click beside the sections gives -1, hence a negative ID and no menu.
  const int column = m_grid->horizontalHeader()->logicalIndexAt(pos);
  const int id = column - colParameters;
  if (id < 0 || id > 3 || !ListaOcen)
    return;
  QMenu menu(this);
  for (int i = 0; i < ListaOcen->Count(); ++i) {
    const TEval *eval = ListaOcen->Get(i);
    if (!takesParameter(*eval, id))
      continue;
    const int number = eval->Number;
    // The action keeps the evaluation's number by value, since eval is a loop variable that is
    // gone when the menu runs.
    menu.addAction(eval->GetFullName(), this, [this, number] { ShowEvaluationInfo(number, false, this); });
  }
  if (!menu.isEmpty())
    menu.exec(m_grid->horizontalHeader()->mapToGlobal(pos));
}

// Works in three steps whose order matters: check everything, write the built-in styles if a reset
// was confirmed, then store the edited rows. Any refusal returns before QDialog::accept, so the
// dialog stays open with nothing written. Storing the rows last lets a colour picked after the
// reset win over the default.
void TfrmSoilParameters::accept()
{
  if (!keepShownRows()) {
    ui::showError(QStringLiteral("Error seting parameters."));
    return;
  }
  // Every classification edited is checked before any is stored.
  for (const auto &[number, rows] : m_edits)
    if (!CheckSoilAttributes(rows).isEmpty()) {
      ui::showError(QStringLiteral("Error seting parameters."));
      return;
    }
  if (m_defaults && GlobalLayerTypes)
    for (int i = 0; i < m_defaults->Count(); ++i) {
      const TDELayerType *builtIn = m_defaults->Get(i);
      // Styles are matched by ID, and a built-in one without a counterpart in the program's list
      // is passed over. This loop also reaches soils of classifications that were not opened and
      // so have no rows in m_edits.
      if (TDELayerType *style = GlobalLayerTypes->GetItemID(builtIn->ID)) {
        // The scale is saved round Assign because a reset does not touch it: a soil drawn at scale
        // 2 keeps 2 with the default colour and hatch.
        const double scale = style->Scale;
        style->Assign(builtIn);
        style->Scale = scale;
      }
    }
  for (const auto &[number, rows] : m_edits) {
    TClassification *method =
        ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(number) : nullptr;
    if (method)
      StoreSoilAttributes(*method, rows);
  }
  if (GlobalLayerTypes)
    GlobalLayerTypes->Changed = true;
  QDialog::accept();
}

bool ShowSoilAttributes(QWidget *parent)
{
  // A new dialog for each call, so edits and a reset that were cancelled leave no trace in the
  // next one.
  TfrmSoilParameters dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

// "Select soil image" ----------------------------------------------------------------------------

bool SelectSoilImage(const std::vector<TSoilPicture> &pictures, int &index, const QString &caption,
                     QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("frmSelectImage"));
  dialog.setWindowTitle(caption);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lvImages"));
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(120, 60));
  list->setResizeMode(QListView::Adjust);
  for (const TSoilPicture &picture : pictures)
    list->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(picture.Picture)), picture.Name));
  // An index outside the list, such as -1 for a soil without a picture, preselects nothing.
  if (index >= 0 && index < list->count())
    list->setCurrentRow(index);
  auto *remove = new QPushButton(QStringLiteral("Remove image from selected soil"), &dialog);
  remove->setObjectName(QStringLiteral("btnRemove"));
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  // Both OK and the remove button end the dialog as accepted; this flag tells them apart
  // afterwards.
  bool removed = false;
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    removed = true;
    dialog.accept();
  });
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  auto *foot = new QHBoxLayout;
  foot->addWidget(remove);
  foot->addStretch();
  foot->addWidget(box);
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(list, 1);
  layout->addLayout(foot);
  dialog.resize(620, 420);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (removed) {
    index = -1;
    return true;
  }
  // OK without a current picture counts as Cancel. On both ways of returning false the caller's
  // index keeps its value.
  if (list->currentRow() < 0)
    return false;
  index = list->currentRow();
  return true;
}
