/*
 * Builds two dialogs over the list of display styles: a table editor and a picture picker. In the
 * editor, SetValues first builds the cached pictures and then the rows, because the cells take
 * their icons from that cache. The delegate and the colour dialog change cell values only; the
 * styles stay untouched until OK runs ApplyRows, which compares each row with its style, checks
 * it, saves it and adds new styles to the list. A row is tied to its style by the ID kept in its
 * name cell, where -1 marks a style not yet stored. The picker works on its own list entries and
 * hands back just an ID.
 */
#include "DisplayStylesEditor.h"

#include "DatabaseModule.h"
#include "EditorCells.h"
#include "FavoritesAndDisplaySettings.h"
#include "FontElement.h"
#include "HatchList.h"
#include "ImageManager.h"
#include "LayerTypes.h"
#include "UserInteraction.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Holds the machine value behind a cell or list entry: the style ID in the name column and in the
// picker, the image or hatch ID in the picture columns, and the raw colour number in the colour
// column. The scale has none and is read from its text.
constexpr int ValueRole = Qt::UserRole;
const QSize SmallPicture(56, 28);
const QSize LargePicture(120, 60);

// Scales the source to fill the whole size without keeping its proportions. A missing or null
// source gives a plain white picture, so callers need no check of their own.
QImage stretched(const QImage *source, QSize size)
{
  QImage image(size, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels; the fill also gives transparent parts of the source a
  // white ground.
  image.fill(Qt::white);
  if (source && !source->isNull()) {
    QPainter painter(&image);
    painter.drawImage(image.rect(), *source);
  }
  return image;
}

// The in-place editors of the picture, colour and scale columns; the name column edits as text.
class StyleDelegate : public QStyledItemDelegate
{
public:
  explicit StyleDelegate(TfrmDisplayStyles *form) : QStyledItemDelegate(form), m_form(form) {}

  // Picture columns get a combo box whose item data is the image or hatch ID; setEditorData and
  // setModelData recognise these columns' editor by that widget type, so another combo-based
  // column would need handling there too.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    switch (index.column()) {
    case TfrmDisplayStyles::colImage:
    case TfrmDisplayStyles::colHatch: {
      const bool hatch = index.column() == TfrmDisplayStyles::colHatch;
      auto *box = new QComboBox(parent);
      box->setIconSize(LargePicture);
      const auto &all = m_form->Pictures();
      const auto &pictures = hatch ? all.hatches : all.images;
      // The same index reads hatches and hatchNames, which works because UpdateImageList appends
      // to both in one pass. Images are shown without a text.
      for (std::size_t i = 0; i < pictures.size(); ++i)
        box->addItem(QIcon(QPixmap::fromImage(pictures[i].second)),
                     hatch ? all.hatchNames.value(int(i)) : QString(), pictures[i].first);
      return box;
    }
    case TfrmDisplayStyles::colColor:
      return nullptr; // a colour dialog opens on double click instead
    case TfrmDisplayStyles::colScale: {
      auto *edit = new QLineEdit(parent);
      auto *validator = new QDoubleValidator(0, 1e9, 2, edit);
      validator->setNotation(QDoubleValidator::StandardNotation);
      // The C locale fixes the decimal point, matching how FillItem writes the scale and ApplyRows
      // parses it. With the user's locale, a comma typed here could fail the later check.
      validator->setLocale(QLocale::c());
      edit->setValidator(validator);
      return edit;
    }
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // An ID that has no picture in the list gives index -1, so the box opens with nothing
      // chosen.
      box->setCurrentIndex(box->findData(index.data(ValueRole)));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // With nothing chosen the cell keeps its old ID, so opening and closing the editor on an
      // unknown picture doesn't overwrite it.
      if (box->currentIndex() < 0)
        return;
      const int id = box->currentData().toInt();
      // Goes through the form's setters rather than writing to the model, because they update the
      // ID and the icon together. An unchanged choice is skipped.
      if (index.column() == TfrmDisplayStyles::colImage && id != m_form->ImageID(index.row()))
        m_form->SetImageID(index.row(), id);
      else if (index.column() == TfrmDisplayStyles::colHatch && id != m_form->HatchID(index.row()))
        m_form->SetHatchID(index.row(), id);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

private:
  TfrmDisplayStyles *m_form;
};

} // namespace

