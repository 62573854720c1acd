/*
 * Manages a set of fixed-size bitmaps in an icon list and offers a second dialog for picking one
 * image for a soil. A picture loaded from a file goes into the image box, which draws it with the
 * chosen stretch options, and that drawing becomes a tile through Add or Replace. The list items
 * carry the working state, and tile edits reach the database when OK walks the list and appends or
 * updates through the module. The pattern preview follows whichever source, box or tile, was used
 * last.
 */
#include "ImageManager.h"

#include "DatabaseModule.h"
#include "FavoritesAndDisplaySettings.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Tile state lives in the list items under these roles. An ID of -1 marks a picture that still has
// to be appended; the changed mark decides whether a tile with another ID is updated.
constexpr int IDRole = Qt::UserRole;
constexpr int ChangedRole = Qt::UserRole + 1;
constexpr int PictureRole = Qt::UserRole + 2;
// Pictures read from files are stored as 240 x 120 bitmaps; a file asking for more memory than
// this is refused before it is decoded.
constexpr int PictureAllocationLimitMB = 64;

// Serves as the canvas for centring and drawing and as the picture that Clear puts into a tile.
// The fill is needed because a new QImage starts with uninitialised pixels.
QImage whitePicture()
{
  QImage white(StoredImageWidth, StoredImageHeight, QImage::Format_RGB32);
  white.fill(Qt::white);
  return white;
}

} // namespace

QImage TileImage(const QImage &aBitmap)
{
  if (aBitmap.width() == StoredImageWidth && aBitmap.height() == StoredImageHeight)
    return aBitmap.convertToFormat(QImage::Format_RGB32);
  QImage tile = whitePicture();
  QPainter painter(&tile);
  // A 100 x 50 bitmap lands at x = 120 - 50 = 70, y = 60 - 25 = 35. One 300 wide starts at 120 -
  // 150 = -30, so 30 pixels fall off on either side.
  painter.drawImage(StoredImageWidth / 2 - aBitmap.width() / 2, StoredImageHeight / 2 - aBitmap.height() / 2,
                    aBitmap);
  return tile;
}

TImageBox::TImageBox(QWidget *parent) : QWidget(parent)
{
  // The two extra pixels hold a one-pixel frame around the drawing area; paintEvent shifts the
  // picture by (1, 1) to match.
  setFixedSize(StoredImageWidth + 2, StoredImageHeight + 2);
}

void TImageBox::SetPicture(const QImage &aPicture)
{
  m_picture = aPicture;
  update();
}

void TImageBox::SetStretch(bool aValue)
{
  m_stretch = aValue;
  update();
}

void TImageBox::SetProportional(bool aValue)
{
  m_proportional = aValue;
  update();
}

// Shared by the screen and by Drawn(), so the picture taken over into a tile follows the same
// placement rules as the one the user sees in the box.
void TImageBox::draw(QPainter &painter) const
{
  painter.fillRect(QRect(0, 0, StoredImageWidth, StoredImageHeight), Qt::white);
  if (m_picture.isNull())
    return;
  const QRect area(0, 0, StoredImageWidth, StoredImageHeight);
  // Unscaled pictures start at the top left corner, and whatever exceeds the canvas is cut by its
  // edge.
  if (!m_stretch && !m_proportional) {
    painter.drawImage(0, 0, m_picture);
    return;
  }
  QSize size = m_picture.size();
  // Proportional alone shrinks a picture that is too large but leaves a small one at its size;
  // together with stretch it also enlarges. A 480 x 480 picture becomes 120 x 120 at x = 60, while
  // 100 x 50 stays as it is without stretch and grows to 240 x 120 with it.
  if (m_proportional && (m_stretch || size.width() > area.width() || size.height() > area.height()))
    size.scale(area.size(), Qt::KeepAspectRatio);
  else if (m_stretch)
    size = area.size();
  const QRect target =
      m_proportional
          ? QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size)
          : QRect(QPoint(0, 0), size);
  painter.drawImage(target, m_picture);
}

