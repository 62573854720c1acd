#pragma once
// The stored bitmaps of the display styles as 240 x 120 tiles: add pictures from files, replace or
// blank stored ones and see how one repeats at a scale; and the picker of a soil's image.
#include <QDialog>
#include <QImage>

#include <functional>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TdbModule;
class TDisplayStylesImageList;

// Every stored bitmap is this size.
constexpr int StoredImageWidth = 240;
constexpr int StoredImageHeight = 120;

// A stored bitmap as its tile shows it: taken as it is at 240 x 120, otherwise drawn unscaled and
// centred, a larger one cut.
QImage TileImage(const QImage &aBitmap);

// A framed picture box that draws its picture plainly, stretched, or stretched keeping its
// proportions.
class TImageBox : public QWidget
{
public:
  explicit TImageBox(QWidget *parent = nullptr);
  void SetPicture(const QImage &aPicture);
  const QImage &Picture() const { return m_picture; }
  void SetStretch(bool aValue);
  void SetProportional(bool aValue);
  // The whole drawing area as the box shows it.
  QImage Drawn() const;

  std::function<void()> OnClick;

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *) override;

private:
  void draw(QPainter &painter) const;
  QImage m_picture;
  bool m_stretch = false;
  bool m_proportional = false;
};

// Fills its area with a picture repeated like a fill pattern.
class TPatternPreview : public QWidget
{
public:
  explicit TPatternPreview(QWidget *parent = nullptr) : QWidget(parent) {}
  void SetPattern(const QImage &aPattern);
  const QImage &Pattern() const { return m_pattern; }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  QImage m_pattern;
};

class TfrmImageManager : public QDialog
{
public:
  enum TPreviewSource { psNone, psImageBox, psTiles };

  TfrmImageManager(TdbModule &aModule, const TDisplayStylesImageList &aImages, QWidget *parent = nullptr);

  // Loads a picture file into the image box; a file that is not a readable picture, or is beyond
  // the allocation limit, gives a message and changes nothing.
  bool LoadFile(const QString &aFileName);
  // The picture of aSource at scale 1, or of the preview source at the chosen scale when aSource
  // is psNone; a null image when there is nothing to show.
  QImage GetImageBitmap(TPreviewSource aSource = psNone) const;
  // New and changed tiles to the database; false, with the reason shown, at the first refusal.
  bool SaveImages();

  // The tile's stored ID (-1 for an added picture), its changed mark and its picture.
  int TileID(int aIndex) const;
  bool TileChanged(int aIndex) const;
  QImage TilePicture(int aIndex) const;
  TPreviewSource PreviewSource() const { return m_previewSource; }

  QListWidget *lvImages;
  TImageBox *imBitmap;
  QPushButton *btnLoad, *btnAdd, *btnReplace, *btnClear, *btnOK, *btnCancel;
  QCheckBox *cbStretch, *cbProportional;
  QDoubleSpinBox *edScale;
  TPatternPreview *pPreview;

private:
  void appendTile(int aID, const QImage &aPicture);
  void setTilePicture(QListWidgetItem *aItem, const QImage &aPicture);
  void showPreview(TPreviewSource aSource);
  void updateButtons();
  void okClicked();

  TdbModule &m_module;
  TPreviewSource m_previewSource = psNone;
};

class TfrmSelectImage : public QDialog
{
public:
  explicit TfrmSelectImage(QWidget *parent = nullptr);
  void SetImages(const std::vector<QImage> &aImages);
  void SetSelectedImageIndex(int aIndex);
  int SelectedIndex() const;

  QListWidget *lvImages;
  QPushButton *btnRemove, *btnOK;
  QCheckBox *cbOverrideDisplayStyle;
  // Set when the dialog was left with "Remove image from selected soil".
  bool Removed = false;

protected:
  void showEvent(QShowEvent *) override;

private:
  void updateList();
  int m_selectedImageIndex = -1;
};

// True when a bitmap was stored; the global images then hold the new and replaced pictures.
bool ShowImageManager(TdbModule &aModule, TDisplayStylesImageList &aImages, QWidget *parent = nullptr);
// True after OK or "Remove image from selected soil"; aIndex (and in override mode aOverride) then
// tell the choice.
bool SelectSoilImage(const std::vector<QImage> &aImages, int &aIndex, bool &aOverride, bool aOverrideMode,
                     QWidget *parent = nullptr);