QImage DisplayStylePicture(const TDELayerType &aStyle)
{
  QImage picture(176, 44, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  if (const QImage *bitmap = aStyle.Bitmap())
    painter.drawImage(QRect(0, 0, 88, 44), *bitmap);
  painter.fillRect(QRect(88, 0, 88, 44), ColorToQColor(aStyle.Color));
  return picture;
}

QString DisplayStyleHint(const TDELayerType *aStyle)
{
  if (!aStyle)
    return {};
  // The lowest byte is red and the third is blue. For example, 0x00804020 gives R 32, G 64, B 128.
  const unsigned colour = unsigned(aStyle->Color);
  return QStringLiteral("Name: %1\n\rColor: R: %2; G: %3; B: %4")
      .arg(aStyle->Description)
      .arg(colour & 0xFF)
      .arg((colour >> 8) & 0xFF)
      .arg((colour >> 16) & 0xFF);
}

// The editor --------------------------------------------------------------------------------------------

TfrmDisplayStyles::TfrmDisplayStyles(TdbModule &aModule, TDELayerTypes &aStyles,
                                     TDisplayStylesImageList &aImages, const TCPTHatchList *aHatches,
                                     QWidget *parent)
    : QDialog(parent), m_module(aModule), m_styles(aStyles), m_images(aImages), m_hatches(aHatches)
{
  setWindowTitle(tr("Edit display styles"));
  grDisplayStyles = new QTableWidget(0, 5, this);
  grDisplayStyles->setHorizontalHeaderLabels(
      {tr("Name"), tr("Borehole image"), tr("Color"), tr("CAD hatch"), tr("Scale")});
  const int widths[] = {156, 64, 64, 64, 48};
  for (int c = 0; c < 5; ++c)
    grDisplayStyles->setColumnWidth(c, widths[c]);
  grDisplayStyles->verticalHeader()->setDefaultSectionSize(32);
  grDisplayStyles->setSelectionMode(QAbstractItemView::SingleSelection);
  grDisplayStyles->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
  grDisplayStyles->setItemDelegate(new StyleDelegate(this));

  btnAddStyle = new QPushButton(tr("Add display style"), this);
  btnCloneDisplayStyle = new QPushButton(tr("Clone selected display style"), this);
  // Nothing is selected yet; updateClone enables the button once the current cell moves to a
  // stored style.
  btnCloneDisplayStyle->setEnabled(false);
  btnImageManager = new QPushButton(tr("Images"), this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);
  auto *side = new QVBoxLayout;
  side->addWidget(btnAddStyle);
  side->addWidget(btnCloneDisplayStyle);
  side->addWidget(btnImageManager);
  side->addStretch();
  side->addWidget(buttons);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(grDisplayStyles, 1);
  layout->addLayout(side);
  resize(640, 480);

  connect(btnAddStyle, &QPushButton::clicked, this, &TfrmDisplayStyles::AddStyle);
  connect(btnCloneDisplayStyle, &QPushButton::clicked, this, &TfrmDisplayStyles::CloneSelectedStyle);
  connect(grDisplayStyles, &QTableWidget::currentCellChanged, this, &TfrmDisplayStyles::updateClone);
  // Colour cells aren't editable in place, so the double click is handled here for that column
  // alone. A cancelled colour dialog returns an invalid colour and leaves the cell as it was.
  connect(grDisplayStyles, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column != colColor)
      return;
    const QColor chosen = QColorDialog::getColor(ColorToQColor(ColorOf(row)), this);
    if (chosen.isValid())
      SetColor(row, RGBColor(chosen.red(), chosen.green(), chosen.blue()));
  });
  connect(btnImageManager, &QPushButton::clicked, this, [this] {
    if (!ShowImageManager(m_module, m_images, this))
      return;
    // The cached pictures are rebuilt first, then each row is given its own image ID again. The
    // IDs don't change; the call only makes the icon follow the new cache, and unsaved edits in
    // the other cells survive, which refilling the rows would lose.
    UpdateImageList();
    for (int row = 0; row < grDisplayStyles->rowCount(); ++row)
      SetImageID(row, ImageID(row));
  });
  // The dialog closes on OK only when ApplyRows returns true; after a refusal it stays open with
  // the offending row current.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (ApplyRows())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmDisplayStyles::UpdateImageList()
{
  TPictures &pictures = m_pictures;
  // Starts from empty lists, since this runs again after the image manager and appending would
  // repeat every picture.
  pictures = TPictures{};
  if (m_hatches) {
    for (int i = 0; i < m_hatches->Count(); ++i) {
      TCPTHatch *hatch = m_hatches->Get(i);
      // Library pictures stay undecoded until first asked for.
      const QImage *preview = &hatch->Picture();
      // Each picture is kept in two sizes under the same ID: the large one for the drop-down of
      // the in-place editor, the small one for the cell's icon.
      pictures.hatches.emplace_back(hatch->ID, stretched(preview, LargePicture));
      pictures.smallHatches.emplace_back(hatch->ID, stretched(preview, SmallPicture));
      pictures.hatchNames << hatch->DisplayName;
    }
  }
  for (int i = 0; i < m_images.Count(); ++i) {
    const TDisplayStylesImageList::Image *image = m_images.Get(i);
    pictures.images.emplace_back(image->ID, stretched(&image->Bitmap, LargePicture));
    pictures.smallImages.emplace_back(image->ID, stretched(&image->Bitmap, SmallPicture));
  }
}