QImage TImageBox::Drawn() const
{
  QImage drawn = whitePicture();
  QPainter painter(&drawn);
  draw(painter);
  return drawn;
}

void TImageBox::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.translate(1, 1);
  draw(painter);
  // The frame comes last and in widget coordinates, so it covers picture pixels that run into the
  // border. The -1 adjustment is needed because drawRect paints one pixel beyond the given width
  // and height.
  painter.resetTransform();
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TImageBox::mousePressEvent(QMouseEvent *)
{
  // Calling an empty std::function throws, so a box without a handler has to ignore the click.
  if (OnClick)
    OnClick();
}

void TPatternPreview::SetPattern(const QImage &aPattern)
{
  m_pattern = aPattern;
  update();
}

void TPatternPreview::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  // A null picture would give no usable texture, so the area gets the window colour. Otherwise the
  // image brush repeats the picture over the whole widget.
  if (m_pattern.isNull())
    painter.fillRect(rect(), palette().color(QPalette::Window));
  else
    painter.fillRect(rect(), QBrush(m_pattern));
}

TfrmImageManager::TfrmImageManager(TdbModule &aModule, const TDisplayStylesImageList &aImages,
                                   QWidget *parent)
    : QDialog(parent), m_module(aModule)
{
  setWindowTitle(tr("Image management"));
  lvImages = new QListWidget(this);
  lvImages->setViewMode(QListView::IconMode);
  lvImages->setIconSize(QSize(StoredImageWidth, StoredImageHeight));
  lvImages->setGridSize(QSize(StoredImageWidth + 8, StoredImageHeight + 8));
  lvImages->setResizeMode(QListView::Adjust);
  lvImages->setMovement(QListView::Static);
  lvImages->setSelectionMode(QAbstractItemView::SingleSelection);
  lvImages->setMinimumWidth(2 * StoredImageWidth + 40);

  btnLoad = new QPushButton(tr("Load"), this);
  cbStretch = new QCheckBox(tr("Stretch"), this);
  cbProportional = new QCheckBox(tr("Proportional"), this);
  imBitmap = new TImageBox(this);
  btnAdd = new QPushButton(tr("Add"), this);
  btnAdd->setEnabled(false);
  btnReplace = new QPushButton(tr("Replace"), this);
  btnClear = new QPushButton(tr("Clear"), this);
  auto *preview = new QGroupBox(tr("Preview"), this);
  edScale = new QDoubleSpinBox(preview);
  edScale->setRange(0.05, 10);
  edScale->setSingleStep(0.05);
  edScale->setDecimals(2);
  edScale->setValue(1);
  pPreview = new TPatternPreview(preview);
  pPreview->setMinimumSize(240, 160);
  auto *previewLayout = new QVBoxLayout(preview);
  auto *scaleRow = new QHBoxLayout;
  scaleRow->addWidget(new QLabel(tr("Scale:"), preview));
  scaleRow->addWidget(edScale);
  previewLayout->addLayout(scaleRow);
  previewLayout->addWidget(pPreview, 1);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);

  auto *right = new QVBoxLayout;
  right->addWidget(btnLoad);
  right->addWidget(cbStretch);
  right->addWidget(cbProportional);
  right->addWidget(imBitmap);
  auto *tileButtons = new QHBoxLayout;
  tileButtons->addWidget(btnAdd);
  tileButtons->addWidget(btnReplace);
  tileButtons->addWidget(btnClear);
  right->addLayout(tileButtons);
  right->addWidget(preview, 1);
  right->addWidget(buttons);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(lvImages, 1);
  layout->addLayout(right);

  // TileImage brings the bitmaps to the tile size here. The list is read during construction and
  // not kept; later edits work on the item data.
  for (int i = 0; i < aImages.Count(); ++i)
    appendTile(aImages.Get(i)->ID, TileImage(aImages.Get(i)->Bitmap));

  connect(btnLoad, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Load"), QString(), tr("Bitmaps (*.bmp)"));
    if (!file.isEmpty())
      LoadFile(file);
  });
  // Changing a drawing option also switches the preview to the image box, because a tile in the
  // list is not affected by these options.
  connect(cbStretch, &QCheckBox::toggled, this, [this](bool on) {
    imBitmap->SetStretch(on);
    showPreview(psImageBox);
  });
  connect(cbProportional, &QCheckBox::toggled, this, [this](bool on) {
    imBitmap->SetProportional(on);
    showPreview(psImageBox);
  });
  imBitmap->OnClick = [this] { showPreview(psImageBox); };
  connect(lvImages, &QListWidget::itemSelectionChanged, this, [this] {
    if (lvImages->currentItem())
      showPreview(psTiles);
    updateButtons();
  });
  // A new scale redraws the current source, so a previewed tile stays in the preview instead of
  // giving way to the image box.
  connect(edScale, &QDoubleSpinBox::valueChanged, this, [this] { showPreview(m_previewSource); });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    if (imBitmap->Picture().isNull()) {
      btnAdd->setEnabled(false);
      return;
    }
    // The tile receives the box as drawn, with stretch and proportions applied at scale 1, not the
    // raw file picture. The preview scale has no influence on what is stored.
    appendTile(-1, GetImageBitmap(psImageBox));
  });
  connect(btnReplace, &QPushButton::clicked, this, [this] {
    QListWidgetItem *item = lvImages->currentItem();
    // The question stands last in the condition, so the user is asked only when there is both a
    // tile and a loaded picture.
    if (!item || imBitmap->Picture().isNull() ||
        !ui::confirm(tr("Are you sure to replace selected image with new one?")))
      return;
    setTilePicture(item, GetImageBitmap(psImageBox));
  });
  connect(btnClear, &QPushButton::clicked, this, [this] {
    QListWidgetItem *item = lvImages->currentItem();
    if (!item || !ui::confirm(tr("Are you sure to set selected image to \"blank\"")))
      return;
    setTilePicture(item, whitePicture());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmImageManager::okClicked);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  updateButtons();
}