// The pictures must come before the rows, as filling a row looks up its icons in them.
void TfrmDisplayStyles::SetValues(int aID)
{
  UpdateImageList();
  UpdateDisplayStyles();
  if (aID != -1) {
    for (int row = 0; row < grDisplayStyles->rowCount(); ++row) {
      if (RowStyleID(row) != aID)
        continue;
      // Making the cell current also triggers updateClone, so a preselected stored style can be
      // cloned at once.
      grDisplayStyles->setCurrentCell(row, colName);
      grDisplayStyles->scrollToItem(grDisplayStyles->item(row, colName), QAbstractItemView::PositionAtTop);
      break;
    }
  }
  // Loading doesn't count as a change; from here on ApplyRows alone sets the flag.
  m_changed = false;
}

void TfrmDisplayStyles::UpdateDisplayStyles()
{
  grDisplayStyles->setRowCount(0);
  for (int i = 0; i < m_styles.Count(); ++i) {
    const TDELayerType *style = m_styles.Get(i);
    // The style with ID 0 gets no row. Row numbers therefore don't match list positions, and a
    // style has to be found through RowStyleID.
    if (style->ID == 0)
      continue;
    const int row = grDisplayStyles->rowCount();
    grDisplayStyles->insertRow(row);
    FillItem(*style, row);
  }
}

void TfrmDisplayStyles::FillItem(const TDELayerType &aStyle, int aRow)
{
  QTableWidgetItem *name = EnsureCell(grDisplayStyles, aRow, colName);
  name->setText(aStyle.Description);
  name->setData(ValueRole, aStyle.ID);
  // The setters create the cells that ImageID, HatchID and ColorOf later read without a null
  // check, so each inserted row has to pass through here.
  SetImageID(aRow, aStyle.ImageID);
  SetColor(aRow, unsigned(aStyle.Color));
  SetHatchID(aRow, aStyle.HatchID);
  // A scale of zero or less shows as an empty cell, which ApplyRows refuses; new and cloned rows
  // thus make the user enter a scale. A scale of 2.5 shows as "2.50".
  EnsureCell(grDisplayStyles, aRow, colScale)
      ->setText(aStyle.Scale > 0 ? QString::number(aStyle.Scale, 'f', 2) : QString());
}

// Gives -1 both for a new row and for a row without a name cell, including row -1 when nothing is
// current. Callers can pass currentRow() unchecked.
int TfrmDisplayStyles::RowStyleID(int aRow) const
{
  const QTableWidgetItem *item = grDisplayStyles->item(aRow, colName);
  return item ? item->data(ValueRole).toInt() : -1;
}

int TfrmDisplayStyles::ImageID(int aRow) const
{
  return grDisplayStyles->item(aRow, colImage)->data(ValueRole).toInt();
}
int TfrmDisplayStyles::HatchID(int aRow) const
{
  return grDisplayStyles->item(aRow, colHatch)->data(ValueRole).toInt();
}
unsigned TfrmDisplayStyles::ColorOf(int aRow) const
{
  return grDisplayStyles->item(aRow, colColor)->data(ValueRole).toUInt();
}

namespace
{
// A picture cell holds the ID as its value and shows that ID's small picture, none when unknown.
void setPictureCell(QTableWidgetItem *aItem, int aID, const std::vector<std::pair<int, QImage>> &aPictures)
{
  aItem->setData(ValueRole, aID);
  // The icon starts empty so that an ID without a picture clears the one shown before.
  QIcon icon;
  for (const auto &[id, picture] : aPictures)
    if (id == aID)
      icon = QIcon(QPixmap::fromImage(picture));
  aItem->setIcon(icon);
}
} // namespace

void TfrmDisplayStyles::SetImageID(int aRow, int aID)
{
  setPictureCell(EnsureCell(grDisplayStyles, aRow, colImage), aID, m_pictures.smallImages);
}

void TfrmDisplayStyles::SetHatchID(int aRow, int aID)
{
  setPictureCell(EnsureCell(grDisplayStyles, aRow, colHatch), aID, m_pictures.smallHatches);
}

void TfrmDisplayStyles::SetColor(int aRow, unsigned aColor)
{
  QTableWidgetItem *item = EnsureCell(grDisplayStyles, aRow, colColor);
  item->setData(ValueRole, aColor);
  // Without the edit flag the grid starts no in-place editor here, which leaves the double click
  // to the colour dialog.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  // clNone is shown as an unpainted cell instead of being converted to a colour; the stored value
  // stays clNone.
  item->setBackground(aColor == unsigned(clNone) ? QBrush() : QBrush(ColorToQColor(TColor(aColor))));
}

void TfrmDisplayStyles::updateClone()
{
  // Needs an ID above 0, so a new row (-1) can't be cloned: CloneSelectedStyle copies from the
  // list of styles, where such a row has no entry.
  btnCloneDisplayStyle->setEnabled(RowStyleID(grDisplayStyles->currentRow()) > 0);
}

// Adds a row to the grid only. Its ID of -1 makes ApplyRows create the style, and its scale of 0
// appears as an empty cell that must be filled in first.
void TfrmDisplayStyles::AddStyle()
{
  TDELayerType style(-1, clWhite);
  style.ImageID = 0;
  style.HatchID = 0;
  style.Scale = 0;
  const int row = grDisplayStyles->rowCount();
  grDisplayStyles->insertRow(row);
  FillItem(style, row);
  grDisplayStyles->setCurrentCell(row, colName);
}