// The list passed to the constructor takes ownership of the item. The picture is kept as item data
// besides the icon, because saving and previewing read it back from there.
void TfrmImageManager::appendTile(int aID, const QImage &aPicture)
{
  auto *item = new QListWidgetItem(lvImages);
  item->setData(IDRole, aID);
  item->setData(ChangedRole, false);
  item->setData(PictureRole, aPicture);
  item->setIcon(QIcon(QPixmap::fromImage(aPicture)));
}

// The ID stays untouched, so a stored tile is later updated in place, while one still at -1 is
// appended with its new picture. The preview is refreshed if it currently shows a tile.
void TfrmImageManager::setTilePicture(QListWidgetItem *aItem, const QImage &aPicture)
{
  aItem->setData(PictureRole, aPicture);
  aItem->setData(ChangedRole, true);
  aItem->setIcon(QIcon(QPixmap::fromImage(aPicture)));
  if (m_previewSource == psTiles)
    showPreview(psTiles);
}

// For this and the next two accessors aIndex must be an existing row, because the item is used
// without a null test.
int TfrmImageManager::TileID(int aIndex) const
{
  return lvImages->item(aIndex)->data(IDRole).toInt();
}
bool TfrmImageManager::TileChanged(int aIndex) const
{
  return lvImages->item(aIndex)->data(ChangedRole).toBool();
}
QImage TfrmImageManager::TilePicture(int aIndex) const
{
  return lvImages->item(aIndex)->data(PictureRole).value<QImage>();
}