void TfrmDisplayStyles::CloneSelectedStyle()
{
  const int current = grDisplayStyles->currentRow();
  const int id = RowStyleID(current);
  // The copy is taken from the style in the list, not from the cells, so edits in the source row
  // that haven't been applied aren't carried over.
  const TDELayerType *source = id > 0 ? m_styles.GetItemID(id) : nullptr;
  if (!source)
    return;
  TDELayerType copy(-1, clNone);
  copy.Assign(source);
  // Set after Assign so that the copy counts as new whatever Assign brought along. The name gets
  // an underscore, "Sand" becoming "Sand_", and the scale is blanked.
  copy.ID = -1;
  copy.Scale = 0;
  copy.Description = QStringLiteral("%1_").arg(source->Description);
  grDisplayStyles->insertRow(current + 1);
  FillItem(copy, current + 1);
  grDisplayStyles->setCurrentCell(current + 1, colName);
}

// Works from the top row down and saves each row before checking the next. A refusal in the fourth
// row therefore leaves the changes of the first three already saved, and the next OK goes through
// all rows again.
bool TfrmDisplayStyles::ApplyRows()
{
  for (int row = 0; row < grDisplayStyles->rowCount(); ++row) {
    const int id = RowStyleID(row);
    // An ID of -1, or one no longer found in the list, leads to a new style.
    TDELayerType *style = id >= 0 ? m_styles.GetItemID(id) : nullptr;
    std::unique_ptr<TDELayerType> fresh;
    bool changed = false;
    if (!style) {
      // Every cell of a new style applies.
      fresh = std::make_unique<TDELayerType>(-1, clNone);
      // With -1 as the starting value, a chosen ID of 0 or more counts as different below, so the
      // new style receives both the ID and its bitmap.
      fresh->ImageID = -1;
      fresh->HatchID = -1;
      fresh->Scale = 0;
      style = fresh.get();
      changed = true;
    }
    const QString name = grDisplayStyles->item(row, colName)->text();
    if (name != style->Description) {
      style->Description = name;
      changed = true;
    }
    // Moves to the failing row, shows the message with the style's name and returns false, so that
    // a check can report and leave ApplyRows in one statement.
    const auto refuse = [&](const QString &message) {
      grDisplayStyles->setCurrentCell(row, colName);
      ui::showError(message.arg(style->Description));
      return false;
    };
    const int imageID = ImageID(row);
    // A stored style keeps the picture or hatch it was stored with even when that is none (the
    // seed's styles have no bitmap): only a new choice must name a stored one.
    if ((fresh || imageID != style->ImageID) && m_images.IndexOfID(imageID) < 0)
      return refuse(tr("Select proper image for style \"%1\""));
    const int hatchID = HatchID(row);
    // Without a hatch list no new choice can pass, while a stored style that keeps its hatch still
    // does.
    if ((fresh || hatchID != style->HatchID) && (!m_hatches || m_hatches->IndexOfID(hatchID) < 0))
      return refuse(tr("Select proper hatch for style \"%1\""));
    bool scaleIsNumber = false;
    const double scale =
        QLocale::c().toDouble(grDisplayStyles->item(row, colScale)->text().trimmed(), &scaleIsNumber);
    // Empty text isn't a number and is refused, as are "0" and negative values. Written as a
    // negation, the comparison turns away NaN as well.
    if (!scaleIsNumber || !(scale > 0))
      return refuse(tr("Scale for style \"%1\" is invalid"));
    if (imageID != style->ImageID) {
      style->ImageID = imageID;
      // The style carries both the image ID and the bitmap that DisplayStylePicture draws, so the
      // two have to change together.
      style->SetBitmap(m_images.GetBitmap(imageID));
      changed = true;
    }
    if (TColor(ColorOf(row)) != style->Color) {
      style->Color = TColor(ColorOf(row));
      changed = true;
    }
    if (hatchID != style->HatchID) {
      style->HatchID = hatchID;
      changed = true;
    }
    if (scale != style->Scale) {
      style->Scale = scale;
      changed = true;
    }
    if (!changed)
      continue;
    m_changed = true;
    if (!m_module.SaveDisplayStyle(style)) {
      ui::showError(tr("Error saving display style \"%1\"").arg(style->Description) + "\n" +
                    m_module.LastError);
      continue;
    }
    // Reads the ID back after the save. If a later row is refused, ApplyRows runs again, and a row
    // still holding -1 would be taken for new and stored a second time.
    grDisplayStyles->item(row, colName)->setData(ValueRole, style->ID);
    // Ownership passes to the list only after a successful save; until then the local pointer
    // frees the new style when the row is left.
    if (fresh)
      m_styles.Add(std::move(fresh));
  }
  return true;
}

bool ShowDisplayStylesEditor(TdbModule &aModule, TDELayerTypes &aStyles, TDisplayStylesImageList &aImages,
                             const TCPTHatchList *aHatches, int aSortMode, int aSelectedDisplayStyleID,
                             QWidget *parent)
{
  TfrmDisplayStyles dialog(aModule, aStyles, aImages, aHatches, parent);
  dialog.SetValues(aSelectedDisplayStyleID);
  // The result of exec is ignored on purpose of the return value: an OK refused at a later row may
  // already have saved earlier ones, and a Cancel after that must still sort the list and report
  // the change.
  dialog.exec();
  if (dialog.Changed())
    aStyles.Sort(aSortMode);
  return dialog.Changed();
}

// The picker --------------------------------------------------------------------------------------------

TfrmSelectDisplayStyle::TfrmSelectDisplayStyle(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(tr("Select display style"));
  lvDisplayStyles = new QListWidget(this);
  lvDisplayStyles->setViewMode(QListView::IconMode);
  lvDisplayStyles->setIconSize(QSize(176, 44));
  lvDisplayStyles->setGridSize(QSize(176 + 10, 44 + 30));
  lvDisplayStyles->setResizeMode(QListView::Adjust);
  lvDisplayStyles->setMovement(QListView::Static);
  lvDisplayStyles->setSelectionMode(QAbstractItemView::SingleSelection);
  lvDisplayStyles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  // Enabled by the selection handler below, so OK needs a chosen entry.
  btnOK->setEnabled(false);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lvDisplayStyles, 1);
  layout->addWidget(buttons);
  resize(600, 500);
  connect(lvDisplayStyles, &QListWidget::itemSelectionChanged, this,
          [this] { btnOK->setEnabled(!lvDisplayStyles->selectedItems().isEmpty()); });
  // Goes through the OK button, so a double click passes the same checks as OK, and a disabled
  // button ignores it.
  connect(lvDisplayStyles, &QListWidget::itemDoubleClicked, this, [this] {
    if (!lvDisplayStyles->selectedItems().isEmpty())
      btnOK->click();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (lvDisplayStyles->selectedItems().isEmpty())
      btnOK->setEnabled(false);
    else
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TfrmSelectDisplayStyle::SetStyles(const TDELayerTypes &aStyles)
{
  lvDisplayStyles->clear();
  for (int i = 0; i < aStyles.Count(); ++i) {
    const TDELayerType *style = aStyles.Get(i);
    auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(DisplayStylePicture(*style))),
                                     style->Description, lvDisplayStyles);
    item->setData(ValueRole, style->ID);
    item->setToolTip(DisplayStyleHint(style));
  }
}

// Selecting the entry before exec also enables OK through the selection signal. On Cancel the
// function returns false and aID keeps the caller's value.
bool TfrmSelectDisplayStyle::SelectDisplayStyle(int &aID)
{
  for (int i = 0; i < lvDisplayStyles->count(); ++i)
    if (lvDisplayStyles->item(i)->data(ValueRole).toInt() == aID)
      lvDisplayStyles->setCurrentRow(i);
  if (exec() != QDialog::Accepted || lvDisplayStyles->selectedItems().isEmpty())
    return false;
  aID = lvDisplayStyles->selectedItems().first()->data(ValueRole).toInt();
  return true;
}

// The current entry is set before the dialog is shown; scrolling here, once it is being shown,
// brings that entry into view.
void TfrmSelectDisplayStyle::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  if (QListWidgetItem *item = lvDisplayStyles->currentItem())
    lvDisplayStyles->scrollToItem(item);
}