bool TfrmImageManager::LoadFile(const QString &aFileName)
{
  QImageReader reader(aFileName);
  // This must precede read(), which does the decoding. It is a static setting of QImageReader, so
  // the limit stays in force for later readers in the process as well.
  reader.setAllocationLimit(PictureAllocationLimitMB);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    ui::showError(
        tr("Cannot load picture \"%1\": %2").arg(QFileInfo(aFileName).fileName(), reader.errorString()));
    return false;
  }
  // The picture has to be in the box before the next calls, since both the preview and the state
  // of Replace are worked out from it.
  imBitmap->SetPicture(picture);
  btnAdd->setEnabled(true);
  showPreview(psImageBox);
  updateButtons();
  return true;
}

void TfrmImageManager::updateButtons()
{
  btnReplace->setEnabled(!imBitmap->Picture().isNull() && lvImages->currentItem() != nullptr);
}

// Two uses share this method: with a named source it gives the tile to store at scale 1, and with
// psNone it gives the preview at the scale in the spin box. It then draws the source, stretched to
// the resulting size, on a white bitmap.
QImage TfrmImageManager::GetImageBitmap(TPreviewSource aSource) const
{
  double scale = 1;
  if (aSource == psNone) {
    aSource = m_previewSource;
    scale = edScale->value();
  }
  if (aSource == psNone)
    return {};
  // Halves go to the even neighbour, as the default floating-point rounding does.
  const int width = int(std::nearbyint(StoredImageWidth * scale));
  const int height = int(std::nearbyint(StoredImageHeight * scale));
  // At scale 0.33 the size is 79.2 by 39.6 and becomes 79 x 40. The lower bound of 1 keeps the
  // bitmap valid whatever the scale.
  QImage bitmap(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  QImage source;
  if (aSource == psImageBox)
    source = imBitmap->Drawn();
  else if (QListWidgetItem *item = lvImages->currentItem())
    source = item->data(PictureRole).value<QImage>();
  // With the tiles as source but no current item the bitmap simply stays white.
  if (!source.isNull()) {
    QPainter painter(&bitmap);
    // Without smoothing, pixels are picked rather than blended, so fine hatch lines keep their
    // colours when scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(bitmap.rect(), source);
  }
  return bitmap;
}

void TfrmImageManager::showPreview(TPreviewSource aSource)
{
  // The source must be stored first, because GetImageBitmap() without an argument reads it back.
  m_previewSource = aSource;
  pPreview->SetPattern(GetImageBitmap());
}

// Works through the tiles in list order and stops at the first refusal. What was stored before
// that stays stored, and each success is marked in its item at once, so a repeated OK can carry on
// from there.
bool TfrmImageManager::SaveImages()
{
  for (int i = 0; i < lvImages->count(); ++i) {
    const QImage picture = TilePicture(i);
    bool ok = true;
    if (TileID(i) == -1) {
      ok = m_module.AppendImage(&picture);
      if (ok) {
        // A second OK after a refusal must not store the picture again.
        lvImages->item(i)->setData(IDRole, -2);
      }
    } else if (TileChanged(i)) {
      ok = m_module.UpdateImage(&picture, TileID(i));
      if (ok)
        lvImages->item(i)->setData(ChangedRole, false);
    }
    if (!ok) {
      ui::showError(tr("Error saving image: %1").arg(m_module.LastError));
      return false;
    }
  }
  return true;
}

void TfrmImageManager::okClicked()
{
  // After a refusal the dialog stays open with its tiles, so the user can try again or cancel.
  if (SaveImages())
    accept();
}

bool ShowImageManager(TdbModule &aModule, TDisplayStylesImageList &aImages, QWidget *parent)
{
  // The flag is cleared first and is the answer afterwards, in place of the result of exec().
  // Pictures may have been stored by an OK that was refused halfway, even if the dialog was then
  // cancelled.
  aImages.Changed = false;
  TfrmImageManager dialog(aModule, aImages, parent);
  dialog.exec();
  return aImages.Changed;
}

// "Select soil image" -------------------------------------------------------------------------------

TfrmSelectImage::TfrmSelectImage(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(tr("Select soil image"));
  lvImages = new QListWidget(this);
  lvImages->setViewMode(QListView::IconMode);
  lvImages->setResizeMode(QListView::Adjust);
  lvImages->setMovement(QListView::Static);
  lvImages->setSelectionMode(QAbstractItemView::SingleSelection);
  btnRemove = new QPushButton(tr("Remove image from selected soil"), this);
  cbOverrideDisplayStyle = new QCheckBox(tr("Override basic soil display style"), this);
  cbOverrideDisplayStyle->setEnabled(false);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  btnOK = buttons->button(QDialogButtonBox::Ok);
  btnOK->setEnabled(false);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lvImages, 1);
  layout->addWidget(cbOverrideDisplayStyle);
  auto *row = new QHBoxLayout;
  row->addWidget(btnRemove);
  row->addStretch();
  row->addWidget(buttons);
  layout->addLayout(row);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(btnRemove, &QPushButton::clicked, this, [this] {
    // Set before accept(), so that the caller can tell removal from an ordinary OK, which ends
    // with the same dialog result.
    Removed = true;
    accept();
  });
  connect(cbOverrideDisplayStyle, &QCheckBox::toggled, this, &TfrmSelectImage::updateList);
  connect(lvImages, &QListWidget::itemSelectionChanged, this,
          [this] { btnOK->setEnabled(!lvImages->selectedItems().isEmpty()); });
  connect(lvImages, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Row i of the list shows aImages[i], which is what makes SelectedIndex usable as an index into
// the vector. The icon size is the largest width and the largest height found: 100 x 50 and 40 x
// 80 give 100 x 80. The starting size of 1 x 1 covers an empty vector.
void TfrmSelectImage::SetImages(const std::vector<QImage> &aImages)
{
  lvImages->clear();
  QSize size(1, 1);
  for (const QImage &image : aImages)
    size = size.expandedTo(image.size());
  lvImages->setIconSize(size);
  lvImages->setGridSize(size + QSize(20, 20));
  for (const QImage &image : aImages)
    new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString(), lvImages);
}

// Only remembers the index; the selection itself is made when the dialog is shown.
void TfrmSelectImage::SetSelectedImageIndex(int aIndex)
{
  m_selectedImageIndex = aIndex;
}

int TfrmSelectImage::SelectedIndex() const
{
  const auto selected = lvImages->selectedItems();
  return selected.isEmpty() ? -1 : lvImages->row(selected.first());
}

void TfrmSelectImage::updateList()
{
  // A disabled check box means the plain mode, where the list is free to use. In override mode the
  // list opens up only while the box is ticked.
  lvImages->setEnabled(!cbOverrideDisplayStyle->isEnabled() || cbOverrideDisplayStyle->isChecked());
}

void TfrmSelectImage::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  lvImages->clearSelection();
  // item() returns null for -1 or an index past the end, and then nothing is selected and OK stays
  // disabled.
  if (QListWidgetItem *item = lvImages->item(m_selectedImageIndex)) {
    lvImages->setCurrentItem(item);
    lvImages->scrollToItem(item);
  }
  updateList();
}

// After Cancel both output values are left as they were. Removal gives index -1 and leaves
// aOverride alone; in override mode an unticked box also gives -1, whatever is selected in the
// list.
bool SelectSoilImage(const std::vector<QImage> &aImages, int &aIndex, bool &aOverride, bool aOverrideMode,
                     QWidget *parent)
{
  TfrmSelectImage dialog(parent);
  dialog.SetImages(aImages);
  dialog.SetSelectedImageIndex(aIndex);
  dialog.cbOverrideDisplayStyle->setEnabled(aOverrideMode);
  if (aOverrideMode)
    dialog.cbOverrideDisplayStyle->setChecked(aOverride);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (dialog.Removed) {
    aIndex = -1;
  } else if (aOverrideMode) {
    aOverride = dialog.cbOverrideDisplayStyle->isChecked();
    aIndex = aOverride ? dialog.SelectedIndex() : -1;
  } else {
    aIndex = dialog.SelectedIndex();
  }
  return true;
}
